#include "shell/qt/settings_dialog_qt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/print_settings.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "shell/config_file.h"
#include "support/all_records.h"
#include "support/qt/field_range_probe.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"
#include "shell/settings_records.h"

namespace qir8::shell::qt {
namespace {

namespace fs = std::filesystem;
using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;
using qir8::testing::ChildAs;
using qir8::testing::Click;
using qir8::testing::TypeInto;
using settings_testing::CS;
using settings_testing::GS;

class ConfigDialogQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qir8::testing::EnsureApplication();
    qir8::testing::ResetAllRecords();
    dir_ = qir8::testing::MakeTempFolder("qir8_config_qt");
    InstallScreenMetrics(&screen_);
    ProgramState.ShortName = "qir8";
    WinConfig.ConfigDir = dir_.string();
    graphics::ResetGraphicsPalette();
    // Settings a user might have: odd values all over the tabs.
    ProgramState.DbfDir = "/data/dbf";
    ProgramState.GraphPixelsX = 1023;
    ProgramState.GraphPixelsY = 767;
    GS.ZoomFactor = 1.05L;
    GS.Palette[12] = 0;  // black
    CS.CadLayerNames[3] = "DIM";
    CS.CadPenColors[20] = 9;
    CS.PlotCommandCount = 2;
    CS.PlotCommandLines[2] = "plot two";
    WinConfig.UnitSystem = 1;
    foundation::CurrentProject().TitleBlockKind = 1;
    // Whole degrees: the fields show degrees, and a real shows as RealStr (so it is stored rounded
    // to the shown text, as the dialog does).
    const foundation::Real deg = 3.14159265358979323846264338327950288L / 180;
    kernel::Doc().View3DDefaults.Angles = {15 * deg, -30 * deg, 210 * deg};
    // Sizes as entered: the reader's screen epilogue leaves them (Import runs it).
    WinConfig.ScreenSizeCode = 0;
    WinConfig.DialogSizeCode = 0;
    graphics::PrintSettings.TextWindowRect = {12, 40, 650, 500};
    WinConfig.TextWindowSizeCode = 0;
  }
  void TearDown() override {
    InstallScreenMetrics(nullptr);
    fs::remove_all(dir_);
  }
  std::string FileNow(const std::string& name) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(WriteConfigFileTo(path));
    auto bytes = qir8::testing::ReadFileBytes(path);
    return bytes.substr(bytes.find('\n'));  // without the title line, which names the file
  }
  fs::path dir_;
  FixedScreenMetrics screen_;
  qir8::testing::ScopedDialogs dialogs_;
};

// OK without a change stores every control back unchanged (a black palette colour included);
// Cancel after changes on several tabs keeps every setting.
TEST_F(ConfigDialogQtTest, OkRoundTripsAndCancelKeepsEverything) {
  const std::string before = FileNow("before.cfg");
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    EXPECT_EQ(ChildAs<QTabWidget>(d, "Pagecontrol1")->count(), 9);
    EXPECT_EQ(ChildAs<QTabWidget>(d, "Pagecontrol1")->currentWidget()->objectName(), "Tab_grafik");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_x")->text(), "1024");
    EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_unit")->currentIndex(), 1);
    Click(d, "Button_ok");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(FileNow("ok.cfg") == before) << "OK without a change altered a setting";

  driver.Next("Tconfig", [](QWidget* d) {
    TypeInto(d, "Edit_zoomfaktor", "3");
    TypeInto(d, "Edit_dirdbf", "/elsewhere");
    ChildAs<QCheckBox>(d, "CheckBox_archivmode")->click();
    ChildAs<QComboBox>(d, "ComboBox_zeichnkopf")->setCurrentIndex(3);
    ChildAs<QTableWidget>(d, "StringGrid_layer")->item(2, 1)->setText("LAYER3");
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(FileNow("cancel.cfg") == before) << "Cancel altered a setting";
}

// Every number edit of the form refuses what lies outside its row of the field table, naming the
// range, and the form takes every edit at either end at once.
TEST_F(ConfigDialogQtTest, NumberFieldsKeepTheirRanges) {
  const std::vector<const char*> names = {
      "Edit_x", "Edit_y", "Edit_zoomfaktor", "Edit_panfaktor", "Edit_textbreitenfaktor",
      "Edit_texthoehenfaktor", "Edit_3dx", "Edit_3dy", "Edit_3dz", "Edit_cadtextbreite", "Edit_cadtextwinkel",
      "Edit_resolutionArcToLines", "Edit_printxorigin", "Edit_printyorigin", "Edit_printscale",
      "Edit_printscaley", "Edit_left", "Edit_top", "Edit_width", "Edit_height", "Edit_massfaktorconfig"};
  for (int end = -1; end <= 1; ++end) {
    SCOPED_TRACE(end);
    qir8::testing::ModalDriver driver;
    driver.Next("Tconfig", [&](QWidget* d) {
      if (end < 0) {
        qir8::testing::ProbeFieldRanges(d, names, dialogs_.dialogs);
        Click(d, "Button_cancel");
        return;
      }
      qir8::testing::AtOneEnd(d, names, end > 0);
      const size_t boxes = dialogs_.dialogs.messages.size();
      Click(d, "Button_ok");
      EXPECT_EQ(dialogs_.dialogs.messages.size(), boxes);
      EXPECT_FALSE(d->isVisible());
    });
    ShowConfigDialog(nullptr);
    EXPECT_TRUE(driver.Done());
  }
  EXPECT_EQ(graphics::PrintSettings.ScreendumpScale, 1000);
}

// Values outside the text window's and the dimensioning's limits are replaced, not refused: left
// -5 is stored as 10, width 2000 as 700, top 451 as 40, a size coefficient below 0.01 as 1, and a
// window size beyond 5000 pixels as 5000.
TEST_F(ConfigDialogQtTest, OutOfLimitValuesAreStoredAsTheirReplacements) {
  qir8::testing::ModalDriver driver;
  bool closed = false;
  driver.Next("Tconfig", [&](QWidget* d) {
    TypeInto(d, "Edit_left", "-5");
    TypeInto(d, "Edit_width", "2000");
    TypeInto(d, "Edit_top", "451");
    TypeInto(d, "Edit_massfaktorconfig", "0.005");
    TypeInto(d, "Edit_x", "9000");
    const size_t boxes = dialogs_.dialogs.messages.size();
    Click(d, "Button_ok");
    EXPECT_EQ(dialogs_.dialogs.messages.size(), boxes) << dialogs_.dialogs.messages.back().text;
    closed = !d->isVisible();
    if (!closed) Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(closed);
  EXPECT_EQ(graphics::PrintSettings.TextWindowRect[0], 10);
  EXPECT_EQ(graphics::PrintSettings.TextWindowRect[2], 700);
  EXPECT_EQ(graphics::PrintSettings.TextWindowRect[1], 40);
  EXPECT_EQ(CS.DimSizeCoefficient, 1.0L);
  EXPECT_EQ(ProgramState.GraphPixelsX, 5000);
}

// A number outside its range is refused with a message that names the control by its label,
// for a real and for a whole-number edit alike.
TEST_F(ConfigDialogQtTest, RangeMessagesNameTheirControl) {
  const struct {
    const char* edit;
    const char* typed;
    const char* head;
  } cases[] = {{"Edit_zoomfaktor", "1e9", "zoom increment: Valid Data are: "},
               {"Edit_printxorigin", "99999999", "Origin x: Valid Data are: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    qir8::testing::ModalDriver driver;
    driver.Next("Tconfig", [&](QWidget* d) {
      TypeInto(d, c.edit, c.typed);
      const size_t boxes = dialogs_.dialogs.messages.size();
      Click(d, "Button_ok");
      ASSERT_GT(dialogs_.dialogs.messages.size(), boxes) << "accepted";
      EXPECT_EQ(dialogs_.dialogs.messages.back().text.rfind(c.head, 0), 0u) << dialogs_.dialogs.messages.back().text;
      Click(d, "Button_cancel");
    });
    ShowConfigDialog(nullptr);
    EXPECT_TRUE(driver.Done());
  }
}

// The text printer is one of the printers the system lists (asked here independently with
// lpstat -e), never a port of another system; without a printer the one item says so.
TEST_F(ConfigDialogQtTest, PrinterChoiceListsTheSystemsPrinters) {
  std::vector<std::string> expected;
  if (FILE* p = popen("lpstat -e 2>/dev/null", "r")) {
    char line[512];
    while (fgets(line, sizeof line, p)) {
      std::string name(line);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' '))
        name.pop_back();
      if (!name.empty()) expected.push_back(name);
    }
    if (pclose(p) != 0) expected.clear();
  }
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [&](QWidget* d) {
    auto* printers = ChildAs<QComboBox>(d, "ComboBox_lpt");
    std::vector<std::string> items;
    for (int i = 0; i < printers->count(); ++i) items.push_back(printers->itemText(i).toStdString());
    if (expected.empty()) {
      ASSERT_EQ(items.size(), 1u);
      EXPECT_NE(items[0].find("no printer"), std::string::npos) << items[0];
    } else {
      EXPECT_EQ(items, expected);
    }
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
}

TEST_F(ConfigDialogQtTest, ControlsStoreWithTheirChecksAndDefaults) {
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    Click(d, "Button_zoomfaktor");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_zoomfaktor")->text(), "1.02");
    Click(d, "Button_panfaktor");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_panfaktor")->text(), "0.02");
    Click(d, "Button_dialogsize");  // 96 dpi, frame 768 / (722 + 46) + 0.009: 101 %
    EXPECT_EQ(ChildAs<QSpinBox>(d, "SpinEdit_dialogfenster")->value(), 101);
    TypeInto(d, "Edit_x", "801");
    TypeInto(d, "Edit_y", "");
    TypeInto(d, "Edit_height", "5000");
    TypeInto(d, "Edit_3dx", "90");
    ChildAs<QTableWidget>(d, "StringGrid_layer")->item(2, 1)->setText("LAYER3");
    Click(d, "Button_ok");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(GS.ZoomFactor, 1.02L);
  EXPECT_EQ(GS.PanStep, 0.02L);
  EXPECT_EQ(ProgramState.GraphPixelsX, 800);
  EXPECT_EQ(ProgramState.GraphPixelsY, screen_.usableHeight);
  EXPECT_EQ(graphics::PrintSettings.TextWindowRect[3], screen_.usableHeight + 1 - 20);
  EXPECT_NEAR(static_cast<double>(kernel::Doc().View3DDefaults.Angles[0]), 1.5707963, 1e-6);
  EXPECT_EQ(CS.CadLayerNames[3], "LAYER3");  // row 3 edits layer 3
  EXPECT_EQ(screen_.clientWidthSet, 801);
}

// Save, Import of the saved file after changes, Save again: the same file; the import refreshes
// the tabs. A refused file changes nothing and says why.
TEST_F(ConfigDialogQtTest, SaveImportSaveAndRefusedImport) {
  const std::string saved = (dir_ / "qir8.cfg").string();
  std::ofstream(dir_ / "notes.cfg") << "not a configuration\r\n";
  dialogs_.dialogs.texts.push_back({true, (dir_ / "notes.cfg").string()});
  dialogs_.dialogs.texts.push_back({true, saved});
  qir8::testing::ModalDriver driver;
  std::string first;
  driver.Next("Tconfig", [&](QWidget* d) {
    Click(d, "Button_save");
    first = qir8::testing::ReadFileBytes(saved);
    TypeInto(d, "Edit_zoomfaktor", "4");
    TypeInto(d, "Edit_cadfont", "OTHER");
    Click(d, "Button_import");  // notes.cfg: refused
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_zoomfaktor")->text(), "4");
    Click(d, "Button_import");  // qir8.cfg
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_zoomfaktor")->text(), "1.05");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_cadfont")->text(), "TXT8");
    Click(d, "Button_save");
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(qir8::testing::ReadFileBytes(saved) == first) << "Save-Import-Save differs";
  EXPECT_TRUE(dialogs_.dialogs.Showed("no configuration file"));
  EXPECT_EQ(WinConfig.ConfigDir, dir_.string());
}

// Export to another extension writes the base name with ".cfg" and asks before replacing it.
TEST_F(ConfigDialogQtTest, ExportAsksBeforeReplacingAnotherCfg) {
  std::ofstream(dir_ / "mine.cfg") << "keep me";
  dialogs_.dialogs.texts.push_back({true, (dir_ / "mine.txt").string()});
  dialogs_.dialogs.yesNo.push_back('N');
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    Click(d, "Button_export");
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_EQ(qir8::testing::ReadFileBytes(dir_ / "mine.cfg"), "keep me");
  dialogs_.dialogs.texts.push_back({true, (dir_ / "mine.txt").string()});
  dialogs_.dialogs.yesNo.push_back('J');
  driver.Next("Tconfig", [](QWidget* d) {
    Click(d, "Button_export");
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(dir_ / "mine.cfg"))[0], "mine Configuration");
  EXPECT_EQ(ProgramState.ShortName, "qir8");
}

// The colour picker: a number outside 1..16 selects no line and OK keeps it; a pick sets it.
TEST_F(ConfigDialogQtTest, ColourPickerKeepsANumberWithoutLine) {
  qir8::testing::ModalDriver driver;
  driver.Next("TForm_selectcolor", [](QWidget* d) {
    EXPECT_TRUE(ChildAs<QListWidget>(d, "ListBox_colors")->selectedItems().isEmpty());
    EXPECT_EQ(ChildAs<QListWidget>(d, "ListBox_colors")->item(0)->text(), "1 (red)");
    Click(d, "Button_ok");
  });
  int32_t number = 40;
  EXPECT_TRUE(SelectCadColor(nullptr, &number));
  EXPECT_EQ(number, 40);
  driver.Next("TForm_selectcolor", [](QWidget* d) {
    auto* list = ChildAs<QListWidget>(d, "ListBox_colors");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    Click(d, "Button_ok");
  });
  EXPECT_TRUE(SelectCadColor(nullptr, &number));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(driver.Done());
}

// Font and directory choices answered from queues; an empty queue cancels.
class PickerDialogs : public qir8::testing::ScriptedDialogs {
 public:
  std::deque<foundation::FontChoice> fonts;
  std::vector<foundation::FontChoice> fontStarts;
  std::deque<std::string> dirs;
  std::vector<std::string> openFilters;
  bool ChooseFont(const std::string&, foundation::FontChoice* font) override {
    fontStarts.push_back(*font);
    if (fonts.empty()) return false;
    *font = fonts.front();
    fonts.pop_front();
    return true;
  }
  bool ChooseDirectory(const std::string&, std::string* dir) override {
    if (dirs.empty()) return false;
    *dir = dirs.front();
    dirs.pop_front();
    return true;
  }
  bool ChooseOpenFile(const std::string& caption, const std::string& filter, std::string* path) override {
    openFilters.push_back(filter);
    return ScriptedDialogs::ChooseOpenFile(caption, filter, path);
  }
};

// The font buttons start from the shown font and store name, size and style bits on OK; the
// "..." pickers fill their field, Cancel keeps it; a program may be any file, not only "*.exe".
TEST_F(ConfigDialogQtTest, FontButtonsAndPickersFillTheirFields) {
  PickerDialogs pick;
  foundation::UserDialogs* previous = foundation::InstallDialogs(&pick);
  GS.GraphFontName = "Arial";
  GS.GraphTextStyle = 3;
  ProgramState.CadDir = "/cad";
  pick.fonts.push_back({"DejaVu Sans", 0, 6});
  pick.fonts.push_back({"Mono", 12, 1});
  pick.dirs.push_back("/picked/dbf");
  pick.texts.push_back({true, "/usr/bin/browser"});
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_courier")->text(), "Courier New");
    Click(d, "Button_font");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_font")->text(), "DejaVu Sans");
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_hstyle")->text(), "6");
    Click(d, "Button_textfont");
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_couriersize")->text(), "12");
    Click(d, "Button_textfont");  // cancelled: the labels stay
    EXPECT_EQ(ChildAs<QLabel>(d, "Label_courier")->text(), "Mono");
    Click(d, "Button_dirdbf");
    Click(d, "Button_dircad");  // cancelled
    Click(d, "Button_externhtml");
    Click(d, "Button_ok");
  });
  ShowConfigDialog(nullptr);
  foundation::InstallDialogs(previous);
  EXPECT_TRUE(driver.Done());
  ASSERT_EQ(pick.fontStarts.size(), 3u);
  EXPECT_EQ(pick.fontStarts[0].name, "Arial");
  EXPECT_EQ(pick.fontStarts[0].style, 3);
  EXPECT_EQ(pick.fontStarts[2].size, 12);
  EXPECT_EQ(GS.GraphFontName, "DejaVu Sans");
  EXPECT_EQ(GS.GraphTextStyle, 6);
  EXPECT_EQ(graphics::PrintSettings.ReportFontName, "Mono");
  EXPECT_EQ(graphics::PrintSettings.ReportFontSize, 12);
  EXPECT_EQ(graphics::PrintSettings.ReportFontStyle, 1);
  EXPECT_EQ(ProgramState.DbfDir, "/picked/dbf");
  EXPECT_EQ(ProgramState.CadDir, "/cad");
  ASSERT_EQ(pick.openFilters.size(), 1u);
  EXPECT_EQ(pick.openFilters[0].find("exe"), std::string::npos);
}

// "<" of the colours resets the palette at once (kept on Cancel) and refills the other controls
// from the settings.
TEST_F(ConfigDialogQtTest, ColourResetActsAtOnceAndRefills) {
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    EXPECT_EQ(ChildAs<QPushButton>(d, "Panel_1")->property("colourValue").toUInt(), 0u);
    TypeInto(d, "Edit_zoomfaktor", "7");
    Click(d, "Button_resetcolor");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_zoomfaktor")->text(), "1.05");
    EXPECT_NE(ChildAs<QPushButton>(d, "Panel_1")->property("colourValue").toUInt(), 0u);
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_NE(GS.Palette[12], 0u);
  EXPECT_EQ(GS.ZoomFactor, 1.05L);
}

// A help button shows its entry as text; with help level 0 only the four constant hints remain.
TEST_F(ConfigDialogQtTest, HelpButtonsAndHints) {
  ProgramState.HelpLevel = 0;
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    EXPECT_TRUE(ChildAs<QLineEdit>(d, "Edit_dircad")->toolTip().isEmpty());
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_externtxt")->toolTip().isEmpty());
    Click(d, "Button_grafikhilfe");
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(dialogs_.dialogs.Showed("1940"));
}

// Each control's hint is its own: the two dialog sizes and the text height factor do not show the
// print scale's or the text width's help.
TEST_F(ConfigDialogQtTest, EveryHintIsItsControlsOwn) {
  ProgramState.HelpLevel = 1;
  const struct {
    const char* control;
    const char* words;
  } cases[] = {{"Edit_textbreitenfaktor", "Text width factor"},
               {"Edit_texthoehenfaktor", "Text height factor"},
               {"SpinEdit_dialogfenster", "Dialog window size %"},
               {"SpinEdit_dialogelemente", "Dialog element size %"}};
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [&](QWidget* d) {
    for (const auto& c : cases) {
      const std::string hint = ChildAs<QWidget>(d, c.control)->toolTip().toStdString();
      EXPECT_EQ(hint.rfind(c.words, 0), 0u) << c.control << ": " << hint;
    }
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
}

// The title-block and window-size rules follow their boxes.
// The layer rows' "<" put each layer's name, colour and pen width; "App" is the approval field's
// default; the pen-width buttons set all 16 widths; OK stores what they put.
TEST_F(ConfigDialogQtTest, DefaultButtonsOfLayersApprovalAndPenWidths) {
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [](QWidget* d) {
    auto* layers = ChildAs<QTableWidget>(d, "StringGrid_layer");
    for (int r = 0; r < 5; ++r)
      for (int k = 1; k <= 3; ++k) layers->item(r, k)->setText("x");
    for (int r = 1; r <= 5; ++r) Click(d, "Button_layer" + QString::number(r));
    ChildAs<QComboBox>(d, "ComboBox_zeichnkopf")->setCurrentIndex(0);
    TypeInto(d, "Edit_freigabefeld", "someone");
    Click(d, "Button_freigabefeld");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_freigabefeld")->text(), "App");
    Click(d, "Button_dick3");
    Click(d, "Button_dick2");
    Click(d, "Button_ok");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  struct Layer {
    int layer;
    const char* name;
    int32_t colour, width;
  };
  for (const Layer l : {Layer{5, "5", 1, 3}, Layer{4, "4", 3, 2}, Layer{3, "3", 2, 1}, Layer{2, "2", 2, 1},
                        Layer{1, "1", 2, 1}}) {
    SCOPED_TRACE(l.layer);
    EXPECT_EQ(CS.CadLayerNames[l.layer], l.name);
    EXPECT_EQ(CS.CadLayerColors[l.layer], l.colour);
    EXPECT_EQ(CS.CadLayerWidths[l.layer], l.width);
  }
  EXPECT_EQ(CS.ApprovedText, "App");
  for (int layer = 16; layer <= 31; ++layer) EXPECT_EQ(CS.CadPenWidths[layer], 2) << layer;
}

// Leaving Edit_x or Edit_y resizes the main window at once (a side not positive keeps its size),
// and Cancel does not undo it.
TEST_F(ConfigDialogQtTest, WindowSizeFieldsResizeAtOnce) {
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [this](QWidget* d) {
    TypeInto(d, "Edit_x", "900");
    qir8::testing::Key(d, "Edit_x", Qt::Key_Tab);
    EXPECT_EQ(screen_.clientWidthSet, 900);
    EXPECT_EQ(screen_.clientHeightSet, 768);
    TypeInto(d, "Edit_y", "0");
    qir8::testing::Key(d, "Edit_y", Qt::Key_Tab);
    EXPECT_EQ(screen_.clientWidthSet, 900);
    EXPECT_EQ(screen_.clientHeightSet, 0);
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(screen_.clientWidthSet, 900);
  EXPECT_EQ(ProgramState.GraphPixelsX, 1023);
}

TEST_F(ConfigDialogQtTest, TitleBlockAndWindowSizeRules) {
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [this](QWidget* d) {
    auto* kind = ChildAs<QComboBox>(d, "ComboBox_zeichnkopf");
    auto* border = ChildAs<QComboBox>(d, "ComboBox_7200rand");
    struct Case {
      int kind, border;
      bool iso, zones;
    };
    for (const Case c : {Case{1, 1, true, true}, Case{2, 0, true, false}, Case{3, 1, false, false},
                         Case{0, 0, false, false}}) {
      kind->setCurrentIndex(c.kind);
      border->setCurrentIndex(c.border);
      SCOPED_TRACE(c.kind);
      EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_index")->isHidden(), c.iso);
      EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_freigabefeld")->isHidden(), c.iso);
      EXPECT_EQ(ChildAs<QPushButton>(d, "Button_freigabefeld")->isHidden(), c.iso);
      EXPECT_EQ(ChildAs<QCheckBox>(d, "CheckBox_aenderungen")->isHidden(), !c.iso);
      EXPECT_EQ(border->isEnabled(), c.iso);
      EXPECT_EQ(border->currentIndex(), c.iso ? c.border : 0);
      EXPECT_EQ(ChildAs<QCheckBox>(d, "CheckBox_abc123")->isHidden(), !c.zones);
      EXPECT_EQ(ChildAs<QCheckBox>(d, "CheckBox_mmscale")->isHidden(), !c.zones);
    }
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_x")->isHidden());
    // 4:3 from y = 768 gives 1024; 3:4 from a too wide x gives the usable height 984 and 1312.
    Click(d, "Button_x");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_x")->text(), "1024");
    TypeInto(d, "Edit_x", "2000");
    Click(d, "Button_y");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_y")->text(), "984");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_x")->text(), "1312");
    ChildAs<QComboBox>(d, "ComboBox_screensizecode")->setCurrentIndex(2);
    EXPECT_TRUE(ChildAs<QLineEdit>(d, "Edit_x")->isHidden());
    ChildAs<QComboBox>(d, "ComboBox_dialogwindowSizecode")->setCurrentIndex(1);
    EXPECT_TRUE(ChildAs<QSpinBox>(d, "SpinEdit_dialogfenster")->isHidden());
    ChildAs<QComboBox>(d, "ComboBox_textwindowsizecode")->setCurrentIndex(1);
    // Auto: 20, 40, font size 10 x 70 on a screen wider than 640, 95 % of 1024 less 40.
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_left")->text(), "20");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_width")->text(), "700");
    EXPECT_EQ(ChildAs<QLineEdit>(d, "Edit_height")->text(), QString::number(973 - 40));
    EXPECT_FALSE(ChildAs<QLineEdit>(d, "Edit_top")->isEnabled());
    EXPECT_TRUE(ChildAs<QPushButton>(d, "Button_Textwindow")->isHidden());
    EXPECT_EQ(screen_.height, 1024);
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
  EXPECT_TRUE(driver.Done());
}

TEST_F(ConfigDialogQtTest, ScreenshotNineTabsAndColourPicker) {
  if (!qir8::testing::RealDisplay()) GTEST_SKIP() << "no real display";
  qir8::testing::ModalDriver driver;
  driver.Next("Tconfig", [&driver](QWidget* d) {
    auto* tabs = ChildAs<QTabWidget>(d, "Pagecontrol1");
    for (int t = 0; t < tabs->count(); ++t) {
      tabs->setCurrentIndex(t);
      EXPECT_EQ(qir8::testing::SaveScreenshot(d, "shell", tabs->currentWidget()->objectName().toStdString()), "");
    }
    tabs->setCurrentIndex(2);
    driver.Next("TForm_selectcolor", [](QWidget* p) {
      EXPECT_EQ(qir8::testing::SaveScreenshot(p, "shell"), "");
      Click(p, "Button_cancel");
    });
    Click(d, "Button_selectlayercolor");
    Click(d, "Button_cancel");
  });
  ShowConfigDialog(nullptr);
}

}  // namespace
}  // namespace qir8::shell::qt
