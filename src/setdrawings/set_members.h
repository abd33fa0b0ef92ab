// The names every set drawing uses: the current document and the five members by their index.
#pragma once

#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::setdrawings {

using kernel::Doc;
using kernel::kMemberH;
using kernel::kMemberPe;
using kernel::kMemberPi;
using kernel::kMemberSe;
using kernel::kMemberSi;

}  // namespace qir8::setdrawings
