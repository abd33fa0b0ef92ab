#include "project/doc_data.h"

#include <cmath>
#include <vector>

#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "platform/process.h"

namespace qir8::project {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

const std::string kDashes20(20, '-');
const std::string kDashes14(14, '-');

// Integer of a count or code line; *valid false for a line that holds no number.
int32_t LineInt(const std::string& line, bool* valid) { return foundation::TextToInt(line, valid); }

// Splits a record line at every '|'; the part after the final '|' is dropped.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', from)) {
    fields.push_back(line.substr(from, bar - from));
    from = bar + 1;
  }
  return fields;
}

// Reads a line that must exist; a missing line notes the early end.
bool NeedLine(SectionLines& in, std::string* line, ReadProblem* problem, const char* section) {
  if (in.Next(line)) return true;
  problem->Note(in.LineNumber() + 1, std::string("file ends in section ") + section);
  return false;
}

bool NeedTitle(SectionLines& in, const std::string& title, ReadProblem* problem) {
  std::string line;
  if (!in.Next(&line)) {
    problem->Note(in.LineNumber() + 1, "file ends before \"" + title + "\"");
    return false;
  }
  if (line != title) {
    problem->Note(in.LineNumber(), "\"" + title + "\" expected");
    return false;
  }
  return true;
}

// A number line; no number gives the start value and notes the line.
int32_t CodeLine(const std::string& line, int lineNumber, int32_t lo, int32_t hi, int32_t start,
                 ReadProblem* problem) {
  bool valid = false;
  int32_t v = LineInt(line, &valid);
  if (!valid) {
    problem->Note(lineNumber, "no number");
    return start;
  }
  if (v < lo || v > hi) {
    problem->Note(lineNumber, "code " + std::to_string(v) + " out of range");
    return start;
  }
  return v;
}

Real RealField(const std::string& text, int lineNumber, ReadProblem* problem) {
  bool valid = false;
  Real x = foundation::DataTextToReal(text, &valid);
  if (!valid || !std::isfinite(x)) {
    problem->Note(lineNumber, "no number");
    return 0;
  }
  return x;
}

}  // namespace

DrawingInfoRecord DrawingInfoStartValues() {
  DrawingInfoRecord info;
  const std::string today = foundation::GetTodayText();
  info.ComplDate = today;
  info.CheckDate = today;
  info.StandDate = today;
  return info;
}

DocumentLinkRecord DocumentLinkStartValues() {
  DocumentLinkRecord links;
  // Each link opens its file with the desktop's handler until the user names a program.
  for (int k = 1; k <= kDocumentLinkCount; ++k) links.Links[k].Program = platform::kDesktopHandler;
  return links;
}

void DocumentationStartValues() {
  foundation::CurrentProject().DrawingInfoData = DrawingInfoStartValues();
  foundation::CurrentProject().DocumentLinkData = DocumentLinkStartValues();
  foundation::CurrentProject().MathMessagesOff = foundation::WinConfig.MathMessagesOff;
  foundation::CurrentProject().TitleBlockKind = foundation::WinConfig.TitleBlockKind;
}

namespace {
// Before main only the links get their programs: the dates of the start values depend on the
// date format of the settings, so the program start calls DocumentationStartValues itself.
struct DocumentationInit {
  DocumentationInit() { foundation::CurrentProject().DocumentLinkData = DocumentLinkStartValues(); }
} g_documentationInit;
}  // namespace

void ResetChanges() {
  DrawingInfoRecord& d = foundation::CurrentProject().DrawingInfoData;
  d.ModificationCount = 0;
  d.ReplacementFor.clear();
  d.ReplacedBy.clear();
  d.ComplDate = foundation::GetTodayText();
  for (std::string* s : {&d.ComplName, &d.CheckDate, &d.CheckName, &d.StandDate, &d.StandName,
                         &d.ApprovalDate, &d.ApprovalName, &d.ResponsibleDept, &d.DocumentType,
                         &d.DocumentStatus})
    s->clear();
  d.DrawingTextCount = 0;
  d.DrawingTextMode = 0;
}

void ClearDocumentRemarks() {
  for (int k = 1; k <= 3; ++k) foundation::CurrentProject().CommentLines[k].clear();
  foundation::CurrentProject().DocumentLinkData.LinkCount = 0;
}

void WriteTitleBlockSection() {
  const DrawingInfoRecord& d = foundation::CurrentProject().DrawingInfoData;
  foundation::WriteDataLine("ISO 7200 Header");
  foundation::WriteDataInteger(foundation::CurrentProject().TitleBlockKind);
  foundation::WriteDataInteger(d.DrawingTextMode);
  foundation::WriteDataLine(d.ResponsibleDept);
  foundation::WriteDataLine(d.DocumentType);
  foundation::WriteDataLine(d.DocumentStatus);
  foundation::WriteDataLine("---");
}

void WriteChangesSection() {
  DrawingInfoRecord& d = foundation::CurrentProject().DrawingInfoData;
  const int count = std::min<int>(d.ModificationCount, kMaxModifications);
  const int texts = std::min<int>(d.DrawingTextCount, kMaxDrawingTexts);
  foundation::WriteDataLine("CHANGES");
  foundation::WriteDataInteger(count);
  foundation::WriteDataLine(kDashes20);
  for (int i = 1; i <= count; ++i) {
    AendRecord& m = d.Modifications[i];
    for (char& c : m.Description)
      if (c == '\r') c = '|';
    foundation::WriteDataLine(m.Modification);
    foundation::WriteDataLine(m.Date);
    foundation::WriteDataLine(m.Responsible);
    foundation::WriteDataLine(m.Description);
    foundation::WriteDataLine(kDashes14);
  }
  foundation::WriteDataFields8(d.CheckDate, d.CheckName, d.StandDate, d.StandName, d.ApprovalDate,
                               d.ApprovalName, foundation::IntStr(texts), "");
  foundation::WriteDataLine(d.ComplDate);
  foundation::WriteDataLine(d.ReplacementFor);
  foundation::WriteDataLine(d.ReplacedBy);
  foundation::WriteDataLine(d.ComplName);
  for (int i = 1; i <= texts; ++i) {
    const ZeichTextRecord& t = d.DrawingTexts[i];
    foundation::WriteDataFields6(foundation::DataRealText(t.X), foundation::DataRealText(t.Y),
                                 foundation::DataRealText(t.H), foundation::DataRealText(t.Phi),
                                 t.Text, "");
  }
}

void WriteDocumentsSection() {
  foundation::WriteDataLine("documents");
  foundation::WriteDataInteger(kDocumentLinkCount);
  foundation::WriteDataLine(kDashes20);
  for (int k = 1; k <= kDocumentLinkCount; ++k) {
    foundation::WriteDataLine(foundation::CurrentProject().DocumentLinkData.Links[k].Program);
    foundation::WriteDataLine(foundation::CurrentProject().DocumentLinkData.Links[k].File);
    foundation::WriteDataLine(kDashes14);
  }
}

std::string ApprovalCellWithBar(const DrawingInfoRecord& d) {
  const std::pair<const char*, const std::string*> cells[] = {
      {"CheckDate", &d.CheckDate},       {"CheckName", &d.CheckName},
      {"StandDate", &d.StandDate},       {"StandName", &d.StandName},
      {"ApprovalDate", &d.ApprovalDate}, {"ApprovalName", &d.ApprovalName}};
  for (const auto& [name, text] : cells)
    if (text->find('|') != std::string::npos) return name;
  return "";
}

SectionResult ReadTitleBlockSection(SectionLines& in, DrawingInfoRecord* info,
                                    int32_t* titleBlockKind, ReadProblem* problem) {
  if (!NeedTitle(in, "ISO 7200 Header", problem)) return SectionResult::Stop;
  std::string line;
  const char* section = "ISO 7200 Header";
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
  *titleBlockKind = CodeLine(line, in.LineNumber(), 0, 3, 2, problem);
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
  info->DrawingTextMode = CodeLine(line, in.LineNumber(), 0, 3, 0, problem);
  for (std::string* s : {&info->ResponsibleDept, &info->DocumentType, &info->DocumentStatus}) {
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
    *s = line;
  }
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;  // "---"
  return SectionResult::Ok;
}

SectionResult ReadChangesSection(SectionLines& in, DrawingInfoRecord* info, ReadProblem* problem) {
  if (!NeedTitle(in, "CHANGES", problem)) return SectionResult::Stop;
  const char* section = "CHANGES";
  std::string line;
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
  bool valid = false;
  int32_t count = LineInt(line, &valid);
  if (!valid) {
    problem->Note(in.LineNumber(), "no number");
    count = 0;
  }
  if (count < 0) {
    problem->Note(in.LineNumber(), "negative number of modifications");
    return SectionResult::Refuse;
  }
  // Five lines an entry: a count the rest of the file cannot hold is refused at its line.
  if (static_cast<size_t>(count) > in.Remaining() / 5) {
    problem->Note(in.LineNumber(), std::to_string(count) + " modifications, more than the file holds");
    return SectionResult::Refuse;
  }
  if (count > kMaxModifications)
    problem->Note(in.LineNumber(), std::to_string(count) + " modifications, " +
                                       std::to_string(kMaxModifications) + " kept");
  info->ModificationCount = 0;
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;  // dashes
  for (int32_t i = 1; i <= count; ++i) {
    AendRecord entry;
    for (std::string* s : {&entry.Modification, &entry.Date, &entry.Responsible,
                           &entry.Description}) {
      if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
      *s = line;
    }
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;  // dashes
    // A file whose CR LF became LF alone splits a description at its line breaks ('|' + LF):
    // until the entry's closing dashes, a line after a '|' belongs to the description.
    while (line != kDashes14 && !entry.Description.empty() && entry.Description.back() == '|') {
      entry.Description += '\n' + line;
      if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
    }
    if (i <= kMaxModifications) {
      info->Modifications[i] = entry;
      info->ModificationCount = static_cast<uint16_t>(i);
    }
  }
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
  std::vector<std::string> f = SplitFields(line);
  if (f.size() < 2) {
    problem->Note(in.LineNumber(), "approval record expected");
    return SectionResult::Stop;
  }
  // The count stands second to last, whatever the cells before it hold.
  int32_t texts = LineInt(f[f.size() - 2], &valid);
  if (!valid) {
    problem->Note(in.LineNumber(), "no number");
    texts = 0;
  }
  if (texts < 0) {
    problem->Note(in.LineNumber(), "negative number of drawing texts");
    return SectionResult::Refuse;
  }
  f.resize(std::max<size_t>(f.size(), 8));
  info->CheckDate = f[0];
  info->CheckName = f[1];
  info->StandDate = f[2];
  info->StandName = f[3];
  info->ApprovalDate = f[4];
  info->ApprovalName = f[5];
  const int textLine = in.LineNumber();
  for (std::string* s : {&info->ComplDate, &info->ReplacementFor, &info->ReplacedBy,
                         &info->ComplName}) {
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
    *s = line;
  }
  info->DrawingTextCount = 0;
  if (texts > kMaxDrawingTexts)
    problem->Note(textLine, std::to_string(texts) + " drawing texts, " +
                                std::to_string(kMaxDrawingTexts) + " kept");
  for (int32_t i = 1; i <= texts; ++i) {
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
    if (i > kMaxDrawingTexts) continue;
    ZeichTextRecord t;
    // X, Y, H and Phi are the first four fields; the text runs from the fourth '|' to the
    // closing "||", so it may hold '|' itself.
    size_t bars[4];
    size_t from = 0;
    int found = 0;
    for (; found < 4; ++found) {
      size_t bar = line.find('|', from);
      if (bar == std::string::npos) break;
      bars[found] = bar;
      from = bar + 1;
    }
    if (found < 4) {
      problem->Note(in.LineNumber(), "drawing text record expected");
    } else {
      const int n = in.LineNumber();
      t.X = RealField(line.substr(0, bars[0]), n, problem);
      t.Y = RealField(line.substr(bars[0] + 1, bars[1] - bars[0] - 1), n, problem);
      t.H = RealField(line.substr(bars[1] + 1, bars[2] - bars[1] - 1), n, problem);
      t.Phi = RealField(line.substr(bars[2] + 1, bars[3] - bars[2] - 1), n, problem);
      std::string text = line.substr(bars[3] + 1);
      if (text.size() >= 2 && text.compare(text.size() - 2, 2, "||") == 0) {
        text.resize(text.size() - 2);
      } else if (!text.empty() && text.back() == '|') {
        text.pop_back();
      }
      t.Text = text;
    }
    info->DrawingTexts[i] = t;
    info->DrawingTextCount = static_cast<uint16_t>(i);
  }
  return SectionResult::Ok;
}

SectionResult ReadDocumentsSection(SectionLines& in, DocumentLinkRecord* links,
                                   ReadProblem* problem) {
  if (!NeedTitle(in, "documents", problem)) return SectionResult::Stop;
  const char* section = "documents";
  std::string line;
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
  bool valid = false;
  int32_t count = LineInt(line, &valid);
  if (!valid || count < 0) {
    problem->Note(in.LineNumber(), "number of links expected");
    return valid ? SectionResult::Refuse : SectionResult::Stop;
  }
  if (static_cast<size_t>(count) > in.Remaining() / 3) {
    problem->Note(in.LineNumber(), std::to_string(count) + " document links, more than the file holds");
    return SectionResult::Refuse;
  }
  if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;  // dashes
  for (int32_t k = 1; k <= count; ++k) {
    DokuRecord link;
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
    link.Program = line;
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;
    link.File = line;
    if (!NeedLine(in, &line, problem, section)) return SectionResult::Stop;  // dashes
    if (k <= kDocumentLinkCount) links->Links[k] = link;
  }
  if (count > kDocumentLinkCount)
    problem->Note(in.LineNumber(), std::to_string(count) + " document links, 5 kept");
  return SectionResult::Ok;
}

}  // namespace qir8::project
