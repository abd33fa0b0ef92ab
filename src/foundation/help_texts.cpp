#include "foundation/help_texts.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/bundled_data.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"

namespace qir8::foundation {

std::string BundledDataDir = LocateBundledData();

namespace {

std::string FindInDir(const std::string& dir, const std::string& name) {
  if (dir.empty()) return {};
  std::error_code ec;
  const std::string exact = JoinPath(dir, name);
  if (std::filesystem::is_regular_file(NativePath(exact), ec)) return exact;
  for (const auto& found : FindFilesByMask(dir, name)) {
    const std::string path = JoinPath(dir, found);
    if (std::filesystem::is_regular_file(NativePath(path), ec)) return path;
  }
  return {};
}

// One scanned line: number lines carry their text line with them, as the scan reads them.
struct ScannedLine {
  int32_t number = -1;  // -1: a text line of its own
  std::string picture;
  std::string text;
};

struct ParsedHelpFile {
  off_t size = -1;
  int64_t mtimeNs = 0;
  std::vector<ScannedLine> lines;
  bool lastLineIsText = false;  // the last scanned item ended exactly at the end of the file
  std::unordered_map<int32_t, size_t> firstIndex;  // number -> first scanned line
  size_t fileLines = 0;
  std::vector<size_t> endLine;  // file line index after each scanned item
};

// The number of a help line: its first four characters as a decimal number, -1 otherwise.
int32_t ParseHelpLine(const std::string& line, std::string* picture) {
  const std::string head = line.substr(0, 4);
  size_t k = 0;
  while (k < head.size() && head[k] == ' ') ++k;
  if (k == head.size()) return -1;
  int32_t number = 0;
  for (; k < head.size(); ++k) {
    if (head[k] < '0' || head[k] > '9') return -1;
    number = number * 10 + (head[k] - '0');
  }
  const std::string rest = line.size() > 4 ? line.substr(4) : std::string();
  const size_t colon = rest.find(':');
  *picture = colon == std::string::npos ? "NULL" : TrimBlanks(rest.substr(colon + 1));
  return number;
}

bool Parse(const std::string& path, ParsedHelpFile* parsed) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return false;
  std::vector<std::string> raw;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    raw.push_back(line);
  }
  parsed->fileLines = raw.size();
  for (size_t i = 0; i < raw.size();) {
    ScannedLine item;
    item.number = ParseHelpLine(raw[i], &item.picture);
    if (item.number >= 0) {
      item.text = i + 1 < raw.size() ? raw[i + 1] : std::string();
      i += 2;
    } else {
      item.text = raw[i];
      i += 1;
    }
    if (item.number >= 0) parsed->firstIndex.emplace(item.number, parsed->lines.size());
    parsed->lines.push_back(std::move(item));
    parsed->endLine.push_back(std::min(i, raw.size()));
  }
  return true;
}

// The parsed file, read again only when its size or time stamp changed.
const ParsedHelpFile* CachedFile(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, ParsedHelpFile> cache;
  struct stat st {};
  if (::stat(NativePath(path).c_str(), &st) != 0) return nullptr;
  const int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  std::lock_guard<std::mutex> lock(mutex);
  ParsedHelpFile& entry = cache[path];
  if (entry.size != st.st_size || entry.mtimeNs != mtimeNs) {
    ParsedHelpFile fresh;
    if (!Parse(path, &fresh)) {
      cache.erase(path);
      return nullptr;
    }
    fresh.size = st.st_size;
    fresh.mtimeNs = mtimeNs;
    entry = std::move(fresh);
  }
  return &entry;
}

}  // namespace

std::string ResolvePltFile(const std::string& name) {
  std::string path = FindInDir(ProgramState.PltDir, name);
  if (path.empty()) path = FindInDir(BundledDataDir, name);
  return path;
}

std::string HelpFileName(uint16_t number) {
  return number >= 4000 ? LowerStr(ProgramState.ShortName) + ".hlp" : std::string("veldran.hlp");
}

std::string NoHelpText(uint16_t number) {
  return "help text No " + std::to_string(number) + ": No help available.";
}

void SelectHelpNumber(int32_t number) { SetHelpNumber(number); }

HelpEntry LookupHelpEntry(uint16_t number) {
  if (number == 0) number = static_cast<uint16_t>(CurrentHelpNumber);
  HelpEntry entry;
  const std::string name = HelpFileName(number);
  const std::string path = ResolvePltFile(name);
  const ParsedHelpFile* file = path.empty() ? nullptr : CachedFile(path);
  if (file == nullptr) {
    entry.lines[0] = "File " + AddBackslash(ProgramState.PltDir) + name + " not found !";
    return entry;
  }
  auto it = file->firstIndex.find(number);
  // The entry's text must not be the file's last line: the scan meets the end of the file first.
  if (it == file->firstIndex.end() || file->endLine[it->second] >= file->fileLines) {
    entry.lines[0] = NoHelpText(number);
    return entry;
  }
  size_t k = it->second;
  entry.found = true;
  entry.lines[0] = file->lines[k].text;
  entry.picture = file->lines[k].picture;
  for (int i = 1; i <= 4 && k + 1 < file->lines.size(); ++i) {
    const ScannedLine& next = file->lines[++k];
    if (next.number >= 0 && next.number % 5 == 0) {
      entry.endedAtNextEntry = true;
      break;
    }
    if (next.number < 0)
      entry.lines[i] = next.text;
    else if (next.number == number + i)
      entry.lines[i] = next.text;
  }
  return entry;
}

std::string GetHelpText(uint16_t number) {
  if (number == 0) number = static_cast<uint16_t>(CurrentHelpNumber);
  HelpEntry entry = LookupHelpEntry(number);
  if (ProgramState.HelpLevel >= 2 && entry.endedAtNextEntry)
    entry.lines[4] += " (" + std::to_string(number) + ")";
  std::string text;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    if (i > 0) text += ' ';
    text += ToScreenText(entry.lines[i]);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void ShowHelp(uint16_t number, uint16_t mode) {
  if (number == 0) number = static_cast<uint16_t>(CurrentHelpNumber);
  const HelpEntry entry = LookupHelpEntry(number);
  std::string text;
  for (const auto& slot : entry.lines) text += (slot.size() >= 255 ? std::string() : slot) + " ";
  const std::string caption = "HELP TEXT No." + std::to_string(number);
  if (mode == 0 || mode == 1) ShowTextBox(caption, text);
  if (mode == 0 || mode == 2) {
    // A missing file or entry has the picture "null": null.plt is the empty picture.
    std::string picture;
    if (!entry.picture.empty() && entry.picture != "NULL") picture = ResolvePltFile(entry.picture + ".plt");
    ShowHelpPictureFile(picture);
    // A picture button whose entry names no picture, or one that is not shipped, would otherwise
    // only clear the drawing: it shows the entry's text and says that there is no picture.
    const bool drawn = !picture.empty() && LowerStr(entry.picture) != "null";
    if (mode == 2 && !drawn) ShowTextBox(caption, text + kNoHelpPictureText);
  }
}

}  // namespace qir8::foundation
