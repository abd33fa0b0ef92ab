#include "kernel/bearing_factors.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/bundled_data.h"
#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/document.h"

namespace qir8::kernel {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

const std::array<const char*, 6> kFactorFiles = {"", "", "rikula_n.hdf", "rikul_c3.hdf",
                                                 "rikul_c4.hdf", "rikula_u.hdf"};

const std::array<const char*, 6> kChoiceTexts = {
    "",
    "radial and axial factor",
    "clearance normal (RIKULA_N.HDF)",
    "clearance C3 (RIKUL_C3.HDF)",
    "clearance C4 (RIKUL_C4.HDF)",
    "factors from user file (RIKULA_U.HDF)",
};

// One point of the factor curve: Fa/C0 with the X and Y that apply there.
struct FactorPoint {
  Real q = 0;
  Real X = 0;
  Real Y = 0;
};

// Reads the next seven-line block; false when the file ends before the block is complete.
bool ReadBlock(foundation::DataFile* file, std::array<std::string, 7>* lines) {
  for (std::string& line : *lines) {
    if (file->AtEnd()) return false;
    if (!file->ReadLine(&line)) return false;
  }
  return true;
}

Real Number(const std::string& line) { return foundation::DataTextToReal(line); }

}  // namespace

std::string ClearanceFileName(uint16_t clearanceCode) {
  return clearanceCode < kFactorFiles.size() ? kFactorFiles[clearanceCode] : "";
}

std::string DbfFilePath(const std::string& name) {
  const std::string exact = foundation::AddBackslash(ProgramState.DbfDir) + name;
  std::error_code ec;
  if (name.empty() || std::filesystem::exists(foundation::NativePath(exact), ec)) return exact;
  const std::string found = foundation::ResolveDbfFile(name);  // another case, or the bundled copy
  return found.empty() ? exact : found;
}

std::string ClearanceFilePath(uint16_t clearanceCode) {
  return DbfFilePath(ClearanceFileName(clearanceCode));
}

void ReadClearanceFactors(const std::string& path, Real* X, Real* Y, Real Fr, Real Fa, Real C0) {
  if (C0 == 0) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, "C0 = 0 !");
    return;
  }
  if (Fa == 0 && Fr == 0) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Fatal, "Fr=0, Fa=0 !");
    return;
  }
  const Real q = Fa / C0;
  foundation::CheckFileReadable(path);
  if (CurrentCalc().AbortFlag) return;

  foundation::DataFile file;
  if (!file.OpenRead(path)) return;
  // Header: lines beginning at or below '0' (an empty line too), then the title line.
  bool titleFound = false;
  std::string line;
  while (!file.AtEnd()) {
    if (!file.ReadLine(&line)) break;
    if (!line.empty() && static_cast<unsigned char>(line[0]) > '0') {
      titleFound = true;
      break;
    }
  }
  if (!titleFound) {
    file.Close();
    foundation::ShowErrorIfEnabled("file " + path + " unreadable (no title line) !");
    CurrentCalc().AbortFlag = 1;
    return;
  }

  // Whole blocks only: a block cut short by the end of the file (a trailing empty line, a
  // truncated file) is no block, and the last whole block stands at the end of the file, with or
  // without such a remainder after it. One block is read ahead to know which is the last.
  std::array<std::string, 7> block;
  std::array<std::string, 7> next;
  if (!ReadBlock(&file, &block)) {
    file.Close();
    foundation::ShowErrorIfEnabled("file " + path + " unreadable (no factor block) !");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  FactorPoint previous;
  FactorPoint current{0, 0.56L, 2};
  Real ec = 0;
  bool atEnd = false;
  // Blocks in ascending Fa/C0 until one reaches q or the last one is read.
  for (;;) {
    previous = current;
    current.q = Number(block[1]);
    ec = Number(block[2]);
    const bool beyondLimit = Fr == 0 || ec <= Fa / Fr;
    current.X = Number(block[beyondLimit ? 5 : 3]);
    current.Y = Number(block[beyondLimit ? 6 : 4]);
    atEnd = !ReadBlock(&file, &next);
    if (current.q >= q || atEnd) break;
    block.swap(next);
  }
  file.Close();

  if (q == 0) {
    *X = 0.56L;
    *Y = 2;
  } else if (atEnd) {
    // The last block gives its own pair, also when it brackets q.
    *X = current.X;
    *Y = current.Y;
  } else {
    *X = foundation::InterpolateLinear(previous.q, previous.X, current.q, current.X, q);
    *Y = foundation::InterpolateLinear(previous.q, previous.Y, current.q, current.Y, q);
  }
  // Below the limit e the axial load does not count.
  if (Fr > 0 && ec >= Fa / Fr) {
    *X = 1;
    *Y = 0;
  }
}

void SelectClearanceFactors(uint16_t row, Real Fr, Real Fa) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  for (int k = 1; k <= 5; ++k) ProgramState.ItemText[k] = kChoiceTexts[k];
  foundation::SetHelpNumber(4120);
  foundation::ChooseItem(kChoiceTexts[1], 5, &b.ClearanceCode);
  if (CurrentCalc().AbortFlag) return;
  if (b.ClearanceCode == 1) {
    InputXYFactors(row);
  } else {
    ReadClearanceFactors(ClearanceFilePath(b.ClearanceCode), &b.X, &b.Y, Fr, Fa, b.C0);
  }
}

void InputXYFactors(uint16_t row) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  foundation::SetHelpNumber(4100);
  foundation::InputReal("load distribution factor radial dynamic  X", &b.X, 0, 100);
  if (CurrentCalc().AbortFlag) return;
  foundation::SetHelpNumber(4110);
  foundation::InputReal("load distribution factor axial dynamic  Y", &b.Y, 0, 100);
}

}  // namespace qir8::kernel
