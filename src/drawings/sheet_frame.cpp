#include "drawings/sheet_frame.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "project/doc_data.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "graphics/screen_draw.h"
#include "graphics/text_util.h"

namespace qir8::drawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using graphics::CadHLine;
using graphics::CadLine;
using graphics::CadRectangle;
using graphics::CadSetLayer;
using graphics::CadSetTextStyle;
using graphics::CadState;
using graphics::CadText;
using graphics::CadVLine;

namespace {

constexpr int kFont = 2;

void Style(Real height, Real width, Real angle = 0) {
  CadSetTextStyle(kFont, angle, height, width);
}

void FittedText(const std::string& s, Real x, Real y, Real height, Real width, Real maxLength) {
  graphics::CadSetTextStyleFit(kFont, s, 0, height, width, maxLength);
  CadText(s, x, y);
}

bool IsoKind(int32_t kind) { return kind == kTitleIso7200Fig1 || kind == kTitleIso7200Fig2; }

// Kinds 1 and 2 with the 10 mm border.
bool WideBorder() { return IsoKind(foundation::CurrentProject().TitleBlockKind) && WinConfig.Iso7200Border != 0; }

std::string SlashIsEmpty(const std::string& s) {
  return foundation::WithoutBlanks(s) == "/" ? std::string() : s;
}

bool UserBlockExists(const std::string& name) {
  return !foundation::FindFilesByMask(graphics::UserBlockDir(), "$" + name + ".dx$").empty();
}

bool BlockDevice() {
  return CadState.CadDevice == graphics::kDeviceScreen ||
         CadState.CadDevice == graphics::kDevicePlot;
}

// Inserts a user block relative to the origin when its file is there.
void InsertUserBlock(const std::string& name, Real x, Real y, Real sx, Real sy) {
  if (UserBlockExists(name)) graphics::CadInsertRel(name, x, y, 0, sx, sy);
}

// First entry shown of the last eight modifications.
int32_t FirstShownModification() {
  const int32_t count = foundation::CurrentProject().DrawingInfoData.ModificationCount;
  return count > 8 ? count - 7 : 1;
}

void DrawIsoNumberAndTitles(const std::string& title, const std::string& supplement,
                            const std::string& number) {
  CadSetLayer(kLayerSheetFrame);
  FittedText(number, 130, 12, 3.5L, 2.8L, 48);
  FittedText(title, 76, 8.5L, 3.5L, 2.8L, 50);
  CadSetLayer(kLayerSheetThin);
  FittedText(supplement, 76, 2.5L, 2.5L, 1.8L, 50);
}

std::string RevisionLetter() {
  return std::string(1,
                     static_cast<char>('A' + std::min<int>(foundation::CurrentProject().DrawingInfoData.ModificationCount, 25)));
}

struct IsoLine {
  Real x1, y1, x2, y2;
};
struct IsoText {
  std::string text;
  Real x, y;
};

// An ISO 7200 title block 180 mm wide and height high: the frame, the thin cell lines, the
// captions (the bottom row's revision, date of issue, language and page last), number and titles,
// then the entries in the order given.
void DrawIsoBlock(Real height, std::initializer_list<IsoLine> lines,
                  std::initializer_list<IsoText> captions, std::initializer_list<IsoText> entries,
                  const std::string& title, const std::string& supplement,
                  const std::string& number) {
  CadSetLayer(kLayerSheetFrame);
  CadRectangle(0, 0, 180, height);
  CadSetLayer(kLayerSheetThin);
  for (const IsoLine& l : lines) CadLine(l.x1, l.y1, l.x2, l.y2);
  CadSetLayer(kLayerSheetEdge);
  Style(1.6L, 1.3L);
  for (const IsoText& c : captions) CadText(c.text, c.x, c.y);
  CadText("Rev.", 129, 6.5L);
  CadText("Date of issue", 137, 6.5L);
  CadText("Lang.", 161, 6.5L);
  CadText("Page", 171, 6.5L);
  DrawIsoNumberAndTitles(title, supplement, number);
  CadSetLayer(kLayerSheetThin);
  Style(2.5L, 1.8L);
  for (const IsoText& e : entries) CadText(e.text, e.x, e.y);
}

void DrawIsoFig1(const std::string& title, const std::string& supplement,
                 const std::string& number) {
  const auto& info = foundation::CurrentProject().DrawingInfoData;
  DrawIsoBlock(27,
               {{74, 0, 74, 27}, {0, 18, 180, 18}, {128, 0, 128, 18}, {128, 9, 180, 9},
                {136, 0, 136, 9}, {160, 0, 160, 9}, {170, 0, 170, 9}, {31, 0, 31, 27},
                {135, 18, 135, 27}, {31, 9, 74, 9}},
               {{"Responsible dept.", 1, 24.5L}, {"Technical reference", 32, 24.5L},
                {"Document type", 75, 24.5L}, {"Document status", 136, 24.5L},
                {"Created by", 32, 15.5L}, {"Title, Supplementary title", 75, 15.5L},
                {"Approved by", 32, 6.5L}},
               {{info.ComplName, 33, 11}, {info.CheckName, 33, 2}, {info.ResponsibleDept, 2, 20},
                {info.StandName, 33, 20}, {info.DocumentType, 76, 20},
                {info.DocumentStatus, 138, 20}, {RevisionLetter(), 130, 2},
                {foundation::GetIsoDateText(), 138, 2}, {"en", 162, 2}},
               title, supplement, number);
}

void DrawIsoFig2(const std::string& title, const std::string& supplement,
                 const std::string& number) {
  const auto& info = foundation::CurrentProject().DrawingInfoData;
  DrawIsoBlock(36,
               {{74, 0, 74, 36}, {0, 27, 180, 27}, {74, 18, 180, 18}, {128, 0, 128, 27},
                {128, 9, 180, 9}, {136, 0, 136, 9}, {160, 0, 160, 9}, {170, 0, 170, 9},
                {31, 27, 31, 36}, {116, 27, 116, 36}, {158, 27, 158, 36}},
               {{"Responsible dept.", 1, 33.5L}, {"Technical reference", 32, 33.5L},
                {"Created by", 75, 33.5L}, {"Approved by", 117, 33.5L},
                {"Document type", 75, 24.5L}, {"Document status", 129, 24.5L},
                {"Title, Supplementary title", 75, 15.5L}},
               {{info.ResponsibleDept, 2, 29}, {info.StandName, 33, 29}, {info.ComplName, 76, 29},
                {info.CheckName, 118, 29}, {RevisionLetter(), 130, 2},
                {foundation::GetIsoDateText(), 138, 2}, {"en", 162, 2},
                {info.DocumentType, 76, 20}, {info.DocumentStatus, 130, 20}},
               title, supplement, number);
}

void DrawDin6771(bool full, const std::string& title, const std::string& supplement,
                 const std::string& number) {
  const auto& info = foundation::CurrentProject().DrawingInfoData;
  const Real height = full ? 55.25L : 38.25L;
  CadSetLayer(kLayerSheetFrame);
  CadRectangle(0, 0, 187.2L, height);
  CadSetLayer(kLayerSheetThin);
  CadLine(0, 4.25L, 187.2L, 4.25L);
  CadLine(54.6L, 17, 187.2L, 17);
  if (full) {
    CadLine(98.8L, 48.875L, 187.2L, 48.875L);
    CadLine(0, 38.25L, 187.2L, 38.25L);
  }
  CadLine(54.6L, 0, 54.6L, height);
  CadLine(98.8L, 0, 98.8L, height);
  CadSetLayer(kLayerSheetEdge);
  CadLine(174.2L, 8.5L, 187.2L, 8.5L);
  CadLine(7.8L, 0, 7.8L, 38.25L);
  CadLine(33.8L, 0, 33.8L, 38.25L);
  CadLine(46.8L, 0, 46.8L, 38.25L);
  CadLine(65, 17, 65, 38.25L);
  CadLine(143, 0, 143, 4.25L);
  if (full) {
    CadLine(80.6L, 17, 80.6L, 55.25L);
    CadLine(150.8L, 48.875L, 150.8L, 55.25L);
  } else {
    CadLine(80.6L, 17, 80.6L, 38.25L);
  }
  CadLine(174.2L, 4.25L, 174.2L, 17);
  for (int i = 2; i <= 8; ++i) CadLine(0, 4.25L * i, 54.6L, 4.25L * i);
  for (int i = 5; i <= 8; ++i) CadLine(54.6L, 4.25L * i, 98.8L, 4.25L * i);

  Style(1.6L, 1.3L);
  CadText("Cond.", 1, 1);
  CadText("Modification", 8.8L, 1);
  CadText("Date", 34.8L, 1);
  CadText("Name", 47.8L, 1);

  Style(1.8L, 1.5L);
  CadText("Date", 66, 35);
  CadText("Name", 81.6L, 35);
  const struct {
    const char* label;
    const std::string* date;
    const std::string* name;
    Real y;
  } rows[] = {
      {"Compl.", &info.ComplDate, &info.ComplName, 30.75L},
      {"Check", &info.CheckDate, &info.CheckName, 26.5L},
      {"Stand.", &info.StandDate, &info.StandName, 22.25L},
      {nullptr, &info.ApprovalDate, &info.ApprovalName, 18},
  };
  for (const auto& row : rows) {
    CadText(row.label ? std::string(row.label) : CadState.ApprovedText, 55.6L, row.y);
    CadText(*row.date, 66, row.y);
    CadText(*row.name, 81.6L, row.y);
  }
  if (!info.ReplacementFor.empty()) CadText("Replacement for " + info.ReplacementFor, 99.8L, 1);
  if (!info.ReplacedBy.empty()) CadText("Replaced by " + info.ReplacedBy, 144, 1);

  if (info.ModificationCount > 0) {
    CadSetLayer(kLayerSheetEdge);
    Style(1.7L, 1.3L);
    const int32_t count = std::min<int32_t>(info.ModificationCount, project::kMaxModifications);
    int k = 1;
    for (int32_t n = FirstShownModification(); n <= count; ++n, ++k) {
      const project::AendRecord& m = info.Modifications[n];
      const Real y = 4.25L * k + 1;
      CadText(ModificationIndexText(WinConfig.DrawingIndexStyle, n), 1, y);
      CadText(m.Modification, 8.8L, y);
      CadText(m.Date, 34.8L, y);
      CadText(m.Responsible, 47.8L, y);
    }
  }
  CadSetLayer(kLayerSheetFrame);
  FittedText(title, 100.8L, 28.625L, 5, 4, 84);
  FittedText(number, 100.8L, 7.375L, 5, 4, 71);
  CadSetLayer(kLayerSheetThin);
  FittedText(supplement, 100.8L, 20.125L, 3.5L, 2.8L, 84);
}

}  // namespace

bool SheetSwitchOn(SheetSwitch which) { return CadState.DrawingFrameSwitches[which] != 0; }

std::string ModificationIndexText(int32_t style, int32_t n) {
  switch (style) {
    case 0:
      return std::string(1, static_cast<char>('a' + n - 1));
    case 1:
      return std::to_string(n);
    case 2:
      return std::string(1, static_cast<char>('A' + n - 1));
    default:
      return std::string();
  }
}

void SetSheetWindow(SheetFormat format) {
  if (format == kSheetA3) graphics::CadBeginDrawing(-2, -5, 422, 305, 0);
  if (format == kSheetA4) graphics::CadBeginDrawing(-5, -5, 215, 307, 0);
}

void DrawModificationTable() {
  const auto& info = foundation::CurrentProject().DrawingInfoData;
  const Real y0 = foundation::CurrentProject().TitleBlockKind == kTitleIso7200Fig1 ? 27 : 36;
  constexpr Real kRow = 3.5L;
  const int32_t count = std::min<int32_t>(info.ModificationCount, project::kMaxModifications);
  const int32_t n = std::min<int32_t>(8, count);
  CadSetLayer(kLayerSheetEdge);
  for (int i = 1; i <= n + 1; ++i) CadLine(0, y0 + kRow * i, 180, y0 + kRow * i);
  for (Real x : {0.0L, 8.0L, 25.0L, 40.0L, 70.0L}) CadVLine(x, y0, kRow * (n + 1));
  Style(kRow / 2, 1.3125L);
  const Real xs[] = {1, 9, 26, 41, 71};
  const char* heads[] = {"Index", "Date", "Name", "Modification", "Description"};
  for (int c = 0; c < 5; ++c) CadText(heads[c], xs[c], y0 + 0.9L);
  int k = 1;
  for (int32_t i = FirstShownModification(); i <= count; ++i, ++k) {
    const project::AendRecord& m = info.Modifications[i];
    const Real y = y0 + kRow * k + 0.9L;
    CadText(ModificationIndexText(WinConfig.DrawingIndexStyle, i), 1, y);
    CadText(m.Date, 9, y);
    CadText(m.Responsible, 26, y);
    CadText(m.Modification, 41, y);
    CadText(m.Description, 71, y);
  }
}

void DrawTitleBlock(SheetFormat format, const std::string& title, const std::string& supplement,
                    const std::string& number) {
  const int32_t kind = foundation::CurrentProject().TitleBlockKind;
  const bool a3 = format == kSheetA3;
  if (format == kSheetA3 || format == kSheetA4) {
    if (WideBorder())
      graphics::CadSetOrigin(a3 ? 230 : 20, 10);
    else if (IsoKind(kind))
      graphics::CadSetOrigin(a3 ? 235 : 25, 5);
    else
      graphics::CadSetOrigin(a3 ? 227.8L : 17.9L, 5);
  }
  switch (kind) {
    case kTitleIso7200Fig1:
      DrawIsoFig1(title, supplement, number);
      break;
    case kTitleIso7200Fig2:
      DrawIsoFig2(title, supplement, number);
      break;
    case kTitleDin6771:
      DrawDin6771(true, title, supplement, number);
      break;
    default:
      DrawDin6771(false, title, supplement, number);
      break;
  }
  const bool table = SheetSwitchOn(kShowModificationTable) && foundation::CurrentProject().DrawingInfoData.ModificationCount > 0;
  if (IsoKind(kind) && table) DrawModificationTable();

  if (!SheetSwitchOn(kSheetLogoOff) && BlockDevice()) {
    CadSetLayer(kLayerSheetFrame);
    if (kind == kTitleIso7200Fig1)
      InsertUserBlock("logo_1", 2, 4, 0.7L, 0.9L);
    else if (kind == kTitleIso7200Fig2)
      InsertUserBlock("logo_1", 3, 4, 1.75L, 1.75L);
    else
      InsertUserBlock("logo_1", 57, 5, 1, 1);
  }
  if (SheetSwitchOn(kHeadBlocksOn) && BlockDevice()) {
    const Real dy =
        table ? (std::min<int32_t>(8, foundation::CurrentProject().DrawingInfoData.ModificationCount) + 1) * 3.5L : Real{0};
    Real y = 38.25L;
    if (kind == kTitleIso7200Fig1) y = dy + 27;
    if (kind == kTitleIso7200Fig2) y = dy + 36;
    if (kind == kTitleDin6771) y = 55.25L;
    InsertUserBlock("head_0", 0, y, 1, 1);
    if (format == kSheetA4) InsertUserBlock("head_4", 0, y, 1, 1);
    if (a3) InsertUserBlock("head_3", 0, y, 1, 1);
  }
  if (SheetSwitchOn(kInsertBlocksOn) && BlockDevice()) {
    InsertUserBlock("insert_0", 0, 0, 1, 1);
    if (format == kSheetA4) InsertUserBlock("insert_4", 0, 0, 1, 1);
    if (a3) InsertUserBlock("insert_3", 0, 0, 1, 1);
  }
  graphics::CadSetOrigin(0, 0);
}

void DrawProtectionNotice(SheetFormat format) {
  if (SheetSwitchOn(kSheetNoticeOff)) return;
  if (format != kSheetA3 && format != kSheetA4) return;
  static const char* const kLines[] = {
      "Copying of this document and giving it to other and the use",
      "or communication of the contents therof, are forbidden with-",
      "out express authority. Offenders are liable to the payment",
      "of damages. All rights are reserved in the event of the grant",
      "of a patent or the registration of a utility model or design.",
  };
  Real x0 = format == kSheetA3 ? 3 : 4;
  if (WideBorder()) x0 = SheetSwitchOn(kSheetZoneGridOff) ? 4 : 3;
  CadSetLayer(kLayerSheetEdge);
  Style(1.8L, 1.5L, 90);
  for (int i = 0; i < 5; ++i) CadText(kLines[i], x0 + 2.7L * i, 10);
  Style(1.8L, 1.5L, 0);
}

void DrawZoneGrid(int32_t columns, int32_t rows, Real x1, Real y1, Real x2, Real y2, Real w) {
  CadSetLayer(kLayerSheetEdge);
  if (!SheetSwitchOn(kSheetZoneGridOff) && columns > 0 && rows > 0) {
    CadRectangle(x1 - w, y1 - w, x2 + w, y2 + w);
    const Real cw = (x2 - x1) / columns, rh = (y2 - y1) / rows;
    Style(w / 2, 0.375L * w);
    for (int32_t i = 0; i <= columns; ++i) {
      const Real x = x1 + i * cw;
      CadVLine(x, y2, w);
      CadVLine(x, y1, -w);
      if (i < columns) {
        CadText(std::to_string(i + 1), x + cw / 2, y2 + 0.25L * w);
        CadText(std::to_string(i + 1), x + cw / 2, y1 - 0.75L * w);
      }
    }
    for (int32_t j = 0; j <= rows; ++j) {
      const Real y = y1 + j * rh;
      CadHLine(x1, y, -w);
      CadHLine(x2, y, w);
      if (j < rows) {
        const std::string letter(1, static_cast<char>('A' + j));
        CadText(letter, x1 - 0.75L * w, y + rh / 2);
        CadText(letter, x2 + 0.25L * w, y + rh / 2);
      }
    }
  }
  if (SheetSwitchOn(kSheetScaleOff)) return;
  auto tick = [](int g) { return g % 10 == 0 ? Real{3} : g % 10 == 5 ? Real{2.25L} : Real{1.5L}; };
  Style(1.5L, 1.125L);
  const int gMax = static_cast<int>(std::nearbyint(x2 - x1));
  for (int g = 0; g <= gMax; ++g) {
    CadVLine(x1 + g, y2 + w, tick(g));
    if (g % 10 == 0) {
      const std::string s = std::to_string(g);
      CadText(s, x1 + g - 0.5625L * s.size(), y2 + w + 3.6L);
    }
  }
  Style(1.5L, 1.125L, 90);
  const int hMax = static_cast<int>(std::nearbyint(y2 - y1));
  for (int h = 0; h <= hMax; ++h) {
    CadHLine(x2 + w, y1 + h, tick(h));
    if (h % 10 == 0) {
      const std::string s = std::to_string(h);
      CadText(s, x2 + w + 4.8L, y1 + h - 0.5625L * s.size());
    }
  }
  Style(1.5L, 1.125L, 0);
}

void DrawSheetFrame(SheetFormat format, const std::string& titleIn, const std::string& supplementIn,
                    const std::string& numberIn) {
  const std::string title = SlashIsEmpty(titleIn), supplement = SlashIsEmpty(supplementIn);
  const std::string number = SlashIsEmpty(numberIn);
  if (format == kSheetA3) graphics::PrintSettings.DrawingKind = 3;
  if (format == kSheetA4) graphics::PrintSettings.DrawingKind = 2;
  if (SheetSwitchOn(kSheetHeaderOff) || CurrentCalc().AbortFlag) return;

  CadSetLayer(kLayerSheetFrame);
  if (WideBorder()) {
    switch (format) {
      case kSheetA1:
        CadRectangle(20, 10, 831, 574);
        break;
      case kSheetA2:
        CadRectangle(20, 10, 584, 400);
        break;
      case kSheetA3:
        CadRectangle(20, 10, 410, 287);
        break;
      case kSheetA4:
        CadRectangle(20, 10, 200, 287);
        break;
    }
  } else if (format == kSheetA3) {
    CadRectangle(15, 5, 415, 292);
  } else if (format == kSheetA4) {
    CadRectangle(17.9L, 5, 205.1L, 292);
  }
  CadSetLayer(kLayerSheetEdge);
  switch (format) {
    case kSheetA1:
      CadRectangle(0, 0, 841, 594);
      break;
    case kSheetA2:
      CadRectangle(0, 0, 594, 420);
      break;
    case kSheetA3:
      CadRectangle(0, 0, 420, 297);
      break;
    case kSheetA4:
      CadRectangle(0, 0, 210, 297);
      break;
  }
  DrawTitleBlock(format, title, supplement, number);
  DrawProtectionNotice(format);

  const auto& info = foundation::CurrentProject().DrawingInfoData;
  const int32_t mode = info.DrawingTextMode;
  const bool texts =
      info.DrawingTextCount > 0 && ((format == kSheetA4 && (mode == 0 || mode == 2)) ||
                                    (format == kSheetA3 && (mode == 1 || mode == 2)));
  if (texts) {
    const int32_t count = std::min<int32_t>(info.DrawingTextCount, project::kMaxDrawingTexts);
    for (int32_t i = 1; i <= count; ++i) {
      const project::ZeichTextRecord& t = info.DrawingTexts[i];
      if (t.H > 0) Style(t.H, 0.8L * t.H, t.Phi);
      CadText(t.Text, t.X, t.Y);
    }
  }
  if (IsoKind(foundation::CurrentProject().TitleBlockKind) && WinConfig.Iso7200Border == 1) {
    if (format == kSheetA3) DrawZoneGrid(8, 6, 20, 10, 410, 287, 4);
    if (format == kSheetA4) DrawZoneGrid(4, 6, 20, 10, 200, 287, 4);
  }
  CadSetLayer(kLayerSheetEdge);
  Style(1.5L, 1.2L);
  if (!SheetSwitchOn(kSheetFileNameOff))
    CadText(foundation::ShortenMiddle(graphics::CurrentDataFileLabel(), 150), 20, 1);
  if (!SheetSwitchOn(kSheetDateOff) && (format == kSheetA3 || format == kSheetA4))
    CadText(foundation::GetTodayText() + " " + foundation::GetTimeText(),
            format == kSheetA4 ? 186 : 395, 1);
  // The program's title line stands on the sheet, upright in the left margin above the protection
  // notice (the top margin holds the zone grid's scale in the 10 mm layouts).
  CadSetLayer(kLayerSheetFrame);
  const std::string titleLine =
      "VELDRAN   " + ProgramState.ProductName + "  V" + ProgramState.ProgramVersion;
  if (!SheetSwitchOn(kSheetTitleLineOff) && (format == kSheetA3 || format == kSheetA4)) {
    Style(3.5L, 3.0L, 90);
    CadText(titleLine, 13.5L, 110);
  }
  Style(3.5L, 3.0L);
  if (!SheetSwitchOn(kSheetTitleLineOff) && format != kSheetA3 && format != kSheetA4)
    CadText(titleLine, 1, 300);
}

Real NiceStep(Real x) {
  if (!(x > 0) || !std::isfinite(static_cast<double>(x))) return 1;
  Real p = std::pow(10.0L, std::floor(std::log10(x)));
  // Rounding of log10 near a power of ten: keep p within (x/10, x].
  if (p > x) p /= 10;
  if (p * 10 <= x) p *= 10;
  const Real m = x / p;
  if (m >= 5) return 5 * p;
  if (m >= 2) return 2 * p;
  return p;
}

std::string ScaleText(Real m) {
  if (m >= 1) return "M " + foundation::RealStr(m) + ":1";
  if (!(m > 0)) return "M 1:1";
  return "M 1:" + foundation::RealStr(1 / m);
}

void DrawLengthLine(const std::string& label, Real x) {
  std::string value;
  if (WinConfig.UnitSystem == 1) {
    value = foundation::RealStr(x / 25.4L) + " in";  // four significant digits
  } else {
    const Real ax = std::fabs(x);
    value =
        (ax >= 1 || ax < 0.001L ? foundation::RealStr(x) : foundation::RealStrDec(x, 3)) + " mm";
  }
  graphics::CadTextLine(label + " = " + foundation::TrimBlanks(value));
}

void DrawValueLine(const std::string& label, Real x) {
  graphics::CadTextLine(label + " = " + foundation::TrimBlanks(foundation::RealStr(x)));
}

void DrawEllipseArc(Real xc, Real yc, Real start, Real end, Real r, Real sx, Real sy, Real step) {
  if (r == 0 || !(step > 0)) return;
  constexpr Real kDeg = 3.14159265358979323846264338327950288L / 180;
  auto vertex = [&](Real t) {
    graphics::CadVertex(xc + sx * r * std::cos(t * kDeg), yc + sy * r * std::sin(t * kDeg), 0);
  };
  graphics::CadBeginPolyline(0);
  // Steps by index, so that rounding neither adds nor drops a vertex; bounded like chords.
  const long steps =
      std::min<long>(graphics::kMaxChords, static_cast<long>(std::ceil((end - start) / step)));
  for (long i = 0; i < steps; ++i) {
    const Real t = start + i * step;
    if (t >= end) break;
    vertex(t);
  }
  vertex(end);
  graphics::CadEndPolyline();
}

}  // namespace qir8::drawings
