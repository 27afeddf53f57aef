/*
 * Checks what a report's exports produce, as tab-separated text, as CSV, as an .xlsx file and as
 * the sheet handed to the desktop. The first tests compare lines and bytes built in memory; the
 * later fixtures write into a temporary app folder and read the files back. The text and CSV file
 * tests take the line builders' own output as their expectation, so a change of layout shows in
 * the golden-byte tests, while the file tests cover writing, file names, outcomes and completion
 * codes. Sheet tests spell out each expected cell.
 */
#include "main/reports/export/report_export.h"

#include <gtest/gtest.h>

#include <map>

#include "main/reports/export/csv_export.h"
#include "reports/export/xlsx_read_back.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A table of `columns` columns (column 0 is the row's own text) with the
// given columns hidden.
ReportTable Export_Table(std::size_t columns, std::initializer_list<std::size_t> hidden) {
  ReportTable t;
  // The names C0, C1 and so on turn up in none of the expected outputs: no route writes column
  // names. Each hidden index must be below `columns`, since nothing here checks it.
  for (std::size_t c = 0; c < columns; ++c) t.columns.push_back(ReportColumn{"C" + std::to_string(c)});
  for (std::size_t c : hidden) t.columns[c].visible = false;
  return t;
}

// The blanks around each part show which route trims what. The company loses them everywhere; the
// last two parts keep them in the text, the CSV and the desktop sheet, but lose them in the sheet
// file. The second part is written to the sheets alone.
const ReportExportHeading kHeading{"  Ovira Co  ", " Summary Report ", " Summary by Department ", " 01/12/2026 "};

class SummaryExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Column 3 hidden; a short row reads empty cells up to 14.
    table = Export_Table(15, {3});
    // Twelve values for fifteen columns, so columns 12 to 14 have no value of their own. Column 0,
    // "own", reaches no export. The times try both sides of the duration test: 5:07 and 45:07
    // pass, 0:5 and "10: 7" do not.
    table.Add_Row(RowKind::Item, {"own", "X1", "Dep A", "hidden", "", "12.00", "5:07", "45:07", "0:5", "10: 7",
                                  "say \"hi\"", "two\nlines"});
    table.Add_Blank_Row();
  }
  ReportTable table;
};

// The text route quotes nothing and keeps a line break inside a value, so one row can span two
// lines. Its first field stays empty here although column 1 holds X1, which the CSV does write.
// Dropping hidden column 3 leaves 13 fields, that is 12 tabs.
TEST_F(SummaryExport, TextGoldenBytes) {
  EXPECT_EQ(Tab_Separated_Text(Report_Text_Lines(table, kHeading, ReportExportVariant::Summary)),
            "\xEF\xBB\xBF"
            "\tOvira Co\n"
            "\t Summary by Department \n"
            "\t 01/12/2026 \n"
            "\tDep A\t\t12.00\t5:07\t45:07\t0:5\t10: 7\tsay \"hi\"\ttwo\nlines\t\t\t\n"
            "\t\t\t\t\t\t\t\t\t\t\t\t\n");
}

// In the CSV every field is quoted, an inner quote is doubled and a line break becomes a blank.
// Values shaped like a duration get a leading apostrophe. The second line, with two empty fields,
// stands where the text route has no line at all.
TEST_F(SummaryExport, CsvGoldenBytes) {
  EXPECT_EQ(Csv_Text(Report_Csv_Lines(table, kHeading, ReportExportVariant::Summary)),
            "\xEF\xBB\xBF"
            "\"\",\"Ovira Co\"\n"
            "\"\",\"\"\n"
            "\"\",\" Summary by Department \"\n"
            "\"\",\" 01/12/2026 \"\n"
            "\"X1\",\"Dep A\",\"\",\"12.00\",\"'5:07\",\"'45:07\",\"0:5\",\"10: 7\",\"say \"\"hi\"\"\",\"two lines\","
            "\"\",\"\",\"\"\n"
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n");
}

TEST(TrafficExport, HiddenFirstSubItemKeepsAnEmptyFirstField) {
  // Traffic covers columns 1 to 11, so "past" in column 12 would be left out even if it were
  // visible. Column 1 is hidden but still takes a field, which keeps the line at 11 fields and the
  // others in their places.
  ReportTable table = Export_Table(13, {1, 12});
  table.Add_Row(RowKind::Item, {"own", "x", " Dep A ", "", "12.00", "1:02:03", "", "", "", "", "", "", "past"});
  using Line = std::vector<std::string>;
  // The CSV trims " Dep A "; the text lines below keep its blanks.
  EXPECT_EQ(Report_Csv_Lines(table, kHeading, ReportExportVariant::Traffic).back(),
            (Line{"", "Dep A", "", "12.00", "'1:02:03", "", "", "", "", "", ""}));
  EXPECT_EQ(Report_Text_Lines(table, kHeading, ReportExportVariant::Traffic).back(),
            (Line{"", " Dep A ", "", "12.00", "1:02:03", "", "", "", "", "", ""}));
}

// Analysis text starts one field further right than the other variants: its headings follow two
// tabs, and each row has ten fields against nine in the CSV. The blank in " 1" is trimmed in both.
TEST(AnalysisExport, GoldenBytes) {
  ReportTable table = Export_Table(10, {});
  table.Add_Row(RowKind::Item, {"own", "", " 1", "", "0212345678", "12", "10", "2", "35.50", "5:07"});
  table.Add_Row(RowKind::Item, {"own", "", " 2", "", "-", "012", "1", "0", "-", "-"});
  EXPECT_EQ(Tab_Separated_Text(Report_Text_Lines(table, kHeading, ReportExportVariant::Analysis)),
            "\xEF\xBB\xBF"
            "\t\tOvira Co\n"
            "\t\t Summary by Department \n"
            "\t\t 01/12/2026 \n"
            "\t\t1\t\t0212345678\t12\t10\t2\t35.50\t5:07\n"
            "\t\t2\t\t-\t012\t1\t0\t-\t-\n");
  // The destination and the time get the apostrophe when they begin with a
  // digit; a count never does, and no duration test applies.
  EXPECT_EQ(Csv_Text(Report_Csv_Lines(table, kHeading, ReportExportVariant::Analysis)),
            "\xEF\xBB\xBF"
            "\"\",\"Ovira Co\"\n"
            "\"\",\"\"\n"
            "\"\",\" Summary by Department \"\n"
            "\"\",\" 01/12/2026 \"\n"
            "\"\",\"1\",\"\",\"'0212345678\",\"12\",\"10\",\"2\",\"35.50\",\"'5:07\"\n"
            "\"\",\"2\",\"\",\"-\",\"012\",\"1\",\"0\",\"-\",\"-\"\n");
}

// The test looks at shape, not at digits: "ab:cd" passes. Two characters must follow the last
// colon, so 0:5 and 12:345 fail, and a blank or a second colon beside it fails too. The Thai
// letter shows that multi-byte text in front does no harm.
TEST(ReportExport, DurationShape) {
  struct {
    const char* value;
    bool duration;
  } cases[] = {
      {"5:07", true},   {"45:07", true},  {"1:02:03", true}, {"ก5:07", true}, {"0:5", false},
      {"10: 7", false}, {"1 :07", false}, {"1::07", false},  {"-", false},    {"3.50", false},
      {"", false},      {"12:345", false}, {"ab:cd", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Looks_Like_Duration(c.value), c.duration) << c.value;
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

namespace fs = std::filesystem;

class ReportExportFiles : public ::testing::Test {
 protected:
  void SetUp() override { table.Add_Row(RowKind::Item, {"own", "a", "b"}); }
  test::TempApp app;
  ReportTable table = Export_Table(3, {});
  // 08:04:09 gives the 080409 in the CSV file names below; a fixed time keeps those names
  // predictable.
  LocalDateTime now = LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 1}, 8, 4, 9);
};

TEST_F(ReportExportFiles, AnEmptyTableWritesNothingAndSaysNothing) {
  const ReportTable empty = Export_Table(3, {});
  // Both exports run before the loop body starts, as they are elements of one braced list.
  for (const ExportResult& r :
       {Export_Report_Text(empty, kHeading, ReportExportVariant::Summary, app / "out.txt"),
        Export_Report_Csv(empty, kHeading, ReportExportVariant::Summary, app.path(), now, false)}) {
    EXPECT_EQ(r.outcome, ExportOutcome::Nothing);
    EXPECT_TRUE(r.failure.empty());
    EXPECT_TRUE(r.completion_code.empty());
  }
  EXPECT_FALSE(fs::exists(app / "out.txt"));
  // The CSV route creates the Export folder itself, so its absence shows that the empty table was
  // noticed before the disk was touched.
  EXPECT_FALSE(fs::exists(app / "Export"));
}

TEST_F(ReportExportFiles, WrittenFilesGiveTheirCompletionCodes) {
  const ExportResult text = Export_Report_Text(table, kHeading, ReportExportVariant::Summary, app / "out.txt");
  EXPECT_EQ(text.outcome, ExportOutcome::Written);
  EXPECT_EQ(text.completion_code, "5022NO");
  EXPECT_EQ(app.Read("out.txt"), Tab_Separated_Text(Report_Text_Lines(table, kHeading, ReportExportVariant::Summary)));
  const ExportResult csv = Export_Report_Csv(table, kHeading, ReportExportVariant::Summary, app.path(), now, false);
  EXPECT_EQ(csv.outcome, ExportOutcome::Written);
  EXPECT_EQ(csv.completion_code, "5023NO");
  EXPECT_EQ(app.Read("Export/Summary-080409.CSV"),
            Csv_Text(Report_Csv_Lines(table, kHeading, ReportExportVariant::Summary)));
}

// The Excel button's CSV file is named after the report it holds.
TEST_F(ReportExportFiles, TheCsvFileIsNamedAfterItsReport) {
  // All cases share one `now`, so the names differ by the variant's word alone and the second file
  // does not overwrite the first.
  const struct {
    ReportExportVariant variant;
    const char* file;
  } cases[] = {{ReportExportVariant::Summary, "Summary-080409.CSV"},
               {ReportExportVariant::Traffic, "Traffic-080409.CSV"}};
  for (const auto& c : cases) {
    const ExportResult r = Export_Report_Csv(table, kHeading, c.variant, app.path(), now, false);
    EXPECT_EQ(r.file, app / "Export" / c.file);
    EXPECT_EQ(app.Read(std::string("Export/") + c.file), Csv_Text(Report_Csv_Lines(table, kHeading, c.variant)));
  }
}

TEST_F(ReportExportFiles, ATextFileThatCannotBeWrittenFailsWithoutFile) {
  // The accepted folder was replaced by a plain file after the chooser closed.
  app.Write("Export", "not a folder");
  const ExportResult r = Export_Report_Text(table, kHeading, ReportExportVariant::Summary, app / "Export/out.txt");
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.failure, "Sorry can not Export to Text file ...");
  EXPECT_TRUE(r.completion_code.empty());
  // The failed export must leave the file that stood in its way as it was.
  EXPECT_EQ(app.Read("Export"), "not a folder");
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

namespace fs = std::filesystem;

using Cells = std::map<std::string, std::string>;

class ReportSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sub-item 2 hidden; an empty value, a line break and a Thai text.
    table = Export_Table(15, {2});
    table.Add_Row(RowKind::Item, {"own", "X1", "hidden", "", "two\r\nlines", "ชื่อ", "'5:07"});
  }
  test::TempApp app;
  ReportTable table;
};

// Row 1 holds the column numbers, the headings sit in rows 4 and 6 to 8, and the data starts in
// row 9. The file route trims every heading, removes line breaks from values and writes a single
// blank for an empty one.
TEST_F(ReportSheets, FileRouteNumbersTheColumnsAboveSevenHeadingRows) {
  const auto file = app / "out.xlsx";
  const ExportResult r = Export_Report_Sheet(table, kHeading, ReportExportVariant::Summary, file, false);
  ASSERT_EQ(r.outcome, ExportOutcome::Written);
  EXPECT_EQ(r.completion_code, "5024NO");
  EXPECT_EQ(r.file, file);
  Cells want{{"B4", "Ovira Co"}, {"B6", "Summary Report"}, {"B7", "Summary by Department"}, {"B8", "01/12/2026"}};
  // Sub-items 1 and 3..14 are visible: 13 columns named "1".."13".
  for (int c = 0; c < 13; ++c) want[std::string(1, static_cast<char>('A' + c)) + "1"] = std::to_string(c + 1);
  want.insert({{"A9", "X1"}, {"B9", " "}, {"C9", "twolines"}, {"D9", "ชื่อ"}, {"E9", "'5:07"}});
  for (char c = 'F'; c <= 'M'; ++c) want[std::string(1, c) + "9"] = " ";
  // Comparing whole maps also catches an unexpected cell. Xlsx_Cells returns shared-string cells
  // alone, so the column numbers must be stored as text to be found.
  EXPECT_EQ(test::Xlsx_Cells(file), want);
  // The diagnostic log's folder beside it, no temporary file.
  EXPECT_EQ(test::Folder_Names(app.path()), std::vector<std::string>({"Temp", "out.xlsx"}));
}

// The headings stay in column B even though the only data column is A.
TEST_F(ReportSheets, OneVisibleColumnKeepsTheHeadingsInColumnB) {
  const ReportTable one = [] {
    ReportTable t = Export_Table(10, {2, 3, 4, 5, 6, 7, 8, 9});
    t.Add_Row(RowKind::Item, {"own", "only"});
    return t;
  }();
  ASSERT_EQ(Report_Sheet_Columns(one, ReportExportVariant::Analysis), 1);
  const auto file = app / "one.xlsx";
  ASSERT_EQ(Export_Report_Sheet(one, kHeading, ReportExportVariant::Analysis, file, false).outcome,
            ExportOutcome::Written);
  EXPECT_EQ(test::Xlsx_Cells(file), (Cells{{"A1", "1"},
                                           {"B4", "Ovira Co"},
                                           {"B6", "Summary Report"},
                                           {"B7", "Summary by Department"},
                                           {"B8", "01/12/2026"},
                                           {"A9", "only"}}));
}

// Unlike the file route, this one writes no column numbers, keeps line breaks and trims the first
// two headings only.
TEST_F(ReportSheets, DesktopRouteStartsTheRowsInRowSeven) {
  Cells got;
  ASSERT_EQ(Show_Sheet_In_Desktop(app.Make_Folder("Export") / "Traffic.xlsx", "Sheet1",
                                  Report_Desktop_Sheet(table, kHeading, ReportExportVariant::Traffic),
                                  [&](const fs::path& f, OpenAnswer answer) {
                                    // The file is read inside the opener, before it answers. If
                                    // the opener were not called by the time the function returns,
                                    // `got` would be empty and the last comparison would fail.
                                    got = test::Xlsx_Cells(f);
                                    answer(OpenOutcome::Opened);
                                  },
                                  {}),
            DesktopRoute::Handed);
  // Traffic: sub-items 1..11, sub-item 2 hidden: ten columns.
  Cells want{{"B2", "Ovira Co"}, {"B4", "Summary Report"}, {"B5", " Summary by Department "}, {"B6", " 01/12/2026 "}};
  want.insert({{"A7", "X1"}, {"B7", " "}, {"C7", "two\r\nlines"}, {"D7", "ชื่อ"}, {"E7", "'5:07"}});
  for (char c = 'F'; c <= 'J'; ++c) want[std::string(1, c) + "7"] = " ";
  EXPECT_EQ(got, want);
}

TEST_F(ReportSheets, NothingToWriteOrAFailedWrite) {
  // Column 0 is still visible here, but it does not count as a sheet column, so there is nothing
  // to write despite the row.
  const ReportTable hidden_all = [] {
    ReportTable t = Export_Table(10, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    t.Add_Row(RowKind::Item, {"own", "x"});
    return t;
  }();
  const ReportTable no_rows = Export_Table(15, {});
  for (const ReportTable* t : {&hidden_all, &no_rows}) {
    const ExportResult r = Export_Report_Sheet(*t, kHeading, ReportExportVariant::Analysis, app / "n.xlsx", false);
    EXPECT_EQ(r.outcome, ExportOutcome::Nothing);
    EXPECT_TRUE(r.failure.empty());
  }
  EXPECT_FALSE(fs::exists(app / "n.xlsx"));

  // A plain file named Export makes the path below it impossible to create, which forces the write
  // to fail.
  app.Write("Export", "not a folder");
  const ExportResult r = Export_Report_Sheet(table, kHeading, ReportExportVariant::Summary, app / "Export/x.xlsx", true);
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_EQ(r.failure, "Sorry can not Export to XLS file ... !!!");
  EXPECT_TRUE(r.completion_code.empty());
  EXPECT_EQ(app.Read("Export"), "not a folder");
}

}  // namespace
}  // namespace ovira
