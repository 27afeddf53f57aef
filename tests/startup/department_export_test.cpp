/*
 * Checks the department list's export at two levels. The first fixture hands a small in-memory
 * list straight to the text and sheet writers and compares the files byte for byte or cell by
 * cell. The second builds a headless program with one extension in its directory, loads the list
 * through Show_Property_List, makes an export choice and reads the messages meant for the operator
 * from the host. Both fix the day at 5 March 2024, where the date in the expected file names comes
 * from.
 */
#include "main/startup/department_export.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "reports/export/xlsx_read_back.h"
#include "startup/property_fixture.h"
#include "support/core_app.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// Cell i of the argument lands at index i + 1 and index 0 stays empty, so Row({"", "a"}) has "a"
// as sub-item 2.
PropertyRow Row(std::vector<std::string> cells) {  // sub-items 1..n
  PropertyRow r{};
  for (size_t i = 0; i < cells.size(); ++i) r[i + 1] = cells[i];
  return r;
}

// Visible: sub-items 1, 2 and 4 (3 and the rest are 0 wide).
PropertyWidths Widths(std::vector<std::string> paras) {
  // Widths are strings indexed from 1 like the sub-items. Columns past the given ones get "0",
  // which hides them, so an empty list hides every column.
  PropertyWidths w;
  for (size_t i = 0; i < paras.size(); ++i) w.Para[i + 1] = paras[i];
  for (size_t i = paras.size() + 1; i <= kPropertyColumnCount; ++i) w.Para[i] = "0";
  return w;
}

const LocalDateTime kToday{2024, 3, 5, 10, 0, 0, 3};

class DepartmentExportTest : public ::testing::Test {
 protected:
  test::TempApp app;
  // The second row has an empty name and a line break inside a cell, two inputs that the text file
  // and the sheet write differently. "x" and "y" sit in the hidden column and must not appear.
  std::vector<PropertyRow> rows{Row({"", "Sales", "x", "201"}), Row({"", "", "y", "two\r\nlines"})};
  // Holds a pointer to rows, not a copy, so a test that clears or extends rows afterwards changes
  // what is exported.
  DepartmentListSource source{&rows, Widths({"2", "28", "0", "6"}), "ACME Co."};
};

TEST_F(DepartmentExportTest, TextFileGoldenBytes) {
  const auto r = Export_Department_Text(source, app.path(), kToday);
  ASSERT_EQ(r.outcome, DepartmentExportOutcome::Written);
  EXPECT_EQ(r.file, app / "Department-List 2024-03-05.txt");
  // After the UTF-8 byte order mark come two lines with only a tab, then the company in the second
  // field. A hidden column leaves no tab behind: the first row is an empty field, Sales and 201.
  // The line break inside the last cell is kept as it stands.
  EXPECT_EQ(app.Read("Department-List 2024-03-05.txt"),
            "\xEF\xBB\xBF\t\n\t\n\tACME Co.\n\tSales\t201\n\t\ttwo\r\nlines\n");
}

TEST_F(DepartmentExportTest, SheetFileNamesColumnsAndKeepsTheHeadingCell) {
  const auto r = Export_Department_Sheet(source, app.path(), kToday, true, {});
  ASSERT_EQ(r.outcome, DepartmentExportOutcome::Written);
  EXPECT_EQ(r.file, app / "Department-List 2024-03-05.xlsx");
  // Row 1 numbers the visible columns, rows 2 and 3 stay empty, the company is in row 4 and the
  // data starts in row 5. Sub-item 4 is the third visible one, so 201 lands in C5. An empty cell
  // is written as one space, and the line break is dropped, which joins the last cell into
  // "twolines".
  EXPECT_EQ(test::Xlsx_Cells(r.file), (std::map<std::string, std::string>{{"A1", "1"},
                                                                          {"B1", "2"},
                                                                          {"C1", "3"},
                                                                          {"B4", "ACME Co."},
                                                                          {"A5", " "},
                                                                          {"B5", "Sales"},
                                                                          {"C5", "201"},
                                                                          {"A6", " "},
                                                                          {"B6", " "},
                                                                          {"C6", "twolines"}}));
}

TEST_F(DepartmentExportTest, OneVisibleColumnStillGetsTheHeadingInItsCell) {
  // Only sub-item 2 is visible, so it moves to column A, while the company stays in B, beyond the
  // last data column.
  source.widths = Widths({"0", "5"});
  const auto r = Export_Department_Sheet(source, app.path(), kToday, true, {});
  ASSERT_EQ(r.outcome, DepartmentExportOutcome::Written);
  EXPECT_EQ(test::Xlsx_Cells(r.file),
            (std::map<std::string, std::string>{{"A1", "1"}, {"B4", "ACME Co."}, {"A5", "Sales"}, {"A6", " "}}));
}

// The desktop route writes the list's file first and hands it over; the
// file stays whatever the program does, and is named when it was not shown.
// Without a program the file route writes it with its column-name row.
TEST_F(DepartmentExportTest, DesktopRouteKeepsTheFileAndNamesItUnlessShown) {
  const auto file = app / "Department-List 2024-03-05.xlsx";
  const struct {
    OpenOutcome answer;
    DepartmentExportOutcome outcome;
    bool named;
    const char* b3;  // the company's row moves down one on the file route
  } cases[] = {
      {OpenOutcome::Opened, DepartmentExportOutcome::Opened, false, "ACME Co."},
      {OpenOutcome::Failed, DepartmentExportOutcome::Opened, true, "ACME Co."},
      {OpenOutcome::Unknown, DepartmentExportOutcome::Opened, true, "ACME Co."},
      {OpenOutcome::Missing, DepartmentExportOutcome::Written, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Each pass writes the same name; without the removal, the exists check inside the callback
    // could be met by the previous pass's file.
    std::filesystem::remove(file);
    std::vector<std::filesystem::path> named;
    const auto r = Export_Department_Sheet(
        source, app.path(), kToday, false,
        [&](const std::filesystem::path& f, OpenAnswer answer) {
          EXPECT_EQ(f, file);
          EXPECT_TRUE(std::filesystem::exists(f)) << "written before it is handed over";
          answer(c.answer);
        },
        [&](const DepartmentExportResult& kept) { named.push_back(kept.file); });
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.file, file);
    const auto cells = test::Xlsx_Cells(file);
    // The desktop route has no row of column numbers, so the company is in B3. With Missing that
    // row is there, the company moves to B4 and B3 is absent, which reads as "" here.
    EXPECT_EQ(cells.count("B3") ? cells.at("B3") : "", c.b3);
    EXPECT_EQ(named, c.named ? std::vector<std::filesystem::path>{file} : std::vector<std::filesystem::path>{});
  }
}

// Two separate causes give Nothing: no rows at all, and rows whose columns are all hidden. The
// closing folder check shows that no empty file is left behind either.
TEST_F(DepartmentExportTest, NothingToExportWritesNothing) {
  rows.clear();
  EXPECT_EQ(Export_Department_Text(source, app.path(), kToday).outcome, DepartmentExportOutcome::Nothing);
  EXPECT_EQ(Export_Department_Sheet(source, app.path(), kToday, true, {}).outcome, DepartmentExportOutcome::Nothing);
  rows.push_back(Row({"", "a"}));
  source.widths = Widths({});
  EXPECT_EQ(Export_Department_Sheet(source, app.path(), kToday, true, {}).outcome, DepartmentExportOutcome::Nothing);
  EXPECT_TRUE(test::Folder_Names(app.path()).empty());
}

// The export button's handler on a program without a window.
class DepartmentExportCommandTest : public test::SettingsTest {
 protected:
  MainState state;
  HeadlessAnnounceHost host;
  FixedClock clock{kToday};
  MainTimings timings;
  std::unique_ptr<MainProgram> program;

  void SetUp() override {
    test::SettingsTest::SetUp();
    test::Core_App();
    timings.TimerPoolingSource = 0;
    // The program-wide clock is set to point at this fixture's member, so TearDown has to reset it
    // before the member is gone.
    Set_Program_Clock(&clock);
    program = std::make_unique<MainProgram>(state, host, clock, timings, MainWindowHooks{});
    state.run.str_Work_State = "Make_Ready";
    // The blanks around the name must be gone in the export: the tests expect "\tACME Co.\n" in
    // the text and exactly "ACME Co." in B4.
    Write_Ini_String("Systems", "OviraWSEnglish", "  ACME Co. ", Configuration_Ini());
    auto db = test::Make_DataPhone(app);
    test::Add_Extension(*db, {"Ext", "[ PABX ]\\< 201 >", "201", "Ann", "55", "Ext", "", {"1"}});
    db.reset();
    ASSERT_TRUE(Open_DataPhone_Connection(state.directory_database));
  }
  void TearDown() override { Set_Program_Clock(nullptr); }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (auto& o : host.open()) out.push_back(o.model->message());
    return out;
  }
};

TEST_F(DepartmentExportCommandTest, TextChoiceWritesTheListAndTellsWhere) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  state.run.bProperty_View = true;
  commands.CmdText_Click();
  commands.Department_Export_Chosen("Text", {});
  const std::string text = app.Read("Department-List 2024-03-05.txt");
  EXPECT_NE(text.find("\tACME Co.\n"), std::string::npos);
  EXPECT_NE(text.find("\tAnn\t201\t< Ann >\tExt\t-\t\t\t\t\n"), std::string::npos) << text;
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(Messages()[0].find("Department-List 2024-03-05.txt"), std::string::npos) << Messages()[0];
  EXPECT_FALSE(state.run.bProperty_View);  // back to the live list
}

TEST_F(DepartmentExportCommandTest, FailedWriteShowsTheFailureAndNoCompletion) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  for (const char* name : {"Department-List 2024-03-05.txt", "Department-List 2024-03-05.xlsx"})
    std::filesystem::create_directory(app / name);  // the name is taken: the write cannot finish
  app.Make_Folder("Temp");
  // Taken once Temp and the two blocking folders exist, so the later comparison can differ only by
  // what the failed exports leave, such as a partly written file.
  const auto before = test::Folder_Names(app.path());  // the diagnostic log's Temp among them
  state.system.str_Export_Data_To_XLS_Only = "1";
  commands.Department_Export_Chosen("Text", {});
  commands.Department_Export_Chosen("Excel", {});
  EXPECT_EQ(test::Folder_Names(app.path()), before);
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("Sorry can not Export to Text file"), std::string::npos);
  EXPECT_NE(messages[1].find("Sorry can not Export to XLS file"), std::string::npos);
  for (const auto& m : messages) EXPECT_EQ(m.find("Create and save file"), std::string::npos);
}

TEST_F(DepartmentExportCommandTest, SheetFileRouteNamesTheFile) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  state.system.str_Export_Data_To_XLS_Only = "1";
  // With the setting at "1" the hand-over must not be called. The file is then written with its
  // column-number row, which is why the company is looked for in B4.
  commands.Department_Export_Chosen("Excel", [](const std::filesystem::path&, OpenAnswer) {
    ADD_FAILURE() << "the desktop route is not taken";
  });
  const auto file = app / "Department-List 2024-03-05.xlsx";
  EXPECT_EQ(test::Xlsx_Cells(file).at("B4"), "ACME Co.");
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(Messages()[0].find(file.string()), std::string::npos);
}

// The spreadsheet program answers after the export has ended: a sheet it
// did not show is named then; the file-route message says where it is.
TEST_F(DepartmentExportCommandTest, ASheetTheProgramDidNotShowIsNamedWhenItAnswers) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  // Keeps the answer function beyond the export call, so that the test can answer after
  // Department_Export_Chosen has returned.
  OpenAnswer later;
  commands.Department_Export_Chosen("Excel", [&](const std::filesystem::path&, OpenAnswer answer) {
    later = std::move(answer);
  });
  const auto file = app / "Department-List 2024-03-05.xlsx";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(host.open().empty());
  ASSERT_TRUE(later);
  later(OpenOutcome::Unknown);
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(Messages()[0].find("< " + file.string() + " >"), std::string::npos) << Messages()[0];
}

TEST_F(DepartmentExportCommandTest, NoChoiceExportsNothing) {
  MainCommands commands(*program);
  ASSERT_TRUE(commands.Show_Property_List());
  const auto before = test::Folder_Names(app.path());
  commands.Department_Export_Chosen("", {});
  EXPECT_EQ(test::Folder_Names(app.path()), before);
  EXPECT_TRUE(host.open().empty());
}

TEST_F(DepartmentExportCommandTest, UnreadableDirectoryShowsTheReadError) {
  // Dropping the table on the program's own open connection makes the read fail, not the opening,
  // which SetUp has already checked.
  state.directory_database.DataPhone_Connection->exec("DROP TABLE DataExtension");
  MainCommands commands(*program);
  EXPECT_FALSE(commands.Show_Property_List());
  EXPECT_TRUE(state.property_rows.empty());
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(Messages()[0].find("Show main property"), std::string::npos);
}

}  // namespace
}  // namespace ovira
