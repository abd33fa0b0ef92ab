#include "platform/locks.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qir8::platform {
namespace {

uint16_t SetLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  if (errno == EAGAIN || errno == EACCES) return kErrLockViolation;
  return DosErrorFromErrno(errno);
}

}  // namespace

uint16_t DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EINVAL: return 12;
    case ENOSPC: return 101;
    case EAGAIN: return 33;
    default: return 100;
  }
}

uint16_t LockFile(int fd, uint64_t offset, uint64_t length) {
  if (length == 0) return 0;
  short type = F_WRLCK;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) type = F_RDLCK;
  return SetLock(fd, type, offset, length);
}

uint16_t UnlockFile(int fd, uint64_t offset, uint64_t length) {
  if (length == 0) return 0;
  return SetLock(fd, F_UNLCK, offset, length);
}

uint16_t ApplyShareMode(int fd, uint16_t fileMode) {
  const bool denyAll = (fileMode & 0x70) == 0x10;
  short type = denyAll ? F_WRLCK : F_RDLCK;
  const int flags = fcntl(fd, F_GETFL);
  // A write lock needs a descriptor open for writing; a read-only deny-all open of a read-only
  // file still keeps out every writer and every exclusive opener with a read lock.
  if (type == F_WRLCK && flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) type = F_RDLCK;
  const uint16_t code = SetLock(fd, type, kShareModeByte, 1);
  return code == kErrLockViolation ? kErrSharingViolation : code;
}

int OpenWithFileMode(const std::filesystem::path& path, uint16_t fileMode, bool create,
                     uint16_t* error) {
  int access = fileMode & 0x0F;
  const bool denyAll = (fileMode & 0x70) == 0x10;
  int oflags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  if (create) oflags = O_RDWR | O_CREAT;
  int fd = -1;
  if (!create && denyAll && oflags == O_RDONLY) {
    // Deny all needs a write lock where possible.
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd < 0) fd = ::open(path.c_str(), oflags | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = DosErrorFromErrno(errno);
    return -1;
  }
  const uint16_t share = ApplyShareMode(fd, create ? kModeReadWriteDenyAll : fileMode);
  if (share != 0) {
    ::close(fd);
    *error = share;
    return -1;
  }
  if (create) {
    if (::ftruncate(fd, 0) != 0) {
      *error = DosErrorFromErrno(errno);
      ::close(fd);
      return -1;
    }
    // A new file keeps the sharing its mode asks for once it is empty.
    if (!denyAll) {
      SetLock(fd, F_UNLCK, kShareModeByte, 1);
      ApplyShareMode(fd, fileMode);
    }
  }
  *error = 0;
  return fd;
}

int OpenWithoutShareMode(const std::filesystem::path& path, uint16_t* error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  *error = fd < 0 ? DosErrorFromErrno(errno) : 0;
  return fd;
}

void CloseFile(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace qir8::platform
