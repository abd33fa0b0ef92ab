/*
 * Checks the printed gear set report by running the print functions on the shared document and
 * reading the result back as lines of text. Each test changes fields of Doc() or the message list,
 * prints, and looks rows up by label and symbol, where an index of -1 means not found. The set
 * tests print the whole report for a mode, while the life line and bearing tests call one printing
 * function inside a small pair report. The last test covers a failed calculation, where a dialog
 * takes the place of the printout.
 */
#include "reports/gear_set_report.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/text_helpers.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "reports/report_fixture.h"

namespace qir8::reports::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

// The messages are cleared after the example is loaded, so a test starts with an empty list and
// finds only the remarks it adds or the printout causes.
class GearSetReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    LoadExample();
    foundation::ClearCalcMessages();
  }
  std::vector<std::string> Set(uint16_t mode) {
    return TxtLines([mode] { PrintGearSetReport(mode); });
  }
};

TEST_F(GearSetReportTest, ModesSelectTheParts) {
  // A message with a known text lets the test tell modes that print the message section from those
  // that leave it out.
  foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "a remark for the message page");
  // Mode 1: geometry, then the messages on a page of their own (own header, no column heads).
  auto screen = ScreenLines([] { PrintGearSetReport(1); });
  const int messages = IndexOf(screen, "       REMARKS, WARNINGS AND ERROR MESSAGES");
  ASSERT_GT(messages, 0);
  // Walks back from the heading to the nearest line with a form feed, the start of its page. That
  // line must lie after the geometry row checked below, or both parts would share a page.
  int formFeed = messages;
  while (formFeed > 0 && screen[formFeed].find('\f') == std::string::npos) --formFeed;
  EXPECT_GT(formFeed, IndexOf(screen, "       Single flank comp.tol,t-to-t.")) << "a page of its own";
  auto lines = Set(1);
  EXPECT_TRUE(HasRow(lines, "no. of teeth", "z"));
  EXPECT_FALSE(HasRow(lines, "density", "rho"));
  EXPECT_FALSE(HasRow(lines, "borehole diameter", "d"));
  // Mode 2: strength and the message section only.
  lines = Set(2);
  EXPECT_FALSE(HasRow(lines, "no. of teeth", "z"));
  EXPECT_TRUE(HasRow(lines, "density", "rho"));
  EXPECT_FALSE(HasRow(lines, "borehole diameter", "d"));
  EXPECT_GE(IndexOf(lines, "Warning: a remark for the message page"), 0);
  // Mode 6: the bearing pages alone, no messages.
  lines = Set(6);
  EXPECT_FALSE(HasRow(lines, "density", "rho"));
  EXPECT_TRUE(HasRow(lines, "borehole diameter", "d"));
  EXPECT_EQ(IndexOf(lines, "Warning: a remark"), -1);
  // ... and nothing at all without a bearing.
  Doc().PlanetBearingData[1].Designation.clear();
  // The two bearings are dropped in different ways: the first has just lost its designation, the
  // second loses its bore. Either lack alone has to suppress a bearing page for the output to be
  // empty.
  Doc().PlanetBearingData[2].d = 0;
  lines = Set(6);
  EXPECT_TRUE(lines.empty());
}

// The geometry part's column heads name the small sun as every other part does: "Si", not "S".
TEST_F(GearSetReportTest, GeometryColumnHeadsNameTheSmallSunSi) {
  // The heads stand on the pages of the screen report (the TXT file has none).
  for (const auto& lines : {ScreenLines([] { PrintGearSetReport(1); })}) {
    int heads = 0;
    for (const std::string& line : lines) {
      std::vector<std::string> words;
      std::string word;
      // The added blank ends the last word of the line, which would otherwise never be pushed.
      // Whole words are needed because a plain search for "S" would also hit "Si" and "Se".
      for (char c : line + " ") {
        if (c == ' ' || c == '\t' || c == '\f') {
          if (!word.empty()) words.push_back(word);
          word.clear();
        } else {
          word += c;
        }
      }
      const auto has = [&](const char* w) { return std::find(words.begin(), words.end(), w) != words.end(); };
      // A line counts as a head by the other four names only. Asking for "Si" here would skip a
      // wrongly named head instead of reporting it.
      if (!(has("Pi") && has("Pe") && has("H") && has("Se"))) continue;
      ++heads;
      EXPECT_TRUE(has("Si")) << line;
      EXPECT_FALSE(has("S")) << line;
    }
    // Without this count the test would pass when no head line is recognised at all.
    EXPECT_GT(heads, 0);
  }
}

TEST_F(GearSetReportTest, RowsSwitchedByTheSunsAndPlanets) {
  struct Case {
    const char* what;
    // Index into the member arrays: 1 Si, 2 Pi, 3 Pe, 4 H, 5 Se.
    int member;
    std::function<void(int)> change;
    const char* label;
    const char* symbol;
    bool shown;
  };
  // The cases pair a change that brings a row up with ones that must not. A kmn of 0.1 on Si shows
  // the tip reduction row, while 5e-6 counts as zero and the same 0.1 on H or Se has no effect.
  const Case cases[] = {
      {"tip reduction on Si", 1, [](int m) { Doc().GearSet.kmn[m] = 0.1L; }, "tip dia.w.tip reduction", "da", true},
      {"tip reduction within 1e-5 of 0 on Si", 1, [](int m) { Doc().GearSet.kmn[m] = 5e-6L; },
       "tip dia.w.tip reduction", "da", false},
      {"tip reduction on H", 4, [](int m) { Doc().GearSet.kmn[m] = 0.1L; }, "tip dia.w.tip reduction", "da", false},
      {"tip reduction on Se", 5, [](int m) { Doc().GearSet.kmn[m] = 0.1L; }, "tip dia.w.tip reduction", "da", false},
      {"protuberance on Pe", 3, [](int m) { Doc().GearSet.prP0mn[m] = 0.02L; }, "protuberance", "prP0", true},
      {"protuberance on H", 4, [](int m) { Doc().GearSet.prP0mn[m] = 0.02L; }, "protuberance", "prP0", false},
      {"protuberance on Se", 5, [](int m) { Doc().GearSet.prP0mn[m] = 0.02L; }, "protuberance", "prP0", false},
      {"allowance on Pi", 2, [](int m) { Doc().GearSet.q[m] = 0.1L; }, "span meas. premachined, max.", "Wqmax", true},
      {"allowance on Pe", 3, [](int m) { Doc().GearSet.q[m] = 0.1L; }, "span meas. premachined, max.", "Wqmax", false},
      {"allowance on Se", 5, [](int m) { Doc().GearSet.q[m] = 0.1L; }, "gen.addend.modif.coef. premach.", "xeq", false},
  };
  // A full copy of the set, put back before each case so that a change to one member cannot switch
  // rows in the next case.
  const kernel::qir1type saved = Doc().GearSet;
  for (const Case& c : cases) {
    Doc().GearSet = saved;
    c.change(c.member);
    const auto lines = Set(1);
    EXPECT_EQ(HasRow(lines, c.label, c.symbol), c.shown) << c.what;
    // rfind from position 0 is a starts-with test, so the wording of a case decides whether it
    // gets these extra checks. Keep the "tip reduction" prefix when adding such cases.
    if (std::string(c.what).rfind("tip reduction", 0) == 0) {  // da max goes when da0 and da come
      EXPECT_EQ(HasRow(lines, "tip diameter", "da max"), !c.shown) << c.what;
      if (c.shown) {
        // Eight fields are three leading ones and a value for each of the five members.
        EXPECT_EQ(Row(lines, "tip dia.w/o.tip reduction", "da0").size(), 8u);
      }
    }
  }
}

TEST_F(GearSetReportTest, SmallModuleWarnsAndStillPrintsAllDinRows) {
  Doc().PairOperatingData.QualityStandardCode = 0;
  Doc().PairWorkData.mn = 0.5L;
  auto lines = Set(1);
  const int title = IndexOf(lines, "ALLOWABLE DEVIATIONS ACC. TO DIN 3961");
  // The title's index is used to reach the lines after it, so the test has to stop here if the
  // title is missing.
  ASSERT_GE(title, 0);
  EXPECT_EQ(lines[title + 1], "mn < 0.9 !");
  int rows = 0;
  // Starts after the title and the warning line and counts until a line does not split into eight
  // fields or the report ends.
  for (int i = title + 2; i < static_cast<int>(lines.size()) && Fields(lines[i]).size() == 8; ++i) ++rows;
  EXPECT_EQ(rows, 18);
  // An unknown standard code prints the DIN block under a title without a name.
  Doc().PairOperatingData.QualityStandardCode = 5;
  // A module above the 0.9 limit keeps the small-module case out of this second printout.
  Doc().PairWorkData.mn = 2;
  lines = Set(1);
  EXPECT_GE(IndexOf(lines, "ALLOWABLE DEVIATIONS ACC. TO "), 0);
  // The label ends in a blank because the name of the standard that would follow it is empty.
  EXPECT_TRUE(HasRow(lines, "flank tolerance class to ", ""));
}

TEST_F(GearSetReportTest, RingGearLimitsAndNegativeToothCount) {
  // The ring gear has a negative tooth count and negative spans, printed without their sign. The
  // limits therefore swap: WMin -47.57 gives the printed maximum 47.57, WMax -47.53 the minimum
  // 47.53, and the tolerance is -47.53 + 47.57 = 0.04.
  Doc().GearSet.WMin[4] = -47.57L;
  Doc().GearSet.WMax[4] = -47.53L;
  const auto lines = Set(1);
  // Values start at index 3 with member 1, so index 6 is member 4, the ring gear H. The cells are
  // compared with their leading blanks, which also pins the column width.
  EXPECT_EQ(Row(lines, "no. of teeth", "z")[6], "  -72");
  EXPECT_EQ(Row(lines, "span meas. finished, max.", "Wmax")[6], " 47.57");
  EXPECT_EQ(Row(lines, "span meas. finished, min.", "Wmin")[6], " 47.53");
  EXPECT_EQ(Row(lines, "span meas. tolerance", "TW")[6], "  0.04");
}

// Finite-life lines, printed into a pair report page of their own.
class LifeLinesTest : public ReportTest {
 protected:
  // Wraps the body in a complete report, from header and column heads to closing, so that a
  // function printing only a few lines can be tested alone. The columns are the two gears, at
  // field indexes 3 and 4.
  std::vector<std::string> Print(const std::function<void()>& body) {
    return TxtLines([&] {
      ReportSetHeader("t", "", "", "", "", 0);
      ReportSetColumns("", "", "", "1", "2");
      ReportOpen(kDeviceConfigured, "x");
      ReportRewrite();
      ReportPageHeader(0, 1);
      body();
      ReportClose();
    });
  }
};

TEST_F(LifeLinesTest, RootLinesByMethodAndCycles) {
  auto& op = Doc().PairOperatingData;
  // Slot 0 is unused; gear 1 has 2.5 million cycles and gear 2 none.
  op.NLF = {0, 2.5e6L, 0};
  auto lines = Print([] { PrintRootLifeLines({0, 1.10L, 1.50L}, {0, -1234.5L, 99}, 4); });
  auto hours = Row(lines, "lifetime until tooth breakage", "tF");
  auto cycles = Row(lines, "cycles until tooth breakage", "NLF");
  ASSERT_EQ(hours.size(), 5u);
  // The hours are passed as -1234.5 and print without the sign, with the half rounded up. Gear 2
  // shows breakage although 99 hours are passed for it.
  EXPECT_EQ(foundation::TrimBlanks(hours[3]), "1235");
  EXPECT_EQ(hours[4], "breakage !");
  EXPECT_EQ(cycles[4], "   0 !");
  // With 1 as the last argument, the values 1.10 and 1.50 drop the rows that the same values
  // printed with 4. Values of 0.5 bring them back in the next call.
  lines = Print([] { PrintRootLifeLines({0, 1.10L, 1.50L}, {0, 1, 1}, 1); });
  EXPECT_FALSE(HasRow(lines, "lifetime until tooth breakage", "tF"));
  // At 1e10 cycles the life counts as infinite, and the 7 hours passed are not printed.
  op.NLF = {0, 1e10L, 1e10L};
  lines = Print([] { PrintRootLifeLines({0, 0.5L, 0.5L}, {0, 7, 7}, 1); });
  EXPECT_EQ(Row(lines, "lifetime until tooth breakage", "tF")[3], "infinite");
  EXPECT_EQ(Row(lines, "cycles until tooth breakage", "NLF")[3], " > 1E10");
}

TEST_F(LifeLinesTest, FlankLinesLeaveOutEqualExtremePitting) {
  auto& op = Doc().PairOperatingData;
  op.NLH1 = {0, 3e7L, 1e10L};
  op.NLH2 = {0, 5e7L, 1e10L};
  // Both hour lists are equal, which leaves out the extreme pitting time even though the cycle
  // counts 3e7 and 5e7 of gear 1 differ.
  auto lines = Print([] { PrintFlankLifeLines({0, 0.95L, 2}, {0, 100, 5}, {0, 100, 5}, 1); });
  EXPECT_TRUE(HasRow(lines, "time until pitting", "tH1"));
  EXPECT_TRUE(HasRow(lines, "cycles until Pitting", "NLH1"));
  EXPECT_FALSE(HasRow(lines, "time until extreme pitting", "tH2"));
  EXPECT_EQ(Row(lines, "cycles until Pitting", "NLH1")[4], "> 1E10");
  // Zero hours print as pitting, and 150 against 0 hours for gear 1 makes the lists differ, so the
  // extreme pitting rows appear.
  lines = Print([] { PrintFlankLifeLines({0, 0.95L, 2}, {0, 0, 5}, {0, 150, 5}, 1); });
  EXPECT_EQ(Row(lines, "time until pitting", "tH1")[3], "Pitting!");
  EXPECT_EQ(Row(lines, "cycles until extrem.Pitting", "NLH2")[4], " > 1E10");
  lines = Print([] { PrintFlankLifeLines({0, 1.1L, 1.2L}, {0, 1, 1}, {0, 2, 2}, 4); });
  EXPECT_TRUE(HasRow(lines, "time until extreme pitting", "tH2"));
}

class BearingSpecsTest : public LifeLinesTest {
 protected:
  // Fills bearing slot 1 by hand, without loading the example. The tests rely on these codes and
  // then change one or more of them to see which rows react.
  void SetUp() override {
    LifeLinesTest::SetUp();
    auto& b = Doc().PlanetBearingData[1];
    b.Designation = "6204";
    b.TypeCode = 1;
    b.d = 20;
    b.D = 47;
    b.B = 14;
    b.ClearanceCode = 3;
    b.X = 0.56L;
    b.Y = 2;
    b.LifeMethod = 3;
    b.EpAdditive = 1;
    b.Nu1 = 10;
    b.Nu = 20;
    b.ReliabilityIndex = 1;
    b.L10 = 100;
    b.Lnm = 200;
  }
  // Prints the block of slot 1, the one filled in SetUp, at speed n.
  std::vector<std::string> Specs(Real n) {
    return Print([n] { PrintBearingSpecs(1, "", n); });
  }
};

TEST_F(BearingSpecsTest, RowsOfTheBlock) {
  auto lines = Specs(1000);
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(IndexOf(lines, "BEARING SPECS for Groove ball bearing 6204"), 0);
  EXPECT_GE(IndexOf(lines, "clearance C3 (X=0.56, Y=2)"), 0);
  EXPECT_TRUE(HasRow(lines, "viscosity ratio nue/nue1", "kappa'"));
  EXPECT_TRUE(HasRow(lines, "viscosity ratio EP", "kappa"));
  EXPECT_GE(IndexOf(lines, "calculation : aISO calc. to ISO 281    Lnm(EP) = L10 x a1 x aISO"), 0);
  EXPECT_EQ(Row(lines, "life expectancy", "")[3], "90.00");
  EXPECT_EQ(Row(lines, "life expectancy factor", "a1")[3], "1.000");
  EXPECT_TRUE(HasRow(lines, "modif. nominal rating life", "L10m"));
  EXPECT_TRUE(HasRow(lines, "modif.nom.rat.life  hours", "L10mh"));
  EXPECT_TRUE(HasRow(lines, "life expect. hours", "L10h"));

  // Life method 4 with EP: "(EP)" in the calculation line, the plain ratio row only.
  Doc().PlanetBearingData[1].LifeMethod = 4;
  // One printout serves two checks: the ratio rows of life method 4 and the missing hour rows at
  // speed 0.
  lines = Specs(0);
  EXPECT_GE(IndexOf(lines, "calculation : aISO manual entry    Lnm(EP) = L10 x a1 x aISO"), 0);
  EXPECT_FALSE(HasRow(lines, "viscosity ratio EP", "kappa"));
  EXPECT_TRUE(HasRow(lines, "viscosity ratio", "kappa"));
  // Speed 0: no hour rows.
  EXPECT_FALSE(HasRow(lines, "life expect. hours", "L10h"));
  EXPECT_FALSE(HasRow(lines, "modif.nom.rat.life  hours", "L10mh"));
  // The life in revolutions needs no speed, so its row stays.
  EXPECT_TRUE(HasRow(lines, "life expect. revolutions", "L10"));

  // A cylindrical roller bearing has no clearance row.
  Doc().PlanetBearingData[1].TypeCode = 5;
  lines = Specs(1000);
  EXPECT_EQ(IndexOf(lines, "clearance "), -1);
  // No designation or no bore: nothing at all.
  Doc().PlanetBearingData[1].Designation.clear();
  lines = Specs(1000);
  EXPECT_EQ(IndexOf(lines, "BEARING SPECS"), -1);
  EXPECT_FALSE(HasRow(lines, "borehole diameter", "d"));
}

TEST_F(BearingSpecsTest, UnknownCodesGiveEmptyNames) {
  auto& b = Doc().PlanetBearingData[1];
  b.TypeCode = 77;
  b.ClearanceCode = 9;
  b.LifeMethod = 12;
  b.ReliabilityIndex = 40;
  auto lines = Specs(1000);
  // The empty type name leaves two blanks before the designation.
  EXPECT_GE(IndexOf(lines, "BEARING SPECS for  6204"), 0);
  EXPECT_EQ(IndexOf(lines, "calculation :"), -1);
  EXPECT_FALSE(HasRow(lines, "life expectancy", ""));
  // Back to a type known to print the clearance row, so that the empty name of clearance code 9
  // can be seen as two blanks.
  b.TypeCode = 1;
  lines = Specs(1000);
  EXPECT_GE(IndexOf(lines, "clearance  (X="), 0);
  for (const auto& line : lines)
    for (const auto& field : Fields(line)) EXPECT_FALSE(Unprintable(field)) << line;
}

}  // namespace
}  // namespace qir8::reports::testing

namespace qir8::reports::testing {
namespace {

// A set whose calculation failed prints nothing: the message browser opens instead, so the user
// sees why; with "/NOGUI" on the command line nothing at all is shown.
TEST_F(ReportTest, PrintoutOfAFailedSetOpensTheMessageBrowser) {
  LoadExample();
  foundation::AddCalcMessage(foundation::MessageSeverity::Error, "assembly !");
  // The printout is to be refused because of this flag; the error added above gives the browser
  // something to show.
  qir8::foundation::CurrentCalc().FatalFlag = 1;
  const std::string browser = "Calculation done. Select message for more info or continue.";
  for (const bool nogui : {false, true}) {
    SCOPED_TRACE(nogui ? "/NOGUI" : "window");
    foundation::SetCommandLineArgs(nogui ? std::vector<std::string>{"/NOGUI"} : std::vector<std::string>{});
    // The recorded dialogs are emptied for each pass, or the question from the window pass would
    // be counted in the "/NOGUI" pass.
    dialogs_.dialogs.questions.clear();
    dialogs_.dialogs.messages.clear();
    const std::vector<std::string> shown = ScreenLines([] { PrintGearSetReport(0); });
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(std::filesystem::exists("tmp/outwin.txt"));
    EXPECT_FALSE(std::filesystem::exists(foundation::ProcessTempFolder() + "/outwin.txt"));
    if (nogui) {
      EXPECT_TRUE(dialogs_.dialogs.questions.empty());
    } else {
      // Stops before the element access below if no question was recorded.
      ASSERT_EQ(dialogs_.dialogs.questions.size(), 1u);
      EXPECT_EQ(dialogs_.dialogs.questions[0], browser);
    }
    EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  }
  // The last pass leaves "/NOGUI" set, so the arguments are emptied for the tests that follow.
  foundation::SetCommandLineArgs({});
}

}  // namespace
}  // namespace qir8::reports::testing
