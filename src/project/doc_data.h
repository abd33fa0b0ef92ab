// The documentation data of a project's drawings: the modification protocol (at most 25 entries),
// the title-block texts, up to 8 free drawing texts and five document links, together with the
// three project-file sections that carry them ("ISO 7200 Header", "CHANGES", "documents"). Texts are
// held in the OEM code page. The section writers write to ProgramState.DataTextFile; the readers
// read from any SectionLines and report the first problem they meet with its line number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/numeric.h"
#include "foundation/project_record.h"

namespace qir8::project {

using foundation::Real;

using foundation::AendRecord;
using foundation::DocumentLinkRecord;
using foundation::DokuRecord;
using foundation::DrawingInfoRecord;
using foundation::kDocumentLinkCount;
using foundation::kMaxDrawingTexts;
using foundation::kMaxModifications;
using foundation::ZeichTextRecord;

// The start values (the three approval dates today, the link programs of a fresh start).
DrawingInfoRecord DrawingInfoStartValues();
DocumentLinkRecord DocumentLinkStartValues();
// Both records to their start values and the project's two settings to the configuration's; the
// program start calls it once the settings are read (until then the approval dates are empty).
void DocumentationStartValues();

// File > New: counts and title-block texts reset, ComplDate today; the slots keep their texts.
void ResetChanges();
// File > New: the three CommentLines empty, LinkCount 0; the links keep their texts.
void ClearDocumentRemarks();

// Writers of the three sections (in this order after the load-spectrum section). The changes
// writer turns every CR of a description into '|' in the record itself, so that a description with
// line breaks is one value ending at the next CR. The free-text numbers are written like every
// other real of the file.
void WriteTitleBlockSection();
void WriteChangesSection();
void WriteDocumentsSection();

// The first approval cell (dates and names of the one-line approval record) that holds '|' and
// could not be read back, as "CheckName" ...; empty when every cell is fine.
std::string ApprovalCellWithBar(const DrawingInfoRecord& info);

// The lines of a file being read.
class SectionLines {
 public:
  virtual ~SectionLines() = default;
  // The next line; false at the end of the file (the line is then empty).
  virtual bool Next(std::string* line) = 0;
  // 1-based number of the line read last.
  virtual int LineNumber() const = 0;
  // Lines not read yet (a count that needs more refuses the file at its own line).
  virtual size_t Remaining() const = 0;
};

// The first problem met while reading a file.
struct ReadProblem {
  int line = 0;      // 0: none
  std::string text;
  // Records the problem unless an earlier one is known.
  void Note(int lineNumber, const std::string& what) {
    if (line == 0) line = lineNumber, text = what;
  }
};

enum class SectionResult : uint8_t {
  Ok,      // read completely (surplus entries dropped are noted as a problem)
  Stop,    // wrong title or end of file: reading ends here, unread fields keep start values
  Refuse,  // the data cannot be taken at all (a negative count)
};

// Readers, the inverse of the writers. They fill the given records; on Stop every field not read
// holds its start value. titleBlockKind receives the kind the file was saved with (0..3; a code
// out of range gives the start value 2).
SectionResult ReadTitleBlockSection(SectionLines& in, DrawingInfoRecord* info,
                                    int32_t* titleBlockKind, ReadProblem* problem);
SectionResult ReadChangesSection(SectionLines& in, DrawingInfoRecord* info, ReadProblem* problem);
SectionResult ReadDocumentsSection(SectionLines& in, DocumentLinkRecord* links,
                                   ReadProblem* problem);

}  // namespace qir8::project
