#pragma once
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

namespace ovira::test {

// An exchange on 127.0.0.1 that the collector connects to: it accepts
// connections, keeps what each one sends and writes what the test gives it.
class FakeExchange {
 public:
  FakeExchange() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        s->setParent(nullptr);
        conns_.emplace_back(s);
        received_.emplace_back();
        const size_t i = conns_.size() - 1;
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, i] { received_[i] += s->readAll().toStdString(); });
      }
    });
  }
  ~FakeExchange() {
    for (auto& c : conns_) c->abort();
  }
  int port() const { return server_.serverPort(); }
  size_t connections() const { return conns_.size(); }
  bool Latest_Connected() const {
    return !conns_.empty() && conns_.back()->state() == QAbstractSocket::ConnectedState;
  }
  // What the latest connection received from the collector.
  const std::string& received() const {
    static const std::string none;
    return received_.empty() ? none : received_.back();
  }
  void Send(const std::string& bytes) {
    conns_.back()->write(bytes.data(), static_cast<qint64>(bytes.size()));
    conns_.back()->flush();
    conns_.back()->waitForBytesWritten(1000);
  }
  void Close_Latest() { conns_.back()->disconnectFromHost(); }
  void Stop_Listening() {
    port_ = server_.serverPort();
    server_.close();
  }
  // Listens again on the port it had.
  bool Listen_Again() { return server_.listen(QHostAddress::LocalHost, port_); }

 private:
  QTcpServer server_;
  quint16 port_ = 0;
  std::vector<std::unique_ptr<QTcpSocket>> conns_;
  std::vector<std::string> received_;
};

}  // namespace ovira::test
