#pragma once
#include <QObject>
#include <QTcpServer>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/startup/site_link.h"
#include "shared/sites.h"

class QTcpSocket;

namespace ovira {

// The listening end of the status channel, on 127.0.0.1 only. Connections
// take the lowest free index from 1. Only programs of the user this program
// runs as may connect (any local user could reach the port otherwise), and
// only so many at a time; each may have only a little text waiting.
class CollectorStatusServer : public QObject {
 public:
  // Nine collectors with room for their reconnections.
  static constexpr size_t kMaxConnections = 64;
  // Bytes a connection may have waiting; status words are a few bytes.
  static constexpr qint64 kReadBuffer = 1024;

  explicit CollectorStatusServer(SiteLinkState& link);
  ~CollectorStatusServer() override;

  // False with the reason in *error when the port cannot be listened on
  // (another copy of the program holds it, for instance).
  bool Listen(int port, std::string* error);
  bool listening() const { return server_.isListening(); }
  int port() const { return server_.serverPort(); }
  void Close();
  // Sends a text on the connection of a site (SHOW=ON / SHOW=OFF); false
  // when the site has no connection.
  bool Send_To_Site(int site, std::string_view text);

  std::function<void(int site, StatusTokenEffect)> on_token;
  // The owner of the peer's socket (found by its port and ours); the
  // system's table unless a test sets another.
  std::function<std::optional<unsigned>(uint16_t peer_port, uint16_t our_port)> peer_uid;
  size_t connections() const { return sockets_.size(); }

 private:
  void Accept();
  void Refuse(QTcpSocket* socket, std::string_view why);

  SiteLinkState& link_;
  QTcpServer server_;
  std::map<int, QTcpSocket*> sockets_;
  std::map<int, std::string> buffers_;
  // Refusals are logged at most once a minute.
  std::chrono::steady_clock::time_point refusal_logged_{};
  bool refusal_ever_logged_ = false;
  long refused_since_log_ = 0;
};

}  // namespace ovira
