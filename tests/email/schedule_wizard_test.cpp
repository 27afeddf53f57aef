/*
 * Drives the schedule wizard click by click and checks what it saves, what it refuses and which
 * rows it offers. A test fills a ScheduleWizardChoices and passes it to Next, which moves the
 * wizard on one step or returns a message. The last click writes a section to
 * Setting/Schedule.ini, and the tests read that back through the ini reader or as raw text. The
 * choice lists are tested apart from the wizard, against a freshly created directory database.
 */
#include "main/email/schedule_wizard.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/store/database.h"
#include "main/store/schemas.h"
#include "platform/ini_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using Step = ScheduleWizard::Step;

class ScheduleWizardTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Make_Folder("Setting"); }
  // Clicks until the wizard is back at its start; the messages shown.
  std::vector<std::string> Walk(ScheduleWizardChoices& c) {
    std::vector<std::string> messages;
    // Eight clicks make one full round when nothing is refused: five to reach the address step,
    // two more to the Save button, and one to save. A refused click uses up a turn, so such a walk
    // ends short of the start.
    for (int i = 0; i < 8; ++i)
      if (auto m = wizard.Next(c)) messages.push_back(*m);
    return messages;
  }
  // Returns "key=value" strings in the order the section reader yields them, so comparing with a
  // list checks the order of the keys as well as their values.
  std::vector<std::string> Keys(int n) {
    std::vector<std::string> out;
    for (const auto& [k, v] : Ini_Section(app / "Setting/Schedule.ini", "Schedule-" + std::to_string(n)))
      out.push_back(k + "=" + v);
    return out;
  }
  test::TempApp app;
  // Built from app's path, so it must stay declared after app: members are initialised in order of
  // declaration.
  ScheduleWizard wizard{app / "Setting/Schedule.ini"};
};

TEST_F(ScheduleWizardTest, EachTypeReportAndPeriodIsSavedWithItsKeysInOrder) {
  struct Case {
    const char* what;
    bool detail;
    // Clicks on the captions, which cycle. The language goes ENG, THA and back, so 2 clicks give
    // ENG and 3 give THA; the file type goes XLS, TXT, CSV and back, so 3 clicks give XLS again.
    int lang_clicks, file_clicks;
    std::string report;
    // Rows as the choice list shows them: groups in brackets, members behind a tab that is dropped
    // on saving. For "Ext" a group becomes GroupName, the last one winning, and never an item. For
    // "Trk" the first group is itself Item-1 and a second one ends the list, so "< 6 >" under "[ H
    // ]" is not saved.
    std::vector<std::string> ticked;
    bool customer;
    // The period 1 to 28 and the call flags 3 to 6 are never set by this test, so these lists also
    // pin the defaults. The four period keys are written just for the customer's period.
    std::vector<std::string> keys;
  } cases[] = {
      {"Summary of two departments, last month, XLS", false, 0, 0, "Dep", {"[ A ]", "[ B ]"}, false,
       {"Type=Summary", "Report=Dep", "Lang=ENG", "AFile=XLS", "Item-1=[ A ]", "Item-2=[ B ]", "DateTime=Auto",
        "SendEmailTo=boss@example.com", "Call-1=0", "Call-2=0", "Call-3=1", "Call-4=1", "Call-5=1", "Call-6=1",
        "Call-7=0", "Call-8=0"}},
      {"Detail of extensions in Thai as TXT, the customer's period", true, 1, 1, "Ext",
       {"[ A ]", "\t< 101 > : Desk", "\t< 102 >"}, true,
       {"Type=Detail", "Report=Ext", "Lang=THA", "AFile=TXT", "Item-1=< 101 > : Desk", "Item-2=< 102 >",
        "GroupName=[ A ]", "DateTime=Customer", "StartDate=1", "StartTime=00:00:00", "EndDate=28",
        "EndTime=23:59:59", "SendEmailTo=boss@example.com", "Call-1=0", "Call-2=0", "Call-3=1", "Call-4=1",
        "Call-5=1", "Call-6=1", "Call-7=0", "Call-8=0"}},
      {"Summary of a trunk group as CSV: a second group ends the items", false, 2, 2, "Trk",
       {"[ G ]", "\t< 5 > : Line", "[ H ]", "\t< 6 >"}, false,
       {"Type=Summary", "Report=Trk", "Lang=ENG", "AFile=CSV", "Item-1=[ G ]", "Item-2=< 5 > : Line",
        "DateTime=Auto", "SendEmailTo=boss@example.com", "Call-1=0", "Call-2=0", "Call-3=1", "Call-4=1",
        "Call-5=1", "Call-6=1", "Call-7=0", "Call-8=0"}},
      {"only department rows of an extension choice store no item", false, 3, 3, "Ext", {"[ A ]", "[ B ]"}, false,
       {"Type=Summary", "Report=Ext", "Lang=THA", "AFile=XLS", "GroupName=[ B ]", "DateTime=Auto",
        "SendEmailTo=boss@example.com", "Call-1=0", "Call-2=0", "Call-3=1", "Call-4=1", "Call-5=1", "Call-6=1",
        "Call-7=0", "Call-8=0"}},
  };
  // One wizard and one file serve all the cases, so each save takes the next slot, 1 to 4.
  int slot = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScheduleWizardChoices choices;
    choices.detail = c.detail;
    for (int i = 0; i < c.lang_clicks; ++i) choices.lang_caption = Next_Lang_Caption(choices.lang_caption);
    for (int i = 0; i < c.file_clicks; ++i) choices.file_caption = Next_File_Caption(choices.file_caption);
    choices.report = c.report;
    choices.ticked = c.ticked;
    choices.customer = c.customer;
    choices.send_to = " boss @example .com ";
    // The caption differs between a wizard not yet used and one that has come back to its start.
    EXPECT_EQ(wizard.button(), slot == 0 ? "NEW >>" : "New >>");
    EXPECT_EQ(Walk(choices), std::vector<std::string>{"Ready to save Schedule Queue email ... "});
    EXPECT_EQ(wizard.step(), Step::Start);
    ASSERT_EQ(wizard.saved(), ++slot);
    EXPECT_EQ(Keys(slot), c.keys);
    EXPECT_TRUE(choices.ticked.empty()) << "the items are taken afresh next time";
  }
}

TEST_F(ScheduleWizardTest, TheStepsPromptsAndRefusalsKeepTheWizardAtItsStep) {
  ScheduleWizardChoices c;
  EXPECT_EQ(wizard.Next(c), std::nullopt);
  EXPECT_EQ(wizard.button(), "NEXT >>");
  EXPECT_EQ(wizard.shown(), ScheduleWizard::Shown::Type);
  c.report = "Trk";
  // These two clicks lead from the type step to the choice of items, where the prompt names the
  // report picked above.
  wizard.Next(c);
  wizard.Next(c);
  EXPECT_EQ(wizard.prompt(), "Select ... Trunks for Report...");
  EXPECT_EQ(wizard.Next(c), "Please select any item, Try again ... ");
  EXPECT_EQ(wizard.step(), Step::LOTarget);
  c.ticked = {"[ G ]"};
  wizard.Next(c);
  ASSERT_EQ(wizard.step(), Step::ReportDate);

  // A day out of range or a time of the wrong length gets the "Sorry" wording; a wrong separator,
  // at either end of the period, gets the other one.
  struct Period {
    const char *start_day, *start_time, *end_day, *end_time, *refusal;
  } periods[] = {
      {"31", "00:00:00", "32", "23:59:59", "Sorry, Parameter invalid. please try again ..."},
      {"1", "0:00:00", "28", "23:59:59", "Sorry, Parameter invalid. please try again ..."},
      {"1", "00-00:00", "28", "23:59:59", "Parameter invalid, Please try again."},
      {"1", "00:00:00", "28", "23:59-59", "Parameter invalid, Please try again."},
  };
  // Refused even with "Last month Report" chosen.
  for (const Period& p : periods) {
    c.start_day = p.start_day, c.start_time = p.start_time, c.end_day = p.end_day, c.end_time = p.end_time;
    EXPECT_EQ(wizard.Next(c), std::string(p.refusal)) << p.start_day << " " << p.start_time;
    EXPECT_EQ(wizard.step(), Step::ReportDate);
  }
  // An empty string means the period is accepted. Day "0" and a day that is no number both pass
  // this check.
  EXPECT_EQ(Schedule_Period_Refusal("0", "00:00:00", "abc", "23:59:59"), "");
  c.start_day = "0", c.start_time = "00:00:00", c.end_day = "x", c.end_time = "23:59:59";
  EXPECT_EQ(wizard.Next(c), std::nullopt);
  c.send_to = "   ";
  // An address of blanks counts as none. This text differs from the refusal for missing items by a
  // single blank before the dots.
  EXPECT_EQ(wizard.Next(c), "Please select any item, Try again... ");
  EXPECT_EQ(wizard.step(), Step::ToEmail);
  c.send_to = "a@b";
  wizard.Next(c);
  wizard.Next(c);
  EXPECT_EQ(wizard.button(), "Save");
  EXPECT_EQ(wizard.prompt(), "Ready... Press save data ...");
}

TEST_F(ScheduleWizardTest, AFullFileSavesNothingAndSaysSo) {
  std::string ini;
  for (int n = 1; n <= 100; ++n) ini += "[Schedule-" + std::to_string(n) + "]\r\nType=Summary\r\n";
  app.Write("Setting/Schedule.ini", ini);
  ScheduleWizardChoices c;
  c.ticked = {"[ A ]"};
  c.send_to = "a@b";
  // The full file is noticed at the last click, and its message takes the place of the "Ready to
  // save" one. Unlike the other refusals, it sends the wizard back to its start.
  EXPECT_EQ(Walk(c), std::vector<std::string>{"Sorry, Schedule Queue List more than 100 items ..."});
  EXPECT_EQ(wizard.step(), Step::Start);
  EXPECT_EQ(app.Read("Setting/Schedule.ini"), ini);
}

TEST_F(ScheduleWizardTest, TheChoiceListsComeFromTheDirectorySorted) {
  const auto file = app.Make_Folder("Data") / "DataPhone.db";
  ASSERT_TRUE(Create_Database_File(file, Directory_Schema()));
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  // The rows go in unsorted. Admin has blanks around its path and another Type, yet is listed as a
  // department, trimmed; "[ Gone ]" has no row of its own.
  db.exec("INSERT INTO DataExtension (Type, ExtNumber, NameEng, InnerFullPathThai) VALUES "
          "('Dep', '', '', '[ PABX ]\\[ sales ]'), ('hot', '', '', ' [ PABX ]\\[ Admin ] '), "
          "('Ext', '< 102 >', 'Desk', '[ PABX ]\\[ sales ]\\< 102 >'), "
          "('Ext', '< 101 >', '', '[ PABX ]\\[ sales ]\\< 101 >'), "
          "('Ext', '< 109 >', 'Lost', '[ PABX ]\\[ Gone ]\\< 109 >')");
  db.exec("INSERT INTO DataTrunk (Type, PortNumber, PortName, Address) VALUES "
          "('Dep', '', '', '[ PABX ]\\[ Lines ]'), ('Trk', '7', 'Main', '[ PABX ]\\[ Lines ]\\< 7 >')");
  // A new directory holds its root rows too.
  EXPECT_EQ(Schedule_Choice_Rows(db, "Dep"),
            (std::vector<std::string>{"[ PABX ]", "[ PABX ]\\[ Admin ]", "[ PABX ]\\[ sales ]"}));
  // Members follow their department in order of number, although 102 went in first. An empty name
  // leaves the bare number, and 109 is not listed because its department has no row.
  EXPECT_EQ(Schedule_Choice_Rows(db, "Ext"),
            (std::vector<std::string>{"[ PABX ]", "[ PABX ]\\[ Admin ]", "[ PABX ]\\[ sales ]", "\t< 101 >", "\t< 102 > : Desk"}));
  // The root row of the trunks has an empty path, so this list opens with an empty string.
  EXPECT_EQ(Schedule_Choice_Rows(db, "Trk"), (std::vector<std::string>{"", "[ PABX ]\\[ Lines ]", "\t< 7 > : Main"}));
}

}  // namespace
}  // namespace ovira
