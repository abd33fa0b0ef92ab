// The drawing sheet: frame, title blocks per kind and border, modification rows and table, free
// texts, zone grid and scales, user head blocks; the shared text helpers.
#include "drawings/sheet_frame.h"

#include <gtest/gtest.h>

#include "drawings_test_env.h"
#include "foundation/calc_state.h"
#include "graphics/cad_state.h"

namespace qir8::drawings::testing {
namespace {

using foundation::WinConfig;
using graphics::CadState;

class SheetFrameTest : public DrawingsTest {
 protected:
  void SetKind(int32_t kind, int32_t border) {
    foundation::CurrentProject().TitleBlockKind = kind;
    WinConfig.Iso7200Border = border;
  }
  void AddModifications(int n) {
    foundation::CurrentProject().DrawingInfoData.ModificationCount = static_cast<uint16_t>(n);
    for (int i = 1; i <= n; ++i) {
      foundation::CurrentProject().DrawingInfoData.Modifications[i].Modification = "mod " + std::to_string(i);
      foundation::CurrentProject().DrawingInfoData.Modifications[i].Date = "2024-01-" + std::to_string(i);
    }
  }
  std::vector<Row> Sheet(SheetFormat format, const std::string& title = "Title") {
    return DrawRows([&] { DrawSheetFrame(format, title, "Supplement", "No. 1"); });
  }
};

TEST(SheetHelpers, NiceStepIsTheLargestOneTwoFiveStepNotAboveX) {
  const struct {
    Real x, step;
  } cases[] = {
      {1, 1},          {1.9L, 1},  {2, 2},       {4.99L, 2}, {5, 5},
      {9.7L, 5},       {9.8L, 5},  {9.99L, 5},   {10, 10},   {0.35L, 0.2L},
      {0.098L, 0.05L}, {980, 500}, {1000, 1000}, {0, 1},     {-3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_NEAR(static_cast<double>(NiceStep(c.x)), static_cast<double>(c.step), 1e-12);
    if (c.x > 0) {
      EXPECT_LE(NiceStep(c.x), c.x * (1 + 1e-15L));
    }
  }
}

TEST(SheetHelpers, ScaleTextAndIndexLabels) {
  EXPECT_EQ(ScaleText(2), "M 2:1");
  EXPECT_EQ(ScaleText(1), "M 1:1");
  EXPECT_EQ(ScaleText(0.5L), "M 1:2");
  EXPECT_EQ(ModificationIndexText(0, 3), "c");
  EXPECT_EQ(ModificationIndexText(1, 12), "12");
  EXPECT_EQ(ModificationIndexText(2, 4), "D");
  EXPECT_EQ(ModificationIndexText(3, 4), "");
}

TEST_F(SheetFrameTest, LengthAndValueLinesAndEllipseArc) {
  auto rows = DrawRows([] {
    graphics::CadSetTextStyle(2, 0, 2, 1.4L);
    graphics::CadText("head", 10, 100);
    DrawLengthLine("a", 120.5L);
    DrawLengthLine("q", 0.25L);
    DrawValueLine("z", 17);
    WinConfig.UnitSystem = 1;
    DrawLengthLine("b", 30);
    WinConfig.UnitSystem = 0;
    DrawEllipseArc(0, 0, 0, 90, 10, 2, 1, 30);
    DrawEllipseArc(0, 0, 0, 90, 0, 2, 1, 30);  // r = 0: nothing
  });
  EXPECT_NE(FindText(rows, "a = 120.5 mm"), nullptr);
  EXPECT_NE(FindText(rows, "q = 0.250 mm"), nullptr);
  EXPECT_NE(FindText(rows, "z = 17"), nullptr);
  EXPECT_NE(FindText(rows, "b = 1.181 in"), nullptr);
  // 0, 30, 60 and the end 90: three segments from (20, 0) to (0, 10).
  auto lines = OfKind(rows, "LINE");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(static_cast<double>(lines[0].num(1)), 20, 1e-6);
  EXPECT_NEAR(static_cast<double>(lines[2].num(3)), 0, 1e-6);
  EXPECT_NEAR(static_cast<double>(lines[2].num(4)), 10, 1e-6);
}

TEST_F(SheetFrameTest, SlashTitlesAreEmptyAndFramesFollowKindAndBorder) {
  const struct {
    int32_t kind, border;
    Real fx1, fy1, fx2, fy2;  // inner frame
    Real ox, oy;              // title-block corner
    Real bw, bh;              // title-block size
  } cases[] = {
      {0, 0, 17.9L, 5, 205.1L, 292, 17.9L, 5, 187.2L, 38.25L},
      {3, 1, 17.9L, 5, 205.1L, 292, 17.9L, 5, 187.2L, 55.25L},
      {1, 1, 20, 10, 200, 287, 20, 10, 180, 27},
      {2, 1, 20, 10, 200, 287, 20, 10, 180, 36},
      {2, 0, 17.9L, 5, 205.1L, 292, 25, 5, 180, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.border));
    SetKind(c.kind, c.border);
    auto rows = DrawRows([] { DrawSheetFrame(kSheetA4, " / ", "/", "N-1"); });
    EXPECT_EQ(FindText(rows, "/"), nullptr);
    EXPECT_EQ(FindText(rows, " / "), nullptr);
    EXPECT_NE(FindText(rows, "N-1"), nullptr);
    EXPECT_TRUE(HasLine(rows, c.fx1, c.fy1, c.fx2, c.fy1));
    EXPECT_TRUE(HasLine(rows, c.fx2, c.fy1, c.fx2, c.fy2));
    EXPECT_TRUE(HasLine(rows, 0, 0, 210, 0));  // sheet edge
    EXPECT_TRUE(HasLine(rows, c.ox, c.oy, c.ox + c.bw, c.oy));
    EXPECT_TRUE(HasLine(rows, c.ox + c.bw, c.oy, c.ox + c.bw, c.oy + c.bh));
    EXPECT_NE(FindText(rows, "2024-03-07 9:05"), nullptr) << "footer date";
    EXPECT_EQ(graphics::PrintSettings.DrawingKind, 2);
  }
}

TEST_F(SheetFrameTest, DinRowsShowTheLastEightModificationsInEachIndexStyle) {
  SetKind(0, 0);
  AddModifications(12);
  const char* lowest[] = {"e", "5", "E"};
  for (uint16_t style = 0; style < 3; ++style) {
    WinConfig.DrawingIndexStyle = style;
    auto rows = Sheet(kSheetA4);
    const Row* label = FindText(rows, lowest[style]);
    ASSERT_NE(label, nullptr) << style;
    EXPECT_NEAR(static_cast<double>(label->num(1)), 17.9 + 1, 1e-6);
    EXPECT_NEAR(static_cast<double>(label->num(2)), 5 + 4.25 + 1, 1e-6);
    const Row* newest = FindText(rows, "mod 12");
    ASSERT_NE(newest, nullptr);
    EXPECT_NEAR(static_cast<double>(newest->num(2)), 5 + 4.25 * 8 + 1, 1e-6);
    EXPECT_EQ(FindText(rows, "mod 4"), nullptr);
  }
}

TEST_F(SheetFrameTest, IsoRevisionLetterAndModificationTable) {
  SetKind(1, 1);
  auto rows = Sheet(kSheetA4);
  const Row* rev = FindText(rows, "A");
  ASSERT_NE(rev, nullptr);
  EXPECT_NEAR(static_cast<double>(rev->num(1)), 20 + 130, 1e-6);
  EXPECT_NE(FindText(rows, "2024-03-07"), nullptr);
  AddModifications(3);
  CadState.DrawingFrameSwitches[kShowModificationTable] = 1;
  rows = Sheet(kSheetA4);
  EXPECT_NE(FindText(rows, "D"), nullptr);
  // Table on top of the 27 mm block: head row and three entries, oldest lowest.
  const Row* head = FindText(rows, "Description");
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(static_cast<double>(head->num(2)), 10 + 27 + 0.9, 1e-6);
  const Row* third = FindText(rows, "mod 3");
  ASSERT_NE(third, nullptr);
  EXPECT_NEAR(static_cast<double>(third->num(1)), 20 + 41, 1e-6);
  EXPECT_NEAR(static_cast<double>(third->num(2)), 10 + 27 + 3 * 3.5 + 0.9, 1e-6);
  EXPECT_TRUE(HasLine(rows, 20, 10 + 27 + 4 * 3.5, 200, 10 + 27 + 4 * 3.5));
}

TEST_F(SheetFrameTest, FreeTextsFollowTheirModeAndSheet) {
  SetKind(0, 0);
  foundation::CurrentProject().DrawingInfoData.DrawingTextCount = 1;
  foundation::CurrentProject().DrawingInfoData.DrawingTexts[1] = {50, 60, 0, 0, "free text"};
  const struct {
    int32_t mode;
    bool a4, a3;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    foundation::CurrentProject().DrawingInfoData.DrawingTextMode = c.mode;
    EXPECT_EQ(FindText(Sheet(kSheetA4), "free text") != nullptr, c.a4);
    EXPECT_EQ(FindText(Sheet(kSheetA3), "free text") != nullptr, c.a3);
  }
}

TEST_F(SheetFrameTest, IsoA4GridHasFourBySixZonesAndMillimetreScales) {
  SetKind(1, 1);
  auto rows = Sheet(kSheetA4);
  // Columns of 45 mm: numbers at the middle of each, above and below.
  for (int i = 0; i < 4; ++i) {
    bool found = false;
    for (const auto& r : OfKind(rows, "TEXT"))
      if (r.f.size() > 3 && r.f[3] == std::to_string(i + 1) &&
          std::fabs(r.num(1) - (20 + 45 * i + 22.5L)) < 1e-6 &&
          std::fabs(r.num(2) - (287 + 1)) < 1e-6)
        found = true;
    EXPECT_TRUE(found) << i;
  }
  const Row* f = FindText(rows, "F");
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(static_cast<double>(f->num(2)), 10 + 5 * 277.0 / 6 + 277.0 / 12, 1e-6);
  int top = 0, right = 0;
  for (const auto& r : OfKind(rows, "LINE")) {
    if (std::fabs(r.num(2) - 291) < 1e-9 && std::fabs(r.num(1) - r.num(3)) < 1e-9 && r.num(4) > 291)
      ++top;
    if (std::fabs(r.num(1) - 204) < 1e-9 && std::fabs(r.num(2) - r.num(4)) < 1e-9 && r.num(3) > 204)
      ++right;
  }
  EXPECT_EQ(top, 181);
  EXPECT_EQ(right, 278);
  CadState.DrawingFrameSwitches[kSheetScaleOff] = 1;
  CadState.DrawingFrameSwitches[kSheetZoneGridOff] = 1;
  rows = Sheet(kSheetA4);
  EXPECT_EQ(FindText(rows, "F"), nullptr);
  EXPECT_EQ(FindText(rows, "170"), nullptr);
}

TEST_F(SheetFrameTest, HeaderSwitchAndAbortFlagSuppressTheSheet) {
  CadState.DrawingFrameSwitches[kSheetHeaderOff] = 1;
  EXPECT_TRUE(OfKind(Sheet(kSheetA4), "LINE").empty());
  CadState.DrawingFrameSwitches[kSheetHeaderOff] = 0;
  auto rows = DrawRows([] {
    foundation::CurrentCalc().AbortFlag = 1;
    DrawSheetFrame(kSheetA3, "T", "S", "N");
    foundation::CurrentCalc().AbortFlag = 0;
  });
  EXPECT_TRUE(OfKind(rows, "LINE").empty());
  EXPECT_EQ(graphics::PrintSettings.DrawingKind, 3);
}

TEST_F(SheetFrameTest, HeadBlocksOfAnIsoFig2BlockWithThreeModificationsSitAtFifty) {
  SetKind(2, 1);
  AddModifications(3);
  CadState.DrawingFrameSwitches[kShowModificationTable] = 1;
  CadState.DrawingFrameSwitches[kHeadBlocksOn] = 1;
  // A user block file named in capitals, as a user may have saved it.
  std::ofstream(dir_ / "$HEAD_0.dx$", std::ios::binary)
      << "  0\r\nLINE\r\n 10\r\n0\r\n 20\r\n0\r\n 11\r\n1\r\n 21\r\n1\r\n  0\r\nEOF\r\n";
  graphics::GraphWindowModel().FormCreate();
  graphics::CadBeginOutput(graphics::kDeviceScreen);
  SetSheetWindow(kSheetA4);
  const size_t before = graphics::GraphWindowState.DisplayList.size();
  DrawTitleBlock(kSheetA4, "T", "S", "N");
  bool found = false;
  for (size_t i = before; i < graphics::GraphWindowState.DisplayList.size(); ++i)
    if (graphics::GraphWindowState.DisplayList.RecordText(i) == "4;20;60;21;61") found = true;
  graphics::CadEndOutput();
  EXPECT_TRUE(found);
  // The text list device inserts no user blocks and reports nothing missing.
  foundation::ClearCalcMessages();
  auto rows = DrawRows([] { DrawTitleBlock(kSheetA4, "T", "S", "N"); });
  EXPECT_TRUE(OfKind(rows, "INSERT").empty());
}

}  // namespace
}  // namespace qir8::drawings::testing
