// The call-class sections of the detail files: captions, the cells of each
// field by file type, the totals under the Total column, and whole item
// files compared with golden files for the default column layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "main/email/detail_headings.h"
#include "main/email/detail_rows.h"
#include "main/reports/export/csv_export.h"
#include "platform/file_io.h"
#include "reports/export/xlsx_read_back.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The cases give Add_Detail_Sections a hand-made run and set of calls, and compare the lines it
// adds with golden files and with the cells of a written sheet; cells, captions and totals are
// also checked one at a time. Call makes a class 4 call, Rows_Records sorts such calls into class
// lists, and Rows_Run supplies two items already marked as made, without which they would get no
// lines. With OVIRA_WRITE_GOLDEN set in the environment, the golden files are first rewritten from
// the present output, so such a run cannot reveal a change.
CallRow Call(std::string user, std::string total) {
  CallRow c;
  c.Show = "1";
  c.User = std::move(user);
  c.DialNumber = "0812345678";
  c.Date = 20250315;
  c.LongTime = 93005;
  c.Extension = c.User;
  c.Trunk = "701";
  c.LongMin_Text = "125";
  c.Charge_Text = "3.00";
  c.Rate_Text = "-";
  c.Total_Text = std::move(total);
  c.StatusEnglish = "Answer";
  c.StatusThai = "รับสาย";
  c.DestinationEnglish = "Mobile";
  c.DestinationThai = "มือถือ";
  c.DepEnglish = "Sales";
  c.DepThai = "ฝ่ายขาย";
  c.NameEnglish = "Front Desk";
  c.NameThai = "ต้อนรับ";
  c.Destype = 4;
  return c;
}

// Schedule 4 by extension over the default layout: class 4 ticked (with
// blanks around its 1), class 3 holding "Y" (not ticked); the first item
// has three calls of class 4 (one with a quote and a line break in its
// destination), the second none, and a call of 1011 belongs to neither.
DetailRun Rows_Run(const std::string& file_type, bool thai) {
  DetailRun run;
  run.number = 4;
  run.thai = thai;
  run.file_type = file_type;
  run.schedule.Report = "Ext";
  // This list counts from 0 and the classes from 1, so the fourth entry ticks class 4, while
  // by_class in the records is indexed by the class number itself.
  run.schedule.calls = {"0", "0", "Y", " 1 ", "0", "0", "0", "0"};
  ListColumnLayout layout;
  EXPECT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), layout));
  run.columns = Detail_Columns(layout, thai ? "Thai" : "English");
  const std::string ext(Detail_File_Extension(file_type));
  for (const char* text : {"< 101 > : Front Desk", "< 102 > : Store"}) {
    DetailItem item;
    // The size before the push is the row's index, so the keys are 1 and 3 while the file names
    // count 1 and 2. Code that confuses key and row shows up here.
    item.key = static_cast<int>(run.items.size()) * 2 + 1;
    item.text = text;
    item.file_name = "Detail-Item-Sch4-" + std::to_string(run.items.size() + 1) + ext;
    // Set by hand because no heading step has run for these items.
    item.made = true;
    run.items.push_back(std::move(item));
  }
  return run;
}

DetailRecords Rows_Records() {
  DetailRecords r;
  r.by_class[4].push_back(Call("101", "1,234.50"));
  CallRow quoted = Call("101", "2.25");
  quoted.DialNumber = "021234567";
  quoted.Extension = "0101";
  quoted.LongTime = 123456;
  quoted.Date = 20250316;
  quoted.DestinationEnglish = "Bangkok \"Metro\"\r\nArea";
  quoted.DestinationThai = "กรุงเทพ \"เมือง\"\nเขต";
  r.by_class[4].push_back(quoted);
  r.by_class[4].push_back(Call("101", "-"));
  // 1011 begins with 101, so matching users by their first digits would wrongly give this call to
  // the first item.
  r.by_class[4].push_back(Call("1011", "9.00"));
  r.by_class[3].push_back(Call("101", "5.00"));  // class 3 is not ticked
  return r;
}

// The bytes of an item's file as written.
std::string File_Text(const DetailRun& run, const DetailItem& item) {
  return run.file_type == "CSV" ? Csv_Text(item.lines) : Tab_Separated_Text(item.lines);
}

TEST(DetailRows, ItemFilesMatchTheGoldenFilesInBothFormsAndLanguages) {
  for (const char* type : {"TXT", "CSV"}) {
    for (const bool thai : {false, true}) {
      DetailRun run = Rows_Run(type, thai);
      // Rows_Run gives the items no heading, so the golden files hold the sections alone.
      Add_Detail_Sections(run, Rows_Records());
      for (std::size_t r = 0; r < run.items.size(); ++r) {
        // Two types, two languages and two items make eight golden files, such as
        // detail-thai-item2.csv.
        const std::string name = std::string("detail-") + (thai ? "thai" : "english") + "-item" +
                                 std::to_string(r + 1) + (std::string(type) == "CSV" ? ".csv" : ".txt");
        const fs::path golden = fs::path(OVIRA_TEST_DATA_DIR) / "email/golden" / name;
        const std::string got = File_Text(run, run.items[r]);
        if (std::getenv("OVIRA_WRITE_GOLDEN")) {
          ASSERT_TRUE(Replace_File(golden, got));
        }
        // A golden file that cannot be read counts as the text <missing>, so the comparison fails
        // under the file's name.
        EXPECT_EQ(got, Read_File(golden).value_or("<missing>")) << name;
      }
    }
  }
}

TEST(DetailRows, NoTickedClassLeavesTheHeadingAlone) {
  DetailRun run = Rows_Run("TXT", false);
  // Only a 1 ticks a class; Y, True and an empty value do not. Class 4 is the empty one here, so
  // its calls in the records must stay out.
  run.schedule.calls = {"0", "Y", "True", "", "0", "0", "0", "0"};
  run.items[0].lines = {{"", "heading"}};
  Add_Detail_Sections(run, Rows_Records());
  EXPECT_EQ(run.items[0].lines, (ExportLines{{"", "heading"}}));
}

TEST(DetailRows, AnItemWhoseFileWasNotMadeGetsNothing) {
  DetailRun run = Rows_Run("TXT", false);
  run.items[0].made = false;
  Add_Detail_Sections(run, Rows_Records());
  EXPECT_TRUE(run.items[0].lines.empty());
  // None of the calls belong to < 102 >, yet the ticked class still gives it a section of six
  // lines.
  EXPECT_EQ(run.items[1].lines.size(), 6u) << "the second item still gets its empty section";
}

TEST(DetailRows, CellsByFieldAndFileType) {
  CallRow c = Call("101", "1,234.50");
  c.Authorize = "98765";
  struct Case {
    int field;
    std::string user, value;  // value of the field set before the cell is made
    bool csv, thai, admin;
    std::string want;
  };
  // In CSV an apostrophe goes before values that a spreadsheet would reshape as numbers: 0101
  // would lose its zero and 3.00 its decimals. 101, a dash and a date stay bare, and the other
  // file types get no apostrophe. Field 2 follows User, which is why the cases vary it.
  const std::vector<Case> cases = {
      {2, "101", "", true, false, false, "101"},
      {2, "0101", "", true, false, false, "'0101"},
      {2, "0101", "", false, false, false, "0101"},
      {3, "101", "", true, false, false, "'0812345678"},
      {3, "101", "", false, false, false, "0812345678"},
      {4, "101", "", true, false, false, "15/03/2025"},
      {5, "101", "", false, false, false, "9:30:05"},
      {14, "101", "", true, false, false, "'3.00"},
      {15, "101", "", true, false, false, "-"},
      {16, "101", "", true, false, false, "'1,234.50"},
      {17, "101", "", false, true, false, "รับสาย"},
      {18, "101", "", false, false, false, "Mobile"},
      {18, "101", "", false, true, false, "มือถือ"},
      {20, "101", "", false, true, false, "ฝ่ายขาย"},
      {20, "101", "", false, false, false, "Sales"},
      // Account codes: a name while nobody is logged on, the code for the
      // administrator.
      {7, "101", "98765", false, false, false, "< Front Desk >"},
      {7, "101", "98765", false, true, false, "< ต้อนรับ >"},
      {7, "101", "98765", false, false, true, "98765"},
      {7, "101", "012", true, false, true, "'012"},
      {7, "101", "", false, false, false, ""},
      {1, "101", "", false, false, false, ""},
  };
  for (const Case& k : cases) {
    // Each case works on a fresh copy, so a changed user or code does not reach the next one.
    CallRow call = c;
    call.User = k.user;
    // The value column is used by the field 7 cases alone, where an empty code has to give an
    // empty cell and not a name in brackets.
    if (k.field == 7) call.Authorize = k.value;
    EXPECT_EQ(Detail_Cell(call, k.field, {k.csv, k.thai, k.admin}), k.want) << "field " << k.field;
  }
  struct Clock {
    std::int64_t long_time;
    std::string want;
  };
  // LongTime holds hours, minutes and seconds as the digits of one number. 93005 splits into 9, 30
  // and 05; minutes and seconds are padded to two digits, the hour is not, so 5 gives 0:00:05.
  for (const Clock& k : std::vector<Clock>{{93005, "9:30:05"}, {123456, "12:34:56"}, {0, "0:00:00"}, {5, "0:00:05"}}) {
    c.LongTime = k.long_time;
    EXPECT_EQ(Detail_Cell(c, 5, {}), k.want);
  }
  // A date of 0 leaves just the two slashes, with no zeros between them.
  c.Date = 0;
  EXPECT_EQ(Detail_Cell(c, 4, {}), "//");
}

TEST(DetailRows, CaptionsTotalsAndMoney) {
  EXPECT_EQ(Detail_Class_Caption(5, false), "Long Dx.");
  EXPECT_EQ(Detail_Class_Caption(7, true), "Tie Line");
  EXPECT_EQ(Detail_Class_Caption(6, true), "โทรต่างประเทศ");
  EXPECT_EQ(Detail_Class_Caption(9, false), "");
  // The blanks at the end belong to the caption, and the English caption of field 17 is nothing
  // but blanks, so neither may be trimmed.
  EXPECT_EQ(Detail_Column_Caption(20, true), "กลุ่มหน่วยงาน  ");
  EXPECT_EQ(Detail_Column_Caption(17, false), "   ");
  // Amounts get two decimals and a comma every three digits, so 1234567.8 becomes 1,234,567.80.
  for (const auto& [amount, want] : std::vector<std::pair<std::string, std::string>>{
           {"0", "0.00"}, {"1234.5", "1,234.50"}, {"1234567.8", "1,234,567.80"}, {"0.05", "0.05"}})
    EXPECT_EQ(Detail_Money(Decimal::From_Text(amount)), want) << amount;

  // The default layout's Total is its ninth shown column: ten empty cells
  // before the total.
  const DetailRun csv = Rows_Run("CSV", false);
  std::vector<std::string> want(10, "");
  // The total takes the same CSV apostrophe as an amount cell, and the line ends with it: no empty
  // cells follow for the columns after Total.
  want.push_back("'1,234.50");
  EXPECT_EQ(Detail_Totals_Line(csv, Decimal::From_Text("1234.5")), want);
  const DetailRun thai = Rows_Run("TXT", true);
  const std::vector<std::string> heading = Detail_Class_Heading_Line(thai, 4);
  // Two cells stand before the 11 shown columns, which makes 13. The class caption is the second
  // of them, index 1, and the ninth column falls on 2 + 8 = 10.
  ASSERT_EQ(heading.size(), 13u);
  EXPECT_EQ(heading[1], "โทรมือถือ");
  EXPECT_EQ(heading[10], "รวมเงิน");
}

// The sheet of an XLS item holds, under the row of column names, exactly
// the cells of the item's lines.
TEST(DetailRows, TheSheetHoldsTheSectionCells) {
  test::TempApp app;
  DetailRun run = Rows_Run("XLS", false);
  Add_Detail_Sections(run, Rows_Records());
  const DetailItem& item = run.items[0];
  ASSERT_TRUE(Write_Detail_Item_File(run, item, app.path()));
  std::map<std::string, std::string> want;
  const int columns = Detail_Sheet_Columns(run.columns);
  for (int k = 1; k <= columns; ++k) want[std::string(1, static_cast<char>('A' + k - 1)) + "1"] = std::to_string(k);
  for (std::size_t r = 0; r < item.lines.size(); ++r)
    for (std::size_t k = 0; k < item.lines[r].size(); ++k)
      if (!item.lines[r][k].empty())
        want[std::string(1, static_cast<char>('A' + k)) + std::to_string(r + 2)] = item.lines[r][k];
  EXPECT_EQ(test::Xlsx_Cells(app / "Detail-Item-Sch4-1.xlsx"), want);
  // C is the first shown column, the dialled number, and row 5 is the item's fourth line, its
  // first call.
  EXPECT_EQ(want["C5"], "0812345678") << "no apostrophe in a sheet";
}

}  // namespace
}  // namespace ovira
