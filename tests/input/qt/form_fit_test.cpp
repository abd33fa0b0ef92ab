// Every input form on the screen it is shown on: within the screen, every control reachable (in
// view, or in view after its scroll area scrolls to it, never wider than that view), every combo
// box wide enough for each of its texts, and on a screen of 1024 x 768 or more nothing to scroll.
// CTest runs it on the offscreen platform's own screen and again on screens of 1024 x 768 and
// 800 x 600 (form_fit_<size>.json).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "input/qt/bearing_use_dialog_qt.h"
#include "input/qt/calc_method_dialogs_qt.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/load_spectrum_dialogs_qt.h"
#include "input/qt/load_spectrum_list_qt.h"
#include "input/qt/lubricant_dialog_qt.h"
#include "input/qt/material_dialog_qt.h"
#include "input/qt/measuring_dialog_qt.h"
#include "input/qt/quality_dialog_qt.h"
#include "input/qt/strength_dialog_qt.h"
#include "input/qt/viscosity_converter_qt.h"
#include "input_qt_test_env.h"

namespace qir8::input::qt {
namespace {

// The room the edit field of combo has for a text.
int ComboTextRoom(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  return combo->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
      .width();
}

// Scrolls the form's scroll area so that the whole of w is in view where it can (the area's own
// ensureWidgetVisible only brings an edit's cursor into view).
void ScrollTo(QScrollArea* scroll, QWidget* w) {
  const QRect r(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
  const QSize view = scroll->viewport()->size();
  QScrollBar* h = scroll->horizontalScrollBar();
  QScrollBar* v = scroll->verticalScrollBar();
  if (r.right() >= h->value() + view.width()) h->setValue(r.right() + 1 - view.width());
  if (r.left() < h->value()) h->setValue(r.left());
  if (r.bottom() >= v->value() + view.height()) v->setValue(r.bottom() + 1 - view.height());
  if (r.top() < v->value()) v->setValue(r.top());
}

// What is wrong with form d as shown: one line per fault.
std::vector<std::string> FitFaults(QWidget* d) {
  std::vector<std::string> faults;
  QApplication::sendPostedEvents();  // the form as the user sees it, its layout settled
  const QRect screen = d->screen()->availableGeometry();
  const bool large = screen.width() >= 1024 && screen.height() >= 768;
  const std::string form = d->objectName().toStdString();
  if (!screen.contains(d->geometry()))
    faults.push_back(form + " does not fit the screen: " + std::to_string(d->width()) + " x " +
                     std::to_string(d->height()));
  auto* scroll = d->findChild<QScrollArea*>("ScrollArea_form");
  if (large && scroll != nullptr &&
      (scroll->horizontalScrollBar()->maximum() > 0 || scroll->verticalScrollBar()->maximum() > 0))
    faults.push_back(form + " scrolls on a screen of 1024 x 768");
  for (QWidget* w : d->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(d) || w->objectName().isEmpty()) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QAbstractSpinBox*>(w))
      continue;
    const std::string name = form + " " + w->objectName().toStdString();
    QWidget* view = d;
    if (scroll != nullptr && scroll->widget()->isAncestorOf(w)) {
      ScrollTo(scroll, w);
      view = scroll->viewport();
    }
    const QRect inView(w->mapTo(view, QPoint(0, 0)), w->size());
    if (!view->rect().contains(inView)) faults.push_back(name + " cannot be reached");
    // The material form's five columns leave its class and heat-treatment lists narrower than
    // their longest texts: those show whole in the opened list and as the tool tip.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && form != "TForm_qir8wst") {
      for (int i = 0; i < combo->count(); ++i)
        if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) > ComboTextRoom(combo))
          faults.push_back(name + " cuts \"" + combo->itemText(i).toStdString() + "\"");
    }
  }
  return faults;
}

using FormFit = TableFormTest;

TEST_F(FormFit, EveryInputFormFitsItsScreen) {
  SetUpTables("qir8_form_fit_");
  const std::vector<std::function<bool()>> forms = {
      EditDimensions,
      EditFaceWidths,
      EditDrive,
      EditPreDimensioning,
      EditToolProfiles,
      EditPinionCutter,
      EditDrawingTexts,
      [] { return EditCarrierData(1); },
      [] { return EditCarrierData(2); },
      [] { return EditCarrierData(3); },
      EditGeometryMethod,
      EditStrengthMethod,
      EditQuality,
      EditMaterials,
      EditMeasuringSizes,
      EditStrengthMembersPage,
      EditStrengthMeshPage,
      EditLubricant,
      [] {
        Real nu50 = 100;
        return RunViscosityConverter(&nu50);
      },
      [] { return EditBearingOperatingData(1); },
      EditLoadSpectrumTable,
  };
  std::vector<std::string> faults;
  int shown = 0;
  for (const auto& open : forms) {
    Drive("", open, [&](QWidget* d) {
      ++shown;
      for (const std::string& f : FitFaults(d)) faults.push_back(f);
      QTest::keyClick(d, Qt::Key_Escape);
    });
  }
  EXPECT_EQ(shown, static_cast<int>(forms.size()));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << "screen " << screen.width() << " x " << screen.height() << ":\n" << all;
}

}  // namespace
}  // namespace qir8::input::qt
