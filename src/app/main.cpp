// Program entry: the command line is read before any Qt object exists, so the batch modes never
// need a display and never load Qt. Without a batch switch the main window starts from its module
// (gui_module.h), loaded only then.
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch.h"
#include "foundation/data_file.h"
#ifdef QIR8_WITH_WINDOW
#include "app/gui_module.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // A logout or a kill ends the program without leaving its temporary folder behind.
  qir8::foundation::RemoveProcessTempFolderOnEndSignals();
  // What the table engine reports reaches the user through the program's dialogs.
  qir8::app::InstallTableEngineHooks();
  // The usage text names the program as the user calls it, without the directory.
  std::string exe = argc > 0 && argv[0][0] != '\0' ? argv[0] : "qir8";
  const size_t slash = exe.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < exe.size()) exe = exe.substr(slash + 1);
  // A run an end signal stopped on the way ends by that signal, never with its own code.
  int code = qir8::app::RunCommandLine(args, exe);
  if (code != qir8::app::kRunGui) return qir8::foundation::ProgramEndCode(code);
#ifdef QIR8_WITH_WINDOW
  return qir8::foundation::ProgramEndCode(qir8::app::RunWindowModule(argc, argv, args));
#else
  // Built without the window: show how to run it.
  for (const std::string& line : qir8::app::UsageLines(exe)) std::printf("%s\n", line.c_str());
  return 0;
#endif
}
