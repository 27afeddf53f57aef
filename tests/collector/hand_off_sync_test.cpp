// The hand-off file after a power cut holds what was synced: the collector
// program's file calls, as the system saw them, sync every read's records
// before it reads again, once per read, and the file's folder once, before
// the file's first sync, whether the program made the file or found it.
#include <gtest/gtest.h>

#include <QTcpSocket>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_exchange.h"
#include "pty_pair.h"
#include "support/free_port.h"
#include "traced_corvex.h"

namespace ovira {
namespace {

using test::kFolderSync;
using test::kMade;
using test::kSync;

class HandOffSyncTest : public test::TracedCorvexTest {};

std::string Joined(const std::vector<std::string>& steps) {
  std::string all;
  for (const std::string& s : steps) all += "\n  " + s;
  return all;
}

// Each input kind gets two reads, the first with two records, into a file
// the collector makes: the file made, the two lines written, its folder
// synced, the file synced, then the third line and its sync. A file the
// collector finds has the same steps, but for its making.
TEST_F(HandOffSyncTest, EveryReadIsSyncedBeforeTheNextOnceAndTheFilesFolderBeforeItsFirstSync) {
  struct Input {
    const char* name;
    // Opens the site's input; returns the sender of one read (empty when
    // the input could not be made on this machine).
    std::function<std::function<void(const std::string&)>()> open;
  };
  std::unique_ptr<test::FakeExchange> exchange;
  QTcpSocket to_server;
  std::unique_ptr<test::PtyPair> pty;
  const auto tcp_client = [&]() -> std::function<void(const std::string&)> {
    exchange = std::make_unique<test::FakeExchange>();
    Tcp_Site("SIEMENS HICOM 150", exchange->port());
    Start_Traced();
    if (!Wait_Until([&] { return exchange->Latest_Connected(); }, 30000)) return {};
    return [&](const std::string& bytes) { exchange->Send(bytes); };
  };
  const std::string left = "100  0800000000  00:00:01";  // by an earlier copy
  const Input inputs[] = {
      {"TCP client", tcp_client},
      // A file found, which an earlier copy may have made and never synced
      // the folder of: the folder is synced before the first sync all the
      // same, once.
      {"TCP client, the file found",
       [&] {
         app_.Write("Temp1.Tmp", left + "\r\n");
         return tcp_client();
       }},
      {"TCP server",
       [&]() -> std::function<void(const std::string&)> {
         const int port = test::Free_Port();
         Tcp_Site("Avaya Format-hmmss", port);
         Start_Traced();
         if (!Wait_Until(
                 [&] {
                   if (to_server.state() == QAbstractSocket::ConnectedState) return true;
                   to_server.abort();
                   to_server.connectToHost("127.0.0.1", static_cast<quint16>(port));
                   return to_server.waitForConnected(200);
                 },
                 30000))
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
         Start_Traced();
         return [&](const std::string& bytes) { pty->Write(bytes); };
       }},
  };
  const std::string first = "101  0812345678  00:00:42";
  const std::string second = "102  0899999999  00:01:05";
  const std::string third = "103  0877777777  00:02:10";
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    std::filesystem::remove(app_ / "Temp1.Tmp");
    const auto send = in.open();
    ASSERT_TRUE(send) << "the input could not be opened";
    send(first + "\r\n" + second + "\r\n");
    ASSERT_TRUE(Wait_Synced(2)) << "the first read synced; the file's steps:" << Joined(Hand_Off_Steps());
    send(third + "\r\n");
    ASSERT_TRUE(Wait_Synced(3)) << "the second read synced; the file's steps:" << Joined(Hand_Off_Steps());
    Stop();
    const std::vector<std::string> steps = Hand_Off_Steps();
    SCOPED_TRACE("the file's steps:" + Joined(steps));
    if (std::string(in.name) == "serial") {
      // A terminal may hand the first read over in pieces: each is synced,
      // and the folder before the first of them.
      const std::vector<std::string> opening = {kMade, first};
      ASSERT_GE(steps.size(), 5u);
      EXPECT_TRUE(std::equal(opening.begin(), opening.end(), steps.begin())) << "made, then the first line";
      EXPECT_EQ(std::count(steps.begin(), steps.end(), kFolderSync), 1) << "the folder synced once";
      const auto first_of = [&](const char* step) {
        return std::find(steps.begin(), steps.end(), step) - steps.begin();
      };
      EXPECT_LT(first_of(kFolderSync), first_of(kSync)) << "the folder synced before the file's first sync";
      EXPECT_EQ(steps.back(), kSync);
      for (size_t i = 1; i < steps.size(); ++i) EXPECT_FALSE(steps[i] == kSync && steps[i - 1] == kSync) << i;
    } else {
      std::vector<std::string> one_read_each = {kMade, first, second, kFolderSync, kSync, third, kSync};
      if (std::string(in.name).ends_with("found")) one_read_each.erase(one_read_each.begin());
      EXPECT_EQ(steps, one_read_each);
    }
    to_server.abort();
    exchange.reset();
    pty.reset();
  }
}

}  // namespace
}  // namespace ovira
