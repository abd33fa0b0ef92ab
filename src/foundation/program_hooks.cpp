/*
 * Forwards calls from headless code to the std::function members of ProgramHooks, read anew on
 * each call, so a hook set or cleared later counts from the next call on.
 */
#include "foundation/program_hooks.h"

#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"

namespace qir8::foundation {

ProgramHooksRecord ProgramHooks;

namespace {

void NotAvailable(const std::string& name) {
  ShowNoticeBox(name + ": not available yet");
  // Set after the notice call, so nothing done during that call can undo it.
  CurrentCalc().AbortFlag = 1;
}

}  // namespace

void RedrawQuickView() {
  if (ProgramHooks.RedrawQuickView)
    ProgramHooks.RedrawQuickView();
  else
    NotAvailable("Quick view");
}

void ShowHelpPictureFile(const std::string& pltPath) {
  if (ProgramHooks.ShowHelpPicture)
    ProgramHooks.ShowHelpPicture(pltPath);
  else
    NotAvailable("Help picture");
}

void AuxImagesMenu() {
  if (ProgramHooks.AuxImagesMenu)
    ProgramHooks.AuxImagesMenu();
  else
    NotAvailable("Auxiliary images");
}

void SetHourglassCursor() {
  if (ProgramHooks.PushWaitCursor) ProgramHooks.PushWaitCursor();
}

void SetArrowCursor() {
  if (ProgramHooks.ClearWaitCursor) ProgramHooks.ClearWaitCursor();
}

void ResetCursor() { SetArrowCursor(); }

bool RunCheckedStore(const std::function<bool()>& store) {
  // An empty store would throw std::bad_function_call when run directly; FormDialog tests its
  // store before calling here.
  return ProgramHooks.CheckedStore ? ProgramHooks.CheckedStore(store) : store();
}

void ClearProgramHooks() { ProgramHooks = ProgramHooksRecord{}; }

}  // namespace qir8::foundation
