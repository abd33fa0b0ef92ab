#include "kernel/bearing_tables.h"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "foundation/data_file.h"
#include "foundation/db_access.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/bearing_calc.h"
#include "kernel/bearing_factors.h"
#include "kernel/document.h"

namespace qir8::kernel {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

// Standard bores (mm) proposed for a pin diameter.
constexpr std::array<int, 49> kBearingStandardBores = {
    10,  12,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,  70,  75,  80,  85,
    90,  95,  100, 105, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 220, 240, 260,
    280, 300, 320, 340, 360, 380, 400, 420, 440, 460, 480, 500, 530, 560, 600};

bool ValidType(uint16_t typeCode) { return typeCode >= 1 && typeCode <= kBearingTypeCount; }
bool ValidRow(uint16_t row) { return row == 1 || row == 2; }

// Column readers of the current record. Numeric columns come right-aligned: trimmed first.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ColText(int i) {
  std::string text;
  foundation::DbFieldText(i, &text);
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}

int32_t ColInt(int i) {
  std::string text;
  foundation::DbFieldText(i, &text);
  return foundation::TextToInt(Trimmed(text));
}

double ColReal(int i) {
  std::string text;
  foundation::DbFieldText(i, &text);
  return static_cast<double>(foundation::TextToReal(Trimmed(text)));
}

// One column into a record field, read as the field's type says.
void ReadColumn(int i, std::string* value) { *value = ColText(i); }
void ReadColumn(int i, double* value) { *value = ColReal(i); }
void ReadColumn(int i, int32_t* value) { *value = ColInt(i); }

// Reads the columns first, first + 1, ... into the given fields of the record, in that order.
template <class Rec, class... Field>
void ReadColumns(Rec* t, int first, Field Rec::*... fields) {
  int column = first;
  (ReadColumn(column++, &(t->*fields)), ...);
}

// A table's number as the decimal its column holds: the record keeps it as a double, and the
// extended real nearest that double is not the one a project file's text of it gives back
// (0.245 kg would print 0.24 in the window and 0.25 once the saved file is reopened).
Real TableReal(double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text - 1, v).ptr;
  *end = 0;
  return std::strtold(text, nullptr);
}

// Copies every field a table record has into the bearing row; the fields the record lacks keep
// their values. Which of them the row then clears or derives is up to the bearing type.
template <class Rec>
void CopyTableFields(const Rec& s, WaelzLagerTyp* b) {
  b->Designation = s.Designation;
  b->d = TableReal(s.d);
  b->D = TableReal(s.D);
  b->C = TableReal(s.C);
  b->C0 = TableReal(s.C0);
  b->nLimit = TableReal(s.nLimit);
  b->Price = TableReal(s.Price);
  b->Remark = s.Remark;
  if constexpr (requires { s.B; }) b->B = TableReal(s.B);
  if constexpr (requires { s.r; }) b->r = TableReal(s.r);
  if constexpr (requires { s.nRef; }) b->nRef = TableReal(s.nRef);
  if constexpr (requires { s.nExtra; }) b->nExtra = TableReal(s.nExtra);
  if constexpr (requires { s.Cu; }) b->Cu = TableReal(s.Cu);
  if constexpr (requires { s.Mass; }) b->Mass = TableReal(s.Mass);
  if constexpr (requires { s.d1; }) b->d1 = TableReal(s.d1);
  if constexpr (requires { s.D1; }) b->D1 = TableReal(s.D1);
  if constexpr (requires { s.DimA; }) b->DimA = TableReal(s.DimA);
  if constexpr (requires { s.DimB; }) b->DimB = TableReal(s.DimB);
  if constexpr (requires { s.DimC; }) b->DimC = TableReal(s.DimC);
  if constexpr (requires { s.DimE; }) b->DimE = TableReal(s.DimE);
  if constexpr (requires { s.DimF; }) b->DimF = TableReal(s.DimF);
  if constexpr (requires { s.DimG; }) b->DimG = TableReal(s.DimG);
  if constexpr (requires { s.DimT; }) b->DimT = TableReal(s.DimT);
  if constexpr (requires { s.e; }) b->e = TableReal(s.e);
  if constexpr (requires { s.Y; }) b->Y = TableReal(s.Y);
  if constexpr (requires { s.Y0; }) b->Y0 = TableReal(s.Y0);
  if constexpr (requires { s.Y1; }) b->Y1 = TableReal(s.Y1);
  if constexpr (requires { s.Y2; }) b->Y2 = TableReal(s.Y2);
  if constexpr (requires { s.Alpha; }) b->Alpha = TableReal(s.Alpha);
}

double AtanDeg(double x) { return std::atan(x) * 180.0 / std::acos(-1.0); }

// Folder of this process below the configured temporary directory (created on first use).
std::string ProcessTempFolder() {
  const std::string folder = foundation::ProcessTempFolder();
  return folder.empty() ? ProgramState.TempDir : folder;
}

}  // namespace

Real NextStandardBore(Real x) {
  const Real r = std::nearbyint(x + 0.5L);
  for (size_t k = 0; k + 1 < kBearingStandardBores.size(); ++k) {
    if (kBearingStandardBores[k] > r) return kBearingStandardBores[k];
  }
  return kBearingStandardBores.back();
}

void ReadRikulaRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = RIKULA_Record;
  ReadColumns(&Doc().PlanetBearingData.Rikula, 1, &R::Designation, &R::d, &R::D, &R::B, &R::r, &R::C,
              &R::C0, &R::nRef, &R::nLimit, &R::d1, &R::D1, &R::DimB, &R::DimC, &R::Cu, &R::Price,
              &R::Remark);
}

void ReadPekulaRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = PEKULA_Record;
  R& t = Doc().PlanetBearingData.Pekula;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::C, &R::C0, &R::nRef, &R::nLimit,
              &R::Mass, &R::d1, &R::D1, &R::r, &R::DimB, &R::DimC, &R::DimE, &R::e, &R::Y1, &R::Y2,
              &R::Y0, &R::Alpha, &R::Cu, &R::Price, &R::Remark);
  // No contact angle in the table: the angle of the outer raceway from the main dimensions.
  if (t.Alpha == 0 && t.D + t.d != 0) {
    t.Alpha = AtanDeg((4 * t.B - t.D + t.d) / (2 * (t.D + t.d)));
  }
}

void ReadNadelhulRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = NADELHUL_Record;
  ReadColumns(&Doc().PlanetBearingData.Nadelhul, 1, &R::Designation, &R::d, &R::D, &R::B, &R::DimA,
              &R::r, &R::C, &R::C0, &R::Cu, &R::nLimit, &R::nExtra, &R::Price, &R::Remark);
}

void ReadNalaoiRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = NALAOI_Record;
  R& t = Doc().PlanetBearingData.Nalaoi;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::r, &R::C, &R::C0, &R::Cu, &R::nRef,
              &R::nLimit);
  ReadColumns(&t, 13, &R::DimE, &R::Price, &R::Remark);
}

void ReadZyrolaRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = ZYROLA_Record;
  R& t = Doc().PlanetBearingData.Zyrola;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::C, &R::C0, &R::Cu, &R::nRef,
              &R::nLimit);
  ReadColumns(&t, 11, &R::d1, &R::D1, &R::Y1, &R::r, &R::DimE);
  ReadColumns(&t, 21, &R::Price, &R::Remark);
}

void ReadKerolaRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = KEROLA_Record;
  R& t = Doc().PlanetBearingData.Kerola;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::DimT, &R::C, &R::C0, &R::Cu, &R::nRef,
              &R::nLimit, &R::Mass, &R::d1, &R::B, &R::DimA, &R::r, &R::DimE, &R::DimF);
  ReadColumns(&t, 19, &R::DimB);
  ReadColumns(&t, 21, &R::DimC);
  ReadColumns(&t, 27, &R::e, &R::Y, &R::Y0, &R::Alpha, &R::Price, &R::Remark);
  if (t.Alpha == 0 && t.Y > 0) t.Alpha = AtanDeg(0.4 / t.Y);
}

void ReadPerolaRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = PEROLA_Record;
  R& t = Doc().PlanetBearingData.Perola;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::C, &R::C0, &R::Cu, &R::nRef,
              &R::nLimit, &R::Mass, &R::d1, &R::D1, &R::r, &R::DimB, &R::DimC, &R::DimE, &R::e,
              &R::Y1, &R::Y2, &R::Y0, &R::Alpha, &R::Price, &R::Remark);
  if (t.Alpha == 0 && t.Y0 > 0) t.Alpha = AtanDeg(0.4 / t.Y0);
}

void ReadSchrkulaRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = SCHRKULA_Record;
  R& t = Doc().PlanetBearingData.Schrkula;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::C, &R::C0, &R::Cu, &R::nRef,
              &R::nLimit, &R::Mass, &R::d1, &R::D1, &R::r, &R::DimE, &R::DimG, &R::DimB, &R::DimC);
  ReadColumns(&t, 19, &R::Price, &R::Remark);
}

void ReadSchrku2Record() {
  if (CurrentCalc().AbortFlag) return;
  using R = SCHRKU2_Record;
  R& t = Doc().PlanetBearingData.Schrku2;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::C, &R::C0, &R::Cu, &R::Alpha,
              &R::nRef, &R::nLimit, &R::Mass, &R::d1, &R::D1, &R::r, &R::DimE, &R::DimG, &R::DimB,
              &R::DimC);
  ReadColumns(&t, 20, &R::Price, &R::Remark);
}

void ReadNadelkRecord() {
  if (CurrentCalc().AbortFlag) return;
  using R = NADELK_Record;
  R& t = Doc().PlanetBearingData.Nadelk;
  ReadColumns(&t, 1, &R::Designation, &R::d, &R::D, &R::B, &R::C, &R::C0, &R::Cu, &R::nLimit,
              &R::nExtra);
  ReadColumns(&t, 11, &R::Price, &R::Remark);
}

void ReadBearingRecord(uint16_t readFlag, uint16_t typeCode) {
  if (readFlag != 1) return;
  switch (typeCode) {
    case 1: ReadRikulaRecord(); break;
    case 2: ReadPekulaRecord(); break;
    case 3: ReadNadelhulRecord(); break;
    case 4: ReadNalaoiRecord(); break;
    case 5: ReadZyrolaRecord(); break;
    case 6: ReadKerolaRecord(); break;
    case 7: ReadPerolaRecord(); break;
    case 8: ReadSchrkulaRecord(); break;
    case 9: ReadSchrku2Record(); break;
    case 10: ReadNadelkRecord(); break;
    default: break;
  }
}

void CopyBearingRecord(uint16_t row, uint16_t typeCode, Real Fr, Real Fa) {
  if (!ValidRow(row) || !ValidType(typeCode)) return;
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  b.TypeCode = typeCode;
  b.TableRow = foundation::DbRecNo();
  const PlanetBearingBlock& t = Doc().PlanetBearingData;
  switch (typeCode) {
    case 1:
      CopyTableFields(t.Rikula, &b);
      b.DimA = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;  // estimated by the rating
      b.X = 0;
      b.Y = 0;
      ReadClearanceFactors(ClearanceFilePath(2), &b.X, &b.Y, Fr, Fa, b.C0);
      break;
    case 2:
      CopyTableFields(t.Pekula, &b);
      b.DimA = 0; b.X = 0; b.Y = 0;
      break;
    case 3:
      CopyTableFields(t.Nadelhul, &b);
      b.nRef = 0.75L * t.Nadelhul.nLimit;
      b.X = 0; b.Y = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;
      break;
    case 4:
      CopyTableFields(t.Nalaoi, &b);
      b.DimA = 0; b.X = 0; b.Y = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;
      break;
    case 5:
      CopyTableFields(t.Zyrola, &b);
      b.DimA = 0; b.X = 0; b.Y = 0; b.e = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;
      break;
    case 6:
      CopyTableFields(t.Kerola, &b);
      b.DimG = t.Kerola.DimA;
      b.X = 0; b.Y1 = 0; b.Y2 = 0;
      break;
    case 7:
      CopyTableFields(t.Perola, &b);
      b.DimA = 0; b.X = 0; b.Y = 0;
      break;
    case 8:
    case 9: {
      if (typeCode == 8) {
        CopyTableFields(t.Schrkula, &b);
        b.Alpha = 40;
      } else {
        CopyTableFields(t.Schrku2, &b);
      }
      b.X = 0; b.Y1 = 0; b.Y2 = 0;
      // Without a contact angle the axial factor has no meaning: 0 rather than a division by 0.
      const Real tangent = std::tan(foundation::DegToRad(b.Alpha));
      b.Y = std::fabs(tangent) > 1e-12L ? 0.4L / tangent : 0;
      break;
    }
    case 10:
      CopyTableFields(t.Nadelk, &b);
      b.nRef = 0.75L * t.Nadelk.nLimit;
      b.DimA = 0; b.X = 0; b.Y = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.r = 0;
      b.Mass = 0;
      break;
    default:
      break;
  }
}

void OpenBearingTable(uint16_t typeCode) {
  if (!ValidType(typeCode)) return;
  foundation::DbOpen(std::string(BearingTableStem[typeCode]) + ".dbf");
}

std::string BearingIndexExpression() {
  std::string bore;
  std::string outer;
  std::string width;
  foundation::DbFieldName(2, &bore);
  foundation::DbFieldName(3, &outer);
  foundation::DbFieldName(4, &width);
  return bore + "*1000000+" + outer + "*1000+" + width;
}

void SetBearingIndex(uint16_t readFlag, uint16_t typeCode) {
  if (readFlag != 1 || !ValidType(typeCode)) return;
  SetTableIndex(BearingIndexExpression(), BearingTableStem[typeCode]);
}

void BuildTableIndex(const std::string& keyExpression, const std::string& indexFile) {
  foundation::DbBrowseWindow().BuildIndex(keyExpression, indexFile);
}

std::string TempIndexPath(const std::string& name) {
  return foundation::JoinPath(ProcessTempFolder(), name);
}

void SetTableIndex(const std::string& keyExpression, const std::string& name) {
  const std::string path = TempIndexPath(name);
  BuildTableIndex(keyExpression, path);
  foundation::DbBrowseWindow().UseIndexFile(path);
}

void SeekTableKey(const std::string& key) { foundation::DbBrowseWindow().FindKey(key); }

bool TableKeyFound() { return foundation::DbBrowseWindow().KeyFound(); }

void SelectBearing(uint16_t typeCode, uint16_t row, uint16_t readFlag, Real boreKey, Real Fr,
                   Real Fa, Real n, uint16_t browseMode, uint16_t mode, uint16_t pairFlag) {
  if (typeCode == 0) {
    for (int k = 1; k <= kBearingTypeCount; ++k) ProgramState.ItemText[k] = BearingTypeName[k];
    foundation::ChooseItem("Select..", kBearingTypeCount, &typeCode);
    if (CurrentCalc().AbortFlag) return;
  }
  if (!ValidType(typeCode)) return;
  const std::string stem = BearingTableStem[typeCode];
  foundation::CheckFileReadable(DbfFilePath(stem + ".dbf"));
  if (CurrentCalc().AbortFlag) return;

  foundation::DbSetTitles(" " + ProgramState.ProductName + "   database " +
                              BearingTypeName[typeCode] + " ",
                          "bearing load Fr = " + foundation::RealStr(Fr) + " N   Fa = " +
                              foundation::RealStr(Fa) + " N ");
  OpenBearingTable(typeCode);
  if (CurrentCalc().AbortFlag) return;

  // The previous choice of the row is shown again when the type is the same.
  const bool sameChoice = ValidRow(row) && Doc().PlanetBearingData[row].TypeCode == typeCode &&
                          Doc().PlanetBearingData[row].TableRow != 0;
  if (readFlag > 0) {
    SetBearingIndex(readFlag, typeCode);
    if (sameChoice) {
      foundation::DbGo(Doc().PlanetBearingData[row].TableRow);
    } else {
      std::string bore;
      foundation::DbFieldName(2, &bore);
      SetTableIndex(bore, stem);
      SeekTableKey(foundation::RealStrFixedRaw(boreKey, 4, 1));
      if (!TableKeyFound()) foundation::DbFirst();
    }
  } else if (sameChoice) {
    foundation::DbGo(Doc().PlanetBearingData[row].TableRow);
  } else {
    foundation::DbFirst();
  }

  foundation::SetHelpNumber(8400 + 5 * typeCode);
  foundation::DbBrowse("", browseMode);
  if (ProgramState.LastKeyChar == 27) {
    CurrentCalc().AbortFlag = 1;
    foundation::DbClose();
    return;
  }
  // The table command only browses or edits; a row is filled only from a record read in a pick.
  if (browseMode == 0 || readFlag != 1 || !ValidRow(row)) {
    if (!(browseMode == 0 && foundation::WinConfig.DatabaseMode == 2)) foundation::DbClose();
    return;
  }

  ReadBearingRecord(readFlag, typeCode);
  CopyBearingRecord(row, typeCode, Fr, Fa);
  if (typeCode == 1) SelectClearanceFactors(row, Fr, Fa);
  foundation::DbClose();
  CurrentCalc().FatalFlag = 0;
  CalcPlanetBearing(row, mode, pairFlag, std::fabs(Fr), std::fabs(Fa), n);
}

}  // namespace qir8::kernel
