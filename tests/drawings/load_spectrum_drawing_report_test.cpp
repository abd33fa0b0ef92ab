// The load-spectrum printout on the TXT and HTML devices with the bundled life table: the life
// parameters of the chosen row, the item table, the results, then each mesh's equivalent torques,
// limits, damage and verdict under its name, torques in Nm whatever the unit system; without a life
// table the report stays empty.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "drawings/load_spectrum_drawing.h"
#include "kernel/document.h"
#include "reports/report_fixture.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::drawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using reports::testing::ReportTest;

class LoadSpectrumReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    auto& o = Doc().PairOperatingData;
    o.LoadSpectrumCount = 2;
    o.LoadSpectrumItems[1] = {2000000, 1000};
    o.LoadSpectrumItems[2] = {500000, 400};
    o.Nsum = 2500000, o.Neq = 1200000;
    o.KAFspectrum = 1.25L, o.KAHspectrum = 1.1L;
    o.TeqF = 750, o.TeqH = 700;
    o.TnFeq = 350, o.TnHeq = 380, o.T0Feq = 1300, o.T0Heq = 1200;
    o.LifeRow = 1;
    kernel::Doc().GearSetData.TIn = 250;
    // Meshes 1 to 3 carry the spectrum, Se-Pe idles; Pe-H fails its flank line (damage 1.25).
    auto& g = kernel::Doc().GearSet;
    g.Nsum = {0, 2500000, 2500000, 2500000, 0};
    g.Ft = {0, 5000, 5000, 5000, 0};
    g.TeqF = {0, 751, 752, 753, 0};
    g.TeqH = {0, 701, 702, 703, 0};
    g.TnF = {0, 401, 402, 403, 404};
    g.TnH = {0, 451, 452, 99.09L, 454};
    g.T0F = {0, 1501, 1502, 1503, 1504};
    g.T0H = {0, 1401, 1402, 1403, 0};
    g.TnFeq = {0, 351, 352, 353, 0};
    g.TnHeq = {0, 381, 382, 112.8L, 0};
    g.T0Feq = {0, 1301, 1302, 1303, 0};
    g.T0Heq = {0, 1201, 1202, 1203, 0};
    g.DamageF = {0, 0.1L, 0.2L, 0.3L, 0};
    g.DamageH = {0, 0.4L, 0.5L, 1.25L, 0};
  }
};

// Each mesh's values under its own name: the block of Pe-H holds its TnH 99.09 beside its own TnHeq
// 112.8, its damage 1.25 and its verdict (1/1.25 = 0.80); the idle mesh says what its views say.
TEST_F(LoadSpectrumReportTest, TxtHoldsLifeRowItemsAndEachMeshsOwnValues) {
  foundation::WinConfig.UnitSystem = 1;  // imperial: the printout keeps Nm
  const auto lines = TxtLines([] { PrintLoadSpectrumReport(); });
  ASSERT_GE(IndexOf(lines, "MATERIAL LIFE EXPECTATION PARAMETERS"), 0);
  // The life table's first row, as the kernel reads it.
  ASSERT_FALSE(Row(lines, "tooth root lifetime const.", "N0F").empty());
  EXPECT_EQ(Row(lines, "tooth root lifetime const.", "N0F").back(),
            foundation::RealStrSci(kernel::Doc().LifeRecord.N0F));
  EXPECT_GT(kernel::Doc().LifeRecord.N0F, 0);
  const int items = IndexOf(lines, "LOAD SPECTRUM");
  ASSERT_GE(items, 0);
  bool first = false;
  for (const auto& line : lines) {
    auto f = reports::testing::Fields(line);
    for (auto& cell : f) cell.erase(0, cell.find_first_not_of(' '));
    if (f.size() >= 3 && f[0] == "1" && f[1] == "2.000000" && f[2] == "1000") first = true;
  }
  EXPECT_TRUE(first);
  const auto tn = Row(lines, "nominal torque", "T N");
  ASSERT_GE(tn.size(), 4u);
  EXPECT_EQ(tn[2], "Nm");
  EXPECT_EQ(tn[3], "250");
  // The value of a row within the block of a mesh (the rows between its head and the next).
  auto inBlock = [&](const char* mesh, const std::string& label, const std::string& symbol) -> std::string {
    const int head = IndexOf(lines, std::string("MESH ") + mesh);
    if (head < 0) return "missing block";
    for (size_t i = static_cast<size_t>(head) + 1; i < lines.size() && lines[i].rfind("MESH ", 0) != 0; ++i) {
      const auto f = reports::testing::Fields(lines[i]);
      if (f.size() >= 4 && f[0] == label && f[1] == symbol) return f[3];
    }
    return "missing row";
  };
  EXPECT_EQ(inBlock("Si-Pi", "limit fatigue str. tooth root", "T nF"), "401");
  EXPECT_EQ(inBlock("Pi-Pe", "limit breakage tooth root", "T 0F"), "1502");
  EXPECT_EQ(inBlock("Pe-H", "limit fatigue str. pitting", "T nH"), "99.09");
  EXPECT_EQ(inBlock("Pe-H", "Eq.limit fatigue str. pitting", "T nHeq"), "112.8");
  EXPECT_EQ(inBlock("Pe-H", "equival.torque tooth root", "T eqF"), "753");
  EXPECT_EQ(inBlock("Pe-H", "Miner damage pitting", "D H"), "1.25");
  EXPECT_EQ(inBlock("Si-Pi", "Eq.limit breakage pitting", "T 0Heq"), "1201");
  EXPECT_EQ(IndexOf(lines, "MESH Se-Pe"), -1);
  EXPECT_GE(IndexOf(lines, "Not for a mesh without torque: Se-Pe carries none in this drive."), 0);
  // The verdict stands in its mesh's block, named by the mesh, and only there.
  const int verdict = IndexOf(lines, "Warning: D H > 1 (0.80) ! (Pe-H)");
  ASSERT_GE(verdict, 0);
  EXPECT_GT(verdict, IndexOf(lines, "MESH Pe-H"));
  for (const auto& line : lines) EXPECT_EQ(line.find("Warning: D F"), std::string::npos) << line;
}

TEST_F(LoadSpectrumReportTest, HtmlParsesCleanly) {
  const std::string html = OnHtml([] { PrintLoadSpectrumReport(); });
  ASSERT_FALSE(html.empty());
  const std::string file = "tmp/check.htm";
  std::ofstream(file, std::ios::binary) << html;
  const int status = std::system(("/usr/bin/python3 " QIR8_SOURCE_DIR "/tests/reports/html_check.py " +
                                  file + " 'delta Ni [Mill.LW]' 'T 0Heq' 'Eq.limit breakage pitting'")
                                     .c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77 || code == 127) {
    qir8::testing::MissingTool("html5lib for /usr/bin/python3");
    return;
  }
  EXPECT_EQ(code, 0) << html.substr(0, 2000);
}

TEST_F(LoadSpectrumReportTest, MissingLifeTableLeavesTheReportEmpty) {
  ProgramState.DbfDir = "tmp";
  const auto lines = TxtLines([] { PrintLoadSpectrumReport(); });
  EXPECT_EQ(IndexOf(lines, "MATERIAL LIFE EXPECTATION PARAMETERS"), -1);
  EXPECT_TRUE(dialogs_.dialogs.Showed("qirlife.dbf"));
}

}  // namespace
}  // namespace qir8::drawings
#endif
