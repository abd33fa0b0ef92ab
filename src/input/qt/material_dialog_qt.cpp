// The material form. Stresses and E follow the unit system (psi when imperial); hardness, Poisson
// ratio and density are shown as stored. The material name is kept in the OEM code page like every
// other stored text. A table pick stores the whole form first, so unsaved typing in the other
// columns survives it.
#include "input/qt/material_dialog_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/qt/dialog_parts.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/hardness.h"
#include "kernel/hardness_dialog.h"
#include "kernel/table_pickers.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

QString N(int i) { return QString::number(i); }

struct MemberColumn {
  QLineEdit *name = nullptr, *sigFE = nullptr, *sigHlim = nullptr, *hb = nullptr, *e = nullptr,
            *mue = nullptr, *rho = nullptr;
  QComboBox *materialClass = nullptr, *heatTreatment = nullptr;
};

class MaterialForm {
 public:
  MaterialForm() : form_("TForm_qir8wst", foundation::qt::RegisteredMainWindow()) {
    TypedFieldsAreTheUsers(&form_);
    form_.setWindowTitle(
        Screen(ProgramState.ProductName + "  Material data, hardness, Heat treatment"));
    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(4);
    const char* captions[] = {"Material Si (inner Sun) ", "Material Pi (inner Planet) ",
                              "Material Pe (outer Planet) ", "Material H (Hollow) ",
                              "Material Se (large Sun) "};
    const char* rowLabels[] = {"Material", "Fatigue strength, tooth root Sigma-FE",
                               "Strength Tooth flank Sigma-Hlim", "Brinell hardness",
                               "Modulus of elasticity E", "Poisson ratio \xE6", "Density",
                               "Material", "Heat treatment"};
    for (int i = 1; i <= 5; ++i) {
      MemberColumn& c = columns_[i];
      // The caption as a wrapping head inside the frame keeps five columns within the screen.
      auto* box = new QGroupBox(&form_);
      box->setObjectName(QString("GroupBox") + N(i));
      auto* grid = new QGridLayout(box);
      const bool first = i == 1;
      auto* head = new QLabel(captions[i - 1], box);
      head->setWordWrap(true);
      head->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      grid->addWidget(head, 0, 0, 1, first ? 4 : 3);
      // Equal row heights keep the narrow columns on the rows of the labelled first group.
      for (int r = 2; r <= 10; ++r) grid->setRowMinimumHeight(r, 48);
      grid->setRowMinimumHeight(0, 36);
      grid->setRowStretch(11, 1);
      const int col = first ? 1 : 0;
      if (first) {
        for (int r = 0; r < 9; ++r) {
          auto* label = new QLabel(Screen(rowLabels[r]), box);
          label->setWordWrap(true);
          // Wide enough that the longest label ("... Sigma-Hlim") wraps onto two lines, not four.
          label->setMinimumWidth(120);
          label->setMaximumWidth(175);
          grid->addWidget(label, r + 2, 0);
        }
      }
      QPushButton* pick = form_.Button("Button" + N(i), "Material data base ...");
      grid->addWidget(pick, 1, col, 1, 3);
      QObject::connect(pick, &QPushButton::clicked, &form_, [this, i] { Pick(i); });
      c.name = form_.TextEdit("Edit_name" + N(i));
      form_.Bind(c.name, &Doc().GearSet.MaterialName[i]);
      c.sigFE = Number("Edit_sigfe" + N(i), Quantity::Stress, &Doc().GearSet.SigmaFE[i]);
      c.sigHlim = Number("Edit_sighlim" + N(i), Quantity::Stress, &Doc().GearSet.SigmaHlim[i]);
      c.hb = Number("Edit_hb" + N(i), Quantity::Plain, &Doc().GearSet.HB[i]);
      c.e = Number("Edit_e" + N(i), Quantity::Stress, &Doc().GearSet.E[i]);
      c.mue = Number("Edit_mue" + N(i), Quantity::Plain, &Doc().GearSet.nue[i]);
      c.rho = Number("Edit_rho" + N(i), Quantity::Plain, &Doc().GearSet.rho[i]);
      QWidget* edits[] = {c.name, c.sigFE, c.sigHlim, c.hb, c.e, c.mue, c.rho};
      // The row labels stand in the first column only: a message names the row and the gear.
      QLineEdit* numbers[] = {c.sigFE, c.sigHlim, c.hb, c.e, c.mue, c.rho};
      for (int r = 0; r < 6; ++r)
        form_.SetFieldCaption(numbers[r], std::string(rowLabels[r + 1]) + " " + kernel::MemberNames[i]);
      form_.SetFieldUnit(c.hb, "HB");
      for (int r = 0; r < 7; ++r) {
        static_cast<QLineEdit*>(edits[r])->setMinimumWidth(96);
        grid->addWidget(edits[r], r + 2, col);
      }
      if (first) {  // the unit labels stand with the row labels
        for (int r : {1, 2, 4}) grid->addWidget(Unit(stressUnits_, box), r + 2, col + 2);
        grid->addWidget(new QLabel("HB", box), 5, col + 2);
        grid->addWidget(Unit(densityUnits_, box), 8, col + 2);
      }
      QPushButton* hardness = form_.Button("Button_hb" + N(i), "?");
      hardness->setMaximumWidth(24);
      grid->addWidget(hardness, 5, col + 1);
      QObject::connect(hardness, &QPushButton::clicked, &form_, [this, i] { ConvertHardness(i); });
      c.materialClass = new QComboBox(box);
      c.materialClass->setObjectName("ComboBox_wstyp" + N(i));
      for (int k = 1; k <= 8; ++k) c.materialClass->addItem(Screen(kernel::MaterialClassNames[k]));
      c.heatTreatment = new QComboBox(box);
      c.heatTreatment->setObjectName("ComboBox_warm" + N(i));
      for (int k = 0; k <= 7; ++k) c.heatTreatment->addItem(Screen(kernel::HeatTreatmentNames[k]));
      for (QComboBox* combo : {c.materialClass, c.heatTreatment}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
      }
      grid->setHorizontalSpacing(2);
      grid->addWidget(c.materialClass, 9, col, 1, 3);
      grid->addWidget(c.heatTreatment, 10, col, 1, 3);
      layout->addWidget(box, 0, i - 1);
    }

    auto* buttons = new QHBoxLayout;
    QPushButton* ok = form_.Button("Button_ok", "OK");
    ok->setDefault(true);
    form_.ConnectOk(ok, [this] { return Store(); }, [] { kernel::CalcGearSet(); });
    QPushButton* help = form_.Button("Button_help", "&Help");
    form_.ConnectHelpText(help, 9010);
    QPushButton* metric = form_.Button("Button_metric", "mm <--> inch");
    form_.ConnectUnitToggle(metric, [this] { return Store(); }, [this] { Fill(); });
    QPushButton* calc = form_.Button("Button_calc", "Calc");
    form_.ConnectCalc(calc, [this] { return Store(); }, [this] {
      kernel::CalcGearSet();
      Fill();
    });
    for (QPushButton* b : {ok, form_.CancelButton("Button_cancel"), help, metric, calc})
      buttons->addWidget(b);
    layout->addLayout(buttons, 1, 0, 1, 5);
    form_.setLayout(layout);
    Fill();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  QLineEdit* Number(const QString& name, Quantity quantity, Real* datum) {
    QLineEdit* edit = form_.NumberEdit(name, quantity);
    form_.Bind(edit, datum);
    return edit;
  }

  static QLabel* Unit(std::vector<QLabel*>& list, QWidget* parent) {
    auto* label = new QLabel(parent);
    list.push_back(label);
    return label;
  }

  void Fill() {
    for (QLabel* l : stressUnits_) l->setText(Screen(foundation::StressUnit()));
    for (QLabel* l : densityUnits_) l->setText(Screen(foundation::DensityUnit()));
    for (int i = 1; i <= 5; ++i) form_.SetFieldUnit(columns_[i].rho, foundation::DensityUnit());
    form_.ShowBound();
    for (int i = 1; i <= 5; ++i) {
      const int cls = Doc().GearSet.MaterialClass[i] - 1;
      columns_[i].materialClass->setCurrentIndex(cls >= 0 && cls < 8 ? cls : -1);
      const int heat = Doc().GearSet.HeatTreatment[i];
      columns_[i].heatTreatment->setCurrentIndex(heat >= 0 && heat < 8 ? heat : -1);
    }
  }

  bool Store() {
    if (!form_.ValidateInputs()) return false;
    form_.StoreBound();
    for (int i = 1; i <= 5; ++i) {
      Doc().GearSet.MaterialClass[i] = static_cast<int16_t>(columns_[i].materialClass->currentIndex() + 1);
      Doc().GearSet.HeatTreatment[i] = static_cast<int16_t>(std::max(0, columns_[i].heatTreatment->currentIndex()));
    }
    return true;
  }

  // The material table's row for member i, through the gear-1 slots of the pair block (which get
  // their values back afterwards).
  void Pick(int i) {
    CurrentCalc().AbortFlag = 0;
    if (!Store()) return;
    auto& p = Doc().PairOperatingData;
    const auto saved = std::make_tuple(p.MaterialClass[1], p.HeatTreatment[1], p.MaterialRow[1],
                                       p.MaterialName[1], p.SigmaFE[1], p.SigmaHlim[1], p.HB[1],
                                       p.nue[1], p.rho[1], p.E[1]);
    // The table opens on the member's material: its row, or the row holding its name.
    p.MaterialRow[1] = Doc().GearSet.MaterialRow[i];
    p.MaterialName[1] = Doc().GearSet.MaterialName[i];
    kernel::SelectGearMaterial(1, 1);
    if (CurrentCalc().AbortFlag == 0) {
      Doc().GearSet.MaterialClass[i] = p.MaterialClass[1];
      Doc().GearSet.HeatTreatment[i] = p.HeatTreatment[1];
      Doc().GearSet.MaterialName[i] = p.MaterialName[1];
      Doc().GearSet.SigmaFE[i] = p.SigmaFE[1];
      Doc().GearSet.SigmaHlim[i] = p.SigmaHlim[1];
      Doc().GearSet.HB[i] = p.HB[1];
      Doc().GearSet.nue[i] = p.nue[1];
      Doc().GearSet.rho[i] = p.rho[1];
      // The density picked is the user's, even the one the calculation forms where it is empty.
      kernel::TakeTypedInput(&Doc(), &Doc().GearSet.rho[i]);
      Doc().GearSet.E[i] = p.E[1];
      Doc().GearSet.MaterialRow[i] = p.MaterialRow[1];
    }
    std::tie(p.MaterialClass[1], p.HeatTreatment[1], p.MaterialRow[1], p.MaterialName[1],
             p.SigmaFE[1], p.SigmaHlim[1], p.HB[1], p.nue[1], p.rho[1], p.E[1]) = saved;
    Fill();
    CurrentCalc().AbortFlag = 0;
  }

  // The hardness edit's number as HB into the conversion; its HB result back unless cancelled.
  void ConvertHardness(int i) {
    QLineEdit* edit = columns_[i].hb;
    kernel::ConvertHardness(11, foundation::TextToReal(edit->text().toStdString()));
    kernel::HardnessConversionDialog(7000);
    if (CurrentCalc().AbortFlag == 0)
      edit->setText(QString::fromStdString(foundation::RealStrDec(kernel::ConvertedHardness(11), 0)));
  }

  FormDialog form_;
  std::array<MemberColumn, 6> columns_{};
  std::vector<QLabel*> stressUnits_, densityUnits_;
};

}  // namespace

bool EditMaterials() {
  return RunStoringOnlyOnOk([] {
    MaterialForm form;
    return form.Run();
  });
}

}  // namespace qir8::input::qt
