// The whole report server (its pages, sessions and connection slots) in the
// test process, driven by plain loopback sockets: requests over the size
// limits, a request sent byte by byte, requests that never end, a thousand
// idle connections, and fifty keep-alive browsers at once. After each, the
// slots, the sessions and the process's open descriptors must be back where
// they started. Counts are fixed and every wait is for a condition.
#include "web_load_fixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ovira::load_test {
namespace {

TEST_F(WebLoadTest, OversizeRequestsGetTheStartPageAndACloseAndLogNobodyIn) {
  Start(1, 60000);
  const std::string log_in = Log_In_Body("load-1");
  const std::string cases[] = {
      // A valid log-in behind a header section over the limit.
      "POST /CMD_LOGIN_ENG HTTP/1.1\r\nX-Pad: " + std::string(http::kMaxHeaderBytes, 'a') +
          "\r\nContent-Length: " + std::to_string(log_in.size()) + "\r\n\r\n" + log_in,
      // A valid log-in followed by more body than allowed.
      Post("/CMD_LOGIN_ENG", log_in + "&X=" + std::string(http::kMaxBodyBytes, 'b')),
      // A request line alone over the limit, never ended.
      "GET /" + std::string(http::kMaxHeaderBytes + 1, 'c'),
  };
  for (const std::string& request : cases) {
    Browser b(Port());
    b.Send(request);
    ASSERT_TRUE(Wait_Long([&] { return b.closed; })) << request.substr(0, 40);
    EXPECT_FALSE(b.broken);
    ASSERT_EQ(b.pages.size(), 1u) << request.substr(0, 40);
    EXPECT_TRUE(Is_Start_Page(b.pages[0])) << b.pages[0];
  }
  Expect_Back_Where_Started(0);
}

TEST_F(WebLoadTest, ALogInSentByteByByteIsAnsweredOnceWithTheMainMenu) {
  Start(1, 60000);
  Browser b(Port());
  ASSERT_TRUE(Wait_Long([&] { return b.Connected(); }));
  const std::string request = Post("/CMD_LOGIN_ENG", Log_In_Body("load-1"));
  for (size_t i = 0; i + 1 < request.size(); ++i) {
    b.Send(request.substr(i, 1));
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(b.pages.empty());
  b.Send(request.substr(request.size() - 1));
  ASSERT_TRUE(Wait_Long([&] { return !b.pages.empty(); }));
  EXPECT_TRUE(Is_Main_Menu(b.pages[0])) << b.pages[0];
  EXPECT_EQ(server->Sessions().Count(), 1);
  EXPECT_FALSE(b.closed);
  b.Close();
  Expect_Back_Where_Started(1);
}

// Nine hundred connections, a fifth of them with a request that never ends,
// fill the slots up to the last tenth; one more is let in, and the
// connection waiting longest for its first request gives way; the server
// itself closes the idle ones, without an answer, and every slot comes back.
TEST_F(WebLoadTest, AThousandIdleOrUnfinishedConnectionsAreClosedByTheServerAndGiveBackTheirSlots) {
  const int connections = kMaxConnectionSlots - kMaxConnectionSlots / 10;
  if (const std::string why = Room_For_Connections(connections); !why.empty()) GTEST_SKIP() << why;
  Start(1, 20000);

  std::vector<std::unique_ptr<Browser>> browsers;
  // In batches, so the listener's backlog never overflows; fifty from each
  // address, below the limit of one address.
  for (int n = 0; n < connections; n += 50) {
    for (int i = n; i < n + 50 && i < connections; ++i) browsers.push_back(std::make_unique<Browser>(Port(), From(n / 50)));
    ASSERT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == static_cast<int>(browsers.size()); }))
        << server->Server().Connection_Count() << " of " << browsers.size();
  }
  for (size_t i = 0; i < browsers.size(); i += 10) {
    browsers[i + 1]->Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    browsers[i + 2]->Send("POST /CMD_LOGIN_ENG HTTP/1.1\r\nContent-Length: 100\r\n\r\nTIMEREF=1");
  }
  Browser extra(Port(), From(connections / 50 + 1));
  extra.Send(Get_Request("/"));
  EXPECT_TRUE(Wait_Long([&] { return !extra.pages.empty(); }));
  EXPECT_TRUE(Wait_Long([&] { return browsers.front()->closed; }));
  EXPECT_FALSE(extra.closed);
  EXPECT_EQ(server->Server().Connection_Count(), connections);

  EXPECT_TRUE(Wait_Long([&] {
    for (const auto& b : browsers)
      if (!b->closed) return false;
    return extra.closed;
  }));
  for (const auto& b : browsers) EXPECT_TRUE(b->pages.empty() && !b->broken);
  browsers.clear();
  Expect_Back_Where_Started(0);
}

// Fifty browsers at once, twenty requests each on one keep-alive connection:
// the welcome page, the log-in, the report choice, the report form and a
// small Summary page. Every request gets a whole page of the right kind.
// Checking a word against the stored hashes is slow on purpose, so five
// browsers log in through the form; the others send the log-in form empty
// (and get the start page) and use sessions registered beforehand.
TEST_F(WebLoadTest, FiftyKeepAliveBrowsersGetEveryPageWhole) {
  constexpr int kBrowsers = 50;
  constexpr int kLogIns = 5;
  constexpr size_t kRequests = 20;
  Start(kLogIns, 60000);
  const std::string range =
      "&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59";
  const auto next = [&](const std::string& key, size_t n) -> std::string {
    if (n == 0) return Get_Request("/");
    if (n == 2) return Get_Request("/CMD_MAINMENU?LOGINUSER=" + key + "&TIMEREF=2&MENU=Summary+Report+");
    if (n % 3 == 0)
      return Get_Request("/CMD_SUMMARY?LOGINUSER=" + key + "&TIMEREF=3&MENU=ALL+DEPARTMENT&Button=++++OK++++");
    if (n % 3 == 1) return Get_Request("/");
    return Get_Request("/CMD_SUMMARY_SUB?LOGINUSER=" + key + "&TIMEREF=4" + range +
                       "&MENU=&SUM1=OK&SUM3=OK&SUM4=OK&REPORT=REP1&BUTTON=++Report++");
  };
  struct Road {
    std::unique_ptr<Browser> browser;
    std::string key;
    std::vector<std::string> wrong;
  };
  std::vector<Road> roads(kBrowsers);
  for (int i = kLogIns; i < kBrowsers; ++i) {
    Road& r = roads[static_cast<size_t>(i)];
    r.key = server->Sessions().Make_Session_Key();
    ASSERT_TRUE(server->Sessions().Register_Login(r.key, "Eng", "Level2/" + std::to_string(i),
                                                  "ID " + std::to_string(i), "", false));
  }
  for (int i = 0; i < kBrowsers; ++i) {
    Road& r = roads[static_cast<size_t>(i)];
    r.browser = std::make_unique<Browser>(Port());
    Browser& b = *r.browser;
    const bool logs_in = i < kLogIns;
    b.on_page = [&r, &b, &next, i, logs_in] {
      const size_t n = b.pages.size() - 1;
      const std::string& page = b.pages.back();
      bool right = true;
      if (n == 0 || (n > 2 && n % 3 == 1)) right = page.find("Welcome to") != std::string::npos;
      if (n == 1 && logs_in) {
        r.key = Key_Of(page);
        right = Is_Main_Menu(page) && r.key.size() == kSessionKeyDigits;
      }
      if (n == 1 && !logs_in) right = Is_Start_Page(page);
      if (n > 2 && n % 3 == 0) right = page.find("CMD_SUMMARY_SUB") != std::string::npos;
      if (n > 2 && n % 3 == 2) right = page.find("3.75") != std::string::npos;  // the two stored calls
      if (!right) r.wrong.push_back(std::to_string(n) + ": " + page.substr(0, 300));
      if (n + 1 == 1)
        b.Send(logs_in ? Post("/CMD_LOGIN_ENG", Log_In_Body("load-" + std::to_string(i + 1)))
                       : Post("/CMD_LOGIN_ENG", "TIMEREF=1&LOGIN=&PASSWORD="));
      else if (n + 1 < kRequests)
        b.Send(next(r.key, n + 1));
    };
  }
  for (Road& r : roads) r.browser->Send(next("", 0));
  EXPECT_TRUE(Wait_Long([&] {
    for (const Road& r : roads)
      if (r.browser->pages.size() < kRequests && !r.browser->closed && !r.browser->broken) return false;
    return true;
  }));
  for (const Road& r : roads) {
    EXPECT_EQ(r.browser->pages.size(), kRequests);
    EXPECT_FALSE(r.browser->closed);
    EXPECT_FALSE(r.browser->broken);
    EXPECT_TRUE(r.wrong.empty()) << r.wrong.front();
  }
  EXPECT_EQ(server->Server().Connection_Count(), kBrowsers);
  for (Road& r : roads) r.browser->Close();
  roads.clear();
  Expect_Back_Where_Started(kBrowsers);
}
// A thousand connections that each send a byte every five seconds, never
// finishing a request: each is closed once its request has not come whole
// within the limit of its first byte (or sooner, giving way to a newcomer
// once slots are scarce), and a new browser gets its page while they go on.
TEST_F(WebLoadTest, ConnectionsThatTrickleARequestAreClosedAndOthersAreServed) {
  const int connections = kMaxConnectionSlots;
  if (const std::string why = Room_For_Connections(connections); !why.empty()) GTEST_SKIP() << why;
  Start(1, 60000);
  const WebTimings defaults;
  const auto whole = std::chrono::milliseconds(defaults.WebRequestWhole);

  const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  struct Trickle {
    std::unique_ptr<Browser> browser;
    std::chrono::steady_clock::time_point first_byte{};
    size_t sent = 0;
  };
  std::vector<Trickle> trickles(static_cast<size_t>(connections));
  for (int n = 0; n < connections; n += 50) {
    for (int i = n; i < n + 50; ++i) trickles[static_cast<size_t>(i)].browser = std::make_unique<Browser>(Port(), From(i / 50));
    // Past nine tenths of the slots each newcomer closes the connection
    // waiting longest.
    const int held = std::min(n + 50, connections - connections / 10);
    ASSERT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == held; }));
  }
  QTimer every_five;
  const auto send_next = [&] {
    const auto now = std::chrono::steady_clock::now();
    for (Trickle& t : trickles) {
      if (t.browser->closed || t.sent >= request.size() - 1) continue;
      if (t.sent == 0) t.first_byte = now;
      t.browser->Send(request.substr(t.sent++, 1));
    }
  };
  QObject::connect(&every_five, &QTimer::timeout, send_next);
  send_next();
  every_five.start(5000);

  // Every slot is taken: a new browser waits, trying again, until the
  // server has let the trickling connections go.
  std::unique_ptr<Browser> visitor;
  const auto try_visit = [&] {
    if (!visitor || visitor->closed) {
      visitor = std::make_unique<Browser>(Port());
      visitor->Send(Get_Request("/"));
    }
    return !visitor->pages.empty();
  };
  EXPECT_TRUE(Wait_Long(try_visit));

  EXPECT_TRUE(Wait_Long([&] {
    for (const Trickle& t : trickles)
      if (!t.browser->closed) return false;
    return true;
  }));
  every_five.stop();
  for (const Trickle& t : trickles) {
    EXPECT_TRUE(t.browser->pages.empty());
    // Closed by the limit, not by the idle close (a minute), even on a
    // slow machine; one that gave way before its first byte is passed over.
    if (t.sent == 0) continue;
    EXPECT_LT(t.browser->closed_at - t.first_byte, whole + std::chrono::seconds(15));
    if (HasFailure()) break;
  }
  trickles.clear();
  visitor.reset();
  Expect_Back_Where_Started(0);
}

// The load tool of a web server's operator, with and without keep-alive: it
// speaks HTTP/1.0 and, without -k, waits for each connection to close after
// its answer. Every request is answered whole and none fails.
TEST_F(WebLoadTest, AnHttp10LoadToolCompletesEveryRequestWithAndWithoutKeepAlive) {
  const QString tool = QStandardPaths::findExecutable("ab");
  ASSERT_FALSE(tool.isEmpty()) << "ab (apache2-utils) is not installed";
  Start(1, 60000);
  const struct Case {
    QStringList options;
    const char* complete;
  } cases[] = {
      {{"-n", "5000", "-c", "10"}, "Complete requests:      5000"},
      {{"-k", "-n", "2000", "-c", "20"}, "Complete requests:      2000"},
  };
  for (const Case& c : cases) {
    QProcess ab;
    ab.setProcessChannelMode(QProcess::MergedChannels);
    ab.start(tool, QStringList(c.options) << "-s" << "60" << "-q"
                                          << QString("http://127.0.0.1:%1/").arg(Port()));
    ASSERT_TRUE(ab.waitForStarted(30000));
    ASSERT_TRUE(Wait_Long([&] { return ab.state() == QProcess::NotRunning; }));
    const std::string out = ab.readAll().toStdString();
    EXPECT_EQ(ab.exitCode(), 0) << out;
    EXPECT_NE(out.find(c.complete), std::string::npos) << out;
    EXPECT_NE(out.find("Failed requests:        0"), std::string::npos) << out;
  }
  Expect_Back_Where_Started(0);
}

// One address holds at most its limit of connections: the next is closed
// at once, while other addresses are served; a closed one makes room.
TEST_F(WebLoadTest, OneAddressHoldsAtMostItsLimitOfConnections) {
  Start(1, 60000);
  std::vector<std::unique_ptr<Browser>> held;
  for (int n = 0; n < kMaxConnectionsPerAddress; ++n) held.push_back(std::make_unique<Browser>(Port(), From(7)));
  ASSERT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == kMaxConnectionsPerAddress; }));
  Browser over(Port(), From(7));
  over.Send(Get_Request("/"));
  EXPECT_TRUE(Wait_Long([&] { return over.closed; }));
  EXPECT_TRUE(over.pages.empty());
  EXPECT_TRUE(app.Diag_Has("web", From(7).toString().toStdString() + " holds 64 connections"));

  Browser elsewhere(Port(), From(8));
  elsewhere.Send(Get_Request("/"));
  EXPECT_TRUE(Wait_Long([&] { return !elsewhere.pages.empty(); }));

  held.front()->Close();
  ASSERT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == kMaxConnectionsPerAddress; }));
  Browser again(Port(), From(7));
  again.Send(Get_Request("/"));
  EXPECT_TRUE(Wait_Long([&] { return !again.pages.empty(); }));
  EXPECT_FALSE(again.closed);
  held.clear();
}

// A request that asks for the connection to be closed gets its page, then
// the close; a request sent behind it on the same connection is not answered.
TEST_F(WebLoadTest, ARequestAskingForACloseIsAnsweredThenClosed) {
  Start(1, 60000);
  for (const char* line : {"Connection: close", "connection:  Keep-Alive, CLOSE"}) {
    Browser b(Port());
    b.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(line) + "\r\n\r\n" + Get_Request("/"));
    EXPECT_TRUE(Wait_Long([&] { return b.closed; })) << line;
    EXPECT_EQ(b.pages.size(), 1u) << line;
  }
  // A log-in that asks for a close gets its page once the word is checked.
  Browser b(Port());
  const std::string body = Log_In_Body("load-1");
  b.Send("POST /CMD_LOGIN_ENG HTTP/1.1\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body);
  EXPECT_TRUE(Wait_Long([&] { return b.closed; }));
  ASSERT_EQ(b.pages.size(), 1u);
  EXPECT_TRUE(Is_Main_Menu(b.pages[0]));
  Expect_Back_Where_Started(1);
}

// Where two long pages first differ, with the text around it.
std::string First_Difference(const std::string& got, const std::string& want) {
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const size_t from = at < 80 ? 0 : at - 80;
  return "at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + "/" + std::to_string(want.size()) +
         ":\n got " + got.substr(from, 160) + "\nwant " + want.substr(from, 160);
}

// Descriptors of this process open on a page file of the server.
size_t Open_Page_Files() {
  size_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (std::filesystem::read_symlink(it->path(), ec).parent_path() == Web_Page_Folder()) ++n;
  return n;
}

// A month's Analysis page far larger than the page kept in memory and than
// what the loopback sockets of both ends can hold (some 5 MB), so that a
// browser that stops reading finds the server in the middle of it. The page
// is made into a file and sent from there a piece at a time as the socket
// drains: it arrives whole behind its own length, byte for byte the page
// made in memory; a keep-alive connection goes on after it and a request
// asking for a close is answered, then closed. A browser that goes away in
// the middle of the page leaves no file open and the next browser is
// served; the page folder holds nothing afterwards.
TEST_F(WebLoadTest, ALargePageIsSentWholeFromItsFileAndABrowserLeavingMidPageLeavesNothing) {
  Start(1, 60000);
  constexpr int kNumbers = 30000;  // one row each
  Store_Numbers_Month(kNumbers, 0);
  const std::string key = server->Sessions().Make_Session_Key();
  ASSERT_TRUE(server->Sessions().Register_Login(key, "Eng", "Level1/1", "ID 1", "", false));
  ASSERT_TRUE(server->Sessions().Register_Main(key, "ANA"));
  const std::string target = "/CMD_SUMMARY_SUB?LOGINUSER=" + key +
                             "&TIMEREF=4&MENU=&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00"
                             "&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59&SORT=COST&SUM3=OK&BUTTON=++Report++";
  // The page as made in memory, at the same fixed moment.
  server->Reports().Set_Report_Entry(
      "ANA", Web_Report_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(),
                              [](const WebReportRequest& r) { return Web_Analysis_Report(r); }, &clock));
  RequestTable table(4);
  const WebAnswer in_memory =
      server->Dispatcher().Answer(1, {"GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, false, table);
  const std::string page = in_memory.page;
  ASSERT_FALSE(in_memory.page_file);
  ASSERT_GT(page.size(), 6'000'000u);
  ASSERT_NE(page.find("02" + std::to_string(1000000 + kNumbers - 1)), std::string::npos);
  server->Reports().Set_Report_Entry(
      "ANA", Web_Analysis_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(), &clock));

  {
    Browser b(Port());
    b.Send(Get_Request(target) + Get_Request("/"));
    EXPECT_TRUE(Wait_Long([&] { return b.pages.size() == 2 || b.closed || b.broken; }));
    ASSERT_EQ(b.pages.size(), 2u);
    EXPECT_EQ(b.pages[0].size(), page.size());
    EXPECT_TRUE(b.pages[0] == page) << First_Difference(b.pages[0], page);
    EXPECT_NE(b.pages[1].find("Welcome to"), std::string::npos);
    EXPECT_FALSE(b.closed);
  }
  {
    Browser b(Port());
    b.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" + Get_Request("/"));
    EXPECT_TRUE(Wait_Long([&] { return b.closed; }));
    ASSERT_EQ(b.pages.size(), 1u);
    EXPECT_TRUE(b.pages[0] == page) << First_Difference(b.pages[0], page);
  }
  EXPECT_TRUE(Wait_Long([&] { return server->Server().Connection_Count() == 0 && Open_Page_Files() == 0; }));

  // A browser that reads the first megabyte, then goes.
  QTcpSocket leaving;
  size_t got = 0;
  bool page_open_when_left = false;
  QObject::connect(&leaving, &QTcpSocket::readyRead, [&] {
    got += static_cast<size_t>(leaving.readAll().size());
    if (got >= 1'000'000 && leaving.state() == QAbstractSocket::ConnectedState) {
      page_open_when_left = Open_Page_Files() == 1;
      leaving.abort();
    }
  });
  leaving.connectToHost(QHostAddress::LocalHost, Port());
  ASSERT_TRUE(leaving.waitForConnected(30000));
  const std::string request = Get_Request(target);
  leaving.write(request.data(), static_cast<qint64>(request.size()));
  EXPECT_TRUE(Wait_Long([&] { return leaving.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_GE(got, 1'000'000u);
  EXPECT_LT(got, page.size());
  EXPECT_TRUE(page_open_when_left);
  EXPECT_TRUE(Wait_Long([&] { return Open_Page_Files() == 0; })) << Fd_List();
  Expect_Back_Where_Started(1);
  EXPECT_TRUE(std::filesystem::is_empty(Web_Page_Folder()));

  // No file can be made for the page (a file stands in the folder's place):
  // no page cut short goes out, the browser gets the start page and the
  // log says why.
  std::filesystem::remove(Web_Page_Folder());
  std::ofstream(Web_Page_Folder()) << "x";
  Browser b(Port());
  b.Send(Get_Request(target));
  EXPECT_TRUE(Wait_Long([&] { return !b.pages.empty() || b.closed || b.broken; }));
  ASSERT_EQ(b.pages.size(), 1u);
  EXPECT_TRUE(Is_Start_Page(b.pages[0]));
  EXPECT_NE(app.Read_Diag_Log().find("CMD_SUMMARY_SUB could not be answered: a page folder cannot be opened:"),
            std::string::npos);
}

// A month large enough that its whole-month Analysis page takes a while to
// make, and four logged-on sessions of the Analysis family.
class HeavyPagesTest : public WebLoadTest {
 protected:
  void Start_With_Month(int sessions) {
    Start(1, 60000);
    Store_Numbers_Month(30000, 8);
    server->Reports().Set_Report_Entry(
        "ANA", Web_Analysis_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(), &clock));
    for (int n = 0; n < sessions; ++n) {
      keys.push_back(server->Sessions().Make_Session_Key());
      const std::string account = "Level2/" + std::to_string(n + 1);
      ASSERT_TRUE(server->Sessions().Register_Login(keys.back(), "Eng", account, "ID " + account, "", false));
      ASSERT_TRUE(server->Sessions().Register_Main(keys.back(), "ANA"));
    }
  }
  static std::string Whole_Month(const std::string& key) {
    std::string target = "/CMD_SUMMARY_SUB?LOGINUSER=" + key +
                         "&TIMEREF=4&MENU=&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024&TIME1=00%3A00%3A00"
                         "&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59&SORT=COST";
    for (int n = 1; n <= 8; ++n) target += "&SUM" + std::to_string(n) + "=OK";
    return Get_Request(target + "&BUTTON=++Report++");
  }
  std::vector<std::string> keys;
};

// Four whole-month Analysis pages asked at once are made beside the event
// loop: the welcome page and a log-in are answered within a second while
// they are made, and each page then comes whole. The page builders are held
// at a gate while the two are timed, so the pages cannot be done first in
// a fast build, and page work done on the event loop would hold the loop
// at the gate.
TEST_F(HeavyPagesTest, TheWelcomePageAndALogInComeAtOnceWhileFourWholeMonthPagesAreMade) {
  Start_With_Month(4);
  struct Gate {
    std::mutex m;
    std::condition_variable changed;
    bool open = false;
    int held = 0;          // builds waiting at the gate
    bool on_loop = false;  // a build came to the gate on the event loop's thread
  };
  const auto gate = std::make_shared<Gate>();
  // Bounded, so that work held on the event loop fails the test rather
  // than hanging it.
  server->Reports().Set_Build_Gate([gate, loop = std::this_thread::get_id()] {
    std::unique_lock<std::mutex> hold(gate->m);
    ++gate->held;
    if (std::this_thread::get_id() == loop) gate->on_loop = true;
    gate->changed.notify_all();
    gate->changed.wait_for(hold, std::chrono::seconds(5), [&] { return gate->open; });
  });
  const auto held = [gate] {
    const std::lock_guard<std::mutex> hold(gate->m);
    return gate->held;
  };
  const auto on_loop = [gate] {
    const std::lock_guard<std::mutex> hold(gate->m);
    return gate->on_loop;
  };
  std::vector<std::unique_ptr<Browser>> readers;
  for (const std::string& key : keys) {
    readers.push_back(std::make_unique<Browser>(Port(), From(static_cast<int>(readers.size()))));
    readers.back()->Send(Whole_Month(key));
  }
  const auto pages_done = [&] {
    int n = 0;
    for (const auto& r : readers) n += r->pages.empty() ? 0 : 1;
    return n;
  };
  ASSERT_TRUE(Wait_Long([&] {
    return on_loop() || (server->Reports().Pages_Being_Built() == 4 && held() == WebServer::kPageBuilders);
  }));
  ASSERT_FALSE(on_loop()) << "a page was built on the event loop";
  const auto timed = [&](const std::string& request, int from) {
    Browser b(Port(), From(from));
    EXPECT_TRUE(Wait_Long([&] { return b.Connected(); }));
    const auto asked = std::chrono::steady_clock::now();
    b.Send(request);
    EXPECT_TRUE(Wait_Long([&] { return !b.pages.empty() || b.closed; }));
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(waited, std::chrono::seconds(1))
        << request << ": " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    return b.pages.empty() ? std::string() : b.pages.front();
  };
  EXPECT_NE(timed(Get_Request("/"), 10).find("Welcome to"), std::string::npos);
  EXPECT_TRUE(Is_Main_Menu(timed(Post("/CMD_LOGIN_ENG", Log_In_Body("load-1")), 11)));
  EXPECT_EQ(pages_done(), 0) << "pages were made while the builders were held";
  EXPECT_EQ(held(), WebServer::kPageBuilders);
  {
    const std::lock_guard<std::mutex> hold(gate->m);
    gate->open = true;
  }
  gate->changed.notify_all();

  ASSERT_TRUE(Wait_Long([&] { return pages_done() == 4; }));
  for (const auto& r : readers) {
    EXPECT_NE(r->pages[0].find("02" + std::to_string(1000000 + 29999)), std::string::npos);
    EXPECT_EQ(r->pages[0].size(), readers[0]->pages[0].size());
  }
  EXPECT_EQ(server->Reports().Pages_Being_Built(), 0u);
  EXPECT_TRUE(Wait_Long([&] { return Open_Page_Files() == 0; })) << Fd_List();
}

// A session has one page being made: its new request stops the one before,
// whose browser gets the main menu at once and whose page file goes; a
// browser that leaves stops its page too.
TEST_F(HeavyPagesTest, ASessionsNewRequestReplacesItsUnfinishedPage) {
  Start_With_Month(1);
  Browser first(Port(), From(1));
  first.Send(Whole_Month(keys[0]));
  ASSERT_TRUE(Wait_Long([&] { return server->Reports().Pages_Being_Built() == 1; }));
  Browser second(Port(), From(2));
  second.Send(Whole_Month(keys[0]));
  ASSERT_TRUE(Wait_Long([&] { return !first.pages.empty(); }));
  EXPECT_TRUE(Is_Main_Menu(first.pages[0])) << first.pages[0].substr(0, 400);
  EXPECT_TRUE(second.pages.empty());
  EXPECT_LE(Open_Page_Files(), 1u);
  ASSERT_TRUE(Wait_Long([&] { return !second.pages.empty(); }));
  EXPECT_NE(second.pages[0].find("02" + std::to_string(1000000 + 29999)), std::string::npos);
  EXPECT_TRUE(Wait_Long([&] { return Open_Page_Files() == 0; })) << Fd_List();
  first.Close();
  second.Close();

  {
    Browser leaving(Port(), From(3));
    leaving.Send(Whole_Month(keys[0]));
    ASSERT_TRUE(Wait_Long([&] { return server->Reports().Pages_Being_Built() == 1; }));
  }
  EXPECT_TRUE(Wait_Long([&] { return server->Reports().Pages_Being_Built() == 0; }));
  EXPECT_TRUE(Wait_Long([&] { return Open_Page_Files() == 0; })) << Fd_List();
  Expect_Back_Where_Started(1);
}

// A Billing page over its threshold (every call listed, two classes mixed in
// reading order) goes out from its page file as the served Billing entry
// makes it: whole behind its own length, byte for byte the page made in
// memory, and the page folder holds nothing afterwards.
TEST_F(WebLoadTest, ALargeBillingPageIsSentWholeFromItsFile) {
  Start(1, 60000);
  constexpr int kCalls = 3000;
  std::vector<std::string> entries;
  for (int i = 0; i < kCalls; ++i)
    entries.push_back(test::Entry_Of({{test::fUser, "1001"},
                                      {test::fDialNumber, "02" + std::to_string(1000000 + i)},
                                      {test::fDestype, i % 3 == 0 ? "4" : "3"},
                                      {test::fDepartment, "[ PABX ]\\[ Sales ]\\< 1001 >"},
                                      {27, "[ PABX ]\\[ Sales ]\\< 1001 >"},
                                      {26, "[ PABX ]\\[ Sales ]\\< 1001 >"},
                                      {test::fTotal, std::to_string(1 + i % 97) + ".25"}}));
  SummaryBuildSwitches switches;
  switches.bMaster = false;
  ASSERT_TRUE(Store_Call_Entries(entries, CallStoreInputs{switches}).ok);
  const std::string key = server->Sessions().Make_Session_Key();
  ASSERT_TRUE(server->Sessions().Register_Login(key, "Eng", "Level1/1", "ID 1", "", false));
  ASSERT_TRUE(server->Sessions().Register_Main(key, "BIL"));
  const std::string target = "/CMD_SUMMARY_SUB?LOGINUSER=" + key +
                             "&TIMEREF=4&MENU=%5B+All+Department+%5D&CODE=ALL&PABXCODE=ALL&DATE1=01%2F01%2F2024"
                             "&TIME1=00%3A00%3A00&DATE2=31%2F01%2F2024&TIME2=23%3A59%3A59&SUM3=OK&SUM4=OK"
                             "&SHOWGROUPDEP=OK&BUTTON=++Report++";
  server->Reports().Set_Report_Entry(
      "BIL", Web_Report_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(),
                              [](const WebReportRequest& r) { return Web_Billing_Report(r, false); }, &clock));
  RequestTable table(4);
  const WebAnswer in_memory =
      server->Dispatcher().Answer(1, {"GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, false, table);
  const std::string page = in_memory.page;
  ASSERT_FALSE(in_memory.page_file);
  ASSERT_GT(page.size(), 4 * kKeepPageInMemoryBytes);
  ASSERT_NE(page.find("02" + std::to_string(1000000 + kCalls - 1)), std::string::npos);
  server->Reports().Set_Report_Entry(
      "BIL", Web_Billing_Entry(server->Sessions(), server->Pages(), server->Reports().Pages(), [] { return false; },
                               &clock));
  {
    const WebAnswer from_file =
        server->Dispatcher().Answer(2, {"GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n", ""}, false, table);
    ASSERT_TRUE(from_file.page_file);
    EXPECT_EQ(from_file.page_file->Size(), page.size());
  }

  Browser b(Port());
  b.Send(Get_Request(target));
  EXPECT_TRUE(Wait_Long([&] { return !b.pages.empty() || b.closed || b.broken; }));
  ASSERT_EQ(b.pages.size(), 1u);
  EXPECT_EQ(b.pages[0].size(), page.size());
  EXPECT_TRUE(b.pages[0] == page) << First_Difference(b.pages[0], page);
  EXPECT_TRUE(Wait_Long([&] { return Open_Page_Files() == 0; })) << Fd_List();
  EXPECT_TRUE(std::filesystem::is_empty(Web_Page_Folder()));
}

}  // namespace
}  // namespace ovira::load_test
