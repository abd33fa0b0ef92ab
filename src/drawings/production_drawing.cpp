#include "drawings/production_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "drawings/body_sections.h"
#include "drawings/gear_tables.h"
#include "drawings/sheet_frame.h"
#include "drawings/specific_sliding.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/tooth_thickness.h"

namespace qir8::drawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;

namespace {

constexpr const char* kChoiceTexts[] = {
    "",
    "front elevation",
    "side elevation",
    "side elevation (profile)",
    "table gear data",
    "table measurement",
    "table flank tolerances",
    "production drawing",
    "table gear data, measurement",
    "table roll angle",
    "table gear data",
    "tolerance tooth thickness",
    "ZETA",
    "side elevation (profile) 1+2",
    "ZETA +/- tol",
    "Carrier",
    "return ..",
};

// Per-gear values of the body views.
struct GearBody {
  int32_t z;
  Real d, daMax, df, dfMin, di, dsh, b, bcha;
};

// A bore of an external gear that is not smaller than its root diameter leaves the teeth no rim:
// the calculation reports "dB > df" and rates the gear without it, and the views draw it so.
bool BoreLeftOut(int32_t n) {
  const auto& w = Doc().PairWorkData;
  return w.z[n] > 0 && w.dB[n] > 0 && !(w.dB[n] < w.df[n]);
}

GearBody Body(int32_t n) {
  const auto& w = Doc().PairWorkData;
  const Real dsh = BoreLeftOut(n) ? 0 : w.dB[n];
  return {w.z[n], w.d[n], w.da[n], w.df[n], w.dfLimit[n], w.di[n], dsh, w.b[n], w.bcha[n]};
}

// Radius of the window of a view: da/2, or |df|/2 for an internal gear.
Real ViewRadius(int32_t n) {
  const auto& w = Doc().PairWorkData;
  return w.z[n] > 0 ? std::fabs(w.da[n]) / 2 : std::fabs(w.df[n]) / 2;
}

Real Positive(Real x, Real fallback) {
  return x > 0 && std::isfinite(static_cast<double>(x)) ? x : fallback;
}

void DrawingWindow(uint16_t choice, uint16_t gear) {
  const auto& w = Doc().PairWorkData;
  const bool both = gear == 3;
  const int32_t n = both ? 1 : gear;
  const Real mn = w.mn;
  const Real r = ViewRadius(n);
  auto window = [](Real x1, Real y1, Real x2, Real y2, Real height) {
    graphics::CadBeginDrawing(x1, y1, x2, y2, height);
  };
  switch (choice) {
    case kChoiceFrontElevation:
      window(-(r + mn / 2), -(r + mn / 2), r + mn / 2, r + mn / 2, w.b[n]);
      break;
    case kChoiceSideElevation:
    case kChoiceSideSection:
      window(-mn, -(r + mn), w.b[n] + mn, r + mn, w.b[n]);
      break;
    case kChoiceGearDataBlock:
      both ? window(-5, -5, 255, 145, 0) : window(-10, -10, 130, 150, 0);
      break;
    case kChoiceMeasurementBlock:
      both ? window(-5, 5, 150, 198, 0) : window(-5, 0, 150, 110, 0);
      break;
    case kChoiceFlankTolerances:
      both ? window(-5, -10, 220, 120, 0) : window(-5, -5, 120, 100, 0);
      break;
    case kChoiceProductionSheet:
      both ? window(-2, -5, 428, 300, 0) : window(-5, -5, 225, 310, 0);
      break;
    case kChoiceDataMeasurement:
      window(-10, -10, 210, 160, 0);
      break;
    case kChoiceRollAngles:
      both ? window(-5, -5, 50, 100, 0) : window(-5, -5, 50, 50, 0);
      break;
    case kChoiceGearDataTable:
      both ? graphics::CadBeginDrawingStd() : window(0, 0, 80, 120, 0);
      break;
    case kChoicePairSection: {
      const Real right = std::max(w.b[1], w.b[2]) + w.bctr + mn;
      if (w.z[2] > 0)
        window(-mn, -(w.da[1] / 2 + mn), right, w.da[1] / 2 + w.da[2] + mn, w.b[1]);
      else
        window(-mn, -(std::fabs(w.df[2]) / 2 + mn), right, std::fabs(w.df[2]) / 2 + mn, w.b[2]);
      break;
    }
    case kChoiceCarrier: {
      const Real ra1 = w.da[1] / 2, ra2 = std::fabs(w.da[2]) / 2;
      window(-ra1, -ra2, ra2 + ra1 + w.DrawCentreDistance, ra2,
             std::nearbyint(std::max(5 * mn, w.dB[1])));
      break;
    }
    default:
      graphics::CadBeginDrawingStd();
      break;
  }
}

void DefineBlocks(uint16_t choice, uint16_t gear) {
  const bool both = gear == 3;
  if (choice == kChoiceGearDataBlock || choice == kChoiceMeasurementBlock ||
      choice == kChoiceRollAngles) {
    if (!both) return;
    graphics::CadBeginBlocks();
    for (int32_t n = 1; n <= 2; ++n) {
      graphics::CadBeginBlock("tab" + std::to_string(n));
      if (choice == kChoiceGearDataBlock)
        DrawGearDataBlock(n);
      else if (choice == kChoiceMeasurementBlock)
        DrawMeasurementBlock(n);
      else
        DrawRollAngleTable(n, 0, 40, 3);
      graphics::CadEndBlock();
    }
    graphics::CadEndSection();
    return;
  }
  if (choice != kChoiceProductionSheet) return;
  graphics::CadBeginBlocks();
  auto frame = [](const std::string& name, int32_t n) {
    graphics::CadBeginBlock(name);
    if (!CurrentCalc().AbortFlag)
      DrawSheetFrame(kSheetA4, Doc().PairDrawingTexts.zname[n], Doc().PairDrawingTexts.extzname[n],
                     Doc().PairDrawingTexts.znr[n]);
    graphics::CadEndBlock();
  };
  auto rad = [](int32_t n) {
    graphics::CadBeginBlock("rad" + std::to_string(n));
    DrawDimensionedSideElevation(n);
    graphics::CadEndBlock();
  };
  if (both) {
    frame("frame_1", 1);
    frame("frame_2", 2);
    rad(1);
    rad(2);
    for (int32_t n = 1; n <= 2; ++n) {
      graphics::CadBeginBlock("zeich" + std::to_string(n));
      DrawProductionSheet(n, "frame_" + std::to_string(n));
      graphics::CadEndBlock();
    }
  } else {
    frame("frame_1", gear);
    rad(gear);
  }
  graphics::CadEndSection();
}

void DrawEntities(uint16_t choice, uint16_t gear, uint8_t method, const std::string& label) {
  const bool both = gear == 3;
  const int32_t n = both ? 1 : gear;
  const GearBody g = Body(n);
  switch (choice) {
    case kChoiceFrontElevation:
      DrawFrontElevation(n);
      break;
    case kChoiceSideElevation:
      DrawGearBodyOutline(g.z, 0, 0, g.d, g.daMax, g.df, g.di, g.b, g.bcha);
      break;
    case kChoiceSideSection:
      DrawGearBodySection(g.z, 0, 0, g.d, g.daMax, g.df, g.di, g.dsh, g.b, g.bcha, 45);
      break;
    case kChoiceGearDataBlock:
      if (both) {
        graphics::CadInsert("tab1", 0, 0, 0, 1, 1);
        graphics::CadInsert("tab2", 130, 0, 0, 1, 1);
      } else {
        DrawGearDataBlock(n);
      }
      break;
    case kChoiceDataMeasurement:
      DrawGearDataMeasurementTable(n, method);
      break;
    case kChoiceToothThickness:
      DrawToothThicknessSheet(label);
      break;
    case kChoiceMeasurementBlock:
      if (both) {
        graphics::CadInsert("tab1", 0, 95, 0, 1, 1);
        graphics::CadInsert("tab2", 0, 0, 0, 1, 1);
      } else {
        DrawMeasurementBlock(n);
      }
      break;
    case kChoiceFlankTolerances:
      DrawFlankToleranceTable(n, 0, 0, 90, 3.5L);
      if (both) DrawFlankToleranceTable(2, 0, 110, 90, 3.5L);
      break;
    case kChoiceProductionSheet:
      if (both) {
        graphics::CadInsert("zeich1", 0, 0, 0, 1, 1);
        graphics::CadInsert("zeich2", 215, 0, 0, 1, 1);
      } else {
        DrawProductionSheet(n, "frame_1");
      }
      break;
    case kChoiceRollAngles:
      if (both) {
        graphics::CadInsert("tab1", 0, 50, 0, 1, 1);
        graphics::CadInsert("tab2", 0, 0, 0, 1, 1);
      } else {
        DrawRollAngleTable(n, 0, 40, 3);
      }
      break;
    case kChoiceGearDataTable:
      if (both) {
        DrawGearDataTable(3, 1, 3, 116, 2.4L);
        DrawGearDataTable(3, 2, 85, 116, 2.4L);
      } else {
        DrawGearDataTable(0, n, 3, 116, 2.4L);
      }
      break;
    case kChoiceSliding:
      DrawSpecificSlidingSheet(0, label);
      break;
    case kChoiceSlidingTolerance:
      DrawSpecificSlidingSheet(1, label);
      break;
    case kChoicePairSection:
      DrawPairSideElevation();
      break;
    case kChoiceCarrier:
      DrawCarrierLinkView();
      break;
    default:
      break;
  }
}

}  // namespace

void SelectGear(uint16_t* gear) {
  auto& items = ProgramState.ItemText;
  items[1] = "gear 1";
  items[2] = "gear 2";
  foundation::SetHelpNumber(8220);
  uint16_t choice = *gear >= 1 && *gear <= 2 ? *gear : 1;
  foundation::ChooseItem("Select gear ...", 2, &choice);
  if (CurrentCalc().AbortFlag) return;
  *gear = choice;
}

void SelectGearOrBoth(uint16_t* gear) {
  auto& items = ProgramState.ItemText;
  items[1] = "gear 1";
  items[2] = "gear 2";
  items[3] = "gear 1+2";
  foundation::SetHelpNumber(8220);
  uint16_t choice = *gear >= 1 && *gear <= 3 ? *gear : 1;
  foundation::ChooseItem("Select gear ...", 3, &choice);
  if (CurrentCalc().AbortFlag) return;
  *gear = choice;
}

void CheckCarrierDrawing() {
  auto& w = Doc().PairWorkData;
  if (w.z[2] < 0) {
    foundation::ShowErrorBox("not for z2 < 0");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (!(w.dB[1] > 0 && w.dB[2] >= 0)) {
    foundation::ShowErrorBox("not for dBore = 0");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  CurrentCalc().AbortFlag = 0;
  w.DrawCentreDistance = w.a;
  foundation::InputReal("center distance", &w.DrawCentreDistance, 0.1L, 1e12L);
}

void DrawCarrierLinkView() {
  const auto& w = Doc().PairWorkData;
  // The centre distance entered in CheckCarrierDrawing (the calculated one as its default).
  DrawCarrierLink(w.dB[1] / 2, w.dB[2] / 2, std::max(w.dB[1], w.dB[2]), w.DrawCentreDistance);
}

void DrawFrontElevation(int32_t n) {
  const GearBody g = Body(n);
  const Real R = std::fabs(g.daMax) / 2;
  graphics::CadSetLayer(kLayerCentre);
  graphics::CadLine(-1.1L * R, 0, 1.1L * R, 0);
  graphics::CadLine(0, -1.1L * R, 0, 1.1L * R);
  graphics::CadCircle(0, 0, std::fabs(g.d) / 2);
  graphics::CadSetLayer(3);
  graphics::CadCircle(0, 0, std::fabs(g.df) / 2);
  graphics::CadSetLayer(kLayerOutline);
  graphics::CadCircle(0, 0, R);
  if (g.di > 0) graphics::CadCircle(0, 0, std::fabs(g.di) / 2);
  if (g.dsh > 0) graphics::CadCircle(0, 0, std::fabs(g.dsh) / 2);
  if (g.di > 0 && g.dsh > 0 && g.z >= 1) {
    const Real c = (g.df - g.di) / 2;
    const Real D = g.dsh + 2 * c;
    // Arms only where the hub stays inside the blank's inside diameter.
    if (c > 0 && D < g.di) {
      const Real wHalf = 0.75L * c / 2;
      const Real ri = g.di / 2, rh = D / 2;
      graphics::CadCircle(0, 0, rh);
      if (wHalf < rh) {
        const Real outer = std::sqrt(ri * ri - wHalf * wHalf),
                   inner = std::sqrt(rh * rh - wHalf * wHalf);
        for (int dir = 0; dir < 4; ++dir) {
          const Real cx = dir == 0 ? 1 : dir == 1 ? -1 : 0, cy = dir == 2 ? 1 : dir == 3 ? -1 : 0;
          for (Real side : {-wHalf, wHalf}) {
            // Along the arm's axis (cx, cy), offset sideways by side.
            const Real sx = -cy * side, sy = cx * side;
            graphics::CadLine(cx * inner + sx, cy * inner + sy, cx * outer + sx, cy * outer + sy);
          }
        }
      }
    }
  }
}

void DrawDimensionedSideElevation(int32_t n) {
  const GearBody g = Body(n);
  DrawGearBodySection(g.z, 0, 0, g.d, g.daMax, g.df, g.di, g.dsh, g.b, g.bcha, 45);
  const bool internal = g.z <= 0;
  const Real D = internal ? std::max(std::fabs(g.df), std::fabs(g.di)) : g.daMax;
  graphics::CadSetDimTextScale(std::max(g.b / 140, D / 80));
  graphics::CadSetLayer(0);
  using foundation::LengthStr;
  using foundation::LengthStrDec;
  const Real b = g.b, d = std::fabs(g.d);
  if (!internal) {
    graphics::CadDimVertical(LengthStrDec(g.df, 3), "", LengthStrDec(g.dfMin - g.df, 3), b,
                             -g.df / 2, b, g.df / 2, b + 0.2L * d);
    graphics::CadDimVertical(LengthStrDec(g.daMax, 3), "", "", b, -g.daMax / 2, b, g.daMax / 2,
                             b + 0.4L * d);
    graphics::CadDimHorizontal(LengthStr(b), "", "", 0, -g.daMax / 2, b, -g.daMax / 2,
                               -0.7L * g.daMax);
    if (g.dsh < g.di)
      graphics::CadDimVertical(LengthStr(g.di), "", "", 0, -g.di / 2, 0, g.di / 2, -0.3L * d);
    if (g.dsh > 0)
      graphics::CadDimVertical(LengthStr(g.dsh), "", "", 0, -g.dsh / 2, 0, g.dsh / 2, -0.2L * d);
  } else {
    const Real rf = std::fabs(g.df) / 2, ra = std::fabs(g.daMax) / 2;
    graphics::CadDimVertical(LengthStrDec(std::fabs(g.df), 3),
                             "+" + LengthStrDec(std::fabs(g.df - g.dfMin), 3), "", b, -rf, b, rf,
                             b + 0.4L * d);
    graphics::CadDimVertical(LengthStrDec(std::fabs(g.daMax), 3), "", "", b, -ra, b, ra,
                             b + 0.2L * d);
    if (g.df > g.dsh)
      graphics::CadDimVertical(LengthStr(std::fabs(g.dsh)), "", "", 0, -std::fabs(g.dsh) / 2, 0,
                               std::fabs(g.dsh) / 2, -0.4L * d);
    if (g.df > g.di && g.dsh < g.di)
      graphics::CadDimVertical(LengthStr(std::fabs(g.di)), "", "", 0, -std::fabs(g.di) / 2, 0,
                               std::fabs(g.di) / 2, -0.3L * d);
    const Real R = std::max({std::fabs(g.df), std::fabs(g.dsh), std::fabs(g.di)});
    graphics::CadDimHorizontal(LengthStr(b), "", "", 0, -0.51L * R, b, -0.51L * R,
                               -0.51L * R - 0.2L * d);
  }
  graphics::CadSetDimTextScale(1);
}

Real ProductionSheetScale(int32_t n) {
  const GearBody g = Body(n);
  const Real D = g.z > 0 ? g.daMax : std::max(-g.df, -g.di);
  const Real b = Positive(g.b, 1);
  return NiceStep(std::min(140 / b, 80 / Positive(std::fabs(D), 1)));
}

void DrawProductionSheet(int32_t n, const std::string& frameBlock) {
  if (CurrentCalc().FatalFlag) return;
  graphics::CadSetLayer(0);
  if (!frameBlock.empty()) graphics::CadInsert(frameBlock, 0, 0, 0, 1, 1);
  const Real s = ProductionSheetScale(n);
  graphics::CadSetTextStyle(0, 0, 3.5L, 2.8L);
  graphics::CadSetLayer(kLayerLabel);
  graphics::CadText(ScaleText(s), 25, 186);
  graphics::CadInsert("rad" + std::to_string(n), 105 - s * Doc().PairWorkData.b[n] / 2, 244, 0, s, s);
  DrawGearDataTable(0, n, 25, 180, 2.8L);
  DrawMeasurementTable(n, 0, 1, 109, 180, 2.8L);
  DrawFlankToleranceTable(n, 0, 109, 123, 2.8L);
  if (BoreLeftOut(n)) {
    // Below the side elevation, above the scale: why the bore the gear was given is not drawn.
    const auto& w = Doc().PairWorkData;
    graphics::CadSetTextStyle(2, 0, 2.5L, 1.9L);
    const std::string unit = " " + foundation::LengthUnit();
    graphics::CadText("bore dB = " + foundation::TrimBlanks(foundation::LengthStr(w.dB[n])) + unit +
                          " not drawn: not inside the root diameter df = " +
                          foundation::TrimBlanks(foundation::LengthStr(w.df[n])) + unit,
                      25, 194);
  }
  if (const std::string unformed = kernel::PairGearUnformedReason(n); !unformed.empty()) {
    // Above the bore's note: why the gear has no teeth to make, in the calculation's words.
    graphics::CadSetTextStyle(2, 0, 2.5L, 1.9L);
    graphics::CadText(unformed, 25, 198.5L);
  }
  graphics::CadSetTextStyle(2, 0, 3.5L, 2.7L);
  const std::string& material = Doc().PairOperatingData.MaterialName[n];
  if (material.find_first_not_of(' ') != std::string::npos)
    graphics::CadText("material: " + material, 120, 186);
}

void DrawPairSideElevation() {
  const auto& w = Doc().PairWorkData;
  const GearBody g1 = Body(1), g2 = Body(2);
  const Real x2 = w.b[1] / 2 - w.b[2] / 2 + w.bctr;
  if (w.z[2] > 0) {
    DrawGearBodySection(g1.z, 0, 0, g1.d, g1.daMax, g1.df, g1.di, g1.dsh, g1.b, g1.bcha, 45);
    DrawGearBodyChecked(g2.z, x2, w.a, g2.d, g2.daMax, g2.df, g2.di, g2.dsh, g2.b, g2.bcha, -45,
                        Doc().PairOperatingData.T[2], Doc().PairOperatingData.SigmaFE[2]);
  } else {
    DrawGearBodySection(g1.z, 0, -w.a, g1.d, g1.daMax, g1.df, g1.di, g1.dsh, g1.b, g1.bcha, 45);
    DrawGearBodySection(g2.z, x2, 0, g2.d, g2.daMax, g2.df, g2.di, g2.dsh, g2.b, g2.bcha, -45);
  }
}

void ProductionDrawingMenu(uint16_t device, uint16_t gear, uint16_t choice,
                           const std::string& label) {
  const bool menu = choice == 0;
  uint16_t choiceIndex = 0;
  for (;;) {
    uint8_t method = 0;
    uint16_t g = gear;
    uint16_t c = choice;
    if (menu) {
      ++choiceIndex;
      for (int i = 1; i <= 16; ++i) ProgramState.ItemText[i] = kChoiceTexts[i];
      foundation::SetHelpNumber(8230);
      c = choiceIndex;
      CurrentCalc().AbortFlag = 0;
      foundation::ChooseItem("production drawing", 16, &c);
      if (CurrentCalc().AbortFlag || c < 1 || c >= kChoiceReturn) return;
      choiceIndex = c;
      g = 1;
      if (c == 1 || c == 2 || c == 3 || c == 8) SelectGear(&g);
      if (c == 4 || c == 5 || c == 6 || c == 7 || c == 9 || c == 10) SelectGearOrBoth(&g);
      if (CurrentCalc().AbortFlag) return;
      if (c == kChoiceDataMeasurement) {
        ProgramState.ItemText[1] = "dim.ov/betw.balls";
        ProgramState.ItemText[2] = "dim.ov/betw.pins";
        ProgramState.ItemText[3] = "span measure";
        uint16_t m = 1;
        foundation::ChooseItem("measurement", 3, &m);
        if (CurrentCalc().AbortFlag) return;
        method = static_cast<uint8_t>(m);
      }
    } else {
      if (c >= kChoiceReturn) return;
      if (g == 0) {
        SelectGear(&g);
        if (CurrentCalc().AbortFlag) return;
      }
    }
    if (c == kChoiceToothThickness && Doc().PairWorkData.Asni[1] == 0 && Doc().PairWorkData.Asni[2] == 0 &&
        Doc().PairWorkData.Aae == 0 && Doc().PairWorkData.Aai == 0) {
      foundation::ShowErrorBox("not for tolerance = 0 !");
      CurrentCalc().AbortFlag = 1;
      return;
    }
    // The choices without a gear question draw gear 1 (or the pair).
    if (c >= kChoiceToothThickness) g = 1;
    if (c == kChoiceCarrier) {
      CheckCarrierDrawing();
      if (CurrentCalc().AbortFlag) return;
    }
    graphics::CadBeginOutput(device);
    if (CurrentCalc().AbortFlag) return;
    // Teeth that cannot be formed make no solid: nothing is written and the reason is shown.
    if (graphics::CadState.CadDevice == graphics::kDeviceStl) {
      std::string unformed;
      for (int gear : {1, 2})
        if ((g == gear || g == 3) && unformed.empty()) unformed = kernel::PairGearUnformedReason(gear);
      if (!unformed.empty()) {
        graphics::CadRefuseOutput(unformed);
        graphics::CadEndOutput();
        return;
      }
    }
    graphics::CadSetLayer(2);
    DrawingWindow(c, g);
    graphics::CadTables(0);
    DefineBlocks(c, g);
    if (c == kChoiceProductionSheet && g == 3) graphics::PrintSettings.DrawingKind = 1;
    graphics::CadBeginEntities();
    DrawEntities(c, g, method, label);
    graphics::CadEndSection();
    graphics::CadEndOutput();
    if (!menu || CurrentCalc().AbortFlag) return;
  }
}

}  // namespace qir8::drawings
