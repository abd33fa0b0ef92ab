// The external plot program: the command lines stored in CadState, the text-menu builder of a line,
// the line the configuration form composes, and the start after the plot DXF file is written.
// A stored line is split into words (double quotes group blanks); it never passes through a shell.
#pragma once

#include <string>

namespace qir8::graphics {

// The controls of the plot program configuration form.
struct PlotFormValues {
  std::string programPath = "c:\\korvant\\wkorvant";
  int destination = 0;  // 0 HPL, 1 PS, 2 PLT, 3 PL2, 4 ART
  int interface = 1;    // 0 serial, 1 parallel, 2 file
  std::string com = "1", lpt = "1";
  std::string outputDir;  // the form starts with TempDir
  std::string scale = "1";
  bool fitLimits = false;
  bool rotate = false;
  std::string shiftX = "0", shiftY = "0";
  std::string textWidth = "1";
  std::string psFont;
};

// The line of the form: program path, " ", the input file, then /C /D /P or /F /M /X /Y /B /R /T.
std::string PlotFormCommandLine(const PlotFormValues& values);

// Builds a command line through a sequence of questions. Cancel at any question leaves AbortFlag set
// and *line unchanged. A line longer than 60 characters is put into an executable script in the
// configuration directory, and the line becomes that script.
void PlotCommandMenu(std::string* line);

}  // namespace qir8::graphics
