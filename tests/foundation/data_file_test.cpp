#include "foundation/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "foundation/calc_state.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/system_info.h"
#include "support/scripted_dialogs.h"
#include "fresh_state.h"
#include "support/test_support.h"

namespace qir8::foundation {
namespace {

namespace fs = std::filesystem;

class DataFileTest : public FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    dir_ = fs::temp_directory_path() /
           ("qir8_data_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    ProgramState.DataTextFile.Discard();
    fs::remove_all(dir_);
    FreshState::TearDown();
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  static void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path dir_;
};

TEST_F(DataFileTest, EveryLineKindWrittenAndReadBack) {
  const std::string path = PathOf("gear.qr8");
  ASSERT_TRUE(ProgramState.DataTextFile.Create(path));
  WriteDataLine("text \x84");
  WriteDataString("");
  WriteDataInteger(-42);
  WriteDataReal(0);
  WriteDataReal(1);
  WriteDataReal(-1);
  WriteDataReal(-20);
  WriteDataReal(0.5L);
  WriteDataReal(-3.25L);
  WriteDataReal(123.456789012L);
  WriteDataReal(1E30L);
  WriteDataReal(-1E30L);  // integral, below 1 and too large for an integer
  WriteDataBool(true);
  WriteDataBool(false);
  WriteDataFields4("10", "20", "700", "500");
  WriteDataFields6("a", "b", "c", "d", "e", "f");
  WriteDataFields8("1", "2", "3", "4", "5", "6", "7", "8");
  WriteDataLine("N");
  WriteDataTextFlush("tail");
  ASSERT_FALSE(fs::exists(path));  // nothing replaces the target before the file is complete
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);

  EXPECT_EQ(qir8::testing::ReadFileBytes(path),
            "text \x84\r\n\r\n-42\r\n0\r\n1.0000000\r\n-1\r\n-20\r\n0.5000000\r\n-3.2500000\r\n"
            "123.4567890\r\n1E30\r\n-1E30\r\nTRUE\r\nFALSE\r\n10|20|700|500|\r\na|b|c|d|e|f|\r\n"
            "1|2|3|4|5|6|7|8|\r\nN\r\ntail");

  ASSERT_TRUE(ProgramState.DataTextFile.OpenRead(path));
  std::string s, a, b, c, d;
  int32_t i = 0;
  Real r = 0;
  uint8_t flag = 7;
  char ch = 0;
  ReadDataLine(&s);
  EXPECT_EQ(s, "text \x84");
  ReadDataLine(&s);
  EXPECT_EQ(s, "");
  ReadDataInteger(&i);
  EXPECT_EQ(i, -42);
  const Real reals[] = {0, 1, -1, -20, 0.5L, -3.25L, 123.456789L, 1E30L, -1E30L};
  for (Real expected : reals) {
    ReadDataReal(&r);
    EXPECT_NEAR(static_cast<double>(r / (expected == 0 ? 1 : expected)), expected == 0 ? 0 : 1, 1e-9);
  }
  ReadDataBoolTrue(&flag);
  EXPECT_EQ(flag, 1);
  ReadDataBoolNotFalse(&flag);
  EXPECT_EQ(flag, 0);
  ReadDataFields4(&a, &b, &c, &d);
  EXPECT_EQ(a + "," + b + "," + c + "," + d, "10,20,700,500");
  ReadDataLine(&s);
  ReadDataLine(&s);
  ReadDataChar(&ch);
  EXPECT_EQ(ch, 'N');
  ReadDataLine(&s);
  EXPECT_EQ(s, "tail");
  EXPECT_TRUE(ProgramState.DataTextFile.AtEnd());
  // Past the end: empty lines, no error.
  ReadDataInteger(&i);
  EXPECT_EQ(i, 0);
  ReadDataBoolTrue(&flag);
  EXPECT_EQ(flag, 0);
  ReadDataBoolNotFalse(&flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(ProgramState.DataTextFile.Close());
}

TEST_F(DataFileTest, RealsAreWrittenWithAPointWhateverTheSettings) {
  ProgramState.DecimalsSetting = 0;
  EXPECT_EQ(DataRealText(2.5L), "2.5000000");
  ProgramState.DecimalsSetting = 9;
  EXPECT_EQ(DataRealText(2.5L), "2.5000000");
  EXPECT_EQ(DataRealText(20), "20.0000000");
  EXPECT_EQ(DataRealText(-1e-9L), "0.0000000");
}

TEST_F(DataFileTest, ReadersAcceptCommasLineEndsAndOddValues) {
  const std::string path = PathOf("in.txt");
  Spit(path, "3,25\n1,234,5\n\r\ntrue\ryes\r\nno\n10|20\nTRUE\n70000\n4.5 \n");
  ASSERT_TRUE(ProgramState.DataTextFile.OpenRead(path));
  Real r = -1;
  ReadDataReal(&r);
  EXPECT_EQ(r, 3.25L);
  ReadDataReal(&r);
  EXPECT_EQ(r, 0);
  ReadDataReal(&r);
  EXPECT_EQ(r, 0);
  uint8_t flag = 0;
  ReadDataBoolTrue(&flag);
  EXPECT_EQ(flag, 1);
  ReadDataBoolTrue(&flag);
  EXPECT_EQ(flag, 0);
  ReadDataBoolNotFalse(&flag);
  EXPECT_EQ(flag, 1);
  std::string a, b, c, d = "x";
  ReadDataFields4(&a, &b, &c, &d);
  EXPECT_EQ(a, "10");
  EXPECT_EQ(b + c + d, "");
  double dbl = 0;
  ReadDataDouble(&dbl);
  EXPECT_EQ(dbl, 0);  // "TRUE" is no number
  uint16_t w = 5;
  ReadDataWord(&w);
  EXPECT_EQ(w, 0);  // out of range for a word
  ReadDataReal(&r);
  EXPECT_EQ(r, 4.5L);  // a trailing blank does not lose the value
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
}

TEST_F(DataFileTest, LongRecordLinesSplitWhole) {
  // Separators beyond position 255 are found; fields are not cut.
  const std::string a(200, 'a'), b(100, 'b'), c(300, 'c');
  const std::string path = PathOf("long.txt");
  ASSERT_TRUE(ProgramState.DataTextFile.Create(path));
  WriteDataFields4(a, b, c, "d");
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  ASSERT_TRUE(ProgramState.DataTextFile.OpenRead(path));
  std::string ra, rb, rc, rd;
  ReadDataFields4(&ra, &rb, &rc, &rd);
  EXPECT_EQ(ra, a);
  EXPECT_EQ(rb, b);
  EXPECT_EQ(rc, c);
  EXPECT_EQ(rd, "d");
}

TEST_F(DataFileTest, FailuresSetAbortFlagAndKeepTheOldFile) {
  const std::string path = PathOf("keep.qr8");
  Spit(path, "old contents\r\n");
  ASSERT_TRUE(ProgramState.DataTextFile.Create(path));
  WriteDataLine("new");
  ProgramState.DataTextFile.Discard();
  EXPECT_EQ(qir8::testing::ReadFileBytes(path), "old contents\r\n");

  // A write error (a full device) is seen at the latest when the file is closed.
  ASSERT_TRUE(ProgramState.DataTextFile.CreateDirect("/dev/full"));
  for (int k = 0; k < 2000; ++k) WriteDataLine("0123456789");
  EXPECT_FALSE(ProgramState.DataTextFile.Close());
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);

  CurrentCalc().AbortFlag = 0;
  EXPECT_FALSE(ProgramState.DataTextFile.Create(PathOf("missing/dir/x.qr8")));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  CurrentCalc().AbortFlag = 0;
  std::string line = "x";
  ReadDataLine(&line);  // nothing open
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(line, "");
  uint8_t flag = 1;
  ReadDataBoolTrue(&flag);  // a failed read leaves the flag as it was
  EXPECT_EQ(flag, 1);
  EXPECT_FALSE(ProgramState.DataTextFile.OpenRead(PathOf("nothing.txt")));
  EXPECT_FALSE(ProgramState.DataTextFile.OpenRead(dir_.string()));
}

TEST_F(DataFileTest, HeaderHasSevenLines) {
  ProgramState.ProgramTitle = "QIR8 - Ravigneux Gear Set";
  ProgramState.ProgramVersion = "1.0";
  foundation::CurrentProject().CommentLines[1] = "first";
  foundation::CurrentProject().CommentLines[3] = "third";
  const std::string path = PathOf("h.qr8");
  ASSERT_TRUE(ProgramState.DataTextFile.Create(path));
  WriteDataFileHeader();
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  const std::string rule(65, '-');
  EXPECT_EQ(qir8::testing::ReadFileBytes(path), rule + "\r\nQIR8 - Ravigneux Gear Set   V " + FileVersionStr("") +
                             "\r\nVersion 1.0\r\n" + rule + "\r\nfirst\r\n\r\nthird\r\n");
}

TEST_F(DataFileTest, HelpersLeaveAnOpenDataFileAlone) {
  const std::string data = PathOf("open.qr8");
  const std::string other = PathOf("other.txt");
  Spit(other, "x");
  ASSERT_TRUE(ProgramState.DataTextFile.Create(data));
  WriteDataLine("one");
  EraseFileIfExists(other);
  EXPECT_FALSE(fs::exists(other));
  EXPECT_TRUE(FileExistsOpen(data) || !fs::exists(data));
  EXPECT_TRUE(IsDirWritable(dir_.string()));
  WriteDataLine("two");
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  EXPECT_EQ(qir8::testing::ReadFileBytes(data), "one\r\ntwo\r\n");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);

  // The same while a file is being read: the read goes on where it was.
  Spit(other, "y");
  ASSERT_TRUE(ProgramState.DataTextFile.OpenRead(data));
  std::string line;
  ReadDataLine(&line);
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(FileExistsOpen(other));
  CopyFileBlocks(other, PathOf("copy.txt"));
  fs::create_directories(dir_ / "sub");
  CopyFilesByMask("*.txt", dir_.string(), PathOf("sub"));
  EXPECT_TRUE(fs::exists(PathOf("sub/copy.txt")));
  EraseFilesByMask(dir_.string(), "copy.*");
  EraseFileIfExists(other);
  EXPECT_FALSE(fs::exists(other));
  ReadDataLine(&line);
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(ProgramState.DataTextFile.IsOpen());
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
}

TEST_F(DataFileTest, GarbageReadsAsValuesNeverAsFailure) {
  // Any bytes at all (NULs, lone CRs, high bytes, no final line end) read as lines; numbers that
  // cannot be read are 0, nothing undefined comes back and no error is raised.
  std::string bytes;
  uint32_t seed = 12345;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(seed >> 16));
  }
  const std::string path = PathOf("garbage.qr8");
  Spit(path, bytes);
  ASSERT_TRUE(ProgramState.DataTextFile.OpenRead(path));
  for (int i = 0; i < 300; ++i) {
    Real r = 1;
    double d = 1;
    int32_t n = 1;
    uint16_t w = 1;
    uint8_t flag = 0;
    char c = 0;
    std::string a, b, cc, dd;
    ReadDataReal(&r);
    EXPECT_TRUE(std::isfinite(r));
    ReadDataDouble(&d);
    EXPECT_TRUE(std::isfinite(d));
    ReadDataInteger(&n);
    ReadDataWord(&w);
    ReadDataBoolTrue(&flag);
    ReadDataChar(&c);
    ReadDataFields4(&a, &b, &cc, &dd);
  }
  EXPECT_TRUE(ProgramState.DataTextFile.AtEnd());
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  ProgramState.DataTextFile.Close();
}

TEST_F(DataFileTest, FileAndDirectoryHelpers) {
  EXPECT_TRUE(DirExists(dir_.string()));
  EXPECT_TRUE(DirExists(dir_.string() + "/"));
  EXPECT_FALSE(DirExists(PathOf("nope")));
  EXPECT_TRUE(DirCanBeEntered(dir_.string()));
  EXPECT_FALSE(FileExistsOpen(PathOf("nope.txt")));
  EXPECT_FALSE(FileExistsOpen(dir_.string()));
  EXPECT_FALSE(IsDirWritable(PathOf("nope")));
  // Stored paths may use '\' as separator.
  Spit(PathOf("a.dbf"), "A");
  EXPECT_TRUE(FileExistsOpen(dir_.string() + "\\a.dbf"));
  EXPECT_TRUE(HasFileAttr(PathOf("a.dbf"), 0x20));
  EXPECT_FALSE(HasFileAttr(PathOf("a.dbf"), kAttrDirectory));
  EXPECT_TRUE(HasFileAttr(dir_.string(), kAttrDirectory));

  Spit(PathOf("B.DBF"), "BB");
  Spit(PathOf("c.txt"), "C");
  fs::create_directories(dir_ / "t");
  fs::create_directories(dir_ / "empty");
  CopyFilesByMask("*.dbf", dir_.string(), PathOf("t"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(qir8::testing::ReadFileBytes(PathOf("t/a.dbf")), "A");
  EXPECT_EQ(qir8::testing::ReadFileBytes(PathOf("t/B.DBF")), "BB");
  EXPECT_FALSE(fs::exists(PathOf("t/c.txt")));
  CopyFilesByMask("*.dbf", PathOf("empty"), PathOf("t"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);

  CurrentCalc().AbortFlag = 0;
  CopyFileBlocks(PathOf("c.txt"), PathOf("t/c2.txt"));
  EXPECT_EQ(qir8::testing::ReadFileBytes(PathOf("t/c2.txt")), "C");
  CopyFileBlocks(PathOf("none.txt"), PathOf("t/c3.txt"));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(fs::exists(PathOf("t/c3.txt")));
  CurrentCalc().AbortFlag = 0;
  CopyFileBuffered(PathOf("c.txt"), PathOf("empty"));
  EXPECT_EQ(qir8::testing::ReadFileBytes(PathOf("empty/c.txt")), "C");
  CopyFileIntoDir(PathOf("a.dbf"), PathOf("empty/whatever.name"));
  EXPECT_EQ(qir8::testing::ReadFileBytes(PathOf("empty/a.dbf")), "A");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);

  EraseFilesByMask(PathOf("t"), "*.DBF");
  EXPECT_FALSE(fs::exists(PathOf("t/a.dbf")));
  EXPECT_FALSE(fs::exists(PathOf("t/B.DBF")));
  EXPECT_TRUE(fs::exists(PathOf("t/c2.txt")));
}

TEST(DataFilePaths, SplittingAndJoining) {
  EXPECT_EQ(AddBackslash("C:\\data "), "C:\\data\\");
  EXPECT_EQ(AddBackslash("C:"), "C:");
  EXPECT_EQ(AddBackslash("   "), "");
  EXPECT_EQ(AddBackslash("/home/u/data"), "/home/u/data/");
  EXPECT_EQ(AddBackslash("/home/u/data/"), "/home/u/data/");
  EXPECT_EQ(AddBackslashAfterDrive("C:"), "C:\\");
  // Every directory name, whatever its last character, gets its separator, so that a file name
  // appended to it stays a file in that directory.
  const struct {
    const char* dir;
    const char* joined;
  } dirs[] = {{"/tmp/cad-", "/tmp/cad-/x.dxf"}, {"/tmp/cad.v2", "/tmp/cad.v2/x.dxf"},
              {"/home/u/old~", "/home/u/old~/x.dxf"}, {".", "./x.dxf"},
              {"/tmp/caf\xE9", "/tmp/caf\xE9/x.dxf"}, {"C:\\cad-", "C:\\cad-\\x.dxf"},
              {"/tmp/[plots]", "/tmp/[plots]/x.dxf"}, {"C:", "C:x.dxf"}};
  for (const auto& d : dirs) {
    EXPECT_EQ(AddBackslash(d.dir) + "x.dxf", d.joined) << d.dir;
    if (std::string(d.dir) != "C:") {
      EXPECT_EQ(JoinPath(d.dir, "x.dxf"), d.joined) << d.dir;
    }
  }
  EXPECT_EQ(RemoveTrailingBackslash("C:\\data\\"), "C:\\data");
  EXPECT_EQ(RemoveTrailingBackslash("/"), "/");
  // Joining always gives one separator, whatever the directory ends with.
  EXPECT_EQ(JoinPath("/tmp/cad-", "x.dxf"), "/tmp/cad-/x.dxf");
  EXPECT_EQ(JoinPath("/tmp/caf\xE9", "x.dxf"), "/tmp/caf\xE9/x.dxf");
  EXPECT_EQ(JoinPath("/tmp/", "x.dxf"), "/tmp/x.dxf");
  EXPECT_EQ(JoinPath("C:\\cad", "x.dxf"), "C:\\cad\\x.dxf");
  EXPECT_EQ(JoinPath("", "x.dxf"), "x.dxf");
  EXPECT_EQ(NativePath("a\\b\\c.txt"), std::filesystem::path("a/b/c.txt"));
  EXPECT_EQ(ExtractBaseName("C:\\x\\gear.qr8"), "gear");
  EXPECT_EQ(ExtractBaseName("C:\\a.b\\name"), "a");
  EXPECT_EQ(ExtractBaseName("/home/u/gear.qr8"), "gear");
  EXPECT_EQ(ExtractExtAfterFirstDot("a.b.c"), "b.c");
  EXPECT_EQ(ExtractExtAfterFirstDot("abc"), "");
  EXPECT_EQ(ExtractDirPart("C:\\x\\gear.qr8"), "C:\\x\\");
  EXPECT_EQ(ExtractDirPart("C:gear"), "C:");
  EXPECT_EQ(ExtractDirPart("gear"), "");
  EXPECT_EQ(ExtractNameNoExt("/a/gear.v2.qr8"), "gear.v2");
  EXPECT_EQ(RemoveFileExt("/a/gear.qr8"), "/a/gear");
  EXPECT_TRUE(MaskMatches("*.dbf", "QIRWST.DBF"));
  EXPECT_TRUE(MaskMatches("$*.dx$", "$block.dx$"));
  EXPECT_TRUE(MaskMatches("*.*", "noext"));
  EXPECT_FALSE(MaskMatches("*.dbf", "x.dbt"));
  EXPECT_TRUE(MaskMatches("q?tool*.dbf", "q1toolx.dbf"));
}

// A FIFO named like a data file (qir8.cfg, a table, a factor file) is refused as unreadable instead
// of blocking the reader. The test keeps a writer on the FIFO, so that a reader that opened it anyway
// would not block: it would only be found out.
TEST_F(DataFileTest, FifoUnderADataFileNameIsRefusedAsUnreadable) {
  const std::string path = PathOf("qir8.cfg");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  qir8::testing::ScopedDialogs dialogs;
  ProgramState.ErrorBoxSwitch = 1;

  EXPECT_FALSE(FileExistsOpen(path));
  DataFile file;
  CurrentCalc().AbortFlag = 0;
  EXPECT_FALSE(file.OpenRead(path));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(file.IsOpen());
  CurrentCalc().AbortFlag = 0;
  CheckFileReadable(path);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(dialogs.dialogs.Showed("file " + path + " not found or no access !"));
  CurrentCalc().AbortFlag = 0;
  CopyFileBlocks(path, PathOf("copy.cfg"));
  EXPECT_FALSE(fs::exists(PathOf("copy.cfg")));
  ::close(writer);
  ::close(reader);

  // A regular file of the same name reads as before.
  fs::remove(path);
  Spit(path, "line\r\n");
  EXPECT_TRUE(FileExistsOpen(path));
  CurrentCalc().AbortFlag = 0;
  ASSERT_TRUE(file.OpenRead(path));
  std::string line;
  EXPECT_TRUE(file.ReadLine(&line));
  EXPECT_EQ(line, "line");
}

// A real's line holds seven decimals: a tiny value (1e-300 saved as 0) or a small one whose digits
// lie beyond them is not kept; binary noise, an imperial value converted to mm or Nm, or the eighth
// digit of an ordinary value is.
TEST(DataFileKeeps, AValueIsKeptWhenItsLineReadsItBack) {
  const struct {
    Real value;
    bool kept;
  } cases[] = {
      {0, true},
      {1e-300L, false},
      {-1e-300L, false},
      {5e-8L, false},
      {1e-7L, true},
      {0.0000123456L, false},  // 0.0000123
      {0.0000123L, true},
      {0.1234567L, true},
      {0.12345678L, true},  // 0.1234568
      {12345.678912345L, true},
      {100 * 1.3558179483314004L, true},  // 100 lbf ft in Nm
      {-20, true},
      {1e15L, true},
      {-0.65L, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(DataFileKeeps(c.value), c.kept) << DataRealText(c.value);
  }
}

// The value a calculation takes as the project file keeps it is, bit for bit, the one its line reads
// back as, for any long double: the ends of the range (written as 0, in the exponent form, as a
// whole number, or not read back at all), seeded random ones over the whole range and the ordinary
// one, and those next to the half of a seventh decimal, where the line's 18 digits and its seven
// decimals round differently.
TEST(DataRealKept, IsTheValueTheLineReadsBack) {
  using Limits = std::numeric_limits<Real>;
  std::vector<Real> values = {0, -0.0L, 1, -1, 0.5L, 1e-7L, 5e-8L, 1e-8L, 1e-10L, 0.99999999995L,
                              -4.99999999995L, -5.0000000002L, 1e9L, 1e10L, 1e15L, 1e18L, -1e18L,
                              9.999999999999999999e17L, 0x1p63L, 0x1p64L, 123.45674999999999999L,
                              Limits::max(), -Limits::max(), Limits::min(), Limits::denorm_min(),
                              -Limits::denorm_min(), Limits::epsilon(), Limits::infinity(),
                              -Limits::infinity(), Limits::quiet_NaN()};
  for (const Real end : {1e-10L, 1e-8L, 1e-7L, 1.0L, 1e9L, 1e18L, Limits::max()})
    for (const Real sign : {1.0L, -1.0L}) {
      values.push_back(std::nextafter(sign * end, 0.0L));
      values.push_back(std::nextafter(sign * end, sign * Limits::infinity()));
    }
  std::mt19937_64 random(84005);
  std::uniform_int_distribution<int> anyExponent(Limits::min_exponent - Limits::digits, Limits::max_exponent);
  std::uniform_int_distribution<int> ordinaryExponent(-30, 34);
  auto randomValue = [&](int exponent) {
    const Real fraction = std::ldexp(static_cast<Real>(random() | (uint64_t{1} << 63)), -64);
    return (random() & 1 ? -1 : 1) * std::ldexp(fraction, exponent);
  };
  for (int i = 0; i < 1000; ++i) values.push_back(randomValue(anyExponent(random)));
  for (int i = 0; i < 3000; ++i) values.push_back(randomValue(ordinaryExponent(random)));
  std::uniform_int_distribution<int64_t> sevenths(0, 9'999'999'999'999'999);
  for (int i = 0; i < 200; ++i) {
    const int64_t whole = sevenths(random) >> (random() % 60);
    Real half = (static_cast<Real>(whole) + 0.5L) / 1e7L;
    values.push_back(-std::nextafter(half, 1.0L + half));
    for (int step = 0; step < 60; ++step) {  // the 18th digit's half lies 5 to 50 steps below
      values.push_back(step % 2 ? half : -half);
      half = std::nextafter(half, 0.0L);
    }
  }
  int differing = 0;
  for (const Real x : values) {
    const Real line = DataTextToReal(DataRealText(x));
    const Real kept = DataRealKept(x);
    if (kept == line && std::signbit(kept) == std::signbit(line)) continue;
    if (++differing <= 5)
      ADD_FAILURE() << FloatToGeneralStr(x) << " (" << std::hexfloat << x << ") line " << DataRealText(x)
                    << ": kept " << kept << ", read back " << line;
  }
  EXPECT_EQ(differing, 0) << "of " << values.size();
}

}  // namespace
}  // namespace qir8::foundation
