// The pause records of the graphics window's display list, one per frame of an animation, as the
// list's text form ("13;<ms>"). Header-only; a program that includes it links the graphics area.
#pragma once

#include <string>
#include <vector>

#include "graphics/display_list.h"

namespace qir8::testing {

inline std::vector<std::string> PauseRecords() {
  std::vector<std::string> out;
  const auto& list = graphics::GraphWindowState.DisplayList;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].code == graphics::kRecPause) out.push_back(list.RecordText(i));
  return out;
}

}  // namespace qir8::testing
