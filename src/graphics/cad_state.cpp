#include "graphics/cad_state.h"

namespace qir8::graphics {

CadStateRecord CadState;
int ProgramParamCount = 0;

CadStateRecord::CadStateRecord() {
  CadLayerNames = {"0", "1", "2", "3", "4", "5"};
  CadLayerColors = {1, 2, 2, 2, 3, 1};
  CadLayerWidths = {3, 1, 1, 1, 2, 3};
  CadPenColors.fill(0);
  CadPenWidths.fill(0);
  for (int layer = 16; layer <= 31; ++layer) {
    CadPenColors[layer] = layer - 15;
    CadPenWidths[layer] = 1;
  }
  for (int i = 1; i <= kPlotCommandSlots; ++i)
    PlotCommandLines[i] = "C:\\KORVANT\\WKORVANT KORVANT.DXF /M1.0";
}

void InitCadState() { CadState = CadStateRecord(); }

}  // namespace qir8::graphics
