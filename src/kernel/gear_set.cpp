#include "kernel/gear_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/bearing_calc.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/life.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/planetary.h"
#include "kernel/set_checks.h"
#include "kernel/set_kinematics.h"
#include "kernel/strength.h"

namespace qir8::kernel {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::kPi;
using foundation::RadToDeg;

namespace {

Real Squared(Real x) { return x * x; }

// "28 -> 19 mm !": a typed length and the one the calculation uses instead, short enough for the
// message tables of the sheets.
std::string Replacement(Real typed, Real used) {
  return foundation::RealStr(typed) + " -> " + foundation::RealStr(used) + " mm !";
}

// Drive definition: a sum of the four codes other than 10 repairs the free shaft, where the shaft
// that sum leaves is one of the four (else the free shaft keeps its code, so that the project is
// saved with codes its file takes back); a definition that is then still not one shaft per role
// cannot be calculated.
bool CheckDriveDefinition() {
  GearSetDataRecord& s = Doc().GearSetData;
  if (s.DriveIn + s.DriveOut + s.DriveControlled + s.DriveFree != 10) {
    AddCalcMessage(MessageSeverity::Warning, "idle ?");
    const int free = 10 - (s.DriveIn + s.DriveOut + s.DriveControlled);
    if (free >= 1 && free <= 4) s.DriveFree = static_cast<int16_t>(free);
  }
  if (!DriveDefinitionValid()) {
    Fatal("drive members !");
    return false;
  }
  return true;
}

// Working centre distance of a mesh from the present profile shifts (negative for Pe-H):
// (z1 + z2) mt / 2 cos(alpha t) / cos(alpha wt) with inv alpha wt = 2 tan(alpha n)(x1 + x2)/(z1 +
// z2)
// + inv alpha t. False when it cannot be formed.
bool MeshCentreFromShifts(int32_t mesh, Real* a) {
  const PairWorkRecord& w = Doc().PairWorkData;
  const int32_t m1 = MeshMemberIndex(mesh, 1);
  const int32_t m2 = MeshMemberIndex(mesh, 2);
  const Real zSum = static_cast<Real>(Doc().GearSet.z[m1]) + Doc().GearSet.z[m2];
  if (zSum == 0 || !(w.mn > 0)) return false;
  const BasicAngles& angles = BasicAnglesOf(w.alphaNRad, w.betaRad);
  const Real alphawt =
      foundation::ArcInv(2 * angles.tanAn * (Doc().GearSet.x[m1] + Doc().GearSet.x[m2]) / zSum + angles.invAt);
  if (alphawt == 0) return false;
  *a = zSum * w.mn / angles.cosBeta / 2 * angles.cosAt / std::cos(alphawt);
  return std::isfinite(*a) && *a != 0;
}

// The ring gear's profile shift closes the two centre distances of the outer planet; the centre
// distances of all meshes then follow from the profile shifts, so that the pair calculations start
// from the same values whether or not the set was calculated before.
bool CloseCentreDistances() {
  // The set is calculated with the profile shifts its project file keeps: a shift a form derived
  // at full precision (the ring's, which closes the centre distances, or the other shift of Se-Pe
  // at a constant centre distance) would otherwise give the window other results than the saved
  // file, where a value lies on an edge (a root radius of the ring's cutter formed from 0).
  for (int k = 1; k <= 5; ++k) Doc().GearSet.x[k] = foundation::DataRealKept(Doc().GearSet.x[k]);
  MeshArray<Real> a{};
  MeshArray<bool> formed{};
  for (int32_t mesh = 1; mesh <= 4; ++mesh) formed[mesh] = MeshCentreFromShifts(mesh, &a[mesh]);
  // A ring shift that forms no centre distance of Pe-H (a stored value far from the set's) is
  // formed again as well, as the project file keeps it: a saved set reopens to the centre
  // distances and results it was calculated with.
  if (formed[kMeshSePe] && (!formed[kMeshPeH] || std::fabs(a[kMeshPeH] + a[kMeshSePe]) > 0.002L)) {
    Doc().GearSet.x[kMemberH] = foundation::DataRealKept(CalcSetGeometry());
    if (FatalSet()) return false;
    formed[kMeshPeH] = MeshCentreFromShifts(kMeshPeH, &a[kMeshPeH]);
  }
  for (int32_t mesh = 1; mesh <= 4; ++mesh) {
    if (formed[mesh]) Doc().GearSet.a[mesh] = a[mesh];
  }
  return !FatalSet();
}

// A value that a switch of the set makes a typed input (fsh with "Input fsh ?", fma with "Input
// fma ?", the factors of "Input K,Y,Z", ZNT and YNT in the life mode that takes them typed) is
// taken as the project file keeps it: the one the calculation formed before the switch carries
// all its digits, the saved project seven decimals, and the window would otherwise rate the set
// with other values than the saved project.
void TakeSwitchedInputsAsKept() {
  qir1type& g = Doc().GearSet;
  const PairWorkRecord& w = Doc().PairWorkData;
  auto keep = [](auto* values) {
    for (size_t k = 1; k < values->size(); ++k) (*values)[k] = foundation::DataRealKept((*values)[k]);
  };
  if (w.InputFsh) keep(&g.fsh);
  if (w.InputFma) keep(&g.fma);
  if (w.CalcMethodCode == 3) {
    for (MeshArray<Real>* mesh : {&g.Kv, &g.KHbeta, &g.KFbeta, &g.KHalpha, &g.KFalpha, &g.ZH, &g.ZB, &g.Zeps,
                                  &g.Zbeta, &g.ZW, &g.ZL, &g.Zv, &g.ZR, &g.Ybeta, &g.YF1, &g.YF2, &g.YS1, &g.YS2})
      keep(mesh);
    for (MemberArray<Real>* member : {&g.ZX, &g.YdrelT, &g.YRrelT, &g.YX, &g.YA}) keep(member);
  }
  if (Doc().PairOperatingData.LifeFactorMode == 1) {
    keep(&g.ZNT);
    keep(&g.YNT);
  }
}

void SetHandsOfHelix() {
  auto& hand = Doc().GearSet.HelixHand;
  switch (hand[kMemberSi]) {
    case 1:
      hand[kMemberPi] = 2;
      hand[kMemberPe] = 1;
      hand[kMemberH] = 1;
      break;
    case 2:
      hand[kMemberPi] = 1;
      hand[kMemberPe] = 2;
      hand[kMemberH] = 2;
      break;
    case 3:
      hand[kMemberPi] = hand[kMemberPe] = hand[kMemberH] = 3;
      break;
    default:
      break;
  }
}

// Triangle set axis, centre of Pi, centre of Pe of one planet pair.
void CalcPlanetPairAngles() {
  GearSetDataRecord& s = Doc().GearSetData;
  const auto& a = Doc().GearSet.a;
  if (a[1] + a[2] > -a[3]) {
    s.PairAngle = foundation::ArcCosChecked(
        GuardedQuotient({MessageSeverity::Error, "planet pair"}, Squared(a[2]) - Squared(a[3]) - Squared(a[1]), 2 * a[1] * a[3]));
  } else {
    s.PairAngle = 0;
  }
  s.AnglePe = foundation::ArcSinChecked(
      GuardedQuotient({MessageSeverity::Error, "planet pair"}, std::sin(s.PairAngle) * a[1], a[2]));
  s.AnglePi = kPi - s.PairAngle - s.AnglePe;
}

void CalcSetBacklash() {
  GearSetDataRecord& s = Doc().GearSetData;
  qir1type& g = Doc().GearSet;
  const foundation::MessageContext kDiv{MessageSeverity::Error, "backlash"};
  auto shaftAngles = [&](Real j, ShaftArray<Real>* out) {
    (*out)[kShaftSi] = RadToDeg(GuardedQuotient(kDiv, 2 * j, g.dw1[1]));
    (*out)[kShaftC] = RadToDeg(GuardedQuotient(kDiv, 2 * j, std::min(g.dw2[1], g.dw1[2])));
    (*out)[kShaftH] = RadToDeg(GuardedQuotient(kDiv, 2 * j, std::min(g.dw2[2], g.dw1[3])));
    (*out)[kShaftSe] = RadToDeg(GuardedQuotient(kDiv, 2 * j, std::fabs(g.dw2[3])));
  };
  shaftAngles(g.jtmin[1] + g.jtmin[2], &g.ShaftBacklashMin);
  shaftAngles(g.jtmax[1] + g.jtmax[2], &g.ShaftBacklashMax);

  // The backlash of a side of the set is that of its own shaft when it is Si or H; otherwise it is
  // the backlash of the opposite shaft (Si or H) seen through the drive: the opposite shaft's angle
  // times the speed ratio between the two with the controlled shaft held. With neither shaft Si or
  // H each side keeps its own shaft's backlash.
  auto assign = [&](int own, int other, int first) {
    int from = own;
    Real ratio = 1;
    if (own != kShaftSi && own != kShaftH && (other == kShaftSi || other == kShaftH)) {
      from = other;
      ratio = std::fabs(SpeedRatioControlledHeld(own, other));
    }
    s.SetBacklash[first] = g.ShaftBacklashMin[from] * ratio;
    s.SetBacklash[first + 1] = g.ShaftBacklashMax[from] * ratio;
  };
  assign(s.DriveIn, s.DriveOut, 1);
  assign(s.DriveOut, s.DriveIn, 3);
}

// A force in the transverse plane of the set, N.
struct PlaneForce {
  Real x = 0, y = 0;
};

// The tooth force of one mesh on a planet: its contact with the mating gear lies from the planet's
// centre in the direction u (a unit vector); the tangential force acts across u, turning the
// planet counter-clockwise for a sense of +1 and clockwise for -1, the radial force along u towards
// the planet's centre (the mating gear's teeth push the planet's away, whether the mate is a sun,
// another planet or the ring).
PlaneForce PlanetMeshForce(PlaneForce u, Real tangential, Real radial, Real sense) {
  return {-sense * tangential * u.y - radial * u.x, sense * tangential * u.x - radial * u.y};
}

// The unit vector from one point of the plane to another; (1, 0) where they coincide.
PlaneForce UnitBetween(PlaneForce from, PlaneForce to) {
  const Real length = std::hypot(to.x - from.x, to.y - from.y);
  if (!(length > 0)) return {1, 0};
  return {(to.x - from.x) / length, (to.y - from.y) / length};
}

// The load on the pin of planet k (1 Pi, 2 Pe) when the set's torque is factor times the nominal
// one: the vector sum of every tooth force on the planet and of its centrifugal force FfP. The
// tooth forces scale with the torque: each mesh's tangential force Ftw and its radial force
// Frw = Ftw tan(alphawt) (the transverse working pressure angle: a helical mesh's normal force leans
// by it in the transverse plane, its axial part goes to the bearing's axial load), each at its own
// contact; the centrifugal force follows the carrier's speed alone and acts outwards from the set's
// axis through the planet's centre. The pair lies as in the front view: the set's axis at the
// origin, Pe's centre at (|a3|, 0), Pi's at a1 (cos PairAngle, sin PairAngle). Si's contact on Pi
// lies towards the axis, Pe's towards Pe's centre; on Pe, Se's towards the axis, H's away from it,
// Pi's towards Pi's centre. Pi's moments balance: Si's and Pe's tangential forces turn it opposite
// ways. Pi's force on Pe is the reaction of Pe's on Pi. Se's force turns Pe the way Si's turns Pi
// where both suns are loaded the same way round (their stage torques of one sign), else the other
// way; the ring's balances the moments of Pi's and Se's on Pe. A set is driven and coasts, and the
// side of Pe on which Pi sits depends on the side it is looked at from: the mirror image of the
// pair is the pair with every tangential force reversed and the radial ones as they are. The pin
// takes the larger resultant of the two, and never less than the tangential forces of the planet's
// meshes summed (Ftw1 + Ftw2 for Pi, Ftw2 + Ftw3 for Pe) with the centrifugal force across them.
// The directions the planet pair's tooth forces act in, and what of the set turns them: the same
// for every load of a set calculation, worked out once for all of them.
struct PlanetPinLayout {
  PlaneForce piToAxis, piToPe;
  Real sunsAlike = 1;
};

PlanetPinLayout PlanetPinLayoutOfSet() {
  const qir1type& g = Doc().GearSet;
  const GearSetDataRecord& s = Doc().GearSetData;
  const PlaneForce axis{0, 0};
  const PlaneForce pe{std::fabs(g.a[3]), 0};
  const PlaneForce pi{g.a[1] * std::cos(s.PairAngle), g.a[1] * std::sin(s.PairAngle)};
  PlanetPinLayout layout;
  layout.piToAxis = UnitBetween(pi, axis);
  layout.piToPe = UnitBetween(pi, pe);
  layout.sunsAlike = s.InnerStage.T[kStageSun] * s.OuterStage.T[kStageSun] < 0 ? Real{-1} : Real{1};
  return layout;
}

Real PlanetBearingLoad(const PlanetPinLayout& layout, int k, Real factor) {
  const qir1type& g = Doc().GearSet;
  const GearSetDataRecord& s = Doc().GearSetData;
  MeshArray<Real> F{};
  MeshArray<Real> Fr{};
  for (int mesh = 1; mesh <= 4; ++mesh) {
    F[mesh] = factor * g.Ftw[mesh];
    Fr[mesh] = factor * std::fabs(g.Frw[mesh]);
  }
  const Real centrifugal = s.FfP[k];
  const Real sum = k == 1 ? F[1] + F[2] : F[2] + F[3];
  const PlaneForce& piToAxis = layout.piToAxis;
  const PlaneForce& piToPe = layout.piToPe;
  const PlaneForce peToAxis{-1, 0};
  const PlaneForce peToRing{1, 0};
  const Real sunsAlike = layout.sunsAlike;
  Real largest = 0;
  for (const Real way : {Real{1}, Real{-1}}) {
    PlaneForce total;
    auto add = [&total](PlaneForce f, Real sign) {
      total.x += sign * f.x;
      total.y += sign * f.y;
    };
    const PlaneForce peOnPi = PlanetMeshForce(piToPe, F[2], Fr[2], -way);
    if (k == 1) {
      add(PlanetMeshForce(piToAxis, F[1], Fr[1], way), 1);
      add(peOnPi, 1);
      add({-centrifugal * piToAxis.x, -centrifugal * piToAxis.y}, 1);
    } else {
      const Real seSense = way * sunsAlike;
      // Moments on Pe (N mm, counter-clockwise): Pi's force turns it as it turns Pi.
      const Real moment = -way * F[2] * g.dw2[2] / 2 + seSense * F[4] * g.dw1[4] / 2;
      add(peOnPi, -1);
      add(PlanetMeshForce(peToAxis, F[4], Fr[4], seSense), 1);
      add(PlanetMeshForce(peToRing, F[3], Fr[3], moment > 0 ? Real{-1} : Real{1}), 1);
      add({centrifugal * peToRing.x, centrifugal * peToRing.y}, 1);
    }
    largest = std::max(largest, std::hypot(total.x, total.y));
  }
  return std::max(largest, std::hypot(centrifugal, sum));
}

// The mean load of the spectrum on the bearing of row k over the nominal one, as far as the tooth
// forces go: the spectrum's torques (scaled by the set's nominal torque TIn) averaged over their
// load changes with the bearing's own life exponent, 3 for a ball bearing, 10/3 for a roller or
// needle bearing; a spectrum of one step loads them at its torque, as one of several does. 1
// without a spectrum, and where the pair calculation evaluated no spectrum (its life-table row
// unreadable, its results out of range): the bearings then take the nominal load, as the gears do.
Real PlanetMeanTorqueFactor(int k) {
  const Real nominal = std::fabs(Doc().GearSetData.TIn);
  if (SetLoadStepCount() < 1 || nominal == 0) return 1;
  if (Doc().PairOperatingData.MeanTorqueFactor == 1) return 1;
  const Real p = IsBallBearingType(Doc().PlanetBearingData[k].TypeCode) ? Real{3} : Real{10} / 3;
  const int32_t count = std::min<int32_t>(Doc().PairOperatingData.LoadSpectrumCount, kLoadSpectrumSize - 1);
  Real cycles = 0;
  Real sum = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const LoadSpectrumItem& item = Doc().GearSetData.StoredLoadSpectrum[static_cast<size_t>(i)];
    if (!IsLoadStep(item)) continue;
    cycles += item.N;
    sum += std::pow(std::fabs(item.T) / nominal, p) * item.N;
  }
  const Real factor = cycles > 0 ? std::pow(sum / cycles, 1 / p) : Real{0};
  return std::isfinite(factor) && factor > 0 ? factor : Real{1};
}

void CalcPlanetLoads() {
  GearSetDataRecord& s = Doc().GearSetData;
  const qir1type& g = Doc().GearSet;
  const Real mn = Doc().PairWorkData.mn;
  const int members[3] = {0, kMemberPi, kMemberPe};
  for (int k = 1; k <= 2; ++k) {
    const WaelzLagerTyp& row = Doc().PlanetBearingData[k];
    const int m = members[k];
    // A bearing seat not inside the planet's root circle would leave the teeth no rim: the planet is
    // weighed as a solid wheel, as the calculation rates a gear whose bore does not fit ("dB > df").
    // An outside diameter that is no length (0, negative) takes nothing out of the planet.
    // The wheel is weighed as a disc of its pitch diameter; a root circle lifted beyond it (a
    // machining allowance larger than the gear allows) leaves a seat no more than that disc.
    const Real seat = row.D > 0 && row.D < g.df[m] ? row.D : Real{0};
    s.mP[k] = kPi / 4 * std::max<Real>(0, Squared(g.z[m] * mn) - Squared(seat)) * g.b[m] * g.rho[m] / 1000000;
    // Only a chosen bearing that can sit in the planet adds its rings: a row without a bearing, or
    // one that cannot sit there, is not rated and adds no mass.
    if (BearingRowDefined(static_cast<uint16_t>(k)) && row.D > row.d && row.B > 0 && PlanetBearingMisfit(k).empty()) {
      s.mP[k] += kPi / 4 * (Squared(row.D) - Squared(row.d)) * row.BearingsPerPlanet * row.B * 7.8L / 1000000;
    }
  }
  const Real omega = 2 * kPi * s.nShaft[kShaftC] / 60;
  s.FfP[1] = Squared(omega) * s.mP[1] * g.a[1] / 1000;
  s.FfP[2] = Squared(omega) * s.mP[2] * std::fabs(g.a[3]) / 1000;
  // Only the tooth forces follow the torque: the spectrum's mean load is that of its mean torque's
  // tooth forces with the same centrifugal force as the nominal load; without a spectrum of several
  // steps it is the nominal load, not worked out twice.
  const PlanetPinLayout layout = PlanetPinLayoutOfSet();
  for (int k = 1; k <= 2; ++k) {
    s.FlPN[k] = PlanetBearingLoad(layout, k, 1);
    const Real mean = PlanetMeanTorqueFactor(k);
    s.FlPm[k] = mean == 1 ? s.FlPN[k] : PlanetBearingLoad(layout, k, mean);
  }
}

// Inputs the calculation tests only for 0 ("not given", "none"): a negative one is no value at all,
// whatever brought it (a table row, a file, a form left untouched). False after the fatal message.
bool CheckNegativeInputs() {
  const qir1type& g = Doc().GearSet;
  const PairWorkRecord& w = Doc().PairWorkData;
  // The field's name is formed only for the value that stops the calculation.
  auto stop = [](const std::string& name, Real value) {
    Fatal("negative input " + name + " = " + foundation::RealStr(value) + " !");
    return false;
  };
  struct Field {
    const char* name;
    MemberArray<Real> qir1type::*values;
  };
  static constexpr Field kFields[] = {{"density", &qir1type::rho},      {"HB", &qir1type::HB},
                                      {"Np", &qir1type::Np},            {"q", &qir1type::q},
                                      {"RzZ", &qir1type::RzZ},          {"RzY", &qir1type::RzY},
                                      {"rfP0/mn", &qir1type::rhofP0mn}, {"raP0/mn", &qir1type::rhoaP0mn},
                                      {"dB", &qir1type::dB}};
  for (int k = 1; k <= 5; ++k) {
    for (const Field& f : kFields) {
      if (k == kMemberH && f.values == &qir1type::dB) continue;  // the ring's is its outer diameter
      const Real value = (g.*f.values)[static_cast<size_t>(k)];
      if (value < 0) return stop(std::string(f.name) + " of " + MemberNames[static_cast<size_t>(k)], value);
    }
  }
  const int32_t items = std::min<int32_t>(Doc().PairOperatingData.LoadSpectrumCount, kLoadSpectrumSize - 1);
  for (int32_t i = 1; i <= items; ++i) {
    const Real n = Doc().GearSetData.StoredLoadSpectrum[static_cast<size_t>(i)].N;
    if (n < 0) return stop("load changes N of load spectrum item " + std::to_string(i), n);
  }
  if (w.Visc50 < 0) return stop("nu50", w.Visc50);
  if (w.CutterToothCount < 0) return stop("z0", w.CutterToothCount);
  return true;
}

// What the document holds at offset, read as type (a File note: its value).
Real HeldAt(const Document& doc, size_t offset, LoadedValueNote::Type type, Real fileValue) {
  const char* at = reinterpret_cast<const char*>(&doc) + offset;
  auto get = [at](auto v) -> Real {
    std::memcpy(&v, at, sizeof v);
    return static_cast<Real>(v);
  };
  switch (type) {
    case LoadedValueNote::Type::Real: return get(Real{});
    case LoadedValueNote::Type::Int32: return get(int32_t{});
    case LoadedValueNote::Type::Int16: return get(int16_t{});
    case LoadedValueNote::Type::Word: return get(uint16_t{});
    case LoadedValueNote::Type::Byte: return get(uint8_t{});
    case LoadedValueNote::Type::File: return fileValue;
  }
  return 0;
}

// What the field of a loaded-value note holds now.
Real HeldValue(const Document& doc, const LoadedValueNote& note) {
  return HeldAt(doc, note.offset, note.type, note.value);
}

// Whether the note's field still is an input: its mode's switch, where it has one, still says so.
bool StillInput(const Document& doc, const LoadedValueNote& note) {
  if (!note.switched) return true;
  if (note.switchOffset + sizeof(Real) > sizeof(Document)) return false;
  return (HeldAt(doc, note.switchOffset, note.switchType, 0) == note.switchValue) == note.switchIs;
}

// The bearing row (1, 2) whose record holds a loaded-value note's field; 0 for a field of the set.
int NoteBearingRow(const Document& doc, const LoadedValueNote& note) {
  if (note.type == LoadedValueNote::Type::File) return 0;
  for (int k = 1; k <= 2; ++k) {
    const auto base = static_cast<size_t>(reinterpret_cast<const char*>(&doc.PlanetBearingData[k]) -
                                          reinterpret_cast<const char*>(&doc));
    if (note.offset >= base && note.offset < base + sizeof doc.PlanetBearingData[k]) return k;
  }
  return 0;
}

// The project file's values out of range and its replaced codes of the set (row 0) or of one
// bearing row, while their fields still hold what the load left. A fatal one of the set sets
// FatalFlag; one of a bearing row concerns that row only: true when the row cannot be rated.
bool ReportLoadedValues(int row) {
  const Document& doc = Doc();
  bool fatal = false;
  for (const LoadedValueNote& note : doc.LoadedValueNotes) {
    if (note.type != LoadedValueNote::Type::File &&
        (note.offset + sizeof(Real) > sizeof(Document) || HeldValue(doc, note) != note.value ||
         !StillInput(doc, note)))
      continue;
    if (NoteBearingRow(doc, note) != row) continue;
    AddCalcMessage(note.severity, note.text);
    fatal = fatal || note.severity == MessageSeverity::Fatal;
  }
  if (fatal && row == 0) foundation::CurrentCalc().FatalFlag = 1;
  return fatal;
}

void FillShaftDiameters() {
  qir1type& g = Doc().GearSet;
  // The ring has no shaft to type (its entry is not saved): its value is this set's, formed
  // afresh, never one an earlier set left.
  g.dshMember[kMemberH] = 0;
  const MemberArray<Real> typed = g.dshMember;
  for (int k = 1; k <= 5; ++k) {
    if (g.dshMember[k] == 0 || g.dshMember[k] >= g.df[k]) {
      g.dshMember[k] = g.dB[k] > 0 ? g.dB[k] : foundation::RoundHalfEven(0.9L * g.df[k] - 0.5L);
    }
  }
  if (g.z[kMemberSi] <= g.z[kMemberPi]) g.dshMember[kMemberSi] = g.dsh[1];
  if (g.z[kMemberSe] < g.z[kMemberPe]) g.dshMember[kMemberSe] = g.dsh[4];
  // A shaft diameter typed for the carrier (the ring has none) that the set replaces: one not
  // inside the root circle, or that of a sun which is the pinion of its mesh (the mesh's dsh).
  for (int k : {kMemberSi, kMemberPi, kMemberPe, kMemberSe}) {
    if (typed[k] == 0 || g.dshMember[k] == typed[k]) continue;
    Doc().TypedValuesReplaced.dshMember[k] = {typed[k], true};
    AddCalcMessage(MessageSeverity::Warning, "dsh" + std::string(MemberNames[static_cast<size_t>(k)]) + " " +
                                                 Replacement(typed[k], g.dshMember[k]));
  }
}

// The stored spectrum's items without load changes, which the calculation leaves out: one
// warning naming them (items of a project or spectrum file; the forms make none).
void NameEmptyLoadSteps() {
  const int32_t count = std::min<int32_t>(Doc().PairOperatingData.LoadSpectrumCount, kLoadSpectrumSize - 1);
  std::string items;
  for (int32_t i = 1; i <= count; ++i) {
    if (IsLoadStep(Doc().GearSetData.StoredLoadSpectrum[i])) continue;
    items += (items.empty() ? "" : ", ") + foundation::IntStr(i);
  }
  if (!items.empty())
    foundation::AddCalcMessage(MessageSeverity::Warning,
                               "load spectrum: no load changes (N = 0) in item " + items + ", left out");
}

}  // namespace

Real LargestSpectrumLoadFactor() {
  const int32_t count = std::min<int32_t>(Doc().PairOperatingData.LoadSpectrumCount, kLoadSpectrumSize - 1);
  const Real nominal = std::fabs(Doc().GearSetData.TIn);
  // A spectrum of one step is used as one of many: its torque is a load the bearing sees.
  if (SetLoadStepCount() < 1 || nominal == 0) return 1;
  Real largest = 0;
  for (int32_t i = 1; i <= count; ++i)
    if (IsLoadStep(Doc().GearSetData.StoredLoadSpectrum[i]))
      largest = std::max(largest, std::fabs(Doc().GearSetData.StoredLoadSpectrum[i].T));
  const Real factor = largest / nominal;
  return std::isfinite(factor) && factor > 1 ? factor : Real{1};
}

namespace {
// Whether a "Fatal" message stands in the message list from index first on.
bool HasFatalMessage(int first) {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  for (int i = std::max(first, 1); i <= list.Count; ++i)
    if (list.Severities[static_cast<size_t>(i)] == foundation::MessageSeverity::Fatal) return true;
  return false;
}

// How many "Fatal" messages the message list holds.
int FatalMessageCount() {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  return static_cast<int>(std::count(list.Severities.begin() + 1, list.Severities.begin() + 1 + list.Count,
                                     foundation::MessageSeverity::Fatal));
}
}  // namespace

// Why the bearing of row k (1 Pi, 2 Pe) cannot sit in its planet, empty when it can: its bore not
// inside its outside diameter, or its outside ring reaching the set's axis (as large as the circle
// of the planets' centres). A row wider than its planet is rated and warned ("b Lager > bP!"), an
// outside ring beyond the planet's root circle alone is rated and named, on a planet weighed as a
// solid wheel.
std::string PlanetBearingMisfit(int k) {
  const WaelzLagerTyp& row = Doc().PlanetBearingData[k];
  const qir1type& g = Doc().GearSet;
  const int m = k == 1 ? kMemberPi : kMemberPe;
  const std::string planet = MemberNames[static_cast<size_t>(m)];
  auto mm = [](Real v) { return foundation::RealStr(v) + " mm"; };
  if (row.d > 0 && row.D > 0 && row.d >= row.D)
    return "bore d = " + mm(row.d) + " >= outside diameter D = " + mm(row.D);
  const Real planetCircle = 2 * std::fabs(k == 1 ? g.a[1] : g.a[3]);
  if (row.D >= planetCircle)
    return "outside diameter D = " + mm(row.D) + " >= planet circle of " + planet + " = " + mm(planetCircle);
  return "";
}

namespace {
// Below this load (N) a planet's bearing carries nothing: the rounding residue of an idle mesh's
// tooth force, far below any load a bearing is rated for.
constexpr Real kNoBearingLoad = 1e-6L;
}  // namespace

void CalcPlanetBearings() {
  GearSetDataRecord& s = Doc().GearSetData;
  // Each row is rated on its own: a row that fails (AbortFlag) does not keep the other from being
  // rated, and the flag is reported once both are done.
  bool rowFailed = false;
  const PlanetPinLayout layout = PlanetPinLayoutOfSet();
  const Real staticFactor = LargestSpectrumLoadFactor();
  for (uint16_t k = 1; k <= 2; ++k) {
    foundation::CurrentCalc().AbortFlag = 0;
    // Only a chosen bearing is judged as one: a row without a designation is left as it is.
    const bool chosen = !Doc().PlanetBearingData[k].Designation.empty();
    // An outside ring that reaches the planet's root circle leaves the teeth no rim, whatever else
    // the row holds: named with the planet (its row) and both diameters, in mm, short enough for the
    // sheets' message tables; the row is rated on the planet weighed as a solid wheel.
    if (const Real D = Doc().PlanetBearingData[k].D, df = Doc().GearSet.df[k == 1 ? kMemberPi : kMemberPe];
        chosen && D >= df) {
      foundation::AddCalcMessage(MessageSeverity::Error, "D Lager " + foundation::RealStr(D) + " >= df " +
                                                             foundation::RealStr(df) + " (" +
                                                             MemberNames[k == 1 ? kMemberPi : kMemberPe] + ")");
    }
    // A value of the row that the project file held outside its range: the row is not rated.
    if (ReportLoadedValues(k)) {
      Doc().BearingRowFailed[k] = 1;
      rowFailed = true;
      continue;
    }
    if (const std::string misfit = chosen ? PlanetBearingMisfit(k) : std::string(); !misfit.empty()) {
      foundation::AddCalcMessage(MessageSeverity::Fatal, "bearing row " + std::to_string(k) + " (" +
                                                             MemberNames[k == 1 ? kMemberPi : kMemberPe] + "): " +
                                                             misfit + ": the row is not rated !");
      Doc().BearingRowFailed[k] = 1;
      rowFailed = true;
      continue;
    }
    WaelzLagerTyp& row = Doc().PlanetBearingData[k];
    // A set at rest puts no load on its planets: no load, safety or life of this calculation stands
    // in the row (its page says why).
    if (s.TIn == 0) {
      if (chosen) {
        row.P = row.P0 = row.S = row.S0 = row.L10 = row.Lnm = 0;
        Doc().BearingRowFailed[k] = kBearingRowAtRest;
      }
      continue;
    }
    const Real n = std::fabs(k == 1 ? s.nPiBearing : s.nPeBearing);
    const Real Fa = std::fabs(Doc().GearSet.Fxw[k]);
    // The life takes the spectrum's mean load; the static safety the largest load the bearing
    // sees: the nominal one or that of the spectrum's largest torque.
    const Real Fr0 = PlanetBearingLoad(layout, k, staticFactor);
    const Real Fa0 = staticFactor * Fa;
    // A planet that carries nothing in this drive (its meshes idle, the carrier at rest) loads its
    // bearing with nothing: a safety or life of no load is no figure of this set (its page says why).
    if (std::max({s.FlPN[k], s.FlPm[k], Fr0, Fa0}) <= kNoBearingLoad) {
      if (chosen) {
        row.P = row.P0 = row.S = row.S0 = row.L10 = row.Lnm = 0;
        Doc().BearingRowFailed[k] = kBearingRowIdle;
      }
      continue;
    }
    if (row.FrMin == 0) row.FrMin = s.FfP[k];
    if (row.d > 0 && (row.TypeCode == 6 || row.TypeCode == 8) && row.BearingsPerPlanet == 2) {
      CalcPlanetBearing(k, 3, row.Arrangement, s.FlPm[k] / 2, Fa / 2, n, Fr0 / 2, Fa0 / 2);
    } else if (row.d > 0 && row.BearingsPerPlanet == 2) {
      CalcPlanetBearing(k, 2, 0, s.FlPm[k] / 2, Fa / 2, n, Fr0 / 2, Fa0 / 2);
    } else {
      CalcPlanetBearing(k, 2, 0, s.FlPm[k], Fa, n, Fr0, Fa0);
    }
    Doc().BearingRowFailed[k] = foundation::CurrentCalc().AbortFlag != 0 ? 1 : 0;
    rowFailed = rowFailed || foundation::CurrentCalc().AbortFlag != 0;
  }
  foundation::CurrentCalc().AbortFlag = rowFailed ? 1 : 0;
}

namespace {

// The messages a mesh's calculation left, which name its gears by their number in the pair, end
// with the mesh's name, as the set's own checks name it: "Warning: resonance (1) (Pe-H)".
void NameMeshInMessages(int32_t mesh) {
  auto& list = foundation::CurrentCalc().CalcMessageList;
  const std::string suffix = std::string(" (") + MeshNames[static_cast<size_t>(mesh)] + ")";
  for (int i = 1; i <= list.Count; ++i) {
    std::string& text = list.Texts[static_cast<size_t>(i)];
    if (!text.ends_with(suffix)) text += suffix;
  }
}

// What the pair calculations of the meshes said (each starts a list of its own), kept for the
// set's list: each text of a mesh once, naming the mesh as the set's checks do, "Warning: d bore >
// 0.6 df (1) (Si-Pi)". Every calculation carries them: their texts are kept in one buffer, and a
// text with its mesh's name is formed only for a message that stands in the set's list.
class MeshMessages {
 public:
  // Takes the list as the pair calculation of the mesh left it. A mesh that carries no load (that
  // of a free member) is no fault of the set: what says only that is left out, as the set's checks
  // leave such a mesh out.
  void Take(int32_t mesh) {
    static constexpr std::string_view kNoLoad[] = {"Error  : Ft=0", "Warning: Ft/b*KA < 100 !"};
    const auto& list = foundation::CurrentCalc().CalcMessageList;
    if (list.Count == 0) return;
    const bool idle = !PairCarriesLoad();
    if (kept_.empty()) {
      // Room for what four meshes usually say, so that the buffers seldom grow.
      kept_.reserve(32);
      texts_.reserve(1024);
    }
    for (int i = 1; i <= list.Count; ++i) {
      const std::string& text = list.Texts[static_cast<size_t>(i)];
      if (idle && std::any_of(std::begin(kNoLoad), std::end(kNoLoad),
                              [&](std::string_view t) { return text.starts_with(t); }))
        continue;
      kept_.push_back({list.Severities[static_cast<size_t>(i)], mesh, texts_.size(), text.size()});
      texts_ += text;
    }
  }

  // Puts them ahead of the set's own messages (the bearings' and the set checks'; only the first
  // fileNotes, the project file's values out of range, stay before them), leaving out those the
  // set's list already states: the same text, or the same finding in the set's words (the same
  // cause and remedy entry, "Warning: SF<1 (SF-Pi=0.84) !" for "Warning: SF<1 (2) (0.84) !"), and
  // the life table's, which stand once with the bearings'. Only beyond the list's bound (a
  // runaway, never a set's calculation) the lightest and latest give way, and are counted.
  void PutFirst(const LifeTableMessageKeeper& life, int fileNotes) const {
    if (kept_.empty()) return;
    auto& list = foundation::CurrentCalc().CalcMessageList;
    const int setCount = list.Count;
    auto setText = [&](int i) -> std::string_view { return list.Texts[static_cast<size_t>(i) + 1]; };
    // A message of the new list: the set's (index: its place in the set's list) or a mesh's
    // (index: its place in kept_).
    struct Entry {
      MessageSeverity severity;
      bool mesh;
      int index;
    };
    std::vector<Entry> meshes;
    meshes.reserve(kept_.size());
    for (size_t m = 0; m < kept_.size(); ++m) {
      const Kept& k = kept_[m];
      const std::string_view text = Text(k), name = MeshNames[static_cast<size_t>(k.mesh)];
      if (life.Keeps(text)) continue;
      bool stated = false;
      for (int i = 0; i < setCount && !stated; ++i)
        stated = IsNamed(setText(i), text, name) || SameHelpKey(setText(i), text);
      // The same text of another mesh differs in its name: only a mesh's own text is the same.
      if (stated || std::any_of(meshes.begin(), meshes.end(), [&](const Entry& e) {
            const Kept& other = kept_[static_cast<size_t>(e.index)];
            return other.mesh == k.mesh && Text(other) == text;
          }))
        continue;
      meshes.push_back({k.severity, true, static_cast<int>(m)});
    }
    if (meshes.empty()) return;
    // The project file's notes, which lead the set's list, stay ahead.
    const int notes = std::clamp(fileNotes, 0, setCount);
    std::vector<Entry> all;
    all.reserve(static_cast<size_t>(setCount) + meshes.size());
    for (int i = 0; i < notes; ++i) all.push_back({list.Severities[static_cast<size_t>(i) + 1], false, i});
    all.insert(all.end(), meshes.begin(), meshes.end());
    for (int i = notes; i < setCount; ++i) all.push_back({list.Severities[static_cast<size_t>(i) + 1], false, i});
    while (all.size() > static_cast<size_t>(foundation::kMaxCalcMessages)) {
      auto weight = [&](const Entry& e) {
        return foundation::CalcMessageWeight(e.severity,
                                             e.mesh ? Text(kept_[static_cast<size_t>(e.index)]) : setText(e.index));
      };
      size_t out = 0;
      for (size_t i = 1; i < all.size(); ++i)
        if (weight(all[i]) <= weight(all[out])) out = i;
      all.erase(all.begin() + static_cast<std::ptrdiff_t>(out));
      ++list.LeftOut;
    }
    // The set's texts move to their new places; a mesh's is formed where it stands.
    std::vector<std::string> own(static_cast<size_t>(setCount));
    for (int i = 0; i < setCount; ++i) own[static_cast<size_t>(i)] = std::move(list.Texts[static_cast<size_t>(i) + 1]);
    list.Count = static_cast<uint16_t>(all.size());
    for (size_t p = 0; p < all.size(); ++p) {
      std::string& slot = list.Texts[p + 1];
      const Entry& e = all[p];
      list.Severities[p + 1] = e.severity;
      if (!e.mesh) {
        slot = std::move(own[static_cast<size_t>(e.index)]);
        continue;
      }
      const Kept& k = kept_[static_cast<size_t>(e.index)];
      const std::string_view name = MeshNames[static_cast<size_t>(k.mesh)];
      slot.assign(Text(k));
      slot += " (";
      slot += name;
      slot += ')';
    }
  }

 private:
  // The cause and remedy file finds a message by its first 14 characters.
  static constexpr size_t kHelpKeyLength = 14;
  struct Kept {
    MessageSeverity severity;
    int32_t mesh;
    size_t offset, length;  // of its text in texts_, as listed, prefix included
  };
  std::string_view Text(const Kept& k) const { return std::string_view(texts_).substr(k.offset, k.length); }
  // Whether listed is text with the mesh's name, "text (name)".
  static bool IsNamed(std::string_view listed, std::string_view text, std::string_view name) {
    return listed.size() == text.size() + name.size() + 3 && listed.starts_with(text) &&
           listed.substr(text.size(), 2) == " (" && listed.substr(text.size() + 2, name.size()) == name &&
           listed.back() == ')';
  }
  // Whether two texts have the same cause and remedy entry: the same first 14 characters (a
  // shorter text: the same text).
  static bool SameHelpKey(std::string_view a, std::string_view b) {
    if (a.size() >= kHelpKeyLength && b.size() >= kHelpKeyLength)
      return std::memcmp(a.data(), b.data(), kHelpKeyLength) == 0;
    return a.substr(0, kHelpKeyLength) == b.substr(0, kHelpKeyLength);
  }
  std::vector<Kept> kept_;
  std::string texts_;
};

// What the set's own steps said after the last mesh's pair calculation (the planet pair's angles,
// the backlash, the planet loads: guarded maths), kept for the set's list, which starts anew for the
// bearings and the checks; nothing is copied when they said nothing.
class SetStepMessages {
 public:
  // Takes the list's texts from index first on.
  void Take(int first) {
    const auto& list = foundation::CurrentCalc().CalcMessageList;
    for (int i = std::max(first, 1); i <= list.Count; ++i)
      kept_.push_back({list.Severities[static_cast<size_t>(i)], list.Texts[static_cast<size_t>(i)]});
  }
  // Puts them into the set's list, each once (the project file's notes are named again anyway).
  void PutBack() const {
    for (const auto& [severity, text] : kept_) foundation::KeepCalcMessage(severity, text);
  }

 private:
  std::vector<std::pair<MessageSeverity, std::string>> kept_;
};

// Values of the members as typed (0: none, the calculation forms it), which the meshes' pair
// calculations may replace: the rim diameter Di where it does not lie inside the root circle, or
// where the ring's rim lies outside its outer diameter dB; a chamfer wider than 0.4 b; a mesh's
// pinion shaft dsh larger than the pinion's root circle (DIN 3990 takes the root).
struct TypedMemberValues {
  MemberArray<Real> di{};
  MemberArray<Real> bcha{};
  MeshArray<Real> dsh{};

  static TypedMemberValues Now() {
    return {Doc().GearSet.di, Doc().GearSet.bcha, Doc().GearSet.dsh};
  }
  // Keeps each typed value the meshes replaced for the project file and the next calculation (the
  // ring's diameter also where only its sign changed).
  void Hold() const {
    const qir1type& g = Doc().GearSet;
    ReplacedTypedValues& replaced = Doc().TypedValuesReplaced;
    for (int k = 1; k <= 5; ++k) {
      if (di[k] != 0 && g.di[k] != di[k]) replaced.di[k] = {di[k], true};
      if (bcha[k] != 0 && g.bcha[k] != bcha[k]) replaced.bcha[k] = {bcha[k], true};
    }
    for (int m = 1; m <= 4; ++m)
      if (dsh[m] != 0 && g.dsh[m] != dsh[m]) replaced.dsh[m] = {dsh[m], true};
  }
  // A warning for each typed value the meshes replaced, naming the member, the field and both
  // values. The ring's diameters are negative in the calculation, whichever sign was typed.
  void NameReplaced() const {
    const qir1type& g = Doc().GearSet;
    for (int k = 1; k <= 5; ++k) {
      const char* member = MemberNames[static_cast<size_t>(k)];
      if (di[k] != 0 && std::fabs(g.di[k]) != std::fabs(di[k]))
        AddCalcMessage(MessageSeverity::Warning, std::string("Di of ") + member + " " + Replacement(di[k], g.di[k]));
      if (bcha[k] != 0 && g.bcha[k] != bcha[k])
        AddCalcMessage(MessageSeverity::Warning,
                       std::string("chamfer of ") + member + " " + Replacement(bcha[k], g.bcha[k]));
    }
    for (int m = 1; m <= 4; ++m)
      if (dsh[m] != 0 && g.dsh[m] != dsh[m])
        AddCalcMessage(MessageSeverity::Warning, std::string("dsh of ") + MeshNames[static_cast<size_t>(m)] + " " +
                                                     Replacement(dsh[m], g.dsh[m]));
  }
};

// The inputs a set calculation forms where they are left empty, as they stood before it; what it
// formed from an empty one is kept in the document's FormedValues when the calculation ends,
// wherever it stops, so that the next calculation and a save start again from the empty input.
class FormedInputsRecorder {
 public:
  FormedInputsRecorder() {
    ForEachFormableInput(
        FormableInputsOf(&Doc()),
        [](FormedWhen, const auto* field, ReplacedValue& was) { was.typed = static_cast<Real>(*field); },
        before_);
  }
  FormedInputsRecorder(const FormedInputsRecorder&) = delete;
  FormedInputsRecorder& operator=(const FormedInputsRecorder&) = delete;
  ~FormedInputsRecorder() {
    FormedInputValues& f = Doc().FormedValues;
    f = {};
    const ReplacedValue* previous = nullptr;  // the row before, as recorded now
    ForEachFormableInput(
        FormableInputsOf(&Doc()),
        [&previous](FormedWhen when, const auto* field, const ReplacedValue& was, ReplacedValue& formed) {
          const Real now = static_cast<Real>(*field);
          bool held = false;
          switch (when) {
            case FormedWhen::Empty:
              held = was.typed == 0 && now != was.typed;
              break;
            case FormedWhen::EmptyOrNegative:
              held = was.typed <= 0 && now != was.typed;
              break;
            case FormedWhen::WithBearingSpan:
              held = previous != nullptr && previous->held && now != was.typed;
              break;
            case FormedWhen::WithCutterCount:
              held = previous != nullptr && previous->held;
              break;
          }
          if (held) formed = {was.typed, true};
          previous = &formed;
        },
        before_, f);
  }

 private:
  FormedInputValues before_;  // each input's value before the calculation, in `typed`
};

}  // namespace

namespace {

// The set calculation; without rated only its layout: the checks of the inputs, the kinematics, the
// centre distances and each mesh's geometry, up to the first fatal message.
void CalcSet(bool rated) {
  foundation::CurrentCalc().FatalFlag = 0;
  foundation::ResetCalcMessages();
  Doc().BearingRowFailed = {};
  // Each calculation starts from what the user typed, and forms and names a replacement again.
  PutBackTypedValues(Doc().TypedValuesReplaced, &Doc().GearSet);
  Doc().TypedValuesReplaced = {};
  // What the last calculation formed where the user left an input empty is formed again, from what
  // it follows now (a rim from a bore typed since, a pinion shaft from the root of another module).
  PutBackFormedValues(&Doc());
  // The application factors are the set's, whichever mesh a look left in the pair record.
  PutBackSetFactors(Doc().SetFactors, &Doc().PairOperatingData);
  Doc().SetFactors = {};
  const FormedInputsRecorder formedInputs;
  TakeSwitchedInputsAsKept();
  GearSetDataRecord& s = Doc().GearSetData;
  qir1type& g = Doc().GearSet;
  PairWorkRecord& w = Doc().PairWorkData;

  // The set is rated for the drive its report prints: what the n/T/P choice derives, and the
  // speed of a locked shaft, follow from what is typed.
  FormDerivedDriveValues(&s, Doc().PairOperatingData.NPTInputMode);
  ReportLoadedValues(0);
  if (FatalSet() || !CheckNegativeInputs()) return;
  if (!CheckDriveDefinition()) return;
  // No torque follows from a power without an input speed: with the torque derived, or of 0 (to be
  // formed from the power and the speed).
  if ((Doc().PairOperatingData.NPTInputMode == kDerivedTorque || s.TIn == 0) && s.nIn == 0 && s.PIn != 0) {
    Fatal("n in = 0: T in cannot follow from P in !");
    return;
  }
  if (!(w.mn > 0)) {
    Fatal(w.mn == 0 ? "mn = 0 !" : "mn = " + foundation::RealStr(w.mn) + " !");
    return;
  }
  if (w.PlanetCount < 1) {
    Fatal("planet pairs q = " + std::to_string(w.PlanetCount) + " !");
    return;
  }
  for (int k = 1; k <= 5; ++k) {
    if (g.z[k] == 0) {
      Fatal(std::string("no. of teeth z of ") + MemberNames[k] + " = 0 !");
      return;
    }
  }
  if (g.z[kMemberH] > 0) g.z[kMemberH] = -g.z[kMemberH];
  for (int k = 1; k <= 5; ++k) {
    // b <= 0 is the default face width, as the dimensions form takes it.
    if (g.b[k] <= 0) g.b[k] = DefaultFaceWidth(k, w.mn);
  }
  s.InnerStage.zRing = s.OuterStage.zRing = g.z[kMemberH];
  s.InnerStage.zSun = g.z[kMemberSi];
  s.OuterStage.zSun = g.z[kMemberSe];
  s.InnerStage.i0 = -static_cast<Real>(s.InnerStage.zRing) / s.InnerStage.zSun;
  s.OuterStage.i0 = static_cast<Real>(s.OuterStage.zRing) / s.OuterStage.zSun;
  w.alphaNRad = foundation::DegToRad(w.alpha);
  w.betaRad = foundation::DegToRad(w.beta);
  w.mt = w.mn / std::cos(w.betaRad);

  CalcSetKinematics();
  if (FatalSet()) return;
  if (!CloseCentreDistances()) return;
  CalcSetTorques();
  SetHandsOfHelix();
  // The ring-gear cutter is settled before the meshes, whose strength reads it.
  if (w.CutterToothCount == 0) {
    w.CutterToothCount = DefaultCutterToothCount();
    w.CutterProfileShift = DefaultCutterProfileShift();
  }

  // The life table's messages of the meshes' spectra (a row it does not hold or that cannot be
  // used: the planet bearings then go without the spectrum's mean torque) stand with the
  // bearings' messages.
  const LifeTableMessageKeeper lifeMessages;
  MeshMessages meshMessages;
  const TypedMemberValues typed = TypedMemberValues::Now();
  // The spectrum's mean torque the planet bearings take is what a mesh of this calculation
  // evaluated: a set whose meshes roll under none of it (no speed) leaves the bearings the nominal
  // load, whatever an earlier calculation or view left in the pair block.
  Doc().PairOperatingData.MeanTorqueFactor = 1;
  for (int32_t mesh = 1; mesh <= 4; ++mesh) {
    LoadMesh(mesh);
    if (rated) {
      CalcGearPair();
      if (!FatalSet()) meshMessages.Take(mesh);
    } else {
      foundation::CurrentCalc().AbortFlag = 0;
      foundation::ResetCalcMessages();
      CalcPairGeometry();
    }
    if (FatalSet()) {
      typed.Hold();
      NameMeshInMessages(mesh);
      return;
    }
    StoreMesh(mesh);
  }
  typed.Hold();
  if (!rated) return;

  // The list holds the last mesh's messages, taken above; the set's steps add theirs after them.
  // (What the steps before the meshes said, the drive repaired or a ring shift formed, is said by
  // them only when they repair or form; the set's checks state it at every calculation.)
  const int afterMeshes = foundation::CurrentCalc().CalcMessageList.Count;
  SetStepMessages setSteps;
  // The planet pair's angle is computed before the clearance between neighbouring pairs uses it.
  CalcPlanetPairAngles();
  const Real step = GuardedQuotient({MessageSeverity::Error, "q"}, 2 * kPi, w.PlanetCount);
  s.PlanetClearance =
      PlanetTipClearance(step, s.PairAngle, g.da[kMemberPi], g.da[kMemberPe], g.a[1], g.a[3]);
  s.DistanceSPe = std::fabs(g.a[3]) - g.da[kMemberSi] / 2 - g.da[kMemberPe] / 2;
  s.DistancePiH = std::fabs(g.da0[kMemberH]) / 2 - std::fabs(g.a[1]) - g.da0[kMemberPi] / 2;
  s.TOut = s.Tshaft[s.DriveOut];
  CalcSetBacklash();
  CalcPlanetLoads();

  // A "Fatal" message of the set's steps (planet pairs q = 0 among them) stops the calculation: no
  // result is rated on what the message makes wrong. A mesh's own "Fatal" messages that did not
  // stop its pair calculation stand in the report as those of the other meshes do.
  if (FatalSet() || HasFatalMessage(afterMeshes + 1)) {
    foundation::CurrentCalc().FatalFlag = 1;
    return;
  }
  setSteps.Take(afterMeshes + 1);
  foundation::ResetCalcMessages();
  ReportLoadedValues(0);
  // What the project file held outside its range stands first, before the meshes' messages.
  const int fileNotes = foundation::CurrentCalc().CalcMessageList.Count;
  // A set at rest (no torque typed, none to form from the power and the input speed): its geometry
  // and kinematics stand, but no stress, safety or life is a figure of a load.
  if (s.TIn == 0) AddCalcMessage(MessageSeverity::Warning, "T in = 0: no load, strength and life not rated");
  setSteps.PutBack();
  typed.NameReplaced();
  lifeMessages.PutBack();
  NameEmptyLoadSteps();
  CalcPlanetBearings();
  // The bearing rows' own "Fatal" messages concern their rows only; the set's checks after them
  // are the set's (a full list gives way to them, so they are counted, not looked for by place).
  const int fatalBeforeChecks = FatalMessageCount();
  FillShaftDiameters();
  CalcSetCheckList();
  if (FatalMessageCount() > fatalBeforeChecks) foundation::CurrentCalc().FatalFlag = 1;
  // What the meshes' pair calculations said stands first.
  meshMessages.PutFirst(lifeMessages, fileNotes);
}

}  // namespace

// The list the set's calculation leaves stands heaviest first, each class in the order it came.
void CalcGearSet() {
  CalcSet(true);
  foundation::OrderCalcMessages();
}

bool CalcSetLayout() {
  CalcSet(false);
  foundation::OrderCalcMessages();
  return !FatalSet();
}

void LoadMeshForCalc(int32_t mesh) {
  if (mesh < 1 || mesh > 4) return;
  // Within a set calculation nothing is held as replaced (it starts from what was typed), and the
  // record is loaded as it stands.
  Document& doc = Doc();
  if (doc.TypedValuesReplaced == ReplacedTypedValues{}) {
    LoadMesh(mesh);
    return;
  }
  // The set calculation gives a member's pair calculation what was typed in the first mesh it
  // meshes in; a later mesh of the member gets what the earlier ones formed (a planet's rim settled
  // in its first mesh), which the record holds.
  auto meshes = [](int32_t m, int32_t member) {
    return MeshMemberIndex(m, 1) == member || MeshMemberIndex(m, 2) == member;
  };
  ReplacedTypedValues typed{};
  for (int32_t side = 1; side <= 2; ++side) {
    const int32_t member = MeshMemberIndex(mesh, side);
    bool earlier = false;
    for (int32_t m = 1; m < mesh; ++m) earlier = earlier || meshes(m, member);
    if (earlier || member < 1 || member > 5) continue;
    const auto k = static_cast<size_t>(member);
    typed.di[k] = doc.TypedValuesReplaced.di[k];
    typed.bcha[k] = doc.TypedValuesReplaced.bcha[k];
    typed.dshMember[k] = doc.TypedValuesReplaced.dshMember[k];
  }
  typed.dsh[static_cast<size_t>(mesh)] = doc.TypedValuesReplaced.dsh[static_cast<size_t>(mesh)];
  const qir1type formed = doc.GearSet;
  PutBackTypedValues(typed, &doc.GearSet);
  LoadMesh(mesh);
  doc.GearSet = formed;
}

void RecalcMesh(int32_t mesh) {
  if (mesh < 1 || mesh > 4) return;
  LoadMeshForCalc(mesh);
  CalcGearPair();
}

namespace {

void MeshAloneOnCopy(int32_t mesh, bool drawingValues, const std::function<void()>& onMesh) {
  if (mesh < 1 || mesh > 4) return;
  Document copy = Doc();
  // The mesh is calculated as the set calculation rates it: from the set's application factors.
  PutBackSetFactors(copy.SetFactors, &copy.PairOperatingData);
  {
    const DocumentScope scope(copy);
    RecalcMesh(mesh);
    // Stored on the copy, so that the pair names its own gears; the set's records stay the set's.
    StoreMesh(mesh);
    if (drawingValues) CalcDrawingValues();
    if (onMesh) onMesh();
  }
  TakePairRecords(copy);
}

}  // namespace

void CalcMeshAlone(int32_t mesh, bool drawingValues) { MeshAloneOnCopy(mesh, drawingValues, nullptr); }

void CalcMeshAlone(int32_t mesh, const std::function<void()>& onMesh) { MeshAloneOnCopy(mesh, false, onMesh); }

void RecalcDrawingValues() { CalcDrawingValues(); }

}  // namespace qir8::kernel
