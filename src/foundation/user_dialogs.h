// The one interface through which headless code (kernel, DBF engine, file devices, reports, project
// files) asks or tells the user. The GUI installs a Qt back end, the batch modes the headless back end
// (defaults or Cancel, texts to standard error), tests a scripted one (tests/support).
//
// Every text passed in is in the OEM code page, as the program stores it; back ends convert for their
// display. A question answered with Cancel returns false (or 0); the caller sets AbortFlag as its Part
// says. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/browse_table.h"
#include "foundation/real.h"

namespace qir8::foundation {

struct OnlineInputRecord;

// A font as the printout settings keep it: name, size in points, style bits (bold 1, italic 2,
// underline 4, strike-out 8).
struct FontChoice {
  std::string name;
  int32_t size = 10;
  int32_t style = 0;
};

// How one run of the online input window ended.
inline constexpr int kOnlineKeyUp = 38;
inline constexpr int kOnlineKeyDown = 40;
struct OnlineRunResult {
  bool closed = true;  // Esc or "&Close"
  int row = 1;         // the row the user worked in (1-based)
  int arrowKey = 0;    // kOnlineKeyUp / kOnlineKeyDown when an arrow key ended the run
  std::vector<std::string> texts;  // the edit texts, OEM; an untouched edit keeps its stored bytes
  bool placed = false;             // the window's last position, kept for the next run
  int32_t left = 0;
  int32_t top = 0;
};

enum class MessageKind : uint8_t { Info, Warning, Error };

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A message box with one OK button (error boxes, notices, file checks).
  virtual void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) = 0;

  // A yes/no question; returns 'J' (yes) or 'N' (no). Headless: defaultAnswer.
  virtual char AskYesNo(const std::string& question, char defaultAnswer) = 0;

  // A question with Yes, No and Cancel: returns kYes, kNo or kCancel. Headless: defaultAnswer.
  static constexpr int kYes = 1;
  static constexpr int kNo = 0;
  static constexpr int kCancel = -1;
  virtual int AskYesNoCancel(const std::string& /*question*/, int defaultAnswer) {
    return defaultAnswer;
  }

  // Choice among items (1-based); preselected is 1-based. Returns the chosen index, 0 for Cancel.
  // Headless: preselected.
  virtual int ChooseItem(const std::string& caption, const std::vector<std::string>& items,
                         int preselected) = 0;

  // Asks for a number; *value holds the start value and receives the answer. False on Cancel.
  // Headless: keeps the start value and answers true.
  virtual bool InputReal(const std::string& caption, const std::string& prompt, Real* value) = 0;

  // Asks for a text; *value holds the start value and receives the answer. False on Cancel.
  // Headless: keeps the start value and answers true.
  virtual bool InputText(const std::string& caption, const std::string& prompt,
                         std::string* value) = 0;

  // Asks for a file name to save under (filter like "DXF files (*.dxf)"); *path holds the proposed
  // path and receives the choice. False on Cancel. Headless: keeps the proposal and answers true.
  virtual bool ChooseSaveFile(const std::string& caption, const std::string& filter,
                              std::string* path) = 0;

  // Asks for an existing file to open. False on Cancel. Headless: false unless *path is non-empty.
  virtual bool ChooseOpenFile(const std::string& caption, const std::string& filter,
                              std::string* path) = 0;

  // --- drawing output (graphics area)

  // Asks for a length between min and max (mm); *value holds the start value and receives the
  // answer. False on Cancel. Default: InputReal, an answer outside min..max keeps the start value.
  virtual bool InputLength(const std::string& caption, const std::string& prompt, Real min, Real max,
                           Real* value) {
    Real answer = *value;
    if (!InputReal(caption, prompt, &answer)) return false;
    if (answer >= min && answer <= max) *value = answer;
    return true;
  }

  // The diagram limits dialog: shows the proposed limits (data units; axisMode 2, 3 logarithmic y,
  // 3, 4 logarithmic x) and returns the accepted ones. False on Cancel. Default: asks x min, y min,
  // x max, y max in turn through InputReal (headless: the proposal stands).
  virtual bool DiagramLimits(const std::string& title, const std::string& xLabel,
                             const std::string& yLabel, int axisMode, Real* xmin, Real* ymin,
                             Real* xmax, Real* ymax) {
    (void)xLabel;
    (void)yLabel;
    (void)axisMode;
    return InputReal(title, "x min", xmin) && InputReal(title, "y min", ymin) &&
           InputReal(title, "x max", xmax) && InputReal(title, "y max", ymax);
  }

  // The plot program configuration form: *commandLine holds the stored line and receives the line
  // composed from the form (the graphics area's PlotFormCommandLine builds it from the controls).
  // False on Cancel. Default: the line stands.
  virtual bool PlotProgramForm(std::string* commandLine) {
    (void)commandLine;
    return true;
  }

  // --- documentation (drawings area)

  // The three documentation forms, shown modally on the records of the drawing documentation
  // (the form reads and stores them itself): 1 one modification (entry n), 2 the drawing
  // information, 3 the document links. True for OK (records stored), false for Cancel (records
  // unchanged). Headless: Cancel.
  virtual bool DocumentationForm(int form, int n) {
    (void)form;
    (void)n;
    return false;
  }

  // --- gear drawings (drawings area)

  // The mesh animation's parameters (TForm_qir1ani): its fields hold the texts shown at creation
  // and receive the user's. angleA, angleC, angleE (degrees) and the tooth count zPinion feed the
  // buttons "A -> E", "A -> C", "C -> E" and "<". False for Cancel. Headless: the texts stand.
  struct MeshAnimationForm {
    std::string steps = "50";
    std::string pauseMs = "50";
    bool singleStep = false;
    std::string start, end;
    Real angleA = 0, angleC = 0, angleE = 0;
    int32_t zPinion = 0;
  };
  virtual bool MeshAnimationDialog(MeshAnimationForm* form) {
    (void)form;
    return true;
  }
  // The planetary set animation's parameters (TForm_qir5ani). False for Cancel. Headless: the texts
  // stand.
  struct SetAnimationForm {
    std::string steps = "180";
    std::string maxAngle = "360";
    std::string pauseMs = "30";
    bool singleStep = false;
  };
  virtual bool SetAnimationDialog(SetAnimationForm* form) {
    (void)form;
    return true;
  }

  // --- reference tables (DBF area)

  // The browse window over an open table, shown modally: the user moves, picks (and in edit mode
  // changes cells through the table) and ends with OK, Cancel or the title-bar close. Headless:
  // Cancel.
  virtual BrowseAnswer BrowseRecords(BrowseTable& table, const BrowseRequest& request) {
    (void)table;
    (void)request;
    return BrowseAnswer{};
  }

  // --- further windows

  // A read-only text screen with OK (the usage text). Default: one message box of the lines.
  virtual void ShowTextScreen(const std::string& caption, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    ShowMessage(MessageKind::Info, caption, text);
  }

  // A directory choice; *dir holds the start and receives the choice. False on Cancel. Headless:
  // Cancel.
  virtual bool ChooseDirectory(const std::string& caption, std::string* dir) {
    (void)caption;
    (void)dir;
    return false;
  }

  // A colour choice, *rgb as 0xRRGGBB. False on Cancel. Headless: Cancel.
  virtual bool ChooseColor(const std::string& caption, uint32_t* rgb) {
    (void)caption;
    (void)rgb;
    return false;
  }

  // A font choice. False on Cancel. Headless: Cancel.
  virtual bool ChooseFont(const std::string& caption, FontChoice* font) {
    (void)caption;
    (void)font;
    return false;
  }

  // One run of the online input window over data (texts, symbols, title, position), focused on
  // row (1-based); helpBase addresses the hints. Headless: closed at once, texts as they stand.
  virtual OnlineRunResult RunOnlineInput(const OnlineInputRecord& data, int row, int helpBase);

  // The cause and remedy editor of one calculation message. Returns true when the user changed a
  // text; only an edited text is replaced (line breaks become blanks), an untouched one keeps its
  // stored bytes. Headless: nothing changed.
  virtual bool EditMessageHelp(const std::string& message, std::string* origin,
                               std::string* remedy) {
    (void)message;
    (void)origin;
    (void)remedy;
    return false;
  }
};

// The installed back end; the headless one until another is installed. Never null.
UserDialogs& Dialogs();

// Installs a back end (not owned; nullptr restores the headless one). Returns the previous one.
UserDialogs* InstallDialogs(UserDialogs* dialogs);

// The back end for batch runs: defaults or Cancel as documented above, texts on standard error
// converted from OEM for the terminal.
class HeadlessDialogs : public UserDialogs {
 public:
  void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  char AskYesNo(const std::string& question, char defaultAnswer) override;
  int AskYesNoCancel(const std::string& question, int defaultAnswer) override;
  int ChooseItem(const std::string& caption, const std::vector<std::string>& items,
                 int preselected) override;
  bool InputReal(const std::string& caption, const std::string& prompt, Real* value) override;
  bool InputText(const std::string& caption, const std::string& prompt,
                 std::string* value) override;
  bool ChooseSaveFile(const std::string& caption, const std::string& filter,
                      std::string* path) override;
  bool ChooseOpenFile(const std::string& caption, const std::string& filter,
                      std::string* path) override;
};

}  // namespace qir8::foundation
