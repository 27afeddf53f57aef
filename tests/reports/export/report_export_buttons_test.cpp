#include "main/reports/export/report_export_buttons.h"

#include <gtest/gtest.h>

#include <optional>

#include "reports/export/xlsx_read_back.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

TEST(ExcelRoute, TickedCsvThenTheSettingThenTheDesktop) {
  struct {
    bool csv;
    const char* xls_only;
    ExcelRoute route;
  } cases[] = {
      {true, "1", ExcelRoute::Csv},      {true, "0", ExcelRoute::Csv},       {false, "1", ExcelRoute::File},
      {false, " 2 ", ExcelRoute::File},  {false, "0", ExcelRoute::Desktop},  {false, "", ExcelRoute::Desktop},
      {false, "-1", ExcelRoute::Desktop}, {false, "x", ExcelRoute::Desktop},
  };
  for (const auto& c : cases) EXPECT_EQ(Choose_Excel_Route(c.csv, c.xls_only), c.route) << c.csv << c.xls_only;
}

// The opener's outcome counts its exit: one that starts but fails has not
// opened the file.
TEST(DesktopOpener, OpenedOnlyWhenTheOpenerSucceedsOrStaysRunning) {
  test::TempApp app;
  struct {
    const char* name;
    const char* script;  // nullptr: no such program
    bool opened;
  } cases[] = {
      {"ends_with_0", "exit 0", true},
      {"no_program_for_the_type", "exit 3", false},
      {"killed", "kill -9 $$", false},
      {"stays_with_the_program", "sleep 3", true},
      {"missing", nullptr, false},
  };
  for (const auto& c : cases) {
    const fs::path program = app / c.name;
    if (c.script) {
      app.Write(c.name, std::string("#!/bin/sh\n") + c.script + "\n");
      fs::permissions(program, fs::perms::owner_all);
    }
    EXPECT_EQ(Command_Desktop_Opener(program.string(), 1000)(app / "x.xlsx"), c.opened) << c.name;
  }
}

TEST(DesktopSheets, OldSheetsOfTheRouteAreRemoved) {
  test::TempApp app;
  const auto temp = app.Make_Folder("Temp");
  for (const char* name : {"Summary-12-345.xlsx", "Traffic-1-2.xlsx", "keep.xlsx", "x-Serial.Tmp"})
    app.Write(std::string("Temp/") + name, "x");
  app.Write("Temp/Summary-12-999.xlsx", "new");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name : {"Summary-12-345.xlsx", "Traffic-1-2.xlsx", "keep.xlsx", "x-Serial.Tmp"})
    fs::last_write_time(temp / name, old);
  Remove_Old_Desktop_Sheets(temp);
  EXPECT_EQ(test::Folder_Names(temp), (std::vector<std::string>{"Summary-12-999.xlsx", "keep.xlsx", "x-Serial.Tmp"}));
}

// A table of `columns` columns with one row, or none.
ReportTable Table(std::size_t columns, bool with_row) {
  ReportTable t;
  for (std::size_t c = 0; c < columns; ++c) t.columns.push_back(ReportColumn{"C" + std::to_string(c)});
  if (with_row) t.Add_Row(RowKind::Item, {"own", "X1", "Dep A", "5:07"});
  return t;
}

class ReportButtons : public ::testing::Test {
 protected:
  ReportExportRequest Request(bool with_row = true) {
    ReportExportRequest r;
    r.table = Table(15, with_row);
    r.heading = {"Ovira Co", "Summary Report", "Title", "Date"};
    r.app_folder = app.path();
    r.now = LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 1}, 8, 4, 9);
    return r;
  }
  // The chooser answers `answer`; the opener answers `opens`.
  ReportExportServices Services() {
    ReportExportServices s;
    s.announce = &announce;
    s.host = &host;
    s.chooser = [this](const std::string& base, const std::string& extension,
                       std::function<void(const fs::path&)> done) {
      asked.push_back(base + "." + extension);
      done(answer);
    };
    s.opener = [this](const fs::path& file) {
      opened.push_back(file);
      return opens;
    };
    s.done = [this](const ExportResult& r) { result = r; };
    return s;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& open : host.open()) out.push_back(open.model->message());
    return out;
  }

  test::TempApp app;
  AnnounceState announce;
  HeadlessAnnounceHost host;
  fs::path answer;
  bool opens = true;
  std::vector<std::string> asked;
  std::vector<fs::path> opened;
  std::optional<ExportResult> result;
};

TEST_F(ReportButtons, DesktopOpensTheSheetWithoutMessage) {
  Report_Excel_Button(Request(), Services());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, ExportOutcome::Opened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].parent_path(), app / "Temp");
  EXPECT_EQ(test::Xlsx_Cells(opened[0]).at("A7"), "X1");
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ReportButtons, AFailingDesktopOpenerLeadsToTheChooser) {
  opens = false;
  answer = app / "chosen.xlsx";
  Report_Excel_Button(Request(), Services());
  EXPECT_EQ(asked, std::vector<std::string>{"Summary-20261201-080409.xlsx"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, ExportOutcome::Written);
  EXPECT_EQ(test::Xlsx_Cells(answer).at("A9"), "X1");
  // The temporary sheet the opener refused is gone.
  for (const auto& name : test::Folder_Names(app / "Temp")) EXPECT_FALSE(name.ends_with(".xlsx")) << name;
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Create and save file Completed"), std::string::npos);
  EXPECT_NE(Messages()[0].find("< " + answer.string() + " >"), std::string::npos);
  EXPECT_EQ(announce.str_Announce_Input, answer.string());
}

TEST_F(ReportButtons, TheSettingSendsTheSheetToTheChooserWithoutOpener) {
  ReportExportRequest r = Request();
  r.xls_only = "1";
  r.variant = ReportExportVariant::Traffic;
  Report_Excel_Button(r, Services());
  EXPECT_EQ(asked, std::vector<std::string>{"Traffic-20261201-080409.xlsx"});
  EXPECT_TRUE(opened.empty());
  // The chooser closed without a name: nothing written, nothing said.
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, ExportOutcome::Nothing);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ReportButtons, TickedCsvWritesWithoutAsking) {
  ReportExportRequest r = Request();
  r.csv_ticked = true;
  r.xls_only = "1";
  Report_Excel_Button(r, Services());
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(fs::exists(app / "Export/Summary-080409.CSV"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find((app / "Export/Summary-080409.CSV").string()), std::string::npos);
  EXPECT_NE(Messages()[0].find("Now, Please Check it !!!"), std::string::npos);
}

TEST_F(ReportButtons, AnUnwritableExportFolderShowsOnlyTheFailure) {
  app.Write("Export", "not a folder");
  ReportExportRequest r = Request();
  r.csv_ticked = true;
  r.thai = true;
  Report_Excel_Button(r, Services());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Sorry can not Export to CSV file ... !!!"), std::string::npos);
  EXPECT_EQ(Messages()[0].find("Completed"), std::string::npos);
  EXPECT_EQ(app.Read("Export"), "not a folder");
}

TEST_F(ReportButtons, TextButtonAsksThenWrites) {
  ReportExportRequest r = Request();
  r.variant = ReportExportVariant::Analysis;
  answer = app / "a.txt";
  Report_Text_Button(r, Services());
  EXPECT_EQ(asked, std::vector<std::string>{"Anarize-20261201-080409.txt"});
  EXPECT_TRUE(fs::exists(answer));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("< " + answer.string() + " >"), std::string::npos);
  EXPECT_NE(Messages()[0].find("Please Check it  !!!"), std::string::npos);
}

TEST_F(ReportButtons, AnEmptyTableWritesNothingAndSaysNothing) {
  answer = app / "empty.out";
  for (int route = 0; route < 4; ++route) {
    ReportExportRequest r = Request(false);
    r.csv_ticked = route == 1;
    r.xls_only = route == 2 ? "1" : "0";
    result.reset();
    if (route == 3)
      Report_Text_Button(r, Services());
    else
      Report_Excel_Button(r, Services());
    ASSERT_TRUE(result) << route;
    EXPECT_EQ(result->outcome, ExportOutcome::Nothing) << route;
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(fs::exists(answer));
  EXPECT_FALSE(fs::exists(app / "Export"));
}

}  // namespace
}  // namespace ovira
