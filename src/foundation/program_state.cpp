/*
 * Defines the two global settings records and resets them by assigning newly constructed ones, so
 * start values live only in the member initialisers and constructors.
 */
#include "foundation/program_state.h"

#include <filesystem>
#include <system_error>

#include "foundation/calc_messages.h"

namespace qir8::foundation {

ProgramStateRecord ProgramState;
WinConfigRecord WinConfig;

namespace {

std::string CurrentDirText() {
  // The error_code overload doesn't throw: the global records are constructed before main, where
  // an exception would end the program. On failure the directories start empty.
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::current_path(ec);
  return ec ? std::string() : dir.string();
}

}  // namespace

ProgramStateRecord::ProgramStateRecord() {
  for (auto& item : ItemText) item.assign(65, ' ');
  ItemText[0].clear();
  // Six strings, indices 0 to 5; slot 0 is then emptied because lines count from 1.
  LineSlots.assign(kLineSlotCount + 1, std::string(64, ' '));
  LineSlots[0].clear();
  StartDir = CurrentDirText();
  DataDir = StartDir;
}

WinConfigRecord::WinConfigRecord() {
  const std::string dir = CurrentDirText();
  ConfigDir = dir;
  WorkingDir = dir;
  DefaultDataDir = dir;
  // OEM texts: 0xF8 is the degree sign, 0xFD the superscript two.
  UnitSystemNames = {"metric (mm, N, MPa, Nmm, \xF8" "C)", "imperial (in, lbf, psi, lbfin, degF)",
                     "metric (mm, kN, MPa, Nm, \xF8" "C)", "metric (mm, N, N/mm\xFD, Nmm, \xF8" "C)",
                     "metric (mm, kN, N/mm\xFD, Nm, \xF8" "C)"};
}

void InitProgramState() {
  // Must come before the assignment, which overwrites DataTextFile with the rest of the record.
  ProgramState.DataTextFile.Discard();
  ProgramState = ProgramStateRecord();
  // The start values of the current document's calculation flags, which this record held once.
  CurrentCalc().FatalFlag = 0;
  CurrentCalc().AbortFlag = 0;
}

void InitWinConfig() { WinConfig = WinConfigRecord(); }

void ResetProgramSettings() {
  InitProgramState();
  InitWinConfig();
  ClearCalcMessages();
}

}  // namespace qir8::foundation
