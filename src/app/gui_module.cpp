#include "app/gui_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

// The module's folder as seen from the installed executable's folder ("../lib/qir8" for the usual
// layout); set by CMake from the install directories, so a relative path.
#ifndef QIR8_GUI_MODULE_FROM_BIN
#define QIR8_GUI_MODULE_FROM_BIN "../lib/qir8"
#endif

namespace qir8::app {

namespace fs = std::filesystem;

std::string LocateGuiModule() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  const fs::path installed =
      (exe.parent_path() / QIR8_GUI_MODULE_FROM_BIN / kGuiModuleName).lexically_normal();
  if (fs::is_regular_file(installed, ec)) return installed.string();
  const fs::path beside = exe.parent_path() / kGuiModuleName;
  if (fs::is_regular_file(beside, ec)) return beside.string();
  return installed.string();
}

int RunWindowModule(int argc, char** argv, const std::vector<std::string>& args) {
  const std::string path = LocateGuiModule();
  if (path.empty()) {
    std::fprintf(stderr, "qir8: the window module %s cannot be found: the program's own folder is "
                 "unknown (/proc/self/exe)\n", kGuiModuleName);
    return 1;
  }
  // Bound at once, so that a module that does not fit the program fails here with the loader's
  // reason and not later in the middle of the window's work.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    std::fprintf(stderr, "qir8: the window module %s cannot be loaded: %s\n", path.c_str(),
                 reason != nullptr ? reason : "unknown reason");
    return 1;
  }
  dlerror();
  void* entry = dlsym(module, kGuiModuleEntry);
  const char* reason = dlerror();
  if (entry == nullptr || reason != nullptr) {
    std::fprintf(stderr, "qir8: the window module %s has no entry %s: %s\n", path.c_str(),
                 kGuiModuleEntry, reason != nullptr ? reason : "null symbol");
    return 1;
  }
  // The module stays loaded until the process ends: its objects' destructors run at exit with the
  // program's own.
  return reinterpret_cast<GuiModuleEntry>(entry)(argc, argv, &args);
}

}  // namespace qir8::app
