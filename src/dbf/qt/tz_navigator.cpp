#include "dbf/qt/tz_navigator.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>

#include "dbf/qt/tz_grid.h"
#include "foundation/codepage.h"

namespace qir8::dbf {

namespace {

struct ButtonLook {
  const char* name;
  const char* text;
  const char* hint;
};
constexpr ButtonLook kLooks[TTzNavigator::kButtons] = {
    {"nbFirst", "|<", "First record"}, {"nbPrior", "<", "Prior record"},   {"nbNext", ">", "Next record"},
    {"nbLast", ">|", "Last record"},   {"nbInsert", "+", "Insert record"}, {"nbDelete", "-", "Delete record"},
    {"nbEdit", "^", "Edit record"},    {"nbPost", "\u2713", "Post edit"},  {"nbCancel", "x", "Cancel edit"},
    {"nbRefresh", "\u21bb", "Refresh data"}};

}  // namespace

TTzNavigator::TTzNavigator(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (int i = 0; i < kButtons; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(kLooks[i].name));
    b->setText(QString::fromUtf8(kLooks[i].text));
    b->setToolTip(QString::fromLatin1(kLooks[i].hint));
    b->setFixedSize(24, 25);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, i] { BtnClick(static_cast<Button>(i)); });
    row->addWidget(b);
    buttons_[static_cast<size_t>(i)] = b;
  }
}

void TTzNavigator::SetDatasetModel(DatasetTableModel* model, TTzGrid* grid) {
  model_ = model;
  grid_ = grid;
}

void TTzNavigator::SetMovesOnly(bool movesOnly) {
  for (int i = nbInsert; i < kButtons; ++i) buttons_[static_cast<size_t>(i)]->setVisible(!movesOnly);
}

bool TTzNavigator::ConfirmAction(const char* oemText) {
  QMessageBox box(QMessageBox::Question, QString(),
                  QString::fromStdString(foundation::ToScreenText(oemText)),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("ConfirmAction"));
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

void TTzNavigator::BtnClick(Button b) {
  if (model_ == nullptr) return;
  TTzDataSet& d = model_->Dataset();
  if (!d.Active()) return;
  try {
    switch (b) {
      case nbFirst: d.First(); break;
      case nbPrior: d.Prior(); break;
      case nbNext: d.Next(); break;
      case nbLast: d.Last(); break;
      case nbInsert:
        if (model_->BeginAppendRow() && grid_ != nullptr)
          grid_->setCurrentIndex(model_->index(model_->rowCount() - 1, std::max(0, grid_->currentIndex().column())));
        break;
      case nbDelete: {
        // The deleted mark is toggled; a table that cannot be changed is left alone, silently.
        // An empty table has no mark to toggle, but the click is still told.
        if (d.ReadOnly || (grid_ != nullptr && !grid_->Editing())) return;
        if (model_->AppendRowShown()) {
          model_->DropAppendRow();
        } else if (d.RecordCount() > 0) {
          if (d.IsRecordDeleted()) {
            if (!ConfirmRestore || ConfirmAction("Restore Record ?")) d.Recall();
          } else if (!ConfirmDelete || ConfirmAction("Delete Record ?")) {
            d.Delete();
          }
        }
        break;
      }
      case nbEdit: d.Edit(); break;
      case nbPost: d.Post(); break;
      case nbCancel:
        if (model_->AppendRowShown()) model_->DropAppendRow();
        else d.Cancel();
        break;
      case nbRefresh: model_->Refresh(); break;
    }
  } catch (const DatasetError&) {
    // The engine has told the user (lock refused and the like).
  }
  if (grid_ != nullptr) grid_->viewport()->update();
  if (OnClick) OnClick(b);
}

}  // namespace qir8::dbf
