// The strength forms on the form kit. One class builds the three forms from three field groups:
// the members (gear-blank inside diameter, contacts, load reversals, roughness, life factors), the
// oil and application factors, and the meshes (contact pattern, bearing arrangement, bearing
// distance, offset, shaft diameter, fsh, fma, design switches, notch ratio). The one-page form holds
// all three with the method list; the first page the first two, the second page the third.
#include "input/qt/strength_dialog_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/field_ranges.h"
#include "foundation/calc_messages.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/message_help.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "foundation/text_helpers.h"
#include "input/qt/dialog_parts.h"
#include "input/qt/lubricant_dialog_qt.h"
#include "input/qt/viscosity_converter_qt.h"
#include "input/strength_input.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_naming.h"

namespace qir8::input::qt {

namespace {

using kernel::Doc;

enum class Kind { kOneForm, kMembersPage, kMeshPage };

// Mesh suffixes of the control names, meshes 1..4.
const char* const kMeshSuffix[] = {"", "spi", "pipe", "peh", "sepe"};
const char* const kMethodNames[] = {"", "DIN 3990-1,2,3", "DIN 3990-41", "Input K,Y,Z",
                                    "ISO 6336:2006-2008"};
// Help texts of the member rows Si, Pi, Pe, H, Se and of the mesh labels Si-Pi .. Se-Pe.
const uint16_t kMemberHelp[] = {0, 4800, 4805, 4815, 4810, 4850};
const uint16_t kMeshHelp[] = {0, 4820, 4830, 4825, 4835};
const std::string kDegC = "\xF8" "C";

class StrengthForm {
 public:
  explicit StrengthForm(Kind kind)
      : kind_(kind),
        form_(kind == Kind::kOneForm       ? "TForm_qir8fs0"
              : kind == Kind::kMembersPage ? "TForm_qir8fs1"
                                           : "TForm_qir8fs2",
              fd::qt::RegisteredMainWindow()) {
    TypedFieldsAreTheUsers(&form_);
    const int16_t method = Doc().PairWorkData.CalcMethodCode;
    switch (kind_) {
      case Kind::kOneForm:
        form_.setWindowTitle(Screen(ProgramState.ProductName + "  Strength"));
        break;
      case Kind::kMembersPage:
        form_.setWindowTitle(Screen(ProgramState.ProductName + "  Strength acc. " +
                                    (method >= 1 && method <= 4 ? kMethodNames[method] : "")));
        break;
      case Kind::kMeshPage:
        form_.setWindowTitle("Strength");
        break;
    }
    auto* top = new QVBoxLayout;
    top->setSpacing(4);
    top->setContentsMargins(6, 6, 6, 6);
    if (kind_ == Kind::kOneForm) top->addLayout(BuildMethodRow());
    if (kind_ != Kind::kMeshPage) {
      top->addWidget(BuildMembersGroup());
      top->addLayout(BuildOilRow());
    }
    if (kind_ != Kind::kMembersPage) {
      top->addWidget(BuildMeshGroup());
      // With DIN 3990-41 no face-load components are derived: the fsh row stays hidden.
      if (method == 2)
        for (QWidget* w : fshRow_) w->setVisible(false);
    }
    top->addLayout(BuildButtons());
    form_.setLayout(top);
    Fill();
    // The rows of lists and edits keep their height when the dialog is placed at a smaller scale.
    form_.setMinimumHeight(form_.sizeHint().height());
  }

  bool Run() { return form_.exec() == QDialog::Accepted; }

 private:
  // A quantity kept in µm and shown as MicronStr shows it; an untouched text keeps its exact value.
  struct MicronField {
    QLineEdit* edit;
    Real* datum;
    QString shown;
    Real exact = 0;
  };
  struct YesNoBox {
    QCheckBox* box;
    char* datum;
  };
  struct FlagBox {
    QCheckBox* box;
    uint8_t* datum;
  };
  struct CodeList {
    QComboBox* list;
    int16_t* datum;
  };
  struct UnitLabel {
    QLabel* label;
    std::string (*unit)();
  };

  bool OnePage() const { return kind_ == Kind::kOneForm; }

  QLabel* Label(const QString& name, const std::string& oemText, uint16_t help = 0,
                bool always = true) {
    auto* label = new QLabel(Screen(oemText), &form_);
    label->setObjectName(name);
    if (help != 0 && (always || ProgramState.HelpLevel > 0)) label->setToolTip(Hint(help));
    return label;
  }
  QLabel* Unit(const QString& name, std::string (*unit)()) {
    auto* label = new QLabel(&form_);
    label->setObjectName(name);
    units_.push_back({label, unit});
    return label;
  }
  QLineEdit* Number(const QString& name, Quantity quantity, Real* datum, uint16_t help = 0) {
    QLineEdit* edit = form_.NumberEdit(name, quantity);
    if (datum) form_.Bind(edit, datum);
    edit->setMaximumWidth(90);
    if (help != 0 && ProgramState.HelpLevel > 0) edit->setToolTip(Hint(help));
    return edit;
  }
  QLineEdit* Micron(const QString& name, Real* datum, uint16_t help) {
    QLineEdit* edit = form_.OwnEdit(name);
    edit->setMaximumWidth(90);
    if (ProgramState.HelpLevel > 0) edit->setToolTip(Hint(help));
    microns_.push_back({edit, datum, {}, 0});
    return edit;
  }
  QGroupBox* Group(const QString& name) {
    auto* box = new QGroupBox(&form_);
    box->setObjectName(name);
    return box;
  }
  QPushButton* Small(const QString& name, const QString& caption) {
    QPushButton* b = form_.Button(name, caption);
    b->setMaximumWidth(caption.size() > 2 ? 110 : 26);
    return b;
  }
  QCheckBox* Check(const QString& name, const QString& caption, uint16_t help, bool always) {
    auto* box = new QCheckBox(caption, &form_);
    box->setObjectName(name);
    if (always || ProgramState.HelpLevel > 0) box->setToolTip(Hint(help));
    return box;
  }
  // A "?" that stores the form first (the help may be read while the values stand).
  QToolButton* StoringHelp(const QString& name, uint16_t help) {
    auto* b = new QToolButton(&form_);
    b->setObjectName(name);
    b->setText("?");
    QObject::connect(b, &QToolButton::clicked, &form_, [this, help] {
      if (!Store()) return;
      fd::ShowHelp(help, 2);
      form_.BringToFront();
      CurrentCalc().AbortFlag = 0;
    });
    return b;
  }

  QHBoxLayout* BuildMethodRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(Label("Label_rfcode", "Calculation method"));
    method_ = new QComboBox(&form_);
    method_->setObjectName("ComboBox_rfcode");
    for (int i = 1; i <= 4; ++i) method_->addItem(kMethodNames[i]);
    QObject::connect(method_, &QComboBox::activated, &form_, [this] { UpdateMethodPanels(); });
    row->addWidget(method_);
    row->addStretch();
    return row;
  }

  QGroupBox* BuildMembersGroup() {
    members_ = Group("GroupBox1");
    auto* grid = new QGridLayout(members_);
    grid->setVerticalSpacing(2);
    auto header = [&](const char* name, const std::string& text, uint16_t help, int col) {
      QLabel* l = Label(name, text, help, false);
      l->setWordWrap(true);
      l->setMaximumWidth(120);
      grid->addWidget(l, 0, col, Qt::AlignBottom);
      return l;
    };
    header("Label_di", "Gear blank inside diameter Di", 5580, 1);
    header("Label_eingriffe", "Tooth contacts per/rotation e", 5595, 2);
    header("Label_lastwechsel", "no. of load reversions/period Np", 5605, 3);
    header("Label_rzflank", "Average peak-to-valley height Tooth flank RzZ", 5590, 4);
    header("Label_rzroot", "Average peak-to-valley height Tooth root RzY", 5590, 5);
    lifeLabels_[0] = header("Label_znt", "ZNT", 6810, 6);
    lifeLabels_[1] = header("Label_ynt", "YNT", 6820, 7);
    for (int i = 1; i <= 5; ++i) {
      const QString n = QString::number(i);
      grid->addWidget(Label("Label_rad" + n, kernel::MemberNames[i], kMemberHelp[i]), i, 0);
      grid->addWidget(di_[i] = Number("Edit_di" + n, Quantity::Length, &Doc().GearSet.di[i], 5580), i, 1);
      grid->addWidget(e_[i] = Number("Edit_neingr" + n, Quantity::Plain, &Doc().GearSet.e[i], 5595), i, 2);
      grid->addWidget(np_[i] = Number("Edit_nlastw" + n, Quantity::Plain, &Doc().GearSet.Np[i], 5605), i, 3);
      grid->addWidget(Micron("Edit_rzflank" + n, &Doc().GearSet.RzZ[i], 5590), i, 4);
      grid->addWidget(Micron("Edit_rzroot" + n, &Doc().GearSet.RzY[i], 5590), i, 5);
      // The life factors are read only in life mode 1: not bound.
      grid->addWidget(znt_[i] = Number("Edit_znt" + n, Quantity::Plain, nullptr, 6810), i, 6);
      grid->addWidget(ynt_[i] = Number("Edit_ynt" + n, Quantity::Plain, nullptr, 6820), i, 7);
    }
    // The row of units, proposals and help pictures under the columns.
    auto* diRow = new QHBoxLayout;
    diRow->addWidget(Unit("Label_diunit", fd::LengthUnit));
    QPushButton* diProposal = Small("Button1", "<");
    diRow->addWidget(diProposal);
    diRow->addWidget(StoringHelp("Button_di", 5580));
    grid->addLayout(diRow, 6, 1);
    QPushButton* contacts = Small("Button_nlastw", "<");
    grid->addWidget(contacts, 6, 2);
    auto* npRow = new QHBoxLayout;
    npRow->addWidget(StoringHelp("Button_eingr2", 5605));
    grid->addLayout(npRow, 6, 3);
    grid->addWidget(Unit("Label_rzflankunit", fd::MicronUnit), 6, 4);
    grid->addWidget(Unit("Label_rzrootunit", fd::MicronUnit), 6, 5);
    grid->addWidget(StoringHelp("Button_znt", 6810), 6, 6);
    grid->addWidget(StoringHelp("Button_ynt", 6820), 6, 7);

    life_ = MakeRadioGroup(&form_, "RadioGroup_Lnt", "",
                           {"Calculate life expectation", "Input limited-life factors"});
    if (ProgramState.HelpLevel > 0) life_.box->setToolTip(Hint(6800));
    grid->addWidget(life_.box, 1, 8, 3, 1);
    QPushButton* lifeReset = Small("Button_lnt", "<");
    grid->addWidget(lifeReset, 4, 8, Qt::AlignLeft);
    QObject::connect(life_.group, &QButtonGroup::idToggled, &form_, [this](int, bool on) {
      if (on) UpdateLifeFactorFields();
    });

    QObject::connect(diProposal, &QPushButton::clicked, &form_, [this] {
      const auto di = RimInnerDiameterProposal(OnePage());
      for (int i = 1; i <= 5; ++i)
        if (di[i]) form_.SetProposed(di_[i], *di[i]);
    });
    QObject::connect(contacts, &QPushButton::clicked, &form_, [this] {
      const ContactsProposal p = ContactsAndReversalsProposal(Doc().PairWorkData.PlanetCount);
      for (int i = 1; i <= 5; ++i) {
        form_.SetValue(e_[i], p.e[i]);
        form_.SetValue(np_[i], p.Np[i]);
      }
    });
    QObject::connect(lifeReset, &QPushButton::clicked, &form_, [this] { life_.SetIndex(0); });
    return members_;
  }

  QHBoxLayout* BuildOilRow() {
    auto* row = new QHBoxLayout;
    oil_ = Group("GroupBox2");
    auto* grid = new QGridLayout(oil_);
    grid->setVerticalSpacing(2);
    grid->addWidget(Label("Label_visko", "Oil viscosity at 50" + kDegC, 5615, false), 0, 0);
    QLineEdit* visko = Number("Edit_visko", Quantity::Plain, &Doc().PairWorkData.Visc50, 5615);
    grid->addWidget(visko, 0, 1);
    grid->addWidget(Unit("Label_viskounit", fd::ViscosityUnit), 0, 2);
    QPushButton* converter =
        Small("Button_viskox", OnePage() ? QString("<") : Screen("Visko ... " + kDegC));
    grid->addWidget(converter, 0, 3);
    QPushButton* lubricant = Small("Button_oel", "..");
    grid->addWidget(lubricant, 0, 4);
    QLineEdit* kah = Number("Edit_kah", Quantity::Plain, &Doc().PairOperatingData.KAH, 5600);
    QLineEdit* kaf = Number("Edit_kaf", Quantity::Plain, &Doc().PairOperatingData.KAF, 5600);
    grid->addWidget(Label("Label_kah", "application factor KAH", 5600, false), 0, 5);
    grid->addWidget(kah, 0, 6);
    grid->addWidget(Label("Label_kaf", "application factor KAF", 5600, false), 1, 5);
    grid->addWidget(kaf, 1, 6);
    if (OnePage()) {
      QPushButton* kahOne = Small("Button2", "<");
      QPushButton* kafOne = Small("Button3", "<");
      grid->addWidget(kahOne, 0, 7);
      grid->addWidget(kafOne, 1, 7);
      QObject::connect(kahOne, &QPushButton::clicked, &form_, [this, kah] { form_.SetValue(kah, 1); });
      QObject::connect(kafOne, &QPushButton::clicked, &form_, [this, kaf] { form_.SetValue(kaf, 1); });
    }
    grid->addWidget(StoringHelp("Button_ka", 5600), 0, 8, 2, 1);
    const uint16_t kgammaHelp = OnePage() ? 5625 : 5610;
    grid->addWidget(Label("Label_kgamma", "mesh load factor Kgamma", kgammaHelp, false), 1, 0);
    QLineEdit* kgamma = Number("Edit_kgamma", Quantity::Plain, &Doc().GearSetData.Kgamma, kgammaHelp);
    grid->addWidget(kgamma, 1, 1);
    QPushButton* kgammaProposal = Small("Button_kgamma", "<");
    grid->addWidget(kgammaProposal, 1, 3);
    row->addWidget(oil_);

    pfeil_ = Check("CheckBox_pfeil", "Double helical gearing", 5620, false);
    pfeilHelp_ = StoringHelp("Button_pfeil", 5620);
    row->addWidget(pfeil_);
    row->addWidget(pfeilHelp_);
    yesNo_.push_back({pfeil_, &Doc().PairWorkData.DoubleHelical});

    QObject::connect(kgammaProposal, &QPushButton::clicked, &form_, [this, kgamma] {
      form_.SetValue(kgamma, KgammaProposal(Doc().PairWorkData.PlanetCount));
    });
    QObject::connect(lubricant, &QPushButton::clicked, &form_, [this] {
      if (!Store()) return;
      EditLubricant();
      Fill();
    });
    QObject::connect(converter, &QPushButton::clicked, &form_, [this, visko] {
      // The converter starts from the stored viscosity; its answer keeps its exact value.
      Real nu50 = Doc().PairWorkData.Visc50;
      if (RunViscosityConverter(&nu50)) form_.SetValue(visko, nu50);
      CurrentCalc().AbortFlag = 0;
    });
    return row;
  }

  QGroupBox* BuildMeshGroup() {
    meshes_ = Group("GroupBox_fs2");
    auto* box = new QVBoxLayout(meshes_);
    box->setSpacing(2);
    const bool page = kind_ == Kind::kMeshPage;

    if (!page) {
      // The column heads with their help pictures (one for all meshes).
      auto* heads = new QHBoxLayout;
      auto head = [&](const char* name, const char* text, uint16_t help, const char* button,
                      uint16_t picture) {
        QLabel* l = Label(name, text, help);
        heads->addWidget(l);
        derived_.push_back(l);
        if (button) {
          QToolButton* b = form_.HelpPictureButton(button, picture);
          heads->addWidget(b);
          derived_.push_back(b);
        }
      };
      head("Label_bi442", "Contact pattern position", 5540, "Button_bi442", 5540);
      head("Label_bi443", "Bearing-arrangement pinion shaft", 5550, "Button_bi443", 5550);
      head("Label_l1", "Bearing distance l", 5560, nullptr, 0);
      head("Label_s1", "Bedding offset s", 5570, nullptr, 0);
      head("Label_dsh", "Shaft-diameter of the pinion", 5610, "Button_dsh", 5630);
      heads->addStretch();
      box->addLayout(heads);
    }

    auto* rows = new QGridLayout;
    rows->setVerticalSpacing(2);
    for (int m = 1; m <= 4; ++m) {
      const QString sfx = kMeshSuffix[m];
      const std::string gear = kernel::MeshMemberName(m, 1);
      QGroupBox* bearing = Group("GroupBox_lager" + sfx);
      if (page) {
        static const char* const kTitles[] = {"", " S-Pi:  Bearing pinion shaft ",
                                              "Pi-Pe: Bearing pinion shaft ",
                                              "Pe-H: Bearing pinion shaft ",
                                              "Se-Pe: Bearing pinion shaft "};
        bearing->setTitle(kTitles[m]);
      } else {
        bearing->setTitle(Screen(std::string(" ") + kernel::MeshNames[m] + ": Bearing " + gear +
                                 (m == 3 ? "" : " ")));
      }
      derived_.push_back(bearing);
      auto* g = new QGridLayout(bearing);
      g->setContentsMargins(4, 2, 4, 2);
      g->setVerticalSpacing(1);
      int col = 0;
      const int controls = page ? 1 : 0;
      auto pictures = [&](const char* list, int count, int16_t* datum, const char* text,
                          uint16_t help, const char* helpButton) {
        auto* combo = new QComboBox(&form_);
        combo->setObjectName(QString(list) + sfx);
        for (int i = 0; i < count; ++i) combo->addItem(QString("image ") + QChar('a' + i));
        combo->setToolTip(Hint(help));
        lists_.push_back({combo, datum});
        if (page) g->addWidget(Label(QString(list).replace("ComboBox", "Label") + sfx, text, help), 0, col, 1, 3);
        g->addWidget(combo, controls, col++);
        QPushButton* reset = Small(QString(list).replace("ComboBox", "Button") + sfx, "<");
        QObject::connect(reset, &QPushButton::clicked, &form_, [combo] { combo->setCurrentIndex(0); });
        g->addWidget(reset, controls, col++);
        if (page) g->addWidget(form_.HelpPictureButton(QString(helpButton) + sfx, help), controls, col++);
      };
      pictures("ComboBox_bi442", 6, &Doc().GearSet.ContactPattern[m], "Contact pattern position", 5540,
               "Button_hbi442");
      pictures("ComboBox_bi443", 5, &Doc().GearSet.BearingArrangement[m],
               "Bearing-arrangement pinion shaft", 5550, "Button_hbi443");
      auto lengthField = [&](const char* prefix, const char* head, Real* datum, uint16_t help,
                             std::function<Real()> proposal) {
        if (page) g->addWidget(Label(QString("Label_") + prefix + sfx, head, help), 0, col, 1, 3);
        g->addWidget(Label(QString("Label_") + prefix + "name" + sfx,
                           std::string(1, prefix[0]) + " " + gear, help),
                     controls, col++);
        QLineEdit* edit = Number(QString("Edit_") + prefix + sfx, Quantity::Length, datum, help);
        g->addWidget(edit, controls, col++);
        QPushButton* reset = Small(QString("Button_") + prefix + sfx, "<");
        QObject::connect(reset, &QPushButton::clicked, &form_,
                         [this, edit, proposal] { form_.SetProposed(edit, proposal()); });
        g->addWidget(reset, controls, col++);
      };
      lengthField("l1", "Bearing distance l", &Doc().GearSet.l1[m], 5560, [this, m] {
        return kind_ == Kind::kMeshPage ? BearingDistanceProposal(m) : kernel::DefaultBearingDistance(m);
      });
      lengthField("s1", "Bedding offset s", &Doc().GearSet.s1[m], 5570, [] { return Real{0}; });
      rows->addWidget(bearing, m, 1);

      // The pinion's shaft diameter beside its bearing group.
      auto* dsh = new QHBoxLayout;
      QLabel* dshLabel = Label("Label_dsh" + sfx,
                               page ? std::string("Shaft-diameter of the pinion dsh") : "dsh " + gear,
                               5610);
      QLineEdit* dshEdit = Number("Edit_dsh" + sfx, Quantity::Length, &Doc().GearSet.dsh[m], 5610);
      QLabel* dshUnit = Unit("Label_dshunit" + sfx, fd::LengthUnit);
      QPushButton* dshReset = Small("Button_dsh" + sfx, "<");
      QObject::connect(dshReset, &QPushButton::clicked, &form_, [this, dshEdit, m] {
        form_.SetProposed(dshEdit, kind_ == Kind::kMeshPage ? ShaftDiameterProposal(m)
                                                            : kernel::DefaultShaftDiameter(m));
      });
      for (QWidget* w : std::initializer_list<QWidget*>{dshLabel, dshEdit, dshUnit, dshReset}) {
        dsh->addWidget(w);
        derived_.push_back(w);
      }
      if (page) {
        QToolButton* help = form_.HelpPictureButton("Button_hdsh" + sfx, 5630);
        dsh->addWidget(help);
        derived_.push_back(help);
      }
      rows->addLayout(dsh, m, 2);
    }
    box->addLayout(rows);

    // The design switches.
    auto* switches = new QHBoxLayout;
    auto design = [&](const char* name, const char* caption, uint16_t help, char* datum) {
      QCheckBox* c = Check(name, caption, help, true);
      switches->addWidget(c);
      yesNo_.push_back({c, datum});
      return c;
    };
    derived_.push_back(design("CheckBox_stw", "Supporting effect", 5630, &Doc().PairWorkData.SupportingEffect));
    design("CheckBox_einl", "Lapping-in/breaking-in", 5660, &Doc().PairWorkData.LappingIn);
    design("CheckBox_flwk", "Tooth trace angle correction", 5670, &Doc().PairWorkData.TraceAngleCorrection);
    design("CheckBox_ball", "Central crowning", 5650, &Doc().PairWorkData.Crowning);
    design("CheckBox_endrn", "End relief", 5640, &Doc().PairWorkData.EndRelief);
    switches->addStretch();
    box->addLayout(switches);

    // fsh and fma per mesh beside the notch ratio per member.
    auto* lower = new QHBoxLayout;
    auto* comps = new QGridLayout;
    comps->setVerticalSpacing(2);
    for (int m = 1; m <= 4; ++m)
      comps->addWidget(Label("Label_mesh" + QString::number(m), kernel::MeshNames[m], kMeshHelp[m], false),
                       0, m + 1);
    inputFsh_ = Check("CheckBox_Jainputfsh", "Input fsh ?", 5015, false);
    inputFma_ = Check("CheckBox_jainputfma", "Input fma ?", 5020, false);
    flags_.push_back({inputFsh_, &Doc().PairWorkData.InputFsh});
    flags_.push_back({inputFma_, &Doc().PairWorkData.InputFma});
    QLabel* fshLabel = Label("Label_fsh", "fsh", 5015, false);
    QLabel* fshUnit = Unit("Label_fshunit", fd::MicronUnit);
    comps->addWidget(inputFsh_, 1, 0);
    comps->addWidget(fshLabel, 1, 1);
    comps->addWidget(inputFma_, 2, 0);
    comps->addWidget(Label("Label_fma", "fma", 5020, false), 2, 1);
    fshRow_ = {inputFsh_, fshLabel, fshUnit};
    for (int m = 1; m <= 4; ++m) {
      const QString n = QString::number(m);
      fsh_[m] = Micron("Edit_fsh" + n, &Doc().GearSet.fsh[m], 5015);
      fma_[m] = Micron("Edit_fma" + n, &Doc().GearSet.fma[m], 5020);
      comps->addWidget(fsh_[m], 1, m + 1);
      comps->addWidget(fma_[m], 2, m + 1);
      fshRow_.push_back(fsh_[m]);
    }
    comps->addWidget(fshUnit, 1, 6);
    comps->addWidget(Unit("Label_fmaunit", fd::MicronUnit), 2, 6);
    lower->addLayout(comps);

    auto* notch = new QGridLayout;
    notch->setVerticalSpacing(2);
    notch_ = Check("CheckBox_notch", "notch in fillet ?", 5010, false);
    flags_.push_back({notch_, &Doc().PairWorkData.GrindingNotch});
    notch->addWidget(notch_, 0, 0);
    notch->addWidget(form_.HelpPictureButton("Button4", 5010), 1, 0, Qt::AlignLeft);
    QLabel* tgrgLabel = Label("Label_tgrg", "tg/rg", 5010, false);
    notch->addWidget(tgrgLabel, 1, 1);
    tgrgRow_.push_back(tgrgLabel);
    for (int i = 1; i <= 5; ++i) {
      const QString n = QString::number(i);
      QLabel* member = Label("Label_tgrgrad" + n, kernel::MemberNames[i], kMemberHelp[i], false);
      QLineEdit* edit = Number("Edit_tgrg" + n, Quantity::Plain, &Doc().GearSet.tgrg[i], 5010);
      edit->setMaximumWidth(60);
      notch->addWidget(member, 0, i + 1);
      notch->addWidget(edit, 1, i + 1);
      tgrgRow_.push_back(member);
      tgrgRow_.push_back(edit);
    }
    lower->addStretch();
    lower->addLayout(notch);
    box->addLayout(lower);

    for (QCheckBox* c : {inputFsh_, inputFma_, notch_})
      QObject::connect(c, &QCheckBox::toggled, &form_, [this] { UpdateDeformationFields(); });
    return meshes_;
  }

  QHBoxLayout* BuildButtons() {
    auto* row = new QHBoxLayout;
    QPushButton* ok = form_.Button("Button_ok", "OK");
    form_.ConnectOk(ok, [this] { return Store(); }, nullptr);
    row->addWidget(ok);
    row->addWidget(form_.CancelButton("Button_cancel"));
    QPushButton* help = form_.Button("Button_help", "&Help");
    form_.ConnectHelpText(help, kind_ == Kind::kMeshPage ? 9050 : 9030);
    row->addWidget(help);
    if (kind_ != Kind::kMembersPage) {
      QPushButton* metric = form_.Button("Button_metric", "mm <--> inch");
      form_.ConnectUnitToggle(metric, [this] { return Store(); }, [this] { Fill(); });
      row->addWidget(metric);
    }
    QPushButton* calc = form_.Button("Button_calc", "Calc");
    form_.ConnectCalc(calc, [this] { return Store(); }, [this] {
      kernel::CalcGearSet();
      Fill();
    });
    row->addWidget(calc);
    row->addStretch();
    return row;
  }

  // --- fields

  void Fill() {
    form_.ShowBound();
    for (MicronField& f : microns_) {
      f.exact = *f.datum;
      f.shown = Screen(MicronStr(f.exact));
      form_.SetText(f.edit, MicronStr(f.exact));
    }
    for (const UnitLabel& u : units_) u.label->setText(Screen(u.unit()));
    if (method_) {
      const int code = Doc().PairWorkData.CalcMethodCode;
      method_->setCurrentIndex(code >= 1 && code <= 4 ? code - 1 : -1);
    }
    if (members_) {
      for (int i = 1; i <= 5; ++i) {
        form_.SetValue(znt_[i], Doc().GearSet.ZNT[i]);
        form_.SetValue(ynt_[i], Doc().GearSet.YNT[i]);
      }
      life_.SetIndex(Doc().PairOperatingData.LifeFactorMode == 1 ? 1 : 0);
    }
    for (const YesNoBox& c : yesNo_) c.box->setChecked(fd::IsYes(*c.datum));
    for (const FlagBox& c : flags_) c.box->setChecked(*c.datum != 0);
    for (const CodeList& l : lists_)
      l.list->setCurrentIndex(*l.datum >= 1 && *l.datum <= l.list->count() ? *l.datum - 1 : -1);
    UpdateDeformationFields();
    UpdateMethodPanels();
    UpdateLifeFactorFields();
  }

  // The rule for typed numbers, for the kit's edits and the µm edits alike: a roughness or a
  // deviation lies within its row of the field table.
  bool Validate() {
    if (!form_.ValidateInputs()) return false;
    for (const MicronField& f : microns_) {
      bool valid = true;
      const Real v = MicronValue(f, &valid);
      const fd::FieldRange* range =
          fd::FindFieldRange(form_.objectName().toStdString(), f.edit->objectName().toStdString());
      const Real lo = range ? range->min : 0, hi = range ? range->max : fd::kTypedNumberLimit;
      const bool typed = f.edit->text() != f.shown;
      if (valid && (!typed || (v >= lo && v <= hi && fd::DataFileKeeps(v)))) continue;
      if (!valid)
        fd::ShowErrorBox("Invalid Input \"" + fd::Utf8InOemText(f.edit->text().toStdString()) + "\" !");
      else if (!(v >= lo && v <= hi))
        fd::ShowErrorBox(fd::NamedValidDataMessage(form_.FieldCaption(f.edit), fd::MicronUnit(), MicronStr(lo),
                                                   MicronStr(hi)));
      else  // a value a project file would keep as another
        fd::ShowErrorBox(fd::UnkeptValueMessage(
            form_.FieldCaption(f.edit), fd::MicronUnit(), fd::Utf8InOemText(f.edit->text().trimmed().toStdString()),
            foundation::qt::KeptText([](const std::string& t) { return TextToMicron(t); }, v)));
      f.edit->setFocus();
      f.edit->selectAll();
      return false;
    }
    return true;
  }

  static Real MicronValue(const MicronField& f, bool* valid) {
    *valid = true;
    if (f.edit->text() == f.shown) return f.exact;
    const std::string text = f.edit->text().trimmed().toStdString();
    if (text.empty()) return 0;
    const Real v = TextToMicron(text, valid);
    if (!std::isfinite(v)) *valid = false;
    return *valid ? v : 0;
  }

  bool Store() {
    // The hidden life factors are not read while the life is calculated: what was typed there
    // gives way to the stored factors, so that it cannot block the store.
    if (members_ && life_.Index() != 1)
      for (int i = 1; i <= 5; ++i) {
        form_.SetValue(znt_[i], Doc().GearSet.ZNT[i]);
        form_.SetValue(ynt_[i], Doc().GearSet.YNT[i]);
      }
    if (!Validate()) return false;
    form_.StoreBound();
    for (const MicronField& f : microns_) {
      bool valid = true;
      *f.datum = MicronValue(f, &valid);
      if (form_.Edited(f.edit)) kernel::TakeTypedInput(&Doc(), f.datum);
    }
    if (method_ && method_->currentIndex() >= 0)
      Doc().PairWorkData.CalcMethodCode = static_cast<int16_t>(method_->currentIndex() + 1);
    if (members_) {
      const int mode = life_.Index() == 1 ? 1 : 0;
      Doc().PairOperatingData.LifeFactorMode = mode;
      if (mode == 1)
        for (int i = 1; i <= 5; ++i) {
          Doc().GearSet.ZNT[i] = form_.Value(znt_[i]);
          Doc().GearSet.YNT[i] = form_.Value(ynt_[i]);
        }
    }
    for (const YesNoBox& c : yesNo_) *c.datum = fd::YesNoChar(c.box->isChecked() ? 1 : 0);
    for (const FlagBox& c : flags_) *c.datum = c.box->isChecked() ? 1 : 0;
    // A list left without a choice (a stored code outside its range) keeps the code.
    for (const CodeList& l : lists_)
      if (l.list->currentIndex() >= 0) *l.datum = static_cast<int16_t>(l.list->currentIndex() + 1);
    return true;
  }

  // --- visibility

  void UpdateMethodPanels() {
    if (!method_) return;
    const int k = method_->currentIndex();
    const bool factorsByHand = k == 2;
    members_->setVisible(!factorsByHand);
    oil_->setVisible(!factorsByHand);
    pfeil_->setVisible(!factorsByHand);
    pfeilHelp_->setVisible(!factorsByHand);
    meshes_->setVisible(k == 0 || k == 3);
  }

  void UpdateLifeFactorFields() {
    if (!members_) return;
    const bool given = life_.Index() == 1;
    for (int i = 1; i <= 5; ++i) {
      znt_[i]->setVisible(given);
      ynt_[i]->setVisible(given);
    }
    for (QLabel* l : lifeLabels_) l->setVisible(given);
  }

  void UpdateDeformationFields() {
    if (!meshes_) return;
    for (QWidget* w : tgrgRow_) w->setVisible(notch_->isChecked());
    const bool fshGiven = inputFsh_->isChecked();
    for (int m = 1; m <= 4; ++m) {
      fsh_[m]->setEnabled(fshGiven);
      fma_[m]->setEnabled(inputFma_->isChecked());
    }
    for (QWidget* w : derived_) w->setVisible(!fshGiven);
  }

  Kind kind_;
  FormDialog form_;
  QComboBox* method_ = nullptr;
  QGroupBox* members_ = nullptr;
  QGroupBox* oil_ = nullptr;
  QGroupBox* meshes_ = nullptr;
  QCheckBox* pfeil_ = nullptr;
  QToolButton* pfeilHelp_ = nullptr;
  QCheckBox* inputFsh_ = nullptr;
  QCheckBox* inputFma_ = nullptr;
  QCheckBox* notch_ = nullptr;
  RadioGroup life_;
  std::array<QLineEdit*, 6> di_{}, e_{}, np_{}, znt_{}, ynt_{};
  std::array<QLineEdit*, 5> fsh_{}, fma_{};
  std::array<QLabel*, 2> lifeLabels_{};
  std::vector<MicronField> microns_;
  std::vector<YesNoBox> yesNo_;
  std::vector<FlagBox> flags_;
  std::vector<CodeList> lists_;
  std::vector<UnitLabel> units_;
  // What the deformation component is derived from (hidden while fsh is entered), the notch row,
  // and the fsh row (hidden with DIN 3990-41).
  std::vector<QWidget*> derived_;
  std::vector<QWidget*> tgrgRow_;
  std::vector<QWidget*> fshRow_;
};

bool RunForm(Kind kind) {
  return RunStoringOnlyOnOk([kind] {
    StrengthForm form(kind);
    return form.Run();
  });
}

}  // namespace


bool EditStrengthDialog() { return RunForm(Kind::kOneForm); }
bool EditStrengthMembersPage() { return RunForm(Kind::kMembersPage); }
bool EditStrengthMeshPage() { return RunForm(Kind::kMeshPage); }

void RunStrengthInputPages() {
  fd::ResetCalcMessages();
  auto& items = ProgramState.ItemText;
  items[1] = "DIN 3990 part 1 - 3";
  items[2] = "DIN 3990 part 41 (automotive gears)";
  items[3] = "enter factors";
  items[4] = "ISO 6336";
  fd::SetHelpNumber(5530);
  uint16_t code = static_cast<uint16_t>(Doc().PairWorkData.CalcMethodCode);
  fd::ChooseItem("calculation method", 4, &code);
  if (CurrentCalc().AbortFlag) return;
  Doc().PairWorkData.CalcMethodCode = static_cast<int16_t>(code);
  EditStrengthMembersPage();
  if (CurrentCalc().AbortFlag) return;
  if (code == 1 || code == 4) {
    EditStrengthMeshPage();
  } else if (code == 3) {
    AskStrengthFactors();
  }
}

void EditStrengthDataPaged() {
  RunStrengthInputPages();
  kernel::CalcGearSet();
  if (CurrentCalc().FatalFlag) fd::ShowCalcMessages();
}

}  // namespace qir8::input::qt
