#include "shell/menu_slots.h"

#include "drawings/documentation_commands.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"

namespace qir8::shell {

MenuSlots MainMenuSlots;
std::string CurrentCommandCaption;

void NotAvailableYet(const std::string& caption) {
  foundation::ShowNoticeBox((caption.empty() ? std::string("This command") : caption) +
                            ": not available yet");
  foundation::CurrentCalc().AbortFlag = 1;
}

void ClearMenuSlots() { MainMenuSlots = MenuSlots{}; }

void RegisterBuiltInSlots(MenuSlots& menu) {
  menu.ShowDrawingInfoDialog = [] { drawings::ShowDrawingInfoDialog(); };
  menu.ChangesMenu = [](uint16_t action) { drawings::ChangesMenu(action); };
  menu.ShowDocumentLinksDialog = [] { drawings::ShowDocumentLinksDialog(); };
}

}  // namespace qir8::shell
