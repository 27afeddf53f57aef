// The hand-off file after a power cut holds what was synced: every read's
// records are synced before the collector reads again, once per read.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "collector/collector.h"
#include "collector/record_files.h"
#include "collector_fixture.h"
#include "fake_exchange.h"
#include "pty_pair.h"
#include "support/free_port.h"

namespace ovira {
namespace {

class HandOffSyncTest : public test::CollectorTest {
 protected:
  void SetUp() override {
    CollectorTest::SetUp();
    Watch_Hand_Off([this](HandOffStep step, std::string_view line) {
      steps_.push_back(step == HandOffStep::Synced ? "sync" : std::string(line));
    });
  }
  void TearDown() override {
    Watch_Hand_Off({});
    CollectorTest::TearDown();
  }
  std::vector<std::string> steps_;
};

// Each input kind gets two reads, the first with two records: the steps are
// the two appends and one sync, then the third append and its sync.
TEST_F(HandOffSyncTest, EveryReadIsSyncedBeforeTheNextOnce) {
  struct Input {
    const char* name;
    // Opens the site's input; returns the sender of one read (empty when
    // the input could not be made on this machine).
    std::function<std::function<void(const std::string&)>()> open;
  };
  std::unique_ptr<test::FakeExchange> exchange;
  QTcpSocket to_server;
  std::unique_ptr<test::PtyPair> pty;
  std::unique_ptr<Collector> collector;
  auto start = [&] {
    collector = std::make_unique<Collector>(1, CollectorTimings{}, Collector::Hooks{nullptr, nullptr, nullptr, nullptr});
    collector->Start();
  };
  const Input inputs[] = {
      {"TCP client",
       [&]() -> std::function<void(const std::string&)> {
         exchange = std::make_unique<test::FakeExchange>();
         Tcp_Site("SIEMENS HICOM 150", exchange->port());
         start();
         if (!Wait_Until([&] { return exchange->Latest_Connected(); })) return {};
         return [&](const std::string& bytes) { exchange->Send(bytes); };
       }},
      {"TCP server",
       [&]() -> std::function<void(const std::string&)> {
         const int port = test::Free_Port();
         Tcp_Site("Avaya Format-hmmss", port);
         start();
         if (!Wait_Until([&] {
               if (to_server.state() == QAbstractSocket::ConnectedState) return true;
               to_server.abort();
               to_server.connectToHost("127.0.0.1", static_cast<quint16>(port));
               return to_server.waitForConnected(200);
             }))
           return {};
         return [&](const std::string& bytes) {
           to_server.write(bytes.data(), static_cast<qint64>(bytes.size()));
           to_server.flush();
         };
       }},
      {"serial",
       [&]() -> std::function<void(const std::string&)> {
         const std::string device = (app_.path() / "ttyExchange").string();
         pty = std::make_unique<test::PtyPair>(device);
         if (!pty->ready()) return {};
         const IniKeyDefault keys[] = {{"Corvex1", "Use", "Serial"}, {"Corvex1", "Port", device},
                                       {"Corvex1", "Speed", "9600"}, {"Corvex1", "Parity", "n"},
                                       {"Corvex1", "Len", "8"},      {"Corvex1", "Stop", "1"},
                                       {"Corvex1", "Pabx", "SIEMENS HICOM 150"}};
         Write_Ini_Strings(Configuration_Ini(), keys);
         start();
         return [&](const std::string& bytes) { pty->Write(bytes); };
       }},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    steps_.clear();
    std::filesystem::remove(app_ / "Temp1.Tmp");
    const auto send = in.open();
    ASSERT_TRUE(send) << "the input could not be opened";
    send("101  0812345678  00:00:42\r\n102  0899999999  00:01:05\r\n");
    ASSERT_TRUE(Wait_Until([&] { return !steps_.empty() && steps_.back() == "sync" && steps_.size() >= 3; }));
    send("103  0877777777  00:02:10\r\n");
    ASSERT_TRUE(Wait_Until([&] {
      return std::find(steps_.begin(), steps_.end(), "103  0877777777  00:02:10") != steps_.end() &&
             steps_.back() == "sync";
    }));
    const std::vector<std::string> one_read_each = {"101  0812345678  00:00:42", "102  0899999999  00:01:05", "sync",
                                                    "103  0877777777  00:02:10", "sync"};
    if (std::string(in.name) == "serial") {
      // A terminal may hand the first read over in pieces: each is synced.
      EXPECT_EQ(steps_.back(), "sync");
      EXPECT_NE(steps_[0], "sync");
      for (size_t i = 1; i < steps_.size(); ++i) EXPECT_FALSE(steps_[i] == "sync" && steps_[i - 1] == "sync");
    } else {
      EXPECT_EQ(steps_, one_read_each);
    }
    collector.reset();
    to_server.abort();
    exchange.reset();
    pty.reset();
  }
}

}  // namespace
}  // namespace ovira
