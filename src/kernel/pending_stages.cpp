// Placeholders for stages whose real code is still being written. Each block belongs to the helper
// named in its comment and is deleted when the real function lands.
#include "kernel/stages.h"

namespace qir8::kernel {}  // namespace qir8::kernel
