#include "kernel/tooth_thickness.h"

#include <algorithm>
#include <cmath>

#include "foundation/number_text.h"
#include "foundation/text_helpers.h"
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
std::string TrimmedLength(Real v) { return fd::TrimBlanks(fd::LengthStr(v)) + " " + fd::LengthUnit(); }

// The member the pair's gear i stands for, as the set names it; its number in a pair of no mesh.
std::string PairGearName(int i) {
  const PairOperatingRecord& o = Doc().PairOperatingData;
  const std::string& name = i == 1 ? o.GearName1 : o.GearName2;
  for (int32_t mesh = 1; mesh <= 4; ++mesh)
    if (name == MeshMemberName(mesh, i)) return name;
  return fd::IntStr(i);
}
}  // namespace

std::string PairGearUnformedReason(int i) {
  if (i < 1 || i > 2) return {};
  const PairWorkRecord& w = Doc().PairWorkData;
  const std::string name = PairGearName(i);
  // The thicknesses the pair calculation formed (none where it has not run: all 0), and that of the
  // tooth drawn (the drawing's own shift).
  const bool calculated = w.snNom[i] != 0 || w.snMax[i] != 0 || w.snMin[i] != 0;
  if (const ToothThickness sn = SmallestToothThickness(w.snNom[i], w.snMax[i], w.snMin[i]); calculated && sn.value <= 0)
    return NoToothText(sn, name);
  if (w.DrawToothThickness[i] < 0) return NoToothText({w.DrawToothThickness[i], "sn"}, name);
  // Flanks that meet below the tip circle of the tooth as drawn (its nominal top land below 0): the
  // tip cannot be made. Named as the calculation names the top land.
  if (std::min(w.sat[i], w.san[i]) < 0)
    return NegativeTopLandText(SmallestTopLand(w.sat[i], w.satmax[i], w.satmin[i], w.san[i], w.sanmax[i], w.sanmin[i]),
                               name);
  // The diameters of a ring are negative, so its root circle (outside its tip circle) is the
  // smaller number too. Circles no drawing geometry has formed yet (0) say nothing.
  const Real root = w.DrawRootDiameter[i], tip = w.DrawTipDiameter[i];
  if (root == 0 || tip == 0 || !std::isfinite(root) || !std::isfinite(tip) || root < tip) return {};
  const std::string stage = w.q[i] > 0 ? " before finishing (q = " + TrimmedLength(w.q[i]) + ")" : "";
  return "no tooth (" + name + "): df = " + TrimmedLength(root) + " >= da = " + TrimmedLength(tip) + stage + " !";
}

std::string NoToothText(const ToothThickness& t, const std::string& gear) {
  const std::string value = std::string(t.symbol) == "sn" ? " = " : std::string(": ") + t.symbol + " = ";
  return "sn <= 0 (" + gear + ")" + value + Length(t.value) + " !";
}

std::string NegativeTopLandText(const ToothThickness& t, const std::string& gear) {
  return "top land < 0 (" + gear + "): " + t.symbol + " = " + Length(t.value) + " !";
}

}  // namespace qir8::kernel
