// The load-spectrum table: the working spectrum as a grid of load steps, rows added, copied and
// removed with buttons, blocks exchanged with spreadsheets through the clipboard (TAB between
// cells, CR LF after every row), the spectrum file imported and exported. The grid alone holds the
// edits until OK, which refuses a cell that is not a number rather than store it as 0; a cell the
// user has not changed stores the exact value it was filled with. A row without load changes is
// no load step: an empty one is left out (an untouched empty table stores nothing), one with a
// torque is refused.
#include "input/qt/load_spectrum_dialogs_qt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/load_spectrum_file.h"
#include "input/qt/dialog_parts.h"
#include "input/spectrum_clipboard.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"

namespace qir8::input::qt {

namespace {

namespace fd = foundation;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::qt::FormDialog;
using kernel::Doc;

class LoadSpectrumTableForm {
 public:
  LoadSpectrumTableForm() : work_(Doc()), form_("TForm_qirlk1", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName));
    auto* layout = new QVBoxLayout(&form_);

    auto* menuBar = new QMenuBar(&form_);
    QMenu* file = menuBar->addMenu("&File");
    file->setObjectName("mi_file");
    Action(file, "mi_fileimport", "Import KOL", [this] {
      // The file is read into the form's working spectrum; the project takes it on OK.
      bool taken = false;
      {
        const kernel::DocumentScope scope(work_);
        CurrentCalc().AbortFlag = 0;
        ReadLoadSpectrumFile("");
        taken = !CurrentCalc().AbortFlag;
      }
      // A file not taken (cancelled, or read only in part) leaves the rows as they are, typed
      // cells included.
      if (taken) FillFields();
    });
    Action(file, "mi_fileExport", "Export KOL", [this] {
      const kernel::DocumentScope scope(work_);
      CurrentCalc().AbortFlag = 0;
      WriteLoadSpectrumFile("");
    });
    QMenu* view = menuBar->addMenu("&View");
    view->setObjectName("mi_view");
    // The check mark alone until OK: Cancel leaves the project's choice as it was.
    logView_ = view->addAction("Load cycles logarithmic");
    logView_->setObjectName("mi_viewloadcycleslogarithmic");
    logView_->setCheckable(true);
    // The rows as they stand, evaluated on a copy of the document: a look at their errors leaves
    // the set's messages, its pair records and the spectrum the form edits as they were.
    Action(view, "mi_viewError", "Error", [this] {
      if (!StoreFields()) return;
      kernel::Document copy = work_;
      const kernel::DocumentScope scope(copy);
      fd::ResetCalcMessages();
      kernel::EvalLoadSpectrum(100, 100);
      fd::ShowCalcMessages();
    });
    QMenu* edit = menuBar->addMenu("&Edit");
    edit->setObjectName("mi_edit");
    Action(edit, "mi_editCopy", "Copy", [this] { CopyToClipboard(); })
        ->setShortcut(QKeySequence::Copy);
    Action(edit, "mi_editPaste", "Paste", [this] { PasteFromClipboard(); })
        ->setShortcut(QKeySequence::Paste);
    layout->setMenuBar(menuBar);

    grid_ = new QTableWidget(&form_);
    grid_->setObjectName("StringGrid1");
    grid_->setColumnCount(3);
    grid_->verticalHeader()->setVisible(false);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setMinimumSize(420, 320);
    layout->addWidget(grid_);

    auto* rows = new QHBoxLayout;
    QPushButton* add = form_.Button("Button_add", "+");
    add->setToolTip(Screen(fd::GetHelpString(3310)));
    QPushButton* addCopy = form_.Button("Button_add1", "<+");
    addCopy->setToolTip(Screen(fd::GetHelpString(3320)));
    QPushButton* del = form_.Button("Button_del", "-");
    del->setToolTip(Screen(fd::GetHelpString(3330)));
    QObject::connect(add, &QPushButton::clicked, &form_, [this] { ChangeRows(+1, false); });
    QObject::connect(addCopy, &QPushButton::clicked, &form_, [this] { ChangeRows(+1, true); });
    QObject::connect(del, &QPushButton::clicked, &form_, [this] { ChangeRows(-1, false); });
    QPushButton* metric = form_.Button("Button_metric", "Nm <--> lbfin");
    QObject::connect(metric, &QPushButton::clicked, &form_, [this] {
      if (!StoreFields()) return;
      fd::ToggleUnitSystem();
      FillFields();
    });
    // The units switched here are the program's only with OK: Cancel (Esc, the frame's close)
    // gives back the system the form opened with, a metric one in kN included.
    QObject::connect(&form_, &QDialog::rejected, &form_,
                     [units = fd::WinConfig.UnitSystem] { fd::WinConfig.UnitSystem = units; });
    rows->addWidget(add);
    rows->addWidget(addCopy);
    rows->addWidget(del);
    rows->addStretch();
    rows->addWidget(metric);
    layout->addLayout(rows);

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = form_.Button("Button_ok", "OK");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &form_, [this] {
      CurrentCalc().AbortFlag = 0;
      if (!StoreFields()) return;
      // The working spectrum (and the life table's row of an imported file) into the project.
      auto& po = Doc().PairOperatingData;
      po.LoadSpectrumItems = work_.PairOperatingData.LoadSpectrumItems;
      po.LoadSpectrumCount = work_.PairOperatingData.LoadSpectrumCount;
      po.LifeRow = work_.PairOperatingData.LifeRow;
      po.LoadSpectrumLogView = logView_->isChecked() ? 1 : 0;
      kernel::EvalLoadSpectrum(100, 100);
      form_.accept();
    });
    QPushButton* help = form_.Button("Button_help", "&Help Text");
    form_.ConnectHelpText(help, 6440);
    QPushButton* picture = form_.Button("Button_hilfebild", "Aux. &Image");
    form_.ConnectHelpPicture(picture, 6400);
    buttons->addWidget(ok);
    buttons->addWidget(form_.CancelButton("Button_cancel"));
    buttons->addWidget(help);
    buttons->addWidget(picture);
    layout->addLayout(buttons);

    logView_->setChecked(Doc().PairOperatingData.LoadSpectrumLogView != 0);
    FillFields();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  template <typename F>
  QAction* Action(QMenu* menu, const char* name, const char* caption, F handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, &form_, handler);
    return action;
  }

  // The table rows are the grid's rows 1..; its header row 0 is the table's header.
  TextGrid ReadGrid() const {
    TextGrid grid(static_cast<size_t>(grid_->rowCount()) + 1, std::vector<std::string>(3));
    for (int c = 0; c < 3; ++c) {
      if (QTableWidgetItem* h = grid_->horizontalHeaderItem(c))
        grid[0][static_cast<size_t>(c)] = h->text().toStdString();
    }
    for (int r = 0; r < grid_->rowCount(); ++r)
      for (int c = 0; c < 3; ++c)
        if (QTableWidgetItem* item = grid_->item(r, c))
          grid[static_cast<size_t>(r) + 1][static_cast<size_t>(c)] = item->text().toStdString();
    return grid;
  }

  // A cell keeps the exact value it was filled with while its text stays as shown (the roles
  // below), so that an untouched table, or the unit toggled twice, stores the spectrum unchanged.
  static constexpr int kExactRole = Qt::UserRole;
  static constexpr int kShownRole = Qt::UserRole + 1;

  static void SetExact(QTableWidgetItem* item, fd::Real value) {
    item->setData(kExactRole, QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    item->setData(kShownRole, item->text());
  }

  // The exact value of an untouched cell.
  static bool Exact(const QTableWidgetItem* item, fd::Real* value) {
    if (!item || item->data(kShownRole).toString() != item->text()) return false;
    const QByteArray bytes = item->data(kExactRole).toByteArray();
    if (bytes.size() != static_cast<int>(sizeof *value)) return false;
    std::memcpy(value, bytes.constData(), sizeof *value);
    return true;
  }

  void WriteGrid(const TextGrid& grid) {
    const int rows = std::max(1, static_cast<int>(grid.size()) - 1);
    // Cells rewritten with the text they showed keep their exact values.
    std::vector<std::array<QVariant, 2>> kept(static_cast<size_t>(rows) * 3);
    for (int r = 0; r < std::min(rows, grid_->rowCount()); ++r)
      for (int c = 1; c < 3; ++c)
        if (QTableWidgetItem* old = grid_->item(r, c))
          kept[static_cast<size_t>(r * 3 + c)] = {old->data(kExactRole), old->data(kShownRole)};
    grid_->setRowCount(rows);
    QStringList header;
    for (const std::string& h : grid[0]) header << QString::fromStdString(h);
    grid_->setHorizontalHeaderLabels(header);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 3; ++c) {
        const std::string& text = grid[static_cast<size_t>(r) + 1][static_cast<size_t>(c)];
        auto* item = new QTableWidgetItem(QString::fromStdString(text));
        if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        const auto& [exact, shown] = kept[static_cast<size_t>(r * 3 + c)];
        if (shown.isValid() && shown.toString() == item->text()) {
          item->setData(kExactRole, exact);
          item->setData(kShownRole, shown);
        }
        grid_->setItem(r, c, item);
      }
    }
  }

  void FillFields() {
    grid_->clearContents();
    const auto& items = work_.PairOperatingData.LoadSpectrumItems;
    const int32_t count = work_.PairOperatingData.LoadSpectrumCount;
    WriteGrid(SpectrumToGrid(items, count));
    for (int32_t i = 1; i <= std::min(count, grid_->rowCount()); ++i) {
      if (QTableWidgetItem* t = grid_->item(i - 1, 1)) SetExact(t, items[i].T);
      if (QTableWidgetItem* n = grid_->item(i - 1, 2)) SetExact(n, items[i].N);
    }
  }

  // The rows into the working spectrum (the form's own until OK); a cell that is not a number gets
  // the input box, is selected and nothing is stored.
  bool StoreFields() {
    kernel::LoadSpectrum items = work_.PairOperatingData.LoadSpectrumItems;
    int32_t count = work_.PairOperatingData.LoadSpectrumCount;
    int badRow = 0, badCol = 0;
    std::string message;
    std::vector<int> rows;  // the grid row of each item: empty rows are left out
    if (!GridToSpectrum(ReadGrid(), &items, &count, &badRow, &badCol, &message, &rows)) {
      fd::ShowErrorBox(fd::ScreenToOem(message));
      grid_->setFocus();
      grid_->clearSelection();
      grid_->setCurrentCell(badRow - 1, badCol);
      return false;
    }
    for (int32_t i = 1; i <= count && i <= static_cast<int32_t>(rows.size()); ++i) {
      const int row = rows[static_cast<size_t>(i - 1)] - 1;
      Exact(grid_->item(row, 1), &items[i].T);
      Exact(grid_->item(row, 2), &items[i].N);
    }
    work_.PairOperatingData.LoadSpectrumItems = items;
    work_.PairOperatingData.LoadSpectrumCount = count;
    return true;
  }

  void ChangeRows(int step, bool copyLast) {
    TextGrid grid = ReadGrid();
    const bool changed = step > 0 ? AddSpectrumGridRow(&grid, copyLast) : RemoveSpectrumGridRow(&grid);
    if (changed) WriteGrid(grid);
  }

  // The selected block (or the current cell) in grid coordinates.
  bool SelectedBlock(int* left, int* top, int* right, int* bottom) const {
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    if (!ranges.isEmpty()) {
      *left = ranges[0].leftColumn();
      *right = ranges[0].rightColumn();
      *top = ranges[0].topRow() + 1;
      *bottom = ranges[0].bottomRow() + 1;
      for (const auto& r : ranges) {
        *left = std::min(*left, r.leftColumn());
        *right = std::max(*right, r.rightColumn());
        *top = std::min(*top, r.topRow() + 1);
        *bottom = std::max(*bottom, r.bottomRow() + 1);
      }
      return true;
    }
    if (grid_->currentRow() < 0 || grid_->currentColumn() < 0) return false;
    *left = *right = grid_->currentColumn();
    *top = *bottom = grid_->currentRow() + 1;
    return true;
  }

  void CopyToClipboard() {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!SelectedBlock(&left, &top, &right, &bottom)) return;
    const std::string text = GridBlockToText(ReadGrid(), left, top, right, bottom);
    QApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
  }

  void PasteFromClipboard() {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!SelectedBlock(&left, &top, &right, &bottom)) return;
    TextGrid grid = ReadGrid();
    PasteTextIntoGrid(&grid, left, top, QApplication::clipboard()->text().toStdString());
    WriteGrid(grid);
  }

  // The project as the form opened on it, the spectrum of its rows stored there: the unit toggle,
  // an import and the views work on it, and only OK hands it to the project.
  kernel::Document work_;
  FormDialog form_;
  QTableWidget* grid_ = nullptr;
  QAction* logView_ = nullptr;
};

}  // namespace

bool EditLoadSpectrumTable() {
  LoadSpectrumTableForm form;
  return form.Run();
}

}  // namespace qir8::input::qt
