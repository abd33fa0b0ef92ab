// The Qt back end of UserDialogs: the generic forms (choice list "Tin_codedialog", radio choice
// "Tin_radiodialog", yes/no "Tin_janeindialog", text "Tin_textdialog", text screen "TShowScreen"),
// message and question boxes, Qt's own file dialogs, the message help editor "Thelperr" and the
// online input window "TForm_online". Each form is built in code for one call, its controls named
// as the program's forms name them, and freed afterwards. Texts come in OEM and are shown through
// ToScreenText; typed text goes back through ScreenToOem, and a text the user left untouched keeps
// its stored bytes. Closing a form by its frame counts as OK, Esc as Cancel.
#pragma once

#include <string>
#include <vector>

#include "foundation/user_dialogs.h"

namespace qir8::foundation::qt {

class QtUserDialogs : public UserDialogs {
 public:
  void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  char AskYesNo(const std::string& question, char defaultAnswer) override;
  // With a default of kCancel: the question box with Yes, No and Cancel; otherwise the yes/no form.
  int AskYesNoCancel(const std::string& question, int defaultAnswer) override;
  // More than 7 items: the list form, else the radio form.
  int ChooseItem(const std::string& caption, const std::vector<std::string>& items,
                 int preselected) override;
  bool InputReal(const std::string& caption, const std::string& prompt, Real* value) override;
  // Refuses a text that is no finite number, or one outside min..max, with the input dialogs'
  // message and asks again.
  bool InputLength(const std::string& caption, const std::string& prompt, Real min, Real max,
                   Real* value) override;
  bool InputText(const std::string& caption, const std::string& prompt, std::string* value) override;
  bool ChooseSaveFile(const std::string& caption, const std::string& filter,
                      std::string* path) override;
  bool ChooseOpenFile(const std::string& caption, const std::string& filter,
                      std::string* path) override;
  void ShowTextScreen(const std::string& caption, const std::vector<std::string>& lines) override;
  bool ChooseDirectory(const std::string& caption, std::string* dir) override;
  bool ChooseColor(const std::string& caption, uint32_t* rgb) override;
  bool ChooseFont(const std::string& caption, FontChoice* font) override;
  OnlineRunResult RunOnlineInput(const OnlineInputRecord& data, int row, int helpBase) override;
  bool EditMessageHelp(const std::string& message, std::string* origin, std::string* remedy) override;
};

// "a|b" file masks of the program ("*.qr8|*.qr8") as a Qt name filter; Qt filters pass unchanged.
std::string QtFileFilter(const std::string& mask);

}  // namespace qir8::foundation::qt
