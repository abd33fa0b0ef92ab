// The framed sheets (the assembly drawing and the carrier drawing on A4, "Quick 4" on A3) of the
// fixture sets with the ring's rim stepped from none to three times its root diameter: every entity
// drawn on the screen stays on the sheet, and the pictures (every circle) inside the frame's
// border. The sheet's size comes from its format, never from what the drawing holds.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>

#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using kernel::Doc;

class FramedSheetsSweepTest : public SetDrawingsTest {};

struct Sheet {
  uint16_t code;
  Real width, height;  // the sheet's edge
  Real border[4];      // the 10 mm border, the narrowest of the frames
};

constexpr Sheet kSheets[] = {
    {kSheetAssembly, 210, 297, {20, 10, 200, 287}},
    {kSheetCarrier, 210, 297, {20, 10, 200, 287}},
    {kSheetQuick4, 420, 297, {20, 10, 410, 287}},
};

// The first entity of the screen's list found off the sheet or, for a circle, off the border;
// empty where there is none.
std::string FirstOutside(const Sheet& s) {
  const auto& list = graphics::GraphWindowState.DisplayList;
  constexpr Real tol = 1e-3L;
  auto off = [&](Real x, Real y) { return x < -tol || y < -tol || x > s.width + tol || y > s.height + tol; };
  Real textHeight = 0, textWidth = 0, textAngle = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const graphics::DisplayRecord& r = list[i];
    bool bad = false;
    switch (r.code) {
      case graphics::kRecMove:
      case graphics::kRecLineTo: bad = off(r.v[0], r.v[1]); break;
      case graphics::kRecLine: bad = off(r.v[0], r.v[1]) || off(r.v[2], r.v[3]); break;
      case graphics::kRecCircle:
        bad = r.v[0] - r.v[2] < s.border[0] || r.v[1] - r.v[2] < s.border[1] || r.v[0] + r.v[2] > s.border[2] ||
              r.v[1] + r.v[2] > s.border[3];
        break;
      case graphics::kRecArc: bad = off(r.v[0], r.v[1]) || off(r.v[2], r.v[3]); break;
      case graphics::kRecPolyline: {
        const double* p = list.PointsOf(r);
        for (size_t k = 0; k < static_cast<size_t>(r.v[0]) && !bad; ++k) bad = off(p[2 * k], p[2 * k + 1]);
        break;
      }
      case graphics::kRecTextStyle:
        textHeight = r.v[0], textWidth = r.v[1], textAngle = r.v[3];
        break;
      case graphics::kRecText: {
        // Its far end along its direction, a character the style's width wide.
        const std::string& t = list.TextOf(r);
        const Real run = static_cast<Real>(t.find_last_not_of(' ') + 1) * textWidth;
        const Real a = textAngle * kPi / 180;
        bad = off(r.v[0], r.v[1]) || off(r.v[0] + run * std::cos(a), r.v[1] + run * std::sin(a)) ||
              off(r.v[0] - textHeight * std::sin(a), r.v[1] + textHeight * std::cos(a));
        break;
      }
      default: break;
    }
    if (bad) return list.RecordText(i);
  }
  return {};
}

TEST_F(FramedSheetsSweepTest, EveryFramedSheetKeepsEveryEntityInsideItsFrame) {
  struct SetCase {
    const char* name;
    std::function<void()> change;
  } sets[] = {
      {"example", [] {}},
      {"undercut",
       [] {
         Doc().GearSet.z[kernel::kMemberPi] = 8;
         Doc().GearSet.x[kernel::kMemberPi] = 0;
       }},
      {"helical", [] { Doc().PairWorkData.beta = 15; }},
      {"small module", [] {
         Doc().PairWorkData.mn = 1.25L;
         Doc().PairWorkData.beta = 30;
       }},
  };
  // The rim as a multiple of the ring's root diameter; 0 none.
  const Real rims[] = {0, 1.02L, 1.1L, 1.25L, 1.5L, 2, 3};
  int setsTried = 0, drawings = 0;
  for (const SetCase& set : sets) {
    for (const Real rim : rims) {
      SCOPED_TRACE(::testing::Message() << set.name << ", rim " << static_cast<double>(rim) << " df(H)");
      LoadExample();
      SetCarrier(1, false);
      set.change();
      kernel::CalcGearSet();
      if (CurrentCalc().FatalFlag) continue;
      Doc().GearSet.dB[kernel::kMemberH] = rim * Doc().GearSet.df[kernel::kMemberH];
      kernel::CalcGearSet();
      ASSERT_EQ(CurrentCalc().FatalFlag, 0);
      ++setsTried;
      for (const Sheet& s : kSheets) {
        SCOPED_TRACE(::testing::Message() << "sheet " << s.code);
        CurrentCalc().AbortFlag = 0;
        graphics::GraphWindowModel().Clear();
        // Without the screen's footer line, which stands in the window's margin, off the sheet.
        graphics::CadState.DrawingFrameSwitches[5] = 1;
        DrawSetSheet(graphics::kDeviceScreen, s.code, 0);
        ASSERT_EQ(CurrentCalc().AbortFlag, 0);
        ++drawings;
        EXPECT_EQ(FirstOutside(s), "");
      }
    }
  }
  std::cout << setsTried << " sets, " << drawings << " framed sheets drawn\n";
  EXPECT_GE(setsTried, 3 * 7);
}

}  // namespace
}  // namespace qir8::setdrawings
