// The ring's rim the program laid out follows the set it was laid out for: after File > New, a
// module or helix angle typed in the dimensions form lays the rim out again, where a rim the user
// typed is kept and named. Driven through the form by objectName, on sets laid out from the wishes
// of two sets users made through File > New.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/number_text.h"
#include "input/qt/input_dialogs.h"
#include "input/qt/strength_dialog_qt.h"
#include "input_qt_test_env.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "kernel/predimensioning.h"

namespace qir8::input::qt {
namespace {

// The rim messages a ring whose Di lies inside its teeth, or leaves too thin a rim, brings.
std::vector<std::string> RimMessages() {
  std::vector<std::string> out;
  for (const std::string& text : MessageList())
    for (const char* rim : {"di > df", "di angepa", "Di of H", "YB: sR/mn"})
      if (text.find(rim) != std::string::npos) out.push_back(text);
  return out;
}

// What the project holds of the ring's rim (a typed Di the calculation replaced: the typed one).
Real HeldRingRim() {
  kernel::qir1type held = Doc().GearSet;
  kernel::PutBackTypedValues(Doc().TypedValuesReplaced, &held);
  return held.di[kernel::kMemberH];
}

struct Layout {
  const char* set;
  int32_t zH;
  Real i0i, i0e, n, P;
  const char* field;  // typed in the dimensions form
  const char* value;
  bool calcFirst;  // Calc, then OK
};

// The wishes of the two sets (ring tooth count, stationary ratios from their tooth counts, speed and
// power) and what their users typed after File > New.
const Layout kLayouts[] = {
    {"module", 96, 96.0L / 30, -96.0L / 48, 4200, 160, "Edit_mn", "3.5", false},
    {"helix", 75, 75.0L / 27, -75.0L / 33, 1500, 45, "Edit_beta", "20", true},
};

class LaidOutRim : public InputFormTest {
 protected:
  void SetUp() override {
    InputFormTest::SetUp();
    dir_ = testing::MakeTempFolder("qir8_rim");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    InputFormTest::TearDown();
  }
  // File > New: the template, calculated, then pre-dimensioned with the layout's wishes.
  void NewSet(const Layout& l) {
    project::LoadProjectFile(std::string(QIR8_DATA_DIR) + "/null.qr8");
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
    auto& s = Doc().GearSetData;
    Doc().GearSet.z[kernel::kMemberH] = -l.zH;
    s.InnerStage.i0 = l.i0i;
    s.OuterStage.i0 = l.i0e;
    s.nIn = l.n;
    s.PIn = l.P;
    CurrentCalc().AbortFlag = 0;
    kernel::PreDimensionSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  }
  void SaveAndOpen(const std::string& name) {
    const std::string path = (dir_ / name).string();
    CurrentCalc().AbortFlag = 0;
    project::SaveProjectFile(path);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    project::LoadProjectFile(path);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
  }
  void TypeAndOk(const Layout& l) {
    EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [&l](QWidget* d) {
      TypeInto(d, l.field, l.value);
      if (l.calcFirst) Click(d, "Button_rechnen");
      Click(d, "Button_ok");
    }));
  }
  std::filesystem::path dir_;
};

// The rim laid out by the pre-dimensioning is laid out again for the module or helix angle typed
// (with OK, or with Calc and then OK): no rim message, Di and dB the rim the program lays out for the set now. The set saved after the
// layout, opened again and edited alike, gives the same: the form reads nothing but the project.
TEST_F(LaidOutRim, FollowsAModuleOrHelixTypedAfterFileNew) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.set);
    NewSet(l);
    ASSERT_TRUE(RimMessages().empty()) << RimMessages().front();
    SaveAndOpen(std::string(l.set) + "_laid_out.qr8");
    TypeAndOk(l);
    const std::vector<std::string> reopened = MessageList();
    NewSet(l);
    TypeAndOk(l);
    EXPECT_EQ(RimMessages(), std::vector<std::string>{});
    Real rim = 0;
    ASSERT_TRUE(kernel::RingRimLaidOut(Doc(), &rim));
    EXPECT_EQ(Doc().GearSet.di[kernel::kMemberH], rim);
    EXPECT_EQ(Doc().GearSet.dB[kernel::kMemberH], rim);
    EXPECT_EQ(MessageList(), reopened);
    const std::vector<std::string> shown = MessageList();
    SaveAndOpen(std::string(l.set) + "_edited.qr8");
    EXPECT_EQ(MessageList(), shown);
  }
}

// A Di the user typed in Edit > Strength (here 2 mm closer to the teeth than the rim laid out) is
// the user's: the typed module leaves it as typed, the calculation names it where it cannot use
// it, and the project keeps it.
TEST_F(LaidOutRim, KeepsAndNamesARimTheUserTyped) {
  const Layout& l = kLayouts[0];
  NewSet(l);
  const Real typed = Doc().GearSet.di[kernel::kMemberH] + 2;
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [typed](QWidget* d) {
    TypeInto(d, "Edit_di4", QString::fromStdString(foundation::RealStr(typed)));
    Click(d, "Button_ok");
  }));
  kernel::CalcGearSet();
  ASSERT_EQ(Doc().GearSet.di[kernel::kMemberH], typed);
  ASSERT_TRUE(RimMessages().empty()) << RimMessages().front();
  TypeAndOk(l);
  EXPECT_EQ(HeldRingRim(), typed);
  const std::vector<std::string> rim = RimMessages();
  EXPECT_NE(std::find(rim.begin(), rim.end(), "Warning: Di of H " + foundation::RealStr(typed) + " -> 0 mm !"),
            rim.end())
      << ::testing::PrintToString(rim);
  SaveAndOpen("typed.qr8");
  EXPECT_EQ(HeldRingRim(), typed);
}

}  // namespace
}  // namespace qir8::input::qt
