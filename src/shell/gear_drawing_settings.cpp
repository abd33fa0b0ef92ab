#include "shell/gear_drawing_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::shell {

namespace {
const kernel::PairWorkRecord& P() { return kernel::Doc().PairWorkData; }
int Side(int g) { return g == 2 ? 2 : 1; }
}  // namespace

Real DefaultHoleCircleDiameter(int g) {
  g = Side(g);
  return std::fabs(P().d[g] + P().BodyDiameter[g]) / 2;
}

Real DefaultHoleDiameter(int g) {
  g = Side(g);
  return (P().d[g] - P().BodyDiameter[g]) * 0.3L;
}

int32_t DefaultHoleCount(int g) {
  g = Side(g);
  return std::max<int32_t>(8, 4 * (std::abs(P().z[g]) / 20));
}

bool HolePatternPossible(int g) {
  g = Side(g);
  return P().z[g] < 0 && P().d[g] - 2 * P().mn > P().BodyDiameter[g];
}

}  // namespace qir8::shell
