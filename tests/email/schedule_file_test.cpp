// The schedule file: slots, the listing line, and the removal that rewrites
// the whole file.
#include <gtest/gtest.h>

#include <string>

#include "main/email/schedule_file.h"
#include "support/settings_fixture.h"

namespace ovira {
namespace {

// The schedule functions take no path, so these tests rely on the base fixture to make them work
// on the same Setting/Schedule.ini that app reads and writes.
class ScheduleFileTest : public test::SettingsTest {
 protected:
  // Fills only the fields an "Auto" schedule writes; GroupName and the four period fields stay
  // empty. The call flags form an uneven pattern (1, 3, 4 and 8 set), so a shifted or reversed
  // list would not compare equal.
  static EmailSchedule Summary(const std::string& to) {
    EmailSchedule s;
    s.Type = "Summary";
    s.Report = "Dep";
    s.Lang = "ENG";
    s.AFile = "TXT";
    s.items = {"Sales", "Sales/North"};
    s.DateTime = "Auto";
    s.SendEmailTo = to;
    s.calls = {"1", "0", "1", "1", "0", "0", "0", "1"};
    return s;
  }
};

TEST_F(ScheduleFileTest, NoFileMeansNoScheduleAndTheFirstSaveTakesSlotOne) {
  EXPECT_TRUE(Live_Schedules().empty());
  EXPECT_EQ(Free_Schedule_Slot(), 1);
  EXPECT_EQ(Add_Schedule(Summary("a@example.com")), 1);
  // The whole text is compared, so this pins the key order, the bare \n line ends, and the
  // numbering of items and calls from 1. Another key order fails here even if the readers would
  // accept it.
  EXPECT_EQ(app.Read("Setting/Schedule.ini"),
            "[Schedule-1]\nType=Summary\nReport=Dep\nLang=ENG\nAFile=TXT\nItem-1=Sales\nItem-2=Sales/North\n"
            "DateTime=Auto\nSendEmailTo=a@example.com\nCall-1=1\nCall-2=0\nCall-3=1\nCall-4=1\nCall-5=0\n"
            "Call-6=0\nCall-7=0\nCall-8=1\n");
}

TEST_F(ScheduleFileTest, ACustomerScheduleRoundTripsKeyByKey) {
  EmailSchedule s = Summary("b@example.com");
  s.Type = "Detail";
  s.Report = "Ext";
  s.Lang = "THA";
  s.AFile = "CSV";
  // One item has a name, one is a bare number and one is Thai, so both the " : " inside a value
  // and non-ASCII bytes have to survive the trip.
  s.items = {"< 201 > : Somchai", "< 202 >", "< 203 > : ห้องประชุม"};
  s.GroupName = "Head Office/Finance";
  s.DateTime = "Customer";
  s.StartDate = "1";
  s.StartTime = "00:00:00";
  s.EndDate = "28";
  s.EndTime = "23:59:59";
  ASSERT_EQ(Add_Schedule(s), 1);
  const EmailSchedule back = Read_Schedule(1);
  EXPECT_EQ(back.Type, s.Type);
  EXPECT_EQ(back.Report, s.Report);
  EXPECT_EQ(back.Lang, s.Lang);
  EXPECT_EQ(back.AFile, s.AFile);
  EXPECT_EQ(back.items, s.items);
  EXPECT_EQ(back.GroupName, s.GroupName);
  EXPECT_EQ(back.DateTime, s.DateTime);
  EXPECT_EQ(back.StartDate, s.StartDate);
  EXPECT_EQ(back.StartTime, s.StartTime);
  EXPECT_EQ(back.EndDate, s.EndDate);
  EXPECT_EQ(back.EndTime, s.EndTime);
  EXPECT_EQ(back.SendEmailTo, s.SendEmailTo);
  EXPECT_EQ(back.calls, s.calls);
  // The listing shows how many items there are, not which: three items of an "Ext" report read "3
  // Extensions". The group name is saved but does not appear in this line.
  EXPECT_EQ(Schedule_List_Line(1, back),
            "  1  Detail 3  Extensions Lang : THA File : CSV\tBy : Customer Date 1 Time : 00:00:00 To : 28 Time : "
            "23:59:59 E-mail : b@example.com");
}

TEST_F(ScheduleFileTest, AnAutoScheduleHasNoDayKeysAndListsByAuto) {
  ASSERT_EQ(Add_Schedule(Summary("a@example.com")), 1);
  const std::string text = app.Read("Setting/Schedule.ini");
  for (const char* key : {"StartDate", "StartTime", "EndDate", "EndTime", "GroupName"})
    EXPECT_EQ(text.find(key), std::string::npos) << key;
  EXPECT_EQ(Schedule_List_Line(1, Read_Schedule(1)),
            "  1  Summary 2  Departments Lang : ENG File : TXT\tBy : Auto E-mail : a@example.com");
}

TEST_F(ScheduleFileTest, ARemovedNumberIsTakenAgainByTheNextScheduleBehindTheOthers) {
  for (const char* to : {"one@example.com", "two@example.com", "three@example.com"}) Add_Schedule(Summary(to));
  // Removing the middle schedule must not renumber the others: 3 stays 3 and leaves a gap at 2.
  ASSERT_TRUE(Remove_Schedule(2));
  EXPECT_EQ(Live_Schedules(), (std::vector<int>{1, 3}));
  // Reading a slot that has no section yields an empty Type instead of failing.
  EXPECT_EQ(Read_Schedule(2).Type, "");
  EXPECT_EQ(Read_Schedule(3).SendEmailTo, "three@example.com");
  EXPECT_EQ(Add_Schedule(Summary("new@example.com")), 2);
  const std::string text = app.Read("Setting/Schedule.ini");
  // The new section goes to the end of the file, which now runs 1, 3, 2. Position in the file
  // therefore says nothing about the slot number.
  EXPECT_LT(text.find("[Schedule-3]"), text.find("[Schedule-2]")) << text;
  EXPECT_EQ(Read_Schedule(2).SendEmailTo, "new@example.com");
  EXPECT_EQ(text.find("two@example.com"), std::string::npos);
}

TEST_F(ScheduleFileTest, AHundredLiveSchedulesLeaveNoSlotAndASaveWritesNothing) {
  std::string text;
  // A Type key alone makes a section live, so these one-key sections fill slots 1 to 100.
  for (int n = 1; n <= 100; ++n) text += "[Schedule-" + std::to_string(n) + "]\nType=Summary\n";
  app.Write("Setting/Schedule.ini", text);
  EXPECT_EQ(Live_Schedules().size(), 100u);
  EXPECT_EQ(Free_Schedule_Slot(), std::nullopt);
  EXPECT_EQ(Add_Schedule(Summary("a@example.com")), std::nullopt);
  EXPECT_EQ(app.Read("Setting/Schedule.ini"), text);
}

TEST_F(ScheduleFileTest, ABlankTypeOrAMissingSectionIsAFreeSlot) {
  // Slot 1 still has a Report, but its Type is only blanks, so it counts as free and, as the
  // lowest free number, is offered first.
  app.Write("Setting/Schedule.ini", "[Schedule-1]\nType=   \nReport=Dep\n[Schedule-2]\nType=Detail\n");
  EXPECT_EQ(Live_Schedules(), std::vector<int>{2});
  EXPECT_EQ(Free_Schedule_Slot(), 1);
}

TEST_F(ScheduleFileTest, ARemovalTrimsEveryLineKeepsBlankLinesAndTheLaterSections) {
  // Schedule-20 begins with the same characters as Schedule-2, so a header compared by prefix
  // would remove both. The last line has no line end; the rewrite adds one.
  app.Write("Setting/Schedule.ini",
            "  [Schedule-1]  \r\n   Type=Summary\r\n\r\n[Schedule-2]\r\nType=Detail  \r\n\r\nItem-1=  A  \r\n"
            "[Schedule-20]\r\n   Type=Summary\r\n   SendEmailTo=x@example.com");
  ASSERT_TRUE(Remove_Schedule(2));
  // Of the two blank lines left here, the first stood before the removed section and the second
  // inside it. Removal drops the header and keys of schedule 2 but keeps its blank line.
  EXPECT_EQ(app.Read("Setting/Schedule.ini"),
            "[Schedule-1]\nType=Summary\n\n\n[Schedule-20]\nType=Summary\nSendEmailTo=x@example.com\n");
  EXPECT_FALSE(std::filesystem::exists(app / "Setting/Schedule.tmp"));
}

// A hand-edited file: whatever header the readers take for the schedule's
// section, the removal takes out, with every key the readers gave it.
TEST_F(ScheduleFileTest, ARemovedScheduleIsGoneForTheReadersWhateverItsHeaderLooksLike) {
  struct Case {
    const char* name;
    const char* header;
    const char* inside;
  } cases[] = {
      {"another letter case", "[schedule-2]", ""},
      {"blanks inside the brackets", "[ Schedule-2 ]", ""},
      {"a tab before it", "\t[Schedule-2]", ""},
      {"a note behind it", "[Schedule-2] ; monthly", ""},
      {"a line with a bracket that opens no section", "[Schedule-2]", "[draft\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the last case "[draft" stands between Type and the items. It does not end the section, so
    // Item-1=B and Item-2=C still belong to schedule 2 and have to go with it.
    app.Write("Setting/Schedule.ini", "[Schedule-1]\nType=Summary\nItem-1=A\n" + std::string(c.header) +
                                           "\nType=Detail\n" + c.inside + "Item-1=B\nItem-2=C\n[Schedule-3]\nType=Summary\n");
    // The readers must first accept the odd header as schedule 2; otherwise the removal below
    // would prove nothing.
    ASSERT_EQ(Live_Schedules(), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(Remove_Schedule(2));
    EXPECT_EQ(Live_Schedules(), (std::vector<int>{1, 3}));
    // Had only the header been taken out, B and C would now fall under schedule 1 and show up
    // among its items.
    EXPECT_EQ(Read_Schedule(1).items, std::vector<std::string>{"A"});
    EXPECT_EQ(Read_Schedule(3).items, std::vector<std::string>{});
    EXPECT_EQ(app.Read("Setting/Schedule.ini").find("Item-2"), std::string::npos);
  }
}

TEST_F(ScheduleFileTest, RemovingFromAMissingFileFailsAndCreatesNothing) {
  EXPECT_FALSE(Remove_Schedule(1));
  EXPECT_FALSE(std::filesystem::exists(app / "Setting/Schedule.ini"));
}

}  // namespace
}  // namespace ovira
