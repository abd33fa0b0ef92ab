// Number, unit and date texts. Every number the program shows, prints, draws or writes passes through
// these: about three significant digits, trailing zeros dropped, (DecimalsSetting - 3) more decimals
// in fixed-point texts. The decimal sign written is always '.'; every reader accepts ',' as well.
// Unit texts convert from the internal units (mm, N, N/mm2, Nm, degC) to WinConfig.UnitSystem.
// Texts carrying special signs are OEM texts (degree 0xF8, micro 0xE6, plus-minus 0xF1, 2 0xFD, 3 0xFC).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "foundation/numeric.h"

namespace qir8::foundation {

namespace internal {
// The 18 significant digits of a finite v > 0, rounded half to even, and the power of ten of the
// first (v = d0.d1d2... * 10^exponent).
std::string SignificantDigits(Real v, int* exponent);
}  // namespace internal

// --- layout core and plain number texts
// Digits before and after the decimal sign for about n significant digits of x.
void SignificantLayout(int32_t* before, int32_t* after, int32_t n, Real x);
// Fixed point with decimals (adjusted by DecimalsSetting) right-aligned; |x| < 1e-8 counts as 0;
// more integral digits than width + decimals give the exponent form.
std::string RealStrFixed(Real x, int32_t width, int32_t decimals);
std::string RealStr(Real x);                   // "0" for |x| < 1e-5
// A safety factor as a message below 1 prints it: RealStrFixed(x, 1, 2), but a value below 1 is never
// shown as 1 or above (0.996, not 1.00), and one other than 0 never as 0 (two significant digits:
// 0.0014, not 0.00); the decimals it needs are added.
std::string SafetyStr(Real x);
// RealStr, but a value other than 0 that RealStr shows as 0 with its exponent ("1.05E-14"): for a
// drive's speed, torque and power, which no text may show as 0 unless they are.
std::string RealStrNonZero(Real x);
std::string RealStrSig(Real x, int32_t k);     // 3 - k significant digits
std::string RealStr6(Real x);                  // six significant digits
std::string RealStrDec(Real x, int32_t decimals);
std::string RealStrWidth(Real x, int32_t width);
std::string RealStrSigned(Real x, int32_t decimals);  // "+" before positive values; empty for 0
std::string RealStrFixedRaw(Real x, int32_t width, int32_t decimals);
std::string RealStrDecDot(Real x, int32_t decimals);
std::string RealStrDot(Real x);
std::string RealStrFixedDot(Real x, int32_t width, int32_t decimals);
std::string RealStrEng(Real x);
std::string RealStrEngExp(Real x);
std::string RealStrAuto(Real x);
std::string RealStrSci(Real x);
std::string RealStrSciDec(Real x, int32_t decimals);
// General float format: up to 15 significant digits, shortest form, exponent for very large or
// small values ("1E30", "1.5E-6"); the form of the guarded-maths messages.
std::string FloatToGeneralStr(Real x);
std::string IntStr(int64_t n);
std::string IntStrZero(int64_t n, int32_t width);
std::string IntStrRight(int64_t n, int32_t width);
std::string WithPlusSign(const std::string& s);
// Angle in degrees by WinConfig.AngleFormat (decimal or degrees, minutes, seconds).
std::string AngleStr(Real x);
std::string DeviationStr(Real x);                // mm
std::string ToleranceStr(Real upper, Real lower);  // mm

// --- text to number. Unreadable text gives 0; *valid (when given) tells whether it was a number.
// Leading blanks, optional sign, digits, optional '.' and digits, optional exponent; nothing may
// follow. The first ',' is taken as '.'.
Real TextToReal(const std::string& text, bool* valid = nullptr);
Real ParseReal(const std::string& text, bool* valid = nullptr);
// 32-bit integer: leading blanks, optional sign, decimal digits, or hex digits after '$' or "0x".
int32_t TextToInt(const std::string& text, bool* valid = nullptr);
int32_t TextToInt2(const std::string& text, bool* valid = nullptr);
int32_t ParseInt(const std::string& text, bool* valid = nullptr);

// --- display units (x in the internal unit)
bool IsImperial();   // UnitSystem = 1
bool IsKiloNewton();  // UnitSystem 2 or 4
std::string LengthStr(Real x);
std::string LengthStrSig(Real x);
std::string LengthStrDec(Real x, int32_t decimals);
std::string LengthStrFine(Real x);
std::string LengthStrFixed(Real x, int32_t width, int32_t decimals);
std::string LengthStrFixed2(Real x, int32_t width, int32_t decimals);
std::string ForceStr(Real x);
std::string ForceStrFixed(Real x, int32_t width, int32_t decimals);
std::string StressStr(Real x);
std::string StressStrFixed(Real x, int32_t width, int32_t decimals);
std::string TorqueStr(Real x);
std::string TorqueStrNonZero(Real x);  // as RealStrNonZero
std::string TorqueStrFixed(Real x, int32_t width, int32_t decimals);
std::string TemperatureStr(Real x);
std::string TemperatureStrFixed(Real x, int32_t width, int32_t decimals);
Real LengthToUnit(Real x);
Real ForceToUnit(Real x);
Real TorqueToUnit(Real x);
Real TextToLength(const std::string& text, bool* valid = nullptr);
Real TextToLength2(const std::string& text, bool* valid = nullptr);
Real TextToForce(const std::string& text, bool* valid = nullptr);
Real TextToStress(const std::string& text, bool* valid = nullptr);
Real TextToTorque(const std::string& text, bool* valid = nullptr);
Real TextToTemperature(const std::string& text, bool* valid = nullptr);
void ToggleUnitSystem();  // 1 -> 0, anything else -> 1

// --- unit labels (OEM; ASCII forms with WinConfig.AsciiOnlyOption = 1)
std::string LengthUnit();
std::string ForceUnit();
std::string StressUnit();
std::string TorqueUnit();
std::string TemperatureUnit();
std::string MicronUnit();
std::string AngleUnit();
std::string DensityUnit();
std::string ViscosityUnit();
std::string PlusMinusSign();

// --- dates and times
std::string DateStr(int32_t year, int32_t month, int32_t day);  // by WinConfig.DateFormatCode
std::string GetTodayText();
std::string GetIsoDateText();
void GetTodayParts(int32_t* year, int32_t* month, int32_t* day, int32_t* extra);
std::string GetTimeText();  // "h:mm"
void GetTimeParts(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* hundredths);
std::string GetFileDateText(std::filesystem::file_time_type stamp);  // "YYYY/MM/DD"
// Test seam: the date and time texts and parts read this clock instead of the real one
// (tm_year + 1900, tm_mon + 1, tm_mday, tm_hour, tm_min, tm_sec); nullptr restores the real clock.
void SetFixedClock(const std::tm* clock);

}  // namespace qir8::foundation
