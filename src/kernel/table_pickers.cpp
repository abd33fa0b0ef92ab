#include "kernel/table_pickers.h"

#include <string>
#include <vector>

#include "foundation/bundled_data.h"
#include "foundation/data_file.h"
#include "foundation/db_access.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;


namespace {

constexpr const char* kMaterialTable = "qirwst.dbf";
constexpr const char* kToolTable = "q1toolx.dbf";

// The table's path in the DBF directory, its name matched without regard to case, else its
// bundled copy; the plain joined path when neither holds it (the readability check then names it).
std::string TablePath(const char* name) {
  const std::string found = fd::ResolveDbfFile(name);
  return found.empty() ? fd::AddBackslash(fd::ProgramState.DbfDir) + name : found;
}

std::string Field(int i) {
  std::string text;
  fd::DbFieldText(i, &text);
  return text;
}

// A name taken over from the table, without the blanks that pad it to the field's width.
std::string NameField(int i) { return fd::TrimBlanks(Field(i)); }

int32_t IntField(int i) { return fd::TextToInt(Field(i)); }
double RealField(int i) { return static_cast<double>(fd::TextToReal(Field(i))); }

// Positions the open table on the row the gear uses now: the stored row while its name field
// holds the gear's name (or the gear has none), else the first row holding that name; the stored
// row when no row does.
void GoToCurrentRow(int32_t storedRow, int nameField, const std::string& currentName) {
  const std::string name = fd::TrimBlanks(currentName);
  if (!name.empty()) {
    const int32_t count = fd::DbRecCount();
    if (storedRow >= 1 && storedRow <= count) {
      fd::DbGo(storedRow);
      if (NameField(nameField) == name) return;
    }
    for (int32_t row = 1; row <= count; ++row) {
      fd::DbGo(row);
      if (NameField(nameField) == name) return;
    }
  }
  fd::DbGo(storedRow);
}

}  // namespace

void ReadMaterialRecord() {
  QIRWST_Record& r = Doc().MaterialRecord;
  r.MaterialName = NameField(1);
  r.MaterialClassCode = IntField(2);
  r.ClassText = Field(3);
  r.HeatTreatmentCode = IntField(4);
  r.TreatmentText = Field(5);
  r.HB = IntField(6);
  r.SigmaHlim = IntField(7);
  r.SigmaFE = IntField(8);
  r.E = IntField(9);
  r.nue = RealField(10);
  r.rho = RealField(11);
  r.Text12 = Field(12);
  r.Text13 = Field(13);
  r.Text14 = Field(14);
}

void SelectGearMaterial(uint16_t gear, uint16_t mode) {
  fd::CheckFileReadable(TablePath(kMaterialTable));
  if (fd::CurrentCalc().AbortFlag) return;
  const bool pick = mode == 1 || mode == 3;
  fd::DbSetTitles("", pick ? "material database gear " + fd::IntStr(gear) : "material database");
  fd::DbOpen(kMaterialTable);
  if (fd::CurrentCalc().AbortFlag) return;
  if (pick)
    GoToCurrentRow(Doc().PairOperatingData.MaterialRow[gear], 1, Doc().PairOperatingData.MaterialName[gear]);
  fd::SetHelpNumber(9500);
  fd::DbBrowse("", mode);
  if (fd::CurrentCalc().AbortFlag || !pick) {
    // Nothing is taken; a plain browse ends for its caller like a cancelled pick.
    fd::CurrentCalc().AbortFlag = 1;
  } else {
    ReadMaterialRecord();
    auto& o = Doc().PairOperatingData;
    const QIRWST_Record& r = Doc().MaterialRecord;
    o.MaterialRow[gear] = static_cast<int16_t>(fd::ProgramState.BrowseRecordNo);
    o.MaterialClass[gear] = static_cast<int16_t>(r.MaterialClassCode);
    o.HeatTreatment[gear] = static_cast<int16_t>(r.HeatTreatmentCode);
    o.MaterialName[gear] = r.MaterialName;
    o.HB[gear] = r.HB;
    o.SigmaHlim[gear] = r.SigmaHlim;
    o.SigmaFE[gear] = r.SigmaFE;
    o.E[gear] = r.E;
    o.nue[gear] = r.nue;
    o.rho[gear] = r.rho;
  }
  fd::DbClose();
}

void ReadToolProfileRecord() {
  Q1TOOLX_Record& r = Doc().ToolProfileRecord;
  r.hfP0mn = RealField(1);
  r.haP0mn = RealField(2);
  r.raP0mn = RealField(3);
  r.alkP0 = RealField(4);
  r.hFfP0mn = RealField(5);
  r.alprP0 = RealField(6);
  r.prP0mn = RealField(7);
  r.rfP0mn = RealField(8);
  r.alpha = RealField(9);
  r.mn = RealField(10);
  r.Text11 = Field(11);
  r.Text12 = Field(12);
  r.Text13 = Field(13);
  r.Text14 = Field(14);
  r.ToolName = NameField(15);
}

void SelectToolProfile(uint16_t gear, uint16_t mode) {
  fd::CheckFileReadable(TablePath(kToolTable));
  if (fd::CurrentCalc().AbortFlag) return;
  fd::DbSetTitles("", mode != 0 ? "profile of reference rack gear " + fd::IntStr(gear)
                                : "profile of reference rack");
  fd::DbOpen(kToolTable);
  // A table that could not be opened leaves nothing to position on, show or read.
  if (fd::CurrentCalc().AbortFlag) return;
  if (mode != 0) GoToCurrentRow(Doc().PairWorkData.ToolRow[gear], 15, Doc().PairWorkData.ToolName[gear]);
  fd::SetHelpNumber(9510);
  fd::DbBrowse("", mode);
  if (fd::CurrentCalc().AbortFlag) {
    // Cancelled: the gear keeps its profile.
  } else if (mode == 0) {
    fd::CurrentCalc().AbortFlag = 1;
  } else {
    auto& w = Doc().PairWorkData;
    w.ToolRow[gear] = static_cast<int16_t>(fd::ProgramState.BrowseRecordNo);
    ReadToolProfileRecord();
    const Q1TOOLX_Record& r = Doc().ToolProfileRecord;
    w.hfP0mn[gear] = r.hfP0mn;
    w.haP0mn[gear] = r.haP0mn;
    w.rhoaP0mn[gear] = r.raP0mn;
    w.alkP0[gear] = r.alkP0;
    w.hFfP0mn[gear] = r.hFfP0mn;
    w.alprP0[gear] = r.alprP0;
    w.prP0mn[gear] = r.prP0mn;
    w.rhofP0mn[gear] = r.rfP0mn;
    w.ToolName[gear] = r.ToolName;
    w.alpha = r.alpha;
    w.ToolProfileCode[gear] = 0;
  }
  fd::DbClose();
  // The module check also runs after a cancelled pick, on the row read last.
  if ((mode == 1 || mode == 3) && Doc().ToolProfileRecord.mn != 0 &&
      static_cast<double>(Doc().PairWorkData.mn) != Doc().ToolProfileRecord.mn)
    fd::ShowErrorIfEnabled("Q1TOOLX-MODUL <> mn !");
}

void AppendToolProfile(uint16_t gear) {
  fd::CheckFileReadable(TablePath(kToolTable));
  if (fd::CurrentCalc().AbortFlag) return;
  fd::DbOpen(kToolTable);
  if (fd::CurrentCalc().AbortFlag) return;
  const auto& w = Doc().PairWorkData;
  fd::DbSetFieldFloat(1, static_cast<double>(w.hfP0mn[gear]));
  fd::DbSetFieldFloat(2, static_cast<double>(w.haP0mn[gear]));
  fd::DbSetFieldFloat(3, static_cast<double>(w.rhoaP0mn[gear]));
  fd::DbSetFieldFloat(4, static_cast<double>(w.alkP0[gear]));
  // A chamfer at the pressure angle is no chamfer.
  fd::DbSetFieldFloat(5, w.alkP0[gear] == w.alpha ? 0.0 : static_cast<double>(w.hFfP0mn[gear]));
  fd::DbSetFieldFloat(6, static_cast<double>(w.alprP0[gear]));
  fd::DbSetFieldFloat(7, static_cast<double>(w.prP0mn[gear]));
  fd::DbSetFieldFloat(8, static_cast<double>(w.rhofP0mn[gear]));
  fd::DbSetFieldFloat(9, static_cast<double>(w.alpha));
  fd::DbSetFieldFloat(10, static_cast<double>(w.mn));
  fd::DbSetFieldText(15, w.ToolName[gear]);
  fd::DbAppend();
  // A refused append writes nothing and sets AbortFlag: the gear keeps its row.
  if (!fd::CurrentCalc().AbortFlag) {
    Doc().PairWorkData.ToolRow[gear] = static_cast<int16_t>(fd::DbRecNo());
    Doc().PairWorkData.ToolProfileCode[gear] = 0;
  }
  fd::DbClose();
}

}  // namespace qir8::kernel
