// The server window's controls driven offscreen: the keys each writes, the
// running server they change, the hidden labels, the close-all button and
// the test panel. Timers are stopped; the tests call their ticks.
#include "webserver/frm_server.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHostAddress>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/ini_file.h"
#include "support/event_pump.h"
#include "support/window_fixture.h"
#include "summary_snapshot_fixture.h"
#include "webserver/frm_ram.h"
#include "webserver/web_report_server.h"

namespace ovira {
namespace {

// The window is built on a reference to the server, and the program clock points at a member of
// this fixture. They are therefore let go in the order window, server, clock, which Start,
// TearDown and the order of the members all keep to.
class FrmServerTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    app.Make_Folder("Temp");
    // Set before Start, so the server is built and loaded with the fixed time already in force.
    Set_Program_Clock(&clock);
    // With every period at 0 no tick comes by itself. A test that needs one calls the server's
    // timer method, so counts such as five clicks between two ticks do not depend on how fast the
    // machine is.
    WebTimings none;
    none.WebIdleClose = none.WebRefreshFirst = none.WebRefresh = none.WebAutoClose = none.WebLogoutTick =
        none.WebRequestLamp = 0;
    Start(none);
  }
  // A fresh server and window on `timings`, the window shown.
  void Start(const WebTimings& timings) {
    // Start also runs a second time inside a test that needs other timings, so the old pair goes
    // first, the window before the server it refers to. Pointers to controls found before such a
    // call are no longer valid after it.
    window.reset();
    server.reset();
    server = std::make_unique<WebReportServer>(timings);
    window = std::make_unique<FrmServer>(*server);
    server->Form_Load();
    // Drawn after Form_Load, so the window shows the loaded state from the start.
    window->Refresh();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 60000));
  }
  void TearDown() override {
    window.reset();
    server.reset();
    // The clock member is destroyed with the fixture, so the program must not keep pointing at it.
    Set_Program_Clock(nullptr);
  }
  template <class W>
  W* Find(const char* name) const {
    return test::Find_Named<W>(window.get(), name);
  }
  void Click(const char* name) const { test::Click_Named(window.get(), name); }
  // Answers the open input box (empty: Cancel) and waits until it is gone.
  void Answer_Box(const char* answer) const {
    QInputDialog* box = nullptr;
    // The box is looked for while events run, because it need not exist yet when the click
    // returns.
    ASSERT_TRUE(test::Pump_Until([&] { return (box = window->findChild<QInputDialog*>("InputBox")) != nullptr; }));
    // Only a null pointer cancels. An empty text is entered and accepted, which is a different
    // path through the window even where both leave the setting unchanged.
    if (answer) {
      box->setTextValue(answer);
      box->accept();
    } else {
      box->reject();
    }
    // The old box must be gone before the next question, or the next call could find it and answer
    // the wrong one.
    ASSERT_TRUE(test::Pump_Until([&] { return window->findChild<QInputDialog*>("InputBox") == nullptr; }));
  }
  // The start page the server answers on the browser's connection.
  static std::string Start_Page(QTcpSocket& browser) {
    browser.write("GET /CMD_PAGE?TIMEREF=1 HTTP/1.1\r\n\r\n");
    // The answer can arrive in several reads, so they are joined until the closing tag is there.
    // The connection stays open, and a test can ask again on the same one.
    std::string got;
    EXPECT_TRUE(test::Pump_Until([&] {
      got += browser.readAll().toStdString();
      return got.find("</HTML>") != std::string::npos;
    }));
    return got;
  }
  std::unique_ptr<QTcpSocket> Browser() const {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, server->Server().Port());
    // This waits for the client's side only. The server counts the connection once its own events
    // have run, which is why tests pump until Connection_Count or the caption has caught up.
    EXPECT_TRUE(s->waitForConnected(10000));
    return s;
  }
  std::string Caption() const { return window->windowTitle().toStdString(); }

  // 3 February 2024, 09:05:07, the same moment as in the login lines that tests register.
  FixedClock clock{LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2024} / 2 / 3}, 9, 5, 7)};
  std::unique_ptr<WebReportServer> server;
  std::unique_ptr<FrmServer> window;
};

TEST_F(FrmServerTest, TheCheckBoxesWriteTheirKeysAndTheServerUsesThem) {
  struct Case {
    const char* box;
    const char* key;
    // Asks the running server itself, so a box that wrote its key but left the server unchanged
    // would fail.
    std::function<bool(const WebReportServer&)> on;
  } cases[] = {
      {"Check1", "OviraWSXFerShow", [](const WebReportServer& s) { return s.int_Show_Transfer() == 1; }},
      {"Check2", "OviraWSAuthorizeShow", [](const WebReportServer& s) { return s.int_Show_Authorize() == 1; }},
      {"Check3", "OviraWSDepShow", [](const WebReportServer& s) { return s.int_Show_Department() == 1; }},
      {"Check4", "strShowWebIcon", [](const WebReportServer& s) { return s.Settings().str_Show_Web_Icon == "1"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    QCheckBox* box = Find<QCheckBox>(c.box);
    const bool was = box->isChecked();
    // The box has to agree with the server before the first click; the starting state is read, not
    // assumed.
    EXPECT_EQ(c.on(*server), was);
    // Both directions are tried and the box ends as it began: a ticked one is cleared, then ticked
    // again. The colour check after the loop relies on this for Check4.
    for (const bool ticked : {!was, was}) {
      // The click lands near the left edge, on the tick mark. The middle of a wide check box can
      // lie beyond its caption, where a click does nothing.
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
      EXPECT_EQ(box->isChecked(), ticked);
      EXPECT_EQ(Get("Systems", c.key), ticked ? "1" : "0");
      EXPECT_EQ(c.on(*server), ticked);
    }
  }
  // The icon box's caption is blue while the icon is answered.
  EXPECT_TRUE(Find<QCheckBox>("Check4")->styleSheet().contains("blue"));
}

TEST_F(FrmServerTest, TheRefreshBoxKeepsOnlyAPeriodFrom20To300) {
  RefreshBox* box = Find<RefreshBox>("TxtRefresh");
  EXPECT_EQ(box->text(), "60");
  EXPECT_TRUE(box->Locked());
  // Enter while locked does nothing.
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Get("Systems", "OviraWSTimeRefreshMonitorPage"), "60");
  // Spaces are dropped before the range is checked: " 4 5 " is kept as 45, while "1 5" becomes 15
  // and is refused. A refused text puts back 60, not the last good value, as 301 shows right after
  // 300. A leading zero is refused too, so "0300" gives 60 although its value is in range.
  struct Case {
    const char* typed;
    const char* kept;
    bool by_enter;
  } cases[] = {{"1 5", "60", true},   {"300", "300", false}, {"301", "60", true},   {" 4 5 ", "45", false},
               {"20", "20", true},    {"19", "60", true},    {"abc", "60", false},  {"25abc", "60", true},
               {"", "60", true},      {"0300", "60", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The double click opens the lock. Enter or a second double click then checks the text, stores
    // it and locks the box again, and the cases use both ways.
    QTest::mouseDClick(box, Qt::LeftButton);
    ASSERT_FALSE(box->Locked());
    box->setText(c.typed);
    if (c.by_enter) {
      QTest::keyClick(box, Qt::Key_Return);
    } else {
      QTest::mouseDClick(box, Qt::LeftButton);
    }
    EXPECT_TRUE(box->Locked());
    EXPECT_EQ(box->text(), c.kept);
    // The box, the running server and the stored key must all hold the same value, also when the
    // typed text was refused.
    EXPECT_EQ(server->Settings().str_Monitor_Refresh_Seconds, c.kept);
    EXPECT_EQ(Get("Systems", "OviraWSTimeRefreshMonitorPage"), c.kept);
  }
}

TEST_F(FrmServerTest, TheLifetimeAndLanguageBoxesChangeTheServerAndLetRequestsThrough) {
  // The rows run in order on one server, so a refused or cancelled answer is checked against what
  // the row before it left. The caption counts a tick as 5 seconds: 24 ticks make 120 Sec. and the
  // single tick left by "abc" makes 5 Sec., although the key stores the text as typed. For
  // Command6 the answers 3 and -1 are refused, and both caption and key stay.
  struct Case {
    const char* button;
    const char* answer;  // nullptr: Cancel
    const char* caption;
    const char* key;
    const char* stored;
  } cases[] = {
      {"Command5", "24", "Logout - 120 Sec.", "OviraWSTimeAutoLogout", "24"},
      {"Command5", "", "Logout - 120 Sec.", "OviraWSTimeAutoLogout", "24"},
      {"Command5", nullptr, "Logout - 120 Sec.", "OviraWSTimeAutoLogout", "24"},
      // A text that is no number still leaves every session a tick.
      {"Command5", "abc", "Logout - 5 Sec.", "OviraWSTimeAutoLogout", "abc"},
      {"Command6", "3", "Set - Language", "OviraWSSystemLanguage", "1"},
      {"Command6", "-1", "Set - Language", "OviraWSSystemLanguage", "1"},
      {"Command6", "2", "Language : English", "OviraWSSystemLanguage", "2"},
      {"Command6", "", "Language : English", "OviraWSSystemLanguage", "2"},
      {"Command6", "0", "Language : Tha/Eng", "OviraWSSystemLanguage", "0"},
      {"Command6", "1", "Language : Thai", "OviraWSSystemLanguage", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + (c.answer ? c.answer : "Cancel"));
    Click(c.button);
    Answer_Box(c.answer);
    EXPECT_EQ(Find<QPushButton>(c.button)->text().toStdString(), c.caption);
    EXPECT_EQ(Get("Systems", c.key), c.stored);
  }
  // Counted in ticks: this is still the one tick that "abc" left, since the language rows do not
  // touch it.
  EXPECT_EQ(server->Sessions().Lifetime(), 1);

  // While a box waits for the operator the server answers browsers; the
  // language set there chooses the start page.
  Click("Command6");
  std::unique_ptr<QTcpSocket> browser = Browser();
  // The last row of the table set language 1, so the page asked for while the box is open still
  // has the Thai login form. The answer 2 makes the next page on the same connection use
  // CMD_LOGIN_ENG.
  std::string got = Start_Page(*browser);
  EXPECT_NE(got.find("ACTION=\"CMD_LOGIN\""), std::string::npos);
  Answer_Box("2");
  got = Start_Page(*browser);
  EXPECT_NE(got.find("ACTION=\"CMD_LOGIN_ENG\""), std::string::npos);
}

TEST_F(FrmServerTest, FiveClicksOpenTheFullViewOnlyBetweenTwoTicks) {
  const QSize narrow = window->size();
  // Four clicks, then a tick that sets the count back to nothing. The next click is therefore the
  // first of a new run, and it takes four more to open the view.
  for (int i = 0; i < 4; ++i) Click("Label6");
  server->TimerAutoClose_Timer();
  Click("Label6");
  EXPECT_FALSE(window->Full_View());
  EXPECT_EQ(window->size(), narrow);
  for (int i = 0; i < 4; ++i) Click("Label6");
  ASSERT_TRUE(window->Full_View());
  EXPECT_GT(window->width(), narrow.width());
  EXPECT_GT(window->height(), narrow.height());
  EXPECT_EQ(Find<QLabel>("Label6")->text(), "<");
  EXPECT_TRUE(Find<QLabel>("Label7")->isVisible());
  EXPECT_FALSE(Find<QLabel>("Label8")->isVisible());
  // Closing takes a single click, unlike opening.
  Click("Label6");
  EXPECT_FALSE(window->Full_View());
  EXPECT_EQ(window->size(), narrow);
  EXPECT_TRUE(Find<QLabel>("Label8")->isVisible());
  EXPECT_FALSE(Find<QLabel>("Label7")->isVisible());
}

TEST_F(FrmServerTest, FiveClicksOnTheCloseLabelAskForARestartAndEndTheServer) {
  // The spy counts the signal, so the test sees the request to end while it keeps running itself.
  QSignalSpy ended(server.get(), &WebReportServer::End_Program);
  // Label7 is visible in the full view only, so that view has to be open first.
  for (int i = 0; i < 5; ++i) Click("Label6");
  ASSERT_TRUE(window->Full_View());
  for (int i = 0; i < 4; ++i) Click("Label7");
  // Four clicks have turned the label red but must neither end the server nor write the restart
  // key; the fifth does both.
  EXPECT_EQ(ended.count(), 0);
  EXPECT_EQ(Get("Systems", "OviraWSReboot"), "<absent>");
  EXPECT_TRUE(Find<QLabel>("Label7")->styleSheet().contains("red"));
  Click("Label7");
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(Get("Systems", "OviraWSReboot"), "1");
}

TEST_F(FrmServerTest, TheHideLabelHidesTheWindowUntilTheKeyReadsOnAgain) {
  Click("Label8");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Get("Systems", "OviraWS"), "OFF");
  EXPECT_EQ(server->str_Window_Shown_State(), "OFF");
  // OviraWSAction alone must not bring the window back. The tick after it leaves the window
  // hidden, and only OviraWS reading ON shows it again.
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWSAction", "ON"));
  server->TimerRefresh_Timer();
  EXPECT_FALSE(window->isVisible());
  ASSERT_TRUE(Ini_Put(Configuration_Ini(), "Systems", "OviraWS", "ON"));
  server->TimerRefresh_Timer();
  EXPECT_TRUE(window->isVisible());
}

TEST_F(FrmServerTest, CloseReleasesEveryConnectionAndKeepsListening) {
  std::unique_ptr<QTcpSocket> first = Browser();
  std::unique_ptr<QTcpSocket> second = Browser();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Server().Connection_Count() == 2; }));
  EXPECT_TRUE(test::Pump_Until([&] { return Caption().ends_with(" -- [ 2 ]"); })) << Caption();
  Click("cmdClose");
  // Checked without running events: the connections are gone by the time the click returns.
  EXPECT_EQ(server->Server().Connection_Count(), 0);
  EXPECT_TRUE(Caption().ends_with(" -- [ 0 ]")) << Caption();
  EXPECT_EQ(Find<QLabel>("Label2")->text(), "Stop by server");
  EXPECT_TRUE(Find<QLabel>("ShapeServer")->styleSheet().contains("white"));
  // The browsers learn of the close a little later. One that has already noticed is unconnected,
  // and waitForDisconnected returns false for such a socket, so the state is asked first.
  for (QTcpSocket* s : {first.get(), second.get()})
    EXPECT_TRUE(s->state() == QAbstractSocket::UnconnectedState || s->waitForDisconnected(10000));
  EXPECT_TRUE(server->Server().Listening());
  // A new connection after the close shows that the listening socket really still accepts, beyond
  // what Listening reports.
  std::unique_ptr<QTcpSocket> third = Browser();
  EXPECT_TRUE(test::Pump_Until([&] { return server->Server().Connection_Count() == 1; }));
}

// Counts the times a widget's look is set again.
class StyleChanges : public QObject {
 public:
  // Counting starts here, so a test creates the counter once the widget has the look it should
  // keep. Qt forgets the filter when this object is destroyed.
  explicit StyleChanges(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Setting a style sheet sends the widget this event, so a needless repeat of the same look
    // would be counted too.
    if (event->type() == QEvent::StyleChange) ++count;
    // False passes the event on, so the widget is restyled as usual.
    return false;
  }
};

bool Lit(const QLabel* lamp) { return lamp->styleSheet().contains("lime"); }

// The request lamp is lit at every request of a burst and goes out once
// the requests stop; its look is set when it turns on or off, never again
// while it stays as it is.
TEST_F(FrmServerTest, TheRequestLampIsLitWhileRequestsComeAndGoesOutAfter) {
  WebTimings timings;
  timings.WebIdleClose = timings.WebRefreshFirst = timings.WebRefresh = timings.WebAutoClose = timings.WebLogoutTick = 0;
  // Only the lamp's timer runs here, since the test has to see the lamp go out by itself.
  timings.WebRequestLamp = 100;
  Start(timings);
  // Looked up after Start, which replaced the window made in SetUp.
  auto* lamp = Find<QLabel>("ShapeRequest");
  EXPECT_FALSE(Lit(lamp));
  std::vector<bool> lit_at_request;
  // Qt calls slots in the order they were connected. This one comes after any made while the
  // server and window were built, so it sees the lamp as they left it for that very request.
  QObject::connect(&server->Server(), &WebServer::Request_Received, window.get(),
          [&] { lit_at_request.push_back(Lit(lamp)); });
  std::unique_ptr<QTcpSocket> browser = Browser();
  constexpr int kBurst = 40;
  std::string burst;
  for (int n = 0; n < kBurst; ++n) burst += "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // All 40 requests go out in one write, so they come as a burst and not each after the answer to
  // the one before.
  browser->write(burst.data(), static_cast<qint64>(burst.size()));
  std::string got;
  auto answers = [&] {
    int n = 0;
    // Counts the status lines in all the text so far, since one read can hold several answers or
    // only part of one.
    for (size_t at = got.find("HTTP/1.1 200 OK"); at != std::string::npos; at = got.find("HTTP/1.1 200 OK", at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(test::Pump_Until([&] {
    got += browser->readAll().toStdString();
    return answers() == kBurst;
  })) << answers();
  // One signal for each request, so the count of lit lamps below covers the whole burst and not
  // just a part of it.
  ASSERT_EQ(lit_at_request.size(), static_cast<size_t>(kBurst));
  EXPECT_EQ(std::count(lit_at_request.begin(), lit_at_request.end(), true), kBurst);
  EXPECT_TRUE(test::Pump_Until([&] { return !Lit(lamp); }));
  EXPECT_TRUE(lamp->styleSheet().contains("white")) << lamp->styleSheet().toStdString();

  // The server's signal as it comes at each request of a burst, then once
  // at its end.
  StyleChanges changes(lamp);
  // The lamp is off when counting starts. A hundred signals to light it must set its look once,
  // and the two to put it out once more, which makes 2 at the end.
  for (int n = 0; n < 100; ++n) emit server->Request_Lamp(true);
  EXPECT_TRUE(Lit(lamp));
  EXPECT_EQ(changes.count, 1);
  EXPECT_FALSE(test::Save_Screenshot(window.get(), "frm_server_request_lamp").empty());
  emit server->Request_Lamp(false);
  emit server->Request_Lamp(false);
  EXPECT_FALSE(Lit(lamp));
  EXPECT_EQ(changes.count, 2);
}

// The strip follows each connection that comes and goes, and each session:
// the caption counts the connections, the listening lamp lights at the
// first, a session's lamp is lit with its ticks and its lines are listed.
// A look is set only when it changes, however often the strip is redrawn.
TEST_F(FrmServerTest, TheStripShowsEachConnectionAndSession) {
  auto* listening = Find<QLabel>("ShapeServer");
  EXPECT_FALSE(Lit(listening));
  std::vector<std::unique_ptr<QTcpSocket>> browsers;
  for (int n = 1; n <= 4; ++n) {
    browsers.push_back(Browser());
    const std::string count = " -- [ " + std::to_string(n) + " ]";
    EXPECT_TRUE(test::Pump_Until([&] { return Caption().ends_with(count); })) << Caption();
    EXPECT_TRUE(Lit(listening));
  }
  while (!browsers.empty()) {
    // Destroying the socket closes the connection, so the caption counts down from 3 to 0.
    browsers.pop_back();
    const std::string count = " -- [ " + std::to_string(browsers.size()) + " ]";
    EXPECT_TRUE(test::Pump_Until([&] { return Caption().ends_with(count); })) << Caption();
  }
  // No connection is left, yet the lamp stays lit: it went on with the first one and does not
  // follow the count back down.
  EXPECT_TRUE(Lit(listening));

  auto* first = Find<QLabel>("LblLogin1");
  auto* second = Find<QLabel>("LblLogin2");
  EXPECT_FALSE(Lit(first));
  ASSERT_TRUE(server->Sessions().Register_Login("0123456789ABCDEF0123456789ABCDEF", "Eng", "Level1/1",
                                                "ID Level1/1 Login 03/02/2024 09:05:07", "", false));
  EXPECT_TRUE(test::Pump_Until([&] { return Lit(first) && first->text() == "120"; })) << first->text().toStdString();
  EXPECT_FALSE(Lit(second));
  EXPECT_EQ(second->text(), "");
  auto* kept = Find<QListWidget>("List_strKeepLogin");
  EXPECT_TRUE(test::Pump_Until([&] { return kept->count() == 1; }));

  // The counters are attached after the session has lit its lamp, so from here on no look has a
  // reason to change and each count must stay 0.
  StyleChanges first_changes(first), second_changes(second), listening_changes(listening),
      icon_changes(Find<QCheckBox>("Check4"));
  // The lamp's text counts ticks, and each call takes one off: 120 less 20 leaves 100. The text
  // changes while the look does not.
  for (int n = 0; n < 20; ++n) server->TimerLogout_Timer();
  EXPECT_TRUE(test::Pump_Until([&] { return first->text() == "100"; })) << first->text().toStdString();
  window->Refresh();
  EXPECT_TRUE(Lit(first));
  // Another connection makes the window redraw the strip, although the listening lamp is lit
  // already.
  std::unique_ptr<QTcpSocket> browser = Browser();
  EXPECT_TRUE(test::Pump_Until([&] { return Caption().ends_with(" -- [ 1 ]"); })) << Caption();
  for (const StyleChanges* c : {&first_changes, &second_changes, &listening_changes, &icon_changes})
    EXPECT_EQ(c->count, 0);
  EXPECT_FALSE(test::Save_Screenshot(window.get(), "frm_server_strip").empty());
}

TEST_F(FrmServerTest, TheTestPanelSendsItsAnswerOnlyOnAnOpenConnection) {
  for (int i = 0; i < 5; ++i) Click("Label6");
  QPlainTextEdit* code = Find<QPlainTextEdit>("TextCode");
  code->setPlainText(QString(120, 'a'));
  const std::string head = Find<QPlainTextEdit>("TextHead")->toPlainText().toStdString();
  EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK")) << head;
  EXPECT_NE(head.find("Content-Length: 120"), std::string::npos) << head;
  // Thai letters count by their bytes on the wire.
  code->setPlainText("<p>ไทย</p>");
  // The tags are 7 bytes and each of the three Thai letters takes 3 bytes in UTF-8: 7 + 9 = 16,
  // where a count of characters would give 10.
  EXPECT_NE(Find<QPlainTextEdit>("TextHead")->toPlainText().toStdString().find("Content-Length: 16"),
            std::string::npos);

  std::unique_ptr<QTcpSocket> browser = Browser();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Server().Connection_Count() == 1; }));
  QLineEdit* tenant = Find<QLineEdit>("TextTenant");
  // The box starts at 1, the channel the only browser was given, so the first send needs no
  // typing.
  EXPECT_EQ(tenant->text(), "1");
  Click("Cmd_Send");
  std::string got;
  EXPECT_TRUE(test::Pump_Until([&] {
    got += browser->readAll().toStdString();
    return got.ends_with("<p>ไทย</p>");
  })) << got;
  EXPECT_TRUE(got.starts_with("HTTP/1.1 200 OK"));
  EXPECT_EQ(window->findChild<QMessageBox*>("SendFailedBox"), nullptr);

  // Channel 7 has no connection, "x" and the empty text are no numbers, and the last has too many
  // digits for a 32-bit integer. Each must end in the same message, which repeats the text as
  // typed.
  for (const char* slot : {"7", "x", "", "99999999999"}) {
    SCOPED_TRACE(slot);
    tenant->setText(slot);
    Click("Cmd_Send");
    QMessageBox* box = window->findChild<QMessageBox*>("SendFailedBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Sorry, Can not send data on channel : " + std::string(slot) +
                                             "  please try again...  ");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    box->close();
    // A closed box must also be gone from the window, or the next channel would find the old one.
    ASSERT_TRUE(test::Pump_Until([&] { return window->findChild<QMessageBox*>("SendFailedBox") == nullptr; }));
  }
}

TEST_F(FrmServerTest, TheRamButtonOpensTheRecordArrayWindowAndRequestsGoOn) {
  for (int i = 0; i < 5; ++i) Click("Label6");
  ASSERT_TRUE(window->Full_View());
  const test::SummaryGridPair grids = test::Summary_Grid_Pair();
  // Kept before the button is pressed, so the new window has rows to show when it opens.
  server->Summary_Snapshot().Keep(grids.data, grids.sort_copy);
  Click("Command4");
  FrmRam* ram = nullptr;
  ASSERT_TRUE(test::Pump_Until([&] { return (ram = window->findChild<FrmRam*>()) != nullptr && ram->isVisible(); }));
  EXPECT_EQ(ram->findChild<QLineEdit*>("Text2")->text().toStdString(), grids.data.Row(1).label);

  // While the window is open the server answers browsers.
  std::unique_ptr<QTcpSocket> browser = Browser();
  EXPECT_NE(Start_Page(*browser).find("</HTML>"), std::string::npos);
  ram->close();
  // Closing the record array window must also delete it, so that repeated openings do not pile up
  // under the server window.
  EXPECT_TRUE(test::Pump_Until([&] { return window->findChild<FrmRam*>() == nullptr; }));
}

// The received text of a server that runs for days: it keeps the latest
// lines only, each request shown up to a bound, and its length label is
// the length of what it holds.
TEST_F(FrmServerTest, TheReceivedTextStaysBoundedAndItsLengthIsShown) {
  auto* received = Find<QPlainTextEdit>("TextReceive");
  auto* length = Find<QLabel>("Label4");
  const QString large = "GET /CMD_SUMMARY_SUB?LOGINUSER=X&MENU=" + QString(20000, 'x') + " HTTP/1.1";
  // Odd numbers send the large request, and the last one, 2999, is odd. The text therefore ends in
  // the dots of a cut request, which the wait below looks for.
  for (int n = 0; n < 3000; ++n) emit server->Server().Request_Received(1, n % 2 ? large : "GET / HTTP/1.1");
  // Shown a moment later.
  ASSERT_TRUE(test::Pump_Until([&] { return received->toPlainText().endsWith("..."); }));
  EXPECT_LE(received->document()->blockCount(), 2000);
  const QString held = received->toPlainText();
  EXPECT_LT(held.size(), 2000 * 5000);
  // The label is compared with the text actually held, after cutting and dropping, not with the
  // total received.
  EXPECT_EQ(length->text(), QString::number(held.size()));
  EXPECT_TRUE(held.endsWith("...")) << held.right(40).toStdString();
}

// What the window keeps of the requests: each cut at its bound, the oldest
// dropped once the lines or the characters run over, the latest always kept.
TEST(ReceivedLog, KeepsTheLatestRequestsWithinItsLinesAndCharacters) {
  // Counts as 3 lines, because the text after its last line break is an empty third line. It is 25
  // characters long.
  const QString three_lines = "GET / HTTP/1.1\r\nHost: x\r\n";
  // Ten characters over the bound. It is kept as kShownChars characters and three dots, and a
  // newline joins it to the next, hence kShownChars + 4 for each in the sizes below.
  const QString huge(ReceivedLog::kShownChars + 10, 'x');
  // The sizes count the newlines between requests but none after the last, hence the - 1. In the
  // lines case 666 requests of 3 lines make 1998, and one more would make 2001; their size is 666
  // * 26 - 1 = 17315. In the characters case the whole division gives how many cut requests fit.
  const struct Case {
    const char* what;
    QString request;
    int count;
    int lines;
    qsizetype size;
  } cases[] = {
      {"one short request", "GET / HTTP/1.1", 1, 1, 14},
      {"lines bound", three_lines, 1000, 1998, 666 * (three_lines.size() + 1) - 1},
      {"each request cut", huge, 3, 3, 3 * (ReceivedLog::kShownChars + 4) - 1},
      {"characters bound", huge, 1000, static_cast<int>(ReceivedLog::kChars / (ReceivedLog::kShownChars + 4)),
       (ReceivedLog::kChars / (ReceivedLog::kShownChars + 4)) * (ReceivedLog::kShownChars + 4) - 1},
  };
  for (const Case& c : cases) {
    ReceivedLog log;
    for (int n = 0; n < c.count; ++n) log.Add(c.request);
    EXPECT_EQ(log.Lines(), c.lines) << c.what;
    EXPECT_EQ(log.Size(), c.size) << c.what;
    // Size is compared with the real text, so a running total that drifted when old requests were
    // dropped would show here.
    EXPECT_EQ(log.Text().size(), log.Size()) << c.what;
    EXPECT_LE(log.Lines(), ReceivedLog::kLines) << c.what;
  }
  ReceivedLog log;
  log.Add(huge);
  EXPECT_TRUE(log.Text().endsWith("...")) << log.Text().right(10).toStdString();
  log.Add("GET / HTTP/1.1");
  // The cut request keeps its dots and the next one starts on a new line.
  EXPECT_TRUE(log.Text().endsWith("...\nGET / HTTP/1.1"));
  log.Clear();
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(log.Size(), 0);
}

TEST_F(FrmServerTest, PicturesOfBothViewsWithThaiAndEnglishTexts) {
  ASSERT_TRUE(server->Sessions().Register_Login("0123456789ABCDEF0123456789ABCDEF", "Tha", "Level1/1",
                                                "ID Level1/1 Login 03/02/2024 09:05:07", "", false));
  std::unique_ptr<QTcpSocket> browser = Browser();
  browser->write("GET /CMD_LANGUAGE?TIMEREF=1&MENU=%E0%B8%97%E0%B8%B3 HTTP/1.1\r\n\r\n");
  // The request has to be in the received text before the first picture is taken.
  ASSERT_TRUE(test::Pump_Until(
      [&] { return !Find<QPlainTextEdit>("TextReceive")->toPlainText().isEmpty(); }));
  const std::filesystem::path narrow = test::Save_Screenshot(window.get(), "frm_server_narrow");
  // The narrow view is saved first, as these clicks open the full one.
  for (int i = 0; i < 5; ++i) Click("Label6");
  Find<QPlainTextEdit>("TextCode")->setPlainText("<HTML><H3> รายงานการใช้โทรศัพท์ </H3> Ovira Billing System</HTML>");
  const std::filesystem::path full = test::Save_Screenshot(window.get(), "frm_server_full");
  EXPECT_FALSE(narrow.empty());
  EXPECT_FALSE(full.empty());
}

}  // namespace
}  // namespace ovira
