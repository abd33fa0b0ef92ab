#include "setdrawings/set_wheels.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "drawings/tooth_profile.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"
#include "setdrawings/set_members.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings/wolf_symbol.h"
#include "foundation/numeric.h"

namespace qir8::setdrawings {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

using foundation::kPi;

// Assembly mark: a small circle on layer 5 on the pitch circle of radius r at angle c (degrees).
void Mark(Real r, Real c) {
  graphics::CadSetLayer(5);
  const Real rad = c * kPi / 180;
  graphics::CadCircle(r * std::cos(rad), r * std::sin(rad), 0.15L * Doc().PairWorkData.mn);
}

// The bearing of a planet row in the wheel: outer ring, bore and pitch circle of the rolling
// elements; or, without a bearing, the pin. Nothing where the calculation rates the planet solid.
void PlanetBore(uint16_t row) {
  if (!PlanetSeatDrawn(row)) return;
  const auto& bearing = kernel::Doc().PlanetBearingData[row];
  if (PlanetRowHasBearing(row)) {
    graphics::CadSetLayer(5);
    graphics::CadCircle(0, 0, bearing.D / 2);
    graphics::CadCircle(0, 0, bearing.d / 2);
    graphics::CadSetLayer(1);
    graphics::CadCircle(0, 0, (bearing.D + bearing.d) / 4);
  } else {
    graphics::CadSetLayer(5);
    graphics::CadCircle(0, 0, PlanetSeatDiameter(row) / 2);
  }
}

int32_t PlanetOfRow(uint16_t row) { return row == 1 ? kMemberPi : kMemberPe; }

bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

bool PlanetRowHasBearing(uint16_t row) {
  return row == 1 ? kernel::Doc().PlanetBearingData[1].d > 0 : kernel::BearingRowDefined(2);
}

Real PlanetSeatDiameter(uint16_t row) {
  if (row != 1 && row != 2) return 0;
  const Real seat = PlanetRowHasBearing(row) ? kernel::Doc().PlanetBearingData[row].D
                                             : Doc().GearSet.dshMember[PlanetOfRow(row)];
  return std::isfinite(seat) && seat > 0 ? seat : 0;
}

bool PlanetSeatDrawn(uint16_t row) {
  const Real seat = PlanetSeatDiameter(row);
  return seat > 0 && seat < Doc().GearSet.df[PlanetOfRow(row)];
}

std::string PlanetSeatNote(uint16_t row) {
  if (PlanetSeatDiameter(row) <= 0 || PlanetSeatDrawn(row)) return {};
  const std::string unit = " " + foundation::LengthUnit();
  const int32_t member = PlanetOfRow(row);
  return std::string(member == kMemberPi ? "Pi: " : "Pe: ") + (PlanetRowHasBearing(row) ? "bearing D = " : "pin d = ") +
         foundation::TrimBlanks(foundation::LengthStr(PlanetSeatDiameter(row))) + unit +
         " not drawn: not inside the root diameter df = " +
         foundation::TrimBlanks(foundation::LengthStr(Doc().GearSet.df[member])) + unit;
}

void DrawPlanetSeatNotes(Real x, Real y, size_t width, bool pi, bool pe) {
  bool first = true;
  for (uint16_t row = 1; row <= 2; ++row) {
    if (!(row == 1 ? pi : pe)) continue;
    const std::string note = PlanetSeatNote(row);
    if (note.empty()) continue;
    if (first) {
      graphics::CadSetLayer(19);
      graphics::CadMoveTo(x, y);
      first = false;
    }
    for (const std::string& line : BreakAtBlanks(note, width)) graphics::CadTextLine(line);
  }
}

Real RingRimDiameter() {
  const Real rim = std::fabs(Doc().GearSet.dB[kMemberH]);
  return std::isfinite(rim) && rim > std::fabs(Doc().GearSet.df[kMemberH]) ? rim : 0;
}

void DrawWheelTeeth(int32_t member) {
  if (CurrentCalc().AbortFlag) return;
  const int32_t z = Doc().GearSet.z[member];
  if (z == 0) return;
  const Real s = Real(360) / z;
  const std::string block = "EVOLV" + std::to_string(member);
  for (int32_t i = 0; i < std::abs(z); ++i) {
    graphics::CadSetLayer(0);
    graphics::CadInsert(block, 0, 0, 360 - i * s + s / 2, 1, 1);
  }
}

WheelSelection WheelsOfView(int32_t v) {
  WheelSelection w;
  const bool all = v == 0 || Within(v, 21, 25);
  const bool pairs = v == 0 || Within(v, 2, 25);
  w.H = v == 0 || v == 4 || v == 11 || v == 12;
  w.Carrier = pairs && (all || v == 11);
  w.Pe = pairs && (all || v == 3 || v == 11 || v == 12);
  w.Pi = pairs && (all || v == 2 || v == 11);
  w.Si = all || v == 1 || v == 11;
  w.Se = all || v == 5 || v == 12;
  return w;
}

void InsertWheelBlocks(const WheelSelection& show, const WheelPhases& p, bool planetLoop) {
  graphics::CadSetLayer(0);
  if (show.H) graphics::CadInsert("RADH", 0, 0, p.HTurn, 1, 1);
  if (planetLoop) {
    for (const PlanetPairPhase& pair : p.Pairs) {
      if (show.Carrier) graphics::CadInsert("CARRIER", 0, 0, pair.CarrierTurn, 1, 1);
      if (show.Pe) graphics::CadInsert("RADPE", pair.PeX, pair.PeY, pair.PeTurn, 1, 1);
      if (show.Pi) graphics::CadInsert("RADPI", pair.PiX, pair.PiY, pair.PiTurn, 1, 1);
    }
  }
  if (show.Si) {
    graphics::CadInsert("RADSI", 0, 0, p.SiTurn, 1, 1);
    graphics::CadCircle(0, 0, 0.01L * Doc().GearSet.d[kMemberSi]);
  }
  if (show.Se) graphics::CadInsert("RADSE", 0, 0, p.SeTurn, 1, 1);
}

void DrawSetWheels(int32_t viewCode, const WheelOffsets& offsets) {
  InsertWheelBlocks(WheelsOfView(viewCode),
                    ComputeWheelPhases(offsets, kernel::Doc().GearSetData.PairAngle,
                                       kernel::Doc().GearSetData.AnglePe),
                    true);
}

void DefineToothAndWheelBlocks(const WheelBlockContent& content) {
  const int32_t zSi = Doc().GearSet.z[kMemberSi], zPi = Doc().GearSet.z[kMemberPi];
  const int32_t zPe = Doc().GearSet.z[kMemberPe], zSe = Doc().GearSet.z[kMemberSe];
  const int32_t selection = SunSideSelection(zSi, zPi);

  // Ring gear and outer planet from mesh Pe-H (Pe gear 1, H gear 2).
  kernel::CalcMeshAlone(kernel::kMeshPeH);
  graphics::CadBeginBlock("EVOLV4");
  drawings::DrawToothProfile(2, false);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("RADH");
  DrawWheelTeeth(kMemberH);
  if (const Real rim = RingRimDiameter(); rim > 0) {
    graphics::CadSetLayer(5);
    graphics::CadCircle(0, 0, rim / 2);
  }
  if (content.Marks) Mark(std::fabs(Doc().PairWorkData.dw[2]) / 2, RingMarkAngle(Doc().GearSet.z[kMemberH]));
  graphics::CadEndBlock();
  graphics::CadBeginBlock("EVOLV3");
  drawings::DrawToothProfile(1, false);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("RADPE");
  DrawWheelTeeth(kMemberPe);
  // The mark follows the selection this definition sets below, not whatever earlier commands left
  // in the pair, so two drawings of one set are alike.
  if (content.Marks) Mark(Doc().PairWorkData.dw[1] / 2, OuterPlanetMarkAngle(zPe, selection));
  if (content.Bores) PlanetBore(2);
  graphics::CadEndBlock();

  // Small sun and inner planet from mesh Si-Pi.
  kernel::CalcMeshAlone(kernel::kMeshSiPi);
  Doc().PairWorkData.PlanetSelection = selection;
  const int siGear = zSi > zPi ? 2 : 1;
  const int piGear = 3 - siGear;
  graphics::CadBeginBlock("EVOLV1");
  drawings::DrawToothProfile(siGear, false);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("EVOLV2");
  drawings::DrawToothProfile(piGear, false);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("RADPI");
  DrawWheelTeeth(kMemberPi);
  if (content.Marks) Mark(Doc().PairWorkData.dw[piGear] / 2, StandardMarkAngle(zPi));
  if (content.Bores) PlanetBore(1);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("RADSI");
  DrawWheelTeeth(kMemberSi);
  if (content.Bores && Doc().GearSet.dshMember[kMemberSi] > 0) {
    graphics::CadSetLayer(5);
    graphics::CadCircle(0, 0, Doc().GearSet.dshMember[kMemberSi] / 2);
  }
  if (content.Marks) Mark(Doc().PairWorkData.dw[siGear] / 2, StandardMarkAngle(zSi));
  graphics::CadEndBlock();

  // Large sun from mesh Se-Pe.
  kernel::CalcMeshAlone(kernel::kMeshSePe);
  const int seGear = zPe > zSe ? 1 : 2;
  graphics::CadBeginBlock("EVOLV5");
  drawings::DrawToothProfile(seGear, false);
  graphics::CadEndBlock();
  graphics::CadBeginBlock("RADSE");
  DrawWheelTeeth(kMemberSe);
  if (content.Marks) Mark(Doc().PairWorkData.dw[seGear] / 2, StandardMarkAngle(zSe));
  graphics::CadEndBlock();
}

void DefineSetWheelBlocks(bool withMarks) {
  DefineToothAndWheelBlocks({withMarks, true});

  // One carrier arm: carrier centre, inner planet, outer planet.
  const Real a1 = Doc().GearSet.a[kernel::kMeshSiPi], a3 = Doc().GearSet.a[kernel::kMeshPeH];
  const Real delta = kernel::Doc().GearSetData.PairAngle;
  graphics::CadBeginBlock("CARRIER");
  graphics::CadSetLayer(1);
  graphics::CadLine(0, 0, a1 * std::cos(delta), a1 * std::sin(delta));
  graphics::CadLine(a1 * std::cos(delta), a1 * std::sin(delta), -a3, 0);
  graphics::CadLine(-a3, 0, 0, 0);
  graphics::CadEndBlock();

  if (!withMarks) {
    graphics::CadBeginBlock("pgear");
    DrawSetWheels(0);
    graphics::CadEndBlock();
    graphics::CadBeginBlock("wolf");
    graphics::CadSetLayer(21);
    DrawWolfSymbol(0);
    graphics::CadEndBlock();
  }
}

}  // namespace qir8::setdrawings
