#include "setdrawings/set_views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/message_help.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/planetary.h"
#include "setdrawings/kinematic_text.h"
#include "setdrawings/set_members.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/set_wheels.h"

namespace qir8::setdrawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;

void DrawSetFrontOutline() {
  const auto& g = Doc().GearSet;
  const Real L = 0.56L * std::fabs(g.df[kMemberH]);
  const Real a1 = g.a[kernel::kMeshSiPi];
  const Real a3 = g.a[kernel::kMeshPeH];
  const Real delta = Doc().GearSetData.PairAngle;
  const int32_t q = kernel::Doc().PairWorkData.PlanetCount;
  const auto& bearing = kernel::Doc().PlanetBearingData[1];

  graphics::CadSetLayer(1);
  graphics::CadLine(0, -L, 0, L);
  graphics::CadLine(-L, 0, L, 0);
  graphics::CadCircle(0, 0, std::fabs(g.d[kMemberH]) / 2);
  graphics::CadCircle(0, 0, g.d[kMemberSi] / 2);
  // Each pair as on the carrier and in the front view with teeth: the outer planet on the planet
  // angle, the inner one the pair angle further on (counter-clockwise), never its mirror image.
  for (int32_t k = 0; k < q; ++k) {
    const Real phi = kernel::PlanetAngle(k);
    const Real xi = a1 * std::cos(phi + delta), yi = a1 * std::sin(phi + delta);
    graphics::CadCircle(xi, yi, g.d[kMemberPi] / 2);
    graphics::CadCircle(-a3 * std::cos(phi), -a3 * std::sin(phi), g.d[kMemberPe] / 2);
    if (kernel::BearingRowDefined(1) && PlanetSeatDrawn(1)) {
      graphics::CadSetLayer(5);
      graphics::CadCircle(xi, yi, bearing.D / 2);
      graphics::CadCircle(xi, yi, bearing.d / 2);
      graphics::CadSetLayer(1);
      graphics::CadCircle(xi, yi, (bearing.D + bearing.d) / 4);
    }
  }
  graphics::CadCircle(0, 0, std::fabs(a1));
  graphics::CadCircle(0, 0, g.d[kMemberSe] / 2);
  graphics::CadSetLayer(5);
  graphics::CadCircle(0, 0, std::fabs(g.da[kMemberH]) / 2);
  if (const Real rim = RingRimDiameter(); rim > 0) graphics::CadCircle(0, 0, rim / 2);
  graphics::CadCircle(0, 0, g.da[kMemberSi] / 2);
  graphics::CadCircle(0, 0, g.da[kMemberSe] / 2);
  for (int32_t k = 0; k < q; ++k) {
    const Real phi = kernel::PlanetAngle(k);
    graphics::CadCircle(a1 * std::cos(phi + delta), a1 * std::sin(phi + delta), g.da[kMemberPi] / 2);
    graphics::CadCircle(-a3 * std::cos(phi), -a3 * std::sin(phi), g.da[kMemberPe] / 2);
  }
}

void DrawSetFrontView(uint16_t device, uint16_t viewCode) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  const SetOutputOnCopy onCopy;
  graphics::CadBeginOutput(device, ProgramState.ProductName);
  if (CurrentCalc().AbortFlag) return;
  Real c = 0.52L * std::fabs(Doc().GearSet.df[kMemberH]) + kernel::Doc().PairWorkData.mn;
  if (!(c > 0) || !std::isfinite(c)) c = 100;
  Real height = Doc().GearSet.b[kMemberH];
  if (!(height > 0) || !std::isfinite(height)) height = 10;
  // The window holds the whole picture at its own aspect: the ring's rim (which may reach past
  // c) with a module to spare, and the kinematic text block right of it (from 1.2 c, its
  // characters 0.02 c wide, a character to spare), so that a window fitted to it cuts neither.
  // The text block starts 0.2 c right of the ring's outer circle (its rim where that is wider).
  const Real r = std::max(c, RingRimDiameter() / 2 + kernel::Doc().PairWorkData.mn);
  const Real textX = std::max(1.2L * c, r + 0.2L * c);
  const Real textWidth = std::max(0.35L, 0.02L * static_cast<Real>(KinematicTextWidth() + 1)) * c;
  graphics::CadBeginDrawing(-r, -r, textX + textWidth, r, height);
  graphics::CadTables(0);
  graphics::CadBeginBlocks();
  DefineSetWheelBlocks(false);
  graphics::CadEndSection();
  graphics::CadBeginEntities();
  graphics::CadMoveTo(textX, 0.8L * c);
  graphics::CadSetTextStyle(0, 0, 0.03L * c, 0.02L * c);
  DrawKinematicTextBlock();
  // A planet drawn without its seat says why, in the top left corner outside the ring.
  const WheelSelection shown = WheelsOfView(viewCode);
  DrawPlanetSeatNotes(-0.98L * r, 0.95L * r, 22, shown.Pi, shown.Pe);
  DrawSetWheels(viewCode);
  graphics::CadEndSection();
  graphics::CadEndOutput();
}

}  // namespace qir8::setdrawings
