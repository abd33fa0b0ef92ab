#include "support/all_records.h"

#include "foundation/program_state.h"
#ifdef QIR8_HAVE_KERNEL
#include "kernel/gear_records.h"
#endif
#ifdef QIR8_HAVE_GRAPHICS
#include "graphics/cad_state.h"
#endif
#ifdef QIR8_HAVE_DRAWINGS
#include "project/doc_data.h"
#endif
#ifdef QIR8_HAVE_REPORTS
#include "reports/report_engine.h"
#endif
#ifdef QIR8_HAVE_SHELL
#include "shell/config_file.h"
#endif

namespace qir8::testing {

void ResetAllRecords() {
  foundation::ResetFoundationRecords();
#ifdef QIR8_HAVE_KERNEL
  kernel::ResetKernelRecords();
#endif
#ifdef QIR8_HAVE_GRAPHICS
  graphics::ResetGraphicsRecords();
#endif
#ifdef QIR8_HAVE_DRAWINGS
  project::DocumentationStartValues();
#endif
#ifdef QIR8_HAVE_REPORTS
  reports::ResetReportEngine();
#endif
#ifdef QIR8_HAVE_SHELL
  shell::ShellSettingsStartValues();
#endif
}

}  // namespace qir8::testing
