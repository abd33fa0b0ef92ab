// The quality form. Allowances are millimetres in every unit system. A table series or js field
// fills its allowances and locks them; "..." leaves them to the user.
#include "input/qt/quality_dialog_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "input/quality_input.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/ok_calc_help_buttons.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

constexpr int kFreeSeriesItem = kFreeToleranceSeries - 1;    // "..."
constexpr int kSeriesEItem = 7;                              // "e"
constexpr int kFreeFieldItem = kFreeCentreDistanceField - 1;  // "..."

QStringList Items(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << Screen(item);
  return list;
}

QString IntText(int i) { return QString::number(i); }

struct MemberGroup {
  QComboBox *quality = nullptr, *tol = nullptr, *asn = nullptr;
  QLineEdit *asne = nullptr, *asni = nullptr, *q = nullptr, *aq = nullptr, *correction = nullptr;
  QLabel* asnLabel = nullptr;
};

struct CentreBlock {
  QComboBox* field = nullptr;
  QLineEdit *aae = nullptr, *aai = nullptr;
};

class QualityForm {
 public:
  QualityForm() : form_("TForm_qir8qual", foundation::qt::RegisteredMainWindow()) {
    form_.setWindowTitle(Screen(ProgramState.ProductName + " Quality"));
    const bool hints = ProgramState.HelpLevel > 0;
    auto hint = [hints](QWidget* w, uint16_t n) {
      if (hints) w->setToolTip(Screen(foundation::GetHelpString(n)));
    };
    auto* layout = new QGridLayout;
    const char* captions[] = {" gear Si ", " gear Pi ", " gear Pe ", " gear H ", " gear Se "};
    const std::string standard = Doc().PairOperatingData.QualityStandardCode == 1 ? "ISO 1328" : "DIN 3961";
    for (int i = 1; i <= 5; ++i) {
      MemberGroup& g = members_[i];
      auto* box = new QGroupBox(captions[i - 1], &form_);
      auto* grid = new QGridLayout(box);
      const bool first = i == 1;
      auto label = [&](const QString& name, const std::string& longText, const char* shortText,
                       uint16_t help, int row) {
        auto* l = new QLabel(Screen(first ? longText : shortText), box);
        if (first && !name.isEmpty()) l->setObjectName(name);
        hint(l, help);
        grid->addWidget(l, row, 0);
        return l;
      };
      label("label_qual1", "Gear quality A  acc. " + standard, "A", 5210, 0);
      label("", "tooth-thickness tolerance Tsn (DIN 3967)", "Tsn", 5220, 1);
      g.asnLabel = label("Label_asn1", "tooth-thickn.deviation Asne (DIN 3967)", "Asn", 5230, 2);
      label("", "Asne", "Asne", 5240, 3);
      label("", "Asni", "Asni", 5240, 4);
      label("Label_q1", "Machining allowance q", "q", 5250, 5);
      g.quality = Combo("ComboBox_qual" + IntText(i), Items(QualityGradeItems(Doc().PairOperatingData.QualityStandardCode)), box);
      g.tol = Combo("ComboBox_tol" + IntText(i), Items(ToleranceSeriesItems()), box);
      g.asn = Combo("ComboBox_asn" + IntText(i), Items(UpperAllowanceSeriesItems()), box);
      g.asne = form_.NumberEdit("Edit_asne" + IntText(i), Quantity::Plain);
      g.asni = form_.NumberEdit("Edit_asni" + IntText(i), Quantity::Plain);
      g.q = form_.NumberEdit("Edit_q" + IntText(i), Quantity::Plain);
      g.aq = form_.NumberEdit(first ? QString("Edit_Aq1") : "Edit_aq" + IntText(i), Quantity::Plain);
      form_.Bind(g.asne, &Doc().GearSet.Asne[i]);
      form_.Bind(g.asni, &Doc().GearSet.Asni[i]);
      form_.Bind(g.q, &Doc().GearSet.q[i]);
      form_.Bind(g.aq, &Doc().GearSet.Aq[i]);
      g.correction = form_.TextEdit("Edit_zahnkorr" + IntText(i));
      form_.Bind(g.correction, &Doc().GearSet.ToothCorrectionText[i]);
      grid->addWidget(g.quality, 0, 1, 1, 3);
      grid->addWidget(g.tol, 1, 1, 1, 3);
      grid->addWidget(g.asn, 2, 1, 1, 3);
      grid->addWidget(g.asne, 3, 1, 1, 2);
      grid->addWidget(new QLabel("mm", box), 3, 3);
      grid->addWidget(g.asni, 4, 1, 1, 2);
      grid->addWidget(new QLabel("mm", box), 4, 3);
      grid->addWidget(g.q, 5, 1);
      grid->addWidget(new QLabel("+", box), 5, 2);
      grid->addWidget(g.aq, 5, 3);
      QPushButton* propose = form_.Button("Button_q" + IntText(i), "<");
      grid->addWidget(propose, 5, 4);
      QObject::connect(propose, &QPushButton::clicked, &form_, [this, i] {
        const Real q = MachiningAllowanceProposal(Doc().GearSet.prP0[i], kernel::Doc().PairWorkData.mn);
        form_.SetValue(members_[i].q, q);
        form_.SetValue(members_[i].aq, q);
      });
      auto* correction = new QLabel(first ? "Tooth correction" : "", box);
      if (first) correction->setObjectName("Label_zahnkorr1");
      hint(correction, 5880);
      grid->addWidget(correction, 6, 0);
      grid->addWidget(g.correction, 6, 1, 1, 4);
      if (i > 1) {
        QPushButton* copy = form_.Button("Button_" + IntText(i) + "gleich1",
                                         QString(kernel::MemberNames[i]) + " = Si");
        grid->addWidget(copy, 7, 0, 1, 5);
        QObject::connect(copy, &QPushButton::clicked, &form_, [this, i] { CopyFirstInto(i); });
      }
      layout->addWidget(box, (i - 1) / 3, (i - 1) % 3);
    }

    const char* fieldNames[] = {"", "ComboBox_Aa1", "ComboBox_aa2", "ComboBox_aa3"};
    const char* aaeNames[] = {"", "Edit_Aae1", "Edit_aae2", "Edit_aae3"};
    const char* aaiNames[] = {"", "Edit_Aai1", "Edit_aai2", "Edit_aai3"};
    const char* labelNames[] = {"", "Label_Aa1", "Label_aa2", "Label_aa3"};
    for (int m = 1; m <= 3; ++m) {
      CentreBlock& c = centres_[m];
      auto* box = new QGroupBox(kernel::MeshNames[m], &form_);
      auto* grid = new QGridLayout(box);
      auto* label = new QLabel(Screen("Center distance a = " + foundation::RealStr(Doc().GearSet.a[m])), box);
      label->setObjectName(labelNames[m]);
      hint(label, 5060);
      c.field = Combo(fieldNames[m], Items(CentreDistanceFieldItems()), box);
      if (m == 1) hint(c.field, 5060);
      c.aae = form_.NumberEdit(aaeNames[m], Quantity::Plain);
      c.aai = form_.NumberEdit(aaiNames[m], Quantity::Plain);
      if (m == 1) {
        hint(c.aae, 5070);
        hint(c.aai, 5070);
      }
      form_.Bind(c.aae, &Doc().GearSet.Aae[m]);
      form_.Bind(c.aai, &Doc().GearSet.Aai[m]);
      grid->addWidget(label, 0, 0, 1, 4);
      grid->addWidget(c.field, 1, 0, 1, 4);
      grid->addWidget(c.aae, 2, 0);
      grid->addWidget(new QLabel("/", box), 2, 1);
      grid->addWidget(c.aai, 2, 2);
      grid->addWidget(new QLabel("mm", box), 2, 3);
      layout->addWidget(box, 2, m - 1);
    }

    auto* buttons = new QHBoxLayout;
    const auto [ok, calc, help] = MakeOkCalcHelpButtons(form_, [this] { return Store(); }, [this] { Fill(); }, 3500);
    QPushButton* hbq = form_.Button("Button_hbq", "q ?");
    form_.ConnectHelpPicture(hbq, 5250);
    QPushButton* hbtol = form_.Button("Button_hbtolfeld", "Asn, Tsn, Aa ?");
    form_.ConnectHelpPicture(hbtol, 5220);
    for (QPushButton* b : {ok, form_.CancelButton("Button_cancel"), help, hbq, hbtol, calc})
      buttons->addWidget(b);
    layout->addLayout(buttons, 3, 0, 1, 3);
    form_.setLayout(layout);
    Fill();
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  QComboBox* Combo(const QString& name, const QStringList& items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    QObject::connect(combo, &QComboBox::activated, &form_, [this, combo] {
      chosen_.insert(combo);
      Refresh();
    });
    return combo;
  }

  static void SetItem(QComboBox* combo, int item) {
    combo->setCurrentIndex(item >= 0 && item < combo->count() ? item : -1);
  }

  void Fill() {
    form_.ShowBound();
    for (int i = 1; i <= 5; ++i) {
      MemberGroup& g = members_[i];
      SetItem(g.quality, Doc().GearSet.Quality[i] - 1);
      SetItem(g.tol, Doc().GearSet.ToleranceSeries[i] - 1);
      SetItem(g.asn, Doc().GearSet.AllowanceSeries[i] - 1);
    }
    for (int m = 1; m <= 3; ++m) SetItem(centres_[m].field, Doc().GearSet.AaCode[m] - 1);
    stored_ = Doc().GearSet;
    Refresh();
  }

  // Table allowances for every member and centre distance whose list names a table entry.
  void Refresh() {
    for (int i = 1; i <= 5; ++i) {
      MemberGroup& g = members_[i];
      if (g.tol->currentIndex() < 0 || g.asn->currentIndex() < 0) g.tol->setCurrentIndex(kFreeSeriesItem);
      if (g.asn->currentIndex() < 0) g.asn->setCurrentIndex(kSeriesEItem);
      const bool free = g.tol->currentIndex() == kFreeSeriesItem;
      g.asn->setVisible(!free);
      if (i == 1) g.asnLabel->setVisible(!free);
      g.asne->setEnabled(free);
      g.asni->setEnabled(free);
      Real asne = 0, asni = 0;
      if (!free && ToothThicknessAllowances(static_cast<uint16_t>(g.tol->currentIndex() + 1),
                                            static_cast<uint16_t>(g.asn->currentIndex() + 1),
                                            Doc().GearSet.d[i], &asne, &asni)) {
        form_.SetValue(g.asne, asne);
        form_.SetValue(g.asni, asni);
      }
    }
    for (int m = 1; m <= 3; ++m) {
      CentreBlock& c = centres_[m];
      if (c.field->currentIndex() < 0) c.field->setCurrentIndex(kFreeFieldItem);
      const bool free = c.field->currentIndex() == kFreeFieldItem;
      c.aae->setEnabled(free);
      c.aai->setEnabled(free);
      Real aae = 0, aai = 0;
      if (!free && CentreDistanceAllowances(c.field->currentIndex() + 1, Doc().GearSet.a[m], &aae, &aai)) {
        form_.SetValue(c.aae, aae);
        form_.SetValue(c.aai, aai);
      }
    }
  }

  void CopyEdit(QLineEdit* from, QLineEdit* to) {
    if (form_.Untouched(from))
      form_.SetValue(to, form_.Value(from));
    else
      to->setText(from->text());
  }

  // The first group's settings into group n, without refreshing the table allowances.
  void CopyFirstInto(int n) {
    const MemberGroup& s = members_[1];
    MemberGroup& t = members_[n];
    t.quality->setCurrentIndex(s.quality->currentIndex());
    t.tol->setCurrentIndex(s.tol->currentIndex());
    t.asn->setCurrentIndex(s.asn->currentIndex());
    CopyEdit(s.asne, t.asne);
    CopyEdit(s.asni, t.asni);
    CopyEdit(s.q, t.q);
    CopyEdit(s.aq, t.aq);
    form_.SetText(t.correction, form_.Text(s.correction));
  }

  bool Store() {
    if (!form_.ValidateInputs()) return false;
    form_.StoreBound();
    for (int i = 1; i <= 5; ++i) {
      const MemberGroup& g = members_[i];
      Doc().GearSet.Quality[i] = g.quality->currentIndex() + 1;
      Doc().GearSet.ToleranceSeries[i] = static_cast<int16_t>(g.tol->currentIndex() + 1);
      Doc().GearSet.AllowanceSeries[i] = static_cast<int16_t>(g.asn->currentIndex() + 1);
    }
    for (int m = 1; m <= 3; ++m) Doc().GearSet.AaCode[m] = centres_[m].field->currentIndex() + 1;
    // The table allowances the form shows for a choice nobody made anew do not replace the stored
    // ones (a stored set may hold others beside its code, which the calculation does not read):
    // an untouched form changes nothing.
    auto untouched = [this](const QComboBox* combo) { return chosen_.count(combo) == 0; };
    for (int i = 1; i <= 5; ++i) {
      const MemberGroup& g = members_[i];
      if (Doc().GearSet.ToleranceSeries[i] != stored_.ToleranceSeries[i] ||
          Doc().GearSet.AllowanceSeries[i] != stored_.AllowanceSeries[i] || !untouched(g.tol) ||
          !untouched(g.asn))
        continue;
      if (form_.Untouched(g.asne)) Doc().GearSet.Asne[i] = stored_.Asne[i];
      if (form_.Untouched(g.asni)) Doc().GearSet.Asni[i] = stored_.Asni[i];
    }
    for (int m = 1; m <= 3; ++m) {
      if (Doc().GearSet.AaCode[m] != stored_.AaCode[m] || !untouched(centres_[m].field)) continue;
      if (form_.Untouched(centres_[m].aae)) Doc().GearSet.Aae[m] = stored_.Aae[m];
      if (form_.Untouched(centres_[m].aai)) Doc().GearSet.Aai[m] = stored_.Aai[m];
    }
    return true;
  }

  kernel::qir1type stored_{};            // the set as the form was filled
  std::set<const QComboBox*> chosen_;  // lists the user chose from
  FormDialog form_;
  std::array<MemberGroup, 6> members_{};
  std::array<CentreBlock, 4> centres_{};
};

}  // namespace

bool EditQuality() {
  return RunStoringOnlyOnOk([] {
    QualityForm form;
    return form.Run();
  });
}

}  // namespace qir8::input::qt
