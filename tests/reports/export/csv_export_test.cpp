/*
 * Pins the CSV export down from one quoted field up to the file on disk. The text tests compare
 * exact strings built in memory. The file tests share a fixture with a fixed clock, so the
 * expected file name is known, and check both the returned ExportResult and what then lies in
 * Export/. A failed export has to come back with an empty completion code, and the last test fixes
 * the failure wording for each format.
 */
#include "main/reports/export/csv_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "reports/export/xlsx_read_back.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// A carriage return and a line feed each turn into one blank, so "\r\n" leaves two. Inner quotes
// are doubled, an apostrophe passes unchanged, and a line without fields still yields its "\n".
TEST(CsvText, GoldenBytes) {
  const ExportLines lines{
      {"", "ชื่อบริษัท"},
      {"", ""},
      {"", "'12:34", "say \"hi\"", "two\r\nlines", "lone\rcr\nlf"},
      {},
  };
  EXPECT_EQ(Csv_Text(lines),
            "\xEF\xBB\xBF"
            "\"\",\"ชื่อบริษัท\"\n"
            "\"\",\"\"\n"
            "\"\",\"'12:34\",\"say \"\"hi\"\"\",\"two  lines\",\"lone cr lf\"\n"
            "\n");
}

TEST(CsvText, FieldsKeepCommasAndBlanksInsideTheirQuotes) {
  // A lone quote grows to four characters: the two around the field and the doubled one inside. A
  // tab is kept, while a line feed becomes a blank.
  struct {
    std::string value;
    std::string field;
  } cases[] = {
      {"", "\"\""},
      {" 1,234.50 ", "\" 1,234.50 \""},
      {"\"", "\"\"\"\""},
      {"\n", "\" \""},
      {"a\tb", "\"a\tb\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Csv_Field(c.value), c.field) << c.value;
}

class CsvExportFile : public ::testing::Test {
 protected:
  test::TempApp app;
  // 08:04:09 is what puts "080409" into the names expected below.
  LocalDateTime now = LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 1}, 8, 4, 9);
  ExportLines lines{{"", "Head"}, {"a", "b"}};
};

TEST_F(CsvExportFile, ALaterExportInTheSameSecondTakesTheNextFreeName) {
  const ExportResult first = Export_Csv_File(app.path(), now, lines, false);
  ASSERT_EQ(first.outcome, ExportOutcome::Written);
  EXPECT_EQ(first.file, app / "Export/Summary-080409.CSV");
  EXPECT_EQ(first.completion_code, "5023NO");
  EXPECT_TRUE(first.failure.empty());
  EXPECT_EQ(app.Read("Export/Summary-080409.CSV"), "\xEF\xBB\xBF\"\",\"Head\"\n\"a\",\"b\"\n");

  // The first file already holds the plain name, so numbering starts at 2.
  const ExportResult second = Export_Csv_File(app.path(), now, {{"later"}}, false);
  ASSERT_EQ(second.outcome, ExportOutcome::Written);
  EXPECT_EQ(second.file, app / "Export/Summary-080409-2.CSV");
  EXPECT_EQ(app.Read("Export/Summary-080409-2.CSV"), "\xEF\xBB\xBF\"later\"\n");
  // The same time of day on another day keeps the earlier file too.
  now.day = 2;
  // The name carries the time but no date, so both 080409 and 080409-2 are taken and this export
  // gets -3.
  EXPECT_EQ(Export_Csv_File(app.path(), now, lines, false).file, app / "Export/Summary-080409-3.CSV");
  EXPECT_EQ(app.Read("Export/Summary-080409.CSV"), "\xEF\xBB\xBF\"\",\"Head\"\n\"a\",\"b\"\n");
}

TEST_F(CsvExportFile, AMissingExportFolderIsMade) {
  ASSERT_FALSE(fs::exists(app / "Export"));
  EXPECT_EQ(Export_Csv_File(app.path(), now, lines, false).outcome, ExportOutcome::Written);
  EXPECT_EQ(test::Folder_Names(app / "Export"), std::vector<std::string>({"Summary-080409.CSV"}));
}

TEST_F(CsvExportFile, AnUnwritableExportFolderFailsWithoutFileOrCompletion) {
  // A plain file where the folder should be: nothing can be made inside,
  // whatever rights the test runs with.
  app.Write("Export", "not a folder");
  for (bool thai : {false, true}) {
    const ExportResult r = Export_Csv_File(app.path(), now, lines, thai);
    EXPECT_EQ(r.outcome, ExportOutcome::Failed);
    EXPECT_EQ(r.failure, thai ? "Sorry can not Export to CSV file ... !!!" : "Sorry can not Export to CSV file ...");
    EXPECT_TRUE(r.completion_code.empty());
    EXPECT_TRUE(r.file.empty());
  }
  EXPECT_EQ(app.Read("Export"), "not a folder");
}

TEST_F(CsvExportFile, AFolderWithoutWriteRightsFailsWithoutFile) {
  const auto folder = app.Make_Folder("Export");
  // Read and execute rights let the folder be listed and entered, but no file be created in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // Some accounts, such as root, may write whatever the mode says, and the export would then
  // succeed.
  if (::access(folder.c_str(), W_OK) == 0) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "running with rights that ignore folder modes";
  }
  const ExportResult r = Export_Csv_File(app.path(), now, lines, false);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(r.outcome, ExportOutcome::Failed);
  EXPECT_TRUE(r.completion_code.empty());
  EXPECT_TRUE(fs::is_empty(folder));
}

// The second argument adds " !!!" for Sheet and Csv; the Text wording is the same for both values.
TEST(ExportFailureText, EachFormatAndEdition) {
  EXPECT_EQ(Export_Failure_Text(ExportFormat::Text, false), "Sorry can not Export to Text file ...");
  EXPECT_EQ(Export_Failure_Text(ExportFormat::Text, true), "Sorry can not Export to Text file ...");
  EXPECT_EQ(Export_Failure_Text(ExportFormat::Sheet, false), "Sorry can not Export to XLS file ...");
  EXPECT_EQ(Export_Failure_Text(ExportFormat::Sheet, true), "Sorry can not Export to XLS file ... !!!");
  EXPECT_EQ(Export_Failure_Text(ExportFormat::Csv, true), "Sorry can not Export to CSV file ... !!!");
}

}  // namespace
}  // namespace ovira
