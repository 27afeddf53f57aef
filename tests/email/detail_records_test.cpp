// The calls of a Detail run, loaded from fixture months written through the
// call store: the period's bounds to the second, the counted calls of the
// classes 1 to 8 sorted into their lists, clean one-line values, a damaged
// month passed over while the next is read, and the cap of a class.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/email/detail_records.h"
#include "main/email/summary_schedule_build.h"
#include "main/store/call_store.h"
#include "store/store_entries.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::Entry_Of;
using test::fDate;
using test::fDestype;
using test::fLongTime;
using test::fShow;
using test::fUser;

// Each case stores calls in month files in a temporary folder, turns a period into month slices
// with Schedule_Month_Slices and reads them back with Load_Detail_Records, so storing, slicing and
// loading are tested as one path. Call builds an entry from a user, date, time and month file
// name, and Users lists the users of one class, which serve as the calls' names in the
// comparisons. The folders have to exist before anything is stored. A call given no class of its
// own is expected in class 3.
class DetailRecordsTest : public ::testing::Test {
 protected:
  test::TempApp app;
  SummaryBuildSwitches switches;

  void SetUp() override {
    app.Make_Folder("Record");
    app.Make_Folder("Temp");
    switches.bMaster = false;  // the month files alone
  }
  // A failed ASSERT leaves only this helper, which has to return void for it; the case that called
  // it goes on.
  void Store(const std::vector<std::string>& entries) {
    ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  }
  static std::string Call(const char* user, const char* date, const char* time, const char* file,
                          std::vector<std::pair<int, std::string>> more = {}) {
    // The list was taken by value, so putting the fixed fields in front leaves the caller's list
    // alone.
    more.insert(more.begin(), {{fUser, user}, {fDate, date}, {fLongTime, time}});
    return Entry_Of(more, file);
  }
  // The lists are indexed by the class number itself, so class 3 is index 3 and index 0 belongs to
  // no class. The order of the list is kept, which lets the cases check it.
  static std::vector<std::string> Users(const DetailRecords& r, int c) {
    std::vector<std::string> users;
    for (const CallRow& row : r.by_class[static_cast<std::size_t>(c)]) users.push_back(row.User);
    return users;
  }
};

TEST_F(DetailRecordsTest, ACustomerPeriodHoldsBothEndsToTheSecond) {
  const char* mar = "Report-032024.db";
  // The calls are stored out of time order, yet are expected back by date and time. One second
  // decides at each end: 08:00:00 is in and 07:59:59 out, 17:30:00 is in and 17:30:01 out.
  Store({Call("in-first", "01/03/2024", "08:00:00", mar), Call("out-before", "01/03/2024", "07:59:59", mar),
         Call("in-last", "31/03/2024", "17:30:00", mar), Call("out-after", "31/03/2024", "17:30:01", mar),
         Call("in-middle", "15/03/2024", "09:30:15", mar)});
  const CustomerPeriod period{"01/03/2024", "08:00:00", "31/03/2024", "17:30:00"};
  const DetailRecords r = Load_Detail_Records(Schedule_Month_Slices(period, ""));
  EXPECT_EQ(Users(r, 3), (std::vector<std::string>{"in-first", "in-middle", "in-last"}));
  const CallRow& middle = r.by_class[3][1];
  // Dates and times become numbers that sort in time order: 2024 * 10000 + 3 * 100 + 15 is
  // 20240315, and 9 * 10000 + 30 * 100 + 15 is 93015.
  EXPECT_EQ(middle.Date, 20240315);
  EXPECT_EQ(middle.LongTime, 93015);
  EXPECT_TRUE(r.read.Complete());
}

TEST_F(DetailRecordsTest, CountedCallsOfTheClassesOneToEightGoToTheirLists) {
  const char* jan = "Report-012024.db";
  struct Case {
    const char* user;
    const char* show;
    const char* destype;
    int into;  // 0: left out
  } cases[] = {
      {"internal", "1", "1", 1}, {"incoming", "1", "2", 2}, {"local", "1", "3", 3},  {"mobile", "1", "4", 4},
      {"long", "1", "5", 5},     {"abroad", "1", "6", 6},   {"tie", "1", "7", 7},    {"telnet", "1", "8", 8},
      {"show-2", "2", "3", 3},   {"missed", "0", "3", 0},   {"no-show", "x", "3", 0}, {"class-9", "1", "9", 0},
      {"no-class", "1", "", 0},  {"text-class", "1", "a", 0},
  };
  std::vector<std::string> entries;
  // Starting at 10 keeps the minute at two digits for all 14 calls, 10 to 23. The times rise in
  // table order, so the expected lists can be built by walking the table: class 3 is local, then
  // show-2.
  int minute = 10;
  for (const Case& c : cases)
    entries.push_back(Call(c.user, "05/01/2024", ("10:" + std::to_string(minute++) + ":00").c_str(), jan,
                           {{fShow, c.show}, {fDestype, c.destype}}));
  Store(entries);
  const DetailRecords r = Load_Detail_Records(Schedule_Month_Slices(std::nullopt, "012024"));
  // Class 0 is checked as well and has to be empty: calls that are left out must not gather there.
  for (int c = 0; c <= kDetailClasses; ++c) {
    std::vector<std::string> want;
    for (const Case& k : cases)
      if (k.into == c && c != 0) want.push_back(k.user);
    EXPECT_EQ(Users(r, c), want) << "class " << c;
  }
}

TEST_F(DetailRecordsTest, TextValuesLoseLineBreaksAndSurroundingBlanks) {
  Store({Call("201", "05/01/2024", "10:00:00", "Report-012024.db")});
  {
    // Values holding line breaks and blanks, as an older store or a hand
    // edit leaves them.
    SQLite::Database db((app / "Record/Report-012024.db").string(), SQLite::OPEN_READWRITE);
    // There is no WHERE, which works because the month holds a single call.
    SQLite::Statement q(db, "UPDATE Data SET NameThai = ?, Trunk = ?, NameEnglish = ?");
    q.bind(1, " สมชาย\r\nใจดี\n");
    q.bind(2, "Line\r7");
    q.bind(3, "  Desk  ");
    q.exec();
  }
  // The block above has closed its database by now, so the loader opens a file nobody else holds.
  const DetailRecords r = Load_Detail_Records(Schedule_Month_Slices(std::nullopt, "012024"));
  ASSERT_EQ(r.by_class[3].size(), 1u);
  const CallRow& row = r.by_class[3][0];
  // Line breaks are taken out, not turned into blanks, so the two halves of the name join.
  EXPECT_EQ(row.NameThai, "สมชายใจดี");
  EXPECT_EQ(row.Trunk, "Line7");
  EXPECT_EQ(row.NameEnglish, "Desk");
}

TEST_F(DetailRecordsTest, ADamagedMonthIsNamedAndLoggedWhileTheNextIsRead) {
  // These 4096 bytes of x are no SQLite database. The period below runs from January into
  // February, so this file is the first of the two to be read.
  app.Write("Record/Report-012025.db", std::string(4096, 'x'));
  Store({Call("feb", "10/02/2025", "10:00:00", "Report-022025.db")});
  const CustomerPeriod period{"26/01/2025", "00:00:00", "25/02/2025", "23:59:59"};
  const DetailRecords r = Load_Detail_Records(Schedule_Month_Slices(period, ""));
  EXPECT_EQ(Users(r, 3), (std::vector<std::string>{"feb"}));
  ASSERT_EQ(r.read.failed.size(), 1u);
  EXPECT_EQ(r.read.failed[0].month_file, "Report-012025.db");
  EXPECT_TRUE(app.Diag_Has("report", "Report-012025.db"));

  // A month without a file simply has no calls.
  fs::remove(app / "Record/Report-012025.db");
  const DetailRecords again = Load_Detail_Records(Schedule_Month_Slices(period, ""));
  EXPECT_EQ(Users(again, 3), (std::vector<std::string>{"feb"}));
  EXPECT_TRUE(again.read.failed.empty());
}

TEST_F(DetailRecordsTest, PastItsCapAClassKeepsNoMoreCallsAndSaysSo) {
  Store({Call("a", "05/01/2024", "10:00:00", "Report-012024.db"),
         Call("b", "05/01/2024", "10:01:00", "Report-012024.db"),
         Call("c", "05/01/2024", "10:02:00", "Report-012024.db"),
         Call("m", "05/01/2024", "10:03:00", "Report-012024.db", {{fDestype, "4"}})});
  DetailClassCaps caps = kDetailClassCaps;
  // Caps are held per class. With class 3 cut to 2, its third call is dropped and counted, while
  // the class 4 call, though later than all of them, is still kept.
  caps[3] = 2;
  const DetailRecords r = Load_Detail_Records(Schedule_Month_Slices(std::nullopt, "012024"), {}, caps);
  EXPECT_EQ(Users(r, 3), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.dropped[3], 1u);
  EXPECT_EQ(Users(r, 4), (std::vector<std::string>{"m"}));
  EXPECT_EQ(r.dropped[4], 0u);
  EXPECT_TRUE(app.Diag_Has("mail", "1 calls of class 3 left out past its 2 calls"));
}

}  // namespace
}  // namespace ovira
