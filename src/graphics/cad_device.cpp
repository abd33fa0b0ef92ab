#include "graphics/cad_device.h"

#include <cmath>
#include <cstdio>

#include "foundation/numeric.h"
#include "graphics/real_format.h"

namespace qir8::graphics {

namespace {

// Device code 0 (ask) or an unknown code: draws nothing.
class NoDevice : public CadDevice {
 public:
  bool BeginOutput(const std::string&) override { return true; }
  bool EndOutput() override { return true; }
  void Line(Real, Real, Real, Real) override {}
  void Solid(Real, Real, Real, Real, Real, Real, Real, Real) override {}
};

}  // namespace

std::unique_ptr<CadDevice> MakeCadDevice(uint16_t code) {
  switch (code) {
    case kDeviceDxf:
    case kDevicePlot:
      return MakeDxfDevice();
    case kDeviceIges:
      return MakeIgesDevice();
    case kDeviceScreen:
      return MakeScreenDevice();
    case kDeviceText:
      return MakeTextListDevice();
    case kDeviceStl:
      return MakeStlDevice();
    default:
      return std::make_unique<NoDevice>();
  }
}

bool CoordinateGuard::Fits(std::initializer_list<Real> values) {
  if (refused()) return false;
  for (const Real v : values) {
    if (std::isfinite(v) && std::fabs(v) <= kMaxFileCoordinate) continue;
    char shown[48];
    std::snprintf(shown, sizeof shown, "%Lg", v);
    message_ = std::string("Drawing not written: a coordinate of ") + shown +
               " mm (beyond +-1000000 mm) comes from a value no design has; check the diameters, "
               "lengths and heights of the drawn part.";
    return false;
  }
  return true;
}

void SetCadLayerName(int layer) {
  std::string name = "0";
  if (CadState.CadDrawMode != 0 || layer > 5)
    name = IntText(layer);
  else if (layer != 0)
    name = CadState.CadLayerNames[layer];
  CadState.CadLayerName.swap(name);
}

bool FullCircle(Real a1, Real a2) {
  using foundation::RealsEqual;
  return RealsEqual(a1, a2) || (RealsEqual(a1, 0) && RealsEqual(a2, 360)) ||
         (RealsEqual(a1, 360) && RealsEqual(a2, 0));
}

}  // namespace qir8::graphics
