// The carrier parts' outlines judged on their exact geometry: a side that leaves its vertex back along
// the way an arc or a side arrived is a cusp even where an arc's chords would turn by less; a plate
// whose hub reaches past its planets' circle is still one simple plate while its lobes leave the hub
// outwards; bores are whole (of a size that can be made), inside and apart, or the part is not sound.
#include "kernel/carrier_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace qir8::kernel {
namespace {

constexpr Real kPi = std::numbers::pi_v<Real>;

TEST(CarrierOutline, ACuspAtAnArcsEndIsFoundOnItsTangent) {
  // A line from (0, 0) to (10, 0), then an arc of radius 5 about (10, -5) leaving (10, 0) heading -x
  // (back along the line: a cusp of 180 degrees) to (5, -5), then a line home. Its first chord of 4
  // degrees would turn by 178 degrees only. The same ring with the arc leaving downwards is a plain
  // rounded corner.
  const struct {
    const char* what;
    std::vector<OutlineVertex> ring;
    bool simple;
  } cases[] = {
      {"cusp at the arc's start", {{0, 0, 0}, {10, 0, kPi / 2}, {5, -5, 0}}, false},
      {"cusp at the arc's end", {{5, -5, -kPi / 2}, {10, 0, 0}, {0, 0, 0}}, false},
      {"rounded corner", {{0, 0, 0}, {10, 0, -kPi / 2}, {15, -5, 0}, {15, -10, 0}, {0, -10, 0}}, true},
      {"square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true},
      {"bow tie", {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, false},
      // An arc bulging across a side that is not its neighbour.
      {"arc across a side", {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {8, 4, -kPi * 1.5L}, {2, 4, 0}, {0, 4, 0}}, false},
      {"arc clear of the sides", {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {8, 4, -kPi / 3}, {2, 4, 0}, {0, 4, 0}}, true},
      {"circle", CircleOutline(7), true},
      {"side of no length", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OutlineIsSimple(c.ring), c.simple);
  }
}

TEST(CarrierOutline, APlateIsSimpleWhileItsLobesLeaveTheHubOutwards) {
  // Three lobes of half width 9 ending about the planets' circle L = 48: the lobe leaves the hub
  // circle R outwards while R^2 < L^2 + 9^2 (R < 48.84), also with R past L; beyond, its sides run
  // inwards into the half circle and back: two cusps a lobe.
  for (const Real R : {30.0L, 47.0L, 48.5L, 48.8L}) {
    SCOPED_TRACE(static_cast<double>(R));
    EXPECT_TRUE(OutlineIsSimple(CarrierPlateOutline(3, -72, 30, R, 9, 48)));
    EXPECT_TRUE(PartIsSound(CarrierPlateOutline(3, -72, 30, R, 9, 48), {{0, 0, 10}, {48, 0, 5}}));
  }
  for (const Real R : {48.9L, 50.0L}) {
    SCOPED_TRACE(static_cast<double>(R));
    EXPECT_FALSE(OutlineIsSimple(CarrierPlateOutline(3, -72, 30, R, 9, 48)));
  }
}

TEST(CarrierOutline, BoresAreWholeInsideAndApart) {
  const std::vector<OutlineVertex> disc = CircleOutline(50);
  const struct {
    const char* what;
    std::vector<BoreCircle> bores;
    bool sound;
  } cases[] = {
      {"no bore", {}, true},
      {"central and planet bores", {{0, 0, 10}, {30, 0, 8}, {-15, 25.98L, 8}}, true},
      {"bore cutting the rim", {{0, 0, 10}, {45, 0, 8}}, false},
      {"bore touching the rim", {{42, 0, 8}}, false},
      {"bore outside", {{70, 0, 5}}, false},
      {"bore round the whole plate", {{0, 0, 60}}, false},
      {"bores running into one another", {{20, 0, 8}, {30, 0, 8}}, false},
      {"bore in a bore", {{0, 0, 20}, {5, 0, 3}}, false},
      {"bore of no radius", {{0, 0, 0}}, false},
      // A bore the solid holds whole: its chords (a tenth of its radius) longer than the 0.1
      // micrometres within which the solid welds points, from 1.003 micrometres in radius on.
      {"bore of 0.99 micrometres", {{30, 0, 0.00099L}}, false},
      {"bore of 1.01 micrometres", {{30, 0, 0.00101L}}, true},
      {"bore of 4.9 micrometres", {{30, 0, 0.0049L}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PartIsSound(disc, c.bores), c.sound);
  }
  // On a part of more than 250 mm in radius, at least 2e-5 of its size: 0.02 mm on a disc of 1000.
  EXPECT_FALSE(PartIsSound(CircleOutline(1000), {{600, 0, 0.019L}}));
  EXPECT_TRUE(PartIsSound(CircleOutline(1000), {{600, 0, 0.021L}}));
  // A bore in a lobe of a plate (three lobes, hub 30, half width 9, planets at 48) is inside it; one
  // between the lobes is not.
  const std::vector<OutlineVertex> plate = CarrierPlateOutline(3, -72, 30, 30, 9, 48);
  EXPECT_TRUE(PartIsSound(plate, {{48, 0, 5}}));
  EXPECT_FALSE(PartIsSound(plate, {{40 * std::cos(kPi / 3), 40 * std::sin(kPi / 3), 3}}));
}

}  // namespace
}  // namespace qir8::kernel
