#include "foundation/db_access.h"

#include <gtest/gtest.h>

#include "foundation/calc_state.h"
#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using DbAccessTest = FreshState;

TEST_F(DbAccessTest, NothingInstalledFailsQuietly) {
  DbOpen("qirwst");
  EXPECT_EQ(CurrentCalc().AbortFlag, 1);
  std::string text = "x";
  DbFieldText(1, &text);
  EXPECT_EQ(text, "");
  DbFieldName(1, &text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(DbRecNo(), 0);
  DbGo(3);
  DbAppend();
  DbClose();
  EXPECT_FALSE(DbBrowseWindow().KeyFound());
}

class CountingDb : public DbAccess {
 public:
  int opens = 0;
  std::string lastSet;
  void Open(const std::string&) override { ++opens; }
  void Close() override {}
  void SetTitles(const std::string&, const std::string&) override {}
  void Browse(const std::string&, int) override {}
  void Go(int32_t) override {}
  void First() override {}
  int32_t RecNo() override { return 4; }
  void Append() override {}
  std::string FieldName(int) override { return "NAME"; }
  std::string FieldText(int i) override { return "v" + std::to_string(i); }
  void SetFieldText(int, const std::string& text) override { lastSet = text; }
  void SetFieldFloat(int, double) override {}
  void BuildIndex(const std::string&, const std::string&) override {}
  void UseIndexFile(const std::string&) override {}
  void FindKey(const std::string&) override {}
  bool KeyFound() override { return true; }
};

TEST_F(DbAccessTest, FreeFunctionsForwardToTheInstalledAccess) {
  CountingDb db;
  DbAccess* previous = InstallDbAccess(&db);
  DbOpen("qirwst");
  std::string text;
  DbFieldText(2, &text);
  DbSetFieldText(1, "abc");
  EXPECT_EQ(db.opens, 1);
  EXPECT_EQ(text, "v2");
  EXPECT_EQ(db.lastSet, "abc");
  EXPECT_EQ(DbRecNo(), 4);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  InstallDbAccess(previous);
  EXPECT_EQ(DbRecNo(), 0);
}

}  // namespace
}  // namespace qir8::foundation
