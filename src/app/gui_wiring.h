// The composition of the window program: the Qt back ends of the areas, the hooks of the
// foundation and the menu slots, each area's targets through its own Register...(MenuSlots&).
// Then the window start: the main window created (not shown), its start-up run, shown only when
// the start-up lets the program go on.
#pragma once

#include <string>
#include <vector>

namespace qir8::shell {
struct MenuSlots;
}

namespace qir8::app {

// Fills the menu slots of the input area's forms (pre-dimensioning, texts, drive, tool profiles,
// dimensions, materials, quality, measuring sizes, strength, calculation methods, load spectrum,
// planet-bearing use). Slots of forms not built stay empty, so that their menu items say they are
// not available yet.
void RegisterInputDialogs(shell::MenuSlots& menu);

// Fills the menu slots and the hooks. Needs a QApplication.
void WireGui();
// Takes the Qt back ends, hooks and slots out again (before the QApplication goes).
void UnwireGui();
// Runs the window program: returns the exit code (the start-up's own when it ends the program
// before the window shows). argc/argv for QApplication; args without the program name.
int RunWindow(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace qir8::app
