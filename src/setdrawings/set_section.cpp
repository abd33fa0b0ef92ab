#include "setdrawings/set_section.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawings/body_sections.h"
#include "graphics/cad.h"
#include "graphics/hatching.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "setdrawings/set_wheels.h"

namespace qir8::setdrawings {

using kernel::Doc;

namespace {

// A length of the set that may be drawn: finite and not negative, else 0.
Real Length(Real v) { return std::isfinite(v) && v > 0 ? v : 0; }

// Hatch angle of the carrier parts, against the gears' 45 degrees.
constexpr Real kCarrierHatchAngle = -45;

// One carrier part in section between x1 and x2 (axial): a hatched rectangle from the bore radius
// rBore to rUpper above the axis and to rLower below it (nothing on a side whose outer radius does
// not exceed the bore).
void CarrierPartSection(Real x1, Real x2, Real rBore, Real rUpper, Real rLower) {
  if (!(x2 > x1)) return;
  const Real spacing = std::max<Real>(0.15L * (x2 - x1), 0.5L);
  graphics::CadSetLayer(drawings::kLayerOutline);
  if (rUpper > rBore) {
    graphics::CadRectangle(x1, rBore, x2, rUpper);
    graphics::HatchRectangle(x1, rBore, x2, rUpper, spacing, kCarrierHatchAngle);
  }
  if (rLower > rBore) {
    graphics::CadRectangle(x1, -rLower, x2, -rBore);
    graphics::HatchRectangle(x1, -rLower, x2, -rBore, spacing, kCarrierHatchAngle);
  }
}

// A planet pin (not sectioned): its two generating lines about the radius y from x1 to x2.
void PinLines(Real x1, Real x2, Real y, Real d) {
  if (!(d > 0) || !(x2 > x1)) return;
  graphics::CadSetLayer(drawings::kLayerOutline);
  graphics::CadLine(x1, y - d / 2, x2, y - d / 2);
  graphics::CadLine(x1, y + d / 2, x2, y + d / 2);
}

}  // namespace

SectionLayout ComputeSectionLayout() {
  using namespace kernel;
  const Real bSi = Length(Doc().GearSet.b[kMemberSi]), bPi = Length(Doc().GearSet.b[kMemberPi]);
  const Real bPe = Length(Doc().GearSet.b[kMemberPe]), bSe = Length(Doc().GearSet.b[kMemberSe]);
  // A carrier height not entered yet (0 until the carrier form has been filled) is drawn as plates
  // of two modules, so that the carrier shows between and beside the rows.
  Real hC = Length(Doc().GearSetData.CarrierValue3);
  if (hC == 0) hC = 2 * Length(Doc().PairWorkData.mn);
  const Real inner = std::max(bSi, bPi);
  // The long planet meshes in the inner row and in the outer row, with part m between the rows.
  const Real length = std::max(bPe, inner + hC + bSe);
  SectionLayout l;
  l.PeLeft = -length / 2;
  l.PeRight = length / 2;
  l.InnerRight = l.PeLeft + inner;
  l.SeLeft = l.PeRight - bSe;
  l.HLeft = -Length(Doc().GearSet.b[kMemberH]) / 2;
  l.PartI[0] = l.PeLeft - hC, l.PartI[1] = l.PeLeft;
  l.PartM[0] = l.InnerRight, l.PartM[1] = l.InnerRight + hC;
  l.PartE[0] = l.PeRight, l.PartE[1] = l.PeRight + hC;
  return l;
}

void PlanetBearingInserts(uint16_t row, BearingInsert out[2], int* count) {
  *count = 0;
  // A bearing that cannot sit in its planet is not rated and not drawn (the message list names it);
  // one wider than its planet is rated and drawn standing out of the planet's faces, as it is built.
  if (!kernel::BearingRowDefined(row) || !kernel::PlanetBearingMisfit(row).empty()) return;
  const auto& bearing = kernel::Doc().PlanetBearingData[row];
  const SectionLayout layout = ComputeSectionLayout();
  const Real left = layout.PeLeft;
  Real right, middle, radial;
  if (row == 1) {
    const Real bPi = Doc().GearSet.b[kernel::kMemberPi];
    right = left + bPi;
    middle = left + bPi / 2;
    radial = Doc().GearSet.a[kernel::kMeshSiPi];
  } else {
    right = layout.PeRight;
    middle = (layout.PeLeft + layout.PeRight) / 2;
    radial = Doc().GearSet.a[kernel::kMeshPeH];
  }
  if (bearing.BearingsPerPlanet == 2) {
    const bool paired = bearing.TypeCode == 6 || bearing.TypeCode == 8 || kernel::IsBearingNJ(row);
    if (paired) {
      const Real w = bearing.TypeCode == 6 ? bearing.DimT : bearing.B;
      if (bearing.Arrangement == 2) {
        out[0] = {left + w, radial, 180};
        out[1] = {right - w, radial, 0};
      } else {
        out[0] = {left, radial, 0};
        out[1] = {right, radial, 180};
      }
    } else {
      out[0] = {left, radial, 0};
      out[1] = {right - bearing.B, radial, 0};
    }
    *count = 2;
  } else {
    out[0] = {middle - bearing.B / 2, radial, 0};
    *count = 1;
  }
}

void DrawSetSection() {
  using namespace kernel;
  const SectionLayout l = ComputeSectionLayout();
  const Real a1 = Doc().GearSet.a[kMeshSiPi], a3 = Doc().GearSet.a[kMeshPeH];
  struct Origin {
    int member;
    Real x, y, width;
  };
  const Origin origins[] = {
      {kMemberSi, l.PeLeft, 0, Doc().GearSet.b[kMemberSi]},
      {kMemberPi, l.PeLeft, a1, Doc().GearSet.b[kMemberPi]},
      {kMemberPe, l.PeLeft, a3, l.PeRight - l.PeLeft},
      {kMemberH, l.HLeft, 0, Doc().GearSet.b[kMemberH]},
      {kMemberSe, l.SeLeft, 0, Doc().GearSet.b[kMemberSe]},
  };
  // The ring is sectioned from its teeth out to its rim, the outside diameter (negative, as the
  // ring's other diameters).
  const Real rim = RingRimDiameter();
  for (const Origin& o : origins) {
    const int m = o.member;
    const Real di = m == kMemberH && rim > 0 ? -rim : Doc().GearSet.di[m];
    drawings::DrawGearBodySection(Doc().GearSet.z[m], o.x, o.y, Doc().GearSet.d[m], Doc().GearSet.da[m],
                                  Doc().GearSet.df[m], di, Doc().GearSet.dshMember[m], o.width,
                                  Doc().GearSet.bcha[m], 45);
  }

  // The carrier: part i holds both pins, part m the inner planets' second end between the rows,
  // part e the outer planets' second end. Above the axis the section runs through an inner planet
  // (a1 > 0), below it through an outer planet (a3 < 0).
  const Real mn = Doc().PairWorkData.mn;
  const Real dshPi = Length(Doc().GearSet.dshMember[kMemberPi]), dshPe = Length(Doc().GearSet.dshMember[kMemberPe]);
  const Real Bi = Length(drawings::ClearanceBoreDiameter(Length(Doc().GearSet.dshMember[kMemberSi]))) / 2;
  const Real Be = Length(drawings::ClearanceBoreDiameter(Length(Doc().GearSet.dshMember[kMemberSe]))) / 2;
  const Real rPi = std::fabs(a1), rPe = std::fabs(a3);
  const Real overPi = rPi + dshPi / 2 + 2 * mn, overPe = rPe + dshPe / 2 + 2 * mn;
  // Below the axis part m stays clear of the outer planet's tips that pass it.
  const Real underPe = rPe - std::fabs(Doc().GearSet.da[kMemberPe]) / 2 - 0.5L * mn;
  CarrierPartSection(l.PartI[0], l.PartI[1], Bi, std::max(overPi, overPe), overPe);
  CarrierPartSection(l.PartM[0], l.PartM[1], Bi, overPi, underPe);
  CarrierPartSection(l.PartE[0], l.PartE[1], Be, overPe, overPe);
  PinLines(l.PartI[0], l.PartM[1], a1, dshPi);
  PinLines(l.PartI[0], l.PartE[1], a3, dshPe);
  graphics::CadSetLayer(0);
  for (uint16_t row = 1; row <= 2; ++row) {
    BearingInsert inserts[2];
    int count = 0;
    PlanetBearingInserts(row, inserts, &count);
    for (int i = 0; i < count; ++i)
      graphics::CadInsert("LAGER" + std::to_string(row), inserts[i].X, inserts[i].Y,
                          inserts[i].Angle, 1, 1);
  }
}

}  // namespace qir8::setdrawings
