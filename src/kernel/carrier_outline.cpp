#include "kernel/carrier_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/geometry.h"
#include "kernel/planetary.h"

namespace qir8::kernel {

namespace {

using foundation::kPi;

struct Point {
  Real x, y;
};

// A point of the ring cut into straight sides: the fold and crossing tests need no more than double
// precision.
struct Flat {
  double x, y;
};

Point Polar(Point from, Real r, Real phi) { return {from.x + r * std::cos(phi), from.y + r * std::sin(phi)}; }

// The end of an arc that starts at p heading along phi and turns through sweep on radius r (the
// centre on the left of the heading, counter-clockwise positive).
Point ArcEnd(Point p, Real phi, Real r, Real sweep) {
  const Point c = Polar(p, r, phi + kPi / 2);
  Point e{};
  foundation::RotatePoint(p.x, p.y, c.x, c.y, sweep, &e.x, &e.y);
  return e;
}

// The sweep (radians) of an arm's arc about its inner planet. The arm's side runs back from the end
// of that arc to the hub circle R along the inner planet's radius; where the inner planet stands so
// near the centre that this side would run outwards (back over the arc: a spike), the arc ends where
// it meets the hub circle instead, and the hub's chord follows from there. The arc is the one about
// the inner planet's centre Ci = L dir(alpha) + s dir(alpha + pi - delta2), radius w, starting at
// the angle alpha + pi/2 - delta2.
Real InnerArcSweep(Real R, Real w, Real L, Real s, Real alpha, Real delta1, Real delta2, Real l) {
  const Real full = delta1 + delta2;
  const Real cx = L * std::cos(alpha) + s * std::cos(alpha + kPi - delta2);
  const Real cy = L * std::sin(alpha) + s * std::sin(alpha + kPi - delta2);
  const Real start = alpha + kPi / 2 - delta2, end = start + full;
  const Real ex = cx + w * std::cos(end), ey = cy + w * std::sin(end);
  // The side back to the hub against the arc's direction at its end (counter-clockwise tangent).
  const Real hx = R * std::cos(alpha + l + delta1), hy = R * std::sin(alpha + l + delta1);
  const Real along = (hx - ex) * -std::sin(end) + (hy - ey) * std::cos(end);
  if (!(along < 0) || !(w > 0)) return full;
  const Real c = std::hypot(cx, cy);
  if (!(c > 0)) return full;
  const Real k = (R * R - c * c - w * w) / (2 * w * c);
  if (!(std::fabs(k) <= 1)) return full;
  const Real gamma = std::atan2(cy, cx), spread = std::acos(k);
  Real best = full;
  for (const Real at : {gamma - spread, gamma + spread}) {
    Real t = std::remainder(at - start, 2 * kPi);
    if (t < 0) t += 2 * kPi;
    if (t > 0 && t < best) best = t;
  }
  return best;
}

// The ring as straight sides: each arc cut into chords of at most 4 degrees (the chords turned on
// from one another by one rotation).
std::vector<Flat> Flattened(const std::vector<OutlineVertex>& ring) {
  std::vector<Flat> out;
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const OutlineVertex& a = ring[i];
    const OutlineVertex& b = ring[(i + 1) % n];
    out.push_back({static_cast<double>(a.x), static_cast<double>(a.y)});
    if (a.arc == 0) continue;
    const double ax = static_cast<double>(a.x), ay = static_cast<double>(a.y), arc = static_cast<double>(a.arc);
    const double dx = static_cast<double>(b.x) - ax, dy = static_cast<double>(b.y) - ay, d = std::hypot(dx, dy);
    if (!(d > 0) || !(std::fabs(arc) < 2 * std::numbers::pi)) {
      out.push_back({ax, ay});  // an arc without a chord: a side of no length, found below
      continue;
    }
    // The centre lies left of the chord for a counter-clockwise arc below a half turn.
    const double h = d / 2 / std::tan(arc / 2);
    const double cx = ax + dx / 2 - h * dy / d, cy = ay + dy / 2 + h * dx / d;
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(arc) / (std::numbers::pi / 45))));
    const double cs = std::cos(arc / steps), sn = std::sin(arc / steps);
    double rx = ax - cx, ry = ay - cy;
    for (int k = 1; k < steps; ++k) {
      const double t = rx * cs - ry * sn;
      ry = rx * sn + ry * cs;
      rx = t;
      out.push_back({cx + rx, cy + ry});
    }
  }
  return out;
}

double Cross(Flat o, Flat a, Flat b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether the closed segments pq and rs meet, within tol of one another.
bool SegmentsMeet(Flat p, Flat q, Flat r, Flat s, double tol) {
  const double d1 = Cross(r, s, p), d2 = Cross(r, s, q), d3 = Cross(p, q, r), d4 = Cross(p, q, s);
  const double e1 = tol * std::hypot(s.x - r.x, s.y - r.y), e2 = tol * std::hypot(q.x - p.x, q.y - p.y);
  if (((d1 > e1 && d2 < -e1) || (d1 < -e1 && d2 > e1)) && ((d3 > e2 && d4 < -e2) || (d3 < -e2 && d4 > e2)))
    return true;
  // Touching: an end within tol of the other segment.
  auto near = [tol](Flat a, Flat u, Flat v) {
    const double ux = v.x - u.x, uy = v.y - u.y, l2 = ux * ux + uy * uy;
    const double t = l2 > 0 ? std::clamp(((a.x - u.x) * ux + (a.y - u.y) * uy) / l2, 0.0, 1.0) : 0.0;
    const double ex = a.x - u.x - t * ux, ey = a.y - u.y - t * uy;
    return ex * ex + ey * ey <= tol * tol;
  };
  return near(p, r, s) || near(q, r, s) || near(r, p, q) || near(s, p, q);
}

}  // namespace

std::vector<OutlineVertex> CarrierPlateOutline(int32_t q, int32_t zH, int32_t zS, Real R, Real rho, Real L) {
  std::vector<OutlineVertex> ring;
  if (q <= 0 || R == 0) return ring;
  const Real g = foundation::ArcSinChecked(rho / R);
  const Real reach = L - R * std::cos(g);
  for (int32_t k = 1; k <= q; ++k) {
    const Real th = PlanetAssemblyAngle(k, zH, zS, q, false);
    // Chord on the circle R from the previous lobe, then out along the planet direction, the half
    // circle about the lobe centre at L, and back to the circle R.
    const Point p0{R * std::cos(th - g), R * std::sin(th - g)};
    const Point p1 = Polar(p0, reach, th);
    const Point p2 = Polar(p1, 2 * rho, th + kPi / 2);
    const Point p3 = Polar(p2, reach, th + kPi);
    ring.push_back({p0.x, p0.y, 0});
    ring.push_back({p1.x, p1.y, kPi});
    ring.push_back({p2.x, p2.y, 0});
    ring.push_back({p3.x, p3.y, 0});
  }
  return ring;
}

std::vector<OutlineVertex> CarrierWebOutline(int32_t q, Real R, Real w, Real s, Real L, Real delta1,
                                             Real delta2) {
  std::vector<OutlineVertex> ring;
  if (q <= 0 || R == 0) return ring;
  L = std::fabs(L);
  const Real step = 2 * kPi / q;
  const Real l = foundation::ArcSinChecked(w / R);
  for (int32_t m = 0; m < q; ++m) {
    const Real alpha = m * step;
    // From the hub out to the outer planet, round it, along the pair to the inner planet, round that
    // and back to the hub; the hub's chord to the next arm ends where that arm starts.
    const Point v0 = Polar({0, 0}, R, alpha - l);
    const Point v1 = Polar(v0, L - R * std::cos(l), alpha);
    const Point v2 = ArcEnd(v1, alpha, w, kPi - delta2);
    const Real sweep = InnerArcSweep(R, w, L, s, alpha, delta1, delta2, l);
    const Point v3 = Polar(v2, s, alpha + kPi - delta2);
    const Point v4 = ArcEnd(v3, alpha + kPi - delta2, w, sweep);
    ring.push_back({v0.x, v0.y, 0});
    ring.push_back({v1.x, v1.y, kPi - delta2});
    ring.push_back({v2.x, v2.y, 0});
    ring.push_back({v3.x, v3.y, sweep});
    ring.push_back({v4.x, v4.y, 0});
    if (sweep == delta1 + delta2) {
      const Point v5 = Polar({0, 0}, R, alpha + l + delta1);
      ring.push_back({v5.x, v5.y, 0});
    }
  }
  return ring;
}

bool OutlineIsSimple(const std::vector<OutlineVertex>& ring) {
  if (ring.size() < 2) return false;
  for (const OutlineVertex& v : ring)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.arc)) return false;
  const std::vector<Flat> p = Flattened(ring);
  const size_t n = p.size();
  if (n < 3) return false;
  double extent = 0;
  for (const Flat& a : p) extent = std::max({extent, std::fabs(a.x), std::fabs(a.y)});
  if (!std::isfinite(extent)) return false;
  const double tol = 1e-9 * std::max(extent, 1.0);
  auto side = [&](size_t i) { return std::pair<Flat, Flat>{p[i], p[(i + 1) % n]}; };
  for (size_t i = 0; i < n; ++i) {
    const Flat a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const double lu2 = ux * ux + uy * uy, lv2 = vx * vx + vy * vy;
    if (!(lu2 > tol * tol)) return false;
    // A side turning back on the one before (more than 179.5 degrees): a cusp.
    const double dot = ux * vx + uy * vy;
    if (lv2 > tol * tol && dot < 0 && dot * dot > 0.99992 * lu2 * lv2) return false;
  }
  // Sides that may meet are found in the order of their left ends: only those whose x ranges overlap
  // are tested against one another.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::vector<double> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    left[i] = std::min(p[i].x, p[(i + 1) % n].x);
    right[i] = std::max(p[i].x, p[(i + 1) % n].x);
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left[a] < left[b]; });
  for (size_t oi = 0; oi < n; ++oi) {
    const size_t i = order[oi];
    const double iRight = right[i] + tol;
    const auto [a, b] = side(i);
    for (size_t oj = oi + 1; oj < n && left[order[oj]] <= iRight; ++oj) {
      const size_t j = order[oj];
      if ((i + 1) % n == j || (j + 1) % n == i) continue;  // neighbours meet at their common vertex
      const auto [c, d] = side(j);
      if (std::max(a.y, b.y) + tol < std::min(c.y, d.y) || std::max(c.y, d.y) + tol < std::min(a.y, b.y)) continue;
      if (SegmentsMeet(a, b, c, d, tol)) return false;
    }
  }
  return true;
}

}  // namespace qir8::kernel
