#include "shell/session_file.h"

#include <filesystem>
#include <system_error>

#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

std::string SessionFilePath() {
  return foundation::JoinPath(WinConfig.ConfigDir, ProgramState.ShortName + ".cff");
}

void ReadSessionFile() {
  auto& list = WinConfig.RecentFileList;
  for (int k = 1; k <= 4; ++k) list[k].clear();
  foundation::DataFile file;
  uint8_t abort = CurrentCalc().AbortFlag;
  if (file.OpenRead(SessionFilePath())) {
    std::string line;
    file.ReadLine(&line);
    for (int k = 1; k <= 4; ++k) file.ReadLine(&list[k]);
    file.Close();
    // Keep the rule that used entries come first.
    for (int k = 1; k <= 4; ++k)
      if (list[k].empty())
        for (int j = k; j <= 4; ++j) list[j].clear();
  }
  CurrentCalc().AbortFlag = abort;
}

void WriteSessionFile() {
  const auto& list = WinConfig.RecentFileList;
  if (list[1].empty()) return;
  CurrentCalc().AbortFlag = 0;
  foundation::DataFile& file = ProgramState.DataTextFile;
  if (file.IsOpen()) file.Close();
  // No home folder: nothing keeps the recent files (saving the settings says so).
  if (WinConfig.ConfigDir.empty()) return;
  // Without a configuration file the folder is the per-user one, which may not exist yet.
  std::error_code ec;
  std::filesystem::create_directories(foundation::NativePath(WinConfig.ConfigDir), ec);
  const std::string path = SessionFilePath();
  if (!file.Create(path)) {
    foundation::ShowFileWriteError(path, file.ErrorNumber());
    return;
  }
  foundation::WriteDataLine(ProgramState.ShortName + " Session " + ProgramState.DataDir);
  for (int k = 1; k <= 4; ++k) foundation::WriteDataLine(list[k]);
  foundation::FinishFileSave(&file, path);
}

void RemoveRecentFile(int index) {
  if (index < 1 || index > 4) return;
  auto& list = WinConfig.RecentFileList;
  for (int k = index; k < 4; ++k) list[k] = list[k + 1];
  list[4].clear();
}

void AddRecentFile(const std::string& name) {
  const std::string path =
      foundation::JoinPath(ProgramState.DataDir, name + "." + ProgramState.DataFileExt);
  auto& list = WinConfig.RecentFileList;
  const std::string key = foundation::LowerStr(path);
  for (int k = 4; k >= 1; --k)
    if (!list[k].empty() && foundation::LowerStr(list[k]) == key) RemoveRecentFile(k);
  for (int k = 4; k > 1; --k) list[k] = list[k - 1];
  list[1] = path;
}

std::string ShortenPath(const std::string& path) {
  if (path.size() < 50) return path;
  size_t first = path.find_first_of("\\/");
  size_t last = path.find_last_of("\\/");
  if (first == std::string::npos || first >= last) return path;
  return path.substr(0, first + 1) + "..." + path.substr(last);
}

}  // namespace qir8::shell
