/*
 * Checks how a planet bearing row starts out, how it is stored as text lines, and how it is
 * queried and cleared. The section tests write a row through the shared ProgramState.DataTextFile,
 * which takes no path in the section calls, so it must be opened before them and closed before the
 * bytes are compared. Rows are addressed as 1 and 2. Line positions are checked apart from the
 * round trip, because a writer and reader that swapped two values alike would still agree with
 * each other.
 */
#include "kernel/bearing_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "bearing_test_support.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "kernel/bearing_section.h"
#include "kernel/document.h"
#include "support/test_support.h"

namespace qir8::kernel {
namespace {

using bearing_testing::BearingTest;
using foundation::ProgramState;
using foundation::CurrentCalc;

using BearingRecords = BearingTest;

// Splits at CR LF, so an index into the result is a line's position in the section, with the
// heading at 0.
std::vector<std::string> FileLines(const std::string& path) {
  return qir8::testing::SplitCrLf(qir8::testing::ReadFileBytes(path));
}

TEST_F(BearingRecords, FreshRowsAndTheirSection) {
  for (int row : {1, 2}) {
    const WaelzLagerTyp& b = Doc().PlanetBearingData[row];
    EXPECT_EQ(b.TypeCode, 1);
    EXPECT_TRUE(b.Designation.empty());
    EXPECT_FALSE(BearingRowDefined(row));
    EXPECT_EQ(b.X, 1);
    EXPECT_EQ(b.FrMin, 1000000);
    EXPECT_EQ(b.Nu40, 70);
    EXPECT_EQ(b.Theta, 50);
    EXPECT_EQ(b.EC, 0.2L);
    EXPECT_EQ(b.r, 0.3L);
    EXPECT_EQ(b.Y1, 2);
    EXPECT_EQ(b.ClearanceCode, 2);
    EXPECT_EQ(b.LifeMethod, 1);
    EXPECT_EQ(b.CleanlinessClass, 5);
    EXPECT_EQ(b.Arrangement, 2);
    EXPECT_EQ(b.BearingsPerPlanet, 1);
  }
  const std::string path = (dbfDir / "section.txt").string();
  ASSERT_TRUE(ProgramState.DataTextFile.CreateDirect(path));
  WriteBearingSection(1);
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  const std::vector<std::string> lines = FileLines(path);
  // The heading, 4 lines for type, table row, designation and remark, 45 reals and 7 closing
  // codes: 1 + 4 + 45 + 7 = 57.
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[0], "Lager 1");
  EXPECT_EQ(lines[1], "1");           // TypeCode
  EXPECT_EQ(lines[3], "");            // Designation
  // Reals are stored with seven decimals, so 1 becomes 1.0000000.
  EXPECT_EQ(lines[6], "1.0000000");   // X
  EXPECT_EQ(lines[17], "0.3000000");  // r
  EXPECT_EQ(lines[39], "1000000.0000000");  // FrMin
  // The field holds a number, but its line holds the word FALSE.
  EXPECT_EQ(lines[54], "FALSE");      // EpAdditive
  EXPECT_EQ(lines[55], "2");          // Arrangement before
  EXPECT_EQ(lines[56], "1");          // BearingsPerPlanet
}

TEST_F(BearingRecords, SectionReadsBackWhatWasWritten) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[2];
  b.TypeCode = 6;
  b.TableRow = 17;
  b.Designation = "32206 J2/Q";
  b.Remark = "Remark text";
  // Every real distinct, with more decimals than the file keeps.
  Real* reals[] = {&b.C0, &b.C, &b.X, &b.Y, &b.P, &b.P0, &b.Frm, &b.FaPerm, &b.L10, &b.D, &b.d,
                   &b.B, &b.DimA, &b.r, &b.nRef, &b.nLimit, &b.nExtra, &b.d1, &b.D1, &b.DimB,
                   &b.DimC, &b.DimT, &b.DimE, &b.DimF, &b.DimG, &b.Alpha, &b.e, &b.Y1, &b.Y2,
                   &b.Y0, &b.Mass, &b.Price, &b.S, &b.S0, &b.FrMin, &b.Nu40, &b.Nu1, &b.Nu,
                   &b.Theta, &b.Kappa, &b.A23, &b.AIso, &b.Lnm, &b.EC, &b.Cu};
  Real value = 1.123456789L;
  // The uneven step keeps the values distinct in their decimals too: C0 gets 1.123456789, C gets
  // 2.123456912, and so on, so two exchanged fields show up.
  for (Real* x : reals) {
    *x = value;
    value += 1.000000123L;
  }
  b.ReliabilityIndex = 9;
  b.ClearanceCode = 4;
  b.LifeMethod = 3;
  b.CleanlinessClass = 8;
  b.EpAdditive = 1;
  b.BearingsPerPlanet = 2;
  b.Arrangement = 1;
  // A copy, not a reference: b refers to the row that is reset and read again below.
  const WaelzLagerTyp written = b;

  const std::string path = (dbfDir / "section.txt").string();
  ASSERT_TRUE(ProgramState.DataTextFile.CreateDirect(path));
  WriteBearingSection(2);
  ASSERT_TRUE(ProgramState.DataTextFile.Close());
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[10], foundation::DataRealText(written.L10));  // L10 before Frm
  EXPECT_EQ(lines[11], foundation::DataRealText(written.Frm));
  EXPECT_EQ(lines[51], foundation::DataRealText(written.EC));   // AIso after EC
  EXPECT_EQ(lines[52], foundation::DataRealText(written.AIso));

  // Back to start values, so a match afterwards can only come from the file.
  InitPlanetBearingData();
  ASSERT_TRUE(ProgramState.DataTextFile.OpenRead(path));
  EXPECT_TRUE(ReadBearingSection(2));
  ProgramState.DataTextFile.Close();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  const WaelzLagerTyp& r = Doc().PlanetBearingData[2];
  EXPECT_EQ(r.TypeCode, 6);
  EXPECT_EQ(r.TableRow, 17);
  EXPECT_EQ(r.Designation, "32206 J2/Q");
  EXPECT_EQ(r.Remark, "Remark text");
  for (size_t k = 0; k < std::size(reals); ++k) {
    // The pointers lead into b. Their byte offset finds the same member in the saved copy, which
    // has no pointer list of its own.
    const auto offset = reinterpret_cast<const char*>(reals[k]) - reinterpret_cast<const char*>(&b);
    const Real read = *reinterpret_cast<const Real*>(reinterpret_cast<const char*>(&r) + offset);
    const Real wrote = *reinterpret_cast<const Real*>(reinterpret_cast<const char*>(&written) + offset);
    // Half a unit of the seventh decimal is the largest rounding loss: 1.123456789 is stored as
    // 1.1234568, off by about 1.1e-8.
    EXPECT_NEAR(static_cast<double>(read), static_cast<double>(wrote), 5e-8) << "real " << k;
  }
  EXPECT_EQ(r.ReliabilityIndex, 9);
  EXPECT_EQ(r.ClearanceCode, 4);
  EXPECT_EQ(r.LifeMethod, 3);
  EXPECT_EQ(r.CleanlinessClass, 8);
  EXPECT_EQ(r.EpAdditive, 1);
  EXPECT_EQ(r.BearingsPerPlanet, 2);
  EXPECT_EQ(r.Arrangement, 1);
  // Row 1 is not touched by reading row 2.
  EXPECT_EQ(Doc().PlanetBearingData[1].Designation, "");
}

TEST_F(BearingRecords, RowQueries) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[1];
  b.TypeCode = 5;
  b.Designation = "nj 204";
  // The letters must be capitals; type code 5 alone is not enough.
  EXPECT_FALSE(IsBearingNJ(1));
  b.Designation = "NJ 204 EC";
  EXPECT_TRUE(IsBearingNJ(1));
  // The designation still begins with NJ, so here the type code alone decides.
  b.TypeCode = 1;
  EXPECT_FALSE(IsBearingNJ(1));
  EXPECT_FALSE(BearingRowDefined(1));  // bore 0
  b.d = 20;
  EXPECT_TRUE(BearingRowDefined(1));

  for (int row : {1, 2}) {
    WaelzLagerTyp& r = Doc().PlanetBearingData[row];
    r.TypeCode = 6;
    r.TableRow = 4;
    r.Designation = "30204";
    r.d = 20;
    r.Mass = 0.2L;
    r.P = 1234;
    r.L10 = 99;
  }
  // Row 0 stands for both rows. The choice of bearing and its dimensions go, while the type code
  // and the calculated P and L10 stay.
  ClearBearingName(0);
  for (int row : {1, 2}) {
    const WaelzLagerTyp& r = Doc().PlanetBearingData[row];
    EXPECT_EQ(r.TableRow, 0);
    EXPECT_TRUE(r.Designation.empty());
    EXPECT_EQ(r.d, 0);
    EXPECT_EQ(r.Mass, 0);
    EXPECT_EQ(r.TypeCode, 6);
    EXPECT_EQ(r.P, 1234);
    EXPECT_EQ(r.L10, 99);
  }
  // Named again so that clearing row 1 alone can be seen to spare row 2.
  Doc().PlanetBearingData[2].Designation = "30204";
  ClearBearingName(1);
  EXPECT_EQ(Doc().PlanetBearingData[2].Designation, "30204");
}

}  // namespace
}  // namespace qir8::kernel
