#include "dbf/core/record_image.h"
#include "dbf/dbf_test_support.h"

namespace qir8::dbf::test {
namespace {

// A dBASE III header with the given descriptors (name, type, length, decimals).
std::vector<uint8_t> Header(uint8_t version, const std::vector<DbfFieldDef>& fields,
                            uint32_t records, int level7 = 0) {
  const int prolog = level7 ? 68 : 32, slot = level7 ? 48 : 32;
  const uint16_t headerLen = static_cast<uint16_t>(prolog + slot * fields.size() + 1);
  std::vector<uint8_t> h(headerLen, 0);
  h[0] = version;
  h[1] = 124;
  h[2] = 7;
  h[3] = 31;
  std::memcpy(&h[4], &records, 4);
  h[8] = static_cast<uint8_t>(headerLen);
  h[9] = static_cast<uint8_t>(headerLen >> 8);
  uint16_t recLen = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* s = &h[prolog + slot * i];
    std::memcpy(s, fields[i].Name.data(), std::min<size_t>(fields[i].Name.size(), level7 ? 32 : 11));
    s[level7 ? 32 : 11] = static_cast<uint8_t>(fields[i].Type);
    s[level7 ? 33 : 16] = fields[i].Length;
    s[level7 ? 34 : 17] = fields[i].Decimals;
    recLen = static_cast<uint16_t>(recLen + fields[i].Length);
  }
  h[10] = static_cast<uint8_t>(recLen);
  h[11] = static_cast<uint8_t>(recLen >> 8);
  h[headerLen - 1] = 0x0D;
  return h;
}

class RecordLayerTest : public BareTest {
 protected:
  // Opens a file with reporting off; returns the error code.
  uint16_t OpenRaw(const std::vector<uint8_t>& bytes, WorkArea* area) {
    WriteBytes(Path("t.dbf"), bytes);
    area->FileName = Path("t.dbf");
    SetReportOnError(false);
    OpenDbf(*area);
    return TzLastError;
  }
};

TEST_F(RecordLayerTest, DamagedHeadersAreRefused) {
  const std::vector<DbfFieldDef> three = {{"A", 'C', 5, 0}, {"B", 'N', 4, 1}, {"C", 'L', 1, 0}};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint16_t code;
    const char* fragment;
  };
  std::vector<Case> cases;
  cases.push_back({"31 bytes", std::vector<uint8_t>(31, 3), 210, "Prolog is less than 32 bytes"});
  for (uint8_t v : {uint8_t{0x30}, uint8_t{0x05}}) {
    auto h = Header(3, three, 0);
    h[0] = v;
    cases.push_back({"version", h, 210, "Invalid version byte"});
  }
  {
    auto h = Header(3, three, 0);
    h[8] = 32;
    h[9] = 0;
    cases.push_back({"no fields", h, 210, "Number of fields is out of range"});
  }
  {
    auto h = Header(3, three, 0);
    const uint16_t big = 32 + 32 * 256 + 1;
    h[8] = static_cast<uint8_t>(big);
    h[9] = static_cast<uint8_t>(big >> 8);
    h.resize(big + 10, 0);
    cases.push_back({"256 fields", h, 210, "Number of fields is out of range"});
  }
  {
    auto h = Header(3, three, 0);
    h[32] = 0x0D;
    cases.push_back({"first slot ends", h, 222, "Error reading"});
  }
  {
    auto h = Header(3, three, 0);
    h[10] = h[11] = 0;
    cases.push_back({"record length 0", h, 210, "Record length is zero"});
  }
  {
    auto h = Header(3, three, 0);
    h[10] = 6;  // fields need 11 bytes
    cases.push_back({"field past record", h, 210, "field lengths add up to 10 bytes, the record holds 5"});
  }
  {
    auto h = Header(3, three, 0);
    h[10] = 12;  // one byte no field holds: every record after the first would be read shifted
    cases.push_back({"record longer than its fields", h, 210,
                     "field lengths add up to 10 bytes, the record holds 11"});
  }
  {
    auto h = Header(3, {{"A", 'C', 5, 0}, {"B", 'N', 0, 0}, {"C", 'L', 1, 0}}, 0);
    cases.push_back({"zero-length field", h, 210, "Field B has the length 0"});
  }
  {
    // The header one byte longer than its descriptors and end mark: the first record's delete
    // flag would be read as the header's last byte, and each field a byte late.
    auto h = Header(3, three, 2);
    const uint16_t longer = static_cast<uint16_t>(h.size() + 1);
    h[8] = static_cast<uint8_t>(longer);
    h[9] = static_cast<uint8_t>(longer >> 8);
    for (const char* record : {" abcde 1.5T", " fghij 2.5F"}) h.insert(h.end(), record, record + 11);
    h.push_back(0x1A);
    cases.push_back({"header one byte too long", h, 210, "does not end where the records begin"});
    h[8] = static_cast<uint8_t>(longer - 2);
    cases.push_back({"header one byte too short", h, 210, "does not end where the records begin"});
  }
  {
    auto h = Header(3, three, 0);
    h.resize(h.size() - 20);
    cases.push_back({"header beyond file", h, 210, "Header is longer than the file"});
  }
  {
    // Four records of 11 bytes: a header whose length or record count does not agree with the
    // file's size would read one record as another, or past the end of the file.
    const auto table = [&](uint32_t count, int headerExtra, size_t cutAfter) {
      auto h = Header(3, three, count);
      const uint16_t len = static_cast<uint16_t>(h.size() + headerExtra);
      h[8] = static_cast<uint8_t>(len);
      h[9] = static_cast<uint8_t>(len >> 8);
      for (const char* record : {" abcde 1.5T", " fghij 2.5F", " klmno 3.5T", " pqrst 4.5F"})
        h.insert(h.end(), record, record + 11);
      h.push_back(0x1A);
      if (cutAfter != 0) h.resize(cutAfter);
      return h;
    };
    const size_t header = Header(3, three, 0).size();
    cases.push_back({"header one record too long", table(4, 11, 0), 210,
                     "4 records of 11 bytes after a header of 140 bytes need 184 bytes, the file has 174"});
    cases.push_back({"header 32 bytes too long", table(4, 32, 0), 210, "need 205 bytes, the file has 174"});
    cases.push_back({"cut inside record 2", table(4, 0, header + 11 + 5), 210, "need 173 bytes, the file has 145"});
    cases.push_back({"count 0 with records", table(0, 0, 0), 210, "the file holds 4 more whole records"});
    cases.push_back({"count 1 with records", table(1, 0, 0), 210, "the file holds 3 more whole records"});
  }
  {
    auto h = Header(3, {{"A", 'c', 5, 0}}, 0);
    cases.push_back({"lower-case c", h, 211, "[c]"});
  }
  {
    std::vector<uint8_t> two(530, 0);
    two[0] = 2;
    std::memcpy(&two[8], "NAME", 4);
    two[8 + 11] = 'C';
    two[8 + 12] = 5;
    two[8 + 16] = 0x0D;
    cases.push_back({"dBASE II record length 0", two, 210, "Record length is zero"});
    two[6] = 3;
    cases.push_back({"dBASE II field past record", two, 210, "field lengths add up to 5 bytes, the record holds 2"});
    two[6] = 6;
    two[8 + 12] = 0;
    cases.push_back({"dBASE II zero-length field", two, 210, "Field NAME has the length 0"});
    two[8 + 12] = 5;
    two[6] = 6;
    two[8] = 0x0D;
    cases.push_back({"dBASE II without fields", two, 210, "Number of fields is out of range"});
  }
  for (const Case& c : cases) {
    WorkArea area;
    EXPECT_EQ(OpenRaw(c.bytes, &area), c.code) << c.what;
    EXPECT_NE(TzErrorDetail.find(c.fragment), std::string::npos) << c.what << ": " << TzErrorDetail;
    EXPECT_EQ(area.TableFile, -1) << c.what;
    EXPECT_TRUE(area.Fields.empty()) << c.what;
    EXPECT_TRUE(area.RecBufStore.empty()) << c.what;
    TakeErrorDetail();
  }
}

TEST_F(RecordLayerTest, HeadersThatOpen) {
  {
    WorkArea a;
    auto h = Header(3, {{"A", 'C', 5, 0}, {"PIC", 'b', 10, 0}, {"N", 'N', 4, 1}}, 0);
    h.push_back(0x1A);
    EXPECT_EQ(OpenRaw(h, &a), 0);
    ASSERT_EQ(a.NumFields, 3);
    EXPECT_EQ(a.Fields[1].Type, 'M');
    EXPECT_EQ(a.Fields[2].Offset, 16);
    EXPECT_EQ(a.CurRecNo, 0);
    EXPECT_EQ(a.AtEof, 1);
    CloseDbf(a);
  }
  {
    WorkArea a;
    auto h = Header(4, {{"ABCDEFGHIJK", 'C', 5, 0}}, 0, 1);
    h.push_back(0x1A);
    EXPECT_EQ(OpenRaw(h, &a), 0);
    ASSERT_EQ(a.NumFields, 1);
    EXPECT_EQ(a.Fields[0].Name, "ABCDEFGHIJ");
    CloseDbf(a);
  }
}

// A date field shorter than 8 characters (a damaged or foreign header) stays inside its room in
// the record image, and a rewrite of the record leaves its stored text alone.
TEST_F(RecordLayerTest, ShortDateFieldStaysInsideTheImage) {
  auto h = Header(3, {{"NAME", 'C', 3, 0}, {"BORN", 'D', 4, 0}}, 1);
  for (char ch : std::string(" abc2024")) h.push_back(static_cast<uint8_t>(ch));
  WriteBytes(Path("short.dbf"), h);
  uint8_t image[12 + 8];
  std::memset(image, 0xEE, sizeof image);
  USE(Path("short.dbf") + " EXCLUSIVE", image, 12);  // 1 + (3 + 1) + (4 + 3)
  ASSERT_EQ(TzLastError, 0) << PendingErrorText();
  for (int i = 12; i < 20; ++i) EXPECT_EQ(image[i], 0xEE) << i;
  EXPECT_LE(FieldText(2).size(), 6u);
  SetField(1, "xyz");
  Replace();
  EXPECT_EQ(Peek(2, 1), "2024");
  for (int i = 12; i < 20; ++i) EXPECT_EQ(image[i], 0xEE) << i;
  CloseAll();
}

TEST_F(RecordLayerTest, EveryVersionByteOpens) {
  struct Case {
    uint8_t version;
    int level7;
    uint8_t hasMemo;
  } cases[] = {{0x03, 0, 0}, {0x83, 0, 1}, {0x8B, 0, 1}, {0xF5, 0, 1}, {0x04, 1, 0}, {0x8C, 1, 1}};
  for (const Case& c : cases) {
    WorkArea a;
    auto h = Header(c.version, {{"NAME", 'C', 3, 0}, {"N", 'N', 2, 0}}, 1, c.level7);
    for (char ch : std::string(" abc12")) h.push_back(static_cast<uint8_t>(ch));
    EXPECT_EQ(OpenRaw(h, &a), 0) << int(c.version);
    EXPECT_EQ(a.HasMemo, c.hasMemo) << int(c.version);
    EXPECT_EQ(a.NumFields, 2) << int(c.version);
    GetDbfRecord(a, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.RecBuf), 6), " abc12") << int(c.version);
    CloseDbf(a);
  }
}

TEST_F(RecordLayerTest, EmptyMemoFilesByVersion) {
  EXPECT_EQ(MemoFileExt(0xF5), "FPT");
  EXPECT_EQ(MemoFileExt(0x83), "DBT");
  EXPECT_EQ(MemoFileExt(0x30), "DBT");  // unknown: the version of new memo tables
  MakeMemoFile(Path("three"), 0x83, 512, "test");
  MakeMemoFile(Path("fox"), 0xF5, 64, "test");
  const auto three = ReadBytes(Path("three.DBT"));
  ASSERT_EQ(three.size(), 513u);
  EXPECT_EQ(three[0], 1);
  EXPECT_EQ(three[512], 0x1A);
  const auto fox = ReadBytes(Path("fox.FPT"));
  ASSERT_EQ(fox.size(), 512u);
  EXPECT_EQ(fox[3], 511 / 64 + 1);  // next free block, big-endian
  EXPECT_EQ(fox[6], 0);
  EXPECT_EQ(fox[7], 64);  // block size, big-endian
  EXPECT_EQ(SwapLong(0x01020304u), 0x04030201u);
  EXPECT_EQ(SwapWord(0x0102), 0x0201);
}

TEST_F(RecordLayerTest, TruncatedOrFlippedTablesNeverCrash) {
  const std::string file = Create("good.dbf", {{"NAME", 'C', 10, 0}, {"N", 'N', 6, 2}});
  USE(file + " EXCLUSIVE");
  for (int i = 0; i < 3; ++i) AddRecord({"abc", "1.5"});
  CloseAll();
  const std::vector<uint8_t> good = ReadBytes(file);
  SetReportOnError(false);
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    std::vector<uint8_t> bad(good.begin(), good.begin() + static_cast<long>(cut));
    WriteBytes(Path("bad.dbf"), bad);
    USE(Path("bad.dbf"));
    for (int k = 0; k < 5 && !dEOF(); ++k) SKIP(1);
    CloseAll();
  }
  for (size_t pos = 0; pos < good.size(); ++pos) {
    std::vector<uint8_t> bad = good;
    bad[pos] ^= 0xFF;
    WriteBytes(Path("bad.dbf"), bad);
    USE(Path("bad.dbf"));
    for (int k = 0; k < 5 && !dEOF(); ++k) SKIP(1);
    CloseAll();
  }
  SUCCEED();
}

TEST_F(RecordLayerTest, RecordNumbersOutOfRange) {
  const std::string file = Create("r.dbf", {{"NAME", 'C', 4, 0}});
  USE(file + " EXCLUSIVE");
  AddRecord({"a"});
  AddRecord({"b"});
  WorkArea& a = *Current();
  SetReportOnError(false);
  GetDbfRecord(a, 0);
  EXPECT_EQ(TzLastError, 212);
  TzLastError = 0;
  GetDbfRecord(a, 3);
  EXPECT_EQ(TzLastError, 212);
  GetDbfRecord(a, 1234567);
  EXPECT_NE(TzErrorDetail.find("Invalid record number = 123456 ("), std::string::npos);
  EXPECT_EQ(a.CurRecNo, 2);
  // Writing beyond the count appends exactly one record.
  PutDbfRecord(a, a.NumRecords + 5);
  EXPECT_EQ(a.NumRecords, 3);
  EXPECT_EQ(a.CurRecNo, 3);
}

TEST_F(RecordLayerTest, CreateWritesTheHeaderAndMemoFile) {
  const std::string file = Create("pay", {{"NAME", 'C', 20, 0},
                                          {"born", 'd', 0, 0},
                                          {"PAY", 'N', 8, 2},
                                          {"OK", 'L', 0, 0},
                                          {"NOTE", 'M', 0, 0}});
  const auto bytes = ReadBytes(file + ".DBF");
  ASSERT_EQ(bytes.size(), 194u);
  EXPECT_EQ(bytes[0], 0x8B);
  EXPECT_EQ(bytes[8] | (bytes[9] << 8), 193);
  EXPECT_EQ(bytes[10] | (bytes[11] << 8), 48);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[29], 0);  // language byte
  EXPECT_EQ(bytes[192], 0x0D);
  EXPECT_EQ(bytes[193], 0x1A);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[64]), 4), "BORN");
  const auto memo = ReadBytes(file + ".DBT");
  ASSERT_EQ(memo.size(), 24u);
  EXPECT_EQ(memo[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memo[8]), 3), "pay");
  EXPECT_EQ(memo[18], 0x02);
  EXPECT_EQ(memo[19], 0x01);
  EXPECT_EQ(memo[20] | (memo[21] << 8), 512);
}

TEST_F(RecordLayerTest, HeaderRewriteKeepsForeignPrologBytes) {
  const std::string file = Create("keep.dbf", {{"NAME", 'C', 4, 0}});
  auto bytes = ReadBytes(file);
  bytes[29] = 0x57;  // language byte
  bytes[20] = 0x11;  // written by another program
  WriteBytes(file, bytes);
  USE(file + " EXCLUSIVE");
  AddRecord({"a"});
  CloseAll();
  bytes = ReadBytes(file);
  EXPECT_EQ(bytes[29], 0x57);
  EXPECT_EQ(bytes[20], 0x11);
  EXPECT_EQ(bytes[4], 1);
}

TEST_F(RecordLayerTest, CreateDoesNotEmptyATableInUse) {
  const std::string file = Create("busy.dbf", {{"NAME", 'C', 4, 0}});
  USE(file);
  ASSERT_TRUE(ALock());
  AddRecord({"a"});
  UpdateDbfHeader(*Current());
  const auto before = ReadBytes(file);
  WorkArea scratch;
  SetReportOnError(false);
  CreateDbf(scratch, file, {{"OTHER", 'N', 3, 0}});
  EXPECT_EQ(TzLastError, 32);
  EXPECT_NE(TzErrorDetail.find("[CreateDbf]"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(RecordLayerTest, CreateRefusesBadDefinitionsWithoutAFile) {
  std::vector<DbfFieldDef> tooMany(256, DbfFieldDef{"F", 'C', 1, 0});
  for (size_t i = 0; i < tooMany.size(); ++i) tooMany[i].Name = "F" + std::to_string(i);
  const std::vector<std::vector<DbfFieldDef>> cases = {
      {{"A", 'C', 0, 0}}, {{"  ", 'C', 5, 0}}, {{"A", 'X', 5, 0}}, {}, tooMany};
  SetReportOnError(false);
  for (size_t i = 0; i < cases.size(); ++i) {
    WorkArea scratch;
    CreateDbf(scratch, Path("bad" + std::to_string(i)), cases[i]);
    EXPECT_EQ(TzLastError, 211) << i;
    EXPECT_EQ(TzErrorDetail, "Invalid dBASE field definition [CreateDBF]") << i;
    EXPECT_FALSE(fs::exists(Path("bad" + std::to_string(i) + ".DBF"))) << i;
  }
}

TEST_F(RecordLayerTest, OemTextIsConvertedButNotTheDeleteFlag) {
  const std::string file = Create("oem.dbf", {{"NAME", 'C', 4, 0}});
  USE(file + " EXCLUSIVE");
  ASSERT_EQ(Current()->OemTable, 1);
  AddRecord({"\xE4"}, true);
  CloseAll();
  const auto bytes = ReadBytes(file);
  const size_t rec = 32 + 32 + 1;
  EXPECT_EQ(bytes[rec], '*');
  EXPECT_EQ(bytes[rec + 1], 0x84);
  USE(file);
  GO(1);
  EXPECT_EQ(FieldText(1), "\xE4   ");
  EXPECT_TRUE(Deleted());
  // The tables are CP850 and CP1252: the OEM superscript three 0xFC is the Windows 0xB3.
  EXPECT_EQ(TzOemToAnsi("\xFC\x84\xE1"), "\xB3\xE4\xDF");
  EXPECT_EQ(TzAnsiToOem("\xB3\xE4\xDF"), "\xFC\x84\xE1");
}

TEST_F(RecordLayerTest, DbaseTwoTablesReadAndKeepTheirDate) {
  std::vector<uint8_t> h(521, 0);
  h[0] = 2;
  h[6] = 6;  // record length: flag + 5
  std::memcpy(&h[8], "NAME", 4);
  h[8 + 11] = 'C';
  h[8 + 12] = 5;
  h[8 + 16] = 0x0D;
  const std::string rec = " hello";
  h.insert(h.end(), rec.begin(), rec.end());
  h[1] = 1;
  WriteBytes(Path("two.dbf"), h);
  USE(Path("two.dbf") + " EXCLUSIVE");
  ASSERT_EQ(TzLastError, 0);
  EXPECT_EQ(RecCount(), 1);
  EXPECT_EQ(FieldText(1), "hello");
  SetField(1, "world");
  Replace();
  CloseAll();
  const auto bytes = ReadBytes(Path("two.dbf"));
  uint16_t y, m, d, w;
  TzToday(&y, &m, &d, &w);
  EXPECT_EQ(bytes[3], m);
  EXPECT_EQ(bytes[4], d);
  EXPECT_EQ(bytes[5], y - 1900);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[522]), 5), "world");
  WorkArea a;
  a.FileName = Path("two.dbf");
  OpenDbf(a);
  EXPECT_EQ(a.LastUpdate.substr(0, 4), std::to_string(y));
  CloseDbf(a);
}

}  // namespace
}  // namespace qir8::dbf::test
