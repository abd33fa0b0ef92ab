#include "graphics/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/data_file.h"
#include "platform/file_io.h"

namespace qir8::graphics {
namespace {

constexpr size_t kBufferSize = 1 << 16;
long long g_failAfter = -1;

}  // namespace

void OutputFile::FailAfterBytesForTesting(long long bytes) { g_failAfter = bytes; }

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(const std::string& path, bool durable) {
  Discard();
  durable_ = durable;
  error_.clear();
  buffer_.clear();
  written_ = 0;
  failAfter_ = g_failAfter;
  path_ = path;
  // The partial file is this process's own: two programs drawing into one folder never write
  // into one file, and the last one complete replaces the target whole.
  static std::atomic<unsigned> serial{0};
  tempPath_ = path + "." + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".part~";
  fd_ = foundation::MakePartialOutput([&](std::string* made) {
    const int fd = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) *made = tempPath_;
    return fd;
  });
  if (fd_ < 0) {
    SetError("cannot be created", errno);
    return false;
  }
  buffer_.reserve(kBufferSize);
  return true;
}

bool OutputFile::CanCreate(const std::string& path, std::string* error) {
  const std::string::size_type slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0              ? std::string("/")
                                                    : path.substr(0, slash);
  struct stat st {};
  int err = 0;
  if (::stat(dir.c_str(), &st) != 0) err = errno;
  else if (!S_ISDIR(st.st_mode)) err = ENOTDIR;
  else if (::access(dir.c_str(), W_OK | X_OK) != 0) err = errno;
  else if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
  if (err == 0) return true;
  if (error) *error = "file " + path + " cannot be created (" + std::strerror(err) + ")";
  return false;
}

void OutputFile::SetError(const std::string& what, int err) {
  if (error_.empty()) error_ = "file " + path_ + " " + what + " (" + std::strerror(err) + ")";
}

void OutputFile::Write(std::string_view text) {
  if (fd_ < 0 || failed()) return;
  if (text.size() >= kBufferSize) {
    Flush();
    buffer_.assign(text);
    Flush();
    return;
  }
  buffer_.append(text);
  if (buffer_.size() >= kBufferSize) Flush();
}

void OutputFile::Flush() {
  if (fd_ < 0 || failed() || buffer_.empty()) {
    buffer_.clear();
    return;
  }
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    size_t chunk = left;
    if (failAfter_ >= 0) {
      if (written_ >= failAfter_) {
        SetError("cannot be written", ENOSPC);
        break;
      }
      chunk = std::min<size_t>(chunk, static_cast<size_t>(failAfter_ - written_));
    }
    const ssize_t n = platform::WriteAll(fd_, p, chunk);
    if (n < 0) {
      SetError("cannot be written", errno);
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
    written_ += n;
  }
  buffer_.clear();
}

void OutputFile::PatchAt(long long offset, std::string_view bytes) {
  if (fd_ < 0 || failed()) return;
  Flush();
  if (failed()) return;
  if (platform::WriteAt(fd_, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
    SetError("cannot be written", errno ? errno : EIO);
}

bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  Flush();
  if (!failed() && durable_) {
    if (const int err = platform::SyncFile(fd_); err != 0) SetError("cannot be written", err);
  }
  if (::close(fd_) != 0 && !failed()) SetError("cannot be written", errno);
  fd_ = -1;
  if (!failed()) {
    if (const int err = foundation::CommitPartialOutput(tempPath_, path_); err != 0)
      SetError("cannot be renamed", err);
  }
  if (failed()) {
    ::unlink(tempPath_.c_str());
    foundation::ForgetPartialOutput(tempPath_);
  }
  return !failed();
}

void OutputFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(tempPath_.c_str());
  foundation::ForgetPartialOutput(tempPath_);
  buffer_.clear();
}

}  // namespace qir8::graphics
