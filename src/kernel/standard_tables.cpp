#include "kernel/standard_tables.h"

#include <array>
#include <cmath>

#include "foundation/program_state.h"

namespace qir8::kernel {

namespace {

// clang-format off
// µm; rows by nominal size (upper bound included), columns IT4 .. IT11.
constexpr int32_t kIso286[21][8] = {
    {3, 4, 6, 10, 14, 25, 40, 60},           {4, 5, 8, 12, 18, 30, 48, 75},
    {4, 6, 9, 15, 22, 36, 58, 90},           {5, 8, 11, 18, 27, 43, 70, 110},
    {6, 9, 13, 21, 33, 52, 84, 130},         {7, 11, 16, 25, 39, 62, 100, 160},
    {8, 13, 19, 30, 46, 74, 120, 190},       {10, 15, 22, 35, 54, 87, 140, 220},
    {12, 18, 25, 40, 63, 100, 160, 250},     {14, 20, 29, 46, 72, 115, 185, 290},
    {16, 23, 32, 52, 81, 130, 210, 320},     {18, 25, 36, 57, 89, 140, 230, 360},
    {20, 27, 40, 63, 97, 155, 250, 400},     {22, 28, 44, 70, 110, 174, 280, 440},
    {24, 32, 50, 80, 124, 200, 320, 500},    {28, 36, 56, 90, 140, 230, 360, 560},
    {32, 42, 66, 104, 164, 260, 420, 660},   {36, 50, 78, 124, 194, 310, 500, 780},
    {40, 60, 92, 150, 230, 370, 600, 920},   {44, 70, 110, 174, 280, 440, 700, 1100},
    {50, 86, 134, 210, 330, 540, 860, 1350}};
constexpr int64_t kIso286Upper[21] = {2,   5,   9,   17,  29,  49,   79,   119,  179,  249, 314,
                                      399, 499, 629, 799, 999, 1249, 1599, 1999, 2499};

// µm; diameter classes 1..11, series 21..30.
constexpr int32_t kDin3967Tsn[11][10] = {
    {3, 5, 8, 12, 20, 30, 50, 80, 130, 200},        {5, 8, 12, 20, 30, 50, 80, 130, 200, 300},
    {6, 10, 16, 25, 40, 60, 100, 160, 250, 400},    {8, 12, 20, 30, 50, 80, 130, 200, 300, 500},
    {10, 16, 25, 40, 60, 100, 160, 250, 400, 600},  {12, 20, 30, 50, 80, 130, 200, 300, 500, 800},
    {16, 25, 40, 60, 100, 160, 250, 400, 600, 1000},
    {20, 30, 50, 80, 130, 200, 300, 500, 800, 1300},
    {25, 40, 60, 100, 160, 250, 400, 600, 1000, 1600},
    {30, 50, 80, 130, 200, 300, 500, 800, 1300, 2000},
    {40, 60, 100, 160, 250, 400, 600, 1000, 1600, 2400}};

// µm; diameter classes 1..11, series "a" .. "h".
constexpr int32_t kDin3967Upper[11][11] = {
    {100, 85, 70, 58, 48, 40, 33, 22, 10, 5, 0},
    {135, 110, 95, 75, 65, 54, 44, 30, 14, 7, 0},
    {180, 150, 125, 105, 85, 70, 60, 40, 19, 9, 0},
    {250, 200, 170, 140, 115, 95, 80, 56, 26, 12, 0},
    {330, 280, 230, 190, 155, 130, 110, 75, 35, 17, 0},
    {450, 370, 310, 260, 210, 175, 145, 100, 48, 22, 0},
    {600, 500, 420, 340, 290, 240, 200, 135, 64, 30, 0},
    {820, 680, 560, 460, 390, 320, 270, 180, 85, 41, 0},
    {1100, 920, 760, 620, 520, 430, 360, 250, 115, 56, 0},
    {1500, 1250, 1020, 840, 700, 580, 480, 330, 155, 75, 0},
    {2000, 1650, 1350, 1150, 940, 780, 640, 450, 210, 100, 0}};
constexpr int64_t kDin3967Upper9[10] = {9, 49, 124, 279, 559, 999, 1599, 2499, 3999, 6299};

constexpr std::array<Real, 34> kModules = {
    0.05L, 0.06L, 0.08L, 0.1L, 0.12L, 0.16L, 0.2L, 0.25L, 0.3L, 0.4L, 0.5L, 0.6L,
    0.7L,  0.8L,  0.9L,  1,    1.25L, 1.5L,  2,    2.5L,  3,    4,    5,    6,
    8,     10,    12,    16,   20,    25,    32,   40,    50,   60};
// clang-format on

// |Trunc(x - offset)| as a whole number; sizes beyond any table row saturate.
int64_t WholeSize(Real x, Real offset) {
  const Real t = std::fabs(std::trunc(x - offset));
  if (!(t < 1e15L)) return 1000000000000000LL;
  return static_cast<int64_t>(t);
}

}  // namespace

int32_t Iso286SizeStep(int64_t n) {
  int32_t step = 1;
  while (step <= 20 && n > kIso286Upper[step - 1]) ++step;
  return step;
}

int32_t Din3967DiameterClass(int64_t n) {
  int32_t cls = 1;
  while (cls <= 10 && n > kDin3967Upper9[cls - 1]) ++cls;
  return cls;
}

int32_t Iso286Tolerance(int32_t column, Real size) {
  if (column < 1 || column > 8) return 0;
  return kIso286[Iso286SizeStep(WholeSize(size, 0.01L)) - 1][column - 1];
}

int32_t Din3967ThicknessTolerance(int32_t series, Real d) {
  if (series < 1 || series > 10) return 0;
  return kDin3967Tsn[Din3967DiameterClass(WholeSize(d, 0.0001L)) - 1][series - 1];
}

int32_t Din3967UpperAllowance(int32_t series, Real d) {
  if (series < 1 || series > 11) return 0;
  return kDin3967Upper[Din3967DiameterClass(WholeSize(d, 0.0001L)) - 1][series - 1];
}

Real StandardModuleStep(int32_t direction, Real m) {
  int i = 34;
  for (int k = 1; k <= 34; ++k) {
    if (m <= kModules[k - 1] + 0.001L) {
      i = k;
      break;
    }
  }
  if (foundation::CurrentCalc().AbortFlag) return 0;
  if (direction > 0 && foundation::RealsEqual(m, kModules[i - 1]) && i < 34) return kModules[i];
  if (direction == -1 && i > 1) return kModules[i - 2];
  return kModules[i - 1];
}

}  // namespace qir8::kernel
