// The gear-material table "qirwst.dbf" and the tool-profile table "q1toolx.dbf": picking a row in
// the browse window for one gear of the pair (through the foundation's Db* interface), reading a
// row, and storing a gear's tool profile as a new row. The tables' rows are data outside the
// program; only their field order and types are relied on.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// One row of the material table, fields 1..14 in table order.
struct QIRWST_Record {
  std::string MaterialName;     // 1
  int32_t MaterialClassCode = 0;  // 2
  std::string ClassText;        // 3
  int32_t HeatTreatmentCode = 0;  // 4
  std::string TreatmentText;    // 5
  int32_t HB = 0;               // 6
  int32_t SigmaHlim = 0;        // 7, N/mm²
  int32_t SigmaFE = 0;          // 8, N/mm²
  int32_t E = 0;                // 9, N/mm²
  double nue = 0;               // 10
  double rho = 0;               // 11, kg/dm³
  std::string Text12, Text13, Text14;
  friend bool operator==(const QIRWST_Record&, const QIRWST_Record&) = default;
};

// One row of the tool-profile table, fields 1..15 in table order.
struct Q1TOOLX_Record {
  double hfP0mn = 0;   // 1
  double haP0mn = 0;   // 2
  double raP0mn = 0;   // 3 tip fillet radius factor (PairWorkData rhoaP0mn)
  double alkP0 = 0;    // 4, deg
  double hFfP0mn = 0;  // 5
  double alprP0 = 0;   // 6, deg
  double prP0mn = 0;   // 7
  double rfP0mn = 0;   // 8 root fillet radius factor (PairWorkData rhofP0mn)
  double alpha = 0;    // 9, deg
  double mn = 0;       // 10, mm
  std::string Text11, Text12, Text13, Text14;
  std::string ToolName;  // 15
  friend bool operator==(const Q1TOOLX_Record&, const Q1TOOLX_Record&) = default;
};


// Fields 1..14 of the current row of the open table into MaterialRecord (unreadable numbers: 0).
void ReadMaterialRecord();
// Lets the user pick a material row; modes 1 and 3 take it into PairOperatingData [gear], every
// other mode only browses and ends with AbortFlag = 1. Missing table: its message and AbortFlag.
void SelectGearMaterial(uint16_t gear, uint16_t mode);

// Fields 1..10 (numbers) and 11..15 (texts) of the current row into ToolProfileRecord.
void ReadToolProfileRecord();
// Lets the user pick a tool profile; every mode but 0 takes it into PairWorkData [gear] (mode 0
// browses and ends with AbortFlag = 1). A table that cannot be opened stops with AbortFlag set.
void SelectToolProfile(uint16_t gear, uint16_t mode);
// Stores the tool profile of PairWorkData [gear] as a new row; ToolRow [gear] becomes its number.
// A row that cannot be appended (append lock refused) leaves ToolRow as it was, AbortFlag set.
void AppendToolProfile(uint16_t gear);

}  // namespace qir8::kernel
