#include "input/predimension_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "kernel/gear_records.h"
#include "kernel/predimensioning.h"
#include "project/project_file.h"

namespace qir8::input {

std::optional<Real> GuardedQuotient(Real a, Real b) {
  if (b == 0) return std::nullopt;
  const Real q = a / b;
  if (!std::isfinite(q)) return std::nullopt;
  return q;
}

std::optional<Real> FourthGear(Real i0e) { return GuardedQuotient(i0e, i0e - 1); }

GearRatios RatiosFromStationary(Real i0i, Real i0e) {
  GearRatios r;
  r.i0i = i0i;
  r.i0e = i0e;
  r.gear2 = GuardedQuotient(i0i - i0e, 1 - i0e).value_or(0);
  const Real spread = i0e == 0 ? 0 : i0i / i0e * (i0e - 1);
  r.spreading = std::isfinite(spread) ? spread : 0;
  return r;
}

std::optional<GearRatios> RatiosFromGears(Real gear1, Real gear4) {
  if (!(gear4 > 0)) return std::nullopt;
  const auto inverse = GuardedQuotient(1, gear4);
  if (!inverse || 1 - *inverse == 0) return std::nullopt;
  const Real i0e = 1 / (1 - *inverse);
  if (!std::isfinite(i0e) || !std::isfinite(gear1)) return std::nullopt;
  return RatiosFromStationary(gear1, i0e);
}

namespace {

// A sun or planet with no more teeth than this is taken as the reason a pre-dimensioning fails:
// failed sets have one with 0 to 6 teeth (0 to 2 most often; a root circle at or below 0 with 3,
// no contact ratio with 6 teeth in a ring of 1000). Otherwise the calculation's message is given.
constexpr int32_t kFewestTeeth = 6;

}  // namespace

PreDimensionRefusal TryPreDimensioning(const PreDimensionInputs& in) {
  kernel::Document copy = kernel::Doc();
  const kernel::DocumentScope scope(copy);
  kernel::Doc().GearSet.z[kernel::kMemberH] = in.zH > 0 ? -in.zH : in.zH;
  kernel::Doc().GearSetData.InnerStage.i0 = in.i0i;
  kernel::Doc().GearSetData.OuterStage.i0 = in.i0e;
  kernel::Doc().GearSetData.nIn = in.nIn;
  kernel::Doc().GearSetData.PIn = in.PIn;
  kernel::Doc().GearSetData.TIn = in.TIn;
  foundation::CurrentCalc().AbortFlag = 0;
  const std::vector<std::string> outsideBefore = project::ValuesOutsideFileRanges();
  kernel::PreDimensionSet();
  const std::string with = "(with zH = " + std::to_string(std::abs(kernel::Doc().GearSet.z[kernel::kMemberH])) +
                           " and " + std::to_string(kernel::Doc().PairWorkData.PlanetCount) + " planet pairs)";
  const bool fatal = foundation::CurrentCalc().FatalFlag != 0;
  // A layout is a set the program can save and read back: a value it forms beyond its field's range
  // (a module beyond 100 mm for a large power, a negative ball diameter of a sun with too few teeth)
  // is refused naming it, after the tooth count that led to it.
  std::vector<std::string> outside;
  for (std::string& text : project::ValuesOutsideFileRanges())
    if (std::find(outsideBefore.begin(), outsideBefore.end(), text) == outsideBefore.end())
      outside.push_back(std::move(text));
  // The tooth counts follow from zH with i0i (the suns and planets of the plus set) and with i0e
  // (of the minus set): the fewest teeth are what no mesh can be laid out with (a count of 0, a
  // root circle at or below 0, no contact ratio).
  struct Member {
    int index;
    const char* name;
    int gear;
    const char* wayOut;
  };
  const Member members[] = {
      {kernel::kMemberSi, "the small sun zSi", 1, "a smaller gear 1"},
      {kernel::kMemberPi, "the inner planet zPi", 1, "a larger gear 1"},
      {kernel::kMemberPe, "the outer planet zPe", 4, "a larger gear 4"},
      {kernel::kMemberSe, "the large sun zSe", 4, "a smaller gear 4"},
  };
  const auto& z = kernel::Doc().GearSet.z;
  const Member* fewest = &members[0];
  for (const Member& m : members)
    if (z[m.index] < z[fewest->index]) fewest = &m;
  // A sun or planet with so few teeth is no gear, whatever the calculation still forms of it.
  if (z[fewest->index] <= kFewestTeeth) {
    PreDimensionRefusal refusal;
    refusal.gear = fewest->gear;
    refusal.message = (fewest->gear == 1 ? "gear 1 = " + in.gear1 : "gear 4 = " + in.gear4) + " gives " +
                      fewest->name + " = " + std::to_string(z[fewest->index]) + " " + with +
                      ": too few teeth to lay out a gear set. Choose " + fewest->wayOut + ".";
    return refusal;
  }
  if (!outside.empty()) {
    PreDimensionRefusal refusal;
    refusal.gear = 1;
    refusal.message = "gear 1 = " + in.gear1 + " and gear 4 = " + in.gear4 + " " + with + " lay out " +
                      outside.front() + ", beyond what a gear set of this program holds. Choose a smaller power or "
                      "speed, or other gears 1 and 4.";
    return refusal;
  }
  if (!fatal) return {};
  // Enough teeth everywhere. A finding of the load (strength, life, spectrum) is no property of the
  // ratios: the set laid out has its geometry, and its calculation names the finding after OK. Only
  // a layout whose kinematics or geometry stop is refused, with the calculation's reason after the
  // gears that led to it.
  if (kernel::CalcSetLayout()) return {};
  PreDimensionRefusal refusal;
  std::string reason;
  const auto& list = foundation::CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count && reason.empty(); ++i)
    if (list.Severities[static_cast<size_t>(i)] == foundation::MessageSeverity::Fatal)
      reason = list.Texts[static_cast<size_t>(i)];
  refusal.gear = 1;
  refusal.message = "gear 1 = " + in.gear1 + " and gear 4 = " + in.gear4 + " " + with +
                    " lay out no gear set" + (reason.empty() ? "." : ": " + reason + (reason.ends_with('!') ? "" : ".")) +
                    " Choose other gears 1 and 4, or another ring tooth count zH.";
  return refusal;
}

}  // namespace qir8::input
