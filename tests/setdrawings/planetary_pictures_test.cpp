// The pictures of the planetary set: the wheels with teeth and the schematic frame as DXF read back
// by ezdxf (ring of tooth inserts, carrier arms, planet centres, assembly marks), and the members a
// picture code shows.
#include "setdrawings/planetary_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/document.h"
#include "kernel/planetary.h"
#include "setdrawings/wheel_phases.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;
using namespace testing;

struct Entity {
  std::string kind, space, name;
  std::vector<Real> v;
};

class PlanetaryPicturesTest : public SetDrawingsTest {
 protected:
  // Inserts, circles and lines of a DXF file as ezdxf reads them; *ran false without ezdxf.
  std::vector<Entity> Dump(const std::string& path, bool* ran) {
    *ran = false;
    std::vector<Entity> out;
    if (!ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return out;
    int status = 0;
    const std::string text = RunCommand(
        "/usr/bin/python3 " QIR8_FIXTURE_DIR "/planet_dump.py '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << text;
    *ran = status == 0;
    for (const auto& line : SplitLines(text)) {
      std::istringstream in(line);
      Entity e;
      in >> e.kind >> e.space;
      if (e.kind == "INSERT") in >> e.name;
      std::string num;
      while (in >> num) e.v.push_back(Num(num));
      out.push_back(e);
    }
    return out;
  }

  // The example (zSi 30, zPi 17, zPe 18, zSe 36, zH -72) with a ring of 80 teeth and a large sun
  // of 44, so that the outer stage still closes, and three planet pairs; recalculated.
  void LoadRing80Set() {
    LoadExample();
    auto& z = Doc().GearSet.z;
    z[kernel::kMemberSe] += z[kernel::kMemberH] + 80;
    z[kernel::kMemberH] = -80;
    Doc().PairWorkData.PlanetCount = 3;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0)
        << "zSi " << z[1] << " zPi " << z[2] << " zPe " << z[3] << " zSe " << z[5];
    CurrentCalc().AbortFlag = 0;
  }
};

TEST_F(PlanetaryPicturesTest, WheelFrameAsDxf) {
  LoadRing80Set();
  foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "a set warning that must stay");
  const Snapshot before = Snapshot::Take();
  const std::string path = Draw(
      graphics::kDeviceDxf, "planet_wheels", [] { DrawPlanetWheels(0, 0, 0, 0, 0, 0, 0); },
      [] { DefinePlanetWheelBlocks(); });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  // Each mesh was recalculated for its teeth; the set, its messages and flags are as before.
  Snapshot::Take().ExpectEqual(before, "wheel blocks");
  ExpectReadableDxf(path, "planet_wheels");
  bool ran = false;
  const auto entities = Dump(path, &ran);
  if (!ran) return;

  std::vector<Real> ring, carriers;
  std::vector<std::pair<Real, Real>> pi, pe;
  std::map<std::string, std::vector<Entity>> circles;
  for (const Entity& e : entities) {
    if (e.kind == "CIRCLE") circles[e.space].push_back(e);
    if (e.kind != "INSERT") continue;
    if (e.space == "RADH" && e.name == "EVOLV4") ring.push_back(e.v[2]);
    if (e.space != "*model") continue;
    if (e.name == "CARRIER") carriers.push_back(e.v[2]);
    if (e.name == "RADPI") pi.push_back({e.v[0], e.v[1]});
    if (e.name == "RADPE") pe.push_back({e.v[0], e.v[1]});
  }
  ASSERT_EQ(ring.size(), 80u);
  for (size_t i = 0; i < ring.size(); ++i) EXPECT_NEAR(ring[i], 357.75 + 4.5 * i, 1e-6) << i;

  ASSERT_EQ(carriers.size(), 3u);
  const bool assembles =
      !kernel::AssemblyViolated(-80, Doc().GearSet.z[kernel::kMemberSe], Doc().GearSet.z[kernel::kMemberSi], 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(AngleDiff(carriers[k], Deg(kernel::PlanetAngle(k)) - 90), 0, 1e-6) << k;
    if (assembles) {
      EXPECT_NEAR(AngleDiff(carriers[k], 120 * k - 90), 0, 1e-6) << k;
    }
  }

  const Real a1 = std::fabs(Doc().GearSet.a[kernel::kMeshSiPi]);
  const Real a2 = std::fabs(Doc().GearSet.a[kernel::kMeshPiPe]);
  const Real a3 = std::fabs(Doc().GearSet.a[kernel::kMeshPeH]);
  ASSERT_EQ(pi.size(), 3u);
  ASSERT_EQ(pe.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(std::hypot(pi[k].first, pi[k].second), a1, 1e-6);
    EXPECT_NEAR(std::hypot(pe[k].first, pe[k].second), a3, 1e-6);
    EXPECT_NEAR(std::hypot(pi[k].first - pe[k].first, pi[k].second - pe[k].second), a2, 1e-4);
  }

  // The assembly mark of each wheel: one small circle on its pitch circle. The ring's rim, outside
  // its root circle, is the one other circle: about the ring's centre at its outside diameter.
  const Real mark = 0.15L * Doc().PairWorkData.mn;
  const Real rimH = std::fabs(Doc().GearSet.dB[kernel::kMemberH]);
  ASSERT_GT(rimH, std::fabs(Doc().GearSet.df[kernel::kMemberH]));
  for (const char* block : {"RADSI", "RADPI", "RADPE", "RADH", "RADSE"}) {
    const bool ring = std::string(block) == "RADH";
    ASSERT_EQ(circles[block].size(), ring ? 2u : 1u) << block;
    std::stable_partition(circles[block].begin(), circles[block].end(),
                          [mark](const Entity& e) { return std::fabs(e.v[2] - mark) < 1e-9; });
    EXPECT_NEAR(circles[block][0].v[2], mark, 1e-9) << block;
    if (ring) {
      EXPECT_NEAR(circles[block][1].v[2], rimH / 2, 1e-6);
      EXPECT_NEAR(std::hypot(circles[block][1].v[0], circles[block][1].v[1]), 0, 1e-9);
    }
  }
  const Entity& si = circles["RADSI"][0];
  EXPECT_NEAR(
      AngleDiff(Deg(std::atan2(si.v[1], si.v[0])), StandardMarkAngle(Doc().GearSet.z[kernel::kMemberSi])),
      0, 1e-6);
  EXPECT_NEAR(std::hypot(si.v[0], si.v[1]), Doc().GearSet.dw1[kernel::kMeshSiPi] / 2, 1e-3);
}

// The small sun's mark: at the bottom of its pitch circle for an odd count, half a pitch off it
// for an even one.
TEST_F(PlanetaryPicturesTest, SmallSunMarkByParity) {
  LoadExample();
  const int32_t zSi = Doc().GearSet.z[kernel::kMemberSi];
  for (int32_t z : {zSi, zSi + 1}) {
    Doc().GearSet.z[kernel::kMemberSi] = z;
    const std::string name = "planet_small_sun_" + std::to_string(z);
    const std::string path = Draw(
        graphics::kDeviceDxf, name, [] { DrawPlanetWheels(1, 0, 0, 0, 0, 0, 0); },
        [] { DefinePlanetWheelBlocks(); });
    ExpectReadableDxf(path, name);
    bool ran = false;
    const auto entities = Dump(path, &ran);
    if (!ran) return;
    int marks = 0;
    for (const Entity& e : entities) {
      if (e.kind != "CIRCLE" || e.space != "RADSI") continue;
      ++marks;
      const Real expected = z % 2 == 0 ? -90 - Real(180) / z : -90;
      EXPECT_NEAR(AngleDiff(Deg(std::atan2(e.v[1], e.v[0])), expected), 0, 1e-6) << z;
    }
    EXPECT_EQ(marks, 1) << z;
  }
}

TEST_F(PlanetaryPicturesTest, SchematicFrameAsDxf) {
  LoadExample();
  const Real aSi = 0.3L, aPi = -0.7L, aPe = 1.1L, aH = 0.2L, aC = 0.5L, aSe = -0.4L;
  const std::string path = Draw(graphics::kDeviceDxf, "planet_schematic",
                                [&] { DrawPlanetSchematic(aSi, aPi, aPe, aH, aC, aSe); });
  ExpectReadableDxf(path, "planet_schematic");
  bool ran = false;
  const auto entities = Dump(path, &ran);
  if (!ran) return;
  const auto& g = Doc().GearSet;
  const Real rPi = g.dw2[kernel::kMeshSiPi] / 2, rPe = g.dw2[kernel::kMeshPiPe] / 2;
  const Real rSi = g.dw1[kernel::kMeshSiPi] / 2;
  const Real a2 = std::fabs(g.a[kernel::kMeshPiPe]);
  const int q = Doc().PairWorkData.PlanetCount;
  ASSERT_GT(q, 1);
  std::vector<std::pair<Real, Real>> pi, pe;
  int siMarkers = 0;
  for (const Entity& e : entities) {
    if (e.kind == "CIRCLE" && std::fabs(e.v[2] - rPi) < 1e-5 && std::hypot(e.v[0], e.v[1]) > 1)
      pi.push_back({e.v[0], e.v[1]});
    if (e.kind == "CIRCLE" && std::fabs(e.v[2] - rPe) < 1e-5 && std::hypot(e.v[0], e.v[1]) > 1)
      pe.push_back({e.v[0], e.v[1]});
    // The small sun's marker line: its diameter at aSi.
    if (e.kind == "LINE" && std::fabs(e.v[0] + e.v[2]) < 1e-5 &&
        std::fabs(e.v[1] + e.v[3]) < 1e-5 && std::fabs(std::hypot(e.v[2], e.v[3]) - rSi) < 1e-5) {
      ++siMarkers;
      EXPECT_NEAR(AngleDiff(Deg(std::atan2(e.v[3], e.v[2])), Deg(aSi)), 0, 1e-4);
    }
  }
  EXPECT_EQ(siMarkers, 1);
  ASSERT_EQ(static_cast<int>(pi.size()), q);
  ASSERT_EQ(static_cast<int>(pe.size()), q);
  for (int k = 0; k < q; ++k) {
    EXPECT_NEAR(std::hypot(pi[k].first - pe[k].first, pi[k].second - pe[k].second), a2, 1e-4) << k;
    // The outer planets stand at the carrier angle, evenly spaced.
    const Real psi = 2 * k * kPi / q + aC - kPi;
    EXPECT_NEAR(pe[k].first, -g.a[kernel::kMeshPeH] * std::cos(psi), 1e-5);
    EXPECT_NEAR(pe[k].second, -g.a[kernel::kMeshPeH] * std::sin(psi), 1e-5);
  }
}

TEST_F(PlanetaryPicturesTest, CodesChooseTheMembers) {
  LoadExample();
  const int q = Doc().PairWorkData.PlanetCount;
  struct Case {
    int code;
    int h, carrier, pe, pi, si, se;  // inserts per block (planet blocks per pair)
  } cases[] = {
      {0, 1, 1, 1, 1, 1, 1},  {1, 0, 0, 0, 0, 1, 0},  {2, 0, 0, 0, 1, 0, 0},
      {3, 0, 0, 1, 0, 0, 0},  {4, 1, 0, 0, 0, 0, 0},  {5, 0, 0, 0, 0, 0, 1},
      {11, 1, 0, 1, 1, 1, 0}, {12, 1, 1, 1, 0, 0, 1}, {13, 0, 0, 0, 0, 0, 0},
      {21, 0, 1, 1, 1, 1, 1}, {25, 0, 1, 1, 1, 1, 1}, {26, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::map<std::string, int> n;
    const std::string path = Draw(
        graphics::kDeviceText, "codes", [&] { DrawPlanetWheels(c.code, 0, 0, 0, 0, 0, 0); },
        [] { DefinePlanetWheelBlocks(); });
    bool entities = false;
    for (const auto& line : SplitLines(ReadWhole(path))) {
      const auto r = Fields(line);
      if (line == "SECTION ENTITIES")
        entities = true;
      else if (entities && r.size() > 1 && r[0] == "INSERT")
        ++n[r[1]];
    }
    EXPECT_EQ(n["RADH"], c.h) << c.code;
    EXPECT_EQ(n["CARRIER"], c.carrier * q) << c.code;
    EXPECT_EQ(n["RADPE"], c.pe * q) << c.code;
    EXPECT_EQ(n["RADPI"], c.pi * q) << c.code;
    EXPECT_EQ(n["RADSI"], c.si) << c.code;
    EXPECT_EQ(n["RADSE"], c.se) << c.code;
  }
}

// Without the planet loop the small sun's phase takes the inner planet's turn as 0; with it, the
// turn of the first pair.
TEST_F(PlanetaryPicturesTest, SmallSunPhaseWithAndWithoutThePlanets) {
  LoadExample();
  const Real aSi = 7;
  const auto siTurn = [&](int code) {
    const std::string path = Draw(
        graphics::kDeviceText, "phase", [&] { DrawPlanetWheels(code, aSi, 3, 0, 0, 0, 0); },
        [] { DefinePlanetWheelBlocks(); });
    bool entities = false;
    for (const auto& line : SplitLines(ReadWhole(path))) {
      const auto r = Fields(line);
      if (line == "SECTION ENTITIES")
        entities = true;
      else if (entities && r.size() > 4 && r[0] == "INSERT" && r[1] == "RADSI")
        return Num(r[4]);
    }
    return Real(NAN);
  };
  const int32_t zSi = Doc().GearSet.z[kernel::kMemberSi], zPi = Doc().GearSet.z[kernel::kMemberPi];
  const Real gamma = Doc().GearSetData.PairAngle;
  const Real hSi = zSi % 2 == 0 ? Real(180) / zSi : 0;
  const Real alone = Deg(gamma) * (Real(zPi) / zSi + 1) + hSi + aSi;
  EXPECT_NEAR(AngleDiff(siTurn(1), alone), 0, 1e-4);
  const WheelPhases p = ComputeWheelPhases({}, gamma, Doc().GearSetData.AnglePe);
  ASSERT_FALSE(p.Pairs.empty());
  EXPECT_NEAR(AngleDiff(siTurn(0), alone - p.Pairs[0].PiTurn * zPi / zSi), 0, 1e-4);
}

}  // namespace
}  // namespace qir8::setdrawings
