// Two different sets calculated at once, each on its own document in a thread of its own, give
// exactly the documents each gives alone: no state of one calculation reaches the other, and the
// program's document is not touched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "kernel/document.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/gear_set.h"
#include "one_life_row.h"
#include "set_fixture.h"

namespace qir8::kernel {
namespace {

using testing::SetStartState;

Document Calculated(const Document& start) {
  Document document = start;
  const DocumentScope scope(document);
  CalcGearSet();
  return document;
}

// The life table with a record position, as the table engine has one: the row read is the one the
// last Go chose, and opening the table puts the position back on no row.
class PositionedLifeTable : public testing::OneLifeRow {
 public:
  void Open(const std::string&) override { row_ = 0; }
  void Go(int32_t n) override { row_ = n; }
  std::string FieldText(int i) override { return row_ == 1 ? OneLifeRow::FieldText(i) : ""; }

 private:
  int32_t row_ = 0;
};

class ConcurrentSets : public SetStartState {
 protected:
  // Two different sets: a loaded set, and the same set with more power, another profile shift
  // and face width.
  void TwoSets(Document* first, Document* second) {
    Doc().GearSetData.PIn = 20;
    Doc().GearSetData.TIn = 0;
    *first = Doc();
    *second = Doc();
    second->GearSetData.PIn = 35;
    second->GearSet.x[kMemberPe] = 0.2L;
    second->GearSet.b[kMemberSe] = 40;
  }
  // Returns the first set calculated alone.
  Document ExpectEachAsAlone(const Document& first, const Document& second);
};

Document ConcurrentSets::ExpectEachAsAlone(const Document& first, const Document& second) {
  const Document program = Doc();

  const Document firstAlone = Calculated(first);
  const Document secondAlone = Calculated(second);
  EXPECT_EQ(firstAlone.FatalFlag, 0);
  EXPECT_EQ(secondAlone.FatalFlag, 0);
  EXPECT_FALSE(firstAlone.GearSet == secondAlone.GearSet);
  EXPECT_FALSE(firstAlone.PairWorkData == secondAlone.PairWorkData);
  EXPECT_TRUE(Calculated(first) == firstAlone);  // a calculation is repeatable at all

  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    Document a, b;
    std::thread one([&] { a = Calculated(first); });
    std::thread two([&] { b = Calculated(second); });
    one.join();
    two.join();
    EXPECT_TRUE(a == firstAlone);
    EXPECT_TRUE(b == secondAlone);
  }
  EXPECT_TRUE(Doc() == program);
  return firstAlone;
}

TEST_F(ConcurrentSets, TwoSetsAtOnceGiveWhatEachGivesAlone) {
  Document first, second;
  TwoSets(&first, &second);
  ExpectEachAsAlone(first, second);
}

// The spectrum evaluation reads the life table through the one shared table engine.
TEST_F(ConcurrentSets, TwoSetsWithLoadSpectraReadTheLifeTableInTurn) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qir8_concurrent_life_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "qirlife.dbf") << "x";
  const std::string previousDir = foundation::ProgramState.DbfDir;
  foundation::ProgramState.DbfDir = dir.string();
  PositionedLifeTable table;
  foundation::DbAccess* previous = foundation::InstallDbAccess(&table);

  Document first, second;
  TwoSets(&first, &second);
  for (Document* d : {&first, &second}) {
    d->GearSetData.StoredLoadSpectrum[1] = {1e5L, 250};
    d->GearSetData.StoredLoadSpectrum[2] = {1e7L, 150};
    d->PairOperatingData.LoadSpectrumCount = 2;
    d->PairOperatingData.LifeRow = 1;
  }
  const Document alone = ExpectEachAsAlone(first, second);
  EXPECT_EQ(alone.LifeRecord.MaterialClassText, "Eh");  // the table was read

  foundation::InstallDbAccess(previous);
  foundation::ProgramState.DbfDir = previousDir;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qir8::kernel
