// Gear body sections and carrier primitives: hatches stay inside the body, hub-web-rim only where
// it fits, the shaft check, the clearance bore, closed carrier contours at the assembly angles.
#include "drawings/body_sections.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "drawings_test_env.h"
#include "foundation/numeric.h"
#include "foundation/calc_state.h"
#include "graphics/cad_state.h"

namespace qir8::drawings::testing {
namespace {

using foundation::kPi;

// Hatch lines of a section drawn without chamfer: the lines that are neither horizontal nor
// vertical.
std::vector<Row> HatchLines(const std::vector<Row>& rows) {
  std::vector<Row> out;
  for (const auto& r : OfKind(rows, "LINE"))
    if (std::fabs(r.num(1) - r.num(3)) > 1e-9L && std::fabs(r.num(2) - r.num(4)) > 1e-9L)
      out.push_back(r);
  return out;
}

class BodySectionsTest : public DrawingsTest {};

TEST_F(BodySectionsTest, ExternalSectionsHatchOnlyTheBody) {
  // df 100 (rf 50), da 110, b 30; hub-web-rim when di - dsh > df - di and the parts fit.
  const struct {
    const char* name;
    Real di, dsh, b;
    bool hubWebRim;
  } cases[] = {
      {"solid", 0, 0, 30, false},
      {"di 60: ring from the bore (40 > 40 is false)", 60, 20, 30, false},
      {"di 70: hub, web and rim (50 > 30)", 70, 20, 30, true},
      {"no shaft, df >= 2 di: hub would overlap the rim", 40, 0, 60, false},
      {"web thicker than the face", 70, 20, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows =
        DrawRows([&] { DrawGearBodySection(40, 0, 0, 105, 110, 100, c.di, c.dsh, c.b, 0, 45); });
    const Real rf = 50, rb = c.dsh / 2, ri = c.di / 2, t = rf - ri;
    auto hatch = HatchLines(rows);
    ASSERT_FALSE(hatch.empty());
    bool bandHatched = false, voidHatched = false;
    for (const auto& h : hatch) {
      for (int e : {1, 3}) {
        EXPECT_GE(h.num(e), -1e-6L);
        EXPECT_LE(h.num(e), c.b + 1e-6L);
        EXPECT_LE(std::fabs(h.num(e + 1)), rf + 1e-6L);
        EXPECT_GE(std::fabs(h.num(e + 1)), rb - 1e-6L);
      }
      // Between hub and rim only the web may be hatched in a hub-web-rim body.
      const Real xm = (h.num(1) + h.num(3)) / 2, ym = std::fabs(h.num(2) + h.num(4)) / 2;
      if (ym > rb + t + 1e-6L && ym < ri - 1e-6L) {
        bandHatched = true;
        if (std::fabs(xm - c.b / 2) > t / 2 + 1e-6L) voidHatched = true;
      }
    }
    EXPECT_FALSE(c.hubWebRim && voidHatched);
    if (!c.hubWebRim && c.di != 0 && rb + t < ri) {
      EXPECT_TRUE(bandHatched);
    }
    if (!c.hubWebRim) {
      // A plain ring is hatched without holes: along x = 0.1 b the upper hatch lines follow each
      // other from the bore to the root at the vertical pitch of 45-degree lines.
      const Real x = 0.1L * c.b, pitch = 0.15L * c.b * std::sqrt(2.0L);
      std::vector<Real> ys{rb, rf};
      for (const auto& h : hatch) {
        const Real x1 = h.num(1), y1 = h.num(2), x2 = h.num(3), y2 = h.num(4);
        if ((x1 - x) * (x2 - x) > 0 || y1 + y2 < 0) continue;
        ys.push_back(y1 + (y2 - y1) * (x - x1) / (x2 - x1));
      }
      std::sort(ys.begin(), ys.end());
      for (size_t i = 1; i < ys.size(); ++i) EXPECT_LE(ys[i] - ys[i - 1], pitch + 1e-6L) << ys[i];
    }
    // The outline: tip lines and the two faces.
    EXPECT_TRUE(HasLine(rows, 0, 55, c.b, 55));
  }
}

TEST_F(BodySectionsTest, InternalGearWithoutInsideDiameterGetsTheRimFromTheRoot) {
  // |df| 125, |da| 116: outer radius (2 * 125 - 116) / 2 = 67.
  auto rows = DrawRows([] { DrawGearBodySection(-60, 10, 0, -120, -116, -125, 0, 0, 20, 0, 45); });
  EXPECT_TRUE(HasLine(rows, 10, -67, 30, -67));
  EXPECT_TRUE(HasLine(rows, 10, 67, 30, 67));
  EXPECT_TRUE(HasLine(rows, 10, 58, 30, 58));  // tip line
  for (const auto& h : HatchLines(rows)) {
    const Real ym = std::fabs(h.num(2) + h.num(4)) / 2;
    EXPECT_GE(ym, 62.5L - 1e-6L);
    EXPECT_LE(ym, 67 + 1e-6L);
  }
  rows = DrawRows([] { DrawGearBodyOutline(-60, 0, 0, -120, -116, -125, 140, 20, 0); });
  EXPECT_TRUE(HasLine(rows, 0, 70, 20, 70));
  EXPECT_TRUE(HatchLines(rows).empty());
}

TEST_F(BodySectionsTest, ShaftCheckAndClearanceBore) {
  // sigmaFE 300: torsion estimate d^3 = T * 16 / pi * 1000 / 100; T for 30.6 mm.
  const Real T = 30.6L * 30.6L * 30.6L * 100 * kPi / 16000;
  EXPECT_EQ(CheckedShaftDiameter(70, 20, T, 300), 31);
  EXPECT_EQ(CheckedShaftDiameter(70, 0, T, 300), 0);
  EXPECT_EQ(CheckedShaftDiameter(70, 40, T, 300), 40);
  EXPECT_EQ(CheckedShaftDiameter(0, 20, T, 300), 20);
  EXPECT_EQ(CheckedShaftDiameter(70, 20, T, 0), 20);
  // 100 + 0.4 (0.45 * 100^(1/3) + 0.1)
  EXPECT_NEAR(static_cast<double>(ClearanceBoreDiameter(100)), 100.8755, 1e-4);
  EXPECT_NEAR(static_cast<double>(ClearanceBoreDiameter(1000)), 1000 + 0.4 * 6.1, 1e-9);
  // A thin rim for the torque: the outline only (no hatch).
  auto rows =
      DrawRows([&] { DrawGearBodyChecked(40, 0, 0, 105, 110, 100, 96, 20, 30, 0, 45, T, 300); });
  EXPECT_TRUE(HatchLines(rows).empty());
  rows = DrawRows([&] { DrawGearBodyChecked(40, 0, 0, 105, 110, 100, 70, 20, 30, 0, 45, T, 300); });
  EXPECT_TRUE(HasLine(rows, 0, 15.5L, 30, 15.5L));  // the raised shaft, 31 mm
}

TEST_F(BodySectionsTest, PlateOutlineIsClosedWithLobesAtTheAssemblyAngles) {
  graphics::CadState.CadArcsToLines = 0;
  // zS 30, |zH| 72, q 4: 102 teeth, positions round(k * 25.5) = 26, 51, 76, 102 tooth pitches.
  auto rows = DrawRows([] { DrawCarrierPlateOutline(4, -72, 30, 10, 40, 0, 12, 60); });
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  auto arcs = OfKind(rows, "ARC");
  ASSERT_EQ(arcs.size(), 4u);
  const int pitches[] = {26, 51, 76, 102};
  for (int k = 0; k < 4; ++k) {
    const Real th = pitches[k] * 2 * kPi / 102;
    SCOPED_TRACE(k);
    EXPECT_NEAR(static_cast<double>(arcs[k].num(1)), static_cast<double>(60 * std::cos(th)), 1e-5);
    EXPECT_NEAR(static_cast<double>(arcs[k].num(2)), static_cast<double>(60 * std::sin(th)), 1e-5);
    EXPECT_NEAR(static_cast<double>(arcs[k].num(3)), 12, 1e-5);
  }
  // A connected chain of lines and arcs: the last segment ends where the first began, and every
  // chord between lobes lies on the circle R = 40.
  auto lines = OfKind(rows, "LINE");
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(static_cast<double>(lines.back().num(3)), static_cast<double>(lines.front().num(1)),
              1e-5);
  EXPECT_NEAR(static_cast<double>(lines.back().num(4)), static_cast<double>(lines.front().num(2)),
              1e-5);
  int chords = 0;
  for (const auto& l : lines) {
    const Real r1 = std::hypot(l.num(1), l.num(2)), r2 = std::hypot(l.num(3), l.num(4));
    if (std::fabs(r1 - 40) < 1e-4L && std::fabs(r2 - 40) < 1e-4L) ++chords;
  }
  EXPECT_EQ(chords, 4);
  EXPECT_EQ(OfKind(rows, "CIRCLE").size(), 1u);  // the bore
}

TEST_F(BodySectionsTest, CarrierContoursRefuseNoPlanetsOrZeroRadius) {
  for (int which = 0; which < 4; ++which) {
    SCOPED_TRACE(which);
    auto rows = DrawRows([&] {
      if (which == 0) DrawCarrierPlateOutline(0, -72, 30, 10, 40, 0, 12, 60);
      if (which == 1) DrawCarrierPlateOutline(3, -72, 30, 10, 0, 0, 12, 60);
      if (which == 2) DrawCarrierWebOutline(0, 10, 40, 0, 0, 8, 0, 20, 60, 0.1L, 0.1L, 0);
      if (which == 3) DrawCarrierWebOutline(3, 10, 0, 0, 0, 8, 0, 20, 60, 0.1L, 0.1L, 0);
    });
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
    foundation::CurrentCalc().AbortFlag = 0;
  }
}

TEST_F(BodySectionsTest, LinkHasItsBoresAtTheDistanceAndHalfCircleEnds) {
  graphics::CadState.CadArcsToLines = 0;
  auto rows = DrawRows([] { DrawCarrierLink(5, 7, 12, 80); });
  auto circles = OfKind(rows, "CIRCLE");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(static_cast<double>(circles[1].num(1) - circles[0].num(1)), 80, 1e-9);
  EXPECT_NEAR(static_cast<double>(circles[0].num(3)), 5, 1e-9);
  EXPECT_NEAR(static_cast<double>(circles[1].num(3)), 7, 1e-9);
  auto arcs = OfKind(rows, "ARC");
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(static_cast<double>(arcs[0].num(1)), 0, 1e-9);
  EXPECT_NEAR(static_cast<double>(arcs[1].num(1)), 80, 1e-9);
  EXPECT_TRUE(HasLine(rows, 0, -12, 80, -12));
  EXPECT_TRUE(HasLine(rows, 80, 12, 0, 12));
}

TEST_F(BodySectionsTest, PlanetPositionsLabelEveryPlanet) {
  auto rows = DrawRows([] { DrawPlanetPositions(-72, 30, 18, 2, 0, 40, 51, 0.5L, 16, 3); });
  for (const char* label : {"e1", "e2", "e3", "i1", "i2", "i3", "102", "80"})
    EXPECT_NE(FindText(rows, label), nullptr) << label;
}

}  // namespace
}  // namespace qir8::drawings::testing
