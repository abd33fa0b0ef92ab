#include "foundation/system_info.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "foundation/number_text.h"

#ifndef QIR8_FILE_VERSION
#define QIR8_FILE_VERSION "0"
#endif

namespace qir8::foundation {
namespace {

// "1.2.3.4" into its four numbers (missing ones 0).
void SplitVersion(const std::string& text, int32_t parts[4]) {
  for (int i = 0; i < 4; ++i) parts[i] = 0;
  int i = 0;
  size_t from = 0;
  while (i < 4 && from <= text.size()) {
    size_t dot = text.find('.', from);
    std::string field = text.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    parts[i++] = TextToInt(field);
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
}

// Major and minor number of the running kernel.
void SystemVersion(int32_t* major, int32_t* minor) {
  *major = 0;
  *minor = 0;
  struct utsname u {};
  if (uname(&u) != 0) return;
  int32_t parts[4];
  std::string release = u.release;
  size_t end = release.find_first_not_of("0123456789.");
  SplitVersion(release.substr(0, end), parts);
  *major = parts[0];
  *minor = parts[1];
}

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

std::string GetEnvVar(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::string();
  std::string s(v);
  if (s.size() > 254) s.resize(254);
  return s;
}

std::string FormatFileVersion(int32_t major, int32_t minor, int32_t release, int32_t build) {
  std::string s = IntStr(major) + "." + IntStr(minor);
  if (release > 0) {
    s += "." + IntStr(release);
    if (build > 0) s += "." + IntStr(build);
  }
  return s;
}

std::string FileVersionStr(const std::string& fileName) {
  std::string trimmed = fileName;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
  // Only the program itself carries a version; it is compiled in.
  if (trimmed.empty() || trimmed == ProgramPath()) {
    int32_t p[4];
    SplitVersion(QIR8_FILE_VERSION, p);
    return FormatFileVersion(p[0], p[1], p[2], p[3]);
  }
  return "0";
}

int32_t GetMaxPrinterPort() { return 3; }

uint32_t GetCpuClockMHz() {
#if defined(__x86_64__) || defined(__i386__)
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto t0 = std::chrono::steady_clock::now();
  uint64_t c0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  uint64_t c1 = __rdtsc();
  auto t1 = std::chrono::steady_clock::now();
  // Divide by the time that really passed, not the 500 ms asked for.
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count();
  return us > 0 ? static_cast<uint32_t>((c1 - c0) / static_cast<uint64_t>(us)) : 0;
#else
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) == 0) {
      size_t colon = line.find(':');
      if (colon != std::string::npos) return static_cast<uint32_t>(TextToReal(line.substr(colon + 2)));
    }
  }
  return 0;
#endif
}

std::string GetSystemSummary() {
  char host[256] = {0};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string name(host);
  if (name.size() > 17) name.resize(17);
  int32_t major, minor;
  SystemVersion(&major, &minor);
  std::string ghz = RealStrDec(static_cast<Real>(GetCpuClockMHz()) / 1000, 1) + "GHz";
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  long long bytes = pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize : 0;
  std::string mb = IntStr(bytes / 1000000) + "MB";
  std::string program = ProgramPath();
  std::string root = "/";
  struct statvfs vfs {};
  Real gb = 0;
  if (statvfs(program.empty() ? root.c_str() : program.c_str(), &vfs) == 0)
    gb = static_cast<Real>(vfs.f_blocks) * static_cast<Real>(vfs.f_frsize) / 1e9L;
  return name + "/" + IntStr(major) + "." + IntStr(minor) + "/" + ghz + "/" + mb + "/" +
         RealStrDec(gb, 0) + "GB" + "/" + root;
}

std::string WindowsVersionName(int32_t major, int32_t minor) {
  const std::string numbers = IntStr(major) + "." + IntStr(minor);
  const char* name = nullptr;
  if (major == 4 && minor == 10) name = "Windows 98";
  if (major == 4 && minor == 90) name = "Windows ME";
  if (major == 5 && minor == 0) name = "Windows 2000";
  if (major == 5 && minor == 1) name = "Windows XP";
  if (major == 5 && minor == 2) name = "Windows XP Prof. X64";
  if (major == 6 && minor == 0) name = "Windows Vista";
  if (major == 6 && minor == 1) name = "Windows 7";
  if (major == 6 && minor == 2) name = "Windows 8";
  if (major == 6 && minor == 3) name = "Windows 8.1";
  if (major == 10) name = "Windows 10";
  return name ? numbers + " " + name : numbers;
}

std::string GetWindowsVersionName() {
  int32_t major, minor;
  SystemVersion(&major, &minor);
  struct utsname u {};
  std::string sys = uname(&u) == 0 ? std::string(u.sysname) : std::string();
  std::string numbers = IntStr(major) + "." + IntStr(minor);
  return sys.empty() ? numbers : numbers + " " + sys;
}

std::vector<std::string> GetLocalIpAddresses() {
  std::vector<std::string> addresses, loopback;
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return addresses;
  for (struct ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {0};
    auto* in = reinterpret_cast<struct sockaddr_in*>(a->ifa_addr);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    bool isLoopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    (isLoopback ? loopback : addresses).push_back(text);
  }
  freeifaddrs(list);
  return addresses.empty() ? loopback : addresses;
}

DialogPlacement CenterDialogPlacement(int32_t mainLeft, int32_t mainTop, int32_t mainWidth,
                                      int32_t mainHeight, int32_t formWidth, int32_t formHeight,
                                      int32_t dialogScalePercent) {
  DialogPlacement p;
  p.width = formWidth * dialogScalePercent / 100;
  p.height = formHeight * dialogScalePercent / 100;
  p.left = mainLeft + std::max((mainWidth - p.width) / 2, 0);
  p.top = mainTop + std::max((mainHeight - p.height) / 2, 0) + 20;
  return p;
}

}  // namespace qir8::foundation
