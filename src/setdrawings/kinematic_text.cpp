#include "setdrawings/kinematic_text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/number_text.h"
#include "graphics/cad.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::setdrawings {

namespace {

constexpr int kTextLayer = 19;
constexpr Real kPiExtended = 3.14159265358979323846264338327950288L;

// Shaft name of a DriveMemberCode (1 Si, 2 C, 3 H, 4 Se); empty outside 1..4.
std::string ShaftName(int code) {
  if (code < 1 || code > 4) return "";
  return kernel::ShaftNames[static_cast<size_t>(code)];
}

}  // namespace

Real PitchLineVelocity(Real x) { return x / 60000 * 2 * kPiExtended; }

std::vector<std::string> KinematicTextLines() {
  std::vector<std::string> lines;
  const auto Line = [&lines](const std::string& text) { lines.push_back(text); };
  using foundation::LengthStr;
  using foundation::LengthUnit;
  using foundation::RealStr;
  using foundation::TorqueStr;
  using foundation::TorqueUnit;
  using namespace kernel;
  const auto& s = Doc().GearSetData;
  const auto& g = Doc().GearSet;
  const std::string in = ShaftName(s.DriveIn);
  const std::string out = ShaftName(s.DriveOut);
  const std::string control = ShaftName(s.DriveControlled);

  Line("n in = " + foundation::RealStrNonZero(s.nIn) + "/min (" + in + ")");
  Line("n out = " + RealStr(s.nOut) + "/min (" + out + ")");
  if (s.nOut != 0) Line("i = " + RealStr(s.nIn / s.nOut));
  Line("n control = " + RealStr(s.nControlled) + "/min (" + control + ")");
  if (s.PowerSplit != 0 && s.nControlled != 0)
    Line("P in = " + foundation::RealStrNonZero(s.PIn) + " kW (" + in + "+" + control + ")");
  else
    Line("T in = " + foundation::TorqueStrNonZero(s.TIn) + " " + TorqueUnit() + " (" + in + ")");
  Line("T out = " + TorqueStr(s.TOut) + " " + TorqueUnit() + " (" + out + ")");
  Line(" ");

  const Real nSi = s.nShaft[kShaftSi], nC = s.nShaft[kShaftC], nH = s.nShaft[kShaftH],
             nSe = s.nShaft[kShaftSe];
  Line("nSi = " + RealStr(nSi) + "/min");
  Line("nC = " + RealStr(nC) + "/min");
  Line("nH = " + RealStr(nH) + "/min");
  Line("nSe = " + RealStr(nSe) + "/min");
  Line("nPi0 = " + RealStr(s.nPi) + "/min");
  Line("nPiC = " + RealStr(s.nPiC) + "/min");
  Line("nPe0 = " + RealStr(s.nPe) + "/min");
  Line("nPeC = " + RealStr(s.nPeC) + "/min");
  Line(" ");

  const Real rCi = std::fabs(g.a[kMeshSiPi]);
  const Real rCe = std::fabs(g.a[kMeshPeH]);
  auto radius = [&](const char* label, Real r) { Line(label + LengthStr(r) + " " + LengthUnit()); };
  radius("rCi = ", rCi);
  radius("rCe = ", rCe);
  radius("rSi = ", g.d[kMemberSi] / 2);
  radius("rSe = ", g.d[kMemberSe] / 2);
  radius("rH = ", g.d[kMemberH] / 2);
  radius("rPi = ", g.d[kMemberPi] / 2);
  radius("rPe = ", g.d[kMemberPe] / 2);
  Line(" ");

  Line("zSi = " + RealStr(g.z[kMemberSi]));
  Line("zPi = " + RealStr(g.z[kMemberPi]));
  Line("zPe = " + RealStr(g.z[kMemberPe]));
  Line("zH = " + RealStr(g.z[kMemberH]));
  Line("zSe = " + RealStr(g.z[kMemberSe]));
  Line(" ");

  // Se is the second member of mesh Se-Pe in the stored order (Pe, Se).
  Line("vSi = " + RealStr(PitchLineVelocity(nSi * g.d[kMemberSi] / 2)) + " m/s");
  Line("vCi = " + RealStr(PitchLineVelocity(rCi * nC)) + " m/s");
  Line("vCe = " + RealStr(PitchLineVelocity(rCe * nC)) + " m/s");
  Line("vH = " + RealStr(PitchLineVelocity(std::fabs(g.d[kMemberH]) * nH / 2)) + " m/s");
  Line("vSe = " + RealStr(PitchLineVelocity(nSe * g.dw2[kMeshSePe] / 2)) + " m/s");
  return lines;
}

size_t KinematicTextWidth() {
  size_t width = 0;
  for (const std::string& line : KinematicTextLines()) width = std::max(width, line.size());
  return width;
}

void DrawKinematicTextBlock() {
  graphics::CadSetLayer(kTextLayer);
  for (const std::string& line : KinematicTextLines()) graphics::CadTextLine(line);
}

}  // namespace qir8::setdrawings
