// The hardness conversion on the online window: HV 100 typed into ed_2 and Enter converts into
// every scale; HRC 68.1 lies above the scale and lists its message.
#include "kernel/hardness_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "foundation/program_state.h"
#include "foundation/qt/qt_user_dialogs.h"
#include "kernel/hardness.h"
#include "support/qt/gui_driver.h"

namespace qir8::foundation::qt {
namespace {

TEST(HardnessDialog, ConvertsAfterEveryEnter) {
  testing::EnsureApplication();
  ResetProgramSettings();
  kernel::ResetHardnessConversion();
  QtUserDialogs dialogs;
  // The installed dialogs object is local to this test, so the previous one is put back before it
  // goes out of scope.
  UserDialogs* previous = InstallDialogs(&dialogs);
  auto label = [](QWidget* d, const char* name) {
    return testing::ChildAs<QLabel>(d, name)->text().toStdString();
  };
  // All three steps are queued before the conversion starts, since that call returns only when the
  // window has been left for good. Enter ends one run, and the next step meets the window again
  // with the recalculated outputs.
  testing::ModalDriver driver;
  driver.Next("TForm_online", [](QWidget* d) {
    testing::TypeInto(d, "ed_2", "100");
    testing::Key(d, "ed_2", Qt::Key_Return);
  });
  driver.Next("TForm_online", [&](QWidget* d) {
    EXPECT_EQ(label(d, "lbaw_1"), "320");
    EXPECT_EQ(label(d, "lbaw_3"), "56.2");
    EXPECT_EQ(label(d, "lbaw_5"), "n.def.");
    EXPECT_EQ(label(d, "lbaz_2"), "HV   ");
    // 68.1 is just past the upper end of 68.0, so the third run has to show the range message.
    testing::TypeInto(d, "ed_5", "68.1");
    testing::Key(d, "ed_5", Qt::Key_Return);
  });
  driver.Next("TForm_online", [&](QWidget* d) {
    EXPECT_EQ(label(d, "lber_1"), "Error  : HRC:  20.3..  68.0 !");
    EXPECT_EQ(label(d, "lbaw_2"), "n.def.");
    testing::Key(d, "ed_5", Qt::Key_Escape);
  });
  kernel::HardnessConversionDialog(7000);
  // Escape ends an online run with AbortFlag at 1, so the 0 here shows that leaving the window
  // does not count as an abort for the caller.
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(ProgramState.ErrorBoxSwitch, 1);
  InstallDialogs(previous);
}

}  // namespace
}  // namespace qir8::foundation::qt
