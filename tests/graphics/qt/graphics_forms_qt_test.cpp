// The graphics area's forms driven as a user drives them, by their control names, offscreen: the
// diagram limits, the plot program configuration and the auxiliary images tool window (also
// through the manager); and, under X, a screenshot of each.
#include "graphics/qt/graphics_forms_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "foundation/calc_state.h"
#include "foundation/program_hooks.h"
#include "graphics/aux_images.h"
#include "graphics/qt/graph_window_qt.h"
#include "graphics_test_env.h"
#include "support/qt/field_range_probe.h"

namespace qir8::graphics::testing {
namespace {

using qt::TEinDiagramLimits;
using qt::TForm_confkorvant;
using qt::TForm_hilfebild;

template <typename T = QWidget>
T* Child(QWidget* form, const char* name) {
  T* w = form->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void Click(QWidget* form, const char* name) {
  QTest::mouseClick(Child<QAbstractButton>(form, name), Qt::LeftButton);
}

void Type(QWidget* form, const char* name, const QString& text) {
  QLineEdit* e = Child<QLineEdit>(form, name);
  e->selectAll();
  QTest::keyClicks(e, text);
}

class GraphicsFormsTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    auto& items = foundation::ProgramState.ItemText;
    items[1] = "pic1    : first";
    items[2] = "pic2    : second";
    items[3] = "pic3    : third";
  }
  qir8::testing::ScriptedDialogs& d = scoped.dialogs;
};

TEST_F(GraphicsFormsTest, DiagramLimitsOnALogarithmicXAxis) {
  TEinDiagramLimits form(4, {1, 0, 100, 50});  // logarithmic x
  form.EinDiagramLimitsProposal = {0, -5, 3, 60};
  form.show();
  EXPECT_EQ(Child<QLineEdit>(&form, "Edit_xmax")->text(), "100");
  Click(&form, "Button_calc");  // the proposal; on the logarithmic axis 10 to its power
  EXPECT_EQ(Child<QLineEdit>(&form, "Edit_xmin")->text(), "1");
  EXPECT_EQ(Child<QLineEdit>(&form, "Edit_xmax")->text(), "1000");
  EXPECT_EQ(Child<QLineEdit>(&form, "Edit_ymin")->text(), "-5");

  struct Step {
    const char* edit;
    QString text;
    const char* message;
  };
  const Step refused[] = {{"Edit_xmin", "0", "Error: x = 0 !"},
                          {"Edit_xmin", "abc", "Invalid Input"},
                          {"Edit_xmin", "1e16", "x min: Valid Data are: -1000000000000000 .. 1000000000000000 !"}};
  for (const Step& s : refused) {
    SCOPED_TRACE(s.message);
    Type(&form, s.edit, s.text);
    Click(&form, "Button_ok");
    EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
    EXPECT_TRUE(d.Showed(s.message));
  }
  Type(&form, "Edit_xmin", "2.5");
  foundation::CurrentCalc().AbortFlag = 1;
  Click(&form, "Button_ok");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Values(), (std::array<Real, 4>{2.5, -5, 1000, 60}));
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);

  TEinDiagramLimits second(0, {0, 0, 1, 1});
  second.show();
  Click(&second, "Button_cancel");
  EXPECT_EQ(second.result(), QDialog::Rejected);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
}

TEST_F(GraphicsFormsTest, PlotProgramFormComposesTheLineFromItsControls) {
  TForm_confkorvant form("stored line /X1");
  form.show();
  QLabel* line = Child<QLabel>(&form, "Label_commandline");
  EXPECT_EQ(line->text(), "stored line /X1") << "a given line stands until the first change";
  EXPECT_FALSE(Child<QComboBox>(&form, "ComboBox_psfont")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(&form, "Edit_com")->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(&form, "Edit_lpt")->isEnabled());

  Click(&form, "RadioGroup_outcode_1");  // PostScript
  Click(&form, "RadioGroup_d_0");        // serial
  EXPECT_TRUE(Child<QComboBox>(&form, "ComboBox_psfont")->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(&form, "Edit_com")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(&form, "Edit_lpt")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(&form, "Edit_outdir")->isEnabled());
  Type(&form, "Edit_com", "2");
  Click(&form, "CheckBox_scale");
  EXPECT_EQ(Child<QLineEdit>(&form, "Edit_scale")->text(), "0");
  EXPECT_FALSE(Child<QLineEdit>(&form, "Edit_scale")->isEnabled());
  QComboBox* font = Child<QComboBox>(&form, "ComboBox_psfont");
  font->setFocus();
  QTest::keyClicks(font, "Courier");
  EXPECT_TRUE(form.CommandLine.ends_with(" /CPS /D1 /P3 /M* /TCourier")) << form.CommandLine;
  EXPECT_EQ(line->text().toStdString(), form.CommandLine);

  // Interface file with an empty output directory: no " /F".
  Click(&form, "RadioGroup_d_2");
  Child<QLineEdit>(&form, "Edit_outdir")->clear();
  EXPECT_EQ(form.CommandLine.find(" /F"), std::string::npos) << form.CommandLine;
  Click(&form, "Button_tempdir");
  EXPECT_NE(form.CommandLine.find(" /F"), std::string::npos) << form.CommandLine;
  Click(&form, "Button_ok");
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
}

// Every number the plot program's line takes refuses what lies outside its row of the field table,
// naming the range (the port numbers while their interface is chosen), and OK takes both ends.
TEST_F(GraphicsFormsTest, PlotProgramFormKeepsItsNumberRanges) {
  const std::vector<const char*> names = {"Edit_scale", "Edit_xnull", "Edit_ynull", "Edit_textbreitenfaktor"};
  for (int end = -1; end <= 1; ++end) {
    SCOPED_TRACE(end);
    TForm_confkorvant form("");
    form.show();
    if (end < 0) {
      qir8::testing::ProbeFieldRanges(&form, names, d);
      qir8::testing::ProbeFieldRanges(&form, {"Edit_lpt"}, d);
      Click(&form, "RadioGroup_d_0");  // serial
      qir8::testing::ProbeFieldRanges(&form, {"Edit_com"}, d);
      continue;
    }
    Click(&form, "RadioGroup_d_0");
    qir8::testing::AtOneEnd(&form, names, end > 0);
    qir8::testing::AtOneEnd(&form, {"Edit_com"}, end > 0);
    const size_t boxes = d.messages.size();
    Click(&form, "Button_ok");
    EXPECT_EQ(d.messages.size(), boxes);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
}

TEST_F(GraphicsFormsTest, ImageWindowAnswersWithItsActions) {
  struct Case {
    const char* control;
    int result, action, selected, abortFlag;
  };
  // entry 2 preselected: up picks 1, down 3; the buttons act on the selected entry; OK ends.
  const Case cases[] = {
      {"SpinButton1_up", QDialog::Accepted, 0, 1, 0},  {"SpinButton1_down", QDialog::Accepted, 0, 3, 0},
      {"Button_neu", QDialog::Accepted, 1, 2, 0},      {"Button_einfuegen", QDialog::Accepted, 2, 2, 0},
      {"Button_loeschen", QDialog::Accepted, 3, 2, 0}, {"Button_aendern", QDialog::Accepted, 9, 2, 0},
      {"Button_ok", QDialog::Rejected, 0, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    foundation::WinConfig.HelpPictureLeft = 30;
    TForm_hilfebild form(3, 2);
    form.show();
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(Child<QComboBox>(&form, "ListBox1")->count(), 3);
    EXPECT_EQ(Child<QComboBox>(&form, "ListBox1")->currentText(), "pic2    : second");
    foundation::CurrentCalc().AbortFlag = 1 - c.abortFlag;
    Click(&form, c.control);
    EXPECT_EQ(form.result(), c.result);
    EXPECT_EQ(form.ImageAction, c.action);
    EXPECT_EQ(form.Selected(), c.selected);
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, c.abortFlag);
  }
}

TEST_F(GraphicsFormsTest, ManagerAsksThroughTheImageWindow) {
  const fs::path plt = dir_ / "plt";
  fs::create_directories(plt);
  foundation::ProgramState.PltDir = plt.string();
  for (int i = 1; i <= 3; ++i) std::ofstream(plt / ("pic" + std::to_string(i) + ".plt")) << "PD" << 40 * i << ",0;";
  std::ofstream(plt / "VELDRAN.dbh") << "\"pic1\",\"first\"\r\n\"pic2\",\"second\"\r\n\"pic3\",\"third\"\r\n";
  qt::InstallAuxImagesForm();
  // Each time the window opens, the next control is clicked: down to entry 2, then OK.
  std::vector<std::string> script = {"SpinButton1_down", "Button_ok"};
  std::vector<int> preselected;
  std::function<void()> answer = [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "Form_hilfebild" && top->isVisible() && !script.empty()) {
        preselected.push_back(Child<QComboBox>(top, "ListBox1")->currentIndex() + 1);
        const std::string control = script.front();
        script.erase(script.begin());
        Click(top, control.c_str());
        if (!script.empty()) QTimer::singleShot(10, answer);
        return;
      }
    QTimer::singleShot(10, answer);
  };
  QTimer::singleShot(10, answer);
  AuxImagesMenu();
  AuxImagesForm = nullptr;
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(preselected, (std::vector<int>{1, 2}));
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  const DisplayRecordList& l = GraphWindowState.DisplayList;
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l.RecordText(l.size() - 1), "4;-999;-999;2;0") << "the second image shown last";
}

// Runs action on the first visible top-level window named name once it shows.
void WhenShown(const char* name, std::function<void(QWidget*)> action) {
  QTimer::singleShot(10, [name, action] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == name && top->isVisible()) return action(top);
    WhenShown(name, action);
  });
}

TEST_F(GraphicsFormsTest, DialogsBackEndShowsTheForms) {
  qt::GraphicsQtDialogs dialogs;
  Real xmin = 0, ymin = 0, xmax = 10, ymax = 20;
  WhenShown("EinDiagramLimits", [](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Title");
    EXPECT_EQ(Child<QLabel>(form, "Label_x")->text(), "speed");
    Type(form, "Edit_ymax", "25");
    Click(form, "Button_ok");
  });
  EXPECT_TRUE(dialogs.DiagramLimits("Title", "speed", "load", 0, &xmin, &ymin, &xmax, &ymax));
  EXPECT_EQ(ymax, 25);
  EXPECT_EQ(xmax, 10);
  WhenShown("EinDiagramLimits", [](QWidget* form) { Click(form, "Button_cancel"); });
  EXPECT_FALSE(dialogs.DiagramLimits("Title", "x", "y", 0, &xmin, &ymin, &xmax, &ymax));
  EXPECT_EQ(ymax, 25);

  std::string line = "stored";
  WhenShown("Form_confkorvant", [](QWidget* form) {
    Click(form, "RadioGroup_outcode_3");  // HP-GL/2
    Click(form, "Button_ok");
  });
  EXPECT_TRUE(dialogs.PlotProgramForm(&line));
  EXPECT_NE(line.find(" /CPL2"), std::string::npos) << line;
  const std::string kept = line;
  WhenShown("Form_confkorvant", [](QWidget* form) {
    Click(form, "RadioGroup_outcode_4");
    Click(form, "Button_cancel");
  });
  EXPECT_FALSE(dialogs.PlotProgramForm(&line));
  EXPECT_EQ(line, kept);
}

class GraphicsFormsUnderX : public GraphicsFormsTest {};

TEST_F(GraphicsFormsUnderX, Screenshots) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  QDir().mkpath(QIR8_SCREENSHOT_DIR);
  auto snap = [](QWidget* form, const char* name) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::qWait(50);
    const QString file = QStringLiteral(QIR8_SCREENSHOT_DIR "/form_%1.png").arg(name);
    ASSERT_TRUE(form->screen()->grabWindow(form->winId()).save(file)) << file.toStdString();
  };
  TEinDiagramLimits limits(0, {0, 0, 100, 50});
  limits.SetLabels("Flank load", "x: speed 1/min", "y: load N");
  snap(&limits, "EinDiagramLimits");
  TForm_confkorvant plot("");
  snap(&plot, "Form_confkorvant");
  TForm_hilfebild images(3, 2);
  images.setWindowTitle("VELDRAN Auxiliary Images");
  snap(&images, "Form_hilfebild");

  // The start picture, drawn through the help-picture hook the window installs.
  foundation::ProgramState.GraphPixelsX = 800;
  foundation::ProgramState.GraphPixelsY = 600;
  qt::TFveldgra window;
  window.resize(800, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  foundation::ShowHelpPictureFile(QIR8_DATA_DIR "/start.plt");
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_GT(GraphWindowState.DisplayList.size(), 20u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.ReplayRunning(); }, 10000));
  snap(&window, "start_plt");
  foundation::ClearProgramHooks();
}

}  // namespace
}  // namespace qir8::graphics::testing
