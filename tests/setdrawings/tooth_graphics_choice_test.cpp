// The tooth drawings after the tooth-graphics settings: the shifts, centre distance and rotation
// angle stored by OK are the ones drawn, although the drawing recalculates the mesh first. ezdxf
// reads the tooth-contact DXF: the tip radius of gear 1's tooth block, the rotations of its inserts
// and the centre of gear 2.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "setdrawings/set_sheets.h"
#include "dxf_measure.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using namespace testing;
using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

struct Contact {
  Real rmax = 0;
  std::vector<Real> gear1Rotations;
  std::vector<Real> gear2Centres;
};

class ToothGraphicsChoiceTest : public SetDrawingsTest {
 protected:
  void TearDown() override {
    ForgetToothGraphicsChoice();
    SetDrawingsTest::TearDown();
  }
  // The tooth-contact drawing of mesh Pe-H as DXF, measured; false without ezdxf.
  bool DrawContact(const std::string& base, Contact* c) {
    CurrentCalc().AbortFlag = 0;
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, kernel::kMeshPeH);
    const std::string dxf = (dir_ / (base + ".dxf")).string();
    EXPECT_TRUE(fs::exists(dxf));
    const DxfMeasures d = MeasureDxf(dir_, dxf, "EVOLV1");
    c->rmax = d.rmax;
    for (const DxfInsert& in : d.inserts) {
      if (in.name == "EVOLV1") c->gear1Rotations.push_back(in.rotation);
      if (in.name == "EVOLV2") c->gear2Centres.push_back(in.y);
    }
    return d.ran;
  }
};

bool HasAngle(const std::vector<Real>& angles, Real want) {
  for (Real a : angles)
    if (std::fabs(std::remainder(a - want, 360.0L)) < 1e-6L) return true;
  return false;
}

// Settings made for Pe-H: gear 1 at its largest finished shift, the centre distance 0.3 mm off the
// nominal one, the rotation angle 7 degrees. The drawing shows the tooth reaching the tip circle the
// tool cuts at that shift (d + 2 hfP0 + 2 xe mn, no tip shortening in the example), gear 1 turned
// by 7 degrees and gear 2 on the set centre distance.
TEST_F(ToothGraphicsChoiceTest, ContactDrawingTakesTheSetShiftCentreDistanceAndAngle) {
  LoadExample();
  kernel::CalcMeshAlone(kernel::kMeshPeH);
  auto& w = Doc().PairWorkData;
  ASSERT_LT(std::fabs(w.kmn[1]), 1e-5L);
  ASSERT_LE(w.q[1], 1e-5L);
  const Real mean = w.xeMean[1], xe = w.xemax[1], a = w.a + 0.3L, angle = 7;
  ASSERT_GT(std::fabs(xe - mean) * w.mn, 1e-3L) << "the limit must differ from the mean";
  ASSERT_GT(std::fabs(w.DrawChordAngle - angle), 0.5L);
  const Real tip = w.d[1] / 2 + w.hfP0[1] + xe * w.mn;
  // What OK stores.
  w.xeMean[1] = xe;
  w.DrawCentreDistance = a;
  w.DrawChordAngle = angle;
  KeepToothGraphicsChoice();
  ASSERT_EQ(KeptToothGraphicsChoice().mesh, kernel::kMeshPeH);

  Contact set;
  if (!DrawContact("contact", &set)) GTEST_SKIP() << "python3-ezdxf not installed";
  EXPECT_NEAR(set.rmax, tip, 2e-4L);
  EXPECT_TRUE(HasAngle(set.gear1Rotations, angle));
  ASSERT_FALSE(set.gear2Centres.empty());
  for (Real y : set.gear2Centres) EXPECT_NEAR(y, a, 1e-6L);

}

}  // namespace
}  // namespace qir8::setdrawings
