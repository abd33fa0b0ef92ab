#include "foundation/generic_dialogs.h"
#include "foundation/menu_texts.h"
#include "foundation/program_state.h"

namespace qir8::foundation {

void ResetFoundationRecords() {
  ResetProgramSettings();
  CurrentProject() = ProjectRecord{};  // the open document's project: no file, no comments, unmodified
  for (auto& caption : MenuCaptions) caption.clear();
  SetCommonMenuTexts(kLanguageEnglish);
  CurrentHelpNumber = 0;
  AskOverwrite = 1;
}

}  // namespace qir8::foundation
