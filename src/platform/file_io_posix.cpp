#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace qir8::platform {
namespace {

std::atomic<long> writes{0};
std::atomic<long> failFromWrite{0};  // absolute write number from which writes fail; 0 = never
std::atomic<int> writeError{EIO};
std::atomic<int> syncFault{0};
std::atomic<int> renameFault{0};

// True (errno set) when this write is to fail.
bool WriteFaulted() {
  const long n = ++writes;
  const long from = failFromWrite.load();
  if (from > 0 && n >= from) {
    errno = writeError.load();
    return true;
  }
  return false;
}

// QIR8_NO_SYNC set (to anything but empty or 0): the data stay with the system's cache instead of
// being forced to the disk. For throw-away runs only (the test suites, which write thousands of
// files they delete again): a replace is still atomic, only a power cut may lose the newest file.
bool SyncSkipped() {
  static const bool skipped = [] {
    const char* v = std::getenv("QIR8_NO_SYNC");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
  }();
  return skipped;
}

}  // namespace

ssize_t ReadAt(int fd, void* buf, std::size_t len, int64_t offset) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    const ssize_t r = ::pread(fd, p + done, len - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

ssize_t WriteAt(int fd, const void* buf, std::size_t len, int64_t offset) {
  if (WriteFaulted()) return -1;
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    const ssize_t r = ::pwrite(fd, p + done, len - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) {
      errno = EIO;
      return -1;
    }
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

ssize_t WriteAll(int fd, const void* buf, std::size_t len) {
  if (WriteFaulted()) return -1;
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    const ssize_t r = ::write(fd, p + done, len - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) {
      errno = EIO;
      return -1;
    }
    done += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

int SyncFile(int fd) {
  if (const int e = syncFault.exchange(0); e != 0) {
    errno = e;
    return e;
  }
  if (SyncSkipped()) return 0;
  if (::fsync(fd) == 0) return 0;
  // Pipes and some special files cannot be synced; their data is already with the reader.
  return errno == EINVAL ? 0 : errno;
}

int RenameFile(const std::string& from, const std::string& to) {
  if (const int e = renameFault.exchange(0); e != 0) {
    errno = e;
    return e;
  }
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void InjectWriteFault(int nth, int err) {
  writeError = err;
  failFromWrite = nth > 0 ? writes.load() + nth : 0;
}

void InjectSyncFault(int err) { syncFault = err; }
void InjectRenameFault(int err) { renameFault = err; }

void ClearFileFaults() {
  failFromWrite = 0;
  syncFault = 0;
  renameFault = 0;
}

long WriteCount() { return writes.load(); }

}  // namespace qir8::platform
