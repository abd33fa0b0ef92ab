#include "kernel/tooth_thickness.h"

#include "foundation/number_text.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_naming.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

ToothThickness SmallestToothThickness(Real snNom, Real snMax, Real snMin) {
  if (snNom <= 0) return {snNom, "sn"};
  return snMin <= snMax ? ToothThickness{snMin, "sn min"} : ToothThickness{snMax, "sn max"};
}

ToothThickness SmallestTopLand(Real sat, Real satmax, Real satmin, Real san, Real sanmax, Real sanmin) {
  ToothThickness t{sat, "sat"};
  const ToothThickness others[] = {{satmax, "satmax"}, {satmin, "satmin"}, {san, "san"},
                                   {sanmax, "sanmax"}, {sanmin, "sanmin"}};
  for (const ToothThickness& o : others)
    if (o.value < t.value) t = o;
  return t;
}

bool PairGearToothMissing(int i) {
  const PairWorkRecord& w = Doc().PairWorkData;
  if (i < 1 || i > 2) return false;
  return SmallestToothThickness(w.snNom[i], w.snMax[i], w.snMin[i]).value <= 0;
}

bool PairToothMissing() { return PairGearToothMissing(1) || PairGearToothMissing(2); }

bool MeshToothMissing(int32_t mesh) {
  const qir1type& g = Doc().GearSet;
  for (int32_t side = 1; side <= 2; ++side) {
    const int32_t k = MeshMemberIndex(mesh, side);
    if (k >= 1 && k <= 5 && SmallestToothThickness(g.snNom[k], g.snMax[k], g.snMin[k]).value <= 0) return true;
  }
  return false;
}

namespace {
std::string Length(Real v) { return fd::LengthStr(v) + " " + fd::LengthUnit(); }
}  // namespace

std::string NoToothText(const ToothThickness& t, const std::string& gear) {
  const std::string value = std::string(t.symbol) == "sn" ? " = " : std::string(": ") + t.symbol + " = ";
  return "sn <= 0 (" + gear + ")" + value + Length(t.value) + " !";
}

std::string NegativeTopLandText(const ToothThickness& t, const std::string& gear) {
  return "top land < 0 (" + gear + "): " + t.symbol + " = " + Length(t.value) + " !";
}

}  // namespace qir8::kernel
