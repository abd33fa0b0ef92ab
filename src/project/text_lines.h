// The lines of a data file held in memory. A line ends at CR LF, at a lone CR and at a lone LF, as
// an editor counts lines, in every file (the line breaks of a modification description, '|' + LF
// inside one value, are joined again by its reader). No line keeps a control byte of the file: a
// TAB becomes a blank, the other control bytes (NUL, the C0 codes, DEL) are left out, so that a
// comment or a name reaches the reports as its printable text. Lines are cut from the file's bytes
// one at a time as they are read: a file of millions of lines costs its bytes, not a copy of every
// line.
#pragma once

#include <string>

namespace qir8::project {

class TextLines {
 public:
  explicit TextLines(std::string bytes);
  // The next line; false at the end of the file (the line is then empty).
  bool Next(std::string* line);
  // True when the line read last held a control byte other than TAB (left out of the line): in a
  // line that holds a number it means the file is damaged.
  bool LastLineHadControlBytes() const { return lastHadControl_; }
  // 1-based number of the line read last (0 before the first).
  int LineNumber() const { return static_cast<int>(pos_); }
  // All lines of the file.
  size_t Count() const { return pos_ + Remaining(); }
  // Lines not read yet (counted from where reading stands).
  size_t Remaining() const;
  // The number of the first line not read yet that holds more than blanks (spaces, tabs, form
  // feeds, an end-of-file mark Ctrl-Z); 0 when the rest of the file is blank or there is none.
  int NextNonBlankLine() const;

 private:
  // The end of the line that starts at byte at, and where the line after it starts.
  void LineEnd(size_t at, size_t* end, size_t* next) const;

  std::string bytes_;
  size_t at_ = 0;   // byte where the next line starts
  size_t pos_ = 0;  // lines read
  bool lastHadControl_ = false;
};

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Why ReadFileOfKind refused a file.
enum class FileRefusal { None, NoAccess, TooLarge, WrongKind };

// The whole file when it is a file of the kind whose first line is firstLine (after a UTF-8 byte
// order mark, which is left out of bytes) and at most maxBytes long. What costs what the file is:
// the size is checked before anything is read, the first line before the rest is read. *size
// is the file's size (when it could be told).
FileRefusal ReadFileOfKind(const std::string& path, const std::string& firstLine,
                           unsigned long long maxBytes, std::string* bytes,
                           unsigned long long* size);

}  // namespace qir8::project
