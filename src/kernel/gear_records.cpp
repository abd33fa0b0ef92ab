// The kernel's name tables and the records' start values.
#include "kernel/document.h"
#include "kernel/gear_records.h"

#include <numbers>

namespace qir8::kernel {

const std::array<const char*, 6> MemberNames = {"", "Si", "Pi", "Pe", "H", "Se"};
const std::array<const char*, 5> MeshNames = {"", "Si-Pi", "Pi-Pe", "Pe-H", "Se-Pe"};
const std::array<const char*, 5> ShaftNames = {"", "Si", "C", "H", "Se"};
const std::array<const char*, 3> StageNames = {"", "i(+)", "e(-)"};
const std::array<const char*, 3> PlanetNames = {"", "Pi", "Pe"};
const std::array<const char*, 9> MaterialClassNames = {"",
                                                       "Low carbon steel (St)",
                                                       "Case-hardening steel (Eh)",
                                                       "Heat-treatable steel (V)",
                                                       "Nodular cast iron GGG (perl.,bai.)",
                                                       "Nodular cast iron GGG (ferritic)",
                                                       "Gray-cast iron (GG)",
                                                       "Black malleable cast iron (GTS perl.)",
                                                       "others ..."};
const std::array<const char*, 8> HeatTreatmentNames = {"none",
                                                       "heat-treated (V)",
                                                       "case-hardened (Eh)",
                                                       "induction-hardened (IF)",
                                                       "flame-hardened (IF)",
                                                       "gas-nitrided (NT)",
                                                       "bath-nitrided (NT)",
                                                       "nitrocar.(NV)"};
const std::array<const char*, 8> HeatTreatmentShortNames = {
    "none",        "heat-treat.", "case-hard.", "ind.hard.",
    "flame-hard.", "gas-nitr.",   "bath-nitr.", "nitrocarb."};
const std::array<const char*, 4> HelixHandNames = {"", "right-hand", "left-hand", "free"};
const std::array<const char*, 2> QualityStandardNames = {"DIN 3961", "ISO 1328"};
const std::array<const char*, 12> ToleranceSeriesNames = {"",   "a", "ab", "b", "bc", "c",
                                                          "cd", "d", "e",  "f", "g",  "h"};
const std::array<const char*, 10> ToleranceSeriesJsNames = {"",     "js 4", "js 5", "js 6", "js 7",
                                                            "js 8", "js 9", "js10", "js11", " "};
const std::array<const char*, 5> CalcMethodNames = {"", "DIN 3990-1,2,3", "DIN 3990-41",
                                                    "Input K,Y,Z", "ISO 6336:2006-2008"};
const std::array<const char*, 5> ReferenceProfileNames = {
    "", "haP0/mn=1.25  raP0/mn=0.25  hfP0/mn=1", "haP0/mn=1.25  raP0/mn=0.38  hfP0/mn=1",
    "haP0/mn=1.4  raP0/mn=0.4  al.pr=6deg  hfP0/mn=1", "..."};

namespace {

template <class A, class V>
void FillFrom1(A* array, const V& value) {
  for (size_t i = 1; i < array->size(); ++i) (*array)[i] = value;
}

// The reference-rack profile a gear starts with, in the set and in the pair blocks alike.
template <class Block>
void StandardToolProfile(Block* b) {
  FillFrom1(&b->alprP0, 6.0L);
  FillFrom1(&b->alkP0, 45.0L);
  FillFrom1(&b->hfP0mn, 1.0L);
  FillFrom1(&b->rhoaP0mn, 0.25L);
  FillFrom1(&b->haP0mn, 1.25L);
  FillFrom1(&b->prP0mn, 0.02L);
  FillFrom1(&b->hFfP0mn, 0.8L);
}

}  // namespace

void PairOperatingStartValues() {
  PairOperatingRecord& o = Doc().PairOperatingData;
  o = PairOperatingRecord{};
  o.MaterialClass = {0, 1, 1};
  o.HeatTreatment = {0, 1, 1};
  o.MaterialRow = {0, 31, 19};
  FillFrom1(&o.rho, 7.8L);
  FillFrom1(&o.E, 206000.0L);
  FillFrom1(&o.nue, 0.3L);
  FillFrom1(&o.SigmaHlim, 1500.0L);
  FillFrom1(&o.SigmaFE, 800.0L);
  FillFrom1(&o.HB, 740.0L);
  FillFrom1(&o.e, 1.0L);
  o.KAH = 1;
  o.KAF = 1;
  o.NPTInputMode = 2;
  FillFrom1(&o.YNT, 1.0L);
  FillFrom1(&o.ZNT, 1.0L);
  o.QualityStandardCode = 1;
  o.GearName1 = "gear 1";
  o.GearName2 = "gear 2";
  o.LifeRow = 1;
  o.KAFspectrum = 1;
  o.KAHspectrum = 1;
  o.MeanTorqueFactor = 1;
}

void LifeRecordStartValues() {
  Doc().LifeRecord = QIRLIFE_Record{};
  Doc().LifeRecord.N0F = 1000;
  Doc().LifeRecord.NnF = 3000000;
  Doc().LifeRecord.pF = 8.7;
  Doc().LifeRecord.N0H = 100000;
  Doc().LifeRecord.NnH = 50000000;
  Doc().LifeRecord.pH = 8.7;
}

void GearSetStartValues() {
  GearSetDataRecord& s = Doc().GearSetData;
  s = GearSetDataRecord{};
  s.DriveIn = kShaftSi;
  s.DriveOut = kShaftC;
  s.DriveControlled = kShaftH;
  s.DriveFree = kShaftSe;
  s.nIn = 1000;
  s.PIn = 0.155L;
  s.Kgamma = 1;
  s.CarrierForm = 1;

  qir1type& g = Doc().GearSet;
  g = qir1type{};
  FillFrom1(&g.ToolProfileCode, int16_t{1});
  g.z = {0, 26, 19, 16, -80, 47};
  FillFrom1(&g.AaCode, 4);
  StandardToolProfile(&g);
  FillFrom1(&g.ToolName, std::string(12, ' '));
  FillFrom1(&g.AllowanceSeries, int16_t{8});
  FillFrom1(&g.ToleranceSeries, int16_t{5});
  FillFrom1(&g.Quality, 6);
  FillFrom1(&g.Dm, 12.0L);
  FillFrom1(&g.RzZ, 5.0L);
  FillFrom1(&g.RzY, 5.0L);
  FillFrom1(&g.ZD, 1.0L);
  FillFrom1(&g.ZL, 1.0L);
  FillFrom1(&g.Zv, 1.0L);
  FillFrom1(&g.ZR, 1.0L);
  FillFrom1(&g.b, 10.0L);
  FillFrom1(&g.YA, 1.0L);
  FillFrom1(&g.MaterialClass, int16_t{1});
  FillFrom1(&g.HeatTreatment, int16_t{1});
  FillFrom1(&g.MaterialRow, int16_t{31});
  FillFrom1(&g.rho, 7.8L);
  FillFrom1(&g.E, 206000.0L);
  FillFrom1(&g.nue, 0.3L);
  FillFrom1(&g.SigmaHlim, 1500.0L);
  FillFrom1(&g.SigmaFE, 800.0L);
  FillFrom1(&g.HB, 740.0L);
  g.e = {0, 3, 2, 2, 3, 3};
  g.Np = {0, 0, 1, 1, 0, 0};
  FillFrom1(&g.beff, 10.0L);
  FillFrom1(&g.ContactPattern, int16_t{1});
  FillFrom1(&g.BearingArrangement, int16_t{1});
  FillFrom1(&g.l1, 100.0L);
  FillFrom1(&g.YNT, 1.0L);
  FillFrom1(&g.ZNT, 1.0L);
}

void PairWorkStartValues() {
  PairWorkRecord& w = Doc().PairWorkData;
  w = PairWorkRecord{};
  FillFrom1(&w.AllowanceSeries, int16_t{8});
  FillFrom1(&w.ToleranceSeries, int16_t{5});
  FillFrom1(&w.ToolProfileCode, int16_t{1});
  StandardToolProfile(&w);
  FillFrom1(&w.ToolName, std::string(10, ' '));
  FillFrom1(&w.Quality, 6);
  FillFrom1(&w.ToleranceFieldText, std::string("6 e 27"));
  FillFrom1(&w.Dm, 12.0L);
  FillFrom1(&w.b, 88.0L);
  FillFrom1(&w.YA, 1.0L);
  FillFrom1(&Doc().PairOperatingData.e, 1.0L);
  w.InvolutePointCount = 20;
  w.FilletResolution = 30;
  w.RingShapeCount = 200;
  w.ToothShapeCount = 30;
  w.DrawPlanetCount = 3;
  ClearPairDrawingTexts();
}

void PairWorkUnitStartValues() {
  PairWorkRecord& w = Doc().PairWorkData;
  w.mn = 6.5L;
  w.z = {0, 16, 58};
  w.x = {0, 0.52L, 0.57L};
  w.da = {0, 124, 400};
  w.alpha = 20;
  w.beta = 9;
  w.beff = 88;
  w.a = 250;
  w.u = 1;
  w.CentreDistanceTolName = "js11";
  w.CentreDistanceTolCode = 4;
  FillFrom1(&w.RzZ, 5.0L);
  FillFrom1(&w.RzY, 5.0L);
  w.Crowning = w.LappingIn = w.EndRelief = w.DoubleHelical = w.SupportingEffect =
      w.TraceAngleCorrection = 'N';
  w.dsh = 95;
  w.ContactPattern = 1;
  w.BearingArrangement = 1;
  w.l1 = 300;
  w.ZD = 1;
  FillFrom1(&w.HelixHand, int16_t{3});
  w.PlanetCount = 3;
  w.CalcMethodCode = 4;
  w.ZL = w.Zv = w.ZR = 1;
  w.Visc50 = 100;
  w.Pn = 3.908L;
  FillFrom1(&w.DiameterInputMode, int16_t{2});
  w.YDT = 1;
  w.rho15 = 0.9L;
  w.TOil = 80;

  PairOperatingRecord& o = Doc().PairOperatingData;
  FillFrom1(&o.MaterialClass, int16_t{2});
  FillFrom1(&o.HeatTreatment, int16_t{2});
  FillFrom1(&o.MaterialName, std::string("17CrNiMo6"));
  FillFrom1(&o.HB, 740.0L);
  o.n[1] = 1500;
  o.P = 500;
  o.KAH = 1;
  o.KAF = 1;
}

void View3DStartValues() {
  constexpr Real pi = std::numbers::pi_v<Real>;
  Doc().View3DDefaults.Values = {1.0L, 0, 0, 1.0L, -1.0L, -1.0L};
  Doc().View3DDefaults.Angles = {-pi / 12, pi / 2, 7 * pi / 6};
  Doc().View3DDefaults.Switch1 = 1;
  Doc().View3DDefaults.Values2 = {};
  Doc().View3DDefaults.Switch2 = 1;
}

void KernelStartValues() {
  PairOperatingStartValues();
  LifeRecordStartValues();
  GearSetStartValues();
  PairWorkStartValues();
  PairWorkUnitStartValues();
  View3DStartValues();
}

void ClearPairDrawingTexts() { Doc().PairDrawingTexts = PairDrawingTextsRecord{}; }

void FetchSetLoadSpectrum() {
  const int32_t count = Doc().PairOperatingData.LoadSpectrumCount;
  for (int32_t i = 0; i <= count && i < kLoadSpectrumSize; ++i) {
    Doc().PairOperatingData.LoadSpectrumItems[i] = Doc().GearSetData.StoredLoadSpectrum[i];
  }
}

void StoreSetLoadSpectrum() {
  const int32_t count = Doc().PairOperatingData.LoadSpectrumCount;
  for (int32_t i = 0; i <= count && i < kLoadSpectrumSize; ++i) {
    Doc().GearSetData.StoredLoadSpectrum[i] = Doc().PairOperatingData.LoadSpectrumItems[i];
  }
}

namespace {
// The records get their start state when the program starts, before main.
const bool kStartValuesApplied = (KernelStartValues(), true);
}  // namespace

}  // namespace qir8::kernel
