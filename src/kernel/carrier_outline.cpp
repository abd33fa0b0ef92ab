#include "kernel/carrier_outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

#include "foundation/numeric.h"

#include "kernel/planetary.h"

namespace qir8::kernel {

namespace {

using foundation::kPi;

// The outlines are formed in the precision T: extended for the drawing, double for the check (whose
// tests need no more). Each arm or lobe is formed once about the x axis and turned into place.
template <class T>
struct Pt {
  T x, y;
};

template <class T>
Pt<T> Polar(Pt<T> from, T r, T phi) {
  return {from.x + r * std::cos(phi), from.y + r * std::sin(phi)};
}

// The point p turned about the centre by the angle whose cosine and sine are c and s.
template <class T>
Pt<T> Turned(Pt<T> p, T c, T s) {
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The end of an arc that starts at p heading along phi and turns through sweep on radius r (the
// centre on the left of the heading, counter-clockwise positive).
template <class T>
Pt<T> ArcEnd(Pt<T> p, T phi, T r, T sweep) {
  const T pi = static_cast<T>(kPi);
  const Pt<T> c = Polar(p, r, phi + pi / 2);
  const Pt<T> e = Turned<T>({p.x - c.x, p.y - c.y}, std::cos(sweep), std::sin(sweep));
  return {c.x + e.x, c.y + e.y};
}

// The sweep (radians) of an arm's arc about its inner planet, for the arm along the x axis. The
// arm's side runs back from the end of that arc to the hub circle R along the inner planet's radius;
// where the inner planet stands so near the centre that this side would run outwards (back over the
// arc: a spike), the arc ends where it meets the hub circle instead, and the hub's chord follows from
// there. The arc is the one about the inner planet's centre Ci = L + s dir(pi - delta2), radius w,
// starting at the angle pi/2 - delta2.
template <class T>
T InnerArcSweep(T R, T w, T L, T s, T delta1, T delta2, T l) {
  const T pi = static_cast<T>(kPi);
  const T full = delta1 + delta2;
  const T cx = L + s * std::cos(pi - delta2);
  const T cy = s * std::sin(pi - delta2);
  const T start = pi / 2 - delta2, end = start + full;
  const T ce = std::cos(end), se = std::sin(end);
  const T ex = cx + w * ce, ey = cy + w * se;
  // The side back to the hub against the arc's direction at its end (counter-clockwise tangent).
  const T hx = R * std::cos(l + delta1), hy = R * std::sin(l + delta1);
  const T along = (hx - ex) * -se + (hy - ey) * ce;
  if (!(along < 0) || !(w > 0)) return full;
  const T c = std::hypot(cx, cy);
  if (!(c > 0)) return full;
  const T k = (R * R - c * c - w * w) / (2 * w * c);
  if (!(std::fabs(k) <= 1)) return full;
  const T gamma = std::atan2(cy, cx), spread = std::acos(k);
  T best = full;
  for (const T at : {gamma - spread, gamma + spread}) {
    T t = std::remainder(at - start, 2 * pi);
    if (t < 0) t += 2 * pi;
    if (t > 0 && t < best) best = t;
  }
  return best;
}

// The arcsine as the drawing takes it: out of -1..1 the substitute pi/2, with the arcsine's message in
// extended precision (the drawing's), silently in double (the check's, which must not add to the
// calculation's messages what only a drawing would report).
template <class T>
T DrawnArcSin(T x) {
  if constexpr (std::is_same_v<T, Real>) return foundation::ArcSinChecked(x);
  return x >= -1 && x <= 1 ? std::asin(x) : static_cast<T>(kPi) / 2;
}

template <class T>
std::vector<OutlineVertex> PlateOutline(int32_t q, int32_t zH, int32_t zS, T R, T rho, T L) {
  std::vector<OutlineVertex> ring;
  if (q <= 0 || R == 0) return ring;
  const T pi = static_cast<T>(kPi);
  const T g = DrawnArcSin<T>(rho / R);
  const T reach = L - R * std::cos(g);
  // The lobe along the x axis: chord on the circle R from the previous lobe, then out along the
  // planet direction, the half circle about the lobe centre at L, and back to the circle R.
  const Pt<T> p0{R * std::cos(g), -R * std::sin(g)};
  const Pt<T> p1{p0.x + reach, p0.y};
  const Pt<T> p2{p1.x, p1.y + 2 * rho};
  const Pt<T> p3{p2.x - reach, p2.y};
  ring.reserve(4 * static_cast<size_t>(q));
  for (int32_t k = 1; k <= q; ++k) {
    const T th = static_cast<T>(PlanetAssemblyAngle(k, zH, zS, q, false));
    const T c = std::cos(th), s = std::sin(th);
    int corner = 0;
    for (const Pt<T>& p : {p0, p1, p2, p3}) {
      const Pt<T> v = Turned(p, c, s);
      ring.push_back({v.x, v.y, corner++ == 1 ? static_cast<Real>(pi) : 0});
    }
  }
  return ring;
}

template <class T>
std::vector<OutlineVertex> WebOutline(int32_t q, T R, T w, T s, T L, T delta1, T delta2) {
  std::vector<OutlineVertex> ring;
  if (q <= 0 || R == 0) return ring;
  const T pi = static_cast<T>(kPi);
  L = std::fabs(L);
  const T step = 2 * pi / q;
  const T l = DrawnArcSin<T>(w / R);
  // The arm along the x axis: from the hub out to the outer planet, round it, along the pair to the
  // inner planet, round that and back to the hub; the hub's chord to the next arm ends where that
  // arm starts.
  const Pt<T> v0{R * std::cos(l), -R * std::sin(l)};
  const Pt<T> v1{L, v0.y};
  const Pt<T> v2 = ArcEnd<T>(v1, 0, w, pi - delta2);
  const T sweep = InnerArcSweep(R, w, L, s, delta1, delta2, l);
  const Pt<T> v3 = Polar(v2, s, pi - delta2);
  const Pt<T> v4 = ArcEnd(v3, pi - delta2, w, sweep);
  const bool toHub = sweep == delta1 + delta2;
  const Pt<T> v5 = Polar<T>({0, 0}, R, l + delta1);
  const Pt<T> arm[] = {v0, v1, v2, v3, v4, v5};
  const T arcs[] = {0, pi - delta2, 0, sweep, 0, 0};
  const size_t corners = toHub ? 6 : 5;
  ring.reserve(6 * static_cast<size_t>(q));
  for (int32_t m = 0; m < q; ++m) {
    const T alpha = m * step, c = std::cos(alpha), si = std::sin(alpha);
    for (size_t k = 0; k < corners; ++k) {
      const Pt<T> v = Turned(arm[k], c, si);
      ring.push_back({v.x, v.y, arcs[k]});
    }
  }
  return ring;
}

// The ring's sides on their exact geometry (straight lines and circular arcs), in double precision:
// the fold, crossing and bore tests need no more.
struct P2 {
  double x, y;
};

double Cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double Dist(P2 a, P2 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

// One side from a to b: straight, or an arc about c of radius r turning through sweep
// (counter-clockwise positive); its extent [x0, x1] x [y0, y1].
struct Side {
  P2 a, b, c;
  double r = 0, sweep = 0;
  bool arc = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether q, a point on the side's circle, lies on its arc (within tol): an arc lies right of its
// chord a to b when it turns counter-clockwise, left when clockwise.
bool OnArc(const Side& s, P2 q, double tol) {
  const double d = Dist(s.a, s.b);
  const double off = d > 0 ? Cross(s.a, s.b, q) / d : 0;
  return s.sweep > 0 ? off <= tol : off >= -tol;
}

// The distance of p from the side.
double PointSideDistance(const Side& s, P2 p) {
  if (!s.arc) {
    const double ux = s.b.x - s.a.x, uy = s.b.y - s.a.y, l2 = ux * ux + uy * uy;
    const double t = l2 > 0 ? std::clamp(((p.x - s.a.x) * ux + (p.y - s.a.y) * uy) / l2, 0.0, 1.0) : 0.0;
    return Dist(p, {s.a.x + t * ux, s.a.y + t * uy});
  }
  const double e = Dist(p, s.c);
  if (e > 0) {
    const P2 q{s.c.x + s.r * (p.x - s.c.x) / e, s.c.y + s.r * (p.y - s.c.y) / e};
    if (OnArc(s, q, 0)) return std::fabs(e - s.r);
  }
  return std::min(Dist(p, s.a), Dist(p, s.b));
}

// The points where the side's line or circle meets the circle (c, r): 0, 1 or 2 of them in *out.
int CircleCrossings(const Side& s, P2 c, double r, P2 out[2]) {
  if (!s.arc) {
    const double ux = s.b.x - s.a.x, uy = s.b.y - s.a.y, l2 = ux * ux + uy * uy;
    if (!(l2 > 0)) return 0;
    const double t = ((c.x - s.a.x) * ux + (c.y - s.a.y) * uy) / l2;
    const P2 f{s.a.x + t * ux, s.a.y + t * uy};
    const double h2 = r * r - ((f.x - c.x) * (f.x - c.x) + (f.y - c.y) * (f.y - c.y));
    if (h2 < 0) return 0;
    const double h = std::sqrt(h2 / l2);
    out[0] = {f.x - h * ux, f.y - h * uy};
    out[1] = {f.x + h * ux, f.y + h * uy};
    return 2;
  }
  const double d = Dist(s.c, c);
  if (!(d > 0) || d > s.r + r || d < std::fabs(s.r - r)) return 0;
  const double along = (d * d + s.r * s.r - r * r) / (2 * d);
  const double h = std::sqrt(std::max(0.0, s.r * s.r - along * along));
  const double ux = (c.x - s.c.x) / d, uy = (c.y - s.c.y) / d;
  const P2 m{s.c.x + along * ux, s.c.y + along * uy};
  out[0] = {m.x - h * uy, m.y + h * ux};
  out[1] = {m.x + h * uy, m.y - h * ux};
  return 2;
}

// Whether q lies on the side itself (q being on its line or circle), within tol.
bool OnSide(const Side& s, P2 q, double tol) {
  if (s.arc) return OnArc(s, q, tol);
  const double ux = s.b.x - s.a.x, uy = s.b.y - s.a.y, l = std::sqrt(ux * ux + uy * uy);
  const double t = ((q.x - s.a.x) * ux + (q.y - s.a.y) * uy) / l;
  return t >= -tol && t <= l + tol;
}

// Whether two sides come within tol of one another anywhere. The distance of two lines or circles
// is least at an end, at a crossing or along the line through a circle's centre.
bool SidesMeet(const Side& s, const Side& t, double tol) {
  if (s.x1 + tol < t.x0 || t.x1 + tol < s.x0 || s.y1 + tol < t.y0 || t.y1 + tol < s.y0) return false;
  if (PointSideDistance(s, t.a) <= tol || PointSideDistance(s, t.b) <= tol || PointSideDistance(t, s.a) <= tol ||
      PointSideDistance(t, s.b) <= tol)
    return true;
  if (!s.arc && !t.arc) {
    const double d1 = Cross(t.a, t.b, s.a), d2 = Cross(t.a, t.b, s.b), d3 = Cross(s.a, s.b, t.a),
                 d4 = Cross(s.a, s.b, t.b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  }
  const Side& round = s.arc ? s : t;
  const Side& other = s.arc ? t : s;
  P2 x[2];
  const int n = CircleCrossings(other, round.c, round.r, x);
  for (int k = 0; k < n; ++k)
    if (OnSide(other, x[k], 0) && OnArc(round, x[k], 0)) return true;
  // The points nearest one another off the ends: the foot of the line from the arc's centre, or
  // the two circles' points on the line through both centres.
  if (!other.arc) {
    const double ux = other.b.x - other.a.x, uy = other.b.y - other.a.y, l2 = ux * ux + uy * uy;
    const double tt = ((round.c.x - other.a.x) * ux + (round.c.y - other.a.y) * uy) / l2;
    if (tt > 0 && tt < 1) {
      const P2 f{other.a.x + tt * ux, other.a.y + tt * uy};
      const double e = Dist(f, round.c);
      if (e > 0) {
        const P2 q{round.c.x + round.r * (f.x - round.c.x) / e, round.c.y + round.r * (f.y - round.c.y) / e};
        if (OnArc(round, q, 0) && std::fabs(e - round.r) <= tol) return true;
      }
    }
    return false;
  }
  const double d = Dist(s.c, t.c);
  if (!(d > 0)) return false;  // concentric: nearest at an end, tested above
  const double ux = (t.c.x - s.c.x) / d, uy = (t.c.y - s.c.y) / d;
  for (const double i : {-1.0, 1.0})
    for (const double j : {-1.0, 1.0}) {
      const P2 p{s.c.x + i * s.r * ux, s.c.y + i * s.r * uy}, q{t.c.x + j * t.r * ux, t.c.y + j * t.r * uy};
      if (OnArc(s, p, 0) && OnArc(t, q, 0) && Dist(p, q) <= tol) return true;
    }
  return false;
}

// The unit direction in which the side leaves a (start) or arrives at b (!start).
P2 Heading(const Side& s, bool start) {
  if (!s.arc) {
    const double l = Dist(s.a, s.b);
    return {(s.b.x - s.a.x) / l, (s.b.y - s.a.y) / l};
  }
  const P2 at = start ? s.a : s.b;
  const double sign = s.sweep > 0 ? 1 : -1;
  return {-sign * (at.y - s.c.y) / s.r, sign * (at.x - s.c.x) / s.r};
}

// The ring's sides; false for a ring that is not a closed curve of sides of length (fewer than two
// vertices, a value not finite, a side shorter than tol, an arc of a full turn or more, two
// straight sides alone).
bool RingSides(const std::vector<OutlineVertex>& ring, std::vector<Side>* sides, double* tol) {
  const size_t n = ring.size();
  if (n < 2) return false;
  double extent = 0;
  for (const OutlineVertex& v : ring) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.arc)) return false;
    extent = std::max({extent, std::fabs(static_cast<double>(v.x)), std::fabs(static_cast<double>(v.y))});
  }
  *tol = 1e-7 * std::max(extent, 1.0);
  sides->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const OutlineVertex& u = ring[i];
    const OutlineVertex& v = ring[(i + 1) % n];
    Side& s = (*sides)[i];
    s.a = {static_cast<double>(u.x), static_cast<double>(u.y)};
    s.b = {static_cast<double>(v.x), static_cast<double>(v.y)};
    const double d = Dist(s.a, s.b);
    if (!(d > *tol)) return false;
    s.x0 = std::min(s.a.x, s.b.x), s.x1 = std::max(s.a.x, s.b.x);
    s.y0 = std::min(s.a.y, s.b.y), s.y1 = std::max(s.a.y, s.b.y);
    if (u.arc == 0) continue;
    s.arc = true;
    s.sweep = static_cast<double>(u.arc);
    if (!(std::fabs(s.sweep) < 2 * std::numbers::pi)) return false;
    // The centre lies left of the chord for a counter-clockwise arc below a half turn.
    const double h = d / 2 / std::tan(s.sweep / 2), dx = (s.b.x - s.a.x) / d, dy = (s.b.y - s.a.y) / d;
    s.c = {(s.a.x + s.b.x) / 2 - h * dy, (s.a.y + s.b.y) / 2 + h * dx};
    s.r = d / 2 / std::fabs(std::sin(s.sweep / 2));
    // The circle's outermost points that lie on the arc widen its extent.
    const P2 poles[] = {{s.c.x + s.r, s.c.y}, {s.c.x - s.r, s.c.y}, {s.c.x, s.c.y + s.r}, {s.c.x, s.c.y - s.r}};
    for (const P2& q : poles)
      if (OnArc(s, q, 0)) {
        s.x0 = std::min(s.x0, q.x), s.x1 = std::max(s.x1, q.x);
        s.y0 = std::min(s.y0, q.y), s.y1 = std::max(s.y1, q.y);
      }
  }
  if (n == 2 && !(*sides)[0].arc && !(*sides)[1].arc) return false;
  return true;
}

bool SidesSimple(const std::vector<Side>& p, double tol) {
  const size_t n = p.size();
  // A cusp: a side leaving its vertex back along the way the one before arrived (a turn of more than
  // 179.5 degrees between the arriving and the leaving tangent).
  const double cusp = -std::cos(0.5 * std::numbers::pi / 180);
  for (size_t i = 0; i < n; ++i) {
    const Side& s = p[i];
    const Side& t = p[(i + 1) % n];
    const P2 in = Heading(s, false), out = Heading(t, true);
    if (in.x * out.x + in.y * out.y < cusp) return false;
    // Neighbours meet at their common vertex (both ends, in a ring of two) and nowhere else.
    if (!s.arc && !t.arc) continue;
    const Side& round = s.arc ? s : t;
    const Side& other = s.arc ? t : s;
    if (other.arc && Dist(other.c, round.c) <= tol && std::fabs(other.r - round.r) <= tol) continue;
    P2 x[2];
    const int k = CircleCrossings(other, round.c, round.r, x);
    for (int j = 0; j < k; ++j) {
      if (Dist(x[j], t.a) <= tol || (n == 2 && Dist(x[j], s.a) <= tol)) continue;
      if (OnSide(other, x[j], -tol) && OnArc(round, x[j], -tol)) return false;
    }
  }
  if (n <= 3) return true;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the ring's close
      if (SidesMeet(p[i], p[j], tol)) return false;
    }
  return true;
}

// The number of times the ray from c along the unit direction u crosses the sides; -1 when it passes
// within tol of a vertex, runs along a side or touches one, where crossings cannot be counted.
int RayCrossings(const std::vector<Side>& sides, P2 c, P2 u, double tol) {
  int count = 0;
  for (const Side& s : sides) {
    if (!s.arc) {
      const P2 e{s.b.x - s.a.x, s.b.y - s.a.y}, w{s.a.x - c.x, s.a.y - c.y};
      const double len = std::sqrt(e.x * e.x + e.y * e.y), denom = u.x * e.y - u.y * e.x;
      if (std::fabs(denom) <= 1e-12 * len) {  // parallel: along the side's line, or past it
        if (std::fabs(w.x * e.y - w.y * e.x) <= tol * len) return -1;
        continue;
      }
      const double t = (w.x * e.y - w.y * e.x) / denom, f = (w.x * u.y - w.y * u.x) / denom;
      if (!(t > -tol)) continue;
      if (std::fabs(f) * len <= tol || std::fabs(1 - f) * len <= tol || std::fabs(t) <= tol) return -1;
      if (f > 0 && f < 1) ++count;
      continue;
    }
    const P2 w{c.x - s.c.x, c.y - s.c.y};
    const double b = w.x * u.x + w.y * u.y, disc = b * b - (w.x * w.x + w.y * w.y - s.r * s.r);
    if (disc < 0) continue;
    const double root = std::sqrt(disc);
    for (const double t : {-b - root, -b + root}) {
      const P2 q{c.x + t * u.x, c.y + t * u.y};
      if (t <= -tol || !OnArc(s, q, tol)) continue;
      if (root <= tol || std::fabs(t) <= tol || Dist(q, s.a) <= tol || Dist(q, s.b) <= tol) return -1;
      ++count;
    }
  }
  return count;
}

// The least radius of a bore the part's solid holds whole, tol being the ring's (1e-7 of its size,
// at least 1e-7 mm): the solid draws a small bore as 63 chords (a tenth of a radian each, about a
// tenth of its radius long) and welds points closer than 1e-4 mm into one, so that a bore whose
// chords are shorter loses its corners and at last the bore itself; its points are the file's
// floats (1.2e-7 of the size apart), so that a part of more than 50 mm in radius needs 2e-5 of its
// size.
double LeastBoreRadius(double tol) {
  constexpr double kWeld = 1e-4, kChords = 63;
  return std::max(kWeld / (2 * std::sin(static_cast<double>(kPi) / kChords)), 200 * tol);
}

// Whether every bore is whole (of a radius that can be made and drawn, inside the outline and clear
// of it) and apart from every other bore.
bool BoresSound(const std::vector<Side>& sides, double tol, const std::vector<BoreCircle>& bores) {
  const double least = LeastBoreRadius(tol);
  for (size_t i = 0; i < bores.size(); ++i) {
    const P2 c{static_cast<double>(bores[i].x), static_cast<double>(bores[i].y)};
    const double r = static_cast<double>(bores[i].r);
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !(r > least)) return false;
    // Clear of the outline and of every other bore.
    for (const Side& s : sides)
      if (c.x + r + tol >= s.x0 && c.x - r - tol <= s.x1 && c.y + r + tol >= s.y0 && c.y - r - tol <= s.y1 &&
          !(PointSideDistance(s, c) > r + tol))
        return false;
    for (size_t j = 0; j < i; ++j) {
      const P2 o{static_cast<double>(bores[j].x), static_cast<double>(bores[j].y)};
      if (!(Dist(c, o) > r + static_cast<double>(bores[j].r) + tol)) return false;
    }
    // Inside: a ray from the centre crosses the outline an odd number of times; a ray that passes a
    // vertex or touches a side is not counted, another direction is taken.
    int crossings = -1;
    static constexpr P2 kRays[] = {{0.955336489125606, 0.295520206661340},    // 0.3 rad
                                   {0.453596121425577, 0.891207360061435},    // 1.1 rad
                                   {-0.666276021279824, 0.745705212176720},   // 2.3 rad
                                   {-0.574795567051476, -0.818277111064410}};  // 4.1 rad
    for (const P2& u : kRays)
      if ((crossings = RayCrossings(sides, c, u, tol)) >= 0) break;
    if (crossings < 0 || crossings % 2 == 0) return false;
  }
  return true;
}

}  // namespace

Real ClearanceBoreDiameter(Real D) {
  // The cube root as such for a size; a negative one has the power's message.
  const Real root = D >= 0 ? std::cbrt(D) : foundation::PowerChecked("IT", D, 1.0L / 3);
  const Real i = D <= 500 ? 0.45L * root + 0.001L * D : 0.004L * D + 2.1L;
  return D + 0.4L * i;
}

std::vector<OutlineVertex> CircleOutline(Real r) {
  return {{r, 0, kPi}, {-r, 0, kPi}};
}

bool OutlineIsSimple(const std::vector<OutlineVertex>& ring) {
  std::vector<Side> sides;
  double tol = 0;
  return RingSides(ring, &sides, &tol) && SidesSimple(sides, tol);
}

bool PartIsSound(const std::vector<OutlineVertex>& ring, const std::vector<BoreCircle>& bores) {
  std::vector<Side> sides;
  double tol = 0;
  return RingSides(ring, &sides, &tol) && SidesSimple(sides, tol) && BoresSound(sides, tol, bores);
}

namespace {

// The part's outline and bores in the precision T (see CarrierPartShape).
template <class T>
void PartShape(const CarrierPartInputs& in, int part, std::vector<OutlineVertex>* ring, std::vector<BoreCircle>* bores) {
  const bool inner = part == 1, middle = part == 2;
  const T mn = static_cast<T>(in.mn), a1 = static_cast<T>(in.a1), a2 = static_cast<T>(in.a2), a3 = static_cast<T>(in.a3);
  const T dshSi = static_cast<T>(in.dshSi), dshSe = static_cast<T>(in.dshSe);
  const T dshPi = static_cast<T>(in.dshPi), dshPe = static_cast<T>(in.dshPe);
  const T delta = static_cast<T>(in.delta);
  ring->clear();
  bores->clear();
  const T Bi = static_cast<T>(ClearanceBoreDiameter(in.dshSi) / 2), Be = static_cast<T>(ClearanceBoreDiameter(in.dshSe) / 2);
  switch (in.form) {
    case 1:
      *ring = inner    ? WebOutline<T>(in.q, 2 * mn + 2 * dshSi, std::max(dshPi, dshPe), a2, a3, delta,
                                       static_cast<T>(in.delta2))
              : middle ? PlateOutline<T>(in.q, in.zH, in.zSe, static_cast<T>(1.5L) * dshSi, static_cast<T>(0.9L) * dshPi, a1)
                       : PlateOutline<T>(in.q, in.zH, in.zSe, static_cast<T>(1.5L) * dshSe, static_cast<T>(0.9L) * dshPe,
                                         std::fabs(a3));
      bores->push_back({0, 0, inner || middle ? Bi : Be});
      break;
    case 2:
      *ring = CircleOutline(2 * mn + (inner ? dshPe / 2 + std::fabs(a3) : middle ? dshPi / 2 + std::fabs(a1) : dshSe / 2 + std::fabs(a3)));
      bores->push_back({0, 0, inner || middle ? Bi : Be});
      break;
    case 3:
      // A rim round the pins of both planets (i), a ring round the pins of one planet (m, e).
      *ring = CircleOutline(inner ? 2 * mn + dshPe / 2 + std::fabs(a3) : middle ? a1 + dshPi : std::fabs(a3) + dshPe);
      bores->push_back({0, 0, inner ? a1 - (2 * mn + dshPi / 2) : middle ? a1 - dshPi : std::fabs(a3) - dshPe});
      break;
    default:
      *ring = CircleOutline(middle ? std::fabs(a1) + static_cast<T>(0.45L * in.dfPi) : std::fabs(a3) + static_cast<T>(0.4L * in.dPe));
      break;
  }
  for (int32_t k = 1; k <= in.q; ++k) {
    const T theta = static_cast<T>(PlanetAssemblyAngle(k, in.zH, in.zSi, in.q, true));
    const T c = std::cos(theta), s = std::sin(theta);
    if (!middle) bores->push_back({-a3 * c, -a3 * s, dshPe / 2});
    if (inner) {
      const T ci = std::cos(theta + delta), si = std::sin(theta + delta);
      bores->push_back({a1 * ci, a1 * si, dshPi / 2});
    }
    if (middle) bores->push_back({a1 * c, a1 * s, dshPi / 2});
  }
}

}  // namespace

void CarrierPartShape(const CarrierPartInputs& in, int part, std::vector<OutlineVertex>* ring,
                      std::vector<BoreCircle>* bores) {
  PartShape<Real>(in, part, ring, bores);
}

CarrierPartVerdict JudgeCarrierPart(const CarrierPartInputs& in, int part) {
  // A set is calculated again and again with its carrier unchanged: the thread keeps each part's last
  // verdict with the data it was formed from. Negative suns' shafts are formed each time, for their
  // cube root's message.
  struct Kept {
    bool formed = false;
    CarrierPartInputs in;
    CarrierPartVerdict verdict;
  };
  static thread_local std::array<Kept, 3> kept;
  Kept& last = kept[static_cast<size_t>(part == 1 ? 0 : part == 2 ? 1 : 2)];
  const bool keep = in.dshSi >= 0 && in.dshSe >= 0;
  if (keep && last.formed && last.in == in) return last.verdict;
  std::vector<OutlineVertex> ring;
  std::vector<BoreCircle> bores;
  PartShape<double>(in, part, &ring, &bores);
  std::vector<Side> sides;
  double tol = 0;
  CarrierPartVerdict v;
  v.simple = RingSides(ring, &sides, &tol) && SidesSimple(sides, tol);
  v.sound = v.simple && BoresSound(sides, tol, bores);
  if (keep) last = {true, in, v};
  return v;
}

std::vector<OutlineVertex> CarrierPlateOutline(int32_t q, int32_t zH, int32_t zS, Real R, Real rho, Real L) {
  return PlateOutline<Real>(q, zH, zS, R, rho, L);
}

std::vector<OutlineVertex> CarrierWebOutline(int32_t q, Real R, Real w, Real s, Real L, Real delta1,
                                             Real delta2) {
  return WebOutline<Real>(q, R, w, s, L, delta1, delta2);
}

}  // namespace qir8::kernel
