#include "drawings/tooth_graphics_config.h"

#include <string>

#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"
#include "kernel/kernel_util.h"

namespace qir8::drawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::RealStr;
using kernel::Doc;

namespace {

void SetItems(std::initializer_list<std::string> items) {
  int k = 1;
  for (const auto& s : items) ProgramState.ItemText[static_cast<size_t>(k++)] = s;
}

// Point counts, root curve and the drawing element of the involute.
void StepsMenu() {
  auto& w = Doc().PairWorkData;
  foundation::SetHelpNumber(8380);
  foundation::AskYesNo("draw tooth root curve ?", &w.DrawRootCurve);
  if (kernel::AbortSet()) return;
  foundation::SetHelpNumber(8345);
  foundation::InputInteger("fillet resolution", &w.FilletResolution, 2, 200);
  if (kernel::AbortSet()) return;
  foundation::SetHelpNumber(8300);
  foundation::InputInteger("number of points for involute polycurve", &w.InvolutePointCount, 1, 256);
  if (kernel::AbortSet()) return;
  foundation::SetHelpNumber(8310);
  SetItems({"Line", "Polyline"});
  uint16_t element = graphics::CadState.CadNativePolylines ? 2 : 1;
  foundation::ChooseItem("drawing element for involute curve", 2, &element);
  if (kernel::AbortSet()) return;
  graphics::CadState.CadNativePolylines = element == 2 ? 1 : 0;
  foundation::SetHelpNumber(8320);
  foundation::InputInteger("Number of tooth shapes for ring gear imaging", &w.RingShapeCount, 1, 20000);
  if (kernel::AbortSet()) return;
  foundation::SetHelpNumber(8325);
  foundation::InputInteger("Number of tooth shapes for gear imaging", &w.ToothShapeCount, 1, 20000);
}

// One shift of one gear: a value of the pair's limits, or a typed one.
void AskShift(int gear, bool toothShape, Real* shift) {
  const auto& w = Doc().PairWorkData;
  const std::string g = std::to_string(gear);
  // The larger generating shift gives the thicker tooth, hence the smaller backlash.
  const Real preMin = w.xevmax[gear], preMax = w.xevmin[gear];
  const Real finMin = w.xemax[gear], finMax = w.xemin[gear];
  const Real values[7] = {0, (preMin + preMax) / 2, preMin, preMax, (finMin + finMax) / 2, finMin, finMax};
  SetItems({"mean torsional backlash premach. (xe = " + RealStr(values[1]) + ")",
            "min.torsional backlash premach. (xe= " + RealStr(values[2]) + ")",
            "max.torsional backlash premach. (xe = " + RealStr(values[3]) + ")",
            "mean torsional backlash fin. (xe = " + RealStr(values[4]) + ")",
            "min.torsional backlash fin. (xe= " + RealStr(values[5]) + ")",
            "max.torsional backlash fin. (xe = " + RealStr(values[6]) + ")", "xe ..."});
  foundation::SetHelpNumber(8330);
  uint16_t choice = 1;
  foundation::ChooseItem(toothShape ? "gen.addend.modif.coef. tooth shape gear " + g
                                    : "gen.addend.modif.coef. involute gear " + g,
                         7, &choice);
  if (kernel::AbortSet()) return;
  if (choice >= 1 && choice <= 6) {
    *shift = values[choice];
    return;
  }
  foundation::SetHelpNumber(8340);
  foundation::InputReal(toothShape ? "gen.addend.modif.coef. tooth shape xe gear " + g
                                   : "gen.addend.modif.coef. involute xe gear " + g,
                        shift, -3, 3);
}

void ShiftsMenu() {
  auto& w = Doc().PairWorkData;
  for (int gear = 1; gear <= 2; ++gear) {
    AskShift(gear, false, &w.xeMean[gear]);
    if (kernel::AbortSet()) return;
    AskShift(gear, true, &w.xevMean[gear]);
    if (kernel::AbortSet()) return;
  }
}

void CentreDistanceMenu() {
  auto& w = Doc().PairWorkData;
  auto len = [](Real v) { return foundation::LengthStrDec(v, 3); };
  SetItems({"Nom. center distance  a = " + len(w.a), "Max. center distance  a = " + len(w.a + w.Aae),
            "Min. center distance  a = " + len(w.a + w.Aai), "Enter center distance"});
  foundation::SetHelpNumber(8350);
  uint16_t choice = 1;
  foundation::ChooseItem("Center distance for CAD drawing", 4, &choice);
  if (kernel::AbortSet()) return;
  switch (choice) {
    case 1: w.DrawCentreDistance = w.a; return;
    case 2: w.DrawCentreDistance = w.a + w.Aae; return;
    case 3: w.DrawCentreDistance = w.a + w.Aai; return;
    default: break;
  }
  foundation::SetHelpNumber(8360);
  Real a = w.DrawCentreDistance != 0 ? w.DrawCentreDistance : w.a;
  foundation::InputLength("Center distance for CAD drawing", &a, w.a - w.mn, w.a + w.mn);
  if (!kernel::AbortSet()) w.DrawCentreDistance = a;
}

void ConfigurationMenu() {
  auto& w = Doc().PairWorkData;
  SetItems({"no auxiliary diameters", "graphics with gear diameters"});
  uint16_t choice = w.DrawingConfiguration == 2 ? 2 : 1;
  foundation::ChooseItem("drawing configuration", 2, &choice);
  if (!kernel::AbortSet()) w.DrawingConfiguration = choice;
}

}  // namespace

void ToothGraphicsConfigMenu() {
  uint16_t item = 1;
  for (;;) {
    SetItems({"Steps for involute and tooth shape", "Gen. addendum modific. coefficients", "Center distance",
              "Auxiliary diameters", "return"});
    foundation::SetHelpNumber(8275);
    uint16_t choice = item;
    foundation::ChooseItem("Configuration tooth grahics", 5, &choice);
    if (kernel::AbortSet()) {
      CurrentCalc().AbortFlag = 0;
      return;
    }
    switch (choice) {
      case 1: StepsMenu(); break;
      case 2: ShiftsMenu(); break;
      case 3: CentreDistanceMenu(); break;
      case 4: ConfigurationMenu(); break;
      default:
        kernel::CalcToothDrawingGeometry(Doc().PairWorkData.xeMean);
        return;
    }
    if (kernel::AbortSet()) return;
    item = static_cast<uint16_t>(choice < 5 ? choice + 1 : 5);
  }
}

}  // namespace qir8::drawings
