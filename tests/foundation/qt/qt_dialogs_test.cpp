// The Qt forms of the generic dialogs, the message browser's editor and the online window, driven
// as a user does: by objectName, with keys and clicks, offscreen. The *Screenshot tests run under
// Xvfb and keep a picture of each form in build/artefacts/screenshots/foundation/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <functional>
#include <fstream>

#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/help_texts.h"
#include "foundation/message_help.h"
#include "foundation/online_input.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/qt_user_dialogs.h"
#include "support/qt/gui_driver.h"

namespace qir8::foundation::qt {
namespace {

using testing::Click;
using testing::Key;
using testing::ModalDriver;
using testing::TypeInto;

class QtDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetProgramSettings();
    previous_ = InstallDialogs(&dialogs_);
    dir_ = std::filesystem::path(ProcessTempFolder()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    ProgramState.PltDir = dir_.string();
    ProgramState.ShortName = "QIR8";
    BundledDataDir.clear();
  }
  void TearDown() override {
    InstallDialogs(previous_);
    ResetProgramSettings();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void FillItems(int n) {
    for (int k = 1; k <= n; ++k) ProgramState.ItemText[k] = "Item " + std::to_string(k);
  }

  QtUserDialogs dialogs_;
  UserDialogs* previous_ = nullptr;
  std::filesystem::path dir_;
};

// Item lists of 7 use radio buttons, of 8 and more the list; a default of 0 or above n selects 1.
TEST_F(QtDialogs, ChoiceFormFollowsItemCountAndPreselectsFirstForBadDefault) {
  struct Case {
    int n;
    uint16_t start;
    const char* form;
    uint16_t expected;  // after one Down and Enter
  };
  for (const Case& c : {Case{7, 0, "Tin_radiodialog", 2}, Case{8, 9, "Tin_codedialog", 2},
                        Case{8, 5, "Tin_codedialog", 6}, Case{3, 2, "Tin_radiodialog", 3}}) {
    SCOPED_TRACE(c.n);
    FillItems(c.n);
    ModalDriver driver;
    driver.Next(c.form, [&](QWidget* d) {
      if (std::string(c.form) == "Tin_codedialog") {
        auto* list = testing::ChildAs<QListWidget>(d, "ListBox1");
        EXPECT_EQ(list->count(), c.n);
        Key(d, "ListBox1", Qt::Key_Down);
        Key(d, "ListBox1", Qt::Key_Return);
      } else {
        const int pre = c.start == 0 || c.start > c.n ? 1 : c.start;
        Key(d, QString("RadioGroup1_%1").arg(pre), Qt::Key_Down);
        Key(d, QString("RadioGroup1_%1").arg(pre + 1), Qt::Key_Return);
      }
    });
    uint16_t choice = c.start;
    ChooseItem("Which?", c.n, &choice);
    EXPECT_EQ(choice, c.expected);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  }
}

// Every generic form: Esc and the frame's close box are Cancel: AbortFlag is set and the caller's
// value stays as it was (a close box never goes on as an OK would: no file written, no next
// dialog). The list keeps its choice although the user moved in it first.
// The save chooser offers one filter per "description|pattern" pair of the mask, as a user reads
// them: "*.dxf" and "All files (*)", never the mask's bars.
TEST_F(QtDialogs, SaveChooserOffersEveryFilterOfTheMask) {
  struct Case {
    const char* mask;
    QStringList filters;
  } cases[] = {
      {"*.dxf|*.dxf|*.*|*.*", {"*.dxf", "All files (*)"}},
      {"HTML files|*.HTM;*.HTML|All files|*.*", {"HTML files (*.HTM *.HTML)", "All files (*)"}},
      {"*.cfg (*.cfg)", {"*.cfg (*.cfg)"}},
  };
  QtUserDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    QStringList shown;
    ModalDriver driver;
    driver.Next("SaveDialog", [&](QWidget* d) {
      shown = static_cast<QFileDialog*>(d)->nameFilters();
      QTest::keyClick(d, Qt::Key_Escape);
    });
    std::string path = "drawing";
    EXPECT_FALSE(dialogs.ChooseSaveFile("", c.mask, &path));
    EXPECT_EQ(shown, c.filters);
  }
}

// A chooser cancelled leaves its start as it was and moves no later chooser: whatever folder the
// cancelled one started in (a program path that is no folder here, another folder, none), the
// save chooser then starts where it would have started without it, in the proposal's folder (the
// working folder for a bare name, as a file written under that name lands there), and saves the
// proposal as it stands or a bare name typed there into that folder.
TEST_F(QtDialogs, ACancelledChooserMovesNoLaterChooser) {
  namespace fs = std::filesystem;
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  const std::string cwd = fs::current_path().string();
  struct Cancelled {
    const char* what;
    const char* dialog;
    std::string start;
    std::function<bool(QtUserDialogs&, std::string*)> run;
  };
  const auto open = [](QtUserDialogs& d, std::string* p) { return d.ChooseOpenFile("", "*.exe|*.exe", p); };
  const auto folder = [](QtUserDialogs& d, std::string* p) { return d.ChooseDirectory("", p); };
  const auto save = [](QtUserDialogs& d, std::string* p) { return d.ChooseSaveFile("", "*.stl|*.stl", p); };
  const Cancelled cancelled[] = {
      {"none", "", "", nullptr},
      {"open, a program path of another system", "OpenDialog", "c:\\korvant\\wkorvant", open},
      {"open, another folder", "OpenDialog", other.string(), open},
      {"open, no start", "OpenDialog", "", open},
      {"folder, one that is not there", "DirectoryDialog", "/no/such/folder", folder},
      {"folder, another one", "DirectoryDialog", other.string(), folder},
      {"folder, the root", "DirectoryDialog", "/", folder},
      {"save, into another folder", "SaveDialog", (other / "x.stl").string(), save},
      {"save, into the root", "SaveDialog", "/x.stl", save},
  };
  const struct {
    std::string proposal, typed, saved;
  } laters[] = {
      {"example.qr8", "", cwd + "/example.qr8"},
      {"example.qr8", "typed.qr8", cwd + "/typed.qr8"},
      {(dir_ / "example.qr8").string(), "", (dir_ / "example.qr8").string()},
      {(dir_ / "example.qr8").string(), "typed.qr8", (dir_ / "typed.qr8").string()},
  };
  for (const Cancelled& c : cancelled) {
    for (const auto& later : laters) {
      SCOPED_TRACE(std::string(c.what) + " / " + later.proposal + " / typed " + later.typed);
      if (c.run) {
        ModalDriver driver;
        driver.Next(c.dialog, [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
        std::string start = c.start;
        EXPECT_FALSE(c.run(dialogs_, &start));
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(start, c.start);
      }
      ModalDriver driver;
      QString shown;
      driver.Next("SaveDialog", [&](QWidget* d) {
        shown = static_cast<QFileDialog*>(d)->directory().absolutePath();
        if (!later.typed.empty()) TypeInto(d, "fileNameEdit", QString::fromStdString(later.typed));
        QTest::keyClick(testing::Child(d, "fileNameEdit"), Qt::Key_Return);
      });
      std::string path = later.proposal;
      EXPECT_TRUE(dialogs_.ChooseSaveFile("", "*.qr8|*.qr8", &path));
      EXPECT_TRUE(driver.Done());
      EXPECT_EQ(path, later.saved);
      EXPECT_EQ(shown.toStdString(), fs::path(later.saved).parent_path().string());
    }
  }
}

TEST_F(QtDialogs, EscapeAndCloseBoxAreCancelOnEveryForm) {
  struct Case {
    const char* form;
    std::function<void()> run;  // calls the dialog; the check below sees the result
    std::function<bool()> unchanged;
  };
  uint16_t choice = 4;
  uint16_t radio = 2;
  char answer = 'J';
  std::string text = "kept";
  Real x = 1.5L;
  int32_t n = 7;
  const Case cases[] = {
      {"Tin_codedialog", [&] { FillItems(10); ChooseItem("Bearing type", 10, &choice); },
       [&] { return choice == 4; }},
      {"Tin_radiodialog", [&] { FillItems(3); ChooseItem("CAD device", 3, &radio); },
       [&] { return radio == 2; }},
      {"Tin_janeindialog", [&] { AskYesNoChar("Pause after each step ?", &answer); },
       [&] { return answer == 'J'; }},
      {"Tin_textdialog", [&] { InputText("Name", 20, &text); }, [&] { return text == "kept"; }},
      {"Tin_textdialog", [&] { InputReal("STL height", &x, 0, 1000); }, [&] { return x == 1.5L; }},
      {"Tin_textdialog", [&] { InputInteger("Steps", &n, 1, 100); }, [&] { return n == 7; }},
  };
  for (const Case& c : cases) {
    for (const bool closeBox : {false, true}) {
      SCOPED_TRACE(std::string(c.form) + (closeBox ? " close box" : " Esc"));
      ModalDriver driver;
      driver.Next(c.form, [closeBox](QWidget* d) {
        // Move in the form first, as a user does before changing their mind.
        if (auto* list = d->findChild<QListWidget*>("ListBox1")) {
          list->setFocus();
          Key(d, "ListBox1", Qt::Key_End);
        }
        if (d->findChild<QLineEdit*>("EditEinText")) TypeInto(d, "EditEinText", "9");
        if (closeBox)
          d->close();
        else
          Key(d, "", Qt::Key_Escape);
      });
      CurrentCalc().AbortFlag = 0;
      c.run();
      EXPECT_TRUE(driver.Done());
      EXPECT_EQ(CurrentCalc().AbortFlag, 1);
      EXPECT_TRUE(c.unchanged());
    }
  }
}

// Help keeps the form open and clears AbortFlag; the help text box is captioned with its number.
TEST_F(QtDialogs, HelpShowsTextAndTheFormStays) {
  Write("veldran.hlp", "1120\r\nThe user id names your folder.\r\n1125\r\nnext\r\n9995\r\nend\r\n");
  SetHelpNumber(1120);
  ModalDriver driver;
  driver.Next("Tin_textdialog", [](QWidget* d) {
    CurrentCalc().AbortFlag = 1;
    Click(d, "Button_help");
  });
  driver.Next("MessageBox", [](QWidget* box) {
    EXPECT_EQ(box->windowTitle(), "HELP TEXT No.1120");
    EXPECT_TRUE(box->findChild<QLabel*>("qt_msgbox_label")->text().contains("names your folder"));
    Click(box, "Button_ok");
  });
  driver.Next("Tin_textdialog", [](QWidget* d) {
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    TypeInto(d, "EditEinText", "abc");
    Key(d, "EditEinText", Qt::Key_Return);
  });
  std::string id;
  InputText("Enter User ID ...", 8, &id);
  EXPECT_EQ(id, "abc");
}

// Number input: unreadable text, then a value above the maximum, then one a project file would save
// as 0, then a good one: both limits and the file's decimals are checked on every pass. An unchanged text keeps the exact value, in inches too.
TEST_F(QtDialogs, NumberInputChecksBothLimitsAfterInvalidTextAndKeepsUnchangedValues) {
  ModalDriver driver;
  auto answer = [&](const char* text) {
    driver.Next("Tin_textdialog", [text](QWidget* d) {
      TypeInto(d, "EditEinText", text);
      Key(d, "EditEinText", Qt::Key_Return);
    });
  };
  std::vector<std::string> boxes;
  auto box = [&] {
    driver.Next("MessageBox", [&](QWidget* b) {
      boxes.push_back(b->findChild<QLabel*>("qt_msgbox_label")->text().toStdString());
      Click(b, "Button_ok");
    });
  };
  answer("abc");
  box();
  answer("1e9");
  box();
  answer("1e-300");  // in range, but a project file would save it as 0
  box();
  answer("50");
  Real x = 7;
  InputReal("z", &x, 0, 100);
  EXPECT_EQ(x, 50);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0], "Invalid Input \"abc\" !");
  EXPECT_EQ(boxes[1].rfind("Valid Data are: ", 0), 0u);
  EXPECT_EQ(boxes[2], "z: 1e-300 would be saved as 0 (a project file keeps 7 decimals) !");

  WinConfig.UnitSystem = 1;
  const Real exact = 12.3456789012345L;
  Real mm = exact;
  driver.Next("Tin_textdialog", [](QWidget* d) { Key(d, "EditEinText", Qt::Key_Return); });
  InputLength("b", &mm, 0, 1000);
  EXPECT_EQ(mm, exact);
}

// With ASCII-only display an untouched text keeps its OEM bytes (the display of "ä" is "ae").
TEST_F(QtDialogs, UntouchedTextKeepsItsStoredBytes) {
  WinConfig.AsciiOnlyOption = 1;
  ModalDriver driver;
  driver.Next("Tin_textdialog", [](QWidget* d) {
    EXPECT_EQ(testing::ChildAs<QLineEdit>(d, "EditEinText")->text(), "Maeander");
    Key(d, "EditEinText", Qt::Key_Return);
  });
  std::string text = "M\x84" "ander";
  InputText("Name", 20, &text);
  EXPECT_EQ(text, "M\x84" "ander");
}

// A drawing onto an existing file answered No: the file stays and AbortFlag is set; a folder whose
// name holds "actual" is asked about like any other.
TEST_F(QtDialogs, ExistingFileAnsweredNoIsKept) {
  for (const std::string folder : {"", "contractual"}) {
    SCOPED_TRACE(folder);
    std::filesystem::create_directories(dir_ / folder);
    const std::string path = (dir_ / folder / "front.dxf").string();
    std::ofstream(path) << "old";
    CurrentCalc().AbortFlag = 0;
    ModalDriver driver;
    driver.Next("MessageBox", [&](QWidget* b) {
      EXPECT_TRUE(b->findChild<QLabel*>("qt_msgbox_label")->text().contains("already exists"));
      Click(b, "Button_no");
    });
    CheckNewFileName(path);
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
    std::ifstream in(path);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
  }
}

// The browser over three messages: choosing message 2 opens its editor; a changed remedy saved
// with Yes replaces exactly that line; message 3 is preselected next and the browser ends after it.
TEST_F(QtDialogs, BrowserEditsRemedyOfTheChosenMessage) {
  const std::string err =
      "Error  : alpha one\r\nOrigin A\r\nRemedy A\r\n"
      "Error  : betas two\r\nOrigin B\r\nRemedy B\r\n"
      "Warning: gamma three\r\nOrigin C\r\nRemedy C\r\nend\r\n";
  Write("QIR8.err", err);
  AddCalcMessage(MessageSeverity::Error, "alpha one");
  AddCalcMessage(MessageSeverity::Error, "betas two");
  AddCalcMessage(MessageSeverity::Warning, "gamma three");
  ModalDriver driver;
  driver.Next("Tin_radiodialog", [](QWidget* d) {
    EXPECT_TRUE(testing::ChildAs<QRadioButton>(d, "RadioGroup1_4")->isChecked());  // Continue...
    Click(d, "RadioGroup1_2");
    Click(d, "Button_ok");
  });
  driver.Next("Thelperr", [](QWidget* d) {
    EXPECT_EQ(testing::ChildAs<QLineEdit>(d, "Edit_meldung")->text(), "Error  : betas two");
    EXPECT_EQ(testing::ChildAs<QPlainTextEdit>(d, "Memo_ursache")->toPlainText(), "Origin B");
    TypeInto(d, "Memo_abhilfe", "Use a");
    Key(d, "Memo_abhilfe", Qt::Key_Return);  // a line break in the memo becomes a blank
    QTest::keyClicks(testing::Child(d, "Memo_abhilfe"), "larger module");
    Click(d, "Button_ok");
  });
  driver.Next("MessageBox", [](QWidget* b) { Click(b, "Button_yes"); });
  driver.Next("Tin_radiodialog", [](QWidget* d) {
    EXPECT_TRUE(testing::ChildAs<QRadioButton>(d, "RadioGroup1_3")->isChecked());
    Click(d, "Button_ok");
  });
  driver.Next("Thelperr", [](QWidget* d) { Click(d, "Button_ok"); });
  ShowCalcMessages();
  EXPECT_EQ(Read("QIR8.err"),
            "Error  : alpha one\r\nOrigin A\r\nRemedy A\r\n"
            "Error  : betas two\r\nOrigin B\r\nUse a larger module\r\n"
            "Warning: gamma three\r\nOrigin C\r\nRemedy C\r\nend\r\n");
}

// The online window: texts shown, a typed value and Down end the run in the row typed in; the next
// run focuses the row below; Esc closes with the typed text kept.
TEST_F(QtDialogs, OnlineWindowArrowAndClose) {
  BeginOnlineInput("Hardness", 3, 2);
  for (int i = 1; i <= 3; ++i) {
    OnlineInputData.OnlineInputSymbols[i] = "x" + std::to_string(i);
    OnlineInputData.OnlineInputTexts[i] = std::to_string(i * 10);
  }
  OnlineInputData.OnlineOutputTexts[1] = "320";
  OnlineInputData.OnlineOutputTexts[2] = "n.def.";
  ModalDriver driver;
  driver.Next("TForm_online", [](QWidget* d) {
    EXPECT_TRUE(d->windowTitle().endsWith("    Hardness"));
    EXPECT_EQ(testing::ChildAs<QLabel>(d, "lbaw_1")->text(), "320");
    EXPECT_EQ(QApplication::focusWidget(), testing::Child(d, "ed_2"));
    TypeInto(d, "ed_2", "25");
    Key(d, "ed_2", Qt::Key_Down);
  });
  uint16_t row = 2;
  uint8_t changed = 0;
  RunOnlineInput(&row, 4800, &changed);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(OnlineInputData.OnlineInputTexts[2], "25");
  driver.Next("TForm_online", [](QWidget* d) {
    EXPECT_EQ(QApplication::focusWidget(), testing::Child(d, "ed_3"));
    TypeInto(d, "ed_3", "7");
    Key(d, "ed_3", Qt::Key_Escape);
  });
  RunOnlineInput(&row, 4800, &changed);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(OnlineInputData.OnlineInputTexts[3], "7");
  EndOnlineInput();
}

// The tool profile's rows refuse what lies outside their rows of the field table: OK and the arrows
// show the message naming the range (or the text that is no number) and the run goes on in that
// row; both ends are taken.
TEST_F(QtDialogs, OnlineWindowKeepsTheToolRowsInTheirRanges) {
  BeginOnlineInput("Tool", 2, 0);
  OnlineInputData.OnlineInputSymbols[1] = "haP0/m";
  OnlineInputData.OnlineInputSymbols[2] = "raP0/m";
  OnlineInputData.OnlineInputTexts[1] = "1";
  OnlineInputData.OnlineInputTexts[2] = "0.38";
  struct Case {
    const char* typed;
    int key;  // 0: OK
    const char* message;
  };
  const std::vector<Case> cases = {{"-1", 0, "raP0/m: Valid Data are: 0 .. 2 !"},
                                   {"2.001", Qt::Key_Down, "raP0/m: Valid Data are: 0 .. 2 !"},
                                   {"0", 0, ""},
                                   {"nan", Qt::Key_Up, "Invalid Input \"nan\" !"},
                                   {"2", Qt::Key_Down, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalDriver driver;
    std::string shown;
    driver.Next("TForm_online", [&](QWidget* d) {
      TypeInto(d, "ed_2", c.typed);
      if (c.key) {
        Key(d, "ed_2", c.key);
      } else {
        Click(d, "Button_ok");
      }
      EXPECT_EQ(d->isVisible(), *c.message != 0);
      if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
    });
    if (*c.message)
      driver.Next("MessageBox", [&](QWidget* b) {
        shown = qobject_cast<QMessageBox*>(b)->text().toStdString();
        Click(b, "Button_ok");
      });
    uint16_t row = 2;
    uint8_t changed = 0;
    RunOnlineInput(&row, 4800, &changed);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(shown, c.message);
    EXPECT_EQ(row, 2);
    if (!*c.message) {
      EXPECT_EQ(OnlineInputData.OnlineInputTexts[2], c.typed);
    }
  }
  EndOnlineInput();
}

// The window's twelve message rows: the heaviest messages first, and in the last row how many more
// the calculation gave.
TEST_F(QtDialogs, OnlineWindowShowsTheHeaviestMessagesAndCountsTheRest) {
  BeginOnlineInput("Tool", 1, 0);
  OnlineInputData.OnlineInputSymbols[1] = "haP0/m";
  OnlineInputData.OnlineInputTexts[1] = "1";
  for (int i = 1; i <= 15; ++i) AddCalcMessage(MessageSeverity::Warning, "w" + std::to_string(i));
  AddCalcMessage(MessageSeverity::Error, "e");
  ModalDriver driver;
  driver.Next("TForm_online", [](QWidget* d) {
    EXPECT_EQ(testing::ChildAs<QLabel>(d, "lber_1")->text(), "Error  : e");
    EXPECT_EQ(testing::ChildAs<QLabel>(d, "lber_2")->text(), "Warning: w1");
    EXPECT_EQ(testing::ChildAs<QLabel>(d, "lber_11")->text(), "Warning: w10");
    EXPECT_EQ(testing::ChildAs<QLabel>(d, "lber_12")->text(), "+ 5 more messages");
    EXPECT_EQ(d->findChild<QLabel*>("lber_13"), nullptr);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  uint16_t row = 1;
  uint8_t changed = 0;
  RunOnlineInput(&row, 4800, &changed);
  EXPECT_TRUE(driver.Done());
  EndOnlineInput();
}

// --- screenshots under Xvfb

class QtDialogsScreenshot : public QtDialogs {
 protected:
  void SetUp() override {
    QtDialogs::SetUp();
    if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  }
  // Keeps a picture of the next form, then answers it with Esc.
  void Snap(ModalDriver* driver, const char* name, const std::string& tag = "") {
    driver->Next(name, [tag](QWidget* d) {
      EXPECT_EQ(testing::SaveScreenshot(d, "foundation", tag), "");
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
};

TEST_F(QtDialogsScreenshot, EveryForm) {
  ModalDriver driver;
  FillItems(10);
  uint16_t choice = 1;
  Snap(&driver, "Tin_codedialog");
  ChooseItem("Bearing type", 10, &choice);
  Snap(&driver, "Tin_radiodialog");
  ChooseItem("Drive", 4, &choice);
  Snap(&driver, "Tin_janeindialog");
  char yes = 'J';
  AskYesNoChar("Print the report?", &yes);
  Snap(&driver, "Tin_textdialog");
  Real x = 2.5;
  InputReal("Normal module mn [mm]", &x, 0.1L, 50);
  driver.Next("TShowScreen", [](QWidget* d) {
    EXPECT_EQ(testing::SaveScreenshot(d, "foundation"), "");
    Click(d, "Button_ok");
  });
  ShowItemScreen();

  Write("QIR8.err", "Error  : alpha one\r\nThe origin of alpha.\r\nThe remedy of alpha.\r\nend\r\n");
  AddCalcMessage(MessageSeverity::Error, "alpha one");
  AddCalcMessage(MessageSeverity::Warning, "second message");
  AddCalcMessage(MessageSeverity::Fatal, "third message");
  driver.Next("Tin_radiodialog", [](QWidget* d) {
    EXPECT_EQ(testing::SaveScreenshot(d, "foundation", "browser"), "");
    Click(d, "RadioGroup1_2");  // the heaviest stand first: "alpha one" after the fatal message
    Click(d, "Button_ok");
  });
  Snap(&driver, "Thelperr");
  driver.Next("Tin_radiodialog", [](QWidget* d) { Key(d, "", Qt::Key_Escape); });
  ShowCalcMessages();

  BeginOnlineInput("Hardness conversion", 3, 3);
  const char* symbols[] = {"", "HV", "HB", "HRC"};
  const char* outputs[] = {"", "320", "56.2", "n.def."};
  for (int i = 1; i <= 3; ++i) {
    OnlineInputData.OnlineInputSymbols[i] = symbols[i];
    OnlineInputData.OnlineInputTexts[i] = outputs[i];
    OnlineInputData.OnlineOutputSymbols[i] = symbols[i];
    OnlineInputData.OnlineOutputTexts[i] = outputs[i];
    OnlineInputData.OnlineOutputUnits[i] = "";
  }
  AddCalcMessage(MessageSeverity::Note, "HRC:  20.3..  68.0 !");
  Snap(&driver, "TForm_online");
  uint16_t row = 1;
  uint8_t changed = 0;
  RunOnlineInput(&row, 7000, &changed);
  EndOnlineInput();
}

// The kit refuses a blank window.
TEST_F(QtDialogsScreenshot, BlankWindowFails) {
  QWidget blank;
  blank.setObjectName("blank");
  blank.resize(200, 100);
  blank.setAutoFillBackground(true);
  EXPECT_NE(testing::SaveScreenshot(&blank, "foundation"), "");
}

}  // namespace
}  // namespace qir8::foundation::qt
