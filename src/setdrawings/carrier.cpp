#include "setdrawings/carrier.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "drawings/body_sections.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "kernel/set_checks.h"
#include "setdrawings/set_members.h"

namespace qir8::setdrawings {

using foundation::Real;

namespace {

using foundation::kPi;

struct CarrierInputs {
  int32_t q, zH, zSi, zSe;
  Real mn, a1, a2, a3, delta, delta2, anglePi;
  Real dshSi, dshPi, dshPe, dshSe, Bi, Be;
};

CarrierInputs Inputs() {
  CarrierInputs c{};
  c.q = kernel::Doc().PairWorkData.PlanetCount;
  c.zH = Doc().GearSet.z[kernel::kMemberH];
  c.zSi = Doc().GearSet.z[kMemberSi];
  c.zSe = Doc().GearSet.z[kMemberSe];
  c.mn = kernel::Doc().PairWorkData.mn;
  c.a1 = Doc().GearSet.a[kernel::kMeshSiPi];
  c.a2 = Doc().GearSet.a[kernel::kMeshPiPe];
  c.a3 = Doc().GearSet.a[kernel::kMeshPeH];
  c.delta = Doc().GearSetData.PairAngle;
  c.delta2 = Doc().GearSetData.AnglePe;
  c.anglePi = Doc().GearSetData.AnglePi;
  c.dshSi = Doc().GearSet.dshMember[kMemberSi];
  c.dshPi = Doc().GearSet.dshMember[kMemberPi];
  c.dshPe = Doc().GearSet.dshMember[kMemberPe];
  c.dshSe = Doc().GearSet.dshMember[kMemberSe];
  c.Bi = drawings::ClearanceBoreDiameter(c.dshSi) / 2;
  c.Be = drawings::ClearanceBoreDiameter(c.dshSe) / 2;
  return c;
}

}  // namespace

Real CarrierPartReach(uint16_t part) {
  const CarrierInputs c = Inputs();
  const Real a1 = std::fabs(c.a1), a3 = std::fabs(c.a3);
  Real reach = 0;
  switch (Doc().GearSetData.CarrierForm) {
    case 1:
      // The web's arms, of half width max(dshPi, dshPe), end round the planets; the plates' lobes
      // of half width 0.9 dsh round the planet bores. The hub circle between them (2 mn + 2 dshSi
      // of the web, 1.5 dsh of the sun's shaft of a plate) reaches past them on a thick sun shaft.
      reach = part == kCarrierPartI
                  ? std::max(std::max(a1, a3) + std::max(c.dshPi, c.dshPe), 2 * c.mn + 2 * c.dshSi)
              : part == kCarrierPartM ? std::max(a1 + 0.9L * c.dshPi, 1.5L * c.dshSi)
                                      : std::max(a3 + 0.9L * c.dshPe, 1.5L * c.dshSe);
      break;
    case 2:
      reach = part == kCarrierPartI   ? a3 + 2 * c.mn + c.dshPe / 2
              : part == kCarrierPartM ? a1 + 2 * c.mn + c.dshPi / 2
                                      : a3 + 2 * c.mn + c.dshSe / 2;
      break;
    case 3:
      reach = part == kCarrierPartI   ? a3 + 2 * c.mn + c.dshPe / 2
              : part == kCarrierPartM ? a1 + c.dshPi
                                      : a3 + c.dshPe;
      break;
    default:
      reach = part == kCarrierPartM ? a1 + 0.45L * std::fabs(kernel::Doc().GearSet.df[kMemberPi])
                                    : a3 + 0.4L * std::fabs(kernel::Doc().GearSet.d[kMemberPe]);
      break;
  }
  // The planet bores and the coupling shaft.
  reach = std::max({reach, a3 + c.dshPe / 2, a1 + c.dshPi / 2, Doc().GearSetData.CarrierValue1 / 2});
  return std::isfinite(reach) ? reach : 0;
}

void DrawCarrierPart(uint16_t part) {
  const CarrierInputs c = Inputs();
  // A part that cannot be made as drawn is named on the message list first, also when the carrier
  // question has just changed its shafts without a new calculation.
  kernel::AddCarrierPartWarning(part);
  graphics::CadSetLayer(5);
  switch (Doc().GearSetData.CarrierForm) {
    case 1:
      if (part == kCarrierPartI)
        drawings::DrawCarrierWebOutline(c.q, c.Bi, 2 * c.mn + 2 * c.dshSi, c.dshPi / 2,
                                        c.dshPe / 2, std::max(c.dshPi, c.dshPe), c.a1, c.a2, c.a3,
                                        c.delta, c.delta2, c.anglePi);
      else if (part == kCarrierPartM)
        drawings::DrawCarrierPlateOutline(c.q, c.zH, c.zSe, c.Bi, 1.5L * c.dshSi, c.dshPi / 2,
                                          0.9L * c.dshPi, c.a1);
      else
        drawings::DrawCarrierPlateOutline(c.q, c.zH, c.zSe, c.Be, 1.5L * c.dshSe, c.dshPe / 2,
                                          0.9L * c.dshPe, std::fabs(c.a3));
      break;
    case 2:
      if (part == kCarrierPartI)
        drawings::DrawCarrierHubCircles(c.Bi, 2 * c.mn + c.dshPe / 2, c.a3);
      else if (part == kCarrierPartM)
        drawings::DrawCarrierDiscCircles(c.Bi, 2 * c.mn + c.dshPi / 2, c.a1);
      else
        drawings::DrawCarrierDiscCircles(c.Be, 2 * c.mn + c.dshSe / 2, c.a3);
      break;
    case 3:
      if (part == kCarrierPartI)
        drawings::DrawCarrierRimCircles(2 * c.mn + c.dshPi / 2, 2 * c.mn + c.dshPe / 2, c.a1,
                                        c.a3);
      else if (part == kCarrierPartM)
        drawings::DrawCarrierRingCircles(c.dshPi, c.a1);
      else
        drawings::DrawCarrierRingCircles(c.dshPe, std::fabs(c.a3));
      break;
    default:
      if (part == kCarrierPartM)
        graphics::CadCircle(0, 0, std::fabs(c.a1) + 0.45L * kernel::Doc().GearSet.df[kMemberPi]);
      else
        graphics::CadCircle(0, 0, std::fabs(c.a3) + 0.4L * kernel::Doc().GearSet.d[kMemberPe]);
      break;
  }
  graphics::CadSetLayer(5);
  for (int32_t k = 1; k <= c.q; ++k) {
    const Real theta = kernel::PlanetAssemblyAngle(k, c.zH, c.zSi, c.q, true);
    if (part == kCarrierPartI || part == kCarrierPartE)
      graphics::CadCircleHole(-c.a3 * std::cos(theta), -c.a3 * std::sin(theta), c.dshPe / 2);
    if (part == kCarrierPartI)
      graphics::CadCircleHole(c.a1 * std::cos(theta + c.delta), c.a1 * std::sin(theta + c.delta),
                              c.dshPi / 2);
    if (part == kCarrierPartM)
      graphics::CadCircleHole(c.a1 * std::cos(theta), c.a1 * std::sin(theta), c.dshPi / 2);
  }
  const bool coupled = Doc().GearSetData.CarrierValue4 != 0;
  const Real dC = Doc().GearSetData.CarrierValue1;
  if ((part == kCarrierPartI || part == kCarrierPartE) &&
      (Doc().GearSetData.CarrierForm == 1 || Doc().GearSetData.CarrierForm == 2) && dC > c.dshSe && coupled)
    DrawCouplingShaft(part);
}

void DrawCouplingShaft(uint16_t part) {
  const CarrierInputs c = Inputs();
  const Real hC = Doc().GearSetData.CarrierValue3;
  const Real lC = Doc().GearSetData.CarrierValue2;
  const Real dC = Doc().GearSetData.CarrierValue1;
  if (!(lC > 0) || !(dC > 0)) return;  // a shaft of no length or no diameter is no body
  Real zLow = 0, zHigh = 0;
  graphics::CadGetStlZRange(&zLow, &zHigh);
  // A body of its own from the carrier's top face upwards: raising only the top of the range would
  // run the shaft's wall and a second central bore from the carrier's bottom through the carrier.
  graphics::CadSetStlZRange(hC, hC + lC);
  graphics::CadSetLayer(5);
  graphics::CadCircle(0, 0, dC / 2);
  graphics::CadCircleHole(0, 0, part == kCarrierPartI ? c.Bi : c.Be);
  graphics::CadSetStlZRange(zLow, zHigh);
}

void DrawCarrierCoordinateTable() {
  const CarrierInputs c = Inputs();
  graphics::CadSetLayer(19);
  graphics::CadSetTextStyle(2, 0, 3.5L, 2.6L);
  graphics::CadMoveTo(0, 3);
  graphics::CadTextLine("coordinates planet carrier");
  graphics::TAusTabelle table;
  table.Init(0, 0, 3.5L, 5, 10, 10, 10, 0, 0, 0, "i", "phi " + foundation::AngleUnit(),
             "x  " + foundation::LengthUnit(), "y " + foundation::LengthUnit(), "", "", "");
  const Real r1 = std::fabs(c.a1), r3 = std::fabs(c.a3);
  for (int32_t k = 1; k <= c.q; ++k) {
    const Real phi = kernel::PlanetAngle(k - 1) + c.delta;
    table.AddRow(" i" + std::to_string(k), foundation::RealStrFixed(phi * 180 / kPi, 6, 3),
                 foundation::LengthStrFixed(r1 * std::cos(phi), 6, 3),
                 foundation::LengthStrFixed(r1 * std::sin(phi), 6, 3));
  }
  for (int32_t k = 1; k <= c.q; ++k) {
    const Real phi = kernel::PlanetAngle(k - 1);
    table.AddRow(" e" + std::to_string(k), foundation::RealStrFixed(phi * 180 / kPi, 6, 3),
                 foundation::LengthStrFixed(r3 * std::cos(phi), 6, 3),
                 foundation::LengthStrFixed(r3 * std::sin(phi), 6, 3));
  }
}

void DrawCarrierViewBlock() {
  const CarrierInputs c = Inputs();
  // The helix angle is kept in degrees; the planet-position view takes radians.
  const Real beta = foundation::DegToRad(kernel::Doc().PairWorkData.beta);
  drawings::DrawPlanetPositions(c.zH, c.zSi, Doc().GearSet.z[kMemberPe], c.mn, beta, c.a1, c.a3, c.delta,
                                Doc().GearSet.z[kMemberPi], c.q);
}

}  // namespace qir8::setdrawings
