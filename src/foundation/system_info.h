// System helpers that need no window: environment, the program's version, processor clock,
// operating-system name, a machine summary and the local network addresses. Failures give "",
// "0", 0 or an empty list; nothing is reported. Window placement lives with the GUI; the arithmetic
// of centring a dialog is here so that it can be checked without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qir8::foundation {

// The value of an environment variable, at most 254 characters; "" when not set.
std::string GetEnvVar(const std::string& name);
// The file version: blank name (or the program's own file) gives the version compiled in; a file
// without version information gives "0".
std::string FileVersionStr(const std::string& fileName);
// major.minor, then .release when release > 0, then .build when both are > 0.
std::string FormatFileVersion(int32_t major, int32_t minor, int32_t release, int32_t build);
int32_t GetMaxPrinterPort();  // 3
// Processor clock in MHz (time-stamp counter over half a second; blocks the thread that long).
uint32_t GetCpuClockMHz();
// Computer / OS version / GHz / MB of memory / GB of the program's disk / the disk's root.
std::string GetSystemSummary();
// "major.minor name" for the known Windows versions, the numbers alone for others.
std::string WindowsVersionName(int32_t major, int32_t minor);
// The running system: "major.minor " + its name.
std::string GetWindowsVersionName();
// IPv4 addresses of the local host in dotted form (loopback only when there is no other).
std::vector<std::string> GetLocalIpAddresses();

// Where a dialog of formWidth x formHeight goes, scaled by dialogScalePercent and centred on the main
// window (20 pixels lower); a form larger than the main window starts at its left and top edge.
struct DialogPlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};
DialogPlacement CenterDialogPlacement(int32_t mainLeft, int32_t mainTop, int32_t mainWidth,
                                      int32_t mainHeight, int32_t formWidth, int32_t formHeight,
                                      int32_t dialogScalePercent);

}  // namespace qir8::foundation
