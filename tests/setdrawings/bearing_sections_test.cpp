// The planet-bearing sections of every type: entities against the hand-worked shapes on the text
// entity list device, hatching, layers and designation through ezdxf, every row of every bundled
// bearing table and the degenerate rows as clean DXF files, and one sheet of all types as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "graphics/iges_parser.h"
#include "kernel/document.h"
#include "setdrawings/bearing_sections.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings::testing {
namespace {

using kernel::Doc;
using kernel::WaelzLagerTyp;

struct RowValues {
  uint16_t type;
  const char* designation;
  Real d, D, B, r, d1, D1, C, T, r1, r2, alpha;
};

WaelzLagerTyp& SetRow(uint16_t row, const RowValues& v) {
  auto& b = Doc().PlanetBearingData[row];
  b.TypeCode = v.type;
  b.Designation = v.designation;
  b.d = v.d, b.D = v.D, b.B = v.B, b.r = v.r, b.d1 = v.d1, b.D1 = v.D1;
  b.DimA = v.C, b.DimT = v.T, b.DimE = v.r1, b.DimF = v.r2, b.Alpha = v.alpha;
  return b;
}

// A plausible row of each type (catalogue-like dimensions).
const std::vector<RowValues>& TypicalRows() {
  static const std::vector<RowValues> rows = {
      {1, "6206", 30, 62, 16, 1, 40.3, 52.1, 0, 0, 0, 0, 0},
      {2, "1206", 30, 62, 16, 1, 39, 52, 0, 0, 0, 0, 12},
      {3, "HK 2516", 25, 32, 16, 0.8, 0, 0, 0, 0, 0, 0, 0},
      {4, "NK 25/20", 25, 33, 20, 0.8, 0, 0, 0, 0, 0.3, 0, 0},
      {5, "NU 206 E", 30, 62, 16, 1, 0, 0, 0, 0, 0.6, 0, 0},
      {6, "30206", 30, 62, 16, 1, 44, 0, 14, 17.25, 1, 0, 14},
      {7, "22206 E", 30, 62, 20, 1, 37, 55, 0, 0, 0, 0, 12},
      {8, "7206 B", 30, 62, 16, 1, 42, 51, 0, 0, 0.6, 0, 40},
      {9, "3206", 30, 62, 23.8, 1, 40, 52, 0, 0, 0, 0, 25},
      {10, "K 25x29x13", 25, 29, 13, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  return rows;
}

using Rows = std::vector<std::vector<std::string>>;

// Rows of one entity kind, as numbers.
std::vector<std::vector<Real>> Numbers(const Rows& rows, const std::string& kind) {
  std::vector<std::vector<Real>> out;
  for (const auto& r : rows) {
    if (r.empty() || r[0] != kind) continue;
    std::vector<Real> v;
    for (size_t i = 1; i < r.size(); ++i) v.push_back(Num(r[i]));
    out.push_back(v);
  }
  return out;
}

bool Near(Real a, Real b) { return std::fabs(a - b) < 2e-4L; }

// True when a LINE runs between the two points (either direction).
bool HasLine(const Rows& rows, Real x1, Real y1, Real x2, Real y2) {
  for (const auto& l : Numbers(rows, "LINE"))
    if ((Near(l[0], x1) && Near(l[1], y1) && Near(l[2], x2) && Near(l[3], y2)) ||
        (Near(l[0], x2) && Near(l[1], y2) && Near(l[2], x1) && Near(l[3], y1)))
      return true;
  return false;
}

int CirclesAt(const Rows& rows, Real x, Real y, Real r) {
  int n = 0;
  for (const auto& c : Numbers(rows, "CIRCLE"))
    if (Near(c[0], x) && Near(c[1], y) && Near(c[2], r)) ++n;
  return n;
}

class BearingSectionTest : public SetDrawingsTest {
 protected:
  Rows Section(uint16_t row, uint16_t full) {
    return EntityRows([&] { DrawPlanetBearingSection(row, full); });
  }
};

TEST_F(BearingSectionTest, GrooveBallBearingBallsAndDesignation) {
  SetRow(2, TypicalRows()[0]);
  const Rows rows = Section(2, 1);
  // w = min(0.65 * 16, 0.85 * 16) = 10.4, N = 52, ball radius 5.2 about (B/2, +-m), m = 23.
  EXPECT_EQ(CirclesAt(rows, 8, 23, 5.2L), 1);
  EXPECT_EQ(CirclesAt(rows, 8, -23, 5.2L), 1);
  EXPECT_TRUE(HasLine(rows, 0, -16, 0, 16));  // full: the face edge across the bore, d/2 + r
  EXPECT_TRUE(HasLine(rows, 5.4L, 23, 10.6L, 23));  // centre cross, arms rho/2
  const auto texts = Numbers(rows, "TEXT");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0][0], 0, 1e-9L);
  EXPECT_NEAR(texts[0][1], 31.62L, 1e-9L);
  // Without the full section only the two lines across the bore go.
  const Rows half = Section(2, 0);
  EXPECT_FALSE(HasLine(half, 0, -16, 0, 16));
  EXPECT_EQ(rows.size() - half.size(), 2u);
}

TEST_F(BearingSectionTest, NeedleAndRollerShapesFollowTheirProportions) {
  // Code 4, B 20: needles 2.72 x 16 from x 2 to 18, axis reaching 5 % beyond each end.
  SetRow(1, {4, "NK", 20, 28, 20, 0.3L, 0, 0, 0, 0, 0.3L, 0, 0});
  Rows rows = Section(1, 1);
  EXPECT_TRUE(HasLine(rows, 2.3L, 12.72L, 17.7L, 12.72L));
  EXPECT_TRUE(HasLine(rows, 2, 10.3L, 2, 12.42L));
  EXPECT_TRUE(HasLine(rows, 1.2L, 11.36L, 18.8L, 11.36L));
  EXPECT_TRUE(HasLine(rows, 1.2L, -11.36L, 18.8L, -11.36L));

  // Code 9, B 20, D - d 40: N = 5 * min(13, 8) = 40, rho 4, rows at x 5 and 15.
  SetRow(1, {9, "3208", 60, 100, 20, 1, 74, 86, 0, 0, 0, 0, 0});
  rows = Section(1, 1);
  for (Real x : {Real{5}, Real{15}})
    for (Real y : {Real{40}, Real{-40}}) EXPECT_EQ(CirclesAt(rows, x, y, 4), 1) << x << " " << y;
}

TEST_F(BearingSectionTest, CylindricalRollerDesignByDesignation) {
  // B 18: rollers from x 3 to 15, axis from 1.8 to 16.2; d 25, D 52: yb 16.1, yt 22.4, k 0.67.
  const Real yb = 16.1L, yt = 22.4L, k = 0.67L;
  struct Case {
    const char* designation;
    // Raceway lines of the upper half: inner (at yb) and outer (at yt), x from and to.
    Real innerFrom, innerTo, outerFrom, outerTo;
  };
  const std::vector<Case> cases = {
      {"nup 2204", 15 - k, 3 + k, 15 - k, 3 + k},  // ribs on both rings
      {"NJ 2205 E", 15, 3 + k, 15 - k, 3 + k},     // one inner rib at the left
      {"N 205", 15 - k, 3 + k, 15, 3},             // ribs on the inner ring, plain outer ring
      {"NU", 15, 3, 15 - k, 3 + k},                // ribs on the outer ring, plain inner ring
      {"", 15 - k, 3 + k, 15, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.designation);
    SetRow(1, {5, c.designation, 25, 52, 18, 1, 0, 0, 0, 0, 0.6L, 0, 0});
    graphics::SetHatchMode(1);
    const Rows rows = Section(1, 1);
    EXPECT_TRUE(HasLine(rows, c.innerFrom, yb, c.innerTo, yb));
    EXPECT_TRUE(HasLine(rows, c.outerFrom, yt, c.outerTo, yt));
    EXPECT_TRUE(HasLine(rows, c.innerFrom, -yb, c.innerTo, -yb));
    EXPECT_TRUE(HasLine(rows, 1.8L, (yb + yt) / 2, 16.2L, (yb + yt) / 2));
  }
}

TEST_F(BearingSectionTest, TaperAndSelfAligningRollerProportions) {
  // Taper: C 20, alpha 15, D/2 - d/2 = 20: roller corner radius k = 0.8 (four corners a half).
  SetRow(1, {6, "T", 40, 80, 18, 1.5L, 50, 0, 20, 24, 1.2L, 0, 15});
  Rows rows = Section(1, 1);
  int corners = 0;
  for (const auto& a : Numbers(rows, "ARC"))
    if (Near(a[2], 0.8L)) ++corners;
  EXPECT_EQ(corners, 8);

  // Self-aligning roller: the outer ring starts at D1/2 + e on the left face; e 0.5 up to B 33.33,
  // 0.015 B above.
  for (auto [B, e] : {std::pair<Real, Real>{30, 0.5L}, {33.33L, 0.5L}, {40, 0.6L}}) {
    SCOPED_TRACE(static_cast<double>(B));
    SetRow(1, {7, "222", 60, 130, B, 1.5L, 75, 112, 0, 0, 0, 0, 10});
    rows = Section(1, 1);
    EXPECT_TRUE(HasLine(rows, 0, 56 + e, 0, 65 - 1.5L));
  }
}

TEST_F(BearingSectionTest, TypeCodeZeroWritesOnlyTheDesignation) {
  SetRow(1, {0, "none", 30, 62, 16, 1, 0, 0, 0, 0, 0, 0, 0});
  Rows rows = Section(1, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "TEXT");
  SetRow(1, {0, "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(Section(1, 1).empty());
}

// Every typical row at both full flags on a grid of 40 x 80 (afterEach gets the row's index after
// each section), then an insert of block insertName below them.
void DrawEveryTypeAndInsert(const std::string& insertName, const std::function<void(size_t)>& afterEach = {}) {
  const auto& typical = TypicalRows();
  for (size_t i = 0; i < typical.size(); ++i)
    for (uint16_t full : {0, 1}) {
      SetRow(1, typical[i]);
      graphics::CadSetOrigin(static_cast<Real>(i) * 40, full * 80);
      DrawPlanetBearingSection(1, full);
      if (afterEach) afterEach(i);
    }
  graphics::CadSetOrigin(0, 0);
  graphics::CadInsert(insertName, 0, -80, 0, 1, 1);
}

// The full section of planet row `row` holding values, as block name.
void DefineSectionBlock(const std::string& name, uint16_t row, const RowValues& values) {
  SetRow(row, values);
  graphics::CadBeginBlock(name);
  DrawPlanetBearingSection(row, 1);
  graphics::CadEndBlock();
}

// Every typical row, both full flags, inside the block "LAGER1" and inserted; ezdxf reads it clean,
// the hatch lines of the groove ball bearing run +45, -45, -45, +45 deg from the upper outer ring
// down, the designation has height D/35 and width factor 0.8; the sheet of all types is kept as
// a PNG.
TEST_F(BearingSectionTest, EveryTypeAsDxfReadsCleanAndRenders) {
  const auto& typical = TypicalRows();
  const std::string path = Draw(
      graphics::kDeviceDxf, "sections",
      [&] {
        DrawEveryTypeAndInsert("lager1", [&](size_t i) {
          EXPECT_EQ(graphics::CadState.HatchMode, 1) << typical[i].type;
        });
      },
      [&] { DefineSectionBlock("LAGER1", 1, typical[0]); });
  std::string png;
#ifdef QIR8_ARTEFACT_DIR
  fs::create_directories(QIR8_ARTEFACT_DIR);
  png = std::string(QIR8_ARTEFACT_DIR) + "/bearing_sections.png";
#endif
  bool ran = false;
  const auto findings = CheckDxf(path, &ran, png);
  if (!ran) return;
  EXPECT_TRUE(Problems(findings).empty()) << ::testing::PrintToString(Problems(findings));
  // Groove ball bearing, first column (x 0 .. 16, full 0 at y offset 0): hatch angle by ring.
  std::map<std::string, std::set<std::string>> angles;
  int texts = 0;
  for (const auto& f : findings) {
    const auto v = Fields(f, ' ');
    if (v[0] == "HATCH" && v[1] == "model") {
      const Real x = Num(v[3]), y = Num(v[4]);
      if (x < 0 || x > 16 || y < -40 || y > 40) continue;
      const char* ring = "lower inner";
      if (y > 26.05L) ring = "upper outer";
      else if (y > 15) ring = "upper inner";
      else if (y < -26.05L) ring = "lower outer";
      angles[ring].insert(v[2]);
    }
    if (v[0] == "TEXT" && v[1] == "model" && v[2] == "19" && v.size() >= 8 && v[7] == "6206") {
      ++texts;
      EXPECT_NEAR(Num(v[5]), 62.0L / 35, 1e-4L);
      EXPECT_NEAR(Num(v[6]), 0.8L, 1e-3L);
    }
  }
  EXPECT_EQ(angles["upper outer"], std::set<std::string>{"45.0"});
  EXPECT_EQ(angles["upper inner"], std::set<std::string>{"135.0"});
  EXPECT_EQ(angles["lower inner"], std::set<std::string>{"135.0"});
  EXPECT_EQ(angles["lower outer"], std::set<std::string>{"45.0"});
  EXPECT_EQ(texts, 2);
  if (!png.empty() && qir8::testing::RenderPngWanted()) {
    EXPECT_TRUE(fs::exists(png));
  }
}

// Every type, both full flags, in a block and inserted, as IGES: the strict reader takes it.
TEST_F(BearingSectionTest, EveryTypeAsIgesParsesStrictly) {
  const std::string path = Draw(
      graphics::kDeviceIges, "sections", [] { DrawEveryTypeAndInsert("LAGER2"); },
      [] { DefineSectionBlock("LAGER2", 2, TypicalRows()[6]); });
  graphics::testing::IgesFile iges;
  std::string error;
  const std::string text = ReadWhole(path);
  ASSERT_TRUE(graphics::testing::ParseIges(text, &iges, &error)) << error;
  EXPECT_EQ(text.find("nan"), std::string::npos);
  std::map<int, int> types;
  for (const auto& e : iges.entities) types[e.type]++;
  EXPECT_GT(types[110], 500);  // lines: outlines and hatching
  EXPECT_GT(types[100], 50);   // arcs and circles
  EXPECT_EQ(types[408], 1);    // the inserted block
}

// The rows of a bundled bearing table (data/tables/<stem>.csv) as planet-bearing rows, the columns
// taken by name as the table readers take them.
std::vector<WaelzLagerTyp> TableRows(uint16_t type) {
  std::ifstream in(std::string(QIR8_DATA_DIR) + "/tables/" + kernel::BearingTableStem[type] + ".csv");
  std::string line;
  std::vector<std::string> names;
  std::vector<WaelzLagerTyp> rows;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto cells = Fields(line, ',');
    if (names.empty()) {
      for (const auto& c : cells) names.push_back(c.substr(0, c.find(':')));
      continue;
    }
    WaelzLagerTyp b;
    b.TypeCode = type;
    b.Alpha = type == 8 ? 40 : 0;
    const bool taper = type == 6;
    const std::map<std::string, Real WaelzLagerTyp::*> fields = {
        {"BORE", &WaelzLagerTyp::d},    {"OUTER", &WaelzLagerTyp::D},
        {"WIDTH", taper ? &WaelzLagerTyp::DimT : &WaelzLagerTyp::B},
        {"BINNER", &WaelzLagerTyp::B},  {"COUTER", &WaelzLagerTyp::DimA},
        {"CMIN", &WaelzLagerTyp::DimA}, {"R", &WaelzLagerTyp::r},
        {"DI1", &WaelzLagerTyp::d1},    {"DA1", &WaelzLagerTyp::D1},
        {"R1", &WaelzLagerTyp::DimE},   {"RSMIN", &WaelzLagerTyp::DimE},
        {"RAMAX", &WaelzLagerTyp::DimE}, {"R2", &WaelzLagerTyp::DimF},
        {"ALPHA", &WaelzLagerTyp::Alpha}};
    for (size_t i = 0; i < cells.size() && i < names.size(); ++i) {
      if (names[i] == "NAME") b.Designation = cells[i];
      const auto f = fields.find(names[i]);
      if (f != fields.end()) b.*(f->second) = Num(cells[i]);
    }
    rows.push_back(b);
  }
  return rows;
}

TEST_F(BearingSectionTest, EveryRowOfEveryBundledTableReadsClean) {
  int drawn = 0;
  const std::string path = Draw(graphics::kDeviceDxf, "tables", [&] {
    for (uint16_t type = 1; type <= 10; ++type) {
      const auto rows = TableRows(type);
      EXPECT_GT(rows.size(), 5u) << type;
      Real x = 0;
      for (const auto& row : rows)
        for (uint16_t full : {0, 1}) {
          Doc().PlanetBearingData[1] = row;
          graphics::CadSetOrigin(x, type * 400.0L + full * 200);
          graphics::SetHatchMode(1);
          DrawPlanetBearingSection(1, full);
          if (type != 5) {
            EXPECT_EQ(graphics::CadState.HatchMode, 1) << row.Designation;
          }
          EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0) << row.Designation;
          x += row.D + 10;
          ++drawn;
        }
    }
    graphics::CadSetOrigin(0, 0);
  });
  EXPECT_GT(drawn, 400);
  // No checked arc function and no hatch buffer overflow complained.
  EXPECT_EQ(foundation::CurrentCalc().CalcMessageList.Count, 0) << foundation::CurrentCalc().CalcMessageList.Texts[1];
  const std::string text = ReadWhole(path);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  bool ran = false;
  const auto findings = CheckDxf(path, &ran);
  if (ran) {
    EXPECT_TRUE(Problems(findings).empty()) << ::testing::PrintToString(Problems(findings));
  }
}

// Rows a section cannot draw whole: the section stops, what it began is closed, nothing is NaN,
// the hatch mode is 1 again, and a hatched rectangle drawn next still gets its outline.
TEST_F(BearingSectionTest, DegenerateRowsLeaveWellFormedOutput) {
  const std::vector<std::pair<const char*, RowValues>> cases = {
      {"groove ratio out of range", {1, "6206", 30, 62, 16, 1, 40.3L, 62, 0, 0, 0, 0, 0}},
      {"self-aligning ball, alpha 90", {2, "1206", 30, 62, 16, 1, 39, 52, 0, 0, 0, 0, 90}},
      {"inner raceway circle misses the face", {7, "222", 60, 100, 30, 1, 70, 90, 0, 0, 0, 0, 60}},
      {"double row, shoulders out of reach", {9, "3206", 30, 62, 23.8L, 1, 30.5L, 61, 0, 0, 0, 0, 0}},
      {"angular contact, groove out of range", {8, "7206", 30, 62, 16, 1, 30.5L, 61, 0, 0, 0.6L, 0, 40}},
  };
  for (const auto& [what, values] : cases) {
    SCOPED_TRACE(what);
    SetRow(1, values);
    const Rows rows = EntityRows([] {
      graphics::SetHatchMode(1);
      DrawPlanetBearingSection(1, 1);
      EXPECT_EQ(graphics::CadState.HatchMode, 1);
      graphics::HatchRectangle(100, 0, 120, 10, 2, 45);
    });
    EXPECT_TRUE(HasLine(rows, 100, 0, 120, 0));  // the rectangle's outline
    EXPECT_TRUE(HasLine(rows, 120, 10, 100, 10));
  }
  // All of them in one DXF file, each followed by a hatched rectangle.
  const std::string path = Draw(graphics::kDeviceDxf, "guards", [&] {
    for (size_t i = 0; i < cases.size(); ++i) {
      SetRow(1, cases[i].second);
      graphics::CadSetOrigin(static_cast<Real>(i) * 150, 0);
      DrawPlanetBearingSection(1, 1);
      graphics::HatchRectangle(100, 0, 120, 10, 2, 45);
    }
    graphics::CadSetOrigin(0, 0);
  });
  const std::string text = ReadWhole(path);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf\r"), std::string::npos);
  bool ran = false;
  const auto findings = CheckDxf(path, &ran);
  if (ran) {
    EXPECT_TRUE(Problems(findings).empty()) << ::testing::PrintToString(Problems(findings));
  }

  // The ring half-section alone: groove ratio (R - t)/R outside -1..1 closes the outline and hatches
  // nothing; the next hatched rectangle is drawn with its outline.
  const Rows rows = EntityRows([] {
    BallRingSectionAbove(0, 10, 2, 0.5L, 5, 10, -3);
    graphics::HatchRectangle(100, 0, 120, 10, 2, 45);
  });
  EXPECT_TRUE(HasLine(rows, 10, 10, 0, 10));  // closed along the raceway face
  EXPECT_TRUE(HasLine(rows, 100, 0, 120, 0));
  EXPECT_TRUE(HasLine(rows, 120, 10, 100, 10));
}

}  // namespace
}  // namespace qir8::setdrawings::testing
