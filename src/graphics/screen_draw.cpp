#include "graphics/screen_draw.h"

#include <fstream>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::CurrentCalc;

TScreenDraw ScreenDraw;

namespace {
GraphWindowModelType& W() { return GraphWindowModel(); }
}  // namespace

void TScreenDraw::Init() { GraphWindowState.DisplayList.Clear(); }
void TScreenDraw::Done() { GraphWindowState.DisplayList.Clear(); }
void TScreenDraw::Clear() { W().Clear(); }

void TScreenDraw::SetWindow(bool isotropic, bool border, Real vx1, Real vy1, Real vx2, Real vy2,
                            Real wx1, Real wy1, Real wx2, Real wy2) {
  W().SetWindow(isotropic, border, vx1, vy1, vx2, vy2, wx1, wy1, wx2, wy2);
}

void TScreenDraw::Header(Real x1, Real y1, Real x2, Real y2) { W().Header(x1, y1, x2, y2); }
void TScreenDraw::ClearViewPort() { W().ClearViewPort(); }
void TScreenDraw::Circle(Real x, Real y, Real r) { W().circle(x, y, r); }
void TScreenDraw::Line(Real x1, Real y1, Real x2, Real y2) { W().line(x1, y1, x2, y2); }
void TScreenDraw::Polyline(const Real* xy, size_t n) { W().polyline(xy, n); }
void TScreenDraw::Arc(Real cx, Real cy, Real a1, Real a2, Real r) { W().Arc(cx, cy, a1, a2, r); }

void TScreenDraw::Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  W().Solid(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TScreenDraw::OutText(const std::string& s, Real x, Real y) {
  W().OutTextXY(foundation::ToScreenText(s), x, y);
}

void TScreenDraw::SetColor(int n) { W().SetColor(n); }
void TScreenDraw::SetCadColor(int n) { SetColor(CadColorToPalette(n)); }
void TScreenDraw::SetLineStyle(uint16_t style) { W().SetLineStyle(style); }

void TScreenDraw::SetTextStyle(int font, Real angle, Real height, Real width) {
  W().SetTextStyle(font, angle, height, width);
}

void TScreenDraw::FrameArea(Real x1, Real y1, Real x2, Real y2) { W().FrameArea(x1, y1, x2, y2); }

void TScreenDraw::Logo() { W().DrawVeldranLogo(); }

void TScreenDraw::Message(const std::string& s) {
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "", s);
}

void TScreenDraw::CheckFile(const std::string& fileName) {
  std::ifstream in(foundation::NativePath(fileName), std::ios::binary);
  if (in) return;
  std::string name;
  for (char c : fileName)
    if (c != ' ') name += c;
  Message(name + " not found !");
  CurrentCalc().AbortFlag = 1;
}

void TScreenDraw::WaitCursor() {
  if (W().SetCursor) W().SetCursor(true);
}

void TScreenDraw::ArrowCursor() {
  if (W().SetCursor) W().SetCursor(false);
}

int CadColorToPalette(int n) {
  int b = n & 0xFF;
  if (b > 16) b &= 0x0F;
  static const int kTable[8] = {0, 12, 14, 10, 11, 9, 13, 15};
  if (b <= 7) return kTable[b];
  if (b <= 15) return b - 7;
  return 16;
}

std::string CurrentDataFileLabel() {
  if (foundation::CurrentProject().CurrentFileName.empty()) return "";
  if (ProgramState.PathInFileName) return foundation::CurrentProject().CurrentFileName;
  return foundation::AddBackslash(ProgramState.DataDir) + foundation::CurrentProject().CurrentFileName + "." +
         ProgramState.DataFileExt;
}

}  // namespace qir8::graphics
