#include "kernel/table_reads.h"

namespace qir8::kernel {

std::unique_lock<std::mutex> LockTableReads() {
  static std::mutex tableReads;
  return std::unique_lock<std::mutex>(tableReads);
}

}  // namespace qir8::kernel
