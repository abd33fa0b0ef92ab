#include "setdrawings/set_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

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
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "setdrawings/kinematic_text.h"
#include "setdrawings/planetary_pictures.h"
#include "setdrawings/set_wheels.h"

namespace qir8::setdrawings {

using foundation::ProgramState;
using foundation::CurrentCalc;
using kernel::Doc;

namespace {

void ApplyToothSettings(const ToothDrawingSettings& s) {
  Doc().PairWorkData.InvolutePointCount = s.InvolutePoints;
  Doc().PairWorkData.FilletResolution = s.FilletResolution;
  Doc().PairWorkData.DrawingConfiguration = s.Configuration;
}

void DrawFrame(uint16_t mode, const MemberAngles& a) {
  if (mode == kAnimationSchematic) {
    DrawPlanetSchematic(a.Si, a.Pi, a.Pe, a.H, a.C, a.Se);
  } else {
    const Real k = 180 / std::numbers::pi_v<Real>;
    DrawPlanetWheels(0, a.Si * k, a.Pi * k, a.Pe * k, a.H * k, a.C * k, a.Se * k);
  }
}

Real Finite(Real x) { return std::isfinite(x) ? x : 0; }

// The frames of the recording on the display list; what it has to say into notices.
void RecordFrames(uint16_t mode, const AnimationRun& run, size_t recordBound, std::vector<std::string>* notices);

}  // namespace

AnimationPresets AnimationDialogPresets(uint16_t mode, int32_t zH) {
  AnimationPresets p;
  if (mode != kAnimationTeeth) return p;
  p.PauseMs = "0";
  const int64_t k = -static_cast<int64_t>(zH) - 1;
  p.Steps = k >= 0 && k <= 19    ? "360"
            : k >= 20 && k <= 49 ? "180"
            : k >= 50 && k <= 98 ? "120"
                                 : "72";
  return p;
}

AnimationRun ReadAnimationAnswers(const AnimationAnswers& answers) {
  AnimationRun run;
  run.Steps = foundation::LimitInteger(kAnimationMinSteps, kAnimationMaxSteps,
                                       foundation::TextToInt(answers.Steps));
  run.TotalAngle = foundation::DegToRad(Finite(foundation::TextToReal(answers.TotalAngle)));
  run.PauseMs = std::max(0, foundation::TextToInt(answers.PauseMs));
  run.SingleStep = answers.SingleStep;
  return run;
}

ToothDrawingSettings AnimationToothSettings(int32_t zH) {
  const bool small = std::abs(static_cast<int64_t>(zH)) < 21;
  return {small ? 12 : 8, small ? 18 : 12, 1};
}

bool AnimationFrameAngles(Real phi, MemberAngles* a) {
  const auto& s = Doc().GearSetData;
  if (s.DriveIn < kernel::kShaftSi || s.DriveIn > kernel::kShaftSe) return false;
  const Real nIn = s.nShaft[static_cast<size_t>(s.DriveIn)];
  if (nIn == 0) return false;
  auto turn = [&](Real n) { return Finite(phi * n / nIn); };
  a->Si = turn(s.nShaft[kernel::kShaftSi]);
  a->C = turn(s.nShaft[kernel::kShaftC]);
  a->H = turn(s.nShaft[kernel::kShaftH]);
  a->Se = turn(s.nShaft[kernel::kShaftSe]);
  a->Pi = turn(s.nPi);
  a->Pe = turn(s.nPe);
  // The input member turns by phi itself, whatever rounding the quotient has.
  Real* input[] = {nullptr, &a->Si, &a->C, &a->H, &a->Se};
  *input[s.DriveIn] = phi;
  return true;
}

void RecordPlanetAnimation(uint16_t mode, const AnimationAnswers& answers, size_t recordBound) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  graphics::ScreenDraw.Clear();
  if (answers.Cancelled) return;
  const AnimationRun run = ReadAnimationAnswers(answers);
  graphics::GraphWindowModel().SingleStep = run.SingleStep;

  // The set is calculated with the animation's tooth settings on a copy of the document: the
  // program's set, its messages and the user's settings stay as they were. What the recording
  // has to say is said at its end.
  kernel::Document copy = Doc();
  std::vector<std::string> notices;
  {
    const kernel::DocumentScope scope(copy);
    ApplyToothSettings(AnimationToothSettings(Doc().GearSet.z[kernel::kMemberH]));
    kernel::CalcGearSet();
    if (CurrentCalc().FatalFlag) {
      foundation::ShowCalcMessages();
      return;
    }
    graphics::CadBeginOutput(graphics::kDeviceScreen, "PLANET");
    if (!CurrentCalc().AbortFlag) RecordFrames(mode, run, recordBound, &notices);
  }
  // A recording that could not begin is the command's failure.
  CurrentCalc().AbortFlag = copy.AbortFlag;
  for (const std::string& notice : notices) foundation::ShowNoticeBox(notice);
}

namespace {

void RecordFrames(uint16_t mode, const AnimationRun& run, size_t recordBound, std::vector<std::string>* notices) {
  // The wheels' frames hold the ring with its rim, which its block carries.
  const Real e = mode == kAnimationSchematic
                     ? std::fabs(Doc().GearSet.d[kernel::kMemberH]) / 2 + Doc().PairWorkData.mn
                     : 0.55L * std::max(std::fabs(Doc().GearSet.df[kernel::kMemberH]), RingRimDiameter());
  graphics::CadSetLayer(0);
  graphics::CadBeginDrawing(-e, -e, e, e, Doc().GearSet.b[kernel::kMemberH]);
  graphics::CadTables(mode == kAnimationSchematic ? 2 : 0);
  if (mode != kAnimationSchematic) {
    graphics::CadBeginBlocks();
    DefinePlanetWheelBlocks();
    graphics::CadEndSection();
  }
  graphics::CadBeginEntities();
  graphics::CadMoveTo(1.2L * e, 0.8L * e);
  graphics::CadSetTextStyle(0, 0, 0.03L * e, 0.02L * e);
  DrawKinematicTextBlock();
  if (mode != kAnimationSchematic && Doc().GearSetData.nControlled == 0)
    DrawPlanetWheels(0, 0, 0, 0, 0, 0, 0);
  // The frames move in the window's square, beside the text block, and never over it.
  graphics::ScreenDraw.FrameArea(-e, -e, e, e);

  const auto& list = graphics::GraphWindowState.DisplayList;
  const Real step = run.TotalAngle / run.Steps;
  MemberAngles angles;
  bool moving = true;
  for (int32_t i = 0; i <= run.Steps; ++i) {
    const Real phi = i * step;
    moving = AnimationFrameAngles(phi, &angles) && moving;
    const size_t before = list.Footprint();
    const size_t recordsBefore = list.size(), pointsBefore = list.PointCount();
    DrawFrame(mode, angles);
    graphics::CadPause(run.PauseMs);
    if (i == 0) {
      // Every frame is as large as the first: room for the whole recording at once (up to the
      // bound, shared by records and points as the frame shares them) instead of copying the list
      // each time it grows.
      const auto steps = static_cast<size_t>(run.Steps);
      size_t records = list.size() + (2 * (list.size() - recordsBefore) + 8) * steps;
      size_t points = list.PointCount() + 2 * (list.PointCount() - pointsBefore) * steps;
      if (records + points > recordBound) {
        const long double share = static_cast<long double>(recordBound) / (records + points);
        records = static_cast<size_t>(records * share);
        points = static_cast<size_t>(points * share);
      }
      graphics::GraphWindowState.DisplayList.Reserve(records, points);
    }
    if (i < run.Steps) {
      // The erase pass costs as much as the frame and the next frame as much again.
      const size_t frame = list.Footprint() - before;
      if (list.Footprint() + 2 * frame > recordBound) {
        notices->push_back("animation stopped after " + std::to_string(i) + " of " + std::to_string(run.Steps) +
                           " steps: more frames would not fit in memory");
        break;
      }
      graphics::CadSetDrawMode(2);
      graphics::CadSetLayer(0);
      DrawFrame(mode, angles);
    }
    graphics::CadSetDrawMode(0);
    graphics::CadSetLayer(0);
  }
  if (!moving)
    notices->push_back("the input member stands still: the animation shows the set at rest");
  graphics::CadSetDrawMode(0);
  graphics::CadEndSection();
  graphics::CadEndOutput();
}

}  // namespace

void AnimatePlanetarySet(uint16_t mode,
                         const std::function<AnimationAnswers(const AnimationPresets&)>& ask) {
  if (CurrentCalc().FatalFlag) {
    foundation::ShowCalcMessages();
    return;
  }
  graphics::ScreenDraw.Clear();
  const AnimationAnswers answers = ask(AnimationDialogPresets(mode, Doc().GearSet.z[kernel::kMemberH]));
  RecordPlanetAnimation(mode, answers);
}

AnimationAnswers AskAnimationDialog(const AnimationPresets& presets) {
  foundation::UserDialogs::SetAnimationForm form;
  form.steps = presets.Steps;
  form.maxAngle = presets.TotalAngle;
  form.pauseMs = presets.PauseMs;
  AnimationAnswers answers;
  if (!foundation::Dialogs().SetAnimationDialog(&form)) {
    CurrentCalc().AbortFlag = 1;
    answers.Cancelled = true;
    return answers;
  }
  answers.Steps = form.steps;
  answers.TotalAngle = form.maxAngle;
  answers.PauseMs = form.pauseMs;
  answers.SingleStep = form.singleStep;
  return answers;
}

void AnimatePlanetarySet(uint16_t mode) { AnimatePlanetarySet(mode, AskAnimationDialog); }

}  // namespace qir8::setdrawings
