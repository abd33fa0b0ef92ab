// Micrometre quantities in micro-inches, the proposals, and the 97 prompts of the factors entered
// by hand: order, texts, help numbers, targets, and a cancel part-way.
#include "input/strength_input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/gear_records.h"
#ifdef QIR8_BUILT_DATA_DIR
#include "dbf/dataset/db_access_tdbf4.h"
#endif
#include "kernel/document.h"
#include "support/all_records.h"
#include "support/scripted_dialogs.h"

namespace qir8::input {
namespace {

using foundation::WinConfig;
using kernel::Doc;

class StrengthInputTest : public ::testing::Test {
 protected:
  void SetUp() override { qir8::testing::ResetAllRecords(); }
  qir8::testing::ScopedDialogs scoped;
};

// 1 µm = 39.37 µin: the display shows micro-inches and typed micro-inches land in µm (before, µm /
// 25.4 was shown and typed text was read 1000 times too large).
TEST_F(StrengthInputTest, MicronQuantitiesInMicroInchesWhenImperial) {
  for (uint16_t system : {0, 2, 3, 4}) {
    WinConfig.UnitSystem = system;
    EXPECT_EQ(MicronStr(4.8L), "4.8");
    EXPECT_EQ(TextToMicron("4.8"), 4.8L);
  }
  WinConfig.UnitSystem = 1;
  EXPECT_EQ(MicronStr(2.54L), "100");
  EXPECT_NEAR(TextToMicron("100"), 2.54L, 1E-15);
  bool valid = true;
  EXPECT_EQ(TextToMicron("12um", &valid), 0);
  EXPECT_FALSE(valid);
}

TEST_F(StrengthInputTest, Proposals) {
  EXPECT_EQ(KgammaProposal(3), 1);
  EXPECT_EQ(KgammaProposal(4), 1.25L);
  EXPECT_EQ(KgammaProposal(7), 1.5L);
  const auto p = ContactsAndReversalsProposal(3);
  EXPECT_EQ(p.e[1], 3);
  EXPECT_EQ(p.e[2], 2);
  EXPECT_EQ(p.e[3], 2);
  EXPECT_EQ(p.e[4], 3);
  EXPECT_EQ(p.Np[2], 1);
  EXPECT_EQ(p.Np[4], 0);
  EXPECT_EQ(MeshLabelSuffix(3), " Pe-H");
}

TEST_F(StrengthInputTest, NinetySevenPromptsEachWithItsOwnField) {
  const auto prompts = StrengthFactorPrompts();
  ASSERT_EQ(prompts.size(), 97u);
  EXPECT_EQ(prompts.front().text + prompts.front().suffix, "dynamic load factor Kv Si-Pi");
  EXPECT_EQ(prompts.back().text + prompts.back().suffix, "alternating load factor YA Se");
  EXPECT_EQ(prompts.front().target, &Doc().GearSet.Kv[1]);
  EXPECT_EQ(prompts.back().target, &Doc().GearSet.YA[5]);
  // Prompts 1 to 9 of mesh 1, then mesh 2 starts with Kv again.
  EXPECT_EQ(prompts[1].text, "face load factor flank KH\xE1");
  EXPECT_EQ(prompts[9].target, &Doc().GearSet.Kv[2]);
  // The YF/YS pairs: side 1 of meshes 1..4 first, then side 2.
  const auto yf = [&](size_t k) { return prompts[k].text + prompts[k].suffix; };
  EXPECT_EQ(yf(57), "tooth form factor YF1 Si-Pi");
  EXPECT_EQ(yf(58), "stress correction factor YS1 Si-Pi");
  EXPECT_EQ(prompts[57].target, &Doc().GearSet.YF1[1]);
  EXPECT_EQ(prompts[65].target, &Doc().GearSet.YF2[1]);
  EXPECT_EQ(prompts[66].target, &Doc().GearSet.YS2[1]);
  std::set<Real*> targets;
  for (const auto& p : prompts) {
    EXPECT_NE(p.target, nullptr);
    EXPECT_GT(p.help, 0);
    targets.insert(p.target);
  }
  EXPECT_EQ(targets.size(), 97u);
}

TEST_F(StrengthInputTest, CancelAtTheFifthPromptKeepsFour) {
  auto& d = scoped.dialogs;
  d.texts = {{true, "1.1"}, {true, "1.2"}, {true, "1.3"}, {true, "1.4"}, {false, ""}};
  Doc().GearSet.KFalpha[1] = 7;
  AskStrengthFactors();
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(d.questions.size(), 5u);
  EXPECT_EQ(Doc().GearSet.Kv[1], 1.1L);
  EXPECT_EQ(Doc().GearSet.KHbeta[1], 1.2L);
  EXPECT_EQ(Doc().GearSet.KFbeta[1], 1.3L);
  EXPECT_EQ(Doc().GearSet.KHalpha[1], 1.4L);
  EXPECT_EQ(Doc().GearSet.KFalpha[1], 7);
}

TEST_F(StrengthInputTest, AllPromptsAskedAndStored) {
  auto& d = scoped.dialogs;
  // 1 lies within every factor's range.
  for (int k = 0; k < 97; ++k) d.texts.push_back({true, "1"});
  AskStrengthFactors();
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(d.questions.size(), 97u);
  EXPECT_EQ(d.questions.back(), "alternating load factor YA Se");
  EXPECT_EQ(Doc().GearSet.YA[5], 1);
  EXPECT_EQ(Doc().GearSet.Kv[1], 1);
}

// Every factor is asked within 0.01 .. 100, both ends taken: a dynamic factor of 15.58 (a set in
// resonance) is one. A value beyond is refused with that range and the factor asked again: a
// lubricant factor of 1E308 would rate the flank at 1E308 times its strength.
TEST_F(StrengthInputTest, EachFactorTakesTheWholeRangeAndNothingBeyond) {
  auto& d = scoped.dialogs;
  for (const char* typed : {"0.009", "100.1", "1E308", "-1", "15.58", "0.01", "100"}) d.texts.push_back({true, typed});
  d.texts.push_back({false, ""});
  AskStrengthFactors();
  EXPECT_EQ(Doc().GearSet.Kv[1], 15.58L);
  EXPECT_EQ(Doc().GearSet.KHbeta[1], 0.01L);
  EXPECT_EQ(Doc().GearSet.KFbeta[1], 100);
  ASSERT_EQ(d.messages.size(), 4u);
  for (const auto& m : d.messages) EXPECT_EQ(m.text, "Valid Data are: 0.01 .. 100 !");
}

}  // namespace
}  // namespace qir8::input

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::input {
namespace {

// The start values name material rows 31 (gear 1) and 19 (gear 2): both are real materials of the
// bundled table, so a fresh start's first pick finds its row.
TEST_F(StrengthInputTest, BundledMaterialTableHoldsTheStartRows) {
  foundation::ProgramState.DbfDir = QIR8_BUILT_DATA_DIR;
  foundation::DbAccess* previous = foundation::InstallDbAccess(nullptr);
  dbf::InstallDbBrowseWindow();
  foundation::DbOpen("qirwst.dbf");
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  const struct {
    int32_t row;
    const char* name;
    const char* sigmaHlim;
  } cases[] = {{kernel::Doc().PairOperatingData.MaterialRow[1], "20MnCr5", "1500"},
               {kernel::Doc().PairOperatingData.MaterialRow[2], "17CrNi6-6", "1500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    foundation::DbGo(c.row);
    EXPECT_EQ(foundation::DbRecNo(), c.row);
    std::string name, sigma;
    foundation::DbFieldText(1, &name);
    foundation::DbFieldText(7, &sigma);
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), c.name);
    EXPECT_EQ(sigma.substr(sigma.find_first_not_of(' ')), c.sigmaHlim);
  }
  foundation::DbClose();
  EXPECT_FALSE(scoped.dialogs.Showed("not found"));
  foundation::InstallDbAccess(previous);
}

}  // namespace
}  // namespace qir8::input
#endif

namespace qir8::input {
namespace {

TEST_F(StrengthInputTest, RimAndShaftProposals) {
  auto& g = Doc().GearSet;
  auto& bearings = kernel::Doc().PlanetBearingData;
  bearings[1].D = 42, bearings[1].d = 20;
  bearings[2].D = 0, bearings[2].d = 0;
  g.di = {0, 11, 12, 13, 14, 15};
  g.dB = {0, 0, 0, 0, 0, 0};
  g.df = {0, 50.7L, 60, 70.4L, -300, 90};
  g.h = {0, 4.5L, 4.5L, 4.5L, 4.5L, 4.5L};
  // One form: Pe has no bearing dimension and keeps its text; the page only sets Pi and H.
  const auto one = RimInnerDiameterProposal(true);
  EXPECT_EQ(one[kernel::kMemberPi], 42);
  EXPECT_FALSE(one[kernel::kMemberPe].has_value());
  EXPECT_EQ(one[kernel::kMemberSi], 11);
  const auto page = RimInnerDiameterProposal(false);
  EXPECT_EQ(page[kernel::kMemberPi], 42);
  EXPECT_TRUE(page[kernel::kMemberH].has_value());
  EXPECT_FALSE(page[kernel::kMemberSi].has_value());

  g.b = {0, 20.4L, 21, 22, 23, 24.5L};
  EXPECT_EQ(BearingDistanceProposal(1), 61);
  EXPECT_EQ(BearingDistanceProposal(4), 74);  // 73.5 to even
  // Planets: the bearing's bore, else the planet's own, else its root diameter.
  EXPECT_EQ(ShaftDiameterProposal(2), 20);
  EXPECT_EQ(ShaftDiameterProposal(3), 70);
  g.dB[kernel::kMemberPe] = 25;
  EXPECT_EQ(ShaftDiameterProposal(3), 25);
  // A sun with sigma FE 0 and no bore gets 0; with a bore, the bore.
  g.SigmaFE[kernel::kMemberSi] = 0;
  EXPECT_EQ(ShaftDiameterProposal(1), 0);
  g.dB[kernel::kMemberSi] = 30;
  EXPECT_EQ(ShaftDiameterProposal(1), 30);
  // (1000 * 16 / pi * 1000 / (0.3 * 500))^(1/3) = 32.4 -> 32, below the root diameter 50.7.
  g.dB[kernel::kMemberSi] = 0;
  g.SigmaFE[kernel::kMemberSi] = 500;
  g.T[kernel::kMemberSi] = -1000;
  EXPECT_EQ(ShaftDiameterProposal(1), 32);
}

}  // namespace
}  // namespace qir8::input
