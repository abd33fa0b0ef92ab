#include "project/text_lines.h"

#include <fstream>
#include <iterator>

#include "foundation/data_file.h"

namespace qir8::project {

TextLines::TextLines(const std::string& bytes) {
  const bool hasCr = bytes.find('\r') != std::string::npos;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r') {
      lines_.push_back(line);
      line.clear();
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n' && !hasCr) {
      lines_.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines_.push_back(line);
}

bool TextLines::Next(std::string* line) {
  if (pos_ >= lines_.size()) {
    line->clear();
    return false;
  }
  *line = lines_[pos_++];
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  // A FIFO or a device under the file's name would block the reader: only regular files are read.
  if (!foundation::FileExistsOpen(path)) return false;
  std::ifstream in(foundation::NativePath(path), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace qir8::project
