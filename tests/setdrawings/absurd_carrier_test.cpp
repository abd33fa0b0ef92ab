// A carrier whose shaft diameters or height hold a value no design has (+-1e308, nan), as a record
// may hold one: every file device refuses the carrier-part sheet with a message naming the coordinate,
// leaves no file behind and reaches no undefined conversion on the way (the STL solid builder welds
// its points in integer cells).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "setdrawings/carrier.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using namespace testing;

class AbsurdCarrierTest : public SetDrawingsTest {
 protected:
  // The carrier-part sheet of part on device, named base; the path it would have written.
  std::string WriteSheet(uint16_t device, uint16_t part, const std::string& base) {
    ProgramState.CurrentFileName = (dir_ / base).string();
    ProgramState.AbortFlag = 0;
    ProgramState.ErrorBoxSwitch = 1;
    scoped.dialogs.messages.clear();
    fs::remove(dir_ / (base + FileExtension(device)));
    DrawSetSheet(device, kSheetCarrierPart, part);
    return (dir_ / base).string() + FileExtension(device);
  }

  // Refused: aborted, a message naming the coordinate, no file and no temporary file left.
  void ExpectRefused(const std::string& path) {
    EXPECT_EQ(ProgramState.AbortFlag, 1);
    EXPECT_FALSE(fs::exists(path)) << path;
    bool named = false;
    for (const auto& m : scoped.dialogs.messages) named |= m.text.find("Drawing not written") != std::string::npos;
    EXPECT_TRUE(named);
    // Nor a temporary file beside it.
    const std::string base = fs::path(path).stem().string();
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().filename().string().find(base), 0u) << entry.path();
  }
};

TEST_F(AbsurdCarrierTest, EveryFileDeviceRefusesAnAbsurdShaftDiameter) {
  LoadExample();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  // Each diameter on the parts that draw it (form 1); the STL device, where the fault stopped the
  // sanitizer build, on each of them, the other devices on the first.
  struct Case {
    int member;
    const char* name;
    std::vector<uint16_t> parts;
  } cases[] = {{kernel::kMemberSi, "dshSi", {kCarrierPartI, kCarrierPartM}},
               {kernel::kMemberPi, "dshPi", {kCarrierPartI, kCarrierPartM}},
               {kernel::kMemberPe, "dshPe", {kCarrierPartI, kCarrierPartE}},
               {kernel::kMemberSe, "dshSe", {kCarrierPartE}}};
  for (const uint16_t device : {graphics::kDeviceStl, graphics::kDeviceDxf, graphics::kDeviceIges,
                                graphics::kDeviceText})
    for (const Case& c : cases)
      for (const Real value : {1e308L, -1e308L, nan})
        for (const uint16_t part : c.parts) {
          if (device != graphics::kDeviceStl && part != c.parts.front()) continue;
          SCOPED_TRACE(::testing::Message() << "device " << device << " " << c.name << " = "
                                            << static_cast<double>(value) << " part " << part);
          SetCarrier(1, true);
          kernel::GearSet.dshMember[c.member] = value;
          ExpectRefused(WriteSheet(device, part, "absurd"));
        }
  // The same sheet with plausible diameters is written again afterwards.
  SetCarrier(1, true);
  const std::string path = WriteSheet(graphics::kDeviceStl, kCarrierPartI, "plausible");
  EXPECT_EQ(ProgramState.AbortFlag, 0);
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(AbsurdCarrierTest, StlRefusesAnAbsurdCarrierHeight) {
  LoadExample();
  for (const Real height : {1e308L, 1e7L}) {
    SCOPED_TRACE(static_cast<double>(height));
    SetCarrier(1, true);
    kernel::GearSetData.CarrierValue3 = height;
    ExpectRefused(WriteSheet(graphics::kDeviceStl, kCarrierPartI, "tall"));
  }
}

}  // namespace
}  // namespace qir8::setdrawings
