#pragma once
#include <QObject>
#include <QTcpServer>
#include <array>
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
// take the lowest free index from 1.
class CollectorStatusServer : public QObject {
 public:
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

 private:
  void Accept();

  SiteLinkState& link_;
  QTcpServer server_;
  std::map<int, QTcpSocket*> sockets_;
  std::map<int, std::string> buffers_;
};

}  // namespace ovira
