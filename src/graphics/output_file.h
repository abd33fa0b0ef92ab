// A buffered output file for the drawing devices. The file is written under a temporary name beside
// the target and renamed onto it only by Commit, so a failed or abandoned output never leaves a
// partial file under the target's name. Writes, the sync and the rename go through the platform's
// file service. The first write error is kept; later writes are no-ops. Until it is committed or
// discarded the temporary file is a partial output that an end signal removes.
#pragma once

#include <string>
#include <string_view>

namespace qir8::graphics {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an uncommitted file is discarded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file beside path. False (and error() set) when it cannot be created.
  // A file that is not durable (the program's own scratch files, gone when it ends) is renamed
  // onto its name without being synced to the disk first.
  bool Create(const std::string& path, bool durable = true);
  // Whether Create could make the file, without making anything: its folder exists and may be
  // written, and no folder stands under its name. False with *error told as Create tells it.
  static bool CanCreate(const std::string& path, std::string* error);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  void Write(std::string_view text);
  // Writes text followed by CR LF.
  void Line(std::string_view text) {
    Write(text);
    Write("\r\n");
  }
  void Bytes(const void* data, size_t n) { Write(std::string_view(static_cast<const char*>(data), n)); }

  // Overwrites bytes already written at offset (a header completed at the end).
  void PatchAt(long long offset, std::string_view bytes);

  // Flushes, syncs and renames onto the target. False on any error so far (the temporary file is
  // removed and the target left as it was).
  bool Commit();
  // Closes and removes the temporary file; the target is not touched.
  void Discard();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Tests: the next opened files fail once this many bytes have been written (-1: never).
  static void FailAfterBytesForTesting(long long bytes);

 private:
  void Flush();
  void SetError(const std::string& what, int err);

  int fd_ = -1;
  std::string path_;
  std::string tempPath_;
  std::string buffer_;
  std::string error_;
  long long written_ = 0;
  long long failAfter_ = -1;
  bool durable_ = true;
};

}  // namespace qir8::graphics
