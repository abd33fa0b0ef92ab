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

namespace qir8::foundation {

using Real = long double;

enum class MessageKind : uint8_t { Info, Warning, Error };

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A message box with one OK button (error boxes, notices, file checks).
  virtual void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) = 0;

  // A yes/no question; returns 'J' (yes) or 'N' (no). Headless: defaultAnswer.
  virtual char AskYesNo(const std::string& question, char defaultAnswer) = 0;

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
