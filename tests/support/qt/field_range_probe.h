// Types what a user mistypes into the number fields of an open form and checks each against the
// field's row of the field table (foundation/field_ranges.h): below and above each end, -1, 0 and
// nan, each followed by OK. Outside the range OK shows "Valid Data are: min .. max !" naming the row's
// limits (read back from the message, so in the display unit of a metric setup) and the form stays
// open; nan is named as typed. A value whose text the field already shows is left out: an untouched
// field keeps what the record holds. Each field gets its text back afterwards. AtOneEnd types every field at
// its lower (or upper) end at once for an OK the form must take.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/field_ranges.h"
#include "foundation/number_text.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::testing {

inline const foundation::FieldRange* RowOf(QWidget* form, const QString& edit) {
  return foundation::FindFieldRange(form->objectName().toStdString(), edit.toStdString());
}

// The limits a range message names ("[<field> [unit]: ]Valid Data are: min .. max !"), or false when
// it is none.
inline bool NamedLimits(const std::string& message, foundation::Real* lo, foundation::Real* hi) {
  const std::string head = "Valid Data are: ";
  const size_t at = message.find(head);
  const size_t dots = message.find(" .. ", at == std::string::npos ? 0 : at);
  if (at == std::string::npos || dots == std::string::npos || message.size() < 2) return false;
  bool a = false, b = false;
  *lo = foundation::TextToReal(message.substr(at + head.size(), dots - at - head.size()), &a);
  *hi = foundation::TextToReal(message.substr(dots + 4, message.size() - dots - 4 - 2), &b);
  return a && b;
}

inline void ExpectSameLimit(foundation::Real named, foundation::Real row) {
  EXPECT_NEAR(static_cast<double>(named), static_cast<double>(row), 1e-9 * std::max<double>(1, std::fabs(row)));
}

inline void ProbeFieldRanges(QWidget* form, const std::vector<const char*>& names, ScriptedDialogs& dialogs,
                             const QString& ok = "Button_ok") {
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto* edit = ChildAs<QLineEdit>(form, name);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isEnabled());
    const foundation::FieldRange* r = RowOf(form, name);
    ASSERT_NE(r, nullptr) << "no row in the field table";
    const QString before = edit->text();
    const bool whole = r->min == std::trunc(r->min) && r->max == std::trunc(r->max);
    const foundation::Real span = std::fabs(r->max - r->min) * 1e-3L;
    const foundation::Real step = whole ? std::max<foundation::Real>(std::round(span), 1) : std::max(span, 1e-3L);
    std::vector<QString> typed;
    for (foundation::Real v : {r->min - step, r->max + step, foundation::Real(-1), foundation::Real(0)})
      if ((v < r->min || v > r->max) && QString::fromStdString(foundation::RealStr6(v)) != before)
        typed.push_back(QString::fromStdString(foundation::RealStr6(v)));  // else untouched: kept as held
    typed.push_back("nan");
    for (const QString& t : typed) {
      SCOPED_TRACE(t.toStdString());
      TypeInto(form, name, t);
      const size_t boxes = dialogs.messages.size();
      Click(form, ok);
      ASSERT_GT(dialogs.messages.size(), boxes) << "accepted";
      ASSERT_TRUE(form->isVisible());
      const std::string& shown = dialogs.messages.back().text;
      if (t == "nan") {
        EXPECT_EQ(shown, "Invalid Input \"nan\" !");
        continue;
      }
      foundation::Real lo = 0, hi = 0;
      ASSERT_TRUE(NamedLimits(shown, &lo, &hi)) << shown;
      ExpectSameLimit(lo, r->min);
      ExpectSameLimit(hi, r->max);
    }
    TypeInto(form, name, before);
  }
}

inline void AtOneEnd(QWidget* form, const std::vector<const char*>& names, bool upper) {
  for (const char* name : names) {
    const foundation::FieldRange* r = RowOf(form, name);
    ASSERT_NE(r, nullptr) << name;
    TypeInto(form, name, QString::fromStdString(foundation::RealStr6(upper ? r->max : r->min)));
  }
}

}  // namespace qir8::testing
