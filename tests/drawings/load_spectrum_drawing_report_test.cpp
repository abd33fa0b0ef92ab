// The load-spectrum printout on the TXT and HTML devices with the bundled life table: the life
// parameters of the chosen row, the item table, the results, mesh 1 and mesh 3 under " S-P" and
// " P-H", torques in Nm whatever the unit system; without a life table the report stays empty.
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
    auto& g = kernel::Doc().GearSet;
    g.TnF = {0, 401, 402, 403, 404};
    g.T0F = {0, 1501, 1502, 1503, 1504};
  }
};

TEST_F(LoadSpectrumReportTest, TxtHoldsLifeRowItemsAndMeshOneAndThree) {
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
  const auto limit = Row(lines, "limit fatigue str. tooth root", "T nF");
  ASSERT_GE(limit.size(), 5u);
  EXPECT_EQ(limit[3], "401");
  EXPECT_EQ(limit[4], "403");
  EXPECT_EQ(Row(lines, "limit breakage tooth root", "T 0F")[4], "1503");
  EXPECT_EQ(Row(lines, "Eq.limit breakage pitting", "T 0Heq")[3], "1200");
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
