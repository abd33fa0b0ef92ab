#include "setdrawings/set_sheets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawings/gear_tables.h"
#include "drawings/load_spectrum_drawing.h"
#include "drawings/mesh_sheets.h"
#include "drawings/production_drawing.h"
#include "drawings/sheet_frame.h"
#include "drawings/tooth_drawings.h"
#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_naming.h"
#include "kernel/mesh_transfer.h"
#include "kernel/planetary.h"
#include "setdrawings/bearing_sections.h"
#include "setdrawings/carrier.h"
#include "setdrawings/carrier_question.h"
#include "setdrawings/kutzbach.h"
#include "setdrawings/operating_modes.h"
#include "setdrawings/set_data_table.h"
#include "setdrawings/set_members.h"
#include "setdrawings/set_section.h"
#include "setdrawings/set_views.h"
#include "setdrawings/set_wheels.h"
#include "setdrawings/summary_tables.h"
#include "setdrawings/terms_sheet.h"
#include "setdrawings/wolf_symbol.h"

namespace qir8::setdrawings {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

std::string MemberTitle(int index) {
  return Doc().GearSet.zname[index] + " " + Doc().GearSet.znr[index] + " " + Doc().GearSet.extzname[index];
}

void DefineBearingBlocks() {
  for (uint16_t row = 1; row <= 2; ++row) {
    graphics::CadBeginBlock("LAGER" + std::to_string(row));
    DrawPlanetBearingSection(row, 1);
    graphics::CadEndBlock();
  }
}

// The sheet frame of the whole set: its title block names the set.
void DefineFrame(const std::string& name, drawings::SheetFormat format) {
  graphics::CadBeginBlock(name);
  drawings::DrawSheetFrame(format, Doc().GearSet.zname[0], Doc().GearSet.extzname[0], Doc().GearSet.znr[0]);
  graphics::CadEndBlock();
}

constexpr const char* kCarrierTitle = "Planet carrier";

// The carrier's sheet frame: its title block names the part shown, the planet carrier, and the set
// it belongs to; the set's drawing number is not the carrier's, so the number field stays empty.
void DefineCarrierFrame(const std::string& name) {
  graphics::CadBeginBlock(name);
  std::string set = foundation::TrimBlanks(Doc().GearSet.zname[0] + " " + Doc().GearSet.znr[0]);
  drawings::DrawSheetFrame(drawings::kSheetA4, kCarrierTitle, set.empty() ? "/" : set, "/");
  graphics::CadEndBlock();
}

// The scale of the set pictures on a sheet, written below them.
void DrawPictureScale(Real scale, Real x, Real y) {
  if (!(scale > 0) || !std::isfinite(scale)) return;
  graphics::CadSetLayer(drawings::kLayerSheetFrame);
  graphics::CadSetTextStyle(0, 0, 3.5L, 2.8L);
  graphics::CadText(drawings::ScaleText(scale), x, y);
}

// The scale of the front view and the section of the assembly drawing: 80 mm across the ring's
// root circle, smaller where the pictures would not fit their band with it: the front view about
// (80, 240) and the section about (160, 240) between the scale line (y 199) and the top border's
// zone marks (y 281), the section's ends short of the front view and of the right border (x 196).
Real AssemblyPictureScale() {
  const Real dfH = std::fabs(Doc().GearSet.df[kMemberH]);
  const Real d = SetPictureDiameter();
  if (!(dfH > 0) || !(d > 0)) return 1;
  const SectionLayout l = ComputeSectionLayout();
  Real s = std::min(80 / dfH, 82 / d);
  if (l.PartE[1] > 0) s = std::min(s, 36 / l.PartE[1]);
  if (d / 2 - l.PartI[0] > 0) s = std::min(s, 78 / (d / 2 - l.PartI[0]));
  return s;
}

void DefineBlock(const std::string& name, void (*body)()) {
  graphics::CadBeginBlock(name);
  body();
  graphics::CadEndBlock();
}

void DrawQuick1Header() {
  graphics::CadSetLayer(19);
  graphics::CadSetTextStyle(2, 0, 1.8L, 1.5L);
  // The set, the three comment lines and every member by its name (Si, Pi, Pe, H, Se, as the other
  // overview sheets name them), 2.4 apart so that the nine lines end above the tables at y = 96.
  graphics::CadText(MemberTitle(0), 70, 117);
  // The remarks within the window (x 70 .. 159), in the three lines' room.
  graphics::CadMoveTo(70, 117 - 2.4L);
  graphics::CadSetLineSpacing(2.4L / (1.6L * 1.8L));
  DrawRemarkLines(2, 1.8L, 1.5L, 89, 2 * 2.4L);
  graphics::CadSetLineSpacing(1);
  graphics::CadSetTextStyle(2, 0, 1.8L, 1.5L);
  static const char* const kNames[] = {"", "Si: ", "Pi: ", "Pe: ", "H : ", "Se: "};
  for (int m = kMemberSi; m <= kMemberSe; ++m)
    graphics::CadText(kNames[m] + MemberTitle(m), 70, 117 - 2.4L * (3 + m));
}

// The set's load spectrum holds at least one load step (an item with load changes).
bool SpectrumHasItems() { return kernel::SetLoadStepCount() > 0; }

void DrawBearingTables(Real x1, Real y1, Real x2, Real y2, Real h) {
  if (kernel::BearingRowDefined(1)) DrawPlanetBearingTable(1, x1, y1, h);
  if (kernel::BearingRowDefined(2)) DrawPlanetBearingTable(2, x2, y2, h);
}

// The widest circle of the front view: the ring gear's rim where it has one, else its root circle.
Real RingOuterDiameter() { return SetPictureDiameter(); }

// The front view of an overview sheet, size mm across the ring's outer circle, centred on (x, y);
// returns its scale.
Real InsertFrontView(Real x, Real y, Real size) {
  const Real outer = RingOuterDiameter();
  const Real scale = outer > 0 ? size / outer : 1;
  graphics::CadInsert("pgear", x, y, 0, scale, scale);
  return scale;
}

// The section beside the front view: at the front view's scale where its length (both carrier
// parts) fits the room across, else as large as the room holds; its length centred on x.
void InsertSectionBeside(Real x, Real y, Real frontScale, Real room) {
  const SectionLayout l = ComputeSectionLayout();
  const Real length = l.PartE[1] - l.PartI[0];
  const Real s = length > 0 ? std::min(frontScale, room / length) : frontScale;
  graphics::CadInsert("schnitt", x - s * (l.PartI[0] + l.PartE[1]) / 2, y, 0, s, s);
}

// Text height of the tables of "Quick 3" (drawing units of its 160 x 120 window) and "Quick 4" (mm on
// the A3 sheet): at least 8 pixels on a 1280 x 800 screen when the sheet fills the drawing area the
// window opens with (1012 x 759 pixels), where 8 pixels are 0.80 units of "Quick 3" and 2.1 mm of A3.
constexpr Real kQuick3Text = 1.1L;
// The scale of the Wolf symbol on "Quick 3": its smallest texts, 1.5 units high in the block, at
// 0.87 units; 8 pixels are 0.80 units in that drawing area. Its kinematic column (from 120 to 151.5
// in the block: 21 characters 1.5 units wide, longer lines narrower) then ends inside the window's
// right edge (71.8 + 0.58 * 151.5 = 159.67).
constexpr Real kQuick3WolfScale = 0.58L;
constexpr Real kQuick4Text = 2.2L;

// The gear-data and measurement tables of one member of the mesh loaded in the pair blocks.
// The five columns stand in the member order Si, Pi, Pe, H, Se (column 0 .. 4) across the top of the
// sheet, each member's measurement table below its gear-data table, with room between the columns
// for the ring gear's long values.
void GearTables(int32_t gear, int column) {
  drawings::DrawGearDataTable(1, gear, 73 + 67.4L * column, 285, kQuick4Text);
  drawings::DrawMeasurementTable(gear, 2, 0, 73 + 67.4L * column, 181, kQuick4Text);
}

void DrawSheetContent(uint16_t sheet, uint16_t carrierPart) {
  const Real dfH = std::fabs(Doc().GearSet.df[kMemberH]);
  switch (sheet) {
    case kSheetKutzbach: DrawKutzbachPlan(); break;
    case kSheetWolf: DrawWolfSymbol(1); break;
    case kSheetSection: DrawSetSection(); break;
    case kSheetFront: DrawSetFrontOutline(); break;
    case kSheetAssembly: {
      const Real scale = AssemblyPictureScale();
      graphics::CadInsert("VA", 80, 240, 0, scale, scale);
      graphics::CadInsert("SCHNITT", 160, 240, 0, scale, scale);
      graphics::CadInsert("FRAME_1", 0, 0, 0, 1, 1);
      graphics::CadInsert("TABLE1", 20, 40, 0, 1.15L, 1.13L);
      DrawPictureScale(scale, 25, 195);
      // Why a planet is drawn without its seat: beside the picture's scale, below the section.
      graphics::CadSetTextStyle(2, 0, 2.5L, 1.9L);
      DrawPlanetSeatNotes(62, 192, 42);
      break;
    }
    case kSheetDataTable: DrawSetDataTable(0); break;
    case kSheetCarrier:
      graphics::CadInsert("CARR", 110, 220, 0, 120 / dfH, 120 / dfH);
      graphics::CadInsert("FRAME_1", 0, 0, 0, 1, 1);
      graphics::CadInsert("TABLE2", 50, 120, 0, 1, 1);
      DrawPictureScale(120 / dfH, 25, 160);
      break;
    case kSheetCarrierPart: DrawCarrierPart(carrierPart); break;
    case kSheetQuick1: {
      DrawQuick1Header();
      // 50 units across the ring's root circle, or across its rim where it has a wider one: the
      // view stays left of the header and above the tables.
      const Real d = SetPictureDiameter();
      const Real scale = d > 0 ? 50 / d : 50 / dfH;
      graphics::CadInsert("VA", 30, 90, -90, scale, scale);
      // Why a planet is drawn without its seat: below the front view, above the tables.
      graphics::CadSetTextStyle(2, 0, 1.75L, 1.3L);
      DrawPlanetSeatNotes(2, 60, 48);
      DrawMemberGeometryTable(0, 1, 40, 2);
      DrawDriveTable(70, 60, 2);
      DrawStrengthTable(80, 40, 1.75L);
      DrawBasicDataTable(0, 70, 96, 2);
      DrawMeshTable(97, 96, 2);
      break;
    }
    case kSheetQuick3: {
      // The title lines at the top left, the front view and the section below them, the Wolf
      // symbol with its kinematic column at the top right at a scale that keeps its smallest
      // texts (the stages' ratios, 1.5 units in the block) readable on the screen; the
      // strength, backlash, application-factor and load-spectrum tables under the pictures, the
      // drive and bearing tables under the Wolf symbol, the set's tables and the messages in the
      // band at the bottom; each clear of the others, inside the 160 x 120 window.
      constexpr Real h = kQuick3Text;
      kernel::CalcGearSet();
      // The member lines end short of the seat notes (x 34) and above the front view.
      DrawSetTitleLines(2, 118, 1.4L, 1, 0, -1, 31, 118 - 6 * 1.6L * 1.4L - 0.01L);
      const Real front = InsertFrontView(21, 80, 38);
      InsertSectionBeside(58, 80, front, 34);
      // Why a planet is drawn without its seat: right of the member lines, above the section.
      graphics::CadSetTextStyle(2, 0, h, 0.8L * h);
      DrawPlanetSeatNotes(34, 108.5L, 40);
      graphics::CadInsert("wolf", 71.8L, 50.6L, 0, kQuick3WolfScale, kQuick3WolfScale);
      DrawStrengthTable(1, 58.5L, h);
      DrawBacklashTable(48.5L, 58.5L, h);
      // The application factors' table (three rows with its head) beside the load spectrum's.
      DrawApplicationFactorTable(48.5L, 50.5L, h);
      if (SpectrumHasItems()) drawings::DrawLoadSpectrumSummary(59, 50.5L, h);
      DrawDriveTable(78, 49.5L, h);
      DrawBearingTables(126, 49.5L, 126, 39.5L, h);
      DrawBasicDataTable(0, 1, 32, h);
      DrawMemberGeometryTable(0, 15, 32, h);
      DrawMeshTable(59, 32, h);
      if (foundation::CurrentCalc().CalcMessageList.Count > 0)
        graphics::DrawMessageTable(0, 92, 30, h, 25, 0.8L * h);  // readable on a 1280 x 800 screen
      break;
    }
    case kSheetQuick4: {
      // On the A3 sheet: the small tables and the sliding table at the left, the gear-data and
      // measurement tables of the five members in columns across the top, the title lines,
      // pictures and messages at the bottom left and the set's tables above the title block.
      constexpr Real h = kQuick4Text;
      kernel::CalcGearSet();
      // Long comments break into lines that end short of the messages' table (or, without
      // messages, of the strength table); the lines below move down, the seat notes with them.
      const bool messages = foundation::CurrentCalc().CalcMessageList.Count > 0;
      // The title lines and the seat notes below them end above the front view (its top at
      // y 92): the remarks get the room the other lines leave them, smaller where they need it.
      Real notes = 0;
      for (uint16_t row = 1; row <= 2; ++row)
        if (const std::string note = PlanetSeatNote(row); !note.empty())
          notes += static_cast<Real>(BreakAtBlanks(note, 48).size()) * 1.6L * h;
      const Real remarkRoom = std::max<Real>(0, 137 - 94 - notes - 6 * 1.6L * 2.4L);
      DrawSetTitleLines(22, 137, 2.4L, 1.8L, (messages ? 165 : 228) - 2 - 22, remarkRoom, (messages ? 165 : 228) - 2 - 22,
                        94 + notes - 0.01L);
      const Real titleEnd = graphics::CadState.CadCurrentPoint[1];
      graphics::CadInsert("frame_1", 0, 0, 0, 1, 1);
      const Real front = InsertFrontView(62, 52, 80);
      InsertSectionBeside(126, 52, front, 44);
      // Why a planet is drawn without its seat: between the title lines and the front view.
      graphics::CadSetTextStyle(2, 0, h, 0.8L * h);
      DrawPlanetSeatNotes(22, std::min<Real>(110, titleEnd), 48);
      graphics::CadInsert("wolf", 146, 12, 0, 0.55L, 0.55L);
      DrawBasicDataTable(0, 22, 285, h);
      DrawMemberGeometryTable(0, 321.5L, 139, h);
      DrawMeshTable(321.5L, 97.4L, h);
      DrawSlidingTable(22, 181, h);
      DrawBacklashTable(22, 247, h);
      DrawDriveTable(228, 88.6L, h);
      DrawStrengthTable(228, 139, h);
      DrawBearingTables(22, 231, 22, 211.5L, h);
      kernel::CalcMeshAlone(kernel::kMeshSePe);
      GearTables(kernel::MemberSideInMesh(kernel::kMeshSePe, kMemberSe), 4);
      kernel::CalcMeshAlone(kernel::kMeshPeH);
      GearTables(1, 2);
      GearTables(2, 3);
      kernel::CalcMeshAlone(kernel::kMeshSiPi);
      GearTables(kernel::MemberSideInMesh(kernel::kMeshSiPi, kMemberSi), 0);
      GearTables(kernel::MemberSideInMesh(kernel::kMeshSiPi, kMemberPi), 1);
      kernel::CalcGearSet();
      // The application factors' table (three rows with its head) above the load spectrum's.
      DrawApplicationFactorTable(51.5L, 285, h);
      if (SpectrumHasItems()) drawings::DrawLoadSpectrumSummary(49.5L, 285 - 3 * 2 * h - 0.6L, h);
      if (messages) graphics::DrawMessageTable(30, 165, 137, h, 62, h);  // the sheet's text height
      break;
    }
    case kSheetOperatingModes: DrawOperatingModesSheet(); break;
    case kSheetTerms: DrawTermsSheet(); break;
    default: break;  // empty drawing
  }
}

}  // namespace

std::vector<std::string> BreakAtBlanks(const std::string& text, size_t fits) {
  const size_t used = text.find_last_not_of(' ') + 1;  // 0 for blanks only
  if (fits == 0 || used <= fits) return {text};
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t begin = text.find_first_not_of(' ', at);
    if (begin == std::string::npos) break;
    size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    const std::string gap = line.empty() ? "" : text.substr(at, begin - at);
    const std::string word = text.substr(begin, end - begin);
    if (!line.empty() && line.size() + gap.size() + word.size() > fits) {
      lines.push_back(line);
      line = word;
    } else {
      line += gap + word;
    }
    at = end;
  }
  lines.push_back(line);
  return lines;
}

namespace {

// Characters of the current text style that a width holds (0 without a width).
size_t CharactersWithin(Real width) {
  const Real charWidth = graphics::CadState.CadTextHeight * graphics::CadState.CadTextWidthRatio;
  return width > 0 && charWidth > 0 ? static_cast<size_t>(std::floor(width / charWidth)) : 0;
}

}  // namespace

namespace {

// The texts broken at blanks within width in the text style (font, h, w), the style made a tenth
// smaller at a time (down to a third) while the lines reach further than room below the first
// base line (no limit for a negative room); the style is left set to the size they fit at.
std::vector<std::string> FittedLines(const std::vector<std::string>& texts, int font, Real h, Real w, Real width,
                                     Real room) {
  std::vector<std::string> lines;
  for (Real k = 1; k > 0.3L; k -= 0.1L) {
    graphics::CadSetTextStyle(font, 0, k * h, k * w);
    lines.clear();
    for (const std::string& text : texts)
      for (const std::string& line : BreakAtBlanks(text, CharactersWithin(width))) lines.push_back(line);
    const Real step = 1.6L * graphics::CadState.CadTextHeight * graphics::CadState.CadLineSpacing;
    if (room < 0 || lines.size() <= 1 || static_cast<Real>(lines.size() - 1) * step <= room) break;
  }
  return lines;
}

}  // namespace

void DrawRemarkLines(int font, Real h, Real w, Real width, Real room) {
  std::vector<std::string> remarks;
  for (int i = 1; i <= 3; ++i) {
    const std::string& c = foundation::CurrentProject().CommentLines[static_cast<size_t>(i)];
    if (!c.empty()) remarks.push_back(c);  // an empty one writes no line
  }
  for (const std::string& line : FittedLines(remarks, font, h, w, width, room)) graphics::CadTextLine(line);
}

Real SetPictureDiameter() {
  const auto& g = Doc().GearSet;
  // The section draws the ring out to its rim, else to the body's outside diameter it has.
  const Real body = RingRimDiameter() > 0 ? 0 : std::fabs(g.di[kMemberH]);
  const Real d = std::max({std::fabs(g.df[kMemberH]), std::fabs(g.da[kMemberH]), RingRimDiameter(),
                     std::isfinite(body) ? body : 0});
  return std::isfinite(d) ? d : 0;
}

void DrawSetTitleLines(Real x, Real y, Real h, Real w, Real width, Real room, Real memberWidth, Real memberBottom) {
  graphics::CadSetLayer(19);
  graphics::CadSetTextStyle(2, 0, h, w);
  graphics::CadMoveTo(x, y);
  graphics::CadTextLine(MemberTitle(0));
  const auto& comments = foundation::CurrentProject().CommentLines;
  const std::string joined = comments[1] + "  " + comments[2] + "  " + comments[3];
  for (const std::string& line : FittedLines({joined}, 2, h, w, width, room)) graphics::CadTextLine(line);
  graphics::CadSetTextStyle(2, 0, h, w);
  const char* labels[] = {"", "Si: ", "Pi: ", "Pe: ", "H : ", "Se: "};
  std::vector<std::string> members;
  for (int m = 1; m <= 5; ++m) members.push_back(labels[m] + MemberTitle(m));
  // Long names break within the member width, made smaller while their lines would reach below the
  // lowest base line.
  const Real memberRoom = memberWidth > 0 ? std::max<Real>(0, graphics::CadState.CadCurrentPoint[1] - memberBottom) : -1;
  for (const std::string& line : FittedLines(members, 2, h, w, memberWidth, memberRoom)) graphics::CadTextLine(line);
  graphics::CadSetTextStyle(2, 0, h, w);
}

void DrawSetSheet(uint16_t device, uint16_t sheet, uint16_t carrierPart) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  const int32_t q = kernel::Doc().PairWorkData.PlanetCount;
  if ((sheet == kSheetAssembly || sheet == kSheetCarrier || sheet == kSheetCarrierPart) &&
      kernel::AssemblyViolated(Doc().GearSet.z[kMemberH], Doc().GearSet.z[kMemberSe], Doc().GearSet.z[kMemberSi],
                               q)) {
    foundation::ShowErrorIfEnabled("assembly !");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  if (sheet == kSheetCarrierPart && q == 1) {
    foundation::ShowErrorIfEnabled("not for q = 1");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // Sheet 8: the installed carrier question for the part (OK stores the carrier data, Cancel
  // ends); without one nothing is asked and the zero values take their defaults. On the STL
  // device the part and its coupling shaft are written as closed solids.
  if (sheet == kSheetCarrierPart && !AskCarrierData(carrierPart)) return;
  if (CurrentCalc().AbortFlag) return;
  const SetOutputOnCopy onCopy;
  foundation::SetHelpNumber(8260);
  graphics::CadSetStlSolid(sheet == kSheetCarrierPart);
  graphics::CadBeginOutput(device, "qir8");
  if (CurrentCalc().AbortFlag) return;
  graphics::CadSetLayer(0);
  const Real dfH = std::fabs(Doc().GearSet.df[kMemberH]);
  switch (sheet) {
    case kSheetSection: {
      // The section along the axis may be longer than the ring is wide, and the ring's rim wider
      // than its root circle: the window holds both.
      const SectionLayout l = ComputeSectionLayout();
      const Real c = std::max({0.6L * dfH, 1.05L * std::max(-l.PartI[0], l.PartE[1]), 0.55L * SetPictureDiameter()});
      graphics::CadBeginDrawing(-c, -c, c, c, kernel::Doc().GearSetData.CarrierValue3);
      break;
    }
    case kSheetFront: {
      const Real c = std::max(0.6L * dfH, 0.55L * SetPictureDiameter());
      graphics::CadBeginDrawing(-c, -c, c, c, kernel::Doc().GearSetData.CarrierValue3);
      break;
    }
    case kSheetCarrierPart: {
      // The ring's root circle, or the part where its arms or lobes reach beyond it.
      const Real c = std::max(0.6L * dfH, 1.05L * CarrierPartReach(carrierPart));
      graphics::CadBeginDrawing(-c, -c, c, c, kernel::Doc().GearSetData.CarrierValue3);
      break;
    }
    case kSheetAssembly:
    case kSheetCarrier: drawings::SetSheetWindow(drawings::kSheetA4); break;
    case kSheetQuick4: drawings::SetSheetWindow(drawings::kSheetA3); break;
    default: graphics::CadBeginDrawingStd(); break;
  }
  graphics::CadTables(2);
  graphics::CadBeginBlocks();
  const bool known = sheet <= kSheetTerms;
  if (known && (sheet == kSheetSection || sheet == kSheetAssembly || sheet >= kSheetQuick1) &&
      sheet <= kSheetQuick4)
    DefineBearingBlocks();
  if (sheet == kSheetAssembly) {
    DefineSetWheelBlocks(true);
    graphics::CadBeginBlock("VA");
    DrawSetWheels(0);
    graphics::CadEndBlock();
    DefineBlock("SCHNITT", DrawSetSection);
    DefineFrame("FRAME_1", drawings::kSheetA4);
    graphics::CadBeginBlock("TABLE1");
    DrawSetDataTable(1);
    graphics::CadEndBlock();
  }
  if (sheet == kSheetCarrier) {
    DefineBlock("CARR", DrawCarrierViewBlock);
    DefineCarrierFrame("FRAME_1");
    DefineBlock("TABLE2", DrawCarrierCoordinateTable);
  }
  if (sheet >= kSheetQuick1 && sheet <= kSheetQuick4) {
    DefineBlock("VA", DrawSetFrontOutline);
    DefineBlock("SCHNITT", DrawSetSection);
  }
  if (sheet == kSheetQuick3 || sheet == kSheetQuick4) DefineSetWheelBlocks(false);
  if (sheet == kSheetQuick4) DefineFrame("frame_1", drawings::kSheetA3);
  graphics::CadEndSection();
  do {
    graphics::CadBeginEntities();
    DrawSheetContent(sheet, carrierPart);
    graphics::CadEndSection();
  } while (!graphics::CadLastPass());
  graphics::CadEndOutput();
}

int32_t QuickViewSheet(int32_t kind) {
  switch (kind) {
    case 1: return kSheetQuick1;
    case 3: return kSheetAssembly;
    case 4: return kSheetKutzbach;
    case 5: return -1;
    case 6: return kSheetQuick4;
    default: return kSheetQuick3;
  }
}

void DrawQuickView() {
  if (CurrentCalc().AbortFlag || ProgramState.HelpLevel == 0) return;
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  const int32_t sheet = QuickViewSheet(foundation::WinConfig.QuickViewKind);
  if (sheet < 0)
    DrawSetFrontView(graphics::kDeviceScreen, 0);
  else
    DrawSetSheet(graphics::kDeviceScreen, static_cast<uint16_t>(sheet), 0);
}

SetOutputOnCopy::~SetOutputOnCopy() {
  document_.AbortFlag = copy_.AbortFlag;
  // The records a pair calculation and a tooth drawing leave the drawn mesh in.
  kernel::TakePairRecords(copy_, &document_);
}

void InstallQuickViewHook() { foundation::ProgramHooks.RedrawQuickView = DrawQuickView; }

void ShowMeshGeometrySheet(uint16_t device, uint16_t mesh) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  if (mesh < 1 || mesh > 4) return;
  const SetOutputOnCopy onCopy;
  kernel::CalcMeshAlone(mesh);
  // The pair drawings' geometry sheet takes "1=" and "2=" before the names of gear 1 and gear 2.
  drawings::DrawMeshGeometrySheet(device, "1=" + kernel::MeshMemberName(mesh, 1), "2=" + kernel::MeshMemberName(mesh, 2));
}

void ShowMeshStrengthSheet(uint16_t device, uint16_t mesh) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  if (mesh < 1 || mesh > 4) return;
  const SetOutputOnCopy onCopy;
  kernel::CalcMeshAlone(mesh);
  drawings::DrawMeshStrengthSheet(device, kernel::MeshMemberName(mesh, 1), kernel::MeshMemberName(mesh, 2));
}

int32_t MemberDrawingMesh(int32_t member, int32_t mesh) {
  if (mesh == 1 || member == kMemberSi || member == kMemberPi) return kernel::kMeshSiPi;
  if (mesh == 2 || member == kMemberPe) return kernel::kMeshPiPe;
  if (mesh == 3 || member == kMemberH) return kernel::kMeshPeH;
  if (mesh == 4 || member == kMemberSe) return kernel::kMeshSePe;
  return 0;
}

int32_t MemberGear(int32_t mesh, int32_t member) {
  if (member == 0 || mesh == 0) return 1;
  const int32_t side = kernel::MemberSideInMesh(mesh, member);
  return side == 2 ? 2 : 1;
}

namespace {

ToothGraphicsChoice KeptChoice;

bool SamePair(const ToothGraphicsChoice& c, const kernel::PairWorkRecord& w) {
  return c.z[1] == w.z[1] && c.z[2] == w.z[2] && c.mn == w.mn && c.a == w.a;
}

}  // namespace

void KeepToothGraphicsChoice() {
  const auto& w = kernel::Doc().PairWorkData;
  const auto& o = kernel::Doc().PairOperatingData;
  ToothGraphicsChoice c;
  for (int32_t m = 1; m <= 4 && c.mesh == 0; ++m)
    if (o.GearName1 == kernel::MeshMemberName(m, 1) && o.GearName2 == kernel::MeshMemberName(m, 2))
      c.mesh = m;
  if (c.mesh != 0) {
    c.z = {0, w.z[1], w.z[2]};
    c.mn = w.mn;
    c.a = w.a;
    c.xe = {0, w.xeMean[1], w.xeMean[2]};
    c.xev = {0, w.xevMean[1], w.xevMean[2]};
    c.centreDistance = w.DrawCentreDistance;
    c.rotationAngle = w.DrawChordAngle;
  }
  KeptChoice = c;
}

void ForgetToothGraphicsChoice() { KeptChoice = {}; }

const ToothGraphicsChoice& KeptToothGraphicsChoice() { return KeptChoice; }

void PutBackToothGraphicsChoice(int32_t mesh) {
  auto& w = kernel::Doc().PairWorkData;
  const ToothGraphicsChoice& c = KeptChoice;
  if (c.mesh != mesh || !SamePair(c, w)) return;
  for (int g = 1; g <= 2; ++g) {
    w.xeMean[g] = c.xe[g];
    w.xevMean[g] = c.xev[g];
  }
  w.DrawCentreDistance = c.centreDistance;
  w.DrawChordAngle = c.rotationAngle;
}

WheelDrawingValues StoredWheelDrawingValues(int32_t mesh, int32_t side) {
  const auto& w = kernel::Doc().PairWorkData;
  const int g = side == 2 ? 2 : 1;
  return {mesh,         g,          w.xeMean[g],   w.xevMean[g],     w.InvolutePointCount,
          w.DrawingConfiguration, w.DrawRootCurve, w.DrawBody, w.DrawHolePattern, w.HoleCount,
          w.HoleDiameter, w.HoleCircleDiameter};
}

void DrawSetMemberDrawing(uint16_t device, uint16_t drawing, uint16_t member, uint16_t mesh,
                          const WheelDrawingValues* wheel) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  const SetOutputOnCopy onCopy;
  // The settings of a wheel drawing belong to the mesh and side they were edited in.
  if (drawing != 5 || (wheel && (wheel->mesh < 1 || wheel->mesh > 4))) wheel = nullptr;
  const int32_t chosen = wheel ? wheel->mesh : MemberDrawingMesh(member, mesh);
  if (chosen != 0) kernel::CalcMeshAlone(chosen);
  if (chosen != 0) PutBackToothGraphicsChoice(chosen);
  const auto gear = static_cast<uint16_t>(wheel ? (wheel->side == 2 ? 2 : 1) : MemberGear(chosen, member));
  if (wheel) {
    // The recalculation set the mean shifts; the wheel is drawn with what was typed.
    auto& w = kernel::Doc().PairWorkData;
    w.xeMean[gear] = wheel->xe;
    w.xevMean[gear] = wheel->xev;
    w.InvolutePointCount = wheel->InvolutePointCount;
    w.DrawingConfiguration = wheel->DrawingConfiguration;
    w.DrawRootCurve = wheel->DrawRootCurve;
    w.DrawBody = wheel->DrawBody;
    w.DrawHolePattern = wheel->DrawHolePattern;
    w.HoleCount = wheel->HoleCount;
    w.HoleDiameter = wheel->HoleDiameter;
    w.HoleCircleDiameter = wheel->HoleCircleDiameter;
  }
  // The mesh by its one name ("Si-Pi"), as the menus and the pair drawings call it, whichever of its
  // gears the pair takes first.
  const int32_t named = mesh >= 1 && mesh <= 4 ? mesh : chosen;
  const std::string label = named >= 1 && named <= 4 ? kernel::MeshNames[static_cast<size_t>(named)] : "";
  using namespace drawings;
  switch (drawing) {
    // The tooth drawings ask nothing (preset 1) and show the transverse section.
    case 1: ToothDrawingMenu(device, gear, kToothChoiceContact, 1, 1); break;
    case 2: {
      // The ring gear's gap is drawn without the tool's tooth shape.
      const bool ring = kernel::Doc().PairWorkData.z[gear] < 0;
      ToothDrawingMenu(device, gear, ring ? kToothChoiceGap : kToothChoiceGapWithShape, 1, 1);
      break;
    }
    case 3: ProductionDrawingMenu(device, gear, kChoiceProductionSheet, label); break;
    case 5: ToothDrawingMenu(device, gear, kToothChoiceWheel, 1, 1); break;
    case 6: ToothDrawingMenu(device, gear, kToothChoiceRack, 1, 1); break;
    case 7: ProductionDrawingMenu(device, gear, kChoiceGearDataBlock, label); break;
    case 8: ProductionDrawingMenu(device, gear, kChoiceMeasurementBlock, label); break;
    case 9: ProductionDrawingMenu(device, gear, kChoiceFlankTolerances, label); break;
    case 10: ProductionDrawingMenu(device, gear, kChoiceRollAngles, label); break;
    case 11: ProductionDrawingMenu(device, gear, kChoiceToothThickness, label); break;
    case 12: ProductionDrawingMenu(device, gear, kChoiceSliding, label); break;
    default: break;  // 4 and every other code: the mesh is recalculated, nothing is drawn
  }
}

}  // namespace qir8::setdrawings
