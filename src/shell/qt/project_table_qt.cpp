#include "shell/qt/project_table_qt.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/help_texts.h"
#include "foundation/menu_texts.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/user_dialogs.h"
#include "platform/process.h"
#include "shell/main_menu.h"

namespace qir8::shell::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

// Rows of the common menu vocabulary: the table's menus follow the menu language.
enum : size_t { kFile = 2, kExit = 10, kEdit = 18, kHelp = 54 };
QString Cm(size_t row) { return QString::fromStdString(foundation::MenuCaptions[row]); }

// TForm_Suchen: the search text; the button only closes.
bool AskSearchText(QWidget* parent, std::string* text) {
  QDialog d(parent);
  d.setObjectName("TForm_Suchen");
  d.setWindowTitle("Search");
  auto* layout = new QVBoxLayout(&d);
  auto* label = new QLabel("Search for", &d);
  auto* edit = new QLineEdit(QString::fromStdString(*text), &d);
  edit->setObjectName("Edit_suchbegriff");
  auto* button = new QPushButton("Search", &d);
  button->setObjectName("Button_suchen");
  button->setDefault(true);
  QObject::connect(button, &QPushButton::clicked, &d, &QDialog::accept);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(button);
  foundation::qt::CenterDialog(&d);
  const bool ok = d.exec() == QDialog::Accepted;
  *text = edit->text().toStdString();
  return ok;
}

class PreviewForm : public QDialog {
 public:
  // folder: the folder the table lists, named in the caption.
  PreviewForm(ProjectTable* table, const std::string& folder, QWidget* parent)
      : QDialog(parent), table_(table) {
    setObjectName("TForm_preview");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    bar->setObjectName("MainMenu1");
    layout->setMenuBar(bar);
    QMenu* file = Menu(bar, "mi_File", Cm(kFile));
    Action(file, "mi_fileExportExcel", "Excel", QKeySequence(), [this] { ExportWorkbook(); });
    Action(file, "mi_fileExit", Cm(kExit), QKeySequence(), [this] {
      CurrentCalc().AbortFlag = 1;
      reject();
    });
    QMenu* edit = Menu(bar, "mi_edit", Cm(kEdit));
    Action(edit, "mi_editsearch", "Search", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Search(); });
    Action(edit, "SearchNext1", "Search next", QKeySequence(Qt::Key_F3), [this] { SearchNext(); });
    QMenu* help = Menu(bar, "mi_Help", Cm(kHelp));
    Action(help, "mi_HelpHelp", Cm(kHelp), QKeySequence(), [] {
      foundation::ShowHelp(3400, 1);
      CurrentCalc().AbortFlag = 0;
    });

    grid_ = new QTableWidget(this);
    grid_->setObjectName("StringGrid1");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->setColumnCount(kProjectTableColumns);
    QStringList headers;
    for (const std::string& h : ProjectTableHeaders()) headers << QString::fromStdString(h);
    grid_->setHorizontalHeaderLabels(headers);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->setColumnWidth(0, 120);
    grid_->setColumnWidth(1, 80);
    for (int c = 2; c <= 7; ++c) grid_->setColumnWidth(c, 90);
    grid_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& p) {
              const int column = grid_->horizontalHeader()->logicalIndexAt(p);
              if (column >= 0) Sort(column);
            });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { Pick(row + 1); });
    grid_->installEventFilter(this);
    layout->addWidget(grid_);
    Fill();
    setMinimumSize(900, 420);
    foundation::qt::CenterDialog(this);
    setWindowTitle(QString::fromStdString(foundation::ToScreenText(ProgramState.ProductName) + "  " + folder));
  }

  // The row picked by a click or Enter (0: none).
  int picked = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && grid_->currentRow() >= 0) {
        Pick(grid_->currentRow() + 1);
        return true;
      }
    }
    return QDialog::eventFilter(watched, event);
  }
  void reject() override {
    // Esc or the window's close: like Exit.
    CurrentCalc().AbortFlag = 1;
    QDialog::reject();
  }

 private:
  QMenu* Menu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* m = bar->addMenu(title);
    m->setObjectName(name);
    return m;
  }
  template <class F>
  void Action(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys, F f) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, f);
  }
  void Fill() {
    grid_->setRowCount(table_->RowCount() - 1);
    for (int r = 1; r < table_->RowCount(); ++r)
      for (int c = 0; c < kProjectTableColumns; ++c)
        grid_->setItem(r - 1, c, new QTableWidgetItem(QString::fromStdString(table_->Cell(c, r))));
    MoveCell();
  }
  void MoveCell() {
    if (table_->RowCount() > 1)
      grid_->setCurrentCell(table_->CurrentRow - 1, table_->CurrentColumn);
  }
  void SyncCurrent() {
    if (grid_->currentRow() >= 0) {
      table_->CurrentRow = grid_->currentRow() + 1;
      table_->CurrentColumn = std::max(0, grid_->currentColumn());
    }
  }
  void Pick(int row) {
    if (row == table_->SelectedRow) return;  // the project opened last is not reopened
    table_->SelectedRow = row;
    picked = row;
    CurrentCalc().AbortFlag = 0;
    accept();
  }
  void Sort(int column) {
    SyncCurrent();
    table_->SortByColumn(column);
    Fill();
  }
  void Find() {
    if (!table_->FindInTable())
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "",
                                        table_->SearchText + " not found.");
    MoveCell();
  }
  void Search() {
    SyncCurrent();
    std::string text = table_->SearchText;
    AskSearchText(this, &text);
    table_->SearchText = text;
    table_->SearchStartRow = 0;
    Find();
  }
  void SearchNext() {
    SyncCurrent();
    table_->SearchStartRow = table_->CurrentRow;
    Find();
  }
  void ExportWorkbook() {
    const std::string path =
        (std::filesystem::path(foundation::NativePath(ProgramState.TempDir.empty()
                                                          ? std::filesystem::temp_directory_path().string()
                                                          : ProgramState.TempDir)) /
         "projects.xlsx")
            .string();
    std::string error;
    if (!table_->ExportWorkbook(path, &error)) {
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", error);
      return;
    }
    platform::StartResult r = platform::Launcher().OpenWithAssociatedProgram(path);
    if (!r.ok)
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "",
                                        "The table was written to " + path + ".");
  }

  ProjectTable* table_;
  QTableWidget* grid_ = nullptr;
};

}  // namespace

void RunProjectTable(const ProjectTableRun& run) {
  CurrentCalc().AbortFlag = 0;
  if (run.Prepare && !run.Prepare()) return;
  ProjectTable table;
  // No data folder set: the project files are named from the start folder, so it is listed.
  std::error_code ec;
  const std::string dir = !run.Dir.empty() ? run.Dir : std::filesystem::current_path(ec).string();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string product = foundation::ToScreenText(ProgramState.ProductName);
  table.Scan(dir, run.Ext, [&run, &product](const std::string& path, ProjectRowValues* values) {
    SetWindowCaption(product + " -> " + std::filesystem::path(path).filename().string());
    return run.Reader && run.Reader(path, values);
  });
  QApplication::restoreOverrideCursor();
  if (table.Rows().empty())
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Info, "",
                                      "No project files (*." + run.Ext + ") in " +
                                          foundation::Utf8InOemText(dir) + " .");
  for (;;) {
    CurrentCalc().AbortFlag = 0;
    PreviewForm form(&table, dir, run.Parent);
    form.exec();
    if (CurrentCalc().AbortFlag || form.picked <= 0) break;
    const ProjectRow& row = table.Rows()[static_cast<size_t>(form.picked - 1)];
    const std::string path =
        (std::filesystem::path(foundation::NativePath(dir)) / row.FileName).string();
    if (!run.Open || !run.Open(path)) break;
  }
  UpdateWindowCaption();
  CurrentCalc().AbortFlag = 1;
}

}  // namespace qir8::shell::qt
