// The animation of the planetary set: every member turns by the angle its speed in the current
// drive gives while the carrier carries the planet pairs round. All frames are recorded at once
// into the graphics window's display list (frame, pause record, the frame again in erase mode, next
// frame ...); the window's replay makes the picture move. Mode 1 is the schematic, mode 2 the
// wheels with their real teeth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/numeric.h"

namespace qir8::setdrawings {

using foundation::Real;

inline constexpr uint16_t kAnimationSchematic = 1, kAnimationTeeth = 2;
inline constexpr int32_t kAnimationMinSteps = 2, kAnimationMaxSteps = 100000;

// Upper bound of the display list while recording, in records and polyline points together
// (records of 72 bytes, points of 16: at most about 860 MB), above what the step presets need for
// rings of up to 120 teeth. The recording ends after the last whole frame below it.
inline constexpr size_t kAnimationRecordBound = 12000000;

// The texts the animation dialog opens with: number of steps, total drive angle in degrees, pause
// per frame in ms. The schematic keeps the dialog's own steps; with teeth the steps follow the
// ring gear's tooth count zH (stored negative): the more teeth, the fewer steps.
struct AnimationPresets {
  std::string Steps = "180";
  std::string TotalAngle = "360";
  std::string PauseMs = "40";
};
AnimationPresets AnimationDialogPresets(uint16_t mode, int32_t zH);

// What the user answered: the three texts, the single-step switch, or Cancel.
struct AnimationAnswers {
  bool Cancelled = false;
  std::string Steps;
  std::string TotalAngle;
  std::string PauseMs;
  bool SingleStep = false;
};

// The answers read: steps limited to 2 .. 100000 (a text that is no number counts as 0), the total
// angle in radians (0 for a text that is no number), the pause in ms (not below 0).
struct AnimationRun {
  int32_t Steps = kAnimationMinSteps;
  Real TotalAngle = 0;
  int32_t PauseMs = 0;
  bool SingleStep = false;
};
AnimationRun ReadAnimationAnswers(const AnimationAnswers& answers);

// Tooth-drawing settings of the pair data that the animation changes for its run.
struct ToothDrawingSettings {
  int32_t InvolutePoints = 0;
  int32_t FilletResolution = 0;
  uint16_t Configuration = 0;
  friend bool operator==(const ToothDrawingSettings&, const ToothDrawingSettings&) = default;
};
// The settings for the run: coarser tooth outlines for a ring of more than 20 teeth.
ToothDrawingSettings AnimationToothSettings(int32_t zH);

// Member angles (radians) of Si, Pi, Pe, H, the carrier and Se.
struct MemberAngles {
  Real Si = 0, Pi = 0, Pe = 0, H = 0, C = 0, Se = 0;
};
// The angles of all members when the input member of the drive has turned by phi: each member X
// turns by phi * nX / nInput with the speeds of the last set calculation, the planets with their
// speeds relative to the housing. False, with the angles untouched, when the input member is none
// of Si, C, H, Se or stands still.
bool AnimationFrameAngles(Real phi, MemberAngles* angles);

// Records the animation for the dialog's answers into the display list of the graphics window
// (the screen drawing is emptied first). Recalculates the set; under FatalFlag shows the message
// browser and records nothing; Cancel records nothing. An input member at rest gives one
// "Warning: " message and a still picture; a recording that would pass recordBound (records and
// polyline points) ends after the last whole frame with a "Warning: " naming the steps drawn. The
// tooth-drawing settings of the pair data are as before on every path.
void RecordPlanetAnimation(uint16_t mode, const AnimationAnswers& answers,
                           size_t recordBound = kAnimationRecordBound);

// The whole command: under FatalFlag the message browser and nothing else; otherwise the screen
// drawing is emptied, ask shows the animation dialog with the presets of the mode and the current
// ring and returns the answers, and the animation is recorded for them.
void AnimatePlanetarySet(uint16_t mode,
                         const std::function<AnimationAnswers(const AnimationPresets&)>& ask);

// The animation dialog of the installed UserDialogs (TForm_qir5ani in the window, the presets
// headless) opened with the presets; its texts and switch, or Cancel.
AnimationAnswers AskAnimationDialog(const AnimationPresets& presets);
// The menu command: AnimatePlanetarySet asking through AskAnimationDialog.
void AnimatePlanetarySet(uint16_t mode);

}  // namespace qir8::setdrawings
