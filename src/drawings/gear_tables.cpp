#include "drawings/gear_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"

namespace qir8::drawings {

using foundation::IntStr;
using foundation::IntStrRight;
using foundation::LengthStrDec;
using foundation::LengthStrFixed;
using foundation::RealStrFixed;
using kernel::Doc;

namespace {

int32_t Other(int32_t gear) { return gear == 1 ? 2 : 1; }

// Lengths with 3 decimals, as magnitudes.
std::string Len3(Real x) { return LengthStrDec(std::fabs(x), 3); }

}  // namespace

std::string FlankToleranceStandardName() {
  return kernel::Doc().PairOperatingData.QualityStandardCode == 1 ? "ISO 1328" : "DIN 3961";
}

std::string ToothAlignmentText(Real beta, int32_t hand) {
  if (beta == 0) return "     -";
  if (hand == 1) return "right-hand";
  if (hand == 2) return "left-hand";
  return " ";
}

std::string RootDiameterText(int32_t z, Real dfMax, Real dfMin) {
  std::string s = LengthStrDec(std::fabs(dfMax), 2);
  if (z < 0) return s + " +" + LengthStrFixed(dfMax - dfMin, 1, 2);
  return s + " " + LengthStrFixed(dfMin - dfMax, 1, 2);
}

std::string TipDiameterText(int32_t z, Real daMax, Real daMin) {
  std::string s = LengthStrDec(std::fabs(daMax), 3);
  if (z < 0) return s + " +" + LengthStrFixed(daMax - daMin, 1, 3);
  return s + " " + LengthStrFixed(daMin - daMax, 1, 3);
}

std::string ShiftWithToleranceText(Real xeMin, Real xeMax) {
  // The mean and half the range, so that mean - half and mean + half are the two limits.
  return RealStrFixed((xeMin + xeMax) / 2, 1, 3) + "\xF1" +
         RealStrFixed(std::fabs(xeMax - xeMin) / 2, 1, 3);
}

void DrawGearDataTable(int32_t variant, int32_t n, Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  const bool internal = w.z[n] < 0;
  graphics::CadSetLayer(kLayerTable);
  graphics::TAusTabelle t;
  t.Init(x, y, h, 18, 4, 9, 0, 0, 0, 0, Doc().PairDrawingTexts.zname[n] + " " + Doc().PairDrawingTexts.znr[n]);
  t.AddRow("flank tolerance class", "", IntStr(w.Quality[n]) + " " + FlankToleranceStandardName());
  t.AddRow("tolerance zone DIN 3967", "", "  " + w.ToleranceFieldText[n]);
  t.AddRow("normal module", "mn", LengthStrFixed(w.mn, 6, 3));
  // Signed as stored; the label marks the internal gear's sign, as the shift rows below do.
  t.AddRow(internal ? "no. of teeth (-)" : "no. of teeth", "z", IntStrRight(w.z[n], 9));
  t.AddRow("pressure angle", "alfa", RealStrFixed(w.alpha, 6, 3));
  // The gear's addendum is the tool's dedendum and the other way round.
  t.AddRow("addendum", "ha", RealStrFixed(w.hfP0mn[n], 2, 3) + " * m");
  t.AddRow("dedendum", "hf", RealStrFixed(w.haP0mn[n], 2, 3) + " * m");
  t.AddRow("helix angle", "beta", RealStrFixed(w.beta, 6, 3));
  t.AddRow("tooth alignment", "", ToothAlignmentText(w.beta, w.HelixHand[n]));
  t.AddRow("pitch circle diameter", "d", LengthStrFixed(std::fabs(w.d[n]), 6, 3));
  // The tip diameter with its tolerance ("127.904 +0.137") is longer than its 9-character cell
  // holds at the table's text width: this row alone is written narrower.
  t.SetTextWidth(0.6L * h);
  t.AddRow("tip diameter", "da", TipDiameterText(w.z[n], w.da[n], w.damin[n]));
  t.SetTextWidth(0.75L * h);
  t.AddRow("root diameter", "df", RootDiameterText(w.z[n], w.df[n], w.dfLimit[n]));
  t.AddRow("base diameter", "db", LengthStrFixed(std::fabs(w.db[n]), 6, 3));
  t.AddRow("tip diameter utilizable", "dNa", LengthStrFixed(std::fabs(w.dNa[n]), 6, 3));
  t.AddRow("root diameter utilizable", "dNf", LengthStrFixed(std::fabs(w.dNf[n]), 6, 3));
  t.AddRow(internal ? "profile shift coeff.(-)" : "profile shift coeff.", "x",
           RealStrFixed(w.x[n], 5, 4));
  t.AddRow(internal ? "gen.addend.modif.coef.(-)" : "gen.addend.modif.coef.", "xe",
           ShiftWithToleranceText(w.xemin[n], w.xemax[n]));
  t.AddRow("normal space width", "en", LengthStrFixed(w.en[n], 6, 3));
  t.AddRow("normal tooth thickn.", "sn", LengthStrFixed(w.snNom[n], 6, 3));
  t.AddRow("center distance", "a", LengthStrFixed(std::fabs(w.a), 6, 3));
  if (variant == 1) {
    t.AddRow("no complem.gear", "", Doc().PairDrawingTexts.znr[Other(n)]);
    t.AddRow("no. of teeth complem.gear", "z", IntStrRight(w.z[Other(n)], 9));
  }
}

void DrawMeasurementTable(int32_t n, int32_t variant, int32_t flag, Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  const bool internal = w.z[n] < 0;
  graphics::CadSetLayer(kLayerTable);
  graphics::TAusTabelle t;
  if (variant == 1)
    t.InitMode(1, x, y, h, 16, 6, 7, 7, 0, 0, 0, "", Doc().PairDrawingTexts.znr[n], "premach.", "fin.");
  else
    t.InitMode(0, x, y, h, 16, 6, 6, 6, 0, 0, 0, "measurement", "", "premach.", "fin.");
  Real kMaxQ = w.MdKqMax[n], kMax = w.MdKMax[n], kMinQ = w.MdKqMin[n], kMin = w.MdKMin[n];
  Real wMaxQ = w.WqMax[n], wMax = w.WMax[n], wMinQ = w.WqMin[n], wMin = w.WMin[n];
  if (internal) {
    std::swap(kMaxQ, kMinQ);
    std::swap(kMax, kMin);
    std::swap(wMaxQ, wMinQ);
    std::swap(wMax, wMin);
  }
  t.AddRow("ball diameter", "DM", Len3(w.Dm[n]), Len3(w.Dm[n]));
  if (flag != 1) t.AddRow("dim.ov/betw.balls", "MK nom", "", LengthStrDec(std::fabs(w.MdK[n]), 4));
  t.AddRow("dim.ov/betw.balls", "MK max", Len3(kMaxQ), Len3(kMax));
  t.AddRow("dim.ov/betw.balls", "MK min", Len3(kMinQ), Len3(kMin));
  // A count, like the lengths a magnitude: an internal gear's k is stored negative.
  const std::string k = IntStrRight(std::abs(w.k[n]), 6);
  t.AddRow("no. of teeth measured", "k", k, k);
  if (flag != 1) t.AddRow("span measure", "W nom", "", LengthStrDec(std::fabs(w.W[n]), 4));
  t.AddRow("span measure", "W max", Len3(wMaxQ), Len3(wMax));
  t.AddRow("span measure", "W min", Len3(wMinQ), Len3(wMin));
}

void DrawFlankToleranceTable(int32_t n, int32_t variant, Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  const bool iso = kernel::Doc().PairOperatingData.QualityStandardCode == 1;
  const std::string name = FlankToleranceStandardName();
  graphics::TAusTabelle t;
  if (variant == 1)
    t.InitMode(1, x, y, h, 22, 7, 6, 0, 0, 0, 0, "", IntStr(w.Quality[n]) + "  " + name);
  else
    t.InitMode(0, x, y, h, 22, 6, 6, 0, 0, 0, 0,
               "flank tolerances " + IntStr(w.Quality[n]) + " to " + name);
  struct Entry {
    const char* label;
    const char* symbol;
    Real micrometres;
  };
  const Entry isoRows[] = {
      {"Cumulat. pitch tolerance, total", "FpT", w.FpT[n]},
      {"Single pitch tolerance", "fpT", w.fpT[n]},
      {"Profile tolerance, total", "FalfaT", w.FalphaT[n]},
      {"Profile form tolerance", "ffalfaT", w.ffalphaT[n]},
      {"Profile slope tolerance", "fHalfaT", w.fHalphaT[n]},
      {"Helix tolerance, total", "FbetaT", w.FbetaT[n]},
      {"Helix form tolerance, total", "ffbetaT", w.ffbetaT[n]},
      {"Helix slope tolerance", "fHbetaT", w.fHbetaT[n]},
      {"Single flank compos.tol.,total", "FisT", w.FisT[n]},
      {"Sing.flank comp.tol.,tooth-to-t.", "fisT", w.fisT[n]},
      {"Adjacent pitch difference tol.", "fuT", w.fuT[n]},
      {"Runout tolerance", "FrT", w.FrT[n]},
  };
  const Entry dinRows[] = {
      {"radial composite deviation", "Fi''", w.Fi[n]},
      {"tooth-to-tooth rad.comp.dev.", "fi''", w.fi[n]},
      {"profile form tolerance", "ff", w.ffalphaT[n]},
      {"profile slope tolerance", "fHalfa", w.fHalphaT[n]},
      {"profile tolerance, total", "Ff", w.FalphaT[n]},
      {"helix form tolerance", "fbef", w.ffbetaT[n]},
      {"helix slope tolerance", "fHbe", w.fHbetaT[n]},
      {"helix tolerance, total", "Fbe", w.FbetaT[n]},
      {"single pitch tolerance", "fp", w.fpT[n]},
      {"adjacent pitch difference", "fu", w.fuT[n]},
      {"cumulative pitch tol.tot.", "Fp", w.FpT[n]},
      {"runout tolerance", "Fr", w.FrT[n]},
  };
  for (const Entry& e : iso ? isoRows : dinRows)
    t.AddRow(e.label, e.symbol, LengthStrFixed(e.micrometres / 1000, 1, 3));
}

void DrawMeasurementBlock(int32_t n) {
  if (foundation::CurrentCalc().FatalFlag) return;
  const auto& w = Doc().PairWorkData;
  auto l3 = [](Real v) { return LengthStrDec(v, 3); };
  graphics::CadSetLayer(kLayerTable);
  graphics::TAusTabelle t;
  t.Init(0, 100, 3.5L, 27, 9, 9, 0, 0, 0, 0, "measurement   (" + Doc().PairDrawingTexts.znr[n] + ")",
         "premach.", "fin.");
  // The upper and lower limit: an internal gear's as magnitudes, the larger one the upper limit,
  // as the gear-set report gives them.
  const bool internal = w.z[n] < 0;
  auto upper = [&](Real lo, Real hi) { return l3(internal ? std::max(std::fabs(lo), std::fabs(hi)) : hi); };
  auto lower = [&](Real lo, Real hi) { return l3(internal ? std::min(std::fabs(lo), std::fabs(hi)) : lo); };
  t.AddRow("pin diameter DM", l3(w.Dm[n]), l3(w.Dm[n]));
  t.AddRow("dim.ov/betw.pins  MdR theor.", "", LengthStrDec(w.MdR[n], 4));
  t.AddRow("dim.ov/betw.pins  MdR max.", upper(w.MdRqMin[n], w.MdRqMax[n]), upper(w.MdRMin[n], w.MdRMax[n]));
  t.AddRow("dim.ov/betw.pins  MdR min.", lower(w.MdRqMin[n], w.MdRqMax[n]), lower(w.MdRMin[n], w.MdRMax[n]));
  t.AddRow("ball diameter DM", l3(w.Dm[n]), l3(w.Dm[n]));
  t.AddRow("dim.ov/betw.balls  MdK theor.", "", LengthStrDec(w.MdK[n], 4));
  t.AddRow("dim.ov/betw.balls  MdK max.", upper(w.MdKqMin[n], w.MdKqMax[n]), upper(w.MdKMin[n], w.MdKMax[n]));
  t.AddRow("dim.ov/betw.balls  MdK min.", lower(w.MdKqMin[n], w.MdKqMax[n]), lower(w.MdKMin[n], w.MdKMax[n]));
  t.AddRow("no. of teeth measured k", IntStrRight(w.k[n], 6), IntStrRight(w.k[n], 6));
  t.AddRow("span measure W theor.", "", LengthStrDec(w.W[n], 4));
  t.AddRow("span measure W max.", upper(w.WqMin[n], w.WqMax[n]), upper(w.WMin[n], w.WMax[n]));
  t.AddRow("span measure W min.", lower(w.WqMin[n], w.WqMax[n]), lower(w.WMin[n], w.WMax[n]));
}

void DrawRollAngleTable(int32_t n, Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  const Real db = std::fabs(w.db[n]);
  graphics::TAusTabelle t;
  t.Init(x, y, h, 8, 8, 8, 0, 0, 0, 0, Doc().PairDrawingTexts.znr[n], "DIA." + foundation::LengthUnit(),
         "ROLL" + foundation::AngleUnit());
  const struct {
    const char* symbol;
    Real diameter;
  } rows[] = {
      {"da", w.da[n]}, {"dFa", w.dFamax[n]}, {"dNa", w.dNa[n]}, {"d", w.d[n]}, {"dNf", w.dNf[n]}};
  for (const auto& r : rows) {
    // Magnitudes: a ring gear's diameters are stored negative.
    const Real d = std::fabs(r.diameter);
    t.AddRow(r.symbol, LengthStrFixed(d, 3, 2), RealStrFixed(kernel::RollAngleDeg(d, db), 3, 2));
  }
}

}  // namespace qir8::drawings
