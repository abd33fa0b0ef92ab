/*
 * Prints the report of a planetary gear set: geometry pages, strength page, one page for each
 * planet-bearing row in use, and the calculation messages. PrintGearSetReport sets header and
 * columns, opens the report and lets PrintGearSetParts choose the parts by mode. The figures come
 * from the shared document Doc() at the moment of printing, so the calculation has to have run
 * before. Most rows stand in tables whose entries hold label, unit, format and a function that
 * fetches the value; a condition may leave a row out. AbortFlag is tested between the parts and
 * ends the printout early.
 */
#include "reports/gear_set_report.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/life.h"
#include "kernel/tooth_thickness.h"
#include "reports/report_engine.h"

namespace qir8::reports {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using kernel::Doc;
using kernel::qir1type;

namespace {

constexpr int kSi = kernel::kMemberSi, kPi = kernel::kMemberPi, kPe = kernel::kMemberPe,
              kH = kernel::kMemberH;
// The pair record holds alpha and beta in degrees but alphat and betab in radians, so only the
// latter two are multiplied by this: 0.349066 rad prints as 20.000.
constexpr Real kRadToDeg = 180.0L / 3.14159265358979323846264338327950288L;

// Value formats of the printout: code letter, width, decimals.
enum class Fmt { L, M, R, I, S, C, W };

std::string Format(Fmt f, int w, int d, Real v) {
  // This also guards the integer case below: converting a NaN or an infinity to int64_t is
  // undefined behaviour.
  if (!std::isfinite(v)) v = 0;  // nothing unprintable reaches a report
  switch (f) {
    case Fmt::L: return foundation::LengthStrFixed(v, w, d);
    case Fmt::M: return foundation::LengthStrFixed2(v, w, d);
    case Fmt::R: return foundation::RealStrFixed(v, w, d);
    // The conversion cuts toward zero and does not round: 2.9 prints as 2.
    case Fmt::I: return foundation::IntStrRight(static_cast<int64_t>(v), w);
    case Fmt::S: return foundation::StressStrFixed(v, w, d);
    case Fmt::C: return foundation::TemperatureStrFixed(v, w, d);
    case Fmt::W: return foundation::RealStrWidth(v, w);
  }
  return "";
}

// A drive value (a power, a speed) in the row's fixed form, but one the form would print as 0 with
// its exponent (a micro drive's power of 1.05E-14 kW, a positioning stage's 0.005 1/min): only a
// value of no size next to the scale it follows from (the input's) is printed as 0.
std::string DriveValue(int w, int d, Real v, Real scale) {
  // The fixed text is read back further down to see whether the chosen decimals lost the value,
  // which spares a separate rounding threshold for each pair of w and d.
  const std::string fixed = Format(Fmt::R, w, d, v);
  // The fixed form stands in three cases: the value is not finite (Format printed 0), it is at
  // most 1e-9 of the scale, or the text still reads as something other than 0. With scale 100 the
  // limit is 1e-7, so a remainder of 1e-12 prints as 0. When a value is its own scale, as the
  // nominal power is, only an exact 0 falls under the limit.
  if (!std::isfinite(v) || std::fabs(v) <= 1e-9L * std::fabs(scale) || foundation::TextToReal(fixed) != 0)
    return fixed;
  return foundation::RealStrSci(v);
}

// Unit cells: a literal, or one of the unit-system dependent labels.
enum class UnitKind { Literal, Length, Micron, Stress, Temperature, Force };

// A unit cell keeps the kind of unit and not its label. Text() asks for the label when a row is
// printed, so the constants below stay right after the user changes the unit system. The text
// pointer is not owned; it has to point to something that outlives the row, such as a string
// literal.
struct Unit {
  UnitKind kind = UnitKind::Literal;
  const char* text = "";
  std::string Text() const {
    switch (kind) {
      case UnitKind::Length: return foundation::LengthUnit();
      case UnitKind::Micron: return foundation::MicronUnit();
      case UnitKind::Stress: return foundation::StressUnit();
      case UnitKind::Temperature: return foundation::TemperatureUnit();
      case UnitKind::Force: return foundation::ForceUnit();
      // Only Literal arrives here. A new unit kind without its own case would print its text,
      // which is empty by default.
      default: return text;
    }
  }
};

const Unit kNoUnit{};
const Unit kLen{UnitKind::Length};
const Unit kMicron{UnitKind::Micron};
const Unit kStress{UnitKind::Stress};
const Unit kTemp{UnitKind::Temperature};
Unit Lit(const char* t) { return Unit{UnitKind::Literal, t}; }

using MemberValue = std::function<Real(int member)>;
using Condition = std::function<bool()>;

// Captures which field to read, not its values: Doc() is asked anew at each call, so a row built
// before a change of the document still prints the current number.
MemberValue Field(kernel::MemberArray<Real> qir1type::*field) {
  return [field](int m) { return (Doc().GearSet.*field)[m]; };
}
MemberValue IntField(kernel::MemberArray<int32_t> qir1type::*field) {
  return [field](int m) { return static_cast<Real>((Doc().GearSet.*field)[m]); };
}

// One five-value row of the member table: label, symbol, unit, format, value of each member.
struct MemberRow {
  std::string label;
  std::string symbol;
  Unit unit;
  Fmt fmt;
  int w, d;
  MemberValue value;
  // An empty condition means that the row is printed each time.
  Condition when = nullptr;
  // When set, it replaces fmt, w and d for all five members of the row, not just for those it
  // treats differently.
  std::function<std::string(int, Real)> formatMember = nullptr;  // a member-dependent format
};

// The condition is tested before any value is fetched, so a value function may rely on what its
// condition checked.
void PrintMemberRow(const MemberRow& r) {
  if (r.when && !r.when()) return;
  // Slot 0 stays unused so that the index equals the member number; members 1 to 5 fill the
  // columns headed Si, Pi, Pe, H and Se from left to right.
  std::string v[6];
  for (int m = 1; m <= 5; ++m)
    v[m] = r.formatMember ? r.formatMember(m, r.value(m)) : Format(r.fmt, r.w, r.d, r.value(m));
  ReportRow5(r.label, r.symbol, r.unit.Text(), v[1], v[2], v[3], v[4], v[5]);
}

void PrintMemberRows(const std::vector<MemberRow>& rows) {
  for (const MemberRow& r : rows) PrintMemberRow(r);
}

// One single-value row.
struct ValueRow {
  const char* label;
  std::string symbol;
  Unit unit;
  std::function<std::string()> value;
  // The value function is called only when this condition is empty or true, so it needs no check
  // of its own for a figure that does not apply.
  Condition when = nullptr;
};

void PrintValueRows(const std::vector<ValueRow>& rows) {
  for (const ValueRow& r : rows)
    if (!r.when || r.when()) ReportRow1(r.label, r.symbol, r.unit.Text(), r.value());
}

// Five blanks and the letter make a cell of six characters.
std::string YesNo(char answer) { return std::string("     ") + answer; }

// Opens a titled block: blank line, title and thin rule. A block that prints its title itself,
// such as PrintSetMeasurements, does not go through here, or the title would appear twice.
void Section(const std::string& title) {
  ReportLine("");
  ReportKeepTogether(1);
  ReportLine(title);
  ReportLine(ReportThinRule());
}

// Tests only these three members and stops at the first hit. It decides whether a whole row
// appears; the row then still shows all five columns, including H and Se.
bool AnyOfSiPiPe(const std::function<bool(int)>& test) {
  return test(kSi) || test(kPi) || test(kPe);
}

// Gates each row of premachined sizes, in the profile shift block as well as in the measurements.
// The comparison is with exactly 0, so the smallest allowance entered for Si or Pi brings the rows
// up.
bool Premachined() { return Doc().GearSet.q[kSi] != 0 || Doc().GearSet.q[kPi] != 0; }

// Uses entry 0 of name and number; entries 1 to 5 belong to the members.
std::string SetHeaderLine() {
  std::string line;
  FormatNameNumberLine(Doc().GearSet.zname[0], Doc().GearSet.znr[0], &line);
  return line;
}

std::string ProductAndVersion() { return ProgramState.ProductName + " V" + ProgramState.ProgramVersion; }

// Prints the geometry part from the angles down to the flank tolerances. Values common to the set
// come from the pair record, values per member from GearSet. Header and columns must already be
// set, which PrintGearSetReport does before it opens the report.
void GeometryRows() {
  // The row lambdas hold this reference. That is sound because the tables are printed and dropped
  // before the function returns; a table kept longer would dangle.
  const auto& w = Doc().PairWorkData;
  PrintValueRows({
      {"pressure angle", "alpha", Lit("deg"), [&] { return Format(Fmt::R, 2, 5, w.alpha); }},
      {"helix angle", "beta", Lit("deg"), [&] { return Format(Fmt::R, 2, 5, w.beta); }},
      {"normal module", "mn", kLen, [&] { return Format(Fmt::L, 2, 4, w.mn); }},
      {"Normal Pitch", "Pn", Lit("1/in"), [&] { return Format(Fmt::R, 3, 3, w.Pn); },
       [] { return WinConfig.UnitSystem == 1; }},
      {"transverse module", "mt", kLen, [&] { return Format(Fmt::L, 2, 4, w.mt); }},
  });
  PrintMemberRow({"no. of teeth", "z", kNoUnit, Fmt::I, 5, 0, IntField(&qir1type::z)});
  PrintValueRows({{"no. planet wheels", "qp", kNoUnit,
                   [&] { return Format(Fmt::I, 5, 0, w.PlanetCount); }}});
  // True when da0 matches daNom for Si, Pi and Pe within the tolerance of RealsEqual. The
  // theoretical tip diameter would then only repeat another row, so it is left out.
  const auto da0EqualsNom = [] {
    return !AnyOfSiPiPe([](int m) {
      return !foundation::RealsEqual(Doc().GearSet.da0[m], Doc().GearSet.daNom[m]);
    });
  };
  // Switches between two pairs of rows, of which exactly one is printed: without tip reduction "da
  // max" and its tolerance, with a reduction on Si, Pi or Pe the diameters before (da0) and after
  // it (da).
  const auto noTipReduction = [] {
    return !AnyOfSiPiPe([](int m) { return !foundation::RealsEqual(Doc().GearSet.kmn[m], 0); });
  };
  // Limit minus nominal, so the sign is kept: df 100 with dfLimit 99.8 gives -0.2.
  const MemberValue dfTolerance = [](int m) { return Doc().GearSet.dfLimit[m] - Doc().GearSet.df[m]; };
  PrintMemberRows({
      {"profile shift coeff.", "x", kNoUnit, Fmt::R, 2, 3, Field(&qir1type::x)},
      {"profile shift", "x*mn", kLen, Fmt::L, 2, 3,
       [&](int m) { return Doc().GearSet.x[m] * w.mn; }},
      {"face width", "b", kLen, Fmt::L, 3, 2, Field(&qir1type::b)},
      // Where any member has a chamfer: the set's chamfers, not those of the mesh the pair
      // record last held (a view of another mesh leaves that one there).
      {"chamfers at end of face width", "bred", kLen, Fmt::L, 3, 2, Field(&qir1type::bcha),
       [] {
         const auto& bcha = Doc().GearSet.bcha;
         // The search starts behind entry 0, which is no member; a value left there must not bring
         // up the row.
         return std::any_of(bcha.begin() + 1, bcha.end(), [](Real b) { return b > 0; });
       }},
      {"pitch circle diameter", "d", kLen, Fmt::L, 3, 2, Field(&qir1type::d)},
      {"root diameter", "df", kLen, Fmt::L, 3, 2, Field(&qir1type::df)},
      {"root diameter tolerance", "A df", kLen, Fmt::L, 1, 3, dfTolerance},
      {"base diameter", "db", kLen, Fmt::L, 3, 2, Field(&qir1type::db)},
      {"tip reduction", "kmn", kLen, Fmt::L, 3, 2, Field(&qir1type::kmn)},
      {"theor.tip diameter", "da nom", kLen, Fmt::L, 3, 2, Field(&qir1type::daNom),
       [=] { return !da0EqualsNom(); }},
      {"tip diameter", "da max", kLen, Fmt::L, 3, 2, Field(&qir1type::da), noTipReduction},
      {"tip diameter tolerance", "A da", kLen, Fmt::L, 3, 2, dfTolerance, noTipReduction},
      {"tip dia.w/o.tip reduction", "da0", kLen, Fmt::L, 3, 2, Field(&qir1type::da0),
       [=] { return !noTipReduction(); }},
      {"tip dia.w.tip reduction", "da", kLen, Fmt::L, 3, 2, Field(&qir1type::da),
       [=] { return !noTipReduction(); }},
      {"tooth depth", "h", kLen, Fmt::L, 3, 2, Field(&qir1type::h)},
  });

  Section("CALCULATED ANGLES");
  PrintValueRows({
      {"trans.press.ang,gen.pitchcyl.", "al.t", Lit("deg"),
       [&] { return Format(Fmt::R, 4, 3, w.alphat * kRadToDeg); }},
      {"helix angle at base circle", "\xE1" "b", Lit("deg"),
       [&] { return Format(Fmt::R, 4, 3, w.betab * kRadToDeg); }},
  });

  Section("DIMENSIONS OF GEAR-CUTTING TOOL");
  // One condition for the three protuberance rows, so they appear or vanish together; the angle
  // alone, without a protuberance amount, does not bring them up.
  const auto protuberance = [] {
    return AnyOfSiPiPe([](int m) { return Doc().GearSet.prP0mn[m] != 0; });
  };
  // A tool chamfer is one whose angle differs from the pressure angle.
  const auto toolChamfer = [] {
    // The margin of 0.001 degree absorbs rounding. With alpha 20, an alkP0 of 20.0005 still counts
    // as no chamfer, while 45 brings up the three chamfer rows.
    return AnyOfSiPiPe(
        [](int m) { return std::fabs(Doc().GearSet.alkP0[m] - Doc().PairWorkData.alpha) >= 0.001L; });
  };
  const Unit degree = Lit("\xF8");
  PrintMemberRows({
      {"dedendum coeff tool", "hfP0/mn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::hfP0mn)},
      {"dedendum of tool", "hfP0", kLen, Fmt::L, 3, 2, Field(&qir1type::hfP0)},
      {"addendum coeff tool", "haP0/mn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::haP0mn)},
      {"addendum of tool", "haP0", kLen, Fmt::L, 3, 2, Field(&qir1type::haP0)},
      {"fillet radius tool", "raP0/mn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::rhoaP0mn), nullptr,
       [](int m, Real v) { return m == kSi ? Format(Fmt::R, 3, 2, v) : Format(Fmt::R, 2, 3, v); }},
      {"fillet radius tool", "raP0", kLen, Fmt::L, 3, 2, Field(&qir1type::rhoaP0)},
      {"root fillet radius tool", "rfP0/mn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::rhofP0mn)},
      {"root fillet radius tool", "rfP0", kLen, Fmt::L, 3, 2, Field(&qir1type::rhofP0)},
      {"protuberance", "prP0/mn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::prP0mn), protuberance},
      {"protuberance", "prP0", kLen, Fmt::L, 3, 2, Field(&qir1type::prP0), protuberance},
      {"protuberance angle", "al.prP0", degree, Fmt::R, 3, 2, Field(&qir1type::alprP0),
       protuberance},
      {"depth of chamfer", "hFfP0/mn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::hFfP0mn),
       toolChamfer},
      {"depth of chamfer", "hFfP0", kLen, Fmt::L, 3, 2, Field(&qir1type::hFfP0), toolChamfer},
      {"chamfer pressure angle.", "al.kP0", degree, Fmt::R, 3, 2, Field(&qir1type::alkP0),
       toolChamfer},
  });

  // The profile-shift section opens with a raw empty line.
  ReportWriteLn("");
  // From here on these are the steps of Section, written out because Section would start with
  // ReportLine for the empty line.
  ReportKeepTogether(1);
  ReportLine("PROFILE SHIFT COEFFICIENTS");
  ReportLine(ReportThinRule());
  PrintMemberRows({
      {"profile shift coeff.", "xnom.", kNoUnit, Fmt::R, 2, 3, Field(&qir1type::x)},
      {"gen.addend.modif.coef. premach.", "xeq", kNoUnit, Fmt::R, 2, 3,
       [](int m) { return (Doc().GearSet.xevmax[m] + Doc().GearSet.xevmin[m]) / 2; }, Premachined},
      {"gen.addend.modif.coef. premach.", "xemaxq", kNoUnit, Fmt::R, 2, 3,
       Field(&qir1type::xevmax), Premachined},
      {"gen.addend.modif.coef. premach.", "xeminq", kNoUnit, Fmt::R, 2, 3,
       Field(&qir1type::xevmin), Premachined},
      {"gen.addend.modif.coef. fin.", "xe", kNoUnit, Fmt::R, 2, 3,
       [](int m) { return (Doc().GearSet.xemax[m] + Doc().GearSet.xemin[m]) / 2; }},
      {"gen.addend.modif.coef. fin.", "xemax", kNoUnit, Fmt::R, 2, 3, Field(&qir1type::xemax)},
      {"gen.addend.modif.coef. fin.", "xemin", kNoUnit, Fmt::R, 2, 3, Field(&qir1type::xemin)},
  });
  // The row needs a helix angle and a hand of 1 or 2 on Si; with any other code there, the whole
  // row is dropped whatever the other members hold.
  if (w.beta != 0 && (Doc().GearSet.HelixHand[kSi] == 1 || Doc().GearSet.HelixHand[kSi] == 2)) {
    std::string hand[6];
    for (int m = 1; m <= 5; ++m) {
      // Code 1 prints R, 2 prints L, 3 prints a dash, and any other code leaves the cell blank.
      const int code = Doc().GearSet.HelixHand[m];
      hand[m] = std::string("   ") + (code == 1 ? "R" : code == 2 ? "L" : code == 3 ? "-" : " ");
    }
    ReportRow5("tooth alignment", "", "", hand[1], hand[2], hand[3], hand[4], hand[5]);
  }

  Section("TOOTH PITCHES, TOOTH DIMENSIONS");
  PrintValueRows({
      {"normal circular pitch", "pn", kLen, [&] { return Format(Fmt::L, 4, 3, w.pn); }},
      {"circ.pitch (trans.-)", "pt", kLen, [&] { return Format(Fmt::L, 4, 3, w.pt); }},
      {"transverse base pitch", "pbt", kLen, [&] { return Format(Fmt::L, 4, 3, w.pbt); }},
      {"transverse contact pitch", "pet", kLen, [&] { return Format(Fmt::L, 4, 3, w.pet); }},
      {"normal contact pitch", "pen", kLen, [&] { return Format(Fmt::L, 4, 3, w.pbn); }},
  });
  PrintMemberRows({
      {"normal tooth thickn. nom.", "sn nom", kLen, Fmt::L, 3, 2, Field(&qir1type::snNom)},
      {"normal tooth thickn. max.", "sn max", kLen, Fmt::L, 3, 2, Field(&qir1type::snMax)},
      {"normal tooth thickn. min.", "sn min", kLen, Fmt::L, 3, 2, Field(&qir1type::snMin)},
      {"transv.tooth thickn.", "st nom", kLen, Fmt::L, 3, 2, Field(&qir1type::stNom)},
      {"normal top land, max.", "sanmax", kLen, Fmt::L, 3, 2, Field(&qir1type::sanmax)},
      {"normal top land, min.", "sanmin", kLen, Fmt::L, 3, 2, Field(&qir1type::sanmin)},
      {"transverse top land, max.", "satmax", kLen, Fmt::L, 3, 2, Field(&qir1type::satmax)},
      {"transverse top land, min.", "satmin", kLen, Fmt::L, 3, 2, Field(&qir1type::satmin)},
      {"normal space width", "en", kLen, Fmt::L, 3, 2, Field(&qir1type::en)},
      {"transverse gap width", "et", kLen, Fmt::L, 3, 2, Field(&qir1type::et)},
      {"virtual number of teeth", "zn", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::zn)},
  });

  Section("MACHINING ALLOWANCE");
  PrintMemberRows({
      {"machin.allowance", "q", kLen, Fmt::L, 2, 3, Field(&qir1type::q)},
      {"tolerance machin.allowance", "+", kLen, Fmt::L, 2, 3, Field(&qir1type::Aq)},
  });

  // Only the space before the block is made here, since PrintSetMeasurements writes its own title
  // and rule.
  ReportLine("");
  ReportKeepTogether(1);
  PrintSetMeasurements();

  // Flank tolerances by the chosen quality standard, in micrometres.
  const int32_t standard = Doc().PairOperatingData.QualityStandardCode;
  // Any code other than 1 takes the DIN labels and the DIN layout below.
  const bool iso = standard == 1;
  // One tolerance under two namings. Both standards read the same field, so the calculation must
  // have filled it for the chosen standard; this table only changes the wording.
  struct ToleranceRow {
    const char* isoLabel;
    const char* isoSymbol;
    const char* dinLabel;
    const char* dinSymbol;
    kernel::MemberArray<Real> qir1type::*field;
  };
  // The order here is the order on paper. An entry with a null ISO label exists for DIN only: the
  // contact pitch tolerance, which reads fpT just as the single pitch row does.
  static const ToleranceRow kTolerances[] = {
      {"Profile form tolerance", "ffal.T", "profile form tolerance", "ff", &qir1type::ffalphaT},
      {"Profile slope tolerance", "fHal.T", "profile slope tolerance", "fHal.", &qir1type::fHalphaT},
      {"Profile tolerance, total", "Fal.T", "profile tolerance, total", "Ff", &qir1type::FalphaT},
      {"Single pitch tolerance", "fpT", "single pitch tolerance", "fp", &qir1type::fpT},
      {nullptr, nullptr, "contact pitch tolerance", "fpe", &qir1type::fpT},
      {"Adjacent pitch diff.tol.", "fuT", "adjacent pitch difference", "fu", &qir1type::fuT},
      {"Cumulative pitch tol.total", "FpT", "cumulative pitch tol.tot.", "Fp", &qir1type::FpT},
      {"Sector pitch tolerance k=z/8", "Fpk", "sector pitch deviation", "Fpk", &qir1type::Fpk},
      {"Runout tolerance", "FrT", "runout tolerance", "Fr", &qir1type::FrT},
      {"tooth thickness variation", "Rs", "tooth thickness variation", "Rs", &qir1type::Rs},
      {"Helix tolerance, total", "Fbe.T", "helix tolerance, total.", "Fbeta", &qir1type::FbetaT},
      {"Helix slope tolerance", "fHbe.T", "helix slope tolerance.", "fHbeta", &qir1type::fHbetaT},
      {"Helix form tolerance, total", "ffbe.T", "helix form tolerance", "fbf", &qir1type::ffbetaT},
      {"Radial composite tol. total", "Fi\"", "radial composite deviation", "Fi\"", &qir1type::Fi},
      {"Radial comp.tol.tooth-to-t.", "fi\"", "tooth-to-tooth rad.comp.dev.", "fi\"", &qir1type::fi},
      {"Single flank comp.tol,total", "FisT", "single flank composite tol.", "Fi'", &qir1type::FisT},
      {"Single flank comp.tol,t-to-t.", "fisT", "single flank comp.tol.tot.", "fi'", &qir1type::fisT},
  };
  // An unknown code gives an empty name, so heading and class label then end after their fixed
  // words.
  const std::string standardName = standard == 0 ? "DIN 3961" : standard == 1 ? "ISO 1328" : "";
  ReportLine("");
  ReportKeepTogether(1);
  if (iso) {
    ReportLine("Flank tolerances according to ISO 1328-1:2013-09");
    ReportLine(ReportThinRule());
  } else {
    ReportLine("ALLOWABLE DEVIATIONS ACC. TO " + standardName);
    ReportLine(ReportThinRule());
    // The notice belongs to the non-ISO layout only: a module of 0.8 gets it, a module of 1 does
    // not.
    if (w.mn < 0.9L) {
      ReportLine("mn < 0.9 !");
      ReportLine(ReportThinRule());
    }
  }
  PrintMemberRow({iso ? std::string("Flank tolerance class")
                      : "flank tolerance class to " + standardName,
                  "", kNoUnit, Fmt::I, 5, 0, IntField(&qir1type::Quality)});
  for (const ToleranceRow& t : kTolerances) {
    // The skip has to come before the row is built, because constructing a std::string from a null
    // pointer is undefined.
    if (iso && t.isoLabel == nullptr) continue;
    PrintMemberRow({std::string(iso ? t.isoLabel : t.dinLabel), iso ? t.isoSymbol : t.dinSymbol, kMicron,
                    Fmt::M, 5, 0, Field(t.field)});
  }
}

// Prints the strength part: drive data, planet bearing loads, material, method, lubricant and life
// data. Which rows appear depends on the calculation method and on which optional inputs are set.
// The references s and w are held by the row lambdas, which are all used before the function
// returns.
void StrengthRows() {
  const auto& s = Doc().GearSetData;
  const auto& w = Doc().PairWorkData;
  const int in = s.DriveIn, out = s.DriveOut;
  // Shaft codes have their own numbering and are not member numbers: H is shaft 3 but stands in
  // the fourth member column. Codes outside 1 to 4 give an empty name.
  auto shaftName = [](int code) {
    static const char* const kNames[] = {"", "Si", "C", "H", "Se"};
    return (code >= 1 && code <= 4) ? kNames[code] : "";
  };
  ReportLine(std::string("OPERATIONAL DATA PLANETARY GEAR   Input:") + shaftName(in) +
             "  Output:" + shaftName(out));
  ReportLine(ReportThinRule());
  // The power is its own scale, so any power other than 0 stays visible, if need be with an
  // exponent.
  PrintValueRows({
      {"nominal power", "P", Lit("kW"), [&] { return DriveValue(3, 2, s.PIn, s.PIn); }},
  });
  // Measured against the input power, so that a rounding remainder prints as 0: with 100 kW input,
  // 1e-12 kW in a stage is no power.
  ReportRow2("rot. power", "PW", "kW", DriveValue(3, 3, s.InnerStage.PW, s.PIn),
             DriveValue(3, 3, s.OuterStage.PW, s.PIn));
  // The output speed is compared with the input speed. At 1500 1/min in, anything up to 1.5e-6
  // 1/min out counts as standstill, while a slow but real output such as 0.005 1/min keeps its
  // digits.
  PrintValueRows({
      {"gear ratio", "i", kNoUnit, [&] { return Format(Fmt::R, 5, 2, s.iTotal); }},
      {"rot.speed", "n in", Lit("1/min"), [&] { return DriveValue(7, 0, s.nIn, s.nIn); }},
      {"rot.speed", "n out", Lit("1/min"), [&] { return DriveValue(7, 0, s.nOut, s.nIn); }},
  });
  // The first of the three cells stays empty so that the two planet speeds come second and third,
  // in the order Pi, Pe.
  ReportRow3("rot.speed Planet (bearing)", "npC", "1/min", "", Format(Fmt::W, 8, 0, s.nPiC),
             Format(Fmt::W, 8, 0, s.nPeC));
  ReportRow3("rot.speed Planet", "np0", "1/min", "", Format(Fmt::W, 8, 0, s.nPi),
             Format(Fmt::W, 8, 0, s.nPe));
  ReportRow2("mass planet wheel", "mP", "kg", Format(Fmt::W, 8, 0, s.mP[1]),
             Format(Fmt::W, 8, 0, s.mP[2]));
  const std::string force = foundation::ForceUnit();
  // Fmt::W knows no units, so each force is converted here to match the unit label printed beside
  // it. Dropping ForceToUnit would leave the label changing with the unit system and the number
  // not.
  auto forcePair = [&](const kernel::GearArray<Real>& f, const char* label, const char* symbol) {
    ReportRow2(label, symbol, force, Format(Fmt::W, 8, 0, foundation::ForceToUnit(f[1])),
               Format(Fmt::W, 8, 0, foundation::ForceToUnit(f[2])));
  };
  forcePair(s.FfP, "flywheel force planet wheel", "FfP");
  forcePair(s.FlPN, "bearing load planet wheel nom", "FlPN");
  // The load for the spectrum is printed only when the set has at least one load step; without a
  // spectrum there is none to state.
  if (kernel::SetLoadStepCount() > 0)
    forcePair(s.FlPm, "bearing load load spectrum m", "FlPm");

  Section("MATERIAL AND TREATMENT");
  // The row S.FLim is not stored but formed as half of SigmaFE, in line with the stress correction
  // factor of 2 for the reference test gears in DIN 3990 and ISO 6336: a SigmaFE of 860 gives 430.
  PrintMemberRows({
      {"density", "rho", Lit("kg/dm3"), Fmt::R, 3, 2, Field(&qir1type::rho)},
      {"allow.stress nr.(contact)", "S.Hlim", kStress, Fmt::S, 6, 0, Field(&qir1type::SigmaHlim)},
      {"allow.stress nr.(bend.)", "Sig.FE", kStress, Fmt::S, 6, 0, Field(&qir1type::SigmaFE)},
      {"allow.stress nr.(bend.)", "S.FLim", kStress, Fmt::S, 6, 0,
       [](int m) { return Doc().GearSet.SigmaFE[m] / 2; }},
      {"Brinell hardness", "", Lit("HB"), Fmt::R, 6, 0, Field(&qir1type::HB)},
      {"mean peak-vall.roughn. flank", "RzZ", kMicron, Fmt::M, 6, 0, Field(&qir1type::RzZ)},
      {"mean peak-vall.roughn. root", "RzY", kMicron, Fmt::M, 6, 0, Field(&qir1type::RzY)},
  });
  // These three yes/no answers are shown only under method code 1, printed below as DIN
  // 3990-1,2,3.
  const auto method1 = [&] { return w.CalcMethodCode == 1; };
  PrintValueRows({
      {"crowning", "", Lit("Y/N"), [&] { return YesNo(w.Crowning); }, method1},
      {"lapping-in/breaking-in", "", Lit("Y/N"), [&] { return YesNo(w.LappingIn); }, method1},
      {"end relief", "", Lit("Y/N"), [&] { return YesNo(w.EndRelief); }, method1},
  });

  ReportLine("");
  ReportKeepTogether(1);
  const int method = w.CalcMethodCode;
  // The index is the method code itself, so entry 0 is a filler; a new method needs its name here
  // and a wider range check in the line that prints it.
  static const char* const kMethods[] = {"", "DIN 3990-1,2,3", "DIN 3990-41", "Input K,Y,Z",
                                         "ISO 6336:2006-2008"};
  // A code outside 1 to 4 prints the heading without a name and does not read past the table.
  ReportLine(std::string("CALCULATION METHOD:     ") +
             (method >= 1 && method <= 4 ? kMethods[method] : ""));
  ReportLine(ReportThinRule());
  ReportLine("");
  ReportLine("ADDITIONAL DIMENSIONS AND BEARING ARRANGEMENTS");
  ReportLine(ReportThinRule());
  PrintValueRows({{"double helical gearing", "", Lit("Y/N"), [&] { return YesNo(w.DoubleHelical); }}});
  PrintMemberRow({"gear blank inside diameter", "di", kLen, Fmt::L, 3, 2, Field(&qir1type::di)});
  // The supporting effect is listed only under methods 1 and 4, and only while fsh is not entered
  // by hand.
  PrintValueRows({
      {"supporting effect", "", Lit("Y/N"), [&] { return YesNo(w.SupportingEffect); },
       [&] { return (method == 1 || method == 4) && !w.InputFsh; }},
      {"tooth trace angle correction", "", Lit("Y/N"),
       [&] { return YesNo(w.TraceAngleCorrection); }},
  });

  ReportLine("");
  ReportKeepTogether(1);
  const Unit viscosity = Lit("mm2/s");
  // A lubricant figure of 0 or less is taken as not given, and its row is left out. The test uses
  // the stored value, before any conversion to the chosen unit.
  PrintValueRows({
      {"lubricant", "", kNoUnit, [&] { return w.LubricantName; }},
      {"nominal viscosity at 40 C", "v40", viscosity, [&] { return Format(Fmt::R, 6, 1, w.Visc40); },
       [&] { return w.Visc40 > 0; }},
      {"nominal viscosity at 50 C", "v50", viscosity, [&] { return Format(Fmt::R, 6, 1, w.Visc50); },
       [&] { return w.Visc50 > 0; }},
      {"nominal viscosity at 100 C", "v100", viscosity,
       [&] { return Format(Fmt::R, 6, 1, w.Visc100); }, [&] { return w.Visc100 > 0; }},
      {"lubricant density at 15 C", "rho15", Lit("kg/dm3"),
       [&] { return Format(Fmt::R, 4, 3, w.rho15); }, [&] { return w.rho15 > 0; }},
      {"lubricant temperature", "TOil", kTemp, [&] { return Format(Fmt::C, 6, 1, w.TOil); },
       [&] { return w.TOil > 0; }},
  });

  ReportLine("");
  ReportKeepTogether(1);
  // YA and Sig.FG pass nullptr in the condition's place because the member format comes after it;
  // both rows are thus always printed, with a dash for members that have no figure.
  PrintMemberRows({
      {"load alternating/period", "Np", kNoUnit, Fmt::R, 6, 0, Field(&qir1type::Np)},
      {"tooth contacts per/rotation", "e", kNoUnit, Fmt::R, 6, 0, Field(&qir1type::e)},
      {"alternating load factor", "YA", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::YA), nullptr,
       [](int m, Real v) {
         // A member without teeth forms no factor under DIN 3990 or ISO 6336 (what the field holds
         // is the factor typed for "Input K,Y,Z"), which stands as typed.
         const auto& g = Doc().GearSet;
         // Formatted first even when a dash will replace it, because its length sets the dash's
         // place: a text of six characters becomes five blanks and a dash, flush with the last
         // digit of the other cells.
         const std::string number = Format(Fmt::R, 3, 2, v);
         if (Doc().PairWorkData.CalcMethodCode != 3 &&
             kernel::SmallestToothThickness(g.snNom[m], g.snMax[m], g.snMin[m]).value <= 0)
           return std::string(number.empty() ? 0 : number.size() - 1, ' ') + "-";
         return number;
       }},
      {"life factor", "YNT", kNoUnit, Fmt::R, 3, 2, Field(&qir1type::YNT),
       [] { return Doc().PairOperatingData.LifeFactorMode == 1; }},
      {"tooth root stress limit dyn.", "Sig.FG", kStress, Fmt::S, 6, 0, Field(&qir1type::SigmaFG), nullptr,
       [](int m, Real v) {
         // A member without teeth is not rated: no stress limit of its root.
         const auto& g = Doc().GearSet;
         // Unlike the YA row, this one makes no exception for method 3: without teeth the dash
         // appears under each method. Five blanks and the dash match the width of 6 used for the
         // number.
         if (kernel::SmallestToothThickness(g.snNom[m], g.snMax[m], g.snMin[m]).value <= 0)
           return std::string("     -");
         return Format(Fmt::S, 6, 0, v);
       }},
  });
  ReportKeepTogether(1);
}

// False when the printout must stop (AbortFlag).
bool BearingPages() {
  // Each row in use gets a page of its own with its own header, so the function first ends the
  // page that the part before it left.
  for (uint16_t r = 1; r <= 2; ++r) {
    const kernel::WaelzLagerTyp& row = kernel::Doc().PlanetBearingData[r];
    // The same test stands in PrintBearingSpecs. It is needed here as well, or an unused row would
    // still yield a page with nothing but a header.
    if (row.Designation.empty() || row.d == 0) continue;
    ReportPageEndForced();
    if (CurrentCalc().AbortFlag) return false;
    // There is no line for the name and number of the set here, so the three comment lines move up
    // by one and the last header line is empty.
    ReportSetHeader(ProductAndVersion() + "    " + "bedding", foundation::CurrentProject().CommentLines[1],
                    foundation::CurrentProject().CommentLines[2], foundation::CurrentProject().CommentLines[3], "", 0);
    // Bearing rows carry a single value, so the member headings of the strength page must not
    // stand above them.
    ReportSetColumns("", "", "", "", "");
    ReportPageHeader(0, 1);
    // Only a pair is mentioned; a page without this row means one bearing per planet.
    if (row.BearingsPerPlanet == 2) ReportRow1("no. bearing", "", "", "2");
    if (row.TypeCode == 6 || row.TypeCode == 8) {
      static const char* const kSigns[] = {"", "X", "O", ">", "<"};
      // Only type codes 6 and 8 have an arrangement to show. Values 1 to 4 print X, O, > and <,
      // any other value an empty cell.
      const int a = row.Arrangement;
      ReportRow1("configuration", "", "", a >= 1 && a <= 4 ? kSigns[a] : "");
    }
    // The speed is passed on without its sign, which only tells the sense of rotation. The life in
    // hours is divided by it and would otherwise come out negative.
    const Real n = r == 1 ? Doc().GearSetData.nPiBearing : Doc().GearSetData.nPeBearing;
    // Row 1 carries the inner planet Pi, row 2 the outer planet Pe.
    PrintBearingSpecs(r, r == 1 ? "BEARING SPECS planet Pi:" : "BEARING SPECS planet Pe:", std::fabs(n));
  }
  return true;
}

template <size_t N>
const char* NameOf(const std::array<const char*, N>& table, int code) {
  // Code 0, codes past the end and null entries all give an empty text, so the result can be put
  // into a std::string without a check.
  return (code >= 1 && code < static_cast<int>(N) && table[code]) ? table[code] : "";
}

}  // namespace

// Returns a magnitude, never the signed value: -52.3 and -52.1 give 52.3.
Real MaxOfAbs(Real a, Real b) { return std::max(std::fabs(a), std::fabs(b)); }
// The counterpart for the lower limit: -52.3 and -52.1 give 52.1.
Real MinOfAbs(Real a, Real b) { return std::min(std::fabs(a), std::fabs(b)); }

// Prints the block of span, ball and pin measurements, each as theoretical size, limits and
// tolerance. It writes title and rule itself but no blank line before them, which is left to the
// caller. The rows for premachined sizes appear only while Premachined() holds.
void PrintSetMeasurements() {
  ReportLine("MEASUREMENTS/DIMENSIONS");
  ReportLine(ReportThinRule());
  // Rows of upper and lower limits: the ring gear shows the larger magnitude as maximum.
  auto limit = [](kernel::MemberArray<Real> qir1type::*minField,
                  kernel::MemberArray<Real> qir1type::*maxField, bool upper) -> MemberValue {
    // Captured by value on purpose: the returned function is called long after this helper has
    // ended, and references to its parameters would dangle.
    return [=](int m) {
      if (m != kH) return upper ? (Doc().GearSet.*maxField)[m] : (Doc().GearSet.*minField)[m];
      // With stored limits of -52.3 (min) and -52.1 (max), the row for the maximum shows 52.3 and
      // the row for the minimum 52.1. The signs are dropped for H only; the other members print
      // their fields unchanged.
      const Real lo = (Doc().GearSet.*minField)[kH], hi = (Doc().GearSet.*maxField)[kH];
      return upper ? MaxOfAbs(lo, hi) : MinOfAbs(lo, hi);
    };
  };
  // The absolute difference makes the tolerance positive whichever limit is larger, so H needs no
  // special case: 30.10 and 30.14 give 0.04, and so do -30.10 and -30.14.
  auto spread = [](kernel::MemberArray<Real> qir1type::*minField,
                   kernel::MemberArray<Real> qir1type::*maxField) -> MemberValue {
    return [=](int m) { return std::fabs((Doc().GearSet.*maxField)[m] - (Doc().GearSet.*minField)[m]); };
  };
  PrintMemberRows({
      {"no. of teeth measured", "k", kNoUnit, Fmt::I, 6, 0, IntField(&qir1type::k)},
      {"span measurement, theor.", "W", kLen, Fmt::L, 3, 2, Field(&qir1type::W)},
      {"span meas. premachined, max.", "Wqmax", kLen, Fmt::L, 3, 2,
       limit(&qir1type::WqMin, &qir1type::WqMax, true), Premachined},
      {"span meas. premachined, min.", "Wqmin", kLen, Fmt::L, 3, 2,
       limit(&qir1type::WqMin, &qir1type::WqMax, false), Premachined},
      {"span meas. finished, max.", "Wmax", kLen, Fmt::L, 3, 2,
       limit(&qir1type::WMin, &qir1type::WMax, true)},
      {"span meas. finished, min.", "Wmin", kLen, Fmt::L, 3, 2,
       limit(&qir1type::WMin, &qir1type::WMax, false)},
      {"span meas. tolerance", "TW", kLen, Fmt::L, 3, 2, spread(&qir1type::WMin, &qir1type::WMax)},
      {"ball/pin diameter", "Dm", kLen, Fmt::L, 3, 2, Field(&qir1type::Dm)},
      {"dimension ov/bw.balls,theor.", "MdK", kLen, Fmt::L, 3, 2, Field(&qir1type::MdK)},
      {"dim.ov/bw.balls premach.max.", "MdKqmax", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdKqMin, &qir1type::MdKqMax, true), Premachined},
      {"dim.ov/bw.balls premach.min.", "MdKqmin", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdKqMin, &qir1type::MdKqMax, false), Premachined},
      {"dim.ov/bw.balls finish.max.", "MdKmax", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdKMin, &qir1type::MdKMax, true)},
      {"dim.ov/bw.balls finish.min.", "MdKmin", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdKMin, &qir1type::MdKMax, false)},
      {"deviation dimen.betw.balls", "T MdK", kLen, Fmt::L, 3, 2,
       spread(&qir1type::MdKMin, &qir1type::MdKMax)},
      {"dim.ov/betw.pins,theor.", "MdR", kLen, Fmt::L, 3, 2, Field(&qir1type::MdR)},
      {"dim.ov/bw.pins premach. max.", "MdRqmax", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdRqMin, &qir1type::MdRqMax, true), Premachined},
      {"dim.ov/bw.pins premach. min.", "MdRqmin", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdRqMin, &qir1type::MdRqMax, false), Premachined},
      {"dim.ov/bw.pins finished max.", "MdRmax", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdRMin, &qir1type::MdRMax, true)},
      {"dim.ov/bw.pins finished min.", "MdRmin", kLen, Fmt::L, 3, 2,
       limit(&qir1type::MdRMin, &qir1type::MdRMax, false)},
      {"deviation dimen.betw.pins", "T MdR", kLen, Fmt::L, 3, 2,
       spread(&qir1type::MdRMin, &qir1type::MdRMax)},
  });
}

namespace {

// The parts of the report after the file is opened; false when the printout stops on AbortFlag.
bool PrintGearSetParts(uint16_t mode) {
  // Modes 0 and 3 print all parts, 1 the geometry, 2 the strength with messages, 6 the bearings
  // alone. Any other value selects no part. A new mode has to be added to each of these four
  // conditions that applies to it.
  const bool geometry = mode == 0 || mode == 1 || mode == 3;
  const bool strength = mode == 0 || mode == 2 || mode == 3;
  const bool bearings = mode == 0 || mode == 3 || mode == 6;
  const bool messagesAtEnd = mode == 0 || mode == 2 || mode == 3;
  if (geometry) {
    ReportPageHeader(0, 1);
    if (CurrentCalc().AbortFlag) return false;
    GeometryRows();
    if (CurrentCalc().AbortFlag) return false;
    // Geometry alone ends here with its own message page, which is why mode 1 is missing from
    // messagesAtEnd; listing it there would print the messages twice. In modes 0 and 3 the page is
    // closed so that the strength part starts on a fresh one.
    if (mode == 1) {
      ReportPageEnd();
      ReportMessagePage();
    } else {
      ReportPageEndForced();
      if (CurrentCalc().AbortFlag) return false;
    }
  }
  if (strength) {
    // The new header and columns are set between the end of the last page and the next
    // ReportPageHeader, so they apply from this page on and leave the geometry pages as they were.
    ReportSetHeader(ProductAndVersion() + "   " + "gearing strength" + " " + "to" +
                        " DIN3990/ISO6336",
                    SetHeaderLine(), foundation::CurrentProject().CommentLines[1], foundation::CurrentProject().CommentLines[2],
                    foundation::CurrentProject().CommentLines[3], 0);
    ReportSetColumns5("", "", "", "Si", "Pi", "Pe", "H", "Se");
    ReportPageHeader(0, 1);
    if (CurrentCalc().AbortFlag) return false;
    StrengthRows();
  }
  // BearingPages returns false only on an abort; when no row is in use it prints nothing and the
  // report goes on.
  if (bearings && !BearingPages()) return false;
  // Mode 6 gets no messages, and without any message neither the heading nor the page end is
  // written.
  if (messagesAtEnd && foundation::CurrentCalc().CalcMessageList.Count > 0) {
    ReportLine("");
    ReportKeepTogether(0);
    ReportMessageSection();
    ReportPageEnd();
  }
  return true;
}

}  // namespace

// Runs one complete printout. After a fatal calculation the messages are shown and no report is
// opened, since the figures in the document would not be results. Otherwise the order is fixed:
// header and columns, ReportOpen, ReportRewrite, the parts, and then either ReportClose or, on an
// abort, ReportStop.
void PrintGearSetReport(uint16_t mode) {
  if (CurrentCalc().FatalFlag) {
    ShowCalcMessagesInstead();
    return;
  }
  ReportSetHeader(ProductAndVersion() + "   " + "gearing geometry", SetHeaderLine(),
                  foundation::CurrentProject().CommentLines[1], foundation::CurrentProject().CommentLines[2],
                  foundation::CurrentProject().CommentLines[3], 0);
  ReportSetColumns5("", "", "", "Si", "Pi ", "Pe", "H", "Se");
  // Shared program state, set before the report is opened; the former value is not put back here.
  ProgramState.OutputChoice = 0;
  ReportOpen(kDeviceConfigured, foundation::CurrentProject().CurrentFileName);
  // An abort while opening returns without ReportStop. From ReportRewrite on, each way out passes
  // through exactly one of ReportStop and ReportClose.
  if (CurrentCalc().AbortFlag) return;
  ReportRewrite();
  // The flag is tested first, so no part is printed when ReportRewrite itself was aborted.
  if (CurrentCalc().AbortFlag || !PrintGearSetParts(mode)) {
    ReportStop();
    return;
  }
  ReportClose();
}

// Overwrites *s in each case, with an empty text when there is no additive or the row is not 1 or
// 2. The row is tested before it is used as an index.
void BearingEpSuffix(uint16_t row, std::string* s) {
  *s = (row == 1 || row == 2) && kernel::Doc().PlanetBearingData[row].EpAdditive ? "(EP)" : "";
}

// Prints one bearing row: dimensions and ratings, then loads, safeties, lubrication and life. n is
// the bearing speed as a magnitude; with 0 the lives in hours are left out. An invalid or unused
// row prints nothing, so a caller may pass a row without testing it.
void PrintBearingSpecs(uint16_t row, const std::string& title, Real n) {
  if (row != 1 && row != 2) return;
  const kernel::WaelzLagerTyp& b = kernel::Doc().PlanetBearingData[row];
  if (b.Designation.empty() || b.d == 0) return;
  using foundation::RealStr;
  const std::string typeName = NameOf(kernel::BearingTypeName, b.TypeCode);
  const std::string len = foundation::LengthUnit();
  const std::string force = foundation::ForceUnit();
  ReportLine("");
  ReportLine((title.empty() ? std::string("BEARING SPECS for") : title) + " " + typeName + " " +
             b.Designation);
  ReportLine(ReportDoubleRule());
  ReportRow1("borehole diameter", "d", len, foundation::LengthStr(b.d));
  ReportRow1("outer diameter", "D", len, foundation::LengthStr(b.D));
  ReportRow1("bearing width", "B", len, foundation::LengthStr(b.B));
  // Only type code 1 has a clearance with X and Y factors. They are part of the label, so the
  // value cell stays empty.
  if (b.TypeCode == 1)
    ReportRow1("clearance " + std::string(NameOf(kernel::ClearanceName, b.ClearanceCode)) +
                   " (X=" + RealStr(b.X) + ", Y=" + RealStr(b.Y) + ")",
               "", "", "");
  // Weight and price are optional data: 0 stands for not given, and the row is dropped.
  if (b.Mass > 0) ReportRow1("weight", "m", "kg", foundation::RealStrSig(b.Mass, 1));
  if (b.Price > 0) ReportRow1("price", "", "EUR", foundation::RealStrFixed(b.Price, 5, 2));
  ReportRow1("basic load rating dynamic", "C", force, foundation::ForceStr(b.C));
  ReportRow1("basic load rating static", "C0", force, foundation::ForceStr(b.C0));
  ReportRow1("intrinsic fatigue resistance", "Cu", force, foundation::ForceStr(b.Cu));
  // Zero means the row was rated. The test stands after the catalogue data and before the first
  // calculated figure, so any result row added later belongs below this block.
  if (const uint8_t failed = kernel::Doc().BearingRowFailed[row]; failed != 0) {
    // The row's rating stopped on a "Fatal" message, or the set or its planet carries no load: only
    // what was entered is printed, no load, safety or life, which would be figures of no calculation.
    ReportRow1("operat.temperature", "theta", foundation::TemperatureUnit(),
               foundation::TemperatureStrFixed(b.Theta, 2, 0));
    ReportRow1("nominal viscosity at 40 C", "nue n", "mm\xFD/s", RealStr(b.Nu40));
    ReportLine(kernel::BearingNotRatedText(row));
    return;
  }
  ReportRow1("static equivalent strain", "P0", force, foundation::ForceStr(b.P0));
  ReportRow1("dynamic equivalent strain", "P", force, foundation::ForceStr(b.P));
  ReportRow1(b.TypeCode == 7 ? "perm.ax.strain on bushes" : "permittable axiale strain", "Fa z",
             force, foundation::ForceStr(b.FaPerm));
  ReportRow1("min. load radial", "Frm", force, foundation::ForceStr(b.Frm));
  ReportRow1("rot. speed", "n", "1/min", RealStr(n));
  // A safety compares a load rating with an equivalent load, so without both loads there is no
  // meaningful figure to print.
  if (b.P != 0 && b.P0 != 0) {
    ReportRow1("static safety margin", "S0", "", RealStr(b.S0));
    ReportRow1("dynamic safety", "S", "", RealStr(b.S));
  }
  ReportRow1("life expect. revolutions", "L10", "1e6 rot.", RealStr(b.L10));
  // Converts millions of revolutions to hours: an L10 of 500 at 1000 1/min is 500000000 / 1000 /
  // 60, about 8333 h. The test on n also keeps the division from a bearing at standstill.
  if (n != 0) ReportRow1("life expect. hours", "L10h", "h", RealStr(b.L10 * 1000000 / n / 60));
  const std::string viscosityUnit = "mm\xFD/s";
  ReportRow1("reference viscosity", "nue 1", viscosityUnit, RealStr(b.Nu1));
  if (b.LifeMethod == 3) ReportRow1("contamination factor", "eC", "", RealStr(b.EC));
  // With an EP additive under method 3 the stored Kappa is printed as its own row beside the plain
  // ratio: Nu 20 and Nu1 25 give a kappa' of 0.8. The test on Nu1 protects the division.
  if (b.EpAdditive && b.LifeMethod == 3 && b.Nu1 > 0) {
    ReportRow1("viscosity ratio nue/nue1", "kappa'", "", RealStr(b.Nu / b.Nu1));
    ReportRow1("viscosity ratio EP", "kappa", "", foundation::RealStrDec(b.Kappa, 3));
  } else {
    ReportRow1("viscosity ratio", "kappa", "", foundation::RealStrDec(b.Kappa, 3));
  }
  ReportRow1("operat.temperature", "theta", foundation::TemperatureUnit(),
             foundation::TemperatureStrFixed(b.Theta, 2, 0));
  ReportRow1("nominal viscosity at 40 C", "nue n", viscosityUnit, RealStr(b.Nu40));
  ReportRow1("Operat.viscosity at " + foundation::RealStrDec(b.Theta, 0) + " C", "nue b",
             viscosityUnit, RealStr(b.Nu));
  const std::string methodName = NameOf(kernel::LifeMethodName, b.LifeMethod);
  // Methods 1 and 2 rate with a23, methods 3 and 4 with aISO, and the formula printed in the
  // heading changes to match. Any other method prints neither heading nor factor.
  if (b.LifeMethod == 1 || b.LifeMethod == 2) {
    ReportLine("calculation : " + methodName + "    Lna = L10 x a1 x a23");
    ReportLine(ReportThinRule());
    ReportRow1("lubricat. & material factor", "a23", "", foundation::RealStrFixed(b.A23, 2, 2));
  } else if (b.LifeMethod == 3 || b.LifeMethod == 4) {
    std::string ep;
    // With an additive the heading reads "Lnm(EP) = L10 x a1 x aISO", without one "Lnm = L10 x a1
    // x aISO".
    BearingEpSuffix(row, &ep);
    ReportLine("calculation : " + methodName + "    Lnm" + ep + " = L10 x a1 x aISO");
    ReportLine(ReportThinRule());
    ReportRow1("lubricat. & material factor", "aISO", "", foundation::RealStrFixed(b.AIso, 2, 2));
  }
  // The reliability rows name the failure probability; an unknown index leaves them out.
  const int reliability = b.ReliabilityIndex;
  // Index 0 is refused along with those past the end, so the table is read from entry 1.
  if (reliability >= 1 && reliability < static_cast<int>(kernel::ReliabilityTable.size())) {
    const auto& entry = kernel::ReliabilityTable[reliability];
    // The table holds the probability of failure, the report names that of survival: 10 percent
    // failure prints as 90.
    ReportRow1("life expectancy", "", "%", foundation::RealStrFixed(100 - entry.FailurePercent, 2, 2));
    ReportRow1("life expectancy factor", "a1", "", foundation::RealStrFixed(entry.A1, 1, 3));
    const int method = b.LifeMethod;
    // The range is tested before the table is read, and a null entry counts as no letter; adding a
    // null pointer to a string would be undefined.
    const std::string suffix =
        method >= 0 && method <= 4 && kernel::LifeSymbolLetter[method] ? kernel::LifeSymbolLetter[method]
                                                                       : "";
    // The symbol carries the failure percentage and the method's letter, so 10 percent gives "L10"
    // followed by that letter, if it has one. The row in hours adds an "h".
    const std::string symbol = "L" + RealStr(entry.FailurePercent) + suffix;
    ReportRow1("modif. nominal rating life", symbol, "1e6 rot.", RealStr(b.Lnm));
    if (n != 0)
      ReportRow1("modif.nom.rat.life  hours", symbol + "h", "h", RealStr(b.Lnm * 1000000 / n / 60));
  }
}

namespace {

bool SafetyTooLow(const GearPair& safety, int32_t method) {
  // Method 4 asks for more: a safety of 1.1 is too low there but sufficient under the others. One
  // gear of the pair below the limit is enough.
  const Real limit = method == 4 ? 1.16L : 1.0L;
  return safety[1] < limit || safety[2] < limit;
}

}  // namespace

// Tells how long the tooth roots last, and only when a safety is too low; otherwise nothing is
// printed. The hours are passed in, but the cycles are read from the pair's operating data, so
// both must come from the same calculation.
void PrintRootLifeLines(const GearPair& SF, const GearPair& tF, int32_t method) {
  if (!SafetyTooLow(SF, method)) return;
  std::string hours[3], cycles[3];
  for (int i = 1; i <= 2; ++i) {
    const Real N = Doc().PairOperatingData.NLF[i];
    // The limit lies one below 1E10, so a count of 1E10 that rounding left slightly short still
    // reads as infinite. The hours are not used in this case, nor when the count is 0.
    if (N >= 9999999999.0L) {
      hours[i] = "infinite";
      cycles[i] = " > 1E10";
    } else if (N == 0) {
      hours[i] = "breakage !";
      cycles[i] = "   0 !";
    } else {
      hours[i] = foundation::RealStrWidth(std::fabs(tF[i]), 7);
      cycles[i] = foundation::RealStrAuto(N);
    }
  }
  ReportRow2("lifetime until tooth breakage", "tF", "h", hours[1], hours[2]);
  ReportRow2("cycles until tooth breakage", "NLF", "", cycles[1], cycles[2]);
}

// The flank counterpart of PrintRootLifeLines, with two limits per gear: first pitting (tH1, NLH1)
// and extreme pitting (tH2, NLH2). Here too the hours are arguments while the cycles come from the
// pair's operating data.
void PrintFlankLifeLines(const GearPair& SH, const GearPair& tH1, const GearPair& tH2,
                         int32_t method) {
  if (!SafetyTooLow(SH, method)) return;
  std::string h1[3], n1[3], h2[3], n2[3];
  for (int i = 1; i <= 2; ++i) {
    const Real N1 = Doc().PairOperatingData.NLH1[i], N2 = Doc().PairOperatingData.NLH2[i];
    // Infinite life is told from the cycles, immediate failure from hours of exactly 0. The order
    // matters: with a cycle count at the limit, the hours are not looked at.
    if (N1 >= 9999999999.0L) {
      h1[i] = "infinite";
      n1[i] = "> 1E10";
    } else if (tH1[i] == 0) {
      h1[i] = "Pitting!";
      n1[i] = " 0 !";
    } else {
      h1[i] = foundation::RealStrSig(std::fabs(tH1[i]), 2);
      n1[i] = foundation::RealStrAuto(N1);
    }
    if (N2 >= 1E10L) {
      h2[i] = "infinite";
      n2[i] = " > 1E10";
    } else if (tH2[i] == 0) {
      h2[i] = "Pitting!";
      n2[i] = "   0 !";
    } else {
      h2[i] = foundation::RealStrSig(std::fabs(tH2[i]), 2);
      n2[i] = foundation::RealStrAuto(N2);
    }
  }
  // The rows for extreme pitting appear only when the two times differ for at least one gear. With
  // tH1 and tH2 equal on both gears they would repeat the rows for first pitting.
  const bool extreme = tH1[1] != tH2[1] || tH1[2] != tH2[2];
  ReportRow2("time until pitting", "tH1", "h", h1[1], h1[2]);
  if (extreme) ReportRow2("time until extreme pitting", "tH2", "h", h2[1], h2[2]);
  ReportRow2("cycles until Pitting", "NLH1", "", n1[1], n1[2]);
  if (extreme) ReportRow2("cycles until extrem.Pitting", "NLH2", "", n2[1], n2[2]);
}

}  // namespace qir8::reports
