// A Detail schedule's build from its schedule, a stored month and the held
// column layout: rows with their own keys, the period's calls, each item's
// file with its heading; and the program's mail step, which leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "main/email/email_queue.h"
#include "main/email/mail_sender.h"
#include "shared/email_settings.h"
#include "main/store/call_store.h"
#include "store/store_entries.h"
#include "support/event_pump.h"
#include "support/temp_app.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class DetailReportTest : public ::testing::Test {
 protected:
  test::TempApp app;
  FixedClock clock{LocalDateTime{2024, 2, 15, 8, 0, 0}};
  ListColumnLayout layout;
  std::string log_on = "NO";  // the administrator's log-on state the build reads
  DetailReportInputs inputs;

  void SetUp() override {
    for (const char* f : {"Record", "Setting", "Temp"}) app.Make_Folder(f);
    ASSERT_TRUE(Read_Form_Layout_Text(Default_Form_Ini(), layout));
    inputs.run.layout = &layout;
    inputs.run.clock = &clock;
    inputs.headings.company = [](bool) { return std::string("Acme"); };
    SummaryBuildSwitches switches;
    switches.bMaster = false;
    using namespace test;
    ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry({{fUser, "101"}, {fDestype, "1"}}),
                                                            Entry({{fUser, "102"}, {fDestype, "4"}}),
                                                            Entry({{fUser, "103"}, {fShow, "0"}})},
                                   CallStoreInputs{switches})
                    .ok);
    app.Write("Setting/Schedule.ini",
              "[Schedule-4]\r\nType=Detail\r\nReport=Ext\r\nLang=ENG\r\nAFile=TXT\r\nItem-1=< 101 >\r\n"
              "Item-3=< 102 >\r\nDateTime=Auto\r\nSendEmailTo=Auto\r\nCall-1=1\r\n");
  }
};

TEST_F(DetailReportTest, TheBuildKeepsItsRowsCallsAndFiles) {
  const DetailBuild b = Do_Email_Detail_Reports(4, "TXT", false, inputs);
  ASSERT_TRUE(b.run.failure.empty()) << b.run.failure;
  ASSERT_EQ(b.run.items.size(), 2u);
  EXPECT_EQ(b.run.items[1].key, 3);
  EXPECT_EQ(b.run.items[1].file_name, "Detail-Item-Sch4-2.txt");
  EXPECT_EQ(b.run.columns.count, 11);
  ASSERT_EQ(b.records.by_class[1].size(), 1u);
  EXPECT_EQ(b.records.by_class[1][0].User, "101");
  ASSERT_EQ(b.records.by_class[4].size(), 1u);
  EXPECT_EQ(b.records.by_class[4][0].User, "102");
  const std::string file = app.Read("Detail-Item-Sch4-2.txt");
  EXPECT_NE(file.find("\tMonth  1  Year  2024\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\tSelected by Extensions  :  < 102 >\n"), std::string::npos) << file;
}

// The account code column shows whose code a call used while nobody is
// logged on, and the code itself while the administrator is; the state is
// read when the schedule is built.
TEST_F(DetailReportTest, AccountCodesFollowTheLogOnAtTheMomentOfTheBuild) {
  layout.int_List_Column_Show[7] = "1";
  layout.int_List_Column_Size[7] = "10";
  SummaryBuildSwitches switches;
  switches.bMaster = false;
  using namespace test;
  ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry(
                                     {{fUser, "101"}, {fDestype, "1"}, {7, "98765"}, {fNameEnglish, "Front Desk"}})},
                                 CallStoreInputs{switches})
                  .ok);
  inputs.str_Admin_Log_On = &log_on;
  for (const auto& [state, shown, hidden] : {std::tuple{"NO", "\t< Front Desk >\t", "98765"},
                                            std::tuple{"YES", "\t98765\t", "< Front Desk >"}}) {
    log_on = state;
    Do_Email_Detail_Reports(4, "TXT", false, inputs);
    const std::string file = app.Read("Detail-Item-Sch4-1.txt");
    EXPECT_NE(file.find(shown), std::string::npos) << state << "\n" << file;
    EXPECT_EQ(file.find(hidden), std::string::npos) << state << "\n" << file;
  }
}

// An item's address is stored under the item without its two first and two
// last characters, counted as characters, not bytes.
TEST(DetailRecipientKey, TheItemWithoutItsEnds) {
  const std::pair<const char*, const char*> cases[] = {
      {"< 101 >", "101"},          {"[ Sales ]", "Sales"}, {"< 101 > : Front Desk", "101 > : Front De"},
      {"[ ขายส่ง ]", "ขายส่ง"}, {"<  >", ""},              {"abcde", "c"},
      {"", ""},
  };
  for (const auto& [item, key] : cases) EXPECT_EQ(Detail_Recipient_Key(item), key) << item;
}

TEST_F(DetailReportTest, TheMailStepLeavesNoFileAndAnswersFromTheEventLoop) {
  test::Widget_App();
  MailSender sender;
  EmailConfig config;
  ProgramDetailReportMail mail(sender, config, inputs, app / "Setting/Configuration.ini");
  EmailScheduleRun run;
  run.number = 4;
  run.file_type = "TXT";
  run.period_kind = "Auto";
  run.send_to = "Auto";
  ASSERT_EQ(mail.Build_Detail(run), "");
  EXPECT_TRUE(fs::exists(app / "Detail-Item-Sch4-1.txt"));
  int results = 0;
  bool done = false;
  mail.Send_Detail(run, [&](bool, const std::string&) { ++results; }, [&] { done = true; });
  EXPECT_FALSE(done);
  ASSERT_TRUE(test::Pump_Until([&] { return done; }));
  EXPECT_EQ(results, 0) << "no item has an address";
  EXPECT_TRUE(app.Diag_Has("mail", "Item-3 (< 102 >) has no address in [EmailUser] and is not mailed"));
  EXPECT_FALSE(fs::exists(app / "Detail-Item-Sch4-1.txt"));
  EXPECT_FALSE(fs::exists(app / "Detail-Item-Sch4-2.txt"));
  EXPECT_TRUE(mail.build().run.items.empty());
}

}  // namespace
}  // namespace ovira
