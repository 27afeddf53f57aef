/*
 * Keeps a TCP connection to a port on this machine and trades short words over it. The timer
 * drives the link: a check either sends the port's state or counts a failure and tries to connect,
 * and the third counted failure stops the timer and calls end_collector. The socket's own handlers
 * do not reconnect. Received bytes go through a reader that yields whole words however the stream
 * is cut.
 */
#include "collector/status_link.h"

#include <QTcpSocket>

#include "platform/diag_log.h"
#include "shared/settings_table.h"
#include "shared/sites.h"
#include "shared/text.h"

namespace ovira {

// Unfinished text stays in held_ between calls. With SHOW=ON among the words, "xxSHOW=O" yields
// nothing and keeps "SHOW=O"; a following "N" completes the word.
std::vector<std::string> StatusTokenReader::Take(std::string_view received) {
  held_.append(received);
  std::vector<std::string> taken;
  size_t at = 0;
  while (at < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(at);
    bool matched = false;
    bool prefix = false;
    for (const auto& w : words_) {
      if (rest.substr(0, w.size()) == w) {
        taken.push_back(w);
        at += w.size();
        matched = true;
        break;
      }
      if (rest.size() < w.size() && std::string_view(w).substr(0, rest.size()) == rest) prefix = true;
    }
    if (matched) continue;
    if (prefix) break;  // the rest may be the start of a word
    ++at;               // no word starts here
  }
  // Taken words and skipped bytes go. What stays is shorter than the longest word, so noise cannot
  // make held_ grow.
  held_.erase(0, at);
  return taken;
}

int Status_Link_Port() {
  const std::string text = Stored_Setting(*Status_Link_Group().Find("FixSerial", "IPServerPort"));
  if (text.empty()) return 19009;
  // Five digits still let 70000 through; the range test below refuses it.
  if (!Is_All_Digits(text) || text.size() > 5) {
    Diag_Log(DiagEvent::Settings, "[FixSerial] IPServerPort is no port number; using 19009");
    return 19009;
  }
  const long long port = Val_Whole(text);
  if (port < 1 || port > 65535) {
    Diag_Log(DiagEvent::Settings, "[FixSerial] IPServerPort outside 1-65535; using 19009");
    return 19009;
  }
  return static_cast<int>(port);
}

StatusLinkClient::StatusLinkClient(std::string site_digit, int first_check_ms, int check_ms, Hooks hooks,
                                         QObject* parent)
    : QObject(parent),
      site_(std::move(site_digit)),
      check_ms_(check_ms),
      hooks_(std::move(hooks)),
      socket_(std::make_unique<QTcpSocket>()) {
  timer_.setInterval(first_check_ms);
  connect(&timer_, &QTimer::timeout, this, &StatusLinkClient::Check);
  connect(socket_.get(), &QTcpSocket::connected, this, [this] {
    if (hooks_.link_lamp) hooks_.link_lamp(true);
  });
  connect(socket_.get(), &QTcpSocket::disconnected, this, [this] {
    socket_->abort();
    if (hooks_.link_lamp) hooks_.link_lamp(false);
  });
  connect(socket_.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    // The next check paints the lamp and tries again.
    socket_->abort();
  });
  connect(socket_.get(), &QTcpSocket::readyRead, this, &StatusLinkClient::Receive);
}

StatusLinkClient::~StatusLinkClient() {
  timer_.stop();
  // Aborting a connected socket emits disconnected, so the handlers are cut off first.
  socket_->disconnect(this);
  socket_->abort();
}

void StatusLinkClient::Connect_Status_Link() {
  const int port = Status_Link_Port();
  switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState:
      break;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::ConnectedState:
      return;  // an attempt is under way: the next check decides
    default:
      // A socket still closing is dropped at once, since connectToHost needs an unconnected one.
      socket_->abort();
  }
  socket_->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
}

void StatusLinkClient::Start_Checks() { timer_.start(); }

bool StatusLinkClient::Connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void StatusLinkClient::Check() {
  if (!Connected()) {
    if (hooks_.link_lamp) hooks_.link_lamp(false);
    // An attempt has until the next check to succeed. With no link at all, the first two checks
    // try to connect and the third ends the collector.
    ++int_Link_Fail_Count;
    if (int_Link_Fail_Count >= 3) {
      timer_.stop();
      if (hooks_.end_collector) hooks_.end_collector();
      return;
    }
    Connect_Status_Link();
    return;
  }
  if (hooks_.link_lamp) hooks_.link_lamp(true);
  // The first check that finds the link up moves the timer to its regular interval. Setting the
  // interval restarts a running timer, hence the comparison.
  if (timer_.interval() != check_ms_) timer_.setInterval(check_ms_);
  if (hooks_.port_lamp_red && hooks_.port_lamp_red()) {
    Send_Word("PORT=OFF");
  } else {
    Send_Word("PORT=ON");
    // The count is cleared here alone; checks made while the port lamp is red leave earlier
    // failures standing.
    int_Link_Fail_Count = 0;
  }
}

void StatusLinkClient::Send_Word(std::string_view word) {
  // A word is dropped, not queued, while the link is down; the next check that finds it up sends
  // the current state. Site "3" sends "3PORT=ON".
  if (!Connected()) return;
  const std::string message = site_ + std::string(word);
  socket_->write(message.data(), static_cast<qint64>(message.size()));
}

void StatusLinkClient::Close() {
  timer_.stop();
  // abort discards unsent bytes, so what the system will take at once is handed over first.
  socket_->flush();
  socket_->abort();
}

void StatusLinkClient::Receive() {
  const QByteArray bytes = socket_->readAll();
  for (const std::string& word : reader_.Take(std::string_view(bytes.constData(), bytes.size()))) {
    if (word == "SHOW=ON") {
      if (hooks_.show_on) hooks_.show_on();
    } else if (word == "SHOW=OFF") {
      if (hooks_.show_off) hooks_.show_off();
    }
  }
}

}  // namespace ovira
