#include "kernel/mesh_naming.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/numeric.h"
#include "kernel/document.h"

namespace qir8::kernel {

namespace {

// Bearing row of a planet: 1 for Pi, 2 for Pe, 0 otherwise.
int PlanetRow(int32_t member) {
  if (member == kMemberPi) return 1;
  if (member == kMemberPe) return 2;
  return 0;
}

Real RoundReal(Real x) { return std::nearbyint(x); }

}  // namespace

int32_t MeshMemberIndex(int32_t mesh, int32_t side) {
  if (side != 1 && side != 2) return 0;
  const auto& z = Doc().GearSet.z;
  int32_t first = 0;
  int32_t second = 0;
  switch (mesh) {
    case kMeshSiPi:
      first = z[kMemberPi] < z[kMemberSi] ? kMemberPi : kMemberSi;
      second = first == kMemberPi ? kMemberSi : kMemberPi;
      break;
    case kMeshPiPe:
      first = z[kMemberPe] < z[kMemberPi] ? kMemberPe : kMemberPi;
      second = first == kMemberPe ? kMemberPi : kMemberPe;
      break;
    case kMeshPeH:
      first = kMemberPe;
      second = kMemberH;
      break;
    case kMeshSePe:
      first = z[kMemberSe] < z[kMemberPe] ? kMemberSe : kMemberPe;
      second = first == kMemberSe ? kMemberPe : kMemberSe;
      break;
    default:
      return 0;
  }
  return side == 1 ? first : second;
}

std::string MeshMemberName(int32_t mesh, int32_t side) {
  return MemberNames[MeshMemberIndex(mesh, side)];
}

uint16_t MemberSideInMesh(int32_t mesh, int32_t member) {
  if (member < 1 || member > 5) return 0;
  if (MeshMemberIndex(mesh, 1) == member) return 1;
  if (MeshMemberIndex(mesh, 2) == member) return 2;
  return 0;
}

std::string MeshPairTitle(int32_t mesh) {
  return MeshMemberName(mesh, 1) + "-" + MeshMemberName(mesh, 2);
}

Real DefaultFaceWidth(int32_t member, Real module) {
  switch (member) {
    case kMemberSi:
    case kMemberPi:
    case kMemberSe:
      return module * 15;
    case kMemberPe:
      return module * 34;
    case kMemberH:
      return module * 35;
    default:
      return 0;
  }
}

Real DefaultBearingDistance(int32_t mesh) {
  const int32_t g = MeshMemberIndex(mesh, 1);
  if (g == 0) return 0;
  return (g == kMemberSi || g == kMemberSe) ? Doc().GearSet.b[g] * 3 : Doc().GearSet.b[g] * 2;
}

Real DefaultShaftDiameter(int32_t mesh) {
  const int32_t g = MeshMemberIndex(mesh, 1);
  if (g == 0) return 0;
  const Real df = Doc().GearSet.df[g];
  if (const int row = PlanetRow(g)) {
    if (Doc().PlanetBearingData[row].d > 0) return Doc().PlanetBearingData[row].d;
    if (Doc().GearSet.dB[g] > 0) return Doc().GearSet.dB[g];
    return std::trunc(0.7L * df);
  }
  if (g != kMemberSi && g != kMemberSe) return 0;
  Real s = 0;
  if (Doc().GearSet.SigmaFE[g] > 0) {
    s = RoundReal(foundation::PowerChecked(
        "dbohrung",
        std::fabs(Doc().GearSet.T[g]) * 16 / foundation::kPi * 1000 / (0.3L * Doc().GearSet.SigmaFE[g]),
        1.0L / 3));
  }
  return s <= df ? std::trunc((df + s) / 2) : std::trunc(df);
}

Real DefaultRimInnerDiameter(int32_t member) {
  if (member < 1 || member > 5) return 0;
  const Real larger = std::max(Doc().GearSet.di[member], Doc().GearSet.dB[member]);
  switch (member) {
    case kMemberSi:
    case kMemberSe:
      return larger;
    case kMemberPi:
    case kMemberPe: {
      const Real D = Doc().PlanetBearingData[PlanetRow(member)].D;
      return D > 0 ? D : larger;
    }
    default:  // H
      return RoundReal(Doc().GearSet.df[member] - 3 * Doc().GearSet.h[member]);
  }
}

Real DefaultBoreDiameter(int32_t member) {
  if (member < 1 || member > 5) return 0;
  const Real df = Doc().GearSet.df[member];
  const Real dB = Doc().GearSet.dB[member];
  switch (member) {
    case kMemberSi:
    case kMemberSe:
      return dB < df ? dB : 0;
    case kMemberPi:
    case kMemberPe: {
      const Real D = Doc().PlanetBearingData[PlanetRow(member)].D;
      if (D > 0) return D;
      if (dB != 0 && dB < df) return dB;
      return RoundReal(std::max(df / 2, df - 3 * Doc().GearSet.h[member]));
    }
    default:  // H
      return RoundReal(df - 3 * Doc().GearSet.h[member]);
  }
}

int32_t DefaultCutterToothCount() { return std::abs(Doc().GearSet.z[kMemberH]) / 2; }

Real DefaultCutterProfileShift() { return -Doc().GearSet.x[kMemberH]; }

}  // namespace qir8::kernel
