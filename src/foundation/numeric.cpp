#include "foundation/numeric.h"

#include <array>
#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"

namespace qir8::foundation {
namespace {

bool MessagesOn() { return foundation::CurrentProject().MathMessagesOff == 0; }

// The contexts are passed as views: the message text is built only when it is reported.
void ReportWithContext(MessageContext context, const char* suffix) {
  if (MessagesOn() && !context.text.empty())
    AddCalcMessage(context.severity, std::string(context.text) + suffix);
}

// The context without a message prefix it may begin with ("Fatal  : ", "Error: ", "Warning: ", ...):
// the arc function's error carries one prefix, its own.
std::string_view WithoutPrefix(std::string_view context) {
  for (const MessageSeverity severity : {MessageSeverity::Warning, MessageSeverity::Error, MessageSeverity::Fatal})
    for (const PrefixSpelling spelling : {PrefixSpelling::Standard, PrefixSpelling::Short, PrefixSpelling::Spaced}) {
      const std::string_view prefix = MessagePrefix(severity, spelling);
      if (context.starts_with(prefix)) return context.substr(prefix.size());
    }
  return context;
}

}  // namespace

// The guards are written so that a value that is no number takes the fallback too.
Real SqrtChecked(MessageContext context, Real x) {
  if (!(x >= 0)) {
    ReportWithContext(context, " (sqrt)");
    return 0;
  }
  return std::sqrt(x);
}

Real SqrtChecked2(MessageContext context, Real x) { return SqrtChecked(context, x); }

Real DivideChecked(MessageContext context, Real num, Real den) {
  if (den == 0 || std::isnan(den)) {
    ReportWithContext(context, " (div)");
    return 1E30L;
  }
  return num / den;
}

Real PowerChecked(MessageContext context, Real base, Real exponent) {
  if (base < 0) {
    ReportWithContext(context, " (pow)");
    Real r = std::exp(exponent * std::log(-base));
    return std::isfinite(r) ? r : 1E3000L;
  }
  if (base == 0) return 0;
  Real t = exponent * std::log(base);
  if (t > 3000) return 1E3000L;
  if (t >= -3000) return std::exp(t);
  return 0;
}

Real ArcSinChecked(Real x) {
  if (!(x >= -1 && x <= 1)) {
    if (MessagesOn()) AddCalcMessage(MessageSeverity::Error, "ArcSin " + FloatToGeneralStr(x), PrefixSpelling::Short);
    return kPi / 2;
  }
  return std::asin(x);
}

Real ArcCosChecked(Real x) {
  if (!(x >= -1 && x <= 1)) {
    if (MessagesOn()) AddCalcMessage(MessageSeverity::Error, "ArcCos " + FloatToGeneralStr(x), PrefixSpelling::Short);
    return 0;
  }
  return std::acos(x);
}

namespace {
// The context is looked at only here, for the message few calls give.
void ReportArcCosTolerant(std::string_view context, Real x) {
  if (MessagesOn())
    AddCalcMessage(MessageSeverity::Error,
                   std::string(WithoutPrefix(context)) + " arccos(" + FloatToGeneralStr(x) + ")");
}
}  // namespace

Real ArcCosTolerant(std::string_view context, Real x) {
  if (x >= 1) {
    if (x > 1.0001L) ReportArcCosTolerant(context, x);
    return 0;
  }
  if (x <= -1) {
    if (x < -1.0001L) ReportArcCosTolerant(context, x);
    return kPi;
  }
  return ArcCosChecked(x);
}

namespace {

// Bisection of the involute in -1.57..1.57 to |inv(alpha) - inv| < 1e-15; no convergence: 0 and
// the message.
Real ArcInvByBisection(Real inv) {
  Real lower = -1.57L;
  Real upper = 1.57L;
  for (int pass = 0; pass < 800; ++pass) {
    Real mid = (upper + lower) / 2;
    Real f = std::tan(mid) - mid - inv;
    if (f >= 0)
      upper = mid;
    else
      lower = mid;
    if (std::fabs(f) < 1e-15L) return mid;
  }
  if (MessagesOn()) AddCalcMessage(MessageSeverity::Error, "ArcInv in unit math", PrefixSpelling::Short);
  return 0;
}

// Start value of Newton's method for the angle whose involute is v > 0. Small involutes take the
// series of the inverse involute in powers of v^(1/3) (a few 1e-11 off at 0.04, 4e-5 at 1); larger
// ones the angle near pi/2 where tan(alpha) - alpha ~ 1/(pi/2 - alpha) - pi/2. A start value needs
// no more than the double third root.
Real ArcInvStart(Real v) {
  if (v >= 1) return kPi / 2 - 1 / (v + kPi / 2);
  constexpr Real c = 1.44224957030740838232163831078010958839L;  // 3^(1/3)
  const Real y13 = std::cbrt(static_cast<double>(v));
  const Real y23 = y13 * y13;
  const Real y2 = v * v;
  return c * y13 - 2.0L / 5 * v + 9.0L / 175 * c * c * v * y23 - 2.0L / 175 * c * y2 * y13 -
         144.0L / 67375 * y2 * v + 3258.0L / 3128125 * c * c * y2 * v * y23 -
         49711.0L / 153278125 * c * y2 * y2 * y13;
}

}  // namespace

// Newton's method on tan(alpha) - alpha = |inv| (the involute is odd). It converges quadratically,
// so a step below 1e-10 alpha leaves an error far below the last bit and ends it. Where it leaves
// the range of the bisection or does not settle, the bisection decides, with its message.
// A calculation inverts the same involutes again and again (a gear's ball sizes in each of its
// meshes, the working pressure angle in each stage of a pair): the angles Newton's method found for
// the last few involutes of this thread are kept, and an involute asked again takes its angle from
// there. The bisection's results are not kept, so its message comes each time.
Real ArcInv(Real inv) {
  const Real v = std::fabs(inv);
  if (v == 0) return 0;
  struct Kept {
    Real v = 0, alpha = 0;
  };
  thread_local std::array<Kept, 16> kept{};
  thread_local size_t next = 0;
  for (const Kept& k : kept) {
    if (k.v == v) return inv < 0 ? -k.alpha : k.alpha;
  }
  Real alpha = ArcInvStart(v);
  for (int k = 0; k < 40 && alpha > 0 && alpha < 1.57L; ++k) {
    const Real t = std::tan(alpha);
    const Real step = (t - alpha - v) / (t * t);
    alpha -= step;
    if (std::fabs(step) < 1e-10L * alpha) {
      if (!(alpha > 0 && alpha < 1.57L)) break;
      kept[next] = {v, alpha};
      next = (next + 1) % kept.size();
      return inv < 0 ? -alpha : alpha;
    }
  }
  return ArcInvByBisection(inv);
}

// std::rint rounds as std::nearbyint does in the default rounding mode (halves to even); it may
// raise the inexact flag, which nothing reads, and does not save and restore the floating-point
// environment, which makes it many times faster.
Real RoundHalfEven(Real x) { return std::rint(x); }

Real RoundToDecimals(Real x, int32_t n) {
  Real p = PowerInt(10, n);
  return RoundHalfEven(x * p) / p;
}

Real Tangent(Real x) { return std::tan(x); }

Real Involute(Real alpha) { return std::tan(alpha) - alpha; }

Real PowerInt(Real x, int32_t n) {
  Real result = 1;
  int64_t m = n < 0 ? -static_cast<int64_t>(n) : n;
  Real f = x;
  while (m > 0) {  // square and multiply: the same value as repeated multiplication, fewer steps
    if (m & 1) result *= f;
    f *= f;
    m >>= 1;
  }
  return n < 0 ? 1 / result : result;
}

Real Power10(Real x) { return std::exp(x * std::log(10.0L)); }

Real Log10OrZero(Real x) { return x > 0 ? std::log(x) / std::log(10.0L) : 0; }

Real RoundDown(Real x) { return x >= 0 ? std::trunc(x) : std::trunc(x) - 1; }

int32_t DecimalExponent(Real x) {
  if (x == 0 || !std::isfinite(x)) return 0;
  Real b = std::fabs(x);
  int32_t e = static_cast<int32_t>(RoundDown(Log10OrZero(b)));
  // The logarithm may land a hair below an exact power of ten (1000 -> 2.99999...): correct it.
  if (PowerInt(10, e + 1) <= b) ++e;
  if (PowerInt(10, e) > b) --e;
  return e;
}

void AxisScale(Real* min, Real* max, Real* step, Real lo, Real hi, int32_t n) {
  if (RealsEqual(lo, hi)) {
    lo -= 1;
    hi += 1;
  }
  if (n < 1) n = 1;
  hi -= (hi - lo) * 1e-5L;
  Real d = (hi - lo) / n;
  Real p = PowerInt(10, DecimalExponent(d));
  Real q = d / p;
  Real f = q < 1.5L ? 1 : q < 3 ? 2 : q < 8 ? 5 : 10;
  *step = f * p;
  *max = (RoundDown(hi / *step) + 1) * *step;
  *min = RoundDown(lo / *step) * *step;
}

bool RealsEqual(Real a, Real b) { return std::fabs(a - b) < 1e-5L; }
bool EqualWithin(Real a, Real b, Real eps) { return std::fabs(a - b) < eps; }
Real MaxReal(Real a, Real b) { return a > b ? a : b; }
Real MinReal(Real a, Real b) { return a < b ? a : b; }
Real MaxReal3(Real a, Real b, Real c) { return MaxReal(MaxReal(a, b), c); }
Real MinReal4(Real a, Real b, Real c, Real d) { return MinReal(MinReal(a, b), MinReal(c, d)); }

Real LimitReal(Real lo, Real hi, Real x) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

int32_t MaxInteger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinInteger(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t LimitInteger(int32_t lo, int32_t hi, int32_t x) {
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

void SwapReals(Real* a, Real* b) {
  Real t = *a;
  *a = *b;
  *b = t;
}

bool IsEven(int32_t n) { return n % 2 == 0; }

Real InterpolateLinear(Real x1, Real y1, Real x2, Real y2, Real x) {
  if (x1 == x2) return y1 == y2 ? y1 : 0;
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

Real DeviationPercent(Real ref, Real value) {
  return ref == 0 ? 0 : std::fabs((value - ref) / ref) * 100;
}

Real SignAtOne(Real x) { return x >= 1 ? 1 : -1; }
Real SignOf(Real x) { return x >= 0 ? 1 : -1; }
Real SignOf2(Real x) { return SignOf(x); }
Real Mean2(Real a, Real b) { return (a + b) / 2; }
Real ToDouble(Real x) { return static_cast<double>(x); }
Real Hypotenuse(Real x, Real y) { return std::sqrt(x * x + y * y); }

Real Cathetus(Real hyp, Real leg) {
  return std::fabs(hyp) > std::fabs(leg) ? std::sqrt(hyp * hyp - leg * leg) : 0;
}

Real ArcHeight(Real radius, Real chord) {
  Real half = chord / 2;
  return radius > half ? radius - std::sqrt(radius * radius - half * half) : radius;
}

Real RadToDeg(Real x) { return x * 180 / kPi; }
Real DegToRad(Real x) { return x * kPi / 180; }

namespace {
Real Frac(Real x) { return x - std::trunc(x); }
}  // namespace

Real NormalizeAngle(Real phi) {
  Real r = Frac(phi / (2 * kPi)) * 2 * kPi;
  if (r < 0) r += 2 * kPi;
  if (r >= 2 * kPi) r = 0;
  return r;
}

Real AngleDiffDeg(Real from, Real to) {
  Real d = (Frac(to / 360) - Frac(from / 360)) * 360;
  if (d < 0) d += 360;
  return d;
}

Real VectorAngle(Real x, Real y) {
  if (x == 0) return y >= 0 ? kPi / 2 : -kPi / 2;
  Real a = std::atan(y / x);
  return x < 0 ? a + kPi : a;
}

Real VectorAngleYX(Real y, Real x) { return VectorAngle(x, y); }

void PolarToCartesian(Real* x, Real* y, Real r, Real phi) {
  *x = r * std::cos(phi);
  *y = r * std::sin(phi);
}

void CartesianToPolar(Real* r, Real* phi, Real x, Real y) {
  *r = Hypotenuse(x, y);
  *phi = VectorAngle(x, y);
}

Real RotateX(Real x, Real y, Real phi) { return x * std::cos(phi) + y * std::sin(phi); }
Real RotateY(Real x, Real y, Real phi) { return y * std::cos(phi) - x * std::sin(phi); }

void RotateXY(Real* x2, Real* y2, Real x, Real y, Real phi) {
  // A block insert turns every point of its block by one angle: the cosine and sine of the last
  // angle (the same bits, sign of zero included) are kept rather than worked out for each point.
  thread_local Real lastPhi = 0, lastC = 1, lastS = 0;
  if (!(phi == lastPhi && std::signbit(phi) == std::signbit(lastPhi))) {
    lastC = std::cos(phi);
    lastS = std::sin(phi);
    lastPhi = phi;
  }
  const Real c = lastC, s = lastS;
  *x2 = x * c - y * s;
  *y2 = y * c + x * s;
}

void TransformPoint(Real* X, Real* Y, Real x0, Real y0, Real angleDeg, Real x, Real y) {
  Real rx, ry;
  RotateXY(&rx, &ry, x, y, DegToRad(angleDeg));
  *X = rx + x0;
  *Y = ry + y0;
}

void TransformPointScaled(Real* X, Real* Y, Real sx, Real sy, Real x0, Real y0, Real angleDeg,
                          Real x, Real y) {
  TransformPoint(X, Y, x0, y0, angleDeg, sx * x, sy * y);
}

Real InchToMm(Real x) { return x * 25.4L; }
Real MmToInch(Real x) { return x / 25.4L; }
Real PsiToMpa(Real x) { return x / 145.037L; }
Real MpaToPsi(Real x) { return x * 145.037L; }
Real LbfinToNm(Real x) { return x * 0.112984788L; }
Real NmToLbfin(Real x) { return x / 0.112984788L; }
Real LbfToN(Real x) { return x * 4.44822L; }
Real NToLbf(Real x) { return x / 4.44822L; }
Real CelsiusToFahrenheit(Real x) { return x * 1.8L + 32; }
Real FahrenheitToCelsius(Real x) { return (x - 32) / 1.8L; }

}  // namespace qir8::foundation
