// One project, one answer, however the set was reached: a seeded walk of what a user does in the
// window, over every set the tests hold and the sets of tests/reports/fixtures/repro_sets. The
// window is the program's as WireGui composes it, its menu commands run from the menu table as a
// click runs them (the modified mark included), its forms driven offscreen by object name with
// keys and clicks: edits of the dimensions (z, mn, x, beta, b), the proposal buttons of the
// measuring and strength forms, the method forms (the strength method 1 to 4, "Input fsh ?",
// "Input fma ?", the life factors, DM and k proposed), pre-dimensioning with drawn wishes,
// File > New cancelled at each form of its chain, views of every kind of the View menu, the gear
// wheels of the CAD menu and the ring gear of the STL menu through the gear-drawing settings form,
// the solids of the other members and the CAD menu's drawings of one member on the DXF device.
// After every step:
//   - the report the window shows is the report of the file a save writes, opened in a fresh
//     program and calculated;
//   - calculating the set once more changes its report in nothing;
//   - a view leaves the project as it was, unmarked, and a save writes the same text;
//   - what the measuring form shows at OK is what the project then holds;
//   - after a wheel, a solid or a drawing of one member: the safety diagram and the geometry sheet
//     of a mesh equal those made fresh from the saved file.
// "The report" is the set's printout with the strength printout of each mesh. After a finding the
// walk goes on from the saved file, opened in a program started again. The seed comes from
// QIR8_SWEEP_SEED (else a fixed one), the steps per set from QIR8_WALK_STEPS (else 12); a failure
// names the set, the seed, the steps taken and the first line that differs, with the messages
// only one side lists. The counts of the steps by kind are printed.
#include "app/gui_wiring.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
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
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "graphics/display_list.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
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
#include "support/drawing_settings_kept.h"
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
// showed a fault of the calculation among them.
std::vector<fs::path> WalkSets() {
  const fs::path source(QIR8_SOURCE_DIR);
  std::vector<fs::path> sets;
  for (const char* root : {"data", "tests"})
    for (const auto& entry : fs::recursive_directory_iterator(source / root))
      if (entry.is_regular_file() && entry.path().extension() == ".qr8")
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
  void Clear() { queue_.clear(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == busy_) return;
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
          busy_ = guard.data();
          pending->second(guard.data());
          busy_ = nullptr;
          if (!guard || !guard->isVisible()) last_ = nullptr;
        },
        Qt::QueuedConnection);
  }
  QTimer timer_;
  std::deque<std::pair<QString, Answer>> queue_;
  QWidget* last_ = nullptr;
  QWidget* busy_ = nullptr;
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
  }
  void TearDown() override {
    fs::current_path(oldDir_);
    window_.reset();
    UnwireGui();
    foundation::SetFixedClock(nullptr);
    foundation::RemoveProcessTempFolder();
    shell::ResetMenuState();
    RemoveFolders();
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
  std::vector<std::string> ReopenedReport(std::string* problem) {
    const auto project = foundation::CurrentProject();
    const std::string dataDir = ProgramState.DataDir;
    const uint8_t path = ProgramState.PathInFileName;
    const fs::path file = root_ / "work" / "saved.qr8";
    fs::remove(file);
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile(file.string());
    foundation::CurrentProject() = project;
    ProgramState.DataDir = dataDir;
    ProgramState.PathInFileName = path;
    CurrentCalc().AbortFlag = 0;
    Document fresh = pristine_;
    const kernel::DocumentScope scope(fresh);
    project::LoadProjectFile(file.string(), problem);
    if (CurrentCalc().AbortFlag) return {"(the saved file is refused: " + *problem + ")"};
    kernel::CalcGearSet();
    return PrintReport();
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
  void EditDimension(const QString& edit, const std::string& value) {
    FormAnswers answers;
    answers.Next("TForm_qir8geo", [this, edit, value](QWidget* d) {
      TypeInto(d, edit, QString::fromStdString(value));
      Leave(d, "Button_ok", &refused_);
    });
    Step("dimensions " + Field(edit.toStdString()), edit.toStdString() + " " + value, "mi_editabmessungen", answers);
  }
  // The measuring form: "<" of k and/or of DM, then OK.
  // What the form shows at OK is what the project then holds.
  void MeasuringProposals(bool k, bool dm) {
    FormAnswers answers;
    std::array<QString, 6> shownK, shownDm;
    answers.Next("TForm_qir8mes", [this, k, dm, &shownK, &shownDm](QWidget* d) {
      if (k) Click(d, "Button_k");
      if (dm) Click(d, "Button_dm");
      for (int i = 1; i <= 5; ++i) {
        shownK[static_cast<size_t>(i)] = qobject_cast<QLineEdit*>(Child(d, "Edit_k" + QString::number(i)))->text();
        shownDm[static_cast<size_t>(i)] = qobject_cast<QLineEdit*>(Child(d, "Edit_dm" + QString::number(i)))->text();
      }
      Leave(d, "Button_ok", &refused_);
    });
    const int refused = refused_;
    Step("measuring proposals", std::string(k ? "< k, " : "") + (dm ? "< DM, " : "") + "OK", "mi_editmessen", answers);
    if (refused_ != refused) return;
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
  // The geometry method form: DM and k proposed or typed.
  void GeometryMethod(bool proposed) {
    FormAnswers answers;
    answers.Next("TForm_qir5con2", [this, proposed](QWidget* d) {
      Click(d, proposed ? "RadioGroup_mess2" : "RadioGroup_mess1");
      Leave(d, "Button_ok", &refused_);
    });
    Step("geometry method", proposed ? "DM and k proposed" : "DM and k typed", "mi_editberechnungsmethodeabmessungen",
         answers);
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
  // project unmarked and every value the user can change as it was (the current pair's values,
  // which the next calculation forms again, follow the mesh viewed).
  void View(const std::string& item) {
    foundation::CurrentProject().ModifiedFlag = 0;
    const std::string before = project::ProjectInputFingerprint();
    FormAnswers answers;
    Step("view", item, item.c_str(), answers, false);
    const bool marked = shell::ProjectModified();
    const std::string after = project::ProjectInputFingerprint();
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
    CheckSet();
  }
  // CAD > Gear wheels > member (or STL > H): the gear-drawing settings form, "< max" of xe clicked
  // when asked, left with OK; the wheel drawn on the DXF device or written as a solid (the helix
  // question answered Yes). Then the views of the mesh against the saved file.
  void GearWheel(int member, bool stl, bool shiftMax, int mesh) {
    static const char* const items[] = {"", "mi_cadzahnradsi", "mi_cadzahnradpi", "mi_cadzahnradPe",
                                        "mi_cadzahnradH", "mi_cadzahnradSe"};
    const char* item = stl ? "mi_stlH" : items[member];
    FormAnswers answers;
    answers.Next("TForm_qirconf", [this, shiftMax](QWidget* d) {
      if (shiftMax) Click(d, "Button_xemax");
      Leave(d, "Button_ok", &refused_);
    });
    if (!stl) dialogs_.choices.push_back(1);
    dialogs_.yesNo.push_back('J');
    Step(stl ? "STL > H" : "CAD > Gear wheels", item + std::string(shiftMax ? ", < max, OK" : ", OK"), item, answers);
    dialogs_.choices.clear();
    dialogs_.yesNo.clear();
    CheckMeshViews(mesh);
  }
  // A drawing of one member of the CAD menu on the DXF device, or a solid of the STL menu (the
  // helix question answered Yes). Then the views of the mesh against the saved file.
  void MemberOutput(const std::string& item, bool stl, int mesh) {
    FormAnswers answers;
    if (!stl) dialogs_.choices.push_back(1);
    dialogs_.yesNo.push_back('J');
    Step(stl ? "STL > member" : "CAD > member drawing", item, item.c_str(), answers);
    dialogs_.choices.clear();
    dialogs_.yesNo.clear();
    CheckMeshViews(mesh);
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
    shell::RunMenuCommand(item);
    QApplication::processEvents();
    foundation::CurrentProject().ModifiedFlag = modified;
    const auto& list = graphics::GraphWindowState.DisplayList;
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.RecordText(i));
    for (size_t i = shown; i < dialogs_.messages.size(); ++i) out.push_back("notice: " + dialogs_.messages[i].text);
    return out;
  }
  // The view in a program just started that opened the file a save of the window's project
  // writes, under the window's file name.
  std::vector<std::string> FreshLook(const char* item) {
    const auto project = foundation::CurrentProject();
    const std::string dataDir = ProgramState.DataDir;
    const uint8_t path = ProgramState.PathInFileName;
    const auto backToWindow = [&] {
      foundation::CurrentProject() = project;
      ProgramState.DataDir = dataDir;
      ProgramState.PathInFileName = path;
    };
    const fs::path file = root_ / "work" / "saved.qr8";
    fs::remove(file);
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile(file.string());
    backToWindow();
    const kernel::PairWorkRecord kept = Doc().PairWorkData;
    Document fresh = pristine_;
    std::vector<std::string> shown;
    {
      const kernel::DocumentScope scope(fresh);
      std::string problem;
      project::LoadProjectFile(file.string(), &problem);
      if (CurrentCalc().AbortFlag) return {"(the saved file is refused: " + problem + ")"};
      kernel::CalcGearSet();
      backToWindow();
      qir8::testing::KeepDrawingSettings(kept, &Doc().PairWorkData);
      shown = Look(item);
    }
    backToWindow();
    return shown;
  }
  // Opens a project file as File > Open does (a copy named .qr8 in the data folder).
  bool Open(const fs::path& set) {
    setName_ = set.lexically_relative(QIR8_SOURCE_DIR).generic_string();
    const fs::path copy = root_ / "data" / (set.stem().string() + ".qr8");
    fs::copy_file(set, copy, fs::copy_options::overwrite_existing);
    foundation::CurrentProject().ModifiedFlag = 0;
    dialogs_.yesNo.clear();
    history_ = "open " + setName_;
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
    if (project::ProjectFingerprint() != before) ++changed_[kind];
    history_ += " | " + kind + ": " + what;
    CurrentCalc().AbortFlag = 0;
    if (check) CheckSet();
  }
  // What the window shows against the saved file reopened and against one calculation more.
  void CheckSet() {
    const std::vector<std::string> shown = ReportOf(Doc(), false);
    std::string problem;
    const std::vector<std::string> reopened = ReopenedReport(&problem);
    if (reopened != shown)
      Found(kind_ + ": the reopened saved file reports otherwise", Difference(shown, reopened));
    const std::vector<std::string> again = ReportOf(Doc(), true);
    if (again != shown) Found(kind_ + ": calculating again changes the report", Difference(shown, again));
    // After a finding the walk goes on from the saved file opened in a program started again, so
    // that what one step left stale is not counted again at every later step.
    if (reopened != shown || again != shown) Restart();
  }
  void Restart() {
    const fs::path restart = root_ / "data" / "restarted.qr8";
    fs::copy_file(root_ / "work" / "saved.qr8", restart, fs::copy_options::overwrite_existing);
    Doc() = pristine_;
    if (!shell::OpenProjectPath(restart.string())) ADD_FAILURE() << history_ << ": the saved file does not open";
    history_ = "open " + setName_ + " as saved after the step before";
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
  std::map<std::string, int> steps_, changed_, failures_;
  std::map<std::string, std::string> firstFailure_;
  std::string setName_, history_, kind_;
  uint64_t seed_ = 0;
  int refused_ = 0;
  qir8::testing::ScriptedDialogs dialogs_;
  shell::FixedScreenMetrics largeScreen_;
  Document pristine_;
  fs::path oldDir_;
};

// Draws the steps of one walk; every kind the window offers, views most often (there are many).
void RandomStep(WindowWalk& walk, std::mt19937_64& rng, const std::vector<std::string>& views);

TEST_F(WindowWalk, EveryStepShowsWhatItsSavedFileGivesAndAViewChangesNothing) {
  seed_ = WalkSeed();
  const std::vector<fs::path> sets = WalkSets();
  ASSERT_GE(sets.size(), 20u);
  const std::vector<std::string> views = ViewItems();
  ASSERT_GT(views.size(), 80u);
  const char* stepsText = std::getenv("QIR8_WALK_STEPS");
  const int stepsPerSet = stepsText != nullptr && *stepsText ? std::atoi(stepsText) : 12;
  std::mt19937_64 rng(seed_);
  for (const fs::path& set : sets) {
    if (!Open(set)) {
      ADD_FAILURE() << set << ": refused";
      continue;
    }
    for (int n = 0; n < stepsPerSet; ++n) RandomStep(*this, rng, views);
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
  std::printf("  %d steps\n", total);
  ReportFindings();
}

// Walks of one step each where the window showed another set than its saved file gives, or a look
// marked the project; each names its set, its step and what differs.
TEST_F(WindowWalk, ShortWalksThatOnceShowedAnotherSet) {
  const fs::path example = fs::path(QIR8_SOURCE_DIR) / "data" / "example.qr8";
  const fs::path samples = fs::path(QIR8_SOURCE_DIR) / "tests" / "reports" / "fixtures" / "repro_sets";
  WindowWalk::Wishes wishes;
  wishes.zh = 80;
  wishes.i0i = 3.6L;
  wishes.i0e = -2.5L;
  WindowWalk::Wishes slow = wishes, fast = wishes;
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
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Open(c.set)) << c.set;
    c.step();
  }
  for (const auto& [kind, count] : steps_) EXPECT_NE(kind[0], '(') << kind << ": " << count << " times";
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
}

void RandomStep(WindowWalk& walk, std::mt19937_64& rng, const std::vector<std::string>& views) {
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
  const int choice = pick(100);
  if (choice < 22) {
    const int m = 1 + pick(5);
    const QString n = QString::number(m);
    switch (pick(5)) {
      case 0: {
        const int32_t teeth = std::max<int32_t>(std::abs(g.z[static_cast<size_t>(m)]), 6);
        int32_t z = std::max<int32_t>(3, static_cast<int32_t>(std::lround(teeth * draw(0.8L, 1.25L))));
        if (m == kernel::kMemberH) z = -z;
        walk.EditDimension("Edit_z" + n, std::to_string(z));
        break;
      }
      case 1: walk.EditDimension("Edit_mn", Num(std::nearbyint(w.mn * draw(0.7L, 1.4L) * 100) / 100, 2)); break;
      case 2: {
        const int members[] = {1, 2, 3, 5};
        const QString edit = "Edit_x" + QString::number(members[pick(4)]);
        walk.EditDimension(edit, Num(std::nearbyint(draw(-0.6L, 1) * 100) / 100, 2));
        break;
      }
      case 3:
        walk.EditDimension("Edit_beta", unit(rng) < 0.25 ? "0" : Num(std::nearbyint(draw(5, 30) * 10) / 10, 1));
        break;
      default: {
        const Real b = std::max<Real>(g.b[static_cast<size_t>(m)], 5) * draw(0.6L, 1.5L);
        walk.EditDimension("Edit_b" + n, Num(std::nearbyint(b * 10) / 10, 1));
      }
    }
  } else if (choice < 32) {
    const int which = pick(4);
    walk.MeasuringProposals(which & 1, which & 2);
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
      walk.GeometryMethod(unit(rng) < 0.5);
    }
  } else if (choice < 62) {
    const WindowWalk::Wishes chosen = wishes(true);
    walk.PreDimensioning(chosen, unit(rng) < 0.6);
  } else if (choice < 70) {
    const WindowWalk::Wishes chosen = unit(rng) < 0.5 ? wishes(false) : WindowWalk::Wishes{};
    walk.FileNew(chosen, pick(WindowWalk::kNewChain + 1));
  } else if (choice < 76) {
    // The wheel of a member is set up in the mesh that holds it: Si and Pi in Si-Pi, Pe and H in
    // Pe-H, Se in Se-Pe.
    static const int wheelMesh[] = {0, 1, 1, 3, 3, 4};
    const int member = 1 + pick(5);
    const bool stl = member == kernel::kMemberH && unit(rng) < 0.5;
    walk.GearWheel(member, stl, unit(rng) < 0.5, wheelMesh[member]);
  } else if (choice < 80) {
    static const char* const outputs[] = {"mi_stlsi", "mi_stlpi", "mi_stlPe", "mi_stlSe",
                                          "mi_cadzeichnungRadSi", "mi_cadzeichnungRadPi", "mi_cadzeichnungRadPe",
                                          "mi_cadzeichnungRadH", "mi_cadzeichnungRadSe", "mi_cadzahnlueckeSi",
                                          "mi_cadzahnlueckePi", "mi_cadzahnlueckePe", "mi_cadzahnlueckeH",
                                          "mi_cadzahnlueckeSe"};
    const int k = pick(14);
    walk.MemberOutput(outputs[k], k < 4, 1 + pick(4));
  } else {
    walk.View(views[static_cast<size_t>(pick(static_cast<int>(views.size())))]);
  }
}
}  // namespace
}  // namespace qir8::app
