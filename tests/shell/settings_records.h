// Short names the settings tests use for the records they check and change.
#pragma once

#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/print_settings.h"
#include "kernel/document.h"

namespace qir8::shell::settings_testing {

inline auto& CS = graphics::CadState;
inline auto& GS = graphics::GraphSettings;
inline auto& PR = graphics::PrintSettings;
inline auto& PW = kernel::Doc().PairWorkData;

}  // namespace qir8::shell::settings_testing
