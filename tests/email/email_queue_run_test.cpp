#include <QByteArray>
#include <QJsonArray>
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/email/frm_q_email_send.h"
#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "main/startup/main_state.h"
#include "main/store/call_store.h"
#include "platform/file_io.h"
#include "shared/announce.h"
#include "store/store_entries.h"
#include "support/event_pump.h"
#include "support/smtp_sink.h"
#include "support/temp_app.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The program with its commands on a fresh <app> holding a month of calls
// and two Summary schedules; the e-mail button runs the queue window as the
// main window does, against the test mail server.
class EmailQueueRun : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    test::Widget_App();
    sink_ = new test::Sink;
  }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
  }
  static inline test::Sink* sink_ = nullptr;

 protected:
  void SetUp() override {
    ASSERT_TRUE(sink_->ok()) << "the test mail server did not start";
    for (const char* f : {"Record", "Setting", "Temp"}) app.Make_Folder(f);
    SummaryBuildSwitches switches;
    using namespace test;
    ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry({{fUser, "101"}, {fTotal, "12.50"}, {fDestype, "1"}}),
                                                            Entry({{fUser, "102"}, {fTotal, "2.25"}, {fDestype, "1"}})},
                                   CallStoreInputs{switches})
                    .ok);
    std::string ini;
    for (const auto& [n, file] : {std::pair{2, "CSV"}, std::pair{6, "TXT"}})
      ini += "[Schedule-" + std::to_string(n) +
             "]\r\nType=Summary\r\nReport=Ext\r\nLang=ENG\r\nAFile=" + file +
             "\r\nItem-1=< 101 > : Desk\r\nItem-2=< 102 >\r\nDateTime=Auto\r\nSendEmailTo= boss" + std::to_string(n) +
             "@example.com \r\nCall-1=1\r\n";
    app.Write("Setting/Schedule.ini", ini);

    for (auto* t : {&timings.TimerDoSendQEmail, &timings.TimerQEmailStart, &timings.TimerActionQEmail,
                    &timings.Timer_Do_Send_Email_Summary, &timings.Timer_Do_Send_Email_Detail})
      *t = 5;
    timings.TimerPoolingSource = 0;  // no intake
    timings.MailConnectTimeout = 500;
    timings.MailTransferTimeout = 1500;
    timings.MailLowSpeedTime = 1500;
    state.email.str_Email_Attach = "1";
    state.email.str_Email_SMTP = "127.0.0.1";
    state.email.str_Email_Sender = "call-accounting@example.com";
    state.email.str_Email_Subject = "Monthly report";
    state.run.str_Work_State = "Make_Ready";
  }

  // The button's click, and the run to its end.
  void Run() {
    MainProgram program(state, host, clock, timings, MainWindowHooks{});
    MainCommands commands(program);
    MailSenderOptions options = Mail_Sender_Options(timings);
    options.ca_file = sink_->ca();
    QWidget owner;
    commands.run_email_queue = [&] { Open_Email_Queue_Window(commands, state, clock, timings, &owner, options); };
    commands.CmdDoSendEmail_Click();
    EXPECT_FALSE(state.run.bCmdDoSendEmail_Enabled);
    ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Work_State == "QMail"; }));
    ASSERT_TRUE(test::Pump_Until([&] { return state.run.bCmdDoSendEmail_Enabled; }));
    EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
    EXPECT_FALSE(state.run.bBusy);
    EXPECT_EQ(state.run.str_Rec_Set_Mode, "REC");
    // The window has gone.
    test::Pump_Until([&] { return owner.findChildren<FrmQEMailSend*>().empty(); });
    EXPECT_TRUE(owner.findChildren<FrmQEMailSend*>().empty());
  }

  std::vector<std::string> Log_Lines() {
    std::vector<std::string> lines;
    const std::string text = Read_File(app / "Temp/Log-202402.ini").value_or("");
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  test::TempApp app;
  FixedClock clock{LocalDateTime{2024, 2, 15, 8, 0, 5}};
  MainTimings timings;
  MainState state;
  HeadlessAnnounceHost host;
};

TEST_F(EmailQueueRun, BothSchedulesAreMailedWithTheirAttachmentsAndLogged) {
  state.email.str_Email_Port = sink_->port("plain");
  const int before = sink_->count();
  Run();
  ASSERT_EQ(sink_->count(), before + 2);
  const char* names[] = {"Report-Auto.csv", "Report-Auto.txt"};
  for (int i = 0; i < 2; ++i) {
    const std::string eml =
        Read_File(sink_->out() / ("msg-" + std::to_string(before + 1 + i) + ".eml")).value_or("");
    const auto at = eml.find(std::string("filename=\"") + names[i] + "\"");
    ASSERT_NE(at, std::string::npos) << names[i];
    const auto body = eml.find("\r\n\r\n", at) + 4;
    const std::string bytes =
        QByteArray::fromBase64(QByteArray::fromStdString(eml.substr(body, eml.find("\r\n--", body) - body)))
            .toStdString();
    EXPECT_NE(bytes.find("< 101 > : Desk"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("12.50"), std::string::npos) << bytes;
  }
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : OK [ Schedule 02 ] -> boss2@example.com",
                                                   "15/02/2024 08:00:05 : OK [ Schedule 06 ] -> boss6@example.com"}));
  for (const std::string& name : Summary_Attachment_Names()) EXPECT_FALSE(fs::exists(app / name)) << name;
}

// A Detail schedule whose days cannot be read is logged as failed, with the
// reason in the diagnostic log; the run goes on with the next schedule and
// no detail file is left behind.
TEST_F(EmailQueueRun, ADetailScheduleWithUnreadableDaysIsLoggedAndTheRunGoesOn) {
  state.email.str_Email_Port = sink_->port("plain");
  std::string ini = Read_File(app / "Setting/Schedule.ini").value_or("");
  ini += "[Schedule-4]\r\nType=Detail\r\nReport=Ext\r\nLang=ENG\r\nAFile=TXT\r\nItem-1=< 101 >\r\n"
         "DateTime=Customer\r\nStartDate=2x\r\nStartTime=00:00:00\r\nEndDate=25\r\nEndTime=23:59:59\r\n"
         "SendEmailTo=boss4@example.com\r\n";
  app.Write("Setting/Schedule.ini", ini);
  Run();
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : OK [ Schedule 02 ] -> boss2@example.com",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 04 ] -> boss4@example.com",
                                                   "15/02/2024 08:00:05 : OK [ Schedule 06 ] -> boss6@example.com"}));
  EXPECT_TRUE(app.Diag_Has("mail", "schedule 4 has a period that cannot be read"));
  for (const auto& e : fs::directory_iterator(app.path()))
    EXPECT_NE(e.path().filename().string().rfind("Detail-Item-", 0), 0u) << e.path();
}

// Two Detail schedules that mail each item to the address stored for it.
// Schedule 3's item keys have gaps (1, 3, 5) and the second item's address
// is refused by the server; schedule 5's second item has no address. Each
// item's own file reaches its own address, the attempts are logged in item
// order with the failure's reason in the diagnostic log, the item without an
// address is named there, and no detail file is left.
TEST_F(EmailQueueRun, DetailItemsAreMailedOneByOneToTheirOwnAddresses) {
  state.email.str_Email_Port = sink_->port("plain");
  app.Write("Setting/Schedule.ini",
            "[Schedule-3]\r\nType=Detail\r\nReport=Ext\r\nLang=ENG\r\nAFile=TXT\r\nItem-1=< 101 >\r\n"
            "Item-3=< 102 >\r\nItem-5=< 103 >\r\nDateTime=Auto\r\nSendEmailTo=Auto\r\nCall-1=1\r\n"
            "[Schedule-5]\r\nType=Detail\r\nReport=Ext\r\nLang=ENG\r\nAFile=CSV\r\nItem-1=< 102 >\r\n"
            "Item-2=< 104 >\r\nDateTime=Auto\r\nSendEmailTo=Auto\r\nCall-1=1\r\n"
            // A trunk group's label is not mailed to a fixed recipient; its
            // trunk is.
            "[Schedule-7]\r\nType=Detail\r\nReport=Trk\r\nLang=ENG\r\nAFile=XLS\r\nItem-1=[ All Trunk ]\r\n"
            "Item-2=< 701 >\r\nDateTime=Auto\r\nSendEmailTo=boss7@example.com\r\nCall-1=1\r\n");
  app.Write("Setting/Configuration.ini",
            "[EmailUser]\n101=desk@example.com\n102=nobody@example.com\n103=store@example.com\n");
  const int before = sink_->count();
  Run();
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : OK [ Schedule 03 ] -> Auto",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 03 ] -> Auto",
                                                   "15/02/2024 08:00:05 : OK [ Schedule 03 ] -> Auto",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 05 ] -> Auto",
                                                   "15/02/2024 08:00:05 : OK [ Schedule 07 ] -> boss7@example.com"}));
  EXPECT_TRUE(app.Diag_Has("mail", "schedule 3: the detail mail of Item-3 failed: "));
  EXPECT_TRUE(app.Diag_Has("mail", "schedule 5: Item-2 (< 104 >) has no address in [EmailUser] and is not mailed"));
  ASSERT_EQ(sink_->count(), before + 3);
  EXPECT_NE(Read_File(sink_->out() / ("msg-" + std::to_string(before + 3) + ".eml"))
                .value_or("")
                .find("filename=\"Detail-Item-Sch7-2.xlsx\""),
            std::string::npos);
  struct Sent {
    const char* to;
    const char* file;
    const char* holds;
  };
  const Sent sent[] = {{"desk@example.com", "Detail-Item-Sch3-1.txt", "12.50"},
                       {"store@example.com", "Detail-Item-Sch3-3.txt", "0.00"}};
  for (int i = 0; i < 2; ++i) {
    const int n = before + 1 + i;
    EXPECT_EQ(sink_->Envelope(n).value("rcpt_tos").toArray().first().toString().toStdString(), sent[i].to);
    const std::string eml = Read_File(sink_->out() / ("msg-" + std::to_string(n) + ".eml")).value_or("");
    const auto at = eml.find(std::string("filename=\"") + sent[i].file + "\"");
    ASSERT_NE(at, std::string::npos) << sent[i].file;
    const auto body = eml.find("\r\n\r\n", at) + 4;
    const std::string bytes =
        QByteArray::fromBase64(QByteArray::fromStdString(eml.substr(body, eml.find("\r\n--", body) - body)))
            .toStdString();
    EXPECT_NE(bytes.find("\tSelected by Extensions  :  " + std::string(i == 0 ? "< 101 >" : "< 103 >")),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find(sent[i].holds), std::string::npos) << bytes;
  }
  for (const auto& e : fs::directory_iterator(app.path()))
    EXPECT_NE(e.path().filename().string().rfind("Detail-Item-", 0), 0u) << e.path();
}

TEST_F(EmailQueueRun, AServerThatNeverAnswersLogsBothAsFailedAndTheRunStillEnds) {
  state.email.str_Email_Port = sink_->port("silent");
  Run();
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : BAD ! [ Schedule 02 ] -> boss2@example.com",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 06 ] -> boss6@example.com"}));
  for (const std::string& name : Summary_Attachment_Names()) EXPECT_FALSE(fs::exists(app / name)) << name;
}

TEST_F(EmailQueueRun, TheWindowShowsTheRunsListAndClosesAtItsEnd) {
  app.Write("Setting/Schedule.ini", "");
  state.run.str_Work_State = "QMail";
  state.run.str_Email_Schedule_Number = "0";
  FrmQEMailSend window(state.run, state, clock, {1, 1, 3600000, 1}, Mail_Sender_Options(timings));
  window.show();
  ASSERT_TRUE(test::Pump_Until([&] { return window.ListEmailAction()->count() == 2; }));
  EXPECT_EQ(window.ListEmailAction()->item(1)->text().toStdString(), kEmailQueueEndLine);
  EXPECT_EQ(window.runner().armed(), 1);
  window.runner().Timer_Do_Send_Email_Summary.stop();
  window.runner().Timer_Do_Send_Email_Summary_Timer();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
}

}  // namespace
}  // namespace ovira
