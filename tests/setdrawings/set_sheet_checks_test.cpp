// Whole sheets against values worked out here: the carrier parts as STL solids whose volume is the
// plan area of their construction times the carrier height (plus the coupling shaft), the example's
// carrier outlines inside the ring gear, the wheels as solids with their bores and the ring gear's
// rim, the inserts of the assembly, carrier and overview sheets at their places and scales, and the
// operating-modes row of the user's own drive against the set results of that drive.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "drawings/load_spectrum_drawing.h"
#include "drawings/tooth_drawings.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/display_list.h"
#include "graphics/real_format.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "project/project_file.h"
#include "setdrawings/carrier.h"
#include "setdrawings/kinematic_text.h"
#include "setdrawings/set_section.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/summary_tables.h"
#include "dxf_measure.h"
#include "setdrawings_test_env.h"
#include "support/test_support.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

class SetSheetChecksTest : public SetDrawingsTest {
 protected:
  // One sheet as a whole output named base; returns the path of the file it should have written.
  std::string Sheet(uint16_t device, const std::string& base, uint16_t sheet, uint16_t part = 0) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    DrawSetSheet(device, sheet, part);
    return (dir_ / base).string() + FileExtension(device);
  }
};

// Clearance bore radius of a shaft: (D + 0.4 i(D)) / 2 with the tolerance unit i(D) up to 500 mm.
Real ClearanceRadius(Real d) { return (d + 0.4L * (0.45L * std::cbrt(d) + 0.001L * d)) / 2; }

Real Disc(Real r) { return kPi * r * r; }

// Plan area of a carrier part drawn as circles (forms 2, 3 and other), worked out from the set's
// radii: the outer circle less the central bore and the planet bores.
Real CircleCarrierArea(int32_t form, uint16_t part) {
  const Real mn = kernel::Doc().PairWorkData.mn;
  const Real a1 = std::fabs(Doc().GearSet.a[kernel::kMeshSiPi]), a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]);
  const Real dshPi = 10, dshPe = 10, Bi = ClearanceRadius(20), Be = ClearanceRadius(30);
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  Real outer = 0, bore = 0;
  if (form == 2) {
    outer = part == kCarrierPartI ? a3 + 2 * mn + dshPe / 2
            : part == kCarrierPartM ? a1 + 2 * mn + dshPi / 2
                                    : a3 + 2 * mn + 30.0L / 2;
    bore = part == kCarrierPartE ? Be : Bi;
  } else if (form == 3) {
    outer = part == kCarrierPartI ? a3 + 2 * mn + dshPe / 2 : part == kCarrierPartM ? a1 + dshPi : a3 + dshPe;
    bore = part == kCarrierPartI ? a1 - 2 * mn - dshPi / 2 : part == kCarrierPartM ? a1 - dshPi : a3 - dshPe;
  } else {
    outer = part == kCarrierPartM ? a1 + 0.45L * Doc().GearSet.df[kernel::kMemberPi]
                                  : a3 + 0.4L * Doc().GearSet.d[kernel::kMemberPe];
  }
  Real pins = 0;
  if (part != kCarrierPartM) pins += q * Disc(dshPe / 2);
  if (part != kCarrierPartE) pins += q * Disc(dshPi / 2);
  return Disc(outer) - Disc(bore) - pins;
}

// Plan area of a lobed carrier part of form 1 worked out from its construction: the outline less the
// central bore and the planet bores. The planets stand where the set puts them: the outer ones at
// |a3| on the arms' axes, the inner ones at a1 turned by the pair angle (evenly spaced, as the
// assembly condition places them in the example set).
Real LobedCarrierArea(uint16_t part) {
  using kernel::kMemberPe;
  using kernel::kMemberPi;
  const Real mn = kernel::Doc().PairWorkData.mn;
  const int q = kernel::Doc().PairWorkData.PlanetCount;
  const Real a1 = std::fabs(Doc().GearSet.a[kernel::kMeshSiPi]), a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]);
  const Real delta = Doc().GearSetData.PairAngle, delta2 = Doc().GearSetData.AnglePe;
  const Real dshSi = Doc().GearSet.dshMember[kernel::kMemberSi], dshSe = Doc().GearSet.dshMember[kernel::kMemberSe];
  const Real dshPi = Doc().GearSet.dshMember[kMemberPi], dshPe = Doc().GearSet.dshMember[kMemberPe];
  const Real step = 2 * kPi / q;
  auto at = [](Real r, Real a) { return std::pair<Real, Real>{r * std::cos(a), r * std::sin(a)}; };
  auto plus = [](std::pair<Real, Real> p, std::pair<Real, Real> d) {
    return std::pair<Real, Real>{p.first + d.first, p.second + d.second};
  };
  // The circular segment between an arc of radius r over the angle phi and its chord.
  auto segment = [](Real r, Real phi) { return r * r / 2 * (phi - std::sin(phi)); };
  Real outline = 0;
  if (part == kCarrierPartI) {
    // Web: hub radius R; each arm of half width w runs radially out to the outer planet, round it,
    // along the planet pair to the inner planet, round that and radially back to the hub, whose
    // chords join the arms.
    const Real R = 2 * mn + 2 * dshSi, w = std::max(dshPi, dshPe), l = std::asin(w / R);
    std::vector<std::pair<Real, Real>> p;
    for (int m = 0; m < q; ++m) {
      const Real a = m * step;
      const auto pe = at(a3, a), pi = at(a1, a + delta);
      p.push_back(at(R, a - l));
      p.push_back(plus(pe, at(w, a - kPi / 2)));
      p.push_back(plus(pe, at(w, a + kPi / 2 - delta2)));
      p.push_back(plus(pi, at(w, a + kPi / 2 - delta2)));
      p.push_back(plus(pi, at(w, a + kPi / 2 + delta)));
      p.push_back(at(R, a + l + delta));
      outline += segment(w, kPi - delta2) + segment(w, delta + delta2);
    }
    Real twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& u = p[i];
      const auto& v = p[(i + 1) % p.size()];
      twice += u.first * v.second - v.first * u.second;
    }
    outline += twice / 2;
  } else {
    // Plate: hub radius R with chords between the lobes; each lobe of half width rho runs from the
    // hub's chord out to the planet at L and ends in a half circle about it.
    const bool middle = part == kCarrierPartM;
    const Real R = 1.5L * (middle ? dshSi : dshSe), rho = 0.9L * (middle ? dshPi : dshPe);
    const Real L = middle ? a1 : a3, g = std::asin(rho / R);
    outline = q * (R * R / 2 * (std::sin(2 * g) + std::sin(step - 2 * g)) + 2 * rho * (L - R * std::cos(g)) +
                   kPi * rho * rho / 2);
  }
  Real bores = Disc(ClearanceRadius(part == kCarrierPartE ? dshSe : dshSi));
  if (part != kCarrierPartM) bores += q * Disc(dshPe / 2);
  if (part != kCarrierPartE) bores += q * Disc(dshPi / 2);
  return outline - bores;
}

// admesh's report of an STL file: the values of its named lines (-1 for a line it does not print).
struct AdmeshReport {
  std::string text;
  Real Field(const std::string& name) const {
    const size_t at = text.find(name);
    if (at == std::string::npos) return -1;
    const size_t colon = text.find(':', at);
    return colon == std::string::npos ? -1 : Num(text.substr(colon + 1, 32));
  }
};

AdmeshReport Admesh(const std::string& path) {
  int status = 0;
  return {RunCommand("/usr/bin/admesh -e -d -v '" + path + "' 2>&1", &status)};
}

// A closed solid of the given number of bodies: admesh finds nothing to repair.
void ExpectClosedSolid(const AdmeshReport& r, int bodies) {
  EXPECT_EQ(r.Field("Number of parts"), bodies) << r.text;
  for (const char* zero : {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
                           "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
    EXPECT_EQ(r.Field(zero), 0) << zero << "\n" << r.text;
}

// Sheet 8 on the STL device: the solid's volume is the plan area worked out from the carrier's
// construction times hC, plus the coupling shaft's annulus times lC where it stands on the part.
TEST_F(SetSheetChecksTest, CarrierSolidVolumeIsPlanAreaTimesHeight) {
  LoadExample();
  if (!ReaderAvailable("/usr/bin/admesh --version", "admesh")) return;
  struct Case {
    int32_t form;
    uint16_t part;
    bool shaft;
  } cases[] = {{1, kCarrierPartI, false}, {1, kCarrierPartI, true},  {1, kCarrierPartM, false},
               {1, kCarrierPartE, true},  {2, kCarrierPartI, false}, {2, kCarrierPartI, true},
               {2, kCarrierPartM, true},  {2, kCarrierPartE, true},  {3, kCarrierPartI, true},
               {3, kCarrierPartM, false}, {3, kCarrierPartE, false}, {7, kCarrierPartI, true},
               {7, kCarrierPartM, false}, {7, kCarrierPartE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form << " part " << c.part << " shaft " << c.shaft);
    SetCarrier(c.form, c.shaft);
    const Real area = c.form == 1 ? LobedCarrierArea(c.part) : CircleCarrierArea(c.form, c.part);
    ASSERT_GT(area, 0);
    Real want = area * 20;
    // The shaft goes on parts i and e of forms 1 and 2 only (dC 40 exceeds dshSe 30).
    if (c.shaft && c.part != kCarrierPartM && c.form <= 2)
      want += (Disc(20) - Disc(ClearanceRadius(c.part == kCarrierPartI ? 20 : 30))) * 30;
    const std::string stl = Sheet(graphics::kDeviceStl, "solid", kSheetCarrierPart, c.part);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const Real volume = Admesh(stl).Field("Volume");
    EXPECT_NEAR(volume, want, 0.005L * want) << "area " << area;
  }
}

// The example's own carrier, parts i, m and e: each outline simple, inside the ring gear's root
// circle and holding its bores (checked by ezdxf on the DXF drawing), and each part a closed solid
// of the volume its construction gives.
TEST_F(SetSheetChecksTest, ExampleCarrierPartsFitInsideTheRingAndAreSolids) {
  LoadExample();
  ASSERT_EQ(Doc().GearSetData.CarrierForm, 1);
  if (ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) {
    std::string files;
    for (uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
      files += " '" + Sheet(graphics::kDeviceDxf, "part" + std::to_string(part), kSheetCarrierPart, part) + "'";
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
  }
  if (!ReaderAvailable("/usr/bin/admesh --version", "admesh")) return;
  for (uint16_t part : {kCarrierPartI, kCarrierPartM, kCarrierPartE}) {
    SCOPED_TRACE(::testing::Message() << "part " << part);
    const std::string stl = Sheet(graphics::kDeviceStl, "solid" + std::to_string(part), kSheetCarrierPart, part);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const AdmeshReport report = Admesh(stl);
    ExpectClosedSolid(report, 1);
    // The carrier height the part was drawn with (the dialog's default when the project has none).
    const Real want = LobedCarrierArea(part) * Doc().GearSetData.CarrierValue3;
    EXPECT_NEAR(report.Field("Volume"), want, 0.005L * want);
  }
}

// Carrier form 3 draws part m as a ring of width 2 dshPi about the inner planets' circle a1. Where
// the inner planets are larger than the small sun (the example with Si 12 and Pi 21 teeth, without
// profile shifts), a pin between a1 and Pi's root circle leaves the ring no inside for the sun (its
// inner circle was drawn with the radius a1 - dshPi, 0 or negative): the part is named, and neither
// the DXF file (group 40) nor the entity list (CIRCLE) holds a circle of no or negative radius; part
// e, whose pins leave its ring an inside, is not named.
TEST_F(SetSheetChecksTest, AFormThreeRingWithoutInsideIsNamedAndDrawsNoNegativeCircle) {
  auto loadSet = [this](Real dshPi) {
    LoadExample();
    SetCarrier(3, false);
    const int32_t z[] = {0, 12, 21, 18, -72, 36};
    for (int k = 1; k <= 5; ++k) Doc().GearSet.z[static_cast<size_t>(k)] = z[k], Doc().GearSet.x[static_cast<size_t>(k)] = 0;
    Doc().GearSet.dshMember[kernel::kMemberPi] = dshPi;
    kernel::CalcGearSet();
    CurrentCalc().AbortFlag = 0;
  };
  auto named = [](const std::string& text) {
    for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
      if (CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)] == text) return true;
    return false;
  };
  loadSet(10);
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const Real a1 = std::fabs(Doc().GearSet.a[kernel::kMeshSiPi]), dfPi = Doc().GearSet.df[kernel::kMemberPi];
  ASSERT_LT(a1 + 1, dfPi);
  EXPECT_FALSE(named("Warning: ring C-m (dshPi) > planet circle !"));
  for (const Real dsh : {a1, (a1 + dfPi) / 2}) {
    SCOPED_TRACE(static_cast<double>(dsh - a1));
    loadSet(dsh);
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    ASSERT_EQ(Doc().GearSet.dshMember[kernel::kMemberPi], dsh) << "taken by the calculation";
    EXPECT_TRUE(named("Warning: ring C-m (dshPi) > planet circle !"));
    EXPECT_FALSE(named("Warning: ring C-e (dshPe) > planet circle !"));
    int circles = 0;
    // Blocks and entities alike.
    for (const auto& line : SplitLines(ReadWhole(Sheet(graphics::kDeviceText, "ring", kSheetCarrierPart, kCarrierPartM)))) {
      const std::vector<std::string> row = Fields(line);
      if (row.size() < 4 || row[0] != "CIRCLE") continue;
      ++circles;
      EXPECT_GT(Num(row[3]), 0) << line;
    }
    // The ring's outer circle and the three pins' bores.
    EXPECT_EQ(circles, 4);
    CurrentCalc().AbortFlag = 0;
    std::ifstream dxf(Sheet(graphics::kDeviceDxf, "ring", kSheetCarrierPart, kCarrierPartM));
    auto trimmed = [](std::string t) {
      t.erase(std::remove_if(t.begin(), t.end(), [](char ch) { return ch == ' ' || ch == '\r'; }), t.end());
      return t;
    };
    std::string code, value, entity;
    int radii = 0;
    while (std::getline(dxf, code) && std::getline(dxf, value)) {
      code = trimmed(code);
      if (code == "0") entity = trimmed(value);
      if (code == "40" && (entity == "CIRCLE" || entity == "ARC")) {
        ++radii;
        EXPECT_GT(Num(value), 0) << entity;
      }
    }
    EXPECT_GT(radii, 0);
  }
}

// The wheels as STL solids: a planet with the bore that holds its needle cage, the ring gear a rim of
// its outside diameter dB with the teeth inside. The volume lies between the body to the root circle
// and the body to the tip circle, both worked out from the calculated diameters.
TEST_F(SetSheetChecksTest, WheelSolidsHaveTheirBoresAndTheRingItsRim) {
  LoadExample();
  if (!ReaderAvailable("/usr/bin/admesh --version", "admesh")) return;
  for (int member : {kernel::kMemberPi, kernel::kMemberPe, kernel::kMemberH}) {
    SCOPED_TRACE(::testing::Message() << "member " << member);
    const Real b = Doc().GearSet.b[member], dB = std::fabs(Doc().GearSet.dB[member]);
    const Real da = std::fabs(Doc().GearSet.da[member]), df = std::fabs(Doc().GearSet.df[member]);
    ASSERT_GT(dB, 0);
    ASSERT_TRUE(drawings::PrepareStlToothOutput());
    foundation::CurrentProject().CurrentFileName = (dir_ / ("wheel" + std::to_string(member))).string();
    DrawSetMemberDrawing(graphics::kDeviceStl, 5, static_cast<uint16_t>(member), 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const AdmeshReport report = Admesh(foundation::CurrentProject().CurrentFileName + ".stl");
    ExpectClosedSolid(report, 1);
    const bool ring = Doc().GearSet.z[member] < 0;
    const Real lo = kPi / 4 * (ring ? dB * dB - df * df : df * df - dB * dB) * b;
    const Real hi = kPi / 4 * (ring ? dB * dB - da * da : da * da - dB * dB) * b;
    const Real volume = report.Field("Volume");
    EXPECT_GT(volume, lo);
    EXPECT_LT(volume, hi);
  }
}

// Inserts of the framed and overview sheets at their points, scale k / |df(H)| for the set
// pictures, angle -90 degrees for the front view of "Quick 1".
TEST_F(SetSheetChecksTest, SheetInsertsStandAtTheirPointsAndScales) {
  LoadExample();
  SetCarrier(1, false);
  const Real k = 1 / std::fabs(Doc().GearSet.df[kernel::kMemberH]);
  // The overview sheets scale the front view to the ring's outer circle (its rim where it has one)
  // and draw the section at the front view's scale only while its length (both carrier parts) fits
  // the room beside it, centred on the middle of that room.
  const Real outer = std::max({std::fabs(Doc().GearSet.df[kernel::kMemberH]), std::fabs(Doc().GearSet.da[kernel::kMemberH]),
                               std::fabs(Doc().GearSet.dB[kernel::kMemberH])});
  const SectionLayout l = ComputeSectionLayout();
  const Real length = l.PartE[1] - l.PartI[0], middle = (l.PartI[0] + l.PartE[1]) / 2;
  const Real f3 = 38 / outer, f4 = 80 / outer;
  const Real q3 = std::min(f3, 34 / length), q4 = std::min(f4, 44 / length);
  EXPECT_LT(q3, f3);  // the example's two rows are longer than the room on "Quick 3"
  // The assembly drawing keeps 80 mm across the root circle while its pictures fit their band
  // (82 mm high, the section's ends within 36 mm right of its axis' middle and 78 mm from the front
  // view's centre less its radius).
  const Real a5 = std::min({80 * k, 82 / outer, l.PartE[1] > 0 ? 36 / l.PartE[1] : 80 * k,
                            78 / (outer / 2 - l.PartI[0])});
  struct Insert {
    uint16_t sheet;
    const char* name;
    Real x, y, angle, sx, sy;
  } inserts[] = {
      {kSheetAssembly, "VA", 80, 240, 0, a5, a5},
      {kSheetAssembly, "SCHNITT", 160, 240, 0, a5, a5},
      {kSheetAssembly, "FRAME_1", 0, 0, 0, 1, 1},
      {kSheetAssembly, "TABLE1", 20, 40, 0, 1.15L, 1.13L},
      {kSheetCarrier, "CARR", 110, 220, 0, 120 * k, 120 * k},
      {kSheetCarrier, "FRAME_1", 0, 0, 0, 1, 1},
      {kSheetCarrier, "TABLE2", 50, 120, 0, 1, 1},
      {kSheetQuick1, "VA", 30, 90, -90, 50 / outer, 50 / outer},
      {kSheetQuick3, "pgear", 21, 80, 0, f3, f3},
      {kSheetQuick3, "schnitt", 58 - q3 * middle, 80, 0, q3, q3},
      {kSheetQuick3, "wolf", 71.8L, 50.6L, 0, 0.58L, 0.58L},
      {kSheetQuick4, "frame_1", 0, 0, 0, 1, 1},
      {kSheetQuick4, "pgear", 62, 52, 0, f4, f4},
      {kSheetQuick4, "schnitt", 126 - q4 * middle, 52, 0, q4, q4},
      {kSheetQuick4, "wolf", 146, 12, 0, 0.55L, 0.55L},
  };
  std::map<uint16_t, std::vector<std::vector<std::string>>> drawn;
  for (uint16_t sheet : {kSheetAssembly, kSheetCarrier, kSheetQuick1, kSheetQuick3, kSheetQuick4}) {
    for (const auto& r : ModelRows(Sheet(graphics::kDeviceText, "sheet" + std::to_string(sheet), sheet)))
      if (r[0] == "INSERT") drawn[sheet].push_back(r);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << sheet;
  }
  // "Quick 1" shows only its front view; the other blocks it defines stay unused.
  EXPECT_EQ(drawn[kSheetQuick1].size(), 1u);
  for (const Insert& in : inserts) {
    SCOPED_TRACE(::testing::Message() << "sheet " << in.sheet << " " << in.name);
    int found = 0;
    for (const auto& r : drawn[in.sheet]) {
      if (strcasecmp(r[1].c_str(), in.name) != 0) continue;
      ++found;
      ASSERT_GE(r.size(), 7u);
      // The entity list prints six significant digits.
      EXPECT_NEAR(Num(r[2]), in.x, 1e-4);
      EXPECT_NEAR(Num(r[3]), in.y, 1e-4);
      EXPECT_NEAR(std::remainder(Num(r[4]) - in.angle, 360.0L), 0, 1e-4);
      EXPECT_NEAR(Num(r[5]), in.sx, 5e-6L * in.sx);
      EXPECT_NEAR(Num(r[6]), in.sy, 5e-6L * in.sy);
    }
    EXPECT_EQ(found, 1);
  }
}

// The lowest text height (drawing units) that a window of the screen size shows at least 8 pixels
// high when the sheet's window fills it: the drawing area is the screen less 9 pixels across and 91
// down (the window's frame, menu, tool and status bars), the viewport one pixel inside each border;
// an isotropic window takes the smaller of the two scales, and a text's cell is 1.6 times its height.
Real ReadableTextHeight(int screenW, int screenH, Real worldW, Real worldH) {
  const Real w = screenW - 9 - 2, h = screenH - 91 - 2;
  const Real pixelsPerUnit = std::min(w / worldW, h / worldH);
  return 8 / (1.6L * pixelsPerUnit);
}

// "Quick 3" and "Quick 4" show two pairs of application factors: the load spectrum's own and the
// ones the strength calculation used. The latter's table is headed so, and its rows hold the
// factors of the calculation (set apart from 1 here, so that a default cannot pass for them).
TEST_F(SetSheetChecksTest, QuickSheetsSayWhichApplicationFactorsTheStrengthUsed) {
  for (uint16_t sheet : {kSheetQuick3, kSheetQuick4}) {
    SCOPED_TRACE(sheet);
    LoadExample();
    auto& o = Doc().PairOperatingData;
    o.KAFromSpectrum = 0;
    o.KAF = 1.25L;
    o.KAH = 1.5L;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceScreen, sheet, 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const auto& list = graphics::GraphWindowState.DisplayList;
    std::vector<std::string> texts;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].code == graphics::kRecText) {
        const std::string text = foundation::TrimBlanks(list.TextOf(list[i]));
        if (!text.empty()) texts.push_back(text);  // a head's empty cells
      }
    const auto head = std::find(texts.begin(), texts.end(), kApplicationFactorTitle);
    ASSERT_NE(head, texts.end()) << "no head over the application factors";
    ASSERT_GE(texts.end() - head, 5);
    EXPECT_EQ(head[1], "KA F");
    EXPECT_EQ(head[2], "1.25");
    EXPECT_EQ(head[3], "KA H");
    EXPECT_EQ(head[4], "1.50");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), kApplicationFactorTitle), 1);
  }
}

// "Quick 3" and "Quick 4" of a set whose calculation gives more messages than their tables hold
// (tests/app/fixtures/unassemblable.qr8): each table shows the heaviest first and ends with the row
// that counts the messages it leaves out.
TEST_F(SetSheetChecksTest, QuickSheetsShowTheHeaviestMessagesAndCountTheRest) {
  for (uint16_t sheet : {kSheetQuick3, kSheetQuick4}) {
    SCOPED_TRACE(sheet);
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(std::string(QIR8_SOURCE_DIR) + "/tests/app/fixtures/unassemblable.qr8");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto& messages = CurrentCalc().CalcMessageList;
    ASSERT_GT(messages.Count, 14);
    ASSERT_EQ(messages.Severities[1], foundation::MessageSeverity::Error);
    const std::string heaviest = messages.Texts[1];
    const int count = messages.Count;
    CurrentCalc().AbortFlag = 0;
    DrawSetSheet(graphics::kDeviceScreen, sheet, 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const auto& list = graphics::GraphWindowState.DisplayList;
    std::vector<std::string> texts;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].code == graphics::kRecText) texts.push_back(foundation::TrimBlanks(list.TextOf(list[i])));
    const auto head = std::find(texts.begin(), texts.end(), "error messages");
    ASSERT_NE(head, texts.end());
    // The first row: the heaviest message (or its first part, where it breaks into rows).
    ASSERT_LT(head + 1, texts.end());
    EXPECT_EQ(heaviest.rfind(head[1], 0), 0u) << head[1];
    const auto more = std::find_if(head, texts.end(), [](const std::string& t) { return t.rfind("+ ", 0) == 0; });
    ASSERT_NE(more, texts.end()) << "no row counts the messages left out";
    const int left = std::atoi(more->c_str() + 2);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, count);
    EXPECT_EQ(*more, "+ " + std::to_string(left) + " more messages");
  }
}

// "Quick 3" and "Quick 4" of the example, read from their DXF: every text of the sheet readable on a
// 1280 x 800 screen, no text box overlapping another or crossed by a line, no table on a picture,
// everything inside the drawing area (Quick 4: inside the A3 frame's border) and the section at no
// less than half the front view's scale; once more with three times the torque, so that the
// calculation's messages add their table. The example's sheets are rendered under
// artefacts/setdrawings.
TEST_F(SetSheetChecksTest, OverviewSheetsAreReadableAndFreeOfOverlaps) {
  struct Case {
    uint16_t sheet;
    const char* name;
    std::array<Real, 4> area;  // where every entity must lie
    Real worldW, worldH;       // the sheet's window
    const char* frame;
  } cases[] = {
      {kSheetQuick3, "quick3", {0, 0, 160, 120}, 160, 120, "-"},
      {kSheetQuick4, "quick4", {20, 10, 410, 287}, 424, 310, "frame_1"},
  };
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  // Each sheet is drawn under its own name (the footer names the file) and moved aside; all are
  // measured by one interpreter.
  std::vector<OverviewLayoutRequest> sheets;
  std::vector<std::string> traces;
  for (const Real load : {1.0L, 3.0L}) {
    LoadExample();
    SetCarrier(1, false);
    Doc().GearSetData.TIn *= load;
    Doc().GearSetData.PIn *= load;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    if (load > 1) {
      ASSERT_GT(foundation::CurrentCalc().CalcMessageList.Count, 0);
    }
    for (const Case& c : cases) {
      const std::string trace = std::string(c.name) + " torque x " + std::to_string(static_cast<int>(load));
      SCOPED_TRACE(trace);
      const Real hmin = ReadableTextHeight(1280, 800, c.worldW, c.worldH);
      const std::string dxf = Sheet(graphics::kDeviceDxf, c.name, c.sheet);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      const std::string kept =
          (dir_ / (std::string(c.name) + "_x" + std::to_string(static_cast<int>(load)) + ".dxf")).string();
      std::error_code ec;
      fs::rename(dxf, kept, ec);
      EXPECT_FALSE(ec) << dxf << ": " << ec.message();
      const std::string png = load > 1 ? "" : (artefacts / (std::string(c.name) + ".png")).string();
      sheets.push_back({kept, c.area, hmin, c.frame, png});
      traces.push_back(trace);
    }
  }
  bool ran = false;
  const auto measured = MeasureOverviewLayouts(sheets, &ran);
  if (!ran) return;
  for (size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(traces[i]);
    std::map<std::string, Real> scale;
    for (const auto& f : measured[i]) {
      const auto fields = Fields(f, ' ');
      if (fields.size() == 3 && fields[0] == "INSERT") scale[fields[1]] = Num(fields[2]);
      for (const char* bad : {"SMALL", "OVERLAP", "CROSSED", "ONPICTURE", "PICTURES", "OUTSIDE"})
        EXPECT_NE(f.rfind(bad, 0), 0u) << f;
    }
    ASSERT_GT(scale["pgear"], 0);
    EXPECT_GE(scale["schnitt"], 0.5L * scale["pgear"]);
  }
}

// The Wolf symbol and its kinematic column on the quick sheets (the block "wolf", read from the DXF
// with ezdxf): their smallest text, at the insert's scale, as many pixels high as the sheet leaves
// room for in the drawing area the main window opens with on a screen of 1280 x 800 pixels (the
// largest 4:3 area below the menu and above the status bar, 41 pixels together: 1012 x 759; one
// pixel of border, the smaller of the two scales, a text's cell 1.6 times its height, as the screen
// views are measured). "Quick 3" (160 x 120 window) shows them at least 8 pixels high. "Quick 4" (A3,
// window 424 x 310 mm) cannot: 8 pixels there are a text 2.1 mm high, which with the five members'
// tables, the set's tables, the small tables, the title block, the title lines and the messages, all
// at their readable 2.2 mm, covers the whole drawing area before the front view and the section; its
// row holds the size the sheet's layout gives them, so that no later layout shrinks them further.
// No line of the symbol (its shafts, circles, arrows) runs through one of its texts.
TEST_F(SetSheetChecksTest, QuickSheetsShowTheWolfSymbolAsReadablyAsTheyHaveRoomFor) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  struct Case {
    uint16_t sheet;
    const char* name;
    Real worldW, worldH;  // the sheet's window
    Real leastPx;
  } cases[] = {
      {kSheetQuick3, "quick3", 160, 120, 8},
      {kSheetQuick4, "quick4", 424, 310, 2.8L},
  };
  // A text's box: from its insert point along its direction as long as its characters at a width of
  // 0.8 of the height times the width factor (the narrower part of it: ezdxf gives no glyph widths),
  // across from a tenth to nine tenths of its height; a line crossing that box runs through the text.
  const std::string crossings =
      "import ezdxf, math, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "blk = doc.blocks.get('wolf')\n"
      "lines = [(e.dxf.start, e.dxf.end) for e in blk if e.dxftype() == 'LINE']\n"
      "def inside(p, t):\n"
      "    a = math.radians(t.dxf.rotation)\n"
      "    dx, dy = p[0] - t.dxf.insert[0], p[1] - t.dxf.insert[1]\n"
      "    u, v = dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a)\n"
      "    h = t.dxf.height\n"
      "    return 0 <= u <= 0.8 * h * t.dxf.width * len(t.dxf.text.strip()) and 0.1 * h <= v <= 0.9 * h\n"
      "for t in blk:\n"
      "    if t.dxftype() != 'TEXT' or not t.dxf.text.strip(): continue\n"
      "    for s, e in lines:\n"
      "        if any(inside((s[0] + (e[0] - s[0]) * k / 50, s[1] + (e[1] - s[1]) * k / 50), t) for k in range(51)):\n"
      "            print('CROSSED %r by the line %.2f,%.2f - %.2f,%.2f' % (t.dxf.text, s[0], s[1], e[0], e[1]))\n"
      "            break\n";
  const fs::path crossPy = dir_ / "wolf_crossings.py";
  std::ofstream(crossPy) << crossings;
  const std::string script =
      "import ezdxf, sys\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "for e in doc.modelspace().query('INSERT'):\n"
      "    if e.dxf.name.lower() == 'wolf':\n"
      "        hs = [t.dxf.height for t in doc.blocks.get(e.dxf.name) if t.dxftype() == 'TEXT' and t.dxf.text.strip()]\n"
      "        print('WOLF %d %.6f %.6f' % (len(hs), min(hs), e.dxf.xscale))\n";
  const fs::path py = dir_ / "wolf_texts.py";
  std::ofstream(py) << script;
  LoadExample();
  SetCarrier(1, false);
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dxf = Sheet(graphics::kDeviceDxf, std::string(c.name) + "_wolf", c.sheet);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    int status = 0;
    const std::string out = RunCommand("/usr/bin/python3 '" + py.string() + "' '" + dxf + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    const auto f = Fields(foundation::TrimBlanks(out), ' ');
    ASSERT_EQ(f.size(), 4u) << out;
    ASSERT_EQ(f[0], "WOLF") << out;
    EXPECT_GT(Num(f[1]), 40) << "the symbol's values and the kinematic column";
    const Real pixelsPerUnit = std::min((1012 - 2) / c.worldW, (759 - 2) / c.worldH);
    const Real smallestPx = 1.6L * Num(f[2]) * Num(f[3]) * pixelsPerUnit;
    std::cout << c.name << ": smallest text of the Wolf symbol " << static_cast<double>(smallestPx) << " px\n";
    EXPECT_GE(smallestPx, c.leastPx);
    const std::string crossed =
        RunCommand("/usr/bin/python3 '" + crossPy.string() + "' '" + dxf + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << crossed;
    EXPECT_EQ(crossed, "") << "texts of the Wolf symbol with a line through them";
  }
}

// The kinematic column of the Wolf symbol stays inside its sheet and inside "Quick 3", where the
// symbol stands scaled at the right edge, however long its lines: a drive whose speeds take more
// digits than the example's (n out = -714.3/min) narrows the column's characters, never lets them
// run off the sheet.
TEST_F(SetSheetChecksTest, TheWolfSymbolsKinematicColumnStaysOnTheSheet) {
  for (const Real speed : {1.0L, 1 / 3.0L}) {
    SCOPED_TRACE(::testing::Message() << "input speed x " << static_cast<double>(speed));
    LoadExample();
    SetCarrier(1, false);
    Doc().GearSetData.nIn *= speed;
    Doc().GearSetData.PIn *= speed;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    size_t longest = 0;
    std::string lines;
    for (const std::string& line : KinematicTextLines()) {
      longest = std::max(longest, line.size());
      lines += "\n" + line;
    }
    if (speed < 1) {
      ASSERT_GE(longest, 22u) << "a drive with longer kinematic lines than the example's:" << lines;
    }
    for (const auto& [sheet, name] : {std::pair{kSheetQuick3, "quick3"}, std::pair{kSheetWolf, "wolf"}}) {
      SCOPED_TRACE(name);
      const std::string dxf = Sheet(graphics::kDeviceDxf, std::string(name) + "_long_kinematics", sheet);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
      int status = 0;
      const std::string outside = RunCommand("/usr/bin/python3 " QIR8_SOURCE_DIR
                                             "/tests/support/fixtures/view_geometry.py '" + dxf +
                                                 "' 2>&1 | grep -E '^(OUTSIDE|ERROR|Traceback)'",
                                             &status);
      EXPECT_EQ(outside, "") << lines;
    }
  }
}

// With the user's drive Si in, H out, C controlled, Se idle, the operating-modes row "(1) Si H C
// Se" shows the set results of that drive, and the sheet leaves them as they were.
TEST_F(SetSheetChecksTest, OperatingModesRowOfTheOwnDriveEqualsTheSetResults) {
  LoadExample();
  auto& s = Doc().GearSetData;
  s.DriveIn = 1;
  s.DriveOut = 3;
  s.DriveControlled = 2;
  s.DriveFree = 4;
  s.nControlled = 0;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  ASSERT_NE(s.nOut, 0);
  const std::vector<std::string> want = {
      "(1) Si", "H", "C", "Se", foundation::RealStrFixed(s.nOut, 6, 0),
      foundation::TorqueStrFixed(s.TOut, 7, 0), foundation::RealStrFixed(s.iTotal, 3, 3)};
  const Real nOut = s.nOut, tOut = s.TOut, i = s.iTotal;
  const std::string path = Sheet(graphics::kDeviceText, "modes", kSheetOperatingModes);
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // The texts of the table rows by height, in drawing order.
  std::map<std::string, std::vector<std::string>> rows;
  std::string rowY;
  for (const auto& r : ModelRows(path))
    if (r[0] == "TEXT" && r.size() >= 4) {
      rows[r[2]].push_back(r[3]);
      if (r[3].find("(1) Si") != std::string::npos) rowY = r[2];
    }
  ASSERT_FALSE(rowY.empty());
  std::vector<std::string> got;
  for (const auto& t : rows[rowY]) {
    const size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
    got.push_back(b == std::string::npos ? "" : t.substr(b, e - b + 1));
  }
  ASSERT_GE(got.size(), want.size());
  for (size_t c = 0; c < want.size(); ++c) {
    const size_t b = want[c].find_first_not_of(' ');
    EXPECT_EQ(got[c], want[c].substr(b)) << "column " << c;
  }
  EXPECT_EQ(s.DriveIn, 1);
  EXPECT_EQ(s.DriveOut, 3);
  EXPECT_EQ(s.DriveControlled, 2);
  EXPECT_EQ(s.nOut, nOut);
  EXPECT_EQ(s.TOut, tOut);
  EXPECT_EQ(s.iTotal, i);
}

// The fixture sets of the text check: the example, the example with an undercut inner planet (8
// teeth, no shift), where the large sun's pitch radius comes close to the inner planets' carrier
// radius, with a 15 degree helix and three remarks of 130 characters, and with mn 1.25 and a
// 30 degree helix, its planets' seats outside their root circles (the sheets say why they are not
// drawn) and a ring's rim of 1.3 root diameters.
struct TextSet {
  const char* name;
  std::function<void()> change;
};

const TextSet kTextSets[] = {
    {"example", [] {}},
    {"undercut",
     [] {
       Doc().GearSet.z[kernel::kMemberPi] = 8;
       Doc().GearSet.x[kernel::kMemberPi] = 0;
     }},
    {"helical",
     [] {
       Doc().PairWorkData.beta = 15;
       const Real dfH = std::fabs(Doc().GearSet.df[kernel::kMemberH]);
       const Real dBH = std::fabs(Doc().GearSet.dB[kernel::kMemberH]);
       Doc().GearSet.di[kernel::kMemberH] = -(dfH + dBH) / 2;
       for (int i = 1; i <= 3; ++i) {
         std::string c;
         for (int k = 1; c.size() < 130; ++k) c += (c.empty() ? "" : " ") + std::string("remark") + std::to_string(i) + "word" + std::to_string(k);
         foundation::CurrentProject().CommentLines[static_cast<size_t>(i)] = c.substr(0, 130);
       }
     }},
    {"small_module",
     [] {
       Doc().PairWorkData.mn = 1.25L;
       Doc().PairWorkData.beta = 30;
       kernel::CalcGearSet();
       Doc().GearSet.dB[kernel::kMemberH] = 1.3L * Doc().GearSet.df[kernel::kMemberH];
     }},
};

class SetSheetTextsTest : public SetSheetChecksTest, public ::testing::WithParamInterface<size_t> {};

// Every text of the set's sheets, the mesh sheets, the tooth contact views, the tooth-thickness
// sheets of the members and the load-spectrum drawings stands clear of the others, inside its table
// cell, off the grid lines of the Kutzbach plan and off every line of the pictures (ezdxf's
// renderer's text lengths, sheet_texts.py with --picture-lines), one set per test so that the sets
// run side by side. The carrier drawing (sheet 7) is left to its own checks.
TEST_P(SetSheetTextsTest, TextsStandClearOfTextsLinesAndInsideTheirCells) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  const TextSet& set = kTextSets[GetParam()];
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  foundation::WinConfig.AskDiagramLimits = 0;
  std::string files, renders;
  LoadExample();
  SetCarrier(1, false);
  set.change();
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const std::string n = set.name;
  auto keep = [&](const std::string& path) {
    if (fs::exists(path)) files += " '" + path + "'";
    return path;
  };
  auto render = [&](const std::string& dxf, const std::string& png) {
    if (fs::exists(dxf)) renders += " --render '" + dxf + "' '" + (artefacts / (n + "_" + png + ".png")).string() + "'";
  };
  for (uint16_t sheet : {kSheetKutzbach, kSheetWolf, kSheetSection, kSheetFront, kSheetAssembly, kSheetDataTable,
                         kSheetQuick1, kSheetQuick3, kSheetQuick4, kSheetOperatingModes, kSheetTerms}) {
    CurrentCalc().AbortFlag = 0;
    const std::string dxf = keep(Sheet(graphics::kDeviceDxf, n + "_sheet" + std::to_string(sheet), sheet));
    if (n != "example" && sheet == kSheetQuick4) render(dxf, "quick4");
    if (sheet == kSheetAssembly) render(dxf, "assembly");
    if (sheet == kSheetWolf) render(dxf, "wolf");
    if (sheet == kSheetQuick1) {
      render(dxf, "quick1");
      // The header names every member, as the other overview sheets do.
      const std::string text = qir8::testing::ReadFileBytes(dxf);
      for (const char* name : {"\nSi: ", "\nPi: ", "\nPe: ", "\nH : ", "\nSe: "})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    if (sheet == kSheetKutzbach) render(dxf, "kutzbach");
    if (sheet == kSheetDataTable) render(dxf, "set_data_table");
  }
  for (uint16_t mesh = 1; mesh <= 4; ++mesh) {
    const std::string m = n + "_mesh" + std::to_string(mesh);
    CurrentCalc().AbortFlag = 0;
    foundation::CurrentProject().CurrentFileName = (dir_ / (m + "_geometry")).string();
    ShowMeshGeometrySheet(graphics::kDeviceDxf, mesh);
    const std::string geometry = keep((dir_ / (m + "_geometry.dxf")).string());
    if (mesh == 1) render(geometry, "mesh1_geometry_sheet");
    CurrentCalc().AbortFlag = 0;
    foundation::CurrentProject().CurrentFileName = (dir_ / (m + "_strength")).string();
    ShowMeshStrengthSheet(graphics::kDeviceDxf, mesh);
    keep((dir_ / (m + "_strength.dxf")).string());
    CurrentCalc().AbortFlag = 0;
    kernel::CalcMeshAlone(mesh);
    foundation::CurrentProject().CurrentFileName = (dir_ / (m + "_contact")).string();
    drawings::ToothDrawingMenu(graphics::kDeviceDxf, 1, drawings::kToothChoiceContact, 1, 1);
    render(keep((dir_ / (m + "_contact.dxf")).string()), "mesh" + std::to_string(mesh) + "_tooth_contact");
    // The mesh's load spectrum: both diagrams and the sheet.
    for (uint16_t kind : {drawings::kSpectrumRootDiagram, drawings::kSpectrumPittingDiagram, drawings::kSpectrumSheet}) {
      CurrentCalc().AbortFlag = 0;
      kernel::CalcMeshAlone(mesh);
      const std::string name = m + "_spectrum" + std::to_string(kind);
      foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
      drawings::DrawLoadSpectrum(kind, graphics::kDeviceDxf);
      keep((dir_ / (name + ".dxf")).string());
    }
  }
  // Each member's tooth-thickness and backlash sheet (production sheet 11).
  for (uint16_t member = kernel::kMemberSi; member <= kernel::kMemberSe; ++member) {
    CurrentCalc().AbortFlag = 0;
    const std::string name = n + "_member" + std::to_string(member) + "_backlash";
    foundation::CurrentProject().CurrentFileName = (dir_ / name).string();
    DrawSetMemberDrawing(graphics::kDeviceDxf, 11, member, 0);
    const std::string dxf = keep((dir_ / (name + ".dxf")).string());
    if (member == kernel::kMemberSi) render(dxf, "backlash_sheet");
  }
  // Every sheet and mesh sheet was written, at least one tooth contact view (the mesh sheets carry
  // the contact view of every mesh as well) and a backlash sheet of every member.
  const long written = std::count(files.begin(), files.end(), '\'') / 2;
  EXPECT_GE(written, 10 + 2 * 4 + 1 + 5) << files;
  int status = 0;
  const std::string out =
      RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/../../support/fixtures/sheet_texts.py --picture-lines" + files +
                     (qir8::testing::RenderPngWanted() ? renders : "") + " 2>/dev/null",
                 &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("CHECKED " + std::to_string(written)), std::string::npos) << out;
  for (const std::string& line : SplitLines(out))
    for (const char* bad : {"OVERLAP", "PAST", "CROSSED", "STRUCK"}) EXPECT_EQ(line.rfind(bad, 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Sets, SetSheetTextsTest, ::testing::Range<size_t>(0, std::size(kTextSets)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(kTextSets[info.param].name); });

// Quick 4 of a set with messages (the undercut inner planet) and three long comments (122
// characters each): the joined comment lines break before the messages' table and every text of
// the sheet stands clear of the others (sheet_texts.py); no word of the comments is lost.
TEST_F(SetSheetChecksTest, LongCommentsOnQuick4BreakBeforeTheMessageTable) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  LoadExample();
  SetCarrier(1, false);
  Doc().GearSet.z[kernel::kMemberPi] = 8;
  Doc().GearSet.x[kernel::kMemberPi] = 0;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  ASSERT_GT(CurrentCalc().CalcMessageList.Count, 0);
  auto& comments = foundation::CurrentProject().CommentLines;
  for (int i = 1; i <= 3; ++i) {
    std::string c;
    for (int k = 1; c.size() < 122; ++k) c += (c.empty() ? "" : " ") + std::string("comment") + std::to_string(i) + "word" + std::to_string(k);
    comments[static_cast<size_t>(i)] = c.substr(0, 122);
  }
  CurrentCalc().AbortFlag = 0;
  const std::string dxf = Sheet(graphics::kDeviceDxf, "long_comments_quick4", kSheetQuick4);
  ASSERT_TRUE(fs::exists(dxf));
  const std::string text = qir8::testing::ReadFileBytes(dxf);
  for (int i = 1; i <= 3; ++i) {
    std::istringstream words(comments[static_cast<size_t>(i)]);
    for (std::string word; words >> word;) EXPECT_NE(text.find(word), std::string::npos) << word;
  }
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  const std::string render = " --render '" + dxf + "' '" + (artefacts / "long_comments_quick4.png").string() + "'";
  int status = 0;
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/../../support/fixtures/sheet_texts.py --picture-lines '" + dxf + "'" +
                                         (qir8::testing::RenderPngWanted() ? render : "") + " 2>/dev/null",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("CHECKED 1"), std::string::npos) << out;
  for (const std::string& line : SplitLines(out))
    for (const char* bad : {"OVERLAP", "PAST", "CROSSED", "STRUCK"}) EXPECT_EQ(line.rfind(bad, 0), std::string::npos) << line;
}

// A carrier part of form 1 (the web i: a hub of 2 mn + 2 dshSi in radius, an arm to each planet pair;
// the plates m and e: hubs of 1.5 dshSi and 1.5 dshSe, a lobe to each planet) whose hub reaches the
// planets' circle or passes the ring's root circle, or whose arms or lobes cross, cannot be built: a
// warning names the part, the shaft that forms its hub and the outermost circle it crosses; the
// example's own shafts give none.
// The helical set with mn 4, z 31/10/28/-100/44 and a large-sun shaft of 156 mm (hub radius 234 mm
// past the ring's root circle) has its carrier sheet rendered for a look.
TEST_F(SetSheetChecksTest, ACarrierPlateHubCrossingThePlanetsOrTheRingIsNamed) {
  auto hubMessages = [] {
    std::vector<std::string> found;
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i)
      if (list.Texts[static_cast<size_t>(i)].find(" C-") != std::string::npos) found.push_back(list.Texts[static_cast<size_t>(i)]);
    return found;
  };
  LoadExample();
  SetCarrier(1, false);
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  EXPECT_TRUE(hubMessages().empty());
  const Real a1 = std::fabs(Doc().GearSet.a[kernel::kMeshSiPi]), a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]);
  const Real rootH = std::fabs(Doc().GearSet.df[kernel::kMemberH]) / 2;
  ASSERT_LT(a3, rootH);
  const Real mn = Doc().PairWorkData.mn;
  const struct {
    Real dshSi, dshSe, dshPe;        // shaft diameters: the plates' hubs are 1.5 times the suns'
    std::vector<std::string> want;  // the messages, in the order of the parts
  } cases[] = {
      {20, (a3 - 1) / 1.5L, 10, {}},
      {20, (a3 + 1) / 1.5L, 10, {"Warning: hub C-e (dshSe) > planet circle !"}},
      {20, (rootH + 1) / 1.5L, 10, {"Warning: hub C-e (dshSe) > root circle H !"}},
      // The small sun's shaft forms two hubs: the web's of 2 mn + 2 dshSi, past the outer planets'
      // circle first (its arms fold back: dshSi 25 and 28 in the example), and the middle plate's.
      {(a3 - 1 - 2 * mn) / 2, 30, 10, {}},
      {25, 30, 10, {"Warning: hub C-i (dshSi) > planet circle !"}},
      {28, 30, 10, {"Warning: hub C-i (dshSi) > planet circle !"}},
      {(a1 + 1) / 1.5L, 30, 10,
       {"Warning: hub C-i (dshSi) > planet circle !", "Warning: hub C-m (dshSi) > planet circle !"}},
      // Lobes of 0.9 dshPe either side on a hub of 1.5 dshSe: with three planets they run into one
      // another past sin 60 degrees of the hub's radius (18 / 19.5), and are wider than the hub
      // past 1 (18 / 16.5).
      {20, 13, 20, {"Warning: lobes C-e cross (dshSe, dshPe) !"}},
      {20, 11, 20, {"Warning: lobes C-e > hub (dshSe, dshPe) !"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(c.dshSi) << " " << static_cast<double>(c.dshSe)
                                      << " " << static_cast<double>(c.dshPe));
    LoadExample();
    SetCarrier(1, false);
    Doc().GearSet.dshMember[kernel::kMemberSi] = c.dshSi;
    Doc().GearSet.dshMember[kernel::kMemberSe] = c.dshSe;
    Doc().GearSet.dshMember[kernel::kMemberPe] = c.dshPe;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    EXPECT_EQ(hubMessages(), c.want);
  }
  // Other carrier forms have no such plate.
  LoadExample();
  SetCarrier(2, false);
  Doc().GearSet.dshMember[kernel::kMemberSe] = (rootH + 1) / 1.5L;
  kernel::CalcGearSet();
  EXPECT_TRUE(hubMessages().empty());

  // The set: helical, mn 4, z 31/10/28/-100/44, Se's shaft 156 mm.
  LoadExample();
  SetCarrier(1, false);
  Doc().PairWorkData.mn = 4;
  Doc().PairWorkData.beta = 15;
  const int32_t z[] = {0, 31, 10, 28, -100, 44};
  for (int k = 1; k <= 5; ++k) Doc().GearSet.z[static_cast<size_t>(k)] = z[k], Doc().GearSet.x[static_cast<size_t>(k)] = 0;
  Doc().GearSet.dshMember[kernel::kMemberSe] = 156;
  kernel::CalcGearSet();
  if (CurrentCalc().FatalFlag) GTEST_SKIP() << "the mn 4 set does not calculate from the example's data";
  const std::vector<std::string> found = hubMessages();
  std::string all;
  for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i) all += CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)] + "\n";
  EXPECT_NE(std::find(found.begin(), found.end(), "Warning: hub C-e (dshSe) > root circle H !"), found.end())
      << all << static_cast<double>(Doc().GearSet.dshMember[kernel::kMemberSe]) << " " << static_cast<double>(Doc().GearSet.df[kernel::kMemberH]) << " " << static_cast<double>(Doc().GearSet.a[3]);
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  // The carrier sheet and the outer plate (part e) as drawn, for a look.
  std::string renders;
  for (const auto& [sheet, name] : {std::pair{kSheetCarrier, "large_hub_carrier"}, std::pair{kSheetCarrierPart, "large_hub_carrier_e"}}) {
    CurrentCalc().AbortFlag = 0;
    const std::string dxf = Sheet(graphics::kDeviceDxf, name, sheet, kCarrierPartE);
    if (fs::exists(dxf)) renders += " --render '" + dxf + "' '" + (artefacts / (std::string(name) + ".png")).string() + "'";
  }
  if (qir8::testing::RenderPngWanted() && !renders.empty()) {
    int status = 0;
    RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/../../support/fixtures/sheet_texts.py" + renders + " 2>/dev/null", &status);
  }
}

}  // namespace
}  // namespace qir8::setdrawings

namespace qir8::setdrawings {
namespace {

// Quick 3 and Quick 4 of a set whose outer planets' bearing cannot sit in its planet (a message of 80
// characters and more: "Fatal : bearing row 2 (...): ... the row is not rated !") and whose members
// bear names of 120 characters: every text stays in its cell and clear of the others
// (sheet_texts.py) and on the sheet (sheet_bounds.py: nothing past the A3 frame of Quick 4).
TEST_F(SetSheetChecksTest, LongMessagesAndMemberNamesStayInTheirCellsOnQuick3AndQuick4) {
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf, matplotlib'", "python3-ezdxf")) return;
  LoadExample();
  SetCarrier(1, false);
  kernel::InitPlanetBearingData();
  auto& b = kernel::Doc().PlanetBearingData[2];
  b.TypeCode = 1, b.Designation = "6204", b.BearingsPerPlanet = 1;
  b.d = 47, b.D = 47, b.B = 14;
  for (int m = 1; m <= 5; ++m) {
    std::string name;
    for (int k = 1; name.size() < 120; ++k) name += (name.empty() ? "" : " ") + std::string("member") + std::to_string(m) + "name" + std::to_string(k);
    Doc().GearSet.zname[static_cast<size_t>(m)] = name.substr(0, 120);
  }
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  bool longMessage = false;
  for (int i = 1; i <= CurrentCalc().CalcMessageList.Count; ++i)
    longMessage = longMessage || CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)].find("not rated") != std::string::npos;
  ASSERT_TRUE(longMessage);
  const fs::path artefacts = fs::path(QIR8_ARTEFACT_DIR).parent_path() / "setdrawings";
  fs::create_directories(artefacts);
  for (const auto& [sheet, name] : {std::pair{kSheetQuick3, "long_texts_quick3"}, std::pair{kSheetQuick4, "long_texts_quick4"}}) {
    SCOPED_TRACE(name);
    CurrentCalc().AbortFlag = 0;
    const std::string dxf = Sheet(graphics::kDeviceDxf, name, sheet);
    ASSERT_TRUE(fs::exists(dxf));
    const std::string render = " --render '" + dxf + "' '" + (artefacts / (std::string(name) + ".png")).string() + "'";
    int status = 0;
    const std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/../../support/fixtures/sheet_texts.py '" + dxf + "'" +
                                           (qir8::testing::RenderPngWanted() ? render : "") + " 2>/dev/null",
                                       &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("CHECKED 1"), std::string::npos) << out;
    for (const std::string& line : SplitLines(out))
      for (const char* bad : {"OVERLAP", "PAST", "CROSSED"}) EXPECT_EQ(line.rfind(bad, 0), std::string::npos) << line;
    if (sheet == kSheetQuick4) {
      const std::string bounds = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_bounds.py '" + dxf + "' 420 297 2>&1", &status);
      ASSERT_EQ(status, 0) << bounds;
      for (const std::string& line : SplitLines(bounds)) EXPECT_EQ(line.rfind("OUTSIDE", 0), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace qir8::setdrawings
