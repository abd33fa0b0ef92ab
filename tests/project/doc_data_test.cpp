/*
 * Tests the writers and readers of a project's title block, changes and documents sections by
 * passing text between them. A test fills the global project record, has the three writers put it
 * into a temporary file through the shared data file, and takes the bytes back as text. That text
 * is checked directly, or altered line by line and fed to the three readers, which must run in
 * file order because they share one line source. The readers fill separate records, so results can
 * be compared with the global one.
 */
#include "project/doc_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "support/test_support.h"
#include "support/all_records.h"

namespace qir8::project {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
namespace fs = std::filesystem;

// Lines split at CR LF only, as the project reader splits a file written with CR LF.
class Lines : public SectionLines {
 public:
  // A closing CR LF adds no empty last line: the loop ends once from reaches the text's size. Text
  // without a final CR LF still yields its last piece, and a lone LF stays inside its line.
  explicit Lines(const std::string& text) {
    size_t from = 0;
    while (from < text.size()) {
      size_t end = text.find("\r\n", from);
      if (end == std::string::npos) end = text.size();
      lines_.push_back(text.substr(from, end - from));
      from = end + 2;
    }
  }
  // At the end the caller's string is emptied, so no earlier line can be mistaken for a new one.
  bool Next(std::string* line) override {
    if (pos_ >= lines_.size()) return line->clear(), false;
    *line = lines_[pos_++];
    return true;
  }
  // Since pos_ has already moved on, this is the 1-based number of the line last handed out: after
  // lines_[7] it gives 8.
  int LineNumber() const override { return static_cast<int>(pos_); }
  size_t Remaining() const override { return lines_.size() - pos_; }
  std::vector<std::string> lines_;
  size_t pos_ = 0;
};

// The tests change the global project directly, so every test starts from reset records.
class DocDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::ResetAllRecords();
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    path_ = fs::temp_directory_path() / ("qir8_doc_" + std::to_string(::getpid()) + ".txt");
  }
  // Removing a path that does not exist is no error, so tests that write nothing need no special
  // case.
  void TearDown() override { fs::remove(path_); }
  // The three sections as the project writer writes them.
  std::string Written() {
    // The section writers take no file argument; they write to this shared one, which must be
    // created before them and closed before its bytes are read.
    auto& f = ProgramState.DataTextFile;
    EXPECT_TRUE(f.Create(path_.string()));
    WriteTitleBlockSection();
    WriteChangesSection();
    WriteDocumentsSection();
    EXPECT_TRUE(f.Close());
    return qir8::testing::ReadFileBytes(path_);
  }
  // Reads the three sections into fresh records.
  SectionResult ReadBack(const std::string& text, DrawingInfoRecord* info, DocumentLinkRecord* links,
                         int32_t* kind, ReadProblem* problem, Lines** rest = nullptr) {
    // The reader outlives the call so that a pointer given out through rest stays usable, but only
    // until the next ReadBack deletes it.
    static Lines* lines = nullptr;
    delete lines;
    // The info and links records start afresh on each call, while kind and problem keep what the
    // caller passes in.
    lines = new Lines(text);
    *info = DrawingInfoStartValues();
    *links = DocumentLinkStartValues();
    if (rest) *rest = lines;
    SectionResult r = ReadTitleBlockSection(*lines, info, kind, problem);
    // A section is read only if the one before it gave Ok; after a failure the later records keep
    // their start values.
    if (r == SectionResult::Ok) r = ReadChangesSection(*lines, info, problem);
    if (r == SectionResult::Ok) r = ReadDocumentsSection(*lines, links, problem);
    return r;
  }
  fs::path path_;
};

TEST_F(DocDataTest, EmptyProtocolHasEightChangeLines) {
  foundation::CurrentProject().DrawingInfoData.CheckName = "Mm";
  std::string text = Written();
  Lines lines(text);
  // With no modifications and no drawing texts, the title block takes indexes 0 to 6, the changes
  // 7 to 14 and the documents 15 to 32.
  ASSERT_EQ(lines.lines_.size(), 7u + 8u + 18u);
  EXPECT_EQ(lines.lines_[7], "CHANGES");
  // Six approval cells come first, then the number of drawing texts, then two closing bars.
  EXPECT_EQ(lines.lines_[10], foundation::CurrentProject().DrawingInfoData.CheckDate + "|Mm|" + foundation::CurrentProject().DrawingInfoData.StandDate +
                                  "||||0||");
  EXPECT_EQ(lines.lines_[15], "documents");
  EXPECT_EQ(lines.lines_[16], "5");
}

TEST_F(DocDataTest, SectionsRoundTripIncludingLineBreaksAndBars) {
  foundation::CurrentProject().TitleBlockKind = 3;
  DrawingInfoRecord& d = foundation::CurrentProject().DrawingInfoData;
  d.DrawingTextMode = 2;
  d.ResponsibleDept = "T\x84" "V";  // OEM a-umlaut
  d.ModificationCount = 2;
  d.Modifications[1] = {"first", "2026-01-02", "ab", "one line"};
  d.Modifications[2] = {"second", "2026-02-03", "cd", "line 1\r\nline 2"};
  d.ApprovalName = "Approver";
  d.ComplName = "Creator";
  d.ReplacedBy = "D-100";
  d.DrawingTextCount = 2;
  d.DrawingTexts[1] = {12.3456789L, 7, 3.5L, -90, "a|b text"};
  d.DrawingTexts[2] = {0.5L, 0.25L, 0, 0, ""};
  foundation::CurrentProject().DocumentLinkData.Links[3].File = "C:\\docs\\gear.pdf";
  foundation::CurrentProject().DocumentLinkData.Links[1].Program = "notepad.exe";  // as projects of another system store it
  std::string text = Written();
  // The writer turned the CR of the description into '|' in the record itself.
  EXPECT_EQ(d.Modifications[2].Description, "line 1|\nline 2");
  DrawingInfoRecord info;
  DocumentLinkRecord links;
  int32_t kind = 0;
  ReadProblem problem;
  ASSERT_EQ(ReadBack(text, &info, &links, &kind, &problem), SectionResult::Ok);
  EXPECT_EQ(problem.line, 0) << problem.text;
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(info.DrawingTextMode, 2);
  EXPECT_EQ(info.ResponsibleDept, d.ResponsibleDept);
  EXPECT_EQ(info.ModificationCount, 2);
  // The LF does not split the line on reading, and the '|' is not turned back into a CR.
  EXPECT_EQ(info.Modifications[2].Description, "line 1|\nline 2");
  EXPECT_EQ(info.Modifications[1].Date, "2026-01-02");
  EXPECT_EQ(info.ApprovalName, "Approver");
  EXPECT_EQ(info.ComplName, "Creator");
  EXPECT_EQ(info.ReplacedBy, "D-100");
  ASSERT_EQ(info.DrawingTextCount, 2);
  // The file holds a decimal text of limited digits, so the exact comparison is with that text
  // read back; the next check bounds the rounding.
  EXPECT_EQ(info.DrawingTexts[1].X, foundation::DataTextToReal(foundation::DataRealText(12.3456789L)));
  EXPECT_NEAR(static_cast<double>(info.DrawingTexts[1].X), 12.3456789, 1e-9);
  EXPECT_EQ(info.DrawingTexts[1].Phi, -90);
  EXPECT_EQ(info.DrawingTexts[1].Text, "a|b text");
  EXPECT_EQ(info.DrawingTexts[2].Y, 0.25L);
  EXPECT_EQ(links.Links[3].File, "C:\\docs\\gear.pdf");
  EXPECT_EQ(links.Links[1].Program, "notepad.exe");
}

TEST_F(DocDataTest, SurplusEntriesAreDroppedAndReadingStaysInStep) {
  DrawingInfoRecord& d = foundation::CurrentProject().DrawingInfoData;
  d.ComplName = "Creator";
  std::string text = Written();
  Lines lines(text);
  auto& l = lines.lines_;
  // 30 modifications and 12 drawing texts in the file.
  l[8] = "30";
  std::vector<std::string> entries;
  // Each modification takes five lines, the last a rule of dashes, so 30 of them add 150 lines.
  for (int i = 1; i <= 30; ++i)
    for (const std::string& s : {"m" + std::to_string(i), std::string("d"), std::string("r"),
                                 std::string("x"), std::string(14, '-')})
      entries.push_back(s);
  l.insert(l.begin() + 10, entries.begin(), entries.end());
  // The approval line stood at index 10 and is pushed down by the inserted entries: 10 + 150 =
  // 160.
  size_t record = 10 + entries.size();
  l[record] = "||||||12||";
  std::vector<std::string> texts(12, "1|2|3|4|t||");
  // Drawing texts end the changes section, so they go in just before the "documents" heading,
  // which now stands at 160 + 5 = 165.
  l.insert(l.begin() + record + 5, texts.begin(), texts.end());
  std::string joined;
  for (auto& s : l) joined += s + "\r\n";
  DrawingInfoRecord info;
  DocumentLinkRecord links;
  int32_t kind = 0;
  ReadProblem problem;
  ASSERT_EQ(ReadBack(joined, &info, &links, &kind, &problem), SectionResult::Ok);
  EXPECT_EQ(info.ModificationCount, 25);
  // The first 25 entries are kept; the other five must still be read past, or the approval line
  // would be taken from the wrong place.
  EXPECT_EQ(info.Modifications[25].Modification, "m25");
  EXPECT_EQ(info.DrawingTextCount, 8);
  EXPECT_EQ(info.ComplName, "Creator");
  EXPECT_EQ(problem.line, 9);
  EXPECT_NE(problem.text.find("25 kept"), std::string::npos);
}

TEST_F(DocDataTest, BadInputStopsOrRefuses) {
  std::string text = Written();
  Lines lines(text);
  auto variant = [&](size_t line, const std::string& value) {
    std::string joined;
    for (size_t i = 0; i < lines.lines_.size(); ++i)
      joined += (i == line ? value : lines.lines_[i]) + "\r\n";
    return joined;
  };
  DrawingInfoRecord info;
  DocumentLinkRecord links;
  int32_t kind = 0;
  // ReadBack does not clear a problem, so each variant gets its own.
  ReadProblem p1, p2, p3, p4;
  // A wrong heading gives Stop and a negative count gives Refuse, whereas a title block kind out
  // of range is only replaced and reading goes on.
  EXPECT_EQ(ReadBack(variant(7, "CHANGED"), &info, &links, &kind, &p1), SectionResult::Stop);
  EXPECT_EQ(p1.line, 8);
  EXPECT_EQ(ReadBack(variant(8, "-2"), &info, &links, &kind, &p2), SectionResult::Refuse);
  EXPECT_EQ(ReadBack(variant(1, "7"), &info, &links, &kind, &p3), SectionResult::Ok);
  EXPECT_EQ(kind, 2);  // out of range: start value
  EXPECT_EQ(p3.line, 2);
  // Cut in half: the count of modifications asks for more lines than are left.
  EXPECT_EQ(ReadBack(text.substr(0, text.size() / 2), &info, &links, &kind, &p4),
            SectionResult::Refuse);
  EXPECT_NE(p4.text.find("more than the file holds"), std::string::npos) << p4.text;
}

TEST_F(DocDataTest, CountStandsSecondToLastWhateverTheCellsHold) {
  // A file of an older version whose check name holds a '|': the record line has nine fields.
  foundation::CurrentProject().DrawingInfoData.DrawingTextCount = 1;
  foundation::CurrentProject().DrawingInfoData.DrawingTexts[1] = {10, 20, 2.5L, 0, "text|with bars|"};
  foundation::CurrentProject().DrawingInfoData.ComplName = "Creator";
  foundation::CurrentProject().DocumentLinkData.Links[2].Program = "write.exe";
  Lines lines(Written());
  auto& l = lines.lines_;
  ASSERT_EQ(l[10].substr(l[10].size() - 4), "|1||");
  // Counted from the front, the seventh field is normally the number of drawing texts, but the
  // extra bar makes it "n3" here. Counted from the end, the 1 is still found.
  l[10] = "d1|A|B|d2|n2|d3|n3|1||";
  std::string joined;
  for (auto& line : l) joined += line + "\r\n";
  DrawingInfoRecord info;
  DocumentLinkRecord links;
  int32_t kind = 0;
  ReadProblem problem;
  ASSERT_EQ(ReadBack(joined, &info, &links, &kind, &problem), SectionResult::Ok);
  ASSERT_EQ(info.DrawingTextCount, 1);
  // The text itself ends in a bar, so only the line's own closing bars may be taken off.
  EXPECT_EQ(info.DrawingTexts[1].Text, "text|with bars|");
  EXPECT_EQ(info.DrawingTexts[1].H, 2.5L);
  EXPECT_EQ(info.ComplName, "Creator");
  EXPECT_EQ(links.Links[2].Program, "write.exe");  // the next section still in step
}

TEST_F(DocDataTest, BarInAnApprovalCellIsFound) {
  // An empty result means no approval cell holds a bar; otherwise the field's name is returned. A
  // bar matters there because it also separates the cells of the approval line.
  EXPECT_EQ(ApprovalCellWithBar(foundation::CurrentProject().DrawingInfoData), "");
  foundation::CurrentProject().DrawingInfoData.StandName = "A|B";
  EXPECT_EQ(ApprovalCellWithBar(foundation::CurrentProject().DrawingInfoData), "StandName");
}

TEST_F(DocDataTest, NewProjectResetsCountsButKeepsSlots) {
  foundation::CurrentProject().DrawingInfoData.ModificationCount = 3;
  foundation::CurrentProject().DrawingInfoData.Modifications[3].Modification = "kept";
  foundation::CurrentProject().DrawingInfoData.CheckName = "x";
  foundation::CurrentProject().DrawingInfoData.DrawingTextCount = 2;
  foundation::CurrentProject().CommentLines[2] = "remark";
  ResetChanges();
  ClearDocumentRemarks();
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ModificationCount, 0);
  // Old entries stay in their slots after the reset, so code must go by ModificationCount and not
  // by what a slot holds.
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[3].Modification, "kept");
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.CheckName, "");
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.ComplDate, foundation::GetTodayText());
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.DrawingTextCount, 0);
  EXPECT_EQ(foundation::CurrentProject().CommentLines[2], "");
  EXPECT_EQ(foundation::CurrentProject().DocumentLinkData.LinkCount, 0);
  // The documents section still holds five links.
  Lines lines(Written());
  // The documents section is the last 18 lines, and its second line, 17 from the end, is the
  // number of links written, which does not follow LinkCount.
  EXPECT_EQ(lines.lines_[lines.lines_.size() - 17], "5");
}

}  // namespace
}  // namespace qir8::project
