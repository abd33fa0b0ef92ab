// The start and the end of the program, headless: the start values and directories shared by the
// batch runs and the window, the window's creation steps with the start-up procedure (command line
// of the window, user ID, template project, calculation, start picture), the close query and the
// end. Nothing here ends the process: a start that must end returns its exit code, and the caller
// (app/main.cpp) leaves the window unshown.
#pragma once

#include <string>
#include <vector>

namespace qir8::shell {

// ProductName "QIR8", ShortName "qir8", DataFileExt "qr8", title, version; root curves drawn.
void SetStartIdentity();
// Reference data: a configured directory that lacks the program's files gives way to the bundled
// data (tables, factor files, help and message files) found beside the program.
void UseBundledDataWhereMissing();
// The folders of the bundled data, searched in order: foundation::LocateBundledData() at start.
extern std::vector<std::string> BundledDataDirs;
// The file name in a bundled data folder ("" when none holds it).
std::string BundledDataFile(const std::string& name);
// The template project: "null.<ext>" in DataDir, else the bundled one ("" when neither exists).
std::string TemplateProjectPath();
// The start shared by batch runs and the window: the identity, the start values of every record,
// the configuration file, the checked directories, the bundled data where missing, the table
// engine's browse window.
void PrepareHeadlessRun();

struct StartOutcome {
  bool runWindow = true;  // false: the process ends with exitCode, the window never shows
  int exitCode = 0;
};

// The window's creation, steps 1 to 14 (the window's own part, the client size, through
// MainWindowHooks.Setup). args: the command line without the program name.
StartOutcome FormCreate(const std::vector<std::string>& args);
// The start-up procedure inside FormCreate.
StartOutcome RunStartUp(const std::vector<std::string>& args);

// Asks for the user ID (at most 8 characters): one name of a directory directly below
// DefaultDataDir, which becomes DataDir. False (with AbortFlag) after Cancel or an invalid ID.
bool PromptUserId();

// The close query: the save question; true when the window may close (the program's temporary
// files are gone then).
bool FormCloseQuery();
// Erases the program's own temporary drawing files and its process folder; the user's block
// files in TempDir stay. Always true.
bool DeleteTempDrawingFiles();
// The end of the window: the session file.
void FormDestroy();

}  // namespace qir8::shell
