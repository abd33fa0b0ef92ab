#include "drawings/mesh_animation.h"

#include <algorithm>
#include <cstdlib>

#include "drawings/tooth_contact.h"
#include "drawings/tooth_profile.h"
#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad.h"
#include "graphics/display_list.h"
#include "graphics/screen_draw.h"
#include "kernel/document.h"
#include "kernel/drawing_values.h"
#include "kernel/gear_records.h"

namespace qir8::drawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

namespace {

// Gives the point count and fillet resolution back on every way out.
class KeptResolution {
 public:
  KeptResolution() : points_(Doc().PairWorkData.InvolutePointCount), fillet_(Doc().PairWorkData.FilletResolution) {}
  ~KeptResolution() {
    Doc().PairWorkData.InvolutePointCount = points_;
    Doc().PairWorkData.FilletResolution = fillet_;
  }
  KeptResolution(const KeptResolution&) = delete;
  KeptResolution& operator=(const KeptResolution&) = delete;

 private:
  int32_t points_, fillet_;
};

}  // namespace

void AnimateMesh() {
  auto& w = Doc().PairWorkData;
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  KeptResolution kept;
  w.InvolutePointCount = 8;
  const int32_t z1 = std::max(1, std::abs(w.z[1]));

  foundation::UserDialogs::MeshAnimationForm form;
  form.start = foundation::RealStr(360.0L / z1);
  form.end = foundation::RealStr(-360.0L / z1);
  form.angleA = w.DrawAngleA;
  form.angleC = w.DrawChordAngle1;
  form.angleE = w.DrawAngleE;
  form.zPinion = w.z[1];
  if (!foundation::Dialogs().MeshAnimationDialog(&form)) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  graphics::GraphWindowModel().SingleStep = form.singleStep;
  const int32_t n = std::clamp(foundation::TextToInt(form.steps), 2, 1000);
  // A negative pause would mean nothing to the replay: no pause.
  const int pause = std::max(0, static_cast<int>(foundation::TextToInt(form.pauseMs)));
  const Real start = foundation::TextToReal(form.start), end = foundation::TextToReal(form.end);

  w.FilletResolution = w.InvolutePointCount + 8;
  kernel::CalcDrawingValues();
  kernel::CalcToothDrawingGeometry(w.xeMean);

  graphics::CadBeginOutput(graphics::kDeviceScreen);
  if (CurrentCalc().AbortFlag) return;
  const Real W = ContactViewHalfWidth(), Y1 = ContactViewBottom(), Y2 = ContactViewTop();
  graphics::CadSetLayer(0);
  graphics::CadBeginDrawing(-W - 1, Y1 - 0.48L * W, W + 1, Y2, w.b[1]);
  graphics::CadTables(0);
  graphics::CadBeginBlocks();
  for (int gear = 1; gear <= 2; ++gear) {
    graphics::CadBeginBlock("EVOLV" + std::to_string(gear));
    DrawToothProfile(gear, false);
    graphics::CadEndBlock();
  }
  if (CurrentCalc().AbortFlag) {
    graphics::CadEndSection();
    graphics::CadEndOutput();
    graphics::ScreenDraw.ArrowCursor();
    foundation::ShowErrorBox("file write error  -  temporary path !");
    foundation::AddCalcMessage(foundation::MessageSeverity::Error, "file write error  -  temporary path !");
    return;
  }
  graphics::CadEndSection();
  const Real step = (end - start) / (n + 1);
  Real phi = start;
  graphics::CadBeginEntities();
  DrawToothContact(true, W, Y1, Y2, phi);
  // The teeth move inside the picture's frame, above the legend, and never over it.
  graphics::ScreenDraw.FrameArea(-W, Y1, W, Y2);
  for (int32_t i = 0; i <= n && !CurrentCalc().AbortFlag; ++i) {
    DrawToothContact(false, W, Y1, Y2, phi);
    graphics::CadPause(pause);
    graphics::CadSetDrawMode(2);
    graphics::CadSetLayer(0);
    DrawToothContact(false, W, Y1, Y2, phi);
    graphics::CadSetDrawMode(0);
    phi = start + (i + 1) * step;
  }
  DrawToothContact(false, W, Y1, Y2, phi);
  graphics::CadEndSection();
  graphics::CadEndOutput();
  graphics::ScreenDraw.ArrowCursor();
}

}  // namespace qir8::drawings
