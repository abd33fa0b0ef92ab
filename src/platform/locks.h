// The one byte-range lock and share-mode service of the program. DBF tables, index semaphores and
// memo files lock through it and nothing else. Locks are open-file-description locks: they belong
// to one open of a file (two opens in one process conflict like two programs do) and survive the
// closing of another descriptor of the same file. Errors come back as DOS error numbers, which the
// DBF engine stores unchanged; nothing here throws or reports.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qir8::platform {

constexpr uint16_t kErrFileNotFound = 2;
constexpr uint16_t kErrAccessDenied = 5;
constexpr uint16_t kErrSharingViolation = 32;
constexpr uint16_t kErrLockViolation = 33;

// DOS file modes: low nibble the access (0 read, 1 write, 2 read and write), bits 4-6 the sharing
// (0x10 deny all, 0x20 deny write, 0x30 deny read, 0x40 deny none; 0 counts as deny none).
constexpr uint16_t kModeReadDenyAll = 16;
constexpr uint16_t kModeReadWriteDenyAll = 18;
constexpr uint16_t kModeReadDenyNone = 64;
constexpr uint16_t kModeReadWriteDenyNone = 66;

// The byte that carries the share mode, beyond every lock region a table can use.
constexpr uint64_t kShareModeByte = 0x7FFFFFFFFFFFFFF0ULL;

// Locks the bytes offset .. offset+length-1 for this open of the file, without waiting.
// 0 on success, 33 when another open holds an overlapping lock, else a DOS error number.
uint16_t LockFile(int fd, uint64_t offset, uint64_t length);

// Releases such a lock; 0 on success (also when nothing was held).
uint16_t UnlockFile(int fd, uint64_t offset, uint64_t length);

// Applies the sharing part of a file mode to an open file: deny all takes a write lock on the
// share byte, everything else a read lock. 0, or 32 when another open's sharing refuses it.
uint16_t ApplyShareMode(int fd, uint16_t fileMode);

// Opens (or, with create, creates and empties) a file under a DOS file mode. A create locks the
// file before it truncates it, so a table in use by another opener is never emptied. Returns the
// descriptor, or -1 with *error set (2 missing, 5 access denied, 32 sharing violation ...).
int OpenWithFileMode(const std::filesystem::path& path, uint16_t fileMode, bool create,
                     uint16_t* error);

// Opens an existing file for reading and writing without any sharing lock (apply one with
// ApplyShareMode). -1 with *error set on failure.
int OpenWithoutShareMode(const std::filesystem::path& path, uint16_t* error);

// Closes a descriptor opened above (its locks go with it).
void CloseFile(int fd);

// The DOS error number for an errno value.
uint16_t DosErrorFromErrno(int err);

}  // namespace qir8::platform
