#include "setdrawings/set_data_table.h"

#include <string>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/table9.h"

namespace qir8::setdrawings {

using foundation::IntStrRight;
using foundation::LengthStrFixed;
using foundation::LengthUnit;
using foundation::RealStrFixed;
using graphics::TAusTabelle;
using kernel::Doc;

namespace {

constexpr Real kRadToDeg = 180 / 3.14159265358979323846L;

// One row of the member table: description, symbol, unit and the five members' values.
template <typename F>
void MemberRow(TAusTabelle9& t, const char* what, const char* symbol, const std::string& unit,
               F value) {
  t.AddRow({what, symbol, unit, value(1), value(2), value(3), value(4), value(5), ""});
}

// A safety row of one mesh: the two values under the two members the mesh names; the mesh of an
// idle member carries no load and has none, nor has a mesh of a member without teeth: "-".
void SafetyRow(TAusTabelle9& t, const char* what, const char* symbol, int first, int second,
               Real v1, Real v2, int mesh) {
  const bool loaded = kernel::MeshCarriesLoad(mesh) && !kernel::MeshToothMissing(mesh);
  TAusTabelle9::Texts cells{what, symbol, "", "", "", "", "", "", ""};
  const std::string dash = std::string(RealStrFixed(0, 3, 2).size() - 1, ' ') + "-";
  cells[static_cast<size_t>(first + 2)] = loaded ? RealStrFixed(v1, 3, 2) : dash;
  cells[static_cast<size_t>(second + 2)] = loaded ? RealStrFixed(v2, 3, 2) : dash;
  t.AddRow(cells);
}

}  // namespace

void DrawSetDataTable(int variant) {
  // Text height of the tables. With their description columns (variant 0) the left-hand tables
  // are 55 characters wide and the right-hand ones, from x = 88, up to 47: at 1.9 the left ones
  // would reach x = 99, under the right ones, and the mesh table past the sheet's 160. At 1.6 the
  // left ones end at 84.2 and the mesh table at 155.7. The compact tables (variant 1, without
  // descriptions) keep 1.9.
  const Real h = variant == 0 ? 1.6L : 1.9L;
  const Real narrow = 1.25L * h / 1.9L;  // the narrower text of the value rows
  const auto& g = Doc().GearSet;
  const auto& s = kernel::Doc().GearSetData;
  const auto& w = kernel::Doc().PairWorkData;
  graphics::CadSetLayer(19);
  // The remarks above the tables, within the table's width (x 5 .. 153, which the assembly
  // drawing's frame holds at its x scale of 1.15) and the three lines' room above the first table.
  graphics::CadMoveTo(5, 116);
  DrawRemarkLines(2, 2.2L, 1.7L, 148, 2 * 1.6L * 2.2L);

  {
    TAusTabelle9 t(variant, 5, 106, h, {19, 3, 3, 6, 6, 6, 6, 6, 0},
                   {"Dimensions", "  ", "  ", "  Si", "   Pi", "   Pe", "    H", "   Se", ""});
    MemberRow(t, "no. of teeth", "z", "", [&](int m) { return IntStrRight(g.z[m], 5); });
    MemberRow(t, "profile shift coeff.", "x", "",
              [&](int m) { return RealStrFixed(g.x[m], 2, 4); });
    MemberRow(t, "face width", "b", LengthUnit(),
              [&](int m) { return LengthStrFixed(g.b[m], 3, 2); });
    MemberRow(t, "pitch circle diameter", "d", LengthUnit(),
              [&](int m) { return LengthStrFixed(g.d[m], 3, 3); });
    MemberRow(t, "root diameter", "df", LengthUnit(),
              [&](int m) { return LengthStrFixed(g.df[m], 3, 3); });
    MemberRow(t, "base diameter", "db", LengthUnit(),
              [&](int m) { return LengthStrFixed(g.db[m], 3, 3); });
    MemberRow(t, "tip dia.w.tip reduction", "da", LengthUnit(),
              [&](int m) { return LengthStrFixed(g.da[m], 3, 3); });
  }
  {
    TAusTabelle t;
    t.InitMode(variant, 5, 70, h, 19, 3, 6, 7, 7, 7, 6, "OPERATION DATA", "  ", "  ", "   Si",
               "    C", "    H", "   Se");
    t.SetTextWidth(narrow);
    auto row = [&](const char* what, const char* symbol, const char* unit, auto value) {
      t.AddRow(what, symbol, unit, value(1), value(2), value(3), value(4));
    };
    row("nominal power", "P", "kW", [&](int k) { return RealStrFixed(s.Pshaft[k], 3, 3); });
    row("rot. speed", "n", "1/min", [&](int k) { return foundation::RealStrWidth(s.nShaft[k], 8); });
    row("torque", "T", "Nm", [&](int k) { return foundation::RealStrWidth(s.Tshaft[k], 8); });
    t.Done();
  }
  {
    TAusTabelle9 t(variant, 5, 50, h, {19, 7, 4, 5, 5, 5, 5, 5, 0},
                   {"strength", "  ", "  ", "   Si", "    Pi", "    Pe", "    H", "    Se", ""});
    MemberRow(t, "allow.stress nr.(contact).", "S.Hlim", "MPa",
              [&](int m) { return RealStrFixed(g.SigmaHlim[m], 5, 0); });
    MemberRow(t, "allow.stress nr.(bend.)", "Sig.FE", "MPa",
              [&](int m) { return RealStrFixed(g.SigmaFE[m], 5, 0); });
    using namespace kernel;
    // Each mesh's results are stored in the order of its name (mesh 4 as Pe, then Se).
    SafetyRow(t, "safety factor pitting", "SH-SiPi", kMemberSi, kMemberPi, g.SH1[1], g.SH2[1], 1);
    SafetyRow(t, "safety factor pitting", "SH-PiPe", kMemberPi, kMemberPe, g.SH1[2], g.SH2[2], 2);
    SafetyRow(t, "safety factor pitting", "SH-PeH", kMemberPe, kMemberH, g.SH1[3], g.SH2[3], 3);
    SafetyRow(t, "safety factor pitting", "SH-PeSe", kMemberPe, kMemberSe, g.SH1[4], g.SH2[4], 4);
    SafetyRow(t, "safety factor tooth breakage", "SF-SPi", kMemberSi, kMemberPi, g.SF1[1],
              g.SF2[1], 1);
    SafetyRow(t, "safety factor tooth breakage", "SF-PiPe", kMemberPi, kMemberPe, g.SF1[2],
              g.SF2[2], 2);
    SafetyRow(t, "safety factor tooth breakage", "SF-PeH", kMemberPe, kMemberH, g.SF1[3],
              g.SF2[3], 3);
    SafetyRow(t, "safety factor tooth breakage", "SF-PeSe", kMemberPe, kMemberSe, g.SF1[4],
              g.SF2[4], 4);
  }
  {
    TAusTabelle t;
    t.InitMode(variant, 88, 106, h, 21, 5, 5, 9, 0, 0, 0, "Dimensions, strength", "  ", "  ",
               "", " ", " ", "");
    const std::string angle = foundation::AngleUnit();
    t.AddRow("pressure angle", "alpha", angle, RealStrFixed(w.alpha, 2, 5));
    t.AddRow("helix angle", "beta", angle, RealStrFixed(w.beta, 2, 5));
    t.AddRow("normal module", "mn", LengthUnit(), LengthStrFixed(w.mn, 2, 4));
    t.AddRow("no. planet wheels", "qp", "", IntStrRight(w.PlanetCount, 5));
    t.AddRow("trans.press.ang,gen.pitchcyl.", "al.t", angle,
             RealStrFixed(w.alphat * kRadToDeg, 4, 3));
    t.Done();
  }
  {
    TAusTabelle t;
    t.InitMode(variant, 88, 60, h, 19, 5, 3, 5, 5, 5, 5, "Dimensions, strength", "  ", "  ",
               "  Si-Pi", "  Pi-Pe", "  Pe-H", "  Pe-Se");
    t.SetTextWidth(narrow);
    auto row = [&](const char* what, const std::string& symbol, const std::string& unit,
                   auto value) { t.AddRow(what, symbol, unit, value(1), value(2), value(3), value(4)); };
    row("pressure path", "g al.", LengthUnit(), [&](int m) { return LengthStrFixed(g.galpha[m], 2, 3); });
    row("transverse contact ratio", "eps.al.", "",
        [&](int m) { return RealStrFixed(g.epsalpha[m], 2, 3); });
    row("face contact ratio", "eps.\xE1", "", [&](int m) { return RealStrFixed(g.epsbeta[m], 2, 3); });
    row("total contact ratio", "eps.g.", "", [&](int m) { return RealStrFixed(g.epsgamma[m], 2, 3); });
    row("nom.transv.load gen.pt.cyl.", "Ft", "N", [&](int m) { return RealStrFixed(g.Ft[m], 6, 0); });
    row("nom.transv.load op.pt.cyl.", "Ftw", "N", [&](int m) { return RealStrFixed(g.Ftw[m], 6, 0); });
    row("nom.ax.load op.pt.cyl.", "Fxw", "N", [&](int m) { return RealStrFixed(g.Fxw[m], 6, 0); });
    row("nom.rad.load op.pt.cyl.", "Frw", "N", [&](int m) { return RealStrFixed(g.Frw[m], 6, 0); });
    row("nom.norm.load op.pt.cyl.", "Fnw", "N", [&](int m) { return RealStrFixed(g.Fnw[m], 6, 0); });
    t.Done();
  }
}

}  // namespace qir8::setdrawings
