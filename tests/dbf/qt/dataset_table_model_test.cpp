// The table model over a table dataset and a sorted virtual-file dataset: Qt's model tester
// watches every change; cells are the screen texts of the stored OEM bytes, edits go back as OEM,
// and reading cells never moves the current record.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include "dbf/dataset/dbf_dataset.h"
#include "dbf/dataset/vfile_dataset.h"
#include "dbf/dbf_test_support.h"
#include "dbf/qt/dataset_table_model.h"

namespace qir8::dbf::test {
namespace {

class ModelTest : public DbfTest {
 protected:
  void SetUp() override {
    DbfTest::SetUp();
    static int argc = 1;
    static char name[] = "qir8_dbf_qt_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) app_ = new QCoreApplication(argc, argv);
  }
  static inline QCoreApplication* app_ = nullptr;
};

TEST_F(ModelTest, TableRowsCellsAndEdits) {
  const std::string path = Create("t.dbf", {{"NAME", 'C', 10, 0}, {"BORE", 'N', 8, 2}});
  Select(1);
  AnsiTables = 1;  // the bytes below are stored as they are: OEM text
  USE(path + " EXCLUSIVE");
  AnsiTables = 0;
  AddRecord({std::string("\x81") + "ber", "12.5"});
  AddRecord({"B", "3"});
  AddRecord({"C", "4"}, true);
  CloseArea();
  TTzDbf t;
  t.SetDbfFileName(path);
  t.Open();
  DatasetTableModel model(t);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "BORE");
  EXPECT_EQ(model.data(model.index(0, 0)).toString().trimmed(), QString::fromUtf8("\xC3\xBC" "ber"));
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), "   12.50");
  t.Go(2);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) model.data(model.index(r, c));
  EXPECT_EQ(t.RecNo(), 2);  // painting never moves the current record
  // Moving the dataset keeps the rows (views keep their place): no reset, no new walk of the
  // order, and only the rows of the old and the new current record are repainted.
  EXPECT_TRUE(model.data(model.index(2, 0), DatasetTableModel::kDeletedRole).toBool());
  EXPECT_FALSE(model.data(model.index(1, 0), DatasetTableModel::kDeletedRole).toBool());
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  t.Go(1);
  const uint64_t version = t.OrderVersion();
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy moved(&model, &DatasetTableModel::CurrentRowChanged);
  t.Go(3);
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(t.OrderVersion(), version);
  ASSERT_EQ(changes.count(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto top = changes[i][0].value<QModelIndex>(), bottom = changes[i][1].value<QModelIndex>();
    EXPECT_EQ(top.row(), i == 0 ? 0 : 2);
    EXPECT_EQ(bottom.row(), top.row());
  }
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 2);
  EXPECT_EQ(model.RowOfRecord(3), 2);
  EXPECT_EQ(model.RowOfRecord(4), -1);
  // An edit: screen text back to OEM, stored and posted.
  ASSERT_TRUE(model.setData(model.index(1, 0), QString::fromUtf8("\xC3\xB6l")));
  EXPECT_EQ(t.GetText(1), "\x94l");
  EXPECT_EQ(t.State(), DatasetState::Browse);
  // Hiding deleted records resets the rows.
  t.SetHideDeletedRecs(true);
  EXPECT_EQ(model.rowCount(), 2);
  t.Close();
}

// A text typed into a date cell that is no date is refused with the date message; the stored
// date stays and no edit is left pending.
TEST_F(ModelTest, DateCellRefusesATextThatIsNoDate) {
  ApplyRegionalSettings({'.', ',', "dd/MM/yy", '/'});
  const std::string path = Create("d.dbf", {{"MADE", 'D', 8, 0}});
  Select(1);
  USE(path + " EXCLUSIVE");
  AddRecord({"01/02/99"});
  CloseArea();
  TTzDbf t;
  t.SetDbfFileName(path);
  t.Open();
  DatasetTableModel model(t);
  const QString before = model.data(model.index(0, 0)).toString();
  EXPECT_FALSE(model.setData(model.index(0, 0), "31/02/24"));
  EXPECT_TRUE(dialogs_.dialogs.Showed(" Invalid date 31/02/24"));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), before);
  EXPECT_EQ(t.State(), DatasetState::Browse);
  ASSERT_TRUE(model.setData(model.index(0, 0), "29/02/24"));
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "29/02/24");
  t.Close();
  ApplyRegionalSettings(RegionalSettings{});
}

TEST_F(ModelTest, SortedVirtualFileReordersAfterAnEdit) {
  TTzVFile v;
  v.DbfFields = {"KEY,N,6,0"};
  v.KeyMaker = [](TTzVFile& self) { return self.GetText(1); };
  v.SetAppendMode(ASCENDING);
  v.Open();
  for (int k : {30, 10, 20}) {
    v.Append();
    v.SetInt(1, k);
    v.Post();
  }
  DatasetTableModel model(v);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.data(model.index(0, 0)).toString().trimmed(), "10");
  ASSERT_TRUE(model.setData(model.index(0, 0), "40"));
  EXPECT_EQ(model.data(model.index(2, 0)).toString().trimmed(), "40");
  EXPECT_EQ(model.data(model.index(0, 0)).toString().trimmed(), "20");
  v.Append();
  v.SetInt(1, 5);
  v.Post();
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.data(model.index(0, 0)).toString().trimmed(), "5");
}

}  // namespace
}  // namespace qir8::dbf::test
