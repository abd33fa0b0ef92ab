// The devices driven directly, without the drawing interface's current device: each writes its file
// from the calls it gets. And the DXF output through the Cad* calls with each write of the file
// service failing in turn.
#include "graphics/cad_device.h"

#include <gtest/gtest.h>

#include "foundation/calc_state.h"
#include "graphics/graphics_test_env.h"
#include "platform/file_io.h"

namespace qir8::graphics::testing {
namespace {

class CadDeviceTest : public GraphicsTest {
 protected:
  void TearDown() override {
    platform::ClearFileFaults();
    GraphicsTest::TearDown();
  }
};

TEST_F(CadDeviceTest, TextListDeviceWritesItsCallsWithoutTheCurrentDevice) {
  CadState.CadDecimals = 0;
  const uint16_t current = CadState.CadDevice;
  const std::string path = (dir_ / "direct.txt").string();
  std::unique_ptr<CadDevice> device = MakeCadDevice(kDeviceText);
  EXPECT_STREQ(device->FileExtension(), "txt");
  ASSERT_TRUE(device->BeginOutput(path));
  device->BeginBlocks();
  device->BeginBlock("Gear");
  device->Line(0, 0, 1, 0);
  device->EndBlock();
  device->BeginEntities();
  device->SetLayer(7);
  device->Line(5, -2, 12, 0);
  device->Arc(1, 2, 0, 360, 3);  // a full turn is a circle
  device->Arc(1, 2, 30, 60, 3);
  device->Solid(0, 0, 1, 0, 0, 1, 1, 1);
  EXPECT_TRUE(device->Insert("GEAR", 4, 4, 0, 1, 1));  // any case; written as defined
  EXPECT_FALSE(device->Insert("RING", 4, 4, 0, 1, 1));
  EXPECT_FALSE(fs::exists(path));  // nothing under the name before the end
  ASSERT_TRUE(device->EndOutput());
  EXPECT_EQ(CadState.CadDevice, current);
  EXPECT_EQ(CadState.CadLayerName, "7");

  const std::string text = ReadFileBytes(path);
  for (const char* row :
       {"SECTION BLOCKS\r\nBLOCK\tGear\r\nLINE\t", "END OF BLOCK\r\nSECTION ENTITIES\r\n",
        "LINE\t  5\t -2\t 12\t  0\r\n", "CIRCLE\t  1\t  2\t  3\r\n", "ARC\t  1\t  2\t  3\t 30\t 60\r\n",
        "SOLID\t", "\tGear\t", "EOF\r\n"})
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
  EXPECT_EQ(text.find("RING"), std::string::npos);
}

TEST_F(CadDeviceTest, EveryDeviceCodeHasADeviceAndFileDevicesNameTheirExtension) {
  const struct {
    uint16_t code;
    const char* extension;
    bool blockFiles;
  } cases[] = {{kDeviceDxf, "dxf", false},  {kDeviceIges, "igs", false}, {kDeviceScreen, "", true},
               {kDeviceText, "txt", false}, {kDeviceStl, "stl", true},   {kDeviceAsk, "", false},
               {99, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::unique_ptr<CadDevice> device = MakeCadDevice(c.code);
    ASSERT_NE(device, nullptr);
    EXPECT_STREQ(device->FileExtension(), c.extension);
    EXPECT_EQ(device->UsesBlockFiles(), c.blockFiles);
  }
}

TEST_F(CadDeviceTest, DxfDeviceFailingAtEachWriteLeavesTheOldFile) {
  const std::string base = Target("faults");
  const std::string path = base + ".dxf";
  const std::string old = "old drawing\r\n";
  // One good run counts the writes the output does.
  const long before = platform::WriteCount();
  DrawFixture(kDeviceDxf);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  const long writes = platform::WriteCount() - before;
  ASSERT_GT(writes, 0);

  enum Fault { kWrite, kSync, kRename };
  std::vector<std::pair<Fault, int>> faults;
  for (int n = 1; n <= writes; ++n) faults.push_back({kWrite, n});
  faults.push_back({kSync, 0});
  faults.push_back({kRename, 0});
  for (const auto& [fault, n] : faults) {
    SCOPED_TRACE(::testing::Message() << "fault " << fault << " at write " << n);
    std::ofstream(path, std::ios::binary) << old;
    foundation::CurrentCalc().AbortFlag = 0;
    scoped.dialogs.messages.clear();
    if (fault == kWrite) platform::InjectWriteFault(n);
    if (fault == kSync) platform::InjectSyncFault(EIO);
    if (fault == kRename) platform::InjectRenameFault(EACCES);
    DrawFixture(kDeviceDxf);
    platform::ClearFileFaults();
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_TRUE(scoped.dialogs.Showed(fault == kRename ? "cannot be renamed" : "cannot be written"));
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("faults", 0) == 0) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file stays beside it
  }
  EXPECT_TRUE(launcher.opened.size() <= 1u);  // only the good run's file was opened
}

}  // namespace
}  // namespace qir8::graphics::testing
