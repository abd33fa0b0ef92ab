// Fuzzer of the HP-GL viewer: the input (at most 64 KB) is drawn as a picture onto the 160 x 120
// sheet. Every record of the display list must hold finite values; a crash, a hang, a leak or a
// sanitizer report is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "foundation/program_state.h"
#include "graphics/display_list.h"
#include "graphics/hpgl.h"
#include "graphics/screen_draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qir8::graphics;
  if (size > 64 * 1024) return 0;
  qir8::foundation::ProgramState.GraphPixelsX = 640;
  qir8::foundation::ProgramState.GraphPixelsY = 480;
  HpglState = HpglStateRecord{};
  ScreenDraw.Clear();
  ScreenDraw.Header(0, 0, 160, 120);
  DrawHpglText(std::string_view(reinterpret_cast<const char*>(data), size));
  const DisplayRecordList& list = GraphWindowState.DisplayList;
  for (size_t i = 0; i < list.size(); ++i)
    for (int k = 0; k < list[i].count; ++k)
      if (!std::isfinite(list[i].v[k])) {
        std::fprintf(stderr, "record %zu holds a value that is not finite: %s\n", i,
                     list.RecordText(i).c_str());
        std::abort();
      }
  if (qir8::foundation::CurrentCalc().AbortFlag != 0) {
    std::fprintf(stderr, "the picture ended with AbortFlag set\n");
    std::abort();
  }
  return 0;
}
