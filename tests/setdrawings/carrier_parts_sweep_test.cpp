// The lobed carrier parts (form 1: the web i, the plates m and e) of the fixture sets with each shaft
// diameter stepped across the range the carrier form takes: each part drawn is one simple closed
// outline (read back from the text entity list: every end shared by exactly two sides, one loop, no
// side of no length, no cusp, no two sides crossing) and one closed solid (the STL read back: every
// edge shared by exactly two facets, all facets one connected body), or the set's message list
// names that part. A warning that the arms or lobes cross is never given for a part drawn simple.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "setdrawings/carrier.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

struct P {
  double x, y;
};

double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Proper crossing or touching (within tol) of the segments ab and cd.
bool Meet(P a, P b, P c, P d, double tol) {
  auto dist = [](P p, P u, P v) {
    const double ux = v.x - u.x, uy = v.y - u.y, l2 = ux * ux + uy * uy;
    const double t = l2 > 0 ? std::clamp(((p.x - u.x) * ux + (p.y - u.y) * uy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - u.x - t * ux, p.y - u.y - t * uy);
  };
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return dist(a, c, d) <= tol || dist(b, c, d) <= tol || dist(c, a, b) <= tol || dist(d, a, b) <= tol;
}

// What is wrong with the outline drawn on layer 5 as LINE and ARC rows (the bores are CIRCLE rows);
// empty when it is one simple closed curve.
std::string OutlineFault(const std::vector<std::vector<std::string>>& rows) {
  constexpr double tol = 1e-4;
  struct Side {
    P a, b;
    int piece;  // sides of one arc are neighbours of one another by construction
  };
  std::vector<Side> sides;
  int pieces = 0;
  for (const auto& r : rows) {
    if (r.empty()) continue;
    if (r[0] == "LINE" && r.size() >= 5) {
      sides.push_back({{std::stod(r[1]), std::stod(r[2])}, {std::stod(r[3]), std::stod(r[4])}, pieces++});
    } else if (r[0] == "ARC" && r.size() >= 6) {
      const double cx = std::stod(r[1]), cy = std::stod(r[2]), rad = std::stod(r[3]);
      double a1 = std::stod(r[4]) * kPi / 180, a2 = std::stod(r[5]) * kPi / 180;
      while (a2 <= a1) a2 += 2 * kPi;
      if (!(rad > tol)) return "an arc of no radius";
      const int n = std::max(2, static_cast<int>(std::ceil((a2 - a1) / (kPi / 90))));
      for (int k = 0; k < n; ++k) {
        const double t0 = a1 + (a2 - a1) * k / n, t1 = a1 + (a2 - a1) * (k + 1) / n;
        sides.push_back({{cx + rad * std::cos(t0), cy + rad * std::sin(t0)},
                         {cx + rad * std::cos(t1), cy + rad * std::sin(t1)}, pieces});
      }
      ++pieces;
    }
  }
  if (sides.size() < 3) return "no outline";
  // Ends welded within tol; each end of the curve is shared by exactly two sides.
  std::vector<P> ends;
  auto endIndex = [&](P p) {
    for (size_t i = 0; i < ends.size(); ++i)
      if (std::hypot(ends[i].x - p.x, ends[i].y - p.y) <= tol) return i;
    ends.push_back(p);
    return ends.size() - 1;
  };
  std::vector<std::pair<size_t, size_t>> at;
  std::vector<std::vector<size_t>> sidesAt;
  for (const Side& s : sides) {
    if (std::hypot(s.b.x - s.a.x, s.b.y - s.a.y) <= tol) return "a side of no length";
    at.push_back({endIndex(s.a), endIndex(s.b)});
  }
  sidesAt.resize(ends.size());
  for (size_t i = 0; i < at.size(); ++i) sidesAt[at[i].first].push_back(i), sidesAt[at[i].second].push_back(i);
  for (const auto& s : sidesAt)
    if (s.size() != 2) return "an end shared by " + std::to_string(s.size()) + " sides";
  // One loop: walk it.
  std::vector<bool> seen(sides.size(), false);
  size_t side = 0, end = at[0].second, walked = 0;
  while (!seen[side]) {
    seen[side] = true;
    ++walked;
    const size_t next = sidesAt[end][0] == side ? sidesAt[end][1] : sidesAt[end][0];
    // A cusp: the next side turns back on this one.
    const P u{ends[end].x - ends[at[side].first == end ? at[side].second : at[side].first].x,
              ends[end].y - ends[at[side].first == end ? at[side].second : at[side].first].y};
    const size_t far = at[next].first == end ? at[next].second : at[next].first;
    const P v{ends[far].x - ends[end].x, ends[far].y - ends[end].y};
    if (u.x * v.x + u.y * v.y < -0.9999 * std::hypot(u.x, u.y) * std::hypot(v.x, v.y)) return "a cusp";
    side = next;
    end = far;
  }
  if (walked != sides.size()) return "more than one loop";
  // No two sides that are not neighbours meet.
  for (size_t i = 0; i < sides.size(); ++i)
    for (size_t j = i + 1; j < sides.size(); ++j) {
      if (at[i].first == at[j].first || at[i].first == at[j].second || at[i].second == at[j].first ||
          at[i].second == at[j].second)
        continue;
      if (Meet(sides[i].a, sides[i].b, sides[j].a, sides[j].b, tol)) return "a crossing";
    }
  return "";
}

// What is wrong with the binary STL file as one closed solid; empty when it is one.
std::string SolidFault(const std::string& path) {
  const std::string bytes = ReadWhole(path);
  if (bytes.size() < 84) return "no solid";
  uint32_t facets = 0;
  std::memcpy(&facets, bytes.data() + 80, 4);
  if (facets == 0 || bytes.size() != 84 + 50ull * facets) return "a damaged file";
  std::map<std::tuple<float, float, float>, uint32_t> vertexIds;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;
  for (uint32_t f = 0; f < facets; ++f) {
    uint32_t id[3];
    for (int k = 0; k < 3; ++k) {
      float v[3];
      std::memcpy(v, bytes.data() + 84 + 50 * f + 12 + 12 * k, 12);
      id[k] = vertexIds.emplace(std::tuple{v[0], v[1], v[2]}, static_cast<uint32_t>(vertexIds.size())).first->second;
    }
    if (id[0] == id[1] || id[1] == id[2] || id[0] == id[2]) return "a degenerate facet";
    for (int k = 0; k < 3; ++k) edges[std::minmax(id[k], id[(k + 1) % 3])].push_back(f);
  }
  std::vector<uint32_t> parent(facets);
  std::iota(parent.begin(), parent.end(), 0u);
  auto root = [&](uint32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const auto& [edge, fs] : edges) {
    if (fs.size() != 2) return "an edge of " + std::to_string(fs.size()) + " facets";
    parent[root(fs[0])] = root(fs[1]);
  }
  size_t bodies = 0;
  for (uint32_t f = 0; f < facets; ++f) bodies += root(f) == f;
  return bodies == 1 ? "" : std::to_string(bodies) + " bodies";
}

const char* PartName(uint16_t part) { return part == kCarrierPartI ? "C-i" : part == kCarrierPartM ? "C-m" : "C-e"; }

class CarrierPartsSweepTest : public SetDrawingsTest {
 protected:
  // One of the fixture sets, calculated, with the lobed carrier (form 1, no coupling shaft) and the
  // shafts of the set, or 20 (Si), 30 (Se) and the planets' bores where it has none.
  bool LoadSet(const std::string& name) {
    CurrentCalc().AbortFlag = 0;
    if (name == "example" || name == "helical100") {
      if (!qir8::testing::LoadExampleProject().empty()) return false;
    } else {
      project::LoadProjectFile(std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/" + name + ".qr8");
      if (CurrentCalc().AbortFlag) return false;
    }
    auto& g = Doc().GearSet;
    if (name == "helical100") {
      // Helical, mn 4, z 31/10/28/-100/44 without profile shift.
      Doc().PairWorkData.mn = 4;
      Doc().PairWorkData.beta = 15;
      const int32_t z[] = {0, 31, 10, 28, -100, 44};
      for (int k = 1; k <= 5; ++k) g.z[static_cast<size_t>(k)] = z[k], g.x[static_cast<size_t>(k)] = 0;
    }
    auto& s = Doc().GearSetData;
    s.CarrierForm = 1;
    s.CarrierValue4 = 0;
    if (!(g.dshMember[kernel::kMemberSi] > 0)) g.dshMember[kernel::kMemberSi] = 20;
    if (!(g.dshMember[kernel::kMemberSe] > 0)) g.dshMember[kernel::kMemberSe] = 30;
    ApplyCarrierDefaults(kCarrierPartI);
    kernel::CalcGearSet();
    std::cout << "[ sweep ] " << name << ": q " << Doc().PairWorkData.PlanetCount << ", dshSi "
              << static_cast<double>(g.dshMember[kernel::kMemberSi]) << ", dshSe "
              << static_cast<double>(g.dshMember[kernel::kMemberSe]) << ", dshPi "
              << static_cast<double>(g.dshMember[kernel::kMemberPi]) << ", dshPe "
              << static_cast<double>(g.dshMember[kernel::kMemberPe]) << "\n";
    CurrentCalc().AbortFlag = 0;
    return CurrentCalc().FatalFlag == 0;
  }

  // Whether the message list names the part.
  static bool Warned(uint16_t part) {
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i)
      if (list.Texts[static_cast<size_t>(i)].find(std::string(" ") + PartName(part) + " ") != std::string::npos)
        return true;
    return false;
  }
  static bool WarnedCrossing(uint16_t part) {
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i) {
      const std::string& t = list.Texts[static_cast<size_t>(i)];
      if (t.find(std::string(" ") + PartName(part) + " cross") != std::string::npos) return true;
    }
    return false;
  }

  std::string DrawPart(uint16_t device, uint16_t part, const std::string& base) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(device, kSheetCarrierPart, part);
    return (dir_ / base).string() + FileExtension(device);
  }
};

// Each set's shafts stepped one at a time, the others at the set's own: from 0.15 of the ring's root
// radius to beyond the ring in 9 steps and the form's largest value, each part that shaft shapes
// drawn as a text entity list and as a solid.
TEST_F(CarrierPartsSweepTest, EveryLobedPartIsOneSimpleSolidOrNamed) {
  struct Shaft {
    int member;
    const char* name;
    std::vector<uint16_t> parts;
  } const shafts[] = {{kernel::kMemberSi, "dshSi", {kCarrierPartI, kCarrierPartM}},
                      {kernel::kMemberSe, "dshSe", {kCarrierPartE}},
                      {kernel::kMemberPi, "dshPi", {kCarrierPartI, kCarrierPartM}},
                      {kernel::kMemberPe, "dshPe", {kCarrierPartI, kCarrierPartE}}};
  int sets = 0, drawings = 0, warned = 0;
  std::map<std::string, int> kinds;  // the warnings given, by text
  for (const char* set : {"example", "helical100", "helical_undercut", "large_shifts", "coarse_module"}) {
    for (const Shaft& shaft : shafts) {
      ASSERT_TRUE(LoadSet(set)) << set;
      // The calculation takes a shaft up to its wheel's root circle (a larger one it replaces by
      // the wheel's bore).
      const Real df = std::fabs(Doc().GearSet.df[static_cast<size_t>(shaft.member)]);
      std::vector<Real> values;
      for (int k = 1; k <= 10; ++k) values.push_back(std::nearbyint(df * k * 0.098L * 10) / 10);
      for (const Real value : values) {
        SCOPED_TRACE(::testing::Message() << set << " " << shaft.name << " = " << static_cast<double>(value));
        Doc().GearSet.dshMember[static_cast<size_t>(shaft.member)] = value;
        kernel::CalcGearSet();
        ASSERT_EQ(CurrentCalc().FatalFlag, 0);
        ASSERT_EQ(Doc().GearSet.dshMember[static_cast<size_t>(shaft.member)], value) << "taken by the calculation";
        ++sets;
        for (const uint16_t part : shaft.parts) {
          SCOPED_TRACE(PartName(part));
          // The outline's arcs as arcs (the chords a configuration may ask for begin with a dot at
          // each arc's start, which would hide a side of no length of the outline itself).
          graphics::CadState.CadArcsToLines = 0;
          const std::string txt = DrawPart(graphics::kDeviceText, part, "part");
          graphics::CadState.CadArcsToLines = 1;
          ASSERT_EQ(CurrentCalc().AbortFlag, 0);
          std::vector<std::vector<std::string>> outline;
          for (auto& row : ModelRows(txt))
            if (row[0] == "LINE" || row[0] == "ARC") outline.push_back(row);
          const std::string shape = OutlineFault(outline);
          const std::string stl = DrawPart(graphics::kDeviceStl, part, "part");
          const std::string solid = CurrentCalc().AbortFlag ? "not written" : SolidFault(stl);
          drawings += 2;
          if (Warned(part)) {
            ++warned;
            for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) {
              const std::string& t = CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)];
              if (t.find(std::string(" ") + PartName(part) + " ") != std::string::npos) ++kinds[t.substr(9)];
            }
            EXPECT_FALSE(WarnedCrossing(part) && shape.empty()) << "named crossing, drawn simple";
            continue;
          }
          EXPECT_EQ(shape, "") << "outline";
          EXPECT_EQ(solid, "") << "solid";
        }
      }
    }
  }
  std::cout << "[ sweep ] " << sets << " sets tried, " << drawings << " carrier drawings (" << warned
            << " parts named by a warning)\n";
  for (const auto& [text, count] : kinds) std::cout << "[ sweep ] " << count << " x " << text << "\n";
}

// The carrier sheet and the three lobed parts of each fixture set as the set has them, and two parts
// the sets' shafts cannot make (the example's web on a small-sun shaft of 28 mm, its hub past the outer
// planets; helical100's outer plate with pins of 45 mm, lobes running into one another), each with its
// warning, as DXF files that read cleanly, rendered for a look.
TEST_F(CarrierPartsSweepTest, CarrierSheetsOfTheFixtureSetsAreRendered) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* set : {"example", "helical100", "helical_undercut", "large_shifts", "coarse_module"}) {
    ASSERT_TRUE(LoadSet(set)) << set;
    const std::string base = std::string("carrier_") + set;
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceDxf, kSheetCarrier, 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << set;
    files.push_back({(dir_ / base).string() + ".dxf", base});
    for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
      const std::string name = base + "_" + (part == kCarrierPartI ? "i" : part == kCarrierPartM ? "m" : "e");
      files.push_back({DrawPart(graphics::kDeviceDxf, part, name), name});
      ASSERT_EQ(CurrentCalc().AbortFlag, 0) << name;
      EXPECT_FALSE(Warned(part)) << name;
    }
  }
  const struct {
    const char* set;
    int member;
    Real value;
    uint16_t part;
    const char* name;
  } faults[] = {{"example", kernel::kMemberSi, 28, kCarrierPartI, "carrier_example_dshSi28_i"},
                {"helical100", kernel::kMemberPe, 45, kCarrierPartE, "carrier_helical100_dshPe45_e"}};
  for (const auto& f : faults) {
    ASSERT_TRUE(LoadSet(f.set));
    Doc().GearSet.dshMember[static_cast<size_t>(f.member)] = f.value;
    kernel::CalcGearSet();
    files.push_back({DrawPart(graphics::kDeviceDxf, f.part, f.name), f.name});
    EXPECT_TRUE(Warned(f.part)) << f.name;
  }
  ExpectReadableDxfs(files);
}

}  // namespace
}  // namespace qir8::setdrawings
