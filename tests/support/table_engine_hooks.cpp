/*
 * Fills the table engine's global hooks with four foundation routines, given by position, so their
 * order must match the order the engine declares.
 */
#include "support/table_engine_hooks.h"

#ifdef QIR8_HAVE_DBF
#include "dbf/core/engine.h"
#include "foundation/table_engine_user.h"
#endif

namespace qir8::testing {

void InstallTableEngineHooks() {
#ifdef QIR8_HAVE_DBF
  dbf::TzProgramHooks = {&foundation::ShowTableEngineError, &foundation::ShowTableEngineMessage,
                         &foundation::ConfirmTableEngineAction,
                         &foundation::CancelTableEngineAction};
#endif
}

}  // namespace qir8::testing
