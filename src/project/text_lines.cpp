#include "project/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <utility>

#include "foundation/data_file.h"

namespace qir8::project {

TextLines::TextLines(std::string bytes) : bytes_(std::move(bytes)) {}

void TextLines::LineEnd(size_t at, size_t* end, size_t* next) const {
  const size_t e = bytes_.find_first_of("\r\n", at);
  if (e == std::string::npos) {
    *end = *next = bytes_.size();
    return;
  }
  *end = e;
  *next = e + 1;
  if (bytes_[e] == '\r' && *next < bytes_.size() && bytes_[*next] == '\n') ++*next;
}

namespace {

// A byte a line keeps: the printable ones (a TAB is turned into a blank on the way).
bool Printable(unsigned char c) { return c >= 0x20 && c != 0x7F; }

}  // namespace

bool TextLines::Next(std::string* line) {
  // A last line without its line end is a line when it holds anything.
  lastHadControl_ = false;
  if (at_ >= bytes_.size()) {
    line->clear();
    return false;
  }
  size_t end = 0, next = 0;
  LineEnd(at_, &end, &next);
  line->clear();
  for (size_t k = at_; k < end; ++k) {
    const unsigned char c = static_cast<unsigned char>(bytes_[k]);
    if (c == '\t')
      *line += ' ';
    else if (Printable(c))
      *line += static_cast<char>(c);
    else
      lastHadControl_ = true;
  }
  at_ = next;
  ++pos_;
  return true;
}

size_t TextLines::Remaining() const {
  size_t count = 0;
  for (size_t at = at_; at < bytes_.size(); ++count) {
    size_t end = 0;
    LineEnd(at, &end, &at);
  }
  return count;
}

int TextLines::NextNonBlankLine() const {
  size_t number = pos_;
  for (size_t at = at_; at < bytes_.size();) {
    ++number;
    size_t end = 0, next = 0;
    LineEnd(at, &end, &next);
    for (size_t k = at; k < end; ++k) {
      const unsigned char c = static_cast<unsigned char>(bytes_[k]);
      if (c != ' ' && Printable(c)) return static_cast<int>(number);
    }
    at = next;
  }
  return 0;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  // A FIFO or a device under the file's name would block the reader: only regular files are read.
  if (!foundation::FileExistsOpen(path)) return false;
  std::ifstream in(foundation::NativePath(path), std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

FileRefusal ReadFileOfKind(const std::string& path, const std::string& firstLine,
                           unsigned long long maxBytes, std::string* bytes,
                           unsigned long long* size) {
  bytes->clear();
  *size = 0;
  // A FIFO or a device under the file's name would block the reader: only regular files are read.
  if (!foundation::FileExistsOpen(path)) return FileRefusal::NoAccess;
  const int fd = ::open(foundation::NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FileRefusal::NoAccess;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileRefusal::NoAccess;
  }
  *size = static_cast<unsigned long long>(st.st_size);
  if (*size > maxBytes) {
    ::close(fd);
    return FileRefusal::TooLarge;
  }
  // Reads until bytes holds want bytes or the file ends; false on a read error.
  auto readUpTo = [&](size_t want) {
    char chunk[1 << 16];
    while (bytes->size() < want) {
      const size_t n = std::min(sizeof chunk, want - bytes->size());
      const ssize_t got = ::read(fd, chunk, n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      bytes->append(chunk, static_cast<size_t>(got));
    }
    return true;
  };
  // The first line: a byte order mark, the line and its end.
  const std::string bom = "\xEF\xBB\xBF";
  bool ok = readUpTo(bom.size() + firstLine.size() + 1);
  if (ok && bytes->compare(0, bom.size(), bom) == 0) {
    bytes->erase(0, bom.size());
    ok = readUpTo(firstLine.size() + 1);
  }
  if (ok) {
    const bool kind = bytes->compare(0, firstLine.size(), firstLine) == 0 &&
                      (bytes->size() == firstLine.size() || (*bytes)[firstLine.size()] == '\r' ||
                       (*bytes)[firstLine.size()] == '\n');
    if (!kind) {
      ::close(fd);
      bytes->clear();
      return FileRefusal::WrongKind;
    }
    // A file that grew since its size was told is read only as far as the limit allows.
    ok = readUpTo(static_cast<size_t>(maxBytes) + 1) && bytes->size() <= maxBytes;
  }
  ::close(fd);
  if (!ok) {
    bytes->clear();
    return FileRefusal::NoAccess;
  }
  return FileRefusal::None;
}

}  // namespace qir8::project
