#include "foundation/table_engine_user.h"

#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"

namespace qir8::foundation {

void ShowTableEngineError(const std::string& message) {
  CurrentCalc().AbortFlag = 1;
  Dialogs().ShowMessage(MessageKind::Error, "DBF engine error", message);
}

int ShowTableEngineMessage(const std::string& text, const std::string& caption, uint16_t style) {
  const uint16_t icon = style & 0xF0;
  const MessageKind kind = icon == 0x10   ? MessageKind::Error
                           : icon == 0x30 ? MessageKind::Warning
                                          : MessageKind::Info;
  Dialogs().ShowMessage(kind, caption.substr(0, 255), text.substr(0, 255));
  return 1;
}

bool ConfirmTableEngineAction(const std::string& question) {
  return Dialogs().AskYesNo(question, 'J') == 'J';
}

void CancelTableEngineAction() { CurrentCalc().AbortFlag = 1; }

}  // namespace qir8::foundation
