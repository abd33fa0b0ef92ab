#include "drawings/tooth_drawings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawings/production_drawing.h"
#include "drawings/rack_tool.h"
#include "drawings/tooth_contact.h"
#include "drawings/tooth_graphics_config.h"
#include "drawings/tooth_profile.h"
#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad.h"
#include "graphics/screen_draw.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"
#include "kernel/tooth_thickness.h"

namespace qir8::drawings {

using foundation::kPi;
using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

namespace {

std::string G(int gear) { return std::to_string(gear); }

// Angle (degrees) reduced into [-p/2, p/2).
Real Reduce(Real a, Real p) { return a - p * std::floor(a / p + 0.5L); }

// Tooth gap of the "RAD" block of a gear in its own coordinates (degrees): an external wheel has a
// gap on the y axis, a ring gear (its teeth below the centre) one on the negative y axis.
Real RadGapAngle(int gear) { return Doc().PairWorkData.z[gear] < 0 ? 270 : 90; }

// The body diameter the views draw: a bore or rim only where it leaves the teeth whole, a bore
// inside the root circle of an external gear, a rim outside that of the ring (the calculation
// reports "dB > df" otherwise and rates the gear without it); else 0, the body drawn solid.
Real FittingBodyDiameter(int gear) {
  const auto& w = Doc().PairWorkData;
  const Real body = w.BodyDiameter[gear];
  const bool fits = std::fabs(body) > 0 && (w.z[gear] < 0 ? std::fabs(body) > std::fabs(w.df[gear])
                                                          : std::fabs(body) < std::fabs(w.df[gear]));
  return fits ? body : Real{0};
}

// A ring gear whose teeth cannot be formed: its tooth and wheel views draw its body, the root
// circle within and the rim without, with the reason above it.
bool BareRing(int gear) {
  return Doc().PairWorkData.z[gear] < 0 && !kernel::PairGearUnformedReason(gear).empty();
}

// The ring's hole pattern on the current layer, as its wheel drawing settings ask: with the body and
// the pattern switched on, count bores of the hole diameter on the hole circle, where that circle
// lies between the root circle and the rim.
void DrawRingHolePattern(int gear, Real rim) {
  const auto& w = Doc().PairWorkData;
  const Real hc = std::fabs(w.HoleCircleDiameter);
  if (!w.DrawBody || !w.DrawHolePattern || w.HoleCount <= 0 || !(std::fabs(w.df[gear]) < hc && hc < std::fabs(rim)))
    return;
  for (int i = 0; i < w.HoleCount; ++i) {
    const Real a = 2 * kPi * i / w.HoleCount;
    graphics::CadCircleHole(hc / 2 * std::cos(a), hc / 2 * std::sin(a), w.HoleDiameter / 2);
  }
}

// The body of a bare ring on layer 5: the root circle and the rim (where it lies outside the root
// circle, as FittingBodyDiameter has it), with the hole pattern a toothed ring would have.
void DrawBareRingBody(int gear, bool holes) {
  const auto& w = Doc().PairWorkData;
  graphics::CadSetLayer(5);
  graphics::CadCircle(0, 0, std::fabs(w.df[gear]) / 2);
  if (const Real rim = std::fabs(FittingBodyDiameter(gear)); rim > 0) {
    graphics::CadCircle(0, 0, rim / 2);
    if (holes) DrawRingHolePattern(gear, rim);
  }
  graphics::CadSetLayer(0);
}

// The window of a view: the given one where it holds the box (x1, y1, x2, y2) of what is drawn with
// a margin, else one at least as large centred on that box.
void HoldBox(Real bx1, Real by1, Real bx2, Real by2, Real margin, Real* x1, Real* y1, Real* x2,
             Real* y2) {
  bx1 -= margin, by1 -= margin, bx2 += margin, by2 += margin;
  if (*x1 <= bx1 && *y1 <= by1 && *x2 >= bx2 && *y2 >= by2) return;
  const Real hw = std::max((*x2 - *x1) / 2, (bx2 - bx1) / 2);
  const Real hh = std::max((*y2 - *y1) / 2, (by2 - by1) / 2);
  const Real cx = (bx1 + bx2) / 2, cy = (by1 + by2) / 2;
  *x1 = cx - hw, *x2 = cx + hw, *y1 = cy - hh, *y2 = cy + hh;
}

// What the tooth views (one tooth, or two teeth about a gap with the measuring ball) cover: the
// teeth from the root to the tip circle, turned by up to 'turn' from the tooth axis (radians), the
// ball, and with the auxiliary diameters their arcs. A ring gear's teeth stand below the centre.
void ToothViewBox(int s, Real turn, bool ball, Real* x1, Real* y1, Real* x2, Real* y2) {
  const auto& w = Doc().PairWorkData;
  const Real mn = w.mn;
  Real rLo = std::min(std::fabs(w.DrawRootDiameter[s]), std::fabs(w.DrawTipDiameter[s])) / 2;
  Real rHi = std::max(std::fabs(w.DrawRootDiameter[s]), std::fabs(w.DrawTipDiameter[s])) / 2;
  if (w.DrawingConfiguration == 2) {
    // The arcs and their labels (about 0.1 mn high beyond the arc).
    for (Real D : {w.DrawPitchDiameter[s], w.d[s], w.db[s], w.dFf[s], w.dFamax[s], w.dNf[s]}) {
      if (D == 0 || !std::isfinite(D)) continue;
      rLo = std::min(rLo, std::fabs(D) / 2 - 0.15L * mn);
      rHi = std::max(rHi, std::fabs(D) / 2 + 0.2L * mn);
    }
    turn = std::max(turn, 1.5L * kPi / std::abs(w.z[s]));
  }
  turn = std::min(turn, kPi / 2);
  const Real xHalf = rHi * std::sin(turn);
  Real lo = rLo * std::cos(turn), hi = rHi;
  if (w.z[s] < 0) {
    const Real t = lo;
    lo = -hi, hi = -t;
  }
  *x1 = -xHalf, *x2 = xHalf, *y1 = lo, *y2 = hi;
  if (ball && w.Dm[s] > 0) {
    Real yc = (w.MdKMin[s] + w.MdKMax[s]) / 4 - w.Dm[s] / 2;
    const int32_t z = std::abs(w.z[s]);
    if (z % 2 == 1) yc /= std::cos(kPi / (2 * z));
    const Real rx = w.beta == 0 ? w.Dm[s] / 2 : w.Dm[s] / (2 * std::cos(w.betaRad));
    *x1 = std::min(*x1, -rx), *x2 = std::max(*x2, rx);
    *y1 = std::min(*y1, yc - w.Dm[s] / 2), *y2 = std::max(*y2, yc + w.Dm[s] / 2);
  }
}

void Extents(uint16_t choice, int s, int n, Real* x1, Real* y1, Real* x2, Real* y2) {
  const auto& w = Doc().PairWorkData;
  const Real mn = w.mn;
  auto square = [&](Real f) { *x1 = -f, *y1 = -f, *x2 = f, *y2 = f; };
  Real bx1, by1, bx2, by2;
  const int32_t zAbs = std::max(1, std::abs(w.z[s]));
  if (BareRing(s) && (choice == kToothChoiceGap || choice == kToothChoiceWheel)) {
    // The whole body, and above it a band for the reason (DrawUnformedNote writes at most 1/25 of
    // the window's height, one line at the top).
    const Real r = std::max(std::fabs(w.df[s]), std::fabs(FittingBodyDiameter(s))) / 2 + mn;
    *x1 = -r, *y1 = -r, *x2 = r, *y2 = 1.15L * r;
    return;
  }
  switch (choice) {
    case kToothChoiceTooth:
      *x1 = -3 * mn, *y1 = w.d[s] / 2 - 2 * mn, *x2 = 3 * mn, *y2 = w.d[s] / 2 + 2 * mn;
      ToothViewBox(s, kPi / zAbs, false, &bx1, &by1, &bx2, &by2);
      HoldBox(bx1, by1, bx2, by2, 0.1L * mn, x1, y1, x2, y2);
      return;
    case kToothChoiceGap: {
      if (n == 2) {
        *x1 = -3.5L * mn, *y1 = w.d[s] / 2 - 2 * mn, *x2 = 3.5L * mn, *y2 = w.d[s] / 2 + 2 * mn;
        ToothViewBox(s, 2 * kPi / zAbs, true, &bx1, &by1, &bx2, &by2);
        HoldBox(bx1, by1, bx2, by2, 0.1L * mn, x1, y1, x2, y2);
        return;
      }
      const Real phi = 2 * kPi * n / std::abs(w.z[s]);
      if (w.z[s] > 0) {
        if (phi > 0.7L * kPi) return square(w.da[s]);
        const Real body = FittingBodyDiameter(s);
        const Real r1 = (body > 0 ? body : w.df[s]) / 2 - 0.5L * mn;
        const Real a = kPi / 2 - phi / 2;
        const Real x = w.da[s] / 2 * std::cos(a) + 0.05L * mn;
        *x1 = -x, *y1 = r1 * std::sin(a), *x2 = x, *y2 = w.da[s] / 2 + 0.1L * mn;
      } else {
        if (phi > 0.7L * kPi) return square(2 * mn - w.df[s]);
        const Real a = phi / 2 - kPi / 2;
        const Real p1y = (std::fabs(w.da[s]) / 2 - 0.5L * mn) * std::sin(a);
        const Real x = std::fabs(w.df[s]) / 2 * std::cos(a) + 0.3L * mn;
        *x1 = -x, *y1 = std::min(w.BodyDiameter[s] / 2, w.df[s] / 2) - 0.5L * mn, *x2 = x, *y2 = p1y;
      }
      return;
    }
    case kToothChoiceGapWithShape:
      *x1 = -3.5L * mn, *y1 = w.d[s] / 2 - 2 * mn, *x2 = 3.5L * mn, *y2 = w.d[s] / 2 + 3.5L * mn;
      // The flanks of the two teeth about the gap reach down to the root circle, which a deep
      // undercut or a large negative shift puts below d/2 - 2 mn: the window grows to hold them.
      ToothViewBox(s, 2 * kPi / zAbs, false, &bx1, &by1, &bx2, &by2);
      *x1 = std::min(*x1, bx1 - 0.1L * mn), *y1 = std::min(*y1, by1 - 0.1L * mn);
      *x2 = std::max(*x2, bx2 + 0.1L * mn), *y2 = std::max(*y2, by2 + 0.1L * mn);
      return;
    case kToothChoiceWheel:
    case kToothChoiceWheelWithShape:
      // A ring's rim, where it is drawn, lies outside its teeth.
      if (s == 2 && w.z[2] < 0)
        return square(std::max(std::fabs(w.df[2]), w.DrawBody ? std::fabs(FittingBodyDiameter(2)) : Real{0}) / 2 + mn);
      return square(w.da[s] / 2 + 1.5L * mn);
    case kToothChoiceRack:
      square(2 * mn);
      RackToolExtents(s, &bx1, &by1, &bx2, &by2);
      HoldBox(bx1, by1, bx2, by2, 0.1L * mn, x1, y1, x2, y2);
      return;
    case kToothChoiceContact: {
      const Real W = ContactViewHalfWidth();
      *x1 = -(W + 0.1L * mn), *y1 = ContactViewBottom() - 9.5L / 22 * W - 0.1L * mn;
      *x2 = W + 0.1L * mn, *y2 = ContactViewTop() + 0.1L * mn;
      return;
    }
    default:  // planet set
      if (w.z[2] < 0) return square(std::fabs(w.df[2]) / 2 + mn);
      return square(w.da[2] / 2 + w.da[1] + mn);
  }
}

void BuildToothShapeBlocks(int s, bool transverse) {
  auto& w = Doc().PairWorkData;
  // The tool's track shapes no tooth of a gear whose teeth cannot be formed: empty blocks.
  if (!kernel::PairGearUnformedReason(s).empty()) {
    graphics::CadBeginBlock("WERKZS" + G(s));
    graphics::CadEndBlock();
    graphics::CadBeginBlock("ZAHN" + G(s));
    graphics::CadEndBlock();
    return;
  }
  graphics::CadBeginBlock("WERKZS" + G(s));
  kernel::CalcToothDrawingGeometry(w.xevMean);
  DrawRackTool(s, transverse, 0);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("ZAHN" + G(s));
  GenerateToothShape(s);
  kernel::CalcToothDrawingGeometry(w.xeMean);
  graphics::CadEndBlock();
}

void BuildProfileBlock(int gear, bool detail) {
  graphics::CadBeginBlock("EVOLV" + G(gear));
  DrawToothProfile(gear, detail);
  graphics::CadEndBlock();
}

void BuildWheelBlock(int gear) {
  graphics::CadBeginBlock("RAD" + G(gear));
  DrawWheel(gear, false);
  graphics::CadEndBlock();
}

void BuildBlocks(uint16_t choice, int s, bool transverse) {
  auto& w = Doc().PairWorkData;
  switch (choice) {
    case kToothChoiceTooth:
    case kToothChoiceGap:
      BuildProfileBlock(s, true);
      break;
    case kToothChoiceWheel:
      // A solid is the finished wheel: a ring gear's pre-machining contour would cross its outline.
      BuildProfileBlock(s, graphics::CadState.CadDevice != graphics::kDeviceStl);
      break;
    case kToothChoiceGapWithShape:
    case kToothChoiceWheelWithShape:
      BuildToothShapeBlocks(s, transverse);
      BuildProfileBlock(s, true);
      break;
    case kToothChoiceContact:
      BuildProfileBlock(1, false);
      BuildProfileBlock(2, false);
      break;
    case kToothChoicePlanetSet:
      BuildProfileBlock(1, false);
      BuildProfileBlock(2, false);
      BuildWheelBlock(1);
      BuildWheelBlock(2);
      break;
    default:
      break;
  }
  if (choice == kToothChoiceGap || choice == kToothChoiceGapWithShape) {
    // No ball between flanks that cannot be formed.
    graphics::CadBeginBlock("DMESS" + G(s));
    if (kernel::PairGearUnformedReason(s).empty()) DrawMeasuringBall(s);
    graphics::CadEndBlock();
  }
  if (choice == kToothChoiceWheelWithShape && s == 2 && w.z[2] < 0) {
    const uint16_t config = w.DrawingConfiguration;
    w.DrawingConfiguration = 1;
    BuildProfileBlock(1, false);
    BuildWheelBlock(1);
    w.DrawingConfiguration = config;
  }
}

void DrawEntities(uint16_t choice, int s, int n, bool transverse) {
  auto& w = Doc().PairWorkData;
  const bool config2 = w.DrawingConfiguration == 2;
  const Real z = w.z[s];
  switch (choice) {
    case kToothChoiceTooth:
      DrawToothProfile(s, true);
      if (config2) DrawAuxiliaryDiameterArcs(s, 90, 0, 0);
      break;
    case kToothChoiceGap:
      if (BareRing(s)) {
        DrawBareRingBody(s, false);
        if (config2) DrawDiameterCircles(s, 0, 0);
        break;
      }
      if (n == 2) {
        graphics::CadInsert("EVOLV" + G(s), 0, 0, 180 / z, 1, 1);
        graphics::CadInsert("EVOLV" + G(s), 0, 0, -180 / z, 1, 1);
        if (config2) DrawAuxiliaryDiameterArcs(s, 90, 0, 0);
        graphics::CadInsert("DMESS" + G(s), 0, 0, 0, 1, 1);
        break;
      }
      for (int k = 0; k < n; ++k) graphics::CadInsert("EVOLV" + G(s), 0, 0, k * 360 / z + (1 - n) * 180 / z, 1, 1);
      if (const Real body = FittingBodyDiameter(s); body != 0) {
        const Real c = foundation::DegToRad(n * 180 / z);
        const Real up = kPi / 2;
        graphics::CadSetLayer(5);
        graphics::CadBeginPolyline(0);
        graphics::CadPolarVertexAbs(w.DrawRootDiameter[s] / 2, up - c, 0);
        graphics::CadPolarVertexAbs(body / 2, up - c, 2 * c);
        graphics::CadPolarVertexAbs(body / 2, up + c, 0);
        graphics::CadPolarVertexAbs(w.DrawRootDiameter[s] / 2, up + c, 0);
        graphics::CadEndPolyline();
        graphics::CadSetLayer(0);
      }
      if (config2) DrawAuxiliaryDiameterArcs(s, 90, 0, 0);
      break;
    case kToothChoiceGapWithShape:
      if (kernel::PairGearUnformedReason(s).empty()) {
        kernel::CalcToothDrawingGeometry(w.xevMean);
        GenerateToothShape(s);
        kernel::CalcToothDrawingGeometry(w.xeMean);
      }
      if (transverse) {
        graphics::CadInsert("EVOLV" + G(s), 0, 0, 180 / z, 1, 1);
        graphics::CadInsert("EVOLV" + G(s), 0, 0, -180 / z, 1, 1);
      }
      graphics::CadInsert("DMESS" + G(s), 0, 0, 0, 1, 1);
      if (config2) DrawAuxiliaryDiameterArcs(s, 90, 0, 0);
      break;
    case kToothChoiceWheel: {
      if (BareRing(s)) {
        DrawBareRingBody(s, true);
        if (config2 && graphics::CadState.CadDevice != graphics::kDeviceStl) DrawDiameterCircles(s, 0, 0);
        break;
      }
      const Real body = FittingBodyDiameter(s);
      const bool bodyFits = body != 0;
      if (w.DrawBody && bodyFits && w.z[s] < 0) {
        graphics::CadSetLayer(5);
        graphics::CadCircle(0, 0, std::fabs(body) / 2);
        DrawRingHolePattern(s, body);
      }
      DrawWheel(s, false);
      if (w.DrawBody && bodyFits && w.z[s] > 0) {
        graphics::CadSetLayer(5);
        graphics::CadCircleHole(0, 0, body / 2);
      }
      if (config2 && graphics::CadState.CadDevice != graphics::kDeviceStl) DrawDiameterCircles(s, 0, 0);
      break;
    }
    case kToothChoiceWheelWithShape:
      if (s == 2 && w.z[2] < 0)
        DrawRingWithPinion();
      else
        DrawWheel(s, true);
      if (config2) DrawDiameterCircles(s, 0, 0);
      break;
    case kToothChoiceRack:
      DrawRackTool(s, false, 1);
      break;
    case kToothChoiceContact:
      DrawToothContact(true, ContactViewHalfWidth(), ContactViewBottom(), ContactViewTop(), w.DrawChordAngle);
      break;
    case kToothChoicePlanetSet: {
      const Real angle = w.DrawChordAngle;
      if (w.PlanetSelection == 1 || w.z[2] < 0) {
        DrawPlanetSet(w.DrawPlanetCount, 1, angle);
        if (config2) DrawDiameterCircles(1, 0, -w.a);
      } else {
        DrawPlanetSet(w.DrawPlanetCount, 2, angle);
        if (config2) {
          DrawDiameterCircles(2, 0, -w.a);
          DrawDiameterCircles(1, 0, 0);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Why the teeth drawn in this choice cannot be formed (each gear's reason, in the calculation's
// words); empty where every gear drawn has its teeth.
std::string UnformedTeeth(uint16_t choice, int s) {
  const auto& w = Doc().PairWorkData;
  const bool both = choice == kToothChoiceContact || choice == kToothChoicePlanetSet ||
                    (choice == kToothChoiceWheelWithShape && s == 2 && w.z[2] < 0);
  std::string reasons;
  for (int gear = 1; gear <= 2; ++gear) {
    if (!both && gear != s) continue;
    const std::string reason = kernel::PairGearUnformedReason(gear);
    if (!reason.empty()) reasons += (reasons.empty() ? "" : "  ") + reason;
  }
  return reasons;
}

// The reason teeth are missing, in the picture's top left corner, as large as fits its width.
void DrawUnformedNote(const std::string& note, Real x1, Real y1, Real x2, Real y2) {
  const Real width = x2 - x1, height = y2 - y1;
  if (!(width > 0) || !(height > 0)) return;
  const Real h = std::min(height / 25, width / (0.8L * static_cast<Real>(note.size()) + 2));
  graphics::CadSetLayer(4);
  graphics::CadSetTextStyle(2, 0, h, 0.8L * h);
  graphics::CadText(note, x1 + h, y2 - 1.5L * h);
  graphics::CadSetLayer(0);
}

const char* kMenuItems[10] = {"tooth (involute)",
                              "tooth gap (involute)",
                              "tooth gap (tooth shape and involute)",
                              "gear wheel (involute)",
                              "gear wheel (tooth shape and involute)",
                              "basic rack",
                              "tooth contact",
                              "planet gear, gear wheel 1+2",
                              "Config",
                              "return"};

}  // namespace

Real MatePhase(Real gapAngle, int32_t zWheel, int32_t zMate, Real delta, bool internal) {
  const Real pS = 360.0L / std::abs(zWheel), pM = 360.0L / std::abs(zMate);
  const Real ratio = static_cast<Real>(std::abs(zWheel)) / std::abs(zMate);
  // The line of centres passes u degrees past the wheel's gap; the mate's tooth fills that gap, at
  // the same arc on the pitch circles.
  const Real u = Reduce(delta - gapAngle, pS);
  const Real tooth = internal ? delta - u * ratio : delta + 180 + u * ratio;
  // The mate's block has its teeth half a pitch beside its gap on the y axis.
  return Reduce(tooth - 90 - pM / 2, pM);
}

void DrawWheel(int gear, bool withToothShape) {
  const Real p = 360.0L / Doc().PairWorkData.z[gear];
  graphics::CadSetLayer(0);
  for (int k = 0; k < std::abs(Doc().PairWorkData.z[gear]); ++k) {
    graphics::CadInsert("EVOLV" + G(gear), 0, 0, p / 2 + 360 - k * p, 1, 1);
    if (withToothShape) graphics::CadInsert("ZAHN" + G(gear), 0, 0, 360 - k * p, 1, 1);
  }
}

void DrawRingWithPinion() {
  const auto& w = Doc().PairWorkData;
  const int32_t n = RingShapeCountClamped();
  const int32_t z2 = w.z[2];
  for (int k = 0; k < std::abs(z2); ++k) graphics::CadInsert("EVOLV2", 0, 0, 180 + k * 360.0L / z2, 1, 1);
  graphics::CadSetLayer(1);
  graphics::CadCircle(0, 0, std::fabs(w.DrawPitchDiameter[2]) / 2);
  graphics::CadSetLayer(0);
  // The ring's teeth stand on the y axis, its gaps half a pitch beside them; the pinion is turned at
  // each position so that its teeth fill the ring's gaps on the line of centres.
  const Real ringGap = 90 + 180.0L / std::abs(z2);
  const Real e = (-w.DrawPitchDiameter[1] - w.DrawPitchDiameter[2]) / 2;
  for (int32_t i = 0; i < n; ++i) {
    const Real theta = 2 * kPi * i / n;
    const Real turn = MatePhase(ringGap, z2, w.z[1], foundation::RadToDeg(theta), true);
    graphics::CadInsert("RAD1", e * std::cos(theta), e * std::sin(theta), turn, 1, 1);
  }
}

void DrawPlanetSet(int32_t q, int sunSelection, Real angle) {
  const auto& w = Doc().PairWorkData;
  if (q <= 0) q = 3;
  const int sun = sunSelection == 2 ? 1 : 2, planet = 3 - sun;
  const Real base = sunSelection == 2 ? 180 : 0;
  const int32_t zS = w.z[sun], zP = w.z[planet];
  const Real dS = w.DrawPitchDiameter[sun], dP = w.DrawPitchDiameter[planet];
  Real g = (zP % 2 == 0 && dS != 0) ? 180.0L / zP * dP / dS : 0;
  if (zS % 2 == 0) g += 180.0L / zS;
  const Real sunTurn = base + g - angle * zP / zS;
  graphics::CadSetLayer(0);
  graphics::CadInsert("RAD" + G(sun), 0, 0, sunTurn, 1, 1);
  const Real sunGap = RadGapAngle(sun) + sunTurn;
  for (int32_t k = 0; k < q; ++k) {
    const Real psi = k * 2 * kPi / q;
    const Real r = (dS + dP) / 2;
    const Real x = -std::cos(psi + kPi / 2) * r, y = -std::sin(psi + kPi / 2) * r;
    // Each planet is phased to the sun's teeth it meets, whatever the parity of both tooth counts.
    const Real delta = foundation::RadToDeg(std::atan2(y, x));
    graphics::CadInsert("RAD" + G(planet), x, y, MatePhase(sunGap, zS, zP, delta, zS < 0), 1, 1);
  }
}

void DrawMeasuringBall(int gear) {
  const auto& w = Doc().PairWorkData;
  const Real dm = w.Dm[gear];
  const int32_t z = std::abs(w.z[gear]);
  if (z == 0) return;
  Real yc = (w.MdKMin[gear] + w.MdKMax[gear]) / 4 - dm / 2;
  if (z % 2 == 1) yc /= std::cos(kPi / (2 * z));
  graphics::CadSetLayer(4);
  if (w.beta == 0)
    graphics::CadCircle(0, yc, dm / 2);
  else
    graphics::CadEllipse(0, yc, dm / (2 * std::cos(w.betaRad)), dm / 2);
  graphics::CadSetLayer(0);
}

void DrawDiameterArc(const std::string& label, bool inside, Real x, Real y, Real h, Real D, Real m,
                     Real labelAt) {
  const Real mn = Doc().PairWorkData.mn;
  // The label stands at labelAt of the half angle from the middle, turned along the arc there.
  graphics::CadSetTextStyle(2, -h * labelAt / 0.8L, 0.1L * mn, 0.08L * mn);
  if (D >= 0)
    graphics::CadArc(x, y, m - h, m + h, D / 2);
  else
    graphics::CadArc(x, y, m + 180 + h, m + 180 - h, -D / 2);
  const Real t = foundation::DegToRad(m - 90) + labelAt * foundation::DegToRad(h);
  if (inside)
    graphics::CadText(label, x + std::sin(t) * (D / 2 - 0.12L * mn), y + std::cos(t) * (D / 2 - 0.12L * mn));
  else
    graphics::CadText(label, x + std::sin(t) * (D / 2 + 0.08L * mn), y + std::cos(t) * (D / 2 + 0.05L * mn));
}

void DrawAuxiliaryDiameterArcs(int gear, Real m, Real x, Real y) {
  const auto& w = Doc().PairWorkData;
  const Real mn = w.mn;
  const Real h = 1.5L * 180 / w.z[gear];
  const std::string s = G(gear);
  auto arc = [&](int layer, const std::string& label, Real D, Real half) {
    graphics::CadSetLayer(layer);
    DrawDiameterArc(label, false, x, y, half, D, m);
  };
  graphics::CadSetLayer(0);
  arc(18, "dw" + s, w.DrawPitchDiameter[gear], h);
  arc(17, "d" + s, w.d[gear], std::fabs(w.d[gear] - w.dw[gear]) < 0.1L * mn ? 1.2L * h : h);
  arc(25, "db" + s, w.db[gear], h);
  arc(19, "df" + s, w.DrawRootDiameter[gear], h);
  arc(21, "da" + s, w.DrawTipDiameter[gear], h);
  arc(20, "dFf", w.dFf[gear], std::fabs(w.dFf[gear] - w.db[gear]) < 0.1L * mn ? 1.2L * h : h);
  if (w.dFamax[gear] != w.da[gear]) arc(29, "dFa" + s, w.dFamax[gear], h);
  const bool nearNf = std::fabs(w.db[gear] - w.dNf[gear]) < 0.15L * mn || std::fabs(w.d[gear] - w.dNf[gear]) < 0.15L * mn;
  arc(24, "dNf" + s, w.dNf[gear], nearNf ? 1.2L * h : h);
  graphics::CadSetLayer(0);
}

void DrawDiameterCircles(int gear, Real x, Real y) {
  const auto& w = Doc().PairWorkData;
  const Real df = std::fabs(w.DrawRootDiameter[gear]);
  graphics::CadSetTextStyle(2, 0, df / 25, df / 35);
  graphics::CadMoveTo(x - df / 4, y + df / 4);
  auto circle = [&](int layer, const std::string& name, Real D) {
    graphics::CadSetLayer(layer);
    graphics::CadCircle(x, y, std::fabs(D) / 2);
    graphics::CadTextLine(name + " = " + foundation::LengthStrDec(D, 3));
  };
  circle(18, "dw", w.DrawPitchDiameter[gear]);
  circle(17, "d", w.d[gear]);
  circle(29, "db", w.db[gear]);
  circle(19, "df", w.DrawRootDiameter[gear]);
  circle(21, "da", w.DrawTipDiameter[gear]);
  if (w.dFf[gear] != w.db[gear]) circle(20, "dFf", w.dFf[gear]);
  if (w.dFamax[gear] != w.da[gear]) circle(29, "dFa", w.dFamax[gear]);
  circle(24, "dNf", w.dNf[gear]);
  graphics::CadSetLayer(0);
}

bool PrepareStlToothOutput() {
  auto& w = Doc().PairWorkData;
  if (w.beta > 0.1L) {
    const int answer = foundation::Dialogs().AskYesNoCancel(
        "helix angle beta = " + foundation::RealStr(w.beta) + " deg. Continue ?", foundation::UserDialogs::kYes);
    if (answer == foundation::UserDialogs::kCancel) CurrentCalc().AbortFlag = 1;
    if (answer != foundation::UserDialogs::kYes) return false;
  }
  w.DrawRootCurve = 1;
  w.DrawBody = 1;
  w.DrawingConfiguration = 1;
  return true;
}

void ToothDrawingMenu(uint16_t device, uint16_t gear, uint16_t choice, uint16_t preset, uint16_t section) {
  auto& w = Doc().PairWorkData;
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  if (preset > 4) preset = 0;
  const bool interactive = preset == 0;
  uint16_t s = gear == 2 ? 2 : 1;
  int32_t gapTeeth = 2;
  uint16_t menuIndex = 0;
  const uint16_t fixedChoice = choice;
  for (;;) {
    ++menuIndex;
    kernel::CalcToothDrawingGeometry(w.xeMean);
    uint16_t c = fixedChoice;
    if (c == 0) {
      foundation::SetHelpNumber(8270);
      std::vector<std::string> items(kMenuItems, kMenuItems + 10);
      const int chosen = foundation::Dialogs().ChooseItem("Tooth drawing", items, menuIndex > 10 ? 1 : menuIndex);
      if (chosen <= 0) CurrentCalc().AbortFlag = 1;
      c = static_cast<uint16_t>(chosen);
    }
    if (kernel::AbortSet() || c == kToothChoiceReturn || c > kToothChoiceReturn) return;
    menuIndex = c;
    if (c == kToothChoiceConfig) {
      ToothGraphicsConfigMenu();
      kernel::CalcToothDrawingGeometry(w.xeMean);
      if (kernel::AbortSet() || !interactive || fixedChoice != 0) return;
      continue;
    }
    if (c == kToothChoicePlanetSet && interactive) {
      foundation::SetHelpNumber(8280);
      if (w.DrawPlanetCount < 1 || w.DrawPlanetCount > 100) w.DrawPlanetCount = 3;
      foundation::InputInteger("no. planet wheels q", &w.DrawPlanetCount, 1, 100);
      if (kernel::AbortSet()) return;
    }
    if (c == kToothChoicePlanetSet || c == kToothChoiceContact) {
      s = 2;
    } else if (interactive) {
      SelectGear(&s);
      if (kernel::AbortSet()) return;
    }
    if (c == kToothChoiceGapWithShape && w.z[s] > 0 && interactive) {
      const int chosen = foundation::Dialogs().ChooseItem("", {"transverse section", "normal section"}, section == 2 ? 2 : 1);
      if (chosen <= 0) {
        CurrentCalc().AbortFlag = 1;
        return;
      }
      section = static_cast<uint16_t>(chosen);
    }
    if (c == kToothChoiceGap && (interactive || preset == 4)) {
      foundation::InputInteger("Plot no. teeth", &gapTeeth, 2, std::max(2, std::abs(w.z[s])));
      if (kernel::AbortSet()) return;
    }
    if (c == kToothChoiceGapWithShape && w.z[s] < 0) c = kToothChoiceWheelWithShape;
    if ((c == kToothChoicePlanetSet || c == kToothChoiceContact) && interactive) {
      if (c == kToothChoicePlanetSet && w.z[2] > 0) {
        foundation::SetHelpNumber(8285);
        const std::vector<std::string> items = {
            "sun wheel =" + foundation::IntStrRight(w.z[2], 4) + " teeth, planet wheels =" + foundation::IntStrRight(w.z[1], 4) + " teeth",
            "sun wheel =" + foundation::IntStrRight(w.z[1], 4) + " teeth, planet wheels =" + foundation::IntStrRight(w.z[2], 4) + " teeth"};
        const int chosen = foundation::Dialogs().ChooseItem("select gear", items, w.PlanetSelection == 2 ? 2 : 1);
        if (chosen <= 0) {
          CurrentCalc().AbortFlag = 1;
          return;
        }
        w.PlanetSelection = chosen;
      }
      foundation::SetHelpNumber(8370);
      foundation::InputReal("angle of rotation gear 1 [deg]", &w.DrawChordAngle, -180, 180);
      if (kernel::AbortSet()) return;
    }
    const bool transverse = !(c == kToothChoiceGapWithShape && section == 2);
    foundation::SetHelpNumber(8260);
    // The whole wheel on the STL device is a solid: the outline, its bore, rim and holes closed.
    if (c == kToothChoiceWheel) graphics::CadSetStlSolid(true);
    if (preset != 2) {
      graphics::CadBeginOutput(device);
      if (kernel::AbortSet()) {
        graphics::CadSetStlSolid(false);
        return;
      }
    }
    // Teeth that cannot be formed make no solid: nothing is written and the reason is shown. Any
    // other drawing holds what can be formed and says why the rest is missing.
    const std::string unformed = UnformedTeeth(c, s);
    if (!unformed.empty() && graphics::CadState.CadDevice == graphics::kDeviceStl) {
      graphics::CadRefuseOutput(unformed);
      if (preset != 2) graphics::CadEndOutput();
      graphics::ScreenDraw.ArrowCursor();
      return;
    }
    Real x1, y1, x2, y2;
    Extents(c, s, gapTeeth, &x1, &y1, &x2, &y2);
    graphics::CadSetLayer(0);
    if (!(preset == 2 && c == kToothChoicePlanetSet)) graphics::CadBeginDrawing(x1, y1, x2, y2, w.b[s]);
    graphics::CadTables(w.DrawingConfiguration == 2 ? 2 : 0);
    graphics::CadBeginBlocks();
    BuildBlocks(c, s, transverse);
    if (kernel::AbortSet()) {
      graphics::CadEndOutput();
      graphics::ScreenDraw.ArrowCursor();
      foundation::ShowErrorBox("file write error  -  temporary path !");
      return;
    }
    graphics::CadEndSection();
    do {
      graphics::CadBeginEntities();
      DrawEntities(c, s, gapTeeth, transverse);
      if (!unformed.empty()) DrawUnformedNote(unformed, x1, y1, x2, y2);
    } while (!graphics::CadLastPass());
    graphics::CadEndSection();
    if (preset != 2) graphics::CadEndOutput();
    graphics::ScreenDraw.ArrowCursor();
    if (kernel::AbortSet() || preset != 0) return;
  }
}

}  // namespace qir8::drawings
