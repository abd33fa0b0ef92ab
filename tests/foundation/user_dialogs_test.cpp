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

}  // namespace
}  // namespace qir8::foundation
