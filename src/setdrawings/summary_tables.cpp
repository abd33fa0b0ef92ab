#include "setdrawings/summary_tables.h"

#include <array>

#include "foundation/number_text.h"
#include "graphics/aus_tabelle.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"
#include "setdrawings/operating_modes.h"

namespace qir8::setdrawings {

using foundation::ForceStrFixed;
using foundation::ForceUnit;
using foundation::IntStrRight;
using foundation::LengthStrFixed;
using foundation::LengthUnit;
using foundation::RealStr;
using foundation::RealStrFixed;
using foundation::RealStrWidth;
using graphics::TAusTabelle;
using kernel::Doc;

namespace {

using Cells = std::array<std::string, 7>;

void Add(TAusTabelle& t, const Cells& c) { t.AddRow(c[0], c[1], c[2], c[3], c[4], c[5], c[6]); }

// label, unit, then the five members' values.
template <typename F>
void MemberRow(TAusTabelle& t, const char* label, const std::string& unit, F value) {
  Add(t, {label, unit, value(1), value(2), value(3), value(4), value(5)});
}

// Two values of one mesh under the columns of the two members it names (mesh 4: Pe, then Se).
void MeshPairRow(TAusTabelle& t, const std::string& label, const std::string& unit, int mesh,
                 const std::string& v1, const std::string& v2) {
  static constexpr int kFirst[5] = {0, kernel::kMemberSi, kernel::kMemberPi, kernel::kMemberPe,
                                    kernel::kMemberPe};
  static constexpr int kSecond[5] = {0, kernel::kMemberPi, kernel::kMemberPe, kernel::kMemberH,
                                     kernel::kMemberSe};
  Cells c{label, unit, "", "", "", "", ""};
  c[static_cast<size_t>(kFirst[mesh] + 1)] = v1;
  c[static_cast<size_t>(kSecond[mesh] + 1)] = v2;
  Add(t, c);
}

}  // namespace

void DrawMemberGeometryTable(int variant, Real x, Real y, Real h) {
  const auto& g = Doc().GearSet;
  TAusTabelle t;
  t.Init(x, y, h, variant == 2 ? 7 : 4, 4, 7, 7, 7, 7, 7, "  ", " ", "  Si", "   Pi", "   Pe",
         "     H", "    Se");
  MemberRow(t, "z", "", [&](int m) { return IntStrRight(g.z[m], 5); });
  MemberRow(t, "x", "", [&](int m) { return RealStrFixed(g.x[m], 2, 4); });
  MemberRow(t, "b", LengthUnit(), [&](int m) { return LengthStrFixed(g.b[m], 3, 2); });
  MemberRow(t, "d", LengthUnit(), [&](int m) { return LengthStrFixed(g.d[m], 3, 3); });
  MemberRow(t, "df", LengthUnit(), [&](int m) { return LengthStrFixed(g.df[m], 3, 3); });
  MemberRow(t, "db", LengthUnit(), [&](int m) { return LengthStrFixed(g.db[m], 3, 3); });
  MemberRow(t, "da", LengthUnit(), [&](int m) { return LengthStrFixed(g.da[m], 3, 3); });
  if (variant == 2) {
    MemberRow(t, "Sig.Hlim", "MPa", [&](int m) { return RealStrFixed(g.SigmaHlim[m], 8, 0); });
    MemberRow(t, "Sig.FE", "MPa", [&](int m) { return RealStrFixed(g.SigmaFE[m], 8, 0); });
  } else {
    MemberRow(t, "zn", "", [&](int m) { return RealStrFixed(g.zn[m], 4, 2); });
  }
  t.Done();
}

void DrawDriveTable(Real x, Real y, Real h) {
  const auto& s = Doc().GearSetData;
  TAusTabelle t;
  t.Init(x, y, h, 8, 6, 8, 8, 8, 8, 0, s.PowerSplit ? "Pout=Pin+Pcontrol" : "", "  ", "   Si",
         "    C", "    H", "   Se");
  auto row = [&](const char* label, const char* unit, auto value) {
    Add(t, {label, unit, value(1), value(2), value(3), value(4), ""});
  };
  row("P", "kW", [&](int k) { return RealStrFixed(s.Pshaft[k], 3, 3); });
  row("n", "1/min", [&](int k) { return RealStrWidth(s.nShaft[k], 8); });
  row("T", "Nm", [&](int k) { return RealStrWidth(s.Tshaft[k], 8); });
  t.Done();
}

void DrawStrengthTable(Real x, Real y, Real h) {
  const auto& g = Doc().GearSet;
  TAusTabelle t;
  t.Init(x, y, h, 7, 4, 7, 7, 7, 7, 7, "", "  ", "  Si", "    Pi", "    Pe", "    H", "   Se");
  MemberRow(t, "Sig.Hlim", "MPa", [&](int m) { return RealStrFixed(g.SigmaHlim[m], 8, 0); });
  MemberRow(t, "Sig.FE", "MPa", [&](int m) { return RealStrFixed(g.SigmaFE[m], 8, 0); });
  static const char* const kSH[5] = {"", "SH-SiPi", "SH-PiPe", "SH-PeH", "SH-PeSe"};
  static const char* const kSF[5] = {"", "SF-SiPi", "SF-PiPe", "SF-PeH", "SF-PeSe"};
  // The mesh of an idle member carries no load and has no safety, nor has a mesh of a member
  // without teeth: "-".
  const std::string dash = std::string(RealStrFixed(0, 5, 2).size() - 1, ' ') + "-";
  auto safety = [&](int m, Real v) {
    return kernel::MeshCarriesLoad(m) && !kernel::MeshToothMissing(m) ? RealStrFixed(v, 5, 2) : dash;
  };
  for (int m = 1; m <= 4; ++m)
    MeshPairRow(t, kSH[m], "", m, safety(m, g.SH1[m]), safety(m, g.SH2[m]));
  for (int m = 1; m <= 4; ++m)
    MeshPairRow(t, kSF[m], "", m, safety(m, g.SF1[m]), safety(m, g.SF2[m]));
  t.Done();
}

void DrawBasicDataTable(int variant, Real x, Real y, Real h) {
  const auto& w = kernel::Doc().PairWorkData;
  const auto& s = Doc().GearSetData;
  TAusTabelle t;
  t.Init(x, y, h, 5, 3, 5, 0, 0, 0, 0, "  ", "", " ", " ");
  const std::string angle = foundation::AngleUnit();
  t.AddRow("alpha", angle, RealStrFixed(w.alpha, 2, 3));
  t.AddRow("beta", angle, RealStrFixed(w.beta, 2, 3));
  t.AddRow("mn", LengthUnit(), LengthStrFixed(w.mn, 2, 3));
  t.AddRow("qp", "", IntStrRight(w.PlanetCount, 5));
  if (variant != 2) {
    t.AddRow("i", "", RealStrFixed(s.iTotal, 2, 3));
    t.AddRow("Input", "", "  " + DriveMemberName(s.DriveIn));
    t.AddRow("Output", "", "  " + DriveMemberName(s.DriveOut));
  }
  t.Done();
}

void DrawMeshTable(Real x, Real y, Real h) {
  const auto& g = Doc().GearSet;
  TAusTabelle t;
  // One value per mesh: the last mesh is named as the menus, the set's messages and the message
  // table beside this one on the overview sheets name it.
  t.Init(x, y, h, 5, 2, 6, 6, 6, 6, 0, "  ", "  ", "  Si-Pi", " Pi-Pe", " Pe-H", "  Se-Pe");
  auto row = [&](const std::string& label, const std::string& unit, auto value) {
    Add(t, {label, unit, value(1), value(2), value(3), value(4), ""});
  };
  row("a", "", [&](int m) { return RealStrFixed(g.a[m], 4, 2); });
  row("eps.al.", "", [&](int m) { return RealStrFixed(g.epsalpha[m], 4, 3); });
  row("eps.\xE1", "", [&](int m) { return RealStrFixed(g.epsbeta[m], 4, 3); });
  row("eps.g.", "", [&](int m) { return RealStrFixed(g.epsgamma[m], 4, 3); });
  row("Ftw", ForceUnit(), [&](int m) { return ForceStrFixed(g.Ftw[m], 8, 0); });
  row("Fxw", ForceUnit(), [&](int m) { return ForceStrFixed(g.Fxw[m], 8, 0); });
  row("Frw", ForceUnit(), [&](int m) { return ForceStrFixed(g.Frw[m], 8, 0); });
  t.Done();
}

void DrawApplicationFactorTable(Real x, Real y, Real h) {
  const auto& o = kernel::Doc().PairOperatingData;
  TAusTabelle t;
  // The factors the strength calculation used (the load spectrum's where the set takes them from
  // it): the head says so, apart from the load spectrum's own KA F and KA H beside it.
  t.Init(x, y, h, 4, 5, 0, 0, 0, 0, 0, kApplicationFactorTitle);
  t.AddRow("KA F", RealStrFixed(o.KAF, 2, 2));
  t.AddRow("KA H", RealStrFixed(o.KAH, 2, 2));
  t.Done();
}

std::string BearingLifeLabel(int row) {
  const auto& b = kernel::Doc().PlanetBearingData[row];
  const int reliability = b.ReliabilityIndex;
  const int method = b.LifeMethod;
  if (reliability < 1 || reliability >= static_cast<int>(kernel::ReliabilityTable.size()) ||
      method < 0 || method >= static_cast<int>(kernel::LifeSymbolLetter.size()))
    return "";
  return "L" + RealStr(kernel::ReliabilityTable[static_cast<size_t>(reliability)].FailurePercent) +
         kernel::LifeSymbolLetter[static_cast<size_t>(method)];
}

void DrawPlanetBearingTable(int row, Real x, Real y, Real h) {
  const int r = row == 2 ? 2 : 1;
  const auto& b = kernel::Doc().PlanetBearingData[r];
  const auto& s = Doc().GearSetData;
  TAusTabelle t;
  t.Init(x, y, h, 6, 5, 7, 0, 0, 0, 0, std::string(r == 1 ? "Pi" : "Pe") + ": " + b.Designation,
         " ", " ");
  t.AddRow("FlP", "N", RealStrWidth(s.FlPm[r], 6));
  t.AddRow("nPC", "1/min", RealStrWidth(r == 1 ? s.nPiBearing : s.nPeBearing, 6));
  const std::string label = BearingLifeLabel(r);
  // A row the calculation did not rate (a "Fatal" message of the row, a set at rest) has no life.
  if (kernel::BearingRowDefined(r) && !label.empty())
    t.AddRow(label, "Mill.", kernel::Doc().BearingRowFailed[r] != 0 ? std::string("-") : RealStr(b.Lnm));
  t.Done();
}

void DrawSlidingTable(Real x, Real y, Real h) {
  const auto& g = Doc().GearSet;
  TAusTabelle t;
  t.Init(x, y, h, 5, 4, 4, 4, 4, 4, 0, "  ", " Si", "  Pi", "  Pe", "  H", "  Se");
  // The label column, then Si, Pi, Pe, H, Se (no unit column).
  for (int m = 1; m <= 4; ++m) {
    for (int tip = 1; tip >= 0; --tip) {
      static constexpr int kFirst[5] = {0, 1, 2, 3, 3};
      static constexpr int kSecond[5] = {0, 2, 3, 4, 5};
      std::array<std::string, 6> c{tip ? "zeta a" : "zeta f", "", "", "", "", ""};
      c[static_cast<size_t>(kFirst[m])] = RealStrFixed(tip ? g.zetaa1[m] : g.zetaf1[m], 3, 1);
      c[static_cast<size_t>(kSecond[m])] = RealStrFixed(tip ? g.zetaa2[m] : g.zetaf2[m], 3, 1);
      t.AddRow(c[0], c[1], c[2], c[3], c[4], c[5]);
    }
  }
  t.Done();
}

void DrawBacklashTable(Real x, Real y, Real h) {
  const auto& s = Doc().GearSetData;
  TAusTabelle t;
  t.Init(x, y, h, 5, 3, 5, 5, 0, 0, 0, "jt", "  ", "in (" + DriveMemberName(s.DriveIn) + ")",
         "out(" + DriveMemberName(s.DriveOut) + ")");
  const std::string angle = foundation::AngleUnit();
  t.AddRow("jtmin", angle, RealStrFixed(s.SetBacklash[1], 2, 2), RealStrFixed(s.SetBacklash[3], 2, 2));
  t.AddRow("jtmax", angle, RealStrFixed(s.SetBacklash[2], 2, 2), RealStrFixed(s.SetBacklash[4], 2, 2));
  t.Done();
}

}  // namespace qir8::setdrawings
