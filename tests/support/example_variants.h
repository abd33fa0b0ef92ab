// The example's variants that the drawing checks and qir8_all_outputs share. Header-only; a program
// that includes it links the kernel area.
#pragma once

#include <cmath>
#include <string>

#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::testing {

// Changes the calculated example into a variant (the caller calculates again): "undercut", the
// inner planet cut with 8 teeth and no profile shift (its bore of 19 mm then lies outside its root
// circle, and the set takes it for the planet's pin), on the outer planet's and large sun's shifts of
// 0.5: the ring of -1.5 leaves its root circle wide enough for the carrier's arms round so thick a
// pin; "helical", a helix angle of 15 degrees with the ring's inside diameter typed between
// its root circle and its rim. False for any other name.
inline bool ChangeExampleToVariant(const std::string& name) {
  auto& g = kernel::Doc().GearSet;
  if (name == "undercut") {
    g.z[kernel::kMemberPi] = 8;
    g.x[kernel::kMemberPi] = 0;
    g.x[kernel::kMemberPe] = 0.5L;
    g.x[kernel::kMemberSe] = 0.5L;
    return true;
  }
  if (name == "helical") {
    kernel::Doc().PairWorkData.beta = 15;
    const auto dfH = std::fabs(g.df[kernel::kMemberH]);
    const auto dBH = std::fabs(g.dB[kernel::kMemberH]);
    g.di[kernel::kMemberH] = -(dfH + dBH) / 2;
    kernel::TakeTypedInput(&kernel::Doc(), &g.di[kernel::kMemberH]);
    return true;
  }
  return false;
}

}  // namespace qir8::testing
