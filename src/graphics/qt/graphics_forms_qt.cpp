/*
 * Builds three modal dialogs (diagram limits, the plot program's command line, the list of
 * auxiliary images) and hands their answers to the graphics code. The entry points at the end
 * create a form on the stack with the registered main window as parent, run exec, and copy the
 * answer out only when it ends Accepted, so a refused dialog leaves the caller's variables as they
 * were. Alongside that result the forms report through the shared CurrentCalc().AbortFlag:
 * accepting sets 0, rejecting sets 1. In the plot form the fields feed one string: a change runs
 * Rebuild, which reads all fields and composes CommandLine anew.
 */
#include "graphics/qt/graphics_forms_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "foundation/qt/form_kit.h"
#include "foundation/user_dialogs.h"
#include "graphics/aux_images.h"

namespace qir8::graphics::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

// Converts the program's own text encoding to screen text; fromStdString then reads those bytes as
// UTF-8, so program strings with characters beyond ASCII have to come through here before a widget
// shows them.
QString Screen(const std::string& oem) { return QString::fromStdString(foundation::ToScreenText(oem)); }

// Auto-default is switched off because QDialog otherwise lets a focused push button take over the
// Enter key. This way Enter keeps going to the one button the form marks with setDefault.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// Axis modes: 2 makes y logarithmic, 3 both axes, 4 x alone; any other value means both axes are
// linear.
bool LogX(int mode) { return mode == 3 || mode == 4; }
bool LogY(int mode) { return mode == 2 || mode == 3; }

}  // namespace

// --- diagram limits

TEinDiagramLimits::TEinDiagramLimits(int axisMode, const std::array<Real, 4>& values, QWidget* parent)
    : QDialog(parent), axisMode_(axisMode), values_(values) {
  // The four limits are kept in the order x min, y min, x max, y max throughout the class, so an
  // even index belongs to x and an odd one to y. Calculate and Accept depend on that order, as do
  // the edits' names. The title set here stands until SetLabels replaces it.
  setObjectName("EinDiagramLimits");
  setWindowTitle(Screen(ProgramState.ProductName));
  auto* grid = new QGridLayout(this);
  labelY_ = new QLabel(this);
  labelY_->setObjectName("Label_y");
  labelX_ = new QLabel(this);
  labelX_->setObjectName("Label_x");
  labelX_->setAlignment(Qt::AlignCenter);
  auto* frame = new QGroupBox(this);
  frame->setObjectName("GroupBox1");
  // The box only pictures the diagram between its limit edits; disabled, it takes no input.
  frame->setEnabled(false);
  frame->setMinimumSize(220, 140);
  static const char* const kNames[] = {"Edit_xmin", "Edit_ymin", "Edit_xmax", "Edit_ymax"};
  for (int i = 0; i < 4; ++i) {
    edits_[i] = new QLineEdit(QString::fromStdString(foundation::RealStr(values_[i])), this);
    edits_[i]->setObjectName(kNames[i]);
    edits_[i]->setMaximumWidth(90);
  }
  // y max top left, y min bottom left beside the frame; x min and x max below it, left and right.
  grid->addWidget(labelY_, 0, 0);
  // The grid position follows the picture, not the index: edits_[3] is y max and edits_[1] y min,
  // both left of the frame.
  grid->addWidget(edits_[3], 1, 0, Qt::AlignTop);
  grid->addWidget(frame, 1, 1, 2, 2);
  grid->addWidget(edits_[1], 2, 0, Qt::AlignBottom);
  grid->addWidget(edits_[0], 3, 1, Qt::AlignLeft);
  grid->addWidget(edits_[2], 3, 2, Qt::AlignRight);
  grid->addWidget(labelX_, 4, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  auto* ok = Button(this, "Button_ok", "OK");
  ok->setDefault(true);
  auto* cancel = Button(this, "Button_cancel", "Cancel");
  auto* help = Button(this, "Button_help", "&Help Text");
  auto* calc = Button(this, "Button_calc", "Calculate");
  for (QPushButton* b : {ok, cancel, help, calc}) buttons->addWidget(b);
  grid->addLayout(buttons, 5, 0, 1, 3);
  connect(ok, &QPushButton::clicked, this, &TEinDiagramLimits::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Help leaves the dialog open. The flag is cleared afterwards so that nothing left in it by the
  // help display counts as a cancelled dialog.
  connect(help, &QPushButton::clicked, this, [] {
    foundation::ShowHelp(1950, 0);
    CurrentCalc().AbortFlag = 0;
  });
  connect(calc, &QPushButton::clicked, this, &TEinDiagramLimits::Calculate);
  // Hooked to the rejected signal rather than to the Cancel button, so Esc and closing the window
  // set the flag too.
  connect(this, &QDialog::rejected, this, [] { CurrentCalc().AbortFlag = 1; });
  foundation::qt::CenterDialog(this);
}

void TEinDiagramLimits::SetLabels(const std::string& title, const std::string& xLabel,
                                  const std::string& yLabel) {
  setWindowTitle(QString::fromStdString(title));
  labelX_->setText(QString::fromStdString(xLabel));
  labelY_->setText(QString::fromStdString(yLabel));
}

// Overwrites the four edits with the proposal; values_ changes only when Accept takes the texts
// over. On a logarithmic axis the proposal is taken as an exponent of ten: with axis mode 4, an x
// proposal of 2 is shown as 100, while a y proposal of 2 stays 2.
void TEinDiagramLimits::Calculate() {
  for (int i = 0; i < 4; ++i) {
    const bool log = (i % 2 == 0) ? LogX(axisMode_) : LogY(axisMode_);
    const Real v = log ? std::pow(10.0L, EinDiagramLimitsProposal[i]) : EinDiagramLimitsProposal[i];
    edits_[i]->setText(QString::fromStdString(foundation::RealStr(v)));
  }
}

// Reads all four edits into a local array first and stores it in values_ only after the last
// check, so a refused input never leaves a half-updated set. A refusal returns without accept,
// which keeps the dialog open for correction.
void TEinDiagramLimits::Accept() {
  std::array<Real, 4> read{};
  for (int i = 0; i < 4; ++i) {
    bool valid = false;
    // Converted back to the program's encoding because the text is both parsed and quoted in the
    // error message below.
    const std::string text = foundation::ScreenToOem(edits_[i]->text().toStdString());
    read[i] = foundation::TextToReal(text, &valid);
    // A number that parses but exceeds the limit in size gets the message naming the field and its
    // range; exactly plus or minus the limit still passes. Text that is no number falls through to
    // the next check.
    if (valid && std::fabs(read[i]) > foundation::kTypedNumberLimit) {
      static const char* const kFields[] = {"x min", "y min", "x max", "y max"};
      foundation::Dialogs().ShowMessage(
          foundation::MessageKind::Error, "",
          foundation::NamedValidDataMessage(kFields[i], "", foundation::RealStr(-foundation::kTypedNumberLimit),
                                            foundation::RealStr(foundation::kTypedNumberLimit)));
      edits_[i]->setFocus();
      return;
    }
    if (!valid) {
      foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "",
                                        "Invalid Input \"" + text + "\" !");
      edits_[i]->setFocus();
      return;
    }
  }
  // A logarithmic axis has no place for zero or negative limits. Indices 0 and 2 are x min and x
  // max; negative values get the same message as zero.
  if (LogX(axisMode_) && (read[0] <= 0 || read[2] <= 0)) {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "Error: x = 0 !");
    return;
  }
  // The same test for y, at indices 1 and 3. In axis mode 3 both tests apply, x first.
  if (LogY(axisMode_) && (read[1] <= 0 || read[3] <= 0)) {
    foundation::Dialogs().ShowMessage(foundation::MessageKind::Error, "", "Error: y = 0 !");
    return;
  }
  values_ = read;
  CurrentCalc().AbortFlag = 0;
  accept();
}

// --- plot program configuration

QLineEdit* TForm_confkorvant::Edit(const char* name, const std::string& text) {
  // The text is set before the signal is connected, so creating an edit does not run Rebuild.
  // Later changes do, whether typed or made by setText, which is why the directory buttons need no
  // Rebuild call of their own.
  auto* e = new QLineEdit(QString::fromStdString(text), this);
  e->setObjectName(name);
  connect(e, &QLineEdit::textChanged, this, &TForm_confkorvant::Rebuild);
  return e;
}

TForm_confkorvant::TForm_confkorvant(const std::string& commandLine, QWidget* parent)
    : QDialog(parent), CommandLine(commandLine) {
  setObjectName("Form_confkorvant");
  setWindowTitle("KORVANT");
  // The fields start from the default values, not from the command line passed in, which is only
  // displayed. The first change therefore replaces the whole passed line with one composed from
  // the fields.
  const PlotFormValues start;
  auto* grid = new QGridLayout(this);
  int row = 0;
  auto label = [&](const char* text) { return new QLabel(Screen(text), this); };

  path_ = Edit("Edit_korvantPath", start.programPath);
  auto* pathButton = Button(this, "Button_korvantpath", "...");
  grid->addWidget(label("KORVANT Program directory"), row, 0);
  grid->addWidget(path_, row, 1);
  grid->addWidget(pathButton, row++, 2);

  auto* outcode = new QGroupBox(Screen("destination code"), this);
  outcode->setObjectName("RadioGroup_outcode");
  auto* outLayout = new QVBoxLayout(outcode);
  static const char* const kCodes[] = {"HP-GL Laserjet (HPL)", "Postscript (PS)", "HP-GL Plotter (PLT)",
                                       "HP-GL/2 (PL2)", "Aristo (ART)"};
  // Radio buttons are exclusive among children of the same parent, so the two group boxes form
  // independent choices. A switch emits toggled twice, for the button going off and the one coming
  // on, and the handler runs both times; the last run leaves the new choice in place.
  for (int i = 0; i < 5; ++i) {
    outcode_[i] = new QRadioButton(kCodes[i], outcode);
    outcode_[i]->setObjectName(QString("RadioGroup_outcode_%1").arg(i));
    outLayout->addWidget(outcode_[i]);
    connect(outcode_[i], &QRadioButton::toggled, this, [this] {
      UpdateEnabled();
      Rebuild();
    });
  }
  auto* iface = new QGroupBox(Screen("output interface"), this);
  iface->setObjectName("RadioGroup_d");
  auto* ifLayout = new QGridLayout(iface);
  static const char* const kInterfaces[] = {"seriell", "parallel", "Datei"};
  for (int i = 0; i < 3; ++i) {
    interface_[i] = new QRadioButton(kInterfaces[i], iface);
    interface_[i]->setObjectName(QString("RadioGroup_d_%1").arg(i));
    ifLayout->addWidget(interface_[i], i, 0);
    connect(interface_[i], &QRadioButton::toggled, this, [this] {
      UpdateEnabled();
      Rebuild();
    });
  }
  com_ = Edit("Edit_com", start.com);
  lpt_ = Edit("Edit_lpt", start.lpt);
  // The output directory starts as the program's temporary directory instead of a form default;
  // the \"<\" button puts it back after a change.
  outdir_ = Edit("Edit_outdir", ProgramState.TempDir);
  outDirButton_ = Button(this, "Button_outDir", "...");
  auto* tempButton = Button(this, "Button_tempdir", "<");
  ifLayout->addWidget(com_, 0, 1);
  ifLayout->addWidget(lpt_, 1, 1);
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(outdir_);
  dirRow->addWidget(outDirButton_);
  dirRow->addWidget(tempButton);
  ifLayout->addLayout(dirRow, 2, 1);
  grid->addWidget(outcode, row, 0);
  grid->addWidget(iface, row++, 1, 1, 2);

  scale_ = Edit("Edit_scale", start.scale);
  fitScale_ = new QCheckBox(Screen("scale fit limits ?"), this);
  fitScale_->setObjectName("CheckBox_scale");
  grid->addWidget(label("scale"), row, 0);
  grid->addWidget(scale_, row, 1);
  grid->addWidget(fitScale_, row++, 2);
  rotate_ = new QCheckBox(Screen("rotate 90 degrees ?"), this);
  rotate_->setObjectName("CheckBox_rotate");
  grid->addWidget(rotate_, row++, 1);
  xnull_ = Edit("Edit_xnull", start.shiftX);
  ynull_ = Edit("Edit_ynull", start.shiftY);
  textWidth_ = Edit("Edit_textbreitenfaktor", start.textWidth);
  grid->addWidget(label("reference point shifting x direction"), row, 0);
  grid->addWidget(xnull_, row++, 1);
  grid->addWidget(label("reference point shifting y direction"), row, 0);
  grid->addWidget(ynull_, row++, 1);
  grid->addWidget(label("Textwidth/height"), row, 0);
  grid->addWidget(textWidth_, row++, 1);
  psFont_ = new QComboBox(this);
  psFont_->setObjectName("ComboBox_psfont");
  psFont_->setEditable(true);
  static const char* const kFonts[] = {
      "Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic", "Helvetica",
      "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Narrow",
      "Helvetica-Narrow-Oblique", "Helvetica-Narrow-Bold", "Helvetica-Narrow-BoldOblique", "Courier",
      "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique", "Palatino-Roman", "Palatino-Italic",
      "Palatino-Bold", "Palatino-BoldItalic", "AvantGarde-Book", "AvantGarde-Demi",
      "AvantGarde-BookOblique", "AvantGarde-DemiOblique", "Bookman-Light", "Bookman-Demi",
      "Bookman-LightItalic", "Bookman-DemiItalic", "NewCenturySchlbk-Roman", "NewCenturySchlbk-Bold",
      "NewCenturySchlbk-Italic", "NewCenturySchlbk-BoldItalic", "ZapfChancery-MediumItalic", "Symbol",
      "other fonts"};
  for (const char* f : kFonts) psFont_->addItem(f);
  // Adding the first item to an empty combo box selects it, so the selection and the text are
  // cleared again to start without a font. The signal is connected further down, so this does not
  // reach Rebuild.
  psFont_->setCurrentIndex(-1);
  psFont_->setEditText("");
  grid->addWidget(label("Postscript font"), row, 0);
  grid->addWidget(psFont_, row++, 1);
  commandLabel_ = new QLabel(QString::fromStdString(CommandLine), this);
  commandLabel_->setObjectName("Label_commandline");
  commandLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(commandLabel_, row++, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  auto* ok = Button(this, "Button_ok", "OK");
  ok->setDefault(true);
  auto* cancel = Button(this, "Button_cancel", "Cancel");
  auto* help = Button(this, "Button_help", "&Help");
  for (QPushButton* b : {ok, cancel, help}) buttons->addWidget(b);
  grid->addLayout(buttons, row, 0, 1, 3);

  if (ProgramState.HelpLevel != 0) {
    // Each control's help text as its hint.
    const std::pair<QWidget*, int> numbered[] = {
        {outcode, 2090}, {iface, 2120}, {scale_, 2140}, {fitScale_, 2140}, {com_, 2120},
        {lpt_, 2120},    {outdir_, 2130}, {psFont_, 2280}, {rotate_, 2145}, {xnull_, 2150},
        {ynull_, 2150},  {textWidth_, 2160}, {path_, 2080}};
    for (const auto& [w, number] : numbered) {
      // Only the first line of the help entry becomes the hint; a number without an entry leaves
      // the control without one.
      const foundation::HelpEntry entry = foundation::LookupHelpEntry(static_cast<uint16_t>(number));
      if (entry.found) w->setToolTip(Screen(entry.lines[0]));
    }
  }

  // Setting the scale to \"0\" stands for fitting the limits. Rebuild is still called explicitly
  // because setText emits no change when the text is already \"0\", and switching the box off
  // changes no text at all. Switching it off unlocks the edit but leaves the \"0\" in it.
  connect(fitScale_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) scale_->setText("0");
    UpdateEnabled();
    Rebuild();
  });
  connect(rotate_, &QCheckBox::toggled, this, &TForm_confkorvant::Rebuild);
  connect(psFont_, &QComboBox::currentTextChanged, this, &TForm_confkorvant::Rebuild);
  connect(pathButton, &QPushButton::clicked, this, [this] {
    std::string path = path_->text().toStdString();
    if (foundation::Dialogs().ChooseOpenFile(
            "KORVANT", "KORVANT for Windows|wkorvant.exe|KORVANT for MS-DOS|korvant.exe", &path))
      path_->setText(QString::fromStdString(path));
  });
  // The current text is the starting value of the chooser, and the edit changes only when a
  // directory was picked.
  connect(outDirButton_, &QPushButton::clicked, this, [this] {
    std::string dir = outdir_->text().toStdString();
    if (foundation::Dialogs().ChooseDirectory("destination directory", &dir))
      outdir_->setText(QString::fromStdString(dir));
  });
  connect(tempButton, &QPushButton::clicked, this,
          [this] { outdir_->setText(QString::fromStdString(ProgramState.TempDir)); });
  connect(ok, &QPushButton::clicked, this, [this] {
    // The numbers go onto the plot program's command line: a scale (0 fits the limits), a shift in
    // mm, a text width factor and the port number, each refused with the input dialogs' message
    // outside its row of the field table.
    using foundation::qt::Quantity;
    using foundation::qt::ReadTabledEdit;
    Real value = 0;
    // The first refused field ends the chain, so one bad entry gives one message and the dialog
    // stays open. The port edits are checked only while enabled, so a leftover text in the unused
    // one cannot block OK. The parsed value itself is dropped: the command line already holds the
    // texts as typed.
    if (!ReadTabledEdit(scale_, Quantity::Plain, &value) || !ReadTabledEdit(xnull_, Quantity::Plain, &value) ||
        !ReadTabledEdit(ynull_, Quantity::Plain, &value) ||
        !ReadTabledEdit(textWidth_, Quantity::Plain, &value) ||
        (com_->isEnabled() && !ReadTabledEdit(com_, Quantity::Integer, &value)) ||
        (lpt_->isEnabled() && !ReadTabledEdit(lpt_, Quantity::Integer, &value)))
      return;
    CurrentCalc().AbortFlag = 0;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(this, &QDialog::rejected, this, [] { CurrentCalc().AbortFlag = 1; });
  connect(help, &QPushButton::clicked, this, [] { foundation::ShowHelp(2055, 0); });

  // These calls must follow the creation of all the widgets: setChecked emits toggled, whose
  // handler runs UpdateEnabled, and that touches the font box, the port and directory edits and
  // the scale. The start values must be valid indices, 0 to 4 for the destination and 0 to 2 for
  // the interface.
  outcode_[start.destination]->setChecked(true);
  interface_[start.interface]->setChecked(true);
  UpdateEnabled();
  // From here on changes rebuild the command line. While building_ is set Rebuild returns at once,
  // so setting the start values leaves the caller's CommandLine alone, and OK without any change
  // hands it back as it came.
  building_ = false;
  foundation::qt::CenterDialog(this);
}

// Collects the texts as typed, without checking them and including those of disabled fields; the
// number checks run only on OK. The radio button's index is the stored code, so the order of the
// captions in the constructor is part of the meaning: Postscript is 1, for example. With no button
// checked the default of PlotFormValues remains.
PlotFormValues TForm_confkorvant::Read() const {
  PlotFormValues v;
  v.programPath = path_->text().toStdString();
  for (int i = 0; i < 5; ++i)
    if (outcode_[i]->isChecked()) v.destination = i;
  for (int i = 0; i < 3; ++i)
    if (interface_[i]->isChecked()) v.interface = i;
  v.com = com_->text().toStdString();
  v.lpt = lpt_->text().toStdString();
  v.outputDir = outdir_->text().toStdString();
  v.scale = scale_->text().toStdString();
  v.fitLimits = fitScale_->isChecked();
  v.rotate = rotate_->isChecked();
  v.shiftX = xnull_->text().toStdString();
  v.shiftY = ynull_->text().toStdString();
  v.textWidth = textWidth_->text().toStdString();
  v.psFont = psFont_->currentText().toStdString();
  return v;
}

// Derives the enabled states from the current choices alone, so it can be called at any time and
// in any order. The font goes with destination 1 (Postscript), the port edits with interfaces 0
// and 1, the directory with interface 2, and the scale is locked while the limits are fitted.
void TForm_confkorvant::UpdateEnabled() {
  psFont_->setEnabled(outcode_[1]->isChecked());
  com_->setEnabled(interface_[0]->isChecked());
  lpt_->setEnabled(interface_[1]->isChecked());
  outdir_->setEnabled(interface_[2]->isChecked());
  outDirButton_->setEnabled(interface_[2]->isChecked());
  scale_->setEnabled(!fitScale_->isChecked());
}

// Composes the whole line from the fields rather than patching it, so CommandLine and the label
// stay equal and nothing of the earlier line survives.
void TForm_confkorvant::Rebuild() {
  if (building_) return;
  CommandLine = PlotFormCommandLine(Read());
  commandLabel_->setText(QString::fromStdString(CommandLine));
}

// --- auxiliary images

TForm_hilfebild::TForm_hilfebild(int entryCount, int preselect, QWidget* parent)
    : QDialog(parent), EntryCount(entryCount), Preselect(preselect) {
  // Here Accepted means that the caller has something to do, either show the chosen entry or carry
  // out ImageAction, while Rejected means that the user is finished. That is why the OK button is
  // connected to reject. Picking an entry closes the form just as the action buttons do.
  setObjectName("Form_hilfebild");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  list_ = new QComboBox(this);
  list_->setObjectName("ListBox1");
  list_->setMinimumWidth(320);
  auto* spin = new QWidget(this);
  spin->setObjectName("SpinButton1");
  auto* spinLayout = new QVBoxLayout(spin);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->setSpacing(0);
  auto* up = new QToolButton(spin);
  up->setObjectName("SpinButton1_up");
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(spin);
  down->setObjectName("SpinButton1_down");
  down->setArrowType(Qt::DownArrow);
  spinLayout->addWidget(up);
  spinLayout->addWidget(down);
  top->addWidget(list_, 1);
  top->addWidget(spin);
  layout->addLayout(top);
  auto* buttons = new QHBoxLayout;
  auto* ok = Button(this, "Button_ok", "OK");
  ok->setDefault(true);
  auto* help = Button(this, "Button_help", "&Help");
  auto* neu = Button(this, "Button_neu", "&New");
  auto* modify = Button(this, "Button_aendern", "&Modify");
  auto* insert = Button(this, "Button_einfuegen", "&Insert");
  auto* remove = Button(this, "Button_loeschen", "&Delete");
  for (QPushButton* b : {ok, help, neu, modify, insert, remove}) buttons->addWidget(b);
  layout->addLayout(buttons);

  // FormShow
  Busy = true;
  // ItemText is read from index 1, so entry k lands at list index k - 1. The second bound keeps
  // the loop inside the table when EntryCount is larger.
  for (int k = 1; k <= EntryCount && k <= foundation::kItemTextCount; ++k)
    list_->addItem(Screen(ProgramState.ItemText[k]));
  // Preselect counts from 1: 3 selects list index 2. Zero or a number beyond EntryCount leaves
  // nothing selected.
  list_->setCurrentIndex(Preselect >= 1 && Preselect <= EntryCount ? Preselect - 1 : -1);
  ImageAction = 0;
  Busy = false;

  // The activated signal comes from user choices only, so the setCurrentIndex inside Choose does
  // not call it again. It also fires when the entry already selected is picked once more.
  connect(list_, &QComboBox::activated, this, [this](int index) { Choose(index); });
  // Does nothing on the first entry or without a selection, as the index is then 0 or -1.
  connect(up, &QToolButton::clicked, this, [this] {
    if (list_->currentIndex() > 0) Choose(list_->currentIndex() - 1);
  });
  // Without a selection the index is -1, so the first step down picks entry 0; in an empty list 0
  // < 0 fails and nothing happens.
  connect(down, &QToolButton::clicked, this, [this] {
    if (list_->currentIndex() + 1 < list_->count()) Choose(list_->currentIndex() + 1);
  });
  // OK (also Esc and the frame's close): the manager ends.
  connect(ok, &QPushButton::clicked, this, &QDialog::reject);
  connect(this, &QDialog::rejected, this, [this] {
    CurrentCalc().AbortFlag = 1;
    ImageAction = 0;
  });
  connect(help, &QPushButton::clicked, this, [] {
    foundation::ShowHelp(static_cast<uint16_t>(foundation::CurrentHelpNumber), 0);
    CurrentCalc().AbortFlag = 0;
  });
  // The action codes handed to the caller: 1 new, 2 insert, 3 delete, 9 modify. Code 0 is kept for
  // a plain choice of an entry.
  connect(neu, &QPushButton::clicked, this, [this] { Act(1); });
  connect(insert, &QPushButton::clicked, this, [this] { Act(2); });
  connect(remove, &QPushButton::clicked, this, [this] { Act(3); });
  connect(modify, &QPushButton::clicked, this, [this] { Act(9); });
  foundation::qt::PlaceHelpPictureForm(this);
}

// A new form is built for each showing, so its position has to outlive it in WinConfig. Saving in
// the destructor covers every way the dialog can end.
TForm_hilfebild::~TForm_hilfebild() {
  foundation::WinConfig.HelpPictureLeft = x();
  foundation::WinConfig.HelpPictureTop = y();
}

// Gives the entry number counted from 1, matching Preselect and ItemText; 0 means nothing is
// selected.
int TForm_hilfebild::Selected() const { return list_->currentIndex() + 1; }

// Ends the dialog with the entry as its answer. The index is set before accept because the caller
// reads Selected after exec has returned, and a step by the arrow buttons has not moved the list
// yet. Busy blocks this while the list is being filled.
void TForm_hilfebild::Choose(int index) {
  if (Busy) return;
  list_->setCurrentIndex(index);
  ImageAction = 0;
  CurrentCalc().AbortFlag = 0;
  accept();
}

// Leaves the selection as it is, so the action refers to the entry currently selected; with none
// selected the caller receives entry 0 along with the action.
void TForm_hilfebild::Act(int action) {
  ImageAction = action;
  CurrentCalc().AbortFlag = 0;
  accept();
}

// --- dialogs

bool GraphicsQtDialogs::DiagramLimits(const std::string& title, const std::string& xLabel,
                                      const std::string& yLabel, int axisMode, Real* xmin, Real* ymin,
                                      Real* xmax, Real* ymax) {
  // The values go in as x min, y min, x max, y max, unlike an order by axis; the copy back below
  // must use the same indices.
  TEinDiagramLimits form(axisMode, {*xmin, *ymin, *xmax, *ymax},
                         foundation::qt::RegisteredMainWindow());
  form.EinDiagramLimitsProposal = {*xmin, *ymin, *xmax, *ymax};
  form.SetLabels(title, xLabel, yLabel);
  if (form.exec() != QDialog::Accepted) return false;
  const std::array<Real, 4> v = form.Values();
  *xmin = v[0], *ymin = v[1], *xmax = v[2], *ymax = v[3];
  return true;
}

bool GraphicsQtDialogs::PlotProgramForm(std::string* commandLine) {
  // The string is both input and output: it is displayed at first and replaced only on OK.
  TForm_confkorvant form(*commandLine, foundation::qt::RegisteredMainWindow());
  if (form.exec() != QDialog::Accepted) return false;
  *commandLine = form.CommandLine;
  return true;
}

// Sets the AuxImagesForm hook, so it has to run before the hook is first called. The form outlives
// exec within the lambda, which lets the action and the selection be read from it afterwards; on
// false the answer is left untouched.
void InstallAuxImagesForm() {
  AuxImagesForm = [](const std::string& caption, int entryCount, int preselect, AuxImagesAnswer* answer) {
    TForm_hilfebild form(entryCount, preselect, foundation::qt::RegisteredMainWindow());
    form.setWindowTitle(Screen(caption));
    if (form.exec() != QDialog::Accepted) return false;
    *answer = AuxImagesAnswer{form.ImageAction, form.Selected()};
    return true;
  };
}

}  // namespace qir8::graphics::qt
