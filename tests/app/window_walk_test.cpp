// One project, one answer, however the set was reached: a seeded walk of what a user does in the
// window, over every set the tests hold and the sets of tests/reports/fixtures/repro_sets. The
// window is the program's as WireGui composes it, its menu commands run from the menu table as a
// click runs them (the modified mark included), its forms driven offscreen by object name with
// keys and clicks: edits of the dimensions (z, mn, x, beta, b), the proposal buttons of the
// measuring and strength forms, the method forms (the strength method 1 to 4, "Input fsh ?",
// "Input fma ?", the life factors, DM and k proposed, KAH and KAF typed or taken from the load
// spectrum), pre-dimensioning with drawn wishes,
// File > New cancelled at each form of its chain, views of every kind of the View menu, every item
// of the CAD and STL menus on a device drawn by lot (DXF, IGES, screen, plot program, TXT, STL;
// the gear wheels through the gear-drawing settings form, the carrier through its form),
// CAD > Settings with and without its proposal, picks of a planet bearing from its table
// (type, record, number and configuration drawn) or their reset, the drive form with one of its
// presets (power sharing Input + Control among them), radio items or check boxes, the load
// spectrum's table with an item of its View menu (the rows' errors among them) and its standard
// list with its error messages, each left with OK or Cancel, and runs of a typed form, a drive
// preset, a solid of a member and a view of that member one after another.
// After every step:
//   - the report the window shows is the report of the file a save writes, opened in a fresh
//     program and calculated, and the menu's items (captions with the message count, enabled,
//     visible) are those the program shows after opening that file;
//   - calculating the set once more changes its report in nothing;
//   - a view drawn by lot equals the same view made fresh from the saved file;
//   - a view leaves the project as it was, unmarked, and shows what it shows made fresh;
//   - what the measuring form shows at OK is what the project then holds;
//   - a drawing or solid writes (or draws on the screen) what the same item writes in a program
//     just started on the saved file, which takes nothing from the window but that file; no solid
//     is written of a member whose teeth cannot be formed; the DXF
//     drawings are read by ezdxf at the end (nothing outside the sheet, nothing the audit finds);
//   - after a wheel, a solid or a drawing of one member: the safety diagram and the geometry sheet
//     of a mesh equal those made fresh from the saved file.
// "The report" is the set's printout with the strength printout of each mesh. After a finding the
// walk goes on from the saved file, opened in a program started again. The seed comes from
// QIR8_SWEEP_SEED (else a fixed one), the steps per set from QIR8_WALK_STEPS (else 12); a failure
// names the set, the seed, the steps taken and the first line that differs, with the messages
// only one side lists. The counts of the sequences, of the steps by kind, of the outputs by device
// and of the findings are printed.
#include "app/gui_wiring.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/form_kit.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/stl_mesh.h"
#include "graphics/text_util.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_naming.h"
#include "kernel/tooth_thickness.h"
#include "platform/process.h"
#include "project/project_file.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/report_engine.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/qt/main_window_qt.h"
#include "support/qt/gui_driver.h"
#include "support/qt/main_window_fixture.h"
#include "support/run_command.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::app {
namespace {

namespace fs = std::filesystem;
using foundation::CurrentCalc;
using foundation::ProgramState;
using foundation::Real;
using foundation::WinConfig;
using kernel::Doc;
using kernel::Document;
using qir8::testing::Child;
using qir8::testing::Click;
using qir8::testing::TypeInto;

// The seed of the walk: QIR8_SWEEP_SEED when set, else a fixed one.
uint64_t WalkSeed() {
  const char* text = std::getenv("QIR8_SWEEP_SEED");
  return text != nullptr && *text ? std::strtoull(text, nullptr, 10) : 31415;
}

// Every project file under data/ and tests/: the sets the program saved and the sets that once
// showed a fault of the calculation among them; but the sets kept for the looks alone
// (tests/reports/fixtures/look_sets), which the check of the looks reads.
std::vector<fs::path> WalkSets() {
  const fs::path source(QIR8_SOURCE_DIR);
  const fs::path lookSets = source / "tests" / "reports" / "fixtures" / "look_sets";
  std::vector<fs::path> sets;
  for (const char* root : {"data", "tests"})
    for (const auto& entry : fs::recursive_directory_iterator(source / root))
      if (entry.is_regular_file() && entry.path().extension() == ".qr8" && entry.path().parent_path() != lookSets)
        sets.push_back(entry.path());
  std::sort(sets.begin(), sets.end());
  return sets;
}

// Answers the modal forms a command opens, in order. A form that opens without an answer queued
// is closed with Esc and named (unexpected); an answer no form took is named too.
class FormAnswers {
 public:
  using Answer = std::function<void(QWidget*)>;
  FormAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void Next(const QString& name, Answer answer) { queue_.push_back({name, std::move(answer)}); }
  std::vector<std::string> unexpected, wrong;
  size_t Left() const { return queue_.size(); }
  // No more answers: a form opened later is another step's.
  void Clear() {
    queue_.clear();
    timer_.stop();
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A form whose answer is still running (it may have opened a form of its own, now closed
    // again) is that answer's.
    if (modal == nullptr || !modal->isVisible() || std::find(busy_.begin(), busy_.end(), modal) != busy_.end())
      return;
    // A form its answer left open (none should) is taken as new after 5 s.
    if (modal == last_ && ++stale_ < 1000) return;
    stale_ = 0;
    last_ = modal;
    const QString name = modal->objectName();
    QPointer<QWidget> guard(modal);
    if (queue_.empty()) {
      unexpected.push_back(name.toStdString());
      QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    auto pending = std::make_shared<std::pair<QString, Answer>>(std::move(queue_.front()));
    queue_.pop_front();
    if (!pending->first.isEmpty() && pending->first != name)
      wrong.push_back(name.toStdString() + " for " + pending->first.toStdString());
    QMetaObject::invokeMethod(
        &timer_,
        [this, pending, guard] {
          if (!guard) return;
          busy_.push_back(guard.data());
          pending->second(guard.data());
          busy_.pop_back();
          if (!guard || !guard->isVisible()) last_ = nullptr;
        },
        Qt::QueuedConnection);
  }
  QTimer timer_;
  std::deque<std::pair<QString, Answer>> queue_;
  QWidget* last_ = nullptr;
  std::vector<QWidget*> busy_;  // the forms whose answers run, the innermost last
  int stale_ = 0;
};

// Leaves a form with the named button; a form that refuses (it stays open) is cancelled.
void Leave(QWidget* form, const QString& button, int* refused) {
  QPointer<QWidget> guard(form);
  Click(form, button);
  if (guard && guard->isVisible()) {
    ++*refused;
    QTest::keyClick(guard.data(), Qt::Key_Escape);
  }
}

// The OK button of a form, whatever it is called.
QString OkOf(QWidget* form) {
  for (const char* name : {"Button_ok", "Button_OK"})
    if (form->findChild<QPushButton*>(name) != nullptr) return name;
  return "Button_ok";
}

// A combo box moved to index by keys.
void ChooseIndex(QWidget* form, const QString& name, int index) {
  auto* box = form->findChild<QComboBox*>(name);
  if (box == nullptr) return;
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  for (int k = 0; k < index; ++k) QTest::keyClick(box, Qt::Key_Down);
}

std::string Num(Real v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, v);
  return text;
}

// The first line where two reports differ, with both texts.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y) return "line " + std::to_string(i + 1) + ": window \"" + x + "\" / other \"" + y + "\"";
  }
  return "";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The messages a report ends with, their text without cause and remedy.
std::vector<std::string> Messages(const std::vector<std::string>& report) {
  std::vector<std::string> out;
  for (const std::string& line : report)
    if (line.rfind("Error  : ", 0) == 0 || line.rfind("Warning: ", 0) == 0 || line.rfind("Fatal  : ", 0) == 0)
      out.push_back(line.substr(0, line.find('\t')));
  return out;
}

// The first line that differs, then the messages only the window lists (-) and only the other
// report lists (+).
std::string Difference(const std::vector<std::string>& window, const std::vector<std::string>& other) {
  std::string out = "first difference " + FirstDifference(window, other);
  const std::vector<std::string> a = Messages(window), b = Messages(other);
  for (const std::string& m : a)
    if (std::find(b.begin(), b.end(), m) == b.end()) out += "\n    - " + m;
  for (const std::string& m : b)
    if (std::find(a.begin(), a.end(), m) == a.end()) out += "\n    + " + m;
  return out;
}

// The items of the View menu but the animations of the whole set (they open the drive form, an
// input).
std::vector<std::string> ViewItems() {
  std::vector<std::string> menus = {"mi_View"}, views;
  for (const auto& table : shell::MainMenuTables())
    for (const shell::MenuRow& row : table) {
      if (std::find(menus.begin(), menus.end(), row.parent) == menus.end()) continue;
      const std::string name = row.objectName;
      if (row.kind == shell::MenuKind::Menu) menus.push_back(name);
      if (row.kind == shell::MenuKind::Item && row.handler != nullptr && name != "mi_viewAnimationPlanet" &&
          name != "mi_viewAnimationplanetzahnraeder")
        views.push_back(name);
    }
  return views;
}

// The items of the CAD and STL menus that draw or write (CAD > Settings is a form of its own).
std::vector<std::string> OutputItems() {
  std::vector<std::string> menus = {"mi_CAD", "STL1"}, items;
  for (const auto& table : shell::MainMenuTables())
    for (const shell::MenuRow& row : table) {
      if (std::find(menus.begin(), menus.end(), row.parent) == menus.end()) continue;
      const std::string name = row.objectName;
      if (row.kind == shell::MenuKind::Menu) menus.push_back(name);
      if (row.kind == shell::MenuKind::Item && row.handler != nullptr && name != "mi_cadconfig")
        items.push_back(name);
    }
  return items;
}

// The member an item of the CAD or STL menu draws alone (0: the set, the carrier), and the mesh
// whose pair calculation forms its teeth for the wheels and solids.
int OutputMember(const std::string& item) {
  static const std::map<std::string, int> members = {
      {"mi_cadzeichnungRadSi", 1}, {"mi_cadzeichnungRadPi", 2}, {"mi_cadzeichnungRadPe", 3},
      {"mi_cadzeichnungRadH", 4},  {"mi_cadzeichnungRadSe", 5}, {"mi_cadzahnlueckeSi", 1},
      {"mi_cadzahnlueckePi", 2},   {"mi_cadzahnlueckePe", 3},   {"mi_cadzahnlueckeH", 4},
      {"mi_cadzahnlueckeSe", 5},   {"mi_cadzahnradsi", 1},      {"mi_cadzahnradpi", 2},
      {"mi_cadzahnradPe", 3},      {"mi_cadzahnradH", 4},       {"mi_cadzahnradSe", 5},
      {"mi_stlsi", 1},             {"mi_stlpi", 2},             {"mi_stlPe", 3},
      {"mi_stlH", 4},              {"mi_stlSe", 5}};
  const auto it = members.find(item);
  return it == members.end() ? 0 : it->second;
}
constexpr int kWheelMesh[] = {0, 1, 1, 3, 3, 4};

// The items that open the gear-drawing settings form before they draw.
bool OpensWheelSettings(const std::string& item) {
  return item.rfind("mi_cadzahnrad", 0) == 0 || item == "mi_stlH";
}

// Programs the commands would start (the plot program, the desktop's handler of a file written)
// are recorded, never started; a program run for its output runs as it would.
struct NoStartLauncher : platform::ProcessLauncher {
  platform::ProcessLauncher* previous = nullptr;
  int started = 0;
  platform::StartResult StartDetached(const std::vector<std::string>&, const std::string&) override {
    ++started;
    return {true, 0, ""};
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string&) override {
    ++started;
    return {true, 0, ""};
  }
  platform::StartResult RunForOutput(const std::vector<std::string>& argv, std::string* output) override {
    return previous->RunForOutput(argv, output);
  }
};

// What an output left: the files it wrote (name, bytes) and, on the screen device, the records of
// the drawing; then the notices it gave.
struct OutputLeft {
  std::map<std::string, std::string> files;
  std::vector<std::string> shown;
  bool operator==(const OutputLeft&) const = default;
};

// The files of the folders an output writes to, with their times and sizes.
using Listing = std::map<std::string, std::pair<fs::file_time_type, uintmax_t>>;
Listing ListFiles(const std::vector<fs::path>& folders) {
  Listing out;
  for (const fs::path& folder : folders) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.is_regular_file()) out[entry.path().string()] = {entry.last_write_time(), entry.file_size()};
  }
  return out;
}

// How the dimensions form is left after the field is typed: a proposal button clicked, Calc
// clicked (the form stays open with the set calculated), then OK or Cancel.
struct DimensionsWay {
  std::string button;
  // The face-width form that "b eff" opens: one of its "<" (none: empty), then OK or Cancel.
  std::string faceWidthButton;
  bool faceWidthCancel = false;
  bool calc = false, cancel = false;
  std::string Text() const {
    std::string t = button.empty() ? "" : ", < " + button;
    if (button == "Button_beff")
      t += " (" + (faceWidthButton.empty() ? std::string() : "< " + faceWidthButton + ", ") +
           (faceWidthCancel ? "Cancel)" : "OK)");
    return t + (calc ? ", Calc" : "") + (cancel ? ", Cancel" : ", OK");
  }
};

// A field of a form whose value the program can form (or that a typed sequence sets): its edit, the
// form it lies in, and the input of the document it stores into.
struct FormedField {
  QString form, edit;
  std::function<Real(const Document&)> get;
  std::function<void(Document&, Real)> put;
  bool integer = false;
};
template <class Access>
FormedField MakeField(const QString& form, const QString& edit, Access access) {
  using T = std::remove_reference_t<decltype(access(std::declval<Document&>()))>;
  return {form, edit, [access](const Document& d) { return static_cast<Real>(access(const_cast<Document&>(d))); },
          [access](Document& d, Real v) { access(d) = static_cast<T>(v); }, std::is_integral_v<T>};
}

// What the user does with one field: leaves it alone, types the text it shows again, empties it
// (0 or nothing), types another value (the shown one times factor).
enum class FieldAct { kAlone, kEqual, kEmptied, kNew };
struct FieldDeed {
  size_t field = 0;
  FieldAct act = FieldAct::kAlone;
  Real factor = 1;
  bool blank = false;
};

// A form that offers formed values: its menu item, its name, its fields; a nested form opened by
// a button of it (the face widths, the pinion cutter).
struct FormedForm {
  std::string name;
  std::string item;
  QString form, nestedButton, nestedForm;
  std::vector<FormedField> fields;
};

// The forms of the window whose fields the program can form, with those fields.
const std::vector<FormedForm>& FormedForms() {
  static const std::vector<FormedForm> forms = [] {
    std::vector<FormedForm> out;
    const QString geo = "TForm_qir8geo", beff = "TForm_qir8beff";
    FormedForm dims{"dimensions", "mi_editabmessungen", geo, "Button_beff", beff, {}};
    for (size_t i = 1; i <= 5; ++i) {
      const QString n = QString::number(i);
      dims.fields.push_back(MakeField(geo, "Edit_b" + n, [i](Document& d) -> Real& { return d.GearSet.b[i]; }));
      dims.fields.push_back(MakeField(geo, "Edit_db" + n, [i](Document& d) -> Real& { return d.GearSet.dB[i]; }));
      dims.fields.push_back(MakeField(beff, "Edit_b" + n, [i](Document& d) -> Real& { return d.GearSet.b[i]; }));
      dims.fields.push_back(MakeField(beff, "Edit_fase" + n, [i](Document& d) -> Real& { return d.GearSet.bcha[i]; }));
    }
    out.push_back(dims);
    const QString fs0 = "TForm_qir8fs0";
    FormedForm strength{"strength", "mi_editfestigkeit", fs0, "", "", {}};
    static const char* const meshes[] = {"", "spi", "pipe", "peh", "sepe"};
    for (size_t i = 1; i <= 5; ++i) {
      const QString n = QString::number(i);
      strength.fields.push_back(MakeField(fs0, "Edit_di" + n, [i](Document& d) -> Real& { return d.GearSet.di[i]; }));
      strength.fields.push_back(MakeField(fs0, "Edit_rzflank" + n, [i](Document& d) -> Real& { return d.GearSet.RzZ[i]; }));
      strength.fields.push_back(MakeField(fs0, "Edit_rzroot" + n, [i](Document& d) -> Real& { return d.GearSet.RzY[i]; }));
    }
    for (size_t m = 1; m <= 4; ++m) {
      const QString s = meshes[m];
      strength.fields.push_back(MakeField(fs0, "Edit_l1" + s, [m](Document& d) -> Real& { return d.GearSet.l1[m]; }));
      strength.fields.push_back(MakeField(fs0, "Edit_s1" + s, [m](Document& d) -> Real& { return d.GearSet.s1[m]; }));
      strength.fields.push_back(MakeField(fs0, "Edit_dsh" + s, [m](Document& d) -> Real& { return d.GearSet.dsh[m]; }));
    }
    out.push_back(strength);
    const QString wst = "TForm_qir8wst";
    FormedForm material{"material", "mi_EditMaterial", wst, "", "", {}};
    for (size_t i = 1; i <= 5; ++i)
      material.fields.push_back(
          MakeField(wst, "Edit_rho" + QString::number(i), [i](Document& d) -> Real& { return d.GearSet.rho[i]; }));
    out.push_back(material);
    const QString prof = "TForm_qir8prof", schn = "TForm_qir1schn";
    FormedForm tool{"tool profile", "mi_editVerzahnungswerkzeug", prof, "Button_schneidrad", schn, {}};
    for (size_t i = 1; i <= 5; ++i)
      tool.fields.push_back(
          MakeField(prof, "Edit_alkp" + QString::number(i), [i](Document& d) -> Real& { return d.GearSet.alkP0[i]; }));
    tool.fields.push_back(
        MakeField(schn, "Edit_z0", [](Document& d) -> int32_t& { return d.PairWorkData.CutterToothCount; }));
    out.push_back(tool);
    const QString mes = "TForm_qir8mes";
    FormedForm measuring{"measuring", "mi_editmessen", mes, "", "", {}};
    for (size_t i = 1; i <= 5; ++i)
      measuring.fields.push_back(
          MakeField(mes, "Edit_k" + QString::number(i), [i](Document& d) -> int32_t& { return d.GearSet.k[i]; }));
    out.push_back(measuring);
    const QString use = "TForm_lun1waelz";
    for (size_t row = 1; row <= 2; ++row)
      out.push_back({row == 1 ? "bearing use Pi" : "bearing use Pe",
                     row == 1 ? "mi_editwaelzanwendungPi" : "mi_editwaelzanwendungPe",
                     use,
                     "",
                     "",
                     {MakeField(use, "Edit_frmin",
                                [row](Document& d) -> Real& { return d.PlanetBearingData[row].FrMin; })}});
    const QString carr = "TForm_qir8carr";
    FormedForm carrier{"carrier", "mi_cadcarrier1", carr, "", "", {}};
    const std::pair<const char*, size_t> shafts[] = {{"Edit_dshsi", kernel::kMemberSi},
                                                     {"Edit_dshse", kernel::kMemberSe},
                                                     {"Edit_dshpi", kernel::kMemberPi},
                                                     {"Edit_dshpe", kernel::kMemberPe}};
    for (const auto& shaft : shafts) {
      const size_t member = shaft.second;
      carrier.fields.push_back(
          MakeField(carr, shaft.first, [member](Document& d) -> Real& { return d.GearSet.dshMember[member]; }));
    }
    out.push_back(carrier);
    return out;
  }();
  return forms;
}

// The dimensions form's own fields the walk types (tooth counts, module, shifts, helix, widths).
FormedField DimensionField(const std::string& edit) {
  const QString geo = "TForm_qir8geo", name = QString::fromStdString(edit);
  if (edit == "Edit_mn") return MakeField(geo, name, [](Document& d) -> Real& { return d.PairWorkData.mn; });
  if (edit == "Edit_beta") return MakeField(geo, name, [](Document& d) -> Real& { return d.PairWorkData.beta; });
  const size_t i = static_cast<size_t>(edit.back() - '0');
  if (edit.rfind("Edit_z", 0) == 0) return MakeField(geo, name, [i](Document& d) -> int32_t& { return d.GearSet.z[i]; });
  if (edit.rfind("Edit_x", 0) == 0) return MakeField(geo, name, [i](Document& d) -> Real& { return d.GearSet.x[i]; });
  return MakeField(geo, name, [i](Document& d) -> Real& { return d.GearSet.b[i]; });
}

class WindowWalk : public qir8::testing::MainWindowFixture {
 protected:
  WindowWalk() : MainWindowFixture("walk-") {}
  void SetUp() override {
    PrepareFoldersAndConfig("qir8_walk");
    WireGui();
    foundation::InstallDialogs(&dialogs_);
    qir8::testing::FixTheClock();
    // The set as a program started with a project file has it before the file is read.
    pristine_ = Doc();
    window_ = std::make_unique<shell::qt::Thh>();
    Start();
    // The strength input as one form (the offscreen screen is small).
    shell::InstallScreenMetrics(&largeScreen_);
    oldDir_ = fs::current_path();
    fs::create_directories(root_ / "work");
    fs::current_path(root_ / "work");
    // Printouts go to a file: no viewer window.
    WinConfig.ShowTextDeviceDialog = 0;
    WinConfig.TextDevice = reports::kDeviceTxtFile;
    // Drawings and solids of the CAD and STL menus go to a file named after the project.
    WinConfig.BatchCadOutput = 1;
    launcher_.previous = platform::InstallLauncher(&launcher_);
  }
  void TearDown() override {
    platform::InstallLauncher(launcher_.previous);
    fs::current_path(oldDir_);
    window_.reset();
    UnwireGui();
    foundation::SetFixedClock(nullptr);
    foundation::RemoveProcessTempFolder();
    shell::ResetMenuState();
    RemoveFolders();
  }

  // Writes the window's project to file (removed first: no question asked) as a save does; the
  // project's name, folder and mark stay the window's.
  void SaveCopy(const fs::path& file) {
    const auto project = foundation::CurrentProject();
    const std::string dataDir = ProgramState.DataDir;
    const uint8_t path = ProgramState.PathInFileName;
    fs::remove(file);
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile(file.string());
    foundation::CurrentProject() = project;
    ProgramState.DataDir = dataDir;
    ProgramState.PathInFileName = path;
  }
  // The report of a document (the set's, as the batch writes it, with the meshes' strength
  // printouts), printed on a copy so that printing changes nothing of it; recalculated first when
  // asked.
  std::vector<std::string> ReportOf(const Document& document, bool calculate) {
    Document copy = document;
    const kernel::DocumentScope scope(copy);
    if (calculate) kernel::CalcGearSet();
    return PrintReport();
  }
  // The report of the current document as a file device writes it.
  std::vector<std::string> PrintReport() {
    const uint8_t path = ProgramState.PathInFileName;
    const uint16_t device = WinConfig.TextDevice;
    ProgramState.PathInFileName = 1;
    WinConfig.TextDevice = reports::kDeviceTxtProject;
    foundation::CurrentProject().CurrentFileName = "walkreport";
    fs::remove("walkreport.txt");
    CurrentCalc().AbortFlag = 0;
    reports::PrintGearSetReport(0);
    std::vector<std::string> lines = qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes("walkreport.txt"));
    // The strength printout of each mesh as View > Printout shows it (its geometry is the set
    // report's).
    if (!CurrentCalc().FatalFlag)
      for (int mesh = 1; mesh <= 4; ++mesh) {
        fs::remove("walkreport.txt");
        reports::PrintMeshReport(mesh, 2);
        lines.push_back("(strength printout of mesh " + std::to_string(mesh) + ")");
        for (const std::string& line : qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes("walkreport.txt")))
          lines.push_back(line);
      }
    ProgramState.PathInFileName = path;
    WinConfig.TextDevice = device;
    return lines;
  }
  // The report of the file a save of the window's project writes, read by a program just started
  // and calculated. problem: what the reader said.
  std::vector<std::string> ReopenedReport(std::string* problem, std::vector<std::string>* menu = nullptr) {
    const fs::path file = root_ / "work" / "saved.qr8";
    SaveCopy(file);
    CurrentCalc().AbortFlag = 0;
    Document fresh = pristine_;
    const kernel::DocumentScope scope(fresh);
    project::LoadProjectFile(file.string(), problem);
    if (CurrentCalc().AbortFlag) return {"(the saved file is refused: " + *problem + ")"};
    kernel::CalcGearSet();
    std::vector<std::string> report = PrintReport();
    if (menu != nullptr) *menu = ReopenedMenuStates();
    return report;
  }

  // "Load, edit, calculate": the set's file (as opened, or as the last step other than typing
  // left it) read by a program just started, the values the user typed since written into its
  // records in the order typed (an emptied field 0), calculated; its report.
  std::vector<std::string> TypedIntoFileReport(std::string* projectText = nullptr) {
    const auto project = foundation::CurrentProject();
    const std::string dataDir = ProgramState.DataDir;
    const uint8_t path = ProgramState.PathInFileName;
    std::vector<std::string> report;
    {
      CurrentCalc().AbortFlag = 0;
      Document fresh = pristine_;
      const kernel::DocumentScope scope(fresh);
      std::string problem;
      project::LoadProjectFile(base_.string(), &problem);
      if (CurrentCalc().AbortFlag) {
        report = {"(the set's file is refused: " + problem + ")"};
      } else {
        for (const TypedEntry& e : typed_) e.put(Doc(), e.value);
        if (projectText != nullptr) *projectText = project::ProjectFingerprint();
        kernel::CalcGearSet();
        report = PrintReport();
      }
    }
    foundation::CurrentProject() = project;
    ProgramState.DataDir = dataDir;
    ProgramState.PathInFileName = path;
    CurrentCalc().AbortFlag = 0;
    return report;
  }

  // Runs a menu command as a click on its item does.
  void Run(const char* item) {
    ASSERT_TRUE(shell::RunMenuCommand(item)) << item;
    QApplication::processEvents();
  }

  // The user's steps are public: a walk draws them.
 public:
  // --- The user's steps. Each runs its menu command as a click does and answers the forms it
  // opens; what it did is added to history_.

  // The dimensions form: one field typed, OK.
  // The dimensions form: one field typed, then as way says.
  void EditDimension(const QString& edit, const std::string& value, const DimensionsWay& way = {}) {
    FormAnswers answers;
    answers.Next("TForm_qir8geo", [this, edit, value, way, &answers](QWidget* d) {
      // The tooth counts as the form found them: a Calc already stores a count of 0 fitted.
      const auto zBefore = Doc().GearSet.z;
      TypeInto(d, edit, QString::fromStdString(value));
      if (!way.button.empty()) {
        auto* b = d->findChild<QAbstractButton*>(QString::fromStdString(way.button));
        if (b != nullptr && b->isEnabled()) {
          if (way.button == "Button_beff")
            answers.Next("TForm_qir8beff", [this, way](QWidget* f) {
              if (!way.faceWidthButton.empty()) Click(f, QString::fromStdString(way.faceWidthButton));
              if (way.faceWidthCancel)
                Click(f, "Button_cancel");
              else
                Leave(f, "Button_ok", &refused_);
            });
          Click(d, QString::fromStdString(way.button));
        }
      }
      if (way.calc) {
        QPointer<QWidget> guard(d);
        Click(d, "Button_rechnen");
        if (!guard) return;
      }
      if (way.cancel) {
        QTest::keyClick(d, Qt::Key_Escape);
        return;
      }
      const int refused = refused_;
      Leave(d, "Button_ok", &refused_);
      if (refused_ == refused) {
        Typed(DimensionField(edit.toStdString()), FieldAct::kNew);
        FittedToothCounts(zBefore);
        RingShiftShown();
      }
    });
    // A proposal taken changes fields the user did not type: the walk's typed values start again
    // from the file the step leaves.
    typing_ = way.button.empty() || (way.button == "Button_beff" && way.faceWidthButton.empty());
    Step("dimensions " + Field(edit.toStdString()), edit.toStdString() + " " + value + way.Text(), "mi_editabmessungen",
         answers);
    typing_ = false;
  }
  // A form that offers formed values (FormedForms()[form]): each of its fields the deeds name
  // typed as shown, emptied, typed anew or left alone by keys, a nested form's through its button,
  // then OK (or Cancel). What the user typed is kept for "load, edit, calculate".
  void TypeFormedFields(size_t formIndex, const std::vector<FieldDeed>& deeds, bool cancel) {
    const FormedForm& f = FormedForms()[formIndex];
    // Each field typed, what was done, and the value the form holds for it as typed (the form's
    // own reading of the text: the exact value where the text shown was typed again); none where
    // the form does not read the edit itself: the value it stored at OK then.
    struct Done {
      const FormedField* field;
      FieldAct act;
      std::optional<Real> value;
    };
    std::vector<Done> done;
    std::string what;
    auto typeIn = [this, &f, &deeds, &done, &what](QWidget* d, const QString& form) {
      for (const FieldDeed& deed : deeds) {
        const FormedField& field = f.fields[deed.field];
        if (field.form != form) continue;
        auto* edit = d->findChild<QLineEdit*>(field.edit);
        if (deed.act == FieldAct::kAlone || edit == nullptr || !edit->isEnabled() || !edit->isVisible() ||
            edit->isReadOnly()) {
          ++deeds_["left alone"];
          continue;
        }
        const QString shown = edit->text();
        QString text;
        if (deed.act == FieldAct::kEqual) {
          text = shown;
        } else if (deed.act == FieldAct::kEmptied) {
          text = deed.blank ? "" : "0";
        } else {
          bool ok = false;
          double v = shown.trimmed().toDouble(&ok);
          if (!ok || v == 0) v = field.integer ? 3 : 10;
          const Real typed = static_cast<Real>(v) * deed.factor;
          text = field.integer ? QString::number(std::lround(typed))
                               : QString::fromStdString(Num(std::nearbyint(typed * 100) / 100, 2));
        }
        TypeInto(d, field.edit, text);
        const auto* dialog = dynamic_cast<const foundation::qt::FormDialog*>(d);
        bool read = false;
        const Real shownValue = dialog != nullptr ? dialog->Value(edit, &read) : 0;
        const std::optional<Real> value = read ? std::optional<Real>(shownValue) : std::nullopt;
        static const char* const acts[] = {"alone", "as shown", "emptied", "new"};
        what += " " + field.edit.toStdString() + (form == f.form ? "" : " (" + form.toStdString() + ")") + " " +
                acts[static_cast<int>(deed.act)] + " \"" + text.toStdString() + "\"";
        done.push_back({&field, deed.act, value});
      }
    };
    auto answer = [this, &f, &deeds, &done, typeIn, cancel](FormAnswers* answers) {
      return [this, &f, &deeds, &done, typeIn, cancel, answers](QWidget* d) {
        // The tooth counts as the form found them: "b eff" already stores a count of 0 fitted.
        const auto zBefore = Doc().GearSet.z;
        typeIn(d, f.form);
        const bool nested = std::any_of(deeds.begin(), deeds.end(), [&f](const FieldDeed& deed) {
          return deed.act != FieldAct::kAlone && f.fields[deed.field].form == f.nestedForm;
        });
        int refused = refused_;
        if (nested && answers != nullptr) {
          answers->Next(f.nestedForm, [this, &f, typeIn](QWidget* n) {
            typeIn(n, f.nestedForm);
            Leave(n, OkOf(n), &refused_);
          });
          Click(d, f.nestedButton);
        }
        if (cancel) {
          QTest::keyClick(d, Qt::Key_Escape);
          return;
        }
        Leave(d, OkOf(d), &refused_);
        if (refused_ != refused) return;
        if (f.name == "dimensions") {
          FittedToothCounts(zBefore);
          RingShiftShown();
        }
        // OK in the measuring form keeps the sizes as it shows them, k and DM, typed or not: the
        // calculation's proposal of them is switched off, as the user's choice.
        if (f.name == "measuring") {
          for (size_t i = 1; i <= 5; ++i) {
            Typed(f.fields[i - 1], FieldAct::kAlone);
            Typed(MakeField(f.form, "Edit_dm" + QString::number(i), [i](Document& doc) -> Real& { return doc.GearSet.Dm[i]; }),
                  FieldAct::kAlone);
          }
          Typed(MakeField(f.form, "(OK: DM and k as shown)",
                          [](Document& doc) -> auto& { return doc.PairOperatingData.AutoMeasuringSizes; }),
                FieldAct::kAlone);
        }
        // What the user typed, not what the calculation after OK used in its place (a chamfer
        // wider than 0.4 b is rated as 0): the project file keeps what was typed.
        for (const Done& typed : done)
          Typed(*typed.field, typed.act, typed.value.value_or(typed.field->get(Doc())));
      };
    };
    typing_ = true;
    const auto history = [&] { return what.empty() ? std::string(" nothing typed") : what; };
    if (f.name == "carrier") {
      // The carrier's form opens before its drawings: one drawn on the DXF device.
      carrierAnswer_ = answer(nullptr);
      carrierTyped_ = [history, cancel] { return " (typed" + history() + (cancel ? ", Cancel)" : ", OK)"); };
      carrierCancelled_ = cancel;
      Output(f.item, graphics::kDeviceDxf, false);
      carrierCancelled_ = false;
      ++steps_["typed " + f.name];
    } else {
      FormAnswers answers;
      answers.Next(f.form, answer(&answers));
      Step("typed " + f.name, "", f.item.c_str(), answers, false);
      history_ += history() + (cancel ? ", Cancel" : ", OK");
      if (what.empty()) ++deeds_["(form did not open or no field typed)"];
      CheckSet();
    }
    typing_ = false;
  }
  // The dimensions form fits a tooth count left 0 on its OK ("0 = fitted"): the count it shows
  // and stores is kept as typed, as a project file holds it.
  void FittedToothCounts(const kernel::MemberArray<int32_t>& before) {
    for (size_t i = 1; i <= 5; ++i)
      if (before[i] == 0 && Doc().GearSet.z[i] != 0)
        Typed(DimensionField("Edit_z" + std::to_string(i)), FieldAct::kAlone);
  }
  // The dimensions form closes the centre distances of Pe with the ring's profile shift it shows
  // as the user types (the calculation leaves a stored shift within 0.002 mm of closing them): OK
  // stores the shift shown, as the user's.
  void RingShiftShown() { Typed(DimensionField("Edit_x4"), FieldAct::kAlone); }
  // A field the form stored: what the user typed there (emptied: 0), as a project file would
  // hold it; without held, as the document holds it after the form.
  void Typed(const FormedField& field, FieldAct act) { Typed(field, act, field.get(Doc())); }
  void Typed(const FormedField& field, FieldAct act, Real held) {
    const Real value = act == FieldAct::kEmptied ? 0 : held;
    typed_.push_back({field.form.toStdString() + " " + field.edit.toStdString(), value, field.put});
    if (act == FieldAct::kAlone) return;
    ++deeds_[act == FieldAct::kEqual     ? "typed as shown"
             : act == FieldAct::kEmptied ? "emptied"
                                         : "typed anew"];
  }
  // The measuring form: "<" of k and/or of DM, then OK (or Cancel: the project stays as it was).
  // What the form shows at OK is what the project then holds.
  void MeasuringProposals(bool k, bool dm, bool cancel = false) {
    FormAnswers answers;
    std::array<QString, 6> shownK, shownDm;
    answers.Next("TForm_qir8mes", [this, k, dm, cancel, &shownK, &shownDm](QWidget* d) {
      if (k) Click(d, "Button_k");
      if (dm) Click(d, "Button_dm");
      for (int i = 1; i <= 5; ++i) {
        shownK[static_cast<size_t>(i)] = qobject_cast<QLineEdit*>(Child(d, "Edit_k" + QString::number(i)))->text();
        shownDm[static_cast<size_t>(i)] = qobject_cast<QLineEdit*>(Child(d, "Edit_dm" + QString::number(i)))->text();
      }
      if (cancel)
        Click(d, "Button_cancel");
      else
        Leave(d, "Button_ok", &refused_);
    });
    const int refused = refused_;
    const std::string before = project::ProjectInputFingerprint();
    Step("measuring proposals", std::string(k ? "< k, " : "") + (dm ? "< DM, " : "") + (cancel ? "Cancel" : "OK"),
         "mi_editmessen", answers);
    if (cancel && project::ProjectInputFingerprint() != before)
      Found(kind_ + ": Cancel leaves the proposals in the project", FirstDifference(SplitLines(before), SplitLines(project::ProjectInputFingerprint())));
    if (refused_ != refused || cancel) return;
    std::string differ;
    for (size_t i = 1; i <= 5; ++i) {
      const Real held = Doc().GearSet.Dm[i];
      if (std::fabs(shownDm[i].toDouble() - static_cast<double>(held)) > 1e-3 * std::max<double>(1, std::fabs(held)))
        differ += std::string(" DM ") + kernel::MemberNames[i] + " shown " + shownDm[i].toStdString() + ", held " +
                  foundation::DataRealText(held) + ";";
      if (shownK[i].toInt() != static_cast<int>(Doc().GearSet.k[i]))
        differ += std::string(" k ") + kernel::MemberNames[i] + " shown " + shownK[i].toStdString() + ", held " +
                  std::to_string(Doc().GearSet.k[i]) + ";";
    }
    if (!differ.empty()) Found(kind_ + ": the project holds other sizes than the form showed at OK", differ);
  }
  // The strength form: one proposal button (none: empty), then OK. "Input K,Y,Z" asks its method
  // and pages: the method kept, the first page left with OK, the factors as they stand.
  void StrengthProposal(const QString& button) {
    FormAnswers answers;
    std::string what;
    if (Doc().PairWorkData.CalcMethodCode == 3) {
      what = "Input K,Y,Z pages, OK";
      dialogs_.choices.push_back(3);
      answers.Next("", [this](QWidget* d) { Leave(d, OkOf(d), &refused_); });
    } else {
      what = button.isEmpty() ? std::string("OK") : "< " + button.toStdString() + ", OK";
      answers.Next("TForm_qir8fs0", [this, button, &answers](QWidget* d) {
        QWidget* b = button.isEmpty() ? nullptr : d->findChild<QWidget*>(button);
        if (b != nullptr && b->isVisible()) {
          // The viscosity button opens its converter: taken with OK.
          if (button == "Button_viskox")
            answers.Next("TForm_viskot", [this](QWidget* v) { Leave(v, "Button_ok", &refused_); });
          Click(d, button);
        }
        Leave(d, "Button_ok", &refused_);
      });
    }
    Step("strength proposals", what, "mi_editfestigkeit", answers);
    dialogs_.choices.clear();
  }
  // The strength form's own method list: method 1..4 chosen there, OK ("Input K,Y,Z" is chosen
  // in the one-page form, which then closes; its pages open the next time).
  void StrengthFormMethod(int method) {
    if (Doc().PairWorkData.CalcMethodCode == 3) return StrengthProposal("");
    FormAnswers answers;
    answers.Next("TForm_qir8fs0", [this, method](QWidget* d) {
      ChooseIndex(d, "ComboBox_rfcode", method - 1);
      Leave(d, "Button_ok", &refused_);
    });
    Step("strength form method", "method " + std::to_string(method), "mi_editfestigkeit", answers);
  }
  // The strength method form: method 1..4, "Input fsh ?", "Input fma ?", ZNT and YNT typed.
  void StrengthMethod(int method, bool fsh, bool fma, bool life) {
    FormAnswers answers;
    answers.Next("TForm_qir5con3", [this, method, fsh, fma, life](QWidget* d) {
      ChooseIndex(d, "ComboBox_rfcode", method - 1);
      auto tick = [d](const char* name, bool on) {
        auto* box = d->findChild<QAbstractButton*>(name);
        if (box != nullptr && box->isChecked() != on) Click(d, name);
      };
      tick("CheckBox_Jainputfsh", fsh);
      tick("CheckBox_jainputfma", fma);
      Click(d, life ? "RadioGroup_lnt2" : "RadioGroup_lnt1");
      Leave(d, "Button_ok", &refused_);
    });
    const std::string what = "method " + std::to_string(method) + (fsh ? ", fsh typed" : "") +
                             (fma ? ", fma typed" : "") + (life ? ", ZNT YNT typed" : "");
    Step("strength method", what, "mi_editberechnungsmethodefestigkeit", answers);
  }
  // The geometry method form: DM and k proposed or typed, KAH and KAF typed or taken from the load
  // spectrum (switched to typed after views, the set keeps the factors it had before them).
  void GeometryMethod(bool proposed, bool kaFromSpectrum) {
    FormAnswers answers;
    answers.Next("TForm_qir5con2", [this, proposed, kaFromSpectrum](QWidget* d) {
      Click(d, proposed ? "RadioGroup_mess2" : "RadioGroup_mess1");
      Click(d, kaFromSpectrum ? "RadioGroup_ka2" : "RadioGroup_ka1");
      Leave(d, "Button_ok", &refused_);
    });
    const std::string what = std::string(proposed ? "DM and k proposed" : "DM and k typed") +
                             (kaFromSpectrum ? ", KA of the load spectrum" : ", KA typed");
    Step("geometry method", what, "mi_editberechnungsmethodeabmessungen", answers);
  }
  // The wishes of the pre-dimensioning form typed (zh 0: as the form proposes).
  struct Wishes {
    int zh = 0;
    Real i0i = 0, i0e = 0;
    int n = 0, p = 0;
    std::string Text() const {
      if (zh == 0) return "as proposed";
      std::string t = "zH " + std::to_string(zh) + ", i0i " + Num(i0i, 1) + ", i0e " + Num(i0e, 1);
      if (n > 0) t += ", n " + std::to_string(n) + ", P " + std::to_string(p);
      return t;
    }
    void Type(QWidget* d) const {
      if (zh == 0) return;
      if (n > 0) Click(d, "RadioGroup_npt2");
      TypeInto(d, "Edit_zh", QString::number(zh));
      TypeInto(d, "Edit_i0i", QString::fromStdString(Num(i0i, 1)));
      TypeInto(d, "Edit_i0e", QString::fromStdString(Num(i0e, 1)));
      if (n > 0) {
        TypeInto(d, "Edit_nantr", QString::number(n));
        TypeInto(d, "Edit_Pantr", QString::number(p));
      }
    }
  };
  // Edit > Pre-dimensioning with wishes (the old input overwritten), then the dimensions form it
  // opens cancelled or left with OK.
  void PreDimensioning(const Wishes& wishes, bool cancelDimensions) {
    FormAnswers answers;
    dialogs_.yesNo.push_back('J');  // "Overwrite old input?"
    answers.Next("TForm_qir8vor", [this, wishes](QWidget* d) {
      wishes.Type(d);
      Leave(d, "Button_ok", &refused_);
    });
    answers.Next("TForm_qir8geo", [this, cancelDimensions](QWidget* d) {
      if (cancelDimensions)
        QTest::keyClick(d, Qt::Key_Escape);
      else
        Leave(d, "Button_ok", &refused_);
    });
    Step("pre-dimensioning", wishes.Text() + (cancelDimensions ? ", dimensions Cancel" : ", dimensions OK"),
         "mi_editPreDimensioning", answers);
    dialogs_.yesNo.clear();
  }
  // File > New (the project shown not saved): the pre-dimensioning form with wishes, then the
  // input chain with OK up to the form cancelled (kNewChain: none).
  static constexpr int kNewChain = 9;
  void FileNew(const Wishes& wishes, int cancelAt) {
    static const char* const chain[] = {"TForm_qir8vor", "TForm_qir8text", "TForm_qir8antr",
                                        "TForm_qir8prof", "TForm_qir8geo",  "TForm_qir8wst",
                                        "TForm_qir8qual", "TForm_qir8mes",  "TForm_qir8fs0"};
    FormAnswers answers;
    dialogs_.yesNo.push_back('N');  // "Save file (...) ?": No; "Discard previous input data ?": Yes
    dialogs_.yesNo.push_back('J');
    for (int k = 0; k <= std::min(cancelAt, kNewChain - 1); ++k) {
      const bool cancel = k == cancelAt;
      answers.Next(QString(), [this, cancel, k, wishes](QWidget* d) {
        if (cancel) {
          QTest::keyClick(d, Qt::Key_Escape);
          return;
        }
        if (k == 0) wishes.Type(d);
        Leave(d, OkOf(d), &refused_);
      });
    }
    Step("File > New",
         wishes.Text() + (cancelAt < kNewChain ? std::string(", Cancel in ") + chain[cancelAt] : ", every form OK"),
         "mi_fileNew", answers);
    dialogs_.yesNo.clear();
  }
  // A view of the View menu on the project as a save has just left it: it must leave the
  // project unmarked and what a save writes as it was, whatever mesh it looked at.
  void View(const std::string& item) {
    foundation::CurrentProject().ModifiedFlag = 0;
    const std::string before = project::ProjectFingerprint();
    FormAnswers answers;
    graphics::GraphWindowState.DisplayList.Clear();
    const size_t notices = dialogs_.messages.size();
    Step("view", item, item.c_str(), answers, false);
    std::vector<std::string> shown;
    for (const std::string& form : answers.unexpected) shown.push_back("form " + form + " opened");
    const auto& list = graphics::GraphWindowState.DisplayList;
    for (size_t i = 0; i < list.size(); ++i) shown.push_back(list.RecordText(i));
    for (size_t i = notices; i < dialogs_.messages.size(); ++i) shown.push_back("notice: " + dialogs_.messages[i].text);
    const bool marked = shell::ProjectModified();
    const std::string after = project::ProjectFingerprint();
    if (marked || after != before) {
      std::string changed;
      std::istringstream a(before), b(after);
      std::string x, y;
      for (int line = 1;; ++line) {
        const bool ha = static_cast<bool>(std::getline(a, x)), hb = static_cast<bool>(std::getline(b, y));
        if (!ha && !hb) break;
        if (x != y) changed += " project text line " + std::to_string(line) + " \"" + x + "\" -> \"" + y + "\";";
      }
      Found("view: marks the project", std::string(marked ? " marks it;" : " leaves it unmarked;") + changed);
    }
    foundation::CurrentProject().ModifiedFlag = 0;
    const std::vector<std::string> fresh = FreshLook(item.c_str());
    if (shown != fresh)
      Found("view: shows otherwise than made fresh from the saved file", item + " " + FirstDifference(shown, fresh));
    foundation::CurrentProject().ModifiedFlag = 0;
    CurrentCalc().AbortFlag = 0;
    CheckSet();
  }
  // CAD > Gear wheels > member (or STL > H): the gear-drawing settings form, "< max" of xe clicked
  // when asked, left with OK; the wheel drawn on the DXF device or written as a solid (the helix
  // question answered Yes). Then the views of the mesh against the saved file.
  void GearWheel(int member, bool stl, bool shiftMax, int mesh) {
    static const char* const items[] = {"", "mi_cadzahnradsi", "mi_cadzahnradpi", "mi_cadzahnradPe",
                                        "mi_cadzahnradH", "mi_cadzahnradSe"};
    Output(stl ? "mi_stlH" : items[member], graphics::kDeviceDxf, shiftMax);
    CheckMeshViews(mesh);
  }
  // A drawing of one member of the CAD menu on the DXF device, or a solid of the STL menu. Then the
  // views of the mesh against the saved file.
  void MemberOutput(const std::string& item, bool, int mesh) {
    Output(item, graphics::kDeviceDxf, false);
    CheckMeshViews(mesh);
  }
  // Edit > Roller bearing > Database of a planet: the bearing type, the table's record typed in
  // its browser, the number of bearings and their configuration chosen, the life question answered
  // Yes; or Reset of the planet's choice.
  void BearingPick(int planet, int type, int record, int count, int arrangement) {
    FormAnswers answers;
    dialogs_.choices.assign({type, count, arrangement});
    dialogs_.yesNo.assign({'J'});
    answers.Next("Tdbf4", [this, record](QWidget* d) {
      TypeInto(d, "Edit_recno", QString::number(record));
      Leave(d, "Button_ok", &refused_);
    });
    Step("bearing pick",
         std::string(planet == 1 ? "Pi" : "Pe") + ", type " + std::to_string(type) + ", record " +
             std::to_string(record) + ", " + std::to_string(count) + " per planet",
         planet == 1 ? "mi_editwaelzdatenbankPi" : "mi_editwaelzdatenbankpe", answers);
    dialogs_.choices.clear();
    dialogs_.yesNo.clear();
  }
  void BearingReset(int planet) {
    FormAnswers answers;
    dialogs_.yesNo.assign({'J'});
    Step("bearing reset", planet == 1 ? "Pi" : "Pe", planet == 1 ? "mi_editwaelzResetPi" : "mi_editwaelzresetPe",
         answers);
    dialogs_.yesNo.clear();
  }
  // CAD > Settings: the tooth-graphics settings form, "<" clicked when asked (the values proposed
  // for the current mesh), left with OK.
  void CadSettings(bool proposed) {
    FormAnswers answers;
    answers.Next("TForm_qir1conf", [this, proposed](QWidget* d) {
      if (proposed) Click(d, "Button_reset");
      Leave(d, "Button_ok", &refused_);
    });
    Step("CAD > Settings", proposed ? "<, OK" : "OK", "mi_cadconfig", answers);
  }
  // Edit > Input/Output: a preset ("1", "2", "3" the power sharing Input + Control, "4", "R") or
  // an item of one of its radio groups clicked, "Calc. n, np" when asked, then OK or Cancel (the
  // presets and "Calc. n, np" store the form; a Cancel puts back what they stored).
  void DriveForm(const std::string& button, bool update, bool cancel) {
    FormAnswers answers;
    answers.Next("TForm_qir8antr", [this, button, update, cancel](QWidget* d) {
      auto* b = d->findChild<QAbstractButton*>(QString::fromStdString(button));
      if (b != nullptr && b->isEnabled() && b->isVisible()) Click(d, QString::fromStdString(button));
      if (update) Click(d, "Button_update");
      if (cancel)
        Click(d, "Button_cancel");
      else
        Leave(d, "Button_ok", &refused_);
    });
    Step("drive form", button + (update ? ", Calc. n, np" : "") + (cancel ? ", Cancel" : ", OK"), "mi_editAntrieb",
         answers);
  }
  // Edit > Load spectrum > Table: one item of its View menu (the logarithmic load cycles, the
  // rows' errors), then OK or Cancel. The error view's message list is left with "Continue...".
  void SpectrumTable(const std::string& view, bool cancel) {
    FormAnswers answers;
    answers.Next("TForm_qirlk1", [this, view, cancel, &answers](QWidget* d) {
      QAction* action = d->findChild<QAction*>(QString::fromStdString(view));
      if (action != nullptr && action->isEnabled()) action->trigger();  // the item clicked in its menu
      if (cancel) {
        Click(d, "Button_cancel");
        return;
      }
      // A table of load steps taken asks the row of the life table next: the row kept, OK.
      if (Doc().PairOperatingData.LoadSpectrumCount > 0)
        answers.Next("Tdbf4", [this](QWidget* b) { Leave(b, "Button_ok", &refused_); });
      Leave(d, "Button_ok", &refused_);
    });
    const std::string before = project::ProjectFingerprint();
    Step("load spectrum table", view + (cancel ? ", Cancel" : ", OK"), "mi_editlastkollektivtabelle", answers, false);
    // Cancel leaves the project as it was, whatever the form's views showed.
    if (cancel && project::ProjectFingerprint() != before)
      Found("load spectrum table: Cancel changes the project",
            view + ": " + FirstDifference(SplitLines(before), SplitLines(project::ProjectFingerprint())));
    CheckSet();
  }
  // Edit > Load spectrum > Standard: its list form, "Error Messages" clicked when asked (and
  // shown), then OK or Cancel.
  void SpectrumList(bool errors, bool cancel) {
    FormAnswers answers;
    answers.Next("TForm_einarray", [this, errors, cancel, &answers](QWidget* d) {
      auto* b = d->findChild<QAbstractButton*>("Button_error");
      if (errors && b != nullptr && b->isVisible()) Click(d, "Button_error");
      if (cancel) {
        Click(d, "Button_cancel");
        return;
      }
      // A list of load steps taken asks the row of the life table next: the row kept, OK.
      if (Doc().PairOperatingData.LoadSpectrumCount > 0)
        answers.Next("Tdbf4", [this](QWidget* t) { Leave(t, "Button_ok", &refused_); });
      Leave(d, "Button_ok", &refused_);
    });
    Step("load spectrum standard", std::string(errors ? "Error Messages, " : "") + (cancel ? "Cancel" : "OK"),
         "mi_editlastkollektivstandard", answers);
  }
  // File > Save: the project written where it was read from (one not saved yet: under the name
  // typed in the save dialog, a file not there before), no question asked, the mark cleared; the
  // file holds what a save of the same project anywhere else holds.
  void Save() {
    const bool named = !foundation::CurrentProject().CurrentFileName.empty();
    const fs::path typed = root_ / "data" / "walknew.qr8";
    if (!named) {
      fs::remove(typed);
      dialogs_.texts.push_back({true, typed.string()});
    }
    const std::string expected = SavedBytes();
    const size_t questions = dialogs_.questions.size();
    const fs::path before = foundation::CurrentProject().StampedPath;
    const FileIdentity old = IdentityOf(before);
    FormAnswers answers;
    Step("File > Save", named ? "under its name" : "under a name typed", "mi_FileSave", answers, false);
    dialogs_.texts.clear();
    std::string asked;
    for (size_t i = questions + (named ? 0 : 1); i < dialogs_.questions.size(); ++i)
      asked += " \"" + dialogs_.questions[i] + "\"";
    const fs::path written = foundation::CurrentProject().StampedPath;
    if (!asked.empty()) Found("File > Save: asks", asked);
    if (foundation::CurrentProject().ModifiedFlag != 0) Found("File > Save: leaves the project marked", written.string());
    if (written.empty() || !fs::exists(written) || (!named && written != typed) ||
        (named && written == before && old.present && IdentityOf(written) == old)) {
      Found("File > Save: writes no file", "the project's file: \"" + written.string() + "\"");
    } else {
      const std::string bytes = qir8::testing::ReadFileBytes(written.string());
      if (bytes != expected)
        Found("File > Save: the file written is not the project's text",
              FirstDifference(qir8::testing::SplitCrLf(expected), qir8::testing::SplitCrLf(bytes)));
    }
    CheckSet();
  }
  // A file as written: its inode (a save that replaces the file gives a new one) and time.
  struct FileIdentity {
    bool present = false;
    ino_t inode = 0;
    timespec time{};
    bool operator==(const FileIdentity& o) const {
      return present == o.present && inode == o.inode && time.tv_sec == o.time.tv_sec && time.tv_nsec == o.time.tv_nsec;
    }
  };
  static FileIdentity IdentityOf(const fs::path& file) {
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0) return {};
    return {true, st.st_ino, st.st_mtim};
  }
  // What a save of the window's project writes (to a file of the walk's own; the project's name,
  // folder and mark kept).
  std::string SavedBytes() {
    const fs::path file = root_ / "work" / "compare.qr8";
    const uint8_t abort = CurrentCalc().AbortFlag;
    SaveCopy(file);
    CurrentCalc().AbortFlag = abort;
    std::string bytes = fs::exists(file) ? qir8::testing::ReadFileBytes(file.string()) : std::string("(none written)");
    fs::remove(file);
    return bytes;
  }
  // The safety diagram and the geometry sheet of the mesh as the window shows them equal those
  // made fresh from the file a save writes (the message tables the report's, the gear names the
  // mesh's), apart from the settings the wheel form and the solids' check keep for the next wheel
  // drawing (point count, diameters drawn, root curve, bore, holes).
  void CheckMeshViews(int mesh) {
    static const char* const safety[] = {"", "mi_viewsicherheitSiPi", "mi_viewsicherheitPiPe",
                                         "mi_viewsicherheitPeH", "mi_viewsicherheitSePe"};
    static const char* const sheets[] = {"", "mi_viewabmessungenSPi", "mi_abmessungenPiPe",
                                         "mi_viewabmessungenPeH", "mi_viewabmessungenSePe"};
    if (CurrentCalc().FatalFlag) return;
    for (const char* item : {safety[mesh], sheets[mesh]}) {
      const std::vector<std::string> shown = Look(item);
      const std::vector<std::string> fresh = FreshLook(item);
      if (shown != fresh)
        Found(kind_ + ": a view shows otherwise than made fresh from the saved file",
              std::string(item) + " " + FirstDifference(shown, fresh));
    }
    CurrentCalc().AbortFlag = 0;
  }
  // The records the window's drawing holds after the view, then the notices it gave.
  std::vector<std::string> Look(const char* item) {
    graphics::GraphWindowState.DisplayList.Clear();
    const size_t shown = dialogs_.messages.size();
    const uint8_t modified = foundation::CurrentProject().ModifiedFlag;
    CurrentCalc().AbortFlag = 0;
    // A form the view opens (the messages of a set the calculation stopped) is closed and named.
    FormAnswers answers;
    shell::RunMenuCommand(item);
    QApplication::processEvents();
    answers.Clear();
    foundation::CurrentProject().ModifiedFlag = modified;
    const auto& list = graphics::GraphWindowState.DisplayList;
    std::vector<std::string> out;
    for (const std::string& form : answers.unexpected) out.push_back("form " + form + " opened");
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.RecordText(i));
    for (size_t i = shown; i < dialogs_.messages.size(); ++i) out.push_back("notice: " + dialogs_.messages[i].text);
    return out;
  }
  // What make() gives in a program just started that opened the file a save of the window's
  // project writes, under the window's file name, and nothing else of the window; refused(the
  // reader's words) where that file is refused.
  template <class Result>
  Result InFreshProgram(const std::function<Result()>& make,
                        const std::function<Result(const std::string&)>& refused) {
    const auto project = foundation::CurrentProject();
    const std::string dataDir = ProgramState.DataDir;
    const uint8_t path = ProgramState.PathInFileName;
    const auto backToWindow = [&] {
      foundation::CurrentProject() = project;
      ProgramState.DataDir = dataDir;
      ProgramState.PathInFileName = path;
    };
    const fs::path file = root_ / "work" / "saved.qr8";
    SaveCopy(file);
    Document fresh = pristine_;
    Result result;
    {
      const kernel::DocumentScope scope(fresh);
      std::string problem;
      project::LoadProjectFile(file.string(), &problem);
      if (CurrentCalc().AbortFlag) {
        result = refused(problem);
      } else {
        kernel::CalcGearSet();
        backToWindow();
        result = make();
      }
    }
    backToWindow();
    CurrentCalc().AbortFlag = 0;
    return result;
  }
  // The view made fresh from the saved file.
  std::vector<std::string> FreshLook(const char* item) {
    return InFreshProgram<std::vector<std::string>>(
        [&] { return Look(item); },
        [](const std::string& problem) { return std::vector<std::string>{"(the saved file is refused: " + problem + ")"}; });
  }
  // The items of the window's menu as the user sees them: caption, enabled, visible (the recent
  // files aside: they are the session's, not the project's).
  std::vector<std::string> MenuStates() {
    std::vector<std::string> out;
    for (const auto& table : shell::MainMenuTables())
      for (const shell::MenuRow& row : table) {
        const std::string name = row.objectName;
        if (row.kind != shell::MenuKind::Item) continue;
        if (name.size() == 8 && name.rfind("mi_file", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[7])))
          continue;
        const QAction* action = window_->Action(QString::fromStdString(name));
        const shell::MenuItemState& state = shell::MenuItem(name);
        const std::string caption = action != nullptr ? action->text().toStdString() : state.caption;
        const bool enabled = action != nullptr ? action->isEnabled() : state.enabled;
        const bool visible = action != nullptr ? action->isVisible() : state.visible;
        out.push_back(name + " \"" + caption + "\"" + (enabled ? "" : " disabled") + (visible ? "" : " hidden"));
      }
    return out;
  }
  // The menu as the program brings it up to date after opening the set (the current document is
  // the reopened one); the window's own menu is put back after.
  std::vector<std::string> ReopenedMenuStates() {
    const std::map<std::string, shell::MenuItemState> kept = shell::MenuState();
    shell::UpdateMenuState();
    std::vector<std::string> out = MenuStates();
    shell::MenuState() = kept;
    if (shell::MainWindowHooks.MenuChanged) shell::MainWindowHooks.MenuChanged();
    return out;
  }
  // A view of the View menu drawn by lot against the same view made fresh from the saved file.
  void LookAtOneView() {
    if (rng_ == nullptr || views_.empty()) return;
    const std::string item = views_[static_cast<size_t>((*rng_)() % views_.size())];
    ++looks_;
    const std::vector<std::string> shown = Look(item.c_str());
    const std::vector<std::string> fresh = FreshLook(item.c_str());
    if (shown != fresh)
      Found(kind_ + ": a view shows otherwise than made fresh from the saved file",
            item + " " + FirstDifference(shown, fresh));
    CurrentCalc().AbortFlag = 0;
  }

  // Runs an item of the CAD or STL menu on device (CAD items: the device choice answered with it;
  // the STL items write solids), the gear-drawing settings form, where the item opens it, left with
  // OK after "< max" of xe when asked, the helix question answered Yes; returns what it left.
  OutputLeft RunOutput(const std::string& item, uint16_t device, bool shiftMax, FormAnswers& answers) {
    graphics::CadState.CadDevice = device;
    // The carrier's drawings and solids ask their carrier's form first: taken with OK (made fresh
    // after the window's form was cancelled: cancelled as well).
    if (item.find("arrier") != std::string::npos || item.rfind("mi_stlc", 0) == 0)
      answers.Next("TForm_qir8carr", carrierAnswer_ ? std::exchange(carrierAnswer_, nullptr)
                                                    : FormAnswers::Answer([this](QWidget* d) {
                                                        if (carrierCancelled_)
                                                          QTest::keyClick(d, Qt::Key_Escape);
                                                        else
                                                          Leave(d, OkOf(d), &refused_);
                                                      }));
    if (OpensWheelSettings(item))
      answers.Next("TForm_qirconf", [this, shiftMax](QWidget* d) {
        if (shiftMax) Click(d, "Button_xemax");
        Leave(d, "Button_ok", &refused_);
      });
    dialogs_.choices.clear();
    dialogs_.yesNo.assign({'J'});
    graphics::GraphWindowState.DisplayList.Clear();
    const size_t notices = dialogs_.messages.size();
    const std::vector<fs::path> folders = {root_ / "work", graphics::UserBlockDir()};
    const Listing before = ListFiles(folders);
    CurrentCalc().AbortFlag = 0;
    shell::RunMenuCommand(item);
    QApplication::processEvents();
    dialogs_.yesNo.clear();
    OutputLeft left;
    for (const auto& [path, stamp] : ListFiles(folders)) {
      const auto old = before.find(path);
      if (old != before.end() && old->second == stamp) continue;
      left.files[fs::path(path).filename().string()] = qir8::testing::ReadFileBytes(path);
      fs::remove(path);
    }
    if (device == graphics::kDeviceScreen && item.rfind("mi_stl", 0) != 0) {
      const auto& list = graphics::GraphWindowState.DisplayList;
      for (size_t i = 0; i < list.size(); ++i) left.shown.push_back(list.RecordText(i));
    }
    for (size_t i = notices; i < dialogs_.messages.size(); ++i) left.shown.push_back("notice: " + dialogs_.messages[i].text);
    return left;
  }
  // A drawing or solid of the CAD or STL menu: what it wrote equals what the same item writes in a
  // program just started on the file a save then writes (the drawing settings the step keeps put
  // back); no solid of a member whose teeth cannot be formed; the DXF files kept for the check
  // of their sheets at the end.
  void Output(const std::string& item, uint16_t device, bool shiftMax) {
    static const char* const deviceNames[] = {"", "DXF", "IGES", "screen", "plot program", "TXT", "STL"};
    const bool stl = item.rfind("mi_stl", 0) == 0;
    const std::string kind = stl ? "STL menu" : OpensWheelSettings(item) ? "CAD > Gear wheels" : "CAD menu";
    const std::string what = item + (stl ? std::string() : std::string(" on ") + deviceNames[device]) +
                             (OpensWheelSettings(item) ? (shiftMax ? ", < max, OK" : ", OK") : "");
    kind_ = kind;
    const std::string before = project::ProjectFingerprint();
    FormAnswers answers;
    const OutputLeft left = RunOutput(item, device, shiftMax, answers);
    for (const std::string& u : answers.unexpected) ++steps_["(form " + u + " unexpected in " + kind + " " + what + ", closed)"];
    answers.Clear();
    ++steps_[kind];
    ++devices_[stl ? "STL" : deviceNames[device]];
    if (project::ProjectFingerprint() != before) {
      ++changed_[kind];
      if (!typing_) rebase_ = true;
    }
    history_ += " | " + kind + ": " + what;
    if (carrierTyped_) history_ += std::exchange(carrierTyped_, nullptr)();
    CurrentCalc().AbortFlag = 0;
    const OutputLeft fresh = FreshOutput(item, device, shiftMax);
    if (!(left == fresh)) Found(kind + ": writes otherwise than made fresh from the saved file", what + " " + OutputDifference(left, fresh));
    const int member = OutputMember(item);
    for (const auto& [name, bytes] : left.files) {
      const std::string ext = fs::path(name).extension().string();
      if (ext == ".stl" && member != 0) {
        const std::string reason = UnformedReason(member);
        if (!reason.empty()) Found(kind + ": a solid written of a member without teeth", what + ": " + reason);
        // And as the set's report says it, apart from the mesh the drawing calculates: a tooth
        // without thickness, or a top land below 0 where the set's nominal one is (the solid is the
        // nominal tooth; a top land lost only at an extreme of the tolerance leaves it its tip).
        const std::string named = std::string("(") + kernel::MemberNames[static_cast<size_t>(member)] + ")";
        const auto k = static_cast<size_t>(member);
        const bool tipLost = std::min(Doc().GearSet.sat[k], Doc().GearSet.san[k]) < 0;
        for (const std::string& line : ReportOf(Doc(), false))
          if ((line.find("sn <= 0 " + named) != std::string::npos ||
               (tipLost && line.find("top land < 0 " + named) != std::string::npos)) &&
              line.find("Error") != std::string::npos) {
            Found(kind + ": a solid written of a member the report gives no teeth", what + ": " + line);
            break;
          }
      }
      // A solid (the STL menu's, a gear wheel's on the STL device; the other drawings there are
      // walls standing on their lines) read back on its own: closed, every facet turned outward,
      // a volume.
      if (ext == ".stl" && (stl || OpensWheelSettings(item))) {
        const fs::path copy = root_ / "work" / "walk-check.stl";
        std::ofstream(copy, std::ios::binary) << bytes;
        const graphics::testing::StlMesh mesh = graphics::testing::ReadBinaryStl(copy.string());
        const double volume = graphics::testing::SignedVolume(mesh);
        if (!graphics::testing::EveryEdgeHasItsMate(mesh) || !(volume > 0))
          Found(kind + ": a solid written that is not closed or not turned outward",
                what + ": " + name + ", " + std::to_string(mesh.facets.size()) + " facets, volume " +
                    std::to_string(volume) + " mm3");
        fs::remove(copy);
      }
      if (ext == ".dxf" && keepDxf_ && keptDxf_ < kKeptDxf) {
        const fs::path kept = KeptDxfFolder() / (std::to_string(++keptDxf_) + "-" + item + ".dxf");
        std::ofstream(kept, std::ios::binary) << bytes;
        keptHistory_[kept.filename().string()] = setName_ + " (seed " + std::to_string(seed_) + "): " + history_;
      }
    }
    if (!left.files.empty() || !left.shown.empty()) ++wrote_[kind];
    CheckSet();
  }
  OutputLeft FreshOutput(const std::string& item, uint16_t device, bool shiftMax) {
    return InFreshProgram<OutputLeft>(
        [&] {
          FormAnswers answers;
          return RunOutput(item, device, shiftMax, answers);
        },
        [](const std::string& problem) { return OutputLeft{{}, {"(the saved file is refused: " + problem + ")"}}; });
  }
  static std::string OutputDifference(const OutputLeft& a, const OutputLeft& b) {
    std::string names;
    for (const auto& [name, bytes] : a.files) names += " " + name;
    for (const std::string& line : a.shown)
      if (line.rfind("notice: ", 0) == 0) names += " (" + line + ")";
    names += " /";
    for (const auto& [name, bytes] : b.files) names += " " + name;
    for (const std::string& line : b.shown)
      if (line.rfind("notice: ", 0) == 0) names += " (" + line + ")";
    for (const auto& [name, bytes] : a.files) {
      const auto other = b.files.find(name);
      if (other == b.files.end()) return "files" + names;
      if (other->second != bytes)
        return name + " " + FirstDifference(qir8::testing::SplitCrLf(bytes), qir8::testing::SplitCrLf(other->second));
    }
    if (a.files.size() != b.files.size()) return "files" + names;
    return FirstDifference(a.shown, b.shown);
  }
  // Why the teeth of member cannot be formed, as its wheel's mesh is calculated for it.
  std::string UnformedReason(int member) {
    Document copy = Doc();
    const kernel::DocumentScope scope(copy);
    const int mesh = kWheelMesh[member];
    shell::PrepareMesh(mesh);
    CurrentCalc().AbortFlag = 0;
    return kernel::PairGearUnformedReason(kernel::MemberSideInMesh(mesh, member));
  }
  fs::path KeptDxfFolder() const {
    const fs::path folder = fs::path(QIR8_ARTEFACT_DIR) / keptFolder_;
    fs::create_directories(folder);
    return folder;
  }
  // Keeps the DXF drawings of the walk in the artefacts' folder of that name (emptied first).
  void KeepDrawingsIn(const std::string& name) {
    keptFolder_ = name;
    keepDxf_ = true;
    fs::remove_all(KeptDxfFolder());
  }
  // Every kept DXF drawing read by ezdxf: nothing drawn outside its sheet ($LIMMIN, $LIMMAX),
  // nothing the audit finds.
  void CheckKeptDrawings() {
    if (keptDxf_ == 0) return;
    if (!qir8::testing::ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
    int status = 0;
    const std::string out = qir8::testing::RunCommand(
        "cd '" + KeptDxfFolder().string() + "' && /usr/bin/python3 " QIR8_SOURCE_DIR
        "/tests/support/fixtures/view_geometry.py *.dxf 2>&1 | grep -E '^(FILE|OUTSIDE|ERROR|FIX|BADNUMBER|Traceback)'",
        &status);
    std::istringstream lines(out);
    std::string line, file;
    int files = 0;
    while (std::getline(lines, line)) {
      if (line.rfind("FILE ", 0) == 0) {
        file = line.substr(5);
        ++files;
        continue;
      }
      ++failures_["a drawing leaves its sheet or fails the reader's audit"];
      const std::string what = "a drawing leaves its sheet or fails the reader's audit";
      if (!firstFailure_.count(what)) firstFailure_[what] = file + ": " + line + "\n    " + keptHistory_[file];
    }
    std::printf("  %d DXF drawings read back (%d kept)\n", files, keptDxf_);
    EXPECT_EQ(files, keptDxf_) << out;
  }
  // Opens a project file as File > Open does (a copy named .qr8 in the data folder).
  bool Open(const fs::path& set) {
    setName_ = set.lexically_relative(QIR8_SOURCE_DIR).generic_string();
    const fs::path copy = root_ / "data" / (set.stem().string() + ".qr8");
    fs::copy_file(set, copy, fs::copy_options::overwrite_existing);
    foundation::CurrentProject().ModifiedFlag = 0;
    dialogs_.yesNo.clear();
    history_ = "open " + setName_;
    typed_.clear();
    rebase_ = false;
    base_ = set;
    return shell::OpenProjectPath(copy.string());
  }

  // Runs a step's command with its answers, counts it and checks the set after it.
  void Step(const std::string& kind, const std::string& what, const char* item, FormAnswers& answers,
            bool check = true) {
    kind_ = kind;
    const std::string before = project::ProjectFingerprint();
    const int refused = refused_;
    Run(item);
    // A view of a set the calculation stopped shows its messages in a text window instead.
    for (const std::string& u : answers.unexpected)
      ++steps_[kind == "view" && u == "TForm_showtextfile" ? "view: messages shown instead (closed)"
                                                             : "(form " + u + " unexpected in " + kind + " " + what + ", closed)"];
    for (const std::string& u : answers.wrong) ++steps_["(form " + u + ")"];
    // A form that refused its entry was cancelled: the forms after it do not open.
    if (answers.Left() > 0 && refused_ == refused) ++steps_["(" + kind + ": a form did not open)"];
    answers.Clear();
    ++steps_[kind];
    if (project::ProjectFingerprint() != before) {
      ++changed_[kind];
      if (!typing_) rebase_ = true;
    }
    history_ += " | " + kind + ": " + what;
    CurrentCalc().AbortFlag = 0;
    if (check) CheckSet();
  }
  // What the window shows against the saved file reopened and against one calculation more.
  void CheckSet() {
    const std::vector<std::string> menu = MenuStates();
    const std::vector<std::string> shown = ReportOf(Doc(), false);
    std::string problem;
    std::vector<std::string> reopenedMenu;
    const std::vector<std::string> reopened = ReopenedReport(&problem, &reopenedMenu);
    if (reopened != shown)
      Found(kind_ + ": the reopened saved file reports otherwise", Difference(shown, reopened));
    // The set's file loaded afresh, what the user typed since written into its records as a
    // project file holds it, calculated: the window's report. A step other than typing that
    // changed the project starts the typed values again from the file it leaves.
    if (!rebase_ && !typed_.empty()) {
      ++typedCompared_;
      const std::string windowText = project::ProjectFingerprint();
      std::string typedText;
      const std::vector<std::string> typed = TypedIntoFileReport(&typedText);
      if (typed != shown) {
        std::string values = "\n    project text: " + FirstDifference(SplitLines(windowText), SplitLines(typedText)) + "\n   ";
        for (const TypedEntry& e : typed_) values += " " + e.key + " = " + foundation::DataRealText(e.value) + ";";
        Found(kind_ + ": load, edit, calculate of what was typed reports otherwise",
              Difference(shown, typed) + "\n    typed into " + base_.filename().string() + ":" + values);
        rebase_ = true;
      }
    }
    if (rebase_) {
      rebase_ = false;
      typed_.clear();
      base_ = root_ / "work" / "base.qr8";
      fs::copy_file(root_ / "work" / "saved.qr8", base_, fs::copy_options::overwrite_existing);
    }
    if (menu != reopenedMenu && !reopenedMenu.empty())
      Found(kind_ + ": the menu shows otherwise than after reopening", FirstDifference(menu, reopenedMenu));
    const std::vector<std::string> again = ReportOf(Doc(), true);
    if (again != shown) Found(kind_ + ": calculating again changes the report", Difference(shown, again));
    // After a finding the walk goes on from the saved file opened in a program started again, so
    // that what one step left stale is not counted again at every later step.
    if (reopened != shown || again != shown) {
      Restart();
      return;
    }
    LookAtOneView();
  }
  void Restart() {
    const fs::path restart = root_ / "data" / "restarted.qr8";
    fs::copy_file(root_ / "work" / "saved.qr8", restart, fs::copy_options::overwrite_existing);
    Doc() = pristine_;
    if (!shell::OpenProjectPath(restart.string())) ADD_FAILURE() << history_ << ": the saved file does not open";
    history_ = "open " + setName_ + " as saved after the step before";
    typed_.clear();
    rebase_ = false;
    base_ = root_ / "work" / "base.qr8";
    fs::copy_file(restart, base_, fs::copy_options::overwrite_existing);
    CurrentCalc().AbortFlag = 0;
  }
  void Found(const std::string& what, const std::string& detail) {
    ++failures_[what];
    if (!firstFailure_.count(what))
      firstFailure_[what] = setName_ + " (seed " + std::to_string(seed_) + "): " + history_ + "\n    " + detail;
  }
  // Every finding as a test failure, each with its first case.
  void ReportFindings() {
    for (const auto& [what, count] : failures_) {
      ADD_FAILURE() << what << ": " << count << " times; first: " << firstFailure_[what];
      std::printf("  found: %s, %d times\n", what.c_str(), count);
    }
  }
  static std::string Field(const std::string& edit) {
    for (const char* f : {"mn", "beta", "z", "x", "b"})
      if (edit.rfind(std::string("Edit_") + f, 0) == 0) return f;
    return edit;
  }

 protected:
  std::map<std::string, int> steps_, changed_, failures_, devices_, wrote_;
  std::mt19937_64* rng_ = nullptr;  // draws the view looked at after each step (none: no look)
  std::vector<std::string> views_;
  int looks_ = 0;
  // The DXF drawings of the walk kept for one read by ezdxf at its end.
  static constexpr int kKeptDxf = 60;
  int keptDxf_ = 0;
  bool keepDxf_ = false;
  std::string keptFolder_ = "drawings";
  std::map<std::string, std::string> keptHistory_;
  NoStartLauncher launcher_;
  std::map<std::string, std::string> firstFailure_;
  std::string setName_, history_, kind_;
  uint64_t seed_ = 0;
  int refused_ = 0;
  qir8::testing::ScriptedDialogs dialogs_;
  shell::FixedScreenMetrics largeScreen_;
  Document pristine_;
  fs::path oldDir_;
  // What the user typed since the set was opened (or since a step other than typing changed it),
  // in order, and the file "load, edit, calculate" starts from.
  struct TypedEntry {
    std::string key;
    Real value = 0;
    std::function<void(Document&, Real)> put;
  };
  std::vector<TypedEntry> typed_;
  fs::path base_;
  bool typing_ = false, rebase_ = false;
  std::map<std::string, int> deeds_;
  int typedCompared_ = 0;
  FormAnswers::Answer carrierAnswer_;
  std::function<std::string()> carrierTyped_;  // what the carrier's form was given, for the history
  bool carrierCancelled_ = false;               // the carrier's form typed into was cancelled
  std::map<std::string, int> runs_;             // the runs of steps drawn as one, by kind

 public:
  void NoteRun(const std::string& what) { ++runs_[what]; }
};

// Draws the steps of one walk; every kind the window offers, views most often (there are many).
void RandomStep(WindowWalk& walk, std::mt19937_64& rng, const std::vector<std::string>& views,
                const std::vector<std::string>& outputs);

TEST_F(WindowWalk, EveryStepShowsWhatItsSavedFileGivesAndAViewChangesNothing) {
  seed_ = WalkSeed();
  const std::vector<fs::path> sets = WalkSets();
  ASSERT_GE(sets.size(), 20u);
  const std::vector<std::string> views = ViewItems();
  ASSERT_GT(views.size(), 80u);
  const char* stepsText = std::getenv("QIR8_WALK_STEPS");
  const int stepsPerSet = stepsText != nullptr && *stepsText ? std::atoi(stepsText) : 12;
  const std::vector<std::string> outputs = OutputItems();
  ASSERT_GT(outputs.size(), 30u);
  std::mt19937_64 rng(seed_), looks(seed_ + 1);
  rng_ = &looks;
  views_ = views;
  KeepDrawingsIn("drawings-seed-" + std::to_string(seed_));
  for (const fs::path& set : sets) {
    if (!Open(set)) {
      ADD_FAILURE() << set << ": refused";
      continue;
    }
    for (int n = 0; n < stepsPerSet; ++n) RandomStep(*this, rng, views, outputs);
  }
  std::printf("window walk, seed %llu: %zu sets, %d steps each; %d form entries refused\n",
              static_cast<unsigned long long>(seed_), sets.size(), stepsPerSet, refused_);
  int total = 0;
  for (const auto& [kind, count] : steps_) {
    std::printf("  %-40s %4d (%d changed the project)\n", kind.c_str(), count, changed_[kind]);
    if (kind[0] != '(') total += count;
  }
  // A form that opened where none was expected was closed (its step cancelled), and a form a step
  // expected may not have opened: the checks ran all the same; the counts in brackets say how often.
  std::printf("  %d steps; %d views looked at beside them\n", total, looks_);
  for (const auto& [device, count] : devices_) std::printf("  output on %-30s %4d\n", device.c_str(), count);
  for (const auto& [kind, count] : wrote_) std::printf("  %-40s %4d wrote or drew\n", kind.c_str(), count);
  for (const auto& [deed, count] : deeds_) std::printf("  field %-34s %4d\n", deed.c_str(), count);
  std::printf("  %d reports compared with load, edit, calculate of what was typed\n", typedCompared_);
  for (const auto& [run, count] : runs_) std::printf("  run of %-33s %4d\n", run.c_str(), count);
  std::printf("  %zu sequences (%zu sets x %d drawn steps)\n", sets.size() * static_cast<size_t>(stepsPerSet),
              sets.size(), stepsPerSet);
  CheckKeptDrawings();
  int findings = 0;
  for (const auto& [what, count] : failures_) findings += count;
  std::printf("  %d findings of %zu kinds\n", findings, failures_.size());
  ReportFindings();
}

// Walks of one step each where the window showed another set than its saved file gives, or a look
// marked the project; each names its set, its step and what differs.
TEST_F(WindowWalk, ShortWalksThatOnceShowedAnotherSet) {
  const fs::path example = fs::path(QIR8_SOURCE_DIR) / "data" / "example.qr8";
  const fs::path samples = fs::path(QIR8_SOURCE_DIR) / "tests" / "reports" / "fixtures" / "repro_sets";
  const fs::path formed = fs::path(QIR8_SOURCE_DIR) / "tests" / "reports" / "fixtures" / "formed_sets";
  const fs::path sets = fs::path(QIR8_SOURCE_DIR) / "tests" / "support" / "fixtures" / "sets";
  WindowWalk::Wishes wishes;
  wishes.zh = 80;
  wishes.i0i = 3.6L;
  wishes.i0e = -2.5L;
  WindowWalk::Wishes slow = wishes, fast = wishes;
  // The index of a field of the dimensions form or its face-width form.
  const auto dimensionsField = [](const QString& form, const QString& edit) {
    const auto& fields = FormedForms().front().fields;
    return static_cast<size_t>(std::find_if(fields.begin(), fields.end(),
                                            [&](const FormedField& f) { return f.form == form && f.edit == edit; }) -
                               fields.begin());
  };
  slow.n = 750;
  fast.n = 3000;
  slow.p = fast.p = 110;
  const struct {
    fs::path set;
    std::function<void()> step;
  } cases[] = {
      {example, [&] { PreDimensioning(fast, true); }},
      {example, [&] { FileNew(slow, 1); }},
      {samples / "setB-e3.qr8", [&] { EditDimension("Edit_x3", "0.60"); }},
      {example, [&] { StrengthFormMethod(3); }},
      {example, [&] { MeasuringProposals(false, true); }},
      {example,
       [&] {
         EditDimension("Edit_beta", "17.6");
         MeasuringProposals(true, false);
       }},
      {example, [&] { View("mi_printgeometriepeh"); }},
      {example, [&] { View("mi_viewsicherheitSiPi"); }},
      {samples / "ah22-kyz-ys.qr8", [&] { View("mi_viewsicherheitPiPe"); }},
      {samples / "helical100-idle-planet.qr8", [&] { GearWheel(kernel::kMemberSi, false, false, 1); }},
      {example, [&] { GearWheel(kernel::kMemberH, true, true, 3); }},
      {example, [&] { MemberOutput("mi_cadzeichnungRadPe", false, 2); }},
      // File > New cancelled at its first form, and in the quality form after the forms before it
      // were taken: the menu's message count is that of the set the window then holds.
      {samples / "ex-kyz-kv15.qr8", [&] { FileNew(wishes, 0); }},
      {formed / "ex-pin03-zpe19-ya225.qr8", [&] { FileNew(fast, 6); }},
      // A set whose calculation stops: the spectrum of a mesh is not one an earlier calculation
      // left in the pair.
      {samples / "ah22-kyz-ys.qr8",
       [&] {
         EditDimension("Edit_z4", "-106");
         View("mi_viewlastkollektivsipi");
         View("mi_viewprintlastkollektiv");
       }},
      // Every device of the device choice, and the carrier's form.
      {example, [&] { Output("mi_cadzahnlueckeH", graphics::kDeviceIges, false); }},
      {example, [&] { Output("mi_cadquick3", graphics::kDeviceScreen, false); }},
      {example, [&] { Output("mi_cadzeichnungRadSe", graphics::kDevicePlot, false); }},
      {example, [&] { Output("mi_cadCarrier2", graphics::kDeviceText, false); }},
      {example, [&] { Output("mi_cadzahnradPe", graphics::kDeviceStl, true); }},
      {samples / "helical100-k-14.qr8", [&] { BearingPick(1, 1, 3, 1, 1); }},
      {example, [&] { CadSettings(true); }},
      // The front view on the plot program's device after a drawing that ended on another layer:
      // it starts on layer 0 as made fresh; its kinematic text inside its window.
      {example, [&] { Output("mi_cadplanetengetriebe", graphics::kDevicePlot, false); }},
      {example, [&] { Output("mi_cadplanetengetriebe", graphics::kDeviceDxf, false); }},
      // The ring's shaft diameter is this set's after File > New and a pre-dimensioning, not the
      // one the set before left.
      {formed / "din-notch.qr8",
       [&] {
         WindowWalk::Wishes ring;
         ring.zh = 109;
         ring.i0i = 2.5L;
         ring.i0e = -1.6L;
         ring.n = 750;
         ring.p = 5;
         FileNew(WindowWalk::Wishes{}, 8);
         PreDimensioning(ring, true);
         View("mi_viewzeichnungGetriebe");
       }},
      // Bearings picked from the tables hold the tables' decimals: the section drawn with an
      // angular contact bearing, and the mass of a taper roller bearing (0.245 kg), are those of
      // the saved file reopened.
      {formed / "din-notch.qr8",
       [&] {
         BearingPick(2, 9, 4, 1, 1);
         Output("mi_cadschnitt", graphics::kDeviceDxf, false);
         BearingPick(2, 6, 6, 2, 1);
       }},
      // The tooth gap of a deeply undercut pinion with its generating shape: the flanks inside
      // the drawing's window.
      {sets / "helical_undercut.qr8",
       [&] {
         MeasuringProposals(true, true);
         StrengthProposal("Button_dsh4");
         Output("mi_cadzahnlueckePi", graphics::kDeviceDxf, false);
       }},
      // A ring without teeth has no ball size to propose; proposals cancelled stay out of the set.
      {samples / "ex-pin03-zpe19.qr8", [&] { MeasuringProposals(true, true); }},
      // The production drawing of a ring without teeth on the STL device writes no solid.
      {samples / "ex-pin03-zpe19.qr8", [&] { Output("mi_cadzeichnungRadH", graphics::kDeviceStl, false); }},
      {example, [&] { MeasuringProposals(true, true, true); }},
      // The drive form: "Calc. n, np" on a drive shaft that is the driven one, then Cancel; the
      // spectrum table's views and a solid of a member with a bore, between typed fields and a
      // preset: the window gives what its saved file gives, the wheel drawn after the solid is
      // the one drawn fresh.
      {formed / "example-iso-aftercalc.qr8",
       [&] {
         MeasuringProposals(false, true);
         DriveForm("RadioGroup_antrieb3", true, true);
       }},
      {example, [&] { DriveForm("Button_presetR", true, true); }},
      {example, [&] { SpectrumTable("mi_viewError", true); }},
      {example, [&] { SpectrumTable("mi_viewloadcycleslogarithmic", false); }},
      {example, [&] { SpectrumList(true, true); }},
      {example,
       [&] {
         const auto& dims = FormedForms().front().fields;
         const size_t bore = static_cast<size_t>(
             std::find_if(dims.begin(), dims.end(), [](const FormedField& f) { return f.edit == "Edit_db2"; }) -
             dims.begin());
         TypeFormedFields(0, {{bore, FieldAct::kNew, 1.1L}}, false);
         DriveForm("Button_preset4", false, false);
         MemberOutput("mi_stlpi", false, 1);
         View("mi_viewzahnradPi");
         TypeFormedFields(0, {{bore, FieldAct::kEqual}}, false);
       }},
      // A chamfer of the ring, then a view of its mesh and the tool profile form cancelled: the
      // report prints the set's chamfers, whichever mesh the view left in the pair record.
      {example,
       [&] {
         TypeFormedFields(0, {{dimensionsField("TForm_qir8beff", "Edit_fase4"), FieldAct::kNew, 0.5L}}, false);
         View("mi_viewtabverzahnungH");
         TypeFormedFields(3, {}, true);
       }},
      // A chamfer of Se wider than 0.4 b: the calculation rates Se without it and names it; the
      // project keeps 9.76 as typed, as "load, edit, calculate" of 9.76 does.
      {samples / "ah22-kyz-ys.qr8",
       [&] {
         PreDimensioning(WindowWalk::Wishes{77, 3.3L, -2.9L, 3000, 5}, true);
         TypeFormedFields(0,
                          {{dimensionsField("TForm_qir8geo", "Edit_b2"), FieldAct::kEmptied},
                           {dimensionsField("TForm_qir8beff", "Edit_fase5"), FieldAct::kNew, 0.976L}},
                          false);
       }},
      // File > Save of a set opened and of one made new, then the face-width form of "b eff".
      {example, [&] { Save(); }},
      {example,
       [&] {
         FileNew(WindowWalk::Wishes{}, kNewChain);
         Save();
         DimensionsWay way;
         way.button = "Button_beff";
         way.faceWidthButton = "Button_b";
         EditDimension("Edit_mn", "2.5", way);
         Save();
       }},
      // A helix typed after a pre-dimensioning, then a module: the dimensions form shows the ring's
      // profile shift that closes the centre distances (-1.5613845) and OK stores it, where the
      // calculation alone keeps the shift of the helix before (-1.559737, within 0.002 mm).
      {formed / "spectrum-strong-helical.qr8",
       [&] {
         PreDimensioning(WindowWalk::Wishes{119, 3.2L, -1.8L, 3000, 5}, true);
         EditDimension("Edit_beta", "5.1");
         EditDimension("Edit_mn", "0.75");
       }},
      // The spectrum table's "Load cycles logarithmic" checked, then Cancel: the axis stays linear.
      {example, [&] { SpectrumTable("mi_viewloadcycleslogarithmic", true); }},
      // A set whose Pi has 0 teeth and whose stationary ratios are 0: the pre-dimensioning form's
      // gears 1 and 4 read 0, its OK stays disabled and the set stays as loaded; then a face width
      // typed in the dimensions form, Calc (which fits zPi = 15 and stores it), OK: the window holds
      // zPi = 15 with the centre distance Si-Pi 40.92 mm, as its saved file does.
      {fs::path(QIR8_SOURCE_DIR) / "tests" / "app" / "fixtures" / "zero_teeth.qr8",
       [&] {
         PreDimensioning(WindowWalk::Wishes{60, 2.8L, -2.0L, 3000, 5}, true);
         DimensionsWay way;
         way.calc = true;
         EditDimension("Edit_b3", "50.3", way);
       }},
      // Steps of the long walk whose paths no other test of the sanitizer run takes (that run
      // leaves the long walk to the ordinary one): File > New cancelled in the drive, tool
      // profile, material and measuring-size forms; OK of the measuring form with k as shown; the
      // tooth gap of a ring with a machining allowance (its premachining contour); the gear data of
      // a left-hand set and of one whose helix names no hand; a mesh's strength sheet where the
      // calculation stops; a planet bearing picked where the calculation then stops; the load
      // spectrum of a set whose teeth were changed.
      {example, [&] { FileNew(wishes, 2); }},
      {example, [&] { FileNew(wishes, 3); }},
      {example, [&] { FileNew(wishes, 5); }},
      {example, [&] { FileNew(wishes, 7); }},
      {samples / "setB-e3.qr8",
       [&] {
         const auto& forms = FormedForms();
         const size_t measuring = static_cast<size_t>(
             std::find_if(forms.begin(), forms.end(), [](const FormedForm& f) { return f.name == "measuring"; }) -
             forms.begin());
         ASSERT_LT(measuring, forms.size());
         const auto& fields = forms[measuring].fields;
         const size_t k1 = static_cast<size_t>(
             std::find_if(fields.begin(), fields.end(), [](const FormedField& f) { return f.edit == "Edit_k1"; }) -
             fields.begin());
         TypeFormedFields(measuring, {{k1, FieldAct::kEqual}}, false);
       }},
      {samples / "setC.qr8", [&] { View("mi_viewzahnH"); }},
      {fs::path(QIR8_SOURCE_DIR) / "tests" / "reports" / "fixtures" / "saved_sets" / "helical100.qr8",
       [&] { View("mi_viewtabverzahnungsi"); }},
      {fs::path(QIR8_SOURCE_DIR) / "tests" / "app" / "fixtures" / "helical100.qr8",
       [&] {
         View("mi_viewtabverzahnungPi");
         View("mi_viewtabverzahnungpe");
         View("mi_viewtabverzahnungH");
       }},
      {fs::path(QIR8_SOURCE_DIR) / "tests" / "app" / "fixtures" / "zero_teeth.qr8",
       [&] { View("mi_viewfestigkeitspSPi"); }},
      {formed / "ex-pin03-zpe19-ya225.qr8",
       [&] {
         DimensionsWay way;
         way.button = "Button_kmn";
         EditDimension("Edit_beta", "27.5", way);
         BearingPick(1, 8, 21, 2, 1);
       }},
      {formed / "peaks.qr8",
       [&] {
         EditDimension("Edit_z5", "41");
         View("mi_viewlastkollektivsipi");
       }},
  };
  KeepDrawingsIn("short-walks");
  for (const auto& c : cases) {
    ASSERT_TRUE(Open(c.set)) << c.set;
    c.step();
  }
  for (const auto& [kind, count] : steps_) EXPECT_NE(kind[0], '(') << kind << ": " << count << " times";
  CheckKeptDrawings();
  ReportFindings();
}

// Edit > Input/Output, preset "3" (power sharing Input + Control), OK or Cancel, on the example
// with its load spectrum: the planet bearings' loads in the window are those of the saved file
// reopened (the window once kept the spectrum's mean torque of the calculation before the preset:
// FlPm 2228 N against 4021 N).
TEST_F(WindowWalk, DrivePresetPowerSharingGivesTheSavedFilesAnswer) {
  const fs::path example = fs::path(QIR8_SOURCE_DIR) / "data" / "example.qr8";
  for (const bool cancel : {false, true}) {
    ASSERT_TRUE(Open(example));
    DriveForm("Button_preset3", cancel, cancel);
  }
  for (const auto& [kind, count] : steps_) EXPECT_NE(kind[0], '(') << kind << ": " << count << " times";
  ReportFindings();
}

// Fields of the forms typed or emptied where the window once showed another set than its saved
// file gives: a shaft emptied or typed in the carrier's form before its drawing (the set follows
// the form's OK as after any other form; Cancel draws nothing), a sun's teeth typed where the ring
// cutter was formed (its profile shift is left empty with its tooth count, or the saved file is
// refused), and a helix typed where the form fits a planet's teeth left 0.
TEST_F(WindowWalk, TypedFieldsThatOnceShowedAnotherSet) {
  const fs::path app = fs::path(QIR8_SOURCE_DIR) / "tests" / "app" / "fixtures";
  const fs::path rimTyped =
      fs::path(QIR8_SOURCE_DIR) / "tests" / "input" / "qt" / "fixtures" / "helical100_ring_rim_typed.qr8";
  const auto& forms = FormedForms();
  const size_t carrier = static_cast<size_t>(
      std::find_if(forms.begin(), forms.end(), [](const FormedForm& f) { return f.name == "carrier"; }) -
      forms.begin());
  ASSERT_LT(carrier, forms.size());
  auto shaft = [&](const char* edit) {
    const auto& fields = forms[carrier].fields;
    return static_cast<size_t>(
        std::find_if(fields.begin(), fields.end(), [edit](const FormedField& f) { return f.edit == edit; }) -
        fields.begin());
  };
  const struct {
    fs::path set;
    std::function<void()> step;
  } cases[] = {
      {rimTyped, [&] { TypeFormedFields(carrier, {{shaft("Edit_dshsi"), FieldAct::kEmptied}}, false); }},
      {rimTyped, [&] { TypeFormedFields(carrier, {{shaft("Edit_dshpe"), FieldAct::kNew, 0.5L}}, false); }},
      {rimTyped, [&] { TypeFormedFields(carrier, {{shaft("Edit_dshsi"), FieldAct::kNew, 0.5L}}, true); }},
      {app / "unassemblable.qr8", [&] { EditDimension("Edit_z5", "54"); }},
      {app / "zero_teeth.qr8", [&] { EditDimension("Edit_beta", "20.5"); }},
  };
  KeepDrawingsIn("typed-fields");
  for (const auto& c : cases) {
    ASSERT_TRUE(Open(c.set)) << c.set;
    c.step();
  }
  for (const auto& [kind, count] : steps_) EXPECT_NE(kind[0], '(') << kind << ": " << count << " times";
  CheckKeptDrawings();
  ReportFindings();
}

// The checks see what they look for: a value the calculation forms, left stale in the window's
// set, differs from the saved file reopened and from one calculation more; a view that changes a
// value of the project marks it; a step that changes nothing stale finds nothing.
TEST_F(WindowWalk, TheChecksFindAPlantedStaleValue) {
  ASSERT_TRUE(Open(fs::path(QIR8_SOURCE_DIR) / "data" / "example.qr8"));
  FormAnswers none;
  Step("open", "", "mi_viewKutzbach", none);
  EXPECT_TRUE(failures_.empty());
  kind_ = "planted";
  Doc().GearSet.da[kernel::kMemberSi] += 0.25L;  // a tip diameter no calculation formed
  CheckSet();
  EXPECT_EQ(failures_["planted: the reopened saved file reports otherwise"], 1);
  EXPECT_EQ(failures_["planted: calculating again changes the report"], 1);
  EXPECT_NE(firstFailure_["planted: calculating again changes the report"].find("first difference line"),
            std::string::npos);
  kernel::CalcGearSet();
  // A view that leaves a value of the project changed.
  const auto diagram = shell::MainMenuSlots.DrawMeshDiagram;
  shell::MainMenuSlots.DrawMeshDiagram = [](uint16_t, uint16_t, const std::string&) {
    Doc().GearSet.b[kernel::kMemberSi] += 1;
  };
  View("mi_viewsicherheitSiPi");
  shell::MainMenuSlots.DrawMeshDiagram = diagram;
  EXPECT_EQ(failures_["view: marks the project"], 1);
  EXPECT_NE(firstFailure_["view: marks the project"].find("marks it;"), std::string::npos);
  // A save that writes nothing and says nothing.
  const auto save = shell::MainMenuSlots.SaveProjectFile;
  shell::MainMenuSlots.SaveProjectFile = [](const std::string&) {};
  Save();
  shell::MainMenuSlots.SaveProjectFile = save;
  EXPECT_EQ(failures_["File > Save: writes no file"], 1);
  Save();
  EXPECT_EQ(failures_["File > Save: writes no file"], 1);
}

void RandomStep(WindowWalk& walk, std::mt19937_64& rng, const std::vector<std::string>& views,
                const std::vector<std::string>& outputs) {
  std::uniform_real_distribution<double> unit(0, 1);
  auto draw = [&](Real lo, Real hi) { return lo + (hi - lo) * static_cast<Real>(unit(rng)); };
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  auto wishes = [&](bool drive) {
    WindowWalk::Wishes w;
    w.zh = 57 + pick(64);
    w.i0i = std::nearbyint(draw(2, 3.6L) * 10) / 10;
    w.i0e = -std::nearbyint(draw(1.6L, 3.2L) * 10) / 10;
    if (drive) {
      w.n = unit(rng) < 0.5 ? 750 : 3000;
      w.p = unit(rng) < 0.5 ? 5 : 110;
    }
    return w;
  };
  const auto& g = Doc().GearSet;
  const auto& w = Doc().PairWorkData;
  // A form that offers formed values: one to three of its fields typed as shown, emptied, typed
  // anew or left alone (the strength form of "Input K,Y,Z" asks for its pages: another form).
  auto typedFields = [&] {
    const auto& forms = FormedForms();
    size_t form = static_cast<size_t>(pick(static_cast<int>(forms.size())));
    if (forms[form].name == "strength" && w.CalcMethodCode == 3) form = 0;
    std::vector<FieldDeed> deeds;
    for (int n = 1 + pick(3); n > 0; --n) {
      FieldDeed deed;
      deed.field = static_cast<size_t>(pick(static_cast<int>(forms[form].fields.size())));
      const double act = unit(rng);
      deed.act = act < 0.3 ? FieldAct::kEqual : act < 0.6 ? FieldAct::kEmptied : act < 0.85 ? FieldAct::kNew : FieldAct::kAlone;
      deed.factor = draw(0.8L, 1.25L);
      deed.blank = unit(rng) < 0.5;
      deeds.push_back(deed);
    }
    walk.TypeFormedFields(form, deeds, unit(rng) < 0.1);
  };
  // The drive form: a preset (every one it offers) most often, else a radio item or check box.
  auto driveForm = [&] {
    static const char* const presets[] = {"Button_preset1", "Button_preset2", "Button_preset3", "Button_preset4",
                                          "Button_presetR"};
    static const char* const others[] = {
        "RadioGroup_antrieb1", "RadioGroup_antrieb2", "RadioGroup_antrieb3", "RadioGroup_antrieb4",
        "RadioGroup_abtrieb1", "RadioGroup_abtrieb2", "RadioGroup_abtrieb3", "RadioGroup_abtrieb4",
        "RadioGroup_control1", "RadioGroup_control2", "RadioGroup_control3", "RadioGroup_control4",
        "CheckBox_blocked",    "CheckBox_leistungsteilung"};
    const std::string button = unit(rng) < 0.65 ? presets[pick(5)] : others[pick(14)];
    const bool update = unit(rng) < 0.25;
    walk.DriveForm(button, update, unit(rng) < 0.35);
  };
  if (unit(rng) < 0.25) return typedFields();
  // The drive form, the load spectrum's forms, and a run of a typed form, a drive preset, a solid
  // of a member and a view of that member (each step checked as it comes).
  if (unit(rng) < 0.16) {
    const double kind = unit(rng);
    if (kind < 0.35) {
      driveForm();
    } else if (kind < 0.65) {
      static const char* const tableViews[] = {"mi_viewloadcycleslogarithmic", "mi_viewError"};
      walk.SpectrumTable(tableViews[pick(2)], unit(rng) < 0.5);
    } else if (kind < 0.75) {
      walk.SpectrumList(unit(rng) < 0.7, unit(rng) < 0.5);
    } else {
      static const char* const solids[] = {"", "mi_stlsi", "mi_stlpi", "mi_stlPe", "mi_stlH", "mi_stlSe"};
      static const char* const wheels[] = {"",  "mi_viewzahnradS", "mi_viewzahnradPi", "mi_viewzahnradPe",
                                           "mi_viewzahnradH", "mi_viewzahnradSe"};
      const int member = 1 + pick(5);
      walk.NoteRun("typed, drive form, STL, view");
      typedFields();
      driveForm();
      walk.MemberOutput(solids[member], false, kWheelMesh[member]);
      walk.View(unit(rng) < 0.7 ? wheels[member] : views[static_cast<size_t>(pick(static_cast<int>(views.size())))]);
    }
    return;
  }
  const int choice = pick(100);
  if (choice < 22) {
    const int m = 1 + pick(5);
    const QString n = QString::number(m);
    static const char* const proposals[] = {"Button_zp",    "Button_kmn",  "Button_a0", "Button_b12",
                                            "Button_dbohr", "Button_beff", "Button_q",  "Button_alpha"};
    DimensionsWay way;
    if (unit(rng) < 0.15) way.button = proposals[pick(8)];
    if (way.button == "Button_beff") {
      static const char* const faceWidth[] = {"", "Button_b", "Button_fase", "Button_mv"};
      way.faceWidthButton = faceWidth[pick(4)];
      way.faceWidthCancel = unit(rng) < 0.25;
    }
    way.calc = unit(rng) < 0.25;
    way.cancel = unit(rng) < 0.2;
    switch (pick(5)) {
      case 0: {
        const int32_t teeth = std::max<int32_t>(std::abs(g.z[static_cast<size_t>(m)]), 6);
        int32_t z = std::max<int32_t>(3, static_cast<int32_t>(std::lround(teeth * draw(0.8L, 1.25L))));
        if (m == kernel::kMemberH) z = -z;
        walk.EditDimension("Edit_z" + n, std::to_string(z), way);
        break;
      }
      case 1: walk.EditDimension("Edit_mn", Num(std::nearbyint(w.mn * draw(0.7L, 1.4L) * 100) / 100, 2), way); break;
      case 2: {
        const int members[] = {1, 2, 3, 5};
        const QString edit = "Edit_x" + QString::number(members[pick(4)]);
        walk.EditDimension(edit, Num(std::nearbyint(draw(-0.6L, 1) * 100) / 100, 2), way);
        break;
      }
      case 3:
        walk.EditDimension("Edit_beta", unit(rng) < 0.25 ? "0" : Num(std::nearbyint(draw(5, 30) * 10) / 10, 1), way);
        break;
      default: {
        const Real b = std::max<Real>(g.b[static_cast<size_t>(m)], 5) * draw(0.6L, 1.5L);
        walk.EditDimension("Edit_b" + n, Num(std::nearbyint(b * 10) / 10, 1), way);
      }
    }
  } else if (choice < 32) {
    const int which = pick(4);
    walk.MeasuringProposals(which & 1, which & 2, unit(rng) < 0.2);
  } else if (choice < 36) {
    walk.StrengthFormMethod(1 + pick(4));
  } else if (choice < 42) {
    static const char* const buttons[] = {"Button_nlastw", "Button_lnt",    "Button_kgamma", "Button_viskox",
                                          "Button_dsh1",   "Button_dsh2",   "Button_dsh3",   "Button_dsh4",
                                          "Button_bi4421", "Button_bi4431", ""};
    walk.StrengthProposal(buttons[pick(11)]);
  } else if (choice < 54) {
    if (unit(rng) < 0.7) {
      const int method = 1 + pick(4);
      const bool fsh = unit(rng) < 0.3, fma = unit(rng) < 0.3, life = unit(rng) < 0.2;
      walk.StrengthMethod(method, fsh, fma, life);
    } else {
      const int which = pick(4);
      walk.GeometryMethod(which & 1, which & 2);
    }
  } else if (choice < 62) {
    const WindowWalk::Wishes chosen = wishes(true);
    walk.PreDimensioning(chosen, unit(rng) < 0.6);
  } else if (choice < 70) {
    const WindowWalk::Wishes chosen = unit(rng) < 0.5 ? wishes(false) : WindowWalk::Wishes{};
    walk.FileNew(chosen, pick(WindowWalk::kNewChain + 1));
  } else if (choice < 82) {
    // An item of the CAD or STL menu on a device chosen by lot (the STL items write solids).
    const std::string& item = outputs[static_cast<size_t>(pick(static_cast<int>(outputs.size())))];
    walk.Output(item, static_cast<uint16_t>(1 + pick(6)), unit(rng) < 0.5);
  } else if (choice < 84) {
    walk.CadSettings(unit(rng) < 0.5);
  } else if (choice < 88) {
    const int planet = 1 + pick(2);
    if (unit(rng) < 0.2) {
      walk.BearingReset(planet);
    } else {
      const int type = 1 + pick(kernel::kBearingTypeCount);
      walk.BearingPick(planet, type, 1 + pick(40), 1 + pick(2), 1 + pick(2));
    }
  } else if (choice < 91) {
    walk.Save();
  } else {
    walk.View(views[static_cast<size_t>(pick(static_cast<int>(views.size())))]);
  }
}
}  // namespace
}  // namespace qir8::app
