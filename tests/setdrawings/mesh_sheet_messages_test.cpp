// The message table of the mesh sheets (geometry and strength) lists the set calculation's
// messages, as the report does, heaviest first, and counts the rest right: drawing the sheet's
// picture (the tooth outlines of a gear whose machining allowance leaves no tooth) says things of
// its own that are no message of the calculation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "reports/report_fixture.h"
#include "setdrawings/set_sheets.h"
#include "support/test_support.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using kernel::Doc;

// The texts of the text entity list, in the order drawn.
std::vector<std::string> Texts(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& line : qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(path))) {
    const auto f = reports::testing::Fields(line);
    if (f.size() >= 4 && f[0] == "TEXT") out.push_back(f[3]);
  }
  return out;
}

class MeshSheetMessages : public reports::testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    graphics::InitCadState();
    foundation::WinConfig.BatchCadOutput = 1;
    foundation::ProgramState.CadDir = ".";
  }
};

TEST_F(MeshSheetMessages, TableListsTheCalculationsMessagesAndCountsTheRest) {
  CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(std::string(QIR8_FIXTURE_DIR) + "/ah22_si28.qr8");
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // A machining allowance of Pi far beyond its teeth: the set still calculates, with a Fatal
  // message of its meshes, and more messages than a sheet's table holds.
  Doc().GearSet.q[kernel::kMemberPi] = 10;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  std::vector<std::string> listed;
  for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) listed.push_back(CurrentCalc().CalcMessageList.Texts[i]);
  ASSERT_GT(listed.size(), 20u);
  const struct {
    const char* name;
    void (*show)(uint16_t, uint16_t);
  } sheets[] = {{"geometry", ShowMeshGeometrySheet}, {"strength", ShowMeshStrengthSheet}};
  for (const auto& sheet : sheets)
    for (uint16_t mesh = 1; mesh <= 4; ++mesh) {
      SCOPED_TRACE(std::string(sheet.name) + " sheet of mesh " + std::to_string(mesh));
      foundation::CurrentProject().CurrentFileName = "sheet";
      std::filesystem::remove("sheet.txt");
      CurrentCalc().AbortFlag = 0;
      sheet.show(graphics::kDeviceText, mesh);
      const std::vector<std::string> texts = Texts("sheet.txt");
      auto head = std::find(texts.begin(), texts.end(), " error messages");
      ASSERT_NE(head, texts.end());
      // Each message row starts a listed text, in the list's order (a long text goes on in the
      // rows below); the last row names how many messages the table leaves out.
      size_t shown = 0;
      std::string more;
      for (auto row = head + 1; row != texts.end(); ++row) {
        const std::string cell = row->substr(1);
        if (cell.rfind("+ ", 0) == 0) {
          more = cell;
          break;
        }
        if (shown < listed.size() && listed[shown].rfind(cell, 0) == 0) {
          ++shown;
        } else {
          ASSERT_GT(shown, 0u) << "not a listed message: " << cell;
          EXPECT_NE(listed[shown - 1].find(cell), std::string::npos) << "not a listed message: " << cell;
        }
      }
      ASSERT_LT(shown, listed.size());
      EXPECT_EQ(more, "+ " + std::to_string(listed.size() - shown) + " more messages");
    }
  // The sheets leave the set's list as the calculation left it.
  ASSERT_EQ(static_cast<size_t>(CurrentCalc().CalcMessageList.Count), listed.size());
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[i + 1], listed[i]);
}

}  // namespace
}  // namespace qir8::setdrawings
#endif
