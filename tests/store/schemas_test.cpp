/*
 * Checks the database layouts against column lists, index keys and file names written out by hand,
 * using real SQLite files in a temporary folder. Most tests create a file from a schema, or make
 * an older one with raw SQL, then open it again and read back what SQLite itself reports. Others
 * cover summary row lookup, bringing older files up to the current layout, and what read-only
 * connections refuse. Connections that prepare a file are closed by an inner scope before the code
 * under test opens it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "store/store_fixture.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Cell;
using test::Rows_Of;
using Names = std::vector<std::string>;

// The column lists as the files must hold them, written out here in full so
// that a misspelt or misplaced column in the layout code shows.
const Names kDataColumns = {"Show",        "Space",           "User",          "DialNumber",
                            "Date",        "LongTime",        "time",          "Authorize",
                            "Start",       "Extension",       "Next",          "Trunk",
                            "LongMin",     "Min",             "Charge",        "Rate",
                            "Total",       "status",          "Destination",   "DestinationGroup",
                            "Department",  "Destype",         "StatusThai",    "StatusEnglish",
                            "DestinationThai", "DestinationEnglish", "DepThai", "DepEnglish",
                            "NameThai",    "NameEnglish",     "DialCode"};

// Names are compared letter by letter with those in the file, so a spelling such as IncommingSet
// is part of the stored layout and cannot be changed here alone.
const Names kExtensionColumns = {"Type",         "ExtNumber",        "RoomNumber",       "NameThai",
                                 "NameEng",      "InnerThai",        "InnerEng",         "InnerFullPathThai",
                                 "InnerFullPathEng", "AuthorizeCode", "TypeExt",         "InternalSet",
                                 "IncommingSet", "LocalSet",         "MobileSet",        "LongDxSet",
                                 "InternationalSet", "TielineSet",   "TelnetSet"};

// Ten fixed columns are followed by sixteen rules, a to p, of seven columns each. The rule letter
// is the outer loop, so all the columns of one rule stand together.
Names Trunk_Columns() {
  Names n = {"Type", "Inner", "PortName", "PortNumber", "ZoneCode", "Address", "NoLineReverse", "LineReverse",
             "TieLine", "TelNet"};
  for (char x = 'a'; x <= 'p'; ++x)
    for (const char* s : {"PreNumber", "ZoneCode", "PreCutNumber", "Internal", "Outgoing", "TieLine", "TelNet"})
      n.push_back(std::string(1, x) + s);
  return n;
}

// Each of the eight call classes has four value columns in a row: the bare name, then C, T and M
// in front of it. That makes 2 + 32 = 34 columns, or 36 with Hour and Day. The hour layout holds
// both of those, even though a kind uses only one of them in its key.
Names Summary_Columns(bool hour_layout) {
  Names n = {"Date", "Item"};
  if (hour_layout) {
    n.push_back("Hour");
    n.push_back("Day");
  }
  for (const char* s : {"Intenal", "Incoming", "Local", "Mobile", "Long", "Over", "Tie", "Net"})
    for (const char* p : {"", "C", "T", "M"}) n.push_back(std::string(p) + s);
  return n;
}

// The label also names the database file, so labels must differ: creating a file that already
// exists leaves the old one in place, and the wrong layout would then be checked.
struct TableCase {
  std::string label;
  const DatabaseSchema* schema;
  std::string table;
  Names columns;
  // Columns not listed here must be declared TEXT.
  Names integer_columns;
};

// Schemas are held by address, so the schema functions have to return references to objects that
// outlive this list.
std::vector<TableCase> Table_Cases() {
  std::vector<TableCase> cases = {
      {"DataPhone DataExtension", &Directory_Schema(), "DataExtension", kExtensionColumns, {}},
      {"DataPhone DataTrunk", &Directory_Schema(), "DataTrunk", Trunk_Columns(), {}},
      {"Report Data", &Month_Schema(), "Data", kDataColumns, {"Date", "LongTime"}},
  };
  // Driven by kSummaryKinds, so a kind added there is checked without a change here; it is
  // expected in the short layout unless it is named in the condition.
  for (SummaryKind k : kSummaryKinds)
    cases.push_back({std::string(Summary_Kind_Name(k)) + " Data", &Summary_Schema(k), "Data",
                     Summary_Columns(k == SummaryKind::HDep || k == SummaryKind::WDep), {"Date"}});
  return cases;
}

TEST(StoreSchemas, EveryTableHasItsColumnsInOrderWithTheirTypes) {
  test::TempApp app;
  for (const auto& c : Table_Cases()) {
    SCOPED_TRACE(c.label);
    const auto file = app.Make_Folder("Record") / (c.label + ".db");
    ASSERT_TRUE(Create_Database_File(file, *c.schema));
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(Table_Columns(db, c.table), c.columns);
    EXPECT_EQ(User_Version(db), c.schema->version);
    // SQLite reports user_version 0 for a file that never had one set, so a layout numbered 0
    // could not be told from an unmarked file.
    EXPECT_GE(c.schema->version, 1);
    // The declared types are read from SQLite rather than from the schema object, so the check
    // covers what was really written to the file.
    for (const auto& row : Rows_Of(db, "SELECT name, type FROM pragma_table_info('" + c.table + "')")) {
      const bool integer = std::find(c.integer_columns.begin(), c.integer_columns.end(), *row[0]) !=
                           c.integer_columns.end();
      EXPECT_EQ(*row[1], integer ? "INTEGER" : "TEXT") << *row[0];
    }
  }
  // The counts the rest of the program relies on.
  EXPECT_EQ(kDataColumns.size(), 31u);
  EXPECT_EQ(Trunk_Columns().size(), 122u);
  // Positions count from zero: rule a starts at 10 and rule p at 10 + 15 * 7 = 115. Code that
  // addresses trunk columns by number depends on these places.
  EXPECT_EQ(Trunk_Columns()[10], "aPreNumber");
  EXPECT_EQ(Trunk_Columns()[115], "pPreNumber");
}

TEST(StoreSchemas, DirectoryFileComesWithItsRootRowsAndNothingElse) {
  test::TempApp app;
  const auto file = app.Make_Folder("Data") / "DataPhone.db";
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  SQLite::Database db(file, SQLite::OPEN_READONLY);
  // The whole table is compared, so an extra row fails as well. The number of the root row must be
  // NULL; an empty string would not equal nullopt.
  EXPECT_EQ(Rows_Of(db, "SELECT Type, InnerFullPathThai, InnerFullPathEng, ExtNumber FROM DataExtension"),
            (std::vector<std::vector<Cell>>{{"HOT", "[ PABX ]", "[ PABX ]", std::nullopt}}));
  EXPECT_EQ(Rows_Of(db, "SELECT Type, PortName, PortNumber FROM DataTrunk"),
            (std::vector<std::vector<Cell>>{{"HOT", "[ PABX ]", std::nullopt}}));
}

TEST(StoreSchemas, NewSummaryRowHoldsDashInEveryValueColumn) {
  test::TempApp app;
  for (SummaryKind k : {SummaryKind::DDep, SummaryKind::HDep}) {
    SCOPED_TRACE(std::string(Summary_Kind_Name(k)));
    const auto file = app.Make_Folder("Record") / Summary_File_Name(k, Month_File_Name(1, 2024));
    auto db = Open_Or_Create_Database(file, Summary_Schema(k));
    // Both kinds get the same key, though the DDep layout has no Hour column; the hour is
    // therefore read back for HDep only.
    const auto id = Insert_Summary_Key_Row(*db, k, {202401, "[ PABX ]\\[ Sales ]", "9"});
    SQLite::Statement q(*db, "SELECT * FROM Data WHERE rowid = ?");
    q.bind(1, static_cast<int64_t>(id));
    ASSERT_TRUE(q.executeStep());
    // Skips the key columns: Date and Item for DDep, and also Hour and Day for HDep. With 32 value
    // columns after them, the rows are 34 and 36 wide.
    const int first_value = k == SummaryKind::HDep ? 4 : 2;
    EXPECT_EQ(q.getColumnCount(), first_value + 32);
    for (int i = first_value; i < q.getColumnCount(); ++i) EXPECT_EQ(q.getColumn(i).getString(), "-") << i;
    EXPECT_EQ(q.getColumn(0).getInt64(), 202401);
    if (k == SummaryKind::HDep) {
      EXPECT_EQ(q.getColumn("Hour").getString(), "9");
    }
  }
}

// The summary lookup takes every key value as a bound parameter: an item
// with quotes, or one built to look like SQL, finds only its own row.
TEST(StoreSchemas, SummaryLookupFindsExactlyItsOwnRowWhateverTheItemText) {
  test::TempApp app;
  const auto file = app.Make_Folder("Record") / "HDep-012024.db";
  auto db = Open_Or_Create_Database(file, Summary_Schema(SummaryKind::HDep));
  struct Row {
    std::int64_t date;
    std::string item;
    std::string hour;
  };
  // The rows overlap on purpose: one item appears in two months, one item is empty, and one holds
  // SQL text. A lookup that ignored any part of the key could return a neighbour's row.
  const std::vector<Row> stored = {
      {202401, "[ PABX ]\\[ O'Brien's ]", "9"},
      {202401, "", "9"},
      {202401, "x' OR '1'='1", "0"},
      {202401, "[ PABX ]\\[ ฝ่ายขาย ]", "23"},
      {202402, "[ PABX ]\\[ O'Brien's ]", "9"},
  };
  std::vector<std::int64_t> ids;
  // The ids are kept in the order of the stored rows, so ids[i] is the only right answer for
  // stored[i].
  for (const auto& r : stored) ids.push_back(Insert_Summary_Key_Row(*db, SummaryKind::HDep, {r.date, r.item, r.hour}));
  for (size_t i = 0; i < stored.size(); ++i) {
    const auto& r = stored[i];
    EXPECT_EQ(Find_Summary_Row(*db, SummaryKind::HDep, {r.date, r.item, r.hour}), ids[i]) << r.item;
  }
  struct Miss {
    std::int64_t date;
    std::string item;
    std::string hour;
  };
  // Each miss is close to a stored key. "x' OR '1'='1" exists, but only with hour 0, so asking for
  // it with hour 9 must find nothing.
  const std::vector<Miss> misses = {
      {202401, "' OR '1'='1", "9"},               // made to match every row if pasted into SQL
      {202401, "[ PABX ]\\[ O'Brien's ]", "09"},  // the hour compares as text
      {202401, "[ PABX ]\\[ o'brien's ]", "9"},   // case counts
      {202401, "x' OR '1'='1", "9"},
      {20240101, "", "9"},                        // the date compares as a number
  };
  for (const auto& m : misses)
    EXPECT_EQ(Find_Summary_Row(*db, SummaryKind::HDep, {m.date, m.item, m.hour}), std::nullopt) << m.item;
  // A second row with the same key: the first one in rowid order is found.
  Insert_Summary_Key_Row(*db, SummaryKind::HDep, {202401, "", "9"});
  // ids[1] is the earlier row with the empty item. The insert above added a later row with an
  // equal key, and the lookup must go on returning the first.
  EXPECT_EQ(Find_Summary_Row(*db, SummaryKind::HDep, {202401, "", "9"}), ids[1]);
}

TEST(StoreSchemas, OlderFileIsBroughtUpToTheLayoutAndKeepsItsRows) {
  test::TempApp app;
  const auto file = app.Make_Folder("Record") / "DDep-012024.db";
  {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Stands for an older file: three of the 34 columns, and no version set, so user_version is 0.
    db.exec("CREATE TABLE Data (Date INTEGER, Item TEXT, Intenal TEXT DEFAULT '-')");
    db.exec("INSERT INTO Data (Date, Item, Intenal) VALUES (20240131, '[ PABX ]', '3.00')");
  }
  auto db = Open_Or_Create_Database(file, Summary_Schema(SummaryKind::DDep));
  EXPECT_EQ(User_Version(*db), Summary_Schema(SummaryKind::DDep).version);
  const auto cols = Table_Columns(*db, "Data");
  EXPECT_EQ(cols.size(), 34u);
  // CIntenal and MNet are the first and last of the missing columns. The old row must read "-" in
  // them, as a new row would, and keep its own 3.00.
  EXPECT_EQ(Rows_Of(*db, "SELECT Date, Item, Intenal, CIntenal, MNet FROM Data"),
            (std::vector<std::vector<Cell>>{{"20240131", "[ PABX ]", "3.00", "-", "-"}}));
  // Opening again changes nothing.
  db.reset();
  db = Open_Or_Create_Database(file, Summary_Schema(SummaryKind::DDep));
  EXPECT_EQ(Table_Columns(*db, "Data"), cols);
}

TEST(StoreSchemas, CreatingAFileNeverReplacesOneAndLeavesNoTemporaryFile) {
  test::TempApp app;
  const auto folder = app.Make_Folder("Record");
  const auto file = folder / Month_File_Name(12, 2025);
  ASSERT_TRUE(Create_Database_File(file, Month_Schema()));
  {
    // The added row marks the file, so a second creation that replaced it would be noticed by the
    // row's absence.
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO Data (Show, Date) VALUES ('1', 20251231)");
  }
  // An existing file counts as success: the call returns true and leaves the content alone.
  ASSERT_TRUE(Create_Database_File(file, Month_Schema()));
  EXPECT_EQ(test::Rows_Of_File(file, "SELECT Show, Date FROM Data"),
            (std::vector<std::vector<Cell>>{{"1", "20251231"}}));
  // The full folder listing is compared, so any temporary file left beside the database fails the
  // test.
  EXPECT_EQ(test::Folder_Names(folder), (Names{"Report-122025.db"}));

  std::string error;
  // A missing folder is not created; the call returns false and puts a reason in the error text.
  EXPECT_FALSE(Create_Database_File(app / "NoSuchFolder" / "x.db", Month_Schema(), &error));
  EXPECT_FALSE(error.empty());
}

// A summary file from elsewhere that lacks a value column must fail to read,
// not read as zeros: a quoted name that matches no column is an error.
TEST(StoreSchemas, AQuotedColumnTheFileLacksIsAnErrorNotAText) {
  test::TempApp app;
  const auto file = app.Make_Folder("Record") / "MExt-122025.db";
  {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE Data (Item TEXT)");
    db.exec("INSERT INTO Data (Item) VALUES ('201')");
  }
  for (DbAccess access : {DbAccess::ReadOnly, DbAccess::ReadOnlyOneThread, DbAccess::ReadWrite}) {
    auto db = Open_Database(file, access);
    // SQLite can be built to take a double-quoted name that matches no column as a string literal,
    // and the query would then return the text Total. Every kind of connection must have that
    // turned off.
    EXPECT_THROW(db->execAndGet("SELECT \"Total\" FROM Data"), SQLite::Exception);
    EXPECT_EQ(db->execAndGet("SELECT \"Item\" FROM Data").getString(), "201");
  }
}

// Both read-only kinds of connection refuse every change to the file.
TEST(StoreSchemas, ReadOnlyConnectionsChangeNothing) {
  test::TempApp app;
  const auto file = app.Make_Folder("Record") / Month_File_Name(12, 2025);
  ASSERT_TRUE(Create_Database_File(file, Month_Schema()));
  for (DbAccess access : {DbAccess::ReadOnly, DbAccess::ReadOnlyOneThread}) {
    auto db = Open_Database(file, access);
    // One attempt changes rows and the next changes the layout, since a connection has to refuse
    // both.
    EXPECT_THROW(db->exec("INSERT INTO Data (Show) VALUES ('1')"), SQLite::Exception);
    EXPECT_THROW(db->exec("DROP INDEX " + Quote_Name(kCallTimeIndex)), SQLite::Exception);
  }
  EXPECT_EQ(test::Rows_Of_File(file, "SELECT count(*) FROM Data"), (std::vector<std::vector<Cell>>{{"0"}}));
}

// The index names and their key columns, as the file holds them.
std::vector<std::pair<std::string, Names>> Indexes_Of(SQLite::Database& db) {
  std::vector<std::pair<std::string, Names>> out;
  // Sorting by name gives a fixed order for comparing with a written list, whatever order the
  // indexes were made in.
  for (const auto& row : Rows_Of(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Data' "
                                     "ORDER BY name")) {
    Names columns;
    // The key position decides which lookups an index can serve, so the columns are read by seqno
    // and their order is part of the comparison.
    for (const auto& c : Rows_Of(db, "SELECT name FROM pragma_index_info('" + *row[0] + "') ORDER BY seqno"))
      columns.push_back(*c[0]);
    out.emplace_back(*row[0], columns);
  }
  return out;
}

TEST(StoreSchemas, MonthAndSummaryFilesAreMadeWithTheirIndexes) {
  test::TempApp app;
  struct Case {
    std::string label;
    const DatabaseSchema* schema;
    std::vector<std::pair<std::string, Names>> want;
  };
  std::vector<Case> cases = {{"Report", &Month_Schema(), {{"CallTime", {"Date", "LongTime"}}}}};
  for (SummaryKind k : kSummaryKinds) {
    // The key matches what a summary lookup asks for: date and item, plus the hour for HDep or the
    // day for WDep.
    Names key = {"Date", "Item"};
    if (k == SummaryKind::HDep) key.push_back("Hour");
    if (k == SummaryKind::WDep) key.push_back("Day");
    cases.push_back({std::string(Summary_Kind_Name(k)), &Summary_Schema(k), {{"SummaryKey", key}}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto file = app.Make_Folder("Record") / (c.label + "-012024.db");
    ASSERT_TRUE(Create_Database_File(file, *c.schema));
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    // The lists must be equal, so an index too many fails just as a missing one does.
    EXPECT_EQ(Indexes_Of(db), c.want);
  }
}

// A month file of the first layout (no index) gets its index, and the new
// version, when it is next opened for writing; its rows stay.
TEST(StoreSchemas, OlderMonthFileGetsItsIndexWhenOpenedForWriting) {
  test::TempApp app;
  const auto file = app.Make_Folder("Record") / Month_File_Name(1, 2024);
  // A copy, so that lowering the version and clearing the indexes does not touch the schema the
  // program uses.
  DatabaseSchema first = Month_Schema();
  first.version = 1;
  first.indexes.clear();
  {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    Create_Schema(db, first);
    db.exec("INSERT INTO Data (Show, Date, LongTime) VALUES ('1', 20240131, 235959)");
    // Confirms the starting point; if the index were already there, the check after opening would
    // prove nothing.
    EXPECT_FALSE(Has_Index(db, kCallTimeIndex));
  }
  auto db = Open_Or_Create_Database(file, Month_Schema());
  EXPECT_TRUE(Has_Index(*db, kCallTimeIndex));
  EXPECT_EQ(User_Version(*db), Month_Schema().version);
  // The upgrade is only exercised while the current version is above 1, the number given to the
  // old file.
  EXPECT_GT(Month_Schema().version, first.version);
  EXPECT_EQ(Rows_Of(*db, "SELECT Show, Date, LongTime FROM Data"),
            (std::vector<std::vector<Cell>>{{"1", "20240131", "235959"}}));
}

TEST(StoreSchemas, MonthAndSummaryFileNames) {
  EXPECT_EQ(Month_File_Name(1, 2024), "Report-012024.db");
  // A month outside the calendar gives an empty name, so a caller has to check for that before
  // building a path from it.
  EXPECT_EQ(Month_File_Name(13, 2024), "");
  EXPECT_EQ(Summary_File_Name(SummaryKind::DDep, "Report-012024.db"), "DDep-012024.db");
  EXPECT_EQ(Summary_File_Name(SummaryKind::HDep, "Report-122025.db"), "HDep-122025.db");
  SummaryBuildSwitches sw;
  std::vector<std::string> built;
  for (SummaryKind k : kSummaryKinds)
    if (Summary_Kind_Built(sw, k)) built.emplace_back(Summary_Kind_Name(k));
  // With the switches at their defaults exactly these four kinds are built, listed in the order of
  // kSummaryKinds.
  EXPECT_EQ(built, (Names{"DDep", "MExt", "MDep", "HDep"}));
  // DDep was built under the defaults, so turning off bMaster alone is what stops it here.
  sw.bMaster = false;
  EXPECT_FALSE(Summary_Kind_Built(sw, SummaryKind::DDep));
}

}  // namespace
}  // namespace ovira
