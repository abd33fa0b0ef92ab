// The switches that make the calculation form values a form could take typed, and the sets the
// round trips of those values read: what the tests of proposals typed back share.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"
#include "reports/project_sweep.h"

namespace qir8::reports::proposal_testing {

using kernel::Doc;

// A switch that makes the calculation form values a form could take typed: on, the calculation
// forms them; off, what it formed last is typed.
struct ProposalSwitch {
  const char* name;
  std::function<bool()> applies;
  std::function<void()> on, off;
};

inline const std::vector<ProposalSwitch>& ProposalSwitches() {
  static const std::vector<ProposalSwitch> switches = {
      {"DM and k proposed", [] { return true; }, [] { Doc().PairOperatingData.AutoMeasuringSizes = 1; },
       [] { Doc().PairOperatingData.AutoMeasuringSizes = 0; }},
      {"fsh formed", [] { return true; }, [] { Doc().PairWorkData.InputFsh = 0; },
       [] { Doc().PairWorkData.InputFsh = 1; }},
      {"fma formed", [] { return true; }, [] { Doc().PairWorkData.InputFma = 0; },
       [] { Doc().PairWorkData.InputFma = 1; }},
      {"ZNT and YNT formed", [] { return true; }, [] { Doc().PairOperatingData.LifeFactorMode = 0; },
       [] { Doc().PairOperatingData.LifeFactorMode = 1; }},
      {"load-capacity factors formed", [] { return true; },
       [] {
         if (Doc().PairWorkData.CalcMethodCode == 3) Doc().PairWorkData.CalcMethodCode = 4;
       },
       [] { Doc().PairWorkData.CalcMethodCode = 3; }},
      {"KAH and KAF from the load spectrum",
       [] {
         const auto& o = Doc().PairOperatingData;
         return kernel::LoadStepCount(Doc().GearSetData.StoredLoadSpectrum, o.LoadSpectrumCount) > 0;
       },
       [] { Doc().PairOperatingData.KAFromSpectrum = 1; }, [] { Doc().PairOperatingData.KAFromSpectrum = 0; }},
  };
  return switches;
}

inline std::vector<std::string> ProposalSets() {
  std::vector<std::string> sets = testing::FixtureSets();
  for (const std::string& saved : testing::FixtureSets(true)) sets.push_back(saved);
  return sets;
}

}  // namespace qir8::reports::proposal_testing
