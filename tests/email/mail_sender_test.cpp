// The SMTP sender against a real mail server on loopback (the test mail
// server under the system's Python, with certificates made by openssl):
// plain, STARTTLS and implicit TLS with log-in, several recipients, and
// each failure coming back in time while the event loop goes on.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/email/mail_sender.h"
#include "platform/file_io.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/bounded_step.h"
#include "support/settings_fixture.h"
#include "support/silent_name_server.h"
#include "support/scripted_smtp.h"
#include "support/smtp_sink.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::kUser;
using test::kPassword;
using test::Sink;

std::string Read_Whole(const fs::path& file) { return Read_File(file).value_or(""); }

class MailSenderTest : public test::SettingsTest {
 public:
  static void SetUpTestSuite() {
    test::Core_App();
    sink_ = new Sink;
  }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
  }
  void SetUp() override {
    test::SettingsTest::SetUp();
    ASSERT_TRUE(sink_->ok()) << "the test mail server did not start";
    ::setenv("OVIRA_TIMINGS", "MailConnectTimeout=1500,MailTransferTimeout=4000,MailLowSpeedTime=2000", 1);
    config = EmailConfig{};
    config.str_Email_Attach = "1";
    config.str_Email_SMTP = "127.0.0.1";
    config.str_Email_Port = sink_->port("plain");
    config.str_Email_Sender = "call-accounting@example.com";
    config.str_Email_Sender_Name = "call accounting admin";
    config.str_Email_Subject = "Monthly report ";
    config.str_Email_Body1 = "Dear user :";
    config.str_Email_Body2 = "Your report.";
    config.str_Email_Body3 = "Regards.";
  }
  void TearDown() override { ::unsetenv("OVIRA_TIMINGS"); }

  MailSenderOptions Options(bool trust = true) {
    MailSenderOptions o = Mail_Sender_Options();
    o.ca_file = trust ? sink_->ca() : "";
    o.implicit_tls_port = std::stoi(sink_->port("implicit"));
    return o;
  }
  void Log_In(const std::string& kind) {
    config.str_Email_Port = sink_->port(kind);
    config.int_Email_SSL = 1;
    config.str_Email_User = kUser;
    config.str_Email_Password = kPassword;
  }
  // The report mail's answer, waited for on the event loop; the test
  // timer's ticks meanwhile and the time it took come back too.
  struct Answer {
    std::optional<std::string> text;
    int ticks = 0;
    qint64 ms = 0;
  };
  Answer Report(const std::string& to, bool trust = true, const std::string& attachment = "") {
    MailSender sender(Options(trust));
    Answer a;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&a] { ++a.ticks; });
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    Do_Send_Report_Email(sender, config, to, attachment, "Summary Group", [&a](const std::string& t) { a.text = t; });
    EXPECT_FALSE(a.text) << "the answer never comes from within the call";
    test::Pump_Until([&a] { return a.text.has_value(); });
    a.ms = clock.elapsed();
    return a;
  }
  EmailConfig config;
  static inline Sink* sink_ = nullptr;
};

TEST_F(MailSenderTest, APlainMailToTwoRecipientsArrivesAsSent) {
  const int before = sink_->count();
  app.Write("Report-Auto.txt", "\xEF\xBB\xBF" "Department\tCost\r\nSales\t12.50\r\n");
  const Answer a = Report("first@example.com; second@example.com", true, "Report-Auto.txt");
  EXPECT_EQ(a.text, "OK");
  ASSERT_EQ(sink_->count(), before + 1);
  const QJsonObject env = sink_->Envelope(before + 1);
  EXPECT_EQ(env.value("mail_from").toString(), "call-accounting@example.com");
  EXPECT_EQ(env.value("rcpt_tos").toVariant().toStringList(), (QStringList{"first@example.com", "second@example.com"}));
  EXPECT_FALSE(env.value("tls").toBool());
  const std::string reading = sink_->Check(before + 1);
  EXPECT_EQ(reading.find("defects"), std::string::npos) << reading;
  EXPECT_NE(reading.find("subject=\"Monthly report    Summary Group\""), std::string::npos) << reading;
  const auto eml = Read_Whole(sink_->out() / ("msg-" + std::to_string(before + 1) + ".eml"));
  EXPECT_NE(eml.find("To: first@example.com, second@example.com\r\n"), std::string::npos);
  EXPECT_NE(eml.find("filename=\"Report-Auto.txt\""), std::string::npos);
  EXPECT_NE(eml.find("77u/RGVwYXJ0bWVudAlDb3N0DQpTYWxlcwkxMi41MA0K"), std::string::npos) << "the file's bytes";
}

TEST_F(MailSenderTest, StartTlsAndImplicitTlsLogInAndNoFileOrTextHoldsThePassword) {
  for (const char* kind : {"starttls", "implicit"}) {
    Log_In(kind);
    const int before = sink_->count();
    const Answer a = Report("boss@example.com");
    EXPECT_EQ(a.text, "OK") << kind;
    ASSERT_EQ(sink_->count(), before + 1) << kind;
    const QJsonObject env = sink_->Envelope(before + 1);
    EXPECT_TRUE(env.value("tls").toBool()) << kind;
    EXPECT_EQ(env.value("user").toString(), kUser) << kind;
    EXPECT_EQ(sink_->Check(before + 1).find("defects"), std::string::npos);
  }
  std::string answer;
  MailSender sender(Options());
  Do_Send_Test_Email(sender, config, "boss@example.com", [&](const std::string& t) { answer = t; });
  test::Pump_Until([&] { return !answer.empty(); });
  EXPECT_EQ(answer, "OK");
  for (const auto& f : fs::recursive_directory_iterator(app.path()))
    if (f.is_regular_file()) {
      EXPECT_EQ(Read_Whole(f.path()).find(kPassword), std::string::npos) << f.path();
    }
}

TEST_F(MailSenderTest, EveryFailureComesBackInTimeWithItsTextWhileTheLoopGoesOn) {
  struct Case {
    const char* name;
    std::function<void(MailSenderTest&)> set;
    std::string to;
    bool trust;
    const char* holds;  // part of the error text
  };
  const std::vector<Case> cases = {
      {"untrusted certificate", [](MailSenderTest& t) { t.Log_In("starttls"); }, "boss@example.com", false,
       "certificate"},
      {"refused recipient", [](MailSenderTest&) {}, "boss@example.com, nobody@example.com", true, "550"},
      {"refused log-in",
       [](MailSenderTest& t) {
         t.Log_In("starttls");
         t.config.str_Email_Password = "wrong";
       },
       "boss@example.com", true, "Login denied"},
      {"silent server", [](MailSenderTest& t) { t.config.str_Email_Port = sink_->port("silent"); }, "boss@example.com",
       true, "timed out"},
      {"STARTTLS required but not offered",
       [](MailSenderTest& t) {
         t.config.int_Email_SSL = 1;
         t.config.str_Email_Port = sink_->port("plain");
       },
       "boss@example.com", true, "STARTTLS"},
      {"address with a blank", [](MailSenderTest&) {}, "bo ss@example.com", true, "not valid"},
      {"address with <", [](MailSenderTest&) {}, "<boss@example.com>", true, "not valid"},
      {"no recipient", [](MailSenderTest&) {}, " ; ", true, "no recipient"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.set(*this);
    const int before = sink_->count();
    const Answer a = Report(c.to, c.trust);
    ASSERT_TRUE(a.text) << c.name;
    EXPECT_EQ(a.text->rfind("Send e-mail error encountered > ", 0), 0u) << c.name << ": " << *a.text;
    EXPECT_NE(a.text->find(c.holds), std::string::npos) << c.name << ": " << *a.text;
    EXPECT_EQ(a.text->find(kPassword), std::string::npos);
    EXPECT_LT(a.ms, 6000) << c.name;
    // Waiting on the network never holds the loop up. (Loading the system's
    // certificate store is work of its own, done once in the TLS library.)
    if (std::string(c.name) == "silent server") {
      EXPECT_GE(a.ms, 1400) << "the connect limit was shortened, not skipped";
      EXPECT_GE(a.ticks, static_cast<int>(a.ms / 20 / 3)) << "the test timer kept firing";
    }
    EXPECT_EQ(sink_->count(), before) << c.name;
  }
}

// A refusal carries the server's own words after libcurl's step and code.
// When the mail went without a log-on (no password or no user set) and the
// server, offering one, refuses it for that (530, or a 5.7.x refusal of
// the sender or a recipient), the text says which setting is missing; a
// refusal for another cause names none: a demand for STARTTLS first is
// named as such, even from a server that offers AUTH, and a refusal of the
// message at its end came after the server took sender and recipients
// without a log-on. Whatever bytes the server sends, the text is printable
// UTF-8 cut between letters, so the diagnostic file stays text. A server
// that closes the connection is named as such, with the lines of the reply
// it had begun. The test mail's diagnostic line and the report mail's
// answer (the queue's diagnostic line) carry the same text.
TEST_F(MailSenderTest, AFailureCarriesTheServersWordsAndAMissingLogOnSetting) {
  using Script = test::ScriptedSmtp::Script;
  struct Case {
    const char* name = "";
    std::string port = {};  // of the test mail server; empty: the scripted server
    bool ssl = false;
    const char* user = "";
    const char* password = "";
    std::string to = "boss@example.com";
    std::string holds = {};        // the failure's text, whole
    std::string rcpt_answer = {};  // the test mail server's reply to the recipient, when set
    std::string data_answer = {};  // its reply to the end of the message, when set
    Script script = {};            // the scripted server's replies
  };
  const std::string letter = "\xE0\xB8\x81";  // one Thai letter, three bytes
  const std::string xs(392, 'x');              // the letter after them spans the 400-byte cap
  const std::string no_password = "; no mail password is set, and the server asks for a log-on";
  const std::string encrypt = "; the server asks for an encrypted connection first (STARTTLS), and SSL is off in the mail settings";
  const Case cases[] = {
      {.name = "log-on required, no password", .port = "logon", .user = kUser,
       .holds = "MAIL failed: 530 5.7.0 Authentication required" + no_password},
      {.name = "log-on required, neither user nor password", .port = "logon",
       .holds = "MAIL failed: 530 5.7.0 Authentication required" + no_password},
      {.name = "log-on required, no user", .port = "logon", .password = kPassword,
       .holds = "MAIL failed: 530 5.7.0 Authentication required; no mail user is set, and the server asks for a log-on"},
      {.name = "STARTTLS first, no log-on offered", .port = "starttls",
       .holds = "MAIL failed: 530 Must issue a STARTTLS command first" + encrypt},
      {.name = "STARTTLS first, AUTH offered, no password", .port = "starttls-auth",
       .holds = "MAIL failed: 530 Must issue a STARTTLS command first" + encrypt},
      {.name = "STARTTLS first, AUTH offered, a log-on tried", .port = "starttls-auth", .user = kUser,
       .password = kPassword,
       .holds = "Login denied (the server answered: 530 Must issue a STARTTLS command first)" + encrypt},
      {.name = "refused recipient", .port = "plain", .to = "nobody@example.com",
       .holds = "RCPT failed: 550 5.1.1 Mailbox unavailable"},
      {.name = "wrong password", .port = "starttls", .ssl = true, .user = kUser, .password = "wrong",
       .holds = "Login denied (the server answered: 535 5.7.8 Authentication credentials invalid)"},
      // The address holds the letters "tls", but asks for no encryption.
      {.name = "a relay policy refusal of the recipient, AUTH offered", .port = "relay",
       .to = "buyer@tlshop.example.org",
       .holds = "RCPT failed: 554 5.7.1 <buyer@tlshop.example.org>: Relay access denied" + no_password,
       .rcpt_answer = "554 5.7.1 <buyer@tlshop.example.org>: Relay access denied"},
      {.name = "554 5.7.1 at the end of the message, AUTH offered", .port = "relay", .to = "filtered@example.com",
       .holds = "the server refused the message at its end: 554 5.7.1 Message refused by the content filter",
       .data_answer = "554 5.7.1 Message refused by the content filter"},
      {.name = "Latin-1 bytes", .port = "relay", .to = "latin@example.com",
       .holds = "RCPT failed: 550 5.1.1 Bo?te inconnue, r?essayez plus tard",
       .rcpt_answer = "550 5.1.1 Bo\xEEte inconnue, r\xE9" "essayez plus tard"},
      {.name = "a lone 0xFF", .port = "relay", .to = "ff@example.com", .holds = "RCPT failed: 550 5.1.1 No such? user",
       .rcpt_answer = "550 5.1.1 No such\xFF user"},
      {.name = "DEL and a control byte", .port = "relay", .to = "del@example.com",
       .holds = "RCPT failed: 550 5.1.1 No such  user here", .rcpt_answer = "550 5.1.1 No such\x7F user\x1Bhere"},
      {.name = "the cap inside a letter", .port = "relay", .to = "long@example.com",
       .holds = "RCPT failed: 550 5.7.1 " + xs + no_password, .rcpt_answer = "550 5.7.1 " + xs + letter + " and more"},
      {.name = "a close before the greeting", .holds = "the server closed the connection before its greeting",
       .script = {{"greeting", {"", true}}}},
      {.name = "a close before a reply", .holds = "the server closed the connection before it answered MAIL",
       .script = {{"MAIL", {"", true}}}},
      {.name = "a close during a reply line",
       .holds = "the server closed the connection in the middle of its reply to EHLO, after: 250-localhost | "
                "250-SIZE 10240000",
       .script = {{"EHLO", {"250-localhost\r\n250-SIZE 10240000\r\n250-AUTH PL", true}}}},
      {.name = "a close after a reply line",
       .holds = "the server closed the connection in the middle of its reply to RCPT, after: 550-5.7.1 Relaying "
                "denied",
       .script = {{"RCPT", {"550-5.7.1 Relaying denied\r\n", true}}}},
      {.name = "a close after the message",
       .holds = "the server closed the connection before it answered the end of the message",
       .script = {{".", {"", true}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::optional<test::ScriptedSmtp> scripted;
    if (c.port.empty()) {
      scripted.emplace(c.script);
      ASSERT_TRUE(scripted->ok());
    }
    config.str_Email_Port = scripted ? scripted->port() : sink_->port(c.port);
    config.int_Email_SSL = c.ssl ? 1 : 0;
    config.str_Email_User = c.user;
    config.str_Email_Password = c.password;
    if (!c.rcpt_answer.empty()) sink_->Answer_With("RCPT", c.to, c.rcpt_answer);
    if (!c.data_answer.empty()) sink_->Answer_With("DATA", c.to, c.data_answer);
    const int before = sink_->count();
    EXPECT_EQ(Report(c.to).text, "Send e-mail error encountered > " + c.holds);
    std::string answer;
    MailSender sender(Options());
    Do_Send_Test_Email(sender, config, c.to, [&](const std::string& t) { answer = t; });
    ASSERT_TRUE(test::Pump_Until([&] { return !answer.empty(); }));
    EXPECT_EQ(answer, "Send e-mail error encountered >  ......... Error");
    const std::vector<std::string> lines = app.Diag_Texts("mail");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "the test mail to " + c.to + " failed: " + c.holds);
    EXPECT_EQ(sink_->count(), before);
    // The diagnostic file stays text: valid UTF-8 with no control byte.
    const std::string log = app.Read_Diag_Log();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(QByteArray::fromStdString(log));
    EXPECT_FALSE(utf8.hasError()) << log;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](char b) { return (static_cast<unsigned char>(b) < 0x20 && b != '\n') || b == 0x7F; }),
              0)
        << log;
  }
}

// A mail waiting at each step a server can leave it waiting (the lookup of
// the server's name, which a name server that never answers holds for the
// system resolver's seconds; a server that never answers; one that only
// greets; one that takes the whole message and never sends the final
// reply), with time-outs far beyond the test's limit: ending it, by a stop
// or by the sender's end, lets go at once while the program's timer goes
// on, and the mail's worker ends within a second. A stop answers the mail
// as stopped with its cause, and a mail sent from within that answer fails
// at once the same way. The sender's end runs beside the test's thread and
// fails the test at a second, so that one that hangs shows as such.
TEST_F(MailSenderTest, AMailWaitingOnAServerEndsAtOnceWhenStoppedOrDestroyed) {
  test::SilentNameServer names;
  struct Step {
    const char* name;
    const char* host;
    const char* port;
    std::function<int()> count;  // the sink's or the name server's mark of the step reached
  };
  const Step steps[] = {
      {"its server's name is looked up", "mail.unanswered.test", "plain", [&names] { return names.queries(); }},
      {"the server never answers", "127.0.0.1", "silent", [] { return sink_->connected("silent"); }},
      {"the server only greets", "127.0.0.1", "greeting", [] { return sink_->connected("greeting"); }},
      {"the server holds the message", "127.0.0.1", "stall", [] { return sink_->held(); }},
  };
  std::string skipped;
  for (const Step& step : steps) {
    for (const bool destroy : {false, true}) {
      const std::string name = std::string(step.name) + (destroy ? ", destroyed" : ", stopped");
      SCOPED_TRACE(name);
      const bool lookup = std::string(step.port) == "plain";
      if (lookup && !names.ok()) {
        skipped = "no UDP socket on loopback for a name server that never answers";
        continue;
      }
      config.str_Email_SMTP = step.host;
      config.str_Email_Port = sink_->port(step.port);
      MailSenderOptions o = Options();
      o.connect_ms = o.transfer_ms = o.low_speed_ms = 600000;
      o.name_servers = {names.address()};
      auto sender = std::make_unique<MailSender>(o);
      int ticks = 0;
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
      tick.start(10);
      std::vector<std::string> answers;
      const int reached = step.count();
      Do_Send_Report_Email(*sender, config, "boss@example.com", "", "Summary Group", [&](const std::string& t) {
        answers.push_back(t);
        if (answers.size() == 1)
          Do_Send_Report_Email(*sender, config, "boss@example.com", "", "Summary Group",
                               [&](const std::string& t2) { answers.push_back(t2); });
      });
      // The mail is at its step of waiting once the server (or the name
      // server) has marked it.
      if (!test::Pump_Until([&] { return step.count() > reached; }, std::chrono::seconds(lookup ? 5 : 30))) {
        ASSERT_TRUE(lookup) << "the mail never reached its step";
        skipped = "this machine's resolver does not ask a name server the program names (no query came)";
        sender->Stop_All("skipped");
        continue;
      }
      const int before = ticks;
      ASSERT_TRUE(test::Pump_Until([&] { return ticks >= before + 5; }));
      ASSERT_EQ(sender->busy(), 1u);
      QElapsedTimer clock;
      clock.start();
      if (destroy) {
        test::End_Within(std::chrono::milliseconds(1000), name + ": the sender's end", [&sender] { sender.reset(); });
      } else {
        sender->Stop_All("the window was closed");
      }
      EXPECT_LT(clock.elapsed(), 1000);
      // The worker has left its server (and the lookup) within the second,
      // without the event loop.
      test::Comes_Within(std::chrono::milliseconds(1000), name + ": the mail's worker ending",
                         [] { return MailSender::Live_Workers() == 0; });
      if (destroy) {
        EXPECT_TRUE(answers.empty()) << "a sender that ends answers nobody";
      } else {
        EXPECT_EQ(answers, (std::vector<std::string>{"Send e-mail error encountered > stopped: the window was closed",
                                                     "Send e-mail error encountered > stopped: the window was closed"}));
        EXPECT_EQ(sender->busy(), 0u);
        EXPECT_TRUE(test::Pump_Until([&] { return sender->workers() == 0; }, std::chrono::milliseconds(1000)))
            << "the stopped worker was reaped";
      }
      const int after = ticks;
      ASSERT_TRUE(test::Pump_Until([&] { return ticks > after; })) << "the timer goes on";
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "the lookup's step was not tried: " << skipped;
}

// An empty password box means no log-in, for the test mail and a report
// mail alike: a relay that offers a log-in, needs none and refuses any takes
// both (a log-in attempt with the empty password is what it refuses).
TEST_F(MailSenderTest, AnEmptyPasswordSendsWithoutLoggingIn) {
  config.str_Email_Port = sink_->port("relay");
  config.str_Email_User = kUser;
  config.str_Email_Password = "wrong";
  EXPECT_NE(Report("boss@example.com").text.value_or("").find("Login denied"), std::string::npos)
      << "the relay refuses a log-in";
  config.str_Email_Password.clear();
  const int before = sink_->count();
  EXPECT_EQ(Report("boss@example.com").text, "OK");
  std::string answer;
  MailSender sender(Options());
  Do_Send_Test_Email(sender, config, "boss@example.com", [&](const std::string& t) { answer = t; });
  ASSERT_TRUE(test::Pump_Until([&] { return !answer.empty(); }));
  EXPECT_EQ(answer, "OK");
  ASSERT_EQ(sink_->count(), before + 2);
  for (int n : {before + 1, before + 2}) EXPECT_TRUE(sink_->Envelope(n).value("user").isNull()) << n;
}

TEST_F(MailSenderTest, APortOutsideOneTo65535FailsBeforeAnyConnection) {
  for (const char* port : {"0", "70000", "abc", "", "-25", "25x"}) {
    config.str_Email_Port = port;
    const Answer a = Report("boss@example.com");
    EXPECT_EQ(a.text, "Send e-mail error encountered   Err... > ") << port;
    std::string answer;
    MailSender sender(Options());
    Do_Send_Test_Email(sender, config, "boss@example.com", [&](const std::string& t) { answer = t; });
    test::Pump_Until([&] { return !answer.empty(); });
    EXPECT_EQ(answer, "Send e-mail error encountered >  ......... Error") << port;
  }
}

TEST_F(MailSenderTest, AnUnreadablePasswordWithAUserSendsNothingAndLogsIt) {
  Log_In("starttls");
  config.str_Email_Password.clear();
  config.bEmail_Password_Unreadable = true;
  const int before = sink_->count();
  const Answer a = Report("boss@example.com");
  EXPECT_EQ(a.text, "Send e-mail error encountered > The mail password cannot be used; type it again in the mail "
                    "settings.");
  EXPECT_EQ(sink_->count(), before);
  EXPECT_TRUE(app.Diag_Has("mail", "password cannot be opened"));
  // Without a user the mail goes out without logging on.
  config.str_Email_User.clear();
  config.int_Email_SSL = 0;
  config.str_Email_Port = sink_->port("plain");
  EXPECT_EQ(Report("boss@example.com").text, "OK");
  EXPECT_EQ(sink_->count(), before + 1);
  EXPECT_TRUE(sink_->Envelope(before + 1).value("user").isNull());
}

TEST_F(MailSenderTest, AMissingAttachmentFailsWithoutSending) {
  const int before = sink_->count();
  const Answer a = Report("boss@example.com", true, "Report-Auto.txt");
  EXPECT_EQ(a.text, "Send e-mail error encountered > The attachment Report-Auto.txt cannot be read.");
  EXPECT_EQ(sink_->count(), before);
}

}  // namespace
}  // namespace ovira
