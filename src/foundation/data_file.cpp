#include "foundation/data_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/system_info.h"
#include "foundation/text_helpers.h"
#include "platform/file_io.h"

namespace qir8::foundation {
namespace fs = std::filesystem;

namespace {

void SetAbort() { CurrentCalc().AbortFlag = 1; }

DataFile& Shared() { return ProgramState.DataTextFile; }

std::string ReadShared() {
  std::string line;
  Shared().ReadLine(&line);
  return line;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char SeparatorFor(const std::string& text) {
  bool back = text.find('\\') != std::string::npos;
  bool forward = text.find('/') != std::string::npos;
  return back && !forward ? '\\' : '/';
}

// Makes a temporary file beside target (same directory, so the final rename stays on one file
// system) with the permissions target has or a new file would get. -1 on failure.
int MakeTempBeside(const fs::path& target, std::string* tempPath) {
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return -1;
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) { /* the default mode of the temporary file stays */ }
  *tempPath = buf.data();
  return fd;
}

// Writes target through a temporary file beside it, renamed over target when complete.
class AtomicTarget {
 public:
  explicit AtomicTarget(const fs::path& target) : target_(target) {
    fd_ = MakePartialOutput([&](std::string* temp) {
      const int fd = MakeTempBeside(target, temp);
      temp_ = *temp;
      return fd;
    });
  }
  ~AtomicTarget() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) {
      std::error_code ec;
      fs::remove(temp_, ec);
      ForgetPartialOutput(temp_);
    }
  }
  int fd() const { return fd_; }
  bool Commit() {
    if (fd_ < 0) return false;
    bool ok = platform::SyncFile(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || CommitPartialOutput(temp_, target_.string()) != 0) return false;
    temp_.clear();
    return true;
  }

 private:
  fs::path target_;
  std::string temp_;
  int fd_ = -1;
};

// Opens an existing regular file for reading without blocking on a FIFO or a device: -1 for
// anything that is not a regular file (errno EINVAL) or cannot be opened.
int OpenRegularForReading(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const char* data, size_t n) {
  return platform::WriteAll(fd, data, n) == static_cast<ssize_t>(n);
}

// Bytes a writing DataFile collects before it hands them to the file (stdio's block size).
constexpr size_t kDataFileBuffer = 4096;

// Copies source into target through a temporary file; false when either side fails.
bool CopyBytes(const fs::path& source, const fs::path& target, size_t blockSize,
               bool* openFailed) {
  *openFailed = false;
  int in = OpenRegularForReading(source);
  if (in < 0) {
    *openFailed = true;
    return false;
  }
  AtomicTarget out(target);
  if (out.fd() < 0) {
    ::close(in);
    *openFailed = true;
    return false;
  }
  std::vector<char> buf(blockSize);
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0) {
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!WriteAll(out.fd(), buf.data(), static_cast<size_t>(r))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok && out.Commit();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DataFile

DataFile::~DataFile() { Discard(); }

DataFile::DataFile(DataFile&& other) noexcept { *this = std::move(other); }

DataFile& DataFile::operator=(DataFile&& other) noexcept {
  if (this == &other) return *this;
  Discard();
  file_ = other.file_;
  fd_ = other.fd_;
  buffer_ = std::move(other.buffer_);
  path_ = std::move(other.path_);
  tempPath_ = std::move(other.tempPath_);
  writing_ = other.writing_;
  failed_ = other.failed_;
  error_ = other.error_;
  checksum_ = other.checksum_;
  written_ = other.written_;
  other.file_ = nullptr;
  other.fd_ = -1;
  other.buffer_.clear();
  other.tempPath_.clear();
  other.writing_ = false;
  other.failed_ = false;
  return *this;
}

bool DataFile::OpenWith(const std::string& path, Mode mode) {
  Discard();
  path_ = path;
  failed_ = false;
  error_ = 0;
  checksum_ = kChecksumStart;
  written_ = FileStamp();
  writing_ = mode != Mode::kRead;
  buffer_.clear();
  const fs::path native = NativePath(path);
  switch (mode) {
    case Mode::kRead: {
      // Only regular files are read: a FIFO or a device under a data file's name would block or
      // never end.
      const int fd = OpenRegularForReading(native);
      if (fd >= 0) {
        file_ = fdopen(fd, "rb");
        if (!file_) ::close(fd);
      }
      break;
    }
    case Mode::kCreate: {
      fd_ = MakePartialOutput([&](std::string* temp) {
        const int fd = MakeTempBeside(native, temp);
        if (fd >= 0) tempPath_ = *temp;
        return fd;
      });
      break;
    }
    case Mode::kCreateDirect:
      fd_ = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      break;
    case Mode::kAppend:
      fd_ = ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
      break;
  }
  if (!IsOpen()) {
    error_ = errno;
    writing_ = false;
    SetAbort();
    return false;
  }
  if (writing_) buffer_.reserve(kDataFileBuffer);
  return true;
}

bool DataFile::OpenRead(const std::string& path) { return OpenWith(path, Mode::kRead); }
bool DataFile::Create(const std::string& path) { return OpenWith(path, Mode::kCreate); }
bool DataFile::CreateDirect(const std::string& path) { return OpenWith(path, Mode::kCreateDirect); }
bool DataFile::OpenAppend(const std::string& path) { return OpenWith(path, Mode::kAppend); }

void DataFile::MarkFailed(int err) {
  if (!failed_ && error_ == 0) error_ = err;
  failed_ = true;
  SetAbort();
}

bool DataFile::Flush() {
  if (buffer_.empty()) return !failed_;
  if (!failed_) checksum_ = ContinueChecksum(checksum_, buffer_.data(), buffer_.size());
  const bool ok = !failed_ && WriteAll(fd_, buffer_.data(), buffer_.size());
  const int err = errno;
  buffer_.clear();
  if (!ok) MarkFailed(err);
  return ok;
}

bool DataFile::Close() {
  if (!IsOpen()) return true;
  bool ok = !failed_;
  int err = 0;
  auto fail = [&](int e) {
    if (ok && err == 0) err = e;
    ok = false;
  };
  if (file_) {
    if (std::fclose(file_) != 0) fail(errno);
    file_ = nullptr;
  } else {
    if (!Flush()) ok = false;
    if (ok && !tempPath_.empty()) {
      if (const int e = platform::SyncFile(fd_); e != 0) fail(e);
    }
    // The file as written: the rename below keeps its size and time.
    struct stat st {};
    if (ok && ::fstat(fd_, &st) == 0) {
      written_.present = true;
      written_.size = static_cast<uint64_t>(st.st_size);
      written_.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      written_.checksum = checksum_;
    }
    if (::close(fd_) != 0) fail(errno);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    if (ok) {
      if (const int e = CommitPartialOutput(tempPath_, NativePath(path_).string()); e != 0) fail(e);
    }
    if (!ok) {
      std::error_code ec;
      fs::remove(tempPath_, ec);
      ForgetPartialOutput(tempPath_);
    }
    tempPath_.clear();
  }
  writing_ = false;
  if (!ok) {
    written_ = FileStamp();
    MarkFailed(err);
  }
  return ok;
}

void DataFile::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!tempPath_.empty()) {
    std::error_code ec;
    fs::remove(tempPath_, ec);
    ForgetPartialOutput(tempPath_);
    tempPath_.clear();
  }
  writing_ = false;
}

bool DataFile::AtEnd() {
  if (!file_ || writing_) return true;
  int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

bool DataFile::WriteLine(const std::string& text) {
  if (fd_ < 0 || !writing_) {
    MarkFailed();
    return false;
  }
  if (failed_) return false;  // the first failure was reported; the file will not be kept
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kDataFileBuffer) return Flush();
  return true;
}

bool DataFile::WriteText(const std::string& text) {
  if (fd_ < 0 || !writing_) {
    MarkFailed();
    return false;
  }
  if (failed_) return false;  // the first failure was reported; the file will not be kept
  buffer_.append(text);
  return Flush();
}

bool DataFile::ReadLine(std::string* line) {
  line->clear();
  if (!file_) {
    MarkFailed();
    return false;
  }
  for (;;) {
    int c = std::fgetc(file_);
    if (c == EOF) break;
    if (c == '\n') break;
    if (c == '\r') {
      int next = std::fgetc(file_);
      if (next != '\n' && next != EOF) std::ungetc(next, file_);
      break;
    }
    line->push_back(static_cast<char>(c));
  }
  if (std::ferror(file_)) {
    line->clear();
    MarkFailed(errno);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Writers

void WriteDataLine(const std::string& text) { Shared().WriteLine(text); }
void WriteDataString(const std::string& text) { WriteDataLine(text); }
void WriteDataInteger(int32_t n) { WriteDataLine(IntStr(n)); }

std::string DataRealText(Real x) {
  if (!std::isfinite(x)) x = 0;  // nothing undefined reaches a file
  // Integral values below 1 as short integers; those too large for an integer fall through to the
  // exponent form below.
  if (x < 1 && std::fabs(x - RoundHalfEven(x)) < 1e-10L && x > -1e18L)
    return IntStr(static_cast<int64_t>(RoundHalfEven(x)));
  // Seven decimals with '.', whatever DecimalsSetting and the locale say, so that a project written
  // under one setting reads back the same under any other.
  int32_t before, after;
  SignificantLayout(&before, &after, 3, x);
  std::string s = RealStrFixedRaw(std::fabs(x) < 1e-8L ? 0 : x, before, 7);
  return TrimBlanks(s);
}

void WriteDataReal(Real x) { WriteDataLine(DataRealText(x)); }

namespace {

__extension__ typedef unsigned __int128 KeptWide;

// What DataRealText's fixed form with its read-back gives for 1e-8 <= |x| < 1e9, worked out in
// integers without writing the text; false where it is not worked out here (the caller then writes
// and reads the line). The line holds x rounded twice: first to the 18 significant digits of its
// decimal form (to nearest), then those digits half away from zero to seven decimals. With
// y = |x| * 1e7 = F + f (F whole, 0 <= f < 1) and the 18th digit at 10^-j of y's unit (j = 18 -
// digits of F), the line ends in F + 1 exactly when f > 1/2 - 10^-j / 2: f is a binary fraction,
// so it never equals that bound. The line read back is the long double nearest to that number of
// ten-millionths over 1e7, which the division of the two exact long doubles gives as well.
bool KeptFixedByIntegers(Real x, Real* kept) {
  if constexpr (std::numeric_limits<Real>::digits != 64) {
    return false;
  } else {
    const Real a = std::fabs(x);
    if (!(a >= 1e-8L && a < 1e9L)) return false;
    int binaryExponent = 0;
    const Real fraction = std::frexp(a, &binaryExponent);  // a = fraction * 2^binaryExponent
    const uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 64));
    const int k = 64 - binaryExponent;  // a = m / 2^k, 34 <= k <= 90
    const KeptWide p = static_cast<KeptWide>(m) * 10000000u;
    const KeptWide whole = p >> k;
    if (whole == 0) return false;  // below 1e-7: through the line
    const KeptWide rest = p & ((KeptWide{1} << k) - 1);  // f = rest / 2^k
    uint64_t tenToJ = 100'000'000'000'000'000;  // 10^(18 - digits of F); F < 1e16 fits 64 bits
    for (uint64_t w = static_cast<uint64_t>(whole); w >= 10; w /= 10) tenToJ /= 10;
    // up: 2 * 10^j * rest > (10^j - 1) * 2^k, compared without overflow
    const KeptWide twoTen = 2 * static_cast<KeptWide>(tenToJ);
    bool up;
    if (k <= 64) {
      up = twoTen * rest > (static_cast<KeptWide>(tenToJ - 1) << k);
    } else {
      const int s = k - 64;
      const KeptWide high = twoTen * (rest >> s);
      const KeptWide bound = static_cast<KeptWide>(tenToJ - 1) << 64;
      if (high >= bound)
        up = true;
      else if (bound - high >= twoTen)
        up = false;
      else
        up = twoTen * (rest & ((KeptWide{1} << s) - 1)) > ((bound - high) << s);
    }
    const Real value = static_cast<Real>(static_cast<uint64_t>(whole + (up ? 1 : 0))) / 1e7L;
    *kept = x < 0 ? -value : value;
    return true;
  }
}

}  // namespace

Real DataRealKept(Real x) {
  // The cases of DataRealText: no number and integral values below 1 as whole numbers, tiny values
  // as 0 (never -0), ordinary ones by their seven decimals; the rest through the line itself.
  if (!std::isfinite(x)) return 0;
  if (x < 1 && std::fabs(x - RoundHalfEven(x)) < 1e-10L && x > -1e18L)
    return static_cast<Real>(static_cast<int64_t>(RoundHalfEven(x)));
  if (std::fabs(x) < 1e-8L) return 0;
  Real kept;
  if (KeptFixedByIntegers(x, &kept)) return kept;
  return DataTextToReal(DataRealText(x));
}

bool DataFileKeeps(Real x, Real* kept) {
  *kept = x;
  if (!std::isfinite(x)) return false;
  const Real line = DataRealKept(x);
  if (line == x) return true;
  if ((line < 0) != (x < 0) || (line == 0) != (x == 0)) return false;
  if (!(std::fabs(line - x) <= 1e-6L * std::fabs(x))) return false;
  *kept = line;
  return true;
}

bool DataFileKeeps(Real x) {
  Real kept;
  return DataFileKeeps(x, &kept);
}

void WriteDataBool(bool flag) { WriteDataLine(flag ? "TRUE" : "FALSE"); }

void WriteDataFields4(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d) {
  WriteDataLine(a + "|" + b + "|" + c + "|" + d + "|");
}

void WriteDataFields6(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f) {
  WriteDataLine(a + "|" + b + "|" + c + "|" + d + "|" + e + "|" + f + "|");
}

void WriteDataFields8(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f,
                      const std::string& g, const std::string& h) {
  WriteDataLine(a + "|" + b + "|" + c + "|" + d + "|" + e + "|" + f + "|" + g + "|" + h + "|");
}

void WriteDataTextFlush(const std::string& text) { Shared().WriteText(text); }

void WriteDataFileHeader() {
  const std::string rule(65, '-');
  WriteDataLine(rule);
  WriteDataLine(ProgramState.ProgramTitle + "   V " + FileVersionStr(""));
  WriteDataLine("Version " + ProgramState.ProgramVersion);
  WriteDataLine(rule);
  for (int i = 1; i <= 3; ++i) WriteDataLine(foundation::CurrentProject().CommentLines[i]);
}

// ---------------------------------------------------------------------------------------------
// Readers

Real DataTextToReal(const std::string& text, bool* valid) {
  return TextToReal(CommasToDots(TrimRight(text)), valid);
}

void ReadDataLine(std::string* text) { *text = ReadShared(); }

void ReadDataFields4(std::string* a, std::string* b, std::string* c, std::string* d) {
  const std::string line = ReadShared();
  std::string* out[4] = {a, b, c, d};
  size_t from = 0;
  bool missing = false;
  for (auto* field : out) {
    size_t bar = missing ? std::string::npos : line.find('|', from);
    if (bar == std::string::npos) {
      missing = true;
      field->clear();
      continue;
    }
    *field = line.substr(from, bar - from);
    from = bar + 1;
  }
}

void ReadDataChar(char* c) {
  const std::string line = ReadShared();
  *c = line.empty() ? ' ' : line[0];
}

void ReadDataInteger(int32_t* n) { *n = TextToInt(TrimRight(ReadShared())); }
void ReadDataLongint(int32_t* n) { ReadDataInteger(n); }

void ReadDataWord(uint16_t* n) {
  int32_t v = TextToInt(TrimRight(ReadShared()));
  *n = v >= 0 && v <= 0xFFFF ? static_cast<uint16_t>(v) : 0;
}

void ReadDataReal(Real* x) { *x = DataTextToReal(ReadShared()); }

void ReadDataDouble(double* x) { *x = static_cast<double>(DataTextToReal(ReadShared())); }

void ReadDataBoolTrue(uint8_t* flag) {
  const std::string line = UpperStr(ReadShared());
  if (CurrentCalc().AbortFlag) return;
  *flag = line == "TRUE" ? 1 : 0;
}

void ReadDataBoolNotFalse(uint8_t* flag) {
  const std::string line = UpperStr(ReadShared());
  if (CurrentCalc().AbortFlag) return;
  *flag = line == "FALSE" ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Directories and files

// A directory ready for a file name to be appended: a separator is added unless the text already
// ends in one or in a drive colon ("C:"). Every other last character gets one, so that directories
// ending in '-', '.', '~', an accented letter and the like still join to a real path.
std::string AddBackslash(const std::string& dir) {
  std::string t = TrimBlanks(dir);
  if (t.empty()) return t;
  const char c = t.back();
  if (!IsSeparator(c) && c != ':') t.push_back(SeparatorFor(t));
  return t;
}

std::string AddBackslashAfterDrive(const std::string& dir) {
  std::string t = AddBackslash(dir);
  if (!t.empty() && t.back() == ':') t.push_back('\\');
  return t;
}

std::string RemoveTrailingBackslash(const std::string& dir) {
  if (dir.size() > 1 && IsSeparator(dir.back())) return dir.substr(0, dir.size() - 1);
  return dir;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (!name.empty() && IsSeparator(name[0])) return name;
  if (IsSeparator(dir.back())) return dir + name;
  return dir + SeparatorFor(dir) + name;
}

fs::path NativePath(const std::string& path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return fs::path(p);
}

namespace {

fs::path DirPath(const std::string& dir) {
  std::string t = TrimBlanks(dir);
  return t.empty() ? fs::path(".") : NativePath(t);
}

}  // namespace

// IsDirWritable is defined after the end-signal watcher: its probe file is one of the partial
// outputs an end signal removes.

namespace {
// What the end-signal watcher shares with the rest of the program. It is made once and never
// freed: the watcher may run while the exit handlers free the program's static objects.
struct EndSignalShared {
  std::mutex mutex;                         // guards the members below (the watcher reads them)
  std::string processFolder;                // the folder for the present TempDir
  std::string processFolderFor;             // the TempDir it was made for
  std::vector<std::string> processFolders;  // every folder made, removed at the end
  std::vector<std::string> partialOutputs;  // files being written beside their targets
};

EndSignalShared& Shared_() {
  static EndSignalShared* const shared = new EndSignalShared;
  return *shared;
}

int g_signalPipe[2] = {-1, -1};             // the handler's end [1], the watcher's end [0]
pid_t g_watchedPid = 0;                     // the process whose watcher reads the pipe
volatile sig_atomic_t g_endSignal = 0;      // the end signal received, 0 before any

// Removes the process folders and the partial outputs; the caller holds the mutex.
void RemoveLeftoversLocked(EndSignalShared& shared) {
  std::error_code ec;
  for (const std::string& folder : shared.processFolders) fs::remove_all(folder, ec);
  shared.processFolders.clear();
  shared.processFolder.clear();
  shared.processFolderFor.clear();
  for (const std::string& path : shared.partialOutputs) ::unlink(path.c_str());
  shared.partialOutputs.clear();
}

// Ends the process by sig as its default action does. The caller holds the mutex and never
// gives it back: nothing else of the program makes or renames a file any more.
[[noreturn]] void EndBySignalLocked(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::kill(::getpid(), sig);
  // An unblocked signal sent to the own process is delivered before kill returns; should it not
  // end the process, the code still tells of the signal.
  ::_exit(128 + sig);
}

// Once an end signal came, nothing more is made or put in place: the first writer to take the lock
// after it ends the process as the watcher does (which, on a busy machine, may not have run yet
// while the program goes on to its next file).
void EndIfSignalledLocked(EndSignalShared& shared) {
  const int sig = g_endSignal;
  if (sig == 0) return;
  RemoveLeftoversLocked(shared);
  EndBySignalLocked(sig);
}

// Only async-signal-safe calls: the watcher thread does the removal. A child forked without a
// new program has no watcher; it ends as the signal's default says.
extern "C" void ForwardEndSignal(int sig) {
  const int saved = errno;
  if (::getpid() != g_watchedPid) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = saved;
    return;
  }
  if (g_endSignal == 0) g_endSignal = sig;
  const unsigned char byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

void WatchEndSignals() {
  EndSignalShared& shared = Shared_();
  unsigned char byte = 0;
  for (;;) {
    const ssize_t n = ::read(g_signalPipe[0], &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return;  // the pipe is gone: nothing to watch
  }
  // Held until the process ends: a normal end that comes now waits for the signal's.
  shared.mutex.lock();
  RemoveLeftoversLocked(shared);
  EndBySignalLocked(byte);
}
}  // namespace

std::string ProcessTempFolder() {
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  std::error_code ec;
  if (!shared.processFolder.empty() && shared.processFolderFor == ProgramState.TempDir &&
      fs::is_directory(shared.processFolder, ec))
    return shared.processFolder;
  fs::path base = NativePath(ProgramState.TempDir);
  if (ProgramState.TempDir.empty() || !fs::is_directory(base, ec)) base = fs::temp_directory_path(ec);
  if (ec) return {};
  const fs::path folder = base / ("qir8-" + std::to_string(::getpid()));
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return {};
  shared.processFolder = folder.string();
  shared.processFolderFor = ProgramState.TempDir;
  if (std::find(shared.processFolders.begin(), shared.processFolders.end(), shared.processFolder) ==
      shared.processFolders.end())
    shared.processFolders.push_back(shared.processFolder);
  return shared.processFolder;
}

void RemoveProcessTempFolder() {
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  std::error_code ec;
  for (const std::string& folder : shared.processFolders) fs::remove_all(folder, ec);
  shared.processFolders.clear();
  shared.processFolder.clear();
  shared.processFolderFor.clear();
}

int MakePartialOutput(const std::function<int(std::string* path)>& make) {
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  EndIfSignalledLocked(shared);
  std::string path;
  const int fd = make(&path);
  if (fd >= 0 && !path.empty()) shared.partialOutputs.push_back(path);
  EndIfSignalledLocked(shared);
  return fd;
}

int CommitPartialOutput(const std::string& partial, const std::string& target) {
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  EndIfSignalledLocked(shared);
  const int err = platform::RenameFile(partial, target);
  auto& list = shared.partialOutputs;
  const auto it = std::find(list.rbegin(), list.rend(), partial);
  if (err == 0 && it != list.rend()) list.erase(std::next(it).base());
  return err;
}

void RegisterPartialOutput(const std::string& path) {
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  shared.partialOutputs.push_back(path);
}

void ForgetPartialOutput(const std::string& path) {
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  auto& list = shared.partialOutputs;
  const auto it = std::find(list.rbegin(), list.rend(), path);
  if (it != list.rend()) list.erase(std::next(it).base());
}

bool IsDirWritable(const std::string& dir) {
  // The probe is made and removed under the watcher's lock, registered as a partial output in
  // between: an end signal at any point leaves no probe behind.
  const std::string pattern = (DirPath(dir) / "x.$$$.XXXXXX").string();
  std::string probe;
  const int fd = MakePartialOutput([&](std::string* path) {
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int made = ::mkstemp(buf.data());
    if (made >= 0) *path = probe = buf.data();
    return made;
  });
  if (fd < 0) return false;
  ::close(fd);
  EndSignalShared& shared = Shared_();
  std::lock_guard<std::mutex> lock(shared.mutex);
  EndIfSignalledLocked(shared);
  ::unlink(probe.c_str());
  auto& list = shared.partialOutputs;
  const auto it = std::find(list.rbegin(), list.rend(), probe);
  if (it != list.rend()) list.erase(std::next(it).base());
  return true;
}

bool RemoveProcessTempFolderOnEndSignals() {
  static std::once_flag once;
  static bool installed = false;
  std::call_once(once, [] {
    Shared_();
    if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
    g_watchedPid = ::getpid();
    struct sigaction action = {};
    action.sa_handler = ForwardEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
      // A signal the starter chose to ignore (nohup) stays ignored.
      struct sigaction old = {};
      if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      ::sigaction(sig, &action, nullptr);
    }
    // A write beyond the file-size limit fails with EFBIG, as a write to a full disk fails:
    // the writer reports it and removes its partial file, instead of the process dying silently.
    ::signal(SIGXFSZ, SIG_IGN);
    std::thread(WatchEndSignals).detach();
    installed = true;
  });
  return installed;
}

int ProgramEndCode(int code) {
  EndSignalShared& shared = Shared_();
  // Waits for a watcher that is handling a signal: it ends the process.
  shared.mutex.lock();
  const int sig = g_endSignal;
  if (sig != 0) {
    RemoveLeftoversLocked(shared);
    EndBySignalLocked(sig);
  }
  shared.mutex.unlock();
  return code;
}

bool DirExists(const std::string& dir) {
  std::error_code ec;
  return fs::is_directory(DirPath(dir), ec);
}

bool DirCanBeEntered(const std::string& dir) {
  std::error_code ec;
  fs::path p = DirPath(dir);
  return fs::is_directory(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

bool FileExistsOpen(const std::string& fileName) {
  if (TrimBlanks(fileName).empty()) return false;
  fs::path p = NativePath(fileName);
  // A FIFO or a device named like a data file is no readable file (opening a FIFO would block).
  const int fd = OpenRegularForReading(p);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void EraseFileIfExists(const std::string& fileName) {
  if (!FileExistsOpen(fileName)) return;
  std::error_code ec;
  fs::remove(NativePath(fileName), ec);
}

bool MaskMatches(const std::string& mask, const std::string& name) {
  if (mask == "*.*" || mask == "*") return true;
  const std::string m = UpperStr(mask), n = UpperStr(name);
  size_t mi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
      ++mi;
      ++ni;
    } else if (mi < m.size() && m[mi] == '*') {
      star = mi++;
      mark = ni;
    } else if (star != std::string::npos) {
      mi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') ++mi;
  return mi == m.size();
}

std::vector<std::string> FindFilesByMask(const std::string& dir, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(DirPath(dir), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (MaskMatches(mask, name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void EraseFilesByMask(const std::string& dir, const std::string& mask) {
  const fs::path base = DirPath(dir);
  bool first = true;
  for (const auto& name : FindFilesByMask(dir, mask)) {
    std::error_code ec;
    fs::remove(base / name, ec);
    if (ec && !first) return;
    first = false;
  }
}

void CopyFileBlocks(const std::string& source, const std::string& target) {
  bool openFailed = false;
  if (!CopyBytes(NativePath(source), NativePath(target), 2048, &openFailed)) SetAbort();
}

void CopyFileBuffered(const std::string& source, const std::string& target) {
  fs::path to = NativePath(target);
  std::error_code ec;
  if (TrimBlanks(target).empty() || fs::is_directory(to, ec))
    to = (TrimBlanks(target).empty() ? fs::path(".") : to) / NativePath(source).filename();
  bool openFailed = false;
  CopyBytes(NativePath(source), to, 8192, &openFailed);
}

void CopyFileIntoDir(const std::string& source, const std::string& targetPath) {
  if (!FileExistsOpen(source)) return;
  std::string dir = ExtractDirPart(targetPath);
  CopyFileBuffered(source, dir.empty() ? std::string(".") : dir);
}

void CopyFilesByMask(const std::string& mask, const std::string& sourceDir,
                     const std::string& targetDir) {
  const auto names = FindFilesByMask(sourceDir, mask);
  if (names.empty()) {
    SetAbort();
    return;
  }
  CurrentCalc().AbortFlag = 0;
  const fs::path from = DirPath(sourceDir), to = DirPath(targetDir);
  for (const auto& name : names) {
    bool openFailed = false;
    CopyBytes(from / name, to / name, 8192, &openFailed);
  }
}

bool HasFileAttr(const std::string& fileName, uint32_t attributes) {
  struct stat st {};
  fs::path p = NativePath(fileName);
  if (::stat(p.c_str(), &st) != 0) return false;
  uint32_t have = 0;
  if (::access(p.c_str(), W_OK) != 0) have |= kAttrReadOnly;
  if (!p.filename().empty() && p.filename().string()[0] == '.') have |= 0x02;  // hidden
  if (S_ISDIR(st.st_mode)) have |= kAttrDirectory;
  if (S_ISREG(st.st_mode)) have |= 0x20;  // archive
  return (have & attributes) == attributes;
}

// ---------------------------------------------------------------------------------------------
// Path splitting

namespace {

size_t DirEnd(const std::string& path) {
  size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

std::string ExtractDirPart(const std::string& path) { return path.substr(0, DirEnd(path)); }

std::string ExtractNameNoExt(const std::string& path) {
  std::string name = path.substr(DirEnd(path));
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string RemoveFileExt(const std::string& path) {
  return ExtractDirPart(path) + ExtractNameNoExt(path);
}

std::string ExtractBaseName(const std::string& path) {
  std::string t = path;
  size_t dot = t.rfind('.');
  if (dot != std::string::npos && dot + 1 < t.size()) {
    t.resize(dot);
  } else if (dot != std::string::npos && dot + 1 == t.size() && t.size() > 1) {
    // The final '.' does not count: look for an earlier one.
    size_t earlier = t.rfind('.', dot - 1);
    if (earlier != std::string::npos) t.resize(earlier);
  }
  size_t sep = t.find_last_of("\\/");
  if (sep != std::string::npos) t.erase(0, sep + 1);
  size_t colon = t.rfind(':');
  if (colon != std::string::npos) t.erase(0, colon + 1);
  return t;
}

std::string ExtractExtAfterFirstDot(const std::string& text) {
  size_t dot = text.find('.');
  return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

}  // namespace qir8::foundation
