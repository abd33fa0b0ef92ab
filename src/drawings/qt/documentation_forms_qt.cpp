#include "drawings/qt/documentation_forms_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "drawings/documentation_commands.h"
#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "foundation/qt/storable_text.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_state.h"
#include "platform/process.h"

namespace qir8::drawings::qt {

namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::qt::FormDialog;

// The OEM text of a screen text; a text left as shown gives back the bytes it was filled with.
std::string Oem(const QString& shown, const QString& typed, const std::string& stored) {
  return typed == shown ? stored : foundation::ScreenToOem(foundation::qt::Utf8Of(typed));
}

QString TodayText() { return QString::fromStdString(foundation::GetTodayText()); }

// A grid cell that stays editable; the texts are the cells of a string grid.
void SetCell(QTableWidget* grid, int row, int column, const QString& text) {
  grid->setItem(row, column, new QTableWidgetItem(text));
}

QString Cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

QTableWidget* Grid(QWidget* parent, const char* name, int rows, int columns) {
  auto* grid = new QTableWidget(rows, columns, parent);
  grid->setObjectName(name);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  return grid;
}

// The row under a form: OK (made and connected by the caller), Cancel and the help button that
// shows help text helpText, right-aligned.
QHBoxLayout* ButtonRow(FormDialog& form, QPushButton* ok, const char* helpCaption, int helpText) {
  auto* buttons = new QHBoxLayout;
  QPushButton* help = form.Button("Button_help", helpCaption);
  form.ConnectHelpText(help, helpText);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(form.CancelButton("Button_cancel"));
  buttons->addWidget(help);
  return buttons;
}

}  // namespace

// --- one modification

bool EditModificationForm(uint16_t n) {
  if (n < 1 || n > project::kMaxModifications) {
    CurrentCalc().AbortFlag = 1;
    return false;
  }
  project::AendRecord& record = foundation::CurrentProject().DrawingInfoData.Modifications[n];
  FormDialog form("TForm_EinAend", foundation::qt::RegisteredMainWindow());
  form.setWindowTitle("Modification " + QString::number(n));
  auto* grid = new QGridLayout;
  QLineEdit* modification = form.TextEdit("Edit_aenderung");
  modification->setMaxLength(20);
  form.Bind(modification, &record.Modification);
  // The date is kept exactly as typed.
  const QString shownDate = QString::fromStdString(record.Date);
  auto* date = new QLineEdit(shownDate, &form);
  date->setObjectName("Edit_datum");
  date->setMaxLength(10);
  QLineEdit* responsible = form.TextEdit("Edit_bearbeiter");
  responsible->setMaxLength(5);
  form.Bind(responsible, &record.Responsible);
  QPushButton* today = form.Button("Button_datum", "<" + TodayText());
  QObject::connect(today, &QPushButton::clicked, date, [date] { date->setText(TodayText()); });

  // A line break of the description is CR LF in the record, as the project file expects it.
  std::string shownDescription = foundation::ToScreenText(record.Description);
  for (size_t p = 0; (p = shownDescription.find("\r\n", p)) != std::string::npos;)
    shownDescription.erase(p, 1);
  const QString shown = QString::fromUtf8(shownDescription.c_str());
  auto* description = new QPlainTextEdit(shown, &form);
  description->setObjectName("Memo_beschreibung");
  QObject::connect(description, &QPlainTextEdit::textChanged, description, [description] {
    const QString text = description->toPlainText();
    if (text.size() <= 255) return;
    description->setPlainText(text.left(255));
    description->moveCursor(QTextCursor::End);
  });

  grid->addWidget(new QLabel("text of changes", &form), 0, 0);
  grid->addWidget(modification, 0, 1, 1, 2);
  grid->addWidget(new QLabel("Date", &form), 1, 0);
  grid->addWidget(date, 1, 1);
  grid->addWidget(today, 1, 2);
  grid->addWidget(new QLabel("responsible", &form), 2, 0);
  grid->addWidget(responsible, 2, 1);
  grid->addWidget(new QLabel("Description", &form), 3, 0, Qt::AlignTop);
  grid->addWidget(description, 3, 1, 1, 2);

  QPushButton* ok = form.Button("Button_ok", "OK");
  form.ConnectOk(
      ok,
      [&] {
        if (!form.ValidateInputs()) return false;
        const QString typed = description->toPlainText();
        if (!foundation::qt::RefuseUnstorableText(typed)) {
          description->setFocus();
          return false;
        }
        form.StoreBound();
        if (date->text() != shownDate) record.Date = foundation::qt::Utf8Of(date->text());
        if (typed != shown) {
          std::string oem = foundation::ScreenToOem(foundation::qt::Utf8Of(typed));
          for (size_t p = 0; (p = oem.find('\n', p)) != std::string::npos; p += 2)
            oem.insert(p, 1, '\r');
          record.Description = oem;
        }
        return true;
      },
      nullptr);
  grid->addLayout(ButtonRow(form, ok, "&Help", 3000), 4, 0, 1, 3);
  form.setLayout(grid);
  form.ShowBound();
  return form.exec() == QDialog::Accepted;
}

// --- drawing information

bool DrawingInfoForm() {
  project::DrawingInfoRecord& info = foundation::CurrentProject().DrawingInfoData;
  const int32_t kind = foundation::CurrentProject().TitleBlockKind;
  const bool iso = kind == 1 || kind == 2;
  FormDialog form("TForm_zeichInfo", foundation::qt::RegisteredMainWindow());
  form.setWindowTitle(iso ? "Info drawing ISO 7200" : "Info drawing DIN 6771");
  auto* layout = new QVBoxLayout;

  // Replacement references (DIN layouts only).
  auto* replacement = new QGridLayout;
  QLineEdit* replacementFor = form.TextEdit("Edit_ersatzfuer");
  replacementFor->setMaxLength(15);
  form.Bind(replacementFor, &info.ReplacementFor);
  QLineEdit* replacedBy = form.TextEdit("Edit_ersetztdurch");
  replacedBy->setMaxLength(15);
  form.Bind(replacedBy, &info.ReplacedBy);
  auto* labelFor = new QLabel("Replacement for", &form);
  auto* labelBy = new QLabel("Replaced by", &form);
  replacement->addWidget(labelFor, 0, 0);
  replacement->addWidget(replacementFor, 0, 1);
  replacement->addWidget(labelBy, 1, 0);
  replacement->addWidget(replacedBy, 1, 1);
  layout->addLayout(replacement);
  for (QWidget* w : std::initializer_list<QWidget*>{labelFor, labelBy, replacementFor, replacedBy})
    w->setVisible(!iso);

  // The approval rows: date as stored, name through the screen code page.
  const int approvalRows = iso ? 3 : 4;
  std::array<std::string*, 4> dates = {&info.ComplDate, &info.CheckDate, &info.StandDate,
                                       &info.ApprovalDate};
  std::array<std::string*, 4> names = {&info.ComplName, &info.CheckName, &info.StandName,
                                       &info.ApprovalName};
  QTableWidget* approval = Grid(&form, "StringGrid1", approvalRows, 2);
  approval->setHorizontalHeaderLabels({iso ? " (Date)" : "Date", "Name"});
  const QStringList dinRows = {"Compl.", "Check", "Stand.",
                               foundation::qt::ScreenQString(graphics::CadState.ApprovedText)};
  const QStringList isoRows = {"Created by", "Approved by", "Technical reference"};
  approval->setVerticalHeaderLabels(iso ? isoRows : dinRows);
  std::array<QString, 4> shownNames;
  for (int r = 0; r < approvalRows; ++r) {
    SetCell(approval, r, 0, QString::fromStdString(*dates[r]));
    shownNames[r] = foundation::qt::ScreenQString(*names[r]);
    SetCell(approval, r, 1, shownNames[r]);
  }
  auto* approvalRow = new QHBoxLayout;
  approvalRow->addWidget(approval);
  if (!iso) {
    auto* dateButtons = new QVBoxLayout;
    for (int r = 0; r < 4; ++r) {
      QPushButton* b = form.Button("Button_datum" + QString::number(r + 1), "< " + TodayText());
      QObject::connect(b, &QPushButton::clicked, approval,
                       [approval, r] { SetCell(approval, r, 0, TodayText()); });
      dateButtons->addWidget(b);
    }
    dateButtons->addStretch();
    approvalRow->addLayout(dateButtons);
  }
  layout->addLayout(approvalRow);

  // The three ISO 7200 texts.
  QTableWidget* isoTexts = Grid(&form, "StringGrid3", 3, 1);
  isoTexts->setHorizontalHeaderLabels({""});
  isoTexts->setVerticalHeaderLabels({"Responsible dept.", "Document type", "Document status"});
  std::array<std::string*, 3> isoData = {&info.ResponsibleDept, &info.DocumentType,
                                         &info.DocumentStatus};
  std::array<QString, 3> shownIso;
  for (int r = 0; r < 3; ++r) {
    shownIso[r] = foundation::qt::ScreenQString(*isoData[r]);
    SetCell(isoTexts, r, 0, shownIso[r]);
  }
  isoTexts->setVisible(iso);
  layout->addWidget(isoTexts);

  // The free drawing texts and the sheets they go on.
  auto* modeRow = new QHBoxLayout;
  auto* mode = new QComboBox(&form);
  mode->setObjectName("ComboBox_zeichtextmode");
  mode->addItems({"A4", "A3", "A4+A3", "-"});
  mode->setToolTip(foundation::qt::ScreenQString(foundation::GetHelpText(3020)));
  const int startMode = info.DrawingTextMode >= 0 && info.DrawingTextMode <= 3
                            ? static_cast<int>(info.DrawingTextMode) : 0;
  mode->setCurrentIndex(startMode);
  modeRow->addWidget(mode);
  modeRow->addStretch();
  layout->addLayout(modeRow);
  QTableWidget* texts = Grid(&form, "StringGrid2", project::kMaxDrawingTexts, 5);
  texts->setHorizontalHeaderLabels({"x", "y", "h", "phi", "Text"});
  QStringList rowLabels;
  for (int r = 1; r <= project::kMaxDrawingTexts; ++r) rowLabels << QString::number(r);
  texts->setVerticalHeaderLabels(rowLabels);
  const int shownTexts = std::min<int>(info.DrawingTextCount, project::kMaxDrawingTexts);
  for (int r = 1; r <= shownTexts; ++r) {
    const project::ZeichTextRecord& t = info.DrawingTexts[r];
    const Real numbers[] = {t.X, t.Y, t.H, t.Phi};
    for (int c = 0; c < 4; ++c)
      SetCell(texts, r - 1, c, QString::fromStdString(foundation::RealStr(numbers[c])));
    SetCell(texts, r - 1, 4, foundation::qt::ScreenQString(t.Text));
  }
  texts->setVisible(startMode != 3);
  QObject::connect(mode, &QComboBox::activated, texts,
                   [texts](int index) { texts->setVisible(index != 3); });
  layout->addWidget(texts);

  QPushButton* ok = form.Button("Button_ok", "OK");
  form.ConnectOk(
      ok,
      [&] {
        if (!form.ValidateInputs()) return false;
        QString typed;
        for (QTableWidget* grid : {approval, texts})
          for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) typed += Cell(grid, r, c);
        if (!foundation::qt::RefuseUnstorableText(typed)) return false;
        form.StoreBound();
        for (int r = 0; r < 4; ++r) {
          if (r >= approvalRows) {
            dates[r]->clear();
            names[r]->clear();
            continue;
          }
          *dates[r] = foundation::ScreenToOem(foundation::qt::Utf8Of(Cell(approval, r, 0)));
          *names[r] = Oem(shownNames[r], Cell(approval, r, 1), *names[r]);
        }
        // Free texts: a number cell left as shown keeps its exact value.
        const project::DrawingInfoRecord before = info;
        FreeTextGrid cells{};
        for (int r = 1; r <= project::kMaxDrawingTexts; ++r)
          for (int c = 0; c < 5; ++c) cells[r][c] = foundation::qt::Utf8Of(Cell(texts, r - 1, c));
        StoreFreeTextRows(cells, &info);
        for (int r = 1; r <= std::min<int>(shownTexts, info.DrawingTextCount); ++r) {
          const project::ZeichTextRecord& old = before.DrawingTexts[r];
          project::ZeichTextRecord& now = info.DrawingTexts[r];
          Real* fields[] = {&now.X, &now.Y, &now.H, &now.Phi};
          const Real oldFields[] = {old.X, old.Y, old.H, old.Phi};
          for (int c = 0; c < 4; ++c)
            if (cells[r][c] == foundation::RealStr(oldFields[c])) *fields[c] = oldFields[c];
          if (Cell(texts, r - 1, 4) == foundation::qt::ScreenQString(old.Text)) now.Text = old.Text;
        }
        info.DrawingTextMode = mode->currentIndex();
        if (iso)
          for (int r = 0; r < 3; ++r) *isoData[r] = Oem(shownIso[r], Cell(isoTexts, r, 0), *isoData[r]);
        return true;
      },
      nullptr);
  layout->addLayout(ButtonRow(form, ok, "&Help", 3010));
  form.setLayout(layout);
  form.ShowBound();
  return form.exec() == QDialog::Accepted;
}

// --- document links

namespace {

// text is a message (OEM, as every message box takes it); the texts of the edits and of the system
// that it quotes are screen text and go in through Shown.
void LinkMessage(const std::string& text) {
  foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "Document Links", text);
}

// A screen text (UTF-8: an edit's text, a path, the system's reason) within a message, so that the
// message shows it as the form does.
std::string Shown(const std::string& screenText) { return foundation::Utf8InOemText(screenText); }

void StartFailed(const std::string& what, const platform::StartResult& result) {
  LinkMessage(Shown(what) + ": " + Shown(result.message));
}

// The document of a link as one path: blanks kept, one pair of enclosing quotes dropped.
std::string LinkFile(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  std::string file = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
  return file;
}

// True when the desktop's handler can be given the file: an address ("https://...") or a file or
// folder that is there. Else says why nothing is started (the handler itself would end without a
// word, detached from us).
bool HandlerCanOpen(const std::string& file, const std::string& given) {
  if (file.empty()) {
    LinkMessage(given + "No file given !");
    return false;
  }
  if (file.find("://") != std::string::npos) return true;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(file), error)) return true;
  LinkMessage(given + "File " + Shown(file) + " not found: nothing was started.");
  return false;
}

// Starts the desktop's handler for file; a handler that cannot be started is named.
void OpenWithHandler(const std::string& file, bool asProgram) {
  const platform::StartResult result =
      asProgram ? platform::Launcher().StartDetached({platform::kDesktopHandler, file}, "")
                : platform::Launcher().OpenWithAssociatedProgram(file);
  if (!result.ok)
    LinkMessage(platform::ProgramStartMessage(platform::kDesktopHandler, Shown(result.message), ""));
}

// The folder of a path, for the file dialog to start in (empty: the dialog's own choice).
std::string FolderOf(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path p(path);
  if (std::filesystem::is_directory(p, error)) return path;
  return p.parent_path().string();
}

}  // namespace

bool DocumentLinksForm() {
  project::DocumentLinkRecord& links = foundation::CurrentProject().DocumentLinkData;
  FormDialog form("TForm_confDoku", foundation::qt::RegisteredMainWindow());
  // The window title is screen text already: the project's name as the desktop spells it.
  form.setWindowTitle(QString::fromUtf8(("Document Links  -  " + foundation::MakeWindowTitle()).c_str()));
  auto* layout = new QVBoxLayout;
  const QString programHint = foundation::qt::ScreenQString(foundation::GetHelpText(2710));
  const QString fileHint = foundation::qt::ScreenQString(foundation::GetHelpText(2720));
  for (int k = 1; k <= project::kDocumentLinkCount; ++k) {
    const QString n = QString::number(k);
    auto* group = new QGroupBox(&form);
    group->setObjectName("GroupBox" + n);
    auto* grid = new QGridLayout(group);
    // The links are texts of the project file (code page 850): a field left as shown is stored
    // back byte for byte, an edited one through the code page or refused with the characters it
    // cannot hold.
    QLineEdit* edits[2];
    const char* kinds[] = {"prog", "file"};
    std::string* stored[] = {&links.Links[k].Program, &links.Links[k].File};
    for (int i = 0; i < 2; ++i) {
      auto* label = new QLabel((i == 0 ? "Program " : "File ") + n, group);
      label->setToolTip(i == 0 ? programHint : fileHint);
      edits[i] = form.TextEdit(QString("Edit_") + kinds[i] + n);
      edits[i]->setParent(group);
      form.Bind(edits[i], stored[i]);
      auto* browse = new QPushButton("...", group);
      browse->setObjectName(QString("Button_") + kinds[i] + n);
      browse->setFixedWidth(32);
      QLineEdit* edit = edits[i];
      const std::string mask = i == 0 ? "*" : "*.*";
      QObject::connect(browse, &QPushButton::clicked, edit, [edit, mask, i] {
        std::string path = FolderOf(foundation::qt::Utf8Of(edit->text()));
        if (foundation::Dialogs().ChooseOpenFile(i == 0 ? "Program" : "File", mask, &path))
          edit->setText(QString::fromUtf8(path.c_str()));
        CurrentCalc().AbortFlag = 0;
      });
      grid->addWidget(label, i, 0);
      grid->addWidget(edits[i], i, 1);
      grid->addWidget(browse, i, 2);
    }
    auto* execProg = new QPushButton("Exec Prog", group);
    execProg->setObjectName("Button_execprog" + n);
    QObject::connect(execProg, &QPushButton::clicked, group, [prog = edits[0], file = edits[1], n] {
      // The texts in the edits, stored or not, as the screen shows them.
      const std::string programText = foundation::qt::Utf8Of(prog->text());
      const std::string fileText = foundation::qt::Utf8Of(file->text());
      if (platform::IsForeignProgram(programText)) {
        // Another system's program (notepad.exe, "C:\..."), as stored projects carry them, gives
        // way to the desktop's handler for the link's file; the stored text stays as it is.
        const std::string given = "Program " + n.toStdString() + " (" + Shown(programText) +
                                  ") is opened by the desktop's handler for its file. ";
        const std::string path = LinkFile(fileText);
        if (HandlerCanOpen(path, given)) OpenWithHandler(path, true);
        return;
      }
      const std::vector<std::string> argv = platform::SplitCommandLine(programText + " " + fileText);
      if (argv.empty()) {
        LinkMessage("No program given !");
        return;
      }
      const platform::StartResult result = platform::Launcher().StartDetached(argv, "");
      if (!result.ok) StartFailed(argv[0], result);
    });
    auto* execFile = new QPushButton("Exec File", group);
    execFile->setObjectName("Button_execfile" + n);
    QObject::connect(execFile, &QPushButton::clicked, group, [file = edits[1]] {
      const std::string path = LinkFile(foundation::qt::Utf8Of(file->text()));
      if (HandlerCanOpen(path, "")) OpenWithHandler(path, false);
    });
    grid->addWidget(execProg, 0, 3);
    grid->addWidget(execFile, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
  }
  QPushButton* ok = form.Button("Button_ok", "OK");
  form.ConnectOk(
      ok,
      [&] {
        if (!form.ValidateInputs()) return false;
        form.StoreBound();
        return true;
      },
      nullptr);
  layout->addLayout(ButtonRow(form, ok, "&Help Text", 2730));
  form.setLayout(layout);
  form.setMinimumWidth(560);
  form.ShowBound();
  return form.exec() == QDialog::Accepted;
}

bool ShowDocumentationForm(int form, int n) {
  switch (form) {
    case kFormModification:
      return EditModificationForm(static_cast<uint16_t>(n));
    case kFormDrawingInfo:
      return DrawingInfoForm();
    case kFormDocumentLinks:
      return DocumentLinksForm();
    default:
      CurrentCalc().AbortFlag = 1;
      return false;
  }
}

}  // namespace qir8::drawings::qt
