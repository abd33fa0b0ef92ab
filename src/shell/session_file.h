// The session file "<short name>.cff" beside the configuration file and the recent-file list it
// keeps: four full paths of project files, most recent first, empty entries last. Read once at
// start, written once at the end; in between only WinConfig.RecentFileList changes.
#pragma once

#include <string>

namespace qir8::shell {

// WinConfig.ConfigDir + ShortName + ".cff".
std::string SessionFilePath();
// Missing or unreadable file: an empty list, no message.
void ReadSessionFile();
// Nothing is written while entry 1 is empty. The folder is made when missing; the file is replaced
// only when completely written; a failure shows a message and sets AbortFlag, and the old file
// stays. Tried once: the program ends all the same.
void WriteSessionFile();
// name: a project name without directory and extension, completed with DataDir and DataFileExt.
// Equal entries (compared in lower case) are dropped, the others move down, the path goes on top.
void AddRecentFile(const std::string& name);
// Entries after index move up one place; entry 4 becomes empty.
void RemoveRecentFile(int index);
// A path of 50 characters or more: up to its first separator, "...", from its last separator on.
std::string ShortenPath(const std::string& path);

}  // namespace qir8::shell
