/*
 * Takes stamps of files by hashing their bytes and asking the system for their time. StampOfFile
 * reads the file itself, while StampOfBytesRead hashes bytes the caller already holds; both start
 * ContinueChecksum from kChecksumStart, so equal content gives equal checksums. A failure comes
 * back as a stamp with present still false.
 */
#include "foundation/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "foundation/data_file.h"

namespace qir8::foundation {

namespace fs = std::filesystem;

uint64_t ContinueChecksum(uint64_t sum, const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Without the cast a byte above 127 could be sign-extended and flip the upper bits of sum too.
    sum ^= static_cast<unsigned char>(bytes[i]);
    sum *= 1099511628211ull;
  }
  return sum;
}

FileStamp StampOfFile(const std::string& path) {
  FileStamp stamp;
  // Non-blocking open: a FIFO under the name must not hang the save that asks.
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return stamp;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return stamp;
  }
  uint64_t sum = kChecksumStart;
  uint64_t read = 0;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return stamp;
    }
    if (got == 0) break;
    sum = ContinueChecksum(sum, chunk, static_cast<std::size_t>(got));
    read += static_cast<uint64_t>(got);
  }
  ::close(fd);
  stamp.present = true;
  stamp.size = read;
  // fstat ran before the first read, so a write during the reading normally leaves an older time
  // here, and a later stamp differs.
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.checksum = sum;
  return stamp;
}

FileStamp StampOfBytesRead(const std::string& path, const std::string& prefix, const std::string& bytes) {
  FileStamp stamp;
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return stamp;
  stamp.present = true;
  stamp.size = prefix.size() + bytes.size();
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // Chaining the two runs gives the same sum as one run over the joined bytes.
  stamp.checksum = ContinueChecksum(ContinueChecksum(kChecksumStart, prefix.data(), prefix.size()),
                                    bytes.data(), bytes.size());
  return stamp;
}

std::string AbsoluteFilePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const fs::path absolute = fs::absolute(NativePath(path), ec);
  return ec ? path : absolute.lexically_normal().string();
}

bool SameFilePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (AbsoluteFilePath(a) == AbsoluteFilePath(b)) return true;
  std::error_code ec;
  // Links can give one file two spellings, which only the system can tell; an error counts as
  // different.
  return fs::equivalent(NativePath(a), NativePath(b), ec) && !ec;
}

}  // namespace qir8::foundation
