#include "shell/qt/project_table_loader.h"

#include "kernel/document.h"
#include "foundation/program_state.h"
#include "project/project_file.h"

namespace qir8::shell {

using foundation::CurrentCalc;
using foundation::ProgramState;

bool ReadProjectRow(const std::string& path, ProjectRowValues* values) {
  // The row is read into a copy of the document: the open project stays as it is.
  kernel::Document copy = kernel::Doc();
  kernel::DocumentScope scope(copy);
  const uint8_t errorBoxes = ProgramState.ErrorBoxSwitch;
  CurrentCalc().AbortFlag = 0;
  ProgramState.ErrorBoxSwitch = 0;  // a refused file is shown by its row, not by a box
  project::LoadProjectFile(path);
  ProgramState.ErrorBoxSwitch = errorBoxes;
  const bool loaded = CurrentCalc().AbortFlag == 0;
  if (loaded) *values = ProjectRowValuesFromProgramData();
  return loaded;
}

}  // namespace qir8::shell
