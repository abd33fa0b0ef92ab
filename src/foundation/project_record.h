// What belongs to one project besides its gear data: the documentation of its drawings (the
// modification protocol, the title-block texts, the free drawing texts and the document links), the
// three comment lines, the project file's name and modified mark, and the two settings a project file
// carries (the quiet calculation and the title-block kind). It is part of every document: File > New
// and File > Open replace it whole, and a what-if copy of the document carries it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/file_stamp.h"
#include "foundation/real.h"

namespace qir8::foundation {

inline constexpr int kMaxModifications = 25;
inline constexpr int kMaxDrawingTexts = 8;
inline constexpr int kDocumentLinkCount = 5;

// One modification of the drawing.
struct AendRecord {
  std::string Modification;  // short text, 20 characters in the dialog
  std::string Date;          // 10 characters
  std::string Responsible;   // initials, 5 characters
  std::string Description;   // up to 255 characters; a saved line break is '|' followed by LF
  friend bool operator==(const AendRecord&, const AendRecord&) = default;
};

// One free drawing text.
struct ZeichTextRecord {
  Real X = 0, Y = 0;  // mm on the sheet, origin at its lower-left corner
  Real H = 0;         // text height, mm; 0 or less keeps the current text style
  Real Phi = 0;       // degrees
  std::string Text;
  friend bool operator==(const ZeichTextRecord&, const ZeichTextRecord&) = default;
};

struct DrawingInfoRecord {
  uint16_t ModificationCount = 0;
  std::array<AendRecord, kMaxModifications + 1> Modifications;  // [1..25]
  std::string ComplDate, ComplName;
  std::string CheckDate, CheckName;
  std::string StandDate, StandName;
  std::string ReplacementFor, ReplacedBy;
  std::string ApprovalDate, ApprovalName;
  std::string ResponsibleDept, DocumentType, DocumentStatus;
  std::array<ZeichTextRecord, kMaxDrawingTexts + 1> DrawingTexts;  // [1..8]
  uint16_t DrawingTextCount = 0;
  int32_t DrawingTextMode = 0;  // 0 "A4", 1 "A3", 2 "A4+A3", 3 "-"
  friend bool operator==(const DrawingInfoRecord&, const DrawingInfoRecord&) = default;
};

// One document link: a program and a document, stored unconverted.
struct DokuRecord {
  std::string Program;
  std::string File;
  friend bool operator==(const DokuRecord&, const DokuRecord&) = default;
};

struct DocumentLinkRecord {
  uint16_t LinkCount = kDocumentLinkCount;
  std::array<DokuRecord, kDocumentLinkCount + 1> Links;  // [1..5]
  friend bool operator==(const DocumentLinkRecord&, const DocumentLinkRecord&) = default;
};

struct ProjectRecord {
  DrawingInfoRecord DrawingInfoData;
  DocumentLinkRecord DocumentLinkData;
  std::array<std::string, 4> CommentLines;  // [1..3], empty at start
  std::string CurrentFileName = "noname";   // without directory and extension; empty: no project file
  uint8_t ModifiedFlag = 0;
  // The project file as this project last read or wrote it (its absolute path; empty: none), or
  // the name a new project was given while no file was there (Stamp not present): a save over that
  // file first makes sure nobody else has written it since.
  std::string StampedPath;
  FileStamp Stamp;
  // The project's copies of two settings the configuration file also holds: a project load takes
  // the file's values, a fresh start and File > New the configuration's.
  uint8_t MathMessagesOff = 0;  // the guarded maths and the quiet checks add no messages
  int32_t TitleBlockKind = 2;   // 0 "DIN 6771 min.", 1 "ISO 7200 Fig.1", 2 "ISO 7200 Fig.2", 3 "DIN 6771"
  friend bool operator==(const ProjectRecord&, const ProjectRecord&) = default;
};

}  // namespace qir8::foundation
