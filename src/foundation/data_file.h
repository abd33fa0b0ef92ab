// Line-oriented data files: one value per line through ProgramState.DataTextFile, CR LF line ends on
// writing, CR LF, LF or CR on reading. Writes, syncs and renames go through the platform's file
// service (platform/file_io.h), so tests can make any of them fail. Failures never throw: an input/output error sets
// the current document's AbortFlag (the flag is never cleared here), so a failed read or write turns the rest of
// a file operation into no-ops for the caller's tests. Reading past the end gives empty lines.
// Reals are written with '.' and 7 decimals whatever DecimalsSetting and the locale say; readers
// accept ',' too. Also the small file and path helpers; stored paths may hold '\' as separator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file_stamp.h"
#include "foundation/real.h"

namespace qir8::foundation {

// A buffered text file with an error state. Create() writes to a temporary file beside the target
// and Close() renames it over the target only when every write succeeded; a failed save leaves the
// old file as it was. Never throws.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  // Moving hands the open file over; a file open in the target is discarded first.
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;

  // Opens for reading; false (and AbortFlag set) when the file cannot be opened or is no regular
  // file (a FIFO or a device would block the reader).
  bool OpenRead(const std::string& path);
  // Creates for writing through a temporary file beside the target; false (and AbortFlag) on failure.
  bool Create(const std::string& path);
  // Creates or truncates the file itself (devices, temporary files); false (and AbortFlag) on failure.
  bool CreateDirect(const std::string& path);
  // Opens for appending at the end, creating the file when missing; false (and AbortFlag) on failure.
  bool OpenAppend(const std::string& path);
  // Flushes and closes; a file made by Create() replaces its target now unless a write failed.
  // False (and AbortFlag) when a write, the flush or the rename failed.
  bool Close();
  // Closes a file made by Create() without replacing the target (the temporary file is removed).
  void Discard();

  bool IsOpen() const { return file_ != nullptr || fd_ >= 0; }
  bool IsWriting() const { return writing_; }
  // True when the read position is at the end of the file (also when nothing is open).
  bool AtEnd();
  // True once a read or write failed since the file was opened.
  bool Failed() const { return failed_; }
  // The system's error number of the first failure (0 when none was given): why it failed.
  int ErrorNumber() const { return error_; }
  const std::string& Path() const { return path_; }
  // The file as the last successful Close() of a file being written left it (its size, time and
  // the checksum of the bytes written); not present before, or after a failed write.
  const FileStamp& WrittenStamp() const { return written_; }

  // One line with CR LF; false (and AbortFlag) on failure or when not open for writing.
  bool WriteLine(const std::string& text);
  // Text without line end, then the buffer is flushed.
  bool WriteText(const std::string& text);
  // The next line without its end; at the end of the file an empty line and true.
  // False (and AbortFlag) when not open for reading or on a read error.
  bool ReadLine(std::string* line);

 private:
  enum class Mode { kRead, kCreate, kCreateDirect, kAppend };
  bool OpenWith(const std::string& path, Mode mode);
  void MarkFailed(int err = 0);
  // Hands the buffered bytes to the file service; false (and Failed) on a write error.
  bool Flush();

  std::FILE* file_ = nullptr;  // reading
  int fd_ = -1;                // writing, through the platform's file service
  std::string buffer_;         // written bytes not yet handed to the file
  std::string path_;
  std::string tempPath_;  // set while a Create() file is being written
  bool writing_ = false;
  bool failed_ = false;
  int error_ = 0;
  uint64_t checksum_ = kChecksumStart;  // of the bytes handed to the file so far
  FileStamp written_;
};

// --- writers on ProgramState.DataTextFile
void WriteDataLine(const std::string& text);
void WriteDataString(const std::string& text);
void WriteDataInteger(int32_t n);
// Integral values below 1 as short integers ("0", "-1"); else 7 decimals with '.' ("20.0000000").
void WriteDataReal(Real x);
void WriteDataBool(bool flag);  // "TRUE" / "FALSE"
void WriteDataFields4(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d);
void WriteDataFields6(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f);
void WriteDataFields8(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f,
                      const std::string& g, const std::string& h);
void WriteDataTextFlush(const std::string& text);
// The seven header lines of a project data file: rule, title and file version, "Version " +
// ProgramVersion, rule, the three CommentLines.
void WriteDataFileHeader();
// The text of WriteDataReal's line.
std::string DataRealText(Real x);
// What a data file keeps of x: WriteDataReal's line as ReadDataReal reads it back.
Real DataRealKept(Real x);
// True when a data file keeps x: the line reads back with x's sign and within one part in a
// million of it (binary noise and the seventh decimal of an ordinary value are kept; a tiny value
// written as 0, or 0.0000123456 written as 0.0000123, is not).
bool DataFileKeeps(Real x);
// The same, with what the file keeps of x in *kept when it keeps it (x itself when it does not).
bool DataFileKeeps(Real x, Real* kept);

// --- readers on ProgramState.DataTextFile
void ReadDataLine(std::string* text);
// The line split at its first four '|'; a missing separator gives empty texts from there on.
void ReadDataFields4(std::string* a, std::string* b, std::string* c, std::string* d);
void ReadDataChar(char* c);  // first character (blank for an empty line)
void ReadDataInteger(int32_t* n);
void ReadDataLongint(int32_t* n);
void ReadDataWord(uint16_t* n);
void ReadDataReal(Real* x);
void ReadDataDouble(double* x);
// True exactly for "TRUE" (any case); unchanged when AbortFlag is set after the read.
void ReadDataBoolTrue(uint8_t* flag);
// False exactly for "FALSE" (any case); unchanged when AbortFlag is set after the read.
void ReadDataBoolNotFalse(uint8_t* flag);
// The real-number rules of the readers: every ',' becomes '.'; unreadable text gives 0.
Real DataTextToReal(const std::string& text, bool* valid = nullptr);

// --- directories and files (none of these touches ProgramState.DataTextFile)
std::string AddBackslash(const std::string& dir);
std::string AddBackslashAfterDrive(const std::string& dir);
std::string RemoveTrailingBackslash(const std::string& dir);
// dir and name joined by exactly one separator; an empty dir gives name.
std::string JoinPath(const std::string& dir, const std::string& name);
// A stored path as a file-system path: '\' taken as a separator.
std::filesystem::path NativePath(const std::string& path);
bool IsDirWritable(const std::string& dir);
// The folder of this process below the temporary directory (TempDir, or the system's when
// TempDir is empty or no folder): the program's own temporary files (block files, IGES parameter
// records, index and unique files) go there. Made on first use; it is made anew under a changed
// TempDir. Empty when it cannot be made.
std::string ProcessTempFolder();
// Removes every folder ProcessTempFolder made, with everything in it (end of the program).
void RemoveProcessTempFolder();
// From now on SIGTERM, SIGHUP and SIGINT remove those folders, and the partial outputs below,
// before the signal ends the program as it would have without this (a signal the program was
// started to ignore stays ignored). Installed once; false when it could not be installed.
// From then on a write beyond the file-size limit (ulimit -f) is a write error (EFBIG) that
// the writer reports, not the end of the program.
bool RemoveProcessTempFolderOnEndSignals();
// The code the program ends with: code, unless an end signal came; then the process folders and
// partial outputs are removed and the signal ends the program (a run ended by a signal never
// reports success). Waits while the signal watcher is ending the program.
int ProgramEndCode(int code);
// A file being written under a temporary name beside its target (a drawing, a project, a report
// before its rename): an end signal removes it with the process folder, so that no partial
// output outlives the program. Forget it once it is renamed onto its target or removed.
void RegisterPartialOutput(const std::string& path);
void ForgetPartialOutput(const std::string& path);
// Makes a partial output with make (its descriptor, or -1; it names the file it made) and
// registers it, both under the lock of the end-signal watcher: a file is never made after the
// watcher removed the partial outputs. Once an end signal is being handled the call waits for
// the end of the program.
int MakePartialOutput(const std::function<int(std::string* path)>& make);
// Renames a registered partial output onto its target and forgets it (under the same lock, so
// that a target is never replaced once an end signal is being handled): 0, or the error number.
int CommitPartialOutput(const std::string& partial, const std::string& target);
bool DirExists(const std::string& dir);
bool DirCanBeEntered(const std::string& dir);
// True when fileName is a regular file that can be opened for reading; a folder, a FIFO or a device
// under that name is not (nothing blocks on it).
bool FileExistsOpen(const std::string& fileName);
void EraseFileIfExists(const std::string& fileName);
// Erases every file of dir matching mask ('*' and '?'); stops at the first failure after the first.
void EraseFilesByMask(const std::string& dir, const std::string& mask);
// Copies source to target; a failed open or read sets AbortFlag.
void CopyFileBlocks(const std::string& source, const std::string& target);
// Copies source to target (a directory gets the source's file name); reports nothing.
void CopyFileBuffered(const std::string& source, const std::string& target);
void CopyFileIntoDir(const std::string& source, const std::string& targetPath);
// Copies every matching file; AbortFlag := 1 when nothing matches, else 0.
void CopyFilesByMask(const std::string& mask, const std::string& sourceDir,
                     const std::string& targetDir);
// Names of the files of dir matching mask, sorted (case-insensitive match, as file names are).
std::vector<std::string> FindFilesByMask(const std::string& dir, const std::string& mask);
bool MaskMatches(const std::string& mask, const std::string& name);

inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrDirectory = 0x10;
bool HasFileAttr(const std::string& fileName, uint32_t attributes);

// --- path splitting ('\', '/' and ':' end a directory part)
std::string ExtractDirPart(const std::string& path);
std::string ExtractNameNoExt(const std::string& path);
std::string RemoveFileExt(const std::string& path);
std::string ExtractBaseName(const std::string& path);
std::string ExtractExtAfterFirstDot(const std::string& text);

}  // namespace qir8::foundation
