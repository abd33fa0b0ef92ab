// The documentation forms driven as a user does, by objectName with keys and clicks, reached through
// the documentation commands; scripted UserDialogs answer the file dialogs and record every box, a
// recording launcher stands for the started programs. The *Screenshot test runs under Xvfb and keeps
// a picture of each form in build/artefacts/screenshots/drawings/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "project/doc_data.h"
#include "drawings/documentation_commands.h"
#include "drawings/qt/documentation_forms_qt.h"
#include "foundation/codepage.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "platform/process.h"
#include "support/all_records.h"
#include "support/qt/drive_form.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::drawings::qt {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::WinConfig;
using testing::Child;
using testing::ChildAs;
using testing::Click;
using testing::Drive;
using testing::ModalDriver;
using testing::TypeInto;

class RecordingLauncher : public platform::ProcessLauncher {
 public:
  platform::StartResult StartDetached(const std::vector<std::string>& argv,
                                      const std::string&) override {
    started.push_back(argv);
    if (!argv.empty() && argv[0].ends_with("/missing-viewer")) return {false, 2, "No such file or directory"};
    return {true, 0, ""};
  }
  platform::StartResult OpenWithAssociatedProgram(const std::string& path) override {
    opened.push_back(path);
    if (path == "/missing") return {false, 2, "No such file or directory"};
    return {true, 0, ""};
  }
  platform::StartResult RunForOutput(const std::vector<std::string>&, std::string*) override {
    return {false, 0, "not here"};
  }
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> opened;
};

// The scripted user with the documentation forms of this area on top.
class FormsDialogs : public testing::ScriptedDialogs {
 public:
  bool DocumentationForm(int form, int n) override { return ShowDocumentationForm(form, n); }
};

QString EditText(QWidget* form, const char* name) { return ChildAs<QLineEdit>(form, name)->text(); }

QString Cell(QWidget* form, const char* grid, int row, int column) {
  const QTableWidgetItem* item = ChildAs<QTableWidget>(form, grid)->item(row, column);
  return item ? item->text() : QString();
}

// Double-clicks a grid cell, replaces its text by typing and commits with Enter.
void TypeCell(QWidget* form, const char* gridName, int row, int column, const QString& text) {
  auto* grid = ChildAs<QTableWidget>(form, gridName);
  ASSERT_NE(grid, nullptr);
  const QModelIndex index = grid->model()->index(row, column);
  grid->scrollTo(index);
  const QPoint at = grid->visualRect(index).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "no cell editor at " << row << "," << column;
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

class DocumentationForms : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    testing::ResetAllRecords();
    std::tm clock{};
    clock.tm_year = 124;
    clock.tm_mon = 2;
    clock.tm_mday = 7;
    foundation::SetFixedClock(&clock);
    today_ = QString::fromStdString(foundation::GetTodayText());
    previousLauncher_ = platform::InstallLauncher(&launcher);
    previousDialogs_ = foundation::InstallDialogs(&dialogs);
    CurrentCalc().AbortFlag = 0;
  }
  void TearDown() override {
    foundation::InstallDialogs(previousDialogs_);
    platform::InstallLauncher(previousLauncher_);
    foundation::SetFixedClock(nullptr);
    testing::ResetAllRecords();
  }
  // Runs entry with one scripted answer on the form named name.
  RecordingLauncher launcher;
  FormsDialogs dialogs;
  QString today_;

 private:
  platform::ProcessLauncher* previousLauncher_ = nullptr;
  foundation::UserDialogs* previousDialogs_ = nullptr;
};

TEST_F(DocumentationForms, ModificationOkStoresTheFieldsAndCancelLeavesThem) {
  foundation::CurrentProject().DrawingInfoData.ModificationCount = 2;
  foundation::CurrentProject().DrawingInfoData.Modifications[2] = {"old", "2020-01-01", "XY", "first|\nsecond"};
  const project::AendRecord before = foundation::CurrentProject().DrawingInfoData.Modifications[2];
  // Cancel after typing: nothing stored, AbortFlag set.
  Drive("TForm_EinAend", [] { EditModification(2); }, [](QWidget* d) {
    TypeInto(d, "Edit_aenderung", "typed");
    Click(d, "Button_cancel");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[2].Modification, before.Modification);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[2].Description, before.Description);
  // OK untouched: the saved description keeps its bytes.
  Drive("TForm_EinAend", [] { EditModification(2); }, [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Modification 2");
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[2].Description, before.Description);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[2].Date, before.Date);
  // The date button, the length limits and a description typed in two lines (CR LF stored).
  Drive("TForm_EinAend", [] { EditModification(2); }, [this](QWidget* d) {
    const QString caption = ChildAs<QPushButton>(d, "Button_datum")->text();
    EXPECT_EQ(caption, "<" + today_);
    Click(d, "Button_datum");
    EXPECT_EQ(EditText(d, "Edit_datum"), today_);
    TypeInto(d, "Edit_aenderung", "Bore 30H7 instead of 32H7");
    TypeInto(d, "Edit_bearbeiter", "ABCDEFG");
    auto* memo = ChildAs<QPlainTextEdit>(d, "Memo_beschreibung");
    memo->setFocus();
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, "line one");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "line two");
    Click(d, "Button_ok");
  });
  const project::AendRecord& after = foundation::CurrentProject().DrawingInfoData.Modifications[2];
  EXPECT_EQ(after.Date, today_.toStdString());
  EXPECT_EQ(after.Modification, "Bore 30H7 instead of");
  EXPECT_EQ(after.Responsible, "ABCDE");
  EXPECT_EQ(after.Description, "line one\r\nline two");
}

TEST_F(DocumentationForms, ModificationDescriptionStopsAt255Characters) {
  foundation::CurrentProject().DrawingInfoData.ModificationCount = 1;
  Drive("TForm_EinAend", [] { EditModification(1); }, [](QWidget* d) {
    auto* memo = ChildAs<QPlainTextEdit>(d, "Memo_beschreibung");
    memo->setFocus();
    QTest::keyClicks(memo, QString(300, 'x'));
    Click(d, "Button_ok");
  });
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.Modifications[1].Description, std::string(255, 'x'));
}

TEST_F(DocumentationForms, DinDrawingInfoStoresApprovalRowsAndTheLeadingFreeTexts) {
  foundation::CurrentProject().TitleBlockKind = 3;
  graphics::CadState.ApprovedText = "Released";
  project::DrawingInfoRecord& info = foundation::CurrentProject().DrawingInfoData;
  info.ApprovalName = "AP";
  info.DrawingTextCount = 1;
  info.DrawingTexts[1] = {Real(1) / 3, 20, 0, 0, "kept"};
  info.DrawingTextMode = 1;
  Drive("TForm_zeichInfo", [] { ShowDrawingInfoDialog(); }, [this](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Info drawing DIN 6771");
    auto* approval = ChildAs<QTableWidget>(d, "StringGrid1");
    EXPECT_EQ(approval->rowCount(), 4);
    EXPECT_EQ(approval->verticalHeaderItem(3)->text(), "Released");
    EXPECT_FALSE(Child(d, "StringGrid3")->isVisible());
    EXPECT_TRUE(Child(d, "Edit_ersatzfuer")->isVisible());
    EXPECT_EQ(ChildAs<QComboBox>(d, "ComboBox_zeichtextmode")->currentText(), "A3");
    Click(d, "Button_datum2");
    EXPECT_EQ(Cell(d, "StringGrid1", 1, 0), today_);
    TypeCell(d, "StringGrid1", 1, 1, "KL");
    TypeInto(d, "Edit_ersatzfuer", "A-1234567890123456");
    // Rows 2 and 4 typed, row 3 left empty: row 4 is not read.
    TypeCell(d, "StringGrid2", 1, 0, "10,5");
    TypeCell(d, "StringGrid2", 1, 4, "second");
    TypeCell(d, "StringGrid2", 3, 4, "fourth");
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(info.CheckDate, today_.toStdString());
  EXPECT_EQ(info.CheckName, "KL");
  EXPECT_EQ(info.ApprovalName, "AP");
  EXPECT_EQ(info.ReplacementFor, "A-1234567890123");
  EXPECT_EQ(info.DrawingTextCount, 2);
  EXPECT_EQ(info.DrawingTexts[1].X, Real(1) / 3);  // untouched: exact
  EXPECT_EQ(info.DrawingTexts[1].Text, "kept");
  EXPECT_EQ(info.DrawingTexts[2].X, Real(10.5));
  EXPECT_EQ(info.DrawingTexts[2].Text, "second");
  EXPECT_EQ(info.DrawingTextMode, 1);
}

TEST_F(DocumentationForms, DrawingInfoModeDashHidesTheTextsAndAnEmptyGridStoresOneRow) {
  foundation::CurrentProject().TitleBlockKind = 0;
  Drive("TForm_zeichInfo", [] { ShowDrawingInfoDialog(); }, [](QWidget* d) {
    auto* mode = ChildAs<QComboBox>(d, "ComboBox_zeichtextmode");
    EXPECT_TRUE(Child(d, "StringGrid2")->isVisible());
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_End);
    EXPECT_EQ(mode->currentText(), "-");
    EXPECT_FALSE(Child(d, "StringGrid2")->isVisible());
    QTest::keyClick(mode, Qt::Key_Home);
    EXPECT_TRUE(Child(d, "StringGrid2")->isVisible());
    QTest::keyClick(mode, Qt::Key_End);
    Click(d, "Button_ok");
  });
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.DrawingTextMode, 3);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.DrawingTextCount, 1);
  EXPECT_EQ(foundation::CurrentProject().DrawingInfoData.DrawingTexts[1].Text, "");
}

TEST_F(DocumentationForms, IsoDrawingInfoEmptiesTheFourthRowAndCancelStoresNothing) {
  foundation::CurrentProject().TitleBlockKind = 1;
  project::DrawingInfoRecord& info = foundation::CurrentProject().DrawingInfoData;
  info.ApprovalDate = "2020-02-02";
  info.ApprovalName = "AP";
  info.StandName = "ST";
  Drive("TForm_zeichInfo", [] { ShowDrawingInfoDialog(); }, [](QWidget* d) {
    TypeCell(d, "StringGrid3", 1, 0, "changed");
    Click(d, "Button_cancel");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(info.DocumentType, "");
  EXPECT_EQ(info.ApprovalName, "AP");
  Drive("TForm_zeichInfo", [] { ShowDrawingInfoDialog(); }, [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Info drawing ISO 7200");
    auto* approval = ChildAs<QTableWidget>(d, "StringGrid1");
    EXPECT_EQ(approval->rowCount(), 3);
    EXPECT_EQ(approval->verticalHeaderItem(2)->text(), "Technical reference");
    EXPECT_EQ(Cell(d, "StringGrid1", 2, 1), "ST");
    EXPECT_TRUE(Child(d, "StringGrid3")->isVisible());
    EXPECT_FALSE(Child(d, "Edit_ersatzfuer")->isVisible());
    EXPECT_EQ(d->findChild<QPushButton*>("Button_datum1"), nullptr);
    TypeCell(d, "StringGrid3", 0, 0, "Design");
    TypeCell(d, "StringGrid3", 2, 0, "released");
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(info.ApprovalDate, "");
  EXPECT_EQ(info.ApprovalName, "");
  EXPECT_EQ(info.StandName, "ST");
  EXPECT_EQ(info.ResponsibleDept, "Design");
  EXPECT_EQ(info.DocumentStatus, "released");
}

TEST_F(DocumentationForms, DocumentLinksStartTheTypedTextsAndStoreOnOkOnly) {
  ProgramState.ProductName = "QIR8";
  project::DocumentLinkRecord& links = foundation::CurrentProject().DocumentLinkData;
  links.Links[2] = {"viewer", "/data/old.pdf"};
  dialogs.texts = {{true, "/opt/tools/editor"}, {false, ""}};
  // The project's name as the desktop spells it, also outside Latin-1.
  foundation::CurrentProject().CurrentFileName = "\xE4\xB8\xAD\xE6\x96\x87" "55";
  const std::filesystem::path folder = testing::MakeTempFolder("qir8_links");
  const std::string document = (folder / "a b.pdf").string();
  std::ofstream(document) << "x";
  Drive("TForm_confDoku", [] { ShowDocumentLinksDialog(); }, [&document](QWidget* d) {
    EXPECT_TRUE(d->windowTitle().startsWith("Document Links  -  "));
    const std::string name = "\u4E2D\u6587" "55." + ProgramState.DataFileExt;
    EXPECT_TRUE(d->windowTitle().endsWith(QString::fromUtf8(name.c_str())))
        << d->windowTitle().toStdString();
    EXPECT_EQ(EditText(d, "Edit_prog2"), "viewer");
    TypeInto(d, "Edit_prog2", "viewer --page 2");
    TypeInto(d, "Edit_file2", QString::fromStdString(document));
    Click(d, "Button_execprog2");  // the texts as typed, not yet stored
    Click(d, "Button_execfile2");
    Click(d, "Button_prog3");  // chosen
    Click(d, "Button_file3");  // cancelled: the edit stays
    TypeInto(d, "Edit_file4", "/missing");
    Click(d, "Button_execfile4");
    TypeInto(d, "Edit_file5", "");
    Click(d, "Button_execfile5");
    Click(d, "Button_cancel");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  EXPECT_EQ(links.Links[2].Program, "viewer");
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0], (std::vector<std::string>{"viewer", "--page", "2",
                                                           (folder / "a").string(), "b.pdf"}));
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{document}));
  ASSERT_EQ(dialogs.messages.size(), 2u);  // the missing file and the empty one: nothing started
  EXPECT_EQ(dialogs.messages[0].text, "File /missing not found: nothing was started.");
  EXPECT_EQ(dialogs.messages[1].text, "No file given !");
  std::filesystem::remove_all(folder);

  dialogs.texts = {{true, "/opt/tools/editor"}};
  Drive("TForm_confDoku", [] { ShowDocumentLinksDialog(); }, [](QWidget* d) {
    Click(d, "Button_prog3");
    EXPECT_EQ(EditText(d, "Edit_prog3"), "/opt/tools/editor");
    TypeInto(d, "Edit_file1", "/data/notes.txt");
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(links.Links[3].Program, "/opt/tools/editor");
  EXPECT_EQ(links.Links[1].File, "/data/notes.txt");
  EXPECT_EQ(links.Links[2].File, "/data/old.pdf");
}

// Programs of another system, as stored projects name them, open the file with the desktop's
// handler; the stored text stays, and a new project's links start with the handler. Where the
// handler has nothing to open (no file, a file that is not there) nothing is started and the
// message says why.
TEST_F(DocumentationForms, AnotherSystemsLinkProgramsOpenWithTheDesktopHandler) {
  for (int k = 1; k <= project::kDocumentLinkCount; ++k)
    EXPECT_EQ(project::DocumentLinkStartValues().Links[k].Program, platform::kDesktopHandler) << k;
  const std::filesystem::path folder = testing::MakeTempFolder("qir8_links");
  const std::string notes = (folder / "notes.txt").string();
  const std::string wheel = (folder / "wheel 2.png").string();
  for (const std::string& f : {notes, wheel}) std::ofstream(f) << "x";
  project::DocumentLinkRecord& links = foundation::CurrentProject().DocumentLinkData;
  links.Links[1] = {"notepad.exe", notes};
  links.Links[2] = {"C:\\Program Files\\Paint\\mspaint.exe", "\"" + wheel + "\""};
  links.Links[3] = {"/usr/bin/gedit", "/data/gear.txt"};
  links.Links[4] = {"notepad.exe", ""};
  links.Links[5] = {"notepad.exe", "C:\\DOK\\GEAR.TXT"};
  Drive("TForm_confDoku", [] { ShowDocumentLinksDialog(); }, [](QWidget* d) {
    for (const char* b : {"Button_execprog1", "Button_execprog2", "Button_execprog3",
                          "Button_execprog4", "Button_execprog5"})
      Click(d, b);
    Click(d, "Button_ok");
  });
  EXPECT_EQ(launcher.started, (std::vector<std::vector<std::string>>{{"xdg-open", notes},
                                                                     {"xdg-open", wheel},
                                                                     {"/usr/bin/gedit", "/data/gear.txt"}}));
  EXPECT_EQ(links.Links[1].Program, "notepad.exe");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text,
            "Program 4 (notepad.exe) is opened by the desktop's handler for its file. No file given !");
  EXPECT_EQ(dialogs.messages[1].text,
            "Program 5 (notepad.exe) is opened by the desktop's handler for its file. File "
            "C:\\DOK\\GEAR.TXT not found: nothing was started.");
  std::filesystem::remove_all(folder);
}

// A message quotes the link's texts as the form shows them: a program and a file held in the
// project's code page (0x81 u umlaut, 0x84 a umlaut, 0x94 o umlaut, 0xE1 sharp s) read as the edits
// show them in the messages of Exec Prog and Exec File, not as their UTF-8 bytes taken for that
// code page.
TEST_F(DocumentationForms, LinkMessagesShowTheTextsAsTheFormDoes) {
  project::DocumentLinkRecord& links = foundation::CurrentProject().DocumentLinkData;
  links.Links[1] = {"notepad.exe", "/data/B\x81ro/\x84\x94\x81\xE1.txt"};
  links.Links[2] = {"/opt/B\x81ro/missing-viewer", "/data/a.txt"};
  const std::string file = "/data/B\u00FCro/\u00E4\u00F6\u00FC\u00DF.txt";
  Drive("TForm_confDoku", [] { ShowDocumentLinksDialog(); }, [&file](QWidget* d) {
    EXPECT_EQ(EditText(d, "Edit_file1").toStdString(), file);
    Click(d, "Button_execprog1");
    Click(d, "Button_execfile1");
    Click(d, "Button_execprog2");
    Click(d, "Button_cancel");
  });
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(foundation::ToScreenText(dialogs.messages[0].text),
            "Program 1 (notepad.exe) is opened by the desktop's handler for its file. File " + file +
                " not found: nothing was started.");
  EXPECT_EQ(foundation::ToScreenText(dialogs.messages[1].text), "File " + file + " not found: nothing was started.");
  EXPECT_EQ(foundation::ToScreenText(dialogs.messages[2].text),
            "/opt/B\u00FCro/missing-viewer: No such file or directory");
}

// A link is a text of the project file (code page 850): OK without an edit gives back every byte
// (0xFC is no UTF-8 and must not become U+FFFD); an edited one is stored in the code page, and one
// the code page cannot hold is refused with its characters named, nothing stored.
TEST_F(DocumentationForms, DocumentLinksKeepTheirBytesAndTakeOnlyWhatTheFileHolds) {
  project::DocumentLinkRecord& links = foundation::CurrentProject().DocumentLinkData;
  links.Links[1] = {"notepad.exe", "C:\\DOK\\M\xFC" "LLER.TXT"};
  links.Links[2] = {"viewer", "/data/r\x81" "ckseite.pdf"};
  const project::DocumentLinkRecord before = links;
  Drive("TForm_confDoku", [] { ShowDocumentLinksDialog(); }, [](QWidget* d) {
    EXPECT_EQ(EditText(d, "Edit_file2"), QString::fromUtf8("/data/r\u00FCckseite.pdf"));
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(links, before);

  // Typed key by key; a character beyond Latin-1 comes as the text of a key event, as a keyboard
  // layout or an input method gives it.
  auto type = [](QWidget* d, const QString& text) {
    TypeInto(d, "Edit_file3", "");
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, Child(d, "Edit_file3"), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
  };
  Drive("TForm_confDoku", [] { ShowDocumentLinksDialog(); }, [this, &type](QWidget* d) {
    type(d, QString::fromUtf8("Z\u20AC\u03A9"));
    Click(d, "Button_ok");
    ASSERT_TRUE(d->isVisible());  // refused
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("\u20AC \u03A9"), std::string::npos) << dialogs.messages[0].text;
    type(d, QString::fromUtf8("/data/\u00FCbersicht.txt"));
    Click(d, "Button_ok");
  });
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(links.Links[3].File, "/data/\x81" "bersicht.txt");
  EXPECT_EQ(links.Links[1], before.Links[1]);
}

TEST_F(DocumentationForms, UnknownFormCodeIsRefused) {
  EXPECT_FALSE(ShowDocumentationForm(9, 0));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  CurrentCalc().AbortFlag = 0;
  EXPECT_FALSE(ShowDocumentationForm(kFormModification, 26));
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
}

// Every form once as a real window under Xvfb.
class DocumentationFormsScreenshot : public DocumentationForms {
 protected:
  void SetUp() override {
    DocumentationForms::SetUp();
    if (!testing::RealDisplay()) GTEST_SKIP() << "screenshots need a real display (Xvfb)";
  }
  void Snap(const char* name, const std::function<void()>& entry, const std::string& tag = "") {
    Drive(name, entry, [tag](QWidget* d) {
      EXPECT_LE(d->width(), 1024);
      EXPECT_LE(d->height(), 750);
      EXPECT_EQ(testing::SaveScreenshot(d, "drawings", tag), "");
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
};

TEST_F(DocumentationFormsScreenshot, EveryForm) {
  foundation::CurrentProject().DrawingInfoData.ModificationCount = 1;
  foundation::CurrentProject().DrawingInfoData.Modifications[1] = {"Bore changed", "2024-03-01", "KL", "Bore 30H7\r\nwas 32H7"};
  foundation::CurrentProject().DrawingInfoData.DrawingTextCount = 2;
  foundation::CurrentProject().DrawingInfoData.DrawingTexts[1] = {20, 280, 3.5, 0, "Case hardened"};
  foundation::CurrentProject().DrawingInfoData.DrawingTexts[2] = {20, 272, 2.5, 0, "Edges broken 0.5 x 45"};
  Snap("TForm_EinAend", [] { EditModification(1); });
  foundation::CurrentProject().TitleBlockKind = 3;
  Snap("TForm_zeichInfo", [] { ShowDrawingInfoDialog(); }, "din");
  foundation::CurrentProject().TitleBlockKind = 2;
  Snap("TForm_zeichInfo", [] { ShowDrawingInfoDialog(); }, "iso");
  Snap("TForm_confDoku", [] { ShowDocumentLinksDialog(); });
}

}  // namespace
}  // namespace qir8::drawings::qt
