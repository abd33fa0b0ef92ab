// Shared set-up of the planet-bearing tests: a fresh program state and bearing block, scripted
// dialogs, a scratch DBF directory, and an in-memory stand-in for the browse window whose tables
// are lists of records, whose index files are key expressions and whose browser accepts the record
// the test queued (or cancels).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/calc_message_probe.h"
#include "kernel/document.h"
#include "support/scripted_dialogs.h"
#include "support/all_records.h"

namespace qir8::kernel::bearing_testing {

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when the message list holds the text.
using message_testing::HasMessage;

// Predicate-format function for EXPECT_PRED_FORMAT2, which passes the source text of both
// arguments first; the text of the expected one is not used.
inline ::testing::AssertionResult Near4(const char* actualExpr, const char*, long double actual,
                                        long double expected) {
  // Relative tolerance of one part in ten thousand, so an expected 2527.5 accepts about 0.25
  // either way. The small absolute share keeps an expected 0 testable.
  const long double tolerance = 1e-4L * std::fabs(expected) + 1e-12L;
  if (std::isfinite(actual) && std::fabs(actual - expected) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actualExpr << " = " << static_cast<double>(actual)
                                       << ", expected " << static_cast<double>(expected);
}
// A macro ignores namespaces, so the function is named from the global scope and the macro works
// wherever it is expanded.
#define EXPECT_SIG4(actual, expected) EXPECT_PRED_FORMAT2(::qir8::kernel::bearing_testing::Near4, actual, expected)

class FakeBrowseWindow : public foundation::DbAccess {
 public:
  struct Table {
    std::vector<std::string> fields;    // names, column 1 first
    // Needs one entry per field, since FieldText indexes it by column.
    std::vector<bool> numeric;          // numeric columns come right-aligned
    std::vector<std::vector<std::string>> records;
  };

  std::map<std::string, Table> tables;  // by lower-case file name, e.g. "rikula.dbf"
  // Each Browse takes one entry from the front, and an empty queue acts like -1. A positive entry
  // must be an existing record number, because Browse takes it over unchecked.
  std::deque<int32_t> picks;            // record accepted by the next Browse; 0 = Cancel, -1 = current

  // What the code under test did.
  std::vector<std::string> opened;
  std::vector<std::pair<std::string, std::string>> builtIndexes;  // expression, file
  std::vector<std::string> soughtKeys;
  // Noted before the queued pick is applied, so it shows where the code under test had positioned
  // the table.
  std::vector<int32_t> browsedFrom;  // current record when the browser opened
  std::vector<int> browseModes;
  std::vector<std::string> titles;
  int closes = 0;
  bool isOpen = false;

  void Open(const std::string& name) override {
    std::string key = Lower(name);
    if (key.find('.') == std::string::npos) key += ".dbf";
    // Recorded before the lookup, so an unchanged size of this list proves that no open was even
    // attempted.
    opened.push_back(key);
    auto it = tables.find(key);
    if (it == tables.end()) {
      foundation::CurrentCalc().AbortFlag = 1;
      return;
    }
    // Points into the map, whose elements keep their address when further tables are added.
    table_ = &it->second;
    isOpen = true;
    // Opening falls back to record order; an index has to be applied again with UseIndexFile.
    order_.clear();
    for (int32_t k = 1; k <= static_cast<int32_t>(table_->records.size()); ++k) order_.push_back(k);
    recNo_ = 1;
  }
  void Close() override {
    isOpen = false;
    table_ = nullptr;
    ++closes;
  }
  void SetTitles(const std::string& t1, const std::string& t2) override {
    titles = {t1, t2};
  }
  void Browse(const std::string&, int mode) override {
    browseModes.push_back(mode);
    browsedFrom.push_back(recNo_);
    int32_t pick = -1;
    if (!picks.empty()) {
      pick = picks.front();
      picks.pop_front();
    }
    // Cancelling leaves the position and BrowseRecordNo as they were; the caller learns of it
    // through AbortFlag and LastKeyChar.
    if (pick == 0) {
      foundation::CurrentCalc().AbortFlag = 1;
      foundation::ProgramState.LastKeyChar = 27;
      return;
    }
    if (pick > 0) recNo_ = pick;
    // An accepted record also clears an abort that was set earlier.
    foundation::CurrentCalc().AbortFlag = 0;
    foundation::ProgramState.LastKeyChar = 13;
    foundation::ProgramState.BrowseRecordNo = recNo_;
  }
  void Go(int32_t n) override {
    if (!table_) return;
    const auto count = static_cast<int32_t>(table_->records.size());
    // Clamps by record number, regardless of the index: with three records, 9 lands on 3 and 0 on
    // 1.
    recNo_ = n > count ? count : (n < 1 ? 1 : n);
  }
  void First() override {
    // First in index order, not record 1: with bores 30, 25 and 20 indexed on BORE this is record
    // 3.
    if (!order_.empty()) recNo_ = order_.front();
  }
  int32_t RecNo() override { return table_ ? recNo_ : 0; }
  void Append() override {}
  std::string FieldName(int i) override {
    if (!table_ || i < 1 || i > static_cast<int>(table_->fields.size())) return "";
    return table_->fields[i - 1];
  }
  std::string FieldText(int i) override {
    if (!table_ || i < 1 || i > static_cast<int>(table_->fields.size())) return "";
    const std::string& value = table_->records[recNo_ - 1][i - 1];
    // Pads to 12 characters on the left, so "475" comes with nine leading blanks; texts are filled
    // to 20 on the right. Longer values are not cut.
    if (table_->numeric[i - 1]) return std::string(value.size() < 12 ? 12 - value.size() : 0, ' ') + value;
    return value + std::string(value.size() < 20 ? 20 - value.size() : 0, ' ');
  }
  void SetFieldText(int, const std::string&) override {}
  void SetFieldFloat(int, double) override {}
  void BuildIndex(const std::string& expression, const std::string& file) override {
    builtIndexes.emplace_back(expression, file);
    // Only the expression is kept under the file name; sorting waits for UseIndexFile. Building to
    // the same file again replaces the expression, while builtIndexes keeps both calls.
    indexFiles_[file] = expression;
  }
  void UseIndexFile(const std::string& name) override {
    if (!table_) return;
    const std::string expression = indexFiles_[name];
    // Being stable, the sort leaves records with equal keys in their previous order. The current
    // record does not move.
    std::stable_sort(order_.begin(), order_.end(), [&](int32_t a, int32_t b) {
      return KeyOf(expression, a) < KeyOf(expression, b);
    });
    expression_ = expression;
  }
  void FindKey(const std::string& key) override {
    soughtKeys.push_back(key);
    found_ = false;
    // Keys are compared as numbers, so blanks in front of the sought text or extra decimals do not
    // matter.
    const double wanted = std::atof(key.c_str());
    // Searches in index order, so the first of several equal keys wins. On a miss the position
    // stays, and the caller must ask KeyFound.
    for (int32_t rec : order_) {
      if (std::fabs(KeyOf(expression_, rec) - wanted) < 1e-9) {
        recNo_ = rec;
        found_ = true;
        return;
      }
    }
  }
  bool KeyFound() override { return found_; }

 private:
  // Value of a key expression of the form NAME*factor+NAME*factor+NAME (names case-insensitive).
  double KeyOf(const std::string& expression, int32_t rec) const {
    // For BORE*1000000+OUTER*1000+WIDTH, a record with 25, 52 and 15 gives 25052015. This sorts by
    // bore, then outer diameter, then width as long as the latter two stay below 1000.
    double sum = 0;
    size_t start = 0;
    while (start <= expression.size()) {
      size_t plus = expression.find('+', start);
      if (plus == std::string::npos) plus = expression.size();
      const std::string term = expression.substr(start, plus - start);
      const size_t star = term.find('*');
      const std::string name = Lower(term.substr(0, star));
      // A term without a star counts once; a name that matches no column adds nothing.
      const double factor = star == std::string::npos ? 1 : std::atof(term.c_str() + star + 1);
      for (size_t c = 0; c < table_->fields.size(); ++c) {
        if (Lower(table_->fields[c]) == name) {
          sum += factor * std::atof(table_->records[rec - 1][c].c_str());
          break;
        }
      }
      // After the last term this is one past the expression's length, which ends the loop.
      start = plus + 1;
    }
    return sum;
  }

  // Null while no table is open.
  Table* table_ = nullptr;
  // Record numbers, counted from 1, in the order of the index in use.
  std::vector<int32_t> order_;
  int32_t recNo_ = 0;
  // Outlives Open and Close, so an index built earlier can be used after reopening.
  std::map<std::string, std::string> indexFiles_;
  std::string expression_;
  bool found_ = false;
};

// Fresh state for every test: program settings, message list, bearing block, scripted dialogs, the
// fake browse window installed and a scratch DBF directory holding the normal factor file.
class BearingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the directory settings below so that the reset cannot undo them.
    qir8::testing::ResetAllRecords();
    previousDb_ = foundation::InstallDbAccess(&db);
    // Process id and test name keep tests running in parallel out of each other's files.
    dbfDir = std::filesystem::temp_directory_path() /
             ("qir8-bearing-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left; copy_file would fail on an existing target.
    std::filesystem::remove_all(dbfDir);
    std::filesystem::create_directories(dbfDir);
    std::filesystem::copy_file(Fixture("rikula_n.hdf"), dbfDir / "rikula_n.hdf");
    foundation::ProgramState.DbfDir = dbfDir.string();
    foundation::ProgramState.TempDir = dbfDir.string();
  }
  void TearDown() override {
    // Must happen before the fixture is destroyed, since the installed pointer refers to its
    // member db.
    foundation::InstallDbAccess(previousDb_);
    std::filesystem::remove_all(dbfDir);
  }

  static std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(QIR8_FIXTURE_DIR) / "bearing" / name;
  }

  using Table = FakeBrowseWindow::Table;

  // A table of the fake and an empty file of the same name, which the file check looks for.
  void AddTable(const std::string& stem, const Table& table) {
    // The stem has to be lower case, because Open looks names up in lower case.
    db.tables[stem + ".dbf"] = table;
    // One blank is enough, as the fake takes its records from the map and does not read this file.
    std::ofstream(dbfDir / (stem + ".dbf")).put(' ');
  }

  FakeBrowseWindow db;
  std::filesystem::path dbfDir;
  testing::ScopedDialogs dialogs;

 private:
  foundation::DbAccess* previousDb_ = nullptr;
};

// The catalogue values of the worked examples.
inline WaelzLagerTyp& SetUpGrooveBall6205(uint16_t row) {
  // Refers to the row in the document itself, so a test can change single values through the
  // result. Fields not assigned here keep what they held.
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  b.TypeCode = 1;
  b.Designation = "6205";
  b.d = 25; b.D = 52; b.B = 15;
  b.C = 14800; b.C0 = 7800; b.Cu = 335; b.nLimit = 18000;
  b.d1 = 31.5L; b.D1 = 46.3L;
  b.Nu40 = 68; b.Theta = 70;
  b.CleanlinessClass = 5; b.ReliabilityIndex = 1; b.ClearanceCode = 2;
  return b;
}

// Unlike the ball bearing's set-up, this leaves d1, D1 and ClearanceCode untouched.
inline WaelzLagerTyp& SetUpCylindricalRollerNJ206(uint16_t row) {
  WaelzLagerTyp& b = Doc().PlanetBearingData[row];
  b.TypeCode = 5;
  b.Designation = "NJ 206 EC";
  b.d = 30; b.D = 62; b.B = 16;
  b.C = 44000; b.C0 = 36500; b.Cu = 4550; b.nLimit = 13000;
  b.Nu40 = 68; b.Theta = 70;
  b.CleanlinessClass = 5; b.ReliabilityIndex = 1;
  return b;
}

}  // namespace qir8::kernel::bearing_testing
