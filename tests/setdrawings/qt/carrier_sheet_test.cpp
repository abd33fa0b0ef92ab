// The carrier-part sheet asks for the part's data in the planet-carrier form, driven by objectName as
// a user does: Cancel draws nothing and leaves AbortFlag set; OK takes what was typed and draws.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "input/qt/input_dialogs.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/set_sheets.h"
#include "support/all_records.h"
#include "support/example_project.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::setdrawings {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using qir8::testing::ModalDriver;

// The question as the program installs it (src/app): the input area's carrier form.
class CarrierFormQuestion : public CarrierQuestion {
 public:
  bool AskCarrier(uint16_t part) override { return input::qt::EditCarrierData(part); }
};

class CarrierSheetForm : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::EnsureApplication();
    qir8::testing::ResetAllRecords();
    char pattern[] = "/tmp/qir8-carrier-sheet-XXXXXX";
    dir_ = mkdtemp(pattern);
    ASSERT_EQ(qir8::testing::LoadExampleProject(), "");
    graphics::InitCadState();
    ProgramState.TempDir = ProgramState.CadDir = dir_.string();
    foundation::CurrentProject().CurrentFileName = (dir_ / "carrier").string();
    foundation::WinConfig.BatchCadOutput = 1;
    InstallCarrierQuestion(&question_);
  }
  void TearDown() override {
    InstallCarrierQuestion(nullptr);
    qir8::testing::ResetAllRecords();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Sheet 8 of part 1 as DXF with one scripted answer on the carrier form.
  void DrawPart1(ModalDriver::Answer answer) {
    ModalDriver driver;
    driver.Next("TForm_qir8carr", std::move(answer));
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceDxf, kSheetCarrierPart, 1);
    EXPECT_TRUE(driver.Done());
  }
  fs::path dir_;
  CarrierFormQuestion question_;
  qir8::testing::ScopedDialogs scoped_;
};

TEST_F(CarrierSheetForm, CancelDrawsNothingAndOkDrawsWithTheTypedHeight) {
  const fs::path dxf = dir_ / "carrier.dxf";
  DrawPart1([](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(fs::exists(dxf));

  DrawPart1([](QWidget* d) {
    qir8::testing::TypeInto(d, "Edit_hcarrier", "25");
    qir8::testing::Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(kernel::Doc().GearSetData.CarrierValue3, 25);
  EXPECT_TRUE(fs::exists(dxf));
}

}  // namespace
}  // namespace qir8::setdrawings
