#include "shell/qt/project_table_loader.h"

#include "kernel/document.h"
#include "project/doc_data.h"
#include "foundation/calc_messages.h"
#include "foundation/program_state.h"
#include "project/project_file.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"

namespace qir8::shell {

namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

// Everything loading and calculating a project may change.
struct ProgramProject {
  kernel::GearSetDataRecord gsd = kernel::Doc().GearSetData;
  kernel::qir1type gs = kernel::Doc().GearSet;
  kernel::PairWorkRecord pw = kernel::Doc().PairWorkData;
  kernel::PairOperatingRecord po = kernel::Doc().PairOperatingData;
  kernel::PlanetBearingBlock bearings = kernel::Doc().PlanetBearingData;
  project::DrawingInfoRecord info = project::DrawingInfoData;
  project::DocumentLinkRecord links = project::DocumentLinkData;
  foundation::CalcMessageListRecord messages = foundation::CurrentCalc().CalcMessageList;
  std::array<std::string, 4> comments = ProgramState.CommentLines;
  uint8_t mathOff = WinConfig.MathMessagesOff;
  int32_t titleBlockKind = WinConfig.TitleBlockKind;
  uint8_t abort = CurrentCalc().AbortFlag, fatal = CurrentCalc().FatalFlag;
  uint8_t errorBoxes = ProgramState.ErrorBoxSwitch;

  void Restore() const {
    kernel::Doc().GearSetData = gsd;
    kernel::Doc().GearSet = gs;
    kernel::Doc().PairWorkData = pw;
    kernel::Doc().PairOperatingData = po;
    kernel::Doc().PlanetBearingData = bearings;
    project::DrawingInfoData = info;
    project::DocumentLinkData = links;
    foundation::CurrentCalc().CalcMessageList = messages;
    ProgramState.CommentLines = comments;
    WinConfig.MathMessagesOff = mathOff;
    WinConfig.TitleBlockKind = titleBlockKind;
    CurrentCalc().AbortFlag = abort;
    CurrentCalc().FatalFlag = fatal;
    ProgramState.ErrorBoxSwitch = errorBoxes;
  }
};

}  // namespace

bool ReadProjectRow(const std::string& path, ProjectRowValues* values) {
  const ProgramProject saved;
  CurrentCalc().AbortFlag = 0;
  ProgramState.ErrorBoxSwitch = 0;  // a refused file is shown by its row, not by a box
  project::LoadProjectFile(path);
  const bool loaded = CurrentCalc().AbortFlag == 0;
  if (loaded) *values = ProjectRowValuesFromProgramData();
  saved.Restore();
  return loaded;
}

}  // namespace qir8::shell
