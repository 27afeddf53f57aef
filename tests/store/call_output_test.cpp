#include "main/store/call_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../store/store_fixture.h"
#include "main/store/database.h"
#include "shared/text.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// A rated call as the charge leaves it.
CurrentCall Rated_Call(const std::string& date = "31/01/2024") {
  CurrentCall c;
  c.int_Call_Show = 1;
  c.str_Call_User = "201";
  c.str_Call_DialNumber = "021234567";
  c.str_Call_Date = date;
  c.str_Call_LongTime = "08:05:09";
  c.str_Call_Time = " 08:05 ";
  c.str_Call_Extension = "201";
  c.str_Call_Trunk = "701";
  c.CurrentTrunkRecord[2] = "Line 1";
  c.str_Call_LongMin = "1:05";
  c.str_Call_Min = "2";
  c.str_Call_Charge = "3.00";
  c.str_Call_Rate = "-";
  c.str_Call_Total = "3.00";
  c.str_Call_Destination = "Bangkok";
  c.str_Call_DestinationGroup = "3001";
  c.str_Call_Department = "[ PABX ]\\Sales\\< 201 >";
  c.str_Call_Destype = "3";
  c.str_Call_DialCode = "";
  c.str_Call_Raw_Line = "  raw record 1  ";
  c.str_Call_Report_File = "Report-122026.db";
  c.str_Call_Log_File = "DATA-122026.TXT";
  return c;
}

class CallOutput : public ::testing::Test {
 protected:
  CallOutput() {
    site.str_Current_Site = "1";
    site.str_Current_Data_Prefix = "DATA-";
  }
  CallOutputInputs Inputs(std::string_view pabx = "Avaya Format-hmmss") {
    return CallOutputInputs{site, pabx, lists, switches, intake_mode, deferred_action};
  }
  void Queue(CurrentCall& call, std::string_view pabx = "Avaya Format-hmmss") {
    Queue_Call_Record(call, state, pending, Inputs(pabx));
  }
  // The archive as the journal's next write leaves it: the lines of a tick
  // wait in memory until then.
  std::string Archive(const std::string& name) {
    Sync_Pending_Journal(pending);
    return app.Read("Record/" + name);
  }

  test::TempApp app;
  CurrentSite site;
  NumberLists lists;
  SummaryBuildSwitches switches;
  CallOutputState state;
  std::string intake_mode = "New";
  std::string deferred_action = "First";
  PendingQueue pending;
  std::vector<std::string>& queue = pending.entries;
};

TEST_F(CallOutput, LineHoldsTheCallsValuesInTableOrder) {
  struct Case {
    const char* name;
    const char* site;
    const char* dial;
    const char* port_name;
    const char* space;        // Space in the line
    const char* dial_out;     // DialNumber in the line and the call
    const char* trunk_out;
  };
  const Case cases[] = {
      {"site 1 stores an empty Space", "1", "021234567", "Line 1", "", "021234567", "Line 1"},
      {"site 3 stores 3", "3", "021234567", "Line 1", "3", "021234567", "Line 1"},
      {"no dialled number", "1", "", "Line 1", "", "-", "Line 1"},
      {"blank dialled number", "1", "   ", "Line 1", "", "-", "Line 1"},
      {"trunk without a port name", "1", "1", "  ", "", "1", "701"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    site.str_Current_Site = c.site;
    CurrentCall call = Rated_Call();
    call.str_Call_DialNumber = c.dial;
    call.CurrentTrunkRecord[2] = c.port_name;
    queue.clear();
    pending.journaled.clear();
    Queue(call);
    ASSERT_EQ(queue.size(), 1u);
    const auto pieces = Split_Text(queue[0], "|");
    ASSERT_EQ(pieces.size(), 33u) << "file, 31 values, the empty text after the last |";
    EXPECT_EQ(pieces[0], "Report-012024.db");
    EXPECT_EQ(pieces[1], "1");
    EXPECT_EQ(pieces[2], c.space);
    EXPECT_EQ(pieces[4], c.dial_out);
    EXPECT_EQ(call.str_Call_DialNumber, c.dial_out);
    EXPECT_EQ(pieces[7], "08:05") << "time trimmed";
    EXPECT_EQ(pieces[12], c.trunk_out);
    EXPECT_EQ(pieces[22], "3");
    EXPECT_EQ(pieces[31], "") << "DialCode, empty";
    EXPECT_EQ(pieces[32], "");
    EXPECT_EQ(state.out.int_Out_Destype, 3);
  }
}

// A "|" inside a value cannot move the values after it.
TEST_F(CallOutput, BarInsideAValueBecomesSlash) {
  CurrentCall call = Rated_Call();
  call.str_Call_NameEnglish = "Smith | Jones";
  call.str_Call_Department = "[ PABX ]\\A|B\\< 201 >";
  call.str_Call_DialCode = "9|";
  Queue(call);
  const auto pieces = Split_Text(queue[0], "|");
  ASSERT_EQ(pieces.size(), 33u);
  EXPECT_EQ(pieces[21], "[ PABX ]\\A/B\\< 201 >");
  EXPECT_EQ(pieces[30], "Smith / Jones");
  EXPECT_EQ(pieces[31], "9/");
}

TEST_F(CallOutput, LineBreaksLeaveTheEntryButNotTheOutputRecord) {
  CurrentCall call = Rated_Call();
  call.str_Call_Destination = "Bang\r\nkok";
  Queue(call);
  EXPECT_EQ(Split_Text(queue[0], "|")[19], "Bangkok");
  EXPECT_EQ(state.out.str_Out_Destination, "Bang\r\nkok");
}

// Wherever a bar or a line break stands in a value, the entry keeps every
// other character in order: a bar becomes "/", a CR or LF goes.
TEST(CallOutputText, BarsAndLineBreaksWhereverTheyStand) {
  const struct {
    const char* value;
    const char* in_line;   // the value as the line holds it
    const char* in_entry;  // the line's value as the entry holds it
  } cases[] = {
      {"", "", ""},
      {"|", "/", "/"},
      {"||a||", "//a//", "//a//"},
      {"|Bangkok", "/Bangkok", "/Bangkok"},
      {"Bangkok|", "Bangkok/", "Bangkok/"},
      {"\r\n", "\r\n", ""},
      {"\rBang\nkok\r\n", "\rBang\nkok\r\n", "Bangkok"},
      {"a\r\n|\r\nb", "a\r\n/\r\nb", "a/b"},
      {"\n\n\n", "\n\n\n", ""},
  };
  for (const auto& c : cases) {
    CurrentCall call;
    CallOutputRecord out;
    out.str_Out_Destination = c.value;
    const std::string line = Call_Record_Line(call, out);
    // Destination is the 19th of the 31 values; all others are empty but Show.
    const std::string before = "0" + std::string(18, '|');
    const std::string after = std::string(13, '|');
    EXPECT_EQ(line, before + c.in_line + after) << c.value;
    EXPECT_EQ(Pending_Queue_Entry("Report-012024.db", line), "Report-012024.db|" + before + c.in_entry + after)
        << c.value;
  }
  EXPECT_EQ(Pending_Queue_Entry("Report-\r012024.db\n", "\r\n"), "Report-012024.db|");
}

// The call's own date names its month files, whatever the record loop chose.
TEST_F(CallOutput, CallGoesToTheFilesOfItsOwnMonth) {
  CurrentCall call = Rated_Call("31/01/2024");
  Queue(call);
  EXPECT_EQ(call.str_Call_Report_File, "Report-012024.db");
  EXPECT_EQ(call.str_Call_Log_File, "DATA-012024.TXT");
  EXPECT_EQ(state.str_Month_File_Mode, "New");
  for (const char* made : {"Report-012024.db", "DDep-012024.db", "MExt-012024.db", "MDep-012024.db", "HDep-012024.db"})
    EXPECT_TRUE(std::filesystem::exists(app / (std::string("Record/") + made))) << made;
  for (const char* not_built : {"DExt-012024.db", "WDep-012024.db"})
    EXPECT_FALSE(std::filesystem::exists(app / (std::string("Record/") + not_built))) << not_built;
  EXPECT_EQ(Archive("DATA-012024.TXT"), "str_ACTION_IN_CHANNEL_MULTI_FOCUS=1\r\nraw record 1\r\n");

  // Calls of two months follow each other; each names its own files.
  CurrentCall next = Rated_Call("01/02/2024");
  Queue(next);
  EXPECT_EQ(Split_Text(queue[1], "|")[0], "Report-022024.db");
  EXPECT_TRUE(std::filesystem::exists(app / "Record/Report-022024.db"));
}

TEST_F(CallOutput, ExistingMonthFilesAreNeverTouched) {
  app.Make_Folder("Record");
  ASSERT_TRUE(Create_Database_File(app / "Record/Report-012024.db", Month_Schema()));
  {
    auto db = Open_Database(app / "Record/Report-012024.db", DbAccess::ReadWrite);
    db->exec("INSERT INTO Data (Show) VALUES ('kept')");
  }
  for (const char* mode : {"New", ""}) {
    state.str_Month_File_Mode = mode;
    state.month_files_ready.clear();
    CurrentCall call = Rated_Call();
    Queue(call);
  }
  EXPECT_EQ(test::Rows_Of_File(app / "Record/Report-012024.db", "SELECT Show FROM Data").size(), 1u);
}

// A rebuild: queued, but no archive line, no file made and no call slip.
TEST_F(CallOutput, ReloadQueuesOnly) {
  intake_mode = "Reload";
  state.str_Month_File_Mode = "Reload";
  deferred_action = "reload-2";
  lists.AutoSlip_Enable = "1";
  lists.str_Slip_List.Assign({"201=1"});
  CurrentCall call = Rated_Call();
  Queue(call);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(app / "Record/Report-012024.db"));
  EXPECT_FALSE(std::filesystem::exists(app / "Record/DATA-012024.TXT"));
  EXPECT_EQ(state.bSlip_Lines_Waiting, 0);
  EXPECT_EQ(state.SlipLineBuffer[0], "");
}

TEST_F(CallOutput, TwoLineFormatsArchiveTheirSecondLine) {
  struct Case {
    const char* pabx;
    const char* first;
    const char* expected;  // after the marker
  };
  const Case cases[] = {
      {"NORTHER-2", "T first", "T first\r\nsecond\r\n"},
      {"NORTHER-2", " first", "first\r\nsecond\r\n\r\n"},
      {"ALCATEL 4400-3", "first", "first\r\nsecond\r\n"},
      {"Avaya Format-hmmss", "first", "first\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pabx) + " / " + c.first);
    std::filesystem::remove(app / "Record/DATA-012024.TXT");
    state.archive_sites = {};
    CurrentCall call = Rated_Call();
    call.str_Call_Raw_Line = c.first;
    call.str_Call_Raw_Line2 = " second ";
    Queue(call, c.pabx);
    EXPECT_EQ(Archive("DATA-012024.TXT"), std::string("str_ACTION_IN_CHANNEL_MULTI_FOCUS=1\r\n") + c.expected);
  }
}

// A marker stands before a line whenever the last site written to that
// file was another one, for each file on its own and for every kind of line.
TEST_F(CallOutput, SiteMarkerWheneverTheFilesLastSiteDiffers) {
  const auto queue_from = [&](const char* s, const char* date, const char* raw) {
    site.str_Current_Site = s;
    CurrentCall call = Rated_Call(date);
    call.str_Call_Raw_Line = raw;
    Queue(call);
  };
  queue_from("1", "31/01/2024", "a");
  queue_from("2", "31/01/2024", "b");
  queue_from("2", "01/02/2024", "c");  // a call filed in another month's archive
  queue_from("2", "31/01/2024", "d");
  ASSERT_TRUE(Append_Raw_Archive(state.archive_sites, "DATA-012024.TXT", "3", std::vector<std::string>{" bad "}));
  queue_from("3", "31/01/2024", "e");
  queue_from("1", "31/01/2024", "f");
  const std::string m = "str_ACTION_IN_CHANNEL_MULTI_FOCUS=";
  EXPECT_EQ(Archive("DATA-012024.TXT"),
            m + "1\r\na\r\n" + m + "2\r\nb\r\nd\r\n" + m + "3\r\nbad\r\ne\r\n" + m + "1\r\nf\r\n");
  EXPECT_EQ(Archive("DATA-022024.TXT"), m + "2\r\nc\r\n");

  // An archive removed while the program runs starts again with a marker.
  std::filesystem::remove(app / "Record/DATA-012024.TXT");
  queue_from("1", "31/01/2024", "g");
  EXPECT_EQ(Archive("DATA-012024.TXT"), m + "1\r\ng\r\n");
}

// A failed archive append or month file is logged and counted; the call
// is queued all the same, and the next call tries again.
TEST_F(CallOutput, FailuresAreCountedAndTheCallStillQueued) {
  app.Write("Record", "a file where the folder should be");
  CurrentCall call = Rated_Call();
  Queue(call);
  EXPECT_EQ(queue.size(), 1u);
  EXPECT_EQ(state.archive_failures, 1);
  EXPECT_EQ(state.month_file_failures, 1);
  EXPECT_TRUE(app.Diag_Has("archive", "cannot append to the raw archive Record/DATA-012024.TXT"));
  EXPECT_TRUE(app.Diag_Has("store", "cannot create Record/Report-012024.db"));

  std::filesystem::remove(app / "Record");
  CurrentCall again = Rated_Call();
  Queue(again);
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(state.archive_failures, 1);
  EXPECT_TRUE(std::filesystem::exists(app / "Record/Report-012024.db"));
  EXPECT_EQ(Archive("DATA-012024.TXT"), "str_ACTION_IN_CHANNEL_MULTI_FOCUS=1\r\nraw record 1\r\n");
}

// The queue grows past the old limit of 2,000,000 entries.
TEST_F(CallOutput, QueueHasNoFixedLimit) {
  queue.resize(2000000);
  pending.journaled.resize(2000000);
  CurrentCall call = Rated_Call();
  Queue(call);
  ASSERT_EQ(queue.size(), 2000001u);
  EXPECT_EQ(queue.back().rfind("Report-012024.db|1|", 0), 0u);
}

TEST_F(CallOutput, CallSlipOfAListedExtension) {
  lists.AutoSlip_Enable = "1";
  lists.str_Slip_List.Assign({"201=1"});
  state.SlipLineBuffer[0] = "taken";
  CurrentCall call = Rated_Call();
  call.str_Call_DialNumber = "";
  call.str_Call_Charge = "-";
  call.str_Call_Total = "-";
  Queue(call);
  EXPECT_EQ(state.bSlip_Lines_Waiting, 1);
  EXPECT_EQ(state.SlipLineBuffer[1], "\t201\t0\t31/01/2024\t08:05:09\t\t201\t\tLine 1\t1:05\t2:00\t0.00\t0.00\t0.00\t\tBangkok");

  // Not listed, or slips off: nothing offered.
  for (const auto& [enable, slip] : {std::pair{"1", "202=1"}, std::pair{"0", "201=1"}}) {
    CallOutputState fresh;
    lists.AutoSlip_Enable = enable;
    lists.str_Slip_List.Assign({slip});
    CurrentCall c = Rated_Call();
    Queue_Call_Record(c, fresh, pending, Inputs());
    EXPECT_EQ(fresh.bSlip_Lines_Waiting, 0) << enable << " " << slip;
  }
}

}  // namespace
}  // namespace ovira
