#include "support/free_port.h"
#include "webserver/web_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <variant>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "shared/settings_file.h"
#include "answer_reader.h"
#include "support/event_pump.h"
#include "support/temp_app.h"
#include "support/widget_app.h"
#include "webserver/http/request_framer.h"

namespace ovira {
namespace {

using Client = test::AnswerClient;

// Runs the event loop for a while, for checks that nothing more happens.
void Pump_For(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  test::Pump_Until([&] { return std::chrono::steady_clock::now() >= end; });
}

// A temporary installation with the port set, a server on it whose pages
// name their slot, and helpers to connect.
class WebServerTest : public ::testing::Test {
 protected:
  WebServerTest() {
    test::Widget_App();
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    dispatcher.Set_Start_Page([](int slot) { return "start " + std::to_string(slot); });
    dispatcher.Set_Welcome_Page([](int slot) { return "welcome " + std::to_string(slot); });
  }
  WebServer& Start(WebServerOptions options = {}) {
    Write_Ini_String("Systems", "str_OviraWS_Port_Number", std::to_string(test::Free_Port()), Configuration_Ini());
    server = std::make_unique<WebServer>(dispatcher, options);
    EXPECT_TRUE(server->Start_Listening().listening);
    return *server;
  }
  std::unique_ptr<Client> Connect() {
    auto c = std::make_unique<Client>(server->Port());
    EXPECT_TRUE(c->connected);
    return c;
  }

  test::TempApp app;
  WebDispatcher dispatcher;
  std::unique_ptr<WebServer> server;
};

TEST_F(WebServerTest, ConnectionsTakeTheLowestFreeSlotAndGiveItBackOnClose) {
  Start();
  auto a = Connect();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 1; }));
  auto b = Connect();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 2; }));
  auto c = Connect();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 3; }));
  b.reset();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 2; }));
  EXPECT_FALSE(server->Slot_Taken(2));
  auto d = Connect();
  d->Send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return d->Answers() == 1; }));
  EXPECT_EQ(d->Body(), "welcome 2");
  auto e = Connect();
  e->Send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return e->Answers() == 1; }));
  EXPECT_EQ(e->Body(), "welcome 4");
}

// Slots held by connections being answered cannot be given to a newcomer.
TEST_F(WebServerTest, WithEverySlotTakenANewConnectionIsClosedAtOnceAndLoggedOnce) {
  std::atomic<int> holding{0};
  std::atomic<bool> release{false};
  dispatcher.Register_Deferring("CMD_HOLD", [&](const WebRequest&) -> std::variant<WebPageBody, WebDeferred> {
    WebDeferred later;
    later.lane = WebDeferred::Lane::Page;
    later.work = [&] {
      ++holding;
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return true;
    };
    later.finish = [] { return WebPageBody("held"); };
    return later;
  });
  WebServerOptions options;
  options.max_slots = 2;
  Start(options);
  auto a = Connect();
  a->Send("GET /CMD_HOLD?A=1 HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return holding.load() == 1; }));
  auto b = Connect();
  b->Send("GET /CMD_HOLD?A=1 HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return holding.load() == 2; }));
  auto c = Connect();
  auto d = Connect();
  ASSERT_TRUE(test::Pump_Until([&] { return c->closed && d->closed; }));
  EXPECT_EQ(server->Connection_Count(), 2);
  const std::vector<std::string> lines = app.Diag_Texts("web");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("closed at once") != std::string::npos; }),
            1);
  release = true;
  ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 1 && b->Answers() == 1; }));
  EXPECT_EQ(a->Body(), "held");
  // A freed slot serves the next browser.
  a.reset();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 1; }));
  auto e = Connect();
  e->Send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return e->Answers() == 1; }));
  EXPECT_EQ(e->Body(), "welcome 1");
}

// HTTP/1.0 closes after each answer unless it asks to keep the connection;
// HTTP/1.1 keeps it unless it asks to close. The answer says which: a kept
// connection is told "Keep -Alive" and its idle time, and answers its next
// request on the same socket; one that closes is told "close".
TEST_F(WebServerTest, EachHttpVersionIsClosedOrKeptAsItAsks) {
  const struct Case {
    const char* request;
    bool closes;
  } cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: Upgrade, Close\r\n\r\n", true},
      {"GET / HTTP/1.0\r\n\r\n", true},
      {"GET / HTTP/1.0\r\nHost: x\r\nUser-Agent: probe\r\n\r\n", true},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: keep-alive, Upgrade\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: close\r\n\r\n", true},
      {"GET /CMD_PAGE HTTP/1.0\r\n\r\n", true},
      {"POST /CMD_PAGE HTTP/1.0\r\nContent-Length: 3\r\n\r\nA=1", true},
      // Bytes that cannot be read as requests: the start page, then the close.
      {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true},
  };
  Start();
  for (const Case& k : cases) {
    auto a = Connect();
    a->Send(k.request);
    ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 1; })) << k.request;
    const std::string head = a->got.substr(0, a->got.find("\r\n\r\n"));
    EXPECT_EQ(test::Head_Value(head, "Connection"), k.closes ? "close" : "Keep -Alive") << k.request;
    EXPECT_EQ(test::Head_Value(head, "Keep-Alive"), k.closes ? "" : "timeout=60, max=100") << k.request;
    if (k.closes) {
      EXPECT_TRUE(test::Pump_Until([&] { return a->closed; })) << k.request;
      EXPECT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 0; })) << k.request;
      continue;
    }
    Pump_For(150);
    EXPECT_FALSE(a->closed) << k.request;
    a->Send(k.request);
    EXPECT_TRUE(test::Pump_Until([&] { return a->Answers() == 2; })) << k.request;
    a.reset();
    EXPECT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 0; })) << k.request;
  }
}

// A HEAD gets the head its page would have, with no body after it, so the
// answer to the next request on the kept-alive connection reads whole:
// whether the next request comes after the HEAD's answer or with it.
TEST_F(WebServerTest, AHeadGetsTheHeadAloneAndTheNextAnswerOnTheConnectionReadsWhole) {
  Start();
  const std::string head = "HEAD / HTTP/1.1\r\nHost: x\r\n\r\n", get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  for (const bool together : {false, true}) {
    auto a = Connect();
    a->Send(together ? head + get : head);
    if (!together) {
      ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 1; }));
      Pump_For(100);
      a->Send(get);
    }
    ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 2; })) << together;
    Pump_For(100);
    const std::vector<test::ReadAnswer> answers = test::Read_Answers(a->got, {true, false});
    ASSERT_EQ(answers.size(), 2u) << together << "\n" << a->got;
    // The HEAD's head is that of the GET of the same path, length included.
    EXPECT_EQ(test::Head_Value(answers[0].head, "Content-Length"), std::to_string(std::string("welcome 1").size()))
        << answers[0].head;
    EXPECT_EQ(test::Head_Value(answers[0].head, "Connection"), test::Head_Value(answers[1].head, "Connection"));
    EXPECT_EQ(answers[1].body, "welcome 1") << together << "\n" << a->got;
    EXPECT_EQ(a->got.find("start 1"), std::string::npos) << a->got;
    EXPECT_FALSE(a->closed);
    a.reset();
    ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 0; }));
  }
}

// A client that pipelines many requests and takes none of the answers is
// closed once its answers have waited the whole-request time untaken, long
// before the idle close could end it (nothing else closes it: the part of
// a request it sent stays unread by the server's choice, which its clock
// does not count); one that takes its answers as they come gets every one
// of them, in order.
TEST_F(WebServerTest, AClientThatLeavesItsAnswersUntakenIsClosed) {
  WebServerOptions options;
  options.timings.WebRequestWhole = 500;
  options.timings.WebIdleClose = 60000;
  Start(options);
  constexpr int kRequests = 20000;  // far more answers than the sockets' buffers hold
  std::string pipelined;
  for (int n = 0; n < kRequests; ++n) pipelined += "GET / HTTP/1.1\r\n\r\n";

  // Reads nothing more once a byte waits (and so sees no close either: the
  // server's count of connections tells).
  QTcpSocket stuck;
  stuck.setReadBufferSize(1);
  stuck.connectToHost(QHostAddress::LocalHost, server->Port());
  ASSERT_TRUE(stuck.waitForConnected(5000));
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 1; }));
  stuck.write(pipelined.data(), static_cast<qint64>(pipelined.size()));
  const auto sent = std::chrono::steady_clock::now();
  // Well inside the idle close, whatever the machine's speed.
  constexpr auto kBound = std::chrono::seconds(25);
  static_assert(kBound < std::chrono::milliseconds(60000) / 2);
  const bool closed = test::Pump_Until([&] { return server->Connection_Count() == 0; }, kBound);
  const auto took = std::chrono::steady_clock::now() - sent;
  ASSERT_TRUE(closed) << "the connection whose answers wait untaken is still open after "
                      << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s";
  EXPECT_GE(took, std::chrono::milliseconds(options.timings.WebRequestWhole));
  EXPECT_LT(took, std::chrono::milliseconds(options.timings.WebIdleClose) / 2);
  stuck.abort();

  auto reader = Connect();
  reader->Send(pipelined);
  EXPECT_TRUE(test::Pump_Until([&] { return reader->Answers() == static_cast<size_t>(kRequests); },
                               std::chrono::seconds(120)))
      << reader->Answers();
  EXPECT_FALSE(reader->closed);
}

// Requests pipelined on one connection are answered a few at a time, in
// turn with the other connections: a newcomer's request comes in between,
// once the server has made only a few more of the pipelined answers
// (counted, not timed: each answer costs a millisecond of work, and
// answering the pipeline until the socket holds its fill would make more
// than a hundred before it).
TEST_F(WebServerTest, ANewcomersRequestIsAnsweredBetweenAnotherConnectionsPipelinedOnes) {
  dispatcher.Set_Welcome_Page([](int slot) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < until) {
    }
    return "welcome " + std::to_string(slot);
  });
  Start();
  std::map<int, int> received;  // requests taken up, by slot
  int pipelined_before_newcomer = -1;
  QObject::connect(server.get(), &WebServer::Request_Received, [&](int slot, const QString&) {
    if (++received[slot] == 1 && slot == 2) pipelined_before_newcomer = received[1];
  });
  constexpr int kRequests = 3000;
  std::string pipelined;
  for (int n = 0; n < kRequests; ++n) pipelined += "GET / HTTP/1.1\r\n\r\n";
  auto crowd = Connect();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 1; }));
  auto newcomer = Connect();
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 2; }));
  crowd->Send(pipelined);
  ASSERT_TRUE(test::Pump_Until([&] { return crowd->Answers() > 0; }));
  newcomer->Send("GET / HTTP/1.1\r\n\r\n");
  const int sent_at = received[1];
  ASSERT_TRUE(test::Pump_Until([&] { return newcomer->Answers() == 1; }, std::chrono::seconds(60)));
  EXPECT_EQ(newcomer->Body(), "welcome 2");
  EXPECT_LT(pipelined_before_newcomer - sent_at, 40)
      << "pipelined answers made before the newcomer's: " << pipelined_before_newcomer << ", " << sent_at
      << " when it was sent";
  EXPECT_TRUE(test::Pump_Until([&] { return crowd->Answers() == static_cast<size_t>(kRequests); },
                               std::chrono::seconds(120)))
      << crowd->Answers();
}

TEST_F(WebServerTest, AnIdleConnectionIsClosedAndItsSlotFreed) {
  WebServerOptions options;
  options.timings.WebIdleClose = 200;
  Start(options);
  auto a = Connect();
  a->Send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return a->closed; }));
  EXPECT_EQ(a->Answers(), 1u);
  EXPECT_EQ(server->Connection_Count(), 0);
}

TEST_F(WebServerTest, PipelinedRequestsAreAnsweredInOrderAndASplitLogInOnce) {
  Start();
  auto a = Connect();
  a->Send("GET / HTTP/1.1\r\n\r\nGET /CMD_PAGE HTTP/1.1\r\n\r\nPOST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 19\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 2; }));
  Pump_For(100);
  EXPECT_EQ(a->Answers(), 2u);
  const size_t welcome = a->got.find("welcome 1"), start = a->got.find("start 1");
  EXPECT_LT(welcome, start);
  a->Send("TIMEREF=1&LOGIN=abc");
  ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 3; }));
  Pump_For(100);
  EXPECT_EQ(a->Answers(), 3u);
  EXPECT_FALSE(a->closed);
  EXPECT_EQ(server->Requests().Row(1),
            (std::vector<std::string>{"CMD_LOGIN", "TIMEREF=1", "LOGIN=****"}));
}

TEST_F(WebServerTest, OversizeOrUnreadableRequestsGetTheStartPageAndAClose) {
  Start();
  const std::string cases[] = {
      "GET /" + std::string(http::kMaxHeaderBytes, 'a'),
      "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: " + std::to_string(http::kMaxBodyBytes + 1) + "\r\n\r\n",
      "POST /CMD_LOGIN HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
      "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
  };
  for (const std::string& request : cases) {
    auto a = Connect();
    a->Send(request);
    ASSERT_TRUE(test::Pump_Until([&] { return a->closed; })) << request.substr(0, 60);
    EXPECT_EQ(a->Answers(), 1u);
    EXPECT_EQ(a->Body(), "start 1");
    ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 0; }));
  }
}

TEST_F(WebServerTest, TheIconGoesWholeInPiecesThenTheConnectionClosesAndFreesItsSlot) {
  Start();
  for (size_t size : {size_t{0}, size_t{3270}, size_t{16384}, size_t{16385}, size_t{200000}}) {
    std::string icon(size, '\0');
    for (size_t i = 0; i < size; ++i) icon[i] = static_cast<char>(i * 7 + i / 251);
    app.Write("Setting/favicon.ico", icon);
    auto a = Connect();
    a->Send("GET /favicon.ico HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(test::Pump_Until([&] { return a->closed; })) << size;
    EXPECT_NE(a->got.find("Content-Length: " + std::to_string(size) + "\r\n"), std::string::npos);
    EXPECT_EQ(a->Body(), icon) << size;
    ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 0; }));
  }
}

TEST_F(WebServerTest, NoFileIsSentForOtherIconsALinkOrAFolder) {
  Start();
  app.Write("Setting/favicon.ico", "ICON");
  app.Write("Setting/x.ico", "OTHER");
  app.Write("secret.txt", "SECRET");
  const char* paths[] = {"/x.ico", "/../Setting/favicon.ico", "/Setting/favicon.ico", "/%2e%2e/secret.ico"};
  for (const char* path : paths) {
    auto a = Connect();
    a->Send(std::string("GET ") + path + " HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(test::Pump_Until([&] { return a->closed; })) << path;
    EXPECT_EQ(a->got, "") << path;
  }
  std::filesystem::remove(app / "Setting/favicon.ico");
  std::filesystem::create_symlink(app / "secret.txt", app / "Setting/favicon.ico");
  auto link = Connect();
  link->Send("GET /favicon.ico HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return link->closed; }));
  EXPECT_EQ(link->got, "");
  std::filesystem::remove(app / "Setting/favicon.ico");
  std::filesystem::create_directory(app / "Setting/favicon.ico");
  auto folder = Connect();
  folder->Send("GET /favicon.ico HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return folder->closed; }));
  EXPECT_EQ(folder->got, "");
  ASSERT_TRUE(test::Pump_Until([&] { return server->Connection_Count() == 0; }));
}

TEST_F(WebServerTest, WithTheIconOffAnIconRequestGetsTheStartPage) {
  WebServerOptions options;
  options.show_icon = false;
  Start(options);
  app.Write("Setting/favicon.ico", "ICON");
  auto a = Connect();
  a->Send("GET /favicon.ico HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 1; }));
  EXPECT_EQ(a->Body(), "start 1");
  EXPECT_FALSE(a->closed);
}

TEST_F(WebServerTest, APageRenewsTheHeartbeatWithoutRewritingAZero) {
  Start();
  Write_Ini_String("Systems", "OviraWSServerOnChk", "4", Configuration_Ini());
  auto a = Connect();
  a->Send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 1; }));
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "OviraWSServerOnChk", ""), "0");
  struct stat before {};
  ASSERT_EQ(::stat(Configuration_Ini().c_str(), &before), 0);
  a->Send("GET / HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(test::Pump_Until([&] { return a->Answers() == 2; }));
  struct stat after {};
  ASSERT_EQ(::stat(Configuration_Ini().c_str(), &after), 0);
  // The file is replaced on every write, so an unchanged inode means no write.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(WebServerTest, ATakenPortFallsBackAndIsWrittenBack) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  const uint16_t fallback = test::Free_Port();
  Write_Ini_String("Systems", "str_OviraWS_Port_Number", std::to_string(taken.serverPort()), Configuration_Ini());
  WebServerOptions options;
  options.fallback_port = fallback;
  WebServer s(dispatcher, options);
  const ListenOutcome out = s.Start_Listening();
  EXPECT_TRUE(out.listening);
  EXPECT_EQ(out.port, fallback);
  EXPECT_EQ(out.port_text, std::to_string(fallback));
  EXPECT_EQ(Read_Ini_String(Configuration_Ini(), "Systems", "str_OviraWS_Port_Number", ""), std::to_string(fallback));
}

TEST_F(WebServerTest, WhenNoPortCanBeUsedTheFailureIsLogged) {
  QTcpServer taken, fallback;
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  ASSERT_TRUE(fallback.listen(QHostAddress::Any, 0));
  for (const uint16_t configured : {taken.serverPort(), fallback.serverPort()}) {
    Write_Ini_String("Systems", "str_OviraWS_Port_Number", std::to_string(configured), Configuration_Ini());
    WebServerOptions options;
    options.fallback_port = fallback.serverPort();
    WebServer s(dispatcher, options);
    EXPECT_FALSE(s.Start_Listening().listening);
    EXPECT_FALSE(s.Listening());
    const auto lines = app.Diag_Texts("listen");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("listens on no port"), std::string::npos) << lines.back();
  }
}

TEST_F(WebServerTest, AnEmptyOrNonNumericPortLetsTheSystemChoose) {
  for (const char* text : {"", "abc"}) {
    Write_Ini_String("Systems", "str_OviraWS_Port_Number", text, Configuration_Ini());
    WebServer s(dispatcher, {});
    const ListenOutcome out = s.Start_Listening();
    EXPECT_TRUE(out.listening) << text;
    EXPECT_NE(out.port, 0) << text;
    EXPECT_EQ(out.port_text, text);
  }
}

}  // namespace
}  // namespace ovira
