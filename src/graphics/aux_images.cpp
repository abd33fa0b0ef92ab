#include "graphics/aux_images.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"
#include "graphics/hpgl.h"
#include "graphics/print_settings.h"
#include "graphics/screen_draw.h"

namespace qir8::graphics {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;

AuxImagesFormFunction AuxImagesForm;

namespace {

constexpr int kShow = 0, kAppend = 1, kInsert = 2, kDelete = 3, kModify = 9;
const char* const kActionItems[] = {"-----  Append  -----", "-----  Delete  -----",
                                    "-----  Edit  ------", "-----  Insert ------",
                                    "-----  Print/Plot HP-GL/2  ------"};

// The lines of the list file as they stand (CR dropped), without an empty last line.
std::vector<std::string> ReadLines(const std::string& path, bool* exists) {
  std::ifstream in(foundation::NativePath(path), std::ios::binary);
  *exists = static_cast<bool>(in);
  std::vector<std::string> lines;
  if (!in) return lines;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// One field: an optional ",", then a double quote and the text up to the next double quote.
std::string ReadField(const std::string& line, size_t* i, bool* malformed) {
  if (*i < line.size() && line[*i] == ',') ++*i;
  if (*i < line.size()) {
    if (line[*i] == '"')
      ++*i;
    else
      *malformed = true;
  }
  std::string field;
  while (*i < line.size() && line[*i] != '"') field += line[(*i)++];
  if (*i < line.size()) ++*i;
  return field;
}

AuxImageEntry ParseLine(const std::string& line, bool* malformed) {
  size_t i = 0;
  AuxImageEntry e;
  e.name = ReadField(line, &i, malformed);
  e.description = ReadField(line, &i, malformed);
  return e;
}

// A typed '"' would end the field early: it is stored as "'".
std::string Quotable(std::string s) {
  std::replace(s.begin(), s.end(), '"', '\'');
  return s;
}

// The list rewritten through a file beside it renamed over it; a failure keeps the old list, says
// so and sets AbortFlag.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  foundation::DataFile file;
  if (!file.Create(path)) {
    foundation::ShowFileWriteError(path, file.ErrorNumber());
    return;
  }
  for (const std::string& l : lines) file.WriteLine(l);
  foundation::FinishFileSave(&file, path);
}

std::string StemWithoutBlanks(const std::string& name) {
  std::string s;
  for (char c : name)
    if (c != ' ') s += c;
  return s;
}

// The picture file of a list name: the name without blanks, in any case, in the PLT directory.
std::string PicturePath(const std::string& name) {
  const std::string file = foundation::LowerStr(StemWithoutBlanks(name)) + ".plt";
  const std::string found = foundation::ResolvePltFile(file);
  return found.empty() ? foundation::AddBackslash(ProgramState.PltDir) + file : found;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  const fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
  if (ec1 || ec2) return false;
  return ca == cb;
}

// A file picked with the open dialog starting in the PLT directory; false when cancelled or when
// the answer is no file (a folder).
bool ChooseFile(std::string* path) {
  *path = foundation::AddBackslash(ProgramState.PltDir);
  if (!foundation::Dialogs().ChooseOpenFile("Aux. Images", "HP-GL/2 files (*.plt)", path)) return false;
  std::error_code ec;
  return fs::is_regular_file(foundation::NativePath(*path), ec);
}

// True when the PLT directory holds an HP-GL picture of the user's: the program's own start and
// empty pictures are no auxiliary images.
bool PltDirHoldsPictures() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(foundation::NativePath(ProgramState.PltDir), ec)) {
    const std::string name = foundation::LowerStr(entry.path().filename().string());
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".plt") != 0) continue;
    if (name == "start.plt" || name == "null.plt") continue;
    std::error_code fileEc;
    if (entry.is_regular_file(fileEc)) return true;
  }
  return false;
}

// A ".plt" file picked in the PLT directory; its name without extension, or empty with AbortFlag
// (cancelled, or a file of another folder, which the list could never find).
std::string PickPicture() {
  std::string path;
  if (!ChooseFile(&path)) {
    CurrentCalc().AbortFlag = 1;
    return {};
  }
  const fs::path picked = foundation::NativePath(path);
  if (!SameFolder(picked.parent_path(), foundation::NativePath(ProgramState.PltDir))) {
    foundation::ShowErrorBox(path + " is not in the PLT directory " + ProgramState.PltDir +
                             " !  Copy it there first.");
    CurrentCalc().AbortFlag = 1;
    return {};
  }
  return picked.stem().string();
}

std::string AskDescription(const std::string& start) {
  std::string text = start;
  foundation::InputText("Aux.Graph. Information", 50, &text);
  return Quotable(text);
}

// The entry to act on: the chosen one (when asked, confirmed) or one picked among the n entries.
int LineToActOn(int chosen, int n, const std::string& prompt, bool confirm) {
  if (chosen >= 1 && chosen <= n) {
    if (confirm && !foundation::AskYesNoCancel("Delete ?")) CurrentCalc().AbortFlag = 1;
    return chosen;
  }
  uint16_t pick = 1;
  foundation::ChooseItem(prompt, n, &pick);
  return CurrentCalc().AbortFlag != 0 ? 0 : pick;
}

bool ShowForm(const std::string& caption, int n, int preselect, AuxImagesAnswer* answer) {
  if (AuxImagesForm) return AuxImagesForm(caption, n, preselect, answer);
  // Without the image window: a choice among the entries and the four list actions.
  std::vector<std::string> items;
  for (int k = 1; k <= n; ++k) items.push_back(ProgramState.ItemText[k]);
  for (int k = 0; k < 4; ++k) items.emplace_back(kActionItems[k]);
  const int choice = foundation::Dialogs().ChooseItem(caption, items, preselect);
  if (choice <= 0) return false;
  static constexpr int kActions[] = {kAppend, kDelete, kModify, kInsert};
  *answer = choice <= n ? AuxImagesAnswer{kShow, choice} : AuxImagesAnswer{kActions[choice - n - 1], 0};
  return true;
}

void DrawPicture(const std::string& name) {
  ScreenDraw.Clear();
  ScreenDraw.Header(0, 0, 160, 120);
  DrawHpglFile(PicturePath(name));
  const bool missing = CurrentCalc().AbortFlag != 0;
  ScreenDraw.ClearViewPort();
  if (missing) CurrentCalc().AbortFlag = 1;
}

}  // namespace

std::string AuxImageListPath() {
  return foundation::AddBackslash(ProgramState.PltDir) + ProgramState.ShortName + ".dbh";
}

std::vector<AuxImageEntry> ReadAuxImageList(const std::string& path, bool* exists) {
  const std::vector<std::string> lines = ReadLines(path, exists);
  std::vector<AuxImageEntry> entries;
  bool malformed = false;
  for (size_t k = 0; k < lines.size() && k < static_cast<size_t>(kMaxAuxImages); ++k)
    entries.push_back(ParseLine(lines[k], &malformed));
  if (malformed) foundation::ShowErrorIfEnabled("DBH file error");
  return entries;
}

std::string AuxImageLine(const AuxImageEntry& e) {
  return "\"" + Quotable(e.name) + "\",\"" + Quotable(e.description) + "\"";
}

void AuxImagesMenu() {
  CurrentCalc().AbortFlag = 0;
  int q = 0, action = kShow;
  bool firstPass = true;
  for (;;) {
    ++q;
    const std::string listPath = AuxImageListPath();
    bool exists = false;
    const std::vector<AuxImageEntry> entries = ReadAuxImageList(listPath, &exists);
    int n = 0;
    std::string pictureName;
    if (exists) {
      n = static_cast<int>(entries.size());
      for (int k = 1; k <= n; ++k)
        ProgramState.ItemText[k] = foundation::PadRight(entries[k - 1].name, 8) + ": " +
                                   entries[k - 1].description;
      for (int k = 0; k < 5; ++k) ProgramState.ItemText[n + 1 + k] = kActionItems[k];
      foundation::SetHelpNumber(2300);
      int c = q;
      if (action != kShow || q == 0) --c;
      if (firstPass) {
        c = 1;
        action = kShow;
        firstPass = false;
      } else {
        AuxImagesAnswer answer;
        if (!ShowForm(ProgramState.ProductName + " Auxiliary Images", n, std::max(1, c - 1),
                      &answer))
          break;
        action = answer.action;
        c = answer.selected;
      }
      switch (action) {
        case kShow:
          if (c == 0 || n == 0) {
            CurrentCalc().AbortFlag = 0;
            return;
          }
          q = c;
          break;
        case kAppend: q = n + 1; break;
        case kDelete: q = n + 2; break;
        case kModify: q = n + 3; break;
        case kInsert: q = n + 4; break;
        default:
          CurrentCalc().AbortFlag = 0;
          return;
      }
      std::vector<std::string> lines;
      if (q > n) {
        bool again = false;
        lines = ReadLines(listPath, &again);
      }
      if (q == n + 1) {
        foundation::SetHelpNumber(2310);
        const std::string name = PickPicture();
        if (CurrentCalc().AbortFlag == 0) {
          const std::string text = AskDescription("");
          if (CurrentCalc().AbortFlag == 0) {
            lines.push_back(AuxImageLine({name, text}));
            WriteLines(listPath, lines);
          }
        }
      } else if (q == n + 2 && n > 0) {
        foundation::SetHelpNumber(2320);
        const int k = LineToActOn(c, n, "Select line to delete...", true);
        if (CurrentCalc().AbortFlag == 0) {
          lines.erase(lines.begin() + (k - 1));
          WriteLines(listPath, lines);
        }
      } else if (q == n + 3 && n > 0) {
        foundation::SetHelpNumber(2330);
        const int k = LineToActOn(c, n, "Select line to modify...", false);
        if (CurrentCalc().AbortFlag == 0) {
          AuxImageEntry e = entries[k - 1];
          foundation::SetHelpNumber(2340);
          std::string name = e.name;
          foundation::InputText("File name (without extension .plt)", 8, &name);
          if (CurrentCalc().AbortFlag == 0) {
            foundation::SetHelpNumber(2330);
            const std::string text = AskDescription(e.description);
            if (CurrentCalc().AbortFlag == 0) {
              lines[k - 1] = AuxImageLine({StemWithoutBlanks(name), text});
              WriteLines(listPath, lines);
            }
          }
        }
      } else if (q == n + 4 && n > 0) {
        foundation::SetHelpNumber(2350);
        const int k = LineToActOn(c, n, "Insert before which line ?", false);
        if (CurrentCalc().AbortFlag == 0) {
          const std::string name = PickPicture();
          if (CurrentCalc().AbortFlag == 0) {
            foundation::SetHelpNumber(2330);
            const std::string text = AskDescription("");
            if (CurrentCalc().AbortFlag == 0) {
              lines.insert(lines.begin() + (k - 1), AuxImageLine({name, text}));
              WriteLines(listPath, lines);
            }
          }
        }
      }
      if (q >= 1 && q <= n) pictureName = entries[q - 1].name;
    } else {
      ScreenDraw.ArrowCursor();
      // Nothing of the user's here: say so, then the chooser still opens, for a picture that
      // lies in another folder.
      if (!PltDirHoldsPictures())
        foundation::ShowNoticeBox("No auxiliary images are installed: " + listPath +
                                  " lists none and " + ProgramState.PltDir +
                                  " holds no HP-GL picture (.plt) of yours. Choose one in another folder.");
      std::string path;
      if (!ChooseFile(&path)) break;
      const fs::path picked = foundation::NativePath(path);
      ProgramState.PltDir = picked.parent_path().string();
      q = 1;
      n = 2;
      pictureName = picked.stem().string();
    }
    if (q >= 1 && q <= n) DrawPicture(pictureName);
    if (CurrentCalc().AbortFlag != 0) break;
  }
  CurrentCalc().AbortFlag = 0;
}

void ShowAuxImage(const std::string& name) {
  PrintSettings.DrawingKind = 1;
  ScreenDraw.Clear();
  ScreenDraw.Header(0, 0, 160, 120);
  DrawHpglFile(foundation::AddBackslash(ProgramState.PltDir) + foundation::LowerStr(name) + ".plt");
}

void InstallPictureHooks() {
  foundation::ProgramHooks.ShowHelpPicture = [](const std::string& pltPath) {
    ScreenDraw.Clear();
    ScreenDraw.Header(0, 0, 160, 120);
    if (!pltPath.empty()) DrawHpglFile(pltPath);
    ScreenDraw.ClearViewPort();
  };
  foundation::ProgramHooks.AuxImagesMenu = [] { AuxImagesMenu(); };
}

}  // namespace qir8::graphics
