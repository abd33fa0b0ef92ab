#include "foundation/qt/form_kit.h"
#include "foundation/qt/qt_user_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/online_input.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/text_helpers.h"

namespace qir8::foundation::qt {

namespace {

// The OEM text of an edit: its stored bytes while the user left the shown text untouched.
std::string OemOf(const QString& shown, const QString& initial, const std::string& stored) {
  return shown == initial ? stored : ScreenToOem(shown.toStdString());
}

QPushButton* AddButton(QLayout* row, QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

// A modal form whose frame close and Esc are Cancel: closing a question by its title bar must
// never go on as if it had been answered with OK.
class Form : public QDialog {
 public:
  explicit Form(const char* name, const QString& caption) {
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
};

// The generic input forms: a prompt above the contents and the buttons "OK", "Cancel",
// "&Help Text" and "Aux. &Image". After help the form stays; clearAbort clears AbortFlag then.
class InputForm : public Form {
 public:
  InputForm(const char* name, const QString& caption, const std::string& prompt, int promptWidth,
            bool clearAbort)
      : Form(name, caption) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(ScreenQString(prompt), this);
    label->setObjectName("Label1");
    label->setWordWrap(true);
    if (promptWidth > 0) label->setMinimumWidth(promptWidth);
    layout->addWidget(label);
    body = new QVBoxLayout;
    layout->addLayout(body);
    auto* row = new QHBoxLayout;
    ok = AddButton(row, this, "Button_ok", "OK");
    ok->setDefault(true);
    AddButton(row, this, "Button_cancel", "Cancel");
    QPushButton* help = AddButton(row, this, "Button_help", "&Help Text");
    QPushButton* image = AddButton(row, this, "Button_hilfebild", "Aux. &Image");
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(findChild<QPushButton*>("Button_cancel"), &QPushButton::clicked, this, &QDialog::reject);
    auto showHelp = [this, clearAbort](uint16_t mode) {
      ShowHelp(static_cast<uint16_t>(CurrentHelpNumber), mode);
      if (clearAbort) CurrentCalc().AbortFlag = 0;
      raise();
      activateWindow();
    };
    connect(help, &QPushButton::clicked, this, [showHelp] { showHelp(1); });
    connect(image, &QPushButton::clicked, this, [showHelp] { showHelp(2); });
  }
  QVBoxLayout* body = nullptr;
  QPushButton* ok = nullptr;
};

// The text form "Tin_textdialog": OEM in and out, untouched text keeps its bytes. False on Cancel.
bool RunTextForm(const std::string& prompt, std::string* value, int maxLength) {
  InputForm form("Tin_textdialog", "Input", prompt, 300, true);
  auto* edit = new QLineEdit(&form);
  edit->setObjectName("EditEinText");
  const QString initial = value->size() >= 255 ? QString() : ScreenQString(*value);
  edit->setMaxLength(maxLength);
  edit->setText(initial);
  edit->selectAll();
  form.body->addWidget(edit);
  form.setSizeGripEnabled(true);
  ScaleDialog(&form);
  edit->setFocus();
  if (form.exec() != QDialog::Accepted) return false;
  *value = OemOf(edit->text(), initial, *value);
  return true;
}

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Warning: return QMessageBox::Warning;
    default: return QMessageBox::Information;
  }
}

}  // namespace

std::string QtFileFilter(const std::string& mask) {
  // "description|pattern|description|pattern...": every pair becomes one filter of the chooser,
  // "description (patterns)", the pattern's ";" separators as blanks; "*.*" is every file.
  if (mask.find('|') == std::string::npos) return mask;
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t bar = mask.find('|', from);
    parts.push_back(mask.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::string result;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string pattern = parts[i + 1];
    std::replace(pattern.begin(), pattern.end(), ';', ' ');
    std::string description = parts[i];
    if (pattern == "*.*") {
      pattern = "*";
      if (description == "*.*") description = "All files";
    }
    if (!result.empty()) result += ";;";
    result += description == pattern ? pattern : description + " (" + pattern + ")";
  }
  return result.empty() ? mask : result;
}

void QtUserDialogs::ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) {
  QMessageBox box(IconOf(kind), QString::fromStdString(caption), ScreenQString(text), QMessageBox::Ok,
                  RegisteredMainWindow());
  box.setObjectName("MessageBox");
  box.button(QMessageBox::Ok)->setObjectName("Button_ok");
  box.exec();
}

char QtUserDialogs::AskYesNo(const std::string& question, char defaultAnswer) {
  const int answer = AskYesNoCancel(question, defaultAnswer == 'N' ? kNo : kYes);
  return answer == kNo ? 'N' : answer == kYes ? 'J' : defaultAnswer;
}

int QtUserDialogs::AskYesNoCancel(const std::string& question, int defaultAnswer) {
  if (defaultAnswer == kCancel) {
    QMessageBox box(QMessageBox::Question, ScreenQString(ProgramState.ProgramTitle), ScreenQString(question),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, RegisteredMainWindow());
    box.setObjectName("MessageBox");
    box.button(QMessageBox::Yes)->setObjectName("Button_yes");
    box.button(QMessageBox::No)->setObjectName("Button_no");
    box.button(QMessageBox::Cancel)->setObjectName("Button_cancel");
    box.setEscapeButton(QMessageBox::Cancel);
    const int result = box.exec();
    return result == QMessageBox::Yes ? kYes : result == QMessageBox::No ? kNo : kCancel;
  }
  // The yes/no form: Enter closes, Esc cancels.
  InputForm form("Tin_janeindialog", "Input", question, 250, false);
  auto* group = new QGroupBox("Select", &form);
  group->setObjectName("RadioGroup1");
  auto* box = new QVBoxLayout(group);
  auto* yes = new QRadioButton("&Yes", group);
  yes->setObjectName("RadioGroup1_1");
  auto* no = new QRadioButton("&No", group);
  no->setObjectName("RadioGroup1_2");
  box->addWidget(yes);
  box->addWidget(no);
  (defaultAnswer == kNo ? no : yes)->setChecked(true);
  form.body->addWidget(group);
  CenterDialog(&form);
  (defaultAnswer == kNo ? no : yes)->setFocus();
  if (form.exec() != QDialog::Accepted) return kCancel;
  return no->isChecked() ? kNo : kYes;
}

int QtUserDialogs::ChooseItem(const std::string& caption, const std::vector<std::string>& items,
                              int preselected) {
  const int n = static_cast<int>(items.size());
  if (n == 0) return 0;
  if (preselected < 1 || preselected > n) preselected = 1;
  if (n > 7) {
    InputForm form("Tin_codedialog", "Select", caption, 0, true);
    auto* list = new QListWidget(&form);
    list->setObjectName("ListBox1");
    for (const auto& item : items) list->addItem(ScreenQString(item));
    list->setCurrentRow(preselected - 1);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &form, &QDialog::accept);
    QObject::connect(list, &QListWidget::activated, &form, &QDialog::accept);
    form.body->addWidget(list);
    CenterDialog(&form);
    list->setFocus();
    if (form.exec() != QDialog::Accepted || list->currentRow() < 0) return 0;
    CurrentCalc().AbortFlag = 0;
    return list->currentRow() + 1;
  }
  InputForm form("Tin_radiodialog", "Select", caption, 0, true);
  auto* group = new QGroupBox(&form);
  group->setObjectName("RadioGroup1");
  group->setMinimumHeight(25 * (n + 1));
  auto* box = new QVBoxLayout(group);
  std::vector<QRadioButton*> buttons;
  for (int k = 0; k < n; ++k) {
    auto* button = new QRadioButton(ScreenQString(items[k]), group);
    button->setObjectName(QString("RadioGroup1_%1").arg(k + 1));
    box->addWidget(button);
    buttons.push_back(button);
  }
  buttons[preselected - 1]->setChecked(true);
  form.body->addWidget(group);
  CenterDialog(&form);
  buttons[preselected - 1]->setFocus();
  if (form.exec() != QDialog::Accepted) return 0;
  for (int k = 0; k < n; ++k)
    if (buttons[k]->isChecked()) return k + 1;
  return 0;
}

bool QtUserDialogs::InputReal(const std::string& caption, const std::string& prompt, Real* value) {
  return InputLength(caption, prompt, -kTypedNumberLimit, kTypedNumberLimit, value);
}

// The number form again after each refused answer (the input dialogs' message first), until the
// answer is a finite number in min..max that a project file keeps (DataFileKeeps), or the form is
// cancelled; an unchanged text keeps the exact value.
bool QtUserDialogs::InputLength(const std::string&, const std::string& prompt, Real min, Real max,
                                Real* value) {
  const std::string shown = RealStr(*value);
  std::string text = shown;
  for (;;) {
    if (!RunTextForm(prompt, &text, 30)) return false;
    if (text == shown) return true;
    std::string message;
    Real read = 0;
    if (ReadTypedNumber(text, min, max, &read, &message)) {
      if (DataFileKeeps(read)) {
        *value = read;
        return true;
      }
      message = UnkeptValueMessage(prompt, "", text, DataRealText(DataRealKept(read)));
    }
    ShowErrorBox(message);
  }
}

bool QtUserDialogs::InputText(const std::string&, const std::string& prompt, std::string* value) {
  return RunTextForm(prompt, value, 254);
}

namespace {

// Where a file chooser starts: the proposal's folder (the proposal itself where a folder may be
// meant and it is one), taken from the working folder when the proposal is relative, as a file
// written under that name lands there; a folder that cannot be entered gives way to the working
// folder. Every chooser is given its start, so that a folder an earlier chooser was started or
// cancelled in (Qt remembers the last one for the whole program) never stands in for the one
// proposed.
enum class ChooserProposal { File, FileOrFolder, Folder };

struct ChooserStart {
  QString folder;
  QString name;  // the proposal's file name, where it names a file
};

ChooserStart ChooserStartOf(const std::string& proposal, ChooserProposal kind) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path working = fs::current_path(ec);
  auto enterable = [](const fs::path& p) { return !p.empty() && DirCanBeEntered(p.string()); };
  ChooserStart start;
  fs::path folder = working;
  if (!TrimBlanks(proposal).empty()) {
    const fs::path given = NativePath(proposal);
    const fs::path absolute = given.is_absolute() ? given : working / given;
    if (kind != ChooserProposal::File && enterable(absolute)) {
      folder = absolute;
    } else if (kind != ChooserProposal::Folder) {
      folder = absolute.parent_path();
      start.name = QString::fromStdString(given.filename().string());
    } else {
      folder.clear();
    }
  }
  if (!enterable(folder)) folder = working;
  start.folder = QDir::cleanPath(QString::fromStdString(folder.lexically_normal().string()));
  return start;
}

void SetChooserStart(QFileDialog* dialog, const std::string& proposal, ChooserProposal kind) {
  const ChooserStart start = ChooserStartOf(proposal, kind);
  dialog->setDirectory(start.folder);
  if (!start.name.isEmpty()) dialog->selectFile(start.name);
}

}  // namespace

bool QtUserDialogs::ChooseSaveFile(const std::string& caption, const std::string& filter,
                                   std::string* path) {
  QFileDialog dialog(RegisteredMainWindow(), QString::fromStdString(caption));
  dialog.setObjectName("SaveDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // CheckNewFileName asks
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QString::fromStdString(QtFileFilter(filter)));
  SetChooserStart(&dialog, *path, ChooserProposal::File);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *path = dialog.selectedFiles().front().toStdString();
  return true;
}

bool QtUserDialogs::ChooseOpenFile(const std::string& caption, const std::string& filter,
                                   std::string* path) {
  QFileDialog dialog(RegisteredMainWindow(), QString::fromStdString(caption));
  dialog.setObjectName("OpenDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromStdString(QtFileFilter(filter)));
  SetChooserStart(&dialog, *path, ChooserProposal::FileOrFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *path = dialog.selectedFiles().front().toStdString();
  return true;
}

void QtUserDialogs::ShowTextScreen(const std::string& caption, const std::vector<std::string>& lines) {
  Form form("TShowScreen", ScreenQString(caption));
  auto* layout = new QVBoxLayout(&form);
  auto* memo = new QPlainTextEdit(&form);
  memo->setObjectName("Memo1");
  memo->setReadOnly(true);
  QStringList shown;
  for (const auto& line : lines) shown << ScreenQString(line);
  memo->setPlainText(shown.join('\n'));
  memo->setMinimumSize(480, 22 * memo->fontMetrics().height());
  layout->addWidget(memo);
  auto* ok = new QPushButton("OK", &form);
  ok->setObjectName("Button_ok");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  layout->addWidget(ok);
  CenterDialog(&form);
  form.exec();
}

bool QtUserDialogs::ChooseDirectory(const std::string& caption, std::string* dir) {
  QFileDialog dialog(RegisteredMainWindow(), QString::fromStdString(caption));
  dialog.setObjectName("DirectoryDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  SetChooserStart(&dialog, *dir, ChooserProposal::Folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  *dir = dialog.selectedFiles().front().toStdString();
  return true;
}

bool QtUserDialogs::ChooseColor(const std::string& caption, uint32_t* rgb) {
  QColorDialog dialog(QColor::fromRgb(*rgb & 0xFFFFFFu), RegisteredMainWindow());
  dialog.setObjectName("ColorDialog");
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  *rgb = dialog.selectedColor().rgb() & 0xFFFFFFu;
  return true;
}

bool QtUserDialogs::ChooseFont(const std::string& caption, FontChoice* font) {
  QFont start(QString::fromStdString(font->name), font->size);
  start.setBold(font->style & 1);
  start.setItalic(font->style & 2);
  start.setUnderline(font->style & 4);
  start.setStrikeOut(font->style & 8);
  QFontDialog dialog(start, RegisteredMainWindow());
  dialog.setObjectName("FontDialog");
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QFont chosen = dialog.selectedFont();
  font->name = chosen.family().toStdString();
  font->size = chosen.pointSize();
  font->style = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                (chosen.strikeOut() ? 8 : 0);
  return true;
}

bool QtUserDialogs::EditMessageHelp(const std::string& message, std::string* origin,
                                    std::string* remedy) {
  Form form("Thelperr", "Error Message");
  auto* grid = new QGridLayout(&form);
  auto label = [&](const char* name, const char* text, int row) {
    auto* l = new QLabel(text, &form);
    l->setObjectName(name);
    grid->addWidget(l, row, 0, Qt::AlignTop);
  };
  label("Label_meldung", "Error Message", 0);
  label("Label_ursache", "Origin", 1);
  label("Label_abhilfe", "Remedy", 2);
  auto* edit = new QLineEdit(ScreenQString(message), &form);
  edit->setObjectName("Edit_meldung");
  edit->setReadOnly(true);
  edit->setMinimumWidth(420);
  grid->addWidget(edit, 0, 1);
  bool originChanged = false;
  bool remedyChanged = false;
  auto memo = [&](const char* name, const std::string& text, int row, bool* changed) {
    auto* m = new QPlainTextEdit(ScreenQString(text), &form);
    m->setObjectName(name);
    m->setMinimumHeight(70);
    grid->addWidget(m, row, 1);
    QObject::connect(m, &QPlainTextEdit::textChanged, &form, [changed] { *changed = true; });
    return m;
  };
  QPlainTextEdit* originMemo = memo("Memo_ursache", *origin, 1, &originChanged);
  QPlainTextEdit* remedyMemo = memo("Memo_abhilfe", *remedy, 2, &remedyChanged);
  auto* row = new QHBoxLayout;
  QPushButton* ok = AddButton(row, &form, "Button_ok", "OK");
  ok->setDefault(true);
  QPushButton* help = AddButton(row, &form, "Button_help", "&Help");
  grid->addLayout(row, 3, 1);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(help, &QPushButton::clicked, &form, [&form] {
    ShowHelp(1970, 1);
    form.raise();
  });
  CenterDialog(&form);
  originChanged = remedyChanged = false;
  form.exec();  // every way out counts as OK: the caller asks before saving
  auto oneLine = [](QString text) {
    text.replace('\n', ' ');
    text.replace('\r', ' ');
    return ScreenToOem(text.toStdString());
  };
  if (originChanged) *origin = oneLine(originMemo->toPlainText());
  if (remedyChanged) *remedy = oneLine(remedyMemo->toPlainText());
  return originChanged || remedyChanged;
}

}  // namespace qir8::foundation::qt
