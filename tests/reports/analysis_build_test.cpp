// The Analysis report of a run: its month files, the loader of its group,
// the calls it keeps, and the sums per dialled number of each ticked class,
// over small month files written through the store.
#include "main/reports/engine/analysis_build.h"
#include "main/reports/engine/analysis_list.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "main/store/call_store.h"
#include "shared/text.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Entry;

// Fields of a queue entry the shared helper does not name.
using test::fAuthorize;
using test::fDepEnglish;
using test::fDepThai;
using test::fDestinationGroup;
using test::fNameThai;

// Entries go into slots counted from 1, so the label at index 0 of the vector lands in slot 1 and
// the chosen items follow from slot 2.
void Set_Selection(ReportCriteria& c, const std::vector<std::string>& entries) {
  c.str_Report_Select_List.Clear();
  for (std::size_t i = 0; i < entries.size(); ++i) c.str_Report_Select_List.Set(i + 1, entries[i]);
}

// "[ ALL ]" as the criteria window leaves it: the label, then the classes.
const std::vector<std::string> kAllDestinations = {"[ ALL ]", "[ Internal ]", "[ Incoming ]", "[ Local ]"};

// Builds criteria that let a whole January 2024 pass: dates are day/month/year, the times span the
// full day, and a PABX of "0" sets no condition on the site. A test changes just the fields it is
// about, so a new default here shifts the window of every test that relies on it.
ReportCriteria Criteria(std::string group, std::string title, const std::vector<std::string>& entries,
                        std::string start = "01/01/2024", std::string end = "31/01/2024") {
  ReportCriteria c;
  c.str_Report_Kind = "Anarize";
  c.str_Report_Group = std::move(group);
  c.str_Report_Title = std::move(title);
  c.str_Report_Start_Date = std::move(start);
  c.str_Report_End_Date = std::move(end);
  c.str_Report_Start_Time = "00:00:00";
  c.str_Report_End_Time = "23:59:59";
  c.str_Report_PABX = "0";
  Set_Selection(c, entries);
  return c;
}

// A folder of fixture months, and a reader that counts its reads.
class AnalysisTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;
  // Counts calls of the reader, not files. One call gets the whole list of months, so a run over
  // two months with one loader value adds 1.
  int reads = 0;
  std::vector<CallQuery> queries;

  void SetUp() override {
    app.Make_Folder("Record");
    switches.bMaster = false;
  }
  // Writes through the real store, so the tests read what the program itself would have written.
  // ASSERT_TRUE only leaves this helper when it fails; the calling test is marked as failed but
  // goes on running.
  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  // Inputs with every class ticked, zone 3001 as the exchange's own and no find criteria. The
  // reader wraps the real month reader and captures the fixture, so the inputs must not outlive
  // the test that asked for them. Each call returns a fresh object, while the read count is shared
  // by all runs of one test.
  AnalysisInputs Inputs() {
    AnalysisInputs in;
    in.reader = [this](const std::vector<MonthSlice>& months, const CallQuery& q,
                       const std::function<bool(const CallRow&)>& on_row, const MonthReadOptions& o) {
      ++reads;
      queries.push_back(q);
      return Read_Month_Calls(months, q, on_row, o);
    };
    in.ticked.fill(true);
    in.report.str_Current_Zone = "3001";
    Clear_Find_Criteria(in.report.find);
    return in;
  }
  // The class is passed counted from 1, as in Destype, while class_calls is indexed from 0. Class
  // 3 is therefore slot 2, which is also why tests that reach into the arrays directly use 2 and 4
  // for classes 3 and 5.
  static std::vector<std::string> Users(const AnalysisRun& run, int call_class) {
    std::vector<std::string> out;
    for (const auto& c : run.class_calls[static_cast<std::size_t>(call_class - 1)]) out.push_back(c.User);
    return out;
  }
  static std::vector<std::string> Numbers(const AnalyzeClassSums& s) {
    std::vector<std::string> out;
    for (const auto& r : s.rows) out.push_back(r.number);
    return out;
  }
};

TEST(AnalysisMonths, ThePeriodListsOneFilePerMonthInOrder) {
  struct Case {
    const char* start_date;
    const char* start_time;
    const char* end_date;
    const char* end_time;
    std::vector<std::string> files;
  };
  // A month counts as soon as the period touches it, so 31/01 to 01/02 gives two files, and a
  // period over the new year keeps calendar order. An end before the start gives no file. On a
  // single day the times decide: 14:00 to 13:00 is empty, 13:00 to 14:00 is one file.
  const Case cases[] = {
      {"15/01/2024", "00:00:00", "14/03/2024", "23:59:59",
       {"Report-012024.db", "Report-022024.db", "Report-032024.db"}},
      {"20/11/2023", "00:00:00", "05/02/2024", "23:59:59",
       {"Report-112023.db", "Report-122023.db", "Report-012024.db", "Report-022024.db"}},
      {"10/05/2024", "00:00:00", "09/05/2024", "23:59:59", {}},
      {"10/05/2024", "14:00:00", "10/05/2024", "13:00:00", {}},
      {"10/05/2024", "13:00:00", "10/05/2024", "14:00:00", {"Report-052024.db"}},
      {"31/01/2024", "00:00:00", "01/02/2024", "23:59:59", {"Report-012024.db", "Report-022024.db"}},
  };
  for (const auto& c : cases) {
    AnalysisRun run;
    run.criteria = Criteria("DES", "[ ALL ]", kAllDestinations, c.start_date, c.end_date);
    run.criteria.str_Report_Start_Time = c.start_time;
    run.criteria.str_Report_End_Time = c.end_time;
    // Planning works from the dates and times of the criteria alone. Nothing has been stored for
    // this test, so a listed month does not mean that its file exists.
    Plan_Analysis_Months(run);
    std::vector<std::string> files;
    for (const auto& m : run.plan.months) files.push_back(m.month_file);
    EXPECT_EQ(files, c.files) << c.start_date << " " << c.start_time << " to " << c.end_date << " " << c.end_time;
    EXPECT_FALSE(run.plan.capped);
  }
}

TEST(AnalysisLoader, TheGroupChoosesTheLoaderAndItsValues) {
  struct Case {
    const char* name;
    std::string group, title;
    std::vector<std::string> entries;
    AnalyzeLoader loader;
    std::vector<std::string> values;
    // Set where the title should hold a number in brackets and does not. The choice then keeps its
    // loader but has no values, and carries a text about what could not be read.
    bool unreadable = false;
  };
  // The values are what the loader is run with, one after the other. A trunk with a name gives
  // two, number and name; if both are the same text it gives one, so its calls are not loaded
  // twice. Two chosen destination groups fall back to the loader for everything, since a single
  // group value cannot cover both. A "Some" label is passed on as it stands and the chosen items
  // are tested later, when the calls are summed.
  const Case cases[] = {
      {"all departments", "DEP", "[ All Department ]", {"[ All Department ]", "[ PABX ]\\[ A ]"},
       AnalyzeLoader::Department, {"[ All Department ]"}},
      {"one department", "DEP", "[ PABX ]\\[ A ]", {"[ PABX ]\\[ A ]"}, AnalyzeLoader::Department,
       {"[ PABX ]\\[ A ]"}},
      {"some extensions", "EXT", "[ Some Extension ]", {"[ Some Extension ]", "< 201 > : Ann", "< 202 > : Bo"},
       AnalyzeLoader::Extension, {"[ Some Extension ]"}},
      {"extensions of a department", "EXT", "[ PABX ]\\[ A ]", {"[ PABX ]\\[ A ]", "< 201 > : Ann"},
       AnalyzeLoader::Extension, {"[ PABX ]\\[ A ]"}},
      {"one extension", "EXT", "< 201 > : Ann", {" < 201 > : Ann"}, AnalyzeLoader::Extension, {"201"}},
      {"an extension label without a number", "EXT", "Ann", {"Ann"}, AnalyzeLoader::Extension, {}, true},
      {"all trunks", "TRK", "[ All Trunk ]", {"[ All Trunk ]", "< 201 > : North"}, AnalyzeLoader::Trunk,
       {"[ All Trunk ]"}},
      {"one trunk with a name", "TRK", "< 201 > : North", {"< 201 > : North"}, AnalyzeLoader::Trunk,
       {"201", "North"}},
      {"one trunk named as its number", "TRK", "< 201 > : 201", {"< 201 > : 201"}, AnalyzeLoader::Trunk, {"201"}},
      {"one trunk without a name", "TRK", "< 201 >", {"< 201 >"}, AnalyzeLoader::Trunk, {"201"}},
      {"a trunk title without a number", "TRK", "North", {"North"}, AnalyzeLoader::Trunk, {}, true},
      {"one destination group", "DES", "[ Long Dx ]", {"[ Long Dx ]", "< 3001 > : North East"},
       AnalyzeLoader::DestinationGroup, {"3001"}},
      {"two destination groups", "DES", "[ Long Dx ]", {"[ Long Dx ]", "< 3001 > : A", "< 3002 > : B"},
       AnalyzeLoader::All, {"[ Long Dx ]"}},
      {"another group", "DIAL", "x", {"x", "y"}, AnalyzeLoader::None, {}},
  };
  for (const auto& c : cases) {
    const AnalyzeLoadChoice ch = Choose_Analyze_Loader(Criteria(c.group, c.title, c.entries));
    EXPECT_EQ(ch.loader, c.loader) << c.name;
    EXPECT_EQ(ch.values, c.values) << c.name;
    EXPECT_EQ(!ch.unreadable.empty(), c.unreadable) << c.name;
  }
}

TEST(AnalysisLoader, EachLoaderNarrowsByItsItemAndTheSite) {
  using Eq = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    AnalyzeLoader loader;
    std::string value, space;
    Eq conditions;
  };
  // The one set of criteria for all cases, with department A as its title and only entry. The
  // extension case that passes "[ other ]" shows that the department condition is taken from here
  // and not from the value passed.
  const ReportCriteria c = Criteria("EXT", "[ PABX ]\\[ A ]", {"[ PABX ]\\[ A ]"});
  // A site of "0" adds no condition, whereas an empty site does: it asks for rows whose Space is
  // empty. The name O'Neil goes through unchanged, with no quote doubled. Labels for all or some
  // items add no condition of their own.
  const Case cases[] = {
      {AnalyzeLoader::Department, "[ All Department ]", "0", {}},
      {AnalyzeLoader::Department, "[ Some Department ]", "", {{"Space", ""}}},
      {AnalyzeLoader::Department, "[ PABX ]\\[ O'Neil ]", "3", {{"Department", "[ PABX ]\\[ O'Neil ]"}, {"Space", "3"}}},
      {AnalyzeLoader::Extension, "[ All Extension ]", "0", {}},
      {AnalyzeLoader::Extension, "[ PABX ]\\[ other ]", "0", {{"Department", "[ PABX ]\\[ A ]"}}},
      {AnalyzeLoader::Extension, "201", "0", {{"User", "201"}}},
      {AnalyzeLoader::Trunk, "[ Some Trunk ]", "0", {}},
      {AnalyzeLoader::Trunk, "North", "0", {{"Trunk", "North"}}},
      {AnalyzeLoader::DestinationGroup, "3001", "0", {{"DestinationGroup", "3001"}}},
      {AnalyzeLoader::All, "anything", "0", {}},
  };
  for (const auto& k : cases) {
    const CallQuery q = Analyze_Loader_Query(k.loader, k.value, c, k.space);
    Eq got;
    for (const auto& e : q.equals) got.emplace_back(e.column, e.value);
    EXPECT_EQ(got, k.conditions) << k.value;
    // The conditions are whole matches, never prefixes, so the query for extension 201 cannot
    // bring in 2011.
    EXPECT_TRUE(q.begins_with.empty());
  }
  // Translates the site of the criteria into the Space value of the rows: "0" stays and means
  // every site, "1" becomes the empty Space, and other sites such as "3" are stored under their
  // own number.
  EXPECT_EQ(Analyze_Space_Of("0"), "0");
  EXPECT_EQ(Analyze_Space_Of("1"), "");
  EXPECT_EQ(Analyze_Space_Of("3"), "3");
}

TEST(AnalysisLoader, MoreThanTenExtensionsAreKeptInChunksOfAThousand) {
  // Makes a selection of n extensions numbered from 1000, behind the label, which is not counted
  // as an extension.
  const auto chunks_of = [](std::size_t n) {
    std::vector<std::string> entries = {"[ Some Extension ]"};
    for (std::size_t i = 0; i < n; ++i) entries.push_back("< " + std::to_string(1000 + i) + " > : x");
    return Analyze_Ext_Chunks_Of(Criteria("EXT", "[ Some Extension ]", entries));
  };
  // Each item in a chunk's text ends with a bar, the last one too, so the number of bars is the
  // number of items.
  const auto items_in = [](const std::string& text) { return std::count(text.begin(), text.end(), '|'); };
  // The limit lies between these two sizes: ten extensions are still handled without chunks,
  // eleven switch them on.
  EXPECT_FALSE(chunks_of(10).on);
  const AnalyzeExtChunks eleven = chunks_of(11);
  ASSERT_TRUE(eleven.on);
  ASSERT_EQ(eleven.texts.size(), 1u);
  EXPECT_EQ(items_in(eleven.texts[0]), 11);
  EXPECT_TRUE(eleven.texts[0].starts_with("< 1000 > : x|< 1001 > : x|"));
  // 2500 extensions make two full chunks and a rest of 500. The last number is 1000 + 2499 = 3499,
  // so 3500 must be missing from the keys, which span the three chunks.
  const AnalyzeExtChunks many = chunks_of(2500);
  ASSERT_EQ(many.texts.size(), 3u);
  EXPECT_EQ(items_in(many.texts[0]), 1000);
  EXPECT_EQ(items_in(many.texts[1]), 1000);
  EXPECT_EQ(items_in(many.texts[2]), 500);
  EXPECT_TRUE(many.keys.contains("3499"));
  EXPECT_FALSE(many.keys.contains("3500"));
}

TEST(AnalysisLoader, TickedClassesComeFromTheKeptBoxes) {
  ReportShowSettings show;
  // Slot 0 is skipped: class k takes slot k, so the result's index 1 comes from slot 2. Only a
  // value of 1 is a tick; the 2 in slot 6 leaves class 6 off. Slots 9 and 10 belong to no class
  // and are ignored although they hold 1.
  show.int_Analyze_Report_Show = {0, 0, 1, 0, 0, 1, 2, 0, 1, 1, 1};
  const std::array<bool, 8> want = {false, true, false, false, true, false, false, true};
  EXPECT_EQ(Ticked_Analyze_Classes(show), want);
}

// Takes rows through the whole load and checks which become calls and what is changed on the way.
// Rows with a Destype of 0, 9 or 10 fit none of the eight classes and are dropped, as is a row
// whose User is only blanks.
TEST_F(AnalysisTest, RowsBecomeCallsOfTheirClass) {
  Store({Entry({{test::fUser, "a"}, {test::fDestype, "3"}, {test::fShow, "0"}}),
         Entry({{test::fUser, "blank"}, {test::fDestype, "3"}}),
         Entry({{test::fUser, "b"}, {test::fDestype, "5"}, {test::fDialNumber, "021234"},
                {fAuthorize, "9911"}, {test::fNameEnglish, "Bo"}, {fNameThai, "Thai Bo"}}),
         Entry({{test::fUser, "nine"}, {test::fDestype, "9"}}), Entry({{test::fUser, "none"}, {test::fDestype, "0"}}),
         Entry({{test::fUser, "ten"}, {test::fDestype, "10"}}),
         Entry({{test::fUser, "site 3"}, {test::fDestype, "3"}, {test::fSpace, "3"}})});
  {
    // Edits the month file directly, after the store has written it, to put blanks and line ends
    // into the fields. The block ends the connection before the first load opens the file again.
    SQLite::Database db(Record_File("Report-012024.db"), SQLite::OPEN_READWRITE);
    db.exec("UPDATE Data SET User = '  ' WHERE User = 'blank'");
    db.exec("UPDATE Data SET DialNumber = ' 02' || char(13) || '12' || char(10) || '34 ' WHERE User = 'b'");
  }
  // Loads the same file once more with another site, kind of user and language. Every load uses a
  // run of its own, so no calls carry over between the checks.
  const auto load = [&](std::string pabx, bool administrator, std::string language) {
    AnalysisRun run;
    run.criteria = Criteria("DES", "[ ALL ]", {"[ ALL ]", "[ Internal ]", "[ Local ]"});
    run.criteria.str_Report_PABX = std::move(pabx);
    AnalysisInputs in = Inputs();
    in.report.administrator = administrator;
    in.report.str_Language = std::move(language);
    Load_Analysis_Calls(run, in);
    return run;
  };
  const AnalysisRun every = load("0", false, "Thai");
  EXPECT_EQ(Users(every, 3), (std::vector<std::string>{"a", "site 3"}));
  ASSERT_EQ(Users(every, 5), (std::vector<std::string>{"b"}));
  for (int k : {1, 2, 4, 6, 7, 8}) EXPECT_TRUE(Users(every, k).empty()) << k;
  const AnalysisCall& b = every.class_calls[4][0];
  // The stored text was " 02", a carriage return, "12", a line feed and "34 ". Line ends are taken
  // out wherever they stand and the outer blanks are trimmed, so that the same number is not
  // summed as two.
  EXPECT_EQ(b.DialNumber, "021234");
  // Someone who is not an administrator gets the name in the chosen language instead of the
  // authorization code. The administrator's load below gets the code 9911 itself. Whoever changes
  // this must keep the code out of the first case.
  EXPECT_EQ(b.Authorize, "< Thai Bo >");
  EXPECT_EQ(every.class_calls[2][0].Show, "0");
  EXPECT_FALSE(every.table.Incomplete());

  EXPECT_EQ(load("1", true, "English").class_calls[4][0].Authorize, "9911");
  // Site "1" asks for an empty Space, so the row of site 3 stays out here, while "0" above let
  // both through.
  EXPECT_EQ(Users(load("1", false, "English"), 3), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Users(load("3", false, "English"), 3), (std::vector<std::string>{"site 3"}));
}

// The order of the calls shows the order of the passes: February's call by number comes before
// January's call by name, so the number is read over all months first. "Northern" is not taken for
// "North", because the trunk must match whole.
TEST_F(AnalysisTest, ASingleTrunkReadsEveryMonthForItsNumberThenAgainForItsName) {
  Store({Entry({{test::fUser, "jan 201"}, {test::fTrunk, "201"}}),
         Entry({{test::fUser, "jan North"}, {test::fTrunk, "North"}}),
         Entry({{test::fUser, "jan other"}, {test::fTrunk, "Northern"}})});
  Store({Entry({{test::fUser, "feb 201"}, {test::fTrunk, "201"}, {test::fDate, "01/02/2024"}}, "Report-022024.db")});
  AnalysisRun run;
  run.criteria = Criteria("TRK", "< 201 > : North", {"< 201 > : North"}, "01/01/2024", "29/02/2024");
  Load_Analysis_Calls(run, Inputs());
  EXPECT_EQ(Users(run, 3), (std::vector<std::string>{"jan 201", "feb 201", "jan North"}));
  EXPECT_EQ(reads, 2);

  AnalysisRun same;
  same.criteria = Criteria("TRK", "< 201 > : 201", {"< 201 > : 201"}, "01/01/2024", "29/02/2024");
  Load_Analysis_Calls(same, Inputs());
  EXPECT_EQ(Users(same, 3), (std::vector<std::string>{"jan 201", "feb 201"}));
  // The count runs on from the run before: 2 + 1 = 3. A name equal to the number needs no second
  // pass, which would list the same calls twice.
  EXPECT_EQ(reads, 3);
}

// The whole list of one trunk chosen under "[ Some Trunk ]": the trunk
// becomes the label and the title shown, the run's criteria stay, and only
// that trunk's calls are ranked.
TEST_F(AnalysisTest, ASingleTrunkUnderSomeTrunkListsItsCallsRanked) {
  // The data sets three things against each other. 0811 comes first and has two calls, 0822 has
  // one call but costs more, and 0833 costs the most but went through trunk 13, so it must not
  // appear.
  Store({Entry({{test::fDialNumber, "0811"}, {test::fTrunk, "12"}}),
         Entry({{test::fDialNumber, "0822"}, {test::fTrunk, "North"}, {test::fTotal, "9.00"}}),
         Entry({{test::fDialNumber, "0811"}, {test::fTrunk, "12"}}),
         Entry({{test::fDialNumber, "0833"}, {test::fTrunk, "13"}, {test::fTotal, "50.00"}})});
  AnalysisRun run;
  run.criteria = Criteria("TRK", "[ Some Trunk ]", {"[ Some Trunk ]", "< 12 > : North"});
  // A copy to compare with afterwards: the refresh works out the single trunk in its plan and must
  // leave the title and the list of the run as they were, or the next refresh would start from a
  // narrowed selection.
  const ReportCriteria before = run.criteria;
  AnalysisInputs in = Inputs();
  in.ticked = {false, false, true, false, false, false, false, false};
  AnalyzeListOptions o;
  o.measure = AnalyzeMeasure::Cost;
  const AnalyzeSelectionPlan plan = Refresh_Analysis_List(run, in, o);
  EXPECT_EQ(plan.title, "< 12 > : North");
  EXPECT_EQ(plan.label, "Report :  < 12 > : North");
  EXPECT_EQ(run.criteria.str_Report_Title, before.str_Report_Title);
  EXPECT_EQ(run.criteria.str_Report_Select_List, before.str_Report_Select_List);
  std::vector<std::string> rows;
  // Joins the cells of each row with bars, so that a whole table can be compared at once and a
  // failure shows a readable line. Blank rows become ten bars, one for each column.
  for (const ReportRow& r : run.table.rows) {
    std::string line;
    for (std::size_t c = 0; c < kAnalyzeListColumns; ++c) line += r.Cell(c) + "|";
    rows.push_back(line);
  }
  // Ranked by cost, 9.00 stands before 2 x 3.00 = 6.00. The total adds up the rows: 3 calls,
  // 15.00, and 1:05 + 2:10 = 3:15. A zero in the missed column is a dash in a number's row but 0
  // in the total.
  const std::vector<std::string> expected = {
      "||||||||||",
      "||||||||||",
      "||Local.||||||||",
      "|| Item||Destination|Calls|Connect|Miscall|Cost|Time|",
      "||||||||||",
      "||1||0822|1|1|-|9.00|1:05|",
      "||2||0811|2|2|-|6.00|2:10|",
      "||||||||||",
      "||||Total|3|3|0|15.00|3:15|",
      "||||||||||",
      "||||||||||",
  };
  EXPECT_EQ(rows, expected);
}

// With the label as its only entry the selection holds no item. The plan reports this as Empty and
// the refresh stops before any month is read, leaving two rows and no section. The label still
// names the department, shortened to the last part of its path.
TEST_F(AnalysisTest, AnEmptySelectionListsNoClass) {
  Store({Entry({{test::fDialNumber, "0811"}})});
  AnalysisRun run;
  run.criteria = Criteria("DEP", "[ PABX ]\\[ Sales ]", {"[ All Department ]"});
  const AnalyzeSelectionPlan plan = Refresh_Analysis_List(run, Inputs(), AnalyzeListOptions{});
  EXPECT_EQ(plan.outcome, AnalyzeSelectionOutcome::Empty);
  EXPECT_EQ(plan.label, "Report :  [ Sales ]");
  EXPECT_EQ(run.table.rows.size(), 2u);
  EXPECT_TRUE(run.sections.empty());
  EXPECT_EQ(reads, 0);
}

// January and March are good, February is a file of 4096 letters that is no SQLite database, and
// April has no file. One bad month must not cost the months after it, and it must be named to the
// reader of the report.
TEST_F(AnalysisTest, AFailedMonthFileIsNamedAndTheNextOneRead) {
  Store({Entry({{test::fUser, "jan"}, {test::fDialNumber, "0811"}})});
  Store({Entry({{test::fUser, "mar"}, {test::fDialNumber, "0811"}, {test::fDate, "01/03/2024"}}, "Report-032024.db")});
  app.Write("Record/Report-022024.db", std::string(4096, 'x'));  // damaged; April is missing
  AnalysisRun run;
  run.criteria = Criteria("DES", "[ ALL ]", kAllDestinations, "01/01/2024", "30/04/2024");
  Refresh_Analysis(run, {"ALL", {}}, Inputs());
  EXPECT_EQ(Users(run, 3), (std::vector<std::string>{"jan", "mar"}));
  ASSERT_EQ(run.sections.size(), 8u);
  // Both months called the same number, so their calls fall into one row with a count of 2. This
  // shows that sums run across months and that March was read after the failure.
  ASSERT_EQ(run.sections[2].rows.size(), 1u);
  EXPECT_EQ(run.sections[2].rows[0].figures.calls, 2);
  EXPECT_TRUE(run.table.Incomplete());
  // One notice for four months: only the damaged file is reported. The missing April adds neither
  // a notice nor an entry to what was left out.
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("Report-022024.db"), std::string::npos);
  ASSERT_EQ(run.table.left_out.size(), 1u);
  EXPECT_EQ(run.table.left_out[0].what, "Report-022024.db");

  // A missing month alone leaves the report complete.
  AnalysisRun april;
  april.criteria = Criteria("DES", "[ ALL ]", kAllDestinations, "01/04/2024", "30/04/2024");
  Refresh_Analysis(april, {"ALL", {}}, Inputs());
  EXPECT_FALSE(april.table.Incomplete());
}

TEST_F(AnalysisTest, WhatCannotBeLoadedMarksTheReportIncomplete) {
  Store({Entry({{test::fUser, "1"}}), Entry({{test::fUser, "2"}}), Entry({{test::fUser, "3"}}),
         Entry({{test::fUser, "long"}, {test::fDestype, "5"}})});
  AnalysisInputs in = Inputs();
  // Index 2 is class 3, here full after two calls. The third call is counted as left out and
  // loading goes on, since class 5 has a limit of its own and still gets its call.
  in.limits.lines_per_class[2] = 2;
  AnalysisRun full;
  full.criteria = Criteria("DES", "[ ALL ]", kAllDestinations);
  Refresh_Analysis(full, {"ALL", {}}, in);
  EXPECT_EQ(Users(full, 3), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Users(full, 5), (std::vector<std::string>{"long"}));
  EXPECT_TRUE(full.table.Incomplete());
  ASSERT_EQ(full.table.left_out.size(), 1u);
  EXPECT_EQ(full.table.left_out[0].what, "1 calls of [ Local ]");
  EXPECT_TRUE(app.Diag_Has("report", "analysis class [ Local ] full at 2 calls"));

  // A trunk title without a number in brackets gives the loader no value, so nothing is read. The
  // notice names the title; without it the empty report would look like a period without calls.
  AnalysisRun no_number;
  no_number.criteria = Criteria("TRK", "North", {"North"});
  Refresh_Analysis(no_number, {"ALL", {}}, Inputs());
  EXPECT_EQ(reads, 1);  // only the first run read
  EXPECT_TRUE(no_number.table.Incomplete());
  ASSERT_EQ(no_number.table.notices.size(), 1u);
  EXPECT_NE(no_number.table.notices[0].find("North"), std::string::npos);

  // January 2010 to January 2020 is 10 x 12 + 1 = 121 months. The plan stops at 120, so one month
  // is missing and the report has to say that it is incomplete.
  AnalysisRun long_range;
  long_range.criteria = Criteria("DES", "[ ALL ]", kAllDestinations, "01/01/2010", "31/01/2020");
  Refresh_Analysis(long_range, {"ALL", {}}, Inputs());
  EXPECT_EQ(long_range.plan.months.size(), 120u);
  EXPECT_TRUE(long_range.table.Incomplete());
}

// The selection of calls by group and mode, one table of calls for every case.
TEST_F(AnalysisTest, TheSelectionOfTheGroupAndModeChoosesTheCalls) {
  const std::string sales = "[ PABX ]\\[ Sales ]";
  // Four calls of class 3 that differ in what the selections test. "sales" and "moved" share User
  // 201, but the path of "moved" ends in 299; "east" sits in a department below Sales; "no trunk"
  // has an empty trunk. The dialled number serves as the name of the call, so the expected lists
  // can be read directly.
  Store({
      Entry({{test::fUser, "201"}, {test::fDialNumber, "sales"}, {fDepEnglish, sales + "\\< 201 >"},
             {fDepThai, "[ PABX ]\\[ Kai ]\\< 201 >"}, {test::fTrunk, "12"}, {fDestinationGroup, "1100"}}),
      Entry({{test::fUser, "202"}, {test::fDialNumber, "east"}, {fDepEnglish, sales + "\\[ East ]\\< 202 >"},
             {test::fTrunk, "North"}, {fDestinationGroup, "3001"}}),
      Entry({{test::fUser, "201"}, {test::fDialNumber, "moved"}, {fDepEnglish, "[ PABX ]\\< 299 >"},
             {test::fTrunk, "Northern"}, {fDestinationGroup, "3002"}}),
      Entry({{test::fUser, "203"}, {test::fDialNumber, "no trunk"}, {fDepEnglish, "[ PABX ]\\< 203 >"},
             {test::fTrunk, ""}, {fDestinationGroup, "9999"}}),
  });
  // The label, extension 201 and nine more numbers, 50 to 58, make exactly ten extensions. The
  // second list adds one more and so crosses the limit at which chunks are used.
  std::vector<std::string> ten = {"[ Some Extension ]", "< 201 > : Ann"};
  for (int i = 0; i < 9; ++i) ten.push_back("< 5" + std::to_string(i) + " > : x");
  std::vector<std::string> eleven = ten;
  eleven.push_back("< 60 > : y");
  struct Case {
    const char* name;
    std::string group, title;
    std::vector<std::string> entries;
    AnalyzeSelection selection;
    std::vector<std::string> counted;
    std::string language = "English";
  };
  // With ten extensions the number at the end of the department path decides, so "moved", whose
  // path ends in 299, is out. With eleven the User decides and it is in. In the trunk case the
  // list in the selection ends at its empty entry, so "North" behind it is not tested and "east"
  // is not counted. Trunk 12 finds "sales" and the name Northern finds "moved".
  const Case cases[] = {
      {"every department", "DEP", "[ All Department ]", {"[ All Department ]", sales}, {"ALL", {}},
       {"sales", "east", "moved", "no trunk"}},
      {"some departments: their own extensions only", "DEP", "[ Some Department ]",
       {"[ Some Department ]", sales, "[ PABX ]\\[ Other ]"}, {"SOME", {}}, {"sales"}},
      {"one department: not its sub-departments", "DEP", sales, {sales}, {"DEP", {}}, {"sales"}},
      {"the department path of the Thai windows", "DEP", "[ PABX ]\\[ Kai ]", {"[ PABX ]\\[ Kai ]"},
       {"DEP", {}}, {"sales"}, "Thai"},
      {"ten extensions test the department path", "EXT", "[ Some Extension ]", ten, {"SOME", {}}, {"sales"}},
      {"eleven extensions test the User", "EXT", "[ Some Extension ]", eleven, {"SOME", {}}, {"sales", "moved"}},
      {"one extension", "EXT", "< 202 > : Bo", {"< 202 > : Bo"}, {"EXT", {}}, {"east"}},
      {"a trunk by number or name, each whole, up to the first empty entry", "TRK", "[ Some Trunk ]",
       {"[ Some Trunk ]", "< 12 > : Northern"}, {"", {"< 12 > : Northern", "", "< 5 > : North"}},
       {"sales", "moved"}},
      {"an empty trunk matches no entry", "TRK", "[ Some Trunk ]", {"[ Some Trunk ]", "< 7 > : Seven"},
       {"", {"< 7 > : Seven"}}, {}},
      {"every destination", "DES", "[ ALL ]", {"[ ALL ]"}, {"ALL", {}}, {"sales", "east", "moved", "no trunk"}},
      {"another group counts nothing", "DIAL", "[ ALL ]", {"[ ALL ]"}, {"ALL", {}}, {}},
  };
  // Every case sums the same kept calls, so its selection alone decides.
  AnalysisRun all;
  all.criteria = Criteria("DES", "[ ALL ]", kAllDestinations);
  Load_Analysis_Calls(all, Inputs());
  ASSERT_EQ(all.class_calls[2].size(), 4u);
  for (const auto& c : cases) {
    AnalysisRun run;
    run.criteria = Criteria(c.group, c.title, c.entries);
    // Built by hand because this loop skips the load and copies the kept calls instead. Without
    // the chunks the case of eleven extensions would be summed like that of ten.
    run.ext_chunks = Analyze_Ext_Chunks_Of(run.criteria);
    run.class_calls = all.class_calls;
    AnalysisInputs in = Inputs();
    in.report.str_Language = c.language;
    EXPECT_EQ(Numbers(Sum_Analysis_Class(run, 3, c.selection, in)), c.counted) << c.name;
  }
}

// Checks how a destination title and its items pick calls by group code and, for overseas calls,
// by the prefix of the dialled number. The calls are put straight into the run, so neither store
// nor reader is involved.
TEST(AnalysisDestinations, TheTitleChoosesTypesAndCarriers) {
  struct Call {
    std::string number, group;
  };
  const std::vector<Call> calls = {
      {"053111", "1100"},     // local
      {"043111", "3001"},     // the exchange's own zone
      {"044111", "3002"},     // long distance
      {"00144111", "4001"},   // overseas through CAT
      {"01244111", "4001"},   // overseas without a carrier prefix
      {"154944111", "4002"},  // overseas through TT&T
      {"9", "9999"},
  };
  struct Case {
    std::string title;
    std::vector<std::string> items;
    std::vector<std::string> counted;
  };
  // Group 3001 is the current zone: it counts under "[ Local ]" and is refused under "[ Long Dx ]"
  // even when listed there. "[ Some Destination ]" with "[ Local ]" takes 9999 as well. Under a
  // carrier title both prefix and group must fit: 00144111 and 01244111 share group 4001 and
  // differ only in the prefix, and TT&T with 4001 finds nothing, since its one call has 4002.
  const Case cases[] = {
      {"[ Local ]", {"< 1100 > : City", "< 3001 > : Home"}, {"053111", "043111"}},
      {"[ Local ]", {"< 1100 > : City"}, {"053111"}},
      {"[ Long Dx ]", {"< 3001 > : Home", "< 3002 > : Far"}, {"044111"}},
      {"[ Some Destination ]", {"[ Local ]"}, {"053111", "043111", "9"}},
      {"[ Some Destination ]", {"[ Long Dx ]"}, {"044111"}},
      {"[ Over Sea ]", {"[ CAT - 001 ]"}, {"00144111"}},
      {"[ Over Sea ]", {"[ CAT - 001 ]", "[ OTHER - XXX ]"}, {"00144111", "01244111"}},
      {"[ CAT - 001 ]", {"< 4001 > : UK"}, {"00144111"}},
      {"[ OTHER - XXX ]", {"< 4001 > : UK"}, {"01244111"}},
      {"[ TT&T - 1549 ]", {"< 4002 > : US"}, {"154944111"}},
      {"[ TT&T - 1549 ]", {"< 4001 > : UK"}, {}},
      {"[ Nowhere ]", {"< 1100 > : City"}, {}},
  };
  for (const auto& c : cases) {
    AnalysisRun run;
    std::vector<std::string> entries = {c.title};
    entries.insert(entries.end(), c.items.begin(), c.items.end());
    run.criteria = Criteria("DES", c.title, entries);
    for (const auto& k : calls) {
      CallRow r;
      r.User = "201";
      r.Show = "1";
      r.DialNumber = k.number;
      r.DestinationGroup = k.group;
      // Every call gets the same class, so the title cannot be deciding by Destype; the group and
      // the dialled number make the difference.
      r.Destype = 3;
      run.class_calls[2].push_back(r);
    }
    AnalysisInputs in;
    in.report.str_Current_Zone = "3001";
    std::vector<std::string> got;
    for (const auto& row : Sum_Analysis_Class(run, 3, {"DES", {}}, in).rows) got.push_back(row.number);
    EXPECT_EQ(got, c.counted) << c.title << " " << c.items.front();
  }
}

TEST_F(AnalysisTest, TheReportWindowAndTheSpecialFiltersChooseTheCalls) {
  // Calls one second outside each end of the window, on its ends, and inside it, with the name
  // saying which. "cheap" and "free" are stored last although their times lie earlier than that of
  // "to", so the expected lists also prove the order by date and time.
  Store({
      Entry({{test::fDialNumber, "before"}, {test::fDate, "10/01/2024"}, {test::fLongTime, "12:59:59"}}),
      Entry({{test::fDialNumber, "from"}, {test::fDate, "10/01/2024"}, {test::fLongTime, "13:00:00"}}),
      Entry({{test::fDialNumber, "middle"}, {test::fDate, "11/01/2024"}, {test::fLongTime, "02:00:00"}}),
      Entry({{test::fDialNumber, "to"}, {test::fDate, "12/01/2024"}, {test::fLongTime, "14:00:00"}}),
      Entry({{test::fDialNumber, "after"}, {test::fDate, "12/01/2024"}, {test::fLongTime, "14:00:01"}}),
      Entry({{test::fDialNumber, "cheap"}, {test::fDate, "11/01/2024"}, {test::fTotal, "4.50"},
             {test::fLongMin, "1:31"}, {test::fLongTime, "23:00:00"}}),
      Entry({{test::fDialNumber, "free"}, {test::fDate, "11/01/2024"}, {test::fTotal, "-"},
             {test::fLongMin, "1:29"}, {test::fLongTime, "05:00:00"}}),
  });
  struct Case {
    const char* name;
    std::string start_date, start_time, end_date, end_time;
    std::string min_cost, min_time, period_start, period_end;  // empty: the box is not ticked
    std::vector<std::string> counted;
  };
  // The start time limits the first day only and the end time the last: on the middle day, 02:00
  // and 23:00 both pass a window from 13:00 to 14:00. Both ends are included. A total of "-"
  // counts as zero and passes a lowest cost of 0.00. A lowest time of "1.30" is 90 seconds, so
  // 1:31 passes and 1:29 does not; "2" is 120 seconds, which no call reaches. A time of day period
  // includes its end, so 05:00:00 passes.
  const Case cases[] = {
      {"first day from its time, last day up to its time", "10/01/2024", "13:00:00", "12/01/2024", "14:00:00",
       "", "", "", "", {"from", "middle", "free", "cheap", "to"}},
      {"one day between its two times", "10/01/2024", "12:59:59", "10/01/2024", "13:00:00", "", "", "", "",
       {"before", "from"}},
      {"a lowest cost of 0.00 lets every call pass", "11/01/2024", "00:00:00", "11/01/2024", "23:59:59", "0.00",
       "", "", "", {"middle", "free", "cheap"}},
      {"a lowest cost is an amount", "11/01/2024", "00:00:00", "11/01/2024", "23:59:59", "4", "", "", "",
       {"cheap"}},
      {"a lowest time is minutes and seconds", "11/01/2024", "00:00:00", "11/01/2024", "23:59:59", "", "1.30", "",
       "", {"cheap"}},
      {"a time without seconds is whole minutes", "11/01/2024", "00:00:00", "11/01/2024", "23:59:59", "", "2", "",
       "", {}},
      {"a time of day period", "11/01/2024", "00:00:00", "11/01/2024", "23:59:59", "", "", "01:00:00",
       "05:00:00", {"middle", "free"}},
      {"a period across midnight lets nothing pass", "11/01/2024", "00:00:00", "11/01/2024", "23:59:59", "", "",
       "22:00:00", "06:00:00", {}},
  };
  for (const auto& c : cases) {
    AnalysisRun run;
    run.criteria = Criteria("DES", "[ ALL ]", kAllDestinations, c.start_date, c.end_date);
    run.criteria.str_Report_Start_Time = c.start_time;
    run.criteria.str_Report_End_Time = c.end_time;
    // A filter is switched on by its own box and not by its value, so the box is set just where
    // the case gives a value. The values are then copied in either way, empty or not.
    if (!c.min_cost.empty()) run.criteria.str_Check_Min_Cost = "1";
    if (!c.min_time.empty()) run.criteria.str_Check_Min_Time = "1";
    if (!c.period_start.empty()) run.criteria.str_Check_Time_Period = "1";
    run.criteria.str_Min_Cost = c.min_cost;
    run.criteria.str_Min_Time = c.min_time;
    run.criteria.str_Time_Period_Start = c.period_start;
    run.criteria.str_Time_Period_End = c.period_end;
    Refresh_Analysis(run, {"ALL", {}}, Inputs());
    EXPECT_EQ(Numbers(run.sections[2]), c.counted) << c.name;
  }
}

TEST(AnalysisSums, EachNumberAndClassSumsItsCallsInFirstAppearanceOrder) {
  struct Call {
    std::string number, show, total;
    std::int64_t seconds;
  };
  // 12345 comes twice and contains 2345, which must still get a row of its own. Each repeated
  // number has one call shown as "1", connected, and one as "0", missed. The call to 999 has an
  // empty total and no length.
  const std::vector<Call> calls = {
      {"12345", "1", "1.005", 65}, {"2345", "0", "2.00", 30}, {" 12345 ", "0", "0.335", 5},
      {"999", "1", "", 0},          {"2345", "1", "0.10", 600},
  };
  AnalysisRun run;
  run.criteria = Criteria("DES", "[ ALL ]", kAllDestinations);
  // The same five calls go into class 3 and class 5. If sums were shared between classes, each row
  // would show doubled figures.
  for (int cls : {3, 5})
    for (const auto& k : calls) {
      CallRow r;
      r.User = "201";
      r.Show = k.show;
      r.DialNumber = Trim_Blanks(k.number);
      r.Total = Money_Of(k.total);
      r.LongMin = k.seconds;
      r.Destype = cls;
      run.class_calls[static_cast<std::size_t>(cls - 1)].push_back(r);
    }
  // Marks the calls as already loaded, so the refresh sums what was put in by hand. These inputs
  // have no reader that could fetch calls.
  run.loaded = true;
  AnalysisInputs in;
  in.ticked[2] = in.ticked[4] = true;
  Refresh_Analysis(run, {"ALL", {}}, in);
  ASSERT_EQ(run.sections.size(), 2u);
  for (const auto& s : run.sections) {
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[0].number, "12345");
    EXPECT_EQ(s.rows[1].number, "2345");
    EXPECT_EQ(s.rows[2].number, "999");
    for (const auto& r : s.rows) EXPECT_EQ(r.call_class, s.call_class);
    const ReportFigures& a = s.rows[0].figures;
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(a.connected, 1);
    EXPECT_EQ(a.missed, 1);
    // The expected cost is built by the same two steps, since the rounding happens at each
    // addition. Adding 1.005 and 0.335 first and rounding the sum once could give another amount.
    EXPECT_EQ(a.cost, Add_Cost_Rounded(Add_Cost_Rounded(Decimal(), Money_Of("1.005")), Money_Of("0.335")));
    // 65 + 5 = 70: the length of a missed call is added too.
    EXPECT_EQ(a.seconds, 70);
    const ReportFigures& b = s.rows[1].figures;
    EXPECT_EQ(b.calls, 2);
    EXPECT_EQ(b.cost, Decimal::From_Text("2.10"));
    EXPECT_EQ(b.seconds, 630);
    EXPECT_EQ(s.rows[2].figures.cost, Decimal());
  }
  // Sections follow the class number and exist for ticked classes only, so class 5 is the second
  // section here and not the fifth.
  EXPECT_EQ(run.sections[0].call_class, 3);
  EXPECT_EQ(run.sections[1].call_class, 5);
  EXPECT_FALSE(run.table.Incomplete());
}

TEST_F(AnalysisTest, NumbersPastTheKeyCapAreNotCountedAndTheReportSaysSo) {
  // In class 3 the numbers arrive as a, b, c, a, d. With room for two, a and b get rows, and c and
  // d are past the cap. The call to b in class 4 shows that each class counts its own numbers.
  Store({Entry({{test::fDialNumber, "a"}}), Entry({{test::fDialNumber, "b"}}), Entry({{test::fDialNumber, "c"}}),
         Entry({{test::fDialNumber, "a"}}), Entry({{test::fDialNumber, "d"}}),
         Entry({{test::fDialNumber, "b"}, {test::fDestype, "4"}})});
  AnalysisInputs in = Inputs();
  in.limits.keys_per_class = 2;
  AnalysisRun run;
  run.criteria = Criteria("DES", "[ ALL ]", kAllDestinations);
  Refresh_Analysis(run, {"ALL", {}}, in);
  const AnalyzeClassSums& local = run.sections[2];
  EXPECT_EQ(Numbers(local), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(local.rows[0].figures.calls, 2);  // a number with a row goes on counting
  // Counts calls, not numbers: here one call to c and one to d.
  EXPECT_EQ(local.calls_past_cap, 2u);
  EXPECT_EQ(run.sections[3].calls_past_cap, 0u);
  EXPECT_TRUE(run.table.Incomplete());
  ASSERT_EQ(run.table.notices.size(), 1u);
  EXPECT_NE(run.table.notices[0].find("[ Local ]"), std::string::npos);
  EXPECT_TRUE(app.Diag_Has("report", "analysis class [ Local ] reached 2 dialled numbers"));
  // Guards the default, which the low value set above hides from the rest of this test.
  EXPECT_EQ(AnalysisLimits{}.keys_per_class, 100000u);

  // The next refresh starts its notices afresh: one notice, not two.
  Refresh_Analysis(run, {"ALL", {}}, in);
  EXPECT_EQ(run.table.notices.size(), 1u);
  // What was left out is cleared along with the notices, so repeated refreshes do not pile up
  // entries.
  EXPECT_EQ(run.table.left_out.size(), 1u);
}

TEST_F(AnalysisTest, ARefreshSumsTheKeptCallsAgainWithoutReadingAMonthFile) {
  Store({Entry({{test::fDialNumber, "0811"}, {test::fDestype, "2"}}),
         Entry({{test::fDialNumber, "0812"}, {test::fDestype, "5"}}),
         Entry({{test::fDialNumber, "0821"}, {test::fDestype, "5"}})});
  AnalysisInputs in = Inputs();
  // Unticks every class that Inputs ticked; then class 5 alone is switched on.
  in.ticked = {};
  in.ticked[4] = true;
  AnalysisRun run;
  run.criteria = Criteria("DES", "[ ALL ]", kAllDestinations);
  Refresh_Analysis(run, {"ALL", {}}, in);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(run.sections.size(), 1u);
  EXPECT_EQ(Numbers(run.sections[0]), (std::vector<std::string>{"0812", "0821"}));

  // Calls stored since are not seen; a newly ticked class comes from memory.
  Store({Entry({{test::fDialNumber, "0899"}, {test::fDestype, "5"}})});
  in.ticked[1] = true;
  // No read was needed for class 2 because the first load kept the calls of every class, ticked or
  // not. Ticks only choose what is summed, and 0899, stored in between, is still absent.
  Refresh_Analysis(run, {"ALL", {}}, in);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(run.sections.size(), 2u);
  EXPECT_EQ(run.sections[0].call_class, 2);
  EXPECT_EQ(Numbers(run.sections[1]), (std::vector<std::string>{"0812", "0821"}));

  // While the find filter is on, every refresh reads again and finds.
  in.report.find_label = "Find";
  in.report.find.str_Find_In_DialNumber = "1";
  in.report.find.str_Find_Pattern_1 = "081";
  Refresh_Analysis(run, {"ALL", {}}, in);
  Refresh_Analysis(run, {"ALL", {}}, in);
  // One read from before and one for each of the two refreshes.
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(Numbers(run.sections[1]), (std::vector<std::string>{"0812"}));

  // The filter off again: everything kept is summed, nothing read.
  in.report.find_label = "  ";
  Refresh_Analysis(run, {"ALL", {}}, in);
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(Numbers(run.sections[1]), (std::vector<std::string>{"0812", "0821", "0899"}));

  // Another run's load leaves this run's calls alone.
  AnalysisRun other;
  other.criteria = Criteria("DES", "[ ALL ]", kAllDestinations, "01/02/2024", "29/02/2024");
  Refresh_Analysis(other, {"ALL", {}}, in);
  // The calls belong to the run and not to the inputs that both runs share. The other run's empty
  // February must not clear these three.
  EXPECT_EQ(run.class_calls[4].size(), 3u);
}

}  // namespace
}  // namespace ovira
