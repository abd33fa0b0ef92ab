// The table engine's hooks of the test programs: what the program installs at start (an engine
// error sets AbortFlag and shows the "DBF engine error" box, here through the scripted or the
// headless dialogs), installed once before the first test of every test program.
#pragma once

namespace qir8::testing {

// Binds dbf::TzProgramHooks to the foundation's table-engine routines, as src/app does. In a
// build without the DBF area there is no engine to bind, and it does nothing.
void InstallTableEngineHooks();

}  // namespace qir8::testing
