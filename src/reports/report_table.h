// A table of up to seven text columns printed into the current report: a head row at Init, one row
// per AddRow, a closing step in Done. Fixed character widths on the text devices, tab-separated
// cells on the TXT devices, a bordered table on the HTML device.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qir8::reports {

class TReportTable {
 public:
  virtual ~TReportTable() = default;

  // Widths w1..w7 (the first 0 among widths 3..7 ends the columns) and heads; prints the head row.
  void Init(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, int32_t w6, int32_t w7,
            const std::string& h1, const std::string& h2, const std::string& h3,
            const std::string& h4, const std::string& h5, const std::string& h6,
            const std::string& h7);
  void AddRow(const std::string& c1, const std::string& c2, const std::string& c3,
              const std::string& c4, const std::string& c5, const std::string& c6,
              const std::string& c7);
  // Closes the table (a thin rule without row rules; the HTML table's end).
  virtual void Done();

 private:
  int ColumnCount() const;
  void PrintRow(bool head, const std::string& firstCell);

  std::array<int32_t, 9> widths_{};     // [1..8]; width 8 is always 0
  std::array<std::string, 9> texts_{};  // [1..8]; at most 60 characters each
  uint8_t rowRule_ = 0;
};

}  // namespace qir8::reports
