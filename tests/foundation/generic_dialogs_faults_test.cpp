// Mended faults of the generic dialogs, through the scripted back end: the maximum is checked also
// after an unreadable text, and only a file named "actual" is replaced without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/calc_state.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "fresh_state.h"
#include "support/scripted_dialogs.h"

namespace qir8::foundation {
namespace {

using GenericDialogFaults = FreshState;

TEST_F(GenericDialogFaults, BothLimitsAfterAnInvalidText) {
  struct Case {
    std::vector<std::string> answers;
    Real expected;
    size_t boxes;
  };
  const Case cases[] = {{{"abc", "1e9", "50"}, 50, 2}, {{"abc", "-5", "99"}, 99, 2}, {{"7"}, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    testing::ScopedDialogs scripted;
    for (const auto& a : c.answers) scripted.dialogs.texts.push_back({true, a});
    Real x = 3;
    InputReal("x", &x, 0, 100);
    EXPECT_EQ(x, c.expected);
    EXPECT_EQ(scripted.dialogs.messages.size(), c.boxes);
  }
}

TEST_F(GenericDialogFaults, OnlyAFileNamedActualIsReplacedUnasked) {
  const auto dir = std::filesystem::path(ProcessTempFolder()) / "contractual";
  std::filesystem::create_directories(dir);
  struct Case {
    std::string name;
    bool asked;
  };
  for (const Case& c : {Case{"gear.EXT", true}, Case{"actual.EXT", false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    std::ofstream(path) << "old";
    testing::ScopedDialogs scripted;
    scripted.dialogs.yesNo = {'N'};
    CurrentCalc().AbortFlag = 0;
    CheckNewFileName(path);
    EXPECT_EQ(scripted.dialogs.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(CurrentCalc().AbortFlag, c.asked ? 1 : 0);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qir8::foundation
