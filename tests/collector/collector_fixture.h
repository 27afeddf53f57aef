#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira::test {

// A fresh installation with an event loop, and a stand-in for the main
// program's status listener on 127.0.0.1 whose port is in [FixSerial]
// IPServerPort.
class CollectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    qapp_ = std::make_unique<QApplication>(argc, argv);
    app_.Make_Folder("Setting");
  }
  void TearDown() override {
    older_peers_.clear();
    peer_.reset();
    listener_.reset();
    qapp_.reset();
  }

  // Runs the event loop until the condition holds; false after max_ms.
  static bool Wait_Until(const std::function<bool()>& done, int max_ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > max_ms) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

  static void Set(std::string_view section, std::string_view key, std::string_view value) {
    Write_Ini_String(section, key, value, Configuration_Ini());
  }

  // Listens (on a new free port, or on the port given) and writes the port.
  int Listen(int port = 0) {
    listener_ = std::make_unique<QTcpServer>();
    EXPECT_TRUE(listener_->listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
    QObject::connect(listener_.get(), &QTcpServer::newConnection, listener_.get(), [this] {
      while (QTcpSocket* s = listener_->nextPendingConnection()) {
        if (peer_) older_peers_.push_back(std::move(peer_));
        peer_.reset(s);
        s->setParent(nullptr);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { received_ += s->readAll().toStdString(); });
      }
    });
    const int p = listener_->serverPort();
    Set("FixSerial", "IPServerPort", std::to_string(p));
    return p;
  }
  // Ends the listener and the connection: the main program has gone.
  void Stop_Listening() {
    if (peer_) peer_->abort();
    peer_.reset();
    for (auto& p : older_peers_) p->abort();
    older_peers_.clear();
    listener_.reset();
  }
  void Peer_Send(const std::string& text) {
    ASSERT_TRUE(peer_);
    peer_->write(text.data(), static_cast<qint64>(text.size()));
    peer_->flush();
  }
  bool Received_Contains(const std::string& text) const { return received_.find(text) != std::string::npos; }

  // Site 1 reads the exchange over TCP (client or server by the model).
  static void Tcp_Site(const std::string& pabx, int port) {
    const IniKeyDefault keys[] = {{"Corvex1", "Use", "IP"},
                                  {"Corvex1", "IP", "127.0.0.1"},
                                  {"Corvex1", "IPPort", std::to_string(port)},
                                  {"Corvex1", "Port", "1"},
                                  {"Corvex1", "Pabx", pabx}};
    Write_Ini_Strings(Configuration_Ini(), keys);
  }
  // Site 1's hand-off file, and all its archive files joined.
  std::string Hand_Off() const {
    std::error_code ec;
    return std::filesystem::exists(app_ / "Temp1.Tmp", ec) ? app_.Read("Temp1.Tmp") : "";
  }
  std::string Archive() const {
    std::string all;
    std::error_code ec;
    if (!std::filesystem::exists(app_ / "Data", ec)) return all;
    for (const auto& e : std::filesystem::directory_iterator(app_ / "Data"))
      all += app_.Read("Data/" + e.path().filename().string());
    return all;
  }

  TempApp app_;
  std::unique_ptr<QApplication> qapp_;
  std::unique_ptr<QTcpServer> listener_;
  std::unique_ptr<QTcpSocket> peer_;  // the latest connection
  std::vector<std::unique_ptr<QTcpSocket>> older_peers_;
  std::string received_;
};

}  // namespace ovira::test
