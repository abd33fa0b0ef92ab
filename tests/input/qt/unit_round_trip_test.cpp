// Unit systems on the input forms whose fields change with them and whose own tests do not already
// walk every system: an untouched OK after "mm <--> inch" twice leaves the data bit-identical in
// systems 0 to 4, and a value typed in the display unit lands in the internal unit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "input/qt/load_spectrum_dialogs_qt.h"
#include "input/qt/load_spectrum_list_qt.h"
#include "input/qt/lubricant_dialog_qt.h"
#include "input/qt/material_dialog_qt.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "input_qt_test_env.h"
#include "support/qt/gui_driver.h"

namespace qir8::input::qt {
namespace {

// A form as the tests open it: its name and how its answer is run (the item dialog through the
// list editor, whose Modify opens step 1 and whose Cancel then ends the run).
struct Form {
  const char* name;
  std::function<void(Answer)> run;
};

// A form opened by its own menu entry.
Form Single(const char* name, bool (*entry)()) {
  return {name, [name, entry](Answer a) {
            ModalDriver driver;
            driver.Next(name, std::move(a));
            entry();
            EXPECT_TRUE(driver.Done());
          }};
}
Form Material() { return Single("TForm_qir8wst", EditMaterials); }
Form Table() { return Single("TForm_qirlk1", EditLoadSpectrumTable); }
Form Item() {
  return {"TForm_lki", [](Answer a) {
            ModalDriver driver;
            driver.Next("TForm_einarray", [](QWidget* d) { Click(d, "Button_aendern"); });
            driver.Next("TForm_lki", std::move(a));
            driver.Next("TForm_einarray", [](QWidget* d) { Click(d, "Button_cancel"); });
            EditLoadSpectrumList();
            EXPECT_TRUE(driver.Done());
          }};
}
Form Lubricant() { return Single("TForm_qir1visk", EditLubricant); }

// Every datum a form shows in a unit of the unit system.
std::vector<Real> UnitData(const std::string& form) {
  std::vector<Real> data;
  if (form == "TForm_qir8wst") {
    for (int i = 1; i <= 5; ++i)
      for (Real x : {Doc().GearSet.SigmaHlim[i], Doc().GearSet.SigmaFE[i], Doc().GearSet.E[i], Doc().GearSet.HB[i], Doc().GearSet.nue[i],
                     Doc().GearSet.rho[i]})
        data.push_back(x);
  } else {
    for (int i = 1; i <= Doc().PairOperatingData.LoadSpectrumCount; ++i) {
      data.push_back(Doc().PairOperatingData.LoadSpectrumItems[i].N);
      data.push_back(Doc().PairOperatingData.LoadSpectrumItems[i].T);
    }
  }
  return data;
}

class UnitRoundTrip : public InputFormTest {
 protected:
  // Values that no display text holds exactly, set before each form (an OK that calculates the
  // set fetches the stored spectrum again).
  static void Prime() {
    Doc().PairOperatingData.LoadSpectrumItems[1] = {1234567.891L, 95.4931234L};
    Doc().PairOperatingData.LoadSpectrumItems[2] = {5e6L, 250.123456789L};
    Doc().PairOperatingData.LoadSpectrumCount = 2;
    Doc().GearSet.SigmaHlim[1] = 1234.56789L;
    Doc().GearSet.E[2] = 206012.3456789L;
  }
};

TEST_F(UnitRoundTrip, UntouchedOkAfterTwoTogglesKeepsTheDataInEverySystem) {
  for (const Form& form : {Material(), Table(), Item()}) {
    for (uint16_t system = 0; system <= 4; ++system) {
      SCOPED_TRACE(std::string(form.name) + " in system " + std::to_string(system));
      WinConfig.UnitSystem = system;
      Prime();
      const std::vector<Real> before = UnitData(form.name);
      form.run([](QWidget* d) {
        Click(d, "Button_metric");
        Click(d, "Button_metric");
        Click(d, "Button_ok");
      });
      EXPECT_EQ(UnitData(form.name), before);
    }
  }
}

TEST_F(UnitRoundTrip, TypedValuesAreReadInTheDisplayUnit) {
  struct Case {
    const char* what;
    Form form;
    uint16_t system;
    std::function<void(QWidget*)> type;
    std::function<Real()> datum;
    Real expected;  // internal unit
  };
  const Case cases[] = {
      {"sigma Hlim in psi", Material(), 1, [](QWidget* d) { TypeInto(d, "Edit_sighlim1", "217555.5"); },
       [] { return Doc().GearSet.SigmaHlim[1]; }, 217555.5L / 145.037L},
      {"E in psi", Material(), 1, [](QWidget* d) { TypeInto(d, "Edit_e2", "30000000"); },
       [] { return Doc().GearSet.E[2]; }, 30000000 / 145.037L},
      {"sigma Hlim in N/mm2", Material(), 3, [](QWidget* d) { TypeInto(d, "Edit_sighlim1", "1500"); },
       [] { return Doc().GearSet.SigmaHlim[1]; }, 1500},
      {"table torque in lbfin", Table(), 1, [](QWidget* d) { TypeCell(d, 1, 1, "1000"); },
       [] { return Doc().PairOperatingData.LoadSpectrumItems[1].T; }, 1000 * 0.112984788L},
      {"table torque in Nm (kN system)", Table(), 2, [](QWidget* d) { TypeCell(d, 2, 1, "300"); },
       [] { return Doc().PairOperatingData.LoadSpectrumItems[2].T; }, 300},
      {"item torque in lbfin", Item(), 1, [](QWidget* d) { TypeInto(d, "Edit_ti", "1000"); },
       [] { return Doc().PairOperatingData.LoadSpectrumItems[1].T; }, 1000 * 0.112984788L},
      {"oil temperature in F", Lubricant(), 1, [](QWidget* d) { TypeInto(d, "Edit_temp", "212"); },
       [] { return Doc().PairWorkData.TOil; }, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WinConfig.UnitSystem = c.system;
    Prime();
    c.form.run([&c](QWidget* d) {
      c.type(d);
      Click(d, "Button_ok");
    });
    EXPECT_NEAR(static_cast<double>(c.datum()), static_cast<double>(c.expected),
                1e-9 * std::max<double>(1, static_cast<double>(c.expected)));
    EXPECT_EQ(WinConfig.UnitSystem, c.system);
  }
}

}  // namespace
}  // namespace qir8::input::qt
