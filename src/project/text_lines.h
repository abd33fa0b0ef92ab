// The lines of a data file read into memory. A line ends at CR LF, at a lone CR and at a lone LF,
// as an editor counts lines, in every file (the line breaks of a modification description, '|' +
// LF inside one value, are joined again by its reader). No line keeps a control byte of the file: a
// TAB becomes a blank, the other control bytes (NUL, the C0 codes, DEL) are left out, so that a
// comment or a name reaches the reports as its printable text.
#pragma once

#include <string>
#include <vector>

namespace qir8::project {

class TextLines {
 public:
  explicit TextLines(const std::string& bytes);
  // The next line; false at the end of the file (the line is then empty).
  bool Next(std::string* line);
  // 1-based number of the line read last (0 before the first).
  int LineNumber() const { return static_cast<int>(pos_); }
  size_t Count() const { return lines_.size(); }
  // Lines not read yet.
  size_t Remaining() const { return lines_.size() - pos_; }

 private:
  std::vector<std::string> lines_;
  size_t pos_ = 0;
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
