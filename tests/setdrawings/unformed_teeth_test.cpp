// A member whose teeth cannot be formed: a ring whose tooth has no thickness (sn of H below 0), and
// an inner planet whose machining allowance puts its tip circle beyond the point of its teeth. No solid of it is
// written (the reason is shown, naming the member, and the output fails); its drawings say why in
// the same words and hold what can be formed, inside their picture or sheet (read back by ezdxf);
// the solids of the other members are still written and read by admesh as one clean part each.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drawings/tooth_drawings.h"
#include "graphics/display_list.h"
#include "graphics/stl_mesh.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "project/project_file.h"
#include "setdrawings/set_members.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_views.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::CurrentCalc;
using kernel::Doc;
using qir8::testing::ReaderAvailable;
using qir8::testing::RunCommand;
using testing::SplitLines;

const std::string kRingWithoutTeeth =
    std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/repro_sets/ex-pin03-zpe19.qr8";
const std::string kAllowanceSet = std::string(QIR8_SOURCE_DIR) + "/tests/reports/fixtures/repro_sets/ah22-din.qr8";

class UnformedTeethTest : public testing::SetDrawingsTest {
 protected:
  // The set loaded and calculated as the batch run does it; with qPi > 0 the machining allowance of
  // the inner planet replaced by it first, with xPe > 0 the profile shift of the outer planet.
  void LoadSet(const std::string& path, Real qPi = 0, Real xPe = 0) {
    CurrentCalc().AbortFlag = 0;
    project::LoadProjectFile(path);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0) << path;
    if (qPi > 0) Doc().GearSet.q[kMemberPi] = qPi;
    if (xPe > 0) Doc().GearSet.x[kMemberPe] = xPe;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0) << path;
  }

  // The set's Error message that names the member's missing tooth ("sn <= 0 (H) = ..."), without
  // its kind.
  std::string SetMessageAbout(const std::string& start) const {
    const auto& list = CurrentCalc().CalcMessageList;
    for (int i = 1; i <= list.Count; ++i) {
      const std::string& t = list.Texts[i];
      if (const size_t at = t.find(start); at != std::string::npos) return t.substr(at);
    }
    return {};
  }

  // Writes one output named base on device; the path of the file it would have.
  std::string Output(uint16_t device, const std::string& base, const std::function<void()>& draw) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    const std::string path = (dir_ / base).string() + testing::FileExtension(device);
    std::filesystem::remove(path);
    CurrentCalc().AbortFlag = 0;
    draw();
    return path;
  }

  // The solid of a member as the STL menu writes it (its check first).
  std::string Solid(uint16_t member) {
    return Output(graphics::kDeviceStl, "solid" + std::to_string(member), [member] {
      ASSERT_TRUE(drawings::PrepareStlToothOutput());
      DrawSetMemberDrawing(graphics::kDeviceStl, 5, member, 0);
    });
  }

  // ezdxf's reading of DXF files, all in one interpreter: per file the entities (inserts resolved)
  // past the drawing's own window, and every text. False where ezdxf is missing.
  struct ReadBackOf {
    std::vector<std::string> outside, texts;
  };
  bool ReadBack(const std::vector<std::string>& paths, std::vector<ReadBackOf>* found) {
    if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return false;
    std::string args;
    for (const std::string& path : paths) args += " '" + path + "'";
    int status = 0;
    const std::string out =
        RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_bounds.py --each limits" + args + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    found->assign(paths.size(), {});
    std::vector<bool> read(paths.size(), false);
    size_t file = paths.size();
    for (const std::string& line : SplitLines(out)) {
      if (line.rfind("FILE ", 0) == 0) {
        file = static_cast<size_t>(std::find(paths.begin(), paths.end(), line.substr(5)) - paths.begin());
        EXPECT_LT(file, paths.size()) << line;
        if (file < paths.size()) read[file] = true;
        continue;
      }
      if (file >= paths.size()) continue;
      if (line.rfind("OUTSIDE", 0) == 0 || line.rfind("UNRESOLVED", 0) == 0) (*found)[file].outside.push_back(line);
      if (line.rfind("TEXT ", 0) == 0) (*found)[file].texts.push_back(line.substr(5));
    }
    // A file the reader left out would pass with nothing found.
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(read[i]) << paths[i] << " was not read";
    return status == 0;
  }

  struct Drawing {
    std::string name;
    std::function<void()> draw;
  };

  // Each drawing as DXF: nothing past its window (texts too, unless only the lines count); with a
  // reason, the reason stands in it. The drawings are written first and read back together.
  void ExpectInsideAndSaying(const std::vector<Drawing>& drawings, const std::string& reason, bool texts = true) {
    std::vector<std::string> paths;
    for (const Drawing& d : drawings) {
      SCOPED_TRACE(d.name);
      const std::string path = Output(graphics::kDeviceDxf, d.name, d.draw);
      ASSERT_TRUE(std::filesystem::exists(path));
      EXPECT_EQ(CurrentCalc().AbortFlag, 0);
      paths.push_back(path);
    }
    std::vector<ReadBackOf> found;
    if (!ReadBack(paths, &found)) return;
    std::vector<std::pair<std::string, std::string>> rendered;
    for (size_t i = 0; i < drawings.size(); ++i) {
      SCOPED_TRACE(drawings[i].name);
      std::vector<std::string>& outside = found[i].outside;
      const std::vector<std::string>& written = found[i].texts;
      if (!texts)
        std::erase_if(outside, [](const std::string& line) { return line.rfind("OUTSIDE TEXT ", 0) == 0; });
      EXPECT_EQ(outside, std::vector<std::string>{});
      if (!reason.empty()) {
        EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                                [&](const std::string& t) { return t.find(reason) != std::string::npos; }))
            << "no \"" << reason << "\" in the drawing";
      }
      rendered.push_back({paths[i], "unformed_" + drawings[i].name});
    }
    testing::ExpectReadableDxfs(rendered);
  }
};

TEST_F(UnformedTeethTest, RingWithoutToothThicknessHasNoSolidAndItsDrawingsSaySo) {
  LoadSet(kRingWithoutTeeth);
  const std::string reason = SetMessageAbout("sn <= 0 (H)");
  ASSERT_FALSE(reason.empty()) << "the set no longer lacks the ring's teeth";

  // No solid of the ring: no file, the output failed, the reason shown as the set states it.
  scoped.dialogs.messages.clear();
  const std::string ring = Solid(kMemberH);
  EXPECT_FALSE(std::filesystem::exists(ring));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  ASSERT_EQ(scoped.dialogs.messages.size(), 1u);
  EXPECT_EQ(scoped.dialogs.messages[0].kind, foundation::MessageKind::Error);
  EXPECT_EQ(scoped.dialogs.messages[0].text, reason);

  // The other members' solids, the outer planet from the ring's mesh among them: one clean part.
  const bool admesh = ReaderAvailable("/usr/bin/admesh --version", "admesh");
  for (uint16_t member : {kMemberSi, kMemberPi, kMemberPe, kMemberSe}) {
    SCOPED_TRACE(kernel::MemberNames[member]);
    const std::string path = Solid(member);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    if (!admesh) continue;
    const graphics::testing::AdmeshReport report = graphics::testing::RunAdmesh(path);
    EXPECT_EQ(report.Field("Number of parts"), 1) << report.text;
    for (const char* zero : graphics::testing::kAdmeshRepairs)
      EXPECT_EQ(report.Field(zero), 0) << zero << "\n" << report.text;
  }

  // The ring's drawings say why its teeth are missing and stay in their window; the front view of
  // the set is still drawn.
  ExpectInsideAndSaying(
      {{"ring_gap", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 2, kMemberH, 0); }},
       {"ring_wheel", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 5, kMemberH, 0); }},
       {"ring_production", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 3, kMemberH, 0); }},
       {"ring_contact", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, kernel::kMeshPeH); }}},
      reason);
  const std::string front = Output(graphics::kDeviceDxf, "front", [] { DrawSetFrontView(graphics::kDeviceDxf, 0); });
  EXPECT_TRUE(std::filesystem::exists(front));
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
}

// The ring without tooth thickness in its tooth and wheel views (View > Tooth > H, View > Gear
// wheels > H): the body the calculation formed, its root circle df = 140.4 mm and its rim dB =
// 148 mm (both as the set holds them), two circles about the ring's centre, read back by ezdxf; the
// reason stands beside them, clear of the rim, inside the view's window.
TEST_F(UnformedTeethTest, RingWithoutToothThicknessViewsDrawItsBodyBesideTheReason) {
  LoadSet(kRingWithoutTeeth);
  const std::string reason = SetMessageAbout("sn <= 0 (H)");
  ASSERT_FALSE(reason.empty()) << "the set no longer lacks the ring's teeth";
  const double rootRadius = static_cast<double>(std::fabs(Doc().GearSet.df[kMemberH]) / 2);
  const double rimRadius = static_cast<double>(std::fabs(Doc().GearSet.dB[kMemberH]) / 2);
  ASSERT_GT(rimRadius, rootRadius + 1);
  const std::vector<Drawing> views = {
      {"bare_ring_tooth", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 2, kMemberH, 0); }},
      {"bare_ring_wheel", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 5, kMemberH, 0); }}};
  ExpectInsideAndSaying(views, reason);
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  for (const Drawing& d : views) {
    SCOPED_TRACE(d.name);
    const std::string path = Output(graphics::kDeviceDxf, d.name, d.draw);
    int status = 0;
    const std::string out =
        RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_circles.py '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    bool root = false, rim = false, said = false;
    for (const std::string& line : SplitLines(out)) {
      double a = 0, b = 0, c = 0, e = 0;
      int used = 0;
      if (std::sscanf(line.c_str(), "CIRCLE %lf %lf %lf", &a, &b, &c) == 3 && std::fabs(a) < 1e-3 &&
          std::fabs(b) < 1e-3) {
        root = root || std::fabs(c - rootRadius) < 1e-3;
        rim = rim || std::fabs(c - rimRadius) < 1e-3;
      }
      if (std::sscanf(line.c_str(), "TEXT %lf %lf %lf %lf %n", &a, &b, &c, &e, &used) == 4 && used > 0 &&
          line.substr(static_cast<size_t>(used)).find(reason) != std::string::npos) {
        said = true;
        // The box's point nearest the ring's centre lies outside the rim.
        const double px = std::clamp(0.0, a, c), py = std::clamp(0.0, b, e);
        EXPECT_GT(std::hypot(px, py), rimRadius) << line;
      }
    }
    EXPECT_TRUE(root) << "no root circle of " << 2 * rootRadius << " mm\n" << out;
    EXPECT_TRUE(rim) << "no rim of " << 2 * rimRadius << " mm\n" << out;
    EXPECT_TRUE(said) << out;
  }
}

// The ring without tooth thickness with the body and the hole pattern switched on (as the gear-wheel
// settings of CAD > Gear wheels > H leave them): its wheel view draws the pattern a toothed ring
// draws, 8 bores of 2 mm on the hole circle midway between root circle and rim, (140.4 + 148) / 2
// = 144.2 mm (diameters as the set holds them), each centred 72.1 mm from the ring's centre; with the
// pattern switched off, none.
TEST_F(UnformedTeethTest, RingWithoutToothThicknessWheelViewDrawsItsHolePattern) {
  LoadSet(kRingWithoutTeeth);
  if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  const double root = static_cast<double>(std::fabs(Doc().GearSet.df[kMemberH]));
  const double rim = static_cast<double>(std::fabs(Doc().GearSet.dB[kMemberH]));
  ASSERT_GT(rim, root + 2);
  const double circle = (root + rim) / 2;
  for (const bool pattern : {true, false}) {
    SCOPED_TRACE(pattern);
    auto& w = Doc().PairWorkData;
    w.DrawBody = 1;
    w.DrawHolePattern = pattern;
    w.HoleCount = 8;
    w.HoleDiameter = 2;
    w.HoleCircleDiameter = circle;
    const std::string path = Output(graphics::kDeviceDxf, pattern ? "bare_ring_holes" : "bare_ring_no_holes",
                                    [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 5, kMemberH, 0); });
    int status = 0;
    const std::string out =
        RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_circles.py '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    int bores = 0;
    for (const std::string& line : SplitLines(out)) {
      double x = 0, y = 0, r = 0;
      if (std::sscanf(line.c_str(), "CIRCLE %lf %lf %lf", &x, &y, &r) == 3 && std::fabs(r - 1) < 1e-6 &&
          std::fabs(std::hypot(x, y) - circle / 2) < 1e-3)
        ++bores;
    }
    EXPECT_EQ(bores, pattern ? 8 : 0) << out;
  }
}

// The example with a profile shift of 1.6 on the outer planet (0.3 in the example): its flanks meet
// below its tip circle. Its contact views of its three meshes: teeth that cannot meet make no path
// of contact, so no point of one (A, E, B, D; A of Pe-H once 39.5 mm beyond the picture) is drawn;
// every entity lies inside the view's window, and the view says why.
TEST_F(UnformedTeethTest, PlanetWithoutTeethKeepsItsContactViewsInsideTheirWindow) {
  LoadSet(std::string(QIR8_DATA_DIR) + "/example.qr8", 0, 1.6L);
  std::string reason = SetMessageAbout("top land < 0 (Pe)");
  if (reason.empty()) reason = SetMessageAbout("sn <= 0 (Pe)");
  ASSERT_FALSE(reason.empty()) << "the set no longer lacks the outer planet's teeth";
  ExpectInsideAndSaying(
      {{"planet_contact_pipe", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, kernel::kMeshPiPe); }},
       {"planet_contact_peh", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, kernel::kMeshPeH); }},
       {"planet_contact_sepe", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, kernel::kMeshSePe); }}},
      reason);
}

// A machining allowance of 10 mm on the inner planet: its tip circle, made for the allowance, lies
// far beyond the point where the finished flanks meet. Its drawings and both sheets of every mesh
// stay inside their window.
TEST_F(UnformedTeethTest, AllowanceThatLeavesNoToothKeepsEveryDrawingInsideItsWindow) {
  LoadSet(kAllowanceSet, 10);
  const std::string reason = SetMessageAbout("top land < 0 (Pi)");
  ASSERT_FALSE(reason.empty()) << "the allowance no longer leaves the planet without its tip";
  scoped.dialogs.messages.clear();
  const std::string planet = Solid(kMemberPi);
  EXPECT_FALSE(std::filesystem::exists(planet));
  ASSERT_EQ(scoped.dialogs.messages.size(), 1u);
  EXPECT_EQ(scoped.dialogs.messages[0].text, reason);

  std::vector<Drawing> drawings = {
      {"planet_tooth_gap", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 2, kMemberPi, 0); }},
      {"planet_wheel", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 5, kMemberPi, 0); }},
      {"planet_production", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 3, kMemberPi, 0); }},
      {"planet_contact", [] { DrawSetMemberDrawing(graphics::kDeviceDxf, 1, 0, kernel::kMeshSiPi); }}};
  ExpectInsideAndSaying(drawings, reason);
  drawings.clear();
  for (uint16_t mesh = 1; mesh <= 4; ++mesh) {
    const std::string m = std::to_string(mesh);
    drawings.push_back({"geometry" + m, [mesh] { ShowMeshGeometrySheet(graphics::kDeviceDxf, mesh); }});
    drawings.push_back({"strength" + m, [mesh] { ShowMeshStrengthSheet(graphics::kDeviceDxf, mesh); }});
  }
  // The sheets' tables are laid out for sound sets; their texts are not what this is about.
  ExpectInsideAndSaying(drawings, "", false);
}

// The example's outer planet shifted until the top land of its thinnest tooth (the smallest shift)
// is a hair either side of 0, its nominal top land still about 0.074 mm. The report judges the
// tolerance's extremes and names the thinnest tooth's; the solid is drawn at the nominal shift,
// whose tooth keeps its tip: it is written both ways. x = 1.1283: satmin = -0.000134 mm, named;
// x = 1.1281: satmin = +0.000148 mm, no word of it.
TEST_F(UnformedTeethTest, OuterPlanetWhoseThinnestToothLosesItsTipKeepsItsNominalSolid) {
  const struct {
    Real xPe;
    bool named;
  } cases[] = {{1.1283L, true}, {1.1281L, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.xPe));
    LoadSet(std::string(QIR8_DATA_DIR) + "/example.qr8", 0, c.xPe);
    const auto& g = Doc().GearSet;
    EXPECT_GT(std::min(g.sat[kMemberPe], g.san[kMemberPe]), 0.07L);
    EXPECT_LT(std::fabs(g.satmin[kMemberPe]), 0.0002L);
    const std::string reason = SetMessageAbout("top land < 0 (Pe)");
    EXPECT_EQ(!reason.empty(), c.named) << reason;
    if (c.named) {
      EXPECT_NE(reason.find("satmin"), std::string::npos) << reason;
    }
    scoped.dialogs.messages.clear();
    EXPECT_TRUE(std::filesystem::exists(Solid(kMemberPe)));
  }
}

}  // namespace
}  // namespace qir8::setdrawings
