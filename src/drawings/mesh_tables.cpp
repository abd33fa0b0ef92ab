#include "drawings/mesh_tables.h"

#include <cmath>

#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
#include "graphics/aus_tabelle.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/tooth_thickness.h"

namespace qir8::drawings {

using foundation::LengthStr;
using foundation::LengthStrFixed;
using foundation::LengthUnit;
using foundation::RealStrFixed;
using graphics::TAusTabelle;
using kernel::Doc;

namespace {

std::string Factor(Real v) { return RealStrFixed(v, 3, 3); }
std::string Length3(Real v) { return LengthStrFixed(v, 3, 3); }
std::string Length2(Real v) { return LengthStrFixed(v, 3, 2); }
std::string Fix32(Real v) { return RealStrFixed(v, 3, 2); }
std::string Letter(int16_t n) {
  const int code = 96 + n;
  const char c = code >= 32 && code < 127 ? static_cast<char>(code) : ' ';
  return foundation::PadLeft(std::string(1, c), 5);
}

}  // namespace

std::string Unformed(const std::string& number) {
  return std::string(number.size() > 1 ? number.size() - 1 : 0, ' ') + "-";
}

std::string MaterialNote(const std::string& name) {
  const size_t open = name.find('(');
  if (open == std::string::npos) return "";
  const size_t close = name.find(')', open + 1);
  return name.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

void DrawBasicRackTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  if ((w.prP0mn[1] != 0 && w.ChamferFlag[1] && w.q[1] > 0) || w.Aq[1] > 0) h *= 0.88L;
  TAusTabelle t;
  t.Init(x, y, h, 8, 4, 6, 6, 0, 0, 0, "basic rack", "", "  " + name1, "  " + name2);
  const std::string lu = LengthUnit(), au = foundation::AngleUnit();
  t.AddRow("hfP0/mn", "", Factor(w.hfP0mn[1]), Factor(w.hfP0mn[2]));
  t.AddRow("hfP0=ha", lu, Length3(w.hfP0[1]), Length3(w.hfP0[2]));
  t.AddRow("haP0/mn", "", Factor(w.haP0mn[1]), Factor(w.haP0mn[2]));
  t.AddRow("haP0=hf", lu, Length3(w.haP0[1]), Length3(w.haP0[2]));
  t.AddRow("raP0/mn", "", Factor(w.rhoaP0mn[1]), Factor(w.rhoaP0mn[2]));
  t.AddRow("raP0=rf", lu, Length3(w.rhoaP0[1]), Length3(w.rhoaP0[2]));
  t.AddRow("rfP0/mn", "", Factor(w.rhofP0mn[1]), Factor(w.rhofP0mn[2]));
  t.AddRow("rfP0=ra", lu, Length3(w.rhofP0[1]), Length3(w.rhofP0[2]));
  if (w.prP0mn[1] != 0 || w.prP0mn[2] != 0) {
    t.AddRow("prP0/mn", "", Factor(w.prP0mn[1]), Factor(w.prP0mn[2]));
    t.AddRow("pr", lu, Length3(w.prP0[1]), Length3(w.prP0[2]));
    t.AddRow("al.prP0", au, Factor(w.alprP0[1]), Factor(w.alprP0[2]));
  }
  if (w.ChamferFlag[1] || w.ChamferFlag[2]) {
    t.AddRow("hFfP0/mn", "", Factor(w.hFfP0mn[1]), Factor(w.hFfP0mn[2]));
    t.AddRow("hFfP0", lu, Length3(w.hFfP0[1]), Length3(w.hFfP0[2]));
    t.AddRow("al.kP0", au, Factor(w.alkP0[1]), Factor(w.alkP0[2]));
  }
  if (w.q[1] > 0 || w.q[2] > 0 || w.Aq[1] > 0 || w.Aq[2] > 0) {
    t.AddRow("q", lu, Length3(w.q[1]), Length3(w.q[2]));
    t.AddRow("q tol", lu, "+" + LengthStr(w.Aq[1]), "+" + LengthStr(w.Aq[2]));
  }
}

void DrawDriveTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h) {
  const auto& o = Doc().PairOperatingData;
  TAusTabelle t;
  t.Init(x, y, h, 6, 6, 8, 8, 0, 0, 0, "drive", "", "   " + name1, "   " + name2);
  const std::string p = RealStrFixed(o.P, 5, 3);
  t.AddRow("P", "kW", p, p);
  t.AddRow("T", foundation::TorqueUnit(), foundation::TorqueStrFixed(o.T[1], 6, 1),
           foundation::TorqueStrFixed(o.T[2], 6, 1));
  t.AddRow("n", "1/min", foundation::RealStrWidth(o.n[1], 8), foundation::RealStrWidth(o.n[2], 8));
}

void DrawMaterialTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h) {
  const auto& o = Doc().PairOperatingData;
  TAusTabelle t;
  t.Init(x, y, h, 8, 4, 8, 8, 0, 0, 0, "MATERIAL", "", "   " + name1, "   " + name2);
  const std::string n1 = MaterialNote(o.MaterialName[1]), n2 = MaterialNote(o.MaterialName[2]);
  if (!n1.empty() || !n2.empty()) t.AddRow("material", "", n1, n2);
  const std::string su = foundation::StressUnit();
  auto stress = [](Real v) { return foundation::StressStrFixed(v, 8, 0); };
  t.AddRow("Sig.Hlim", su, stress(o.SigmaHlim[1]), stress(o.SigmaHlim[2]));
  t.AddRow("Sigma FE", su, stress(o.SigmaFE[1]), stress(o.SigmaFE[2]));
  t.AddRow("Sig.Flim", su, stress(o.SigmaFE[1] / 2), stress(o.SigmaFE[2] / 2));
  auto heat = [&](int i) {
    const int16_t code = o.HeatTreatment[i];
    const char* name = code >= 0 && code < static_cast<int16_t>(kernel::HeatTreatmentShortNames.size())
                           ? kernel::HeatTreatmentShortNames[static_cast<size_t>(code)]
                           : "";
    return foundation::PadRight(name, 12);
  };
  t.AddRow("Tempering:", "", heat(1), heat(2));
  t.AddRow("Brinell", "HB", RealStrFixed(o.HB[1], 8, 0), RealStrFixed(o.HB[2], 8, 0));
}

void DrawForcesTable(Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  TAusTabelle t;
  t.Init(x, y, h, 6, 5, 7, 0, 0, 0, 0, "FORCES");
  const std::string fu = foundation::ForceUnit();
  const std::pair<const char*, Real> rows[] = {
      {"Ft", w.Ft}, {"Ftw", w.Ftw}, {"Fxw", w.Fxw}, {"Frw", w.Frw}, {"Fnw", w.Fnw}};
  for (const auto& [label, v] : rows) t.AddRow(label, fu, foundation::ForceStrFixed(v, 6, 0));
}

void DrawKFactorsTable(Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  const auto& o = Doc().PairOperatingData;
  TAusTabelle t;
  t.Init(x, y, h, 8, 5, 0, 0, 0, 0, 0, "K FACTORS");
  // The application factors are inputs; the others are formed by a pair that is rated (or typed,
  // with "Input K,Y,Z").
  t.AddRow("KA H", Fix32(o.KAH));
  t.AddRow("KA F", Fix32(o.KAF));
  const bool rated = !kernel::PairToothMissing() || w.CalcMethodCode == 3;
  const std::pair<const char*, Real> rows[] = {
      {"Kv", w.Kv}, {"KH-beta", w.KHbeta}, {"KF-beta", w.KFbeta}, {"KH-alfa", w.KHalpha}, {"KF-alfa", w.KFalpha}};
  for (const auto& [label, v] : rows) t.AddRow(label, rated ? Fix32(v) : Unformed(Fix32(v)));
}

void DrawZFactorsTable(Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  TAusTabelle t;
  t.Init(x, y, h, 8, 5, 0, 0, 0, 0, 0, "Z FACTORS");
  // Formed by a pair that is rated, or typed with "Input K,Y,Z"; ZE is formed by every method.
  const bool rated = !kernel::PairToothMissing() || w.CalcMethodCode == 3;
  const auto value = [rated](const std::string& number) { return rated ? number : Unformed(number); };
  t.AddRow("ZH", value(Fix32(w.ZH)));
  t.AddRow("ZB", value(Fix32(w.ZB)));
  const std::string ze = RealStrFixed(w.ZE, 6, 0);
  t.AddRow("ZE", kernel::PairToothMissing() ? Unformed(ze) : ze);
  const std::pair<const char*, Real> rows[] = {{"Z eps.", w.Zeps}, {"Z beta", w.Zbeta}, {"ZL", w.ZL},
                                               {"Zv", w.Zv},       {"ZR", w.ZR},         {"ZW", w.ZW}};
  for (const auto& [label, v] : rows) t.AddRow(label, value(Fix32(v)));
}

void DrawBeddingTable(Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  if (w.CalcMethodCode == 2 || w.CalcMethodCode == 3) return;
  TAusTabelle t;
  t.Init(x, y, h, 14, 4, 6, 0, 0, 0, 0, "bedding");
  const std::string lu = LengthUnit();
  t.AddRow("bearing-arrangement", "", Letter(w.BearingArrangement));
  t.AddRow("dsh1", lu, Length2(w.dsh));
  t.AddRow("bearing distance l1", lu, Length2(w.l1));
  t.AddRow("bedding offset s1", lu, Length2(w.s1));
  t.AddRow("contact pattern", "", Letter(w.ContactPattern));
}

void DrawDimensionsTable(Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  TAusTabelle t;
  t.Init(x, y, h, 8, 5, 0, 0, 0, 0, 0, "Dimensions");
  const std::pair<const char*, Real> rows[] = {
      {"alfa t", w.alphat * kDegPerRad}, {"alfa wt", w.alphawt * kDegPerRad}, {"beta b", w.betab * kDegPerRad},
      {"u", w.u},                        {"eps.alfa", w.epsalpha},            {"eps.beta", w.epsbeta},
      {"eps.gamma", w.epsgamma},         {"jt min", w.jtmin},                 {"jt max", w.jtmax}};
  for (const auto& [label, v] : rows) t.AddRow(label, Fix32(v));
}

void DrawGearValuesTable(const std::string& name1, const std::string& name2, Real x, Real y, Real h) {
  const auto& w = Doc().PairWorkData;
  TAusTabelle t;
  t.Init(x, y, h, 6, 6, 6, 0, 0, 0, 0, "", "   " + name1, "   " + name2);
  t.AddRow("b", Length2(w.b[1]), Length2(w.b[2]));
  t.AddRow("dw", Length2(w.dw[1]), Length2(w.dw[2]));
  t.AddRow("zn", Fix32(w.zn[1]), Fix32(w.zn[2]));
  t.AddRow("sat min", Length2(w.satmin[1]), Length2(w.satmin[2]));
  t.AddRow("Asne", Length2(w.Asne[1]), Length2(w.Asne[2]));
  t.AddRow("Asni", Length2(w.Asni[1]), Length2(w.Asni[2]));
  t.AddRow("dB", Length2(w.dB[1]), Length2(w.dB[2]));
  t.AddRow("di", Length2(w.di[1]), Length2(w.di[2]));
}

}  // namespace qir8::drawings
