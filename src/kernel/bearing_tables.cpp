#include "kernel/bearing_tables.h"

#include <unistd.h>

#include <array>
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

namespace qir8::kernel {
namespace {

using foundation::ProgramState;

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
  if (ProgramState.AbortFlag) return;
  RIKULA_Record& t = PlanetBearingData.Rikula;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.r = ColReal(5);
  t.C = ColInt(6);
  t.C0 = ColInt(7);
  t.nRef = ColInt(8);
  t.nLimit = ColInt(9);
  t.d1 = ColReal(10);
  t.D1 = ColReal(11);
  t.DimB = ColReal(12);
  t.DimC = ColReal(13);
  t.Cu = ColReal(14);
  t.Price = ColReal(15);
  t.Remark = ColText(16);
}

void ReadPekulaRecord() {
  if (ProgramState.AbortFlag) return;
  PEKULA_Record& t = PlanetBearingData.Pekula;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.nRef = ColInt(7);
  t.nLimit = ColInt(8);
  t.Mass = ColReal(9);
  t.d1 = ColReal(10);
  t.D1 = ColReal(11);
  t.r = ColReal(12);
  t.DimB = ColReal(13);
  t.DimC = ColReal(14);
  t.DimE = ColReal(15);
  t.e = ColReal(16);
  t.Y1 = ColReal(17);
  t.Y2 = ColReal(18);
  t.Y0 = ColReal(19);
  t.Alpha = ColReal(20);
  // No contact angle in the table: the angle of the outer raceway from the main dimensions.
  if (t.Alpha == 0 && t.D + t.d != 0) {
    t.Alpha = AtanDeg((4 * t.B - t.D + t.d) / (2 * (t.D + t.d)));
  }
  t.Cu = ColReal(21);
  t.Price = ColReal(22);
  t.Remark = ColText(23);
}

void ReadNadelhulRecord() {
  if (ProgramState.AbortFlag) return;
  NADELHUL_Record& t = PlanetBearingData.Nadelhul;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.DimA = ColReal(5);
  t.r = ColReal(6);
  t.C = ColInt(7);
  t.C0 = ColInt(8);
  t.Cu = ColReal(9);
  t.nLimit = ColInt(10);
  t.nExtra = ColInt(11);
  t.Price = ColReal(12);
  t.Remark = ColText(13);
}

void ReadNalaoiRecord() {
  if (ProgramState.AbortFlag) return;
  NALAOI_Record& t = PlanetBearingData.Nalaoi;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.r = ColReal(5);
  t.C = ColInt(6);
  t.C0 = ColInt(7);
  t.Cu = ColInt(8);
  t.nRef = ColInt(9);
  t.nLimit = ColInt(10);
  t.DimE = ColReal(13);
  t.Price = ColReal(14);
  t.Remark = ColText(15);
}

void ReadZyrolaRecord() {
  if (ProgramState.AbortFlag) return;
  ZYROLA_Record& t = PlanetBearingData.Zyrola;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.Cu = ColInt(7);
  t.nRef = ColInt(8);
  t.nLimit = ColInt(9);
  t.d1 = ColReal(11);
  t.D1 = ColReal(12);
  t.Y1 = ColReal(13);
  t.r = ColReal(14);
  t.DimE = ColReal(15);
  t.Price = ColReal(21);
  t.Remark = ColText(22);
}

void ReadKerolaRecord() {
  if (ProgramState.AbortFlag) return;
  KEROLA_Record& t = PlanetBearingData.Kerola;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.DimT = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.Cu = ColInt(7);
  t.nRef = ColInt(8);
  t.nLimit = ColInt(9);
  t.Mass = ColReal(10);
  t.d1 = ColReal(11);
  t.B = ColReal(12);
  t.DimA = ColReal(13);
  t.r = ColReal(14);
  t.DimE = ColReal(15);
  t.DimF = ColReal(16);
  t.DimB = ColReal(19);
  t.DimC = ColReal(21);
  t.e = ColReal(27);
  t.Y = ColReal(28);
  t.Y0 = ColReal(29);
  t.Alpha = ColReal(30);
  if (t.Alpha == 0 && t.Y > 0) t.Alpha = AtanDeg(0.4 / t.Y);
  t.Price = ColReal(31);
  t.Remark = ColText(32);
}

void ReadPerolaRecord() {
  if (ProgramState.AbortFlag) return;
  PEROLA_Record& t = PlanetBearingData.Perola;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.Cu = ColInt(7);
  t.nRef = ColInt(8);
  t.nLimit = ColInt(9);
  t.Mass = ColReal(10);
  t.d1 = ColReal(11);
  t.D1 = ColReal(12);
  t.r = ColReal(13);
  t.DimB = ColReal(14);
  t.DimC = ColReal(15);
  t.DimE = ColReal(16);
  t.e = ColReal(17);
  t.Y1 = ColReal(18);
  t.Y2 = ColReal(19);
  t.Y0 = ColReal(20);
  t.Alpha = ColReal(21);
  if (t.Alpha == 0 && t.Y0 > 0) t.Alpha = AtanDeg(0.4 / t.Y0);
  t.Price = ColReal(22);
  t.Remark = ColText(23);
}

void ReadSchrkulaRecord() {
  if (ProgramState.AbortFlag) return;
  SCHRKULA_Record& t = PlanetBearingData.Schrkula;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.Cu = ColInt(7);
  t.nRef = ColInt(8);
  t.nLimit = ColInt(9);
  t.Mass = ColReal(10);
  t.d1 = ColReal(11);
  t.D1 = ColReal(12);
  t.r = ColReal(13);
  t.DimE = ColReal(14);
  t.DimG = ColReal(15);
  t.DimB = ColReal(16);
  t.DimC = ColReal(17);
  t.Price = ColReal(19);
  t.Remark = ColText(20);
}

void ReadSchrku2Record() {
  if (ProgramState.AbortFlag) return;
  SCHRKU2_Record& t = PlanetBearingData.Schrku2;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.Cu = ColInt(7);
  t.Alpha = ColInt(8);
  t.nRef = ColInt(9);
  t.nLimit = ColInt(10);
  t.Mass = ColReal(11);
  t.d1 = ColReal(12);
  t.D1 = ColReal(13);
  t.r = ColReal(14);
  t.DimE = ColReal(15);
  t.DimG = ColReal(16);
  t.DimB = ColReal(17);
  t.DimC = ColReal(18);
  t.Price = ColReal(20);
  t.Remark = ColText(21);
}

void ReadNadelkRecord() {
  if (ProgramState.AbortFlag) return;
  NADELK_Record& t = PlanetBearingData.Nadelk;
  t.Designation = ColText(1);
  t.d = ColReal(2);
  t.D = ColReal(3);
  t.B = ColReal(4);
  t.C = ColInt(5);
  t.C0 = ColInt(6);
  t.Cu = ColInt(7);
  t.nLimit = ColInt(8);
  t.nExtra = ColInt(9);
  t.Price = ColReal(11);
  t.Remark = ColText(12);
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
  WaelzLagerTyp& b = PlanetBearingData[row];
  b.TypeCode = typeCode;
  b.TableRow = foundation::DbRecNo();
  const PlanetBearingBlock& t = PlanetBearingData;
  switch (typeCode) {
    case 1: {
      const RIKULA_Record& s = t.Rikula;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B; b.r = s.r;
      b.C = s.C; b.C0 = s.C0; b.nRef = s.nRef; b.nLimit = s.nLimit;
      b.d1 = s.d1; b.D1 = s.D1; b.DimB = s.DimB; b.DimC = s.DimC; b.Cu = s.Cu;
      b.Price = s.Price; b.Remark = s.Remark;
      b.DimA = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;  // estimated by the rating
      b.X = 0;
      b.Y = 0;
      ReadClearanceFactors(ClearanceFilePath(2), &b.X, &b.Y, Fr, Fa, b.C0);
      break;
    }
    case 2: {
      const PEKULA_Record& s = t.Pekula;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B;
      b.C = s.C; b.C0 = s.C0; b.nRef = s.nRef; b.nLimit = s.nLimit;
      b.Mass = s.Mass; b.d1 = s.d1; b.D1 = s.D1; b.r = s.r;
      b.DimB = s.DimB; b.DimC = s.DimC; b.DimE = s.DimE;
      b.e = s.e; b.Y1 = s.Y1; b.Y2 = s.Y2; b.Y0 = s.Y0; b.Alpha = s.Alpha;
      b.Cu = s.Cu; b.Price = s.Price; b.Remark = s.Remark;
      b.DimA = 0; b.X = 0; b.Y = 0;
      break;
    }
    case 3: {
      const NADELHUL_Record& s = t.Nadelhul;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B; b.DimA = s.DimA; b.r = s.r;
      b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu;
      b.nLimit = s.nLimit; b.nRef = 0.75L * s.nLimit; b.nExtra = s.nExtra;
      b.Price = s.Price; b.Remark = s.Remark;
      b.X = 0; b.Y = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;
      break;
    }
    case 4: {
      const NALAOI_Record& s = t.Nalaoi;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B; b.r = s.r;
      b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu; b.nRef = s.nRef; b.nLimit = s.nLimit;
      b.DimE = s.DimE; b.Price = s.Price; b.Remark = s.Remark;
      b.DimA = 0; b.X = 0; b.Y = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;
      break;
    }
    case 5: {
      const ZYROLA_Record& s = t.Zyrola;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B;
      b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu; b.nRef = s.nRef; b.nLimit = s.nLimit;
      b.d1 = s.d1; b.D1 = s.D1; b.Y1 = s.Y1; b.r = s.r; b.DimE = s.DimE;
      b.Price = s.Price; b.Remark = s.Remark;
      b.DimA = 0; b.X = 0; b.Y = 0; b.e = 0; b.Y2 = 0; b.Y0 = 0;
      b.Mass = 0;
      break;
    }
    case 6: {
      const KEROLA_Record& s = t.Kerola;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.DimT = s.DimT;
      b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu; b.nRef = s.nRef; b.nLimit = s.nLimit;
      b.Mass = s.Mass; b.d1 = s.d1; b.B = s.B; b.DimA = s.DimA; b.DimG = s.DimA;
      b.r = s.r; b.DimE = s.DimE; b.DimF = s.DimF; b.DimB = s.DimB; b.DimC = s.DimC;
      b.e = s.e; b.Y = s.Y; b.Y0 = s.Y0; b.Alpha = s.Alpha;
      b.Price = s.Price; b.Remark = s.Remark;
      b.X = 0; b.Y1 = 0; b.Y2 = 0;
      break;
    }
    case 7: {
      const PEROLA_Record& s = t.Perola;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B;
      b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu; b.nRef = s.nRef; b.nLimit = s.nLimit;
      b.Mass = s.Mass; b.d1 = s.d1; b.D1 = s.D1; b.r = s.r;
      b.DimB = s.DimB; b.DimC = s.DimC; b.DimE = s.DimE;
      b.e = s.e; b.Y1 = s.Y1; b.Y2 = s.Y2; b.Y0 = s.Y0; b.Alpha = s.Alpha;
      b.Price = s.Price; b.Remark = s.Remark;
      b.DimA = 0; b.X = 0; b.Y = 0;
      break;
    }
    case 8:
    case 9: {
      if (typeCode == 8) {
        const SCHRKULA_Record& s = t.Schrkula;
        b.Designation = s.Designation;
        b.d = s.d; b.D = s.D; b.B = s.B;
        b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu; b.nRef = s.nRef; b.nLimit = s.nLimit;
        b.Mass = s.Mass; b.d1 = s.d1; b.D1 = s.D1; b.r = s.r;
        b.DimE = s.DimE; b.DimG = s.DimG; b.DimB = s.DimB; b.DimC = s.DimC;
        b.Price = s.Price; b.Remark = s.Remark;
        b.Alpha = 40;
      } else {
        const SCHRKU2_Record& s = t.Schrku2;
        b.Designation = s.Designation;
        b.d = s.d; b.D = s.D; b.B = s.B;
        b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu; b.Alpha = s.Alpha;
        b.nRef = s.nRef; b.nLimit = s.nLimit;
        b.Mass = s.Mass; b.d1 = s.d1; b.D1 = s.D1; b.r = s.r;
        b.DimE = s.DimE; b.DimG = s.DimG; b.DimB = s.DimB; b.DimC = s.DimC;
        b.Price = s.Price; b.Remark = s.Remark;
      }
      b.X = 0; b.Y1 = 0; b.Y2 = 0;
      // Without a contact angle the axial factor has no meaning: 0 rather than a division by 0.
      const Real tangent = std::tan(foundation::DegToRad(b.Alpha));
      b.Y = std::fabs(tangent) > 1e-12L ? 0.4L / tangent : 0;
      break;
    }
    case 10: {
      const NADELK_Record& s = t.Nadelk;
      b.Designation = s.Designation;
      b.d = s.d; b.D = s.D; b.B = s.B;
      b.C = s.C; b.C0 = s.C0; b.Cu = s.Cu;
      b.nLimit = s.nLimit; b.nRef = 0.75L * s.nLimit; b.nExtra = s.nExtra;
      b.Price = s.Price; b.Remark = s.Remark;
      b.DimA = 0; b.X = 0; b.Y = 0; b.e = 0; b.Y1 = 0; b.Y2 = 0; b.Y0 = 0;
      b.r = 0;
      b.Mass = 0;
      break;
    }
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
    if (ProgramState.AbortFlag) return;
  }
  if (!ValidType(typeCode)) return;
  const std::string stem = BearingTableStem[typeCode];
  foundation::CheckFileReadable(DbfFilePath(stem + ".dbf"));
  if (ProgramState.AbortFlag) return;

  foundation::DbSetTitles(" " + ProgramState.ProductName + "   database " +
                              BearingTypeName[typeCode] + " ",
                          "bearing load Fr = " + foundation::RealStr(Fr) + " N   Fa = " +
                              foundation::RealStr(Fa) + " N ");
  OpenBearingTable(typeCode);
  if (ProgramState.AbortFlag) return;

  // The previous choice of the row is shown again when the type is the same.
  const bool sameChoice = ValidRow(row) && PlanetBearingData[row].TypeCode == typeCode &&
                          PlanetBearingData[row].TableRow != 0;
  if (readFlag > 0) {
    SetBearingIndex(readFlag, typeCode);
    if (sameChoice) {
      foundation::DbGo(PlanetBearingData[row].TableRow);
    } else {
      std::string bore;
      foundation::DbFieldName(2, &bore);
      SetTableIndex(bore, stem);
      SeekTableKey(foundation::RealStrFixedRaw(boreKey, 4, 1));
      if (!TableKeyFound()) foundation::DbFirst();
    }
  } else if (sameChoice) {
    foundation::DbGo(PlanetBearingData[row].TableRow);
  } else {
    foundation::DbFirst();
  }

  foundation::SetHelpNumber(8400 + 5 * typeCode);
  foundation::DbBrowse("", browseMode);
  if (ProgramState.LastKeyChar == 27) {
    ProgramState.AbortFlag = 1;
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
  ProgramState.FatalFlag = 0;
  CalcPlanetBearing(row, mode, pairFlag, std::fabs(Fr), std::fabs(Fa), n);
}

}  // namespace qir8::kernel
