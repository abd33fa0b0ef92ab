// The planet-bearing block: one row per kind of planet (1 = inner planet Pi, 2 = outer planet Pe)
// with the bearing picked from the bearing tables, its catalogue values, the operating inputs and
// the rating results; the record buffers of the ten bearing tables; the vocabulary tables that name
// the codes of a row. Owned by the kernel; dialogs, printouts and drawings read the fields in place.
// Units: mm, N, 1/min, mm²/s, °C, kg.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/numeric.h"

namespace qir8::kernel {

using foundation::Real;

// One planet-bearing row. Start values (InitPlanetBearingData) in the comments where not 0/empty.
struct WaelzLagerTyp {
  uint16_t TypeCode = 1;     // BearingTypeCode 1..10
  int32_t TableRow = 0;      // record number of the chosen table row; 0 = none
  std::string Designation;   // empty = no bearing
  Real C0 = 0;               // basic static load rating, N
  Real C = 0;                // basic dynamic load rating, N
  Real X = 1;                // radial load factor
  Real Y = 0;                // axial load factor
  Real P = 0;                // result: dynamic equivalent load, N
  Real P0 = 0;               // result: static equivalent load, N
  Real Frm = 0;              // result: required minimum radial load, N
  Real FaPerm = 0;           // result: permissible axial load, N
  Real L10 = 0;              // result: basic rating life, 10^6 revolutions
  Real D = 0;                // outer diameter, mm
  Real d = 0;                // bore, mm
  Real B = 0;                // width, mm
  Real DimA = 0;             // needle bush / taper roller: outer-ring width (section drawing)
  Real r = 0.3L;             // corner dimension, mm
  Real nRef = 0;             // first speed rating of the table, 1/min (not used by the rating)
  Real nLimit = 0;           // permissible speed, 1/min
  Real nExtra = 0;           // further integer column of the needle tables (stored only)
  Real d1 = 0;               // outer diameter of the inner ring, mm
  Real D1 = 0;               // inner diameter of the outer ring, mm
  Real DimB = 0;             // table dimension (stored only)
  Real DimC = 0;             // table dimension (stored only)
  Real DimT = 0;             // taper roller bearing: total width (section drawing)
  Real DimE = 0;             // second corner radius (section drawings)
  Real DimF = 0;             // taper roller bearing: chamfer (section drawing), 0 = none
  Real DimG = 0;             // table dimension (stored only)
  Real Alpha = 0;            // contact angle, degrees
  Real e = 0;                // limit value of Fa/Fr
  Real Y1 = 2;               // axial factor below the limit e
  Real Y2 = 2;               // axial factor above the limit e
  Real Y0 = 2;               // static axial factor
  Real Mass = 0;             // kg
  Real Price = 0;
  std::string Remark;        // the table's last text column
  Real S = 0;                // result: dynamic safety C/P
  Real S0 = 0;               // result: static safety C0/P0
  Real FrMin = 1000000;      // input: smallest radial load in operation, N
  Real Nu40 = 70;            // input: nominal viscosity at 40 °C, mm²/s
  Real Nu1 = 0;              // result: reference viscosity, mm²/s
  Real Nu = 0;               // result: operating viscosity, mm²/s
  Real Theta = 50;           // input: operating temperature, °C
  Real Kappa = 1;            // result: viscosity ratio Nu/Nu1
  Real A23 = 1;              // input or result by LifeMethod
  Real AIso = 1;             // input or result by LifeMethod
  uint16_t ReliabilityIndex = 1;  // 1..14 into ReliabilityTable
  Real Lnm = 0;              // result: modified rating life, 10^6 revolutions
  uint16_t ClearanceCode = 2;     // source of X and Y for groove ball bearings, 1..5
  uint16_t LifeMethod = 1;        // 1..4 (LifeMethodName)
  uint16_t CleanlinessClass = 5;  // 1..8 (8 = EC entered)
  Real EC = 0.2L;            // contamination factor
  Real Cu = 0;               // fatigue load limit, N
  uint8_t EpAdditive = 0;    // lubricant with EP additives
  uint16_t BearingsPerPlanet = 1;  // 1 or 2
  uint16_t Arrangement = 2;        // two bearings: 1 X, 2 O
  friend bool operator==(const WaelzLagerTyp&, const WaelzLagerTyp&) = default;
};

// Record buffers of the bearing tables: one field per column used, integer columns as 32-bit
// integers, real columns as doubles. Each holds the last table row read for its type.
struct RIKULA_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0, r = 0;
  int32_t C = 0, C0 = 0, nRef = 0, nLimit = 0;
  double d1 = 0, D1 = 0, DimB = 0, DimC = 0, Cu = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const RIKULA_Record&, const RIKULA_Record&) = default;
};
struct PEKULA_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0;
  int32_t C = 0, C0 = 0, nRef = 0, nLimit = 0;
  double Mass = 0, d1 = 0, D1 = 0, r = 0, DimB = 0, DimC = 0, DimE = 0, e = 0, Y1 = 0, Y2 = 0,
         Y0 = 0, Alpha = 0, Cu = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const PEKULA_Record&, const PEKULA_Record&) = default;
};
struct NADELHUL_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0, DimA = 0, r = 0;
  int32_t C = 0, C0 = 0;
  double Cu = 0;
  int32_t nLimit = 0, nExtra = 0;
  double Price = 0;
  std::string Remark;
  friend bool operator==(const NADELHUL_Record&, const NADELHUL_Record&) = default;
};
struct NALAOI_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0, r = 0;
  int32_t C = 0, C0 = 0, Cu = 0, nRef = 0, nLimit = 0;
  double DimE = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const NALAOI_Record&, const NALAOI_Record&) = default;
};
struct ZYROLA_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0;
  int32_t C = 0, C0 = 0, Cu = 0, nRef = 0, nLimit = 0;
  double d1 = 0, D1 = 0, Y1 = 0, r = 0, DimE = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const ZYROLA_Record&, const ZYROLA_Record&) = default;
};
struct KEROLA_Record {
  std::string Designation;
  double d = 0, D = 0, DimT = 0;
  int32_t C = 0, C0 = 0, Cu = 0, nRef = 0, nLimit = 0;
  double Mass = 0, d1 = 0, B = 0, DimA = 0, r = 0, DimE = 0, DimF = 0, DimB = 0, DimC = 0, e = 0,
         Y = 0, Y0 = 0, Alpha = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const KEROLA_Record&, const KEROLA_Record&) = default;
};
struct PEROLA_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0;
  int32_t C = 0, C0 = 0, Cu = 0, nRef = 0, nLimit = 0;
  double Mass = 0, d1 = 0, D1 = 0, r = 0, DimB = 0, DimC = 0, DimE = 0, e = 0, Y1 = 0, Y2 = 0,
         Y0 = 0, Alpha = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const PEROLA_Record&, const PEROLA_Record&) = default;
};
struct SCHRKULA_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0;
  int32_t C = 0, C0 = 0, Cu = 0, nRef = 0, nLimit = 0;
  double Mass = 0, d1 = 0, D1 = 0, r = 0, DimE = 0, DimG = 0, DimB = 0, DimC = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const SCHRKULA_Record&, const SCHRKULA_Record&) = default;
};
struct SCHRKU2_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0;
  int32_t C = 0, C0 = 0, Cu = 0, Alpha = 0, nRef = 0, nLimit = 0;
  double Mass = 0, d1 = 0, D1 = 0, r = 0, DimE = 0, DimG = 0, DimB = 0, DimC = 0, Price = 0;
  std::string Remark;
  friend bool operator==(const SCHRKU2_Record&, const SCHRKU2_Record&) = default;
};
struct NADELK_Record {
  std::string Designation;
  double d = 0, D = 0, B = 0;
  int32_t C = 0, C0 = 0, Cu = 0, nLimit = 0, nExtra = 0;
  double Price = 0;
  std::string Remark;
  friend bool operator==(const NADELK_Record&, const NADELK_Record&) = default;
};

// The two rows and the table buffers. Rows are addressed 1..2 (operator[] maps any other number
// to row 1 so that a stray index never leaves the block).
struct PlanetBearingBlock {
  std::array<WaelzLagerTyp, 2> Rows;
  RIKULA_Record Rikula;
  PEKULA_Record Pekula;
  NADELHUL_Record Nadelhul;
  NALAOI_Record Nalaoi;
  ZYROLA_Record Zyrola;
  KEROLA_Record Kerola;
  PEROLA_Record Perola;
  SCHRKULA_Record Schrkula;
  SCHRKU2_Record Schrku2;
  NADELK_Record Nadelk;

  WaelzLagerTyp& operator[](int row) { return Rows[row == 2 ? 1 : 0]; }
  const WaelzLagerTyp& operator[](int row) const { return Rows[row == 2 ? 1 : 0]; }
  friend bool operator==(const PlanetBearingBlock&, const PlanetBearingBlock&) = default;
};


// Vocabulary, indexed by the code (element 0 unused unless stated).
inline constexpr int kBearingTypeCount = 10;
extern const std::array<const char*, 11> BearingTypeName;    // 1..10
extern const std::array<const char*, 11> BearingTableStem;   // 1..10
extern const std::array<const char*, 6> ClearanceName;       // 1..5
extern const std::array<const char*, 5> LifeMethodName;      // 1..4
extern const std::array<const char*, 9> CleanlinessName;     // 1..8
extern const std::array<const char*, 5> LifeSymbolLetter;    // 0..4

struct ReliabilityEntry {
  Real FailurePercent;  // n %, the reliability is 100 - n %
  double A1;            // life factor a1
};
extern const std::array<ReliabilityEntry, 15> ReliabilityTable;  // 1..14

// True for the ball bearing types 1, 2, 8 and 9.
bool IsBallBearingType(int typeCode);

// Both rows to their start values (above). Runs once when the kernel starts.
void InitPlanetBearingData();
// Type 5 whose designation contains "NJ" (case-sensitive).
bool IsBearingNJ(uint16_t row);
// The row holds a bearing: d > 0 and a designation.
bool BearingRowDefined(uint16_t row);
// Forgets the table choice of row 1 or 2 (0 = both): TableRow, Designation, d and Mass.
void ClearBearingName(uint16_t row);
// Why row 1 (Pi) or 2 (Pe) is not rated by the last set calculation, in the words its printout
// and its pick use ("not rated: ..."); empty while the row is rated.
std::string BearingNotRatedText(uint16_t row);

}  // namespace qir8::kernel
