// Helpers shared by the files of the dataset classes.
#pragma once

#include <string>

namespace qir8::dbf {

// Shows a dataset message (warning box, through TzMessageBox and the program's hook).
void Message(const std::string& text);
// Forces a written file to disk; false when it cannot be opened or flushed.
bool SyncPath(const std::string& path);

}  // namespace qir8::dbf
