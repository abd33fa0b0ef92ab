#include "shell/system_info_lines.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/utsname.h>

#include "foundation/codepage.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/system_info.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;

SystemFacts MeasureSystemFacts() {
  SystemFacts f;
  char host[256] = {0};
  if (gethostname(host, sizeof host - 1) == 0) f.ComputerName = host;
  if (const char* user = std::getenv("USER")) f.UserName = user;
  std::error_code ec;
  f.ProgramFile = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::string folder = std::filesystem::path(f.ProgramFile).parent_path().string();
  struct statvfs vfs {};
  if (!folder.empty() && statvfs(folder.c_str(), &vfs) == 0) {
    f.VolumeKnown = true;
    f.TotalBytes = static_cast<double>(vfs.f_blocks) * static_cast<double>(vfs.f_frsize);
    f.FreeBytes = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize);
    f.Drive = "/";
  }
  f.OsName = foundation::GetWindowsVersionName();
  f.OsVersion = f.OsName.substr(0, f.OsName.find(' '));
  f.ClockMHz = foundation::GetCpuClockMHz();
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  f.MemoryBytes = pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 0;
  f.IpAddresses = foundation::GetLocalIpAddresses();
  struct utsname u {};
  if (uname(&u) == 0 && u.sysname[0]) f.Platform = u.sysname;
  return f;
}

std::string GroupedNumber(double value, int width, const std::string& separator) {
  if (!std::isfinite(value)) value = 0;
  const bool negative = value < 0;
  std::string digits = std::to_string(static_cast<long long>(std::nearbyint(std::fabs(value))));
  std::string out;
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += separator;
    out += digits[k];
  }
  if (negative && digits != "0") out = "-" + out;
  if (static_cast<int>(out.size()) < width) out.insert(0, static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

std::string SystemSummary(const SystemFacts& f) {
  std::string name = f.ComputerName.substr(0, 17);
  const std::string ghz = foundation::RealStrDec(static_cast<foundation::Real>(f.ClockMHz) / 1000, 1);
  return name + "/" + f.OsVersion + "/" + ghz + "GHz/" +
         foundation::IntStr(static_cast<int64_t>(f.MemoryBytes / 1e6)) + "MB/" +
         foundation::RealStrDec(static_cast<foundation::Real>(f.TotalBytes / 1e9), 0) + "GB/" +
         (f.Drive.empty() ? "/" : f.Drive);
}

std::vector<std::string> SystemInfoLines(const SystemFacts& f) {
  std::vector<std::string> lines;
  if (!f.ComputerName.empty()) lines.push_back("PC Name     : " + f.ComputerName);
  if (!f.UserName.empty()) lines.push_back("User        : " + f.UserName);
  lines.push_back("File name   : " + f.ProgramFile);
  if (f.VolumeKnown) {
    lines.push_back("File syst.  : " + f.FileSystem);
    lines.push_back("HD total    : " + GroupedNumber(f.TotalBytes / 1e6, 6, f.GroupSeparator) + " MB");
    lines.push_back("HD free     : " + GroupedNumber(f.FreeBytes / 1e6, 6, f.GroupSeparator) + " MB");
  } else {
    lines.push_back("File system error");
  }
  lines.push_back("Operat.sys. : " + f.OsName);
  lines.push_back("Clock speed : " + foundation::IntStr(f.ClockMHz) + " MHz");
  lines.push_back(SystemSummary(f));
  lines.push_back("IP-Adress:");
  for (const std::string& ip : f.IpAddresses) lines.push_back(ip);
  return lines;
}

AboutTexts AboutBoxTexts(const SystemFacts& f) {
  AboutTexts t;
  t.Caption = foundation::ToScreenText(ProgramState.ProductName);
  t.Extended = foundation::ToScreenText(ProgramState.ProgramTitle);
  t.ProductLine = "Version " + ProgramState.ProgramVersion + " for " + f.Platform;
  t.FileVersion = "File Version : " + foundation::FileVersionStr("") + "   (" +
                  ProgramState.ShortName + ")";
  return t;
}

}  // namespace qir8::shell
