#include "graphics/plot_program.h"

#include <sys/stat.h>

#include <filesystem>

#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_internal.h"
#include "graphics/cad_state.h"
#include "graphics/output_file.h"
#include "graphics/screen_draw.h"
#include "graphics/text_util.h"
#include "platform/process.h"

namespace qir8::graphics {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

const char* const kCodes[5] = {"HPL", "PS", "PLT", "PL2", "ART"};
constexpr int kMaxRounds = 10;

bool IsOne(const std::string& s) {
  bool valid = false;
  return foundation::TextToReal(s, &valid) == 1 && valid;
}

bool IsZero(const std::string& s) { return foundation::TextToReal(s) == 0; }

// The plot file named by a word of a stored line: its name is "korvant" or "korvant.dxf" in any case.
bool NamesPlotFile(const std::string& word) {
  size_t p = word.find_last_of("/\\");
  std::string name = LowerAscii(p == std::string::npos ? word : word.substr(p + 1));
  return name == "korvant" || name == "korvant.dxf";
}

}  // namespace

std::string PlotFormCommandLine(const PlotFormValues& v) {
  std::string line = v.programPath + " " +
                     platform::QuoteCommandWord(foundation::AddBackslash(v.outputDir) + "korvant");
  line += " /C" + std::string(kCodes[v.destination >= 0 && v.destination < 5 ? v.destination : 0]);
  if (v.interface != 1) line += " /D" + foundation::IntStr(v.interface == 0 ? 1 : 3);
  if (v.interface == 0 || v.interface == 1) {
    const std::string& port = v.interface == 0 ? v.com : v.lpt;
    int n = foundation::TextToInt(port);
    if (n != 1) line += " /P" + foundation::IntStr(n + 1);
  } else if (!foundation::TrimBlanks(v.outputDir).empty()) {
    line += " /F" + platform::QuoteCommandWord(foundation::AddBackslash(v.outputDir) + "korvant");
  }
  if (v.fitLimits || IsZero(v.scale))
    line += " /M*";
  else if (!IsOne(v.scale))
    line += " /M" + v.scale;
  if (!IsZero(v.shiftX)) line += " /X" + v.shiftX;
  if (!IsZero(v.shiftY)) line += " /Y" + v.shiftY;
  if (!IsOne(v.textWidth)) line += " /B" + v.textWidth;
  if (v.rotate) line += " /R";
  if (v.destination == 1) line += " /T" + v.psFont;
  return line;
}

void PlotCommandMenu(std::string* line) {
  auto& d = foundation::Dialogs();
  auto cancel = [] { CurrentCalc().AbortFlag = 1; };
  std::vector<std::string> words = platform::SplitCommandLine(*line);
  std::string first = words.empty() ? std::string() : words[0];
  size_t cut = first.find_last_of("/\\");
  std::string directory = cut == std::string::npos ? std::string() : first.substr(0, cut);

  int program = d.ChooseItem("KORVANT/WKORVANT", {"WKORVANT.EXE (Windows)", "KORVANT.EXE (MS-DOS)"}, 2);
  if (program < 1) return cancel();
  const std::string programFile = program == 1 ? "WKORVANT" : "KORVANT";
  // Questions asked again after a wrong answer give up after a few rounds (a dialog back end without
  // a user keeps answering the same).
  bool found = false;
  for (int round = 0; round < kMaxRounds && !found; ++round) {
    if (!d.InputText("", "Program directory of " + programFile, &directory)) return cancel();
    std::string path = foundation::JoinPath(directory, programFile);
    std::error_code ec;
    found = std::filesystem::exists(foundation::NativePath(path), ec) ||
            std::filesystem::exists(foundation::NativePath(LowerAscii(path)), ec);
    if (!found) ShowErrorIfEnabled("file " + path + " " + "not found or no access" + " !");
  }
  if (!found) return cancel();
  int code = d.ChooseItem("destination code",
                          {"HP-GL Laserjet (HPL)", "Postscript  (PS)", "HP-GL (PLT)", "HP-GL/2  (PL2)",
                           "Aristo  (ART)"},
                          1);
  if (code < 1) return cancel();
  int iface = d.ChooseItem("output interface", {"serial", "parallel", "file"}, 2);
  if (iface < 1) return cancel();
  int port = 1;
  std::string destination;
  if (iface == 1 || iface == 2) {
    port = d.ChooseItem(iface == 1 ? "COM-Port" : "LPT-Port", {"1", "2", "3", "4"}, 1);
    if (port < 1) return cancel();
  } else {
    if (!d.InputText("", "destination file name", &destination)) return cancel();
  }
  Real scale = 1;
  if (!d.InputReal("", "scale (0=fit limits)", &scale)) return cancel();
  char rotate = d.AskYesNo("rotate 90 degrees ?", 'N');
  Real shiftX = 0, shiftY = 0, textWidth = 1;
  if (!d.InputReal("", "reference point shifting x direction", &shiftX)) return cancel();
  if (!d.InputReal("", "reference point shifting y direction", &shiftY)) return cancel();
  if (!d.InputReal("", "Textwidth/height", &textWidth)) return cancel();
  std::string font;
  if (code == 2 && !d.InputText("", "Postscript font", &font)) return cancel();

  std::string built = platform::QuoteCommandWord(foundation::JoinPath(directory, programFile)) + " " +
                      platform::QuoteCommandWord(foundation::JoinPath(UserBlockDir(), "korvant"));
  built += " /C" + std::string(kCodes[code - 1]);
  if (iface != 2) built += " /D" + foundation::IntStr(iface);
  if ((iface == 1 || iface == 2) && port != 1) built += " /P" + foundation::IntStr(port);
  if (iface == 3 && !foundation::TrimBlanks(destination).empty())
    built += " /F" + platform::QuoteCommandWord(destination);
  if (scale == 0)
    built += " /M*";
  else if (scale != 1)
    built += " /M" + foundation::RealStr(scale);
  if (shiftX != 0) built += " /X" + foundation::RealStr(shiftX);
  if (rotate == 'J') built += " /R";
  if (shiftY != 0) built += " /Y" + foundation::RealStr(shiftY);
  if (textWidth != 1) built += " /B" + foundation::RealStr(textWidth);
  if (code == 2) built += " /T" + font;

  if (built.size() > 60) {
    d.ShowMessage(foundation::MessageKind::Info, "", "command line too long, A batch file will be created.");
    bool created = false;
    for (int round = 0; round < kMaxRounds && !created; ++round) {
      std::string name;
      if (!d.InputText("", "batch file name (without .bat)", &name)) return cancel();
      if (name.empty() || name.find('.') != std::string::npos) continue;
      // An executable script in the configuration directory; each word quoted for the shell.
      // Written whole or not at all: a temporary file beside it, renamed when complete.
      std::string path = foundation::JoinPath(foundation::WinConfig.ConfigDir, name + ".BAT");
      OutputFile script;
      bool written = script.Create(foundation::NativePath(path).string());
      if (written) {
        script.Write("#!/bin/sh\nexec");
        for (const std::string& w : platform::SplitCommandLine(built))
          script.Write(" " + platform::ShellQuote(w));
        script.Write("\n");
        written = script.Commit();
      }
      if (!written || ::chmod(foundation::NativePath(path).c_str(), 0755) != 0) {
        ShowErrorIfEnabled("file " + name + ".BAT " + "cannot be created");
        continue;
      }
      built = platform::QuoteCommandWord(path);
      created = true;
    }
    if (!created) return cancel();
  }
  *line = built;
}

void internal::RunPlotCommand() {
  int index = CadState.PlotCommandIndex;
  if (index < 1 || index > kPlotCommandSlots) index = 1;
  const std::string& line = CadState.PlotCommandLines[index];
  std::vector<std::string> argv;
  if (platform::IsForeignProgram(line)) {
    // A command line of another system (a drive letter, an .EXE): the desktop's handler opens
    // the plot file.
    argv = {platform::kDesktopHandler, foundation::NativePath(CadState.CadOutputFileName).string()};
  } else {
    argv = platform::SplitCommandLine(line);
    // The plot file goes to the program as one argument, whatever its path holds.
    for (size_t i = 1; i < argv.size(); ++i)
      if (NamesPlotFile(argv[i])) argv[i] = foundation::NativePath(CadState.CadOutputFileName).string();
    if (!argv.empty()) argv[0] = foundation::NativePath(argv[0]).string();
  }
  platform::StartResult result = platform::Launcher().StartDetached(argv, UserBlockDir());
  if (!result.ok) {
    if (result.error == ENOENT || result.error == EACCES || result.error == ENOTDIR)
      ShowErrorIfEnabled("file not found: " +
                         platform::ProgramStartMessage(argv.empty() ? line : argv[0], result.message,
                                                       "KORVANT command line"));
    else
      ShowErrorIfEnabled("Exec error " + foundation::IntStr(result.error));
  }
  ScreenDraw.ArrowCursor();
}

}  // namespace qir8::graphics
