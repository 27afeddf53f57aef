// The heading block of each item's detail file: golden blocks per file type
// and language, the selection line per Report, and the files made whole,
// replaced on a second run, and left out one by one when they cannot be
// made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "main/email/detail_headings.h"
#include "main/reports/export/csv_export.h"
#include "reports/export/xlsx_read_back.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The cases build a DetailRun by hand and compare what the heading functions make of it with text
// written out in full, then with the files Write_Detail_Headings leaves in a temporary folder.
// Heading_Run and Item supply the run and its rows. Bytes chains Detail_Heading_Texts,
// Detail_Heading_Lines and the writer for the file type; the golden cases pin that chain, and the
// file cases then use it for what they expect. A run needs its items before it is written, because
// the results are read back from them.
const CustomerPeriod kMarch{"01/03/2024", "00:00:00", "31/03/2024", "23:59:59"};

// The schedule number 4 is repeated in Item's file names, so the two must change together. Only
// the period that matches the kind is filled: March 2024 as a Customer period, or the month text
// 032024.
DetailRun Heading_Run(const char* file_type, bool thai, const char* report, bool customer) {
  DetailRun run;
  run.number = 4;
  run.thai = thai;
  run.file_type = file_type;
  run.schedule.Report = report;
  run.period.kind = customer ? "Customer" : "Auto";
  if (customer) run.period.customer = kMarch;
  else run.period.auto_month = "032024";
  ListColumnLayout layout;
  Read_Form_Layout_Text(Default_Form_Ini(), layout);
  run.columns = Detail_Columns(layout, thai ? "Thai" : "English");
  return run;
}

// The row r counts from 1 and serves as the key and as the number in the file name: row 2 of a TXT
// run is key 2 and Detail-Item-Sch4-2.txt.
DetailItem Item(const char* text, std::size_t r, const char* file_type) {
  DetailItem item;
  item.key = static_cast<int>(r);
  item.text = text;
  item.file_name = Detail_Item_File_Name(4, r, file_type);
  return item;
}

// Every type but CSV takes the tab writer, so this gives a file's bytes for TXT and CSV only; the
// XLS case compares sheet cells instead.
std::string Bytes(const DetailRun& run, const DetailItem& item, const char* company) {
  const ExportLines lines = Detail_Heading_Lines(run.file_type, Detail_Heading_Texts(run, item, company));
  return run.file_type == "CSV" ? Csv_Text(lines) : Tab_Separated_Text(lines);
}

// The UTF-8 byte order mark. As a string of its own it cannot run into the text after it: a hex
// escape takes in every hex digit that follows.
const std::string kBom = "\xEF\xBB\xBF";

// Texts sit one cell in, which shows as a leading tab in TXT and as an empty quoted cell in CSV.
// The month text 032024 is printed as 3, without its zero. Where Report gives no selection line,
// the line is dropped without leaving a gap: the same two blank lines end the block.
TEST(DetailHeadings, GoldenBlocksPerFileTypeAndLanguage) {
  struct Case {
    const char* what;
    DetailRun run;
    const char* item;
    std::string want;
  } cases[] = {
      {"TXT, English, Customer, by extension", Heading_Run("TXT", false, "Ext", true), " < 201 > : Desk ",
       kBom + "\n\tAcme Co.\n\tDetail Billing Report\n"
              "\tFrom.  01/03/2024  Time  00:00:00  To.  31/03/2024  Time  23:59:59\n"
              "\tSelected by Extensions  :  < 201 > : Desk\n\n\n"},
      {"TXT, Thai, Customer, by trunk", Heading_Run("TXT", true, "Trk", true), "< 7 > : Main",
       kBom + "\n\tAcme Co.\n\tรายงานรายละเอียดการใช้โทรศัพท์\n"
              "\tจากวันที่   01/03/2024  เวลา  00:00:00  ถึง  31/03/2024  เวลา  23:59:59\n"
              "\tแสดงการเลือกหมายเลขสายนอก  :  < 7 > : Main\n\n\n"},
      {"CSV, Thai, Auto, by department from the root", Heading_Run("CSV", true, "Dep", false),
       "[ PABX ]\\[ Sales ]\\[ Team ]",
       kBom + "\"\",\"\"\n\"\",\"Acme Co.\"\n\"\",\"รายงานรายละเอียดการใช้โทรศัพท์\"\n"
              "\"\",\"ประจำเดือนที่   3  ปี  2024\"\n\"\",\"แสดงการเลือกแผนก  :  [ Sales ]\\[ Team ]\"\n\"\",\"\"\n"},
      {"CSV, English, Auto, an item with quotes", Heading_Run("CSV", false, "Ext", false), "< 201 > : \"Boss\"",
       kBom + "\"\",\"\"\n\"\",\"Acme Co.\"\n\"\",\"Detail Billing Report\"\n\"\",\"Month  3  Year  2024\"\n"
              "\"\",\"Selected by Extensions  :  < 201 > : \"\"Boss\"\"\"\n\"\",\"\"\n"},
      {"TXT, English, Auto, Report in upper case: no selection line", Heading_Run("TXT", false, "DEP", false), "[ Sales ]",
       kBom + "\n\tAcme Co.\n\tDetail Billing Report\n\tMonth  3  Year  2024\n\n\n"},
  };
  // The company name goes in with a blank at each end and the blocks hold it without, so trimming
  // is checked along with the layout.
  for (const Case& c : cases)
    EXPECT_EQ(Bytes(c.run, Item(c.item, 1, c.run.file_type.c_str()), " Acme Co. "), c.want) << c.what;
}

// Only Dep drops a leading [ PABX ] part; under Ext the same text is kept whole.
TEST(DetailHeadings, SelectionLinesByReport) {
  EXPECT_EQ(Detail_Selection_Line("Dep", "[ PABX ]\\[ Sales ]", false), "Selected by Departments  :  [ Sales ]");
  EXPECT_EQ(Detail_Selection_Line("Dep", "[ Sales ]", true), "แสดงการเลือกแผนก  :  [ Sales ]");
  EXPECT_EQ(Detail_Selection_Line("Ext", "[ PABX ]\\[ x ]", false), "Selected by Extensions  :  [ PABX ]\\[ x ]");
  EXPECT_EQ(Detail_Selection_Line("Ext", "< 201 >", true), "แสดงการเลือกหมายเลขภายใน  :  < 201 >");
  EXPECT_EQ(Detail_Selection_Line("Trk", "< 7 >", false), "Selected by Trunks  :  < 7 >");
  // Report is matched with its letter case, and a value outside the three gives no line at all,
  // not an empty one.
  for (const char* report : {"DEP", "ext", "", "Summary"}) EXPECT_FALSE(Detail_Selection_Line(report, "x", false));
}

class DetailHeadingFiles : public ::testing::Test {
 protected:
  test::TempApp app;
  DetailHeadingInputs inputs;

  void SetUp() override {
    app.Make_Folder("Temp");
    inputs.folder = app.path();
    // The answer depends on the language, so a run that asks for the wrong one shows it in the
    // company line.
    inputs.company = [](bool thai) { return std::string(thai ? "บริษัท" : "Acme"); };
  }
  static DetailRun With_Items(DetailRun run, std::vector<const char*> texts) {
    for (std::size_t r = 1; r <= texts.size(); ++r) run.items.push_back(Item(texts[r - 1], r, run.file_type.c_str()));
    return run;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    // Folders are skipped, so a folder standing in a file's place is not listed, while a leftover
    // temporary file would be.
    for (const auto& e : fs::directory_iterator(app.path()))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // A directory is walked in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DetailHeadingFiles, EachItemGetsItsFileAndASecondRunReplacesIt) {
  // At 5000 bytes it is longer than the new heading, so any old tail left behind would show in the
  // byte comparison.
  app.Write("Detail-Item-Sch4-2.txt", std::string(5000, 'z'));  // an earlier run's file
  DetailRun run = With_Items(Heading_Run("TXT", false, "Ext", true), {"< 201 >", "< 202 >", "< 203 >"});
  EXPECT_EQ(Write_Detail_Headings(run, inputs), 3u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Detail-Item-Sch4-1.txt", "Detail-Item-Sch4-2.txt",
                                               "Detail-Item-Sch4-3.txt"}));
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_TRUE(run.items[r].made);
    EXPECT_EQ(app.Read(run.items[r].file_name), Bytes(run, run.items[r], "Acme")) << r;
    EXPECT_EQ(Tab_Separated_Text(run.items[r].lines), Bytes(run, run.items[r], "Acme")) << "the lines kept";
  }
}

TEST_F(DetailHeadingFiles, TheSheetStartsWithColumnNamesAndTheBlock) {
  DetailRun run = With_Items(Heading_Run("XLS", true, "Trk", false), {"< 7 > : Main"});
  ASSERT_EQ(Write_Detail_Headings(run, inputs), 1u);
  const auto cells = test::Xlsx_Cells(app / "Detail-Item-Sch4-1.xlsx");
  // The default layout shows 11 columns: 13 in the sheet.
  std::map<std::string, std::string> want;
  // Single letters reach only to Z; the 13 columns here end at M.
  for (int k = 1; k <= 13; ++k) want[std::string(1, static_cast<char>('A' + k - 1)) + "1"] = std::to_string(k);
  // Row 1 holds the column names and row 2 the block's blank first line, so the company lands on
  // row 3, in B because the first cell of each line is empty.
  want["B3"] = "บริษัท";
  want["B4"] = "รายงานรายละเอียดการใช้โทรศัพท์";
  want["B5"] = "ประจำเดือนที่   3  ปี  2024";
  want["B6"] = "แสดงการเลือกหมายเลขสายนอก  :  < 7 > : Main";
  EXPECT_EQ(cells, want);
}

TEST_F(DetailHeadingFiles, AnItemWhoseFileCannotBeMadeIsLoggedAndTheOthersAreMade) {
  // A folder in the way of item 2's file.
  app.Make_Folder("Detail-Item-Sch4-2.csv/inside");
  // The folder in the way is not empty, so a plain remove cannot clear it.
  DetailRun run = With_Items(Heading_Run("CSV", false, "Ext", false), {"< 201 >", "< 202 >", "< 203 >"});
  // The result counts the files made, not the rows tried, and the failure in the middle does not
  // stop row 3.
  EXPECT_EQ(Write_Detail_Headings(run, inputs), 2u);
  EXPECT_TRUE(run.items[0].made);
  EXPECT_FALSE(run.items[1].made);
  EXPECT_TRUE(run.items[2].made);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Detail-Item-Sch4-1.csv", "Detail-Item-Sch4-3.csv"}))
      << "no partial or temporary file";
  EXPECT_TRUE(app.Diag_Has("mail", "row 2 (Item-2) could not be made"));

  // A folder that cannot be written: every item is logged, no file is left.
  inputs.folder = app / "missing";
  DetailRun all = With_Items(Heading_Run("TXT", false, "Ext", false), {"< 201 >", "< 202 >"});
  EXPECT_EQ(Write_Detail_Headings(all, inputs), 0u);
  EXPECT_TRUE(app.Diag_Has("mail", "row 1 (Item-1) could not be made"));
  EXPECT_TRUE(app.Diag_Has("mail", "row 2 (Item-2) could not be made"));
  // The missing folder must not be created on the way to failing.
  EXPECT_FALSE(fs::exists(app / "missing"));
}

}  // namespace
}  // namespace ovira
