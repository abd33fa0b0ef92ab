// The carrier question of the carrier-part sheet: the defaults of the carrier values, the sheet
// without an installed question (nothing asked, the stored values, the zero ones defaulted, as a
// batch run draws it) and with one (asked for its part; a Cancel draws nothing).
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "setdrawings/carrier.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"
#include "support/all_records.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

TEST(CarrierDefaults, EachPartTakesItsOwnAndGivenValuesStay) {
  auto prepare = [] {
    qir8::testing::ResetAllRecords();
    Doc().GearSet.dB[kernel::kMemberPi] = 12;
    Doc().GearSet.dB[kernel::kMemberPe] = 14;
    Doc().GearSet.b[kernel::kMemberSi] = 26;
    Doc().GearSet.b[kernel::kMemberH] = 60;
    Doc().GearSet.dshMember[kernel::kMemberSi] = 15.3L;
    Doc().GearSet.dshMember[kernel::kMemberSe] = 40;
  };
  prepare();
  ApplyCarrierDefaults(kCarrierPartI);
  EXPECT_EQ(Doc().GearSet.dshMember[kernel::kMemberPi], 12);
  EXPECT_EQ(Doc().GearSet.dshMember[kernel::kMemberPe], 14);
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, 26);    // hC = b(Si)
  EXPECT_EQ(Doc().GearSetData.CarrierValue1, 30.6L);  // dC = 2 dshSi
  EXPECT_EQ(Doc().GearSetData.CarrierValue2, 46);    // lC = 1.5 * 30.6 = 45.9, whole mm
  prepare();
  ApplyCarrierDefaults(kCarrierPartE);
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, 60);  // b(H)
  EXPECT_EQ(Doc().GearSetData.CarrierValue1, 80);  // 2 dshSe
  EXPECT_EQ(Doc().GearSetData.CarrierValue2, 120);
  // Values already given stay.
  prepare();
  Doc().GearSetData.CarrierValue1 = 33;
  Doc().GearSetData.CarrierValue3 = 5;
  ApplyCarrierDefaults(kCarrierPartI);
  EXPECT_EQ(Doc().GearSetData.CarrierValue1, 33);
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, 5);
  EXPECT_EQ(Doc().GearSetData.CarrierValue2, 50);  // 1.5 * 33 = 49.5, halves to even
}

// A question that records what it was asked and answers as scripted.
class RecordingQuestion : public CarrierQuestion {
 public:
  explicit RecordingQuestion(bool accept) : accept_(accept) {}
  bool AskCarrier(uint16_t part) override {
    asked.push_back(part);
    if (accept_) Doc().GearSetData.CarrierValue3 = 25;  // as if typed into the form
    CurrentCalc().AbortFlag = accept_ ? 0 : 1;
    return accept_;
  }
  std::vector<uint16_t> asked;

 private:
  bool accept_;
};

class CarrierQuestionTest : public SetDrawingsTest {
 protected:
  void TearDown() override {
    InstallCarrierQuestion(nullptr);
    SetDrawingsTest::TearDown();
  }
  // The carrier-part sheet of part as DXF; the path it writes.
  std::string DrawPart(uint16_t part) {
    foundation::CurrentProject().CurrentFileName = (dir_ / "carrier").string();
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceDxf, kSheetCarrierPart, part);
    return (dir_ / "carrier.dxf").string();
  }
};

TEST_F(CarrierQuestionTest, WithoutAQuestionNothingIsAskedAndTheStoredValuesAreDrawn) {
  LoadExample();
  ASSERT_EQ(InstalledCarrierQuestion(), nullptr);
  Doc().GearSetData.CarrierValue1 = 0;  // defaulted: 2 dshSi
  Doc().GearSetData.CarrierValue3 = 17;  // stored: kept
  const Real dshSi = Doc().GearSet.dshMember[kernel::kMemberSi];
  scoped.dialogs.questions.clear();
  const std::string path = DrawPart(kCarrierPartI);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(scoped.dialogs.questions.empty());
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, 17);
  EXPECT_EQ(Doc().GearSetData.CarrierValue1, 2 * dshSi);
}

TEST_F(CarrierQuestionTest, AnInstalledQuestionIsAskedForItsPartAndCancelDrawsNothing) {
  LoadExample();
  RecordingQuestion cancel(false);
  InstallCarrierQuestion(&cancel);
  EXPECT_EQ(InstalledCarrierQuestion(), &cancel);
  const kernel::GearSetDataRecord before = Doc().GearSetData;
  const std::string path = DrawPart(kCarrierPartE);
  EXPECT_EQ(cancel.asked, std::vector<uint16_t>{kCarrierPartE});
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(Doc().GearSetData, before);

  RecordingQuestion accept(true);
  InstallCarrierQuestion(&accept);
  DrawPart(kCarrierPartI);
  EXPECT_EQ(accept.asked, std::vector<uint16_t>{kCarrierPartI});
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(Doc().GearSetData.CarrierValue3, 25);
}

}  // namespace
}  // namespace qir8::setdrawings
