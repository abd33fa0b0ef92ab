// A carrier whose shaft diameters or height hold a value no design has (+-1e308, nan), as a record
// may hold one: every file device refuses the carrier-part sheet with a message naming the coordinate,
// leaves no file behind and reaches no undefined conversion on the way (the STL solid builder welds
// its points in integer cells).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "kernel/document.h"
#include "setdrawings/carrier.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"

namespace qir8::setdrawings {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using namespace testing;

class AbsurdCarrierTest : public SetDrawingsTest {
 protected:
  // The carrier-part sheet of part on device, named base; the path it would have written.
  std::string WriteSheet(uint16_t device, uint16_t part, const std::string& base) {
    foundation::CurrentProject().CurrentFileName = (dir_ / base).string();
    CurrentCalc().AbortFlag = 0;
    ProgramState.ErrorBoxSwitch = 1;
    scoped.dialogs.messages.clear();
    fs::remove(dir_ / (base + FileExtension(device)));
    DrawSetSheet(device, kSheetCarrierPart, part);
    return (dir_ / base).string() + FileExtension(device);
  }

  // Refused: aborted, a message naming the coordinate, no file and no temporary file left.
  void ExpectRefused(const std::string& path) {
    EXPECT_EQ(CurrentCalc().AbortFlag, 1);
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
          kernel::Doc().GearSet.dshMember[c.member] = value;
          ExpectRefused(WriteSheet(device, part, "absurd"));
        }
  // The same sheet with plausible diameters is written again afterwards.
  SetCarrier(1, true);
  const std::string path = WriteSheet(graphics::kDeviceStl, kCarrierPartI, "plausible");
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_TRUE(fs::exists(path));
}

// A stored carrier height no design has is refused like a diameter, or reaches the solid only as
// far as the height box takes heights (1000 mm): every vertex finite, none above it.
TEST_F(AbsurdCarrierTest, AbsurdCarrierHeightIsRefusedOrStopsAtTheHeightBoxsLimit) {
  LoadExample();
  for (const Real height : {1e308L, 1e7L}) {
    SCOPED_TRACE(static_cast<double>(height));
    SetCarrier(1, true);
    kernel::Doc().GearSetData.CarrierValue3 = height;
    const std::string path = WriteSheet(graphics::kDeviceStl, kCarrierPartI, "tall");
    if (CurrentCalc().AbortFlag) {
      ExpectRefused(path);
      continue;
    }
    // The binary solid: 80 bytes of header, the facet count, 50 bytes a facet (normal, three
    // vertices, attribute).
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 84u);
    uint32_t facets = 0;
    std::memcpy(&facets, bytes.data() + 80, 4);
    ASSERT_GT(facets, 0u);
    ASSERT_EQ(bytes.size(), 84u + 50u * facets);
    float top = 0;
    for (uint32_t f = 0; f < facets; ++f)
      for (int k = 0; k < 12; ++k) {
        float v = 0;
        std::memcpy(&v, bytes.data() + 84 + 50 * f + 4 * k, 4);
        ASSERT_TRUE(std::isfinite(v)) << "facet " << f;
        if (k >= 3 && k % 3 == 2) top = std::max(top, v);
      }
    EXPECT_LE(top, 1000.0f);
  }
}

}  // namespace
}  // namespace qir8::setdrawings
