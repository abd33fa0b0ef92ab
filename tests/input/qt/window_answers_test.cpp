// A form or a view run from the window's menu leaves the set as its saved file gives it: after
// the menu command, the window's messages and flags are those of the file it saves, opened fresh in
// a program just started.
#include <QAction>
#include <QComboBox>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/number_text.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/load_spectrum_dialogs_qt.h"
#include "input/qt/input_qt_test_env.h"
#include "kernel/gear_set.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"

namespace qir8::input::qt {
namespace {

namespace fs = std::filesystem;

// The set's messages as the window lists them, then its fatal flag; then what each mesh's printout
// calculates (kernel::CalcMeshAlone, as the printout does): its messages, its fatal flag, the
// torque of gear 1 and its equivalent under the load spectrum.
std::vector<std::string> Answer() {
  const auto messages = [](std::vector<std::string>* out) {
    const auto& list = CurrentCalc().CalcMessageList;
    out->insert(out->end(), list.Texts.begin() + 1, list.Texts.begin() + 1 + list.Count);
    out->push_back("FatalFlag " + std::to_string(CurrentCalc().FatalFlag));
  };
  std::vector<std::string> out;
  messages(&out);
  for (int mesh = 1; mesh <= 4; ++mesh) {
    out.push_back("mesh " + std::to_string(mesh));
    kernel::CalcMeshAlone(mesh, [&] {
      messages(&out);
      const auto& o = Doc().PairOperatingData;
      out.push_back("T1 " + foundation::RealStr(o.T[1]) + " TeqH " + foundation::RealStr(o.TeqH));
    });
  }
  return out;
}

class WindowAnswers : public TableFormTest {
 protected:
  void SetUp() override {
    testing::ResetAllRecords();
    pristine_ = Doc();
    TableFormTest::SetUp();
    SetUpTables("qir8_window_answers");
    // As File > Open leaves it: the set calculated.
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  }
  void TearDown() override {
    shell::ClearMenuSlots();
    TableFormTest::TearDown();
  }
  // The answer of the file a save of the window's project writes, opened in a program just
  // started (its document as the program starts it) and calculated there.
  std::vector<std::string> SavedFileAnswer() {
    const auto project = foundation::CurrentProject();
    const fs::path file = dir_ / "temp" / "saved.qr8";
    fs::remove(file);
    scoped_.dialogs.texts.push_back({true, file.string()});
    const uint8_t abort = CurrentCalc().AbortFlag;
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile(file.string());
    EXPECT_EQ(CurrentCalc().AbortFlag, 0)
        << "not saved: " << (scoped_.dialogs.messages.empty() ? "" : scoped_.dialogs.messages.back().text);
    CurrentCalc().AbortFlag = abort;
    kernel::Document fresh = pristine_;
    std::vector<std::string> answer;
    {
      const kernel::DocumentScope scope(fresh);
      std::string problem;
      project::LoadProjectFile(file.string(), &problem);
      EXPECT_EQ(CurrentCalc().AbortFlag, 0) << "the saved file is refused: " << problem;
      kernel::CalcGearSet();
      answer = Answer();
    }
    foundation::CurrentProject() = project;
    return answer;
  }
  kernel::Document pristine_;
};

// Edit > Input/Output, preset "3" (power sharing: Si in, H out, C controlled at the input speed),
// OK: the window calculates the set the form leaves, as its saved file does.
TEST_F(WindowAnswers, DrivePresetGivesTheSavedFilesAnswer) {
  shell::MainMenuSlots.DriveDialog = [] { EditDrive(); };
  Drive("TForm_qir8antr", [] { shell::EditDrive(); return true; }, [](QWidget* d) {
    Click(d, "Button_preset3");
    Click(d, "Button_ok");
  });
  EXPECT_EQ(Doc().GearSetData.PowerSplit, 1);
  const std::vector<std::string> window = Answer();
  EXPECT_EQ(window, SavedFileAnswer());
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
}

// Edit > Load spectrum > Table, a step typed, its View > Error, then Cancel: the look at the
// rows' errors changes nothing of the window's document (before, the set's messages became the
// evaluation's and the pair took its limits of 100 Nm), and the window gives what its saved file
// gives.
TEST_F(WindowAnswers, SpectrumTableErrorViewLeavesTheSetAsItWas) {
  shell::MainMenuSlots.LoadSpectrumTableDialog = [] { EditLoadSpectrumTable(); };
  const std::vector<std::string> answer = Answer();
  ASSERT_GT(answer.size(), 1u);
  // As the printouts left it (the pair records hold the last mesh they printed).
  const kernel::Document before = Doc();
  bool shown = false;
  Drive("TForm_qirlk1", [] { shell::EditLoadSpectrumTable(); return true; }, [&](QWidget* d) {
    TypeCell(d, 1, 1, "4000");
    QAction* error = d->findChild<QAction*>("mi_viewError");
    ASSERT_NE(error, nullptr);
    const size_t questions = scoped_.dialogs.questions.size();
    error->trigger();
    shown = scoped_.dialogs.questions.size() > questions || !scoped_.dialogs.messages.empty();
    Click(d, "Button_cancel");
  });
  EXPECT_TRUE(shown) << "the view showed the rows' errors";
  EXPECT_EQ(CurrentCalc().AbortFlag, 1) << "the command was cancelled";
  CurrentCalc().AbortFlag = 0;
  EXPECT_TRUE(Doc() == before) << "the document changed";
  EXPECT_EQ(Answer(), answer);
  EXPECT_EQ(answer, SavedFileAnswer());
}

// Edit > Dimensions, the shift of Se typed (the form recalculates mesh Se-Pe at once), then
// Cancel: the set is as the form found it, its messages too; the same with OK gives what the
// saved file gives.
TEST_F(WindowAnswers, DimensionsFormsSePeRecalculationLeavesTheSet) {
  shell::MainMenuSlots.DimensionsDialog = [] { EditDimensions(); };
  shell::MainMenuSlots.ProjectFingerprint = [] { return project::ProjectFingerprint(); };
  const kernel::Document before = Doc();
  const QString x = QString::fromStdString(foundation::RealStr(Doc().GearSet.x[kernel::kMemberSe] + 0.05L));
  for (const char* button : {"Button_cancel", "Button_ok"}) {
    SCOPED_TRACE(button);
    Drive("TForm_qir8geo", [] { shell::EditDimensions(); return true; }, [&](QWidget* d) {
      TypeInto(d, "Edit_x5", x);
      EXPECT_FALSE(Doc() == before) << "the form recalculated nothing";
      Click(d, button);
    });
    if (std::string(button) == "Button_cancel") {
      EXPECT_EQ(CurrentCalc().AbortFlag, 1) << "the command was cancelled";
      CurrentCalc().AbortFlag = 0;
      EXPECT_TRUE(Doc() == before) << "the document changed";
    } else {
      EXPECT_NE(Doc().GearSet.x[kernel::kMemberSe], before.GearSet.x[kernel::kMemberSe]);
      EXPECT_EQ(Answer(), SavedFileAnswer());
    }
  }
}

// Edit > Tool profile, the basic rack of Pe edited online (its mesh recalculated as the rows
// change), then Cancel: the window's set is the one its records give, as the saved file gives it.
TEST_F(WindowAnswers, ToolProfileOnlineThenCancelGivesTheSavedFilesAnswer) {
  shell::MainMenuSlots.ToolProfileDialog = [] { EditToolProfiles(); };
  shell::MainMenuSlots.ProjectFingerprint = [] { return project::ProjectFingerprint(); };
  // addendum of the tool 1.4 (row 1), then Enter; the next run closes the window.
  scoped_.dialogs.onlineRuns.push_back({{{1, "1.4"}}, 0, 0, false});
  Drive("TForm_qir8prof", [] { shell::EditToolProfile(); return true; }, [&](QWidget* d) {
    auto* combo = ChildAs<QComboBox>(d, "ComboBox3");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_End);  // "...": a basic rack of its own
    Click(d, "Button_online3");
    Click(d, "Button_cancel");
  });
  EXPECT_FALSE(scoped_.dialogs.onlineSeen.empty()) << "the online input ran";
  CurrentCalc().AbortFlag = 0;
  EXPECT_EQ(Answer(), SavedFileAnswer());
}

}  // namespace
}  // namespace qir8::input::qt
