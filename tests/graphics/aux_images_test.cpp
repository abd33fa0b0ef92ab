// The auxiliary images manager over scripted dialogs: showing one image after the other, and the
// list edits (append, delete, modify, insert) with names kept whole, pictures of other folders
// refused, quotes that cannot break a line and a list that survives a failed write.
#include "graphics/aux_images.h"

#include "foundation/calc_state.h"
#include "foundation/program_hooks.h"
#include "graphics/hpgl.h"
#include "graphics_test_env.h"
#include "support/file_size_limit.h"

namespace qir8::graphics::testing {
namespace {

using qir8::testing::FileSizeLimit;

class AuxImagesTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    plt_ = dir_ / "plt";
    fs::create_directories(plt_);
    foundation::ProgramState.PltDir = plt_.string();
    foundation::ProgramState.ShortName = "VELDRAN";
    foundation::ProgramState.ErrorBoxSwitch = 1;
    // Each picture draws one line of its own length: the display list tells which was shown.
    for (int i = 1; i <= 3; ++i) Picture("pic" + std::to_string(i), i);
  }
  void Picture(const std::string& name, int mm) {
    std::ofstream(plt_ / (name + ".plt"), std::ios::binary)
        << "PU0,0;PD" << 40 * mm << ",0;";
  }
  void List(const std::string& text) { std::ofstream(ListPath(), std::ios::binary) << text; }
  std::string ListPath() const { return (plt_ / "VELDRAN.dbh").string(); }
  std::string ListText() const { return ReadFileBytes(ListPath()); }
  // The length of the line the last shown picture drew (0: none).
  std::string Shown() const {
    const DisplayRecordList& l = GraphWindowState.DisplayList;
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].code == kRecLine) return l.RecordText(i);
    return "";
  }
  qir8::testing::ScriptedDialogs& d = scoped.dialogs;
  fs::path plt_;
  const std::string three_ = "\"pic1\",\"first\"\r\n\"pic2\",\"second\"\r\n\"pic3\",\"third\"\r\n";
};

TEST_F(AuxImagesTest, ShowsTheFirstAtOnceThenWhatIsChosen) {
  List(three_);
  std::vector<int> preselected;
  AuxImagesForm = [&](const std::string& caption, int n, int preselect, AuxImagesAnswer* a) {
    EXPECT_EQ(caption, "VELDRAN Auxiliary Images");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(foundation::ProgramState.ItemText[2], "pic2    : second");
    preselected.push_back(preselect);
    if (preselected.size() == 1) {
      EXPECT_EQ(Shown(), "4;0;0;1;0");  // the first image, shown without asking
      *a = {0, 2};
      return true;
    }
    EXPECT_EQ(Shown(), "4;0;0;2;0");
    return false;  // OK: the manager ends
  };
  foundation::CurrentCalc().AbortFlag = 1;
  AuxImagesMenu();
  AuxImagesForm = nullptr;
  EXPECT_EQ(preselected, (std::vector<int>{1, 2}));
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(Shown(), "4;0;0;2;0") << "the image shown last stays";
}

TEST_F(AuxImagesTest, ListEditsKeepWholeNamesAndQuotes) {
  List(three_);
  Picture("longername", 4);
  // Without the image window the entries and the four actions are one choice (the first image is
  // shown without asking): Append (n + 1), Delete (n + 2) of line 2, Edit (n + 3) of line 1,
  // Insert (n + 4) before line 1, then Cancel.
  d.choices = {4, 6, 2, 6, 1, 7, 1, 0};
  d.texts = {{true, (plt_ / "longername.plt").string()}, {true, "a \"quoted\" one"},
             {true, "renamed"}, {true, "new text"},
             {true, (plt_ / "pic3.plt").string()}, {true, "again"}};
  AuxImagesMenu();
  EXPECT_EQ(ListText(),
            "\"pic3\",\"again\"\r\n"
            "\"renamed\",\"new text\"\r\n"
            "\"pic3\",\"third\"\r\n"
            "\"longername\",\"a 'quoted' one\"\r\n");
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_FALSE(fs::exists(ListPath() + ".$$$"));
  bool exists = false;
  const auto entries = ReadAuxImageList(ListPath(), &exists);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3].name, "longername");
  EXPECT_FALSE(d.Showed("DBH file error"));
}

TEST_F(AuxImagesTest, RefusesAndFailuresKeepTheList) {
  List(three_);
  // A picture of another folder could never be found through the list: refused.
  std::ofstream(dir_ / "elsewhere.plt") << "PD0,0;";
  d.choices = {4, 0};
  d.texts = {{true, (dir_ / "elsewhere.plt").string()}};
  AuxImagesMenu();
  EXPECT_TRUE(d.Showed("is not in the PLT directory"));
  EXPECT_EQ(ListText(), three_);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);

  // "No" to "Delete ?" ends the manager with the list as it was.
  d.choices = {5};
  AuxImagesForm = [](const std::string&, int, int, AuxImagesAnswer* a) {
    *a = {3, 2};
    return true;
  };
  d.yesNo = {'N'};
  AuxImagesMenu();
  AuxImagesForm = nullptr;
  EXPECT_EQ(d.questions.back(), "Delete ?");
  EXPECT_EQ(ListText(), three_);

  // A disk that fails after 8 bytes: the list stays as it was, no temporary file is left.
  d.choices = {5, 1, 0};
  d.yesNo = {};
  {
    FileSizeLimit limit(8);
    AuxImagesMenu();
  }
  EXPECT_TRUE(d.Showed("file write error"));
  EXPECT_EQ(ListText(), three_);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(plt_)) files += entry.path().extension() != ".plt";
  EXPECT_EQ(files, 1u);
}

TEST_F(AuxImagesTest, BrokenListSaysSoOnceAndMissingListAsksForAPicture) {
  List("pic1,\"no quote\"\r\nbad line\r\n\"pic2\",\"fine\"\r\n");
  bool exists = false;
  const auto entries = ReadAuxImageList(ListPath(), &exists);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "pic2");
  EXPECT_EQ(std::count_if(d.messages.begin(), d.messages.end(),
                          [](const auto& m) { return m.text.find("DBH file error") != std::string::npos; }),
            1);

  // Without a list: a picture is asked for, shown, and the PLT directory follows it.
  fs::remove(ListPath());
  const fs::path other = dir_ / "other";
  fs::create_directories(other);
  std::ofstream(other / "Sketch.plt") << "PU0,0;PD200,0;";
  d.texts = {{true, (other / "Sketch.plt").string()}};
  AuxImagesMenu();
  EXPECT_EQ(Shown(), "4;0;0;5;0");
  EXPECT_EQ(fs::path(foundation::ProgramState.PltDir), other);

  // Without a list and without a picture of the user's (the program's start and empty pictures
  // are none): a notice that none are installed, then the file chooser all the same, in which a
  // picture of another folder is chosen, shown, and the PLT directory follows it; Cancel in the
  // chooser ends the manager after the notice.
  const fs::path bare = dir_ / "bare";
  fs::create_directories(bare / "CMakeFiles");
  std::ofstream(bare / "start.plt") << "PU0,0;PD40,0;";
  std::ofstream(bare / "null.plt") << "IN;SP0;PU;";
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "Frame.plt") << "PU0,0;PD280,0;";
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "chosen");
    foundation::ProgramState.PltDir = bare.string();
    GraphWindowModel().Clear();
    d.texts = {{!cancel, (elsewhere / "Frame.plt").string()}};
    d.messages.clear();
    AuxImagesMenu();
    EXPECT_TRUE(d.Showed("No auxiliary images are installed"));
    EXPECT_TRUE(d.texts.empty()) << "the file chooser was offered";
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(Shown(), cancel ? "" : "4;0;0;7;0");
    EXPECT_EQ(fs::path(foundation::ProgramState.PltDir), cancel ? bare : elsewhere);
  }
}

TEST_F(AuxImagesTest, ShowAuxImageAndTheHooks) {
  Picture("gear", 2);
  GraphWindowModel().Clear();
  ShowAuxImage("GEAR");
  const DisplayRecordList& l = GraphWindowState.DisplayList;
  ASSERT_GT(l.size(), 1u);
  EXPECT_EQ(l.RecordText(0), "10;1;1;799;599;0;0;160;120");
  EXPECT_EQ(Shown(), "4;0;0;2;0");

  InstallPictureHooks();
  foundation::ShowHelpPictureFile((plt_ / "pic3.plt").string());
  EXPECT_EQ(Shown(), "4;0;0;3;0");
  foundation::ShowHelpPictureFile("");
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  foundation::ClearProgramHooks();
}

}  // namespace
}  // namespace qir8::graphics::testing
