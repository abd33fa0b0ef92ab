// The carrier parts of the fixture sets (form 1: the web i, the plates m and e; forms 2, 3 and any
// other: circles), each part drawn as a text entity list and read back on its exact geometry by this
// test's own code (lines, arcs with their own end tangents, circles): one closed loop, no side of no
// length, no cusp where a side leaves its vertex back along the way the one before arrived, no two
// sides crossing or touching, every bore whole inside the outline and apart from the others; and its
// STL one closed body. Every part so made is given no warning; every other part is named by a warning
// that names a shaft it was changed by. The shafts are stepped across their range (the grid) and
// drawn at random (seeded; the seed is printed with every failure, QIR8_CARRIER_SEED sets another).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "kernel/carrier_outline.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "setdrawings/carrier.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"
#include "support/test_support.h"

namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

constexpr double kPiD = std::numbers::pi;

// A carrier shaft or pin typed in the carrier form, as the form stores it: the user's.
void TypeShaft(size_t member, Real value) {
  Doc().GearSet.dshMember[member] = value;
  kernel::TakeTypedInput(&Doc(), &Doc().GearSet.dshMember[member]);
}

// Ends closer than this are one point: the entity list gives six decimals.
constexpr double kWeld = 1e-4;
// Sides or bores closer than this touch: the part is faulty.
constexpr double kTouch = 2e-5;
// Clearances up to this, and turns within this many degrees of the cusp limit, are too near the
// limit to judge the part by: the solid's chords (0.5 mm on the circles, arcs) stand off the exact
// curve by up to a hundredth of a millimetre.
constexpr double kNear = 0.02, kNearTurn = 0.05;
// A turn of more than this many degrees between one side's arriving and the next side's leaving
// tangent is a cusp.
constexpr double kCuspTurn = 179.5;

struct P {
  double x, y;
};
double Dist(P a, P b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A side of the outline as read: a line from a to b, or an arc about c of radius r from the angle
// t1 to t2 counter-clockwise (radians, t2 > t1), from a to b (the arc's own start and end).
struct Side {
  bool arc = false;
  P a{}, b{}, c{};
  double r = 0, t1 = 0, t2 = 0;
};

// Whether the point at angle t (about the arc's centre) lies on the arc, within tol of length.
bool WithinArc(const Side& s, double t, double tol) {
  double d = std::fmod(t - s.t1, 2 * kPiD);
  if (d < 0) d += 2 * kPiD;
  const double slack = tol / s.r;
  return d <= s.t2 - s.t1 + slack || d >= 2 * kPiD - slack;
}
bool PointOnArc(const Side& s, P q, double tol) { return WithinArc(s, std::atan2(q.y - s.c.y, q.x - s.c.x), tol); }

double PointDistance(const Side& s, P p) {
  if (!s.arc) {
    const double ux = s.b.x - s.a.x, uy = s.b.y - s.a.y, l2 = ux * ux + uy * uy;
    const double t = l2 > 0 ? std::clamp(((p.x - s.a.x) * ux + (p.y - s.a.y) * uy) / l2, 0.0, 1.0) : 0.0;
    return Dist(p, {s.a.x + t * ux, s.a.y + t * uy});
  }
  if (PointOnArc(s, p, 0) && Dist(p, s.c) > 0) return std::fabs(Dist(p, s.c) - s.r);
  return std::min(Dist(p, s.a), Dist(p, s.b));
}

// The points the two sides' lines or circles have in common (none for parallel lines, equal circles).
std::vector<P> Meets(const Side& s, const Side& t) {
  if (!s.arc && !t.arc) {
    const double rx = s.b.x - s.a.x, ry = s.b.y - s.a.y, qx = t.b.x - t.a.x, qy = t.b.y - t.a.y;
    const double den = rx * qy - ry * qx;
    if (std::fabs(den) < 1e-15 * (rx * rx + ry * ry + qx * qx + qy * qy)) return {};
    const double u = ((t.a.x - s.a.x) * qy - (t.a.y - s.a.y) * qx) / den;
    return {{s.a.x + u * rx, s.a.y + u * ry}};
  }
  if (!s.arc || !t.arc) {
    const Side& line = s.arc ? t : s;
    const Side& round = s.arc ? s : t;
    const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
    const double fx = line.a.x - round.c.x, fy = line.a.y - round.c.y;
    const double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - round.r * round.r;
    const double disc = B * B - 4 * A * C;
    if (disc < 0) return {};
    const double root = std::sqrt(disc);
    std::vector<P> out;
    for (const double u : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) out.push_back({line.a.x + u * dx, line.a.y + u * dy});
    return out;
  }
  const double d = Dist(s.c, t.c);
  if (d < 1e-12 || d > s.r + t.r || d < std::fabs(s.r - t.r)) return {};
  const double along = (d * d + s.r * s.r - t.r * t.r) / (2 * d), h = std::sqrt(std::max(0.0, s.r * s.r - along * along));
  const double ex = (t.c.x - s.c.x) / d, ey = (t.c.y - s.c.y) / d;
  return {{s.c.x + along * ex - h * ey, s.c.y + along * ey + h * ex}, {s.c.x + along * ex + h * ey, s.c.y + along * ey - h * ex}};
}

bool OnSide(const Side& s, P q, double tol) {
  if (s.arc) return PointOnArc(s, q, tol);
  const double l = Dist(s.a, s.b);
  const double t = ((q.x - s.a.x) * (s.b.x - s.a.x) + (q.y - s.a.y) * (s.b.y - s.a.y)) / l;
  return t >= -tol && t <= l + tol;
}

// The least distance between two sides: at a common point, at an end, or (off the ends) at the foot
// of a line from a circle's centre or on the line through two circles' centres.
double SideDistance(const Side& s, const Side& t) {
  double best = std::min({PointDistance(s, t.a), PointDistance(s, t.b), PointDistance(t, s.a), PointDistance(t, s.b)});
  for (const P& q : Meets(s, t))
    if (OnSide(s, q, 0) && OnSide(t, q, 0)) return 0;
  auto circlePoint = [](const Side& round, P toward, double sign) {
    const double d = Dist(toward, round.c);
    return P{round.c.x + sign * round.r * (toward.x - round.c.x) / d, round.c.y + sign * round.r * (toward.y - round.c.y) / d};
  };
  if (s.arc != t.arc) {
    const Side& line = s.arc ? t : s;
    const Side& round = s.arc ? s : t;
    const double ux = line.b.x - line.a.x, uy = line.b.y - line.a.y;
    const double u = ((round.c.x - line.a.x) * ux + (round.c.y - line.a.y) * uy) / (ux * ux + uy * uy);
    const P foot{line.a.x + u * ux, line.a.y + u * uy};
    if (u > 0 && u < 1 && Dist(foot, round.c) > 0) {
      const P q = circlePoint(round, foot, 1);
      if (PointOnArc(round, q, 0)) best = std::min(best, Dist(q, foot));
    }
  } else if (s.arc && Dist(s.c, t.c) > 1e-12) {
    for (const double i : {-1.0, 1.0})
      for (const double j : {-1.0, 1.0}) {
        const P p = circlePoint(s, t.c, i), q = circlePoint(t, s.c, j);
        if (PointOnArc(s, p, 0) && PointOnArc(t, q, 0)) best = std::min(best, Dist(p, q));
      }
  }
  return best;
}

// The outline and bores of one part as the text entity list has them, judged on their exact
// geometry: what is wrong (empty when nothing), and whether a clearance or a turn lies so near its
// limit that the part cannot be judged.
struct Judgement {
  std::string fault;
  bool nearLimit = false;
};

Judgement JudgePart(const std::vector<std::vector<std::string>>& rows) {
  Judgement j;
  std::vector<Side> sides;
  std::vector<std::tuple<P, double>> circles;
  for (const auto& r : rows) {
    if (r[0] == "LINE" && r.size() >= 5) {
      Side s;
      s.a = {std::stod(r[1]), std::stod(r[2])};
      s.b = {std::stod(r[3]), std::stod(r[4])};
      sides.push_back(s);
    } else if (r[0] == "ARC" && r.size() >= 6) {
      Side s;
      s.arc = true;
      s.c = {std::stod(r[1]), std::stod(r[2])};
      s.r = std::stod(r[3]);
      s.t1 = std::stod(r[4]) * kPiD / 180, s.t2 = std::stod(r[5]) * kPiD / 180;
      while (s.t2 <= s.t1) s.t2 += 2 * kPiD;
      s.a = {s.c.x + s.r * std::cos(s.t1), s.c.y + s.r * std::sin(s.t1)};
      s.b = {s.c.x + s.r * std::cos(s.t2), s.c.y + s.r * std::sin(s.t2)};
      sides.push_back(s);
    } else if (r[0] == "CIRCLE" && r.size() >= 4) {
      circles.push_back({{std::stod(r[1]), std::stod(r[2])}, std::stod(r[3])});
    }
  }
  // Without lines and arcs the first circle is the outline: two half arcs.
  if (sides.empty() && !circles.empty()) {
    const auto [c, r] = circles.front();
    circles.erase(circles.begin());
    if (!(r > kTouch)) return {"an outline of no radius", false};
    for (const double t : {0.0, kPiD}) {
      Side s;
      s.arc = true, s.c = c, s.r = r, s.t1 = t, s.t2 = t + kPiD;
      s.a = {c.x + r * std::cos(s.t1), c.y + r * std::sin(s.t1)};
      s.b = {c.x + r * std::cos(s.t2), c.y + r * std::sin(s.t2)};
      sides.push_back(s);
    }
  }
  if (sides.size() < 2) return {"no outline", false};
  for (const Side& s : sides)
    if (Dist(s.a, s.b) <= kWeld || (s.arc && !(s.r > kTouch))) return {"a side of no length", false};
  // Ends welded; each shared by exactly two sides; one loop, walked with each side's direction.
  std::vector<P> ends;
  auto endIndex = [&](P p) {
    for (size_t i = 0; i < ends.size(); ++i)
      if (Dist(ends[i], p) <= kWeld) return i;
    ends.push_back(p);
    return ends.size() - 1;
  };
  std::vector<std::pair<size_t, size_t>> at;
  for (const Side& s : sides) at.push_back({endIndex(s.a), endIndex(s.b)});
  std::vector<std::vector<size_t>> sidesAt(ends.size());
  for (size_t i = 0; i < at.size(); ++i) sidesAt[at[i].first].push_back(i), sidesAt[at[i].second].push_back(i);
  for (const auto& e : sidesAt)
    if (e.size() != 2) return {"an end shared by " + std::to_string(e.size()) + " sides", false};
  // The tangent with which the side runs through its end p, walked forwards or backwards.
  auto tangent = [](const Side& s, P p, bool forwards) {
    P t = s.arc ? P{-(p.y - s.c.y) / s.r, (p.x - s.c.x) / s.r} : P{(s.b.x - s.a.x) / Dist(s.a, s.b), (s.b.y - s.a.y) / Dist(s.a, s.b)};
    return forwards ? t : P{-t.x, -t.y};
  };
  std::vector<bool> seen(sides.size(), false);
  size_t side = 0, end = at[0].second, walked = 0;
  bool forwards = true;
  std::vector<size_t> order;
  while (!seen[side]) {
    seen[side] = true;
    order.push_back(side);
    ++walked;
    const size_t next = sidesAt[end][0] == side ? sidesAt[end][1] : sidesAt[end][0];
    const bool nextForwards = at[next].first == end;
    const P v = ends[end];
    const P in = tangent(sides[side], forwards ? sides[side].b : sides[side].a, forwards);
    const P out = tangent(sides[next], nextForwards ? sides[next].a : sides[next].b, nextForwards);
    const double turn = std::acos(std::clamp(in.x * out.x + in.y * out.y, -1.0, 1.0)) * 180 / kPiD;
    if (turn > kCuspTurn + kNearTurn) return {"a cusp", false};
    if (turn > kCuspTurn - kNearTurn) j.nearLimit = true;
    // Neighbours have their common end and no other point.
    for (const P& q : Meets(sides[side], sides[next]))
      if (Dist(q, v) > kWeld && (sides.size() > 2 || Dist(q, ends[at[side].first == end ? at[side].second : at[side].first]) > kWeld) &&
          OnSide(sides[side], q, -kWeld) && OnSide(sides[next], q, -kWeld))
        return {"neighbours crossing", false};
    side = next;
    forwards = nextForwards;
    end = nextForwards ? at[next].second : at[next].first;
  }
  if (walked != sides.size()) return {"more than one loop", false};
  // No two sides that are not neighbours come near one another.
  for (size_t i = 0; i < sides.size(); ++i)
    for (size_t k = i + 1; k < sides.size(); ++k) {
      if (at[i].first == at[k].first || at[i].first == at[k].second || at[i].second == at[k].first ||
          at[i].second == at[k].second)
        continue;
      const double d = SideDistance(sides[i], sides[k]);
      if (d <= kTouch) return {"a crossing", false};
      if (d <= kNear) j.nearLimit = true;
    }
  // The outline flattened finely for the bores' winding numbers (a bore clear of it by more than
  // kNear is clear of its chords).
  std::vector<P> flat;
  P reached = sides[order[0]].a;
  for (const size_t i : order) {
    const Side& s = sides[i];
    const bool fw = Dist(reached, s.a) <= kWeld;
    reached = fw ? s.b : s.a;
    if (!s.arc) {
      flat.push_back(fw ? s.a : s.b);
      continue;
    }
    const int n = std::max(2, static_cast<int>(std::ceil((s.t2 - s.t1) / (kPiD / 180))));
    for (int k = 0; k < n; ++k) {
      const double t = fw ? s.t1 + (s.t2 - s.t1) * k / n : s.t2 - (s.t2 - s.t1) * k / n;
      flat.push_back({s.c.x + s.r * std::cos(t), s.c.y + s.r * std::sin(t)});
    }
  }
  for (size_t i = 0; i < circles.size(); ++i) {
    const auto [c, r] = circles[i];
    if (!(r > kTouch)) return {"a bore of no radius", false};
    double clear = 1e300;
    for (const Side& s : sides) clear = std::min(clear, PointDistance(s, c) - r);
    if (clear <= kTouch) return {"a bore cut by the outline", false};
    if (clear <= kNear) j.nearLimit = true;
    for (size_t k = 0; k < i; ++k) {
      const double gap = Dist(c, std::get<0>(circles[k])) - r - std::get<1>(circles[k]);
      if (gap <= kTouch) return {"two bores running into one another", false};
      if (gap <= kNear) j.nearLimit = true;
    }
    double winding = 0;
    for (size_t k = 0; k < flat.size(); ++k) {
      const P a = flat[k], b = flat[(k + 1) % flat.size()];
      winding += std::atan2((a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x), (a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y));
    }
    if (std::fabs(winding) < kPiD) return {"a bore outside the outline", false};
  }
  return j;
}

// What is wrong with the binary STL file as one closed solid; empty when it is one.
std::string SolidFault(const std::string& path) {
  const std::string bytes = ReadWhole(path);
  if (bytes.size() < 84) return "no solid";
  uint32_t facets = 0;
  std::memcpy(&facets, bytes.data() + 80, 4);
  if (facets == 0 || bytes.size() != 84 + 50ull * facets) return "a damaged file";
  // The corners numbered by their exact floats (sorted), then each edge with its facets (sorted).
  std::vector<std::pair<std::tuple<float, float, float>, uint32_t>> corners(3ull * facets);
  for (uint32_t f = 0; f < facets; ++f)
    for (int k = 0; k < 3; ++k) {
      float v[3];
      std::memcpy(v, bytes.data() + 84 + 50 * f + 12 + 12 * k, 12);
      corners[3ull * f + static_cast<size_t>(k)] = {std::tuple{v[0], v[1], v[2]}, 3 * f + static_cast<uint32_t>(k)};
    }
  std::sort(corners.begin(), corners.end());
  std::vector<uint32_t> id(corners.size());
  uint32_t ids = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i > 0 && corners[i].first != corners[i - 1].first) ++ids;
    id[corners[i].second] = ids;
  }
  std::vector<std::pair<uint64_t, uint32_t>> edges;
  edges.reserve(3ull * facets);
  for (uint32_t f = 0; f < facets; ++f) {
    const uint32_t* c = &id[3ull * f];
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return "a degenerate facet";
    for (int k = 0; k < 3; ++k) {
      const auto [lo, hi] = std::minmax(c[k], c[(k + 1) % 3]);
      edges.push_back({(static_cast<uint64_t>(lo) << 32) | hi, f});
    }
  }
  std::sort(edges.begin(), edges.end());
  std::vector<uint32_t> parent(facets);
  std::iota(parent.begin(), parent.end(), 0u);
  auto root = [&](uint32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (size_t i = 0; i < edges.size();) {
    size_t j = i + 1;
    while (j < edges.size() && edges[j].first == edges[i].first) ++j;
    if (j - i != 2) return "an edge of " + std::to_string(j - i) + " facets";
    parent[root(edges[i].second)] = root(edges[i + 1].second);
    i = j;
  }
  size_t bodies = 0;
  for (uint32_t f = 0; f < facets; ++f) bodies += root(f) == f;
  return bodies == 1 ? "" : std::to_string(bodies) + " bodies";
}

const char* PartName(uint16_t part) { return part == kCarrierPartI ? "C-i" : part == kCarrierPartM ? "C-m" : "C-e"; }

// The shafts and pins, and which parts each shapes for a carrier form (part i: both planets' pins;
// part m: the inner planet's; part e: the outer planet's; the suns' shafts form the hubs and central
// bores of forms 1 and 2, i and m about Si, e about Se).
struct Shaft {
  int member;
  const char* name;
};
constexpr Shaft kShafts[] = {{kernel::kMemberSi, "dshSi"}, {kernel::kMemberSe, "dshSe"},
                             {kernel::kMemberPi, "dshPi"}, {kernel::kMemberPe, "dshPe"}};
bool Shapes(int member, uint16_t part, int form) {
  if (member == kernel::kMemberSi) return (form == 1 || form == 2) && part != kCarrierPartE;
  if (member == kernel::kMemberSe) return (form == 1 || form == 2) && part == kCarrierPartE;
  if (member == kernel::kMemberPi) return part != kCarrierPartE;
  return part != kCarrierPartM;
}

// The sets: the example, a helical set of mn 4 made from it, three fixture sets of their own and the
// helical set of mn 1.75 whose web folded at its inner arcs unnamed.
const char* const kSets[] = {"example", "helical100", "helical_undercut", "large_shifts", "coarse_module", "ah22_si28"};

// The parts counted: judged, faulty, named by a warning, named though sound, and too near a limit to
// judge.
struct Tally {
  int parts = 0, faulty = 0, warned = 0, warnedSound = 0, nearLimit = 0, solidOnly = 0;
  std::map<std::string, int> kinds;  // the warnings given, by text
};

class CarrierPartsSweepTest : public SetDrawingsTest {
 protected:
  // One of the sets, calculated, with the given carrier form (no coupling shaft) and the shafts of
  // the set, or 20 (Si), 30 (Se) and the planets' bores where it has none.
  bool LoadSet(const std::string& name, int16_t form = 1) {
    CurrentCalc().AbortFlag = 0;
    if (name == "example" || name == "helical100") {
      if (!qir8::testing::LoadExampleProject().empty()) return false;
    } else {
      project::LoadProjectFile(name == "ah22_si28"
                                   ? std::string(QIR8_FIXTURE_DIR) + "/" + name + ".qr8"
                                   : std::string(QIR8_SOURCE_DIR) + "/tests/support/fixtures/sets/" + name + ".qr8");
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
    s.CarrierForm = form;
    s.CarrierValue4 = 0;
    if (!(g.dshMember[kernel::kMemberSi] > 0)) g.dshMember[kernel::kMemberSi] = 20;
    if (!(g.dshMember[kernel::kMemberSe] > 0)) g.dshMember[kernel::kMemberSe] = 30;
    ApplyCarrierDefaults(kCarrierPartI);
    kernel::CalcGearSet();
    CurrentCalc().AbortFlag = 0;
    return CurrentCalc().FatalFlag == 0;
  }

  // The message naming the part; empty without one.
  static std::string Warning(uint16_t part) {
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i)
      if (list.Texts[static_cast<size_t>(i)].find(std::string(" ") + PartName(part) + " ") != std::string::npos)
        return list.Texts[static_cast<size_t>(i)];
    return "";
  }

  std::string DrawPart(uint16_t device, uint16_t part, const std::string& base) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(device, kSheetCarrierPart, part);
    return (dir_ / base).string() + FileExtension(device);
  }

  // The part drawn as a text entity list (arcs as arcs: the chords a configuration may ask for begin
  // with a dot at each arc's start, which would hide a side of no length) and judged.
  Judgement DrawnPart(uint16_t part) {
    graphics::CadState.CadArcsToLines = 0;
    const std::string txt = DrawPart(graphics::kDeviceText, part, "part");
    graphics::CadState.CadArcsToLines = 1;
    if (CurrentCalc().AbortFlag) return {"not drawn", false};
    std::vector<std::vector<std::string>> rows;
    for (auto& row : ModelRows(txt))
      if (row[0] == "LINE" || row[0] == "ARC" || row[0] == "CIRCLE") rows.push_back(row);
    return JudgePart(rows);
  }

  // The part of the calculated set judged from its drawing (and its solid, with stl), against the
  // message list: a faulty part is named by a warning that names one of the shafts changed from the
  // set's own that shape it (any that shapes it when none was changed), a sound one by none.
  void CheckPart(uint16_t part, const std::vector<int>& changed, bool stl, Tally* tally) {
    SCOPED_TRACE(PartName(part));
    const int form = Doc().GearSetData.CarrierForm;
    const Judgement drawn = DrawnPart(part);
    std::string solid;
    if (stl && drawn.fault.empty() && !drawn.nearLimit) {
      const std::string file = DrawPart(graphics::kDeviceStl, part, "part");
      solid = CurrentCalc().AbortFlag ? "not written" : SolidFault(file);
    }
    if (drawn.fault.empty() && drawn.nearLimit) {
      ++tally->nearLimit;
      return;
    }
    // A solid broken where the drawing's outline and bores are sound is the solid writer's fault,
    // which no warning of the calculation can name: listed with its case, and a failure.
    if (drawn.fault.empty() && !solid.empty()) {
      ++tally->solidOnly;
      std::cout << "[ sweep ] solid " << solid << " from a sound outline: " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
                << ", " << PartName(part) << ", " << caseText_ << "\n";
      ADD_FAILURE() << "solid " << solid << " from a sound outline";
      solid.clear();
    }
    const bool faulty = !drawn.fault.empty() || !solid.empty();
    const std::string warning = Warning(part);
    ++tally->parts;
    tally->faulty += faulty;
    if (!warning.empty()) ++tally->warned, ++tally->kinds[warning.substr(warning.find(':') + 2)];
    if (!faulty) {
      tally->warnedSound += !warning.empty();
      EXPECT_EQ(warning, "") << "a sound part named";
      return;
    }
    ASSERT_NE(warning, "") << "faulty, not named: " << drawn.fault << solid;
    std::vector<std::string> right;
    for (const Shaft& shaft : kShafts)
      if (Shapes(shaft.member, part, form) &&
          std::find(changed.begin(), changed.end(), shaft.member) != changed.end())
        right.push_back(shaft.name);
    if (right.empty())
      for (const Shaft& shaft : kShafts)
        if (Shapes(shaft.member, part, form)) right.push_back(shaft.name);
    EXPECT_TRUE(std::any_of(right.begin(), right.end(),
                            [&](const std::string& name) { return warning.find(name) != std::string::npos; }))
        << warning << " (" << drawn.fault << solid << ")";
  }

  // The case being judged, for the list of broken solids.
  std::string caseText_;

  static void Report(const char* what, const Tally& t) {
    const int share = qir8::testing::SweepShare();
    std::cout << "[ sweep ] " << what;
    if (share != 1) std::cout << " (one draw in " << share << ")";
    std::cout << ": " << t.parts << " parts judged, " << t.faulty << " faulty, " << t.warned
              << " named by a warning, " << t.warnedSound << " named though sound, " << t.nearLimit
              << " too near a limit to judge, " << t.solidOnly << " solids broken from a sound outline\n";
    for (const auto& [text, count] : t.kinds) std::cout << "[ sweep ]   " << count << " x " << text << "\n";
  }
};

// Each set's shafts stepped one at a time, the others at the set's own, for the lobed carrier (form
// 1): from a tenth of the wheel's root circle to nearly all of it in ten steps, each part that shaft
// shapes drawn as a text entity list and as a solid. A run that takes a share of the steps takes
// them shifted from set to set and shaft to shaft, so that each meets every step somewhere.
TEST_F(CarrierPartsSweepTest, EveryPartIsOneSimpleSolidOrNamed) {
  Tally tally;
  for (size_t si = 0; si < std::size(kSets); ++si) {
    const char* set = kSets[si];
    for (size_t hi = 0; hi < std::size(kShafts); ++hi) {
      const Shaft& shaft = kShafts[hi];
      ASSERT_TRUE(LoadSet(set)) << set;
      // The calculation takes a shaft up to its wheel's root circle (a larger one it replaces by
      // the wheel's bore).
      const Real df = std::fabs(Doc().GearSet.df[static_cast<size_t>(shaft.member)]);
      for (int k = 1; k <= 10; ++k) {
        if (!qir8::testing::SweepTakes(static_cast<size_t>(k - 1) + hi + si)) continue;
        const Real value = std::nearbyint(df * k * 0.098L * 10) / 10;
        SCOPED_TRACE(::testing::Message() << set << " " << shaft.name << " = " << static_cast<double>(value));
        TypeShaft(static_cast<size_t>(shaft.member), value);
        kernel::CalcGearSet();
        ASSERT_EQ(CurrentCalc().FatalFlag, 0);
        ASSERT_EQ(Doc().GearSet.dshMember[static_cast<size_t>(shaft.member)], value) << "taken by the calculation";
        for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE})
          if (Shapes(shaft.member, part, 1)) CheckPart(part, {shaft.member}, true, &tally);
      }
    }
  }
  Report("grid", tally);
  EXPECT_EQ(tally.warnedSound, 0);
  EXPECT_EQ(tally.solidOnly, 0);
}

// Shafts drawn at random: a set, a carrier form (1, 2, 3 or another) and each shaft either the set's
// own or a random size up to nearly its wheel's root circle; every part drawn and judged, every third
// case's parts as solids too (a solid broken from a sound outline is the solid writer's fault).
TEST_F(CarrierPartsSweepTest, RandomShaftsGiveSoundPartsOrTheirWarning) {
  uint32_t seed = 20261214;
  if (const char* text = std::getenv("QIR8_CARRIER_SEED")) seed = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  std::mt19937 random(seed);
  constexpr int kCases = 600;
  Tally tally;
  int cases = 0;
  for (const char* set : kSets) {
    ASSERT_TRUE(LoadSet(set)) << set;
    std::array<Real, 6> own{}, df{};
    for (const Shaft& shaft : kShafts) {
      own[static_cast<size_t>(shaft.member)] = Doc().GearSet.dshMember[static_cast<size_t>(shaft.member)];
      df[static_cast<size_t>(shaft.member)] = std::fabs(Doc().GearSet.df[static_cast<size_t>(shaft.member)]);
    }
    for (int n = 0; n < kCases / static_cast<int>(std::size(kSets)); ++n, ++cases) {
      const int16_t form = static_cast<int16_t>(std::uniform_int_distribution<int>(1, 4)(random));
      std::vector<int> changed;
      std::ostringstream drawn;
      std::array<Real, 6> value = own;
      for (const Shaft& shaft : kShafts) {
        const size_t m = static_cast<size_t>(shaft.member);
        if (std::uniform_int_distribution<int>(0, 1)(random) == 1) {
          const double f = std::exp(std::uniform_real_distribution<double>(-1.5, 1.5)(random));
          value[m] = std::nearbyint(std::min<Real>(own[m] * f, 0.97L * df[m]) * 1000) / 1000;
          changed.push_back(shaft.member);
        }
        drawn << " " << shaft.name << " " << static_cast<double>(value[m]);
      }
      // Drawn before the share is taken: the cases taken are those of the whole sweep, the first
      // of each set among them.
      if (!qir8::testing::SweepTakes(static_cast<size_t>(n))) continue;
      for (const Shaft& shaft : kShafts)
        TypeShaft(static_cast<size_t>(shaft.member), value[static_cast<size_t>(shaft.member)]);
      Doc().GearSetData.CarrierForm = form;
      caseText_ = "seed " + std::to_string(seed) + ", case " + std::to_string(cases) + ": " + set + ", form " +
                  std::to_string(form) + drawn.str();
      SCOPED_TRACE(caseText_);
      kernel::CalcGearSet();
      ASSERT_EQ(CurrentCalc().FatalFlag, 0);
      std::vector<int> kept;
      for (const int member : changed)
        if (Doc().GearSet.dshMember[static_cast<size_t>(member)] != own[static_cast<size_t>(member)]) kept.push_back(member);
      for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) CheckPart(part, kept, cases % 3 == 0, &tally);
      if (HasFatalFailure()) return;
    }
  }
  Report("random", tally);
  EXPECT_EQ(tally.warnedSound, 0);
  EXPECT_EQ(tally.solidOnly, 0);
}

// The reproduction: the helical set of mn 1.75 with a small sun's shaft of 28 mm. Its web (part i)
// has at each planet pair an arc round the inner planet ending inside the hub, the next side leaving
// it back the way the arc came: three cusps, named with the small sun's shaft. Its plates are sound
// and unnamed.
TEST_F(CarrierPartsSweepTest, AWebWithCuspsAtItsInnerArcsIsNamed) {
  ASSERT_TRUE(LoadSet("ah22_si28"));
  ASSERT_EQ(Doc().GearSet.dshMember[kernel::kMemberSi], 28);
  const std::string warning = Warning(kCarrierPartI);
  EXPECT_NE(warning.find("dshSi"), std::string::npos) << warning;
  EXPECT_EQ(DrawnPart(kCarrierPartI).fault, "a cusp");
  for (const uint16_t part : {kCarrierPartM, kCarrierPartE}) {
    SCOPED_TRACE(PartName(part));
    EXPECT_EQ(Warning(part), "");
    EXPECT_EQ(DrawnPart(part).fault, "");
  }
}

// A hub warning stands only where the hub makes the part faulty. The example's outer plate on a
// large sun's shaft of 32.87 mm: its hub (49.3 mm) passes the outer planets' circle, yet its lobes
// still leave the hub outwards; a clean three-lobed plate with its bores whole, one solid, unnamed.
// Past the root of L^2 + rho^2 its lobes fold back and it is named.
TEST_F(CarrierPartsSweepTest, APlateWhoseHubPassesThePlanetsIsNamedOnlyWhereItFolds) {
  ASSERT_TRUE(LoadSet("example"));
  const Real a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]), rho = 0.9L * Doc().GearSet.dshMember[kernel::kMemberPe];
  const Real fold = std::sqrt(a3 * a3 + rho * rho) / 1.5L;
  ASSERT_LT(a3 / 1.5L, 32.87L);
  ASSERT_LT(32.87L, fold);
  for (const Real dshSe : {32.87L, fold + 0.5L}) {
    SCOPED_TRACE(static_cast<double>(dshSe));
    TypeShaft(kernel::kMemberSe, dshSe);
    kernel::CalcGearSet();
    const bool folds = dshSe > fold;
    EXPECT_EQ(Warning(kCarrierPartE), folds ? "Warning: hub C-e (dshSe) > planet circle !" : "");
    const Judgement drawn = DrawnPart(kCarrierPartE);
    EXPECT_EQ(drawn.fault.empty(), !folds) << drawn.fault;
    if (!folds) {
      EXPECT_EQ(SolidFault(DrawPart(graphics::kDeviceStl, kCarrierPartE, "part")), "");
    }
  }
}

// Every carrier form is checked as drawn. Another form's plain circles (|a1| + 0.45 dfPi for part m,
// |a3| + 0.4 dPe for parts i and e) are cut by the planets' bores once the pins pass 0.9 dfPi or
// 0.8 dPe: each part is named with its pins, and its solid is indeed not one body. Form 2's discs and
// form 3's rings keep their bores whole up to pins and shafts of nearly their wheels' root circles:
// drawn sound, named by nothing.
TEST_F(CarrierPartsSweepTest, EveryCarrierFormsPartsAreCheckedAsDrawn) {
  const struct {
    int16_t form;
    int member;
    Real factor;  // of the wheel's root circle
    uint16_t part;
    const char* want;
  } cases[] = {
      {4, kernel::kMemberPi, 0.95L, kCarrierPartM, "Warning: bores C-m cut (dshPi) !"},
      {4, kernel::kMemberPe, 0.95L, kCarrierPartE, "Warning: bores C-e cut (dshPe) !"},
      {4, kernel::kMemberPe, 0.95L, kCarrierPartI, "Warning: bores C-i cut (dshPi, dshPe) !"},
      {2, kernel::kMemberSe, 0.9L, kCarrierPartE, ""},
      {2, kernel::kMemberPi, 0.95L, kCarrierPartI, ""},
      {3, kernel::kMemberPi, 0.95L, kCarrierPartM, ""},
      {3, kernel::kMemberPe, 0.95L, kCarrierPartI, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form << " " << PartName(c.part) << " " << c.want);
    ASSERT_TRUE(LoadSet("example", c.form));
    EXPECT_EQ(Warning(c.part), "") << "as the set has it";
    const auto member = static_cast<size_t>(c.member);
    TypeShaft(member, std::nearbyint(c.factor * std::fabs(Doc().GearSet.df[member])));
    kernel::CalcGearSet();
    const bool faulty = *c.want != 0;
    EXPECT_EQ(Warning(c.part), c.want);
    EXPECT_EQ(DrawnPart(c.part).fault.empty(), !faulty);
    EXPECT_EQ(SolidFault(DrawPart(graphics::kDeviceStl, c.part, "part")).empty(), !faulty);
  }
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
      EXPECT_EQ(Warning(part), "") << name;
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
    TypeShaft(static_cast<size_t>(f.member), f.value);
    kernel::CalcGearSet();
    files.push_back({DrawPart(graphics::kDeviceDxf, f.part, f.name), f.name});
    EXPECT_NE(Warning(f.part), "") << f.name;
  }
  ExpectReadableDxfs(files);
}

// A form-1 part whose hub passes its planets is drawn (and named) whole on its sheet: the window holds
// the web's hub circle R = 2 mn + 2 dshSi and the plates' R = 1.5 dshSi (m) and 1.5 dshSe (e), not
// only the planets' arms and lobes. The example (mn 1.75) on the shafts of 44 (Si) and 54 (Se): the
// web's hub reaches 2 * 1.75 + 2 * 44 = 91.5 mm, the plates' 66 and 81 mm, where the arms round the
// planets end at |a3| + max(dshPi, dshPe) and the lobes at |a| + 0.9 dsh of the planet.
TEST_F(CarrierPartsSweepTest, AHubPastThePlanetsStaysOnItsSheet) {
  ASSERT_TRUE(LoadSet("example"));
  Doc().GearSet.dshMember[kernel::kMemberSi] = 44;
  Doc().GearSet.dshMember[kernel::kMemberSe] = 54;
  kernel::CalcGearSet();
  ASSERT_EQ(Doc().GearSet.dshMember[kernel::kMemberSi], 44) << "taken by the calculation";
  ASSERT_EQ(Doc().GearSet.dshMember[kernel::kMemberSe], 54) << "taken by the calculation";
  ASSERT_GT(2 * Doc().PairWorkData.mn + 88, 1.05L * (std::fabs(Doc().GearSet.a[kernel::kMeshPeH]) +
                                                     std::max(Doc().GearSet.dshMember[kernel::kMemberPi],
                                                              Doc().GearSet.dshMember[kernel::kMemberPe])))
      << "the hub passes the arms";
  std::string args;
  for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
    args += " '" + DrawPart(graphics::kDeviceDxf, part, std::string("hub_past_planets_") + PartName(part)) + "'";
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << PartName(part);
  }
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  int status = 0;
  const std::string out =
      RunCommand("/usr/bin/python3 " QIR8_SOURCE_DIR "/tests/support/fixtures/view_geometry.py" + args + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  int files = 0;
  for (const std::string& line : SplitLines(out)) {
    files += line.rfind("FILE ", 0) == 0;
    for (const char* bad : {"OUTSIDE", "ERROR", "FIX", "BADNUMBER"})
      EXPECT_NE(line.rfind(bad, 0), 0u) << line;
  }
  EXPECT_EQ(files, 3);
}


// admesh's reading of an STL file: one closed body (one part, nothing to repair) and its volume.
struct AdmeshBody {
  std::string text;
  Real Field(const std::string& name) const {
    const size_t at = text.find(name);
    if (at == std::string::npos) return -1;
    const size_t colon = text.find(':', at);
    return colon == std::string::npos ? -1 : Num(text.substr(colon + 1, 32));
  }
  // Empty when admesh finds one body with nothing to repair, else what it found.
  std::string Fault() const {
    std::string fault;
    if (Field("Number of parts") != 1) fault += " parts " + std::to_string(static_cast<double>(Field("Number of parts")));
    for (const char* zero : {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                             "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
      if (Field(zero) != 0) fault += std::string(" ") + zero;
    return fault;
  }
};

AdmeshBody AdmeshOfCarrierSolid(const std::string& path) {
  int status = 0;
  return {RunCommand("/usr/bin/admesh -e -d -v '" + path + "' 2>&1", &status)};
}

// The binary STL file's volume (the signed tetrahedra of its facets about the origin), and the facets
// whose stored normal a reader forming it in single precision from the first corner's two sides, as
// admesh does, finds more than 0.001 off in a component (it would "fix" them).
struct SolidReading {
  double volume = 0;
  int normalsOff = 0;
};
SolidReading ReadSolidFacets(const std::string& path) {
  SolidReading r;
  const std::string bytes = ReadWhole(path);
  if (bytes.size() < 84) return r;
  uint32_t facets = 0;
  std::memcpy(&facets, bytes.data() + 80, 4);
  for (uint32_t f = 0; f < facets && 84 + 50ull * (f + 1) <= bytes.size(); ++f) {
    float v[12];
    std::memcpy(v, bytes.data() + 84 + 50 * f, sizeof v);
    const float* n = v;
    const float *a = v + 3, *b = v + 6, *c = v + 9;
    r.volume += (a[0] * (static_cast<double>(b[1]) * c[2] - static_cast<double>(b[2]) * c[1]) -
                 a[1] * (static_cast<double>(b[0]) * c[2] - static_cast<double>(b[2]) * c[0]) +
                 a[2] * (static_cast<double>(b[0]) * c[1] - static_cast<double>(b[1]) * c[0])) / 6;
    volatile float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    volatile float x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    bool off = !(length > 0);
    for (int k = 0; k < 3 && !off; ++k) off = std::fabs(x[k] / length - n[k]) > 0.001f;
    r.normalsOff += off;
  }
  return r;
}

// The carrier data of the calculated set, as the carrier check takes them.
kernel::CarrierPartInputs CarrierInputsOfTheSet() {
  const auto& g = Doc().GearSet;
  kernel::CarrierPartInputs in;
  in.form = Doc().GearSetData.CarrierForm;
  in.q = Doc().PairWorkData.PlanetCount;
  in.zH = g.z[kernel::kMemberH], in.zSi = g.z[kernel::kMemberSi], in.zSe = g.z[kernel::kMemberSe];
  in.mn = Doc().PairWorkData.mn;
  in.a1 = g.a[kernel::kMeshSiPi], in.a2 = g.a[kernel::kMeshPiPe], in.a3 = g.a[kernel::kMeshPeH];
  in.delta = Doc().GearSetData.PairAngle, in.delta2 = Doc().GearSetData.AnglePe;
  in.dshSi = g.dshMember[kernel::kMemberSi], in.dshPi = g.dshMember[kernel::kMemberPi];
  in.dshPe = g.dshMember[kernel::kMemberPe], in.dshSe = g.dshMember[kernel::kMemberSe];
  in.dPe = g.d[kernel::kMemberPe], in.dfPi = g.df[kernel::kMemberPi];
  return in;
}

// The plan area of the part from its exact construction: the outline's polygon with the segment of
// each arc between its chord and itself (r^2 / 2 (phi - sin phi), r = chord / (2 |sin(phi / 2)|),
// outwards for a counter-clockwise arc), less pi r^2 of every bore; *round the length of its arcs
// and bores.
Real CarrierPartPlanArea(uint16_t part, Real* round = nullptr) {
  std::vector<kernel::OutlineVertex> ring;
  std::vector<kernel::BoreCircle> bores;
  kernel::CarrierPartShape(CarrierInputsOfTheSet(), part, &ring, &bores);
  Real twice = 0, segments = 0, length = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto& u = ring[i];
    const auto& v = ring[(i + 1) % ring.size()];
    twice += u.x * v.y - v.x * u.y;
    if (u.arc != 0) {
      const Real r = std::hypot(v.x - u.x, v.y - u.y) / (2 * std::fabs(std::sin(u.arc / 2)));
      segments += r * r / 2 * (u.arc - std::sin(u.arc));
      length += r * std::fabs(u.arc);
    }
  }
  Real area = twice / 2 + segments;
  for (const auto& b : bores) area -= kPi * b.r * b.r, length += 2 * kPi * b.r;
  if (round) *round = length;
  return area;
}

// How far the solid's volume may stand off the plan area times hC: half a per cent, and the chords'
// own cut along every curve (0.5 mm chords, or a tenth of a radian on radii under 5 mm, stand at
// most 1/160 mm off their arc).
Real SolidVolumeTolerance(Real volume, Real round, Real height) { return 0.005L * volume + round * 0.01L * height; }

// The reproduction: the example with an inner planet's pin of 0.3 mm, which the calculation takes
// and the carrier check finds sound. The pin's bore is shorter round than one chord of the solid's:
// the solid had each such bore as a doubled wall, not closed (parts i and m came out as 8 and 5
// bodies, the file written all the same). Each part is one closed body of its plan area times hC.
TEST_F(CarrierPartsSweepTest, APlanetPinOfThreeTenthsGivesOneClosedBodyAPart) {
  if (!ReaderAvailable("/usr/bin/admesh --version", "admesh")) return;
  ASSERT_TRUE(LoadSet("example"));
  TypeShaft(kernel::kMemberPi, 0.3L);
  kernel::CalcGearSet();
  ASSERT_EQ(Doc().GearSet.dshMember[kernel::kMemberPi], 0.3L) << "taken by the calculation";
  for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) EXPECT_EQ(Warning(part), "") << PartName(part);
  for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
    SCOPED_TRACE(PartName(part));
    const int before = CurrentCalc().CalcMessageList.Count;
    const AdmeshBody body = AdmeshOfCarrierSolid(DrawPart(graphics::kDeviceStl, part, "pins"));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(CurrentCalc().CalcMessageList.Count, before) << CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(before + 1)];
    EXPECT_EQ(body.Fault(), "") << body.text;
    const Real want = CarrierPartPlanArea(part) * Doc().GearSetData.CarrierValue3;
    EXPECT_NEAR(body.Field("Volume"), want, 0.005L * want);
  }
}

// Every bore size the calculation takes, from the least a project file holds (1e-7 mm) to nearly the
// wheel's root circle, on every fixture set and carrier form: the planets' pins (both at once) and
// the suns' shafts (both at once, forms 1 and 2, whose hubs and central bores they shape). Each part
// the carrier check leaves unnamed is written without a word as one closed body (each edge of two
// facets, all of them joined), every facet's normal as a single-precision reader forms it, of its
// plan area times hC; admesh reads the first of each set, form and shafts alike (one part, nothing
// to repair). A pin's bore too small for the solid to hold (below 1 micrometre in radius, where the
// solid's chords weld together) names its part. A run that takes a share of the sizes takes them
// shifted from case to case, and always the pins' sizes whose words are checked.
TEST_F(CarrierPartsSweepTest, EveryBoreSizeTheCalculationTakesGivesOneClosedBodyOrIsNamed) {
  const bool admesh = ReaderAvailable("/usr/bin/admesh --version", "admesh");
  // Diameters in mm, then fractions of the wheel's root circle.
  const Real sizes[] = {1e-7L, 0.009L, 0.011L, 0.3L};
  const Real fractions[] = {0.1L, 0.55L, 0.97L};
  int solids = 0, named = 0, smallSolids = 0, read = 0;
  size_t swept = 0;  // the set, form and shafts swept before
  for (const char* set : kSets) {
    for (const int16_t form : {0, 1, 2, 3}) {
      for (const bool pins : {true, false}) {
        if (!pins && form != 1 && form != 2) continue;
        const int members[2] = {pins ? kernel::kMemberPi : kernel::kMemberSi, pins ? kernel::kMemberPe : kernel::kMemberSe};
        bool admeshRead = false;
        const size_t sweep = swept++;
        for (int step = 0; step < 7; ++step) {
          const bool checked = pins && (step == 0 || (step == 1 && std::string(set) == "example"));
          if (!checked && !qir8::testing::SweepTakes(static_cast<size_t>(step) + sweep)) continue;
          ASSERT_TRUE(LoadSet(set, form)) << set;
          std::ostringstream what;
          what << set << ", form " << form;
          for (const int m : members) {
            const size_t k = static_cast<size_t>(m);
            const Real value = step < 4 ? sizes[step] : std::nearbyint(fractions[step - 4] * std::fabs(Doc().GearSet.df[k]) * 1000) / 1000;
            TypeShaft(k, value);
            what << ", dsh" << kernel::MemberNames[k] << " " << static_cast<double>(value);
          }
          SCOPED_TRACE(what.str());
          kernel::CalcGearSet();
          ASSERT_EQ(CurrentCalc().FatalFlag, 0);
          // The parts' warnings as the calculation gives them (a drawing names its part again).
          std::array<std::string, 4> warnings;
          for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) warnings[part] = Warning(part);
          for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
            SCOPED_TRACE(PartName(part));
            // A bore of 0.05 nanometres is welded away in the solid; one of 4.5 micrometres the
            // solid holds whole (its chords longer than the weld): the example's parts are not
            // named for their bores (a web's arms as narrow as its pins are another matter).
            if (pins && step == 0) {
              EXPECT_NE(warnings[part], "");
            }
            if (pins && step == 1 && std::string(set) == "example") {
              EXPECT_EQ(warnings[part].find("bores "), std::string::npos) << warnings[part];
            }
            if (!warnings[part].empty()) {
              ++named;
              continue;
            }
            const int before = CurrentCalc().CalcMessageList.Count;
            const std::string path = DrawPart(graphics::kDeviceStl, part, "swept");
            ASSERT_EQ(CurrentCalc().AbortFlag, 0);
            EXPECT_EQ(CurrentCalc().CalcMessageList.Count, before) << CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(before + 1)];
            EXPECT_EQ(SolidFault(path), "");
            const SolidReading reading = ReadSolidFacets(path);
            EXPECT_EQ(reading.normalsOff, 0);
            Real round = 0;
            const Real height = Doc().GearSetData.CarrierValue3;
            const Real want = CarrierPartPlanArea(part, &round) * height;
            EXPECT_NEAR(reading.volume, want, SolidVolumeTolerance(want, round, height));
            if (admesh && !admeshRead) {
              admeshRead = true;
              ++read;
              const AdmeshBody body = AdmeshOfCarrierSolid(path);
              EXPECT_EQ(body.Fault(), "") << body.text;
              EXPECT_NEAR(body.Field("Volume"), want, SolidVolumeTolerance(want, round, height));
            }
            ++solids;
            smallSolids += step <= 3;
          }
        }
      }
    }
  }
  const int share = qir8::testing::SweepShare();
  std::cout << "[ sweep ] bore sizes" << (share == 1 ? "" : " (one size in " + std::to_string(share) + ")") << ": "
            << solids << " closed solids (" << read << " read by admesh), " << smallSolids
            << " of them with bores of 0.3 mm and less; " << named << " parts named\n";
  EXPECT_GT(smallSolids, 0);
}

// The other carrier form: each part a plain circle about the set's axis (|a3| + 0.4 dPe for parts i
// and e, |a1| + 0.45 dfPi for part m) round its planets' bores (part i both planets', m the inner's,
// e the outer's; dshPi / 2 and dshPe / 2 in radius on the planets' circles), no central bore and no
// coupling shaft. Read back from the entity list and the screen's display list, read by
// OpenCASCADE's IGES reader (part i) and ezdxf (rendered for a look), and on the STL device one
// closed body of its plan area times hC. Its parts are sound and named by no warning.
TEST_F(CarrierPartsSweepTest, TheOtherFormIsAPlainCircleRoundThePlanetsBoresOnEveryDevice) {
  ASSERT_TRUE(LoadSet("example", 0));
  Doc().GearSetData.CarrierValue4 = 1;  // a coupling shaft is for forms 1 and 2 only
  const auto& g = Doc().GearSet;
  const int q = Doc().PairWorkData.PlanetCount;
  const Real a1 = std::fabs(g.a[kernel::kMeshSiPi]), a3 = std::fabs(g.a[kernel::kMeshPeH]);
  const Real rPi = g.dshMember[kernel::kMemberPi] / 2, rPe = g.dshMember[kernel::kMemberPe] / 2;
  std::vector<std::pair<std::string, std::string>> dxfs;
  for (const uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
    SCOPED_TRACE(PartName(part));
    EXPECT_EQ(Warning(part), "");
    EXPECT_EQ(DrawnPart(part).fault, "");
    const bool middle = part == kCarrierPartM;
    const Real outline = middle ? a1 + 0.45L * g.df[kernel::kMemberPi] : a3 + 0.4L * g.d[kernel::kMemberPe];
    // The circles wanted: radius, distance of the centre from the axis, how many.
    struct Want {
      Real r, at;
      int count;
    };
    std::vector<Want> want = {{outline, 0, 1}};
    if (part != kCarrierPartM) want.push_back({rPe, a3, q});
    if (part != kCarrierPartE) want.push_back({rPi, a1, q});
    auto expectCircles = [&](const std::vector<std::array<Real, 3>>& circles, const char* device) {
      SCOPED_TRACE(device);
      size_t wanted = 0;
      for (const Want& w : want) {
        wanted += static_cast<size_t>(w.count);
        const auto n = std::count_if(circles.begin(), circles.end(), [&](const std::array<Real, 3>& c) {
          return std::fabs(c[2] - w.r) < 1e-4 && std::fabs(std::hypot(c[0], c[1]) - w.at) < 1e-4;
        });
        EXPECT_EQ(n, w.count) << "r " << static_cast<double>(w.r) << " at " << static_cast<double>(w.at);
      }
      EXPECT_EQ(circles.size(), wanted);
    };
    std::vector<std::array<Real, 3>> circles;
    graphics::CadState.CadArcsToLines = 0;
    const std::string listed = DrawPart(graphics::kDeviceText, part, "other");
    graphics::CadState.CadArcsToLines = 1;
    for (const auto& r : ModelRows(listed)) {
      EXPECT_TRUE(r[0] != "LINE" && r[0] != "ARC") << r[0];
      if (r[0] == "CIRCLE") circles.push_back({Num(r[1]), Num(r[2]), Num(r[3])});
    }
    expectCircles(circles, "entity list");
    circles.clear();
    DrawPart(graphics::kDeviceScreen, part, "other");
    const auto& list = graphics::GraphWindowState.DisplayList;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].code == graphics::kRecCircle) circles.push_back({list[i].v[0], list[i].v[1], list[i].v[2]});
    expectCircles(circles, "screen");
#ifdef QIR8_IGES_CHECK
    // The reader takes a second to start: the part of most bores.
    if (part == kCarrierPartI) {
      EXPECT_EQ(qir8::testing::IgesReadFailure(QIR8_IGES_CHECK, DrawPart(graphics::kDeviceIges, part, "other")), "");
    }
#endif
    const std::string name = std::string("carrier_example_other_") + (part == kCarrierPartI ? "i" : middle ? "m" : "e");
    dxfs.push_back({DrawPart(graphics::kDeviceDxf, part, name), name});
    if (!ReaderAvailable("/usr/bin/admesh --version", "admesh")) continue;
    const AdmeshBody body = AdmeshOfCarrierSolid(DrawPart(graphics::kDeviceStl, part, "other"));
    EXPECT_EQ(body.Fault(), "") << body.text;
    Real area = kPi * outline * outline;
    for (const Want& w : want) area -= w.at > 0 ? w.count * kPi * w.r * w.r : 0;
    const Real volume = area * Doc().GearSetData.CarrierValue3;
    EXPECT_NEAR(body.Field("Volume"), volume, 0.002L * volume);
  }
  ExpectReadableDxfs(dxfs);
}

}  // namespace
}  // namespace qir8::setdrawings
