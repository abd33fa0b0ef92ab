/*
 * Rates one planet bearing: equivalent loads, minimum and permissible loads, life and safeties.
 * CalcPlanetBearing takes the bearing's record from the document, uses it for both input and
 * results, and calls the other functions here as stages. The order counts: the viscosity ratio
 * kappa and the load P must stand before the life factor, and the life factor before the modified
 * life. Failures go out as messages with AbortFlag or FatalFlag set, and results not reached by
 * then keep their former values.
 */
#include "kernel/bearing_calc.h"

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/bearing_factors.h"
#include "kernel/document.h"
#include "kernel/viscosity.h"

namespace qir8::kernel {
namespace {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::PowerChecked;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

// The largest value the guarded maths hand out for an overflowing power.
constexpr Real kOverflowValue = 1E3000L;
// The cap of the life modification factor in ISO 281.
constexpr Real kAIsoCap = 50;

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Searching backwards from position 0 can match only at the start of the text.
bool StartsWith(const std::string& text, const char* part) { return text.rfind(part, 0) == 0; }

// Minimum radial load of the ball and angular contact types: kr (N) times the film term.
Real MinimumLoad(Real kr, foundation::MessageContext label, Real nu, Real n, Real dm) {
  // Grows with the square of the mean diameter: kr = 25, nu = 20, n = 1000 and dm = 100 give 25 *
  // 7.37 = 184 N.
  const Real q = dm / 100;
  return kr * PowerChecked(label, nu * n / 1000, 2.0L / 3.0L) * q * q;
}

// The digits may stand anywhere in the designation, so the order of the tests decides: 16004 holds
// both "160" and "60" and must meet "160" first to get 20. An unlisted series gives 0 and with it
// a minimum load of 0.
Real GrooveBallKr(const std::string& des) {
  if (Contains(des, "618")) return 15;
  if (Contains(des, "619") || Contains(des, "160")) return 20;
  if (Contains(des, "60") || Contains(des, "62") || Contains(des, "161")) return 25;
  if (Contains(des, "63")) return 30;
  if (Contains(des, "64")) return 35;
  if (Contains(des, "42")) return 50;
  if (Contains(des, "43")) return 60;
  return 0;
}

Real SelfAligningBallKr(const std::string& des) {
  // Tested at the start only, because the same digits can also be the size: 1312 ends in 12 but
  // belongs to series 13 and gets 45.
  if (StartsWith(des, "14")) return 30;
  if (StartsWith(des, "12") || StartsWith(des, "22")) return 40;
  if (Contains(des, "13")) return 45;
  if (Contains(des, "23")) return 50;
  return 0;
}

Real CylindricalRollerKr(const std::string& des) {
  if (Contains(des, "23")) return 125;
  if (Contains(des, "22")) return 100;
  if (Contains(des, "10")) return 50;
  return 75;
}

Real AngularContactKr(const std::string& des) {
  // A designation with "BE" also contains "B", so the "BE" case of each series is tested first:
  // 7208 BE gives 47.5, 7208 B gives 40.
  const bool be = Contains(des, "BE");
  const bool b = Contains(des, "B");
  if (Contains(des, "72") && be) return 47.5L;
  if (Contains(des, "72") && b) return 40;
  if (Contains(des, "73") && be) return 50;
  if (Contains(des, "73") && b) return 45;
  return 45;
}

Real DoubleRowAngularKr(const std::string& des, Real d) {
  if (Contains(des, "32")) return d <= 50 ? 60 : 80;
  if (Contains(des, "33")) return d <= 40 ? 70 : 95;
  return 60;
}

// aISO of ISO 281 with the coefficient pairs of the ball or roller curve.
Real AIsoFactor(bool ball, Real kappa, Real eC, Real Cu, Real P) {
  if (kappa > 4) kappa = 4;
  // CalcPlanetBearing raises kappa to 0.1 before it asks for the factor, so this 0 reaches only a
  // direct caller.
  if (kappa < 0.1L) return 0;
  Real k1;
  Real k2;
  if (kappa < 0.4L) {
    k1 = ball ? 2.2649L : 1.3993L;
    k2 = 0.054381L;
  } else if (kappa < 1) {
    k1 = ball ? 1.9987L : 1.2348L;
    k2 = 0.19087L;
  } else {
    k1 = ball ? 1.9987L : 1.2348L;
    k2 = 0.071739L;
  }
  const Real load = eC * Cu;
  // A load ratio without a load counts as beyond the fatigue limit by far.
  const Real ratio = P > 0 ? load / P : (load > 0 ? kOverflowValue : 0);
  // The bracket shrinks as the load ratio grows, and its negative exponent turns that into a
  // longer life. For a ball bearing with kappa = 1 and a ratio of 0.1, shape is 0.568, the bracket
  // 0.710 and the factor about 2.43.
  const Real shape = (ball ? 2.5671L : 1.5859L) - k1 / PowerChecked("aISO", kappa, k2);
  const Real bracket = 1 - PowerChecked("aISO", shape, ball ? 0.83L : 1.0L) *
                               PowerChecked("aISO", ratio, ball ? 1.0L / 3.0L : 0.4L);
  // Past the asymptote of the curve the load is far below the fatigue limit: the cap applies.
  if (bracket <= 0) return kAIsoCap;
  const Real a = 0.1L * PowerChecked("aISO", bracket, ball ? -9.3L : -9.185L);
  return a > kAIsoCap ? kAIsoCap : a;
}

Real ReliabilityA1(uint16_t index) {
  // An index outside the table is rated like entry 1 instead of reading past its end.
  if (index < 1 || index > 14) index = 1;
  return static_cast<Real>(ReliabilityTable[index].A1);
}

}  // namespace

Real ReferenceViscosity(Real n, Real dm) {
  // At standstill the power of n cannot be formed; the huge viscosity makes kappa almost 0
  // instead.
  if (n == 0) return 1000000;
  n = std::fabs(n);
  if (n < 1000) {
    return 45000 * PowerChecked("visko1", n, -0.83L) * PowerChecked("visko1", dm, -0.5L);
  }
  // n = 1000 and dm = 100 give 14.2; the lower branch would give 14.6 there, so the step between
  // the ranges is small.
  return 4500 * PowerChecked("visko1", n, -0.5L) * PowerChecked("visko1", dm, -0.5L);
}

Real OperatingViscosity(Real nu40, Real theta) {
  const Real nu = ViscosityAtTemperature(nu40, 40, theta);
  // Far below the pour point the double-logarithmic line overflows: the oil is solid.
  if (!std::isfinite(nu) || nu > kOverflowValue) return kOverflowValue;
  return nu;
}

Real A23Factor(Real kappa) {
  using foundation::Log10OrZero;
  using foundation::Power10;
  // Straight lines in the logarithm of kappa: 0.5 gives 0.30 and 2 gives 1.58. The last line
  // reaches 2.497 at kappa = 4, where the constant 2.5 takes over.
  if (kappa < 0.4L) return Power10(0.53L * Log10OrZero(kappa) - 0.49L);
  if (kappa < 1) return Power10(1.75L * Log10OrZero(kappa));
  if (kappa < 4) return Power10(0.66L * Log10OrZero(kappa));
  return 2.5L;
}

Real AIsoBallFactor(Real kappa, Real eC, Real Cu, Real P) {
  return AIsoFactor(true, kappa, eC, Cu, P);
}

Real AIsoRollerFactor(Real kappa, Real eC, Real Cu, Real P) {
  return AIsoFactor(false, kappa, eC, Cu, P);
}

Real ContaminationFactor(uint16_t cleanlinessClass, Real dm) {
  static constexpr Real kSmall[8] = {0, 1, 0.7L, 0.55L, 0.4L, 0.2L, 0.05L, 0};
  static constexpr Real kLarge[8] = {0, 1, 0.85L, 0.7L, 0.5L, 0.3L, 0.05L, 0};
  // Class 8 is not in the tables: CalcPlanetBearing leaves the record's own eC in place for it and
  // does not call this function.
  if (cleanlinessClass < 1 || cleanlinessClass > 7) return 0;
  // A mean diameter of exactly 100 counts as large: class 3 gives 0.55 at 80 and 0.7 at 100.
  return dm < 100 ? kSmall[cleanlinessClass] : kLarge[cleanlinessClass];
}

namespace {

// Static equivalent load P0 (N) of the row's bearing type for the radial load Fr and axial load Fa;
// a type outside 1..10 keeps the row's previous P0.
Real StaticEquivalentLoad(const WaelzLagerTyp& b, uint16_t mode, uint16_t pairFlag, Real Fr, Real Fa) {
  Real p0 = b.P0;
  switch (b.TypeCode) {
    case 1:
      // P0 is the largest of this sum, Fa and Fr: Fr = 1000 with Fa = 200 gives 700, raised to
      // 1000.
      p0 = 0.6L * Fr + 0.5L * Fa;
      if (Fa > p0) p0 = Fa;
      if (Fr > p0) p0 = Fr;
      break;
    case 2:
    case 7:
      p0 = Fr + b.Y0 * Fa;
      break;
    case 3:
    case 4:
    case 5:
    case 10:
      p0 = Fr;
      break;
    case 6:
      p0 = 0.5L * Fr + b.Y0 * Fa;
      if (Fr > p0) p0 = Fr;
      break;
    case 8:
      if (mode == 3 && (pairFlag == 1 || pairFlag == 2)) {
        // The sum holds Fr in full, so it needs no lower bound as the single bearing's does below.
        p0 = Fr + 0.52L * Fa;
      } else {
        p0 = 0.5L * Fr + 0.26L * Fa;
        if (Fr > p0) p0 = Fr;
      }
      break;
    case 9:
      if (foundation::RealsEqual(b.Alpha, 25))
        p0 = Fr + 0.76L * Fa;
      else if (foundation::RealsEqual(b.Alpha, 35) || foundation::RealsEqual(b.Alpha, 45))
        p0 = Fr + 0.58L * Fa;
      else
        p0 = Fr + Fa;
      break;
    default:
      break;
  }
  return p0;
}

}  // namespace

void CalcPlanetBearing(uint16_t row, uint16_t mode, uint16_t pairFlag, Real Fr, Real Fa, Real n) {
  // Without separate static loads the life and the static safety are rated for the same load.
  CalcPlanetBearing(row, mode, pairFlag, Fr, Fa, n, Fr, Fa);
}

void CalcPlanetBearing(uint16_t row, uint16_t mode, uint16_t pairFlag, Real Fr, Real Fa, Real n,
                       Real Fr0, Real Fa0) {
  // A row outside 1 and 2, or one without a designation, is left without a message and its record
  // stays untouched; the failures further down are reported and flagged.
  if (row != 1 && row != 2) return;
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  if (b.Designation.empty()) return;
  // Only the groove ball bearing has its mass estimated here; the other types keep the table's.
  if (b.TypeCode == 1) b.Mass = 0;
  // Keeps Fa / Fr defined. A purely axial load then gives a huge ratio and falls into the formulas
  // for a high axial share.
  if (Fr == 0) Fr = 0.00001L;
  if (Fr0 == 0) Fr0 = 0.00001L;
  const std::string rowText = std::to_string(row);

  if (b.D == 0 || b.d == 0) {
    AddCalcMessage(MessageSeverity::Fatal, "rolling bearing undefined ! (bearing row " + rowText + ")");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // The load ratings come from a table or a file: a rating that is not positive rates nothing, and
  // a negative fatigue load limit is none.
  if (!(b.C > 0) || !(b.C0 > 0) || b.Cu < 0) {
    AddCalcMessage(MessageSeverity::Fatal, "load rating rolling bearing " + rowText + " C = " + foundation::RealStr(b.C) +
                                               " C0 = " + foundation::RealStr(b.C0) + " Cu = " + foundation::RealStr(b.Cu) + " !");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // A viscosity is positive: a negative one is as undefined as none.
  if (!(b.Nu40 > 0)) {
    AddCalcMessage(MessageSeverity::Fatal, "viscosity rolling bearing " + rowText +
                                               (b.Nu40 == 0 ? "" : " nue 40 = " + foundation::RealStr(b.Nu40)) + " !");
    CurrentCalc().AbortFlag = 1;
    return;
  }

  const Real dm = (b.D + b.d) / 2;
  b.Nu1 = ReferenceViscosity(n, dm);
  if (CurrentCalc().AbortFlag) return;
  b.Nu = OperatingViscosity(b.Nu40, b.Theta);
  if (CurrentCalc().AbortFlag) return;
  // Operating viscosity over the one needed for this speed and size: 20 over 14.2 gives 1.4.
  b.Kappa = b.Nu1 > 0 ? b.Nu / b.Nu1 : 0;

  const std::string& des = b.Designation;
  const Real ratio = Fa / Fr;
  bool axialMessageApplies = true;
  switch (b.TypeCode) {
    case 1: {
      // With another clearance code X and Y stay as the record holds them and are used that way.
      if (b.ClearanceCode >= 2 && b.ClearanceCode <= 5) {
        ReadClearanceFactors(ClearanceFilePath(b.ClearanceCode), &b.X, &b.Y, Fr, Fa, b.C0);
      }
      b.P = b.X * Fr + b.Y * Fa;
      b.Frm = MinimumLoad(GrooveBallKr(des), {MessageSeverity::Error, "Fr Lager"}, b.Nu, n, dm);
      const bool narrowSeries = b.d <= 10 || Contains(des, "60") || Contains(des, "61") ||
                                Contains(des, "68") || Contains(des, "69");
      b.FaPerm = (narrowSeries ? 0.25L : 0.5L) * b.C0;
      // Rings full, the space between them counted with one fifth; steel 7.85 kg/dm³.
      const Real rings = b.D * b.D - b.D1 * b.D1 + b.d1 * b.d1 - b.d * b.d;
      const Real between = 0.2L * (b.D1 * b.D1 - b.d1 * b.d1);
      // Areas times width are mm³, and 1000000 mm³ make one dm³. D = 80, D1 = 70, d1 = 50, d = 40
      // and B = 18 give 2400 + 480, then 40715 mm³ and 0.32 kg.
      b.Mass = (rings + between) * std::acos(-1.0L) / 4 * b.B * 7.85L / 1000000;
      break;
    }
    case 2:
      b.P = b.e >= ratio ? Fr + b.Y1 * Fa : 0.65L * Fr + b.Y2 * Fa;
      b.Frm = MinimumLoad(SelfAligningBallKr(des), {MessageSeverity::Error, "Fr Lager"}, b.Nu, n, dm);
      b.FaPerm = 3 * b.B * b.d;
      break;
    case 3:
    case 4:
    case 10:
      b.P = Fr;
      b.Frm = 0.02L * b.C;
      // With 0 as the limit, a positive axial load draws the axial warning at the end unless such
      // messages are off.
      b.FaPerm = 0;
      break;
    case 5: {
      // Replaces the record's e, and the next line its Y; both are used in the load formula right
      // after.
      b.e = (Contains(des, "22") || Contains(des, "23")) ? 0.3L : 0.2L;
      b.Y = 0.4L;
      b.P = b.e >= ratio ? Fr : 0.92L * Fr + b.Y * Fa;
      // A table row without a permissible speed counts as running at its limit.
      const Real speedShare = b.nLimit != 0 ? n / b.nLimit : 1;
      const Real q = dm / 100;
      // kr = 100 at half the limiting speed with dm = 100 gives 100 * (6 + 2) = 800 N.
      b.Frm = CylindricalRollerKr(des) * (6 + 4 * speedShare) * q * q;
      if (Contains(des, "NUP") || Contains(des, "NJ")) {
        const bool ec = Contains(des, "EC");
        const Real k1 = ec ? 1.5L : 0.5L;
        const Real k2 = ec ? 0.15L : 0.05L;
        const Real speedTerm = (b.d + b.D) * n;
        if (speedTerm == 0) {
          // At standstill the flanges carry no rated axial load: nothing to compare against.
          b.FaPerm = 0;
          axialMessageApplies = false;
        } else {
          // The first term falls with speed, the second takes off a share of the radial load, so a
          // high Fr can make the limit negative. C0 = 50000, d + D = 130, n = 1000 and Fr = 5000
          // without "EC" give 1923 - 250 = 1673 N.
          b.FaPerm = k1 * b.C0 * 10000 / speedTerm - k2 * Fr;
        }
      } else {
        b.FaPerm = 0;
      }
      break;
    }
    case 6:
      b.P = b.e > ratio ? Fr : 0.4L * Fr + b.Y * Fa;
      b.Frm = 0.02L * b.C;
      b.FaPerm = b.C;
      break;
    case 7:
      b.P = b.e > ratio ? Fr + b.Y1 * Fa : 0.67L * Fr + b.Y2 * Fa;
      b.Frm = 0.02L * b.C;
      b.FaPerm = 3 * b.B * b.d;
      break;
    case 8:
      // The pair formulas count axial load from the start: Fr = 1000 and Fa = 500 give 1275 here,
      // but 1000 for the single bearing.
      if (mode == 3 && (pairFlag == 1 || pairFlag == 2)) {
        b.P = 1.14L >= ratio ? Fr + 0.55L * Fa : 0.57L * Fr + 0.93L * Fa;
      } else {
        b.P = 1.14L >= ratio ? Fr : 0.35L * Fr + 0.57L * Fa;
      }
      b.Frm = MinimumLoad(AngularContactKr(des), {MessageSeverity::Error, "Fr Lager"}, b.Nu, n, dm);
      b.FaPerm = b.C;
      break;
    case 9: {
      using foundation::RealsEqual;
      // The contact angle selects both the limiting ratio and the factors: at 25°, Fr = 1000 and
      // Fa = 500 stay below 0.68 and give 1460.
      if (RealsEqual(b.Alpha, 25)) {
        b.P = (Fr > 0 && 0.68L >= ratio) ? Fr + 0.92L * Fa : 0.67L * Fr + 1.41L * Fa;
      } else if (RealsEqual(b.Alpha, 35)) {
        b.P = (Fr > 0 && 0.95L >= ratio) ? Fr + 0.66L * Fa : 0.6L * Fr + 1.07L * Fa;
      } else if (RealsEqual(b.Alpha, 45)) {
        b.P = (Fr > 0 && 1.33L >= ratio) ? Fr + 0.47L * Fa : 0.54L * Fr + 0.81L * Fa;
      } else {
        b.P = Fr + Fa;
        AddCalcMessage(MessageSeverity::Error, "schrku2: ALPHA=25,35,45!");
      }
      b.Frm = MinimumLoad(DoubleRowAngularKr(des, b.d), {MessageSeverity::Error, "Frm Lager"}, b.Nu, n, dm);
      b.FaPerm = b.C;
      break;
    }
    // P, Frm and FaPerm keep their former values, as P0 does in StaticEquivalentLoad.
    default:
      break;
  }

  // The static safety belongs to the largest load the bearing sees, which the caller passes apart
  // from the load the life is rated for.
  b.P0 = StaticEquivalentLoad(b, mode, pairFlag, Fr0, Fa0);

  // P divides C in the life and the safety below, so the rating ends here.
  if (b.P == 0) {
    foundation::ShowErrorIfEnabled("no load defined !");
    CurrentCalc().FatalFlag = 1;
    return;
  }

  const bool ball = IsBallBearingType(b.TypeCode);
  Real aPlain = 0;
  if (b.LifeMethod == 2 || b.LifeMethod == 3) {
    if (b.CleanlinessClass != 8) b.EC = ContaminationFactor(b.CleanlinessClass, dm);
    if (b.Kappa > 4) b.Kappa = 4;
    if (b.Kappa < 0.1L) {
      b.Kappa = 0.1L;
      AddCalcMessage(MessageSeverity::Warning, "kappa < 0.1 (visko)");
    }
    if (CurrentCalc().AbortFlag) return;
    // Taken before the EP additive may raise kappa to 1; method 3 uses it as the reference for its
    // cap.
    aPlain = ball ? AIsoBallFactor(b.Kappa, b.EC, b.Cu, b.P) : AIsoRollerFactor(b.Kappa, b.EC, b.Cu, b.P);
    // EP additives make up for a thin film in a clean enough lubricant.
    if (b.EpAdditive && b.Kappa < 1 && b.EC >= 0.2L) b.Kappa = 1;
  }

  // Methods 1 and 3 compute their factor; 2 and 4 use the A23 or AIso already in the record. With
  // another method the error is reported and Lnm is not renewed.
  switch (b.LifeMethod) {
    case 1:
      b.A23 = A23Factor(b.Kappa);
      break;
    case 2:
    case 4:
      break;
    case 3:
      b.AIso = ball ? AIsoBallFactor(b.Kappa, b.EC, b.Cu, b.P) : AIsoRollerFactor(b.Kappa, b.EC, b.Cu, b.P);
      // The additive lifts the factor to 3 at most, unless it was higher without it: 1.2 raised to
      // 4.5 becomes 3, while a plain 5 stays 5.
      if (b.EpAdditive && b.AIso > 3) b.AIso = aPlain > 3 ? aPlain : 3;
      break;
    default:
      AddCalcMessage(MessageSeverity::Error, "a23 mode");
      break;
  }

  // In million revolutions: C / P = 4 gives 64 for a ball bearing and about 102 for a roller
  // bearing.
  b.L10 = ball ? foundation::PowerInt(b.C / b.P, 3)
               : PowerChecked({MessageSeverity::Error, "L10"}, b.C / b.P, 10.0L / 3.0L);
  const Real a1 = ReliabilityA1(b.ReliabilityIndex);
  if (b.LifeMethod == 1 || b.LifeMethod == 2) b.Lnm = b.L10 * a1 * b.A23;
  if (b.LifeMethod == 3 || b.LifeMethod == 4) b.Lnm = b.L10 * a1 * b.AIso;

  // P was tested above and has not changed since, so P0 decides here; it divides C0 next.
  if (b.P0 == 0 || b.P == 0) {
    AddCalcMessage(MessageSeverity::Fatal, "P = 0  rolling bearing " + rowText);
    CurrentCalc().AbortFlag = 1;
    return;
  }
  b.S0 = b.C0 / b.P0;
  b.S = b.C / b.P;
  // A safety below 1, which the bearing's page prints, is named as the gears' are.
  if (b.S0 < 1)
    AddCalcMessage(MessageSeverity::Warning,
                   "S0<1 bearing " + rowText + " (" + foundation::SafetyStr(b.S0) + ") !");
  if (b.S < 1)
    AddCalcMessage(MessageSeverity::Warning,
                   "S<1 bearing " + rowText + " (" + foundation::SafetyStr(b.S) + ") !");

  if (n > b.nLimit) AddCalcMessage(MessageSeverity::Warning, "permissible speed bearing " + rowText + " !");
  // FrMin is not set in this function: the record must hold the smallest radial load before the
  // call.
  if (b.FrMin < b.Frm) {
    AddCalcMessage(MessageSeverity::Warning, "minimum load bearing " + rowText + " ! (" + foundation::RealStr(b.Frm) + ">" +
                   foundation::RealStr(b.FrMin) + ")");
  }
  // The switch silences only the axial-load and temperature warnings; the others are given
  // regardless.
  if (!foundation::CurrentProject().MathMessagesOff) {
    if (axialMessageApplies && Fa > b.FaPerm) {
      AddCalcMessage(MessageSeverity::Warning, "perm.Axial Load bearing " + rowText + " !");
    }
    if (b.Theta > 120) AddCalcMessage(MessageSeverity::Warning, "temperature " + rowText + " !");
  }
  // With Cu = 0 the load ratio in AIsoFactor is 0 however clean the lubricant is.
  if ((b.LifeMethod == 3 || b.LifeMethod == 4) && b.Cu == 0) {
    AddCalcMessage(MessageSeverity::Warning, "CU = 0 ! (bearing " + rowText + ")");
  }
}

}  // namespace qir8::kernel
