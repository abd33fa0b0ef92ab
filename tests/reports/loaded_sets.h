// What the tests over the sets of the source tree share: a set loaded as File > Open loads it, and a
// look into the message list for a mesh's message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/calc_messages.h"
#include "kernel/gear_records.h"
#include "project/project_file.h"
#include "reports/project_sweep.h"

namespace qir8::reports::testing {

// The project file at path (in the source tree) loaded; false when the load failed.
inline bool LoadSet(const std::string& path) {
  foundation::CurrentCalc().AbortFlag = 0;
  project::LoadProjectFile(SourceFile(path));
  return foundation::CurrentCalc().AbortFlag == 0;
}

// True when the message list holds a message that starts with start and ends naming the mesh
// ("... (Si-Pi)").
inline bool MeshMessageListed(const std::string& start, int32_t mesh) {
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  const std::string end = std::string(" (") + kernel::MeshNames[static_cast<size_t>(mesh)] + ")";
  for (int i = 1; i <= list.Count; ++i) {
    const std::string& t = list.Texts[static_cast<size_t>(i)];
    if (t.starts_with(start) && t.ends_with(end)) return true;
  }
  return false;
}

}  // namespace qir8::reports::testing
