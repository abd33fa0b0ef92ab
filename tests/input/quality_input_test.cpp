// The quality dialog's lists and table allowances (DIN 3967 tooth thickness, ISO 286 js fields for
// the centre distance), the machining-allowance proposal, the teeth spanned as typed and the
// kernel's measuring-size proposals on the bundled example.
#include "input/quality_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/program_state.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"

namespace qir8::input {
namespace {

TEST(QualityLists, ItemsPerStandard) {
  EXPECT_EQ(QualityGradeItems(0).back(), "12");
  EXPECT_EQ(QualityGradeItems(1).back(), "11");  // ISO 1328
  EXPECT_EQ(ToleranceSeriesItems().front(), "21");
  EXPECT_EQ(ToleranceSeriesItems().back(), "...");
  EXPECT_EQ(UpperAllowanceSeriesItems()[7], "e");
  EXPECT_EQ(CentreDistanceFieldItems()[3], "js7");
  EXPECT_EQ(CentreDistanceFieldItems().size(), 9u);
}

// DIN 3967 for a reference diameter over 50 up to 125 mm: upper allowance of series "e" 40 µm,
// tolerance of series 25 40 µm. ISO 286 over 80 up to 120 mm: IT7 = 35 µm.
TEST(QualityAllowances, TableValuesAndFreeCodes) {
  Real asne = 9, asni = 9;
  ASSERT_TRUE(ToothThicknessAllowances(5, 8, 100, &asne, &asni));
  EXPECT_NEAR(asne, -0.040, 1E-12);
  EXPECT_NEAR(asni, -0.080, 1E-12);
  Real aae = 9, aai = 9;
  ASSERT_TRUE(CentreDistanceAllowances(4, 100, &aae, &aai));
  EXPECT_NEAR(aae, 0.0175, 1E-12);
  EXPECT_NEAR(aai, -0.0175, 1E-12);
  // "...": the typed values stand.
  asne = asni = aae = aai = 7;
  EXPECT_FALSE(ToothThicknessAllowances(kFreeToleranceSeries, 8, 100, &asne, &asni));
  EXPECT_FALSE(CentreDistanceAllowances(kFreeCentreDistanceField, 100, &aae, &aai));
  EXPECT_EQ(asne, 7);
  EXPECT_EQ(aae, 7);
}

TEST(QualityAllowances, MachiningAllowanceAndTeethSpanned) {
  EXPECT_NEAR(MachiningAllowanceProposal(0.3L, 3), 0.2L, 1E-15);
  EXPECT_NEAR(MachiningAllowanceProposal(0, 3), 0.09L, 1E-15);
  const struct {
    const char* text;
    int32_t k;
    bool valid;
  } cases[] = {{"3.6", 4, true}, {"3,4", 3, true}, {"2.5", 2, true}, {"abc", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool valid = !c.valid;
    EXPECT_EQ(TeethSpannedFromText(c.text, &valid), c.k);
    EXPECT_EQ(valid, c.valid);
  }
}

TEST(MeasuringSizeProposals, EveryMemberGetsKAndBallDiameter) {
  qir8::testing::ResetAllRecords();
  qir8::testing::ScopedDialogs scoped;
  project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  auto& g = kernel::Doc().GearSet;
  for (int i = 1; i <= 5; ++i) g.k[i] = 0, g.Dm[i] = 0;
  ProposeMeasuringSizes(1);
  ProposeMeasuringSizes(2);
  EXPECT_EQ(foundation::CurrentCalc().FatalFlag, 0);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(std::abs(g.k[i]), 2);  // the ring gear's sizes are negative
    EXPECT_GT(std::fabs(g.Dm[i]), 0);
  }
}

}  // namespace
}  // namespace qir8::input
