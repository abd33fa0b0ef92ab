// Every dialog that takes numbers, driven as a user does on the example set: each absurd value is
// typed into each enabled number field in turn and OK pressed. A text that is no finite number, or
// a value beyond any field's range, is refused with the input dialogs' message (or OK is off) and
// the dialog stays open; nothing is accepted silently. One dialog serves every field until it
// accepts; then it is opened again for the next one.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "drawings/qt/animation_forms_qt.h"
#include "foundation/calc_messages.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/qt/qt_user_dialogs.h"
#include "foundation/user_dialogs.h"
#include "graphics/qt/graphics_forms_qt.h"
#include "project/project_file.h"
#include "input/qt/bearing_use_dialog_qt.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/input_qt_test_env.h"
#include "input/qt/load_spectrum_dialogs_qt.h"
#include "input/qt/lubricant_dialog_qt.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "input/qt/viscosity_converter_qt.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "shell/qt/gear_drawing_settings_qt.h"
#include "shell/qt/print_presets_qt.h"
#include "shell/qt/settings_dialog_qt.h"
#include "shell/qt/tooth_graphics_settings_qt.h"
#include "support/qt/gui_driver.h"

namespace qir8::app {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using qir8::testing::Child;
using qir8::testing::ChildAs;
using qir8::testing::Click;
using qir8::testing::ModalDriver;
using qir8::testing::TypeInto;

// No field of a gear set takes any of these.
const char* const kAbsurd[] = {"-1e308", "1e308", "nan", "inf", "-1e16"};
constexpr size_t kAbsurdCount = std::size(kAbsurd);

struct DialogCase {
  const char* form;
  std::function<void()> open;
};

// The tab page holding the widget, shown by a click on its tab.
void ShowItsTab(QWidget* dialog, QWidget* widget) {
  for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->widget(i)->isAncestorOf(widget)) continue;
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
      return;
    }
  }
}

// The edits a user can type into that hold a number when the dialog opens (text fields, such as
// folders, hold none), on every tab page.
std::vector<QString> NumberFields(QWidget* dialog) {
  std::vector<QString> names;
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
    ShowItsTab(dialog, edit);
    // A spin box's own edit takes no text that is not a number within its range.
    if (edit->objectName().isEmpty() || !edit->isVisibleTo(dialog) || !edit->isEnabled() || edit->isReadOnly() ||
        qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
      continue;
    bool number = false;
    foundation::TextToReal(edit->text().toStdString(), &number);
    if (number) names.push_back(edit->objectName());
  }
  return names;
}

bool InputDialogsMessage(const std::string& text) {
  return text.rfind("Invalid Input \"", 0) == 0 || text.find("Valid Data are: ") != std::string::npos;
}

// The example set with a copy of the material table (the material form lists its rows).
class TypedNumbers : public input::qt::TableFormTest {
 protected:
  void SetUp() override {
    TableFormTest::SetUp();
    SetUpTables("qir8_typed_numbers_", {"qirwst.dbf"});
  }

  // Types every absurd value into every number field of the dialog and presses OK; the fields and
  // values the dialog accepted.
  std::vector<std::string> Accepted(const DialogCase& c) {
    std::vector<std::string> accepted;
    std::vector<QString> fields;
    bool listed = false;
    size_t next = 0;
    for (int opening = 0; opening < 200; ++opening) {
      bool finished = false;
      ModalDriver driver;
      driver.Next(c.form, [&](QWidget* d) {
        if (!listed) {
          fields = NumberFields(d);
          listed = true;
          fields_ += fields.size();
        }
        for (; next < fields.size() * kAbsurdCount; ++next) {
          const QString field = fields[next / kAbsurdCount];
          const char* value = kAbsurd[next % kAbsurdCount];
          auto* edit = ChildAs<QLineEdit>(d, field);
          ShowItsTab(d, edit);
          if (!edit->isVisibleTo(d) || !edit->isEnabled()) continue;
          const QString before = edit->text();
          const size_t shown = scoped_.dialogs.messages.size();
          TypeInto(d, field, value);
          ++typed_;
          if (!Child(d, "Button_ok")->isEnabled()) {
            ++okOff_;
            TypeInto(d, field, before);
            continue;
          }
          Click(d, "Button_ok");
          if (!d->isVisible()) {
            accepted.push_back(field.toStdString() + " " + value);
            ++next;
            return;
          }
          EXPECT_EQ(scoped_.dialogs.messages.size(), shown + 1) << field.toStdString() << " " << value;
          if (scoped_.dialogs.messages.size() > shown) {
            EXPECT_TRUE(InputDialogsMessage(scoped_.dialogs.messages.back().text))
                << field.toStdString() << " " << value << ": " << scoped_.dialogs.messages.back().text;
          }
          TypeInto(d, field, before);
        }
        finished = true;
        QTest::keyClick(d, Qt::Key_Escape);
      });
      c.open();
      EXPECT_TRUE(driver.Done()) << c.form;
      if (finished || !driver.Done()) break;
    }
    return accepted;
  }

  size_t fields_ = 0, typed_ = 0, okOff_ = 0;
};

TEST_F(TypedNumbers, EveryDialogRefusesAbsurdValuesWithTheInputDialogsMessage) {
  graphics::qt::GraphicsQtDialogs qtDialogs;
  const DialogCase cases[] = {
      {"TForm_qir8vor", [] { input::qt::EditPreDimensioning(); }},
      {"TForm_qir8antr", [] { input::qt::EditDrive(); }},
      {"TForm_qir8prof", [] { input::qt::EditToolProfiles(); }},
      {"TForm_qir8geo", [] { input::qt::EditDimensions(); }},
      {"TForm_qir8qual", [] { input::qt::EditQuality(); }},
      {"TForm_qir8wst", [] { input::qt::EditMaterials(); }},
      {"TForm_qir8fs1", [] { input::qt::EditStrengthMembersPage(); }},
      {"TForm_qir8fs2", [] { input::qt::EditStrengthMeshPage(); }},
      {"TForm_qir8mes", [] { input::qt::EditMeasuringSizes(); }},
      {"TForm_qir8beff", [] { input::qt::EditFaceWidths(); }},
      {"TForm_qir1visk", [] { input::qt::EditLubricant(); }},
      {"TForm_viskot",
       [] {
         Real nu50 = 100;
         input::qt::RunViscosityConverter(&nu50);
       }},
      {"TForm_lun1waelz", [] { input::qt::EditBearingOperatingData(1); }},
      {"TForm_qirlk1", [] { input::qt::EditLoadSpectrumTable(); }},
      {"EinDiagramLimits",
       [&qtDialogs] {
         Real x0 = 0, y0 = 0, x1 = 100, y1 = 50;
         qtDialogs.DiagramLimits("limits", "x", "y", 1, &x0, &y0, &x1, &y1);
       }},
      {"TForm_qir8carr", [] { input::qt::EditCarrierData(1); }},
      {"TForm_qir8carr", [] { input::qt::EditCarrierData(2); }},
      {"TForm_qir8carr", [] { input::qt::EditCarrierData(3); }},
      {"TForm_qir1ani",
       [] {
         foundation::UserDialogs::MeshAnimationForm form;
         form.start = "12";
         form.end = "-12";
         form.zPinion = 30;
         drawings::qt::MeshAnimationForm(&form);
       }},
      {"TForm_qir5ani",
       [] {
         foundation::UserDialogs::SetAnimationForm form;
         drawings::qt::SetAnimationForm(&form);
       }},
      {"TForm_qirconf", [] { shell::qt::ShowGearDrawingSettings(1); }},
      {"TForm_qir1conf", [] { shell::qt::ShowToothGraphicsSettings(); }},
      {"Form_confkorvant",
       [&qtDialogs] {
         std::string line;
         qtDialogs.PlotProgramForm(&line);
       }},
      {"Tconfig", [] { shell::qt::ShowConfigDialog(); }},
      {"TForm_printconf", [] { shell::qt::ShowPrintDialog(shell::qt::PrintRun{}); }},
  };
  size_t total = 0;
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.form);
    const size_t before = fields_;
    const std::vector<std::string> accepted = Accepted(c);
    std::printf("%s: %zu number fields\n", c.form, fields_ - before);
    total += accepted.size();
    for (const std::string& a : accepted) ADD_FAILURE() << c.form << " accepted " << a;
  }
  EXPECT_EQ(total, 0u);
  EXPECT_GT(fields_, 100u) << "the dialogs' number fields were found";
  std::printf("%zu number fields, %zu values typed: %zu refused with the message, %zu by OK off, %zu accepted\n",
              fields_, typed_, typed_ - okOff_ - total, okOff_, total);
}

// A grid cell as a user types into it: clicked, F2, the text over the old one, Return.
void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text) {
  grid->scrollToItem(grid->item(row, column));
  const QPoint centre = grid->visualItemRect(grid->item(row, column)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
  QTest::keyClick(grid, Qt::Key_F2);
  QLineEdit* editor = nullptr;  // the open one (closed editors wait for their deletion)
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor commits its text queued
}

// The number cells of the load-spectrum table and of the settings' layer and colour grids: each
// absurd value typed into each cell that holds a number (a layer's name aside), OK pressed:
// refused with the input dialogs' message, the dialog stays open; the cell then gets its old text
// back.
TEST_F(TypedNumbers, GridCellsRefuseAbsurdValuesWithTheInputDialogsMessage) {
  const DialogCase cases[] = {
      {"TForm_qirlk1", [] { input::qt::EditLoadSpectrumTable(); }},
      {"Tconfig", [] { shell::qt::ShowConfigDialog(); }},
  };
  size_t cells = 0, accepted = 0;
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.form);
    ModalDriver driver;
    driver.Next(c.form, [&](QWidget* d) {
      for (QTableWidget* grid : d->findChildren<QTableWidget*>()) {
        ShowItsTab(d, grid);
        for (int r = 0; r < grid->rowCount(); ++r) {
          for (int k = 0; k < grid->columnCount(); ++k) {
            QTableWidgetItem* item = grid->item(r, k);
            if (!item || !(item->flags() & Qt::ItemIsEditable)) continue;
            // A layer's name is text, though it is often a number.
            const QTableWidgetItem* title = grid->horizontalHeaderItem(k);
            if (title && title->text() == "Layer") continue;
            const QString before = item->text();
            bool number = false;
            foundation::TextToReal(before.toStdString(), &number);
            if (!number) continue;
            ++cells;
            for (const char* value : kAbsurd) {
              const std::string where = grid->objectName().toStdString() + " " + std::to_string(r) + "," +
                                        std::to_string(k) + " " + value;
              const size_t shown = scoped_.dialogs.messages.size();
              TypeIntoCell(grid, r, k, value);
              EXPECT_EQ(grid->item(r, k)->text(), value) << where;
              Click(d, "Button_ok");
              if (!d->isVisible()) {
                ++accepted;
                ADD_FAILURE() << "accepted " << where;
                return;
              }
              EXPECT_EQ(scoped_.dialogs.messages.size(), shown + 1) << where;
              if (scoped_.dialogs.messages.size() > shown) {
                EXPECT_TRUE(InputDialogsMessage(scoped_.dialogs.messages.back().text))
                    << where << ": " << scoped_.dialogs.messages.back().text;
              }
              TypeIntoCell(grid, r, k, before);
            }
          }
        }
      }
      QTest::keyClick(d, Qt::Key_Escape);
    });
    c.open();
    EXPECT_TRUE(driver.Done());
  }
  std::printf("%zu grid cells, %zu accepted\n", cells, accepted);
  EXPECT_GT(cells, 20u) << "the grids' number cells were found";
}

// The ends of a field's range as its message gives them ("[<field> [unit]: ]Valid Data are: <min> ..
// <max> !").
bool RangeEnds(const std::string& message, std::string* min, std::string* max) {
  const std::string head = "Valid Data are: ", dots = " .. ";
  const size_t h = message.find(head);
  const size_t d = message.find(dots, h == std::string::npos ? 0 : h);
  if (h == std::string::npos || d == std::string::npos || message.size() < d + dots.size() + 2)
    return false;
  *min = message.substr(h + head.size(), d - h - head.size());
  *max = message.substr(d + dots.size(), message.size() - d - dots.size() - 2);
  // A range that takes 0 besides says so after its upper end.
  if (max->ends_with(" (or 0)")) max->resize(max->size() - 7);
  // A floor that values other than 0 keep follows the upper end.
  if (const size_t floor = max->find(", at least "); floor != std::string::npos) max->resize(floor);
  return true;
}

// "nan" or "inf" standing as a word of the text (case aside).
bool HoldsNonFinite(const std::string& text) {
  std::string t;
  for (const char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"nan", "inf"}) {
    for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
      const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(t[at - 1]));
      const bool after = at + 3 >= t.size() || !std::isalpha(static_cast<unsigned char>(t[at + 3])) ||
                         t.compare(at, 8, "infinity") == 0;
      if (before && after) return true;
    }
  }
  return false;
}

// The input chain on the example set: each number field of each dialog gets the smallest and the
// largest value its message names, OK is pressed, the set is calculated and saved; the dialog
// takes its own range's ends (or names the field whose derived value an end leaves out of its
// range), and neither the calculation's messages nor the project file hold a
// nan or an infinity.
TEST_F(TypedNumbers, RangeEndsCalculateToFiniteResults) {
  const DialogCase cases[] = {
      {"TForm_qir8antr", [] { input::qt::EditDrive(); }},
      {"TForm_qir8prof", [] { input::qt::EditToolProfiles(); }},
      {"TForm_qir8geo", [] { input::qt::EditDimensions(); }},
      {"TForm_qir8qual", [] { input::qt::EditQuality(); }},
      {"TForm_qir8fs1", [] { input::qt::EditStrengthMembersPage(); }},
      {"TForm_qir8fs2", [] { input::qt::EditStrengthMeshPage(); }},
      {"TForm_qir8beff", [] { input::qt::EditFaceWidths(); }},
      {"TForm_qir1visk", [] { input::qt::EditLubricant(); }},
      {"TForm_lun1waelz", [] { input::qt::EditBearingOperatingData(1); }},
      {"TForm_qir8carr", [] { input::qt::EditCarrierData(1); }},
  };
  ASSERT_TRUE(HoldsNonFinite("T = NaN Nm") && HoldsNonFinite("x=-inf") && HoldsNonFinite("1.#INF"));
  ASSERT_FALSE(HoldsNonFinite("information; finance; nano"));
  const std::string file = foundation::ProcessTempFolder() + "/range_ends.qr8";
  size_t runs = 0, refused = 0, nonFinite = 0;
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.form);
    std::vector<QString> fields;
    {
      ModalDriver driver;
      driver.Next(c.form, [&](QWidget* d) {
        fields = NumberFields(d);
        QTest::keyClick(d, Qt::Key_Escape);
      });
      c.open();
      ASSERT_TRUE(driver.Done());
    }
    for (const QString& field : fields) {
      for (int end = 0; end < 2; ++end) {
        testing::ResetAllRecords();
        project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/example.qr8");
        foundation::ClearCalcMessages();
        const std::string where = field.toStdString() + (end == 0 ? " min" : " max");
        bool typed = false;
        ModalDriver driver;
        driver.Next(c.form, [&](QWidget* d) {
          auto* edit = ChildAs<QLineEdit>(d, field);
          ShowItsTab(d, edit);
          if (!edit->isVisibleTo(d) || !edit->isEnabled() || !Child(d, "Button_ok")->isEnabled()) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
          }
          TypeInto(d, field, "1e308");
          Click(d, "Button_ok");
          std::string min, max;
          if (!d->isVisible() || scoped_.dialogs.messages.empty() ||
              !RangeEnds(scoped_.dialogs.messages.back().text, &min, &max)) {
            if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
            return;
          }
          const std::string own = scoped_.dialogs.messages.back().text;
          TypeInto(d, field, QString::fromStdString(end == 0 ? min : max));
          Click(d, "Button_ok");
          // An end may give a value the form derives from it (the shift a centre distance needs)
          // outside that field's range: the refusal names that field, and nothing is stored.
          if (d->isVisible() && scoped_.dialogs.messages.back().text != own) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
          }
          if (d->isVisible()) {
            ++refused;
            ADD_FAILURE() << where << " refused its own range's end " << (end == 0 ? min : max) << ": "
                          << scoped_.dialogs.messages.back().text;
            QTest::keyClick(d, Qt::Key_Escape);
            return;
          }
          typed = true;
        });
        c.open();
        EXPECT_TRUE(driver.Done()) << where;
        if (!typed) continue;
        ++runs;
        foundation::CurrentCalc().AbortFlag = 0;
        kernel::CalcGearSet();
        std::string messages;
        for (int i = 1; i <= foundation::CurrentCalc().CalcMessageList.Count; ++i)
          messages += foundation::CurrentCalc().CalcMessageList.Texts[static_cast<size_t>(i)] + "\n";
        project::SaveProjectFile(file);
        std::ifstream in(file, std::ios::binary);
        std::stringstream saved;
        saved << in.rdbuf();
        if (HoldsNonFinite(messages) || HoldsNonFinite(saved.str())) {
          ++nonFinite;
          ADD_FAILURE() << where << ": a nan or an infinity in the messages or the project file\n" << messages;
        }
      }
    }
  }
  std::printf("%zu range ends calculated: %zu refused by their own dialog, %zu with a nan or infinity\n", runs,
              refused, nonFinite);
  EXPECT_GT(runs, 50u) << "the fields' ranges were found";
}

// The solid's height box: a height that is no number or outside 0.01 .. 1000 mm is refused with
// the message and asked again; Cancel keeps the start value.
TEST_F(TypedNumbers, HeightBoxRefusesAndAsksAgain) {
  foundation::qt::QtUserDialogs qt;
  for (const char* value : {"-1e308", "1e308", "nan", "0", "-1", "1001"}) {
    SCOPED_TRACE(value);
    scoped_.dialogs.messages.clear();
    Real height = 40;
    ModalDriver driver;
    driver.Next("Tin_textdialog", [value](QWidget* d) {
      TypeInto(d, "EditEinText", value);
      Click(d, "Button_ok");
    });
    driver.Next("Tin_textdialog", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(qt.InputLength("", "height", 0.01L, 1000, &height));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(height, 40);
    ASSERT_EQ(scoped_.dialogs.messages.size(), 1u);
    EXPECT_TRUE(InputDialogsMessage(scoped_.dialogs.messages[0].text)) << scoped_.dialogs.messages[0].text;
  }
  // A height in range is taken at once.
  Real height = 40;
  ModalDriver driver;
  driver.Next("Tin_textdialog", [](QWidget* d) {
    TypeInto(d, "EditEinText", "1000");
    Click(d, "Button_ok");
  });
  EXPECT_TRUE(qt.InputLength("", "height", 0.01L, 1000, &height));
  EXPECT_EQ(height, 1000);
}

}  // namespace
}  // namespace qir8::app
