// Loaded before the C library into a batch run (LD_PRELOAD): right after the program made the
// probe file that tells whether a folder is writable ("x.$$$.XXXXXX"), the process sends itself
// SIGINT, as a Ctrl+C at that moment does, and waits a while, so that the signal's handling is
// done while the probe is there. The program must end by the signal and leave no probe behind.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int AfterProbe(int fd, const char* name) {
  if (fd >= 0 && name != nullptr && std::strstr(name, "x.$$$.") != nullptr) {
    ::kill(::getpid(), SIGINT);
    // The end-signal watcher runs on its own thread; it ends the process during this wait
    // unless the program holds it off until the probe is accounted for.
    for (int k = 0; k < 300; ++k) ::usleep(10000);
  }
  return fd;
}

using MakeTemp = int (*)(char*);

MakeTemp Next(const char* symbol) { return reinterpret_cast<MakeTemp>(::dlsym(RTLD_NEXT, symbol)); }

int Call(MakeTemp next, char* name) {
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return AfterProbe(next(name), name);
}

}  // namespace

extern "C" int mkstemp(char* name) {
  static const MakeTemp next = Next("mkstemp");
  return Call(next, name);
}

extern "C" int mkstemp64(char* name) {
  static const MakeTemp next = Next("mkstemp64");
  return Call(next, name);
}
