// The mail settings, recipient, send-time and log windows driven offscreen
// with QTest: what the boxes show, the keys each "SAVE" writes (the
// password only ever as a sealed value), and a picture of each window.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "main/email/frm_email_add.h"
#include "main/email/frm_email_config.h"
#include "main/email/frm_email_log.h"
#include "main/email/frm_email_send_time.h"
#include "main/startup/main_program.h"
#include "main/startup/main_state.h"
#include "platform/file_io.h"
#include "shared/email_settings.h"
#include "shared/secrets.h"
#include "support/bounded_step.h"
#include "support/event_pump.h"
#include "support/loop_watch.h"
#include "support/smtp_sink.h"
#include "support/window_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// Types and clicks in the mail settings, recipient, send-time and log windows and compares what
// ends up in the ini file with what the settings in memory hold. Where a host is passed, messages
// open as models that the tests read and answer. EmailConfigTestMail adds a local mail server for
// the TEST button; the mail is sent by a worker and its result returns through the event loop, so
// those tests pump the loop before they check. Several of them measure that closing the window or
// ending the program stops a waiting mail within a second.
constexpr const char* kWindowsPassword = "Mail-Pass 2026";

class EmailWindowsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    test::WindowTest::SetUp();
    // The windows take their first texts from settings, so these are loaded before a test builds a
    // window.
    Load_Email_Config(settings.email);
    Load_Email_Send_Time(settings.email_send_time);
  }
  // Replaces the text by key presses, as a user would, so the window sees real edits. The
  // Backspace clears the selection first and also makes an empty text a real edit, as in the
  // refused empty port.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // No file under <app> holds the password in the clear.
  void Expect_Password_Nowhere() {
    // The search covers every regular file below the application folder, logs and temporary files
    // included, and finds the password anywhere inside a file.
    for (const auto& f : fs::recursive_directory_iterator(app.path()))
      if (f.is_regular_file()) {
        EXPECT_EQ(Read_File(f.path()).value_or("").find(kWindowsPassword), std::string::npos) << f.path();
      }
  }
  MainSettings settings;
  AnnounceState announce;
  HeadlessAnnounceHost host;
};

TEST_F(EmailWindowsTest, TheConfigWindowWritesEveryKeyAndThePasswordSealed) {
  FrmEmailConfig window(settings, &announce, &host);
  window.show();
  EXPECT_EQ(window.Text6()->text(), "smtp.example.com");
  EXPECT_TRUE(window.Check3()->isChecked());
  EXPECT_EQ(window.Text2()->placeholderText(), "") << "no password stored yet";
  Type(window.Text6(), "mail.example.co.th");
  // The leading zero must not reach the file: "0587" is stored as "587", in memory as well.
  Type(window.Text1(), "0587");
  // This one box fills both Sender and User. The file gets the address without its leading blanks.
  Type(window.Text7(), "  billing@example.co.th");
  Type(window.Text2(), kWindowsPassword);
  window.Text8()->setText(QStringLiteral("ฝ่ายบัญชี"));
  // A check box reacts to clicks on its indicator and label, not on the empty space of a wide
  // widget, so the click goes near the left edge.
  QTest::mouseClick(window.chkSSL(), Qt::LeftButton, {}, QPoint(5, 5));
  window.Check3()->setChecked(false);
  test::Save_Screenshot(&window, "frm_email_config");
  QTest::mouseClick(window.Command1(), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  const Keys keys = Section("EmailConfig");
  std::vector<std::string> names;
  for (const auto& [k, v] : keys) names.push_back(k);
  // The names are compared in file order, so a missing, extra or moved key fails the test.
  EXPECT_EQ(names, (std::vector<std::string>{"Attach", "SMTP", "Sender", "NameSender", "Subject", "Body1", "Body2",
                                             "Body3", "User", "Port", "Password", "SSL"}));
  EXPECT_EQ(Get("EmailConfig", "Attach"), "0");
  EXPECT_EQ(Get("EmailConfig", "SMTP"), "mail.example.co.th");
  EXPECT_EQ(Get("EmailConfig", "Sender"), "billing@example.co.th");
  EXPECT_EQ(Get("EmailConfig", "User"), "billing@example.co.th");
  EXPECT_EQ(Get("EmailConfig", "NameSender"), "ฝ่ายบัญชี");
  EXPECT_EQ(Get("EmailConfig", "Port"), "587");
  EXPECT_EQ(Get("EmailConfig", "SSL"), "1");
  const std::string stored = Get("EmailConfig", "Password");
  // Two things are needed: the stored text carries the sealed form's prefix, and opening it gives
  // back the very password that was typed.
  EXPECT_EQ(stored.rfind("SB1:", 0), 0u) << stored;
  EXPECT_EQ(Open_Secret(stored), kWindowsPassword);
  EXPECT_EQ(settings.email.str_Email_Password, kWindowsPassword);
  EXPECT_EQ(settings.email.str_Email_Sender, "  billing@example.co.th") << "memory keeps the box untrimmed";
  EXPECT_EQ(settings.email.str_Email_Port, "587");
  Expect_Password_Nowhere();
}

TEST_F(EmailWindowsTest, AnUntouchedPasswordBoxKeepsTheSealedValueAndAnEmptiedOneStoresNothing) {
  {
    // Each window lives in its own block, so it is gone before the next one is built from the
    // saved settings.
    FrmEmailConfig window(settings, &announce, &host);
    Type(window.Text1(), "25");
    Type(window.Text2(), kWindowsPassword);
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
  }
  // Kept as stored text, so the check below demands the identical value and not merely one that
  // opens to the same password.
  const std::string sealed = Get("EmailConfig", "Password");
  {
    FrmEmailConfig window(settings, &announce, &host);
    window.show();
    EXPECT_EQ(window.Text2()->text(), "") << "the password never comes into the window";
    EXPECT_EQ(window.Text2()->placeholderText(), MaskedBox::kMask);
    // Changing another box gives the save something to write while the password box stays
    // untouched.
    Type(window.Text9(), "Monthly calls");
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
  }
  EXPECT_EQ(Get("EmailConfig", "Password"), sealed);
  EXPECT_EQ(Get("EmailConfig", "Subject"), "Monthly calls");
  EXPECT_EQ(settings.email.str_Email_Password, kWindowsPassword);
  {
    FrmEmailConfig window(settings, &announce, &host);
    window.show();
    window.Text2()->setFocus();
    // The box is already empty and shows only its mask as a placeholder, so this key alters no
    // text. The key press alone has to tell "remove the password" from "left as it was".
    QTest::keyClick(window.Text2(), Qt::Key_Delete);
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
  }
  EXPECT_EQ(Get("EmailConfig", "Password"), "") << "an emptied box stores empty, never a placeholder word";
  EXPECT_EQ(settings.email.str_Email_Password, "");
}

TEST_F(EmailWindowsTest, APortOutsideOneTo65535IsRefusedAndNothingIsWritten) {
  // The cases are one below the range, one above it, a text that is no number, and an empty box.
  for (const char* port : {"0", "70000", "abc", ""}) {
    const std::string before = Read_File(Configuration_Ini()).value_or("");
    FrmEmailConfig window(settings, &announce, &host);
    window.show();
    Type(window.Text1(), port);
    // A valid change goes along with the bad port. Neither the file nor the settings may take it,
    // which shows that the check comes before the first write.
    Type(window.Text6(), "other.example.com");
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible()) << port;
    ASSERT_FALSE(host.open().empty());
    EXPECT_NE(host.open().back().model->message().find("1 to 65535"), std::string::npos) << port;
    EXPECT_EQ(Read_File(Configuration_Ini()).value_or(""), before) << port;
    EXPECT_EQ(settings.email.str_Email_SMTP, "smtp.example.com");
    // Closing the message here keeps it from being taken for the next round's refusal.
    host.open().back().model->Ok();
    host.Settle();
  }
}

TEST_F(EmailWindowsTest, TheTestButtonAsksForAnAddressAndShowsTheMailsAnswer) {
  settings.email.str_Email_Port = "abc";  // fails before any connection
  FrmEmailConfig window(settings, &announce, &host);
  window.show();
  QTest::mouseClick(window.CmdTestEmail(), Qt::LeftButton);
  ASSERT_EQ(host.open().size(), 1u);
  EXPECT_NE(host.open()[0].model->message().find("Please insert E-mail address for test ... ?"), std::string::npos);
  EXPECT_TRUE(host.open()[0].model->input_visible());
  host.open()[0].model->Set_Input_Text("  boss@example.com ");
  host.open()[0].model->Ok();
  host.Settle();
  // Even this early failure is reported through the event loop, so the loop has to run before the
  // message can open.
  ASSERT_TRUE(test::Pump_Until([&] { return !host.open().empty(); }));
  EXPECT_NE(host.open()[0].model->message().find("Send e-mail error encountered >  ......... Error"),
            std::string::npos);
  EXPECT_TRUE(window.isVisible()) << "the window stays open after a test";
  host.open()[0].model->Ok();
  host.Settle();
  // An empty address ends the test without a message.
  QTest::mouseClick(window.CmdTestEmail(), Qt::LeftButton);
  // No input text was set this time, so Ok hands over an empty address.
  host.open()[0].model->Ok();
  host.Settle();
  // That no message comes can only be checked after giving one time to arrive.
  QTest::qWait(50);
  EXPECT_TRUE(host.open().empty());
}

// The question the TEST button asks, as the window on the screen draws it:
// the question stays there, past the moment a blinking message would hide
// its first lines, for as long as it waits for the address.
TEST_F(EmailWindowsTest, TheTestButtonsQuestionBoxKeepsItsQuestionOnScreen) {
  // Without an announce state and a host the window opens a real message box, found below as its
  // child.
  FrmEmailConfig window(settings);
  window.show();
  QTest::mouseClick(window.CmdTestEmail(), Qt::LeftButton);
  FrmAnnounceMsg* box = window.findChild<FrmAnnounceMsg*>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  // The waits add up: the box is checked at about 0, 600 and 1000 ms after it is exposed.
  for (int moment_ms : {0, 600, 400}) {
    QTest::qWait(moment_ms);
    EXPECT_TRUE(box->Label1()->isVisible());
    EXPECT_NE(box->Label1()->text().indexOf("Please insert E-mail address for test ... ?"), -1)
        << moment_ms << ": " << box->Label1()->text().toStdString();
    EXPECT_NE(box->Label1()->text().indexOf("Click OK to continue ..."), -1) << moment_ms;
  }
  EXPECT_TRUE(box->Text1()->isVisible());
  test::Save_Screenshot(box, "frm_email_config_test_question");
}

// The test mail against the test mail server, with values typed into the
// window and never saved.
class EmailConfigTestMail : public test::With_Sink<EmailWindowsTest> {
 protected:
  // The port kind chooses how the server behaves: "plain" answers, "silent" never does, and
  // "stall" takes the message and holds back its final reply.
  void Type_Server(FrmEmailConfig& window, const std::string& port_kind) {
    Type(window.Text6(), "127.0.0.1");
    Type(window.Text1(), QString::fromStdString(sink_->port(port_kind)));
    Type(window.Text7(), "call-accounting@example.com");
  }
  // TEST, with the address typed into the question.
  void Test_To(FrmEmailConfig& window, const char* address) {
    // Returns once the question is answered, while the mail may still be under way. Callers
    // therefore wait for the result themselves.
    QTest::mouseClick(window.CmdTestEmail(), Qt::LeftButton);
    ASSERT_EQ(host.open().size(), 1u);
    host.open()[0].model->Set_Input_Text(address);
    host.open()[0].model->Ok();
    host.Settle();
  }
};

TEST_F(EmailConfigTestMail, TheTestMailGoesToTheServerTypedAndAFailureLogsItsCause) {
  struct Case {
    const char* to;
    const char* shown;       // the message window's text
    const char* diag;        // in the diagnostic log; none for a mail that went out
  } cases[] = {
      {"boss@example.com", "OK", nullptr},
      {"nobody@example.com", "Send e-mail error encountered >  ......... Error",
       "the test mail to nobody@example.com failed: "},
  };
  const std::string saved = Read_File(app / "Setting/Configuration.ini").value_or("");
  for (const Case& c : cases) {
    FrmEmailConfig window(settings, &announce, &host);
    window.show();
    Type_Server(window, "plain");
    // The server's count runs on over the cases, so each case compares against its own starting
    // value.
    const int before = sink_->count();
    Test_To(window, c.to);
    ASSERT_TRUE(test::Pump_Until([&] { return !host.open().empty(); })) << c.to;
    EXPECT_NE(host.open()[0].model->message().find(c.shown), std::string::npos) << host.open()[0].model->message();
    host.open()[0].model->Ok();
    host.Settle();
    if (c.diag) {
      // A refused recipient adds no mail to the count. The message window shows just a general
      // error, and the server's code 550 has to be found in the diagnostic log.
      EXPECT_EQ(sink_->count(), before);
      const auto lines = test::Diag_Texts(app.path(), "mail");
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(lines.back().find(c.diag), std::string::npos) << lines.back();
      EXPECT_NE(lines.back().find("550"), std::string::npos) << "the server's refusal: " << lines.back();
    } else {
      ASSERT_EQ(sink_->count(), before + 1);
      // Envelopes are numbered from 1, so the mail just taken is number before + 1.
      EXPECT_EQ(sink_->Envelope(before + 1).value("rcpt_tos").toVariant().toStringList(),
                QStringList{"boss@example.com"});
    }
  }
  // Nothing was saved.
  EXPECT_EQ(settings.email.str_Email_SMTP, "smtp.example.com");
  EXPECT_EQ(Read_File(app / "Setting/Configuration.ini").value_or(""), saved);
}

// Closing the window while its test mail waits on a server that never
// answers ends the mail at once; the program's timer goes on, no message
// window opens, and the cause is in the diagnostic log.
TEST_F(EmailConfigTestMail, ClosingTheWindowDuringATestMailLetsGoAtOnce) {
  // Created with new because the test closes and deletes the window as two separate steps,
  // checking in between that the worker has ended.
  auto* window = new FrmEmailConfig(settings, &announce, &host);
  window->show();
  Type_Server(*window, "silent");
  int ticks = 0;
  // This timer stands for the program's other work: it ticks only while the event loop is running.
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  tick.start(10);
  Test_To(*window, "boss@example.com");
  ASSERT_TRUE(test::Pump_Until([&] { return window->mail_sender().busy() == 1; }));
  // The condition is never true, so this simply runs the loop for 300 ms. At 10 ms a tick that
  // gives about 30 ticks, well above the 10 asked for below.
  test::Pump_Until([] { return false; }, std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  window->close();
  // Closing ends the worker; the window's end does not have to.
  test::Comes_Within(std::chrono::milliseconds(1000), "the test mail's worker ending",
                     [] { return MailSender::Live_Workers() == 0; });
  delete window;
  // The time covers the close, the end of the worker and the delete together.
  EXPECT_LT(clock.elapsed(), 1000);
  // Taken after the window is gone, so the further ticks show that the loop runs on without it.
  const int after = ticks;
  test::Pump_Until([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_GT(after, 10) << "the timer ticked while the mail waited";
  EXPECT_GT(ticks, after);
  EXPECT_TRUE(host.open().empty());
  EXPECT_TRUE(app.Diag_Has("mail", "the test mail to boss@example.com failed: stopped: the mail settings window was "
                                   "closed before the test mail went out"));
}

// A click posted to a widget as the window system delivers one: queued, and
// handled when the event loop comes to it.
void Post_Click(QWidget* widget) {
  // Five pixels from the left edge and half way down hits a check box's indicator, and lies inside
  // a button too.
  const QPointF at(5, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(at);
  // The event queue takes ownership of posted events, so they are created with new and not deleted
  // here. The release reports no button as held, since the only one has just gone up.
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

// TEST against a server that takes the whole message after "354" and never
// sends its final reply (time-outs far beyond the test): meanwhile the window
// stays usable, each click handled at once and the event loop never held;
// closing the window, by its close button or by SAVE (which still saves),
// ends the test mail at once with its cause in the diagnostic log and no
// message window.
TEST_F(EmailConfigTestMail, TheWindowStaysUsableWhileATestMailStallsAndClosingItEndsTheMail) {
  MailSenderOptions options;
  // 600000 ms are ten minutes, so an end within one second can only come from the closing and not
  // from a time-out.
  options.connect_ms = options.transfer_ms = options.low_speed_ms = 600000;
  // The close button has to go first: SAVE puts the typed subject into settings, and the last
  // check of the other round expects it not to be there.
  for (const bool by_save : {false, true}) {
    SCOPED_TRACE(by_save ? "SAVE" : "close button");
    std::error_code ec;
    // Each round starts with an emptied Temp folder, so files left there by the first cannot
    // satisfy the second. Errors are ignored, and a missing folder just gives no entries.
    for (const auto& e : fs::directory_iterator(app / "Temp", ec)) fs::remove(e.path(), ec);
    auto* window = new FrmEmailConfig(settings, &announce, &host, options);
    window->show();
    Type_Server(*window, "stall");
    Type(window->Text9(), "Stalled on purpose");
    const int held = sink_->held();
    Test_To(*window, "boss@example.com");
    // The server counts a message as held once it has all of it, so from here on the mail waits
    // for nothing but the final reply.
    ASSERT_TRUE(test::Pump_Until([&] { return sink_->held() > held; })) << "the whole message was taken";
    test::LoopWatch watch;
    watch.Start();
    for (int click = 0; click < 4; ++click) {
      const bool before = window->chkSSL()->isChecked();
      QElapsedTimer clock;
      clock.start();
      Post_Click(window->chkSSL());
      // A click flips the box, so a changed state is the proof that it was handled. The box is
      // read anew before each click because the wanted state alternates.
      ASSERT_TRUE(test::Pump_Until([&] { return window->chkSSL()->isChecked() != before; }));
      EXPECT_LT(clock.elapsed(), 100) << "click " << click;
      test::Pump_Until([] { return false; }, std::chrono::milliseconds(150));
    }
    // Stopped before the window closes, so the longest hold covers the waiting and the clicks but
    // not the closing.
    watch.Stop();
    EXPECT_LT(watch.longest_ms(), 100) << "the event loop was held while the test mail waited";
    ASSERT_EQ(window->mail_sender().busy(), 1u) << "the test mail is still under way";
    QElapsedTimer clock;
    clock.start();
    if (by_save) {
      // SAVE is pressed through the queue, so the loop must run until the window hides, whereas
      // close() does its work before it returns.
      Post_Click(window->Command1());
      ASSERT_TRUE(test::Pump_Until([&] { return !window->isVisible(); }, std::chrono::seconds(1)));
    } else {
      window->close();
    }
    // The sender drops the mail at once, before its worker has ended. The worker itself gets up to
    // a second to leave the server.
    EXPECT_EQ(window->mail_sender().busy(), 0u) << "closing answered the mail";
    test::Comes_Within(std::chrono::milliseconds(1000), "the test mail's worker ending",
                       [] { return MailSender::Live_Workers() == 0; });
    delete window;
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(host.open().empty());
    EXPECT_TRUE(app.Diag_Has("mail", "the test mail to boss@example.com failed: stopped: the mail settings window was "
                                     "closed before the test mail went out"));
    // Both sides are truth values: the typed subject must be in settings after SAVE and must not
    // be there after a plain close.
    EXPECT_EQ(settings.email.str_Email_Subject == "Stalled on purpose", by_save);
  }
}

// The program's end (its stop signal's shutdown) while the window's test
// mail stalls on a server holding its message: the mail ends at once, its
// worker leaves the server within the second, no message window opens, and
// the diagnostic log says why, as for every other stopped mail.
TEST_F(EmailConfigTestMail, ATestMailStoppedByTheProgramsEndLogsItsCause) {
  MailSenderOptions options;
  options.connect_ms = options.transfer_ms = options.low_speed_ms = 600000;
  // This window stays open throughout, so the mail has to be ended by the shutdown steps and not
  // by a closing window. The logged cause differs accordingly.
  FrmEmailConfig window(settings, &announce, &host, options);
  window.show();
  Type_Server(window, "stall");
  const int held = sink_->held();
  Test_To(window, "boss@example.com");
  ASSERT_TRUE(test::Pump_Until([&] { return sink_->held() > held; })) << "the whole message was taken";
  ASSERT_EQ(window.mail_sender().busy(), 1u);
  MainState state;
  FixedClock clock{LocalDateTime{2024, 2, 15, 8, 0, 5}};
  // The program is given neither the window nor its sender, so its shutdown steps must find the
  // running mail by themselves.
  MainProgram program(state, clock, MainTimings{});
  QElapsedTimer elapsed;
  elapsed.start();
  program.Run_Shutdown_Steps();
  EXPECT_LT(elapsed.elapsed(), 1000);
  // The mail must already be answered when the shutdown steps return, without another turn of the
  // event loop.
  EXPECT_EQ(window.mail_sender().busy(), 0u);
  test::Comes_Within(std::chrono::milliseconds(1000), "the test mail's worker ending",
                     [] { return MailSender::Live_Workers() == 0; });
  EXPECT_TRUE(app.Diag_Has("mail", "the test mail to boss@example.com failed: stopped: the program is closing"));
  // Settling first gives a late message the chance to open, so the empty list means that none was
  // raised.
  host.Settle();
  EXPECT_TRUE(host.open().empty()) << "no message window at the program's end";
}

TEST_F(EmailWindowsTest, TheRecipientWindowCleansBlanksReplacesANameAndRefusesListBreakingNames) {
  {
    FrmEmailAdd window(settings, &announce, &host);
    window.show();
    // Blanks go from inside the name as well as from its ends: "  Som chai " becomes "Somchai",
    // and the box shows the cleaned name after the save.
    Type(window.Text1(), "  Som chai ");
    Type(window.Text2(), "som chai@example.com");
    test::Save_Screenshot(&window, "frm_email_add");
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
    EXPECT_EQ(window.Text1()->text(), "Somchai");
    EXPECT_FALSE(window.isVisible());
  }
  {
    FrmEmailAdd window(settings, &announce, &host);
    // The cleaned name already exists, so this save replaces its address and the section keeps a
    // single entry.
    Type(window.Text1(), "Somchai");
    Type(window.Text2(), "somchai@example.co.th");
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
  }
  EXPECT_EQ(Section("EmailUser"), (Keys{{"Somchai", "somchai@example.co.th"}}));
  // Each name holds a character with a meaning in an ini file: "=" ends a key, "[" opens a section
  // and ";" starts a comment.
  for (const char* name : {"a=b", "[Sales", "x;y"}) {
    FrmEmailAdd window(settings, &announce, &host);
    window.show();
    Type(window.Text1(), name);
    Type(window.Text2(), "x@example.com");
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible()) << name;
    ASSERT_FALSE(host.open().empty()) << name;
    host.open().back().model->Ok();
    host.Settle();
  }
  {
    FrmEmailAdd window(settings, &announce, &host);
    window.show();
    Type(window.Text1(), "   ");
    Type(window.Text2(), "x@example.com");
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(host.open().empty()) << "an empty name is passed over without a message";
  }
  // Neither the three refused names nor the blank one may have added or changed an entry.
  EXPECT_EQ(Section("EmailUser"), (Keys{{"Somchai", "somchai@example.co.th"}}));
}

TEST_F(EmailWindowsTest, TheSendTimeWindowTakesWholeNumbersInRangeWithoutLeadingZeros) {
  // The stored values are read only for cases that are taken; refused ones leave them empty.
  struct Case {
    const char* day;
    const char* hour;
    bool taken;
    const char* stored_day;
    const char* stored_hour;
  };
  // The limits are tested from both sides: day 31 and hour 0 are taken, while days 0 and 32 and
  // hours -1 and 24 are refused. " 07 " and "09" are stored as "7" and "9".
  const Case cases[] = {{"31", "0", true, "31", "0"},  {" 07 ", "09", true, "7", "9"}, {"0", "2", false, "", ""},
                        {"32", "2", false, "", ""},    {"1", "24", false, "", ""},    {"1", "-1", false, "", ""},
                        {"1.5", "2", false, "", ""},   {"1", "", false, "", ""},      {"x", "2", false, "", ""}};
  for (const Case& c : cases) {
    // Set again in every round because a taken case changes it. A refused case must leave the day
    // at this "5".
    settings.email_send_time = {"5", "6"};
    FrmEmailSendTime window(settings);
    window.show();
    EXPECT_EQ(window.Text1()->text(), "5");
    Type(window.Text1(), c.day);
    Type(window.Text2(), c.hour);
    QTest::mouseClick(window.Command1(), Qt::LeftButton);
    EXPECT_EQ(window.isVisible(), !c.taken) << c.day << " " << c.hour;
    if (c.taken) {
      EXPECT_EQ(Get("EmailSendTime", "atDate"), c.stored_day);
      EXPECT_EQ(Get("EmailSendTime", "atTime"), c.stored_hour);
      EXPECT_EQ(settings.email_send_time.str_Email_Send_Day, c.stored_day);
    } else {
      // This window shows its own message box instead of using a host. The click has already
      // returned, so the box must open without blocking its caller.
      auto* box = window.findChild<QMessageBox*>("CheckParameter");
      ASSERT_NE(box, nullptr) << c.day << " " << c.hour;
      EXPECT_EQ(box->text(), "Please, Check parameter again...");
      EXPECT_EQ(settings.email_send_time.str_Email_Send_Day, "5");
      if (std::string(c.day) == "32") test::Save_Screenshot(&window, "frm_email_send_time");
      box->accept();
      // Lets the closing of the box be handled before the window is destroyed at the end of the
      // round.
      QTest::qWait(1);
    }
  }
}

TEST_F(EmailWindowsTest, TheLogWindowStepsMonthsAcrossYearsAndListsNonBlankLines) {
  app.Make_Folder("Temp");
  // The line of three blanks and the empty one are left out of the list, while the two blanks
  // before "Schedule 2" are kept.
  app.Write("Temp/Log-202601.ini", "Schedule 1 : OK\r\n   \r\n  Schedule 2 : BAD !\r\n\r\n");
  app.Write("Temp/Log-202512.ini", "December : OK\n");
  // With the clock in January, a single step back already crosses the year, from 2026-01 to
  // 2025-12.
  FixedClock clock(LocalDateTime{2026, 1, 15, 10, 0, 0, 5});
  FrmEmailLog window(settings, clock);
  window.show();
  EXPECT_EQ(window.Label3()->text(), "2026-01");
  // The label for stepping forward is hidden at the clock's own month, so the window cannot go
  // past it.
  EXPECT_TRUE(window.Label2()->isHidden());
  EXPECT_EQ(test::Model_Column(*window.List1()->model(), 0),
            (std::vector<std::string>{"Schedule 1 : OK", "  Schedule 2 : BAD !"}));
  test::Save_Screenshot(&window, "frm_email_log");
  QTest::mouseClick(window.Label1(), Qt::LeftButton);
  EXPECT_EQ(window.Label3()->text(), "2025-12");
  EXPECT_FALSE(window.Label2()->isHidden());
  EXPECT_EQ(test::Model_Column(*window.List1()->model(), 0), std::vector<std::string>{"December : OK"});
  QTest::mouseClick(window.Label1(), Qt::LeftButton);
  EXPECT_EQ(window.Label3()->text(), "2025-11");
  // November has no log file, which gives an empty list and no error.
  EXPECT_EQ(window.List1()->count(), 0);
  QTest::mouseClick(window.Label2(), Qt::LeftButton);
  QTest::mouseClick(window.Label2(), Qt::LeftButton);
  EXPECT_EQ(window.Label3()->text(), "2026-01");
  EXPECT_TRUE(window.Label2()->isHidden());
  // December steps forward into January of the next year.
  FixedClock december(LocalDateTime{2025, 12, 1, 0, 0, 0, 2});
  // The model alone is stepped here: 2025-12 back to 2025-11, forward to 2025-12, forward again to
  // 2026-01. It goes past the clock's month, so that limit is kept by the window's hidden label
  // and not by the model.
  EmailLogModel model(december);
  model.Back();
  model.Forward();
  model.Forward();
  EXPECT_EQ(model.shown_month(), "202601");
}

}  // namespace
}  // namespace ovira
