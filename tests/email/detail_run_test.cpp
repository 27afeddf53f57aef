// A Detail schedule's run: its period from the clock, its columns from the
// live list's layout in both Form.ini forms and both languages, and its rows
// and file names, which keep each item's key and never take the item's text.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/email/detail_run.h"
#include "platform/clock.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The cases write a schedule section, set a fixed clock and check what Prepare_Detail_Run makes of
// them: the period and its month files, the columns, the rows with their file names, or a failure
// text. The functions for empty periods, month files, file names and columns are also called
// directly. The inputs hold the clock and the layout by pointer, so a change to either reaches the
// next run without further setup. Schedule has to be called before the run it is meant for, as the
// file holds one section at a time.
LocalDateTime Day(int d, int m, int y) { return LocalDateTime{y, m, d, 9, 30, 0}; }

class DetailRunTest : public ::testing::Test {
 protected:
  test::TempApp app;
  FixedClock clock{Day(10, 3, 2025)};
  DetailRunInputs inputs;
  ListColumnLayout layout;

  void SetUp() override {
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    ASSERT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), layout));
    inputs.schedule_file = app / "Setting/Schedule.ini";
    inputs.clock = &clock;
    inputs.layout = &layout;
  }
  // Type and Report are fixed, and the keys are added as they stand, so each key line has to bring
  // its own line end.
  void Schedule(int n, const std::string& keys) {
    app.Write("Setting/Schedule.ini", "[Schedule-" + std::to_string(n) + "]\r\nType=Detail\r\nReport=Ext\r\n" + keys);
  }
  // The arguments are days of the month alone; the month and year come from the day of the run.
  // The times cover whole days.
  static std::string Customer(const char* s, const char* e) {
    return std::string("DateTime=Customer\r\nStartDate=") + s + "\r\nStartTime=00:00:00\r\nEndDate=" + e +
           "\r\nEndTime=23:59:59\r\n";
  }
};

// The period ends on the latest end day already past and starts in the month before that. On 25/03
// the 25th is not yet past, so the end is 25/02; on 27/03 it is 25/03. A start day below the end
// day changes nothing: 5 to 9 on 03/01/2025 runs from 05/11/2024 to 09/12/2024. The day is not
// fitted to the month, so 31 gives 31/02/2025, which as a date number still lies after the 28th.
TEST_F(DetailRunTest, CustomerPeriodFromTheDayOfTheRun) {
  struct Case {
    LocalDateTime today;
    const char *s, *e;
    const char *start, *end;
    std::vector<std::string> months;
  } cases[] = {
      {Day(20, 3, 2025), "26", "25", "26/01/2025", "25/02/2025", {"Report-012025.db", "Report-022025.db"}},
      {Day(25, 3, 2025), "26", "25", "26/01/2025", "25/02/2025", {"Report-012025.db", "Report-022025.db"}},
      {Day(27, 3, 2025), "26", "25", "26/02/2025", "25/03/2025", {"Report-022025.db", "Report-032025.db"}},
      {Day(10, 1, 2025), "1", "31", "01/11/2024", "31/12/2024", {"Report-112024.db", "Report-122024.db"}},
      {Day(20, 3, 2025), "1", "31", "01/01/2025", "31/02/2025", {"Report-012025.db", "Report-022025.db"}},
      {Day(3, 1, 2025), "5", "9", "05/11/2024", "09/12/2024", {"Report-112024.db", "Report-122024.db"}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.s) + "-" + c.e + " on " + std::to_string(c.today.day) + "/" +
                             std::to_string(c.today.month);
    clock.Set(c.today);
    Schedule(4, Customer(c.s, c.e) + "AFile=TXT\r\nItem-1=< 101 >\r\n");
    const DetailRun run = Prepare_Detail_Run(4, "TXT", false, inputs);
    ASSERT_TRUE(run.failure.empty()) << what << ": " << run.failure;
    // This has to stop the test when it fails, because the next lines dereference the period.
    ASSERT_TRUE(run.period.customer) << what;
    EXPECT_EQ(run.period.customer->start_date, c.start) << what;
    EXPECT_EQ(run.period.customer->end_date, c.end) << what;
    std::vector<std::string> months;
    for (const MonthSlice& m : run.months) months.push_back(m.month_file);
    EXPECT_EQ(months, c.months) << what;
  }
  // An Auto run reads the whole month before the run's.
  clock.Set(Day(15, 1, 2025));
  Schedule(4, "DateTime=Auto\r\nItem-1=< 101 >\r\n");
  const DetailRun run = Prepare_Detail_Run(4, "CSV", false, inputs);
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  // A run in January goes back over the turn of the year, so 15/01/2025 reads 122024.
  EXPECT_EQ(run.period.auto_month, "122024");
  ASSERT_EQ(run.months.size(), 1u);
  EXPECT_EQ(run.months[0].month_file, "Report-122024.db");
  // The bounds 0 and 99999999 lie outside every date written as yyyymmdd, so they cut off no day
  // of the month.
  EXPECT_EQ(run.months[0].first_date, 0);
  EXPECT_EQ(run.months[0].last_date, 99999999);
}

// The month files of a Customer period, from the start month to the end
// month, at most 120; a period that ends before it starts holds nothing.
TEST(DetailMonths, MonthFilesOfAPeriodAndPeriodsThatHoldNothing) {
  struct Case {
    CustomerPeriod period;
    bool empty;
    std::vector<std::string> first_and_last;  // of the month files
    std::size_t count;
  } cases[] = {
      {{"26/01/2025", "00:00:00", "25/02/2025", "23:59:59"}, false, {"Report-012025.db", "Report-022025.db"}, 2},
      {{"15/12/2024", "00:00:00", "10/01/2025", "23:59:59"}, false, {"Report-122024.db", "Report-012025.db"}, 2},
      {{"05/03/2025", "08:00:00", "05/03/2025", "18:00:00"}, false, {"Report-032025.db", "Report-032025.db"}, 1},
      {{"01/01/2010", "00:00:00", "31/12/2024", "23:59:59"}, false, {"Report-012010.db", "Report-122019.db"}, 120},
      {{"10/03/2025", "00:00:00", "05/03/2025", "23:59:59"}, true, {}, 0},
      {{"05/03/2025", "18:00:00", "05/03/2025", "08:00:00"}, true, {}, 0},
      {{"01/03/2025", "00:00:00", "28/02/2025", "23:59:59"}, true, {}, 0},
  };
  // The dates are compared as dates, and the times decide when the day is the same: 18:00 to 08:00
  // on 05/03/2025 holds nothing. The period from 2010 to 2024 covers 180 months; the limit of 120
  // counts from its start, so the list stops at December 2019.
  for (const Case& c : cases) {
    const std::string what = c.period.start_date + " " + c.period.start_time + " - " + c.period.end_date;
    EXPECT_EQ(Detail_Period_Is_Empty(c.period), c.empty) << what;
    if (c.empty) continue;
    const std::vector<std::string> files = Customer_Month_Files(c.period);
    // The count is asserted first, since front and back need at least one file.
    ASSERT_EQ(files.size(), c.count) << what;
    EXPECT_EQ((std::vector<std::string>{files.front(), files.back()}), c.first_and_last) << what;
  }
}

// Such schedules are logged as failed by the queue and nothing is built.
TEST_F(DetailRunTest, AScheduleThatCannotBeBuiltSaysWhy) {
  struct Case {
    const char* what;
    std::string keys;
    const char* file_type;
  } cases[] = {
      {"start day not a number", Customer("2x", "25"), "TXT"},
      {"three-digit end day", Customer("26", "125"), "TXT"},
      {"empty start day", Customer("", "25"), "TXT"},
      {"time not hh:mm:ss",
       "DateTime=Customer\r\nStartDate=26\r\nStartTime=8:00\r\nEndDate=25\r\nEndTime=23:59:59\r\n", "TXT"},
      {"period kind in lower case", "DateTime=auto\r\n", "TXT"},
      {"no period kind", "", "CSV"},
      {"unknown file type", "DateTime=Auto\r\n", "PDF"},
      {"file type in lower case", "DateTime=Auto\r\n", "xls"},
  };
  for (const Case& c : cases) {
    // Every schedule here has an item, so the empty rows checked below come from the failure and
    // not from a schedule that has none.
    Schedule(7, c.keys + "Item-1=< 101 >\r\n");
    const DetailRun run = Prepare_Detail_Run(7, c.file_type, false, inputs);
    EXPECT_FALSE(run.failure.empty()) << c.what;
    // The text has to name the schedule, so that a reader of the log can tell which one failed.
    EXPECT_NE(run.failure.find("schedule 7"), std::string::npos) << c.what;
    EXPECT_TRUE(run.items.empty()) << c.what;
  }
}

TEST_F(DetailRunTest, RowsKeepTheirItemKeysAndNamesComeFromNumbersAlone) {
  // Item-4 is empty and takes no row, and the blanks around Item-1 are trimmed. Rows are numbered
  // without gaps in the order of the keys as numbers, so keys 1, 3, 9 and 10 become files 1 to 4,
  // and Item-10 follows Item-9.
  Schedule(4, "DateTime=Auto\r\nItem-1= [ Sales ] \r\nItem-3=[ Stock ]\r\nItem-4=\r\nItem-9=../../etc/passwd\r\n"
              "Item-10=a/b \"quoted\" แผนก\\..\\x\r\n");
  const DetailRun run = Prepare_Detail_Run(4, "TXT", false, inputs);
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  struct Row {
    int key;
    const char* text;
    const char* file;
  } want[] = {{1, "[ Sales ]", "Detail-Item-Sch4-1.txt"},
              {3, "[ Stock ]", "Detail-Item-Sch4-2.txt"},
              {9, "../../etc/passwd", "Detail-Item-Sch4-3.txt"},
              {10, "a/b \"quoted\" แผนก\\..\\x", "Detail-Item-Sch4-4.txt"}};
  // The size is asserted before the loop indexes the items by the length of the expected table.
  ASSERT_EQ(run.items.size(), std::size(want));
  for (std::size_t r = 0; r < std::size(want); ++r) {
    EXPECT_EQ(run.items[r].key, want[r].key) << r;
    EXPECT_EQ(run.items[r].text, want[r].text) << r;
    EXPECT_EQ(run.items[r].file_name, want[r].file) << r;
    // Each name a run makes has to pass the check that refuses paths. Slashes and dots in an
    // item's text stay in the text and do not reach the name.
    EXPECT_TRUE(Detail_File_Path(app.path(), run.items[r].file_name)) << r;
  }

  Schedule(5, "DateTime=Auto\r\n");
  EXPECT_TRUE(Prepare_Detail_Run(5, "TXT", false, inputs).items.empty()) << "a schedule without items has no rows";
}

TEST(DetailFileNames, ScheduleAndRowNumbersWithTheFileTypesExtension) {
  EXPECT_EQ(Detail_Item_File_Name(12, 1, "TXT"), "Detail-Item-Sch12-1.txt");
  EXPECT_EQ(Detail_Item_File_Name(12, 2, "CSV"), "Detail-Item-Sch12-2.csv");
  EXPECT_EQ(Detail_Item_File_Name(12, 2, "XLS"), "Detail-Item-Sch12-2.xlsx");
  EXPECT_EQ(Detail_Item_File_Name(7, 3, "CSV"), "Detail-Item-Sch7-3.csv");
  // File types are matched with their letter case. An unknown one gives an empty name, which
  // Detail_File_Path refuses.
  EXPECT_EQ(Detail_Item_File_Name(12, 1, "txt"), "");

  const fs::path folder = "/srv/ovira";
  EXPECT_EQ(Detail_File_Path(folder, "Detail-Item-Sch12-1.xlsx"), folder / "Detail-Item-Sch12-1.xlsx");
  // A name is refused when it is empty, holds a slash or a backslash, or holds two dots in a row,
  // even in the middle as in x..txt. Joining would not be enough by itself: with std::filesystem,
  // a folder joined with an absolute path gives the absolute path alone.
  for (const char* name : {"", "..", "../Detail-Item-Sch1-1.txt", "Setting/Schedule.ini", "/etc/passwd",
                           "a\\b.txt", "x..txt"})
    EXPECT_FALSE(Detail_File_Path(folder, name)) << name;
}

// The 20 flags of a layout in the first-run form of Form.ini ("Show",
// "Size" and "[Serial]" headers, one bare value a line).
std::string First_Run_Form_Text(const ListColumnLayout& l) {
  // The arrays have 21 entries and are used from 1, so index 0 is not written. The field numbers
  // are what goes under the Serial header.
  std::string s = "Show\n";
  for (int i = 1; i <= 20; ++i) s += l.int_List_Column_Show[static_cast<std::size_t>(i)] + "\n";
  s += "Size\n";
  for (int i = 1; i <= 20; ++i) s += l.int_List_Column_Size[static_cast<std::size_t>(i)] + "\n";
  s += "[Serial]\n";
  for (int i = 1; i <= 20; ++i) s += l.int_List_Column_Field[static_cast<std::size_t>(i)] + "\n";
  return s;
}

TEST_F(DetailRunTest, ColumnsFollowTheLayoutInBothFormsAndLanguages) {
  using Edit = std::function<void(ListColumnLayout&)>;
  // Makes an edit to be run later on a copy of the layout. The pointer to member picks which of
  // the three arrays it changes, and everything is captured by value, so the edit does not depend
  // on this call's arguments still being there.
  auto set = [](std::array<std::string, 21> ListColumnLayout::*block, int at, const char* value) -> Edit {
    return [=](ListColumnLayout& l) { (l.*block)[static_cast<std::size_t>(at)] = value; };
  };
  constexpr auto show = &ListColumnLayout::int_List_Column_Show;
  constexpr auto size = &ListColumnLayout::int_List_Column_Size;
  constexpr auto field = &ListColumnLayout::int_List_Column_Field;
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    // The total is the position of the Total column among the shown ones, counted from 1. Without
    // such a column it falls to the last shown one, as in 10 of 10, and with nothing shown it is
    // 0.
    int count, total;
  } cases[] = {
      // Shown by default: fields 3, 4, 5, 9, 11, 12, 14, 15, 16, 17, 18.
      {"the default layout", {}, 11, 9},
      {"the total as the fifth shown column", {set(show, 2, "1"), set(field, 6, "16"), set(field, 16, "6")}, 12, 5},
      {"no column titled Total", {set(show, 16, "0")}, 10, 10},
      {"the first column hidden", {set(show, 1, "0")}, 11, 9},
      {"the first column shows the total", {set(field, 1, "16")}, 11, 9},
      {"two columns show the total: the last counts", {set(field, 2, "16")}, 12, 10},
      {"a zero width hides a column", {set(size, 3, "0")}, 10, 8},
      {"every column hidden",
       {[](ListColumnLayout& l) {
         for (int i = 1; i <= 20; ++i) l.int_List_Column_Show[static_cast<std::size_t>(i)] = "0";
       }},
       0, 0},
  };
  // The show flag belongs to the field and not to the place. With field 16 put in column 6, flag
  // 16 still shows it; fields 2, 3, 4 and 5 stand before it, so the total is fifth.
  for (const Case& c : cases) {
    ListColumnLayout edited = layout;
    for (const Edit& e : c.edits) e(edited);
    // Each edited layout is written in both forms and read back, so the columns are checked on
    // what the reader returns and the two forms have to agree.
    for (const std::string& text : {First_Run_Form_Text(edited), Form_Layout_File_Text(edited)}) {
      ListColumnLayout read;
      ASSERT_TRUE(Read_Form_Layout_Text(text, read)) << c.what;
      for (const char* language : {"English", "Thai"}) {
        const DetailColumns cols = Detail_Columns(read, language);
        EXPECT_EQ(cols.count, c.count) << c.what << ", " << language;
        EXPECT_EQ(cols.total, c.total) << c.what << ", " << language;
        // The first column stays out of the shown ones even when it is given the total's field,
        // which is why that case still counts 11 columns with the total ninth.
        EXPECT_FALSE(cols.shown[1]) << c.what;
      }
    }
  }
}

TEST_F(DetailRunTest, ColumnsComeFromTheHeldLayoutAndAShortFormIniGivesTheDefault) {
  Schedule(4, "DateTime=Auto\r\nItem-1=< 101 >\r\n");
  app.Write("Setting/Form.ini", "Show\n1\n0\n");  // short

  // The layout the program holds wins over the file.
  layout.int_List_Column_Show[16] = "0";
  // Ten columns prove that the held layout was used, because the short file would have led to the
  // default's 11.
  EXPECT_EQ(Prepare_Detail_Run(4, "TXT", true, inputs).columns.count, 10);
  EXPECT_EQ(app.Read("Setting/Form.ini"), "Show\n1\n0\n") << "the file is left alone";

  // Without a held layout, the short file is replaced by the default one.
  const ListColumnLayout unread;
  // A layout that was never read counts as none held, the same as a null pointer. The cast gives
  // both entries one type, which the braced list needs.
  for (const ListColumnLayout* held : {static_cast<const ListColumnLayout*>(nullptr), &unread}) {
    // Written again in each round, because the run before has replaced it with the default text.
    app.Write("Setting/Form.ini", "Show\n1\n0\n");
    inputs.layout = held;
    const DetailRun run = Prepare_Detail_Run(4, "TXT", true, inputs);
    EXPECT_EQ(run.columns.count, 11);
    EXPECT_EQ(run.columns.total, 9);
    // The default has to reach the disk as well, not only the columns of this run.
    EXPECT_EQ(app.Read("Setting/Form.ini"), Default_Form_Ini());
  }
  fs::remove(app / "Setting/Form.ini");
  inputs.layout = nullptr;
  EXPECT_EQ(Prepare_Detail_Run(4, "TXT", false, inputs).columns.total, 9) << "a missing file: the default";
}

}  // namespace
}  // namespace ovira
