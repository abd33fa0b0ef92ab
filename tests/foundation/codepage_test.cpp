#include "foundation/codepage.h"

#include <gtest/gtest.h>

#include "foundation/user_dialogs.h"
#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using CodepageTest = FreshState;

TEST_F(CodepageTest, OemAnsiTablePairKeepsLettersAndSigns) {
  const struct {
    unsigned char oem, ansi;
  } pairs[] = {{0x84, 0xE4}, {0x94, 0xF6}, {0x81, 0xFC}, {0x8E, 0xC4}, {0x99, 0xD6}, {0x9A, 0xDC},
               {0xE1, 0xDF}, {0x82, 0xE9}, {0xF8, 0xB0}, {0xFD, 0xB2}, {0xE6, 0xB5}, {0xF1, 0xB1},
               {0xA4, 0xF1}, {'A', 'A'},   {'|', '|'}};
  for (const auto& p : pairs) {
    EXPECT_EQ(static_cast<unsigned char>(OemToAnsiChar(static_cast<char>(p.oem))), p.ansi) << int(p.oem);
    EXPECT_EQ(static_cast<unsigned char>(AnsiToOemChar(static_cast<char>(p.ansi))), p.oem) << int(p.ansi);
  }
  // Box-drawing signs have no place in the Windows code page: their plain forms.
  EXPECT_EQ(OemToAnsi("\xC4\xB3\xC5\xDA\xCD"), "-|++-");
  // Every letter of the OEM page survives the round trip.
  for (int b = 0x80; b < 0x100; ++b) {
    char c = static_cast<char>(b);
    unsigned char a = static_cast<unsigned char>(OemToAnsiChar(c));
    if (a >= 0xC0) {
      EXPECT_EQ(AnsiToOemChar(static_cast<char>(a)), c) << b;
    }
  }
}

TEST_F(CodepageTest, ScreenTextIsUtf8BothWays) {
  const std::string stored = "Zahnr\x84" "der, 20\xF8";
  EXPECT_EQ(ToScreenText(stored), "Zahnräder, 20°");
  EXPECT_EQ(ScreenToOem("Zahnräder, 20°"), stored);
  EXPECT_EQ(ScreenToOem("µm ± 5 €"), "\xE6m \xF1 5 ?");  // no euro sign in the OEM page
  EXPECT_EQ(ScreenToOem("a\xE2\x82"), "a??");  // a cut sequence
  EXPECT_EQ(ScreenToOem("日"), "?");         // no place in the code page
  EXPECT_EQ(OemToScreen("a|b"), "a|b");
}

// A name the OEM code page cannot hold travels through an OEM text whole; one it can hold is plain
// OEM. The width counts what the screen shows.
TEST_F(CodepageTest, Utf8NamesSurviveOemTexts) {
  const struct {
    std::string utf8;
    bool plain;
  } cases[] = {{"example", true}, {"M\xC3\xBCller", true}, {"\xE4\xB8\xAD\xE6\x96\x87" "55", false},
               {"a\xE2\x82\xAC\xF0\x9F\x98\x80", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string oem = Utf8InOemText(c.utf8);
    EXPECT_EQ(oem.find(kUtf8SpanOpen) == std::string::npos, c.plain);
    const std::string line = "[" + oem + "] \x81";  // OEM u-umlaut around it
    EXPECT_EQ(ToScreenText(line), "[" + c.utf8 + "] \xC3\xBC");
    size_t chars = 0;
    for (char ch : c.utf8) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_EQ(OemTextWidth(line), chars + 4);
  }
  WinConfig.AsciiOnlyOption = 1;
  EXPECT_EQ(ToScreenText(Utf8InOemText("\xE4\xB8\xAD") + "\x81"), "\xE4\xB8\xAD" "ue");
  WinConfig.AsciiOnlyOption = 0;
}

TEST_F(CodepageTest, LongTextsConvertWhole) {
  // Texts of 255 characters and more are converted like short ones, not emptied.
  for (size_t n : {254u, 255u, 256u, 1000u}) {
    std::string stored(n, '\x84');
    std::string screen = ToScreenText(stored);
    EXPECT_EQ(screen.size(), 2 * n);
    EXPECT_EQ(ScreenToOem(screen), stored);
  }
}

TEST_F(CodepageTest, AsciiOnlyTransliterates) {
  WinConfig.AsciiOnlyOption = 1;
  EXPECT_EQ(ToScreenText("Zahnr\x84" "der, 20\xF8"), "Zahnraeder, 20deg");
  EXPECT_EQ(ToScreenText("a|b"), "aãb");
  EXPECT_EQ(ToScreenText("\xDA\xC4\xBF\xB3"), "+-+|");
  EXPECT_EQ(OemToAscii("\xE1\xF1\xFD\x99"), "ss+/-2Oe");
}

TEST_F(CodepageTest, OwnScreenTableAndTransliterationTables) {
  // The program's own OEM-to-screen table, row by row; bytes outside it stay as they are.
  const struct {
    const char* oem;
    const char* ansi;
  } rows[] = {
      {"\x84\x94\x81\x8E\x99\x9A", "\xE4\xF6\xFC\xC4\xD6\xDC"},
      {"\xE1", "\xDF"},
      {"\x82\xA0\xA1\xA2\xA3\xA4", "\xE9\xE1\xED\xF3\xFA\xF1"},
      {"\x86\x8F", "\xE5\xC5"},
      {"\xFD\xFC\xE6\xF8\xF1", "\xB2\xB3\xB5\xB0\xB1"},
      {"|", "\xE3"},
      {"\xC4\xCD", "--"},
      {"\xDA\xC0\xBF\xD9\xC9\xC8\xBB\xBC\xD6\xD3\xB8\xBE\xCE", "+++++++++++++"},
      {"\xB9\xCC\xD7\xBA\xB6\xC7\xD1\xB3\xB5\xC6\xC5\xB4\xC3", "|||||||||||||"},
      {"Az09{}~\x85\xFE\xFF", "Az09{}~\x85\xFE\xFF"},
  };
  for (const auto& r : rows) EXPECT_EQ(OemToAnsiByTable(r.oem), r.ansi) << r.oem;

  const struct {
    const char* oem;
    const char* ascii;
  } letters[] = {
      {"\x81", "ue"}, {"\x82", "e"},  {"\x84", "ae"}, {"\x8E", "Ae"}, {"\x94", "oe"}, {"\x99", "Oe"},
      {"\x9A", "Ue"}, {"\xA0", "a"},  {"\xA3", "u"},  {"\xA4", "n"},  {"\xC4", "-"},  {"\xCD", "-"},
      {"\xE1", "ss"}, {"\xE6", "u"},  {"\xF1", "+/-"}, {"\xF8", "deg"}, {"\xFD", "2"}, {"\xA1|", "\xA1|"},
  };
  for (const auto& l : letters) EXPECT_EQ(OemToAscii(l.oem), l.ascii) << l.oem;
  // With ASCII only, the transliteration comes first and the table after it.
  WinConfig.AsciiOnlyOption = 1;
  EXPECT_EQ(OemToAnsiByTable("\x84|\xA1"), "ae\xE3\xED");
}

TEST_F(CodepageTest, DrawingTextsByMode) {
  const std::string stored = "20\xF8";
  WinConfig.TextConversionMode = 1;
  EXPECT_EQ(ConvertTextByMode(stored), stored);
  WinConfig.TextConversionMode = 2;
  EXPECT_EQ(ConvertTextByMode(stored), "20°");
  WinConfig.TextConversionMode = 3;
  EXPECT_EQ(ConvertTextByMode(stored), "20deg");
  WinConfig.TextConversionMode = 7;
  EXPECT_EQ(ConvertTextByMode(stored), stored);
}

TEST_F(CodepageTest, HeadlessDialogsWriteScreenText) {
  ::testing::internal::CaptureStderr();
  HeadlessDialogs().ShowMessage(MessageKind::Error, "Werkstoff", "Zahnr\x84" "der 20\xF8");
  std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "error: Werkstoff: Zahnräder 20°\n");
}

}  // namespace
}  // namespace qir8::foundation
