// The cause/remedy file: look-ups by the 14-character key, the browser's order and notices, and
// write-backs that replace exactly two lines, keep the old file on a failed write, and never change
// the bundled copy.
#include "foundation/message_help.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "foundation/data_file.h"
#include "foundation/help_texts.h"
#include "foundation/text_helpers.h"
#include "fresh_state.h"
#include "support/scripted_dialogs.h"

namespace qir8::foundation {
namespace {

const std::string kErr =
    "Error  : alpha one\r\nOrigin A\r\nRemedy A\r\n"
    "Error  : alpha two\r\nOrigin A2\r\nRemedy A2\r\n"
    "Warning: gamma three\r\nOrigin C\r\nRemedy C\r\n"
    "Note   : last entry\r\n";

class MessageHelp : public FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    dir_ = std::filesystem::path(ProcessTempFolder()) / "err";
    std::filesystem::create_directories(dir_ / "plt");
    ProgramState.PltDir = (dir_ / "plt").string();
    ProgramState.ShortName = "QIR8";
    saved_ = BundledDataDir;
    BundledDataDir.clear();
  }
  void TearDown() override {
    BundledDataDir = saved_;
    std::filesystem::remove_all(dir_);
    FreshState::TearDown();
  }
  void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_;
  std::string saved_;
};

TEST_F(MessageHelp, LookupsByKey) {
  Write(dir_ / "plt" / "qir8.ERR", kErr);
  AddCalcMessage(MessageSeverity::Error, "alpha twenty");  // shares "Error  : alpha" with both alpha entries
  AddCalcMessage(MessageSeverity::Warning, "gamma three");
  AddCalcMessage(MessageSeverity::Note, "Note   : last entry");   // its entry line is the file's last line
  AddCalcMessage(MessageSeverity::Fatal, "unknown");
  struct Case {
    int i;
    std::string origin, remedy;
  };
  for (const Case& c : {Case{1, "Origin A", "Remedy A"}, Case{2, "Origin C", "Remedy C"},
                        Case{3, "no help description available for this error message.", ""},
                        Case{4, "no help description available for this error message.", ""}}) {
    SCOPED_TRACE(c.i);
    std::string origin, remedy;
    GetMessageOrigin(c.i, &origin);
    GetMessageRemedy(c.i, &remedy);
    EXPECT_EQ(origin, c.origin);
    EXPECT_EQ(remedy, c.remedy);
  }
  std::filesystem::remove(dir_ / "plt" / "qir8.ERR");
  std::string origin = "x";
  GetMessageOrigin(1, &origin);
  EXPECT_EQ(origin, "");
}

// An entry whose whole first line begins the message is taken before one that only shares the
// key, the longest first: the ring's own entry, and a short message with its mesh named after it.
TEST_F(MessageHelp, TheEntryThatBeginsTheMessageWins) {
  Write(dir_ / "plt" / "qir8.err",
        "Error  : dB > df ! (\r\nO any\r\nR any\r\n"
        "Error  : dB > df ! (H)\r\nO ring\r\nR ring\r\n"
        "Fatal  : SH !\r\nO SH\r\nR SH\r\n"
        "Note   : last\r\n");
  AddCalcMessage(MessageSeverity::Error, "dB > df ! (Pi)");
  AddCalcMessage(MessageSeverity::Error, "dB > df ! (H)");
  AddCalcMessage(MessageSeverity::Error, "dB > df ! (H) (Pe-H)");
  AddCalcMessage(MessageSeverity::Fatal, "SH ! (Pe-H)");
  const std::string expected[] = {"", "O any", "O ring", "O ring", "O SH"};
  for (int i = 1; i <= 4; ++i) {
    std::string origin, remedy;
    GetMessageOrigin(i, &origin);
    GetMessageRemedy(i, &remedy);
    EXPECT_EQ(origin, expected[i]) << i;
    EXPECT_EQ(remedy, "R" + expected[i].substr(1)) << i;
  }
}

TEST_F(MessageHelp, BrowserOrderAndNotices) {
  Write(dir_ / "plt" / "qir8.err", kErr);
  {
    testing::ScopedDialogs scripted;
    ShowCalcMessages();
    EXPECT_TRUE(scripted.dialogs.Showed("Calculation successful without error messages"));
  }
  AddCalcMessage(MessageSeverity::Error, "alpha one");
  AddCalcMessage(MessageSeverity::Error, "zeta");
  AddCalcMessage(MessageSeverity::Warning, "gamma three");
  {
    testing::ScopedDialogs scripted;
    scripted.dialogs.choices = {2, 3};  // message 2, then the preselected message 3
    ShowCalcMessages();
    EXPECT_TRUE(scripted.dialogs.Showed("no help description available"));
    EXPECT_EQ(scripted.dialogs.questions.back(), "Warning: gamma three");  // its editor
    EXPECT_TRUE(scripted.dialogs.choices.empty());
  }
  {
    ProgramState.HelpLevel = 2;
    testing::ScopedDialogs scripted;
    scripted.dialogs.choices = {0};
    ShowCalcMessages();  // the first message preselected; Cancel ends
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  }
  {
    SetCommandLineArgs({"/NOGUI"});
    testing::ScopedDialogs scripted;
    ShowCalcMessages();
    EXPECT_TRUE(scripted.dialogs.messages.empty());
    EXPECT_TRUE(scripted.dialogs.questions.empty());
    SetCommandLineArgs({});
  }
}

TEST_F(MessageHelp, EditReplacesTwoLinesKeyedOnTheStoredMessage) {
  Write(dir_ / "plt" / "qir8.err", kErr);
  AddCalcMessage(MessageSeverity::Error, "alpha twenty");
  testing::ScopedDialogs scripted;
  scripted.dialogs.choices = {1};
  scripted.dialogs.helpEdits.push_back({std::nullopt, std::string("New\nremedy")});
  scripted.dialogs.yesNo = {'J'};
  ShowCalcMessages();
  // "alpha twenty" has no entry of its own and shares its key with "alpha one" and "alpha two":
  // the first entry of the file takes the edit; the untouched origin keeps its bytes.
  EXPECT_EQ(Read(dir_ / "plt" / "qir8.err"),
            "Error  : alpha one\r\nOrigin A\r\nNew remedy\r\n"
            "Error  : alpha two\r\nOrigin A2\r\nRemedy A2\r\n"
            "Warning: gamma three\r\nOrigin C\r\nRemedy C\r\n"
            "Note   : last entry\r\n");
}

TEST_F(MessageHelp, BundledCopyIsNeverChangedAndMissingEntrySaysSo) {
  std::filesystem::create_directories(dir_ / "bundled");
  Write(dir_ / "bundled" / "qir8.err", kErr);
  BundledDataDir = (dir_ / "bundled").string();
  testing::ScopedDialogs scripted;
  EXPECT_TRUE(WriteErrEntry("Warning: gamma three", "O", "R"));
  EXPECT_EQ(Read(dir_ / "bundled" / "qir8.err"), kErr);
  EXPECT_NE(Read(dir_ / "plt" / "QIR8.err").find("Warning: gamma three\r\nO\r\nR\r\n"), std::string::npos);
  EXPECT_FALSE(WriteErrEntry("Error  : nowhere", "O", "R"));
  EXPECT_TRUE(scripted.dialogs.Showed("Error  : nowhere not found."));
}

// A write cut midway by the file-size limit leaves the old file as it was and says so.
TEST_F(MessageHelp, WriteCutMidwayKeepsTheFile) {
  std::string big = kErr;
  for (int k = 0; k < 4000; ++k) big += "Error  : filler " + std::to_string(k) + "\r\nx\r\ny\r\n";
  Write(dir_ / "plt" / "qir8.err", big);
  testing::ScopedDialogs scripted;
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit cut = old;
  cut.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &cut);
  const bool written = WriteErrEntry("Error  : alpha one", "O", "R");
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(Read(dir_ / "plt" / "qir8.err"), big);
  EXPECT_FALSE(scripted.dialogs.messages.empty());
}

}  // namespace
}  // namespace qir8::foundation
