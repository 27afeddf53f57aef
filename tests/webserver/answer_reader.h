#pragma once
// A browser connection on loopback that collects what the server sends, and
// the answers on one connection read as a browser reads them: each head and
// as many body bytes as its Content-Length says, except for the answers to
// HEAD requests, which carry no body.
#include <QHostAddress>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::test {

struct ReadAnswer {
  std::string head;  // up to the empty line, which is left out
  std::string body;
};

// The answers whole in `got`, in order; `heads` names the HEAD answers by
// their place. Reading stops at an answer not yet whole, or at bytes that
// cannot begin an answer: `spoiled`, when given, tells the latter (bytes a
// HEAD sent after its head spoil what follows, for instance).
inline std::vector<ReadAnswer> Read_Answers(std::string_view got, const std::vector<bool>& heads,
                                            bool* spoiled = nullptr) {
  constexpr std::string_view kStatus = "HTTP/1.1 200 OK\r\n";
  std::vector<ReadAnswer> out;
  if (spoiled) *spoiled = false;
  while (!got.empty()) {
    if (!kStatus.starts_with(got.substr(0, kStatus.size()))) {
      if (spoiled) *spoiled = true;
      break;
    }
    const size_t end = got.find("\r\n\r\n");
    if (end == std::string_view::npos) break;
    ReadAnswer a{std::string(got.substr(0, end)), {}};
    const size_t at = a.head.find("\r\nContent-Length: ");
    if (at == std::string::npos) {
      if (spoiled) *spoiled = true;
      break;
    }
    const size_t length = out.size() < heads.size() && heads[out.size()] ? 0 : std::stoul(a.head.substr(at + 18));
    if (got.size() < end + 4 + length) break;
    a.body = std::string(got.substr(end + 4, length));
    got.remove_prefix(end + 4 + length);
    out.push_back(std::move(a));
  }
  return out;
}

// A browser connection on loopback that collects what the server sends.
class AnswerClient {
 public:
  explicit AnswerClient(uint16_t port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
      const QByteArray b = socket_.readAll();
      got.append(b.constData(), static_cast<size_t>(b.size()));
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed = true; });
    socket_.connectToHost(QHostAddress::LocalHost, port);
    connected = socket_.waitForConnected(5000);
  }
  void Send(std::string_view text) {
    socket_.write(text.data(), static_cast<qint64>(text.size()));
    socket_.flush();
  }
  size_t Answers() const {
    size_t n = 0;
    for (size_t at = got.find("HTTP/1.1 200 OK"); at != std::string::npos; at = got.find("HTTP/1.1 200 OK", at + 1))
      ++n;
    return n;
  }
  std::string Body() const {
    const size_t end = got.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : got.substr(end + 4);
  }

  std::string got;
  bool closed = false;
  bool connected = false;

 private:
  QTcpSocket socket_;
};

// The value of a header line of an answer's head ("" when it has none).
inline std::string Head_Value(std::string_view head, std::string_view name) {
  const std::string key = "\r\n" + std::string(name) + ": ";
  const size_t at = head.find(key);
  if (at == std::string_view::npos) return {};
  const size_t from = at + key.size();
  return std::string(head.substr(from, head.find("\r\n", from) - from));
}

}  // namespace ovira::test
