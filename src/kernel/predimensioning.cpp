#include "kernel/predimensioning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/measuring_sizes.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/standard_tables.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

int32_t RoundedInt(Real x) { return static_cast<int32_t>(std::nearbyint(x)); }

// The diameter of a solid shaft that carries the torque t (Nm) at a torsional stress of 150 N/mm²,
// enlarged by a quarter.
Real PreDimTorsionShaft(Real t) {
  return 1.25L * fd::PowerChecked("predim", t * 32 * 1000 / (300 * fd::kPi), 1.0L / 3);
}

// The shafts and pins of the carrier, laid out for the set just formed (its root circles known):
// whatever the project held for another set is not kept. Each sun is the input of one gear of the
// transmission, so both sun shafts carry the input torque (whole millimetres upwards), no thicker
// than the set calculation makes a shaft through that sun (0.9 df - 0.5). A planet pin takes half
// its planet's root circle, leaving the planet room for its bearing and rim, and is no thicker than
// the sun shafts whose carrier plates it stands in (Pi: the small sun's web and plate; Pe: the web
// and the large sun's plate), so that every arm and lobe leaves its hub narrower than the hub. A sun
// that is the pinion of its mesh has that mesh's shaft for its own: the two are laid out as one.
// Without an input torque nothing is laid out and the set calculation forms the shafts.
void LayOutCarrierShafts() {
  auto& g = Doc().GearSet;
  const Real torque = Doc().GearSetData.TIn;
  const auto through = [&g](int k) { return std::max(Real{0}, std::nearbyint(0.9L * g.df[k] - 0.5L)); };
  const Real shaft = torque > 0 ? std::ceil(PreDimTorsionShaft(torque)) : Real{0};
  const Real si = std::min(shaft, through(kMemberSi));
  const Real se = std::min(shaft, through(kMemberSe));
  const auto pin = [&g](int k) { return std::max(Real{0}, std::nearbyint(g.df[k] / 2)); };
  g.dshMember[kMemberSi] = si;
  g.dshMember[kMemberSe] = se;
  g.dshMember[kMemberPi] = std::min(pin(kMemberPi), si);
  g.dshMember[kMemberPe] = std::min({pin(kMemberPe), si, se});
  if (g.z[kMemberSi] <= g.z[kMemberPi]) g.dsh[1] = si;
  if (g.z[kMemberSe] < g.z[kMemberPe]) g.dsh[4] = se;
}

}  // namespace

Real EstimateModule(Real t, Real u, Real a) {
  if (a == 0) return 0;
  return std::sqrt(std::fabs(t * 1000 * (u + 1) * 6 / (a * 11250)));
}

void PreDimClearanceDefaults() {
  const Real mn = Doc().PairWorkData.mn;
  for (int m = 1; m <= 3; ++m) {
    Doc().GearSet.ck1[m] = 0.12L * mn;
    Doc().GearSet.ck2[m] = 0.12L * mn;
  }
  for (int k = 1; k <= 5; ++k) {
    Doc().GearSet.kmn[k] = 0;
    Doc().GearSet.MemberInputMode[k] = 2;
  }
}

void PreDimMeasuringSizes() {
  fd::CurrentCalc().FatalFlag = 0;
  struct MeshCalls {
    void (*load)();
    void (*store)();
  };
  const MeshCalls meshes[] = {{LoadMeshSiPi, StoreMeshSiPi}, {LoadMeshPeH, StoreMeshPeH}, {LoadMeshSePe, StoreMeshSePe}};
  for (const MeshCalls& m : meshes) {
    m.load();
    CalcPairGeometry();
    auto& w = Doc().PairWorkData;
    for (int g = 1; g <= 2; ++g) {
      w.k[g] = ProposeTeethSpanned(g, w.xemin[g]);
      w.Dm[g] = CalcBallDiameter(w.z[g], w.betaRad, w.alphaNRad, w.xemin[g], w.mn);
    }
    m.store();
  }
}

void PreDimensionSet() {
  auto& s = Doc().GearSetData;
  auto& g = Doc().GearSet;
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  // 1. Drive: large sun in, ring out, carrier held, small sun free.
  w.PlanetCount = 3;
  const int32_t q = w.PlanetCount;
  s.DriveIn = 4;
  s.DriveOut = 3;
  s.DriveControlled = 2;
  s.DriveFree = 1;
  s.nControlled = 0;
  // 2.
  if (s.nIn != 0) s.TIn = s.PIn * 1000 / (2 * fd::kPi * s.nIn / 60);
  // 3.-5. Tooth counts from the stationary ratios and the assembly conditions.
  const Real zH = std::abs(g.z[4]);
  if (s.OuterStage.i0 != 0) {
    const Real sOuter = g.z[4] / s.OuterStage.i0;
    g.z[5] = RoundedInt(std::nearbyint((zH + sOuter) / q) * q - zH);
  }
  if (s.InnerStage.i0 != 0) {
    const Real sInner = zH / s.InnerStage.i0;
    g.z[1] = RoundedInt(zH - std::nearbyint((zH - sInner) / q) * q);
  }
  g.z[3] = RoundedInt((zH - g.z[5]) / 2);
  g.z[2] = RoundedInt((zH - g.z[1]) / 2.5L);
  // 6., 7.
  w.alpha = 20;
  w.alphaNRad = fd::DegToRad(20);
  w.beta = 0;
  w.betaRad = 0;
  for (int k = 1; k <= 5; ++k) g.MaterialClass[k] = 1;
  // 8. Power per planet path.
  o.P = s.PIn / q * s.Kgamma;
  // 9. Tooth ratio of the mesh Se-Pe, z[3]/z[5], which with the negative outer stationary ratio
  // is |i0 + 1|/2; a ratio that leaves no planet falls back to 1.
  w.u = std::fabs(s.OuterStage.i0 + 1) / 2;
  if (w.u <= 0) w.u = 1;
  // 10., 11. Outer planet relative to the carrier, torque per planet path. The speeds are those of
  // the drive laid out in step 1 (the large sun turns at nIn, the carrier is held at nControlled),
  // not what an earlier calculation left in the shafts: one that stopped left them 0.
  const Real nSe = s.nIn;
  const Real nC = s.nControlled;
  const Real nPeC = g.z[3] == 0 ? Real{0} : (nSe - nC) * g.z[5] / g.z[3];
  s.nPeC = nPeC;
  o.n[1] = std::fabs(nPeC) * w.u;
  o.T[1] = o.n[1] == 0 ? Real{0} : o.P * 60000 / (2 * fd::kPi * o.n[1]);
  // 12., 13. Diameter of a solid shaft at 150 N/mm², a quarter larger, then ten estimate passes.
  w.d[1] = PreDimTorsionShaft(o.T[1]);
  for (int pass = 0; pass < 10; ++pass) {
    w.d[2] = w.u * w.d[1];
    w.a = (w.d[1] + w.d[2]) / 2;
    w.mn = EstimateModule(o.T[1], w.u, w.a);
    w.d[1] = w.mn == 0 ? Real{0} : 0.4L * std::sqrt(std::fabs(o.T[1] * 2000 / (15 * w.mn) * (w.u + 1) / w.u));
  }
  // 14. The next standard module upwards.
  w.mn = StandardModuleStep(1, g.z[1] == 0 ? w.d[1] : w.d[1] / g.z[1]);
  w.mt = w.mn / std::cos(w.betaRad);
  // 15.-17. Widths, clearances, profile shifts and load data.
  for (int k = 1; k <= 5; ++k) {
    g.b[k] = DefaultFaceWidth(k, w.mn);
    g.bcha[k] = 0;
  }
  for (int m = 1; m <= 4; ++m) g.bctr[m] = 0;
  // The set is laid out anew: no value typed for the old one is put back by its calculation, nor
  // an empty input in place of a value laid out here (the widths above, the shafts and spans below).
  Doc().TypedValuesReplaced = {};
  Doc().FormedValues = {};
  // Nor does the project file the old set came from speak of it any more: a code its load replaced,
  // a sign it dropped, sections it lacked. A value beyond its field's range stays named (and stops
  // the calculation) while its field holds it, as a save writes it and its file gives it again.
  std::erase_if(Doc().LoadedValueNotes, [](const LoadedValueNote& note) {
    return note.severity != foundation::MessageSeverity::Fatal;
  });
  PreDimClearanceDefaults();
  const Real shifts[6] = {0, 0.5L, 0.5L, 0.5L, 0, 0};
  const Real alternations[6] = {0, 0, 2, 2, 0, 0};
  const Real contacts[6] = {0, static_cast<Real>(q), 2, 2, static_cast<Real>(q), static_cast<Real>(q)};
  for (int k = 1; k <= 5; ++k) {
    g.x[k] = shifts[k];
    g.Np[k] = alternations[k];
    g.e[k] = contacts[k];
  }
  // 18., 19.
  PreDimMeasuringSizes();
  LayOutCarrierShafts();
  CalcGearSet();
  // That calculation formed the ring's shift, which closes the centre distances: the spans and
  // balls are proposed again for the set as laid out, so that each span touches its flanks.
  PreDimMeasuringSizes();
  // 20. The ring's rim, from the root circle and tooth depth that calculation formed for the ring
  // laid out here, not the rim of the ring the project held before.
  g.di[kMemberH] = DefaultRimInnerDiameter(kMemberH);
  g.dB[kMemberH] = g.di[kMemberH];
  // What the calculations above replaced was laid out for another set, not typed for this one.
  Doc().TypedValuesReplaced = {};
  // The ring's rim and bore and the face widths laid out here are those the set calculation forms
  // where they are left empty: they stay formed, so that they follow a later module, tool profile
  // or allowance as a calculation forms them, and a save keeps them empty.
  Doc().FormedValues = {};
  HoldFormedInput(&Doc(), &g.di[kMemberH], 0);
  HoldFormedInput(&Doc(), &g.dB[kMemberH], 0);
  for (int k = 1; k <= 5; ++k) HoldFormedInput(&Doc(), &g.b[k], 0);
  // The set shown is the set as laid out: what a save writes and its file gives again.
  CalcGearSet();
}

bool RingRimLaidOut(const Document& set, Real* rim) {
  Document copy = set;
  const DocumentScope scope(copy);
  if (!CalcSetLayout()) return false;
  *rim = DefaultRimInnerDiameter(kMemberH);
  return std::isfinite(*rim);
}

}  // namespace qir8::kernel
