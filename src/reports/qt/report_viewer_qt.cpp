#include "reports/qt/report_viewer_qt.h"

#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"
#include "foundation/qt/text_viewer.h"
#include "graphics/print_settings.h"
#include "platform/process.h"

namespace qir8::reports {

void InstallTextViewer(QtReportHandoff* handoff) {
  handoff->printOptions.choose = &foundation::qt::ChoosePrintPages;
  handoff->viewer = [handoff](const std::string& viewerFile, const std::string& reportFile) {
    auto& settings = graphics::PrintSettings;
    foundation::qt::TextViewerSettings viewer;
    viewer.font = foundation::FontChoice{settings.ReportFontName, settings.ReportFontSize,
                                         settings.ReportFontStyle};
    viewer.rect = &settings.TextWindowRect;
    // The caption names the project the report is of (its file name), not the viewer's copy.
    const std::string& project = foundation::CurrentProject().CurrentFileName;
    const std::string& ext = foundation::ProgramState.DataFileExt;
    if (!project.empty()) viewer.title = foundation::ExtractNameNoExt(project) + (ext.empty() ? "" : "." + ext);
    viewer.print = [handoff, reportFile] { handoff->PrintReport(reportFile); };
    viewer.exportToEditor = [handoff](const std::string& file) {
      const std::string& program = foundation::WinConfig.WordProcessorPath;
      if (!handoff->OpenWithProgram(program, file))
        foundation::ShowErrorIfEnabled(platform::ProgramStartMessage(program, "not found", "word processor"));
    };
    foundation::qt::ShowTextFileViewer(viewerFile, viewer);
  };
}

}  // namespace qir8::reports
