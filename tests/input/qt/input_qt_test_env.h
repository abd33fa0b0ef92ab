// What the input-form tests share: the names they drive forms with, readers and typists of
// controls by objectName, the example set (data/example.qr8) every fixture starts from, and a
// fixture whose forms read copies of the bundled DBF tables. Forms are driven as a user does:
// keys and clicks on controls found by objectName, never their slots.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dbf/dataset/db_access_tdbf4.h"
#include "dbf/install/unit_installer.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "project/project_file.h"
#include "kernel/gear_records.h"
#include "support/all_records.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"
#include "support/test_support.h"

namespace qir8::input::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::WinConfig;
using kernel::Doc;
using testing::Child;
using testing::ChildAs;
using testing::Click;
using testing::ModalDriver;
using testing::TypeInto;
using Answer = ModalDriver::Answer;

// The named edit and its text.
inline QLineEdit* Edit(QWidget* form, const QString& name) { return ChildAs<QLineEdit>(form, name); }
inline QString Text(QWidget* form, const QString& name) { return Edit(form, name)->text(); }

// The load-step grid of the load-spectrum table.
inline QTableWidget* Grid(QWidget* form) { return ChildAs<QTableWidget>(form, "StringGrid1"); }

// The messages of the last calculation, as its message list holds them.
inline std::vector<std::string> MessageList() {
  const auto& list = CurrentCalc().CalcMessageList;
  return {list.Texts.begin() + 1, list.Texts.begin() + 1 + list.Count};
}

// A click on grid cell (row, col) of the load-step rows (1-based rows, as the grid numbers them).
inline void ClickCell(QWidget* form, int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTableWidget* grid = Grid(form);
  QTableWidgetItem* item = grid->item(row - 1, col);
  ASSERT_NE(item, nullptr);
  grid->scrollToItem(item);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->visualItemRect(item).center());
}

// Types text into grid cell (row, col) as a user does: click, F2, select all, type, Return.
inline void TypeCell(QWidget* form, int row, int col, const QString& text) {
  ClickCell(form, row, col);
  QTest::keyClick(Grid(form), Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

// A test on the example set: the QApplication, fresh records, no program hooks but the check of a
// form's store against the project file's ranges, the set loaded
// and no calculation message left from loading it; every box goes to scripted dialogs.
class InputFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    testing::ResetAllRecords();
    foundation::ClearProgramHooks();
    // As the program: a form keeps what it stores only when a project file takes it back.
    foundation::ProgramHooks.CheckedStore = project::StoreWithinFileRanges;
    project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    foundation::ClearCalcMessages();
  }
  void TearDown() override {
    foundation::ClearProgramHooks();
    testing::ResetAllRecords();
  }
  // Runs entry with one scripted answer on the form named name; entry's result.
  static bool Drive(const QString& name, const std::function<bool()>& entry, Answer answer) {
    ModalDriver driver;
    driver.Next(name, std::move(answer));
    const bool result = entry();
    EXPECT_TRUE(driver.Done());
    return result;
  }
  testing::ScopedDialogs scoped_;
};

// A test whose forms read bundled DBF tables: copies of them in a folder of its own (with a temp
// folder), read through a table window installed as the program's table access. The folder is
// removed after the test.
class TableFormTest : public InputFormTest {
 protected:
  // Copies the named bundled tables, or every bundled table when none is named (after the example
  // set is loaded: nothing when loading it failed).
  void SetUpTables(const std::string& stem, std::initializer_list<const char*> tables = {}) {
    namespace fs = std::filesystem;
    if (HasFatalFailure()) return;
    dbf::TzResetForTests();
    dir_ = testing::MakeTempFolder(stem);
    ASSERT_FALSE(dir_.empty()) << "no temporary folder for " << stem;
    fs::create_directories(dir_ / "temp");
    const fs::path bundled(QIR8_BUILD_DATA_DIR);
    if (tables.size() == 0) {
      for (const auto& e : fs::directory_iterator(bundled))
        if (e.path().extension() == ".dbf") fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    for (const char* table : tables) fs::copy_file(bundled / table, dir_ / table);
    ProgramState.DbfDir = dir_.string();
    ProgramState.TempDir = (dir_ / "temp").string();
    WinConfig.CopyDbfToTemp = 0;
    previous_ = foundation::InstallDbAccess(&window_);
  }
  void TearDown() override {
    window_.CloseTable();
    foundation::InstallDbAccess(previous_);
    dbf::TzResetForTests();
    InputFormTest::TearDown();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }
  dbf::Tdbf4 window_;
  foundation::DbAccess* previous_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace qir8::input::qt
