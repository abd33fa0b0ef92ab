#include "graphics/aus_tabelle.h"

#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "graphics/cad.h"

namespace qir8::graphics {

void TAusTabelle::Init(Real x0, Real y, Real height, Real w1, Real w2, Real w3, Real w4, Real w5, Real w6,
                       Real w7, const std::string& t1, const std::string& t2, const std::string& t3,
                       const std::string& t4, const std::string& t5, const std::string& t6,
                       const std::string& t7) {
  InitMode(0, x0, y, height, w1, w2, w3, w4, w5, w6, w7, t1, t2, t3, t4, t5, t6, t7);
}

void TAusTabelle::InitMode(int m, Real x0, Real y, Real height, Real w1, Real w2, Real w3, Real w4,
                           Real w5, Real w6, Real w7, const std::string& t1, const std::string& t2,
                           const std::string& t3, const std::string& t4, const std::string& t5,
                           const std::string& t6, const std::string& t7) {
  mode = m;
  firstBoundary = mode == 1 ? 2 : 1;
  const Real w[8] = {0, w1, w2, w3, w4, w5, w6, w7};
  x[1] = mode == 1 ? x0 - 0.9L * height * w1 : x0;
  for (int k = 1; k <= 7; ++k) x[k + 1] = x[k] + 0.9L * height * w[k];
  texts = {"", t1, t2, t3, t4, t5, t6, t7};
  h = height;
  rowHeight = 2 * height;
  top = y;
  lineY = y - 2 * height;
  textY = y - 1.5L * height;
  lastBoundary = 8;
  for (int k = 2; k <= 8; ++k)
    if (x[k] == x[k - 1]) {
      lastBoundary = k - 1;
      break;
    }
  if (lastBoundary < 2) lastBoundary = 2;
  lineFlag = separatorFlag = true;
  CadSetLayer(17);
  CadRectangle(x[firstBoundary], y, x[lastBoundary], y - 2 * height);
  // The head row's left side: in mode 1 column 1 is not drawn, so neither is its boundary (a line
  // left of the table, off the sheet where the table stands near its edge).
  CadLine(x[firstBoundary], y, x[firstBoundary], y - 2 * height);
  CadLine(x[lastBoundary], y, x[lastBoundary], y - 2 * height);
  CadSetTextStyle(2, 0, height, 0.75L * height);
  bool any = false;
  for (int k = 1; k <= 7; ++k) any = any || !texts[k].empty();
  if (any) WriteRowTexts();
}

void TAusTabelle::WriteRowTexts(int spanColumn) {
  CadSetLayer(18);
  for (int k = firstBoundary; k <= lastBoundary - 1; ++k) {
    Real at = k == spanColumn ? (x[k] + x[k + 1]) / 2 : x[k];
    CadText(" " + texts[k], at, textY);
  }
  lineY -= rowHeight;
  textY -= rowHeight;
}

void TAusTabelle::Row(int skipBoundary, int spanColumn) {
  CadSetLayer(17);
  if (lineFlag) CadLine(x[firstBoundary], lineY, x[lastBoundary], lineY);
  for (int k = firstBoundary; k <= lastBoundary; ++k) {
    bool edge = k == firstBoundary || k == lastBoundary;
    if (k == skipBoundary && !edge) continue;
    if (separatorFlag || edge) CadLine(x[k], lineY, x[k], lineY + 2 * h);
  }
  WriteRowTexts(spanColumn);
}

void TAusTabelle::AddRow(const std::string& c1, const std::string& c2, const std::string& c3,
                         const std::string& c4, const std::string& c5, const std::string& c6,
                         const std::string& c7) {
  texts = {"", c1, c2, c3, c4, c5, c6, c7};
  Row(0, 0);
}

void TAusTabelle::AddRowSpan23(const std::string& c1, const std::string& c2) {
  texts = {"", c1, c2, "", "", "", "", ""};
  Row(3, 2);
}

void TAusTabelle::AddRowSpan34(const std::string& c1, const std::string& c2, const std::string& c3) {
  texts = {"", c1, c2, c3, "", "", "", ""};
  Row(4, 3);
}

void TAusTabelle::AddRowCheck(const std::string& c1, char answer) {
  bool yes = answer == 'J' || answer == 'Y' || answer == 'j' || answer == 'y';
  AddRow(c1, yes ? "X" : "-");
}

void TAusTabelle::SetTextWidth(Real w) { CadSetTextStyle(2, 0, h, w); }

void DrawMessageTable(int widthChars, Real x, Real y, Real h, Real maxHeight) {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  if (widthChars == 0) widthChars = 31;
  const int count = list.Count;
  if (count > 1 && maxHeight > 0.1L) h = std::min(h, maxHeight / (count + 1) / 2);
  if (count < 1) return;
  TAusTabelle table;
  table.Init(x, y, h, widthChars, 0, 0, 0, 0, 0, 0, "error messages");
  for (int i = 1; i <= count; ++i) table.AddRow(list.Texts[i]);
  table.Done();
}

}  // namespace qir8::graphics
