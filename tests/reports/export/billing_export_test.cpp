// The Billing exports over a fixture report built by the engine from month
// files written through the store, in a changed column layout (a hidden
// column, the user shown, fields moved): the text and CSV files against
// golden files, the sheets of both routes read back cell by cell, the
// apostrophe rule of the CSV file, and the failures that leave no file.
#include "main/reports/export/billing_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "main/reports/export/csv_export.h"
#include "reports/billing_fixture.h"
#include "reports/export/xlsx_read_back.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using billing_test::fDepEnglish;
using billing_test::fDestinationEnglish;
using test::Entry;

TEST(BillingCsvMarks, ByTheFieldTheColumnShows) {
  const struct {
    int field;
    const char* value;
    bool marked;
  } cases[] = {
      {5, "1:05", true},        {12, "1:05", true},        {12, "1:5", false},         {6, "08:15:30", true},
      {5, "12:05", true},       {5, "1: 05", false},       {5, "1::5", false},         {16, "12.50", true},
      {14, "1,050.25", true},   {15, "5", false},          {16, "1.5", false},         {16, "1..50", false},
      {16, "-", false},         {5, "-", false},           {3, "-", false},            {3, "0812345678", true},
      {2, "0123", true},        {9, "0201", true},         {11, "0 Line", true},       {9, "101", false},
      {3, "812345678", false},  {4, "01/01/2024", false},  {18, "0812", false},        {0, "0812", false},
      {16, "", false},          {3, "", false},            {13, "1:05", false},        {17, "12.50", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Billing_Csv_Marks(c.field, c.value), c.marked) << c.field << " " << c.value;
}

std::string Read_File(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares bytes with a golden file; a missing golden file is written (and
// the test fails, so that it is looked at before it is kept).
void Expect_Golden(const std::string& actual, const std::string& name) {
  const fs::path golden = fs::path(OVIRA_TEST_DATA_DIR) / "reports" / "export" / "golden" / name;
  if (!fs::exists(golden)) {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << actual;
    FAIL() << "golden file written, check it: " << golden;
  }
  const std::string expected = Read_File(golden);
  if (actual != expected) std::ofstream(fs::temp_directory_path() / name, std::ios::binary) << actual;
  EXPECT_EQ(actual, expected) << "the export differs from " << golden;
}

const std::string kSales = "[ PABX ]\\[ Sales ]";
const std::string kStock = "[ PABX ]\\[ Stock ]";

class BillingExportTest : public billing_test::BillingTest {
 protected:
  void SetUp() override {
    BillingTest::SetUp();
    // The user is shown and comes after the dialled number; the date and
    // the time of day change places; the extension is hidden.
    auto& l = display.layout;
    l.int_List_Column_Show[2] = "1";
    l.int_List_Column_Show[9] = "0";
    l.int_List_Column_Field[2] = "3";
    l.int_List_Column_Field[3] = "2";
    l.int_List_Column_Field[4] = "5";
    l.int_List_Column_Field[5] = "4";
    options.classes.fill(false);
    options.classes[2] = options.classes[3] = true;  // Local and Mobile
    Store({Entry({{test::fUser, "0123"}, {test::fDialNumber, "0812345678"}, {test::fLongTime, "08:15:30"},
                  {test::fLongMin, "1:05"}, {test::fTotal, "12.50"}, {test::fDestype, "3"},
                  {fDestinationEnglish, "Bang \"Noi\", Centre"}, {fDepEnglish, kSales + "\\< 201 >"}}),
           Entry({{test::fUser, "101"}, {test::fDialNumber, "1133"}, {test::fLongMin, "1:5"}, {test::fTotal, "5"},
                  {test::fDestype, "4"}, {fDestinationEnglish, "-"}, {fDepEnglish, kSales + "\\< 201 >"}}),
           Entry({{test::fUser, "301"}, {test::fDialNumber, "021234567"}, {test::fDestype, "3"},
                  {fDepEnglish, kStock + "\\< 301 >"}})});
    heading = {"  Ovira Co  ", " Billing Report - [ ALL PABX ] ",
               "From   01/01/2024   Time  00:00:00    To   31/01/2024   Time  23:59:59"};
  }

  BillingExportItem Item(const std::string& department, const std::string& job) {
    Select("DEP", department, "[ All Department ]");
    Build();
    return Billing_Export_Item(run.table, display.layout, job);
  }

  std::vector<BillingExportItem> Two_Items() {
    return {Item(kSales, "Report :  [ Sales ]"), Item(kStock, "Report :  [ Stock ]  -->> Dial : ALL")};
  }

  BillingExportHeading heading;
};

// The shown columns, but for one that shows nothing in any row and has no
// title: the answer status (sub-item 17) of calls that carry none.
TEST_F(BillingExportTest, TheItemTakesTheVisibleCellsWithTheirFields) {
  const BillingExportItem item = Item(kSales, "Report :  [ Sales ]");
  EXPECT_EQ(item.sub_items, (std::vector<int>{1, 2, 3, 4, 5, 11, 12, 14, 15, 16, 18}));
  EXPECT_EQ(item.fields, (std::vector<int>{1, 3, 2, 5, 4, 11, 12, 14, 15, 16, 18}));
  ASSERT_EQ(item.rows.size(), run.table.rows.size());
  for (const auto& row : item.rows) EXPECT_EQ(row.size(), item.sub_items.size());
  // The first call row of the Local section.
  const auto call =
      std::find_if(item.rows.begin(), item.rows.end(), [](const auto& r) { return r[1] == "0812345678"; });
  ASSERT_NE(call, item.rows.end());
  EXPECT_EQ((*call)[2], "0123");
  EXPECT_EQ((*call)[3], "08:15:30");

  // A call that carries a status keeps the column.
  Store({Entry({{test::fUser, "0124"}, {test::fDialNumber, "0812345679"}, {test::fTotal, "1.00"},
                {test::fDestype, "3"}, {billing_test::fStatusEnglish, "Answer"}, {fDepEnglish, kSales + "\\< 201 >"}})});
  const BillingExportItem with_status = Item(kSales, "Report :  [ Sales ]");
  EXPECT_EQ(with_status.sub_items, (std::vector<int>{1, 2, 3, 4, 5, 11, 12, 14, 15, 16, 17, 18}));
}

TEST_F(BillingExportTest, TextAndCsvFilesMatchTheirGoldenFiles) {
  const std::vector<BillingExportItem> items = Two_Items();
  Expect_Golden(Tab_Separated_Text(Billing_Text_Lines(heading, items)), "billing_export.txt");
  Expect_Golden(Csv_Text(Billing_Csv_Lines(heading, items)), "billing_export.csv");

  // The files the buttons write hold the same bytes.
  const ExportResult text = Export_Billing_Text(heading, items, app / "Export.txt");
  ASSERT_EQ(text.outcome, ExportOutcome::Written);
  EXPECT_EQ(text.completion_code, "5022NO");
  EXPECT_EQ(Read_File(app / "Export.txt"), Tab_Separated_Text(Billing_Text_Lines(heading, items)));
  const ExportResult csv = Export_Billing_Csv(heading, items, app.path(), LocalDateTime{2024, 4, 2, 9, 5, 7}, false);
  ASSERT_EQ(csv.outcome, ExportOutcome::Written);
  EXPECT_EQ(csv.file, app / "Export" / "Summary-090507.CSV");
  EXPECT_EQ(csv.completion_code, "5023NO");
  EXPECT_EQ(Read_File(csv.file), Csv_Text(Billing_Csv_Lines(heading, items)));
  // The same second again takes the next free name.
  EXPECT_EQ(Export_Billing_Csv(heading, items, app.path(), LocalDateTime{2024, 4, 3, 9, 5, 7}, false).file,
            app / "Export" / "Summary-090507-2.CSV");
}

TEST_F(BillingExportTest, AHiddenFirstSubItemLeavesAnEmptyFirstField) {
  display.layout.int_List_Column_Show[1] = "0";
  display.Thai_Billing_View_Space = "0";
  const std::vector<BillingExportItem> items{Item(kStock, "Report :  [ Stock ]")};
  ASSERT_EQ(items[0].sub_items.front(), 2);
  const ExportLines csv = Billing_Csv_Lines(heading, items);
  ASSERT_GT(csv.size(), 4u);
  EXPECT_EQ(csv[0], (std::vector<std::string>{"", "Ovira Co"}));
  for (std::size_t i = 4; i < csv.size(); ++i) {
    ASSERT_EQ(csv[i].size(), items[0].sub_items.size() + 1);
    EXPECT_EQ(csv[i][0], "");
  }
  // The dialled number is now the first value and is marked all the same.
  EXPECT_TRUE(std::any_of(csv.begin(), csv.end(), [](const auto& l) { return l[1] == "'021234567"; }));
  // Every column hidden: an empty line per row in the text file.
  for (int k = 1; k <= 20; ++k) display.layout.int_List_Column_Show[static_cast<std::size_t>(k)] = "0";
  const std::vector<BillingExportItem> none{Item(kStock, "Report :  [ Stock ]")};
  const ExportLines text = Billing_Text_Lines(heading, none);
  for (std::size_t i = 4; i < text.size(); ++i) EXPECT_EQ(text[i], std::vector<std::string>{""});
  EXPECT_EQ(Export_Billing_Sheet(heading, none, app / "none.xlsx", false).outcome, ExportOutcome::Nothing);
  EXPECT_FALSE(fs::exists(app / "none.xlsx"));
}

// Column letters of the sheet, from A.
std::string Ref(int column, std::size_t row) {
  return std::string(1, static_cast<char>('A' + column)) + std::to_string(row);
}

// Every data row of an item from sheet row `first` (1-based): the cells
// from column B, an empty one as one blank; column A stays empty.
void Expect_Item_Rows(const std::map<std::string, std::string>& cells, const BillingExportItem& item,
                      std::size_t first) {
  for (std::size_t r = 0; r < item.rows.size(); ++r) {
    EXPECT_EQ(cells.count(Ref(0, first + r)), 0u);
    for (std::size_t c = 0; c < item.rows[r].size(); ++c) {
      const std::string& v = item.rows[r][c];
      const auto at = cells.find(Ref(static_cast<int>(c) + 1, first + r));
      ASSERT_NE(at, cells.end()) << Ref(static_cast<int>(c) + 1, first + r);
      EXPECT_EQ(at->second, v.empty() ? " " : v) << Ref(static_cast<int>(c) + 1, first + r);
    }
  }
}

TEST_F(BillingExportTest, TheSheetFileHasSevenThenThreeHeadingRows) {
  const std::vector<BillingExportItem> items = Two_Items();
  const std::size_t v = items[0].sub_items.size();
  const ExportResult r = Export_Billing_Sheet(heading, items, app / "Report.xlsx", true);
  ASSERT_EQ(r.outcome, ExportOutcome::Written);
  EXPECT_EQ(r.completion_code, "5024NO");
  const auto cells = test::Xlsx_Cells(app / "Report.xlsx");
  for (std::size_t k = 0; k <= v; ++k) EXPECT_EQ(cells.at(Ref(static_cast<int>(k), 1)), std::to_string(k + 1));
  EXPECT_EQ(cells.count(Ref(static_cast<int>(v) + 1, 1)), 0u);
  EXPECT_EQ(cells.at("B4"), "Ovira Co");
  EXPECT_EQ(cells.at("B6"), "Billing Report - [ ALL PABX ]");
  EXPECT_EQ(cells.at("B7"), "Report :  [ Sales ]");
  EXPECT_EQ(cells.at("B8"), heading.date);
  for (const char* empty : {"A2", "B2", "B3", "B5"}) EXPECT_EQ(cells.count(empty), 0u) << empty;
  Expect_Item_Rows(cells, items[0], 9);
  const std::size_t next = 9 + items[0].rows.size();
  EXPECT_EQ(cells.count(Ref(1, next)), 0u);
  EXPECT_EQ(cells.at(Ref(1, next + 1)), "Report :  [ Stock ]  -->> Dial : ALL");
  EXPECT_EQ(cells.at(Ref(1, next + 2)), heading.date);
  Expect_Item_Rows(cells, items[1], next + 3);
  EXPECT_EQ(cells.size(), v + 1 + 4 + 2 + v * (items[0].rows.size() + items[1].rows.size()));
}

TEST_F(BillingExportTest, TheDesktopSheetIsTheOneTheOpenerGets) {
  const std::vector<BillingExportItem> items = Two_Items();
  std::map<std::string, std::string> cells;
  ASSERT_EQ(Show_Sheet_In_Desktop(app.Make_Folder("Export") / "Report.xlsx", "Sheet1",
                                  Billing_Desktop_Sheet(heading, items),
                                  [&](const fs::path& file, OpenAnswer answer) {
                                    cells = test::Xlsx_Cells(file);
                                    answer(OpenOutcome::Opened);
                                  },
                                  {}),
            DesktopRoute::Handed);
  EXPECT_EQ(cells.at("B2"), "Ovira Co");
  EXPECT_EQ(cells.at("B4"), "Billing Report - [ ALL PABX ]");
  EXPECT_EQ(cells.at("B5"), "Report :  [ Sales ]");
  EXPECT_EQ(cells.at("B6"), heading.date);
  Expect_Item_Rows(cells, items[0], 7);
  const std::size_t next = 7 + items[0].rows.size();
  EXPECT_EQ(cells.count(Ref(1, next)), 0u);
  EXPECT_EQ(cells.at(Ref(1, next + 1)), "Report :  [ Stock ]  -->> Dial : ALL");
  Expect_Item_Rows(cells, items[1], next + 3);
  // No apostrophe is written before a value the CSV file marks.
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.second.front() == '\''; }), 0);

}

TEST_F(BillingExportTest, FailuresLeaveNoFileAndEmptyListsWriteNothing) {
  const std::vector<BillingExportItem> items = Two_Items();
  const fs::path missing = app / "gone" / "Report.txt";
  const ExportResult text = Export_Billing_Text(heading, items, missing);
  EXPECT_EQ(text.outcome, ExportOutcome::Failed);
  EXPECT_EQ(text.failure, kTextExportFailure);
  EXPECT_TRUE(text.completion_code.empty());
  EXPECT_FALSE(fs::exists(app / "gone"));
  const ExportResult sheet = Export_Billing_Sheet(heading, items, app / "gone" / "Report.xlsx", true);
  EXPECT_EQ(sheet.outcome, ExportOutcome::Failed);
  EXPECT_EQ(sheet.failure, "Sorry can not Export to XLS file ... !!!");
  // The Export folder is a file: no CSV file can be made.
  app.Write("Export", "not a folder");
  const ExportResult csv = Export_Billing_Csv(heading, items, app.path(), LocalDateTime{2024, 4, 2, 9, 5, 7}, false);
  EXPECT_EQ(csv.outcome, ExportOutcome::Failed);
  EXPECT_EQ(csv.failure, kCsvExportFailure);
  EXPECT_EQ(test::Folder_Names(app.path()), (std::vector<std::string>{"Export", "Record", "Temp"}));

  // A list without rows, alone or as one item of a run, writes nothing.
  std::vector<BillingExportItem> with_empty = items;
  with_empty[1].rows.clear();
  for (const auto& set : {std::vector<BillingExportItem>{}, with_empty}) {
    EXPECT_EQ(Export_Billing_Text(heading, set, app / "e.txt").outcome, ExportOutcome::Nothing);
    EXPECT_EQ(Export_Billing_Sheet(heading, set, app / "e.xlsx", false).outcome, ExportOutcome::Nothing);
    EXPECT_FALSE(Billing_Export_Has_Rows(set));
  }
  EXPECT_FALSE(fs::exists(app / "e.txt"));
  EXPECT_FALSE(fs::exists(app / "e.xlsx"));
}

}  // namespace
}  // namespace ovira
