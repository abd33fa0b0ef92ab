#include "kernel/bearing_records.h"
#include "kernel/document.h"

namespace qir8::kernel {


const std::array<const char*, 11> BearingTypeName = {
    "",
    "Groove ball bearing",
    "Self-align.ball bear.",
    "Needle bush",
    "Needle bear.w/o in.rg.",
    "Cylindr.roller bearing",
    "Taper roller bearing",
    "Self-align.roll.bear.",
    "Ang.contact ball bear.(1)",
    "Ang.contact ball bear.(2)",
    "Needle cage",
};

const std::array<const char*, 11> BearingTableStem = {
    "", "rikula", "pekula", "nadelhul", "nalaoi", "zyrola",
    "kerola", "perola", "schrkula", "schrku2", "nadelk",
};

const std::array<const char*, 6> ClearanceName = {"", "XY", "normal", "C3", "C4", "User"};

const std::array<const char*, 5> LifeMethodName = {
    "", "a23 to SKF calculation", "a23 manual entry", "aISO calc. to ISO 281", "aISO manual entry"};

const std::array<const char*, 9> CleanlinessName = {
    "",
    "extreme cleanness",
    "high cleanness",
    "regular cleanness",
    "light contamination",
    "typical contamination",
    "strong contamination",
    "very strong contamination",
    "input ec ..",
};

const std::array<const char*, 5> LifeSymbolLetter = {"0", "a", "a", "m", "m"};

// Failure probability n % and the life factor a1 of ISO 281 for the reliability 100 - n %.
const std::array<ReliabilityEntry, 15> ReliabilityTable = {{
    {0, 1},
    {10, 1},
    {5, 0.64},
    {4, 0.55},
    {3, 0.47},
    {2, 0.37},
    {1, 0.25},
    {0.8L, 0.22},
    {0.6L, 0.19},
    {0.4L, 0.16},
    {0.2L, 0.12},
    {0.1L, 0.093},
    {0.08L, 0.087},
    {0.06L, 0.08},
    {0.05L, 0.077},
}};

bool IsBallBearingType(int typeCode) {
  return typeCode == 1 || typeCode == 2 || typeCode == 8 || typeCode == 9;
}

void InitPlanetBearingData() {
  Doc().PlanetBearingData.Rows[0] = WaelzLagerTyp{};
  Doc().PlanetBearingData.Rows[1] = WaelzLagerTyp{};
}

bool IsBearingNJ(uint16_t row) {
  const WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  return b.TypeCode == 5 && b.Designation.find("NJ") != std::string::npos;
}

bool BearingRowDefined(uint16_t row) {
  const WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  return b.d > 0 && !b.Designation.empty();
}

void ClearBearingName(uint16_t row) {
  auto clear = [](WaelzLagerTyp& b) {
    b.TableRow = 0;
    b.Designation.clear();
    b.d = 0;
    b.Mass = 0;
  };
  if (row == 0) {
    clear(Doc().PlanetBearingData[1]);
    clear(Doc().PlanetBearingData[2]);
  } else if (row == 1 || row == 2) {
    clear(Doc().PlanetBearingData[row]);
  }
}

std::string BearingNotRatedText(uint16_t row) {
  if (row != 1 && row != 2) return {};
  const uint8_t failed = Doc().BearingRowFailed[row];
  if (failed == 0) return {};
  if (failed == kBearingRowAtRest) return "not rated: the set carries no load (T in = 0)";
  if (failed == kBearingRowIdle)
    return std::string("not rated: planet ") + (row == 1 ? "Pi" : "Pe") + " carries no load in this drive";
  return "not rated: see the \"Fatal\" message of this bearing";
}

}  // namespace qir8::kernel
