#include "foundation/user_dialogs.h"

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

namespace qir8::foundation {
namespace {

TEST(UserDialogs, HeadlessAnswersDefaultsAndScriptedReplacesIt) {
  EXPECT_EQ(Dialogs().AskYesNo("Save?", 'N'), 'N');
  EXPECT_EQ(Dialogs().ChooseItem("c", {"a", "b", "c"}, 2), 2);
  {
    testing::ScopedDialogs scoped;
    scoped.dialogs.yesNo.push_back('J');
    EXPECT_EQ(Dialogs().AskYesNo("Save?", 'N'), 'J');
    Dialogs().ShowMessage(MessageKind::Error, "QIR8", "file x not found");
    EXPECT_TRUE(scoped.dialogs.Showed("not found"));
  }
  EXPECT_EQ(Dialogs().AskYesNo("Save?", 'J'), 'J');
}

TEST(UserDialogs, HeadlessAnswersEveryQuestionWithoutADisplay) {
  HeadlessDialogs headless;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(headless.AskYesNo("Overwrite old input?", 'N'), 'N');
  EXPECT_EQ(headless.AskYesNo("Overwrite old input?", 'x'), 'N');
  EXPECT_EQ(headless.AskYesNoCancel("Save?", UserDialogs::kCancel), UserDialogs::kCancel);
  // A preselection outside the list takes the first item; an empty list is a Cancel.
  EXPECT_EQ(headless.ChooseItem("c", {"a", "b"}, 0), 1);
  EXPECT_EQ(headless.ChooseItem("c", {"a", "b"}, 3), 1);
  EXPECT_EQ(headless.ChooseItem("c", {}, 1), 0);
  Real x = 2.5L;
  EXPECT_TRUE(headless.InputReal("Input", "x", &x));
  EXPECT_EQ(x, 2.5L);
  std::string text = "keep";
  EXPECT_TRUE(headless.InputText("Input", "t", &text));
  EXPECT_EQ(text, "keep");
  std::string path = "/tmp/out.dxf";
  EXPECT_TRUE(headless.ChooseSaveFile("Save", "DXF files (*.dxf)", &path));
  EXPECT_EQ(path, "/tmp/out.dxf");
  std::string none;
  EXPECT_FALSE(headless.ChooseOpenFile("Open", "*.qr8", &none));
  headless.ShowMessage(MessageKind::Warning, "", "20\xF8");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Overwrite old input? -> no"), std::string::npos);
  EXPECT_NE(err.find("warning: 20\u00B0\n"), std::string::npos);
}

// An error box's title ("Error  : ") is no second lead on standard error: one "error: " and one
// colon before the text; another title stays, with a single colon after it.
TEST(UserDialogs, HeadlessErrorLinesCarryOneLeadAndOneColon) {
  HeadlessDialogs headless;
  ::testing::internal::CaptureStderr();
  headless.ShowMessage(MessageKind::Error, "Error  : ", "Drawing not written: a coordinate");
  headless.ShowMessage(MessageKind::Error, "Werkstoff", "not found");
  headless.ShowMessage(MessageKind::Info, "Message:", "done");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "error: Drawing not written: a coordinate\n"
                 "error: Werkstoff: not found\n"
                 "Message: done\n");
}

}  // namespace
}  // namespace qir8::foundation
