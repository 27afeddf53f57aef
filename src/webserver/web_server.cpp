#include "webserver/web_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/diag_log.h"
#include "webserver/http/request_framer.h"
#include "webserver/http/request_grammar.h"
#include "webserver/http/response_writer.h"
#include "webserver/icon_file.h"
#include "webserver/web_pages.h"
#include "webserver/web_settings.h"

namespace ovira {

struct WebServer::Connection {
  int slot = 0;
  QTcpSocket* socket = nullptr;  // goes with deleteLater once released
  QTimer* idle = nullptr;        // a child of the socket
  http::RequestFramer framer;
  std::optional<SendFile> file;  // the icon on its way
  bool ending = false;           // the connection closes; no more requests are answered
};

WebServer::WebServer(const WebDispatcher& dispatcher, WebServerOptions options, QObject* parent)
    : QObject(parent),
      dispatcher_(dispatcher),
      options_(options),
      listener_(new QTcpServer(this)),
      slots_(options.max_slots),
      table_(options.max_slots),
      connections_(static_cast<size_t>(slots_.Max())) {
  connect(listener_, &QTcpServer::newConnection, this, &WebServer::On_New_Connection);
}

WebServer::~WebServer() {
  for (auto& c : connections_)
    if (c) {
      c->socket->disconnect(this);
      c->socket->abort();
    }
}

ListenOutcome WebServer::Start_Listening() {
  ListenOutcome out;
  out.port_text = Read_Web_Port_Text();
  const int port = Web_Port_Value(out.port_text);
  QString failure = "not a port number";
  if (port >= 0 && listener_->listen(QHostAddress::Any, static_cast<quint16>(port))) {
    out.listening = true;
  } else {
    if (port >= 0) failure = listener_->errorString();
    if (port != options_.fallback_port) {
      const std::string fallback = std::to_string(options_.fallback_port);
      Diag_Log(DiagEvent::Listen, "web port \"" + out.port_text + "\" cannot be used (" + failure.toStdString() +
                                      "); port " + fallback + " is tried and written back");
      out.port_text = fallback;
      Write_Web_Port(fallback);
      if (listener_->listen(QHostAddress::Any, options_.fallback_port)) {
        out.listening = true;
      } else {
        failure = listener_->errorString();
      }
    }
  }
  if (out.listening) {
    out.port = listener_->serverPort();
    Diag_Log(DiagEvent::Listen, "web service listens on port " + std::to_string(out.port));
    return out;
  }
  const std::string text = "the web service listens on no port: port " + out.port_text +
                           " cannot be used (" + failure.toStdString() + ")";
  Diag_Log(DiagEvent::Listen, text);
  std::fprintf(stderr, "OviraWS: %s\n", text.c_str());
  return out;
}

bool WebServer::Listening() const { return listener_->isListening(); }

uint16_t WebServer::Port() const { return listener_->serverPort(); }

WebServer::Connection* WebServer::Find(int slot) const {
  if (slot < 1 || slot > static_cast<int>(connections_.size())) return nullptr;
  return connections_[static_cast<size_t>(slot - 1)].get();
}

void WebServer::On_New_Connection() {
  while (listener_->hasPendingConnections()) {
    QTcpSocket* socket = listener_->nextPendingConnection();
    if (!socket) break;
    const int slot = slots_.Take();
    if (slot == 0) {
      // Logged once while the slots stay full, so a flood of browsers does
      // not fill the log.
      if (!full_logged_) {
        Diag_Log(DiagEvent::Web, "all " + std::to_string(slots_.Max()) +
                                     " connection slots are in use; new connections are closed at once");
        full_logged_ = true;
      }
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->slot = slot;
    c->socket = socket;
    // The framer holds at most a header section and a body; the socket need
    // not hold much more between two reads.
    socket->setReadBufferSize(static_cast<qint64>(http::kMaxHeaderBytes + http::kMaxBodyBytes));
    c->idle = new QTimer(socket);
    c->idle->setSingleShot(true);
    connect(c->idle, &QTimer::timeout, this, [this, slot] { Close_Connection(slot, false); });
    connect(socket, &QTcpSocket::readyRead, this, [this, slot] { On_Ready_Read(slot); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, slot] { On_Bytes_Written(slot); });
    connect(socket, &QTcpSocket::disconnected, this, [this, slot] { Release(slot); });
    if (options_.timings.WebIdleClose > 0) c->idle->start(options_.timings.WebIdleClose);
    connections_[static_cast<size_t>(slot - 1)] = std::move(c);
    emit Connections_Changed(slots_.Count());
    // Bytes that came with the connection are read now.
    if (socket->bytesAvailable() > 0) On_Ready_Read(slot);
  }
}

void WebServer::On_Ready_Read(int slot) {
  Connection* c = Find(slot);
  if (!c) return;
  const QByteArray bytes = c->socket->readAll();
  if (c->ending) return;
  if (options_.timings.WebIdleClose > 0) c->idle->start(options_.timings.WebIdleClose);
  const std::vector<http::FramedRequest> requests = c->framer.Feed(std::string_view(bytes.constData(), bytes.size()));
  for (const http::FramedRequest& r : requests) {
    emit Request_Received(slot, QString::fromUtf8(http::Mask_Request_Text(r.head + r.body)));
    if (Find(slot) != c || c->ending) return;
    const WebAnswer answer = dispatcher_.Answer(slot, r, options_.show_icon, table_);
    switch (answer.kind) {
      case WebAnswer::Kind::Page:
        Send_Page(*c, answer.page);
        break;
      case WebAnswer::Kind::Icon:
        Start_Icon(*c);
        return;
      case WebAnswer::Kind::MissingFile:
        Close_Connection(slot, true);
        return;
    }
  }
  if (c->framer.Refusal() != http::FrameRefusal::None) {
    Send_Page(*c, dispatcher_.Start_Page(slot));
    Close_Connection(slot, true);
  }
}

void WebServer::On_Bytes_Written(int slot) {
  Connection* c = Find(slot);
  if (!c) return;
  if (options_.timings.WebIdleClose > 0) c->idle->start(options_.timings.WebIdleClose);
  if (c->file && c->socket->bytesToWrite() == 0) Send_Next_Piece(*c);
}

void WebServer::Send_Page(Connection& c, const std::string& page) {
  const std::string bytes = http::Page_Header(page.size(), Web_Now()) + page;
  if (c.socket->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) return;
  Renew_Web_Heartbeat();
}

bool WebServer::Send_Raw(int slot, std::string_view bytes) {
  Connection* c = Find(slot);
  if (!c || c->ending || c->socket->state() != QAbstractSocket::ConnectedState) return false;
  return c->socket->write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

void WebServer::Start_Icon(Connection& c) {
  c.ending = true;
  std::optional<SendFile> file = Open_Web_Icon();
  if (!file) {
    Close_Connection(c.slot, true);
    return;
  }
  const std::string header = http::File_Header("favicon.ico", file->Size(), Web_Now());
  if (c.socket->write(header.data(), static_cast<qint64>(header.size())) != static_cast<qint64>(header.size())) {
    Close_Connection(c.slot, false);
    return;
  }
  c.file = std::move(file);
  Send_Next_Piece(c);
}

void WebServer::Send_Next_Piece(Connection& c) {
  std::string piece;
  if (!c.file->Read_Piece(piece, kFilePieceBytes)) {
    Diag_Log(DiagEvent::Web, "[" + std::to_string(c.slot) + "] the icon file could not be read");
    Close_Connection(c.slot, false);
    return;
  }
  if (piece.empty()) {
    Close_Connection(c.slot, true);
    return;
  }
  if (c.socket->write(piece.data(), static_cast<qint64>(piece.size())) != static_cast<qint64>(piece.size()))
    Close_Connection(c.slot, false);
}

void WebServer::Close_Connection(int slot, bool flush) {
  Connection* c = Find(slot);
  if (!c) return;
  c->ending = true;
  c->file.reset();
  if (flush) {
    c->socket->disconnectFromHost();
    // With nothing left to send the socket is closed already (and may have
    // said so); otherwise its disconnected signal gives the slot back.
    if (Find(slot) == c && c->socket->state() == QAbstractSocket::UnconnectedState) Release(slot);
  } else {
    c->socket->abort();
    Release(slot);
  }
}

void WebServer::Close_All_Connections() {
  for (int slot = static_cast<int>(connections_.size()); slot >= 1; --slot) Close_Connection(slot, false);
}

void WebServer::Release(int slot) {
  Connection* c = Find(slot);
  if (!c) return;
  std::unique_ptr<Connection> gone = std::move(connections_[static_cast<size_t>(slot - 1)]);
  gone->socket->disconnect(this);
  gone->idle->stop();
  if (gone->socket->state() != QAbstractSocket::UnconnectedState) gone->socket->abort();
  gone->socket->deleteLater();
  slots_.Release(slot);
  full_logged_ = false;
  // The connection may be in use further up the stack (a request being
  // answered when the close came): it is freed once control is back in the
  // event loop.
  QTimer::singleShot(0, this, [g = std::shared_ptr<Connection>(std::move(gone))] {});
  emit Connections_Changed(slots_.Count());
}

}  // namespace ovira
