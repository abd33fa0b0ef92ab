#include "reports/mesh_report.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"
#include "reports/gear_set_report.h"
#include "reports/report_engine.h"
#include "reports/report_values.h"

namespace qir8::reports {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::WinConfig;
using kernel::GearArray;
using kernel::Doc;
using kernel::PairOperatingRecord;
using kernel::PairWorkRecord;
using VF = ValueFormat;

namespace {

const UnitCell kNone{};
const UnitCell kLen{UnitKind::Length};
const UnitCell kMicron{UnitKind::Micron};
const UnitCell kStress{UnitKind::Stress};
const UnitCell kForce{UnitKind::Force};
const UnitCell kTorque{UnitKind::Torque};
const UnitCell kTemp{UnitKind::Temperature};
const UnitCell kAngle{UnitKind::Angle};
const UnitCell kViscosity{UnitKind::Viscosity};
const UnitCell kDeg = UnitText("deg");

// Which columns of a result row are filled.
enum class RowKind { One, Two, Gear1Only, Gear2Only };

using GearValue = std::function<Real(int gear)>;     // gear 1 or 2; 0 for a one-value row
using GearText = std::function<std::string(int gear)>;  // a text cell instead of a number
using Condition = std::function<bool()>;

// One row of a section table: label, symbol, unit, format, value and the condition to print it.
struct Row {
  RowKind kind;
  std::string label;
  std::string symbol;
  UnitCell unit;
  VF format;
  int w, d;
  GearValue value;
  Condition when = nullptr;
  GearText text = nullptr;
};

Row One(std::string label, std::string symbol, UnitCell unit, VF f, int w, int d,
        std::function<Real()> value, Condition when = nullptr) {
  return Row{RowKind::One, std::move(label), std::move(symbol), unit, f, w, d,
             [value](int) { return value(); }, std::move(when)};
}

Row Two(std::string label, std::string symbol, UnitCell unit, VF f, int w, int d, GearValue value,
        Condition when = nullptr, RowKind kind = RowKind::Two) {
  return Row{kind, std::move(label), std::move(symbol), unit, f, w, d, std::move(value),
             std::move(when)};
}

Row OneText(std::string label, std::string symbol, UnitCell unit, std::function<std::string()> text,
            Condition when = nullptr) {
  Row r{RowKind::One, std::move(label), std::move(symbol), unit, VF::R, 0, 0, nullptr,
        std::move(when)};
  r.text = [text](int) { return text(); };
  return r;
}

Row TwoText(std::string label, std::string symbol, UnitCell unit, GearText text,
            Condition when = nullptr) {
  Row r{RowKind::Two, std::move(label), std::move(symbol), unit, VF::R, 0, 0, nullptr,
        std::move(when)};
  r.text = std::move(text);
  return r;
}

// Per-gear fields of the pair blocks.
GearValue W(GearArray<Real> PairWorkRecord::*field) {
  return [field](int g) { return (Doc().PairWorkData.*field)[g]; };
}
GearValue WI(GearArray<int32_t> PairWorkRecord::*field) {
  return [field](int g) { return static_cast<Real>((Doc().PairWorkData.*field)[g]); };
}
GearValue O(GearArray<Real> PairOperatingRecord::*field) {
  return [field](int g) { return (Doc().PairOperatingData.*field)[g]; };
}
// Single fields of the pair blocks.
std::function<Real()> WS(Real PairWorkRecord::*field) {
  return [field] { return Doc().PairWorkData.*field; };
}

std::string Cell(const Row& r, int gear) {
  return r.text ? r.text(gear) : FormatValue(r.format, r.w, r.d, r.value(gear));
}

void PrintRow(const Row& r) {
  if (r.when && !r.when()) return;
  const std::string unit = r.unit.Text();
  switch (r.kind) {
    case RowKind::One: ReportRow1(r.label, r.symbol, unit, Cell(r, 0)); break;
    case RowKind::Two: ReportRow2(r.label, r.symbol, unit, Cell(r, 1), Cell(r, 2)); break;
    case RowKind::Gear1Only: ReportRow2(r.label, r.symbol, unit, Cell(r, 1), ""); break;
    case RowKind::Gear2Only: ReportRow2(r.label, r.symbol, unit, "", Cell(r, 2)); break;
  }
}

void PrintRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) PrintRow(r);
}

void Heading(const std::string& title) {
  ReportLine(title);
  ReportLine(ReportThinRule());
}

// An empty line and a page break where too little room is left; false when the printout must stop.
bool Gap() {
  ReportLine("");
  ReportKeepTogether(1);
  return CurrentCalc().AbortFlag == 0;
}

// A section: its heading, its rows and the gap after them; false when the printout must stop.
bool Section(const std::string& title, const std::vector<Row>& rows) {
  Heading(title);
  PrintRows(rows);
  return Gap();
}

std::string YesNo(char answer) { return std::string("     ") + answer; }

std::string ProductAndVersion() { return ProgramState.ProductName + " V" + ProgramState.ProgramVersion; }

std::string NameNumberLine(int gear) {
  std::string line;
  FormatNameNumberLine(Doc().PairDrawingTexts.zname[gear], Doc().PairDrawingTexts.znr[gear], &line);
  return line;
}

void SetPairHeader(const std::string& subject) {
  ReportSetHeader(ProductAndVersion() + "   " + subject + " " + "to" +
                      (subject == "gearing geometry" ? " DIN 3960/61/67" : " DIN3990/ISO6336"),
                  NameNumberLine(1), NameNumberLine(2), foundation::CurrentProject().CommentLines[1],
                  foundation::CurrentProject().CommentLines[2], 0);
  // The gear columns are headed by the pair's gears as its calculation named them: " 1: Si".
  ReportSetColumns("", "symbol", "unit", " 1: " + Doc().PairOperatingData.GearName1,
                   " 2: " + Doc().PairOperatingData.GearName2);
}

bool Rack() { return std::abs(Doc().PairWorkData.z[2]) > 999; }
bool BothGears(const std::function<bool(int)>& test) { return test(1) && test(2); }
bool EitherGear(const std::function<bool(int)>& test) { return test(1) || test(2); }
bool Premachined() { return EitherGear([](int g) { return Doc().PairWorkData.q[g] != 0; }); }
int Method() { return Doc().PairWorkData.CalcMethodCode; }
bool Intermediate() { return Doc().PairWorkData.PrintIntermediateValues != 0; }

// The pair data hold no rack height of their own: a rack gear 2 prints no rows that need it.
Real RackHeight() { return 0; }

Real Degrees(Real radians) { return foundation::RadToDeg(radians); }

// The backlash as an angle at the operating pitch circle of a gear; empty where dw is 0.
GearText BacklashAngle(Real PairWorkRecord::*backlash) {
  return [backlash](int g) -> std::string {
    const Real dw = Doc().PairWorkData.dw[g];
    if (dw == 0 || !std::isfinite(dw)) return "";
    return FormatValue(VF::A, 0, 0, Degrees(2 * (Doc().PairWorkData.*backlash) / dw));
  };
}

// Upper and lower limits of a measuring size: gear 1 as stored, gear 2 by magnitude so that an
// internal gear prints as an external one does.
GearValue Limit(GearArray<Real> PairWorkRecord::*minField, GearArray<Real> PairWorkRecord::*maxField,
                bool upper) {
  return [=](int g) {
    const Real lo = (Doc().PairWorkData.*minField)[g], hi = (Doc().PairWorkData.*maxField)[g];
    if (g == 1) return upper ? hi : lo;
    return upper ? MaxOfAbs(lo, hi) : MinOfAbs(lo, hi);
  };
}

GearValue Spread(GearArray<Real> PairWorkRecord::*minField, GearArray<Real> PairWorkRecord::*maxField) {
  return [=](int g) { return std::fabs((Doc().PairWorkData.*maxField)[g] - (Doc().PairWorkData.*minField)[g]); };
}

// A safety of a pair without load is not defined: "-" stands where the calculation keeps 0.
GearText SafetyText(GearArray<Real> PairOperatingRecord::*field) {
  return [field](int g) {
    if (!kernel::PairCarriesLoad()) return std::string("-");
    return FormatValue(VF::R, 4, 3, (Doc().PairOperatingData.*field)[g]);
  };
}

std::string QualityStandardName() {
  return NameFromTable(kernel::QualityStandardNames, Doc().PairOperatingData.QualityStandardCode);
}

bool GeometryPart() {
  const auto& w = Doc().PairWorkData;
  const auto mn = [] { return Doc().PairWorkData.mn; };
  const auto dfTolerance = [](int g) { return Doc().PairWorkData.dfLimit[g] - Doc().PairWorkData.df[g]; };
  const Condition noTipReduction = [] {
    return BothGears([](int g) { return foundation::RealsEqual(0, Doc().PairWorkData.kmn[g]); });
  };
  const Condition tipReduction = [=] { return !noTipReduction(); };
  const Condition rackWithHeight = [] { return Rack() && RackHeight() > 0; };
  PrintRows({
      One("pressure angle", "alpha", kDeg, VF::A, 0, 0, WS(&PairWorkRecord::alpha)),
      One("helix angle", "beta", kDeg, VF::A, 0, 0, WS(&PairWorkRecord::beta)),
      One("normal module", "mn", kLen, VF::L, 2, 4, mn),
      One("Normal Pitch", "Pn", UnitText("1/in"), VF::R, 3, 3, WS(&PairWorkRecord::Pn),
          [] { return WinConfig.UnitSystem == 1; }),
      One("transverse module", "mt", kLen, VF::L, 2, 4, WS(&PairWorkRecord::mt)),
      Two("no. of teeth", "z", kNone, VF::I, 5, 0, WI(&PairWorkRecord::z)),
      Two("profile shift coeff.", "x", kNone, VF::R, 2, 4, W(&PairWorkRecord::x)),
      Two("profile shift", "x  mn", kLen, VF::L, 3, 3,
          [](int g) { return Doc().PairWorkData.x[g] * Doc().PairWorkData.mn; }),
      One("center distance", "a", kLen, VF::L, 5, 3, WS(&PairWorkRecord::a)),
      OneText("center distance tol.", "Aa", kLen,
              [] {
                return Doc().PairWorkData.CentreDistanceTolName + ": " +
                       foundation::ToleranceStr(Doc().PairWorkData.Aae, Doc().PairWorkData.Aai);
              }),
      One("center dist.without add.mod.", "a0", kLen, VF::L, 5, 3, WS(&PairWorkRecord::a0)),
      One("center distance - pitch diam.2/2", "a-r2", kLen, VF::L, 4, 3,
          [] { return Doc().PairWorkData.a - Doc().PairWorkData.d[2] / 2; }, Rack),
      One("height rack", "h-da", kLen, VF::L, 4, 3, RackHeight, rackWithHeight),
      One("rack center distance", "h-a", kLen, VF::L, 4, 3,
          [] { return Doc().PairWorkData.a - Doc().PairWorkData.da0[2] / 2 + RackHeight(); }, rackWithHeight),
      Two("face width", "b", kLen, VF::L, 5, 2, W(&PairWorkRecord::b)),
      Two("chamfers at end of face width (chamfer)", "bcha", kLen, VF::L, 5, 2,
          W(&PairWorkRecord::bcha), [] { return EitherGear([](int g) { return Doc().PairWorkData.bcha[g] > 0; }); }),
      One("face width center offset", "bctr", kLen, VF::L, 5, 2, WS(&PairWorkRecord::bctr),
          [] { return Doc().PairWorkData.bctr != 0; }),
      Two("pitch circle diameter", "d", kLen, VF::L, 5, 3, W(&PairWorkRecord::d)),
      Two("operating pitch diameter nom", "dw", kLen, VF::L, 5, 3, W(&PairWorkRecord::dw)),
      Two("root diameter", "df", kLen, VF::L, 5, 3, W(&PairWorkRecord::df)),
      Two("root diameter tolerance", "A df", kLen, VF::L, 5, 3, dfTolerance),
      Two("base diameter", "db", kLen, VF::L, 5, 3, W(&PairWorkRecord::db)),
      Two("tip reduction", "kmn", kLen, VF::L, 5, 3, W(&PairWorkRecord::kmn)),
      Two("clearance", "ck", kLen, VF::L, 5, 3, W(&PairWorkRecord::ck)),
      Two("clearance min", "ckmin", kLen, VF::L, 5, 3, W(&PairWorkRecord::ckmin)),
      Two("clearance max", "ckmax", kLen, VF::L, 5, 3, W(&PairWorkRecord::ckmax)),
      Two("theor.tip diameter", "da nom", kLen, VF::L, 5, 3, W(&PairWorkRecord::daNom),
          [] {
            return !BothGears([](int g) {
              return foundation::RealsEqual(Doc().PairWorkData.da0[g], Doc().PairWorkData.daNom[g]);
            });
          }),
      Two("tip diameter", "da max", kLen, VF::L, 5, 3, W(&PairWorkRecord::da0), noTipReduction),
      Two("tip diameter tolerance", "A da", kLen, VF::L, 5, 3, dfTolerance, noTipReduction),
      Two("tip dia.w/o.tip reduction", "da0", kLen, VF::L, 5, 3, W(&PairWorkRecord::da0),
          tipReduction),
      Two("tip dia.w.tip reduction", "da", kLen, VF::L, 5, 3, W(&PairWorkRecord::da), tipReduction),
      Two("borehole diameter", "dB", kLen, VF::L, 5, 2, W(&PairWorkRecord::dB)),
      Two("tooth depth", "h", kLen, VF::L, 5, 3, W(&PairWorkRecord::h)),
      One("gear ratio", "u", kNone, VF::R, 5, 2, WS(&PairWorkRecord::u)),
  });
  if (!Gap()) return false;

  Heading("CALCULATED ANGLES");
  PrintRows({
      One("trans.press.ang,gen.pitchcyl.", "alpha t", kDeg, VF::A, 0, 0,
          [] { return Degrees(Doc().PairWorkData.alphat); }),
      One("helix angle at base circle", "beta b", kDeg, VF::A, 0, 0,
          [] { return Degrees(Doc().PairWorkData.betab); }),
      One("trans.press.ang,op.pitchcyl.", "alpha wt", kDeg, VF::A, 0, 0,
          [] { return Degrees(Doc().PairWorkData.alphawt); }),
  });
  if (w.HelixHand[1] == 1 || w.HelixHand[1] == 2)
    ReportRow1("tooth alignment gear 1/2", NameFromTable(kernel::HelixHandNames, w.HelixHand[1]), "",
               NameFromTable(kernel::HelixHandNames, w.HelixHand[2]));
  if (!Gap()) return false;

  const Condition toolChamfer = [] {
    return EitherGear([](int g) { return Doc().PairWorkData.ChamferFlag[g] != 0; });
  };
  if (!Section("CONTACT RATIO FACTORS", {
      Two("tip diameter utiliz. min", "dFamin", kLen, VF::L, 5, 3, W(&PairWorkRecord::dFamin),
          toolChamfer),
      Two("tip diameter utiliz. max", "dFamax", kLen, VF::L, 5, 3, W(&PairWorkRecord::dFamax),
          toolChamfer),
      Two("root diam.util.at tip", "dNa", kLen, VF::L, 5, 3, W(&PairWorkRecord::dNa)),
      Two("root diameter utilizable", "dNf", kLen, VF::L, 5, 3, W(&PairWorkRecord::dNf)),
      Two("form diameter", "dFfmin", kLen, VF::L, 5, 3, W(&PairWorkRecord::dFfmin)),
      Two("form diameter", "dFfmax", kLen, VF::L, 5, 3, W(&PairWorkRecord::dFfmax)),
      One("pressure path", "g alpha", kLen, VF::L, 4, 3, WS(&PairWorkRecord::galpha)),
      One("pressure path A-C", "g al.a", kLen, VF::L, 4, 3, WS(&PairWorkRecord::galA)),
      One("pressure path E-C", "g al.e", kLen, VF::L, 4, 3, WS(&PairWorkRecord::galE)),
      One("transverse contact ratio", "eps.alpha", kNone, VF::R, 4, 3,
          WS(&PairWorkRecord::epsalpha)),
      One("face contact ratio", "eps.beta", kNone, VF::R, 4, 3, WS(&PairWorkRecord::epsbeta)),
      One("total contact ratio", "eps.gamma", kNone, VF::R, 4, 3, WS(&PairWorkRecord::epsgamma)),
  })) return false;

  if (!Section("SPECIFIC SLIDING", {
      Two("spec.sliding, tooth tip", "zeta a", kNone, VF::R, 3, 3, W(&PairWorkRecord::zetaa)),
      Two("spec.sliding, tooth root", "zeta f", kNone, VF::R, 3, 3, W(&PairWorkRecord::zetaf)),
  })) return false;

  Heading("DIMENSIONS OF GEAR-CUTTING TOOL");
  const Condition protuberance = [] {
    return EitherGear([](int g) { return Doc().PairWorkData.prP0mn[g] != 0; });
  };
  PrintRows({
      Two("dedendum coeff tool", "hfP0/mn", kNone, VF::R, 3, 3, W(&PairWorkRecord::hfP0mn)),
      Two("dedendum of tool", "hfP0", kLen, VF::L, 3, 3, W(&PairWorkRecord::hfP0)),
      Two("addendum coeff tool", "haP0/mn", kNone, VF::R, 3, 3, W(&PairWorkRecord::haP0mn)),
      Two("addendum of tool", "haP0", kLen, VF::L, 3, 3, W(&PairWorkRecord::haP0)),
      Two("fillet radius/mn tool", "rhoaP0/mn", kNone, VF::R, 3, 3, W(&PairWorkRecord::rhoaP0mn)),
      Two("fillet radius tool", "rhoaP0", kLen, VF::L, 3, 3, W(&PairWorkRecord::rhoaP0)),
      Two("root fillet radius/mn tool", "rhofP0/mn", kNone, VF::R, 3, 3,
          W(&PairWorkRecord::rhofP0mn)),
      Two("root fillet radius tool", "rhofP0", kLen, VF::L, 3, 3, W(&PairWorkRecord::rhofP0)),
      Two("protuberance", "prP0/mn", kNone, VF::R, 3, 3, W(&PairWorkRecord::prP0mn), protuberance),
      Two("protuberance", "prP0", kLen, VF::L, 3, 3, W(&PairWorkRecord::prP0), protuberance),
      Two("protuberance angle", "al.prP0", kAngle, VF::A, 0, 0, W(&PairWorkRecord::alprP0),
          protuberance),
      Two("depth of chamfer/mn", "hFfP0/mn", kNone, VF::R, 3, 3, W(&PairWorkRecord::hFfP0mn),
          toolChamfer),
      Two("depth of chamfer", "hFfP0", kLen, VF::L, 3, 3, W(&PairWorkRecord::hFfP0), toolChamfer),
      Two("chamfer pressure angle.", "al.kP0", kAngle, VF::A, 0, 0, W(&PairWorkRecord::alkP0),
          toolChamfer),
  });
  ReportWriteLn("");
  ReportKeepTogether(1);
  if (CurrentCalc().AbortFlag) return false;

  Heading("PROFILE SHIFT COEFFICIENTS");
  const Condition premachinedShift = [] {
    return EitherGear([](int g) { return Doc().PairWorkData.q[g] != 0 || Doc().PairWorkData.Aq[g] != 0; });
  };
  PrintRows({
      Two("profile shift coeff.", "xnom.", kNone, VF::R, 1, 5, W(&PairWorkRecord::x)),
      Two("gen.addend.modif.coef. premach.", "xev", kNone, VF::R, 1, 5,
          [](int g) { return (Doc().PairWorkData.xevmax[g] + Doc().PairWorkData.xevmin[g]) / 2; },
          premachinedShift),
      Two("gen.addend.modif.coef. premach.", "xevmax", kNone, VF::R, 1, 5,
          W(&PairWorkRecord::xevmax), premachinedShift),
      Two("gen.addend.modif.coef. premach.", "xevmin", kNone, VF::R, 1, 5,
          W(&PairWorkRecord::xevmin), premachinedShift),
      Two("gen.addend.modif.coef. fin.", "xe", kNone, VF::R, 1, 5,
          [](int g) { return (Doc().PairWorkData.xemax[g] + Doc().PairWorkData.xemin[g]) / 2; }),
      Two("gen.addend.modif.coef. fin.", "xemax", kNone, VF::R, 1, 5, W(&PairWorkRecord::xemax)),
      Two("gen.addend.modif.coef. fin.", "xemin", kNone, VF::R, 1, 5, W(&PairWorkRecord::xemin)),
  });
  ReportLine("");
  if (!w.ToothCorrectionText[1].empty() || !w.ToothCorrectionText[2].empty()) {
    // The correction texts are stored as OEM text already: printed as they are.
    Heading("TOOTH CORRECTION FACTOR, TOOTH RELIEF");
    ReportLine("tooth correction factor gear 1 : " + w.ToothCorrectionText[1]);
    ReportLine(ReportThinRule());
    ReportLine("tooth correction factor gear 2 : " + w.ToothCorrectionText[2]);
    ReportLine(ReportThinRule());
  }
  if (!Gap()) return false;

  if (!Section("TOOTH PITCHES, TOOTH DIMENSIONS", {
      One("normal circular pitch", "pn", kLen, VF::L, 4, 3, WS(&PairWorkRecord::pn)),
      One("transverse pitch", "pt", kLen, VF::L, 4, 3, WS(&PairWorkRecord::pt)),
      One("transverse base pitch", "pbt", kLen, VF::L, 4, 3, WS(&PairWorkRecord::pbt)),
      One("transverse contact pitch", "pet", kLen, VF::L, 4, 3, WS(&PairWorkRecord::pet)),
      One("normal contact pitch", "pen", kLen, VF::L, 4, 3, WS(&PairWorkRecord::pbn)),
      Two("normal tooth thickn. nom.", "sn nom", kLen, VF::L, 4, 3, W(&PairWorkRecord::snNom)),
      Two("normal tooth thickn. max", "sn max", kLen, VF::L, 4, 3, W(&PairWorkRecord::snMax)),
      Two("normal tooth thickn. min", "sn min", kLen, VF::L, 4, 3, W(&PairWorkRecord::snMin)),
      Two("transv.tooth thickn.", "st nom", kLen, VF::L, 4, 3, W(&PairWorkRecord::stNom)),
      Two("normal top land, max", "san max", kLen, VF::L, 4, 3, W(&PairWorkRecord::sanmax)),
      Two("normal top land, min", "san min", kLen, VF::L, 4, 3, W(&PairWorkRecord::sanmin)),
      Two("transverse top land, max", "sat max", kLen, VF::L, 4, 3, W(&PairWorkRecord::satmax)),
      Two("transverse top land, min", "sat min", kLen, VF::L, 4, 3, W(&PairWorkRecord::satmin)),
      Two("normal space width", "en", kLen, VF::L, 4, 3, W(&PairWorkRecord::en)),
      Two("transverse gap width", "et", kLen, VF::L, 4, 3, W(&PairWorkRecord::et)),
      Two("virtual number of teeth", "zn", kNone, VF::R, 4, 3, W(&PairWorkRecord::zn)),
  })) return false;

  if (!Section("MACHINING ALLOWANCE", {
      Two("machin.allowance", "q", kLen, VF::L, 3, 3, W(&PairWorkRecord::q)),
      Two("tolerance machin.allowance", "+", kLen, VF::L, 3, 3, W(&PairWorkRecord::Aq)),
  })) return false;

  if (!Section("TOLERANCES, BACKLASH", {
      TwoText("tolerance zone to DIN 3967", "", kNone,
              [](int g) { return Doc().PairWorkData.ToleranceFieldText[g]; }),
      Two("upper tooth thickn.allow.", "Asne", kLen, VF::L, 3, 3, W(&PairWorkRecord::Asne)),
      Two("lower tooth thickn.allow.", "Asni", kLen, VF::L, 3, 3, W(&PairWorkRecord::Asni)),
      Two("tooth thickness tolerance", "Tsn", kMicron, VF::M, 7, 0,
          [](int g) { return Doc().PairWorkData.Tsn[g] * 1000; }),
      One("torsional backlash min.", "jtmin", kLen, VF::L, 3, 3, WS(&PairWorkRecord::jtmin)),
      One("torsional backlash max.", "jtmax", kLen, VF::L, 3, 3, WS(&PairWorkRecord::jtmax)),
      TwoText("torsional backlash min.ang.", "jtmin", kAngle, BacklashAngle(&PairWorkRecord::jtmin)),
      TwoText("torsional backlash max.ang.", "jtmax", kAngle, BacklashAngle(&PairWorkRecord::jtmax)),
      One("normal backlash min.", "jnmin", kLen, VF::L, 3, 3, WS(&PairWorkRecord::jnmin)),
      One("normal backlash max.", "jnmax", kLen, VF::L, 3, 3, WS(&PairWorkRecord::jnmax)),
      One("radial backlash min.", "jrmin", kLen, VF::L, 3, 3, WS(&PairWorkRecord::jrmin)),
      One("radial backlash max.", "jrmax", kLen, VF::L, 3, 3, WS(&PairWorkRecord::jrmax)),
  })) return false;

  PrintPairMeasurements();

  // Flank tolerances, in micrometres, by the chosen quality standard.
  struct ToleranceRow {
    const char* isoLabel;
    const char* isoSymbol;
    const char* dinLabel;
    const char* dinSymbol;
    GearArray<Real> PairWorkRecord::*field;
  };
  static const ToleranceRow kTolerances[] = {
      {"Profile form tolerance", "ffalphaT", "profile form tolerance", "ff", &PairWorkRecord::ffalphaT},
      {"Profile slope tolerance", "fHalphaT", "profile slope tolerance", "fHalpha",
       &PairWorkRecord::fHalphaT},
      {"Profile tolerance, total", "FalphaT", "profile tolerance, total", "Ff", &PairWorkRecord::FalphaT},
      {"Single pitch tolerance", "fpT", "single pitch tolerance", "fp", &PairWorkRecord::fpT},
      {"Adjacent pitch difference tol.", "fuT", "adjacent pitch difference", "fu", &PairWorkRecord::fuT},
      {"Cumulative pitch tolerance, total", "FpT", "cumulative pitch tol.tot.", "Fp",
       &PairWorkRecord::FpT},
      {"Sector pitch tolerance k=z/8", "Fpk", "sector pitch deviation", "Fpk", &PairWorkRecord::Fpk},
      {"Runout tolerance", "FrT", "runout tolerance", "Fr", &PairWorkRecord::FrT},
      {"tooth thickness variation", "Rs", "tooth thickness variation", "Rs", &PairWorkRecord::Rs},
      {"Helix tolerance, total", "FbetaT", "helix tolerance, total.", "Fbeta", &PairWorkRecord::FbetaT},
      {"Helix slope tolerance", "fHbetaT", "helix slope tolerance.", "fHbeta", &PairWorkRecord::fHbetaT},
      {"Helix form tolerance, total", "ffbetaT", "helix form tolerance", "fbeta f",
       &PairWorkRecord::ffbetaT},
      {"Radial composite tolerance, total", "Fi\"", "radial composite deviation", "Fi\"",
       &PairWorkRecord::Fi},
      {"Radial comp.tol., tooth-to-tooth", "fi\"", "tooth-to-tooth rad.comp.dev.", "fi\"",
       &PairWorkRecord::fi},
      {"Single flank composite tol, total", "FisT", "single flank composite tol.", "Fi'",
       &PairWorkRecord::FisT},
      {"Single flank comp.tol,tooth-to-t.", "fisT", "single flank comp.tol.tot.", "fi'",
       &PairWorkRecord::fisT},
  };
  const bool iso = Doc().PairOperatingData.QualityStandardCode == 1;
  if (!iso && !(w.mn > 0.9L)) return true;
  ReportLine("");
  ReportKeepTogether(1);
  if (iso)
    Heading("Flank tolerances according to ISO 1328-1:2013-09");
  else
    Heading("ALLOWABLE DEVIATIONS ACC. TO " + QualityStandardName());
  PrintRow(Two(iso ? std::string("Flank tolerance class")
                   : "flank tolerance class to " + QualityStandardName(),
               "", kNone, VF::I, 5, 0, WI(&PairWorkRecord::Quality)));
  for (const ToleranceRow& t : kTolerances)
    PrintRow(Two(iso ? t.isoLabel : t.dinLabel, iso ? t.isoSymbol : t.dinSymbol, kMicron, VF::M, 5, 0,
                 W(t.field)));
  return true;
}

std::string PatternLetter(int16_t number) {
  // Letters "a" for 1 .. "z" for 26; other numbers name no figure of the manual.
  const std::string letter =
      number >= 1 && number <= 26 ? std::string(1, static_cast<char>(96 + number)) : "";
  return foundation::PadLeft(letter, 5);
}

bool StrengthPart() {
  const auto& w = Doc().PairWorkData;
  const auto& op = Doc().PairOperatingData;
  const int method = Method();
  PrintRows({
      TwoText("part number", "", kNone, [](int g) { return Doc().PairDrawingTexts.znr[g]; }),
      Two("no. of teeth", "z", kNone, VF::I, 5, 0, WI(&PairWorkRecord::z)),
  });
  ReportLine("");

  Heading("OPERATIONAL DATA");
  PrintRows({
      One("nominal power", "P", UnitText("kW"), VF::R, 5, 3, [] { return Doc().PairOperatingData.P; }),
      Two("nominal torque", "T", kTorque, VF::T, 6, 1, O(&PairOperatingRecord::T)),
      Two("rot.speed", "n", UnitText("1/min"), VF::W, 8, 0, O(&PairOperatingRecord::n)),
  });
  ReportLine("");
  if (!Section("FORCES", {
      One("nom.transv.load gen.pt.cyl.", "Ft", kForce, VF::F, 8, 0, WS(&PairWorkRecord::Ft)),
      One("nom.transv.load op.pt.cyl.", "Ftw", kForce, VF::F, 8, 0, WS(&PairWorkRecord::Ftw)),
      One("nom.ax.load op.pt.cyl.", "Fxw", kForce, VF::F, 8, 0, WS(&PairWorkRecord::Fxw)),
      One("nom.rad.load op.pt.cyl.", "Frw", kForce, VF::F, 8, 0, WS(&PairWorkRecord::Frw)),
      One("nom.norm.load op.pt.cyl.", "Fnw", kForce, VF::F, 8, 0, WS(&PairWorkRecord::Fnw)),
  })) return false;

  Heading("MATERIAL AND TREATMENT");
  ReportLine("material  gear 1: " + foundation::PadRight(op.MaterialName[1], 20) + "   " + "gear" +
             "2: " + foundation::PadRight(op.MaterialName[2], 20));
  ReportLine(ReportThinRule());
  PrintRows({
      Two("density", "rho", UnitText("kg/dm3"), VF::R, 5, 2, O(&PairOperatingRecord::rho)),
      Two("modulus of elasticity", "E", kStress, VF::S, 8, 0, O(&PairOperatingRecord::E)),
      Two("poisson ratio", "n\x81", kNone, VF::R, 5, 2, O(&PairOperatingRecord::nue)),
      Two("allow.stress nr.(contact)", "Sig.Hlim", kStress, VF::S, 8, 0,
          O(&PairOperatingRecord::SigmaHlim)),
      Two("allow.stress nr.(bend.)", "Sigma FE", kStress, VF::S, 8, 0,
          O(&PairOperatingRecord::SigmaFE)),
      Two("nominal stress number (bending)", "Sig.Flim", kStress, VF::S, 8, 0,
          [](int g) { return Doc().PairOperatingData.SigmaFE[g] / 2; }),
  });
  ReportLine("heat treatment               gear1: " +
             foundation::PadRight(NameFromTable(kernel::HeatTreatmentShortNames, op.HeatTreatment[1]), 12) +
             "    " + "gear" + "2: " +
             foundation::PadRight(NameFromTable(kernel::HeatTreatmentShortNames, op.HeatTreatment[2]), 12));
  ReportLine(ReportThinRule());
  const Condition method1or4 = [] { return Method() == 1 || Method() == 4; };
  PrintRows({
      Two("Brinell hardness", "", UnitText("HB"), VF::R, 8, 0, O(&PairOperatingRecord::HB)),
      Two("mass gear wheel", "m", UnitText("kg"), VF::N, 0, 0, W(&PairWorkRecord::m)),
      Two("mass moment of inertia", "J", UnitText("kgm2"), VF::E, 0, 0, W(&PairWorkRecord::J)),
      Two("mean peak-vall.roughn. flank", "RzZ", kMicron, VF::M, 6, 1, W(&PairWorkRecord::RzZ)),
      Two("mean peak-vall.roughn. tooth root", "RzY", kMicron, VF::M, 6, 1, W(&PairWorkRecord::RzY)),
      OneText("crowning", "", UnitText("Y/N"), [] { return YesNo(Doc().PairWorkData.Crowning); }, method1or4),
      OneText("lapping-in/breaking-in", "", UnitText("Y/N"), [] { return YesNo(Doc().PairWorkData.LappingIn); },
              method1or4),
      OneText("end relief", "", UnitText("Y/N"), [] { return YesNo(Doc().PairWorkData.EndRelief); },
              method1or4),
  });
  if (!Gap()) return false;

  ReportLine(std::string("CALCULATION METHOD:    ") + NameFromTable(kernel::CalcMethodNames, method));
  ReportLine(ReportThinRule());
  ReportLine("");
  Heading("ADDITIONAL DIMENSIONS AND BEARING ARRANGEMENTS");
  const Condition shaftRows = [] { return (Method() == 1 || Method() == 4) && !Doc().PairWorkData.InputFsh; };
  PrintRows({
      OneText("double helical gearing", "", UnitText("Y/N"),
              [] { return YesNo(Doc().PairWorkData.DoubleHelical); }),
      Two("gear blank inside diameter", "di", kLen, VF::L, 5, 2, W(&PairWorkRecord::di)),
      One("shaft diameter of the pinion", "dsh", kLen, VF::L, 5, 2, WS(&PairWorkRecord::dsh), shaftRows),
      OneText("contact pattern (see manual)", "", UnitText("Nr."),
              [] { return PatternLetter(Doc().PairWorkData.ContactPattern); }, shaftRows),
      OneText("bearing-arrangement (see manual)", "", UnitText("Nr."),
              [] { return PatternLetter(Doc().PairWorkData.BearingArrangement); }, shaftRows),
      One("bearing distance (see manual)", "l", kLen, VF::L, 5, 1, WS(&PairWorkRecord::l1), shaftRows),
      One("bedding offset (see manual)", "s", kLen, VF::L, 5, 1, WS(&PairWorkRecord::s1), shaftRows),
      OneText("supporting effect", "", UnitText("Y/N"),
              [] { return YesNo(Doc().PairWorkData.SupportingEffect); }, shaftRows),
      OneText("tooth trace angle correction", "", UnitText("Y/N"),
              [] { return YesNo(Doc().PairWorkData.TraceAngleCorrection); }),
  });
  ReportLine("");
  ReportKeepTogether(1);
  PrintRows({
      OneText("lubricant", "", kNone, [] { return Doc().PairWorkData.LubricantName; }),
      One("nominal viscosity at 40 C", "v40", UnitText("mm2/s"), VF::R, 6, 1, WS(&PairWorkRecord::Visc40),
          [] { return Doc().PairWorkData.Visc40 > 0; }),
      One("nominal viscosity at 50 C", "v50", UnitText("mm2/s"), VF::R, 6, 1, WS(&PairWorkRecord::Visc50),
          [] { return Doc().PairWorkData.Visc50 > 0; }),
      One("nominal viscosity at 100 C", "v100", UnitText("mm2/s"), VF::R, 6, 1,
          WS(&PairWorkRecord::Visc100), [] { return Doc().PairWorkData.Visc100 > 0; }),
      One("lubricant density at 15 C", "rho15", UnitText("kg/dm3"), VF::R, 4, 3,
          WS(&PairWorkRecord::rho15), [] { return Doc().PairWorkData.rho15 > 0; }),
      One("lubricant temperature", "TOil", kTemp, VF::C, 6, 1, WS(&PairWorkRecord::TOil),
          [] { return Doc().PairWorkData.TOil > 0; }),
  });
  ReportLine("");
  ReportKeepTogether(1);

  // A gear without teeth carries no stress: its pair's factors, stresses, safeties and lives are
  // not rated (the message list names the gear and its tooth thickness).
  if (kernel::PairToothMissing()) {
    for (int g = 1; g <= 2; ++g)
      if (kernel::PairGearToothMissing(g))
        ReportLine("not rated: gear " + std::to_string(g) + " has no tooth (sn <= 0): no stress, safety or life");
    ReportLine("");
    return true;
  }

  const Condition misalignment = [] { return Method() != 3 && Intermediate(); };
  if (!Section("GENERAL INFLUENCE FACTORS", {
      One("circumf.velocity pitch.circ.", "v", UnitText("m/s"), VF::R, 4, 3, WS(&PairWorkRecord::v)),
      One("mesh stiffness", "c gamma", UnitText("N/(mm*mym)"), VF::R, 4, 3, WS(&PairWorkRecord::cgamma)),
      One("reduced mass per unit", "m red", UnitText("kg/mm"), VF::R, 2, 5, WS(&PairWorkRecord::mred)),
      Two("resonance speed", "nE", UnitText("1/min"), VF::R, 8, 0, W(&PairWorkRecord::nE)),
      One("resonance ratio", "nS", UnitText("n/nE"), VF::R, 3, 4, WS(&PairWorkRecord::nS)),
      One("dynamic load factor", "Kv", kNone, VF::R, 5, 2, WS(&PairWorkRecord::Kv)),
      One("equivalent misalignment", "fsh", kMicron, VF::M, 6, 1, WS(&PairWorkRecord::fsh),
          [] { return Method() != 2 && Method() != 3 && Intermediate(); }),
      One("mesh misalignment", "fma", kMicron, VF::M, 6, 1, WS(&PairWorkRecord::fma), misalignment),
      One("helix slope tolerance.", "fH\xE1" "5", kMicron, VF::M, 6, 1, WS(&PairWorkRecord::fHbeta5),
          misalignment),
      One("initial equiv. misalignment", "F\xE1x", kMicron, VF::M, 6, 1, WS(&PairWorkRecord::Fbetax),
          misalignment),
      One("eff.equivalent misalignment", "F\xE1y", kMicron, VF::M, 6, 1, WS(&PairWorkRecord::Fbetay),
          misalignment),
      One("face load factor (flank)", "KH-beta", kNone, VF::R, 5, 2, WS(&PairWorkRecord::KHbeta)),
      One("face load factor (tooth root)", "KF-beta", kNone, VF::R, 5, 2, WS(&PairWorkRecord::KFbeta)),
      One("transverse load factor (flank)", "KH-alpha", kNone, VF::R, 5, 2, WS(&PairWorkRecord::KHalpha)),
      One("transverse load factor (tooth root)", "KF-alpha", kNone, VF::R, 5, 2,
          WS(&PairWorkRecord::KFalpha)),
  })) return false;

  // A formula line is printed only with the intermediate values.
  const auto formula = [](const std::string& text) {
    if (Intermediate()) ReportLine(text);
  };
  Heading("FLANK LOAD-BEARING CAPACITY");
  PrintRows({
      One("application factor", "KA H", kNone, VF::R, 5, 2, [] { return Doc().PairOperatingData.KAH; }),
      One("effective facewidth", "b eff", kLen, VF::L, 5, 2, WS(&PairWorkRecord::beff)),
      One("zone factor", "ZH", kNone, VF::R, 5, 2, WS(&PairWorkRecord::ZH)),
      Two("single contact factor pinion", "ZB", kNone, VF::R, 4, 3, [](int) { return Doc().PairWorkData.ZB; },
          nullptr, RowKind::Gear1Only),
      Two("single contact factor gear 2", "ZD", kNone, VF::R, 4, 3, [](int) { return Doc().PairWorkData.ZD; },
          [] { return Method() == 4; }, RowKind::Gear2Only),
      One("elasticity factor", "ZE", UnitText("(N/mm\xFD)^1/2"), VF::R, 8, 0, WS(&PairWorkRecord::ZE)),
      One("contact ratio factor (flank)", "Z eps.", kNone, VF::R, 4, 3, WS(&PairWorkRecord::Zeps)),
      One("helix angle factor (flank)", "Z beta", kNone, VF::R, 4, 3, WS(&PairWorkRecord::Zbeta)),
      One("oil viscosity at 50 C", "nue50", kViscosity, VF::R, 8, 0, WS(&PairWorkRecord::Visc50)),
      One("lubrication factor", "ZL", kNone, VF::R, 4, 3, WS(&PairWorkRecord::ZL)),
      One("velocity factor", "Zv", kNone, VF::R, 4, 3, WS(&PairWorkRecord::Zv)),
      One("roughness factor", "ZR", kNone, VF::R, 4, 3, WS(&PairWorkRecord::ZR)),
      One("work hardening factor", "ZW", kNone, VF::R, 4, 3, WS(&PairWorkRecord::ZW)),
      Two("size factor (flank)", "ZX", kNone, VF::R, 5, 2, W(&PairWorkRecord::ZX)),
      Two("life factor", "ZNT", kNone, VF::R, 5, 2, O(&PairOperatingRecord::ZNT),
          [] { return Doc().PairOperatingData.LifeFactorMode == 1; }),
  });
  formula("Sigma-H0 = ZH*ZE*Zeps*Zbeta*SQRT(Ft/(d1*b)*(u+1)/u))");
  PrintRow(One("nominal contact stress", "Sigma-H0", kStress, VF::S, 8, 0, WS(&PairWorkRecord::SigmaH0)));
  formula("Sigma-HG = SigmaHlim*ZNT*ZL*Zv*ZR*ZW*ZX");
  PrintRow(Two("pitting stress limit (dyn.)", "Sigma-HG", kStress, VF::S, 8, 0, W(&PairWorkRecord::SigmaHG)));
  formula("Sigma-HC = Sigma-H0*SQRT(KA*Kv*KHbeta*KHalpha)");
  PrintRow(One("contact stress in pitch pt", "Sigma-HC", kStress, VF::S, 8, 0, WS(&PairWorkRecord::SigmaHC)));
  formula("Sigma-H1,2 = (ZB,ZD)*Sigma-H0*SQRT(KA*Kv*KHbeta*KHalpha)");
  PrintRow(Two("contact stress.sing.ctpt.", "Sigma-H", kStress, VF::S, 8, 0, W(&PairWorkRecord::SigmaH)));
  formula("SH1,2 = Sigma-HG1,2 / Sigma-H1,2");
  PrintRow(TwoText("safety factor pitting", "SH", kNone, SafetyText(&PairOperatingRecord::SH)));
  if (op.LifeFactorMode == 0 && kernel::PairCarriesLoad())
    PrintFlankLifeLines(op.SH, op.tH1, op.tH2, method);
  if (!Gap()) return false;

  Heading("TOOTH ROOT LOAD-BEARING CAPACITY");
  const Condition rootDetail = [] { return Method() != 3 && Intermediate(); };
  const Condition notch = [] { return Doc().PairWorkData.GrindingNotch != 0; };
  PrintRows({
      One("application factor", "KA F", kNone, VF::R, 5, 2, [] { return Doc().PairOperatingData.KAF; }),
      Two("effective facewidth", "b eff", kLen, VF::L, 5, 2, W(&PairWorkRecord::beffF)),
      Two("tooth form factor", "YF", kNone, VF::R, 4, 3, W(&PairWorkRecord::YF)),
      Two("tooth root normal chord", "sFn", kLen, VF::L, 4, 3, W(&PairWorkRecord::sFn), rootDetail),
      Two("root fillet radius", "rhoF", kLen, VF::L, 4, 3, W(&PairWorkRecord::rhoF), rootDetail),
      Two("bending moment arm", "hFe", kLen, VF::L, 4, 3, W(&PairWorkRecord::hFe), rootDetail),
      Two("force inclination angle", "al.Fen", kAngle, VF::A, 0, 0,
          [](int g) { return Degrees(Doc().PairWorkData.alFen[g]); }, rootDetail),
      Two("profile shift coeff. tooth root", "xeF", kNone, VF::R, 2, 5, W(&PairWorkRecord::xeF),
          rootDetail),
      Two("stress correction factor", "YS", kNone, VF::R, 4, 3, W(&PairWorkRecord::YS)),
      Two("notch tg/rg", "tg/rg", kNone, VF::R, 5, 2, W(&PairWorkRecord::tgrg), notch),
      // Only ISO 6336 forms the notched stress correction factor: another method's pair shows none.
      TwoText("stress correction factor", "YSg", kNone,
              [](int g) {
                if (Method() != 4) return std::string("-");
                return FormatValue(VF::R, 4, 3, Doc().PairWorkData.YSg[g]);
              },
              notch),
      Two(" qs", "qs", kNone, VF::R, 4, 3, W(&PairWorkRecord::qs), Intermediate),
      One("helix angle factor (tooth root)", "Y beta", kNone, VF::R, 5, 3, WS(&PairWorkRecord::Ybeta)),
      Two("Rim thickness factor", "YB", kNone, VF::R, 4, 3, W(&PairWorkRecord::YB),
          [] { return Method() == 4; }),
      One("Deep tooth factor", "YDT", kNone, VF::R, 4, 3, WS(&PairWorkRecord::YDT),
          [] { return Method() == 4; }),
      Two("rel.notch sensitiv.factor", "YdrelT", kNone, VF::R, 4, 3, W(&PairWorkRecord::YdrelT)),
      Two("slip-layer thickness", "rho'", kLen, VF::L, 3, 4, W(&PairWorkRecord::rhoPrime),
          [] { return Intermediate() && Method() == 4; }),
      Two("rel.surface-condition factor", "YRrelT", kNone, VF::R, 4, 3, W(&PairWorkRecord::YRrelT)),
      Two("size factor (tooth root)", "YX", kNone, VF::R, 4, 3, W(&PairWorkRecord::YX)),
      Two("load alternating/period", "Np", kNone, VF::R, 8, 0, O(&PairOperatingRecord::Np)),
      Two("tooth contacts per/rotation", "e", kNone, VF::R, 8, 0, O(&PairOperatingRecord::e)),
      Two("alternating load factor", "YA", kNone, VF::R, 5, 2, W(&PairWorkRecord::YA)),
      Two("life factor", "YNT", kNone, VF::R, 5, 2, O(&PairOperatingRecord::YNT),
          [] { return Doc().PairOperatingData.LifeFactorMode == 1; }),
  });
  ReportKeepTogether(1);
  formula("Sigma-FG = SigmaFE*YNT*YdrelT*YRrelT*YX");
  PrintRow(Two("tooth root stress limit(dyn.)", "Sigma-FG", kStress, VF::S, 8, 0, W(&PairWorkRecord::SigmaFG)));
  formula(method == 4 ? "Sigma-F0 = Ft/(b*mn)*YF*YS(g)*Ybeta*YB*YDT"
                      : "Sigma-F0 = Ft/(b*mn)*YF*YS*Ybeta");
  PrintRow(Two("nominal tooth root stress", "Sigma-F0", kStress, VF::S, 8, 0, W(&PairWorkRecord::SigmaF0)));
  formula("Sigma-F = Sigma-F0 * KA*Kv*KFbeta*KFalpha");
  PrintRow(Two("tooth root stress", "Sigma-F", kStress, VF::S, 8, 0, W(&PairWorkRecord::SigmaF)));
  formula("SF = Sigma-FG / Sigma-F");
  PrintRow(TwoText("safety factor tooth breakage", "SF", kNone, SafetyText(&PairOperatingRecord::SF)));
  if (op.LifeFactorMode == 0 && kernel::PairCarriesLoad()) PrintRootLifeLines(op.SF, op.tF, method);
  ReportLine("");
  (void)w;
  return true;
}

}  // namespace

void PrintPairMeasurements() {
  using R = PairWorkRecord;
  Heading("MEASUREMENTS/DIMENSIONS");
  const Condition premachined = Premachined;
  PrintRows({
      Two("no. of teeth measured", "k", kNone, VF::I, 6, 0, WI(&R::k)),
      Two("span measurement, theor.", "W", kLen, VF::L, 5, 4, W(&R::W)),
      Two("span meas. premachined, max.", "Wqmax", kLen, VF::L, 5, 3, Limit(&R::WqMin, &R::WqMax, true),
          premachined),
      Two("span meas. premachined, min.", "Wqmin", kLen, VF::L, 5, 3, Limit(&R::WqMin, &R::WqMax, false),
          premachined),
      Two("span meas. finished, max.", "Wmax", kLen, VF::L, 5, 3, Limit(&R::WMin, &R::WMax, true)),
      Two("span meas. finished, min.", "Wmin", kLen, VF::L, 5, 3, Limit(&R::WMin, &R::WMax, false)),
      Two("span meas. tolerance", "TW", kLen, VF::L, 5, 3, Spread(&R::WMin, &R::WMax)),
      Two("ball/pin diameter", "Dm", kLen, VF::L, 5, 3, W(&R::Dm)),
      Two("dimension ov/bw.balls,theor.", "MdK", kLen, VF::L, 5, 3, W(&R::MdK)),
      Two("dim.ov/bw.balls premach.max.", "MdKqmax", kLen, VF::L, 5, 3,
          Limit(&R::MdKqMin, &R::MdKqMax, true), premachined),
      Two("dim.ov/bw.balls premach.min.", "MdKqmin", kLen, VF::L, 5, 3,
          Limit(&R::MdKqMin, &R::MdKqMax, false), premachined),
      Two("dim.ov/bw.balls finish.max.", "MdKmax", kLen, VF::L, 5, 3, Limit(&R::MdKMin, &R::MdKMax, true)),
      Two("dim.ov/bw.balls finish.min.", "MdKmin", kLen, VF::L, 5, 3, Limit(&R::MdKMin, &R::MdKMax, false)),
      Two("deviation dimen.betw.balls", "T MdK", kLen, VF::L, 5, 3, Spread(&R::MdKMin, &R::MdKMax)),
      Two("dim.ov/betw.pins,theor.", "MdR", kLen, VF::L, 5, 3, W(&R::MdR)),
      Two("dim.ov/bw.pins premach. max.", "MdRqmax", kLen, VF::L, 5, 3,
          Limit(&R::MdRqMin, &R::MdRqMax, true), premachined),
      Two("dim.ov/bw.pins premach. min.", "MdRqmin", kLen, VF::L, 5, 3,
          Limit(&R::MdRqMin, &R::MdRqMax, false), premachined),
      Two("dim.ov/bw.pins finished max.", "MdRmax", kLen, VF::L, 5, 3, Limit(&R::MdRMin, &R::MdRMax, true)),
      Two("dim.ov/bw.pins finished min.", "MdRmin", kLen, VF::L, 5, 3, Limit(&R::MdRMin, &R::MdRMax, false)),
      Two("deviation dimen.betw.pins", "T MdR", kLen, VF::L, 5, 3, Spread(&R::MdRMin, &R::MdRMax)),
      Two("control dimension ball-da rack", "MKamax", kLen, VF::L, 5, 3,
          [](int) { return std::fabs(Doc().PairWorkData.MdKMax[2] - Doc().PairWorkData.da[2]) / 2; },
          [] { return std::abs(Doc().PairWorkData.z[2]) >= 1000; }, RowKind::Gear2Only),
      Two("control dimension ball-da rack", "MKamin", kLen, VF::L, 5, 3,
          [](int) { return std::fabs(Doc().PairWorkData.MdKMin[2] - Doc().PairWorkData.da[2]) / 2; },
          [] { return std::abs(Doc().PairWorkData.z[2]) >= 1000; }, RowKind::Gear2Only),
  });
}

namespace {

// One part of the pair report from its own page header on; printed alone it closes with the page
// of messages. False when the printout stops on AbortFlag.
bool PrintPart(bool (*body)(), bool alone) {
  ReportPageHeader(0, 1);
  if (CurrentCalc().AbortFlag) return false;
  if (!body()) return false;
  if (alone) {
    ReportPageEnd();
    if (CurrentCalc().AbortFlag) return false;
    ReportMessagePage();
  } else {
    ReportPageEndForced();
  }
  return CurrentCalc().AbortFlag == 0;
}

// The parts of the pair report after the file is opened; false when the printout stops on AbortFlag.
bool PrintPairParts(uint16_t part) {
  const bool geometry = part == 0 || part == 1 || part == 3;
  const bool strength = part == 0 || part == 2 || part == 3;
  if (geometry && !PrintPart(GeometryPart, part == 1)) return false;
  if (strength) {
    SetPairHeader("gearing strength");
    if (!PrintPart(StrengthPart, part == 2)) return false;
  }
  if (part == 0 || part == 3) ReportMessagePage();
  return true;
}

}  // namespace

void PrintPairReport(uint16_t part) {
  if (CurrentCalc().FatalFlag) {
    ShowCalcMessagesInstead();
    return;
  }
  SetPairHeader("gearing geometry");
  if (Doc().PairWorkData.z[1] + Doc().PairWorkData.z[2] == 0 && part != 1) {
    foundation::ShowErrorIfEnabled("No strength calculation if z2=-z1 !");
    return;
  }
  ProgramState.OutputChoice = 0;
  ReportOpen(kDeviceConfigured, foundation::CurrentProject().CurrentFileName);
  if (CurrentCalc().AbortFlag) return;
  ReportRewrite();
  if (CurrentCalc().AbortFlag || !PrintPairParts(part)) {
    ReportStop();
    return;
  }
  ReportClose();
}

namespace {

// A printout of a mesh prints the mesh calculated alone, as its views show it (on a copy of the
// document, so that the set records, the set's messages and FatalFlag stay the program's). What the
// recalculation found is in the copy's message list; it does not cancel the printout, which shows
// the values the calculation left (the fatal flag still stops it). Handed back: AbortFlag, the
// printout's own result, and the pair records, which hold the printed mesh.
void PrintMeshAlone(int32_t mesh, const std::function<void()>& printout) {
  auto abort = CurrentCalc().AbortFlag;
  kernel::CalcMeshAlone(mesh, [&] {
    CurrentCalc().AbortFlag = 0;
    printout();
    abort = CurrentCalc().AbortFlag;
  });
  CurrentCalc().AbortFlag = abort;
}

}  // namespace

void PrintMeshReport(int32_t mesh, uint16_t part) {
  if (CurrentCalc().FatalFlag) {
    ShowCalcMessagesInstead();
    return;
  }
  PrintMeshAlone(mesh, [part] { PrintPairReport(part); });
}

MemberMesh MemberMeshAndSide(int32_t member) {
  const auto& z = kernel::Doc().GearSet.z;
  switch (member) {
    case kernel::kMemberSi:
      return {kernel::kMeshSiPi, static_cast<uint16_t>(z[kernel::kMemberSi] <= z[kernel::kMemberPi] ? 1 : 2)};
    case kernel::kMemberPi:
      return {kernel::kMeshSiPi, static_cast<uint16_t>(z[kernel::kMemberSi] <= z[kernel::kMemberPi] ? 2 : 1)};
    case kernel::kMemberPe:
      return {kernel::kMeshPeH, 1};
    case kernel::kMemberH:
      return {kernel::kMeshPeH, 2};
    case kernel::kMemberSe:
      return {kernel::kMeshSePe, static_cast<uint16_t>(z[kernel::kMemberSe] < z[kernel::kMemberPe] ? 1 : 2)};
    default:
      return {};
  }
}

void PrintWorkshopSheet(int32_t member) {
  if (CurrentCalc().FatalFlag) {
    ShowCalcMessagesInstead();
    return;
  }
  const MemberMesh m = MemberMeshAndSide(member);
  if (m.side != 0) PrintMeshAlone(m.mesh, [side = m.side] { PrintManufacturingSheet(side); });
}

void PrintManufacturingSheet(uint16_t side) {
  if (side != 1 && side != 2) return;
  const int s = side;
  std::string nameLine;
  FormatNameNumberLine(Doc().PairDrawingTexts.zname[s], Doc().PairDrawingTexts.znr[s], &nameLine);
  ReportSetHeader(ProductAndVersion() + "  " + "printout", nameLine, foundation::CurrentProject().CommentLines[1],
                  foundation::CurrentProject().CommentLines[2], foundation::CurrentProject().CommentLines[3], 0);
  ReportSetColumns("", "Symbol", "Unit", "premach.", "finished");
  if (CurrentCalc().FatalFlag) {
    ShowCalcMessagesInstead();
    return;
  }
  ProgramState.OutputChoice = 0;
  ReportOpen(kDeviceConfigured, foundation::CurrentProject().CurrentFileName);
  if (CurrentCalc().AbortFlag) return;
  ReportRewrite();
  if (!CurrentCalc().AbortFlag) ReportPageHeader(0, 1);
  if (CurrentCalc().AbortFlag) {
    ReportStop();
    return;
  }
  ReportLine("printout  " + Doc().PairDrawingTexts.zname[s] + " " + Doc().PairDrawingTexts.znr[s]);
  ReportLine(ReportDoubleRule());

  const auto& w = Doc().PairWorkData;
  const auto value = [s](GearArray<Real> PairWorkRecord::*field) {
    return [s, field] { return (Doc().PairWorkData.*field)[s]; };
  };
  // Two columns of one gear: premachined and finished.
  const auto pair = [s](GearArray<Real> PairWorkRecord::*premachined,
                        GearArray<Real> PairWorkRecord::*finished) -> GearValue {
    return [=](int column) {
      return column == 1 ? (Doc().PairWorkData.*premachined)[s] : (Doc().PairWorkData.*finished)[s];
    };
  };
  // The upper or lower limit of a measuring size, premachined and finished: an internal gear's
  // limits as magnitudes, the larger one the upper limit, as the gear-set report gives them.
  const auto limit = [s](GearArray<Real> PairWorkRecord::*qMin, GearArray<Real> PairWorkRecord::*qMax,
                         GearArray<Real> PairWorkRecord::*min, GearArray<Real> PairWorkRecord::*max,
                         bool upper) -> GearValue {
    return [=](int column) {
      const auto& w = Doc().PairWorkData;
      const Real lo = column == 1 ? (w.*qMin)[s] : (w.*min)[s];
      const Real hi = column == 1 ? (w.*qMax)[s] : (w.*max)[s];
      if (w.z[s] >= 0) return upper ? hi : lo;
      return upper ? MaxOfAbs(lo, hi) : MinOfAbs(lo, hi);
    };
  };
  const Condition helical = [] { return Doc().PairWorkData.beta != 0; };
  using R = PairWorkRecord;
  PrintRows({
      One("pressure angle", "alpha", kDeg, VF::R, 2, 5, WS(&R::alpha)),
      One("helix angle", "beta", kDeg, VF::R, 2, 5, WS(&R::beta)),
      One("normal module", "mn", kLen, VF::L, 2, 4, WS(&R::mn)),
      One("Normal Pitch", "Pn", UnitText("1/in"), VF::R, 3, 3, WS(&R::Pn),
          [] { return WinConfig.UnitSystem == 1; }),
      One("no. of teeth", "z", kNone, VF::I, 5, 0, [s] { return static_cast<Real>(Doc().PairWorkData.z[s]); }),
      One("profile shift coeff.", "x nom.", kNone, VF::R, 2, 4, value(&R::x)),
      One("profile shift", "x * mn", kLen, VF::L, 3, 3, [s] { return Doc().PairWorkData.x[s] * Doc().PairWorkData.mn; }),
      One("pitch circle diameter", "d", kLen, VF::L, 5, 3, value(&R::d)),
      One("root diameter", "df", kLen, VF::L, 5, 3, value(&R::df)),
      One("tip dia.w.tip reduction", "da", kLen, VF::L, 5, 3, value(&R::da)),
      OneText("flank tolerance class to " + QualityStandardName(), "", kNone,
              [s] { return foundation::IntStr(Doc().PairWorkData.Quality[s]); }),
      OneText("tolerance zone to DIN 3967", "", kNone, [s] { return Doc().PairWorkData.ToleranceFieldText[s]; }),
      OneText("machin.allowance", "q", kLen,
              [s] {
                return FormatValue(VF::D, 3, 0, Doc().PairWorkData.q[s]) + " +" +
                       FormatValue(VF::D, 3, 0, Doc().PairWorkData.Aq[s]);
              },
              Premachined),
      One("dim.ov/betw.pins", "MdR th.", kLen, VF::D, 4, 0, value(&R::MdR)),
      Two("dim.ov/betw.pins", "MdR max.", kLen, VF::D, 3, 0,
          limit(&R::MdRqMin, &R::MdRqMax, &R::MdRMin, &R::MdRMax, true)),
      Two("dim.ov/betw.pins", "MdR min.", kLen, VF::D, 3, 0,
          limit(&R::MdRqMin, &R::MdRqMax, &R::MdRMin, &R::MdRMax, false)),
      Two("ball/pin diameter", "DM", kLen, VF::D, 3, 0, pair(&R::Dm, &R::Dm)),
      One("dim.ov/betw.balls", "MdK th.", kLen, VF::D, 4, 0, value(&R::MdK), helical),
      Two("dim.ov/betw.balls", "MdK max.", kLen, VF::D, 3, 0,
          limit(&R::MdKqMin, &R::MdKqMax, &R::MdKMin, &R::MdKMax, true), helical),
      Two("dim.ov/betw.balls", "MdK min.", kLen, VF::D, 3, 0,
          limit(&R::MdKqMin, &R::MdKqMax, &R::MdKMin, &R::MdKMax, false), helical),
      One("span measure", "W theor.", kLen, VF::D, 4, 0, value(&R::W)),
      Two("span measure", "W max.", kLen, VF::D, 3, 0, limit(&R::WqMin, &R::WqMax, &R::WMin, &R::WMax, true)),
      Two("span measure", "W min.", kLen, VF::D, 3, 0, limit(&R::WqMin, &R::WqMax, &R::WMin, &R::WMax, false)),
      Two("no. of teeth measured", "k", kNone, VF::I, 6, 0,
          [s](int) { return static_cast<Real>(Doc().PairWorkData.k[s]); }),
  });
  (void)w;
  ReportPageEnd();
  ReportClose();
}

}  // namespace qir8::reports
