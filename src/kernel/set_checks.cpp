#include "kernel/set_checks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/carrier_outline.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/measuring_sizes.h"
#include "kernel/planetary.h"
#include "kernel/tooth_thickness.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

void MeshName(int32_t mesh, std::string* text) {
  static const char* const kNames[] = {"Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe"};
  *text = mesh >= 1 && mesh <= 4 ? kNames[mesh - 1] : "";
}

void MemberInMeshLabel(int32_t side, int32_t mesh, std::string* text) {
  static const char* const kLabels[4][2] = {
      {"Si", "Pi-SiPi"}, {"Pi-PiPe", "Pe-PiPe"}, {"Pe-PeH", "H"}, {"Pe-SePe", "Se-SePe"}};
  *text = (mesh >= 1 && mesh <= 4 && side >= 1 && side <= 2) ? kLabels[mesh - 1][side - 1] : "";
}

CarrierPartCheck CheckCarrierPart(int part) {
  const auto& g = Doc().GearSet;
  const auto& w = Doc().PairWorkData;
  const int16_t form = Doc().GearSetData.CarrierForm;
  const Real dshSi = g.dshMember[kMemberSi], dshSe = g.dshMember[kMemberSe];
  const Real dshPi = g.dshMember[kMemberPi], dshPe = g.dshMember[kMemberPe];
  const Real a1 = std::fabs(g.a[kMeshSiPi]), a3 = std::fabs(g.a[kMeshPeH]);
  const bool inner = part == 1, middle = part == 2;
  CarrierPartCheck c;
  c.name = inner ? "C-i" : middle ? "C-m" : "C-e";
  c.lobed = form == 1;
  // The shafts that shape the part: the sun's that forms its hub or central bore (forms 1 and 2), the
  // pins of its planets' bores.
  c.hubShaft = form == 1 || form == 2 ? (inner || middle ? "dshSi" : "dshSe") : "";
  c.armShafts = inner ? "dshPi, dshPe" : middle ? "dshPi" : "dshPe";
  // An arm or lobe as wide as its hub has no side to leave it by: the drawing draws it from the
  // arcsine's substitute, and where that part is faulty the width is named as the cause.
  c.hub = !c.lobed ? 0 : inner ? 2 * w.mn + 2 * dshSi : 1.5L * (middle ? dshSi : dshSe);
  c.planets = middle ? a1 : a3;
  const Real halfWidth = inner ? std::max(dshPi, dshPe) : 0.9L * (middle ? dshPi : dshPe);
  c.fits = !c.lobed || std::fabs(halfWidth) < c.hub;
  // Form 3: a rim (C-i) or ring (C-m, C-e) about its planets' circle, as wide as its pins make it;
  // its inside, where the suns pass, is a1 - 2 mn - dshPi / 2, a1 - dshPi or |a3| - dshPe in radius.
  if (form == 3) {
    c.ringShaft = inner || middle ? "dshPi" : "dshPe";
    const Real inside = inner ? a1 - 2 * w.mn - dshPi / 2 : middle ? a1 - dshPi : a3 - dshPe;
    c.ringWithoutInside = !(inside > 0);
  }
  const auto& s = Doc().GearSetData;
  CarrierPartInputs in;
  in.form = form;
  in.q = w.PlanetCount;
  in.zH = g.z[kMemberH], in.zSi = g.z[kMemberSi], in.zSe = g.z[kMemberSe];
  in.mn = w.mn, in.a1 = g.a[kMeshSiPi], in.a2 = g.a[kMeshPiPe], in.a3 = g.a[kMeshPeH];
  in.delta = s.PairAngle, in.delta2 = s.AnglePe;
  in.dshSi = dshSi, in.dshPi = dshPi, in.dshPe = dshPe, in.dshSe = dshSe;
  in.dPe = g.d[kMemberPe], in.dfPi = g.df[kMemberPi];
  const CarrierPartVerdict v = JudgeCarrierPart(in, part);
  c.simple = v.simple;
  c.sound = v.sound;
  return c;
}

void AddCarrierPartWarning(int part) {
  if (part < 1 || part > 3 || Doc().PairWorkData.PlanetCount <= 0) return;
  const CarrierPartCheck c = CheckCarrierPart(part);
  if (c.sound) return;
  const Real rootH = std::fabs(Doc().GearSet.df[kMemberH]) / 2;
  const std::string shafts = c.hubShaft.empty() ? c.armShafts : c.hubShaft + ", " + c.armShafts;
  const std::string kind = part == 1 ? "arms " : "lobes ";
  // A ring whose pins reach past its planets' circle has no inside for the suns: its pin is named.
  if (c.ringWithoutInside)
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "ring " + c.name + " (" + c.ringShaft + ") > planet circle !");
  // A hub reaching the planets' circle folds the outline back on itself: the hub is named alone.
  else if (c.lobed && !c.simple && c.hub > rootH && rootH > 0)
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "hub " + c.name + " (" + c.hubShaft + ") > root circle H !");
  else if (c.lobed && !c.simple && c.hub >= c.planets && c.planets > 0)
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "hub " + c.name + " (" + c.hubShaft + ") > planet circle !");
  else if (!c.fits)
    fd::AddCalcMessage(fd::MessageSeverity::Warning, kind + c.name + " > hub (" + shafts + ") !");
  else if (!c.simple)
    fd::AddCalcMessage(fd::MessageSeverity::Warning, kind + c.name + " cross (" + shafts + ") !");
  else
    fd::AddCalcMessage(fd::MessageSeverity::Warning, "bores " + c.name + " cut (" + shafts + ") !");
}

void CalcSetCheckList() {
  const auto& g = Doc().GearSet;
  const auto& s = Doc().GearSetData;
  auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  const bool loud = fd::CurrentProject().MathMessagesOff == 0;
  const Real mn = w.mn;
  const int32_t q = w.PlanetCount;
  auto add = [](fd::MessageSeverity severity, const std::string& text) { fd::AddCalcMessage(severity, text); };
  const Real sinBetab = std::sin(w.betab);

  // Set: assembly, drive, planet spacing, outer planet radius.
  if (AssemblyViolated(g.z[kMemberH], g.z[kMemberSe], g.z[kMemberSi], q)) add(fd::MessageSeverity::Error, "assembly !");
  if (10 - (s.DriveIn + s.DriveOut + s.DriveControlled) != s.DriveFree) add(fd::MessageSeverity::Warning, "idle ?");
  if (q == 0) add(fd::MessageSeverity::Fatal, "q = 0 !");
  if (q > 1 && s.PlanetClearance < 0.1L * mn) add(fd::MessageSeverity::Error, "planet security distance !");
  if (q > 1 && s.PlanetClearance < 0.25L * mn) add(fd::MessageSeverity::Warning, "planet security distance !");
  if (s.DistanceSPe <= 0.1L * mn) add(fd::MessageSeverity::Error, "distance S-Pe ! (" + fd::LengthStr(s.DistanceSPe) + ")");
  if (s.DistancePiH <= 0.1L * mn) add(fd::MessageSeverity::Error, "distance Pi-H ! (" + fd::LengthStr(s.DistancePiH) + ")");
  if (std::fabs(g.a[3] + g.a[4]) > 0.002L) add(fd::MessageSeverity::Fatal, "zP !");

  // The carrier parts as drawn for the set's carrier form (form 1: the web C-i, a hub of
  // 2 mn + 2 dshSi in radius with an arm to each planet pair, and the plates C-m and C-e, hubs of
  // 1.5 dshSi and 1.5 dshSe with a lobe to each planet; the other forms' circles): a part whose
  // outline folds back or crosses itself, or whose bores cut the outline or one another, cannot be
  // made as drawn and is named with the shafts that form it. Checked with the set's own checks,
  // before the members' and meshes' fill the list of 12.
  if (q > 0)
    for (int part = 1; part <= 3; ++part) AddCarrierPartWarning(part);

  // A ball diameter of 0 measures nothing: those gears have no dimension over balls or pins.
  std::string noBalls;
  for (int k = 1; k <= 5; ++k)
    if (g.Dm[k] == 0) noBalls += std::string(noBalls.empty() ? "" : ", ") + MemberNames[k];
  if (!noBalls.empty()) add(fd::MessageSeverity::Warning, "DM = 0 (" + noBalls + "): no dimension over balls or pins");

  // Members.
  for (int k = 1; k <= 5; ++k) {
    const std::string name = MemberNames[k];
    if (loud && std::fabs(g.Aq[k]) > 0.0001L && g.Aq[k] < g.Tsn[k] / 2) {
      add(fd::MessageSeverity::Warning, "q tol < Tsn/2  (" + name + ")");
    }
    if (g.kmn[k] < 0) add(fd::MessageSeverity::Error, "kmn < 0 !  (" + name + ")");
    // A tip reduced by more than a module leaves the tooth without its addendum.
    if (g.kmn[k] > mn) add(fd::MessageSeverity::Warning, "kmn > mn !  (" + name + ")");
    if (g.db[k] != 0 && g.dFamin[k] / g.db[k] <= 1) add(fd::MessageSeverity::Error, "db > da  (" + name + ") !");
    // A tooth of no thickness at its reference circle is no tooth (its meshes are not rated); a
    // top land below 0 a tip circle beyond the tooth's point. Both whatever the quiet switch says.
    if (const ToothThickness sn = SmallestToothThickness(g.snNom[k], g.snMax[k], g.snMin[k]); sn.value <= 0)
      add(fd::MessageSeverity::Error, NoToothText(sn, name));
    if (const ToothThickness sa =
            SmallestTopLand(g.sat[k], g.satmax[k], g.satmin[k], g.san[k], g.sanmax[k], g.sanmin[k]);
        sa.value < 0)
      add(fd::MessageSeverity::Error, NegativeTopLandText(sa, name));
    if (loud && (g.sat[k] <= 0.15L * mn || g.san[k] <= 0.15L * mn)) add(fd::MessageSeverity::Warning, "point teeth ! (" + name + ")");
    if (loud && g.z[k] > 0 && g.x[k] < g.xmin[k]) add(fd::MessageSeverity::Warning, "undercut ! (" + name + ")");
    if (loud && std::fabs(g.x[k]) > 1.5L) add(fd::MessageSeverity::Warning, "x > 1.5   (" + name + ") !");
    if (g.alprP0[k] > w.alpha) add(fd::MessageSeverity::Warning, "al.prP0 > alfa ! (" + name + ")");
    if (g.alkP0[k] < w.alpha) add(fd::MessageSeverity::Warning, "al.kP0 < alfa ! (" + name + ")");
    CheckBallAgainstFlank(g.z[k], g.MdKMin[k], g.MdRqMax[k], g.df[k], g.dFamin[k], g.Dm[k], w.alphaNRad,
                          g.rhoaP0[k]);
    CheckBallDiameter(g.z[k], mn, w.alphaNRad, w.betaRad, g.xemin[k], g.Dm[k]);
    // The teeth spanned, judged on the tip and root circles this calculation formed: the anvils'
    // contact points lie on the flanks (a count typed for other teeth, module or shift may not).
    const TeethSpannedLimits span = TeethSpannedOfMember(g, w, k);
    if (!span.onFlanks) {
      add(fd::MessageSeverity::Error, "k of " + name + ": no span on the flanks !");
    } else if (g.k[k] != 0 && (g.k[k] < span.min || g.k[k] > span.max)) {
      add(fd::MessageSeverity::Error, "k of " + name + " = " + std::to_string(g.k[k]) + " outside " +
                                          std::to_string(span.min) + " .. " + std::to_string(span.max) + " !");
    }
    const int32_t kc = WithinTeethSpanned(CalcTeethSpanned(g.z[k], w.betaRad, w.alphaNRad, g.x[k], mn), span);
    if (fd::DeviationPercent(kc, g.k[k]) > 30) add(fd::MessageSeverity::Warning, "k measure (" + name + ")");
    if (loud && g.b[k] < sinBetab * g.WMin[k] + 2 + 0.03L * g.WMin[k] && w.beta > 0) {
      add(fd::MessageSeverity::Warning, "b < b min. (" + name + ")");
    }
    if (loud && g.Asne[k] > w.Aai) add(fd::MessageSeverity::Warning, "Asne < Aau !  (" + name + ")");
    if (loud && g.Tsn[k] < 2 * g.Rs[k] / 1000 && mn >= 1) add(fd::MessageSeverity::Warning, "Tsn < 2Rs !  (" + name + ")");
  }

  if (w.Yint < 0) add(fd::MessageSeverity::Error, "meshing interference !");
  if (g.z[1] != 0) w.u = static_cast<Real>(g.z[2]) / g.z[1];

  // Meshes.
  for (int m = 1; m <= 4; ++m) {
    std::string name;
    MeshName(m, &name);
    if (g.epsalpha[m] < 1) add(fd::MessageSeverity::Error, "eps.alpha < 1 ! (" + name + ")");
    if (loud && g.epsbeta[m] < 1 && w.beta > 0) add(fd::MessageSeverity::Warning, "eps.beta < 1 ! (" + name + ")");
    if (g.epsgamma[m] < 1) add(fd::MessageSeverity::Error, "eps.gamma < 1 ! (" + name + ")");
    if (loud && (std::fabs(g.zetaa1[m]) > 2 || std::fabs(g.zetaf1[m]) > 2 || std::fabs(g.zetaf2[m]) > 2 ||
                 std::fabs(g.zetaa2[m]) > 2)) {
      add(fd::MessageSeverity::Warning, "spec.sliding > 2 ! (" + name + ")");
    }
    if (loud && g.Ft[m] > 0.001L && g.beff[m] != 0 && g.Ft[m] / g.beff[m] * o.KAF < 100) {
      add(fd::MessageSeverity::Warning, "Ft/b*KA < 100 ! (" + name + ")");
    }
    // A mesh of a member without teeth is not rated: it has no safety to fall below 1.
    const bool rated = g.Ft[m] != 0 && !MeshToothMissing(m);
    const Real sh[3] = {0, g.SH1[m], g.SH2[m]};
    const Real sf[3] = {0, g.SF1[m], g.SF2[m]};
    for (int side = 1; side <= 2; ++side) {
      std::string label;
      MemberInMeshLabel(side, m, &label);
      if (rated && sh[side] < 1) {
        add(fd::MessageSeverity::Warning, "SH<1 (SH-" + label + "=" + fd::SafetyStr(sh[side]) + ") !");
      }
      if (rated && sf[side] < 1) {
        add(fd::MessageSeverity::Warning, "SF<1 (SF-" + label + "=" + fd::SafetyStr(sf[side]) + ") !");
      }
    }
    for (const Real ck : {g.ck1[m], g.ck2[m]}) {
      if (ck < 0) {
        add(fd::MessageSeverity::Error, "clearance sh.add. < 0 ! (" + name + ")");
      } else if (loud && ck < 0.12L * mn) {
        add(fd::MessageSeverity::Warning, "clearance sh.add. < 0.12mn ! (" + name + ")");
      }
    }
    if (loud && rated && g.KHalpha[m] > g.epsalpha[m]) add(fd::MessageSeverity::Warning, "KHalpha > eps.alpha ! (" + name + ")");
    if (loud && rated && g.KFalpha[m] > g.epsalpha[m]) add(fd::MessageSeverity::Warning, "KFalpha > eps.alpha ! (" + name + ")");
  }

  // Set-wide values.
  if (loud && g.Np[kMemberPi] == 0) add(fd::MessageSeverity::Warning, "nPalt = 0 !");
  if (loud && g.e[kMemberSi] != q) add(fd::MessageSeverity::Warning, "nSi <> q planet");
  if (loud && g.e[kMemberPi] != 2) add(fd::MessageSeverity::Warning, "nPi <> 2");
  if (loud && g.e[kMemberPe] != 2) add(fd::MessageSeverity::Warning, "nPe <> 2");
  if (loud && g.e[kMemberH] != q) add(fd::MessageSeverity::Warning, "nHi <> q planet");
  if (g.a[1] + g.a[2] + g.a[3] < -0.05L) add(fd::MessageSeverity::Error, "a SP <> a PH !");
  // A chosen bearing row wider than its planet (its bearings side by side) stands out of the planet's
  // faces: it is rated all the same.
  for (uint16_t row = 1; row <= 2; ++row) {
    const WaelzLagerTyp& bearing = Doc().PlanetBearingData[row];
    const int planet = row == 1 ? kMemberPi : kMemberPe;
    if (loud && BearingRowDefined(row) && g.b[planet] < bearing.B * std::max<uint16_t>(1, bearing.BearingsPerPlanet))
      add(fd::MessageSeverity::Warning, std::string("b Lager > bP! (") + MemberNames[planet] + ")");
  }
  if (loud && w.CalcMethodCode == 4 && o.QualityStandardCode != 1) add(fd::MessageSeverity::Warning, "ISO 6336 -> ISO 1328");
  if (s.Kgamma < 1) add(fd::MessageSeverity::Error, "K gamma < 1");

  // Gear blanks.
  for (int k = 1; k <= 5; ++k) {
    const std::string name = MemberNames[k];
    if (g.di[k] != 0 && g.dB[k] != 0 && g.dB[k] > g.di[k]) add(fd::MessageSeverity::Warning, "di < dB ! (" + name + ")");
    if (g.di[k] != 0 && g.df[k] < g.di[k]) add(fd::MessageSeverity::Warning, "di > df ! (" + name + ")");
    if (g.dB[k] != 0 && g.df[k] < g.dB[k]) add(fd::MessageSeverity::Error, "dB > df ! (" + name + ")");
  }

  if (w.CalcMethodCode == 4 && (w.CutterToothCount == 0 || w.CutterToothCount > -g.z[kMemberH])) {
    add(fd::MessageSeverity::Warning, "z0 cutter !");
  }
}

}  // namespace qir8::kernel
