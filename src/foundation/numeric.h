// Guarded maths and small numeric helpers on 80-bit extended reals. The guarded routines never fail:
// a square root of a negative number, a division by zero, an arc function out of range, a power
// with a negative base and an inverse involute that does not converge return a fixed fallback value
// and report a text to the calculation message list, unless WinConfig.MathMessagesOff is set.
// Angles are radians unless a routine says degrees. Nothing here sets FatalFlag.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

#include "foundation/calc_messages.h"
#include "foundation/real.h"

namespace qir8::foundation {

inline constexpr Real kPi = std::numbers::pi_v<long double>;

// --- guarded functions. An empty context suppresses the message of the routines that take one;
// the message has the context's severity (a bare text is a note).
// sqrt(x); x < 0: 0 and the message context + " (sqrt)".
Real SqrtChecked(MessageContext context, Real x);
Real SqrtChecked2(MessageContext context, Real x);
// num / den; den = 0: 1E30 and the message context + " (div)".
Real DivideChecked(MessageContext context, Real num, Real den);
// base^exponent; base < 0: |base|^exponent with the message context + " (pow)"; base = 0: 0;
// exponent*ln(base) > 3000: 1E3000; below -3000: 0.
Real PowerChecked(MessageContext context, Real base, Real exponent);
// |x| > 1: +pi/2 and "Error: ArcSin " + x.
Real ArcSinChecked(Real x);
// |x| > 1: 0 and "Error: ArcCos " + x.
Real ArcCosChecked(Real x);
// x >= 1: 0, x <= -1: pi; beyond 1.0001 the error "Error  : " + context + " arccos(" + x + ")"
// (the context names the step; a message prefix it begins with is left out, so that the text
// carries one prefix).
Real ArcCosTolerant(std::string_view context, Real x);
// Inverse involute in -1.57..1.57 (Newton's method, to the last bits); no convergence: 0 and
// "Error: ArcInv in unit math".
Real ArcInv(Real inv);

// --- rounding, powers, exponents
Real RoundHalfEven(Real x);  // nearest integer, halves to the even one
Real RoundToDecimals(Real x, int32_t n);
Real Tangent(Real x);
Real Involute(Real alpha);  // tan(alpha) - alpha
Real PowerInt(Real x, int32_t n);
Real Power10(Real x);
Real Log10OrZero(Real x);  // 0 for x <= 0
// Trunc(x) for x >= 0, Trunc(x) - 1 for x < 0 (so -2.0 gives -3).
Real RoundDown(Real x);
// The power of ten of the leading digit of x; 0 for x = 0.
int32_t DecimalExponent(Real x);
// Rounded limits and step for about n divisions of a diagram axis from lo to hi.
void AxisScale(Real* min, Real* max, Real* step, Real lo, Real hi, int32_t n);

// --- comparisons and limits
bool RealsEqual(Real a, Real b);  // |a - b| < 1e-5
bool EqualWithin(Real a, Real b, Real eps);
Real MaxReal(Real a, Real b);
Real MinReal(Real a, Real b);
Real MaxReal3(Real a, Real b, Real c);
Real MinReal4(Real a, Real b, Real c, Real d);
Real LimitReal(Real lo, Real hi, Real x);  // hi wins when lo > hi
int32_t MaxInteger(int32_t a, int32_t b);
int32_t MinInteger(int32_t a, int32_t b);
int32_t LimitInteger(int32_t lo, int32_t hi, int32_t x);
void SwapReals(Real* a, Real* b);
bool IsEven(int32_t n);
// Linear interpolation; equal points give y1; x1 = x2 with y1 != y2 gives 0.
Real InterpolateLinear(Real x1, Real y1, Real x2, Real y2, Real x);
Real DeviationPercent(Real ref, Real value);  // 0 when ref = 0
Real SignAtOne(Real x);                       // +1 for x >= 1, else -1
Real SignOf(Real x);                          // +1 for x >= 0, else -1
Real SignOf2(Real x);
Real Mean2(Real a, Real b);
Real ToDouble(Real x);
Real Hypotenuse(Real x, Real y);
Real Cathetus(Real hyp, Real leg);     // 0 unless |hyp| > |leg|
Real ArcHeight(Real radius, Real chord);  // radius unless radius > chord/2

// --- angles and rotations
Real RadToDeg(Real x);
Real DegToRad(Real x);
Real NormalizeAngle(Real phi);             // into [0, 2pi)
Real AngleDiffDeg(Real from, Real to);     // counter-clockwise, degrees, [0, 360)
Real VectorAngle(Real x, Real y);          // -pi/2 .. 3pi/2
Real VectorAngleYX(Real y, Real x);
void PolarToCartesian(Real* x, Real* y, Real r, Real phi);
void CartesianToPolar(Real* r, Real* phi, Real x, Real y);
Real RotateX(Real x, Real y, Real phi);  // coordinates in axes turned by phi
Real RotateY(Real x, Real y, Real phi);
void RotateXY(Real* x2, Real* y2, Real x, Real y, Real phi);  // point turned counter-clockwise
void TransformPoint(Real* X, Real* Y, Real x0, Real y0, Real angleDeg, Real x, Real y);
void TransformPointScaled(Real* X, Real* Y, Real sx, Real sy, Real x0, Real y0, Real angleDeg,
                          Real x, Real y);

// --- unit factors
Real InchToMm(Real x);
Real MmToInch(Real x);
Real PsiToMpa(Real x);
Real MpaToPsi(Real x);
Real LbfinToNm(Real x);
Real NmToLbfin(Real x);
Real LbfToN(Real x);
Real NToLbf(Real x);
Real CelsiusToFahrenheit(Real x);
Real FahrenheitToCelsius(Real x);

}  // namespace qir8::foundation
