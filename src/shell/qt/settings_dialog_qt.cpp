#include "shell/qt/settings_dialog_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/print_settings.h"
#include "graphics/qt/graph_window_qt.h"
#include "shell/config_file.h"
#include "shell/settings_controls.h"

namespace qir8::shell::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

namespace {

// $00BBGGRR <-> 0xRRGGBB of the colour dialog.
uint32_t RgbOfValue(uint32_t v) { return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); }
uint32_t ValueOfRgb(uint32_t rgb) { return RgbOfValue(rgb); }

void PaintPanel(QPushButton* panel, uint32_t value) {
  const QColor c = graphics::qt::ColorOfValue(value);
  panel->setProperty("colourValue", static_cast<qulonglong>(value));
  panel->setStyleSheet(QString("background-color: %1; color: %2;")
                           .arg(c.name(), qGray(c.rgb()) < 128 ? "white" : "black"));
}

class ConfigForm : public QDialog {
 public:
  explicit ConfigForm(QWidget* parent) : QDialog(parent) {
    setObjectName("Tconfig");
    setWindowTitle(QString::fromStdString(foundation::ToScreenText(ProgramState.ProductName + " Configuration")));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("Pagecontrol1");
    layout->addWidget(tabs_);
    for (int t = 0; t < kSettingsTabCount; ++t) {
      auto* page = new QWidget(tabs_);
      page->setObjectName(SettingsTabName(static_cast<SettingsTab>(t)));
      auto* form = new QFormLayout(page);
      forms_[t] = form;
      tabs_->addTab(page, SettingsTabCaption(static_cast<SettingsTab>(t)));
    }
    // The user line of the directories.
    const char* user = std::getenv("USER");
    auto* userLabel = new QLabel(QString::fromStdString(std::string("User: ") + (user ? user : "")), this);
    userLabel->setObjectName("Label_user");
    forms_[0]->addRow(userLabel);
    auto* working = new QLineEdit(QString::fromStdString(WinConfig.WorkingDir), this);
    working->setObjectName("Edit_dirworking");
    working->setEnabled(false);
    forms_[0]->addRow("Working Directory", working);
    for (const SettingsControl& c : SettingsControls()) Build(c);
    ExtraButtons();
    FontControls();
    HelpControls();
    WindowSizeButtons();
    for (const char* box : {"ComboBox_zeichnkopf", "ComboBox_7200rand", "ComboBox_screensizecode",
                            "ComboBox_dialogwindowSizecode", "ComboBox_textwindowsizecode"})
      connect(findChild<QComboBox*>(box), &QComboBox::currentIndexChanged, this, [this] { ApplyVisibility(); });
    auto* buttons = new QHBoxLayout;
    Button(buttons, "Button_ok", "OK", [this] { Ok(); })->setDefault(true);
    Button(buttons, "Button_cancel", "Cancel", [this] { reject(); });
    Button(buttons, "Button_save", "&Save", [this] { Save(); });
    Button(buttons, "Button_export", "Export", [this] { Export(); });
    Button(buttons, "Button_import", "Import", [this] { Import(); });
    layout->addLayout(buttons);
    Fill();
    tabs_->setCurrentIndex(static_cast<int>(SettingsTab::Graphics));
    foundation::qt::CenterDialog(this);
  }

 private:
  template <class F>
  QPushButton* Button(QHBoxLayout* row, const char* name, const QString& text, F f) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, f);
    row->addWidget(b);
    return b;
  }
  QFormLayout* Form(SettingsTab tab) { return forms_[static_cast<int>(tab)]; }

  void Build(const SettingsControl& c) {
    QWidget* page = tabs_->widget(static_cast<int>(c.Tab));
    QWidget* w = nullptr;
    switch (c.Kind) {
      case ControlKind::Edit: {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromStdString(c.Name));
        w = e;
        const Picker picker = PickerOf(c.Name);
        if (picker == Picker::None) {
          Form(c.Tab)->addRow(QString::fromStdString(c.Label), e);
        } else {
          auto* row = new QHBoxLayout;
          row->addWidget(e);
          auto* b = new QPushButton("...", page);
          b->setObjectName(QString::fromStdString("Button_" + c.Name.substr(5)));
          b->setAutoDefault(false);
          connect(b, &QPushButton::clicked, this, [this, e, picker] { Pick(e, picker); });
          row->addWidget(b);
          Form(c.Tab)->addRow(QString::fromStdString(c.Label), row);
        }
        break;
      }
      case ControlKind::Check: {
        auto* b = new QCheckBox(QString::fromStdString(c.Label), page);
        b->setObjectName(QString::fromStdString(c.Name));
        w = b;
        Form(c.Tab)->addRow(b);
        break;
      }
      case ControlKind::Radio: {
        auto* box = new QGroupBox(QString::fromStdString(c.Label), page);
        box->setObjectName(QString::fromStdString(c.Name));
        auto* v = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        group->setExclusive(false);  // nothing selected stays possible until a click
        for (size_t k = 0; k < c.Items.size(); ++k) {
          auto* r = new QRadioButton(QString::fromStdString(c.Items[k]), box);
          r->setObjectName(QString::fromStdString(c.Name + "_item" + std::to_string(k)));
          group->addButton(r, static_cast<int>(k));
          v->addWidget(r);
        }
        connect(group, &QButtonGroup::idClicked, box, [group](int id) {
          for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == id);
        });
        w = box;
        Form(c.Tab)->addRow(box);
        break;
      }
      case ControlKind::Combo: {
        auto* combo = new QComboBox(page);
        combo->setObjectName(QString::fromStdString(c.Name));
        for (const std::string& item : c.Items) combo->addItem(QString::fromStdString(item));
        w = combo;
        Form(c.Tab)->addRow(QString::fromStdString(c.Label), combo);
        break;
      }
      case ControlKind::Spin: {
        auto* spin = new QSpinBox(page);
        spin->setObjectName(QString::fromStdString(c.Name));
        spin->setRange(c.Min, c.Max);
        w = spin;
        Form(c.Tab)->addRow(QString::fromStdString(c.Label), spin);
        break;
      }
      case ControlKind::GridCell: {
        QTableWidget* grid = Grid(c);
        w = grid;
        break;
      }
      case ControlKind::Panel: {
        if (!panelRow_) {
          panelRow_ = new QHBoxLayout;
          Form(c.Tab)->addRow(panelRow_);
        }
        auto* panel = new QPushButton(QString::fromStdString(c.Label), page);
        panel->setObjectName(QString::fromStdString(c.Name));
        panel->setFixedWidth(36);
        connect(panel, &QPushButton::clicked, this, [panel] {
          uint32_t rgb = RgbOfValue(panel->property("colourValue").toUInt());
          if (foundation::Dialogs().ChooseColor("", &rgb)) PaintPanel(panel, ValueOfRgb(rgb));
        });
        panelRow_->addWidget(panel);
        w = panel;
        break;
      }
      case ControlKind::ListLine: {
        if (!korvant_) {
          korvant_ = new QListWidget(page);
          korvant_->setObjectName(QString::fromStdString(c.Name));
          Form(c.Tab)->addRow(QString::fromStdString(c.Label), korvant_);
        }
        korvant_->addItem("");
        w = korvant_;
        break;
      }
    }
    if (c.Hidden && w && c.Kind != ControlKind::GridCell) w->hide();
  }

  QTableWidget* Grid(const SettingsControl& c) {
    auto it = grids_.find(c.Name);
    if (it != grids_.end()) return it->second;
    const bool layers = c.Name == "StringGrid_layer";
    auto* grid = new QTableWidget(layers ? 5 : 16, layers ? 4 : 3, tabs_->widget(static_cast<int>(c.Tab)));
    grid->setObjectName(QString::fromStdString(c.Name));
    grid->verticalHeader()->hide();
    grid->setHorizontalHeaderLabels(layers ? QStringList{"", "Layer", "Colour", "pen width"}
                                           : QStringList{"", "Colour", "pen width"});
    static const char* const lineTexts[] = {"continuous line      0.50 mm", "continuous line      0.35 mm",
                                            "continuous line      0.25 mm", "dashed line          0.25 mm",
                                            "center line          0.25 mm"};
    for (int r = 0; r < grid->rowCount(); ++r) {
      auto* fixed = new QTableWidgetItem(layers ? lineTexts[r] : "Colour of layer " + QString::number(16 + r));
      fixed->setFlags(Qt::ItemIsEnabled);
      grid->setItem(r, 0, fixed);
    }
    if (layers) {
      // Row r edits layer 6 - r; its "<" puts the layer's name, colour and pen width.
      static const char* const defaults[][3] = {{"5", "1", "3"}, {"4", "3", "2"}, {"3", "2", "1"},
                                                {"2", "2", "1"}, {"1", "2", "1"}};
      grid->setColumnCount(5);
      grid->setHorizontalHeaderItem(4, new QTableWidgetItem(""));
      grid->setColumnWidth(4, 32);
      for (int r = 0; r < grid->rowCount(); ++r) {
        auto* b = new QPushButton("<", grid);
        b->setObjectName("Button_layer" + QString::number(r + 1));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [grid, r] {
          for (int k = 0; k < 3; ++k) grid->setItem(r, k + 1, new QTableWidgetItem(defaults[r][k]));
        });
        grid->setCellWidget(r, 4, b);
      }
    }
    grid->setMinimumHeight(layers ? 180 : 260);
    grid->resizeColumnToContents(0);
    Form(c.Tab)->addRow(grid);
    if (!layers) {
      connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid](int row, int column) {
        if (column == 1) PickColour(grid, row, 1);
      });
    }
    grids_[c.Name] = grid;
    return grid;
  }

  void ExtraButtons() {
    // "<" of zoom and pan, the layer colour picker, the background colour, the plot lines.
    auto lessButton = [this](SettingsTab tab, const char* name, const char* edit, const char* text) {
      auto* b = new QPushButton("<", tabs_->widget(static_cast<int>(tab)));
      b->setObjectName(name);
      connect(b, &QPushButton::clicked, this, [this, edit, text] {
        findChild<QLineEdit*>(edit)->setText(text);
      });
      Form(tab)->addRow(b);
    };
    auto* temp = new QPushButton("<", tabs_->widget(0));
    temp->setObjectName("Button_dirtemp");
    connect(temp, &QPushButton::clicked, this, [this] {
      // The temporary directory of the environment, when it holds more than blanks.
      const char* dir = std::getenv("TMPDIR");
      if (dir && QString(dir).trimmed().size() > 0) findChild<QLineEdit*>("Edit_dirtemp")->setText(dir);
    });
    Form(SettingsTab::Directories)->addRow(temp);
    // The dialog scales from the screen's logical resolution and the main window's frame.
    auto frame = [] {
      ScreenMetrics& m = Screen();
      return static_cast<double>(m.MainOuterHeight()) / (m.MainClientHeight() + 46) + 0.009;
    };
    auto* dialogSize = new QPushButton("<", tabs_->widget(1));
    dialogSize->setObjectName("Button_dialogsize");
    connect(dialogSize, &QPushButton::clicked, this, [this, frame] {
      findChild<QSpinBox*>("SpinEdit_dialogfenster")
          ->setValue(static_cast<int>(std::nearbyint(Screen().DpiY() / 96.0 * frame() * 100)));
    });
    auto* elementSize = new QPushButton("<", tabs_->widget(1));
    elementSize->setObjectName("Button_dialogelemente");
    connect(elementSize, &QPushButton::clicked, this, [this, frame] {
      const double s = findChild<QSpinBox*>("SpinEdit_dialogfenster")->value();
      const double h = Screen().DpiX() / 96.0 * frame() * 100;
      if (h > 0) findChild<QSpinBox*>("SpinEdit_dialogelemente")->setValue(static_cast<int>(std::nearbyint(s / h * 100)));
    });
    Form(SettingsTab::Graphics)->addRow(dialogSize, elementSize);
    lessButton(SettingsTab::Graphics, "Button_zoomfaktor", "Edit_zoomfaktor", kZoomDefault);
    lessButton(SettingsTab::Graphics, "Button_panfaktor", "Edit_panfaktor", kPanDefault);
    auto* background = new QPushButton("background colour...", tabs_->widget(1));
    background->setObjectName("Button_hintergrundfarbe");
    auto* panel = new QLabel(tabs_->widget(1));
    panel->setObjectName("Panel_colour");
    if (QScreen* s = QGuiApplication::primaryScreen())
      panel->setText(QString("%1 x %2").arg(s->size().width()).arg(s->size().height()));
    connect(background, &QPushButton::clicked, this, [] {
      // Stored at once, as the main window shows it.
      uint32_t rgb = RgbOfValue(graphics::GraphSettings.BackgroundColor);
      if (foundation::Dialogs().ChooseColor("background colour", &rgb))
        graphics::GraphSettings.BackgroundColor = ValueOfRgb(rgb);
    });
    Form(SettingsTab::Graphics)->addRow(background, panel);
    auto* layerColour = new QPushButton("Colour...", tabs_->widget(2));
    layerColour->setObjectName("Button_selectlayercolor");
    connect(layerColour, &QPushButton::clicked, this, [this] {
      QTableWidget* g = grids_["StringGrid_layer"];
      PickColour(g, std::max(0, g->currentRow()), 2);
    });
    Form(SettingsTab::Cad)->addRow(layerColour);
    lessButton(SettingsTab::Drawing, "Button_freigabefeld", "Edit_freigabefeld", "App");
    auto* widths = new QHBoxLayout;
    for (int w = 1; w <= 3; ++w) {
      auto* b = new QPushButton("pen width=" + QString::number(w), tabs_->widget(3));
      b->setObjectName("Button_dick" + QString::number(w));
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, w] {
        QTableWidget* g = grids_["StringGrid_color"];
        for (int r = 0; r < g->rowCount(); ++r) g->setItem(r, 2, new QTableWidgetItem(QString::number(w)));
      });
      widths->addWidget(b);
    }
    Form(SettingsTab::Colour)->addRow(widths);
    auto* reset = new QPushButton("<", tabs_->widget(3));
    reset->setObjectName("Button_resetcolor");
    connect(reset, &QPushButton::clicked, this, [this] {
      // The start palette at once; every control shows the settings again.
      graphics::ResetGraphicsPalette();
      Fill();
    });
    Form(SettingsTab::Colour)->addRow(reset);
    auto* edit = new QPushButton("Edit", tabs_->widget(7));
    edit->setObjectName("Button_editkorvantcommandline");
    connect(edit, &QPushButton::clicked, this, [this] { EditPlotLine(false); });
    auto* config = new QPushButton("Config", tabs_->widget(7));
    config->setObjectName("Button_confkorvant");
    connect(config, &QPushButton::clicked, this, [this] { EditPlotLine(true); });
    connect(korvant_, &QListWidget::itemDoubleClicked, this, [this] { EditPlotLine(true); });
    Form(SettingsTab::External)->addRow(edit, config);
  }

  enum class Picker : uint8_t { None, Directory, Program, Manual };
  static Picker PickerOf(const std::string& name) {
    if (name.rfind("Edit_dir", 0) == 0) return Picker::Directory;
    if (name == "Edit_externhtml" || name == "Edit_externtxt") return Picker::Program;
    if (name == "Edit_handbuchdir") return Picker::Manual;
    return Picker::None;
  }

  // The "..." of a directory, a program or the manual: the choice replaces the field; Cancel
  // keeps it.
  void Pick(QLineEdit* edit, Picker picker) {
    std::string value = edit->text().toStdString();
    bool ok = false;
    switch (picker) {
      case Picker::Directory: ok = foundation::Dialogs().ChooseDirectory("Directory", &value); break;
      // Any executable: programs here carry no fixed extension.
      case Picker::Program: ok = foundation::Dialogs().ChooseOpenFile("Program", "Programs (*)", &value); break;
      case Picker::Manual: {
        const std::string mask = ProgramState.ShortName + ".htm";
        ok = foundation::Dialogs().ChooseOpenFile("E-Manual", mask + " (" + mask + ")", &value);
        break;
      }
      case Picker::None: break;
    }
    if (ok && !value.empty()) edit->setText(QString::fromStdString(value));
  }

  // The graphics font: name and style bits; the size is not chosen here.
  void PickGraphFont() {
    foundation::FontChoice font;
    font.name = findChild<QLineEdit*>("Edit_font")->text().toStdString();
    font.style = findChild<QLabel*>("Label_hstyle")->text().toInt() & 15;
    if (!foundation::Dialogs().ChooseFont("Font", &font)) return;
    findChild<QLineEdit*>("Edit_font")->setText(QString::fromStdString(font.name));
    findChild<QLabel*>("Label_hstyle")->setText(QString::number(font.style & 15));
  }

  // The printout font: name, size and style bits.
  void PickTextFont() {
    foundation::FontChoice font;
    font.name = findChild<QLabel*>("Label_courier")->text().toStdString();
    font.size = findChild<QLabel*>("Label_couriersize")->text().toInt();
    font.style = findChild<QLabel*>("Label_courierstyle")->text().toInt() & 15;
    if (!foundation::Dialogs().ChooseFont("Font", &font)) return;
    findChild<QLabel*>("Label_courier")->setText(QString::fromStdString(font.name));
    if (font.size > 0) findChild<QLabel*>("Label_couriersize")->setText(QString::number(font.size));
    findChild<QLabel*>("Label_courierstyle")->setText(QString::number(font.style & 15));
    ApplyVisibility();
  }

  void FontControls() {
    auto* graphFont = new QPushButton("Font...", tabs_->widget(1));
    graphFont->setObjectName("Button_font");
    connect(graphFont, &QPushButton::clicked, this, [this] { PickGraphFont(); });
    auto* hstyle = new QLabel(tabs_->widget(1));
    hstyle->setObjectName("Label_hstyle");
    Form(SettingsTab::Graphics)->addRow(graphFont, hstyle);
    auto* textFont = new QPushButton("Font..", tabs_->widget(static_cast<int>(SettingsTab::Printout)));
    textFont->setObjectName("Button_textfont");
    connect(textFont, &QPushButton::clicked, this, [this] { PickTextFont(); });
    auto* labels = new QHBoxLayout;
    for (const char* name : {"Label_courier", "Label_couriersize", "Label_courierstyle"}) {
      auto* l = new QLabel(tabs_->widget(static_cast<int>(SettingsTab::Printout)));
      l->setObjectName(name);
      labels->addWidget(l);
    }
    Form(SettingsTab::Printout)->addRow(textFont, labels);
  }

  void FillFonts() {
    findChild<QLabel*>("Label_hstyle")->setText(QString::number(graphics::GraphSettings.GraphTextStyle));
    findChild<QLabel*>("Label_courier")->setText(QString::fromStdString(graphics::PrintSettings.ReportFontName));
    findChild<QLabel*>("Label_couriersize")->setText(QString::number(graphics::PrintSettings.ReportFontSize));
    findChild<QLabel*>("Label_courierstyle")->setText(QString::number(graphics::PrintSettings.ReportFontStyle));
  }

  void StoreFonts() {
    graphics::GraphSettings.GraphTextStyle =
        static_cast<uint16_t>(findChild<QLabel*>("Label_hstyle")->text().toInt() & 15);
    graphics::PrintSettings.ReportFontName = findChild<QLabel*>("Label_courier")->text().toStdString();
    graphics::PrintSettings.ReportFontSize =
        static_cast<uint16_t>(std::max(0, findChild<QLabel*>("Label_couriersize")->text().toInt()));
    graphics::PrintSettings.ReportFontStyle =
        static_cast<uint16_t>(findChild<QLabel*>("Label_courierstyle")->text().toInt() & 15);
  }

  // The "&Help" buttons of the tabs and the hints over the controls: all of them with a help level
  // above 0, four always.
  void HelpControls() {
    struct HelpButton {
      SettingsTab tab;
      const char* name;
      const char* text;
      uint16_t number;
    };
    static const HelpButton buttons[] = {
        {SettingsTab::Directories, "Button_dirworking", "?", 1605},
        {SettingsTab::Graphics, "Button_grafikhilfe", "&Help", 1940},
        {SettingsTab::Cad, "Button_helpcad", "&Help", 1920},
        {SettingsTab::Cad, "Button_layerhilfe", "&Help", 1910},
        {SettingsTab::Colour, "Button_colorhilfe", "&Help", 1555},
        {SettingsTab::Printer, "Button_helpprint", "&Help", 1935},
        {SettingsTab::Printout, "Button_helpausdruck", "&Help", 1930},
    };
    for (const HelpButton& h : buttons) {
      auto* b = new QPushButton(h.text, tabs_->widget(static_cast<int>(h.tab)));
      b->setObjectName(h.name);
      b->setAutoDefault(false);
      const uint16_t number = h.number;
      connect(b, &QPushButton::clicked, this, [number] { foundation::ShowHelp(number, 1); });
      Form(h.tab)->addRow(b);
    }
    struct Hint {
      const char* name;
      uint16_t number;
      bool always;
    };
    static const Hint hints[] = {
        {"Edit_dircad", 1570, false}, {"Edit_dirdbf", 1600, false}, {"Edit_dirtemp", 1610, false},
        {"Edit_dirplt", 1590, false}, {"Edit_diredi", 1595, false}, {"Edit_direxe", 1830, false},
        {"Edit_dirworking", 1605, false}, {"RadioGroup_bildschirmgrafik", 1670, false},
        {"ComboBox_screensizecode", 1710, false}, {"Edit_zoomfaktor", 1800, false},
        {"Edit_panfaktor", 1810, false}, {"Edit_textbreitenfaktor", 1730, false},
        {"Edit_texthoehenfaktor", 1745, false}, {"SpinEdit_dialogfenster", 1760, false},
        {"SpinEdit_dialogelemente", 1765, false}, {"Edit_cadfont", 1720, false},
        {"Edit_cadtextbreite", 1730, false}, {"Edit_cadtextwinkel", 1740, false},
        {"CheckBox_diagrammgrenzen", 1960, false}, {"SpinEdit_dxfdec", 1980, false},
        {"CheckBox_3Dto2D", 1715, false}, {"CheckBox_execCadFile", 1735, false},
        {"CheckBox_japolyArcToLines", 1300, false}, {"Edit_resolutionArcToLines", 1305, false},
        {"ComboBox_cadstltype", 1310, false}, {"CheckBox_layermonochrom", 1585, false},
        {"RadioGroup_punktkomma", 1755, false}, {"RadioGroup_hilfegrad", 1580, false},
        {"SpinEdit_dezimalstellen", 1750, false}, {"CheckBox_usereingabe", 1500, false},
        {"CheckBox_archivmode", 2530, false}, {"CheckBox_aktuellfile", 2535, false},
        {"CheckBox_hidewarnings", 2545, false}, {"RadioGroup_ergebnisgrafik", 2820, true},
        {"Edit_externtxt", 2500, true}, {"Edit_handbuchdir", 2550, true}, {"ComboBox_7200rand", 2540, true},
    };
    for (const Hint& h : hints) {
      if (!h.always && ProgramState.HelpLevel == 0) continue;
      if (QWidget* w = findChild<QWidget*>(h.name)) w->setToolTip(QString::fromStdString(foundation::GetHelpText(h.number)));
    }
  }

  // "<" of the window size (usable screen, 4:3 from y, 3:4 from x) and of the text window.
  void WindowSizeButtons() {
    QWidget* graphicsTab = tabs_->widget(static_cast<int>(SettingsTab::Graphics));
    auto* row = new QHBoxLayout;
    auto less = [this, graphicsTab, row](const char* name, auto f) {
      auto* b = new QPushButton("<", graphicsTab);
      b->setObjectName(name);
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, f);
      row->addWidget(b);
    };
    QLineEdit* x = findChild<QLineEdit*>("Edit_x");
    QLineEdit* y = findChild<QLineEdit*>("Edit_y");
    // Leaving either field resizes the main window's client area at once: a positive width and a
    // positive height are taken, anything else keeps that side.
    for (QLineEdit* e : {x, y})
      connect(e, &QLineEdit::editingFinished, this,
              [x, y] { Screen().SetMainClientSize(std::max(0, x->text().toInt()), std::max(0, y->text().toInt())); });
    less("Button_aufloesung", [x, y] {
      x->setText(QString::number(Screen().UsableWidth()));
      y->setText(QString::number(Screen().UsableHeight()));
      Screen().SetMainClientSize(Screen().UsableWidth(), Screen().UsableHeight());
    });
    less("Button_x", [x, y] {
      const long wide = std::lround(y->text().toInt() * 4 / 3.0);
      if (wide > Screen().UsableWidth()) {
        x->setText(QString::number(Screen().UsableWidth()));
        y->setText(QString::number(std::lround(Screen().UsableWidth() * 3 / 4.0)));
      } else {
        x->setText(QString::number(wide));
      }
    });
    less("Button_y", [x, y] {
      const long high = std::lround(x->text().toInt() * 3 / 4.0);
      if (high > Screen().UsableHeight()) {
        y->setText(QString::number(Screen().UsableHeight()));
        x->setText(QString::number(std::lround(Screen().UsableHeight() * 4 / 3.0)));
      } else {
        y->setText(QString::number(high));
      }
    });
    windowSizeRow_ = new QWidget(graphicsTab);
    windowSizeRow_->setObjectName("Panel_windowsize");
    windowSizeRow_->setLayout(row);
    Form(SettingsTab::Graphics)->addRow(windowSizeRow_);
    auto* text = new QPushButton("<", tabs_->widget(static_cast<int>(SettingsTab::Printout)));
    text->setObjectName("Button_Textwindow");
    text->setAutoDefault(false);
    connect(text, &QPushButton::clicked, this, [this] { FillTextWindowDefaults(); });
    Form(SettingsTab::Printout)->addRow(text);
  }

  void SetRowVisible(const char* name, bool visible) {
    QWidget* w = findChild<QWidget*>(name);
    if (!w) return;
    for (QFormLayout* form : forms_) {
      if (form->indexOf(w) >= 0) {
        form->setRowVisible(w, visible);
        return;
      }
      // A field inside a row layout (edit with its "..." or "<").
      for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* item = form->itemAt(r, QFormLayout::FieldRole);
        if (item && item->layout() && item->layout()->indexOf(w) >= 0) {
          form->setRowVisible(r, visible);
          return;
        }
      }
    }
    w->setVisible(visible);
  }

  // The title-block rule and the window-size rule; run on activation and on changes of the boxes
  // they depend on.
  void ApplyVisibility() {
    auto* kind = findChild<QComboBox*>("ComboBox_zeichnkopf");
    auto* border = findChild<QComboBox*>("ComboBox_7200rand");
    const bool iso = kind->currentIndex() == 1 || kind->currentIndex() == 2;
    SetRowVisible("ComboBox_index", !iso);
    SetRowVisible("Edit_freigabefeld", !iso);
    SetRowVisible("Button_freigabefeld", !iso);
    if (!iso) {
      const QSignalBlocker block(border);
      border->setCurrentIndex(0);
    }
    border->setEnabled(iso);
    SetRowVisible("CheckBox_aenderungen", iso);
    const bool wideBorder = border->currentIndex() == 1;
    SetRowVisible("CheckBox_abc123", wideBorder);
    SetRowVisible("CheckBox_mmscale", wideBorder);

    const bool screenInput = findChild<QComboBox*>("ComboBox_screensizecode")->currentIndex() == 0;
    SetRowVisible("Edit_x", screenInput);
    SetRowVisible("Edit_y", screenInput);
    if (windowSizeRow_) windowSizeRow_->setVisible(screenInput);
    const bool dialogInput = findChild<QComboBox*>("ComboBox_dialogwindowSizecode")->currentIndex() == 0;
    SetRowVisible("SpinEdit_dialogfenster", dialogInput);
    SetRowVisible("SpinEdit_dialogelemente", dialogInput);
    SetRowVisible("Button_dialogsize", dialogInput);
    const bool textAuto = findChild<QComboBox*>("ComboBox_textwindowsizecode")->currentIndex() == 1;
    if (textAuto) FillTextWindowDefaults();
    for (const char* name : {"Edit_left", "Edit_top", "Edit_width", "Edit_height"})
      findChild<QLineEdit*>(name)->setEnabled(!textAuto);
    SetRowVisible("Button_Textwindow", !textAuto);
  }

  // Left 20, top 40; the width from the printout font size on a screen wider than 640 pixels;
  // the height 95 % of the screen less 40.
  void FillTextWindowDefaults() {
    int width = 620;
    if (findChild<QLineEdit*>("Edit_x")->text().toInt() > 640)
      width = static_cast<int>(std::lround(findChild<QLabel*>("Label_couriersize")->text().toInt() * 700 / 10.0));
    if (width == 0) width = 700;
    findChild<QLineEdit*>("Edit_left")->setText("20");
    findChild<QLineEdit*>("Edit_top")->setText("40");
    findChild<QLineEdit*>("Edit_width")->setText(QString::number(width));
    findChild<QLineEdit*>("Edit_height")
        ->setText(QString::number(static_cast<int>(std::lround(Screen().ScreenHeight() * 0.95)) - 40));
  }

  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    ApplyVisibility();
  }

  void PickColour(QTableWidget* g, int row, int column) {
    QTableWidgetItem* item = g->item(row, column);
    if (!item) return;
    int32_t number = foundation::TextToInt(item->text().toStdString());
    if (SelectCadColor(this, &number)) item->setText(QString::number(number));
  }

  void EditPlotLine(bool form) {
    int line = korvant_->currentRow();
    if (line < 0) return;  // nothing selected: nothing stored
    if (line > 4) line = 0;
    std::string text = korvant_->item(line)->text().toStdString();
    bool ok;
    if (form) {
      ok = foundation::Dialogs().PlotProgramForm(&text);
    } else {
      CurrentCalc().AbortFlag = 0;
      foundation::InputText("KORVANT Command Line", 80, &text);
      ok = CurrentCalc().AbortFlag == 0;
    }
    if (ok) korvant_->item(line)->setText(QString::fromStdString(text));
    CurrentCalc().AbortFlag = 0;
  }

  // ------------------------------------------------------------ fill and store

  void Fill() {
    int line = 0;
    for (const SettingsControl& c : SettingsControls()) {
      const ControlValue v = FillControl(c);
      switch (c.Kind) {
        case ControlKind::Edit: findChild<QLineEdit*>(QString::fromStdString(c.Name))->setText(QString::fromStdString(v.Text)); break;
        case ControlKind::Check: findChild<QCheckBox*>(QString::fromStdString(c.Name))->setChecked(v.Checked); break;
        case ControlKind::Radio: {
          auto* box = findChild<QGroupBox*>(QString::fromStdString(c.Name));
          const auto radios = box->findChildren<QRadioButton*>();
          for (int k = 0; k < radios.size(); ++k)
            radios[k]->setChecked(radios[k]->objectName() == QString::fromStdString(c.Name + "_item" + std::to_string(v.Index)));
          break;
        }
        case ControlKind::Combo: findChild<QComboBox*>(QString::fromStdString(c.Name))->setCurrentIndex(v.Index); break;
        case ControlKind::Spin: findChild<QSpinBox*>(QString::fromStdString(c.Name))->setValue(v.Number); break;
        case ControlKind::GridCell: {
          QTableWidget* g = grids_[c.Name];
          g->setItem(c.GridRow - 1, c.GridColumn, new QTableWidgetItem(QString::fromStdString(v.Text)));
          break;
        }
        case ControlKind::Panel:
          PaintPanel(findChild<QPushButton*>(QString::fromStdString(c.Name)), static_cast<uint32_t>(std::strtoul(v.Text.c_str(), nullptr, 10)));
          break;
        case ControlKind::ListLine: korvant_->item(line++)->setText(QString::fromStdString(v.Text)); break;
      }
    }
    FillFonts();
  }

  void Store() {
    // The open project takes a changed quiet-calculation or title-block setting as well.
    const uint8_t mathOff = WinConfig.MathMessagesOff;
    const int32_t titleBlockKind = WinConfig.TitleBlockKind;
    int line = 0;
    for (const SettingsControl& c : SettingsControls()) {
      ControlValue v;
      switch (c.Kind) {
        case ControlKind::Edit: v.Text = findChild<QLineEdit*>(QString::fromStdString(c.Name))->text().toStdString(); break;
        case ControlKind::Check: v.Checked = findChild<QCheckBox*>(QString::fromStdString(c.Name))->isChecked(); break;
        case ControlKind::Radio: {
          auto* box = findChild<QGroupBox*>(QString::fromStdString(c.Name));
          for (QRadioButton* r : box->findChildren<QRadioButton*>())
            if (r->isChecked()) v.Index = r->objectName().section("_item", -1).toInt();
          break;
        }
        case ControlKind::Combo: v.Index = findChild<QComboBox*>(QString::fromStdString(c.Name))->currentIndex(); break;
        case ControlKind::Spin: v.Number = findChild<QSpinBox*>(QString::fromStdString(c.Name))->value(); break;
        case ControlKind::GridCell: {
          QTableWidgetItem* item = grids_[c.Name]->item(c.GridRow - 1, c.GridColumn);
          v.Text = item ? item->text().toStdString() : "";
          break;
        }
        case ControlKind::Panel:
          v.Text = std::to_string(findChild<QPushButton*>(QString::fromStdString(c.Name))->property("colourValue").toUInt());
          break;
        case ControlKind::ListLine: v.Text = korvant_->item(line++)->text().toStdString(); break;
      }
      StoreControl(c, v);
      if (c.Name == "Edit_y") {
        // The main window's client area follows the pixel sizes at once.
        Screen().SetMainClientSize(ProgramState.GraphPixelsX + 1, ProgramState.GraphPixelsY + 1);
      }
    }
    if (WinConfig.MathMessagesOff != mathOff)
      foundation::CurrentProject().MathMessagesOff = WinConfig.MathMessagesOff;
    if (WinConfig.TitleBlockKind != titleBlockKind)
      foundation::CurrentProject().TitleBlockKind = WinConfig.TitleBlockKind;
  }

  // Every typed number before anything is stored: the first that is no number, or outside its
  // range, gets the input dialogs' message, its tab is shown and it gets the focus; false then.
  bool TypedNumbersReadable() {
    for (const SettingsControl& c : SettingsControls()) {
      std::string text;
      QWidget* control = nullptr;
      QTableWidgetItem* cell = nullptr;
      if (c.Kind == ControlKind::Edit) {
        auto* edit = findChild<QLineEdit*>(QString::fromStdString(c.Name));
        text = edit->text().toStdString();
        control = edit;
      } else if (c.Kind == ControlKind::GridCell) {
        QTableWidget* g = grids_[c.Name];
        QTableWidgetItem* item = g->item(c.GridRow - 1, c.GridColumn);
        text = item ? item->text().toStdString() : "";
        control = g;
        cell = item;
      } else {
        continue;
      }
      std::string message;
      if (CheckControlText(c, text, &message)) continue;
      foundation::ShowErrorBox(foundation::ScreenToOem(message));
      tabs_->setCurrentIndex(static_cast<int>(c.Tab));
      if (cell) grids_[c.Name]->setCurrentItem(cell);
      control->setFocus();
      return false;
    }
    return true;
  }

  void Ok() {
    if (!TypedNumbersReadable()) return;
    Store();
    StoreFonts();
    accept();
  }
  void Save() {
    if (!TypedNumbersReadable()) return;
    Store();
    StoreFonts();
    CurrentCalc().AbortFlag = 0;
    WriteConfigFile();
  }
  void Export() {
    if (!TypedNumbersReadable()) return;
    Store();
    StoreFonts();
    std::string chosen = foundation::JoinPath(WinConfig.ConfigDir, ProgramState.ShortName + ".cfg");
    if (!foundation::Dialogs().ChooseSaveFile("Export", "*.cfg (*.cfg)", &chosen) || chosen.empty()) {
      CurrentCalc().AbortFlag = 1;
      return;
    }
    const std::string path = ExportConfigPath(chosen);
    std::error_code ec;
    if (path != chosen && std::filesystem::exists(foundation::NativePath(path), ec) &&
        foundation::Dialogs().AskYesNo(path + " exists. Replace it ?", 'N') != 'J')
      return;
    WriteConfigFileTo(path);
  }
  void Import() {
    std::string chosen = foundation::JoinPath(WinConfig.ConfigDir, "");
    if (!foundation::Dialogs().ChooseOpenFile("Import", "*.cfg (*.cfg)", &chosen) || chosen.empty()) {
      CurrentCalc().AbortFlag = 1;
      return;
    }
    const ConfigImportResult r = ImportConfigFile(chosen);
    if (!r.ok) {
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "Import", r.message);
      return;
    }
    Fill();
  }

  QTabWidget* tabs_ = nullptr;
  std::array<QFormLayout*, kSettingsTabCount> forms_{};
  std::map<std::string, QTableWidget*> grids_;
  QHBoxLayout* panelRow_ = nullptr;
  QListWidget* korvant_ = nullptr;
  QWidget* windowSizeRow_ = nullptr;
};

}  // namespace

bool SelectCadColor(QWidget* parent, int32_t* number) {
  QDialog d(parent);
  d.setObjectName("TForm_selectcolor");
  d.setWindowTitle("Select Color");
  auto* layout = new QVBoxLayout(&d);
  auto* list = new QListWidget(&d);
  list->setObjectName("ListBox_colors");
  for (const std::string& line : CadColorLines()) list->addItem(QString::fromStdString(line));
  list->setCurrentRow(CadColorLine(*number));
  if (CadColorLine(*number) < 0) list->clearSelection();
  layout->addWidget(list);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK", &d);
  ok->setObjectName("Button_ok");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", &d);
  cancel->setObjectName("Button_cancel");
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  foundation::qt::CenterDialog(&d);
  if (d.exec() != QDialog::Accepted) {
    // The caller keeps the old number.
    return false;
  }
  const int line = list->selectedItems().isEmpty() ? -1 : list->currentRow();
  *number = CadColorFromLine(line, *number);
  return true;
}

void ShowConfigDialog(QWidget* parent) {
  CurrentCalc().AbortFlag = 0;
  ConfigForm form(parent);
  form.exec();
}

}  // namespace qir8::shell::qt
