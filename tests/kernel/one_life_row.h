// The life table as the spectrum evaluation reads it, served from memory: one row of case-hardened
// steel (Eh; NL and stress life factors at its four knees). Everything else the table engine offers
// does nothing. Used by the kernel tests and the strength benchmark.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/db_access.h"

namespace qir8::kernel::testing {

class OneLifeRow : public foundation::DbAccess {
 public:
  void Open(const std::string&) override {}
  void Close() override {}
  void SetTitles(const std::string&, const std::string&) override {}
  void Browse(const std::string&, int) override {}
  void Go(int32_t) override {}
  void First() override {}
  int32_t RecNo() override { return 1; }
  void Append() override {}
  std::string FieldName(int i) override {
    static const char* const kNames[] = {"CLASS", "N0F", "NNF", "PF", "N0H", "NNH", "PH"};
    return i >= 1 && i <= 7 ? kNames[i - 1] : "";
  }
  int32_t RecCount() override { return 1; }
  std::string FieldText(int i) override {
    static const char* const kRow[] = {"Eh",     "1000",     "3000000", "8.7",
                                       "100000", "50000000", "13.2"};
    return i >= 1 && i <= 7 ? kRow[i - 1] : "";
  }
  void SetFieldText(int, const std::string&) override {}
  void SetFieldFloat(int, double) override {}
  void BuildIndex(const std::string&, const std::string&) override {}
  void UseIndexFile(const std::string&) override {}
  void FindKey(const std::string&) override {}
  bool KeyFound() override { return false; }
};

}  // namespace qir8::kernel::testing
