/*
 * Takes short status words from local TCP connections and turns them into link state. Each
 * accepted socket gets an index and a text buffer of its own; what arrives is cut into tokens,
 * each token changes the SiteLinkState and, for known site words, the settings file, and on_token
 * is told the effect. A token also records which connection its site spoke on, and Send_To_Site
 * relies on that to answer, so a site can't be reached before it has sent something.
 */
#include "main/startup/status_listener.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <unistd.h>

#include "platform/diag_log.h"
#include "platform/socket_owner.h"
#include "shared/settings_file.h"
#include "shared/sites.h"
#include "shared/status_keys.h"

namespace ovira {

namespace {

constexpr std::string_view kBareTokens[] = {"PORT=ON", "PORT=OFF"};
constexpr auto kRefusalLogEvery = std::chrono::minutes(1);
// Text kept between reads: an unfinished token is shorter than this.
constexpr size_t kMaxPendingText = 64;
// These follow one site digit, as in "3NEED=ON"; the same words without a digit count only if
// kBareTokens has them.
constexpr std::string_view kSiteWords[] = {"PORT=ON", "PORT=OFF", "NEED=ON", "NEED=OFF"};

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

// 2: a whole token of length *len at the front; 1: the front could still
// become a token; 0: no token starts here.
int Match_Front(std::string_view text, size_t* len) {
  bool partial = false;
  // Compares the text after skip characters with one word. Text that ends too early but agrees so
  // far sets partial: "1PORT=O" fits both port words, and a lone "1" fits all four.
  auto check = [&](std::string_view token, size_t skip) {
    std::string_view rest = text.substr(skip);
    if (rest.size() >= token.size()) {
      if (rest.substr(0, token.size()) == token) {
        *len = skip + token.size();
        return true;
      }
    } else if (token.substr(0, rest.size()) == rest) {
      partial = true;
    }
    return false;
  };
  // The digit 0 is matched too, so "0PORT=ON" is consumed whole and not read as a bare "PORT=ON"
  // after a dropped 0; Apply_Status_Token then ignores it.
  if (!text.empty() && Is_Digit(text[0])) {
    for (auto word : kSiteWords)
      if (check(word, 1)) return 2;
  }
  for (auto word : kBareTokens)
    if (check(word, 0)) return 2;
  return partial ? 1 : 0;
}

}  // namespace

// Resets the tables only and closes no socket. With the connection column empty, Send_To_Site
// answers false for a site until its next token.
void Clear_Site_Link_State(SiteLinkState& link) {
  for (auto& row : link.SiteLinkTable) row = {};
  for (auto& s : link.str_Site_Port_Status) s.clear();
  for (auto& s : link.str_Site_Show_Status) s = "OFF";
  link.int_Accepted_Connections = 0;
}

// Removes what it has dealt with from buffer and leaves an unfinished token at the front for the
// next read. "xx2PORT=ON3NE" gives "2PORT=ON" and leaves "3NE".
std::vector<std::string> Take_Status_Tokens(std::string& buffer) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos < buffer.size()) {
    size_t len = 0;
    const int m = Match_Front(std::string_view(buffer).substr(pos), &len);
    if (m == 2) {
      // "PORT=ON" is a prefix of nothing longer, but "<d>PORT=O" might still
      // become "<d>PORT=OFF"; Match_Front only reports whole words.
      tokens.push_back(buffer.substr(pos, len));
      pos += len;
    } else if (m == 1) {
      break;
    } else {
      // Drops one character and tries again from the next, so reading picks up at the next token
      // after stray text.
      ++pos;
    }
  }
  buffer.erase(0, pos);
  return tokens;
}

StatusTokenEffect Apply_Status_Token(SiteLinkState& link, std::string_view token, int index) {
  if (token == "PORT=ON" || token == "PORT=OFF") return StatusTokenEffect::BarePortMessage;
  if (token.size() < 2 || token[0] < '1' || token[0] > '9') return StatusTokenEffect::None;
  const int site = token[0] - '0';
  const std::string_view word = token.substr(1);
  // The newest token decides where answers go: if site 3 reconnects as connection 2, its first
  // "3PORT=ON" puts "2" here.
  link.SiteLinkTable[site][1] = std::to_string(index);
  const auto config = Configuration_Ini();
  if (word == "PORT=ON") {
    link.SiteLinkTable[site][0] = "ON";
    link.str_Site_Port_Status[site] = "ON";
    // This settings row carries no site number, so the last port word from any site decides its
    // value.
    Save_Setting_If_Changed(Run_State_Row("ShowCom", "StatusPort"), "OK", config);
    return StatusTokenEffect::PortOn;
  }
  if (word == "PORT=OFF") {
    link.SiteLinkTable[site][0] = "OFF";
    link.str_Site_Port_Status[site] = "OFF";
    Save_Setting_If_Changed(Run_State_Row("ShowCom", "StatusPort"), "ERR", config);
    return StatusTokenEffect::PortOff;
  }
  if (word == "NEED=OFF") {
    Save_Setting_If_Changed(Site_Row(site, "Status"), "Communication - OFF", config);
    link.str_Site_Show_Status[site] = "OFF";
    return StatusTokenEffect::NeedOff;
  }
  if (word == "NEED=ON") {
    Save_Setting_If_Changed(Site_Row(site, "Status"), "Communication - ON", config);
    return StatusTokenEffect::NeedOn;
  }
  return StatusTokenEffect::None;
}

CollectorStatusServer::CollectorStatusServer(SiteLinkState& link) : link_(link) {
  peer_uid = Loopback_Peer_Uid;
  connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
}

// Close() cuts the socket handlers first: sockets_ and buffers_ are destroyed before server_,
// which owns the sockets, and a late disconnected signal would reach dead maps.
CollectorStatusServer::~CollectorStatusServer() { Close(); }

bool CollectorStatusServer::Listen(int port, std::string* error) {
  if (port < 1 || port > 65535) {
    if (error) *error = "port " + std::to_string(port) + " out of range";
    return false;
  }
  if (!server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
    if (error) *error = server_.errorString().toStdString();
    return false;
  }
  return true;
}

void CollectorStatusServer::Close() {
  server_.close();
  for (auto& [index, socket] : sockets_) {
    // Must come before abort(), which emits disconnected at once; that handler would erase from
    // sockets_ in the middle of this loop.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  sockets_.clear();
  buffers_.clear();
  link_.int_Accepted_Connections = 0;
}

bool CollectorStatusServer::Send_To_Site(int site, std::string_view text) {
  if (site < 1 || site > kSiteCount) return false;
  const std::string& column = link_.SiteLinkTable[site][1];
  if (column.empty()) return false;
  const auto it = sockets_.find(std::atoi(column.c_str()));
  if (it == sockets_.end()) return false;
  // True means that Qt took all the bytes for sending, not that the site has received them.
  return it->second->write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

void CollectorStatusServer::Refuse(QTcpSocket* socket, std::string_view why) {
  // Read before abort(), which resets the peer port to 0.
  const std::string peer = std::to_string(socket->peerPort());
  socket->abort();
  socket->deleteLater();
  ++refused_since_log_;
  const auto now = std::chrono::steady_clock::now();
  // Refusals kept quiet still count: after one logged refusal, 40 more within the minute are
  // silent and the next later one reports 41. The flag is needed because a steady clock's zero
  // point has no fixed meaning.
  if (refusal_ever_logged_ && now - refusal_logged_ < kRefusalLogEvery) return;
  Diag_Log(DiagEvent::Listen, "refused a status connection from local port " + peer + " (" + std::string(why) +
                                  "); " + std::to_string(refused_since_log_) + " refused since the last such line");
  refusal_logged_ = now;
  refusal_ever_logged_ = true;
  refused_since_log_ = 0;
}

void CollectorStatusServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // Closed ones first make room.
    for (auto it = sockets_.begin(); it != sockets_.end();) {
      if (it->second->state() == QAbstractSocket::ConnectedState) {
        ++it;
        continue;
      }
      it->second->disconnect(this);
      it->second->deleteLater();
      buffers_.erase(it->first);
      it = sockets_.erase(it);
    }
    if (sockets_.size() >= kMaxConnections) {
      Refuse(socket, std::to_string(kMaxConnections) + " connections are open");
      continue;
    }
    const std::optional<unsigned> uid =
        peer_uid ? peer_uid(socket->peerPort(), static_cast<uint16_t>(server_.serverPort())) : std::nullopt;
    // An owner that can't be found is refused just like a foreign one.
    if (!uid || *uid != static_cast<unsigned>(::geteuid())) {
      Refuse(socket, uid ? "a program of user " + std::to_string(*uid) : std::string("no local program"));
      continue;
    }
    // Qt stops reading from the connection at this limit, so a sender that floods it is held back
    // instead of filling memory.
    socket->setReadBufferSize(kReadBuffer);
    // Finds the lowest free index: with 1 and 3 in use, the new connection becomes 2.
    int index = 1;
    while (true) {
      const auto it = sockets_.find(index);
      if (it == sockets_.end()) break;
      if (it->second->state() != QAbstractSocket::ConnectedState) {
        it->second->disconnect(this);
        it->second->deleteLater();
        sockets_.erase(it);
        buffers_.erase(index);
        break;
      }
      ++index;
    }
    sockets_[index] = socket;
    link_.int_Accepted_Connections = static_cast<int>(sockets_.size());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
      std::string& buffer = buffers_[index];
      const QByteArray bytes = socket->readAll();
      buffer.append(bytes.constData(), static_cast<size_t>(bytes.size()));
      const std::vector<std::string> tokens = Take_Status_Tokens(buffer);
      if (buffer.size() > kMaxPendingText) buffer.clear();
      // Don't use buffer from here on: an on_token handler may call Close(), which empties
      // buffers_ and would leave the reference dangling.
      for (const std::string& token : tokens) {
        const StatusTokenEffect effect = Apply_Status_Token(link_, token, index);
        const int site = (token[0] >= '1' && token[0] <= '9') ? token[0] - '0' : 0;
        if (on_token) on_token(site, effect);
      }
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
      const auto it = sockets_.find(index);
      // The entry goes only if it still belongs to this socket, since an index is given out again
      // once free.
      if (it != sockets_.end() && it->second == socket) {
        sockets_.erase(it);
        buffers_.erase(index);
      }
      link_.int_Accepted_Connections = static_cast<int>(sockets_.size());
      socket->deleteLater();
    });
  }
}

}  // namespace ovira
