#include "main/reports/export/report_export_buttons.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <optional>

#include "reports/export/xlsx_read_back.h"
#include "support/event_pump.h"
#include "support/temp_app.h"
#include "support/widget_app.h"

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

// Stand-ins for the desktop's opener, as shell scripts in the test's folder:
// one that shows the file, one that fails after a while as xdg-open does
// without a program for the type, one killed, and one that stays until the
// test lets it go ("<script>.release"); each leaves "<script>.ended" once it
// has run its course. "missing" is never written.
struct FakeOpener {
  const char* name;
  const char* script;  // nullptr: no such program
};
constexpr FakeOpener kSucceeds{"succeeds", "exit 0"};
constexpr FakeOpener kFails{"fails", "sleep 0.2; exit 3"};
constexpr FakeOpener kKilled{"killed", "kill -9 $$"};
constexpr FakeOpener kNeverEnds{"never_ends", "while [ ! -e \"$0.release\" ]; do sleep 0.05; done"};
constexpr FakeOpener kMissing{"missing", nullptr};

fs::path Fake_Opener_Program(const test::TempApp& app, const FakeOpener& fake) {
  const fs::path program = app / fake.name;
  if (fake.script) {
    app.Write(fake.name, std::string("#!/bin/sh\ntrap ': > \"$0.ended\"' EXIT\n") + fake.script + "\n");
    fs::permissions(program, fs::perms::owner_all);
  }
  return program;
}

// Lets a script that stays go, and waits until every script has ended, so
// that none outlives its test.
void Release_Openers(const test::TempApp& app, std::initializer_list<FakeOpener> fakes) {
  for (const FakeOpener& f : fakes) {
    if (!f.script || std::string_view(f.name) == kKilled.name) continue;
    app.Write(std::string(f.name) + ".release", "");
    EXPECT_TRUE(test::Pump_Until([&] { return fs::exists(app / (std::string(f.name) + ".ended")); })) << f.name;
  }
}

// The opener answers once, on the program's thread, by the program's end;
// the call itself never waits for the program.
TEST(DesktopOpener, AnswersOnceByTheProgramsEndWithoutWaitingForIt) {
  test::Widget_App();
  test::TempApp app;
  const struct {
    FakeOpener fake;
    OpenOutcome outcome;
  } cases[] = {
      {kSucceeds, OpenOutcome::Opened}, {kFails, OpenOutcome::Failed},       {kKilled, OpenOutcome::Failed},
      {kNeverEnds, OpenOutcome::Unknown}, {kMissing, OpenOutcome::Missing},
  };
  std::vector<std::vector<OpenOutcome>> answers(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.fake.name);
    Command_Desktop_Opener(Fake_Opener_Program(app, c.fake).string(), 400)(
        app / "x.xlsx", [&answers, i](OpenOutcome o) { answers[i].push_back(o); });
    // Only a missing program is known before the call returns.
    EXPECT_EQ(answers[i].size(), c.fake.script ? 0u : 1u);
    ASSERT_TRUE(test::Pump_Until([&] { return !answers[i].empty(); }));
    EXPECT_EQ(answers[i].front(), c.outcome);
  }
  // The program that stayed ends later: that end is not a second answer.
  Release_Openers(app, {kSucceeds, kFails, kNeverEnds});
  test::Pump_Until([] { return false; }, std::chrono::milliseconds(300));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(answers[i].size(), 1u) << cases[i].fake.name;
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
  // The chooser answers `answer`; the opener answers `opener` at once.
  ReportExportServices Services() {
    ReportExportServices s;
    s.announce = &announce;
    s.host = &host;
    s.chooser = [this](const std::string& base, const std::string& extension,
                       std::function<void(const fs::path&)> done) {
      asked.push_back(base + "." + extension);
      done(answer);
    };
    s.opener = [this](const fs::path& file, OpenAnswer answer) {
      opened.push_back(file);
      answer(opener);
    };
    s.done = [this](const ExportResult& r) { result = r; };
    return s;
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& open : host.open()) out.push_back(open.model->message());
    return out;
  }
  void Answer_All() {
    for (auto& open : host.open()) open.model->Ok();
    host.Settle();
  }

  test::TempApp app;
  AnnounceState announce;
  HeadlessAnnounceHost host;
  fs::path answer;
  OpenOutcome opener = OpenOutcome::Opened;  // what the opener answers at once
  std::vector<std::string> asked;
  std::vector<fs::path> opened;
  std::optional<ExportResult> result;
};

// The desktop route through openers that show the sheet, fail, never end
// and are missing: the sheet is in Export/ under the chooser's default name
// (but with no opener at all, which goes to the chooser), the window is free
// again before the opener has ended, and the user is told where the sheet
// is unless it was shown.
TEST_F(ReportButtons, TheDesktopSheetStaysInExportAndIsNamedUnlessShown) {
  test::Widget_App();
  const fs::path sheet = app / "Export" / "Summary-20261201-080409.xlsx";
  const struct {
    FakeOpener fake;
    bool told;
  } cases[] = {{kSucceeds, false}, {kFails, true}, {kNeverEnds, true}, {kMissing, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fake.name);
    fs::remove_all(app / "Export");
    fs::remove(app / "chosen.xlsx");
    asked.clear();
    result.reset();
    answer = app / "chosen.xlsx";
    ReportExportServices services = Services();
    services.opener = Command_Desktop_Opener(Fake_Opener_Program(app, c.fake).string(), 400);
    const auto pressed = std::chrono::steady_clock::now();
    Report_Excel_Button(Request(), services);
    const auto held = std::chrono::steady_clock::now() - pressed;
    ASSERT_TRUE(result) << "the export has ended before the opener answers";
    RecordProperty(std::string("button_ms_") + c.fake.name,
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(held).count()));
    if (!c.fake.script) {
      // No opener: the file route, through the chooser.
      EXPECT_EQ(asked, std::vector<std::string>{"Summary-20261201-080409.xlsx"});
      EXPECT_EQ(result->outcome, ExportOutcome::Written);
      EXPECT_EQ(test::Xlsx_Cells(answer).at("A9"), "X1");
      EXPECT_TRUE(test::Folder_Names(app / "Export").empty());
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_NE(Messages()[0].find("< " + answer.string() + " >"), std::string::npos);
      Answer_All();
      continue;
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(result->outcome, ExportOutcome::Opened);
    EXPECT_EQ(result->file, sheet);
    EXPECT_EQ(test::Xlsx_Cells(sheet).at("A7"), "X1");
    EXPECT_TRUE(Messages().empty()) << "nothing is said before the opener answers";
    if (c.told) {
      ASSERT_TRUE(test::Pump_Until([&] { return !Messages().empty(); }));
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_NE(Messages()[0].find("Create and save file Completed"), std::string::npos) << Messages()[0];
      EXPECT_NE(Messages()[0].find("< " + sheet.string() + " >"), std::string::npos) << Messages()[0];
      EXPECT_EQ(announce.str_Export_File_Path, sheet.string());
    }
    Release_Openers(app, {c.fake});
    test::Pump_Until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(Messages().size(), c.told ? 1u : 0u);
    EXPECT_TRUE(fs::exists(sheet)) << "the sheet stays where the user was told";
    Answer_All();
  }
}

// An opener that says at once that it failed: the same message at once.
TEST_F(ReportButtons, AnOpenerFailingAtOnceIsToldAtOnce) {
  opener = OpenOutcome::Failed;
  Report_Excel_Button(Request(), Services());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], app / "Export" / "Summary-20261201-080409.xlsx");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("< " + opened[0].string() + " >"), std::string::npos);
  // A second export in the same second keeps the first sheet.
  Report_Excel_Button(Request(), Services());
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], app / "Export" / "Summary-20261201-080409-2.xlsx");
  EXPECT_TRUE(fs::exists(opened[0]));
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
