// The one file service of the program: positioned reads and writes, flushing to the disk and
// renaming. The DBF engine and every file writer go through it instead of calling the system, so a
// test can make the Nth write, a sync or a rename fail and see that the old file survives.
//
// Each call behaves as its POSIX namesake: it returns the byte count or 0, and on failure -1 (or
// the error number for SyncFile/RenameFile) with errno set. Short transfers are completed and EINTR
// is retried inside. Nothing throws. Faults are per process and meant for tests only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace qir8::platform {

// Reads up to len bytes at offset; fewer only at the end of the file. -1 and errno on failure.
ssize_t ReadAt(int fd, void* buf, std::size_t len, int64_t offset);
// Writes len bytes at offset; returns len, or -1 and errno (EIO when a fault was injected).
ssize_t WriteAt(int fd, const void* buf, std::size_t len, int64_t offset);
// Writes len bytes at the current file position (a stream written front to back).
ssize_t WriteAll(int fd, const void* buf, std::size_t len);
// Flushes the file's data to the disk: 0, or the error number. With QIR8_NO_SYNC=1 in the
// environment (test runs) the data are left to the system's cache; an injected fault still fails.
int SyncFile(int fd);
// Renames from over to (atomic on one file system): 0, or the error number.
int RenameFile(const std::string& from, const std::string& to);

// Fault injection for tests. The nth write from now on (1 = the next one) fails with err, and so
// does every later write until ClearFileFaults; 0 switches the write fault off.
void InjectWriteFault(int nth, int err = 5 /* EIO */);
// The next sync or rename fails with err (0: no fault).
void InjectSyncFault(int err);
void InjectRenameFault(int err);
void ClearFileFaults();
// Writes done through the service since the process started (to choose n in a fault loop).
long WriteCount();

}  // namespace qir8::platform
