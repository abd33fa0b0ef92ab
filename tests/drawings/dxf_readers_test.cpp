// The ezdxf readers of the drawing tests themselves (tests/support/fixtures): the set runner that
// reads files of the same bytes once reports each under its own name, and the text widths measured
// glyph by glyph are the widths ezdxf's matplotlib font measures.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "drawings_test_env.h"

// The readers' folder.
#define QIR8_READERS QIR8_SOURCE_DIR "/tests/support/fixtures"

namespace qir8::drawings::testing {
namespace {

class DxfReadersTest : public DrawingsTest {
 protected:
  // A drawing of texts (x, y, text; height 2.5) and one line on layer 0.
  static std::string Dxf(const std::vector<std::tuple<double, double, std::string>>& texts, double x1, double y1,
                         double x2, double y2) {
    std::string s = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& [x, y, t] : texts)
      s += "0\nTEXT\n8\n0\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n30\n0\n40\n2.5\n1\n" + t + "\n";
    s += "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n30\n0\n11\n" +
         std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n31\n0\n";
    return s + "0\nENDSEC\n0\nEOF\n";
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

// Three files of the same bytes (two overlapping texts, a line through both) and one of other
// bytes: each copy has the finding under its own name, the one named a strength diagram's also the
// line through its texts, and each IGES twin's box is that of its own DXF file.
TEST_F(DxfReadersTest, SetRunnerReportsEachCopyOfAFileUnderItsOwnName) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  const std::string same = Dxf({{0, 0, "ABCDEF"}, {3, 0.5, "GHIJ"}}, -5, 1, 30, 1.5);
  std::string files;
  for (const char* name : {"a", "b", "a_diagram"}) files += " '" + Write(std::string(name) + ".dxf", same) + "'";
  files += " '" + Write("c.dxf", Dxf({{0, 0, "ABCDEF"}, {40, 0.5, "GHIJ"}}, -5, 20, 30, 21.5)) + "'";
  // The reader's boxes of the IGES twins (texts draw none: the line's box).
  std::string iges;
  for (const auto& [name, box] : {std::pair{"a", "-5 1 30 1.5"}, {"b", "-5 1 30 1.5"}, {"c", "-5 20 30 21.5"}})
    iges += (dir_ / name).string() + ".igs: roots 1 transferred 1 shapes 1 box " + box + "\n";
  const std::string igesOut = Write("iges.txt", iges);
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_READERS "/set_files_dxf.py '" + igesOut + "' '" +
                                         (dir_ / "boxes.txt").string() + "' '" + (dir_ / "texts.txt").string() +
                                         "'" + files + " 2>&1",
                                     &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(qir8::testing::ReadFileBytes(dir_ / "texts.txt"),
            "OVERLAP a.dxf ABCDEF | GHIJ\n"
            "OVERLAP b.dxf ABCDEF | GHIJ\n"
            "OVERLAP a_diagram.dxf ABCDEF | GHIJ\n"
            "CROSSED a_diagram.dxf ABCDEF\n"
            "CROSSED a_diagram.dxf GHIJ\n"
            "CHECKED 4\n");
  EXPECT_EQ(qir8::testing::ReadFileBytes(dir_ / "boxes.txt"), "BOXES 3 DIFFER 0\n");
}

// Kerning pairs, letters of other scripts, dollars (never mathtext), a glyph without outline, blanks
// before and after: the width each text gets glyph by glyph is the font's own to the last bit.
TEST_F(DxfReadersTest, TextWidthsGlyphByGlyphAreTheFontsOwn) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  const std::string script = Write("widths.py", R"(import logging, sys
sys.path.insert(0, sys.argv[1])
logging.disable(logging.CRITICAL)
import sheet_texts
from ezdxf.tools import fonts
widths = sheet_texts.OutlineWidths(fonts.make_font('txt', 1.0, 1.0))
if widths.ft is None:
    print('NO GLYPH WIDTHS')
for text in ['AVATAR', 'To Wa LT', 'Wolf 12.5 mm', 'x', '  x', 'x  ', 'Zähne Ø ± 0° µm²', 'Δα ≤ 5 Ω',
             '中', 'x\u200b', '\u200b', '$x$', 'a\\$b$', '$', 'fi ﬁ', 'SH<1 (1) (Si-Pi)']:
    fast = widths.outline_width(text)
    if fast is None or fast != widths.font.text_width(text):
        print('DIFFERS %r %r %r' % (text, fast, widths.font.text_width(text)))
print('DONE')
)");
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 '" + script + "' " QIR8_READERS " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "DONE\n");
}

}  // namespace
}  // namespace qir8::drawings::testing
