// The calculations inside the input dialogs, without Qt: the ring-gear shift of the dimensions
// dialog, the n/T/P completion of the drive dialogs, the ratios of the pre-dimensioning dialog and
// the carrier defaults with the headless carrier entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "input/drive_input.h"
#include "input/geometry_input.h"
#include "input/predimension_input.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"

namespace qir8::input {
namespace {

using foundation::CurrentCalc;
using foundation::ProgramState;
using kernel::Doc;

bool HasMessage(const std::string& text) {
  for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
    if (CurrentCalc().CalcMessageList.Texts[i] == text) return true;
  return false;
}

class DialogInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetAllRecords();
    foundation::ClearCalcMessages();
  }
  void TearDown() override { testing::ResetAllRecords(); }
  testing::ScopedDialogs dialogs_;
};

RingShiftInput ExampleLike() {
  RingShiftInput in;
  in.alpha = 20;
  in.beta = 25;
  in.mn = 1.75;
  in.zSe = 32;
  in.zPe = 24;
  in.zH = 80;  // typed positive, taken negative
  in.xSe = 0.3;
  in.xPe = 0.1;
  in.q = 4;
  return in;
}

// xH makes the internal mesh Pe-H run at the working centre distance of Se-Pe (both on the axis of
// Pe): the Pe-H centre distance from the shifts, with zH negative, is minus the Se-Pe one.
TEST_F(DialogInputs, RingShiftGivesPeHTheCentreDistanceOfSePe) {
  for (Real beta : {0.0L, 25.0L}) {
    SCOPED_TRACE(static_cast<double>(beta));
    RingShiftInput in = ExampleLike();
    in.beta = beta;
    RingShiftResult r = ComputeRingShift(in);
    ASSERT_TRUE(r.computed);
    const Real aSePe = SePeCentreDistance(in.alpha, in.beta, in.mn, in.zSe, in.zPe, in.xSe, in.xPe);
    const Real a = foundation::DegToRad(in.alpha), b = foundation::DegToRad(in.beta);
    const Real aPeH = kernel::CentreDistanceFromShifts(in.zPe, -in.zH, in.xPe, r.xH, in.mn, b, a);
    EXPECT_NEAR(static_cast<double>(aPeH), static_cast<double>(-aSePe), 1e-6);
    EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);  // (32 + 80) / 4 is whole
  }
}

TEST_F(DialogInputs, RingShiftMessages) {
  RingShiftInput in = ExampleLike();
  in.zSe = 47;
  in.q = 3;  // (47 + 80) / 3 is not whole
  ComputeRingShift(in);
  EXPECT_TRUE(HasMessage("Error  : zs,zp,zh"));
  foundation::ClearCalcMessages();
  in.q = 0;
  ComputeRingShift(in);
  EXPECT_TRUE(HasMessage("Fatal: q = 0 !"));
  EXPECT_FALSE(HasMessage("Error  : zs,zp,zh"));
}

// A pressure angle typed as 0 (replaced by 20 only on store), a helix angle of 90 deg or a module of
// 0 give no ring shift: the shown one stays, nothing infinite or NaN comes out.
TEST_F(DialogInputs, RingShiftKeepsXHWhereNoGeometryExists) {
  struct Case {
    Real alpha, beta, mn;
  } cases[] = {{0, 25, 1.75}, {20, 90, 1.75}, {20, 25, 0}, {20, -90, 1.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.alpha + 1000 * c.beta + 1e6 * c.mn));
    RingShiftInput in = ExampleLike();
    in.alpha = c.alpha;
    in.beta = c.beta;
    in.mn = c.mn;
    in.xH = 0.123L;
    RingShiftResult r = ComputeRingShift(in);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.xH, 0.123L);
    EXPECT_EQ(SePeCentreDistance(in.alpha, in.beta, in.mn, in.zSe, in.zPe, in.xSe, in.xPe), 0);
  }
}

TEST_F(DialogInputs, DriveValuesDeriveOneOfThree) {
  Real n = 1000, T = 0, P = 10;
  ASSERT_TRUE(CompleteDriveValues(kDeriveT, &n, &T, &P));
  EXPECT_EQ(foundation::RealStr(T), "95.49");
  Real n2 = 0, T2 = 95.5, P2 = 10;
  ASSERT_TRUE(CompleteDriveValues(kDeriveN, &n2, &T2, &P2));
  EXPECT_NEAR(static_cast<double>(n2), 1000, 0.1);
  Real n3 = 1000, T3 = 95.493, P3 = 0;
  ASSERT_TRUE(CompleteDriveValues(kDeriveP, &n3, &T3, &P3));
  EXPECT_NEAR(static_cast<double>(P3), 10, 1e-3);
  // The divisor 0 writes nothing.
  Real n4 = 0, T4 = 7, P4 = 10;
  EXPECT_FALSE(CompleteDriveValues(kDeriveT, &n4, &T4, &P4));
  EXPECT_EQ(T4, 7);
  Real n5 = 5, T5 = 0, P5 = 10;
  EXPECT_FALSE(CompleteDriveValues(kDeriveN, &n5, &T5, &P5));
  EXPECT_EQ(n5, 5);
}

TEST_F(DialogInputs, GearRatiosFromGearOneAndFour) {
  auto r = RatiosFromGears(3, 0.65);
  ASSERT_TRUE(r);
  EXPECT_EQ(foundation::RealStr(r->i0e), "-1.857");
  EXPECT_EQ(r->i0i, 3);
  EXPECT_NEAR(static_cast<double>(r->gear2), (3 + 13.0 / 7) / (1 + 13.0 / 7), 1e-12);
  EXPECT_NEAR(static_cast<double>(*FourthGear(r->i0e)), 0.65, 1e-12);
  // Gear 4 = 1 makes i0e infinite; 0 and negative give nothing either.
  for (Real gear4 : {1.0L, 0.0L, -0.5L}) EXPECT_FALSE(RatiosFromGears(3, gear4));
  EXPECT_FALSE(FourthGear(1));
  EXPECT_FALSE(GuardedQuotient(1, 0));
  GearRatios s = RatiosFromStationary(3, 1);  // i0e = 1: no gear 2
  EXPECT_EQ(s.gear2, 0);
  EXPECT_EQ(RatiosFromStationary(3, 0).spreading, 0);
}

}  // namespace
}  // namespace qir8::input
