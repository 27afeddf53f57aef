#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/email/frm_q_email_send.h"
#include "main/startup/main_commands.h"
#include "main/startup/main_program.h"
#include "main/startup/main_state.h"
#include "main/startup/main_timers.h"
#include "main/store/call_store.h"
#include "platform/file_io.h"
#include "power_cut/cut_states.h"
#include "power_cut/traced_run.h"
#include "reports/directory_file.h"
#include "shared/announce.h"
#include "store/store_entries.h"
#include "support/event_pump.h"
#include "support/bounded_step.h"
#include "support/loop_watch.h"
#include "support/silent_name_server.h"
#include "support/smtp_sink.h"
#include "support/temp_app.h"
#include "support/widget_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// The program with its commands on a fresh <app> holding a month of calls
// and two Summary schedules; the e-mail button runs the queue window as the
// main window does, against the test mail server.
// The "slow" server answers the end of a message after this many seconds:
// far beyond any hold of the event loop, short enough for a test.
constexpr int kSlowReplyS = 3;

class EmailQueueRun : public test::With_Sink<::testing::Test, kSlowReplyS> {
 protected:
  void SetUp() override {
    With_Sink::SetUp();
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

  // The program of one start, its commands opening the queue window as the
  // main window does. The window goes first at the end, as the main
  // window's children do.
  struct Started {
    explicit Started(EmailQueueRun& t)
        : program(t.state, t.host, t.clock, t.timings, MainWindowHooks{}), commands(program) {
      options = Mail_Sender_Options(t.timings);
      options.ca_file = sink_->ca();
      commands.run_email_queue = [this, &t] {
        queue = Open_Email_Queue_Window(commands, t.state, t.clock, t.timings, &owner, options);
      };
    }
    // The minute timer's tick in the mail hour.
    void Tick() { Midnight_Timer_Tick(program.state(), program.clock(), program.seams().midnight); }
    MainProgram program;
    MainCommands commands;
    MailSenderOptions options;
    QWidget owner;
    QPointer<FrmQEMailSend> queue;
  };

  // The program's memory after a restart: nothing of the run before.
  void Restart_Memory() {
    state.main_timers = MainTimerState{};
    state.run = MainRunState{};
    state.run.str_Work_State = "Make_Ready";
  }

  // The text of the attachment of received mail n.
  static std::string Attachment(int n, const std::string& name) {
    const std::string eml = Read_File(sink_->out() / ("msg-" + std::to_string(n) + ".eml")).value_or("");
    const auto at = eml.find("filename=\"" + name + "\"");
    if (at == std::string::npos) return {};
    const auto body = eml.find("\r\n\r\n", at) + 4;
    return QByteArray::fromBase64(QByteArray::fromStdString(eml.substr(body, eml.find("\r\n--", body) - body)))
        .toStdString();
  }

  // No report file is left in <app>.
  void Expect_No_Report_File() {
    for (const auto& e : fs::directory_iterator(app.path())) {
      const std::string name = e.path().filename().string();
      EXPECT_NE(name.rfind("Detail-Item-", 0), 0u) << name;
      EXPECT_NE(name.rfind("Report-", 0), 0u) << name;
    }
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

// An English Detail mail of a department names it by the directory's
// English path in its subject, its body and its file's selection line; the
// schedule's item stays the Thai path its calls are matched by, and a Thai
// mail names the Thai path.
TEST_F(EmailQueueRun, ADetailDepartmentMailNamesTheDepartmentInTheMailsLanguage) {
  state.email.str_Email_Port = sink_->port("plain");
  const std::string thai = "[ PABX ]\\[ ขาย ]";
  const std::string english = "[ PABX ]\\[ Sales ]";
  ASSERT_NO_FATAL_FAILURE(
      test::Write_Directory_File(app.Make_Folder("Data") / "DataPhone.db", {{"Dep", "", "", "", thai, english}}));
  std::string ini;
  for (const auto& [n, lang] : {std::pair{4, "ENG"}, std::pair{5, "THA"}})
    ini += "[Schedule-" + std::to_string(n) + "]\r\nType=Detail\r\nReport=Dep\r\nLang=" + lang +
           "\r\nAFile=TXT\r\nItem-1=" + thai + "\r\nDateTime=Auto\r\nSendEmailTo=boss@example.com\r\nCall-1=1\r\n";
  app.Write("Setting/Schedule.ini", ini);
  const int before = sink_->count();
  Run();
  ASSERT_EQ(sink_->count(), before + 2);
  for (const bool english_mail : {true, false}) {
    SCOPED_TRACE(english_mail ? "English" : "Thai");
    const int n = before + (english_mail ? 1 : 2);
    // The subject as a mail reader decodes it, written as JSON (a backslash
    // doubled, a Thai letter as "\\u0e..").
    const std::string reading = sink_->Check(n);
    const auto line = reading.find("subject=");
    ASSERT_NE(line, std::string::npos) << reading;
    const std::string subject = reading.substr(line, reading.find('\n', line) - line);
    EXPECT_NE(subject.find("Monthly report"), std::string::npos) << subject;
    if (english_mail) {
      EXPECT_NE(subject.find("[ PABX ]\\\\[ Sales ]"), std::string::npos) << subject;
      EXPECT_EQ(subject.find("\\u0e"), std::string::npos) << "no Thai letter: " << subject;
      EXPECT_NE(Attachment(n, "Detail-Item-Sch4-1.txt").find("Selected by Departments  :  [ Sales ]"),
                std::string::npos);
    } else {
      EXPECT_NE(subject.find("[ PABX ]\\\\[ \\u0e"), std::string::npos) << subject;
      EXPECT_EQ(subject.find("Sales"), std::string::npos) << subject;
    }
  }
}

TEST_F(EmailQueueRun, AServerThatNeverAnswersLogsBothAsFailedAndTheRunStillEnds) {
  state.email.str_Email_Port = sink_->port("silent");
  Run();
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : BAD ! [ Schedule 02 ] -> boss2@example.com",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 06 ] -> boss6@example.com"}));
  for (const std::string& name : Summary_Attachment_Names()) EXPECT_FALSE(fs::exists(app / name)) << name;
}

// Stopping the program while its mail run waits on a server that accepts
// the connection and never answers (time-outs far beyond the test's limit):
// the stop lets go at once while the program's timer goes on; the mail that
// did not go out is logged "BAD !" with the cause in the diagnostic log, and
// no report file is left, whether the mail was under way or its schedule
// was built and waited for its mail step.
TEST_F(EmailQueueRun, StoppingTheProgramDuringARunLetsGoAtOnceLogsTheMailAndLeavesNoFile) {
  const std::string summary =
      "[Schedule-2]\r\nType=Summary\r\nReport=Ext\r\nLang=ENG\r\nAFile=XLS\r\nItem-1=< 101 >\r\nDateTime=Auto\r\n"
      "SendEmailTo=boss2@example.com\r\nCall-1=1\r\n";
  const std::string detail =
      "[Schedule-3]\r\nType=Detail\r\nReport=Ext\r\nLang=ENG\r\nAFile=XLS\r\nItem-1=< 101 >\r\nItem-2=< 102 >\r\n"
      "DateTime=Auto\r\nSendEmailTo=boss3@example.com\r\nCall-1=1\r\n";
  const std::string bad2 = "15/02/2024 08:00:05 : BAD ! [ Schedule 02 ] -> boss2@example.com";
  const std::string bad3 = "15/02/2024 08:00:05 : BAD ! [ Schedule 03 ] -> boss3@example.com";
  struct Case {
    const char* name;
    std::string schedules;
    int mail_pause;         // from a build to its mail step
    const char* waits_for;  // the file that waits for its mail step; none: a mail is under way
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a Summary mail under way", summary, 5, nullptr, {bad2}},
      {"a Summary built, its mail step not begun", summary, 600000, "Report-Auto.xlsx", {bad2}},
      // The second item's mail fails at once: the run is stopped.
      {"Detail mails under way", detail, 5, nullptr, {bad3, bad3}},
  };
  state.email.str_Email_Port = sink_->port("silent");
  timings.MailConnectTimeout = timings.MailTransferTimeout = timings.MailLowSpeedTime = 600000;
  for (const Case& c : cases) {
    app.Write("Setting/Schedule.ini", c.schedules);
    fs::remove(app / "Temp/Log-202402.ini");
    timings.Timer_Do_Send_Email_Summary = timings.Timer_Do_Send_Email_Detail = c.mail_pause;
    Started p(*this);
    p.commands.CmdDoSendEmail_Click();
    ASSERT_TRUE(test::Pump_Until([&] {
      return c.waits_for ? fs::exists(app / c.waits_for) : p.queue && p.queue->sender().busy() > 0;
    })) << c.name;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    test::Pump_Until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_GT(ticks, 0) << c.name;
    QElapsedTimer clock;
    clock.start();
    // What the stop signal's handler runs once the program has started.
    p.program.Run_Shutdown_Steps();
    test::Comes_Within(std::chrono::milliseconds(1000), std::string(c.name) + ": the mail's worker ending",
                       [] { return MailSender::Live_Workers() == 0; });
    EXPECT_LT(clock.elapsed(), 1000) << c.name;
    const int after = ticks;
    test::Pump_Until([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_GT(ticks, after) << c.name;
    EXPECT_EQ(Log_Lines(), c.lines) << c.name;
    EXPECT_TRUE(app.Diag_Has("mail", "the program is closing")) << c.name;
    Expect_No_Report_File();
    EXPECT_EQ(state.run.str_Work_State, "Make_Ready") << c.name;
  }
}

// Every way a mail server can keep a mail waiting: its name's lookup is
// never answered (a name server of the test's own that takes every query
// and replies to none), it never answers, it sends only its greeting, it
// takes the whole message after "354" and never sends its final reply, or
// it answers the end of the message seconds late. While the mail is under
// way the program's event loop is never held (a timer's longest gap); a
// stop in the middle of the mail, by the program's end or by closing the
// queue window, lets go within a second and its worker leaves the server
// within that second, before the window goes: the mail is logged "BAD !",
// the diagnostic log says it was stopped and why, and no attachment is
// left. Left alone, the slow server's mail goes out "OK", a normal server's
// at once, and the stalled one ends on its time-outs.
TEST_F(EmailQueueRun, NoServerHoldsTheProgramAndAStopInTheMiddleOfAMailLetsGoAtOnce) {
  enum class Stop { None, Program, Window };
  struct Case {
    const char* name;
    const char* port;
    Stop stop;
    int stop_after_ms;  // from the moment the mail is under way (a stalled one: its message taken)
    int limits_ms;      // every mail time-out
    bool ok;            // logged "OK"
    const char* cause;  // in the diagnostic log
  };
  const Case cases[] = {
      {"its name is never looked up, the program ends", "lookup", Stop::Program, 500, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the program is closing"},
      {"its name is never looked up, the window closes", "lookup", Stop::Window, 500, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the mail run's window was closed"},
      {"never answers, the program ends", "silent", Stop::Program, 1500, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the program is closing"},
      {"greeting only, the program ends", "greeting", Stop::Program, 1500, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the program is closing"},
      {"stalls after 354, the program ends", "stall", Stop::Program, 500, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the program is closing"},
      {"stalls after 354, the window closes", "stall", Stop::Window, 500, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the mail run's window was closed"},
      {"answers late, the program ends", "slow", Stop::Program, 1000, 600000, false,
       "summary mail failed: Send e-mail error encountered > stopped: the program is closing"},
      {"answers late, left alone", "slow", Stop::None, 0, 600000, true, nullptr},
      {"answers normally", "plain", Stop::None, 0, 600000, true, nullptr},
      {"stalls after 354, left to its time-outs", "stall", Stop::None, 0, 2000, false, "summary mail failed: "},
  };
  app.Write("Setting/Schedule.ini",
            "[Schedule-2]\r\nType=Summary\r\nReport=Ext\r\nLang=ENG\r\nAFile=XLS\r\nItem-1=< 101 >\r\n"
            "DateTime=Auto\r\nSendEmailTo=boss2@example.com\r\nCall-1=1\r\n");
  test::SilentNameServer names;
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool lookup = std::string(c.port) == "lookup";
    if (lookup && !names.ok()) {
      skipped = "no UDP socket on loopback for a name server that never answers";
      continue;
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(app / "Temp")) fs::remove(e.path(), ec);
    state.run = MainRunState{};
    state.run.str_Work_State = "Make_Ready";
    state.email.str_Email_SMTP = lookup ? "mail.unanswered.test" : "127.0.0.1";
    state.email.str_Email_Port = sink_->port(lookup ? "plain" : c.port);
    timings.MailConnectTimeout = timings.MailTransferTimeout = timings.MailLowSpeedTime = c.limits_ms;
    const int sent_before = sink_->count();
    const int held_before = sink_->held();
    const int queries_before = names.queries();
    Started p(*this);
    p.options.name_servers = {names.address()};
    p.commands.CmdDoSendEmail_Click();
    ASSERT_TRUE(test::Pump_Until([&] { return p.queue && p.queue->sender().busy() > 0; }));
    test::LoopWatch watch;
    watch.Start();
    if (std::string(c.port) == "stall") {
      ASSERT_TRUE(test::Pump_Until([&] { return sink_->held() > held_before; })) << "the whole message was taken";
    }
    if (lookup && !test::Pump_Until([&] { return names.queries() > queries_before; }, std::chrono::seconds(5))) {
      skipped = "this machine's resolver does not ask a name server the program names (no query came)";
      p.program.Run_Shutdown_Steps();
      test::Pump_Until([&] { return !p.queue; });
      continue;
    }
    if (c.stop != Stop::None) {
      test::Pump_Until([] { return false; }, std::chrono::milliseconds(c.stop_after_ms));
      watch.Stop();
      ASSERT_EQ(p.queue->sender().busy(), 1u) << "the mail is still under way";
      QElapsedTimer clock;
      clock.start();
      if (c.stop == Stop::Program) {
        p.program.Run_Shutdown_Steps();
      } else {
        p.queue->close();
      }
      // The stop itself ends the worker: the window, still there, has not
      // ended it by its end.
      test::Comes_Within(std::chrono::milliseconds(1000), std::string(c.name) + ": the mail's worker ending",
                         [] { return MailSender::Live_Workers() == 0; });
      EXPECT_LT(clock.elapsed(), 1000);
      ASSERT_TRUE(test::Pump_Until([&] { return !p.queue; }, std::chrono::seconds(5)));
    } else {
      ASSERT_TRUE(test::Pump_Until([&] { return !Log_Lines().empty(); }, std::chrono::seconds(20)));
      watch.Stop();
      ASSERT_TRUE(test::Pump_Until([&] { return state.run.bCmdDoSendEmail_Enabled; }));
    }
    EXPECT_LT(watch.longest_ms(), 100) << "the event loop was held while the mail was under way";
    EXPECT_GE(watch.ticks(), watch.watched_ms() / 25) << "the timer kept ticking";
    EXPECT_EQ(Log_Lines(), std::vector<std::string>{std::string("15/02/2024 08:00:05 : ") + (c.ok ? "OK" : "BAD !") +
                                                    " [ Schedule 02 ] -> boss2@example.com"});
    EXPECT_EQ(sink_->count(), sent_before + (c.ok ? 1 : 0));
    if (c.cause) {
      EXPECT_TRUE(app.Diag_Has("mail", c.cause)) << app.Read_Diag_Log();
      if (c.stop == Stop::None) {
        EXPECT_FALSE(app.Diag_Has("mail", "stopped")) << "a time-out is no stop";
      }
    }
    Expect_No_Report_File();
    EXPECT_EQ(state.run.str_Work_State, "Make_Ready");
  }
  if (!skipped.empty()) GTEST_SKIP() << "the lookup's cases were not tried: " << skipped;
}

// A local relay that takes mail without a log-in: with the user set (the
// sender's address, as the settings window stores it) and the password box
// empty, the run mails both schedules without logging in.
TEST_F(EmailQueueRun, AnEmptyPasswordMailsWithoutLoggingIn) {
  state.email.str_Email_Port = sink_->port("relay");
  state.email.str_Email_User = state.email.str_Email_Sender;
  state.email.str_Email_Password.clear();
  const int before = sink_->count();
  Run();
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : OK [ Schedule 02 ] -> boss2@example.com",
                                                   "15/02/2024 08:00:05 : OK [ Schedule 06 ] -> boss6@example.com"}));
  ASSERT_EQ(sink_->count(), before + 2);
  for (int n : {before + 1, before + 2}) EXPECT_TRUE(sink_->Envelope(n).value("user").isNull()) << n;
}

// A server that asks for a log-on, and no password set: each mail of the
// queue, Summary and Detail, is logged "BAD !", and its diagnostic line
// carries the server's words and the missing password.
TEST_F(EmailQueueRun, AServerAskingForALogOnWithNoPasswordSetIsNamedInEachMailsLine) {
  state.email.str_Email_Port = sink_->port("logon");
  state.email.str_Email_User = state.email.str_Email_Sender;
  state.email.str_Email_Password.clear();
  std::string ini = Read_File(app / "Setting/Schedule.ini").value_or("");
  ini += "[Schedule-4]\r\nType=Detail\r\nReport=Ext\r\nLang=ENG\r\nAFile=CSV\r\nItem-1=< 101 >\r\n"
         "DateTime=Auto\r\nSendEmailTo=boss4@example.com\r\nCall-1=1\r\n";
  app.Write("Setting/Schedule.ini", ini);
  const int before = sink_->count();
  Run();
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : BAD ! [ Schedule 02 ] -> boss2@example.com",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 04 ] -> boss4@example.com",
                                                   "15/02/2024 08:00:05 : BAD ! [ Schedule 06 ] -> boss6@example.com"}));
  const std::string why =
      "Send e-mail error encountered > MAIL failed: 530 5.7.0 Authentication required; no mail password is set, and "
      "the server asks for a log-on";
  std::vector<std::string> failures;
  for (const std::string& text : app.Diag_Texts("mail"))
    if (text.find(" failed: ") != std::string::npos) failures.push_back(text);
  EXPECT_EQ(failures, (std::vector<std::string>{"summary mail failed: " + why,
                                                "schedule 4: the detail mail of Item-1 failed: " + why,
                                                "summary mail failed: " + why}));
  EXPECT_EQ(sink_->count(), before);
  Expect_No_Report_File();
}

#ifdef OVIRA_FILE_CALL_TRACE
// The attachments a mail run writes are deleted once mailed and built
// afresh by a later run: none is synced, nor its folder after its rename (a
// sync there held the program's thread on a busy disk), while the files the
// run relies on keep theirs. Two runs of the tests above, Summary and Detail
// schedules with text, CSV and spreadsheet files, go in a child of this
// program with their file calls recorded (power_cut/file_call_trace.cpp).
TEST(EmailQueueRunFileCalls, TheAttachmentsAMailRunDeletesAreWrittenWithoutASync) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const fs::path traced = fs::path(root.path().toStdString()) / "tmp";
  const fs::path trace = fs::path(root.path().toStdString()) / "file-calls";
  fs::create_directories(traced);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const std::string& entry : test::File_Trace_Environment(traced, trace)) {
    const auto is = entry.find('=');
    env.insert(QString::fromStdString(entry.substr(0, is)), QString::fromStdString(entry.substr(is + 1)));
  }
  env.insert("TMPDIR", QString::fromStdString(traced.string()));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()),
              {"--gtest_filter=EmailQueueRun.BothSchedulesAreMailedWithTheirAttachmentsAndLogged:"
               "EmailQueueRun.DetailItemsAreMailedOneByOneToTheirOwnAddresses"});
  ASSERT_TRUE(child.waitForFinished(300000));
  const std::string output = child.readAll().toStdString();
  ASSERT_EQ(child.exitCode(), 0) << output;
  ASSERT_NE(output.find("[  PASSED  ] 2 tests"), std::string::npos) << output;

  auto attachment = [](const std::string& name) {
    return name.rfind("Report-Auto.", 0) == 0 || name.rfind("Detail-Item-", 0) == 0;
  };
  const std::vector<test::FileCall> calls = test::Read_File_Calls(trace);
  std::map<std::uint64_t, std::string> name_of;  // inode -> the name it was last opened by
  std::set<std::string> written, synced, folder_synced;
  int syncs = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const test::FileCall& c = calls[i];
    if (c.kind == test::FileCallKind::Open) name_of[c.ino] = fs::path(c.path).filename().string();
    const std::string name = name_of[c.ino];
    if (c.kind == test::FileCallKind::Write && attachment(name)) written.insert(name);
    if (c.kind == test::FileCallKind::Sync) {
      ++syncs;
      if (attachment(name)) synced.insert(name);
    }
    const std::string target = fs::path(c.path2).filename().string();
    if (c.kind == test::FileCallKind::Rename && attachment(target) && i + 1 < calls.size() &&
        calls[i + 1].kind == test::FileCallKind::SyncFolder)
      folder_synced.insert(target);
  }
  EXPECT_GE(written.size(), 5u) << "the recorder saw the attachments written";
  EXPECT_GT(syncs, 0) << "the recorder saw the syncs of the files the runs rely on";
  EXPECT_EQ(synced, std::set<std::string>{});
  EXPECT_EQ(folder_synced, std::set<std::string>{});
}
#endif

// A Summary and a Detail schedule over December and January, December's
// month file damaged, in either language: each mail still goes out with
// January's calls, its report title carries the incomplete mark naming the
// damaged file (a Thai title its Thai mark beside the English one), the
// queue log says "BAD !" and the diagnostic log names the file.
TEST_F(EmailQueueRun, AMonthFileThatCannotBeReadIsNamedInTheMailedTitleAndLoggedBad) {
  state.email.str_Email_Port = sink_->port("plain");
  app.Write("Record/Report-122023.db", "this was a month of calls before the disk failed");
  const std::string period =
      "DateTime=Customer\r\nStartDate=01\r\nStartTime=00:00:00\r\nEndDate=31\r\nEndTime=23:59:59\r\nCall-1=1\r\n";
  struct Case {
    const char* lang;
    const char* summary_title;
    const char* detail_title;
  } cases[] = {
      {"ENG", "Summary Report (incomplete)", "Detail Billing Report (incomplete)"},
      {"THA", "รายงานสรุปยอดรวมการใช้โทรศัพท์ (ไม่ครบ) (incomplete)",
       "รายงานรายละเอียดการใช้โทรศัพท์ (ไม่ครบ) (incomplete)"},
  };
  for (const Case& c : cases) {
    const std::string lang = c.lang;
    fs::remove(app / "Temp/Log-202402.ini");
    app.Write("Setting/Schedule.ini",
              "[Schedule-2]\r\nType=Summary\r\nReport=Ext\r\nLang=" + lang +
                  "\r\nAFile=TXT\r\nItem-1=< 101 >\r\nItem-2=< 102 >\r\nSendEmailTo=boss2@example.com\r\n" + period +
                  "[Schedule-3]\r\nType=Detail\r\nReport=Ext\r\nLang=" + lang +
                  "\r\nAFile=CSV\r\nItem-1=< 101 >\r\nSendEmailTo=boss3@example.com\r\n" + period);
    const int before = sink_->count();
    Run();
    ASSERT_EQ(sink_->count(), before + 2) << c.lang;
    const std::string named = ": Report-122023.db could not be read";
    struct Mail {
      const char* file;
      const char* title;
    } mails[] = {{"Report-Customer.txt", c.summary_title}, {"Detail-Item-Sch3-1.csv", c.detail_title}};
    for (int i = 0; i < 2; ++i) {
      const std::string text = Attachment(before + 1 + i, mails[i].file);
      EXPECT_NE(text.find(mails[i].title + named), std::string::npos) << text;
      EXPECT_NE(text.find("12.50"), std::string::npos) << "the readable month's calls: " << text;
    }
    EXPECT_EQ(Log_Lines(), (std::vector<std::string>{"15/02/2024 08:00:05 : BAD ! [ Schedule 02 ] -> boss2@example.com",
                                                     "15/02/2024 08:00:05 : BAD ! [ Schedule 03 ] -> boss3@example.com"}))
        << c.lang;
    EXPECT_TRUE(app.Diag_Has("mail", "summary mail went out incomplete: Report-122023.db could not be read"));
    EXPECT_TRUE(
        app.Diag_Has("mail", "the detail mail of Item-1 went out incomplete: Report-122023.db could not be read"));
    Expect_No_Report_File();
  }
}

// The monthly run outlives a restart within its send hour: a run stopped
// after its first mail sends only the rest at the next start, and once a
// run has ended a further start sends nothing.
TEST_F(EmailQueueRun, ARestartWithinTheSendHourSendsEachMonthlyMailOnce) {
  state.email.str_Email_Port = sink_->port("plain");
  state.email_send_time = {"15", "8"};
  timings.TimerActionQEmail = 1500;  // room to stop the run between its two schedules
  const std::string ok2 = "15/02/2024 08:00:05 : OK [ Schedule 02 ] -> boss2@example.com";
  const int before = sink_->count();
  {
    Started p(*this);
    p.Tick();
    ASSERT_TRUE(test::Pump_Until([&] { return !Log_Lines().empty(); }));
    p.program.Run_Shutdown_Steps();
  }
  EXPECT_EQ(Log_Lines(), std::vector<std::string>{ok2});
  EXPECT_EQ(sink_->count(), before + 1);

  Restart_Memory();
  {
    Started p(*this);
    p.Tick();
    ASSERT_TRUE(test::Pump_Until([&] { return state.run.str_Work_State == "QMail"; }));
    ASSERT_TRUE(test::Pump_Until([&] { return state.run.bCmdDoSendEmail_Enabled; }));
  }
  EXPECT_EQ(Log_Lines(), (std::vector<std::string>{ok2, "15/02/2024 08:00:05 : OK [ Schedule 06 ] -> boss6@example.com"}));
  ASSERT_EQ(sink_->count(), before + 2);
  EXPECT_EQ(sink_->Envelope(before + 2).value("rcpt_tos").toArray().first().toString(), "boss6@example.com");

  Restart_Memory();
  clock.Set(LocalDateTime{2024, 2, 15, 8, 40, 0});
  {
    Started p(*this);
    p.Tick();
    test::Pump_Until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_NE(state.run.str_Work_State, "QMail");
  }
  EXPECT_EQ(sink_->count(), before + 2);
  EXPECT_EQ(Log_Lines().size(), 2u);
  EXPECT_TRUE(app.Diag_Has("mail", "the monthly mail run of 202402 has already gone out"));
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
