#include "drawings/body_sections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/hatching.h"
#include "kernel/carrier_outline.h"
#include "kernel/planetary.h"
#include "foundation/numeric.h"

namespace qir8::drawings {

using graphics::CadCircle;
using graphics::CadCircleHole;
using graphics::CadLine;
using graphics::CadSetLayer;
using graphics::CadVertex;

namespace {

using foundation::kPi;
constexpr Real kRadToDeg = 180 / kPi;

void AxisAndReferenceLines(Real x0, Real y0, Real d, Real b) {
  graphics::CadSetOrigin(x0, y0);
  CadSetLayer(kLayerCentre);
  const Real r = std::fabs(d) / 2;
  CadLine(-0.05L * b, 0, 1.05L * b, 0);
  CadLine(-0.05L * b, r, 1.05L * b, r);
  CadLine(-0.05L * b, -r, 1.05L * b, -r);
}

// One half of the hub-web-rim section; sign +1 the upper half, -1 its mirror image.
void HubWebRimPolygon(Real sign, Real rb, Real t, Real ri, Real rf, Real b, Real spacing,
                      Real angle) {
  const Real pts[][2] = {
      {0, rb}, {b, rb}, {b, rb + t}, {b / 2 + t / 2, rb + t}, {b / 2 + t / 2, ri},     {b, ri},
      {b, rf}, {0, rf}, {0, ri},     {b / 2 - t / 2, ri},     {b / 2 - t / 2, rb + t}, {0, rb + t},
      {0, rb},
  };
  graphics::BeginHatchPolygon(0);
  for (const auto& p : pts) graphics::AddHatchVertex(p[0], sign * p[1], 0);
  graphics::EndHatchPolygon(0, spacing, angle);
}

// One closed polyline through the ring's vertices, its first vertex repeated so that the contour is
// closed on every device.
void DrawOutlineRing(const std::vector<kernel::OutlineVertex>& ring) {
  graphics::CadBeginPolyline(1);
  for (const kernel::OutlineVertex& v : ring) CadVertex(v.x, v.y, v.arc);
  CadVertex(ring.front().x, ring.front().y, 0);
  graphics::CadEndPolyline();
}

}  // namespace

void DrawGearBodySection(int32_t z, Real x0, Real y0, Real d, Real da, Real df, Real di, Real dsh,
                         Real b, Real bcha, Real angle) {
  AxisAndReferenceLines(x0, y0, d, b);
  const Real h = 0.15L * b;
  const Real rf = std::fabs(df) / 2;
  if (z <= 0) {
    const Real blank = di != 0 ? std::fabs(di) : 2 * std::fabs(df) - std::fabs(da);
    const Real Ro = std::max(std::fabs(dsh) / 2, blank / 2);
    const Real ra = std::fabs(da) / 2;
    CadSetLayer(kLayerOutline);
    graphics::CadRectangle(0, -Ro, b, Ro);
    graphics::CadHLine(0, ra, b);
    graphics::CadHLine(0, -ra, b);
    graphics::HatchRectangle(0, -Ro, b, -rf, h, angle);
    graphics::HatchRectangle(0, Ro, b, rf, h, angle);
  } else {
    // A bore not inside the root circle leaves the teeth no rim: the calculation rates the gear
    // without it ("dB > df"), and the section is drawn solid.
    if (!(dsh < df)) dsh = 0;
    const Real ra = std::fabs(da) / 2;
    CadSetLayer(kLayerOutline);
    graphics::CadChamferedRectangle(0, -ra, b, ra, bcha);
    if (dsh > 0) {
      CadLine(0, dsh / 2, b, dsh / 2);
      CadLine(0, -dsh / 2, b, -dsh / 2);
    }
    const Real rb = std::max<Real>(dsh, 0) / 2;
    const Real ri = std::fabs(di) / 2;
    const Real t = rf - ri;
    if (di == 0 && dsh == 0) {
      graphics::HatchRectangle(0, -rf, b, rf, h, angle);
    } else if ((di != 0 && di - dsh > df - di) || (dsh <= 0 && di != 0)) {
      // Hub, web and rim only where the hub stays below the rim and the web inside the face.
      if (di != 0 && t > 0 && rb + t < ri && t < b) {
        HubWebRimPolygon(1, rb, t, ri, rf, b, h, angle);
        HubWebRimPolygon(-1, rb, t, ri, rf, b, h, angle);
      } else {
        graphics::HatchRectangle(0, rb, b, rf, h, angle);
        graphics::HatchRectangle(0, -rb, b, -rf, h, angle);
      }
    } else {
      graphics::HatchRectangle(0, rb, b, rf, h, angle);
      graphics::HatchRectangle(0, -rb, b, -rf, h, angle);
    }
  }
  graphics::CadSetOrigin(0, 0);
}

void DrawGearBodyOutline(int32_t z, Real x0, Real y0, Real d, Real da, Real df, Real di, Real b,
                         Real bcha) {
  AxisAndReferenceLines(x0, y0, d, b);
  if (z <= 0) {
    const Real v = (di != 0 ? std::fabs(di) : 2 * std::fabs(df) - std::fabs(da)) / 2;
    const Real ra = std::fabs(da) / 2;
    CadSetLayer(kLayerOutline);
    graphics::CadRectangle(0, -v, b, v);
    CadSetLayer(kLayerHidden);
    CadLine(0, ra, b, ra);
    CadLine(0, -ra, b, -ra);
  } else {
    const Real ra = std::fabs(da) / 2, rf = std::fabs(df) / 2;
    CadSetLayer(kLayerOutline);
    graphics::CadChamferedRectangle(0, -ra, b, ra, bcha);
    CadSetLayer(kLayerHidden);
    CadLine(0, rf, b, rf);
    CadLine(0, -rf, b, -rf);
  }
  graphics::CadSetOrigin(0, 0);
}

Real CheckedShaftDiameter(Real di, Real dsh, Real T, Real sigmaFE) {
  if (!(di > 0) || !(sigmaFE > 0)) return dsh;
  const Real dbohr =
      foundation::PowerChecked("dbohr", T * 16 / kPi * 1000 / (sigmaFE / 3), 1.0L / 3);
  const Real whole = std::nearbyint(dbohr);
  return dsh > 0 && dsh < whole ? whole : dsh;
}

void DrawGearBodyChecked(int32_t z, Real x0, Real y0, Real d, Real da, Real df, Real di, Real dsh,
                         Real b, Real bcha, Real angle, Real T, Real sigmaFE) {
  if (di > 0 && sigmaFE > 0) {
    dsh = CheckedShaftDiameter(di, dsh, T, sigmaFE);
    const Real v = (df - di) / 2;
    const Real w = dsh + 2 * v;
    const Real den = sigmaFE / 3 * kPi * w * w;
    if (den > 0 && v < 2000 * T / den) {
      DrawGearBodyOutline(z, x0, y0, d, da, df, di, b, bcha);
      return;
    }
  }
  DrawGearBodySection(z, x0, y0, d, da, df, di, dsh, b, bcha, angle);
}

Real ClearanceBoreDiameter(Real D) { return kernel::ClearanceBoreDiameter(D); }

void DrawPlanetPositions(int32_t zH, int32_t zS, int32_t zE, Real mn, Real beta, Real rI, Real rE,
                         Real phi, int32_t zI, int32_t q) {
  zH = -std::abs(zH);
  rE = -std::fabs(rE);
  const Real cb = std::cos(beta);
  const Real mt = cb != 0 ? mn / cb : mn;
  const Real dH = zH * mt, dE = zE * mt, dI = zI * mt;
  const Real Rc = 1.2L * std::fabs(rE) + 0.4L * dE;
  const Real rEa = std::fabs(rE), rIa = std::fabs(rI);
  CadSetLayer(kLayerCentre);
  CadLine(-Rc, 0, Rc, 0);
  CadLine(0, -Rc, 0, Rc);
  CadCircle(0, 0, rIa);
  CadCircle(0, 0, rEa);
  if (q > 0) {
    Real previous = kernel::PlanetAssemblyAngle(q - 1, zH, zS, q, true) - 2 * kPi;
    for (int32_t k = 0; k < q; ++k) {
      const Real th = kernel::PlanetAssemblyAngle(k, zH, zS, q, true);
      CadSetLayer(kLayerCentre);
      CadCircle(rEa * std::cos(th), rEa * std::sin(th), dE / 2);
      CadCircle(rI * std::cos(th + phi), rI * std::sin(th + phi), dI / 2);
      graphics::CadSetTextStyle(2, 0, 0.08L * Rc, 0.06L * Rc);
      CadSetLayer(kLayerLabel);
      graphics::CadText("e" + std::to_string(k + 1), rEa * std::cos(th), rEa * std::sin(th));
      graphics::CadText("i" + std::to_string(k + 1), rIa * std::cos(th + phi),
                        rIa * std::sin(th + phi));
      graphics::CadSetDimTextScale(0.007L * std::fabs(dH));
      graphics::CadDimAngular(foundation::AngleStr((th - previous) * kRadToDeg), "", "", 0, 0,
                              previous * kRadToDeg, th * kRadToDeg, Rc, 0);
      graphics::CadDimAngular(foundation::AngleStr(phi * kRadToDeg), "", "", 0, 0, th * kRadToDeg,
                              (th + phi) * kRadToDeg, 0.94L * Rc, 1);
      previous = th;
    }
  }
  graphics::CadSetDimTextScale(0.007L * std::fabs(dH));
  graphics::CadDimVertical(foundation::LengthStr(2 * rIa), "", "", 0, -rIa, 0, rIa, 1.1L * Rc);
  graphics::CadDimVertical(foundation::LengthStr(2 * rEa), "", "", 0, -rEa, 0, rEa, 1.2L * Rc);
  graphics::CadSetDimTextScale(1);
}

void DrawCarrierPlateOutline(int32_t q, int32_t zH, int32_t zS, Real boreRadius, Real R,
                             Real /*unused*/, Real rho, Real L) {
  if (q <= 0 || R == 0) {
    foundation::CurrentCalc().AbortFlag = 1;
    return;
  }
  CadSetLayer(kLayerOutline);
  DrawOutlineRing(kernel::CarrierPlateOutline(q, zH, zS, R, rho, L));
  CadCircleHole(0, 0, boreRadius);
}

void DrawCarrierWebOutline(int32_t q, Real boreRadius, Real R, Real, Real, Real w, Real, Real s,
                           Real L, Real delta1, Real delta2, Real) {
  if (q <= 0 || R == 0) {
    foundation::CurrentCalc().AbortFlag = 1;
    return;
  }
  DrawOutlineRing(kernel::CarrierWebOutline(q, R, w, s, L, delta1, delta2));
  CadCircleHole(0, 0, boreRadius);
}

void DrawCarrierDiscCircles(Real boreRadius, Real r, Real e) {
  CadSetLayer(kLayerOutline);
  CadCircle(0, 0, r + std::fabs(e));
  CadCircleHole(0, 0, boreRadius);
}

void DrawCarrierHubCircles(Real boreRadius, Real r, Real e) {
  DrawCarrierDiscCircles(boreRadius, r, e);
}

void DrawCarrierRingCircles(Real t, Real r) {
  CadSetLayer(kLayerOutline);
  CadCircle(0, 0, r + t);
  CadCircleHole(0, 0, r - t);
}

void DrawCarrierRimCircles(Real u, Real r, Real s, Real e) {
  CadCircle(0, 0, r + std::fabs(e));
  CadCircleHole(0, 0, s - u);
}

void DrawCarrierLink(Real r1, Real r2, Real halfWidth, Real a) {
  CadSetLayer(kLayerOutline);
  graphics::CadBeginPolyline(1);
  CadVertex(0, halfWidth, kPi);
  CadVertex(0, -halfWidth, 0);
  CadVertex(a, -halfWidth, kPi);
  CadVertex(a, halfWidth, 0);
  CadVertex(0, halfWidth, 0);
  graphics::CadEndPolyline();
  CadCircleHole(0, 0, r1);
  CadCircleHole(a, 0, r2);
}

}  // namespace qir8::drawings
