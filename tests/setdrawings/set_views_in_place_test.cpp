// The set's views against the set's own numbers, read back independently of the drawing code: the
// Kutzbach plan's velocity axis holds every member's speed (nothing cut at the axis ends); the
// planets stand at the kernel's planet angles, the inner planet the pair angle ahead of the outer
// one, on the projection, "Quick 1", the front view and the carrier drawing alike (never mirrored);
// the longitudinal section shows the two planet rows apart with the carrier parts between and at
// the ends; every entity of these sheets lies inside its window. The DXF files are read and audited
// by ezdxf (one run for all of them, inserts expanded) and rendered to PNG, each window framed,
// under artefacts/setdrawings.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/planetary.h"
#include "setdrawings/kutzbach.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

// What view_geometry.py reports of one file.
struct ViewFile {
  Real window[4] = {0, 0, 0, 0};
  std::vector<std::string> outside;
  struct Circle {
    Real x, y, r;
  };
  std::vector<Circle> circles;
  struct HLine {
    Real y, x1, x2;
  };
  std::vector<HLine> hlines;
  struct Insert {
    std::string name;
    Real x, y, angle;
  };
  std::vector<Insert> inserts;
};

std::map<std::string, ViewFile> ReadViewFiles(const std::string& out) {
  std::map<std::string, ViewFile> files;
  std::istringstream in(out);
  std::string line, file;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, layer;
    f >> kind;
    if (kind == "FILE") {
      f >> file;
      file = fs::path(file).stem().string();
      continue;
    }
    ViewFile& v = files[file];
    if (kind == "WINDOW") {
      for (Real& x : v.window) f >> x;
    } else if (kind == "OUTSIDE") {
      v.outside.push_back(line);
    } else if (kind == "CIRCLE") {
      ViewFile::Circle c{};
      f >> layer >> c.x >> c.y >> c.r;
      v.circles.push_back(c);
    } else if (kind == "HLINE") {
      ViewFile::HLine h{};
      f >> layer >> h.y >> h.x1 >> h.x2;
      v.hlines.push_back(h);
    } else if (kind == "INSERT") {
      ViewFile::Insert i{};
      f >> i.name >> i.x >> i.y >> i.angle;
      v.inserts.push_back(i);
    }
  }
  return files;
}

// Angles (degrees) about (cx, cy) of the circles of radius r (relative tolerance 1e-4) that do not
// stand at that centre.
std::vector<Real> CircleAngles(const ViewFile& v, Real cx, Real cy, Real r) {
  std::vector<Real> out;
  for (const auto& c : v.circles)
    if (std::fabs(c.r - r) < 1e-4L * r && std::hypot(c.x - cx, c.y - cy) > 1e-3L * r)
      out.push_back(Deg(std::atan2(c.y - cy, c.x - cx)));
  return out;
}

// Every wanted angle is found among the drawn ones and nothing else is drawn.
void ExpectAngles(std::vector<Real> drawn, const std::vector<Real>& wanted, const std::string& what) {
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end(),
                          [](Real a, Real b) { return std::fabs(AngleDiff(a, b)) < 1e-3L; }),
              drawn.end());
  EXPECT_EQ(drawn.size(), wanted.size()) << what;
  for (Real want : wanted) {
    bool found = false;
    for (Real got : drawn) found = found || std::fabs(AngleDiff(got, want)) < 0.02L;
    EXPECT_TRUE(found) << what << ": no planet at " << want << " degrees";
  }
}

// The x range that the horizontal pieces at height y cover (their union's ends); lo > hi when none.
std::pair<Real, Real> Band(const ViewFile& v, Real y) {
  Real lo = 1e30L, hi = -1e30L;
  for (const auto& h : v.hlines)
    if (std::fabs(h.y - y) < 1e-3L) lo = std::min(lo, h.x1), hi = std::max(hi, h.x2);
  return {lo, hi};
}

bool HasPiece(const ViewFile& v, Real x1, Real x2) {
  for (const auto& h : v.hlines)
    if (std::fabs(h.x1 - x1) < 0.01L && std::fabs(h.x2 - x2) < 0.01L) return true;
  return false;
}

class SetViewsInPlaceTest : public SetDrawingsTest {
 protected:
  std::string Sheet(const std::string& base, uint16_t sheet) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceDxf, sheet, 0);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0) << base;
    return (dir_ / base).string() + ".dxf";
  }
};

// The velocity lines from the axis end at each member's speed times its radius, as the kernel's
// shaft speeds give them, within the axis: the example's large sun runs faster at its pitch circle
// than twice the small sun at its reference circle, and a drive where Se runs fastest of all.
TEST_F(SetViewsInPlaceTest, KutzbachAxisHoldsEverySpeedOfTheSet) {
  LoadExample();
  auto& s = Doc().GearSetData;
  const std::array<Real, 5> example = s.nShaft;
  for (const std::array<Real, 5>& speeds :
       {example, std::array<Real, 5>{0, 500, -800, 200, 2500}}) {
    s.nShaft = speeds;
    const auto& g = Doc().GearSet;
    struct Point {
      const char* name;
      Real n, r;
    } points[] = {
        {"Si", s.nShaft[kernel::kShaftSi], g.dw1[kernel::kMeshSiPi] / 2},
        {"Ci", s.nShaft[kernel::kShaftC], std::fabs(g.a[kernel::kMeshSiPi])},
        {"Ce", s.nShaft[kernel::kShaftC], std::fabs(g.a[kernel::kMeshPeH])},
        {"H", s.nShaft[kernel::kShaftH], std::fabs(g.dw2[kernel::kMeshPeH]) / 2},
        {"Se", s.nShaft[kernel::kShaftSe], g.dw2[kernel::kMeshSePe] / 2},
    };
    const auto rows = EntityRows([] { DrawKutzbachPlan(); });
    const auto& d = graphics::DiagramState;
    for (const Point& p : points) {
      SCOPED_TRACE(::testing::Message() << p.name << " n " << p.n);
      const Real v = p.n * p.r * kVelocityPerRpmMm;
      EXPECT_LE(d.xMin, -std::fabs(v));
      EXPECT_GE(d.xMax, std::fabs(v));
      // A velocity line ends at (v, r), unclipped.
      bool found = false;
      for (const auto& r : rows) {
        if (r.size() != 5 || r[0] != "LINE") continue;
        for (int end : {1, 3}) {
          const Real x = graphics::DiagramXInverse(Num(r[end]));
          const Real y = graphics::DiagramYInverse(Num(r[end + 1]));
          found = found ||
                  (std::fabs(x - v) < 2e-3L * d.xRange + 1e-9L && std::fabs(y - p.r) < 1e-3L * p.r);
        }
      }
      EXPECT_TRUE(found) << "no velocity line ends at " << v << " m/s, r " << p.r;
    }
  }
}

TEST_F(SetViewsInPlaceTest, SheetsStandWhereTheSetHasItsMembers) {
  LoadExample();
  const auto& g = Doc().GearSet;
  const Real dfH = std::fabs(g.df[kernel::kMemberH]);
  std::map<std::string, std::string> files = {
      {"in_place_kutzbach", Sheet("in_place_kutzbach", kSheetKutzbach)},
      {"in_place_section", Sheet("in_place_section", kSheetSection)},
      {"in_place_projection", Sheet("in_place_projection", kSheetFront)},
      {"in_place_quick1", Sheet("in_place_quick1", kSheetQuick1)},
      {"in_place_carrier", Sheet("in_place_carrier", kSheetCarrier)},
  };
  // The example's carrier height (not entered: 0), then one of 20 mm.
  const Real exampleHeight = Doc().GearSetData.CarrierValue3;
  Doc().GearSetData.CarrierValue3 = 20;
  files["in_place_section_hc20"] = Sheet("in_place_section_hc20", kSheetSection);
  Doc().GearSetData.CarrierValue3 = exampleHeight;
  foundation::CurrentProject().CurrentFileName = (dir_ / "in_place_front_view").string();
  DrawSetFrontView(graphics::kDeviceDxf, 0);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  files["in_place_front_view"] = (dir_ / "in_place_front_view.dxf").string();
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  std::string args;
  if (qir8::testing::RenderPngWanted() &&
      ReaderAvailable("/usr/bin/python3 -c 'import matplotlib'", "python3-matplotlib")) {
    const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
    fs::create_directories(artefacts);
    args = " --png '" + artefacts.string() + "'";
  }
  for (const auto& [name, path] : files) args += " '" + path + "'";
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_SOURCE_DIR
                                     "/tests/support/fixtures/view_geometry.py" + args + " 2>&1",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  for (const char* bad : {"ERROR", "FIX", "BADNUMBER"})
    EXPECT_EQ(out.find(std::string("\n") + bad), std::string::npos) << out;
  const auto views = ReadViewFiles(out);
  ASSERT_EQ(views.size(), files.size()) << out;

  // Every entity inside its sheet's window (the front view with teeth keeps its kinematic block
  // beside the wheels' window).
  for (const auto& [name, v] : views) {
    if (name == "in_place_front_view") continue;
    EXPECT_TRUE(v.outside.empty()) << name << ": window " << v.window[0] << " " << v.window[1]
                                   << " " << v.window[2] << " " << v.window[3] << "\n"
                                   << v.outside.front();
  }

  // Planets: the outer planet of pair k at the planet angle, the inner one the pair angle further
  // counter-clockwise; "Quick 1" and the front view turn the whole set by -90 degrees.
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  ASSERT_GT(q, 1);
  const Real gamma = Deg(Doc().GearSetData.PairAngle);
  ASSERT_GT(std::fabs(gamma), 1);  // a mirror image would show
  const Real a1 = std::fabs(g.a[kernel::kMeshSiPi]), a3 = std::fabs(g.a[kernel::kMeshPeH]);
  auto wanted = [&](Real turn, Real offset) {
    std::vector<Real> out;
    for (int k = 0; k < q; ++k) out.push_back(Deg(kernel::PlanetAngle(k)) + turn + offset);
    return out;
  };
  struct PlanView {
    const char* name;
    Real cx, cy, scale, turn;
  } plans[] = {
      {"in_place_projection", 0, 0, 1, 0},
      // 50 across the ring's outer circle: its rim where it has one.
      {"in_place_quick1", 30, 90, 50 / std::max({dfH, std::fabs(g.da[kernel::kMemberH]), std::fabs(g.dB[kernel::kMemberH])}), -90},
      {"in_place_carrier", 110, 220, 120 / dfH, 0},
  };
  const Real dPi = g.d[kernel::kMemberPi], dPe = g.d[kernel::kMemberPe];
  for (const PlanView& p : plans) {
    const ViewFile& v = views.at(p.name);
    ExpectAngles(CircleAngles(v, p.cx, p.cy, p.scale * dPe / 2), wanted(p.turn, 0),
                 std::string(p.name) + " Pe");
    ExpectAngles(CircleAngles(v, p.cx, p.cy, p.scale * dPi / 2), wanted(p.turn, gamma),
                 std::string(p.name) + " Pi");
  }
  std::vector<Real> pe, pi;
  for (const auto& i : views.at("in_place_front_view").inserts) {
    const Real r = std::hypot(i.x, i.y), angle = Deg(std::atan2(i.y, i.x));
    if (i.name == "RADPE") {
      EXPECT_NEAR(r, a3, 1e-3);
      pe.push_back(angle);
    } else if (i.name == "RADPI") {
      EXPECT_NEAR(r, a1, 1e-3);
      pi.push_back(angle);
    }
  }
  ExpectAngles(pe, wanted(-90, 0), "front view Pe");
  ExpectAngles(pi, wanted(-90, gamma), "front view Pi");

  // Section: the inner row (Si, Pi) from the long planet's left end, the large sun at its right
  // end, carrier part m between the rows and parts i and e outside them, the ring centred on the
  // long planet; each member as wide as its face. A carrier height not entered is drawn as plates
  // of two modules.
  using namespace kernel;
  const Real exampleThickness = exampleHeight > 0 ? exampleHeight : 2 * Doc().PairWorkData.mn;
  for (const auto& [name, hC] : {std::pair<std::string, Real>{"in_place_section", exampleThickness},
                                 {"in_place_section_hc20", 20}}) {
    SCOPED_TRACE(name);
    const ViewFile& section = views.at(name);
    auto member = [&](int m, Real y) {
      SCOPED_TRACE(::testing::Message() << "member " << m);
      const auto band = Band(section, y);
      EXPECT_LT(band.first, band.second) << "no tip line at y " << y;
      return band;
    };
    const auto si = member(kMemberSi, g.da[kMemberSi] / 2);
    const auto pi1 = member(kMemberPi, g.a[kMeshSiPi] + g.da[kMemberPi] / 2);
    const auto pe1 = member(kMemberPe, g.a[kMeshPeH] - g.da[kMemberPe] / 2);
    const auto se = member(kMemberSe, g.da[kMemberSe] / 2);
    const auto h = member(kMemberH, std::fabs(g.da[kMemberH]) / 2);
    auto width = [](std::pair<Real, Real> b) { return b.second - b.first; };
    EXPECT_NEAR(width(si), g.b[kMemberSi] - 2 * g.bcha[kMemberSi], 0.01);
    EXPECT_NEAR(width(pi1), g.b[kMemberPi] - 2 * g.bcha[kMemberPi], 0.01);
    EXPECT_NEAR(width(se), g.b[kMemberSe] - 2 * g.bcha[kMemberSe], 0.01);
    EXPECT_NEAR(width(h), g.b[kMemberH], 0.01);
    // The two rows apart, part m between them.
    const Real innerEnd = si.first - g.bcha[kMemberSi] + std::max(g.b[kMemberSi], g.b[kMemberPi]);
    const Real seStart = se.first - g.bcha[kMemberSe];
    EXPECT_GE(seStart - innerEnd, hC - 0.01);
    EXPECT_NEAR(si.first - g.bcha[kMemberSi], pi1.first - g.bcha[kMemberPi], 0.01);
    // The long planet meshes in both rows.
    const Real peStart = pe1.first - g.bcha[kMemberPe], peEnd = pe1.second + g.bcha[kMemberPe];
    EXPECT_NEAR(peStart, si.first - g.bcha[kMemberSi], 0.01);
    EXPECT_NEAR(peEnd, se.second + g.bcha[kMemberSe], 0.01);
    EXPECT_NEAR((h.first + h.second) / 2, (peStart + peEnd) / 2, 0.01);
    // The carrier parts, each as thick as the carrier height.
    EXPECT_TRUE(HasPiece(section, peStart - hC, peStart)) << "part i";
    EXPECT_TRUE(HasPiece(section, innerEnd, innerEnd + hC)) << "part m";
    EXPECT_TRUE(HasPiece(section, peEnd, peEnd + hC)) << "part e";
  }
}

}  // namespace
}  // namespace qir8::setdrawings
