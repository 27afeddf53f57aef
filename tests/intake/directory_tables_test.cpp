/*
 * Runs the loading, lookup, appending and duplicate clean-up of the trunk, extension and
 * department tables against a real SQLite file. Each test starts from a newly created database,
 * fills it through the fixture's insert helpers, often with chosen rowids, then calls the code
 * under test and compares the tables in memory or the rows left in the file. Lookups give row
 * numbers that start at 1, with 0 for no match, while the tests index the rows themselves from 0.
 * A new trunk or extension table already holds one row at rowid 1 with NULL in the columns checked
 * here, which is why the clean-up tests expect "1:NULL".
 */
#include "main/intake/directory_tables.h"

#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "store/store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Cell = std::optional<std::string>;

// A small directory database of the current layout for one test.
class DirectoryTablesTest : public ::testing::Test {
 protected:
  test::TempApp app;
  // Declared after app, so it is destroyed first and the connection closes before app's destructor
  // runs.
  std::unique_ptr<SQLite::Database> db;

  // A failed ASSERT here is a fatal failure in SetUp, so the test body does not run and db is not
  // used while null.
  void SetUp() override {
    const auto file = app.Make_Folder("Data") / "DataPhone.db";
    ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
    db = Open_Database(file, DbAccess::ReadWrite);
  }
  // Appends a trunk row; rowid 0 lets the database choose.
  void Trunk(Cell type, Cell port, Cell name = "", std::int64_t rowid = 0) {
    // The fourth placeholder exists only in the text with a rowid, so the fourth bind below
    // depends on the same condition.
    SQLite::Statement ins(*db, rowid ? "INSERT INTO DataTrunk (Type, PortNumber, PortName, rowid) VALUES (?, ?, ?, ?)"
                                     : "INSERT INTO DataTrunk (Type, PortNumber, PortName) VALUES (?, ?, ?)");
    Bind(ins, 1, type);
    Bind(ins, 2, port);
    Bind(ins, 3, name);
    if (rowid) ins.bind(4, static_cast<int64_t>(rowid));
    ins.exec();
  }
  // As with Trunk, rowid 0 leaves the choice to SQLite, which takes one more than the largest
  // rowid in the table: after rows 7 and 3 the next row gets 8.
  void Extension(Cell type, Cell number, Cell code = "", Cell path = "", std::int64_t rowid = 0) {
    SQLite::Statement ins(*db, rowid ? "INSERT INTO DataExtension (Type, ExtNumber, AuthorizeCode, InnerFullPathThai, "
                                       "rowid) VALUES (?, ?, ?, ?, ?)"
                                     : "INSERT INTO DataExtension (Type, ExtNumber, AuthorizeCode, InnerFullPathThai) "
                                       "VALUES (?, ?, ?, ?)");
    Bind(ins, 1, type);
    Bind(ins, 2, number);
    Bind(ins, 3, code);
    Bind(ins, 4, path);
    if (rowid) ins.bind(5, static_cast<int64_t>(rowid));
    ins.exec();
  }
  // An empty cell is bound as NULL by the overload that takes only an index, so tests can tell a
  // NULL column from an empty text.
  static void Bind(SQLite::Statement& s, int i, const Cell& v) {
    if (v)
      s.bind(i, *v);
    else
      s.bind(i);
  }
  // Gives each row as "rowid:value" in rowid order. The coalesce is needed because joining a NULL
  // with || makes the whole text NULL, and there would be no value to read from the cell. Table
  // and column are pasted into the SQL as they are, so pass plain identifiers.
  std::vector<std::string> Remaining(const std::string& table, const std::string& column) {
    std::vector<std::string> out;
    for (const auto& r : test::Rows_Of(*db, "SELECT rowid || ':' || coalesce(" + column + ", 'NULL') FROM " + table +
                                                " ORDER BY rowid"))
      out.push_back(*r[0]);
    return out;
  }
  // The column constant counts from 1 and the row array from 0, hence the minus one.
  std::vector<std::string> Ports(const TrunkTable& t) {
    std::vector<std::string> out;
    for (const auto& r : t.rows) out.push_back(r[kTrunkColPortNumber - 1]);
    return out;
  }
};

TEST_F(DirectoryTablesTest, TrunkLoadTakesExactTrkRowsInRowidOrderTrimmed) {
  // The rows without a rowid get 21 to 25 in turn. Exact "Trk" rows are therefore 10, 20, 24 and
  // 25, which load as ports 701, 702, empty and 701. Cell values are trimmed but the type is not,
  // so "Trk " is left out along with the other spellings.
  Trunk("Trk", " 702 ", "  Line B ", 20);
  Trunk("Dep", "702", "[ Group ]", 5);
  Trunk("Trk", "701", std::nullopt, 10);  // older by rowid, though inserted later
  Trunk("trk", "703");
  Trunk("Trk ", "704");
  Trunk("TRK", "705");
  Trunk("Trk", "", "no number");
  Trunk("Trk", "701", "second 701");

  TrunkTable t;
  const auto r = Load_Trunk_Table(*db, t);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Ports(t), (std::vector<std::string>{"701", "702", "", "701"}));
  EXPECT_EQ(t.rows[0][2], "");  // NULL PortName
  EXPECT_EQ(t.rows[1][2], "Line B");
  EXPECT_EQ(t.rows[0][0], "Trk");
  EXPECT_EQ(t.str_Trunk_Count, "4");

  struct Lookup {
    std::string key;
    int row;
  };
  // Port 701 is in rows 1 and 4 and the first wins. The key is compared as given: " 702 " finds
  // nothing although the stored number was trimmed, and "70" does not match as a prefix. The empty
  // key does find the row without a number.
  for (const Lookup& l : std::vector<Lookup>{{"701", 1}, {"702", 2}, {"", 3}, {" 702 ", 0}, {"70", 0}, {"703", 0}})
    EXPECT_EQ(Find_Trunk_Row_Number(t, l.key), l.row) << "'" << l.key << "'";

  // Read-back of one row by its rowid takes the same rule and trimming.
  const auto back = Read_Trunk_Row_At(*db, 20);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, t.rows[1]);
  EXPECT_FALSE(Read_Trunk_Row_At(*db, 5).has_value());  // a group row
  EXPECT_FALSE(Read_Trunk_Row_At(*db, 999).has_value());
}

TEST_F(DirectoryTablesTest, ReloadAfterTheDirectoryShrankKeepsNoOldRow) {
  for (int i = 0; i < 5; ++i) Trunk("Trk", std::to_string(100 + i));
  TrunkTable t;
  ASSERT_TRUE(Load_Trunk_Table(*db, t).ok);
  // Ports 100 to 104 were rows 1 to 5. With two gone, 104 moves from row 5 to row 3, so an index
  // not rebuilt by the reload would point past the end of the table.
  db->exec("DELETE FROM DataTrunk WHERE PortNumber IN ('100', '103')");
  ASSERT_TRUE(Load_Trunk_Table(*db, t).ok);
  EXPECT_EQ(Ports(t), (std::vector<std::string>{"101", "102", "104"}));
  EXPECT_EQ(Find_Trunk_Row_Number(t, "103"), 0);
  EXPECT_EQ(Find_Trunk_Row_Number(t, "104"), 3);
  EXPECT_EQ(t.str_Trunk_Count, "3");
}

TEST_F(DirectoryTablesTest, ExtensionLoadIndexesNumbersAndAccountCodesInTableOrder) {
  // Rowid order is 3, 7, 8, 9, 10, and the department at 9 is passed over, so 1101, 2101, 12101
  // and 3101 become rows 1 to 4. Code 5501 then gives rows 1 and 2: the blanks around it are
  // trimmed, and the department with the same code does not count.
  Extension("Ext", "< 2101 >", "5501", "", 7);
  Extension("Ext", "< 1101 >", " 5501 ", "", 3);
  Extension("Ext", "< 12101 >", "");
  Extension("Dep", "< 3000 >", "5501", "[ PABX ]\\[ Sales ]");
  Extension("Ext", "< 3101 >", "AB");
  ExtensionTable t;
  ASSERT_TRUE(Load_Extension_Table(*db, t).ok);
  EXPECT_EQ(t.str_Extension_Count, "4");
  EXPECT_EQ(Find_Extension_Row_Number(t, "< 1101 >"), 1);
  EXPECT_EQ(Find_Extension_Row_Number(t, "< 2101 >"), 2);
  EXPECT_EQ(Find_Extension_Row_Number(t, "< 101 >"), 0);
  EXPECT_EQ(Find_Extension_Row_Number(t, "< 3000 >"), 0);
  EXPECT_EQ(Find_Extension_Rows_By_Code(t, "5501"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Find_Extension_Rows_By_Code(t, "ab").empty());
  EXPECT_EQ(Find_Extension_Rows_By_Code(t, "AB"), (std::vector<int>{4}));
  EXPECT_TRUE(Find_Extension_Rows_By_Code(t, "").empty());  // rows without a code are not under the empty code
}

TEST_F(DirectoryTablesTest, LoadTakesAtMost19999RowsWithoutComplaint) {
  {
    // One transaction around all the inserts spares a separate commit for each of the 20000 rows.
    SQLite::Transaction tx(*db);
    SQLite::Statement ins(*db, "INSERT INTO DataExtension (Type, ExtNumber) VALUES ('Ext', ?)");
    for (int i = 1; i <= 20000; ++i) {
      // SQLite refuses new values for a statement that has been stepped and not reset, so the
      // reset comes before the bind.
      ins.reset();
      ins.bind(1, "< " + std::to_string(i) + " >");
      ins.exec();
    }
    tx.commit();
  }
  ExtensionTable t;
  const auto r = Load_Extension_Table(*db, t);
  // The row past the limit is dropped while the load still reports success; only the count and the
  // failed lookup of 20000 show it.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(t.str_Extension_Count, "19999");
  EXPECT_EQ(Find_Extension_Row_Number(t, "< 19999 >"), 19999);
  EXPECT_EQ(Find_Extension_Row_Number(t, "< 20000 >"), 0);
  EXPECT_FALSE(Extension_Table_Has_Room(t));
}

TEST_F(DirectoryTablesTest, PerCallAdditionsStopAtRow18001) {
  struct Case {
    int rows;
    bool room;
  };
  // Room is judged before an append: at 18000 rows one more may go in, and at 18001 it stops. This
  // limit is lower than the 19999 rows a load may bring.
  for (const Case& c : std::vector<Case>{{0, true}, {18000, true}, {18001, false}}) {
    ExtensionTable t;
    for (int i = 1; i <= c.rows; ++i) {
      ExtensionRow row;
      row[0] = "Ext";
      row[1] = "< " + std::to_string(i) + " >";
      Append_Extension_Row(t, std::move(row));
    }
    EXPECT_EQ(Extension_Table_Has_Room(t), c.room) << c.rows;
    // The count text is set by appending, so a table that never got a row has an empty text, not
    // "0".
    EXPECT_EQ(t.str_Extension_Count, c.rows ? std::to_string(c.rows) : "");
  }
  TrunkTable trunks;
  TrunkRow row;
  row[0] = "Trk";
  // Index 3 holds the port number, the key that Find_Trunk_Row_Number looks up. Appending does not
  // refuse a key already present.
  row[3] = "9001";
  EXPECT_EQ(Append_Trunk_Row(trunks, row), 1);
  EXPECT_EQ(Append_Trunk_Row(trunks, row), 2);
  EXPECT_EQ(Find_Trunk_Row_Number(trunks, "9001"), 1);  // the first of equal keys is found
  EXPECT_TRUE(Trunk_Table_Has_Room(trunks));
}

TEST_F(DirectoryTablesTest, DepartmentListTakesExactDepRowsUpTo500) {
  // Only the first and last rows qualify: the others have a different type, or a path that is
  // blank or NULL. The path kept is trimmed.
  Extension("Dep", "", "", " [ PABX ]\\[ Sales ] ");
  Extension("DEP", "", "", "[ PABX ]\\[ Upper ]");
  Extension("Dep", "", "", "   ");
  Extension("Dep", "", "", std::nullopt);
  Extension("Ext", "< 1 >", "", "[ PABX ]\\[ Sales ]\\< 1 >");
  Extension("Dep", "", "", "[ PABX ]\\[ ฝ่ายบัญชี ]");
  DepartmentList d;
  ASSERT_TRUE(Load_Department_Table(*db, d).ok);
  EXPECT_EQ(d.paths, (std::vector<std::string>{"[ PABX ]\\[ Sales ]", "[ PABX ]\\[ ฝ่ายบัญชี ]"}));
  // The English paths come with them, one for each, to show and never to match.
  db->exec("UPDATE DataExtension SET InnerFullPathEng = ' [ PABX ]\\[ Accounts ] ' "
           "WHERE InnerFullPathThai = '[ PABX ]\\[ ฝ่ายบัญชี ]'");
  ASSERT_TRUE(Load_Department_Table(*db, d).ok);
  // Both lists share their positions, so a department without an English path needs an empty entry
  // to keep the later ones in step.
  EXPECT_EQ(d.english, (std::vector<std::string>{"", "[ PABX ]\\[ Accounts ]"}));

  {
    SQLite::Transaction tx(*db);
    // Two departments are there already and 499 are added, 501 in all. The list ends at D500, and
    // unlike the extension load this one reports the row that did not fit, yet keeps the 500 it
    // took.
    for (int i = 3; i <= 501; ++i) Extension("Dep", "", "", "[ PABX ]\\[ D" + std::to_string(i) + " ]");
    tx.commit();
  }
  const auto r = Load_Department_Table(*db, d);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kLoadDepartmentErrorText);
  ASSERT_EQ(d.paths.size(), 500u);
  EXPECT_EQ(d.paths.back(), "[ PABX ]\\[ D500 ]");
}

TEST_F(DirectoryTablesTest, FailedLoadsShowTheirTextAndKeepIndexAndTableAgreeing) {
  Trunk("Trk", "101");
  TrunkTable t;
  ASSERT_TRUE(Load_Trunk_Table(*db, t).ok);
  ASSERT_EQ(t.str_Trunk_Count, "1");

  struct Case {
    std::string label;
    std::string damage;
  };
  const std::vector<Case> cases = {
      {"table without any row", "DELETE FROM DataTrunk"},
      {"table gone", "DROP TABLE DataTrunk"},
  };
  // The cases build on each other: the same table object and database go through both, and the
  // rows must be deleted before the table is dropped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    db->exec(c.damage);
    const auto r = Load_Trunk_Table(*db, t);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, kLoadTrunkErrorText);
    EXPECT_TRUE(t.rows.empty());
    // The old key must leave the index together with the rows, or the lookup would give row 1 of
    // an empty table.
    EXPECT_EQ(Find_Trunk_Row_Number(t, "101"), 0);
    EXPECT_EQ(t.str_Trunk_Count, "1");  // the count keeps its earlier value
  }
  db->exec("DROP TABLE DataExtension");
  ExtensionTable e;
  EXPECT_EQ(Load_Extension_Table(*db, e).message, kLoadExtensionErrorText);
  DepartmentList d;
  EXPECT_EQ(Load_Department_Table(*db, d).message, kLoadDepartmentErrorText);
}

// Duplicate clean-up: rows in rowid order, the oldest of each key stays,
// and every deleted row is logged.
TEST_F(DirectoryTablesTest, TrunkDuplicatesKeepTheOldestRowAndLogEachDeletion) {
  struct Row {
    std::int64_t rowid;
    Cell type;
    Cell port;
  };
  struct Case {
    std::string label;
    std::vector<Row> rows;  // inserted in this order
    std::vector<std::string> remaining;
  };
  const std::vector<Case> cases = {
      {"trimmed key", {{2, "Trk", "201"}, {3, "Trk", " 201"}, {4, "Trk", "201"}}, {"1:NULL", "2:201"}},
      {"rowid order, not insertion order", {{10, "Trk", "301"}, {5, "Trk", "301"}}, {"1:NULL", "5:301"}},
      {"other types are never deleted and record no key",
       {{2, "Dep", "401"}, {3, "trk", "401"}, {4, "Trk", "401"}, {5, "Trk", "401"}},
       {"1:NULL", "2:401", "3:401", "4:401"}},
      {"empty and NULL keys are one key", {{2, "Trk", ""}, {3, "Trk", std::nullopt}, {4, "Trk", " "}},
       {"1:NULL", "2:"}},
      {"the free-place marker is never a duplicate",
       {{2, "Trk", "END-END-END"}, {3, "Trk", "END-END-END"}},
       {"1:NULL", "2:END-END-END", "3:END-END-END"}},
      {"case counts", {{2, "Trk", "a1"}, {3, "Trk", "A1"}}, {"1:NULL", "2:a1", "3:A1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Rowid 1 stays through all cases. Its key is NULL but it is not a "Trk" row, so it does not
    // claim the empty key, and row 2 survives in the case of empty and NULL keys.
    db->exec("DELETE FROM DataTrunk WHERE rowid > 1");
    for (const auto& r : c.rows) Trunk(r.type, r.port, "", r.rowid);
    // The log keeps growing from case to case, so only the lines added after this count belong to
    // the current one.
    const size_t log_before = test::Diag_Lines(app.path()).size();
    const int deleted = Delete_Trunk_Duplicates(*db);
    EXPECT_EQ(Remaining("DataTrunk", "PortNumber"), c.remaining);
    // The 1 added is the row at rowid 1, which is in the remaining list but not among the inserted
    // rows. For the trimmed key: 3 + 1 - 2 = 2 deletions.
    const int expected_deleted = static_cast<int>(c.rows.size() + 1 - c.remaining.size());
    EXPECT_EQ(deleted, expected_deleted);
    const auto lines = test::Diag_Lines(app.path());
    ASSERT_EQ(lines.size() - log_before, static_cast<size_t>(expected_deleted));
    for (size_t i = log_before; i < lines.size(); ++i) {
      EXPECT_NE(lines[i].find(" directory DataTrunk row "), std::string::npos) << lines[i];
      EXPECT_NE(lines[i].find(" deleted: PortNumber "), std::string::npos) << lines[i];
    }
  }
  // The message names the row deleted and the row kept.
  db->exec("DELETE FROM DataTrunk WHERE rowid > 1");
  Trunk("Trk", "777", "", 8);
  Trunk("Trk", "777", "", 9);
  Delete_Trunk_Duplicates(*db);
  EXPECT_NE(test::Diag_Lines(app.path()).back().find("row 9 deleted: PortNumber \"777\" repeats row 8"),
            std::string::npos);
}

TEST_F(DirectoryTablesTest, ExtensionDuplicatesKeepTheOldestRowByNumber) {
  // Rows 15, 20 and 30 share one trimmed number, so 15 stays although 20 was inserted first. The
  // rows typed "EXT" and "Dep" are neither deleted nor counted as repeats.
  Extension("Ext", "< 101 >", "1111", "", 20);
  Extension("Ext", "< 101 >", "2222", "", 15);
  Extension("Ext", " < 101 > ", "3333", "", 30);
  Extension("EXT", "< 101 >", "4444", "", 40);
  Extension("Dep", "< 101 >", "5555", "", 50);
  Extension("Ext", "< 102 >", "6666", "", 60);
  EXPECT_EQ(Delete_Extension_Duplicates(*db), 2);
  EXPECT_EQ(Remaining("DataExtension", "AuthorizeCode"),
            (std::vector<std::string>{"1:NULL", "15:2222", "40:4444", "50:5555", "60:6666"}));
  ExtensionTable t;
  ASSERT_TRUE(Load_Extension_Table(*db, t).ok);
  EXPECT_EQ(Find_Extension_Rows_By_Code(t, "2222"), (std::vector<int>{1}));
}

TEST_F(DirectoryTablesTest, CleanUpOfAMissingTableDeletesNothing) {
  db->exec("DROP TABLE DataTrunk");
  // A missing table gives 0 instead of an exception, and the extension clean-up after it still
  // does its work.
  EXPECT_EQ(Delete_Trunk_Duplicates(*db), 0);
  Extension("Ext", "< 1 >");
  Extension("Ext", "< 1 >");
  EXPECT_EQ(Delete_Extension_Duplicates(*db), 1);
}

TEST_F(DirectoryTablesTest, CountTextShowsExtensionsThenTrunks) {
  DirectoryTables d;
  for (int i = 0; i < 3; ++i) Trunk("Trk", std::to_string(i));
  Extension("Ext", "< 1 >");
  ASSERT_TRUE(Load_Trunk_Table(*db, d.trunks).ok);
  ASSERT_TRUE(Load_Extension_Table(*db, d.extensions).ok);
  EXPECT_EQ(Directory_Count_Text(d), "1 , 3");
}

}  // namespace
}  // namespace ovira
