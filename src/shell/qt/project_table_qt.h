// File > OpenTable: the project table window TForm_preview with its search dialog TForm_Suchen.
// Lists the project files of a folder, searches, sorts (right click on a header), exports a
// workbook and opens the project of a clicked row through the caller's open steps. Entry point
// for the main window's menu item.
#pragma once

#include <functional>
#include <string>

#include "shell/project_table.h"

class QWidget;

namespace qir8::shell::qt {

struct ProjectTableRun {
  std::string Dir;          // DataDir
  std::string Ext;          // DataFileExt
  ProjectRowReader Reader;  // ReadProjectRow in the program
  // The main window's open steps for a picked file (its name rule, load, AfterInput, captions);
  // false when the project could not be loaded, which ends the table.
  std::function<bool(const std::string& path)> Open;
  // Before the folder is read (the save question, clearing the current project's name and
  // drawing); false stops the command. None: nothing to do.
  std::function<bool()> Prepare;
  QWidget* Parent = nullptr;
};

// Prepares, then scans the folder (the main window's caption names each file while it is read),
// then shows the table until Exit, the window's close or a failed open. A picked row is opened and
// the table comes back; the caption is the project's again at the end. Leaves AbortFlag set.
void RunProjectTable(const ProjectTableRun& run);

}  // namespace qir8::shell::qt
