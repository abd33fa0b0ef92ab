// Who set a value the program can form is known by what the user did in the form, not guessed from
// the number: a field typed into is the user's even when it holds the value shown, a field emptied is
// left for the program, a field left alone keeps what it was, and a value the project file typed is
// the file's. Each case is driven through the forms by objectName and compared with the same values
// typed in a project file, loaded and calculated, and with the window's saved file opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "input/qt/input_dialogs.h"
#include "input/qt/strength_dialog_qt.h"
#include "input_qt_test_env.h"
#include "kernel/document.h"
#include "kernel/gear_set.h"
#include "support/scripted_dialogs.h"

namespace qir8::input::qt {
namespace {

using kernel::kMemberH;
using kernel::kMemberPe;
using kernel::kMemberPi;
using kernel::kMemberSi;
using Script = testing::ScriptedDialogs::BrowseScript;

// What a calculated set shows of the values the cases touch, and its messages.
struct TouchedValues {
  kernel::MemberArray<Real> b, di, dB;
  Real mn = 0, beta = 0;
  std::vector<std::string> messages;
  static TouchedValues Now() {
    const kernel::Document& d = Doc();
    return {d.GearSet.b, d.GearSet.di, d.GearSet.dB, d.PairWorkData.mn, d.PairWorkData.beta, MessageList()};
  }
  friend bool operator==(const TouchedValues&, const TouchedValues&) = default;
};

void PrintTo(const TouchedValues& s, std::ostream* os) {
  *os << "mn " << static_cast<double>(s.mn) << " beta " << static_cast<double>(s.beta);
  for (int k = 1; k <= 5; ++k)
    *os << " | b" << k << " " << static_cast<double>(s.b[k]) << " di " << static_cast<double>(s.di[k]) << " dB "
        << static_cast<double>(s.dB[k]);
  for (const std::string& m : s.messages) *os << "\n  " << m;
}

// The forms over the example, with the tool and material tables to pick from, and a folder for the
// project files the cases write (removed after the test).
class TypedFields : public TableFormTest {
 protected:
  void SetUp() override {
    TableFormTest::SetUp();
    SetUpTables("qir8_typed", {"q1toolx.dbf", "qirwst.dbf"});
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The project file base with typed written into it as the user would type them in the file: the
  // file loaded (nothing formed yet), the values set, saved under name.
  std::string Typed(const std::string& base, const std::string& name, const std::function<void()>& typed) {
    project::LoadProjectFile(base);
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(Doc().FormedValues, kernel::FormedInputValues{});
    typed();
    project::SaveProjectFile(Path(name));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    return Path(name);
  }
  // The window: the project opened and calculated.
  static void Open(const std::string& path) {
    project::LoadProjectFile(path);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    kernel::CalcGearSet();
  }
  // The window's project saved and opened fresh; what it shows after its calculation.
  TouchedValues SavedAndReopened(const std::string& name) {
    project::SaveProjectFile(Path(name));
    EXPECT_EQ(CurrentCalc().AbortFlag, 0);
    Open(Path(name));
    return TouchedValues::Now();
  }
  static void Dimensions(const std::vector<std::pair<const char*, const char*>>& typed) {
    EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [&typed](QWidget* d) {
      for (const auto& [field, value] : typed) TypeInto(d, field, value);
      Click(d, "Button_ok");
    }));
  }
};

const std::string kExample = std::string(QIR8_DATA_DIR) + "/example.qr8";

// The example with the face width of Si left empty: the set forms 15 mn = 26.25. Typing 26.25 (the
// value shown) with module 2 makes the width the user's: 26.25, not 15 x 2 = 30, and a save writes
// it. Before, the width typed equal to the formed one was taken as formed: 30, saved empty.
TEST_F(TypedFields, AWidthTypedAsShownIsTheUsers) {
  const std::string bSi0 = Typed(kExample, "bSi0.qr8", [] { Doc().GearSet.b[kMemberSi] = 0; });
  Open(bSi0);
  ASSERT_EQ(Doc().GearSet.b[kMemberSi], 26.25L);
  Dimensions({{"Edit_b1", "26.25"}, {"Edit_mn", "2"}});
  const TouchedValues window = TouchedValues::Now();
  EXPECT_EQ(window.b[kMemberSi], 26.25L);
  Open(Typed(bSi0, "typed.qr8", [] {
    Doc().GearSet.b[kMemberSi] = 26.25L;
    Doc().PairWorkData.mn = 2;
  }));
  EXPECT_EQ(window, TouchedValues::Now());
  Open(bSi0);
  Dimensions({{"Edit_b1", "26.25"}, {"Edit_mn", "2"}});
  EXPECT_EQ(SavedAndReopened("saved.qr8"), window);
  project::LoadProjectFile(Path("saved.qr8"));
  EXPECT_EQ(Doc().GearSet.b[kMemberSi], 26.25L);
}

// The example's rim of Pi is formed from its bore (19). Typed as shown in Edit > Strength, it is the
// user's: a bore of 22 typed after it leaves it at 19, named "di < dB", as the file with both typed
// gives. Before, the rim followed the bore to 22 and was saved empty.
TEST_F(TypedFields, ARimTypedAsShownStaysWhenItsBoreChanges) {
  Open(kExample);
  ASSERT_EQ(Doc().GearSet.di[kMemberPi], 19);
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    TypeInto(d, "Edit_di2", "19");
    Click(d, "Button_ok");
  }));
  kernel::CalcGearSet();
  Dimensions({{"Edit_db2", "22"}});
  const TouchedValues window = TouchedValues::Now();
  EXPECT_EQ(window.di[kMemberPi], 19);
  EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), "Warning: di < dB ! (Pi)"),
            window.messages.end())
      << ::testing::PrintToString(window.messages);
  const TouchedValues saved = SavedAndReopened("saved.qr8");
  Open(Typed(kExample, "typed.qr8", [] {
    Doc().GearSet.di[kMemberPi] = 19;
    Doc().GearSet.dB[kMemberPi] = 22;
  }));
  EXPECT_EQ(window, TouchedValues::Now());
  EXPECT_EQ(saved, window);
}

// A face width emptied in the form is the program's: it shows the default 34 mn = 59.5 of Pe, and
// module 2.5 typed later forms 85 as the file with the width empty gives; a save keeps it empty.
// The widths left alone keep what they were (Si typed 40 in the example). Before, the form stored
// 59.5 as typed and kept it under the new module.
TEST_F(TypedFields, AnEmptiedWidthIsLeftForTheProgram) {
  Open(kExample);
  Dimensions({{"Edit_b3", "0"}});
  EXPECT_EQ(Doc().GearSet.b[kMemberPe], 59.5L);
  Dimensions({{"Edit_mn", "2.5"}});
  const TouchedValues window = TouchedValues::Now();
  EXPECT_EQ(window.b[kMemberPe], 85);
  EXPECT_EQ(window.b[kMemberSi], 40);
  EXPECT_EQ(SavedAndReopened("saved.qr8"), window);
  project::LoadProjectFile(Path("saved.qr8"));
  EXPECT_EQ(Doc().GearSet.b[kMemberPe], 0);
  Open(Typed(kExample, "typed.qr8", [] {
    Doc().GearSet.b[kMemberPe] = 0;
    Doc().PairWorkData.mn = 2.5L;
  }));
  EXPECT_EQ(window, TouchedValues::Now());
}

// A ring whose file types its rim and bore (-477, the rim the program would lay out) keeps them
// when a helix angle is typed: the file's values are the user's. Before, the dimensions form moved
// both to the rim laid out for the new helix (-471) and the save wrote that.
TEST_F(TypedFields, ARingRimTypedInTheFileStaysTyped) {
  const std::string file = std::string(QIR8_SOURCE_DIR) + "/tests/input/qt/fixtures/helical100_ring_rim_typed.qr8";
  Open(file);
  ASSERT_EQ(Doc().GearSet.dB[kMemberH], -477);
  Dimensions({{"Edit_beta", "20"}});
  const TouchedValues window = TouchedValues::Now();
  EXPECT_EQ(window.dB[kMemberH], -477);
  EXPECT_EQ(SavedAndReopened("saved.qr8"), window);
  project::LoadProjectFile(Path("saved.qr8"));
  EXPECT_EQ(Doc().GearSet.di[kMemberH], -477);
  EXPECT_EQ(Doc().GearSet.dB[kMemberH], -477);
  Open(Typed(file, "typed.qr8", [] { Doc().PairWorkData.beta = 20; }));
  EXPECT_EQ(window, TouchedValues::Now());
}

// The example with the face width of Si left empty (formed 15 mn = 26.25), and what the user did
// with that width in Edit > Dimensions before module 2 is typed: left alone or emptied, it is the
// program's and follows the module (15 x 2 = 30), saved empty; typed as shown, or taken from "<"
// (15 x 1.75 = 26.25, the formed value itself), it is the user's: it stays and a save writes it.
// Each window equals its saved file opened again. Before, the width "<" proposed equal to the
// formed one was taken as formed: 30, saved empty.
TEST_F(TypedFields, WhoSetAWidthDecidesWhetherItFollowsTheModule) {
  const std::string bSi0 = Typed(kExample, "bSi0.qr8", [] { Doc().GearSet.b[kMemberSi] = 0; });
  struct Case {
    const char* what;
    std::function<void(QWidget*)> act;
    Real shown, saved;
  };
  const Case cases[] = {
      {"left alone", [](QWidget*) {}, 30, 0},
      {"emptied", [](QWidget* d) { TypeInto(d, "Edit_b1", "0"); }, 30, 0},
      {"typed as shown", [](QWidget* d) { TypeInto(d, "Edit_b1", "26.25"); }, 26.25L, 26.25L},
      {"proposed by <", [](QWidget* d) { Click(d, "Button_b12"); }, 26.25L, 26.25L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string saved = std::string(c.what) + ".qr8";
    Open(bSi0);
    ASSERT_EQ(Doc().GearSet.b[kMemberSi], 26.25L);
    EXPECT_TRUE(Drive("TForm_qir8geo", EditDimensions, [&c](QWidget* d) {
      c.act(d);
      Click(d, "Button_ok");
    }));
    Dimensions({{"Edit_mn", "2"}});
    const TouchedValues window = TouchedValues::Now();
    EXPECT_EQ(window.b[kMemberSi], c.shown);
    EXPECT_EQ(SavedAndReopened(saved), window);
    project::LoadProjectFile(Path(saved));
    EXPECT_EQ(Doc().GearSet.b[kMemberSi], c.saved);
  }
}

// The chamfer angle of Si left empty in the file forms the pressure angle, 20. Profile ISO 53 A
// picked from the tool table (its al.kP0 is 20, the value formed) is the user's: a pressure angle
// of 22.5 typed later leaves it at 20, named "al.kP0 < alfa", and a save writes it, as the file
// with 20 typed gives. Before, the angle picked equal to the formed one was taken as formed: it
// followed the pressure angle to 22.5 and was saved empty.
TEST_F(TypedFields, AChamferAnglePickedFromTheToolTableIsTheUsers) {
  const std::string file = Typed(kExample, "alkp0.qr8", [] {
    Doc().GearSet.alkP0[kMemberSi] = 0;
    Doc().GearSet.ToolProfileCode[kMemberSi] = 4;
  });
  Open(file);
  ASSERT_EQ(Doc().GearSet.alkP0[kMemberSi], 20);
  ASSERT_TRUE(Doc().FormedValues.alkP0[kMemberSi].held);
  scoped_.dialogs.browses.push_back(Script{foundation::BrowseOutcome::Ok, 1, 1, {}});
  EXPECT_TRUE(Drive("TForm_qir8prof", EditToolProfiles, [](QWidget* d) {
    Click(d, "Button_db1");
    Click(d, "Button_ok");
  }));
  ASSERT_EQ(scoped_.dialogs.browseRequests.size(), 1u);
  Dimensions({{"Edit_alpha", "22.5"}});
  EXPECT_EQ(Doc().GearSet.alkP0[kMemberSi], 20);
  const TouchedValues window = TouchedValues::Now();
  EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), "Warning: al.kP0 < alfa ! (Si)"),
            window.messages.end())
      << ::testing::PrintToString(window.messages);
  EXPECT_EQ(SavedAndReopened("saved.qr8"), window);
  EXPECT_EQ(Doc().GearSet.alkP0[kMemberSi], 20);
  project::LoadProjectFile(Path("saved.qr8"));
  EXPECT_EQ(Doc().GearSet.alkP0[kMemberSi], 20);
}

// The example with the ring's rim left empty: the set forms it (-148). "<" in Edit > Strength
// proposes the ring's default rim from its root circle (-144); taken with OK it is the user's, as
// one typed: under module 2 typed later the calculation names it replaced ("-144 -> 0") as it does
// in the file with that rim typed, and a save writes -144. A proposal the form did not mark the
// user's would be held formed: -148 again, saved empty.
TEST_F(TypedFields, ARingRimTakenFromItsProposalIsTheUsers) {
  const std::string diH0 = Typed(kExample, "diH0.qr8", [] { Doc().GearSet.di[kMemberH] = 0; });
  Open(diH0);
  ASSERT_TRUE(Doc().FormedValues.di[kMemberH].held);
  EXPECT_TRUE(Drive("TForm_qir8fs0", EditStrengthDialog, [](QWidget* d) {
    Click(d, "Button1");
    Click(d, "Button_ok");
  }));
  kernel::CalcGearSet();
  const Real rim = Doc().GearSet.di[kMemberH];
  EXPECT_EQ(rim, -144);
  Dimensions({{"Edit_mn", "2"}});
  const TouchedValues window = TouchedValues::Now();
  // The rim typed no longer fits the ring of module 2: the calculation names its replacement, as it
  // does for a typed rim (a formed one is formed anew, unnamed).
  EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), "Warning: Di of H -144 -> 0 mm !"),
            window.messages.end())
      << ::testing::PrintToString(window.messages);
  EXPECT_EQ(SavedAndReopened("saved.qr8"), window);
  project::LoadProjectFile(Path("saved.qr8"));
  EXPECT_EQ(Doc().GearSet.di[kMemberH], rim);
  Open(Typed(diH0, "typed.qr8", [rim] {
    Doc().GearSet.di[kMemberH] = rim;
    Doc().PairWorkData.mn = 2;
  }));
  EXPECT_EQ(window, TouchedValues::Now());
}

}  // namespace
}  // namespace qir8::input::qt
