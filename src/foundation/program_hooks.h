// Settable hooks through which headless foundation code reaches windows that other areas build
// (the graphics window's quick view and help picture, the auxiliary images menu, the cursor). The
// GUI fills them at start; an empty hook shows "<name>: not available yet" and sets AbortFlag, so
// that a command never ends silently as if it had run. Nothing here includes Qt.
#pragma once

#include <functional>
#include <string>

namespace qir8::foundation {

struct ProgramHooksRecord {
  // Redraws the quick view of the current gear set.
  std::function<void()> RedrawQuickView;
  // Shows the help picture: clears the graphics window's drawing and draws the HP-GL file (full
  // path) into it; an empty path only clears it.
  std::function<void(const std::string& pltPath)> ShowHelpPicture;
  // The auxiliary images menu.
  std::function<void()> AuxImagesMenu;
  // The wait cursor: Push shows it (calls stack), Clear removes every level.
  std::function<void()> PushWaitCursor;
  std::function<void()> ClearWaitCursor;
  // Runs a form's store (OK, Calc, a unit toggle) and tells whether what it stored stands: the
  // program keeps it only when a project file saved now would be read back without refusing a
  // value the store made an input. Empty: the store alone decides.
  std::function<bool(const std::function<bool()>& store)> CheckedStore;
};

extern ProgramHooksRecord ProgramHooks;

// Each runs its hook, or says "<name>: not available yet" and sets AbortFlag.
void RedrawQuickView();
void ShowHelpPictureFile(const std::string& pltPath);
void AuxImagesMenu();

// The hourglass for the whole program (stacks with every call); ResetCursor and SetArrowCursor
// bring back the arrow at once. Without a cursor hook both do nothing (batch runs).
void SetHourglassCursor();
void SetArrowCursor();
void ResetCursor();

// Runs store through the CheckedStore hook, or alone while it is empty.
bool RunCheckedStore(const std::function<bool()>& store);

// Restores every hook to empty (tests).
void ClearProgramHooks();

}  // namespace qir8::foundation
