// The program-wide records of the calculation kernel: the whole Ravigneaux set (`GearSetData` with
// the set record `GearSet`), the pair currently loaded (`PairWorkData`, `PairOperatingData`,
// `PairDrawingTexts`), the chosen life-table row (`LifeRecord`), the 3-D view defaults and the name
// tables. They live for the whole run; the start routines below give them their start state (run
// once at program start, in the order of KernelStartValues). Nothing here does I/O or asks the
// user.
//
// Index conventions (arrays keep the 1-based numbering of the domain; entry 0 is unused unless
// said):
//   per member  [1..5]  1 Si, 2 Pi, 3 Pe, 4 H, 5 Se        (MemberArray)
//   per mesh    [1..4]  1 Si-Pi, 2 Pi-Pe, 3 Pe-H, 4 Se-Pe  (MeshArray)
//   per shaft   [1..4]  1 Si, 2 C, 3 H, 4 Se               (ShaftArray)
//   per gear    [1..2]  gear 1 (fewer teeth), gear 2 (the ring gear when internal)  (GearArray)
//   drawing texts [0..5] with 0 the whole set.
// Units: mm, N, N/mm², Nm, kW, 1/min, m/s, °C; `alpha`, `beta` and the tool angles in degrees,
// every derived angle of the pair in radians. An internal gear has a negative tooth count and
// negative diameters, and an internal pair a negative centre distance.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/user_dialogs.h"
#include "kernel/bearing_records.h"

namespace qir8::kernel {

using foundation::Real;

template <class T>
using MemberArray = std::array<T, 6>;  // [1..5]
template <class T>
using MeshArray = std::array<T, 5>;  // [1..4]
template <class T>
using ShaftArray = std::array<T, 5>;  // [1..4]
template <class T>
using GearArray = std::array<T, 3>;            // [1..2]
using TextArray = std::array<std::string, 6>;  // [0..5]

// Member numbers (MemberIndex), mesh numbers (MeshIndex) and shaft codes (DriveMemberCode).
inline constexpr int kMemberSi = 1, kMemberPi = 2, kMemberPe = 3, kMemberH = 4, kMemberSe = 5;
inline constexpr int kMeshSiPi = 1, kMeshPiPe = 2, kMeshPeH = 3, kMeshSePe = 4;
inline constexpr int kShaftSi = 1, kShaftC = 2, kShaftH = 3, kShaftSe = 4;

inline constexpr int kLoadSpectrumSize = 129;  // items [0..128]

// One item of a load spectrum: load cycles first, torque (Nm) second.
struct LoadSpectrumItem {
  Real N = 0;
  Real T = 0;
  friend bool operator==(const LoadSpectrumItem&, const LoadSpectrumItem&) = default;
};
using LoadSpectrum = std::array<LoadSpectrumItem, kLoadSpectrumSize>;

// One simple planetary stage of the set: InnerStage (Si, C, H) or OuterStage (Se, C, H).
// The three-entry arrays hold sun, carrier and ring in this order (kStageSun, kStageC, kStageRing).
inline constexpr int kStageSun = 0, kStageC = 1, kStageRing = 2;
struct StageRecord {
  Real i0 = 0;              // stationary ratio: inner -zH/zSi ("i(+)"), outer zH/zSe ("e(-)")
  Real PW = 0;              // rolling power, kW
  std::array<Real, 3> T{};  // Nm
  std::array<Real, 3> n{};  // 1/min
  std::array<Real, 3> P{};  // kW
  int32_t zRing = 0;        // stored ring tooth count (negative)
  int32_t zSun = 0;
  friend bool operator==(const StageRecord&, const StageRecord&) = default;
};

// The set record (record type of the whole set's member and mesh data).
struct qir1type {
  TextArray znr{};       // drawing number [0..5]
  TextArray zname{};     // drawing name [0..5]
  TextArray extzname{};  // second drawing name [0..5]
  MemberArray<int16_t> ToolProfileCode{};
  MemberArray<int32_t> z{};  // H stored negative
  MeshArray<Real> a{};
  MeshArray<Real> Aae{};
  MeshArray<Real> Aai{};
  MeshArray<int32_t> AaCode{};
  MemberArray<Real> x{};
  MemberArray<Real> d{};
  MemberArray<Real> da0{};
  MemberArray<Real> df{};
  MemberArray<Real> dfLimit{};
  MemberArray<Real> db{};
  MemberArray<Real> da{};
  MemberArray<Real> dFamax{};
  MemberArray<Real> dFamin{};
  MemberArray<Real> h{};
  MemberArray<Real> hmin{};
  MemberArray<Real> xmin{};
  MemberArray<Real> daNom{};
  MemberArray<Real> dFf{};
  MemberArray<Real> sat{};
  MemberArray<Real> satmin{};
  MemberArray<Real> satmax{};
  MemberArray<Real> ChamferThickness{};
  MemberArray<Real> san{};
  MemberArray<Real> sanmin{};
  MemberArray<Real> sanmax{};
  MemberArray<Real> haP0{};
  MemberArray<Real> rhoaP0{};
  MemberArray<Real> hfP0{};
  MemberArray<Real> alprP0{};  // deg
  MemberArray<Real> prP0{};
  MemberArray<Real> alkP0{};  // deg
  MemberArray<Real> hFfP0{};
  MemberArray<Real> rhofP0{};
  MemberArray<Real> hfP0mn{};
  MemberArray<Real> rhoaP0mn{};
  MemberArray<Real> rhofP0mn{};
  MemberArray<Real> haP0mn{};
  MemberArray<Real> prP0mn{};
  MemberArray<Real> hFfP0mn{};
  MemberArray<Real> zn{};
  MemberArray<Real> dn{};
  MemberArray<Real> en{};
  MemberArray<Real> et{};
  MemberArray<Real> alphaat{};  // deg (radians in the pair)
  MemberArray<Real> snNom{};
  MemberArray<Real> snMin{};
  MemberArray<Real> snMax{};
  MemberArray<Real> stNom{};
  MemberArray<Real> stMin{};
  MemberArray<Real> stMax{};
  MemberArray<Real> ffalphaT{};  // µm, also the following tolerances
  MemberArray<Real> fHalphaT{};
  MemberArray<Real> FalphaT{};
  MemberArray<Real> fpT{};
  MemberArray<Real> fuT{};
  MemberArray<Real> FpT{};
  MemberArray<Real> Fpk{};
  MemberArray<Real> FrT{};
  MemberArray<Real> Rs{};
  MemberArray<Real> FbetaT{};
  MemberArray<Real> fHbetaT{};
  MemberArray<Real> ffbetaT{};
  MemberArray<Real> Fi{};
  MemberArray<Real> fi{};
  MemberArray<Real> FisT{};
  MemberArray<Real> fisT{};
  MemberArray<Real> di{};
  MemberArray<Real> ZX{};
  MemberArray<Real> YX{};
  MemberArray<Real> SigmaFG{};
  MemberArray<std::string> ToolName{};
  MemberArray<Real> kmn{};
  MemberArray<int16_t> AllowanceSeries{};
  MemberArray<int16_t> ToleranceSeries{};
  MemberArray<int32_t> Quality{};
  MemberArray<Real> Asne{};
  MemberArray<Real> Asni{};
  MemberArray<Real> Tsn{};
  MemberArray<Real> q{};
  MemberArray<Real> Aq{};
  MeshArray<Real> jtmin{};
  MeshArray<Real> jtmax{};
  MeshArray<std::string> CentreDistanceTolName{};
  MemberArray<Real> xevmax{};
  MemberArray<Real> xevmin{};
  MemberArray<Real> xemax{};
  MemberArray<Real> xemin{};
  MemberArray<Real> WqMin{};
  MemberArray<Real> WqMax{};
  MemberArray<Real> W{};
  MemberArray<Real> WMin{};
  MemberArray<Real> WMax{};
  MemberArray<int32_t> k{};
  MemberArray<Real> MdKqMin{};
  MemberArray<Real> MdKqMax{};
  MemberArray<Real> MdRqMin{};
  MemberArray<Real> MdRqMax{};
  MemberArray<Real> Dm{};
  MemberArray<Real> MdK{};
  MemberArray<Real> MdR{};
  MemberArray<Real> MdKMin{};
  MemberArray<Real> MdKMax{};
  MemberArray<Real> MdRMin{};
  MemberArray<Real> MdRMax{};
  MemberArray<Real> pairAux5{};
  MeshArray<Real> zetaf1{};
  MeshArray<Real> zetaa2{};
  MeshArray<Real> zetaa1{};
  MeshArray<Real> zetaf2{};
  MemberArray<Real> RzZ{};  // µm
  MemberArray<Real> RzY{};  // µm
  MeshArray<Real> Ft{};
  MeshArray<Real> Fxw{};
  MeshArray<Real> Frw{};
  MeshArray<Real> Fnw{};
  MeshArray<Real> v{};
  MeshArray<Real> Ftw{};
  MeshArray<Real> Kv{};
  MeshArray<Real> KHbeta{};
  MeshArray<Real> KFbeta{};
  MeshArray<Real> KHalpha{};
  MeshArray<Real> KFalpha{};
  MeshArray<Real> ZH{};
  MeshArray<Real> ZB{};
  MeshArray<Real> ZD{};
  MeshArray<Real> ZE{};
  MeshArray<Real> Zeps{};
  MeshArray<Real> Zbeta{};
  MeshArray<Real> ZW{};
  MeshArray<Real> ZL{};
  MeshArray<Real> Zv{};
  MeshArray<Real> ZR{};
  MeshArray<Real> Ybeta{};
  MemberArray<Real> YdrelT{};
  MemberArray<Real> YRrelT{};
  MeshArray<Real> fma{};
  MeshArray<Real> Fmb{};
  MeshArray<Real> fsh{};
  MeshArray<Real> ybeta{};
  MemberArray<int16_t> HelixHand{};
  MemberArray<Real> b{};
  MemberArray<Real> bcha{};
  MemberArray<Real> YA{};
  MeshArray<Real> epsalpha{};
  MeshArray<Real> epsbeta{};
  MeshArray<Real> epsgamma{};
  MeshArray<Real> galpha{};
  MemberArray<Real> swtAngle{};  // rad
  MemberArray<std::string> ToothCorrectionText{};
  MemberArray<int16_t> ToolRow{};
  MeshArray<Real> nS{};
  MemberArray<int16_t> MaterialClass{};
  MemberArray<int16_t> HeatTreatment{};
  MemberArray<int16_t> MaterialRow{};
  MemberArray<std::string> MaterialName{};
  MemberArray<Real> rho{};  // kg/dm³
  MemberArray<Real> E{};
  MemberArray<Real> nue{};
  MemberArray<Real> SigmaHlim{};
  MemberArray<Real> SigmaFE{};
  MemberArray<Real> HB{};
  MemberArray<Real> T{};  // Nm
  MemberArray<Real> n{};  // 1/min
  MemberArray<Real> e{};
  MemberArray<Real> Np{};
  MeshArray<Real> SH1{};
  MeshArray<Real> SH2{};
  MeshArray<Real> SF1{};
  MeshArray<Real> SF2{};
  MeshArray<Real> YF1{};
  MeshArray<Real> YF2{};
  MeshArray<Real> YS1{};
  MeshArray<Real> YS2{};
  MeshArray<Real> dw1{};
  MeshArray<Real> dw2{};
  MeshArray<Real> SigmaH1{};
  MeshArray<Real> SigmaH2{};
  MeshArray<Real> ck1{};
  MeshArray<Real> ck2{};
  MemberArray<int16_t> MemberInputMode{};
  MeshArray<Real> alphawt{};  // deg (radians in the pair)
  MeshArray<Real> beff{};
  MeshArray<int16_t> ContactPattern{};
  MeshArray<int16_t> BearingArrangement{};
  MeshArray<Real> l1{};
  MeshArray<Real> s1{};
  MeshArray<Real> dsh{};
  MeshArray<Real> KAFspectrum{};
  MeshArray<Real> T0F{};
  MeshArray<Real> T0H{};
  MeshArray<Real> TnF{};
  MeshArray<Real> TnH{};
  MemberArray<Real> YNT{};
  MemberArray<Real> ZNT{};
  ShaftArray<Real> ShaftBacklashMin{};  // deg, index DriveMemberCode
  ShaftArray<Real> ShaftBacklashMax{};  // deg
  MemberArray<Real> tgrg{};
  MemberArray<Real> YB{};
  MeshArray<Real> YDT{};
  MeshArray<Real> YSg1{};
  MeshArray<Real> YSg2{};
  MeshArray<Real> alFen1{};  // deg (radians in the pair)
  MeshArray<Real> alFen2{};
  MeshArray<Real> bEffGear1{};
  MeshArray<Real> bEffGear2{};
  MeshArray<Real> bctr{};
  MemberArray<Real> dB{};
  MemberArray<Real> dshMember{};
  // Further load-spectrum results of each mesh, kept beside KAFspectrum .. TnH when a mesh with a
  // load spectrum is stored.
  MeshArray<Real> KAHspectrum{};
  MeshArray<Real> Neq{};
  MeshArray<Real> TeqF{};
  MeshArray<Real> TeqH{};
  MeshArray<Real> T0Feq{};
  MeshArray<Real> T0Heq{};
  MeshArray<Real> TnFeq{};
  MeshArray<Real> TnHeq{};
  MeshArray<Real> Nsum{};
  // The spectrum's verdict of each mesh (see PairOperatingRecord).
  MeshArray<Real> DamageF{};
  MeshArray<Real> DamageH{};
  MeshArray<Real> StaticStepF{};
  MeshArray<Real> StaticStepH{};
  friend bool operator==(const qir1type&, const qir1type&) = default;
};

// The set block: drive definition and kinematic results, stored load spectrum, planet and carrier
// values, the two stage records and two clearances. The set record itself is the global `GearSet`.
struct GearSetDataRecord {
  int16_t DriveIn = 0;          // DriveMemberCode of the input shaft
  int16_t DriveOut = 0;         // output shaft
  int16_t DriveControlled = 0;  // controlled shaft (held or driven at nControlled)
  int16_t DriveFree = 0;        // free shaft
  Real nIn = 0;
  Real nOut = 0;
  Real nControlled = 0;
  Real PIn = 0;  // kW
  Real TIn = 0;  // Nm
  Real TOut = 0;
  Real nPi = 0;
  Real nPe = 0;
  Real nPiC = 0;
  Real nPeC = 0;
  Real nPiBearing = 0;
  Real nPeBearing = 0;
  Real iTotal = 0;
  ShaftArray<Real> Tshaft{};
  ShaftArray<Real> nShaft{};
  ShaftArray<Real> Pshaft{};
  LoadSpectrum StoredLoadSpectrum{};
  std::array<Real, 5> SetBacklash{};  // [1..4] deg: input min, input max, output min, output max
  Real PairAngle = 0;                 // rad
  Real AnglePe = 0;                   // rad
  Real AnglePi = 0;                   // rad
  uint8_t PowerSplit = 0;
  uint8_t DriveDialogFlag = 0;
  uint8_t aConst = 0;
  Real Kgamma = 0;
  Real CarrierValue1 = 0;
  Real CarrierValue2 = 0;
  Real CarrierValue3 = 0;
  Real CarrierValue4 = 0;
  Real CarrierValue5 = 0;
  int16_t CarrierForm = 0;
  GearArray<Real> FlPN{};  // [1] Pi, [2] Pe
  GearArray<Real> FlPm{};
  GearArray<Real> mP{};  // kg
  GearArray<Real> FfP{};
  Real PlanetClearance = 0;
  Real CarrierValue6 = 0;
  StageRecord InnerStage{};
  StageRecord OuterStage{};
  Real DistanceSPe = 0;
  Real DistancePiH = 0;
  friend bool operator==(const GearSetDataRecord&, const GearSetDataRecord&) = default;
};

// The pair currently loaded: geometry, tool, tolerances, measuring sizes, strength factors and
// results, lubricant, drawing values. [1..2] = gear 1, gear 2.
struct PairWorkRecord {
  // Mirrors of the member fields of the set record.
  GearArray<int16_t> ToolProfileCode{};
  GearArray<int32_t> z{};
  GearArray<Real> x{};
  GearArray<Real> d{};
  GearArray<Real> da0{};
  GearArray<Real> df{};
  GearArray<Real> dfLimit{};
  GearArray<Real> db{};
  GearArray<Real> da{};
  GearArray<Real> dFamax{};
  GearArray<Real> dFamin{};
  GearArray<Real> h{};
  GearArray<Real> hmin{};
  GearArray<Real> xmin{};
  GearArray<Real> daNom{};
  GearArray<Real> dFf{};
  GearArray<Real> sat{};
  GearArray<Real> satmin{};
  GearArray<Real> satmax{};
  GearArray<Real> ChamferThickness{};
  GearArray<Real> san{};
  GearArray<Real> sanmin{};
  GearArray<Real> sanmax{};
  GearArray<Real> haP0{};
  GearArray<Real> rhoaP0{};
  GearArray<Real> hfP0{};
  GearArray<Real> alprP0{};
  GearArray<Real> prP0{};
  GearArray<Real> alkP0{};
  GearArray<Real> hFfP0{};
  GearArray<Real> rhofP0{};
  GearArray<Real> hfP0mn{};
  GearArray<Real> rhoaP0mn{};
  GearArray<Real> rhofP0mn{};
  GearArray<Real> haP0mn{};
  GearArray<Real> prP0mn{};
  GearArray<Real> hFfP0mn{};
  GearArray<Real> zn{};
  GearArray<Real> dn{};
  GearArray<Real> en{};
  GearArray<Real> et{};
  GearArray<Real> alphaat{};
  GearArray<Real> snNom{};
  GearArray<Real> snMin{};
  GearArray<Real> snMax{};
  GearArray<Real> stNom{};
  GearArray<Real> stMin{};
  GearArray<Real> stMax{};
  GearArray<Real> ffalphaT{};
  GearArray<Real> fHalphaT{};
  GearArray<Real> FalphaT{};
  GearArray<Real> fpT{};
  GearArray<Real> fuT{};
  GearArray<Real> FpT{};
  GearArray<Real> Fpk{};
  GearArray<Real> FrT{};
  GearArray<Real> Rs{};
  GearArray<Real> FbetaT{};
  GearArray<Real> fHbetaT{};
  GearArray<Real> ffbetaT{};
  GearArray<Real> Fi{};
  GearArray<Real> fi{};
  GearArray<Real> FisT{};
  GearArray<Real> fisT{};
  GearArray<Real> di{};
  GearArray<Real> ZX{};
  // Work hardening factor each gear's permissible contact stress takes (ZW is the factor itself).
  GearArray<Real> ZWGear{};
  GearArray<Real> YX{};
  GearArray<Real> SigmaFG{};
  GearArray<std::string> ToolName{};
  GearArray<Real> kmn{};
  GearArray<int16_t> AllowanceSeries{};
  GearArray<int16_t> ToleranceSeries{};
  GearArray<int32_t> Quality{};
  GearArray<Real> Asne{};
  GearArray<Real> Asni{};
  GearArray<Real> Tsn{};
  GearArray<Real> q{};
  GearArray<Real> Aq{};
  GearArray<Real> xevmax{};
  GearArray<Real> xevmin{};
  GearArray<Real> xemax{};
  GearArray<Real> xemin{};
  GearArray<Real> WqMin{};
  GearArray<Real> WqMax{};
  GearArray<Real> W{};
  GearArray<Real> WMin{};
  GearArray<Real> WMax{};
  GearArray<int32_t> k{};
  GearArray<Real> MdKqMin{};
  GearArray<Real> MdKqMax{};
  GearArray<Real> MdRqMin{};
  GearArray<Real> MdRqMax{};
  GearArray<Real> Dm{};
  GearArray<Real> MdK{};
  GearArray<Real> MdR{};
  GearArray<Real> MdKMin{};
  GearArray<Real> MdKMax{};
  GearArray<Real> MdRMin{};
  GearArray<Real> MdRMax{};
  GearArray<Real> pairAux5{};
  GearArray<Real> RzZ{};
  GearArray<Real> RzY{};
  GearArray<Real> YdrelT{};
  GearArray<Real> YRrelT{};
  GearArray<int16_t> HelixHand{};  // 1 right, 2 left, 3 free
  GearArray<Real> b{};
  GearArray<Real> bcha{};
  GearArray<Real> YA{};
  GearArray<Real> swtAngle{};
  GearArray<std::string> ToothCorrectionText{};
  GearArray<int16_t> ToolRow{};
  GearArray<Real> tgrg{};
  GearArray<Real> YB{};
  GearArray<Real> dB{};

  // Mirrors of the mesh fields of the set record.
  Real a = 0;
  Real jtmin = 0;
  Real jtmax = 0;
  std::string CentreDistanceTolName;
  Real Ft = 0;
  Real Fxw = 0;
  Real Frw = 0;
  Real Fnw = 0;
  Real v = 0;
  Real Ftw = 0;
  Real Kv = 0;
  Real KHbeta = 0;
  Real KFbeta = 0;
  Real KHalpha = 0;
  Real KFalpha = 0;
  Real ZH = 0;
  Real ZB = 0;
  Real ZD = 0;
  Real ZE = 0;
  Real Zeps = 0;
  Real Zbeta = 0;
  Real ZW = 0;
  Real ZL = 0;
  Real Zv = 0;
  Real ZR = 0;
  Real Ybeta = 0;
  Real fma = 0;
  Real Fmb = 0;
  Real fsh = 0;
  Real ybeta = 0;
  Real epsalpha = 0;
  Real epsbeta = 0;
  Real epsgamma = 0;
  Real galpha = 0;
  Real nS = 0;
  Real alphawt = 0;  // rad in the pair (the set record keeps degrees)
  Real beff = 0;
  int16_t ContactPattern = 0;
  int16_t BearingArrangement = 0;
  Real l1 = 0;
  Real s1 = 0;
  Real dsh = 0;
  Real YDT = 0;
  Real bctr = 0;
  // Mirrors of the per-mesh result pairs name1/name2.
  GearArray<Real> zetaf{};
  GearArray<Real> zetaa{};
  GearArray<Real> YF{};
  GearArray<Real> YS{};
  GearArray<Real> dw{};
  GearArray<Real> SigmaH{};
  GearArray<Real> ck{};
  GearArray<Real> YSg{};
  GearArray<Real> alFen{};
  GearArray<Real> beffF{};  // effective face width of each gear (set record: bEffGear1/2)

  // Set-wide values of the pair.
  Real mn = 0;     // normal module
  Real alpha = 0;  // normal pressure angle, deg
  Real beta = 0;   // helix angle, deg
  Real alphaNRad = 0;
  Real betaRad = 0;
  Real mt = 0;
  Real Pn = 0;  // normal diametral pitch, 1/in
  int32_t PlanetCount = 0;
  int16_t CalcMethodCode = 0;
  Real u = 0;
  GearArray<int16_t> DiameterInputMode{};  // 1 ck given, 2 kmn given, 3 da given
  int16_t CentreDistanceTolCode = 0;
  int32_t CutterToothCount = 0;
  Real CutterProfileShift = 0;
  std::string LubricantName;
  Real Visc40 = 0;   // mm²/s
  Real Visc50 = 0;   // mm²/s
  Real Visc100 = 0;  // mm²/s
  Real rho15 = 0;    // kg/dm³
  Real TOil = 0;     // °C
  char Crowning = 'N';
  char LappingIn = 'N';
  char EndRelief = 'N';
  char DoubleHelical = 'N';
  char SupportingEffect = 'N';
  char TraceAngleCorrection = 'N';

  // Input checks and basic quantities.
  GearArray<uint8_t> ChamferFlag{};
  Real alphat = 0;
  Real zg = 0;
  Real zgPrac = 0;

  // Working pressure angle, allowances, root diameters.
  GearArray<std::string> ToleranceFieldText{};
  Real Aae = 0;
  Real Aai = 0;
  Real jnmin = 0;
  Real jnmax = 0;
  Real jrmin = 0;
  Real jrmax = 0;
  Real a0 = 0;
  Real SumXForA = 0;
  Real alphawtMin = 0;
  Real alphawtMax = 0;
  Real betab = 0;
  Real betaw = 0;
  Real cos2betab = 0;
  GearArray<Real> dwMin{};
  GearArray<Real> dwMax{};
  GearArray<Real> dfNom{};
  GearArray<Real> dfTol{};
  GearArray<Real> dMid{};
  Real pn = 0;
  Real pt = 0;
  Real pbt = 0;
  Real pet = 0;
  Real pbn = 0;

  // Tip and form diameters, contact ratios, specific sliding.
  GearArray<Real> damin{};
  GearArray<Real> ckmin{};
  GearArray<Real> ckmax{};
  GearArray<Real> hmax{};
  GearArray<Real> swt{};
  GearArray<Real> dFfmax{};
  GearArray<Real> dFfmin{};
  GearArray<Real> dNa{};
  GearArray<Real> dNaLow{};
  GearArray<Real> dNaHigh{};
  GearArray<Real> epsAlphaPart{};
  GearArray<Real> dNf{};
  Real galphaAmax = 0;
  Real galphaAmin = 0;
  Real galA = 0;
  Real galAAmax = 0;
  Real galAAmin = 0;
  Real galE = 0;
  Real galEAmax = 0;
  Real galEAmin = 0;
  Real epsalphaAmax = 0;
  Real epsalphaAmin = 0;
  Real epsgammaAmax = 0;
  Real epsgammaAmin = 0;
  std::array<Real, 5> zetaMin{};  // [1..4]: A1, A2, E1, E2
  std::array<Real, 5> zetaMax{};
  Real Yint = 0;

  // Quality.
  Real fHbeta5 = 0;

  // Drawing values.
  GearArray<Real> ProtuberanceJoinHeight{};
  int32_t DrawPlanetCount = 0;
  Real DrawChordAngle = 0;  // deg
  GearArray<Real> xeMean{};
  GearArray<Real> xevMean{};
  Real DrawCentreDistance = 0;
  GearArray<Real> DrawToothThickness{};
  GearArray<Real> DrawRootDiameter{};
  GearArray<Real> DrawTipDiameter{};
  GearArray<Real> DrawPitchDiameter{};
  Real DrawChordAngle1 = 0;  // deg
  Real DrawAngleA = 0;       // deg
  Real DrawAngleE = 0;       // deg

  // Tooth-graphics settings of the tooth drawings.
  int32_t InvolutePointCount = 0;
  int32_t FilletResolution = 0;
  int32_t RingShapeCount = 0;
  int32_t ToothShapeCount = 0;
  uint8_t DrawRootCurve = 0;
  uint16_t DrawingConfiguration = 0;
  int32_t PlanetSelection = 0;

  // Gear body values of the drawings: body diameter (bore of an external gear, outer rim of a ring
  // gear, negative for the internal gear; 0 = none), draw switch, ring gear hole pattern.
  GearArray<Real> BodyDiameter{};
  uint8_t DrawBody = 0;
  uint8_t DrawHolePattern = 0;
  int32_t HoleCount = 0;
  Real HoleDiameter = 0;
  Real HoleCircleDiameter = 0;

  // Strength: switches, flags, forces, stresses, factors.
  int16_t StrengthShiftMode = 0;  // profile shift of the tooth root, 0..6
  uint8_t InputFsh = 0;
  uint8_t InputFma = 0;
  uint8_t GrindingNotch = 0;
  uint8_t PrintIntermediateValues = 0;
  uint8_t CrowningFlag = 0;
  uint8_t LappingInFlag = 0;
  uint8_t EndReliefFlag = 0;
  uint8_t DoubleHelicalFlag = 0;
  uint8_t SupportingEffectFlag = 0;
  uint8_t TraceAngleCorrectionFlag = 0;
  GearArray<Real> xeF{};
  Real SigmaH0 = 0;
  Real SigmaHC = 0;
  GearArray<Real> SigmaHG{};
  GearArray<Real> SigmaF0{};
  GearArray<Real> SigmaF{};
  GearArray<Real> m{};  // kg
  GearArray<Real> J{};  // kg·m²
  Real cPrime = 0;
  Real cgamma = 0;
  Real mred = 0;
  GearArray<Real> nE{};
  Real Ftb = 0;
  Real Kprime = 0;
  Real Fbetax = 0;
  Real Fbetay = 0;
  Real Yeps = 0;
  Real yalpha = 0;
  GearArray<Real> sFn{};
  GearArray<Real> rhoF{};
  GearArray<Real> hFe{};
  GearArray<Real> qs{};
  GearArray<Real> rhoPrime{};
  friend bool operator==(const PairWorkRecord&, const PairWorkRecord&) = default;
};

// Materials, torques, speeds, power, life and load-spectrum data of the current pair.
struct PairOperatingRecord {
  GearArray<int16_t> MaterialClass{};
  GearArray<int16_t> HeatTreatment{};
  GearArray<int16_t> MaterialRow{};
  GearArray<std::string> MaterialName{};
  GearArray<Real> rho{};
  GearArray<Real> E{};
  GearArray<Real> nue{};
  GearArray<Real> SigmaHlim{};
  GearArray<Real> SigmaFE{};
  GearArray<Real> HB{};
  GearArray<Real> T{};  // Nm
  GearArray<Real> n{};  // 1/min
  GearArray<Real> e{};
  GearArray<Real> Np{};
  GearArray<Real> SH{};
  GearArray<Real> SF{};
  GearArray<Real> YNT{};
  GearArray<Real> ZNT{};
  Real P = 0;  // kW
  Real KAF = 0;
  Real KAH = 0;
  int16_t NPTInputMode = 0;
  int32_t LifeFactorMode = 0;
  int32_t QualityStandardCode = 0;
  uint8_t LoadCurveFlag = 0;
  std::string GearName1;
  std::string GearName2;
  int32_t LifeRow = 0;
  int32_t LoadSpectrumCount = 0;
  Real KAFspectrum = 0;
  Real KAHspectrum = 0;
  Real Neq = 0;
  Real TeqF = 0;
  Real TeqH = 0;
  Real T0F = 0;
  Real T0H = 0;
  Real TnF = 0;
  Real TnH = 0;
  Real T0Feq = 0;
  Real T0Heq = 0;
  Real TnFeq = 0;
  Real TnHeq = 0;
  Real Nsum = 0;
  // Miner's damage of the spectrum on the pair's own life lines (the weaker gear's sum of each
  // step's cycles over the cycles its line gives at the step's torque; steps past a static limit
  // left out), tooth root and flank; above 1 the gear fails within one pass of the spectrum.
  Real DamageF = 0;
  Real DamageH = 0;
  // The first load step (its number in the spectrum) whose torque lies beyond the static limit of
  // the tooth root or the flank, where the tooth fails at once; 0 when none.
  Real StaticStepF = 0;
  Real StaticStepH = 0;
  LoadSpectrum LoadSpectrumItems{};
  int32_t KAFromSpectrum = 0;
  int32_t AutoMeasuringSizes = 0;
  Real MeanTorqueFactor = 0;
  int32_t LoadSpectrumLogView = 0;
  Real HBmin = 0;
  GearArray<Real> tH1{};  // h
  GearArray<Real> tH2{};
  GearArray<Real> tF{};
  GearArray<Real> NLH1{};
  GearArray<Real> NLH2{};
  GearArray<Real> NLF{};
  friend bool operator==(const PairOperatingRecord&, const PairOperatingRecord&) = default;
};

struct PairDrawingTextsRecord {
  GearArray<std::string> znr{};
  GearArray<std::string> zname{};
  GearArray<std::string> extzname{};
  friend bool operator==(const PairDrawingTextsRecord&, const PairDrawingTextsRecord&) = default;
};

// One row of the life table.
struct QIRLIFE_Record {
  std::string MaterialClassText;
  int32_t N0F = 0;
  int32_t NnF = 0;
  double pF = 0;
  int32_t N0H = 0;
  int32_t NnH = 0;
  double pH = 0;
  friend bool operator==(const QIRLIFE_Record&, const QIRLIFE_Record&) = default;
};

// Start values of the 3-D view, in the order the configuration file stores them.
struct View3DDefaultsRecord {
  std::array<Real, 6> Values{};
  std::array<Real, 3> Angles{};  // rad
  uint8_t Switch1 = 0;
  std::array<Real, 5> Values2{};
  uint8_t Switch2 = 0;
  friend bool operator==(const View3DDefaultsRecord&, const View3DDefaultsRecord&) = default;
};

// Name tables (texts in the OEM code page).
extern const std::array<const char*, 6> MemberNames;              // [0..5]
extern const std::array<const char*, 5> MeshNames;                // [0..4]
extern const std::array<const char*, 5> ShaftNames;               // [0..4], index DriveMemberCode
extern const std::array<const char*, 3> StageNames;               // [0..2]
extern const std::array<const char*, 3> PlanetNames;              // [1..2]
extern const std::array<const char*, 9> MaterialClassNames;       // [0..8]
extern const std::array<const char*, 8> HeatTreatmentNames;       // [0..7]
extern const std::array<const char*, 8> HeatTreatmentShortNames;  // [0..7]
extern const std::array<const char*, 4> HelixHandNames;           // [1..3]
extern const std::array<const char*, 2> QualityStandardNames;     // [0..1]
extern const std::array<const char*, 12> ToleranceSeriesNames;    // [1..11] "a" .. "h"
extern const std::array<const char*, 10> ToleranceSeriesJsNames;  // [1..9] "js 4" .. "js11", " "
extern const std::array<const char*, 5> CalcMethodNames;          // [0..4]
extern const std::array<const char*, 5> ReferenceProfileNames;    // [0..4]

// Start routines, run once at program start in this order by KernelStartValues:
// PairOperatingStartValues, LifeRecordStartValues, GearSetStartValues, PairWorkStartValues followed
// by PairWorkUnitStartValues (which overrides several operating values), View3DStartValues.
void PairOperatingStartValues();
void LifeRecordStartValues();
void GearSetStartValues();
void PairWorkStartValues();
void PairWorkUnitStartValues();
void View3DStartValues();
void KernelStartValues();
// Every global record of the kernel to its start value: KernelStartValues, the drawing texts, the
// planet-bearing block, the hardness conversion and the material and tool rows last picked.
void ResetKernelRecords();
void ClearPairDrawingTexts();

// Copies items 0..LoadSpectrumCount of the stored spectrum into the working spectrum (nothing when
// the count is negative), and back.
void FetchSetLoadSpectrum();
void StoreSetLoadSpectrum();

}  // namespace qir8::kernel
