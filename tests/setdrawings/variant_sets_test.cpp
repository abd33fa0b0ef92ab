// The carrier drawings of the example and of its two variants (the inner planet cut with 8 teeth and
// no shift; a helix angle of 15 degrees), read back by ezdxf and held against the calculation: the
// planet-position view draws each planet's pitch circle (d/2 of the set) clear of its angle
// dimensions, and every carrier part is a simple outline inside the ring that never turns back on
// itself. The views are rendered under artefacts/setdrawings.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/real_format.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "setdrawings/carrier.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
#include "setdrawings_test_env.h"
#include "support/entity_dump.h"
#include "support/example_project.h"
#include "support/test_support.h"

namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using foundation::ProgramState;
using kernel::Doc;
using namespace testing;
using qir8::testing::DxfEntity;

constexpr const char* kSets[] = {"example", "undercut", "helical"};

class VariantSetsTest : public SetDrawingsTest {
 protected:
  void LoadSet(const std::string& name) { ASSERT_EQ(qir8::testing::LoadExampleVariant(name), ""); }
  std::string Sheet(const std::string& base, uint16_t sheet, uint16_t part = 0) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceDxf, sheet, part);
    return (dir_ / (base + ".dxf")).string();
  }
  void Render(const std::string& dxf, const std::string& name) {
    if (!qir8::testing::RenderPngWanted()) return;
    const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
    std::error_code ec;
    fs::create_directories(artefacts, ec);
    int status = 0;
    const std::string out = RunCommand("/usr/bin/python3 " QIR8_SOURCE_DIR "/tests/drawings/fixtures/dxf_render.py '" +
                                           dxf + "' '" + (artefacts / (name + ".png")).string() + "' 2>&1",
                                       &status);
    EXPECT_EQ(status, 0) << out;
  }
};

// Sheet 7's planet-position view (block CARR): an outer planet's pitch circle of radius d(Pe)/2 at
// |a3| from the centre and an inner planet's of d(Pi)/2 at a1, q of each; the angle dimensions, arcs
// about the centre, cross none of them.
TEST_F(VariantSetsTest, CarrierViewDrawsThePlanetsPitchCirclesClearOfItsAngles) {
  for (const char* set : kSets) {
    SCOPED_TRACE(set);
    LoadSet(set);
    const auto& g = Doc().GearSet;
    const Real rPe = std::fabs(g.d[kernel::kMemberPe]) / 2, rPi = std::fabs(g.d[kernel::kMemberPi]) / 2;
    const Real a3 = std::fabs(g.a[kernel::kMeshPeH]), a1 = std::fabs(g.a[kernel::kMeshSiPi]);
    const int q = Doc().PairWorkData.PlanetCount;
    const std::string dxf = Sheet(std::string("carrier_") + set, kSheetCarrier);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    bool ran = false;
    const std::vector<DxfEntity> entities = qir8::testing::ReadDxfEntities(dxf, &ran);
    if (!ran) return;
    struct Circle {
      Real c, r;
    };
    std::vector<Circle> planets;
    std::vector<Real> arcs;
    int outer = 0, inner = 0;
    for (const DxfEntity& e : entities) {
      if (e.space != "CARR") continue;
      if (e.kind == "CIRCLE" && std::hypot(e.v[0], e.v[1]) > 1) {
        const Real c = std::hypot(e.v[0], e.v[1]), r = e.v[2];
        planets.push_back({c, std::fabs(r)});
        // The file keeps six significant digits.
        if (std::fabs(c - a3) < 1e-3) {
          ++outer;
          EXPECT_NEAR(r, rPe, 1e-3) << "outer planet at " << static_cast<double>(c);
        } else if (std::fabs(c - a1) < 1e-3) {
          ++inner;
          EXPECT_NEAR(r, rPi, 1e-3) << "inner planet at " << static_cast<double>(c);
        } else {
          ADD_FAILURE() << "a circle at " << static_cast<double>(c) << " from the centre";
        }
      }
      if (e.kind == "ARC" && std::hypot(e.v[0], e.v[1]) < 1e-6) arcs.push_back(e.v[2]);
    }
    EXPECT_EQ(outer, q);
    EXPECT_EQ(inner, q);
    EXPECT_EQ(arcs.size(), static_cast<size_t>(2 * q));
    for (const Real rho : arcs)
      for (const Circle& p : planets)
        EXPECT_FALSE(std::fabs(p.c - p.r) < rho && rho < p.c + p.r)
            << "dimension arc r " << static_cast<double>(rho) << " crosses a planet at "
            << static_cast<double>(p.c) << " r " << static_cast<double>(p.r);
    if (std::string(set) != "example") Render(dxf, std::string("carrier_view_") + set);
  }
}

// Sheet 8, parts i, m and e of each set's own carrier: carrier_check.py finds each outline inside
// the ring's root circle, free of crossings and of reversals, and holding its bores.
TEST_F(VariantSetsTest, CarrierPartsAreSimpleOutlinesInsideTheRing) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  for (const char* set : kSets) {
    SCOPED_TRACE(set);
    LoadSet(set);
    std::string files;
    for (uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
      const std::string base = std::string("part") + std::to_string(part) + "_" + set;
      files += " '" + Sheet(base, kSheetCarrierPart, part) + "'";
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    }
    const std::string root = graphics::FixedDot(std::fabs(Doc().GearSet.df[kernel::kMemberH]) / 2, 6);
    int status = 0;
    const std::string out =
        RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/carrier_check.py " + root + files + " 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    const auto lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    for (const auto& line : lines) EXPECT_EQ(line.rfind("OK ", 0), 0u) << line;
    if (std::string(set) == "undercut")
      Render((dir_ / ("part" + std::to_string(kCarrierPartI) + "_undercut.dxf")).string(), "carrier_part_i_undercut");
  }
}

// Sheet 8 again, read as the polyline's vertices: the web of part i and the plates of parts m and
// e are q arms alike, each the one before turned by the planet pitch 2 pi / q about the set axis
// (within 0.01 mm). Each plate lobe lies on its own planet's radial line: its corners mirror about
// the line through the set axis and the pin centre the calculation gives (a1 at the assembly angle
// for the inner planets of part m, |a3| for the outer ones of part e). The web's arms hold an inner
// and an outer planet each and have no such mirror line.
TEST_F(VariantSetsTest, CarrierPartsRepeatTheirArmAtThePlanetPitch) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  // Every part of every set is drawn first, what the checks need of its set kept, and one
  // interpreter reads all the files.
  struct Part {
    std::string set;
    uint16_t part;
    int q;
    Real aSiPi, aPeH;
    int32_t zH, zSi;
  };
  std::vector<Part> parts;
  std::vector<std::string> paths;
  for (const char* set : kSets) {
    LoadSet(set);
    const auto& g = Doc().GearSet;
    const int q = Doc().PairWorkData.PlanetCount;
    ASSERT_GT(q, 1);
    for (uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
      SCOPED_TRACE(std::string(set) + " part " + std::to_string(part));
      const std::string dxf = Sheet(std::string("arms") + std::to_string(part) + "_" + set, kSheetCarrierPart, part);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      parts.push_back({set, part, q, g.a[kernel::kMeshSiPi], g.a[kernel::kMeshPeH], g.z[kernel::kMemberH],
                       g.z[kernel::kMemberSi]});
      paths.push_back(dxf);
    }
  }
  bool ran = false;
  const std::vector<std::vector<DxfEntity>> read = qir8::testing::ReadDxfEntitiesOfFiles(paths, &ran);
  ASSERT_TRUE(ran);
  for (size_t f = 0; f < parts.size(); ++f) {
    const Part& pa = parts[f];
    const uint16_t part = pa.part;
    const int q = pa.q;
    const Real pitch = 2 * std::acos(-1.0L) / q;
    SCOPED_TRACE(pa.set + " part " + std::to_string(part));
    const std::vector<DxfEntity>& entities = read[f];
    std::vector<std::pair<Real, Real>> p;
    for (const DxfEntity& e : entities)
      // A vertex on the one before it (a segment of no length) adds nothing to the shape.
      if (e.space == "*model" && e.kind == "VERTEX" &&
          (p.empty() || std::hypot(e.v[0] - p.back().first, e.v[1] - p.back().second) > 1e-6))
        p.emplace_back(e.v[0], e.v[1]);
    ASSERT_GT(p.size(), 2u);
    // A closed outline repeats its first vertex at the end.
    if (std::hypot(p.back().first - p.front().first, p.back().second - p.front().second) < 1e-6) p.pop_back();
    ASSERT_EQ(p.size() % q, 0u) << p.size() << " vertices for " << q << " arms";
    const size_t n = p.size() / q;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto [x, y] = p[i];
      const auto [xn, yn] = p[(i + n) % p.size()];
      const Real xr = x * std::cos(pitch) - y * std::sin(pitch), yr = x * std::sin(pitch) + y * std::cos(pitch);
      EXPECT_LT(std::hypot(xn - xr, yn - yr), 0.01L)
          << "vertex " << i + n << " (" << static_cast<double>(xn) << ", " << static_cast<double>(yn)
          << ") is not vertex " << i << " turned by the planet pitch";
    }
    if (part == kCarrierPartI) continue;
    const Real pinDistance = part == kCarrierPartM ? std::fabs(pa.aSiPi) : std::fabs(pa.aPeH);
    for (int k = 0; k < q; ++k) {
      // Part m holds the inner planets at a1 along the assembly angle, part e the outer ones at
      // -a3 along it (a3 keeps the sign the ring mesh gives it).
      const Real theta = kernel::PlanetAssemblyAngle(k + 1, pa.zH, pa.zSi, q, true);
      const Real sign = part == kCarrierPartM ? (pa.aSiPi < 0 ? -1 : 1) : (pa.aPeH < 0 ? 1 : -1);
      const Real ux = sign * std::cos(theta), uy = sign * std::sin(theta);
      // The lobe about this pin: the vertices on its side of the axis and less than the pin's
      // centre distance from its radial line.
      std::vector<std::pair<Real, Real>> lobe;
      for (const auto& [x, y] : p)
        if (x * ux + y * uy > 0 && std::fabs(-x * uy + y * ux) < pinDistance) lobe.emplace_back(x, y);
      ASSERT_FALSE(lobe.empty()) << "no lobe about planet " << k + 1;
      for (const auto& [x, y] : lobe) {
        const Real along = x * ux + y * uy, side = -x * uy + y * ux;
        const Real mx = along * ux + side * uy, my = along * uy - side * ux;  // mirrored
        Real best = 1e30L;
        for (const auto& [x2, y2] : lobe) best = std::min(best, std::hypot(x2 - mx, y2 - my));
        EXPECT_LT(best, 0.01L) << "planet " << k + 1 << ": the lobe's corner (" << static_cast<double>(x) << ", "
                               << static_cast<double>(y) << ") has no mirror image about the pin's radial line";
      }
    }
  }
}

// Sheet 3, the undercut set: the inner planet's bore (19 mm) lies outside its tip, so its section is
// drawn solid: no bore line of its face width at the bore's radius about a1; the only lines there
// are the planet pin's, which run on through the carrier beside the planet's faces.
TEST_F(VariantSetsTest, SectionDrawsTheUndercutPlanetSolid) {
  LoadSet("undercut");
  const auto& g = Doc().GearSet;
  const long double a1 = g.a[1], rB = g.dshMember[kernel::kMemberPi] / 2, b = g.b[kernel::kMemberPi];
  ASSERT_GT(2 * rB, g.da[kernel::kMemberPi]);
  const std::string dxf = Sheet("section_undercut", kSheetSection);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  bool ran = false;
  const std::vector<DxfEntity> entities = qir8::testing::ReadDxfEntities(dxf, &ran);
  if (!ran) return;
  int atBore = 0;
  for (const DxfEntity& e : entities) {
    if (e.space != "*model" || e.kind != "LINE" || e.layer != "5" || std::fabs(e.v[1] - e.v[3]) > 1e-6) continue;
    if (std::fabs(std::fabs(e.v[1] - a1) - rB) > 1e-3) continue;
    ++atBore;
    EXPECT_GT(std::fabs(e.v[2] - e.v[0]), b + 1e-3) << "a bore line of the planet's face width at y " << e.v[1];
  }
  EXPECT_EQ(atBore, 2);
  Render(dxf, "section_undercut");
}

// The front views, Quick 1, 3 and 4 and the assembly sheet draw the inner planet's seat (bearing
// outer ring, bore and rolling circle, or the pin) only where the calculation rates the planet with
// it, its seat inside the root circle (D < df, as the planet's mass is weighed); where not, the
// sheet says why once ("Pi: bearing D = ... not drawn: ...") and no circle of the seat's radius
// stands about an inner planet. The example and the helix keep their seats; the undercut planet
// (8 teeth, df 9.6 mm, bearing D 19 mm) has none.
TEST_F(VariantSetsTest, PlanetSeatsAreDrawnOnlyWhereTheCalculationRatesThem) {
  // Every view of every set is drawn first, then all are read back by one interpreter.
  struct Drawn {
    std::string set, view, dxf;
    Real seat, a1;
    bool rated;
  };
  std::vector<Drawn> drawn;
  for (const char* set : kSets) {
    SCOPED_TRACE(set);
    LoadSet(set);
    const auto& g = Doc().GearSet;
    const auto& bearing = Doc().PlanetBearingData[1];
    const bool withBearing = bearing.d > 0;
    const Real seat = withBearing ? bearing.D : g.dshMember[kernel::kMemberPi];
    ASSERT_GT(seat, 0);
    const bool rated = seat < g.df[kernel::kMemberPi];
    EXPECT_EQ(rated, std::string(set) != "undercut");
    const Real a1 = std::fabs(g.a[kernel::kMeshSiPi]);
    struct View {
      std::string name;
      std::function<std::string()> draw;
    };
    const View views[] = {
        {"front", [&] {
           foundation::CurrentProject().CurrentFileName = (dir_ / "front").string();
           CurrentCalc().AbortFlag = 0;
           DrawSetFrontView(graphics::kDeviceDxf, 0);
           return (dir_ / "front.dxf").string();
         }},
        {"quick1", [&] { return Sheet("quick1", kSheetQuick1); }},
        {"quick3", [&] { return Sheet("quick3", kSheetQuick3); }},
        {"quick4", [&] { return Sheet("quick4", kSheetQuick4); }},
        {"assembly", [&] { return Sheet("assembly", kSheetAssembly); }},
    };
    for (const View& view : views) {
      SCOPED_TRACE(view.name);
      const std::string dxf = view.draw();
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      // Drawn under the view's own name (the sheet's footer names its file), then moved aside
      // under the set's.
      const std::string kept = (dir_ / (std::string(set) + "_" + view.name + ".dxf")).string();
      std::error_code ec;
      fs::rename(dxf, kept, ec);
      EXPECT_FALSE(ec) << dxf << ": " << ec.message();
      drawn.push_back({set, view.name, kept, seat, a1, rated});
    }
  }
  std::vector<std::string> paths;
  for (const Drawn& d : drawn) paths.push_back(d.dxf);
  bool ran = false;
  const std::vector<std::vector<DxfEntity>> read = qir8::testing::ReadDxfEntitiesOfFiles(paths, &ran);
  if (!ran) return;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    SCOPED_TRACE(d.set);
    SCOPED_TRACE(d.view);
    int seats = 0, notes = 0;
    for (const DxfEntity& e : read[i]) {
      if (e.kind == "TEXT" && (e.text.rfind("Pi: bearing D = ", 0) == 0 || e.text.rfind("Pi: pin d = ", 0) == 0))
        ++notes;
      if (e.kind != "CIRCLE" || std::fabs(e.v[2] - d.seat / 2) > 1e-3) continue;
      // In the inner planet's wheel block about its own centre, or about an inner planet's
      // centre in the outline of Quick 1.
      const Real c = std::hypot(e.v[0], e.v[1]);
      if ((e.space == "RADPI" && c < 1e-3) || (e.space == "VA" && std::fabs(c - d.a1) < 1e-3)) ++seats;
    }
    EXPECT_EQ(seats > 0, d.rated) << seats << " circles of the seat";
    EXPECT_EQ(notes, d.rated ? 0 : 1);
  }
}

// View > Specific Sliding names each mesh as the menu and the pair drawings do ("Si-Pi"), also where
// the pair takes the inner planet, the gear with fewer teeth, first (the example: Si 30, Pi 17).
TEST_F(VariantSetsTest, SlidingViewNamesTheMeshAsTheMenuDoes) {
  LoadSet("example");
  ASSERT_LT(Doc().GearSet.z[kernel::kMemberPi], Doc().GearSet.z[kernel::kMemberSi]);
  for (uint16_t mesh = 1; mesh <= 4; ++mesh) {
    const std::string base = "sliding" + std::to_string(mesh);
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    DrawSetMemberDrawing(graphics::kDeviceDxf, 12, 0, mesh);
    const std::string text = qir8::testing::ReadFileBytes((dir_ / (base + ".dxf")).string());
    const std::string name = kernel::MeshNames[mesh];
    EXPECT_NE(text.find("spec.sliding " + name), std::string::npos) << name;
    const std::string reversed = name.substr(name.find('-') + 1) + "-" + name.substr(0, name.find('-'));
    EXPECT_EQ(text.find(reversed), std::string::npos) << reversed;
  }
}

}  // namespace
}  // namespace qir8::setdrawings
