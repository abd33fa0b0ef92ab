// The window as a module: the main window, its forms and the Qt libraries live in a shared module
// (qir8-gui.so) that the program loads only when a window is needed, so that the batch modes and
// the usage text never load Qt. The module uses the program's own areas (one copy of every record
// and hook in the process: the executable exports them, the module links none of them).
#pragma once

#include <string>
#include <vector>

namespace qir8::app {

// The module's file name and its one entry point, a C function:
//   int qir8_gui_run_window(int argc, char** argv, const std::vector<std::string>* args)
// that runs the window program and returns its exit code (see RunWindow in gui_wiring.h).
inline constexpr const char* kGuiModuleName = "qir8-gui.so";
inline constexpr const char* kGuiModuleEntry = "qir8_gui_run_window";
using GuiModuleEntry = int (*)(int argc, char** argv, const std::vector<std::string>* args);

// The module's path, found from the executable's place (/proc/self/exe): in an installation
// <prefix>/lib/qir8/qir8-gui.so for <prefix>/bin/qir8 (the path between the two set by the build
// from the install folders), in a build tree the file beside the executable. The first that exists;
// when none does, the installation's path (so that an error names where it was looked for); empty
// when the executable's place is unknown.
std::string LocateGuiModule();

// Loads the module and runs the window. A module that is missing or cannot be loaded: the file and
// the loader's reason on standard error, exit code 1.
int RunWindowModule(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace qir8::app
