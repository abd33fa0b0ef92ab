#include "project/project_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <functional>
#include <sstream>
#include <vector>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "project/doc_data.h"
#include "foundation/data_file.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "project/project_samples.h"
#include "foundation/calc_messages.h"
#include "foundation/message_help.h"
#include "foundation/user_dialogs.h"
#include "kernel/bearing_section.h"
#include "kernel/gear_set.h"
#include "kernel/predimensioning.h"
#include "kernel/set_kinematics.h"
#include "platform/file_io.h"
#include "support/scripted_dialogs.h"

namespace qir8::project {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using testing::ExampleSet;
using testing::FreshProgramState;
using testing::ReadFileBytes;
namespace fs = std::filesystem;

using testing::SplitCrLf;

std::string Join(const std::vector<std::string>& lines, size_t count = SIZE_MAX) {
  std::string out;
  for (size_t i = 0; i < lines.size() && i < count; ++i) out += lines[i] + "\r\n";
  return out;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return SIZE_MAX;
}

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qir8_qr8_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    FreshProgramState();
    ProgramState.DataDir = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Saves the program data and returns the file's bytes.
  std::string Saved(const std::string& name = "a.qr8") {
    fs::remove(Path(name));
    SaveProjectFile(Path(name));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    return ReadFileBytes(Path(name));
  }
  // Loads bytes written to a file of their own.
  void LoadBytes(const std::string& bytes, const std::string& name = "in.qr8") {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    CurrentCalc().AbortFlag = 0;
    LoadProjectFile(Path(name));
  }
  // Load, then save again: the bytes must not change.
  void ExpectStable(const std::string& bytes) {
    LoadBytes(bytes);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_FALSE(dialogs_.dialogs.Showed("line")) << dialogs_.dialogs.messages.back().text;
    std::string again = Saved("again.qr8");
    EXPECT_EQ(again, bytes);
  }

  fs::path dir_;
  testing::ScopedDialogs dialogs_;
};

TEST_F(ProjectFileTest, FreshSetHas470LinesBeforeTheDocumentation) {
  auto correction = [](int m) { return "correction " + std::to_string(m); };
  for (int m = 1; m <= 5; ++m) kernel::Doc().GearSet.ToothCorrectionText[m] = correction(m);
  auto lines = SplitCrLf(Saved());
  // Line 37 of group F holds each member's own tooth correction.
  for (int m = 1; m <= 5; ++m) EXPECT_EQ(lines[55 + (m - 1) * 44 + 36], correction(m));
  EXPECT_EQ(IndexOf(lines, "ISO 7200 Header"), 470u);
  EXPECT_EQ(ProjectLinesBeforeSections(0), 470);
  EXPECT_EQ(lines[0], std::string(65, '-'));
  EXPECT_EQ(lines[466], "Load spectrum");
  EXPECT_EQ(lines[468], "0");       // no items
  EXPECT_EQ(lines[469], "FALSE");   // view flag right after the count
  // Group F of Si starts after 7 + 3 + 18 + 3 + 24 lines: hfP0/mn, z, x.
  EXPECT_EQ(lines[55], "1.0000000");
  EXPECT_EQ(lines[56], "26");
  EXPECT_EQ(lines[57], "0");
  EXPECT_EQ(lines[56 + 3 * 44], "-80");  // the ring gear is written negative
  // Two bearing rows of 57 lines each, then three carrier lines end the file.
  size_t lager1 = IndexOf(lines, "Lager 1");
  EXPECT_EQ(IndexOf(lines, "Lager 2"), lager1 + 57);
  EXPECT_EQ(lines.size(), lager1 + 2 * 57 + 3);
}

TEST_F(ProjectFileTest, BearingRowsMatchTheKernelSectionWriter) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  auto lines = SplitCrLf(Saved());
  auto& f = ProgramState.DataTextFile;
  ASSERT_TRUE(f.Create(Path("rows.txt")));
  kernel::WriteBearingSection(1);
  kernel::WriteBearingSection(2);
  ASSERT_TRUE(f.Close());
  auto rows = SplitCrLf(ReadFileBytes(Path("rows.txt")));
  size_t at = IndexOf(lines, "Lager 1");
  ASSERT_EQ(rows.size(), 114u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + 114), rows);
}

TEST_F(ProjectFileTest, SaveLoadSaveIsByteIdentical) {
  // The fresh set, the example and a set with the full 128-item load spectrum. The fresh set's
  // torque (0, not given) is the one its drive derives: as every calculation and load, it is formed.
  kernel::FormDerivedDriveValues(&kernel::Doc().GearSetData, kernel::Doc().PairOperatingData.NPTInputMode);
  ExpectStable(Saved());
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  std::string example = Saved();
  EXPECT_NE(example.find("Pe face width 20 mm|\nchecked"), std::string::npos);
  ExpectStable(example);
  kernel::Doc().PairOperatingData.LoadSpectrumCount = 128;
  for (int i = 1; i <= 128; ++i)
    kernel::Doc().GearSetData.StoredLoadSpectrum[i] = {1000.0L * i + 0.125L, 500.0L - i / 3.0L};
  std::string full = Saved();
  EXPECT_EQ(IndexOf(SplitCrLf(full), "ISO 7200 Header"), size_t(ProjectLinesBeforeSections(128)));
  ExpectStable(full);
  EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumCount, 128);
}

TEST_F(ProjectFileTest, BundledProjectsAreStable) {
  for (const char* name : {"null.qr8", "example.qr8"}) {
    SCOPED_TRACE(name);
    std::string bytes = ReadFileBytes(fs::path(QIR8_DATA_DIR) / name);
    ASSERT_FALSE(bytes.empty());
    ExpectStable(bytes);
  }
  EXPECT_EQ(kernel::Doc().GearSet.z[1], 30);
  EXPECT_EQ(kernel::Doc().GearSet.z[4], -72);
  EXPECT_EQ(kernel::Doc().PairWorkData.mn, 1.75L);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[2].TypeCode, 10);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 2);
}

TEST_F(ProjectFileTest, TextsKeepOemBytesAndCommaFilesReadTheSame) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  kernel::Doc().GearSet.MaterialName[2] = "St\x84hl \x94l \x81" "ber \xE1";  // OEM ä ö ü ß
  kernel::Doc().GearSet.x[2] = 0.3125L;
  std::string bytes = Saved();
  // The same file with a decimal comma in every real (as a program running with ',' wrote it)
  // reads back to the same data: saving it again gives the original bytes.
  auto lines = SplitCrLf(bytes);
  size_t changed = 0;
  for (std::string& line : lines) {
    size_t dot = line.find('.');
    bool number = dot != std::string::npos && dot > 0 &&
                  line.find_first_not_of("-0123456789.") == std::string::npos;
    if (number) line[dot] = ',', ++changed;
  }
  ASSERT_GT(changed, 100u);
  LoadBytes(Join(lines));
  EXPECT_EQ(kernel::Doc().GearSet.x[2], 0.3125L);
  EXPECT_EQ(Saved("b.qr8"), bytes);
  // Under a German locale (when one can be had) with the comma chosen for text output the file
  // still holds '.'.
  {
    testing::GermanLocale german;
    if (!german.active() && testing::GermanLocale::Required())
      ADD_FAILURE() << "no German locale (package locales)";
    if (german.active()) {
      foundation::WinConfig.TxtDecimalSign = 2;
      EXPECT_EQ(Saved("c.qr8"), bytes);
      LoadBytes(Join(lines));
      EXPECT_EQ(Saved("d.qr8"), bytes);
      foundation::WinConfig.TxtDecimalSign = 1;
    }
  }
  EXPECT_EQ(kernel::Doc().GearSet.MaterialName[2], "St\x84hl \x94l \x81" "ber \xE1");
}

// A file cut off where its own layout still needs lines changes nothing; one of an older version,
// which ends before a section after the load spectrum, loads and the rest keeps start values.
TEST_F(ProjectFileTest, CutOffFilesChangeNothingOlderFilesLoad) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  auto lines = SplitCrLf(Saved());
  struct Case {
    const char* what;
    size_t keep;  // lines kept
    bool loads;
    size_t line = 0;  // the line named; 0: the first line missing
  };
  const size_t spectrum = IndexOf(lines, "Load spectrum"), changes = IndexOf(lines, "CHANGES");
  const Case cases[] = {{"mid group F", 100, false},
                        {"in the header", 5, false},
                        // a count the rest cannot hold is named at its own line
                        {"in the load spectrum", spectrum + 4, false, spectrum + 3},
                        {"in CHANGES", changes + 3, false, changes + 2},
                        {"in bearing row 1", IndexOf(lines, "Lager 1") + 10, false},
                        {"in the carrier tail", lines.size() - 1, false},
                        {"before the documentation", IndexOf(lines, "ISO 7200 Header"), true},
                        {"before CHANGES", IndexOf(lines, "CHANGES"), true},
                        {"before Lager 2", IndexOf(lines, "Lager 2"), true},
                        {"before the carrier tail", lines.size() - 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshProgramState();
    ProgramState.DataDir = dir_.string();
    foundation::CurrentProject().CurrentFileName = "open";
    kernel::Doc().GearSet.z[5] = 99;  // a value the file would set
    dialogs_.dialogs.messages.clear();
    LoadBytes(Join(lines, c.keep));
    EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "open");
    if (c.loads) {
      EXPECT_EQ(CurrentCalc().AbortFlag, 0);
      EXPECT_EQ(kernel::Doc().GearSet.z[5], 36);
      // Loaded, but said as it opens: nobody saves the start values believing the file whole.
      ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
      EXPECT_NE(dialogs_.dialogs.messages[0].text.find(" ends before "), std::string::npos);
      EXPECT_NE(dialogs_.dialogs.messages[0].text.find(": its values are start values"), std::string::npos)
          << dialogs_.dialogs.messages[0].text;
      // A warning box, as the message list marks it, whose text has its cause and remedy.
      EXPECT_EQ(dialogs_.dialogs.messages[0].kind, foundation::MessageKind::Warning);
      kernel::CalcGearSet();
      // The first warning of the list (the heaviest stand first, the project file's notes first
      // among the warnings).
      int notice = 1;
      while (notice < CurrentCalc().CalcMessageList.Count &&
             CurrentCalc().CalcMessageList.Severities[static_cast<size_t>(notice)] != foundation::MessageSeverity::Warning)
        ++notice;
      std::string origin;
      foundation::GetMessageOrigin(notice, &origin);
      EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(notice)].rfind("Warning: project file ", 0), 0u);
      EXPECT_EQ(origin.find("no help description"), std::string::npos) << origin;
      continue;
    }
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
    // Lines as an editor counts them: the LF inside the example's modification description (a
    // line of SplitCrLf) ends a line too.
    const size_t named = c.line != 0 ? c.line : c.keep + 1;
    size_t line = named;
    for (size_t k = 0; k + 1 < named && k < lines.size(); ++k)
      line += static_cast<size_t>(std::count(lines[k].begin(), lines[k].end(), '\n'));
    EXPECT_NE(dialogs_.dialogs.messages[0].text.find("line " + std::to_string(line) + ":"), std::string::npos)
        << dialogs_.dialogs.messages[0].text;
    EXPECT_EQ(kernel::Doc().GearSet.z[5], 99);
    EXPECT_EQ(kernel::Doc().GearSet.z[1], 26);
  }
  // Before "Lager 2": row 1 is the file's, row 2 the start row.
  LoadBytes(Join(lines, IndexOf(lines, "Lager 2")));
  EXPECT_EQ(kernel::Doc().PlanetBearingData[1].Designation, "K15x19x13");
  EXPECT_EQ(kernel::Doc().PlanetBearingData[2].Designation, "");
  EXPECT_EQ(kernel::Doc().PlanetBearingData[2].TypeCode, 1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 2);
  // Every calculation of that project says so; the next whole file says nothing.
  auto named = [] {
    CurrentCalc().AbortFlag = 0;
    kernel::CalcGearSet();
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i)
      if (list.Texts[i].find("ends before bearing row 2 (Pe) and all after it: its values are start values") !=
          std::string::npos)
        return list.Texts[i].rfind("Warning: ", 0) == 0;
    return false;
  };
  EXPECT_TRUE(named());
  EXPECT_TRUE(named());
  LoadBytes(Join(lines));
  EXPECT_FALSE(named());
}

// Blank lines after the carrier tail are no text; anything else there is ignored, named with its
// line; the file loads as it would without it.
TEST_F(ProjectFileTest, TextAfterTheProjectIsNamedBlankLinesAreNot) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  const auto lines = SplitCrLf(Saved());
  const std::string whole = Join(lines);
  struct Case {
    const char* what;
    std::string tail;
    int line;  // named; 0: quiet
  };
  // Lines as an editor counts them: a line feed inside a value (a modification description) ends
  // a line too.
  const int after = static_cast<int>(std::count(whole.begin(), whole.end(), '\n')) + 1;
  const Case cases[] = {{"blank lines", "\r\n \t\r\n\r\n\x1a", 0},
                        {"a text", "Lager 3\r\n", after},
                        {"line feeds alone end lines too", std::string(20000, '\n') + "0", after + 20000},
                        {"a text after blank lines", "\r\n\r\n  x", after + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshProgramState();
    ProgramState.DataDir = dir_.string();
    dialogs_.dialogs.messages.clear();
    LoadBytes(whole + c.tail);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(kernel::Doc().GearSet.z[5], 36);
    if (c.line == 0) {
      EXPECT_TRUE(dialogs_.dialogs.messages.empty());
      continue;
    }
    ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs_.dialogs.messages[0].text.find("line " + std::to_string(c.line) +
                                                     ": text after the last line of the project"),
              std::string::npos)
        << dialogs_.dialogs.messages[0].text;
  }
}

// Damaged lines refuse the file at their line; the program data and the problem text stay as the
// caller needs them (the batch prints the text).
TEST_F(ProjectFileTest, DamagedFilesAreRefusedAtTheirLine) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  const std::string good = Saved();
  const auto lines = SplitCrLf(good);
  const size_t spectrum = IndexOf(lines, "Load spectrum");
  auto with = [&](size_t index, const std::string& text) {
    auto l = lines;
    l[index] = text;
    return Join(l);
  };
  auto everyNumber = [&](const std::string& text) {
    auto l = lines;
    for (size_t k = 7; k < spectrum; ++k) {
      bool valid = false;
      foundation::DataTextToReal(l[k], &valid);
      if (valid) l[k] = text;
    }
    return Join(l);
  };
  std::string garbage = Join(lines, 7);
  const std::string_view noise = "x;#\x01\xff 7.";
  for (int k = 0; k < 20000; ++k) garbage += noise[k % noise.size()];
  struct Case {
    const char* what;
    std::string bytes;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"no number", with(57, "abc"), 58, "no number"},
      {"nan", with(57, "nan"), 58, "no number"},
      {"inf", with(8, "-inf"), 9, "no number"},
      {"every number nan", everyNumber("nan"), 8, "no number"},
      {"nan item", with(spectrum + 3, "NaN"), static_cast<int>(spectrum + 4), "no number"},
      {"1000 items", with(spectrum + 2, "1000"), static_cast<int>(spectrum + 3), "more than the file holds"},
      {"2^31-1 items", with(spectrum + 2, "2147483647"), static_cast<int>(spectrum + 3),
       "more than the file holds"},
      {"garbage after the header", garbage, 8, "no number"},
      // Line 298 holds a count (36 in the example).
      {"fraction on a count's line", with(297, "69.15"), 298, "not a whole number"},
      {"whole value written as a real", with(297, "36.0"), 298, "not a whole number"},
      {"count beyond its range", with(297, "1E308"), 298, "number out of range"},
      {"changes count", with(IndexOf(lines, "CHANGES") + 1, "100000"),
       static_cast<int>(IndexOf(lines, "CHANGES") + 2), "more than the file holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshProgramState();
    ProgramState.DataDir = dir_.string();
    kernel::Doc().GearSet.z[5] = 99;
    dialogs_.dialogs.messages.clear();
    std::ofstream(Path("in.qr8"), std::ios::binary) << c.bytes;
    CurrentCalc().AbortFlag = 0;
    std::string problem;
    LoadProjectFile(Path("in.qr8"), &problem);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_NE(problem.find("line " + std::to_string(c.line) + ": "), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_EQ(kernel::Doc().GearSet.z[5], 99);
  }
  // A folder or a FIFO named like a project is not a file (reading a FIFO would block).
  fs::create_directories(Path("folder.qr8"));
  ASSERT_EQ(::mkfifo(Path("fifo.qr8").c_str(), 0600), 0);
  for (const char* name : {"folder.qr8", "fifo.qr8"}) {
    SCOPED_TRACE(name);
    CurrentCalc().AbortFlag = 0;
    std::string problem;
    LoadProjectFile(Path(name), &problem);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_NE(problem.find("not a file"), std::string::npos) << problem;
  }
}

// Line ends CR LF, LF or CR and a UTF-8 byte-order mark give the same project (the example's
// modification description holds a line break, '|' + LF, inside one value).
TEST_F(ProjectFileTest, LineEndsAndByteOrderMarkReadTheSame) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  ASSERT_NE(good.find("|\n"), std::string::npos);
  LoadBytes(good);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const std::string expected = ProjectFingerprint(true);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string out;
    for (size_t k = 0; k < good.size();) {
      if (good.compare(k, from.size(), from) == 0) {
        out += to;
        k += from.size();
      } else {
        out += good[k++];
      }
    }
    return out;
  };
  const std::pair<const char*, std::string> variants[] = {
      {"LF", replaced("\r\n", "\n")},
      {"CR", replaced("\r\n", "\r")},
      {"byte-order mark", "\xEF\xBB\xBF" + good}};
  for (const auto& [what, bytes] : variants) {
    SCOPED_TRACE(what);
    FreshProgramState();
    dialogs_.dialogs.messages.clear();
    LoadBytes(bytes);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(dialogs_.dialogs.messages.empty());
    EXPECT_EQ(ProjectFingerprint(true), expected);
  }
}

TEST_F(ProjectFileTest, BadCodesTakeStartValuesWithOneMessage) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  auto lines = SplitCrLf(Saved());
  size_t lager1 = IndexOf(lines, "Lager 1");
  lines[55 + 32 - 1] = "12";         // MaterialClass of Si: out of 1..8
  lines[lager1 + 1] = "11";          // TypeCode of row 1: out of 1..10
  lines[lager1 + 48] = "6";          // ClearanceCode: out of 1..5
  lines[IndexOf(lines, "ISO 7200 Header") + 1] = "9";  // TitleBlockKind
  lines[304] = "7";                  // CalcMethodCode (first line of group G)
  LoadBytes(Join(lines));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs_.dialogs.messages[0].text.find("line 87"), std::string::npos);
  EXPECT_EQ(kernel::Doc().GearSet.MaterialClass[1], 1);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[1].TypeCode, 1);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[1].ClearanceCode, 2);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[1].Designation, "K15x19x13");  // read on
  EXPECT_EQ(foundation::CurrentProject().TitleBlockKind, 2);
  EXPECT_EQ(kernel::Doc().PairWorkData.CalcMethodCode, 4);
  EXPECT_EQ(kernel::Doc().GearSet.z[2], 17);
}

// The carrier tail's form line holds 1, 2 or 3 (the lobed, disc and ring forms) or 0, the other form
// (the planet bores round one plain circle): a project with the other form opens without a word,
// calculates without a word about it and is written back with it. A code beyond them takes form 1
// and is named with the codes the line takes.
TEST_F(ProjectFileTest, TheOtherCarrierFormOpensAndIsKept) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  auto lines = SplitCrLf(Saved());
  ASSERT_GE(lines.size(), 3u);
  const size_t form = lines.size() - 3;  // form, coupling-shaft switch, hC
  ASSERT_EQ(lines[form], "1");
  lines[form] = "0";
  LoadBytes(Join(lines));
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(dialogs_.dialogs.messages.empty()) << dialogs_.dialogs.messages.front().text;
  EXPECT_EQ(kernel::Doc().GearSetData.CarrierForm, 0);
  kernel::CalcGearSet();
  for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
    EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[i].find("carrier form"), std::string::npos);
  EXPECT_EQ(SplitCrLf(Saved("again.qr8"))[form], "0");
  lines[form] = "4";
  LoadBytes(Join(lines));
  ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
  // Messages count lines as an editor does: a description's line break (a bare LF) counts.
  size_t editorLine = form + 1;
  for (size_t k = 0; k < form; ++k) editorLine += static_cast<size_t>(std::count(lines[k].begin(), lines[k].end(), '\n'));
  const std::string named = "line " + std::to_string(editorLine) + ": carrier form code: code 4 out of range";
  EXPECT_NE(dialogs_.dialogs.messages[0].text.find(named), std::string::npos) << dialogs_.dialogs.messages[0].text;
  std::string notes;
  for (const kernel::LoadedValueNote& note : kernel::Doc().LoadedValueNotes) notes += note.text + "\n";
  EXPECT_NE(notes.find(named + " (valid 0 .. 3), 1 taken"), std::string::npos) << notes;
  EXPECT_EQ(kernel::Doc().GearSetData.CarrierForm, 1);
}

// A number outside its field's range loads as it stands (a form shows it to be mended), and every
// calculation then stops with a fatal message naming its line, its field and the range, until the
// field holds another value. A code out of its list takes its start value, and the calculation's
// messages say so with the line. Where 0 or -1 means something ("default", "not given"), nothing is
// said. Lines of data/example.qr8.
TEST_F(ProjectFileTest, ValuesOutsideTheirRangesAreNamedByEveryCalculation) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  ASSERT_FALSE(good.empty());
  struct Case {
    std::vector<std::pair<size_t, const char*>> set;  // line, text
    const char* message;  // in the calculation's messages; "" = none naming a line
    bool fatal;
  };
  const Case cases[] = {
      {{{277, "-1"}}, "Fatal  : line 277: nu50 = -1 mm2/s outside 1 .. 100000 mm2/s", true},
      {{{59, "4"}, {61, "-1"}}, "Fatal  : line 61: raP0/mn of Si = -1 outside 0 .. 2", true},
      {{{8, "1e400"}}, "Fatal  : line 8: n in = ", true},
      {{{84, "0"}}, "Fatal  : line 84: density of Si = 0 kg/dm3 outside 0.5 .. 22.6 kg/dm3", true},
      {{{278, "-1"}}, "Fatal  : line 278: planet pairs q = -1 outside 0 .. 16", true},
      {{{276, "99"}}, "Error  : line 276: calculation method code: code 99 out of range (valid 1 .. 4), 4 taken", false},
      {{{67, "0"}}, "Error  : line 67: quality of Si: code 0 out of range (valid 1 .. 12)", false},
      {{{65, "-1"}}, "", false},   // b <= 0: the default face width
      {{{86, "0"}}, "", false},    // HB 0: not given
      {{{298, "0"}}, "", false},   // z0 0: the default cutter
      {{{333, "0.82"}, {334, "0.82"}}, "", false},  // KA of a load spectrum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.front().first);
    auto lines = SplitCrLf(good);
    for (const auto& [line, text] : c.set) lines[line - 1] = text;
    dialogs_.dialogs.messages.clear();
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    std::string all;
    for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) all += CurrentCalc().CalcMessageList.Texts[i] + "\n";
    EXPECT_EQ(CurrentCalc().FatalFlag != 0, c.fatal) << all;
    if (*c.message == 0) {
      EXPECT_EQ(all.find("line "), std::string::npos) << all;
      EXPECT_TRUE(dialogs_.dialogs.messages.empty());
      continue;
    }
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    // The load itself said it once, with the line.
    ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs_.dialogs.messages[0].text.find("line " + std::to_string(c.set.back().first)),
              std::string::npos);
  }
  // Mended as a form stores it, the value is no longer named; a copy of the document (a what-if
  // calculation) names it as long as it stands.
  auto lines = SplitCrLf(good);
  lines[277 - 1] = "-1";
  LoadBytes(Join(lines));
  kernel::Document copy = kernel::Doc();
  {
    kernel::DocumentScope scope(copy);
    kernel::CalcGearSet();
    EXPECT_NE(CurrentCalc().FatalFlag, 0);
  }
  kernel::Doc().PairWorkData.Visc50 = 100;
  kernel::CalcGearSet();
  EXPECT_EQ(CurrentCalc().FatalFlag, 0) << CurrentCalc().CalcMessageList.Texts[1];
}

// A value typed that the set calculation replaces (a rim diameter Di beyond the root circle or the
// ring's rim inside it, a chamfer wider than 0.4 b, a shaft beyond the root circle, the pinion shaft
// dsh of a mesh beyond the pinion's root by DIN 3990) is named by every calculation: a save keeps
// what was typed, so that the calculation in the same session and that of the reopened file name it
// again. A value typed over the formed one takes its place. Lines of data/example.qr8: Di of Si 85,
// of Pi 129, of H 217; chamfer of Pi 143; dshPi 461; dsh of Si-Pi 311 (the method 276: 1 DIN 3990).
TEST_F(ProjectFileTest, TypedValueTheCalculationReplacesIsSavedAsTypedAndNamedAgain) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  ASSERT_FALSE(good.empty());
  struct Case {
    size_t line;
    const char* typed;
    const char* message;
    size_t methodLine = 0;  // and the strength method there
    const char* method = "";
  };
  const Case cases[] = {
      {129, "28", "Warning: Di of Pi 28 -> 19 mm !"},
      {85, "60", "Warning: Di of Si 60 -> 0 mm !"},
      {217, "-130", "Warning: Di of H -130 -> -148 mm !"},
      {143, "20", "Warning: chamfer of Pi 20 -> 0 mm !"},
      {461, "40", "Warning: dshPi 40 -> 19 mm !"},
      {311, "1000", "Warning: dsh of Si-Pi 1000 -> 27 mm !", 276, "1"},
  };
  auto named = [](const std::string& message) {
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i)
      if (list.Texts[static_cast<size_t>(i)] == message) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto lines = SplitCrLf(good);
    lines[c.line - 1] = c.typed;
    if (c.methodLine != 0) lines[c.methodLine - 1] = c.method;
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const std::string typedLine = SplitCrLf(Saved("typed.qr8"))[c.line - 1];
    kernel::CalcGearSet();
    EXPECT_TRUE(named(c.message));
    const std::string saved = Saved("calculated.qr8");
    EXPECT_EQ(SplitCrLf(saved)[c.line - 1], typedLine);
    kernel::CalcGearSet();
    EXPECT_TRUE(named(c.message)) << "the second calculation";
    EXPECT_EQ(Saved("again.qr8"), saved);
    LoadBytes(saved, "reopened.qr8");
    kernel::CalcGearSet();
    EXPECT_TRUE(named(c.message)) << "the reopened file";
  }
  auto lines = SplitCrLf(good);
  lines[129 - 1] = "28";
  LoadBytes(Join(lines));
  kernel::CalcGearSet();
  // 18 typed in its place, as a form stores it: the user's from now on.
  kernel::Doc().GearSet.di[kernel::kMemberPi] = 18;
  kernel::TakeTypedInput(&kernel::Doc(), &kernel::Doc().GearSet.di[kernel::kMemberPi]);
  LoadBytes(Saved(), "retyped.qr8");
  EXPECT_EQ(kernel::Doc().GearSet.di[kernel::kMemberPi], 18);
  kernel::CalcGearSet();
  EXPECT_FALSE(named("Warning: Di of Pi 28 -> 19 mm !"));
}

// A value typed only in a mode is checked by its range in that mode, and formed (not checked)
// outside it: the load-capacity factors with the method "Input K,Y,Z" (line 276 = 3), k and DM
// with "Input DM and k" (line 291 = 0). Load alternations count: 0 (none), or one and more. A range
// that depends on other values of the set is the calculation's to judge, on what it forms, and the
// file opens: a span reaches over what its gear allows, a tip reduction at most one module. Lines
// of data/example.qr8, found by their fields.
TEST_F(ProjectFileTest, ValuesTypedInAModeHaveTheirRangesInThatMode) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  LoadBytes(good);
  std::map<std::string, size_t> lineOf;
  for (const RangedProjectLine& r : RangedProjectLines())
    if (r.after.empty()) lineOf[r.field] = static_cast<size_t>(r.offset);
  const struct {
    const char* field;
    const char* value;
    const char* mode;  // line 276 (method) or 291 (measuring sizes proposed) and its value, or ""
    const char* message;  // after "Fatal  : line N: " of the field's line; "" = calculates
    const char* judged = "";  // a message of the calculation's own list, the file opened
  } cases[] = {
      // Each load-capacity factor takes 0.01 .. 100: a set in resonance (Kv 15.58), a thin ring's
      // stress correction factor as DIN 3990 forms it (5.397), the ends.
      {"Kv of Si-Pi", "15.58", "276=3", ""},
      {"YS of gear 2 of Pe-H", "5.397", "276=3", ""},
      {"ZX of Se", "0.01", "276=3", ""},
      {"YA of Se", "100", "276=3", ""},
      {"Kv of Si-Pi", "0", "276=3", "Kv of Si-Pi = 0 outside 0.01 .. 100"},
      {"YdrelT of Si", "1000", "276=3", "YdrelT of Si = 1000 outside 0.01 .. 100"},
      {"ZL of Si-Pi", "-1", "276=3", "ZL of Si-Pi = -1 outside 0.01 .. 100"},
      {"YF of gear 2 of Pe-H", "0", "276=3", "YF of gear 2 of Pe-H = 0 outside 0.01 .. 100"},
      {"ZL of Si-Pi", "-1", "", ""},  // formed by ISO 6336: the calculation's own value
      {"load reversions Np of Si", "1E-30", "", "load reversions Np of Si = 1E-30 outside 1 .. 100 (or 0)"},
      {"load reversions Np of Si", "0", "", ""},
      {"load reversions Np of Si", "2", "", ""},
      // A span reaches over one tooth at least and keeps its contact points on the flanks: Pi (17
      // teeth, tip 34.92 mm) at most 4; the ring (-69 teeth, x -0.5, tip -124.40, root -132.28 mm)
      // from 8 to 11 spaces, counted negative.
      {"k of Pi", "500", "291=0", "", "Error  : k of Pi = 500 outside 1 .. 4 !"},
      {"k of Pi", "5", "291=0", "", "Error  : k of Pi = 5 outside 1 .. 4 !"},
      {"k of Pi", "-4", "291=0", "", "Error  : k of Pi = -4 outside 1 .. 4 !"},
      {"k of Pi", "1001", "291=0", "k of Pi = 1001 outside -1000 .. 1000 (or 0)"},
      {"k of Pi", "4", "291=0", ""},
      {"k of Pi", "0", "291=0", ""},
      {"k of H", "-73", "291=0", "", "Error  : k of H = -73 outside -11 .. -8 !"},
      {"k of H", "3", "291=0", "", "Error  : k of H = 3 outside -11 .. -8 !"},
      {"k of H", "-7", "291=0", "", "Error  : k of H = -7 outside -11 .. -8 !"},
      {"k of H", "-12", "291=0", "", "Error  : k of H = -12 outside -11 .. -8 !"},
      {"k of H", "-8", "291=0", ""},
      // DM 0: no dimension over balls or pins for that gear (a warning says so).
      {"DM of Pi", "0", "291=0", ""},
      {"DM of Pi", "-1", "291=0", "DM of Pi = -1 mm outside 0.01 .. 1000 mm (or 0)"},
      {"k of Pi", "500", "", ""},  // proposed by the calculation: formed again
      // A tip reduction takes at most one module (1.75 mm) off the tip; one that takes off the
      // whole tooth depth (3.94 mm) leaves no tooth.
      {"k mn of Se", "2", "", "", "Warning: kmn > mn !  (Se)"},
      {"k mn of Se", "100", "", "", "Fatal  : kmn >= tooth depth ! (2) (Se-Pe)"},
      {"k mn of Se", "101", "", "k mn of Se = 101 mm outside -100 .. 100 mm"},
      {"k mn of Se", "1.75", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value + " " + c.mode);
    ASSERT_EQ(lineOf.count(c.field), 1u);
    auto lines = SplitCrLf(good);
    lines[lineOf[c.field] - 1] = c.value;
    if (*c.mode) lines[std::stoul(c.mode) - 1] = std::string(c.mode).substr(4);
    if (std::string(c.mode) == "291=0" && std::string(c.field) != "k of H") lines[lineOf["k of H"] - 1] = "-11";
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    std::string all;
    std::vector<std::string> spans;  // the messages on a span's count or a tip reduction
    for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) {
      const std::string& text = CurrentCalc().CalcMessageList.Texts[i];
      all += text + "\n";
      if (text.find("k of ") != std::string::npos || text.find("kmn > ") != std::string::npos) spans.push_back(text);
    }
    if (std::string(c.judged).rfind("Fatal", 0) == 0) {
      EXPECT_NE(CurrentCalc().FatalFlag, 0);
      EXPECT_EQ(all, std::string(c.judged) + "\n");
    } else if (*c.message == 0) {
      EXPECT_EQ(CurrentCalc().FatalFlag, 0) << all;
      EXPECT_EQ(all.find("line "), std::string::npos) << all;
      EXPECT_EQ(spans, *c.judged ? std::vector<std::string>{c.judged} : std::vector<std::string>{}) << all;
    } else {
      EXPECT_NE(CurrentCalc().FatalFlag, 0);
      const std::string named = "Fatal  : line " + std::to_string(lineOf[c.field]) + ": " + c.message;
      EXPECT_NE(all.find(named), std::string::npos) << named << "\n" << all;
    }
  }
}

// Every code, switch and yes/no line of the file, as the file's own table gives them, takes only
// its values: one beyond them (a code below and above its list, a switch "2", a letter "X") is named
// with its line, its field and its values, and the value taken is said; each of its values is taken
// without a word. A ball diameter of 0 with "Input DM and k" calculates and says that gear has no
// dimension over balls or pins.
TEST_F(ProjectFileTest, EveryCodeAndSwitchLineTakesOnlyItsValues) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  LoadBytes(good);
  const auto rows = SplitCrLf(good);
  const std::vector<CodedProjectLine> coded = CodedProjectLines();
  size_t switches = 0;
  for (const CodedProjectLine& c : coded) switches += c.values.front() == "TRUE";
  // Per mesh 3 codes, per member 6, 12 of the set, 9 switches of the set, 6 letters, the spectrum's
  // view switch, 7 codes and a switch per bearing row, the carrier form and its switch.
  EXPECT_EQ(coded.size(), 4u * 3 + 5 * 6 + 12 + 9 + 6 + 1 + 2 * 8 + 2);
  EXPECT_EQ(switches, 9u + 1 + 2 + 1);
  bool calculated = false;
  for (const CodedProjectLine& c : coded) {
    const size_t index = c.after.empty() ? static_cast<size_t>(c.offset) - 1
                                         : IndexOf(rows, c.after) + static_cast<size_t>(c.offset);
    // Messages count lines as an editor does: a description's line break (a bare LF) counts.
    size_t editorLine = index + 1;
    for (size_t k = 0; k < index; ++k) editorLine += static_cast<size_t>(std::count(rows[k].begin(), rows[k].end(), '\n'));
    const std::string tag = "line " + std::to_string(editorLine) + ": ";
    for (const std::string& value : c.beyond) {
      SCOPED_TRACE(tag + c.field + " = " + value);
      auto lines = rows;
      lines[index] = value;
      dialogs_.dialogs.messages.clear();
      LoadBytes(Join(lines));
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
      EXPECT_NE(dialogs_.dialogs.messages[0].text.find(tag + c.field + ": "), std::string::npos)
          << dialogs_.dialogs.messages[0].text;
      std::string notes;
      for (const kernel::LoadedValueNote& note : kernel::Doc().LoadedValueNotes) notes += note.text + "\n";
      EXPECT_NE(notes.find(tag + c.field + ": "), std::string::npos) << notes;
      EXPECT_NE(notes.find(" out of range (valid "), std::string::npos) << notes;
      EXPECT_NE(notes.find(" taken"), std::string::npos) << notes;
      if (calculated || !c.after.empty()) continue;
      // Every calculation says it, as an error: the set is calculated with the value taken.
      calculated = true;
      kernel::CalcGearSet();
      std::string all;
      for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) all += CurrentCalc().CalcMessageList.Texts[i] + "\n";
      EXPECT_NE(all.find("Error  : " + tag + c.field + ": "), std::string::npos) << all;
    }
    for (const std::string& value : c.values) {
      SCOPED_TRACE(tag + c.field + " = " + value);
      auto lines = rows;
      lines[index] = value;
      dialogs_.dialogs.messages.clear();
      LoadBytes(Join(lines));
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      for (const kernel::LoadedValueNote& note : kernel::Doc().LoadedValueNotes)
        EXPECT_EQ(note.text.find(tag), std::string::npos) << note.text;
    }
  }
  // DM 0 of Si with "Input DM and k".
  auto lines = rows;
  lines[291 - 1] = "0";
  lines[71 - 1] = "0";
  LoadBytes(Join(lines));
  kernel::CalcGearSet();
  std::string all;
  for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) all += CurrentCalc().CalcMessageList.Texts[i] + "\n";
  EXPECT_EQ(CurrentCalc().FatalFlag, 0) << all;
  EXPECT_NE(all.find("Warning: DM = 0 (Si): no dimension over balls or pins"), std::string::npos) << all;
  EXPECT_EQ(kernel::Doc().GearSet.MdK[1], 0);
  EXPECT_GT(kernel::Doc().GearSet.MdK[2], 0);
}

// What the load says opens as its class: a value read otherwise than it stands (a negative helix
// angle, line 30) in a box titled "Warning", a code out of its list as an error.
TEST_F(ProjectFileTest, ALoadsWarningOpensAsAWarning) {
  const auto rows = SplitCrLf(ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8"));
  const struct {
    size_t line;
    const char* text;
    foundation::MessageKind kind;
    const char* caption;
  } cases[] = {
      {30, "-10", foundation::MessageKind::Warning, "Warning"},
      {290, "2", foundation::MessageKind::Error, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto lines = rows;
    lines[c.line - 1] = c.text;
    dialogs_.dialogs.messages.clear();
    LoadBytes(Join(lines));
    ASSERT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs_.dialogs.messages[0].kind, c.kind);
    if (c.caption) {
      EXPECT_EQ(dialogs_.dialogs.messages[0].caption, c.caption);
    }
    EXPECT_NE(dialogs_.dialogs.messages[0].text.find("line " + std::to_string(c.line) + ": "), std::string::npos);
  }
}

// A value that is an input only in one mode of the set (fsh with "Input fsh ?", fma with "Input
// fma ?", ZNT in the life mode that takes it typed) is named while the mode makes it an input:
// leaving the mode, as its form stores it, lets the set calculate, and a file saved then is read
// back without a word.
TEST_F(ProjectFileTest, ValueOutsideItsRangeIsNamedOnlyWhileItsModeMakesItAnInput) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  const auto rows = SplitCrLf(good);
  struct Case {
    std::vector<std::pair<size_t, std::string>> set;  // line, text
    const char* named;
    std::function<void(bool)> mode;  // the mode that makes the value an input, on or off
    bool formedAgain;                // the calculation forms the value while it is no input
  };
  const Case cases[] = {
      {{{294, "TRUE"}, {305, "6915"}}, "fsh of Si-Pi = 6915 um outside 0 .. 1000 um",
       [](bool on) { kernel::Doc().PairWorkData.InputFsh = on; }, true},
      {{{296, "TRUE"}, {306, "1500"}}, "fma of Si-Pi = 1500 um outside 0 .. 1000 um",
       [](bool on) { kernel::Doc().PairWorkData.InputFma = on; }, true},
      {{{342, "1"}, {343, "20"}}, "ZNT of Si = 20 outside 0.01 .. 10",
       [](bool on) { kernel::Doc().PairOperatingData.LifeFactorMode = on; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    auto lines = rows;
    for (const auto& [line, text] : c.set) lines[line - 1] = text;
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    auto named = [&] {
      for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
        if (CurrentCalc().CalcMessageList.Texts[i].find(c.named) != std::string::npos) return true;
      return false;
    };
    kernel::CalcGearSet();
    EXPECT_NE(CurrentCalc().FatalFlag, 0);
    EXPECT_TRUE(named());
    c.mode(false);
    kernel::CalcGearSet();
    EXPECT_EQ(CurrentCalc().FatalFlag, 0) << CurrentCalc().CalcMessageList.Texts[1];
    EXPECT_FALSE(named());
    // A file saved now holds the value only as the calculation formed it: read back without a word.
    EXPECT_TRUE(ValuesOutsideFileRanges().empty());
    // Back in the mode: fsh and fma were formed again meanwhile (the loaded value is gone, and
    // with it the finding); ZNT is kept while it is not typed, so it is named again.
    c.mode(true);
    kernel::CalcGearSet();
    EXPECT_EQ(named(), !c.formedAgain);
    EXPECT_EQ(ValuesOutsideFileRanges().empty(), c.formedAgain);
  }
}

// The hand of helix is its code's (group K): a stored negative helix angle is read as its size,
// the code is kept, and every calculation says that the sign was dropped until the angle is typed
// again; only a file that names no hand (code 0) takes the sign's, the left hand. A save writes
// the size and the code.
TEST_F(ProjectFileTest, NegativeHelixAngleKeepsItsFilesHand) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  constexpr size_t kBeta = 30, kHand = 341;
  const struct {
    const char* code;
    int16_t hand;
    const char* said;
  } cases[] = {
      {"1", 1, "Warning: line 30: beta = -15 deg read as 15 deg, its sign dropped: the small sun keeps its hand of "
               "helix, right-hand"},
      {"3", 3, "its sign dropped: the small sun keeps its hand of helix, free"},
      {"2", 2, "its sign dropped: the small sun keeps its hand of helix, left-hand"},
      {"0", 2, "its sign as the left-hand small sun (the file names no hand of helix)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto lines = SplitCrLf(good);
    lines[kBeta - 1] = "-15";
    lines[kHand - 1] = c.code;
    dialogs_.dialogs.messages.clear();
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(kernel::Doc().PairWorkData.beta, 15);
    EXPECT_EQ(kernel::Doc().GearSet.HelixHand[kernel::kMemberSi], c.hand);
    EXPECT_TRUE(dialogs_.dialogs.Showed("line 30: beta = -15 deg read as 15 deg"));
    kernel::CalcGearSet();
    EXPECT_EQ(CurrentCalc().FatalFlag, 0);
    bool said = false;
    for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
      said |= CurrentCalc().CalcMessageList.Texts[i].find(c.said) != std::string::npos;
    EXPECT_TRUE(said) << CurrentCalc().CalcMessageList.Texts[1];
    const auto saved = SplitCrLf(Saved());
    EXPECT_EQ(saved[kBeta - 1], "15.0000000");
    EXPECT_EQ(saved[kHand - 1], std::to_string(c.hand));
    // Typed again in its form, the angle is no longer the file's: nothing more is said.
    kernel::Doc().PairWorkData.beta = 14;
    kernel::CalcGearSet();
    for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
      EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[i].find("beta = -15"), std::string::npos);
  }
}

// Of n in (line 8), T in (line 450) and P in (line 10) the n/T/P choice (line 451) types two: the
// load and every calculation form the third from them, whatever the file holds for it; a formed
// value outside its field's range is named as formed. A locked controlled shaft (line 453) stands
// still whatever speed line 9 holds. The example: n and T typed, P formed.
TEST_F(ProjectFileTest, DriveValueTheChoiceDerivesIsFormedAgain) {
  const std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  const Real twoPi = 2 * foundation::kPi;
  struct Case {
    std::vector<std::pair<size_t, const char*>> set;  // line, text
    Real n, T, P;
  };
  const Case cases[] = {
      {{{10, "-5000"}}, 3000, 350, 3000 * 350 * twoPi / 60000},
      {{{451, "2"}, {450, "1"}, {10, "110"}}, 3000, 110 * 60000 / (3000 * twoPi), 110},
      {{{451, "1"}, {8, "1"}}, 109.9557429L * 60000 / (350 * twoPi), 350, 109.9557429L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.back().first);
    auto lines = SplitCrLf(good);
    for (const auto& [line, text] : c.set) lines[line - 1] = text;
    dialogs_.dialogs.messages.clear();
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(dialogs_.dialogs.messages.empty());
    const kernel::GearSetDataRecord& s = kernel::Doc().GearSetData;
    EXPECT_NEAR(s.nIn, c.n, 1e-9L * c.n);
    EXPECT_NEAR(s.TIn, c.T, 1e-9L * c.T);
    EXPECT_NEAR(s.PIn, c.P, 1e-9L * c.P);
    // A value changed behind the choice's back is formed again by the calculation.
    const Real formed[3] = {s.nIn, s.TIn, s.PIn};
    kernel::Doc().GearSetData.nIn += kernel::Doc().PairOperatingData.NPTInputMode == 1 ? 7 : 0;
    kernel::Doc().GearSetData.TIn += kernel::Doc().PairOperatingData.NPTInputMode == 2 ? 7 : 0;
    kernel::Doc().GearSetData.PIn += kernel::Doc().PairOperatingData.NPTInputMode == 3 ? 7 : 0;
    kernel::CalcGearSet();
    EXPECT_EQ(s.nIn, formed[0]);
    EXPECT_EQ(s.TIn, formed[1]);
    EXPECT_EQ(s.PIn, formed[2]);
  }
  // T from n = 1 1/min and P = 1000000 kW: 9.5E9 Nm, beyond the torque's range, named as formed.
  auto lines = SplitCrLf(good);
  lines[451 - 1] = "2";
  lines[8 - 1] = "1";
  lines[10 - 1] = "1000000";
  dialogs_.dialogs.messages.clear();
  LoadBytes(Join(lines));
  kernel::CalcGearSet();
  ASSERT_NE(CurrentCalc().FatalFlag, 0);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1].rfind("Fatal  : line 450: T in = 9549296586 Nm, formed from n in "
                                                         "and P in, outside -1000000000 .. -1E-06 Nm, 1E-06 .. 1000000000 Nm (or 0)", 0), 0u)
      << CurrentCalc().CalcMessageList.Texts[1];
  // A T in of 0 is the torque P in and n in carry (10 kW at 1000 1/min: 95.49 Nm) whichever of n
  // and P the choice derives, and nothing is named; one beyond the torque's range is named as formed.
  for (const char* npt : {"1", "3"}) {
    SCOPED_TRACE(npt);
    lines = SplitCrLf(good);
    lines[451 - 1] = npt;
    lines[450 - 1] = "0";
    lines[8 - 1] = "1000";
    lines[10 - 1] = "10";
    dialogs_.dialogs.messages.clear();
    LoadBytes(Join(lines));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_TRUE(dialogs_.dialogs.messages.empty());
    EXPECT_NEAR(kernel::Doc().GearSetData.TIn, 95.4929659L, 1e-7L);
    EXPECT_NEAR(kernel::Doc().GearSetData.PIn, 10, 1e-12L);
    EXPECT_NEAR(kernel::Doc().GearSetData.nIn, 1000, 1e-9L);
    lines[8 - 1] = "0.0001";
    lines[10 - 1] = "1000000";
    LoadBytes(Join(lines));
    kernel::CalcGearSet();
    EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1].rfind("Fatal  : line 450: T in = 95492965855137 Nm, formed from n "
                                                           "in and P in, outside ", 0), 0u)
        << CurrentCalc().CalcMessageList.Texts[1];
  }
  // Locked: the controlled shaft's speed is 0, and the file's speed for it is not checked.
  lines = SplitCrLf(good);
  lines[453 - 1] = "TRUE";
  lines[9 - 1] = "1e308";
  dialogs_.dialogs.messages.clear();
  LoadBytes(Join(lines));
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
  EXPECT_EQ(kernel::Doc().GearSetData.nControlled, 0);
}

TEST_F(ProjectFileTest, CountsBeyondTheStoresDropTheSurplus) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  auto lines = SplitCrLf(Saved());
  // 200 load-spectrum items.
  auto spectrum = lines;
  spectrum[468] = "200";
  std::vector<std::string> items;
  for (int i = 1; i <= 200; ++i) items.insert(items.end(), {std::to_string(i) + ".5000000", "100"});
  spectrum.erase(spectrum.begin() + 469, spectrum.begin() + 479);
  spectrum.insert(spectrum.begin() + 469, items.begin(), items.end());
  LoadBytes(Join(spectrum));
  EXPECT_EQ(kernel::Doc().PairOperatingData.LoadSpectrumCount, 128);
  EXPECT_EQ(kernel::Doc().GearSetData.StoredLoadSpectrum[128].N, 128.5L);
  EXPECT_EQ(kernel::Doc().PlanetBearingData[2].Designation, "K16x20x10");  // still in step
  EXPECT_TRUE(dialogs_.dialogs.Showed("200 load-spectrum items, 128 kept"));
  // A negative count refuses the file: nothing changes.
  FreshProgramState();
  ProgramState.DataDir = dir_.string();
  spectrum = lines;
  spectrum[468] = "-1";
  LoadBytes(Join(spectrum));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(kernel::Doc().GearSet.z[1], 26);
}

TEST_F(ProjectFileTest, NonProjectFileChangesNothing) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  std::string bytes = Saved();
  auto lines = SplitCrLf(bytes);
  FreshProgramState();
  ProgramState.DataDir = dir_.string();
  kernel::Doc().GearSet.z[1] = 31;
  for (std::string bad : {std::string("Load Spectrum\r\n-------------\r\n1\r\n0\r\n"),
                          Join(std::vector<std::string>(lines.begin() + 1, lines.end())),
                          [&] {
                            auto l = lines;
                            l[3] = std::string(64, '-');  // the rule closing the header
                            return Join(l);
                          }(),
                          [&] {
                            auto l = lines;
                            l[466] = "Load spectra";
                            return Join(l);
                          }()}) {
    dialogs_.dialogs.messages.clear();
    LoadBytes(bad);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_EQ(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_EQ(kernel::Doc().GearSet.z[1], 31);
    EXPECT_EQ(kernel::Doc().GearSet.z[2], 19);
  }
  // In a batch run nothing is shown.
  ProgramState.ErrorBoxSwitch = 0;
  dialogs_.dialogs.messages.clear();
  LoadBytes("nonsense");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.messages.empty());
}

TEST_F(ProjectFileTest, FailedSaveLeavesOldFileAndData) {
  std::string old = "old contents\r\n";
  std::ofstream(Path("a.qr8"), std::ios::binary) << old;
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  dialogs_.dialogs.yesNo.push_back('J');  // overwrite
  {
    // Writes beyond 4 KiB fail for the time of the save.
    testing::FileSizeLimit limit(4096);
    SaveProjectFile(Path("a.qr8"));
  }
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("a.qr8"));
  EXPECT_EQ(ReadFileBytes(Path("a.qr8")), old);
  EXPECT_EQ(kernel::Doc().GearSet.z[1], 30);
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir_)) (void)e, ++files;
  EXPECT_EQ(files, 1u);  // the temporary file is gone
}

TEST_F(ProjectFileTest, SaveFailingAtEachWriteSyncOrRenameLeavesTheOldFile) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  // One good save counts the writes of the file service.
  const long before = platform::WriteCount();
  SaveProjectFile(Path("count.qr8"));
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const long writes = platform::WriteCount() - before;
  ASSERT_GT(writes, 1);
  fs::remove(Path("count.qr8"));

  enum Fault { kWrite, kSync, kRename };
  std::vector<std::pair<Fault, int>> faults;
  for (int n = 1; n <= writes; ++n) faults.push_back({kWrite, n});
  faults.push_back({kSync, 0});
  faults.push_back({kRename, 0});
  const std::string old = "old contents\r\n";
  for (const auto& [fault, n] : faults) {
    SCOPED_TRACE(::testing::Message() << "fault " << fault << " at write " << n);
    std::ofstream(Path("a.qr8"), std::ios::binary) << old;
    CurrentCalc().AbortFlag = 0;
    dialogs_.dialogs.messages.clear();
    dialogs_.dialogs.yesNo.push_back('J');  // overwrite
    if (fault == kWrite) platform::InjectWriteFault(n);
    if (fault == kSync) platform::InjectSyncFault(EIO);
    if (fault == kRename) platform::InjectRenameFault(EACCES);
    SaveProjectFile(Path("a.qr8"));
    platform::ClearFileFaults();
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    EXPECT_TRUE(dialogs_.dialogs.Showed("file write error " + Path("a.qr8")));
    EXPECT_EQ(ReadFileBytes(Path("a.qr8")), old);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir_)) (void)e, ++files;
    EXPECT_EQ(files, 1u);  // the temporary file is gone
  }
}

// A '|' the user typed into a modification comes back as typed, beside a line break of its
// description (whose CR the save turns into '|' in the record and the file alike).
TEST_F(ProjectFileTest, ModificationTextsKeepTheBarsTyped) {
  ExampleSet();
  ProgramState.DataDir = dir_.string();
  auto& m = foundation::CurrentProject().DrawingInfoData.Modifications[1];
  m.Modification = "a|b |";
  m.Responsible = "|x";
  m.Description = "one | two\r\nthree|";
  Saved();
  LoadProjectFile(Path("a.qr8"));
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const auto& back = foundation::CurrentProject().DrawingInfoData.Modifications[1];
  EXPECT_EQ(back.Modification, "a|b |");
  EXPECT_EQ(back.Responsible, "|x");
  EXPECT_EQ(back.Description, "one | two|\nthree|");
}

TEST_F(ProjectFileTest, BarInAnApprovalCellRefusesTheSave) {
  foundation::CurrentProject().DrawingInfoData.CheckName = "A|B";
  SaveProjectFile(Path("a.qr8"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("CheckName"));
  EXPECT_FALSE(fs::exists(Path("a.qr8")));
}

TEST_F(ProjectFileTest, NamesResolveInTheDataFolder) {
  SaveProjectFile("gear");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(fs::exists(dir_ / "gear.qr8"));
  // An existing file: a declined overwrite question leaves it untouched.
  std::string before = ReadFileBytes(dir_ / "gear.qr8");
  kernel::Doc().GearSet.z[1] = 33;
  dialogs_.dialogs.yesNo.push_back('N');
  SaveProjectFile("gear");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(ReadFileBytes(dir_ / "gear.qr8"), before);
  // Too many dots.
  CurrentCalc().AbortFlag = 0;
  SaveProjectFile(Path("a.b.qr8"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  // Loading by bare name sets the current file name.
  CurrentCalc().AbortFlag = 0;
  LoadProjectFile("gear");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "gear");
  EXPECT_EQ(kernel::Doc().GearSet.z[1], 26);
  // A name that cannot be loaded leaves the open project's name as it was.
  LoadProjectFile("missing");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(foundation::CurrentProject().CurrentFileName, "gear");
}

TEST_F(ProjectFileTest, DamagedCopiesOfTheExampleGiveAtMostOneMessage) {
  std::string good = ReadFileBytes(fs::path(QIR8_DATA_DIR) / "example.qr8");
  ASSERT_FALSE(good.empty());
  auto check = [&](const std::string& bytes) {
    dialogs_.dialogs.messages.clear();
    LoadBytes(bytes);
    EXPECT_LE(dialogs_.dialogs.messages.size(), 1u);
    EXPECT_GE(kernel::Doc().PairOperatingData.LoadSpectrumCount, 0);
    EXPECT_LE(kernel::Doc().PairOperatingData.LoadSpectrumCount, 128);
    EXPECT_LE(foundation::CurrentProject().DrawingInfoData.ModificationCount, 25);
    EXPECT_LE(foundation::CurrentProject().DrawingInfoData.DrawingTextCount, 8);
  };
  for (size_t n = 0; n < good.size(); n += 61) check(good.substr(0, n));
  for (size_t at = 0; at < good.size(); at += 47) {
    for (char c : {'\r', '\n', '|', '-', 'x', '\0'}) {
      std::string bad = good;
      bad[at] = c;
      check(bad);
    }
  }
}

TEST_F(ProjectFileTest, ExampleCalculatesWithoutMessages) {
  LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
  // This program has no table engine, so the load spectrum's life table cannot be read: that, and
  // only that, is said of the set; the other messages are its meshes' own (each ending with the
  // mesh's name), none of them fatal.
  std::vector<std::string> set;
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i) {
    const std::string& t = list.Texts[static_cast<size_t>(i)];
    EXPECT_NE(list.Severities[static_cast<size_t>(i)], foundation::MessageSeverity::Fatal) << t;
    if (std::none_of(kernel::MeshNames.begin() + 1, kernel::MeshNames.end(),
                     [&](const char* m) { return t.ends_with(std::string(" (") + m + ")"); }))
      set.push_back(t);
  }
  ASSERT_EQ(set.size(), 1u) << set[0];
  EXPECT_EQ(set[0].rfind("Error  : QIRLIFE.DBF", 0), 0u);
}

// The bundled template is one consistent set: it calculates without Error, Fatal or face-width
// messages, every member's material is one row of the material table (the low carbon steel the
// pre-dimensioning's material class names), and the pre-dimensioning from its own wishes, as File >
// New runs it after loading and calculating the template, lays out the same set again.
TEST_F(ProjectFileTest, TemplateIsConsistentAndItsOwnPreDimensioning) {
  LoadProjectFile(std::string(QIR8_DATA_DIR) + "/null.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
  std::vector<std::string> messages;
  for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i) {
    const std::string& m = foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)];
    messages.push_back(m);
    EXPECT_NE(m.rfind("Error", 0), 0u) << m;
    EXPECT_NE(m.rfind("Fatal", 0), 0u) << m;
    EXPECT_EQ(m.find("b min"), std::string::npos) << m;
  }
  const kernel::qir1type loaded = kernel::Doc().GearSet;
  const kernel::PairWorkRecord pair = kernel::Doc().PairWorkData;
  std::ifstream table(std::string(QIR8_DATA_DIR) + "/tables/qirwst.csv");
  std::vector<std::string> rows;
  for (std::string line; std::getline(table, line);) rows.push_back(line);
  for (int m = 1; m <= 5; ++m) {
    SCOPED_TRACE(m);
    const size_t k = static_cast<size_t>(m);
    if (pair.beta != 0) {
      EXPECT_GE(loaded.HelixHand[k], 1) << "a helix needs its hand";
    }
    // NAME,CLASS,CLASSTEXT,TREATMENT,TREATTEXT,HB,SIGMAHLIM,SIGMAFE,...
    const std::string row = loaded.MaterialName[k] + "," + std::to_string(loaded.MaterialClass[k]) + ",";
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const std::string& r) { return r.rfind(row, 0) == 0; });
    ASSERT_NE(found, rows.end()) << row;
    std::stringstream fields(*found);
    std::vector<std::string> f;
    for (std::string cell; std::getline(fields, cell, ',');) f.push_back(cell);
    ASSERT_GE(f.size(), 8u);
    EXPECT_EQ(loaded.HeatTreatment[k], std::stoi(f[3]));
    EXPECT_EQ(loaded.HB[k], std::stold(f[5]));
    EXPECT_EQ(loaded.SigmaHlim[k], std::stold(f[6]));
    EXPECT_EQ(loaded.SigmaFE[k], std::stold(f[7]));
    EXPECT_EQ(loaded.MaterialClass[k], 1) << "the class the pre-dimensioning gives";
  }
  kernel::PreDimensionSet();
  EXPECT_EQ(kernel::Doc().PairWorkData.mn, pair.mn);
  EXPECT_EQ(kernel::Doc().PairWorkData.beta, pair.beta);
  EXPECT_EQ(kernel::Doc().GearSet.z, loaded.z);
  EXPECT_EQ(kernel::Doc().GearSet.b, loaded.b);
  for (int m = 1; m <= 5; ++m)
    EXPECT_NEAR(static_cast<double>(kernel::Doc().GearSet.x[static_cast<size_t>(m)]),
                static_cast<double>(loaded.x[static_cast<size_t>(m)]), 1e-6)
        << m;
  std::vector<std::string> again;
  for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
    again.push_back(foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)]);
  EXPECT_EQ(again, messages);
}

// A saved project calculates to the results it was saved with, whatever the session calculated
// before: File > New after another project (template loaded, calculated, pre-dimensioned) and a
// project opened after another one, each saved, then opened in a fresh program, calculated and
// saved again. The template's gears (structural steel) and the example's show every per-member
// strength factor of the file.
// What the mark compares: every value the user can change, none the calculation forms again. fma of
// a mesh, DM and the drive value the n/T/P choice derives count only while they are typed; a switch
// that makes them typed counts itself. The pair record's fma, which follows the mesh loaded last (a
// view of another mesh), is no part of what a save writes: the file keeps Se-Pe's, the set's own.
TEST_F(ProjectFileTest, InputFingerprintLeavesOutWhatTheCalculationFormsAgain) {
  LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  kernel::Document& doc = kernel::Doc();
  ASSERT_EQ(doc.PairWorkData.InputFma, 0);
  ASSERT_EQ(doc.PairOperatingData.AutoMeasuringSizes, 1);
  ASSERT_EQ(doc.PairOperatingData.NPTInputMode, kernel::kDerivedPower);
  const struct {
    const char* what;
    std::function<void()> change;
    bool counts;
  } cases[] = {
      {"fma of Pe-H, formed", [&] { doc.GearSet.fma[3] += 1; }, false},
      {"fma of Pe-H, typed", [&] { doc.PairWorkData.InputFma = 1, doc.GearSet.fma[3] += 1; }, true},
      {"the Input fma switch", [&] { doc.PairWorkData.InputFma = 1; }, true},
      {"DM of Si, proposed", [&] { doc.GearSet.Dm[1] += 0.1L; }, false},
      {"DM of Si, typed", [&] { doc.PairOperatingData.AutoMeasuringSizes = 0, doc.GearSet.Dm[1] += 0.1L; }, true},
      {"P in, derived", [&] { doc.GearSetData.PIn += 1; }, false},
      {"T in, typed", [&] { doc.GearSetData.TIn += 1; }, true},
      {"x of Pe", [&] { doc.GearSet.x[3] += 0.01L; }, true},
  };
  const auto kept = std::make_unique<kernel::Document>(doc);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    doc = *kept;
    const std::string before = ProjectInputFingerprint();
    const std::string saved = ProjectFingerprint();
    c.change();
    EXPECT_NE(ProjectFingerprint(), saved);  // a save writes every one of them
    EXPECT_EQ(ProjectInputFingerprint() != before, c.counts);
  }
  // The pair record loaded with Pe-H (fma 9.5524866 where Se-Pe's is 9.1923882), as a view of it
  // leaves it: a save writes what it wrote before, the set's own fma.
  doc = *kept;
  const std::string saved = ProjectFingerprint(true);
  kernel::CalcMeshAlone(kernel::kMeshPeH);
  EXPECT_NE(doc.PairWorkData.fma, kept->PairWorkData.fma);
  EXPECT_EQ(ProjectFingerprint(true), saved);
  doc = *kept;
}

// A drive value the n/T/P choice formed becomes a typed one when the choice changes: the power
// formed from 0.01 1/min and 210000000 Nm, then the torque formed from it. The window's torque is
// the reopened file's, and a save of what opens writes the same bytes (not 210000000.0465189 after
// 210000000.0000000, nor the strength values formed from it a digit apart).
TEST_F(ProjectFileTest, FormedDriveValueIsWrittenAsItsReopeningFormsIt) {
  LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::GearSetDataRecord& s = kernel::Doc().GearSetData;
  s.nIn = 0.01L;
  s.TIn = 210000000;
  kernel::Doc().PairOperatingData.NPTInputMode = kernel::kDerivedPower;
  kernel::CalcGearSet();
  kernel::Doc().PairOperatingData.NPTInputMode = kernel::kDerivedTorque;
  kernel::CalcGearSet();
  const Real shown = s.TIn;
  const std::string first = Saved("first.qr8");
  LoadBytes(first);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  kernel::CalcGearSet();
  EXPECT_EQ(kernel::Doc().GearSetData.TIn, shown);
  const std::string again = Saved("again.qr8");
  const auto a = SplitCrLf(first), b = SplitCrLf(again);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
}

TEST_F(ProjectFileTest, ReopenedProjectCalculatesToWhatWasSaved) {
  const std::string data = QIR8_DATA_DIR;
  struct Case {
    const char* before;   // the project the session showed first
    const char* project;  // the project then loaded and saved
    bool preDimension;    // File > New: the template's own pre-dimensioning
  };
  const Case cases[] = {{"example.qr8", "null.qr8", true},
                        {"example.qr8", "null.qr8", false},
                        {"null.qr8", "example.qr8", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.project);
    FreshProgramState();
    ProgramState.DataDir = dir_.string();
    LoadProjectFile(data + "/" + c.before);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    LoadProjectFile(data + "/" + c.project);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    if (c.preDimension) kernel::PreDimensionSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const std::string saved = Saved("session.qr8");

    FreshProgramState();
    ProgramState.DataDir = dir_.string();
    LoadProjectFile(Path("session.qr8"));
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    const auto first = SplitCrLf(saved);
    const auto again = SplitCrLf(Saved("reopened.qr8"));
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i)
      EXPECT_EQ(first[i], again[i]) << "line " << i + 1;
  }
}

// Writes data/null.qr8 and data/example.qr8 when QIR8_REGENERATE_DATA is set.
TEST_F(ProjectFileTest, RegenerateBundledProjects) {
  if (!std::getenv("QIR8_REGENERATE_DATA")) GTEST_SKIP() << "set QIR8_REGENERATE_DATA to rewrite";
  ProgramState.DataDir = QIR8_DATA_DIR;
  dialogs_.dialogs.yesNo = {'J', 'J'};
  testing::TemplateSet();
  CurrentCalc().AbortFlag = 0;
  SaveProjectFile(std::string(QIR8_DATA_DIR) + "/null.qr8");
  ExampleSet();
  kernel::CalcGearSet();
  CurrentCalc().AbortFlag = 0;
  SaveProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
}

// One project is one document: everything of the project open before (documentation, comments,
// the two project settings, modification slots beyond the count) is replaced by the next load, and
// a what-if copy of the document carries the documentation and the comments.
TEST_F(ProjectFileTest, LoadAfterAnotherProjectEqualsAFreshLoad) {
  const std::string data = QIR8_DATA_DIR;
  LoadProjectFile(data + "/example.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  foundation::ProjectRecord& p = foundation::CurrentProject();
  p.CommentLines = {"", "first", "second", "third"};
  p.MathMessagesOff = 1;
  p.TitleBlockKind = 0;
  p.DrawingInfoData.ModificationCount = 1;
  p.DrawingInfoData.Modifications[1] = {"a", "2026-01-02", "ab", "one"};
  p.DrawingInfoData.Modifications[5].Description = "a slot beyond the count";
  p.DrawingInfoData.CheckName = "checker";
  p.DrawingInfoData.DrawingTextCount = 1;
  p.DrawingInfoData.DrawingTexts[1] = {10, 20, 3.5L, 0, "note"};
  p.DocumentLinkData.Links[2] = {"viewer", "shaft.pdf"};
  Saved("other.qr8");
  FreshProgramState();
  ProgramState.DataDir = dir_.string();
  LoadProjectFile(Path("other.qr8"));
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  ASSERT_EQ(foundation::CurrentProject().CommentLines[2], "second");
  ASSERT_EQ(foundation::CurrentProject().TitleBlockKind, 0);

  // A what-if copy is the whole project, and working on it leaves the program's document alone.
  kernel::Document copy = kernel::Doc();
  {
    kernel::DocumentScope scope(copy);
    EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.CheckName, "checker");
    EXPECT_EQ(foundation::CurrentProject().CommentLines[3], "third");
    EXPECT_EQ(foundation::CurrentProject().DocumentLinkData.Links[2].File, "shaft.pdf");
    foundation::CurrentProject().CommentLines[1] = "changed in the copy";
  }
  EXPECT_EQ(foundation::CurrentProject().CommentLines[1], "first");

  LoadProjectFile(data + "/null.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  const kernel::Document afterOther = kernel::Doc();
  FreshProgramState();
  ProgramState.DataDir = dir_.string();
  LoadProjectFile(data + "/null.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(afterOther.Project == kernel::Doc().Project);
  EXPECT_TRUE(afterOther == kernel::Doc());
}

}  // namespace
}  // namespace qir8::project
