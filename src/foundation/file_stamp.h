// What a file held when the program last read or wrote it: its size, its modification time and a
// checksum of its bytes. A save compares the file on the disk with the stamp it took, so that it
// never writes over what another program (or another window) wrote there since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qir8::foundation {

struct FileStamp {
  bool present = false;  // false: no regular file was there
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
  uint64_t checksum = 0;   // FNV-1a (64 bits) of the bytes
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Continues the checksum of a byte run (start with kChecksumStart).
inline constexpr uint64_t kChecksumStart = 14695981039346656037ull;
uint64_t ContinueChecksum(uint64_t sum, const char* bytes, std::size_t n);

// The stamp of the file at path as it is now (not present when it is missing, unreadable or no
// regular file).
FileStamp StampOfFile(const std::string& path);

// The stamp of bytes just read whole from the file at path, after a prefix the reader dropped (a
// byte-order mark): their size and checksum, the file's time. Should the file have changed after
// the read, the stamp no longer matches it.
FileStamp StampOfBytesRead(const std::string& path, const std::string& prefix, const std::string& bytes);

// True when a and b name the same file: the same absolute path, or one file under two names.
bool SameFilePath(const std::string& a, const std::string& b);
// The absolute form of path (as the process sees it now), for a stamp that outlives a folder change.
std::string AbsoluteFilePath(const std::string& path);

}  // namespace qir8::foundation
