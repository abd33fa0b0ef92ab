// Numbered help texts on small help files: entry bounds, numbered continuation lines, the number
// appended at help level 2, the file by number range, and the last line that is never a text.
#include "foundation/help_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/calc_state.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_hooks.h"
#include "fresh_state.h"
#include "support/scripted_dialogs.h"

namespace qir8::foundation {
namespace {

class HelpTexts : public FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    dir_ = std::filesystem::path(ProcessTempFolder()) / "help";
    std::filesystem::create_directories(dir_);
    ProgramState.PltDir = dir_.string();
    ProgramState.ShortName = "QIR8";
    saved_ = BundledDataDir;
    BundledDataDir.clear();
  }
  void TearDown() override {
    BundledDataDir = saved_;
    ClearProgramHooks();
    std::filesystem::remove_all(dir_);
    FreshState::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::filesystem::path dir_;
  std::string saved_;
};

TEST_F(HelpTexts, EntriesByTheFileFormat) {
  Write("VELDRAN.HLP",  // found in any case
        "1210:pic1\r\nFirst line.\r\nSecond line.\r\nThird line.\r\n1215\r\nNext entry.\r\n"
        " 999\r\nBelow 4000.\r\n1220\r\nA\r\n1221\r\nB\r\n1224\r\nout of place\r\nF\r\n9995\r\nlast\r\n");
  Write("qir8.hlp", "4800\r\nL1\r\n4801\r\nL2\r\n4802\r\nL3\r\n4803\r\nL4\r\n4804\r\nL5\r\n4805\r\nx\r\n"
                    "4810\r\nthe last text\r\n");
  struct Case {
    uint16_t number;
    uint16_t level;
    std::string text;
  };
  const Case cases[] = {
      {1210, 1, "First line. Second line. Third line."},
      {1210, 2, "First line. Second line. Third line.   (1210)"},
      {4800, 2, "L1 L2 L3 L4 L5"},  // five lines: no number at any level
      {999, 1, "Below 4000."},
      {1220, 1, "A B  F"},  // 1224 in the place of 1222 leaves line 3 empty
      {1211, 1, "help text No 1211: No help available."},
      {4810, 1, "help text No 4810: No help available."},  // text on the last line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ProgramState.HelpLevel = c.level;
    EXPECT_EQ(GetHelpText(c.number), c.text);
  }
  EXPECT_EQ(LookupHelpEntry(1210).picture, "pic1");
  EXPECT_EQ(LookupHelpEntry(1215).picture, "NULL");
  SetHelpNumber(999);
  EXPECT_EQ(GetHelpString(0), "Below 4000.");
  EXPECT_EQ(HelpFileName(3999), "veldran.hlp");
  EXPECT_EQ(HelpFileName(4000), "qir8.hlp");
}

TEST_F(HelpTexts, AChangedFileIsReadAgainAndAMissingFileSaysSo) {
  Write("qir8.hlp", "4100\r\nold\r\n9995\r\nend\r\n");
  EXPECT_EQ(GetHelpText(4100), "old");
  Write("qir8.hlp", "4100\r\nnew text\r\n9995\r\nend\r\n");
  EXPECT_EQ(GetHelpText(4100), "new text");
  std::filesystem::remove(dir_ / "qir8.hlp");
  EXPECT_NE(GetHelpText(4100).find("qir8.hlp not found !"), std::string::npos);
}

TEST_F(HelpTexts, BundledFileIsTheFallback) {
  BundledDataDir = dir_.string();
  ProgramState.PltDir = (dir_ / "empty").string();
  Write("qir8.hlp", "4100\r\nbundled\r\n9995\r\nend\r\n");
  EXPECT_EQ(GetHelpText(4100), "bundled");
}

// The bundled texts name the quantity of the control that shows them: a help number belongs to
// its control, and the text written for it must describe that control, not another of its letter.
TEST_F(HelpTexts, BundledTextsNameTheirControlsQuantity) {
  ASSERT_FALSE(saved_.empty());
  BundledDataDir = saved_;
  ProgramState.PltDir = (dir_ / "empty").string();
  const std::pair<uint16_t, const char*> cases[] = {
      {8655, "planet pairs"},       // dimensions: "number planet pairs" and its "?"
      {5250, "Machining allowance"},  // quality: the allowance q per flank
      {6710, "Drive"},              // drive form: "&Help Text"
      {6700, "Pre-dimensioning"},   // pre-dimensioning form: "&Help Text"
      {9010, "Material"},           // material form: "&Help"
      {9155, "Lubricant"},          // lubricant form: "&Help", "Aux. &Image"
      {9020, "teeth measured k"},   // measuring form: the k and DM heads and "?"
      {9025, "DM"},                 // measuring form: "?" beside DM
      {9030, "Strength"},           // strength form: "&Help"
      {6150, "bearing type"},       // the planet bearing type choice
      {8700, "speed n"},            // "n in"
      {8705, "Power P"},            // "P "
      {8725, "torque T"},           // "T in"
      {5090, "Helix angle"},        // dimensions: "?" beside beta
      {5120, "teeth z"},            // dimensions: "?" beside z
      {5150, "Profile shift"},      // dimensions: "?" beside x
      {8250, "helix"},              // dimensions: "?" beside the tooth alignment
      {3500, "Gear data input"},    // "&Help Text" of the dimensions, quality and tooth drawing forms
      {1000, "Input form"},         // "&Help" of the online input, carrier and gear drawing forms
      {3310, "Adds a row"},         // load spectrum table: "+"
      {3320, "copy of the last row"},  // load spectrum table: "<+"
      {3330, "Removes the last row"},  // load spectrum table: "-"
      {5610, "Shaft diameter dsh"},  // strength form: the pinion shaft's label and edit
      {5630, "Supporting effect"},  // strength form: its check box, and the "?" beside dsh
      {9160, "Face widths"},        // face-width form: "&Help", "Aux. &Image"
      {9550, "Planet carrier"},     // carrier form: "Aux. &Image"
  };
  for (const auto& [number, words] : cases) {
    SCOPED_TRACE(number);
    EXPECT_NE(GetHelpText(number).find(words), std::string::npos) << GetHelpText(number);
  }
}

TEST_F(HelpTexts, ShowHelpBoxAndPictureHook) {
  Write("veldran.hlp", "1210:gear\r\nText.\r\n1215\r\nx\r\n9995\r\nend\r\n");
  Write("gear.plt", "IN;");
  testing::ScopedDialogs scripted;
  std::string picture = "unset";
  ShowHelp(1210, 1);
  ASSERT_EQ(scripted.dialogs.messages.size(), 1u);
  EXPECT_EQ(scripted.dialogs.messages[0].caption, "HELP TEXT No.1210");
  // No picture hook: said so, never silent.
  ShowHelp(1210, 2);
  EXPECT_TRUE(scripted.dialogs.Showed("Help picture: not available yet"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  ProgramHooks.ShowHelpPicture = [&](const std::string& path) { picture = path; };
  ShowHelp(1210, 2);
  EXPECT_EQ(std::filesystem::path(picture).filename(), "gear.plt");
  const size_t shown = scripted.dialogs.messages.size();
  ShowHelp(1215, 2);  // no picture: the drawing is cleared and the box says so, once
  EXPECT_EQ(picture, "");
  ASSERT_EQ(scripted.dialogs.messages.size(), shown + 1);
  EXPECT_EQ(scripted.dialogs.messages.back().caption, "HELP TEXT No.1215");
  EXPECT_EQ(scripted.dialogs.messages.back().text, std::string("x     ") + kNoHelpPictureText);
  Write("veldran.hlp", "1210:lost\r\nText.\r\n9995\r\nend\r\n");  // a picture not shipped
  ShowHelp(1210, 2);
  EXPECT_EQ(scripted.dialogs.messages.size(), shown + 2);
  EXPECT_NE(scripted.dialogs.messages.back().text.find(kNoHelpPictureText), std::string::npos);
  ShowHelp(1210, 1);  // the text alone says nothing of pictures
  EXPECT_EQ(scripted.dialogs.messages.back().text.find(kNoHelpPictureText), std::string::npos);
}

}  // namespace
}  // namespace qir8::foundation
