#include "drawings/mesh_sheets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "drawings/gear_tables.h"
#include "drawings/mesh_tables.h"
#include "drawings/tooth_contact.h"
#include "drawings/tooth_profile.h"
#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "kernel/pair_geometry.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"

namespace qir8::drawings {

using foundation::AngleStr;
using foundation::LengthStrFixed;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::RealStrFixed;
using graphics::TAusTabelle;
using kernel::Doc;

namespace {

constexpr Real kTextHeight = 1.2L;
const std::string kBeta = "\xE1";  // OEM beta

bool RingGear2() { return Doc().PairWorkData.z[2] < 0; }

std::string Len(Real v) { return LengthStrFixed(v, 7, 3); }
std::string Num(Real v, int decimals = 3) { return RealStrFixed(v, 7, decimals); }
std::string Stress(Real v) { return foundation::StressStrFixed(v, 6, 0); }
// A pair without load, or with a gear without teeth, has no safety: "-" where the calculation keeps 0.
std::string Safety(Real v) {
  if (kernel::PairCarriesLoad() && !kernel::PairToothMissing()) return RealStrFixed(v, 6, 3);
  return std::string(RealStrFixed(0, 6, 3).size() - 1, ' ') + "-";  // right-aligned as a number
}
std::string Micron(Real v) { return RealStrFixed(v, 6, 1); }
Real Deg(Real rad) { return rad * kDegPerRad; }

// Opens the output and builds the picture blocks; false when cancelled.
bool BeginSheet(uint16_t device) {
  graphics::CadBeginOutput(device);
  if (CurrentCalc().AbortFlag) return false;
  graphics::ResetDiagram();
  graphics::CadBeginDrawingStd();
  graphics::CadTables(2);
  graphics::CadBeginBlocks();
  DrawMeshPictureBlocks();
  BuildMeshPictureBlock();
  graphics::CadEndSection();
  return true;
}

void EndSheet() {
  graphics::CadEndSection();
  graphics::CadEndOutput();
  foundation::ResetCursor();
}

// The calculation's messages as they stood when the sheet began: its message table shows them,
// as the report does. What drawing the picture says (the guarded maths of a tooth outline) is no
// message of the calculation and stands in no table.
class CalculationMessages {
 public:
  CalculationMessages() : list_(CurrentCalc().CalcMessageList) {}
  void DrawTable(Real x, Real y, Real h, Real maxHeight) const {
    auto& current = CurrentCalc().CalcMessageList;
    std::swap(current, list_);
    graphics::DrawMessageTable(0, x, y, h, maxHeight);
    std::swap(current, list_);
  }

 private:
  mutable foundation::CalcMessageListRecord list_;
};

// A row of nominal, minimum and maximum of both gears; the smaller limit goes to the minimum place.
void LimitRow(TAusTabelle& t, const std::string& label, const kernel::GearArray<Real>& nom,
              const kernel::GearArray<Real>& a, const kernel::GearArray<Real>& b, bool withNominal = true) {
  std::string c[7];
  for (int g = 1; g <= 2; ++g) {
    const int k = 1 + 3 * (g - 1);
    if (withNominal) c[k] = Len(nom[g]);
    c[k + 1] = Len(std::min(a[g], b[g]));
    c[k + 2] = Len(std::max(a[g], b[g]));
  }
  t.AddRow(label, c[1], c[2], c[3], c[4], c[5], c[6]);
}

void MeshRow(TAusTabelle& t, const std::string& label, Real nom, Real a, Real b, bool withNominal,
             const std::function<std::string(Real)>& text) {
  t.AddRow(label, withNominal ? text(nom) : "", text(std::min(a, b)), text(std::max(a, b)));
}

void GeometryTables(const std::string& name1, const std::string& name2, const CalculationMessages& messages) {
  const auto& w = Doc().PairWorkData;
  const Real h = kTextHeight;
  DrawBasicRackTable(name1, name2, 133, 66, h);
  DrawMeasurementTable(1, 1, 0, 59, 25, h);
  DrawMeasurementTable(2, 1, 0, 84, 25, h);
  DrawFlankToleranceTable(1, 1, 59, 66, h);
  DrawFlankToleranceTable(2, 1, 75, 66, h);
  messages.DrawTable(125, 26, h, 25);
  {
    TAusTabelle t;
    t.Init(83, 119, h, 7, 7, 0, 0, 0, 0, 0, "");
    t.AddRow("u", Num(w.u));
    t.AddRow("alpha", AngleStr(w.alpha));
    t.AddRow("alpha t", AngleStr(Deg(w.alphat)));
    t.AddRow("beta", AngleStr(w.beta));
    t.AddRow("beta b", AngleStr(Deg(w.betab)));
    t.AddRow("mn", Len(w.mn));
    if (foundation::IsImperial()) t.AddRow("Pn", Num(w.Pn));
    t.AddRow("mt", Len(w.mt));
    t.AddRow("pn", Len(w.pn));
    t.AddRow("pt", Len(w.pt));
    t.AddRow("pbt", Len(w.pbt));
    t.AddRow("pet", Len(w.pet));
    t.AddRow("pen", Len(w.pbn));
    t.AddRow("eps.beta", Num(w.epsbeta));
  }
  {
    TAusTabelle t;
    t.Init(59, 119, h, 7, 7, 7, 0, 0, 0, 0, "", "   " + name1, "   " + name2);
    auto two = [&](const std::string& label, Real a, Real b) { t.AddRow(label, Len(a), Len(b)); };
    t.AddRow("z", foundation::IntStrRight(w.z[1], 7), foundation::IntStrRight(w.z[2], 7));
    two("d", w.d[1], w.d[2]);
    two("db", w.db[1], w.db[2]);
    two("da th", w.daNom[1], w.daNom[2]);
    two("dNa", w.dNa[1], w.dNa[2]);
    two("dNf", w.dNf[1], w.dNf[2]);
    t.AddRow("x", Num(w.x[1], 4), Num(w.x[2], 4));
    two("x  mn", w.x[1] * w.mn, w.x[2] * w.mn);
    two("b", w.b[1], w.b[2]);
    two("bcha", w.bcha[1], w.bcha[2]);
    t.AddRowSpan23("bctr", Len(w.bctr));
    two("b eff", w.beffF[1], w.beffF[2]);
    t.AddRowSpan23("b0eff.", Len(w.beff));
    two("kmn", w.kmn[1], w.kmn[2]);
    two("en", w.en[1], w.en[2]);
    two("et", w.et[1], w.et[2]);
    t.AddRow("zn", Num(w.zn[1]), Num(w.zn[2]));
    t.AddRow("Asn tol", w.ToleranceFieldText[1], w.ToleranceFieldText[2]);
  }
  {
    TAusTabelle t;
    t.Init(99, 119, h, 8, 7, 7, 7, 7, 7, 7, "", " 1 nom", " 1 min", " 1 max", " 2 nom", " 2 min", " 2 max");
    kernel::GearArray<Real> none{};
    LimitRow(t, "Asn", none, w.Asni, w.Asne, false);
    LimitRow(t, "sn", w.snNom, w.snMin, w.snMax);
    LimitRow(t, "st", w.stNom, w.stMin, w.stMax);
    LimitRow(t, "san", w.san, w.sanmin, w.sanmax);
    LimitRow(t, "sat", w.sat, w.satmin, w.satmax);
    {
      std::string c[7];
      for (int g = 1; g <= 2; ++g) {
        c[2 + 3 * (g - 1)] = Num(std::min(w.xemin[g], w.xemax[g]), 4);
        c[3 + 3 * (g - 1)] = Num(std::max(w.xemin[g], w.xemax[g]), 4);
      }
      t.AddRow("xe", c[1], c[2], c[3], c[4], c[5], c[6]);
      // The finishing stock: nominal and minimum the stock, maximum the stock with its tolerance.
      t.AddRow("q", Len(w.q[1]), Len(w.q[1]), Len(w.q[1] + w.Aq[1]), Len(w.q[2]), Len(w.q[2]),
               Len(w.q[2] + w.Aq[2]));
      std::string v[7];
      for (int g = 1; g <= 2; ++g) {
        v[2 + 3 * (g - 1)] = Num(std::min(w.xevmin[g], w.xevmax[g]), 4);
        v[3 + 3 * (g - 1)] = Num(std::max(w.xevmin[g], w.xevmax[g]), 4);
      }
      t.AddRow("xev", v[1], v[2], v[3], v[4], v[5], v[6]);
    }
    LimitRow(t, "dw", w.dw, w.dwMin, w.dwMax);
    LimitRow(t, "df", w.dfNom, w.df, w.dfLimit);
    LimitRow(t, "dFf", w.dFf, w.dFfmin, w.dFfmax);
    LimitRow(t, "da", w.daNom, w.damin, w.da);
    LimitRow(t, "dFa", none, w.dFamin, w.dFamax, false);
    LimitRow(t, "dNa", w.dNa, w.dNaLow, w.dNaHigh);
    LimitRow(t, "c", w.ck, w.ckmin, w.ckmax);
    LimitRow(t, "h", w.h, w.hmin, w.hmax);
    t.AddRow("jt", "", Len(w.jtmin), Len(w.jtmax), "", Len(w.jtmin), Len(w.jtmax));
    // Tip of gear 1 and root of gear 2 at E, root of gear 1 and tip of gear 2 at A; the range holds
    // the nominal value, so that the printed nominal stands between its printed limits.
    auto zeta = [&](const std::string& label, int i1, int i2) {
      const kernel::SlidingRange r1 = kernel::SlidingAtPathEnd(i1), r2 = kernel::SlidingAtPathEnd(i2);
      t.AddRow(label, Num(r1.nominal), Num(r1.min), Num(r1.max), Num(r2.nominal), Num(r2.min), Num(r2.max));
    };
    zeta("zeta a", 3, 2);
    zeta("zeta f", 1, 4);
  }
  {
    TAusTabelle t;
    t.Init(92, 66, h, 8, 8, 8, 8, 0, 0, 0, "", " nom", " min", " max");
    const auto len = [](Real v) { return Len(v); };
    const auto num = [](Real v) { return Num(v); };
    const auto ang = [](Real v) { return AngleStr(Deg(v)); };
    t.AddRow("a", Len(w.a), Len(w.a), Len(w.a));
    MeshRow(t, "Aa", 0, w.Aai, w.Aae, false, len);
    MeshRow(t, "Tsn", 0, w.Tsn[1], w.Tsn[2], false, len);
    MeshRow(t, "jt", 0, w.jtmin, w.jtmax, false, len);
    MeshRow(t, "alfa wt", w.alphawt, w.alphawtMin, w.alphawtMax, true, ang);
    MeshRow(t, "g alfa", w.galpha, w.galphaAmin, w.galphaAmax, true, len);
    MeshRow(t, "g alfa A", w.galA, w.galAAmin, w.galAAmax, true, len);
    MeshRow(t, "g alfa E", w.galE, w.galEAmin, w.galEAmax, true, len);
    MeshRow(t, "eps.alfa", w.epsalpha, w.epsalphaAmin, w.epsalphaAmax, true, num);
    MeshRow(t, "eps.gamma", w.epsgamma, w.epsgammaAmin, w.epsgammaAmax, true, num);
  }
}

std::string MethodSheetName(int16_t code) {
  switch (code) {
    case 1: return "DIN 3990 part 1 - 3";
    case 2: return "DIN 3990 part 41";
    case 3: return "self-defined factors";
    case 4: return "ISO 6336";
    default: return "";
  }
}

void StrengthTables(const std::string& name1, const std::string& name2, const CalculationMessages& messages) {
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  const Real h = kTextHeight;
  const int16_t method = w.CalcMethodCode;
  const bool lifeInput = o.LifeFactorMode == 1;
  const std::string su = foundation::StressUnit(), lu = foundation::LengthUnit();
  // A pair that is not rated (a gear without teeth) forms no stress, factor, safety or life: "-"
  // stands for each, whatever an earlier calculation left in the pair block. The factors typed by
  // hand (method 3) are inputs and stand as typed.
  const bool rated = !kernel::PairToothMissing();
  const bool factorsShown = rated || method == 3;
  const auto stress = [rated](Real v) { return rated ? Stress(v) : Unformed(Stress(v)); };
  const auto formed = [](bool shown, const std::string& number) { return shown ? number : Unformed(number); };
  DrawDriveTable(name1, name2, 129, 119, h);
  DrawMaterialTable(name1, name2, 129, 108, h);
  {
    TAusTabelle t;
    t.Init(60, 119, h, 45, 5, 6, 6, 0, 0, 0, "CALCULATION METHOD:  " + MethodSheetName(method), "",
           "  " + name1, "  " + name2);
    t.AddRow("Sigma-FG = SigmaFE * YNT * YdrelT * YRrelT * YX * YA", su, stress(w.SigmaFG[1]),
             stress(w.SigmaFG[2]));
    t.AddRow(method == 4 ? "Sigma-F0 = Ft /(b*mn) * YF * YS(g)* Y" + kBeta + " * YB * YDT"
                         : "Sigma-F0 = Ft / (b*mn) * YF * YS * Y" + kBeta,
             su, stress(w.SigmaF0[1]), stress(w.SigmaF0[2]));
    t.AddRow("Sigma-F = Sigma-F0 * KA * Kv * KF" + kBeta + " * KFalfa", su, stress(w.SigmaF[1]),
             stress(w.SigmaF[2]));
    t.AddRow("SF = Sigma-FG / Sigma-F", "SF", Safety(o.SF[1]), Safety(o.SF[2]));
    t.AddRow("");
    t.AddRowSpan34("Sigma-H0 = ZH * ZE * Zeps * Z" + kBeta + " * sqrt(Ft /(d1*b)*(u+1)/u))", su,
                   stress(w.SigmaH0));
    t.AddRow("Sigma-HG = SigmaHlim * ZNT * ZL * Zv * ZR * ZW * ZX", su, stress(w.SigmaHG[1]),
             stress(w.SigmaHG[2]));
    t.AddRowSpan34("Sigma-HC = Sigma-H0 * sqrt(KA * Kv * KH" + kBeta + " * KHalfa)", su, stress(w.SigmaHC));
    t.AddRow("Sigma-H1,2 = (ZB,ZD) * Sigma-H0 * sqrt(KA*Kv*KH" + kBeta + "*KHalfa)", su,
             stress(w.SigmaH[1]), stress(w.SigmaH[2]));
    t.AddRow("SH1,2 = Sigma-HG1,2 / Sigma-H1,2", "SH", Safety(o.SH[1]), Safety(o.SH[2]));
    // As the printout of the mesh says it.
    for (int g = 1; g <= 2; ++g)
      if (kernel::PairGearToothMissing(g))
        t.AddRow("not rated: gear " + foundation::IntStr(g) + " has no tooth (sn <= 0)");
  }
  {
    TAusTabelle t;
    t.Init(88, 90, h, 6, 4, 7, 7, 0, 0, 0, " Z", "", "  " + name1, "  " + name2);
    t.AddRowSpan34("b eff", lu, Len(w.beff));
    t.AddRow("d1", lu, Len(w.d[1]));
    t.AddRowSpan34("u", "", Num(w.u));
    if (method == 4) t.AddRowSpan34("ZD", "", formed(rated, Num(w.ZD)));
    if (lifeInput) t.AddRow("ZNT", "", Num(o.ZNT[1]), Num(o.ZNT[2]));
    t.AddRow("ZX", "", formed(factorsShown, Num(w.ZX[1])), formed(factorsShown, Num(w.ZX[2])));
  }
  DrawZFactorsTable(88, 71, h);
  DrawKFactorsTable(116, 90, h);
  DrawForcesTable(140, 90, h);
  DrawBeddingTable(88, 44, h);
  DrawDimensionsTable(88, 26, h);
  DrawGearValuesTable(name1, name2, 104, 23.8L, h);
  // The table grows down from y 40 to the sheet's foot: its rows stay above it.
  messages.DrawTable(126, 40, h, 38);
  {
    TAusTabelle t;
    t.Init(60, 90, h, 6, 4, 7, 7, 0, 0, 0, "Y", "", "   " + name1, "   " + name2);
    // shown: whether the row's values are this calculation's (or typed); else "-".
    auto two = [&](const std::string& label, const std::string& unit, Real a, Real b, bool shown = true) {
      t.AddRow(label, unit, formed(shown, Num(a)), formed(shown, Num(b)));
    };
    t.AddRow("b eff", lu, Len(w.beffF[1]), Len(w.beffF[2]));
    t.AddRowSpan34("mn", lu, Len(w.mn));
    two("YF", "", w.YF[1], w.YF[2], factorsShown);
    if (method != 3) {
      two("sFn", lu, w.sFn[1], w.sFn[2], rated);
      two("rhoF", lu, w.rhoF[1], w.rhoF[2], rated);
      two("hFe", lu, w.hFe[1], w.hFe[2], rated);
      two("al.Fen", foundation::AngleUnit(), Deg(w.alFen[1]), Deg(w.alFen[2]), rated);
      two("xeF", "", w.xeF[1], w.xeF[2], rated);
    }
    two("YS", "", w.YS[1], w.YS[2], factorsShown);
    if (w.GrindingNotch) {
      two("tg/rg", "", w.tgrg[1], w.tgrg[2]);
      // Only ISO 6336 forms the notched stress correction factor.
      two("YSg", "", w.YSg[1], w.YSg[2], rated && method == 4);
    }
    two("qs", "", w.qs[1], w.qs[2], rated);
    t.AddRowSpan34("Y" + kBeta, "", formed(factorsShown, Num(w.Ybeta)));
    if (method == 4) {
      two("YB", "", w.YB[1], w.YB[2], rated);
      t.AddRowSpan34("YDT", "", formed(rated, Num(w.YDT)));
    }
    two("YdrelT", "", w.YdrelT[1], w.YdrelT[2], factorsShown);
    two("YRrelT", "", w.YRrelT[1], w.YRrelT[2], factorsShown);
    two("YX", "", w.YX[1], w.YX[2], factorsShown);
    two("Np", "", o.Np[1], o.Np[2]);
    two("e", "", o.e[1], o.e[2]);
    two("YA", "", w.YA[1], w.YA[2], factorsShown);
    if (lifeInput) two("YNT", "", o.YNT[1], o.YNT[2]);
  }
  {
    TAusTabelle t;
    t.Init(60, 33, h, 7, 5, 6, 6, 0, 0, 0, " K, Y, Z", "", "  " + name1, "  " + name2);
    const std::string mu = foundation::MicronUnit();
    t.AddRow("RzZ", mu, Micron(w.RzZ[1]), Micron(w.RzZ[2]));
    t.AddRow("RzY", mu, Micron(w.RzY[1]), Micron(w.RzY[2]));
    t.AddRowSpan34("nue50", "mm2/s", Num(w.Visc50, 1));
    t.AddRowSpan34("c gamma", "N/mm", formed(rated, Num(w.cgamma, 2)));
    t.AddRowSpan34("m red", "kg/mm", formed(rated, Num(w.mred, 5)));
    t.AddRow("nE", "1/min", formed(rated, Num(w.nE[1], 0)), formed(rated, Num(w.nE[2], 0)));
    t.AddRowSpan34("nS", "", formed(rated, Num(w.nS)));
    if (method != 3) {
      if (method != 2) t.AddRowSpan34("fsh", mu, formed(rated || w.InputFsh, Micron(w.fsh)));
      t.AddRowSpan34("fma", mu, formed(rated || w.InputFma, Micron(w.fma)));
      t.AddRowSpan34("fH" + kBeta + "5", mu, Micron(w.fHbeta5));
      t.AddRowSpan34("F" + kBeta + "x", mu, formed(rated, Micron(w.Fbetax)));
      t.AddRowSpan34("F" + kBeta + "y", mu, formed(rated, Micron(w.Fbetay)));
    }
  }
  {
    TAusTabelle t;
    t.Init(133, 66, h, 22, 2, 0, 0, 0, 0, 0, " K");
    t.AddRowCheck("crowning", w.Crowning);
    t.AddRowCheck("lapping-in/breaking-in", w.LappingIn);
    if (method == 1 || method == 4) t.AddRowCheck("end relief", w.EndRelief);
    t.AddRowCheck("double helical gearing", w.DoubleHelical);
    if ((method == 1 || method == 4) && !w.InputFsh) t.AddRowCheck("supporting effect", w.SupportingEffect);
    t.AddRowCheck("tooth trace angle correction", w.TraceAngleCorrection);
  }
}

}  // namespace

void DrawMeshPictureBlocks() {
  auto& w = Doc().PairWorkData;
  kernel::CalcToothDrawingGeometry(w.xeMean);
  graphics::CadBeginBlock("EVOLV1");
  DrawToothProfile(1, false);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("EVOLV2");
  DrawToothProfile(2, false);
  graphics::CadEndBlock();
  const Real W = ContactViewHalfWidth(), Y1 = ContactViewBottom(), Y2 = ContactViewTop();
  const Real q = w.dw[1] != 0 ? w.swt[1] / (2 * w.dw[1]) : 0;
  const Real phi = 2 * std::asin(std::clamp(q, Real{-1}, Real{1})) * kDegPerRad;
  graphics::CadBeginBlock("EINGRIF");
  DrawToothContact(true, W, Y1, Y2, phi);
  graphics::CadEndBlock();
}

void MeshPictureScale(Real* e, Real* y0) {
  const auto& w = Doc().PairWorkData;
  const Real W = ContactViewHalfWidth(), Y1 = ContactViewBottom(), Y2 = ContactViewTop();
  const Real s = W != 0 ? 28 / W : 1;
  const Real h = 98 - s * (Y2 - Y1);
  Real scale = 1;
  if (RingGear2()) {
    scale = w.df[2] != 0 ? std::min<Real>(52, h) / std::fabs(w.df[2]) : 1;
  } else {
    const Real span = w.da[1] / 2 + w.a + w.da[2] / 2;
    scale = std::min(span > 0 ? h / span : Real{1}, w.da[2] > 0 ? 52 / w.da[2] : Real{1});
  }
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  *e = scale;
  // Gear 1's circles and centre cross (a tip circle far beyond the reference circle among them)
  // stay above the sheet's lower edge.
  *y0 = RingGear2() ? scale * (-w.d[1] / 2 - w.d[2]) + 5
                    : std::max(scale * w.d[1] / 2 + 5, scale * (std::max(w.da[1], w.d[1]) / 2 + w.mn));
}

void BuildMeshPictureBlock() {
  const Real W = ContactViewHalfWidth(), Y1 = ContactViewBottom(), Y2 = ContactViewTop();
  const Real s = W != 0 ? 28 / W : 1;
  graphics::CadBeginBlock("bild");
  graphics::CadInsert("EINGRIF", W * s + 0.5L, 119.5L - Y2 * s, 0, s, s);
  Real e = 1, y0 = 0;
  MeshPictureScale(&e, &y0);
  DrawMeshPicture(28, y0, e);
  graphics::CadSetLayer(3);
  graphics::CadRectangle(28 - W * e, y0 + Y2 * e, 28 + W * e, y0 + Y1 * e);
  graphics::CadEndBlock();
}

void DrawMeshPicture(Real x, Real y, Real e) {
  const auto& w = Doc().PairWorkData;
  const Real x2 = x, y2 = y + e * w.a;
  const Real d1 = w.d[1], d2 = std::fabs(w.d[2]);
  const Real da1 = w.da[1], da2 = std::fabs(w.da[2]);
  const Real df1 = w.df[1], df2 = std::fabs(w.df[2]);
  graphics::CadSetLayer(1);
  graphics::CadCircle(x, y, e * d1 / 2);
  graphics::CadCircle(x2, y2, e * d2 / 2);
  graphics::CadSetLayer(5);
  graphics::CadCircle(x, y, e * da1 / 2);
  graphics::CadCircle(x2, y2, e * da2 / 2);
  graphics::CadSetLayer(2);
  graphics::CadCircle(x, y, e * df1 / 2);
  graphics::CadCircle(x2, y2, e * df2 / 2);
  graphics::CadSetLayer(1);
  graphics::CadCross(x, y, e * (da1 / 2 + w.mn));
  graphics::CadCross(x2, y2, e * (da2 / 2 + w.mn));
  graphics::CadSetLayer(5);
  // A bore only inside the root circle: one that is not leaves the teeth no rim, and the calculation
  // rates the gear without it ("dB > df").
  const Real dsh1 = w.BodyDiameter[1] < df1 ? w.BodyDiameter[1] : 0;
  const Real dsh2 = w.BodyDiameter[2] < df2 ? w.BodyDiameter[2] : 0;
  if (dsh1 > 0) graphics::CadCircle(x, y, e * dsh1 / 2);
  if (w.di[1] > 0) graphics::CadCircle(x, y, e * w.di[1] / 2);
  if (w.z[2] <= 0) return;
  const Real di2 = w.di[2];
  if (di2 > 0) graphics::CadCircle(x2, y2, e * di2 / 2);
  if (dsh2 > 0) graphics::CadCircle(x2, y2, e * dsh2 / 2);
  // The spoked sketch: only a hub that lies inside the blank's inside diameter leaves room for spokes.
  if (!(dsh2 > 0 && dsh2 < di2)) return;
  const Real t = (df2 - di2) / 2;
  const Real hub = dsh2 + 2 * t;
  if (t <= 0 || hub >= di2) return;
  const Real sw = 0.75L * t;
  graphics::CadCircle(x2, y2, e * hub / 2);
  const Real from = e * (hub / 2 - foundation::ArcHeight(hub / 2, sw));
  const Real to = e * (di2 / 2 - foundation::ArcHeight(di2 / 2, sw));
  const Real half = e * sw / 2;
  // Up, down, right, left; each spoke's two edges parallel to its axis.
  graphics::CadLine(x2 - half, y2 + from, x2 - half, y2 + to);
  graphics::CadLine(x2 + half, y2 + from, x2 + half, y2 + to);
  graphics::CadLine(x2 - half, y2 - from, x2 - half, y2 - to);
  graphics::CadLine(x2 + half, y2 - from, x2 + half, y2 - to);
  graphics::CadLine(x2 + from, y2 - half, x2 + to, y2 - half);
  graphics::CadLine(x2 + from, y2 + half, x2 + to, y2 + half);
  graphics::CadLine(x2 - from, y2 - half, x2 - to, y2 - half);
  graphics::CadLine(x2 - from, y2 + half, x2 - to, y2 + half);
}

void DrawMeshGeometrySheet(uint16_t device, const std::string& name1, const std::string& name2) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  const CalculationMessages messages;
  if (!BeginSheet(device)) return;
  do {
    graphics::CadBeginEntities();
    graphics::CadInsert("bild", 0, 0, 0, 1, 1);
    GeometryTables(name1, name2, messages);
  } while (!graphics::CadLastPass());
  EndSheet();
}

void DrawMeshStrengthSheet(uint16_t device, const std::string& name1, const std::string& name2) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  if (Doc().PairWorkData.z[1] + Doc().PairWorkData.z[2] == 0) {
    foundation::ShowErrorBox("No strength calculation if z2=-z1 !");
    return;
  }
  const CalculationMessages messages;
  if (!BeginSheet(device)) return;
  do {
    graphics::CadBeginEntities();
    graphics::CadInsert("bild", 0, 0, 0, 1, 1);
    StrengthTables(name1, name2, messages);
  } while (!graphics::CadLastPass());
  EndSheet();
}

}  // namespace qir8::drawings
