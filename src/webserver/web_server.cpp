#include "webserver/web_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <optional>
#include <utility>

#include "platform/diag_log.h"
#include "platform/work_stop.h"
#include "webserver/http/request_framer.h"
#include "webserver/http/request_grammar.h"
#include "webserver/http/response_writer.h"
#include "webserver/icon_file.h"
#include "webserver/web_pages.h"
#include "webserver/web_settings.h"

namespace ovira {

namespace {

// An IPv4 browser reaching a listener on every address shows as an IPv6
// address that carries it; it is named, and counted, by its IPv4 form.
std::string Address_Text(const QHostAddress& address) {
  bool v4 = false;
  const quint32 ip = address.toIPv4Address(&v4);
  return (v4 ? QHostAddress(ip) : address).toString().toStdString();
}

// The bytes the system holds for the socket that its client has not yet
// acknowledged.
qint64 System_Unsent(const QTcpSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  int unsent = 0;
  if (fd < 0 || ::ioctl(static_cast<int>(fd), SIOCOUTQ, &unsent) != 0 || unsent < 0) return 0;
  return unsent;
}

}  // namespace

bool WebServer::LogTurns::Due(const std::string& what) {
  const auto now = std::chrono::steady_clock::now();
  if (last_.size() > 4096)
    std::erase_if(last_, [now](const auto& entry) { return now - entry.second >= kEvery; });
  const auto [it, fresh] = last_.try_emplace(what, now);
  if (!fresh && now - it->second < kEvery) return false;
  it->second = now;
  return true;
}

struct WebServer::Connection {
  int slot = 0;
  uint64_t serial = 0;           // tells this connection from a later one in the same slot
  std::string address;           // the browser's address
  std::string group;             // the address as slots are counted (an IPv6 host by its /64)
  SlotUse use = SlotUse::Opening;
  bool whole_request_seen = false;  // the first request has come whole
  QTcpSocket* socket = nullptr;  // goes with deleteLater once released
  QTimer* idle = nullptr;        // a child of the socket
  QTimer* whole = nullptr;       // the request under way must be whole by then; a child of the socket
  // Time the whole-request clock ran for the request under way before the
  // server last left the rest unread.
  std::chrono::steady_clock::duration whole_spent{};
  std::chrono::steady_clock::time_point whole_from{};
  // The answers waiting for the client must be taken (kLeastTakeBytes of
  // them, or all) by then; a child of the socket.
  QTimer* drain = nullptr;
  // Looks at the answers waiting every kWatchMs; a child of the socket.
  QTimer* watch = nullptr;
  // The client has taken nothing for kStallMs: it is then among the first
  // to give way.
  bool stalled = false;
  uint64_t to_system = 0;      // bytes the socket has handed to the system
  uint64_t taken_seen = 0;     // bytes the client had taken at the last look
  uint64_t taken_at_clock = 0;  // ... when the drain clock last started
  std::chrono::steady_clock::time_point taken_at{};  // when it last took any
  bool in_turns = false;  // waits in turns_ for a turn
  http::RequestFramer framer;
  std::deque<http::FramedRequest> queue;  // framed, not yet answered
  std::optional<SendFile> file;  // the icon on its way
  // A large page on its way, from memory or from its file, sent a piece at
  // a time as the socket drains, so that it is never copied whole into the
  // socket; nothing more is read meanwhile.
  std::string outgoing;
  std::optional<SendFile> outgoing_file;
  std::string piece;  // the piece of the file being sent
  uint64_t outgoing_at = 0;
  bool Sending() const { return !outgoing.empty() || outgoing_file.has_value(); }
  bool ending = false;           // the connection closes; no more requests are answered
  bool waiting = false;          // a deferred page is being made; nothing more is read meanwhile
  bool close_after = false;      // the waiting request asked for a close
  bool head_only = false;        // the waiting request is a HEAD: its page goes without a body
  // Cleared when the connection goes: deferred work not yet begun is dropped.
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  // The stop flag of the deferred page being made, set when the connection goes.
  std::shared_ptr<std::atomic<bool>> stop;
};

WebServer::WebServer(const WebDispatcher& dispatcher, WebServerOptions options, QObject* parent)
    : QObject(parent),
      dispatcher_(dispatcher),
      options_(options),
      listener_(new QTcpServer(this)),
      slots_(options.max_slots, options.max_per_address),
      table_(options.max_slots),
      connections_(static_cast<size_t>(slots_.Max())) {
  connect(listener_, &QTcpServer::newConnection, this, &WebServer::On_New_Connection);
  // Browsers that connect in a burst wait in the kernel's queue rather than
  // being dropped (and trying again a second later).
  listener_->setListenBacklogSize(1024);
  // Each check may take a hash's worth of memory and a core for a moment.
  checkers_ = std::make_unique<FairWorkers>(2);
  // A whole-month page holds its month's calls while it is made (some
  // 70 MB for a million calls): two builders keep the server's peak within
  // bounds on any number of cores, and more pages wait their turn.
  page_builders_.setMaxThreadCount(kPageBuilders);
  // A builder left idle ends soon, and what it held goes with it.
  page_builders_.setExpiryTimeout(2000);
}

WebServer::~WebServer() {
  for (auto& c : connections_)
    if (c) {
      c->alive->store(false);
      if (c->stop) c->stop->store(true);
      c->socket->disconnect(this);
      c->socket->abort();
    }
  // Work not yet begun is dropped; work under way is waited for, so that no
  // worker reports to a server that is gone.
  checkers_.reset();
  page_builders_.clear();
  page_builders_.waitForDone();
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

bool WebServer::Make_Room(const std::string& group, const std::string& address) {
  const ConnectionSlots::Refusal refusal = slots_.Admits(group);
  if (refusal != ConnectionSlots::Refusal::None) {
    if (log_turns_.Due(group)) {
      const std::string held = std::to_string(slots_.Held_By(group));
      Diag_Log(DiagEvent::Web, refusal == ConnectionSlots::Refusal::GroupLimit
                                   ? address + " holds " + held + " connections; more from it are closed at once"
                                   : address + " holds " + held +
                                         " connections while slots are scarce; more from it are closed at once");
    }
    return false;
  }
  // A full table makes room by closing a connection that merely waits.
  if (slots_.Free() == 0)
    if (const int way = slots_.Give_Way(group)) Close_Connection(way, false);
  if (slots_.Free() > 0) return true;
  // Logged once while the slots stay full, so a flood of browsers does not
  // fill the log.
  if (!full_logged_ && log_turns_.Due("full")) {
    Diag_Log(DiagEvent::Web, "all " + std::to_string(slots_.Max()) +
                                 " connection slots are in use; new connections are closed at once");
    full_logged_ = true;
  }
  return false;
}

void WebServer::On_New_Connection() {
  while (listener_->hasPendingConnections()) {
    QTcpSocket* socket = listener_->nextPendingConnection();
    if (!socket) break;
    const std::string address = Address_Text(socket->peerAddress());
    const std::string group = Address_Group(address);
    const int slot = Make_Room(group, address) ? slots_.Take(group) : 0;
    if (slot == 0) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->slot = slot;
    c->serial = ++next_serial_;
    c->address = address;
    c->group = group;
    c->socket = socket;
    // The framer holds at most a header section and a body; the socket need
    // not hold much more between two reads.
    socket->setReadBufferSize(static_cast<qint64>(http::kMaxHeaderBytes + http::kMaxBodyBytes));
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSystemSendBytes);
    // Answers go a few at a time: none waits for the client's
    // acknowledgement of the one before.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    c->idle = new QTimer(socket);
    c->idle->setSingleShot(true);
    connect(c->idle, &QTimer::timeout, this, [this, slot] { Close_Connection(slot, false); });
    c->whole = new QTimer(socket);
    c->whole->setSingleShot(true);
    connect(c->whole, &QTimer::timeout, this, [this, slot] { Close_Connection(slot, false); });
    c->drain = new QTimer(socket);
    c->drain->setSingleShot(true);
    connect(c->drain, &QTimer::timeout, this, [this, slot] { On_Drain_Due(slot); });
    c->watch = new QTimer(socket);
    connect(c->watch, &QTimer::timeout, this, [this, slot] {
      if (Connection* waits = Find(slot)) Update_Use(*waits);
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, slot] { On_Ready_Read(slot); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, slot](qint64 bytes) { On_Bytes_Written(slot, bytes); });
    connect(socket, &QTcpSocket::disconnected, this, [this, slot] { Release(slot); });
    if (options_.timings.WebIdleClose > 0) c->idle->start(options_.timings.WebIdleClose);
    connections_[static_cast<size_t>(slot - 1)] = std::move(c);
    // Slots run short: the connection waiting longest gives way, so that
    // the next newcomer finds a slot free.
    if (slots_.Scarce()) {
      if (log_turns_.Due("scarce"))
        Diag_Log(DiagEvent::Web, "fewer than a tenth of the connection slots are free; connections that wait "
                                 "longest for their browser are closed for newcomers");
      if (const int way = slots_.Give_Way(group, slot)) Close_Connection(way, false);
    }
    emit Connections_Changed(slots_.Count());
    // Bytes that came with the connection are read now.
    if (Find(slot) && socket->bytesAvailable() > 0) On_Ready_Read(slot);
  }
}

void WebServer::Time_Answer(Connection& c) {
  const qint64 held = System_Unsent(*c.socket);
  const qint64 untaken = c.socket->bytesToWrite() + held;
  // What the client has acknowledged; the system may hold a write the
  // socket has not yet reported.
  const uint64_t taken = c.to_system > static_cast<uint64_t>(held) ? c.to_system - static_cast<uint64_t>(held) : 0;
  const auto now = std::chrono::steady_clock::now();
  if (untaken == 0) {
    c.drain->stop();
    c.watch->stop();
    c.stalled = false;
    c.taken_seen = taken;
    return;
  }
  const bool run = options_.timings.WebRequestWhole > 0;
  if (!c.watch->isActive()) {
    // Answers begin to wait: the clocks start.
    c.watch->start(kWatchMs);
    c.stalled = false;
    c.taken_seen = c.taken_at_clock = taken;
    c.taken_at = now;
    if (run) c.drain->start(options_.timings.WebRequestWhole);
    return;
  }
  if (taken > c.taken_seen) {
    c.taken_seen = taken;
    c.taken_at = now;
    c.stalled = false;
  } else if (now - c.taken_at >= std::chrono::milliseconds(kStallMs)) {
    c.stalled = true;
  }
  // The clock starts again each time the client has taken a good part.
  if (run && taken >= c.taken_at_clock + static_cast<uint64_t>(kLeastTakeBytes)) {
    c.taken_at_clock = taken;
    c.drain->start(options_.timings.WebRequestWhole);
  }
}

void WebServer::On_Drain_Due(int slot) {
  Connection* c = Find(slot);
  if (!c) return;
  // What was taken since the last look counts before the close.
  Time_Answer(*c);
  if (c->watch->isActive() && !c->drain->isActive()) Close_Connection(slot, false);
}

void WebServer::Update_Use(Connection& c) {
  Time_Answer(c);
  Time_Request(c);
  const bool answer_waits = c.watch->isActive();
  SlotUse use = SlotUse::Busy;
  if (answer_waits && c.stalled)
    use = SlotUse::Unread;
  else if (!c.waiting && !c.ending && !c.Sending() && !c.file && !c.queue.empty())
    use = SlotUse::Queued;
  else if (!answer_waits && !c.waiting && !c.ending && !c.Sending() && !c.file && c.queue.empty())
    use = c.framer.Buffered() > 0 || !c.whole_request_seen ? SlotUse::Opening : SlotUse::Idle;
  if (use == c.use) return;
  c.use = use;
  slots_.Set_Use(c.slot, use);
}

void WebServer::Time_Request(Connection& c) {
  const auto now = std::chrono::steady_clock::now();
  if (c.framer.Buffered() == 0) {
    c.whole->stop();
    c.whole_spent = {};
    return;
  }
  // The rest of the request waits unread by the server's choice: that time
  // is not the client's.
  if (!c.queue.empty() || !Can_Answer(c)) {
    if (c.whole->isActive()) c.whole_spent += now - c.whole_from;
    c.whole->stop();
    return;
  }
  if (c.whole->isActive() || options_.timings.WebRequestWhole <= 0) return;
  const auto left = std::chrono::milliseconds(options_.timings.WebRequestWhole) -
                    std::chrono::duration_cast<std::chrono::milliseconds>(c.whole_spent);
  c.whole_from = now;
  c.whole->start(std::max(left, std::chrono::milliseconds(0)));
}

bool WebServer::Can_Answer(const Connection& c) const {
  return !c.waiting && !c.ending && !c.Sending() && !c.file && !Answers_Held(c);
}

void WebServer::On_Ready_Read(int slot) {
  Connection* c = Find(slot);
  if (!c) return;
  if (c->ending) {
    c->socket->readAll();
    return;
  }
  // While a page is being made or sent, answers wait for the client to
  // take them, or requests wait for their turn, what comes next stays in
  // the socket, whose buffer is bounded. Requests after a pause come
  // before those of connections going on with theirs.
  if (!c->queue.empty() || !Can_Answer(*c)) return;
  Queue_Turn(*c, true);
}

void WebServer::Read_Requests(Connection& c) {
  const QByteArray bytes = c.socket->readAll();
  std::vector<http::FramedRequest> requests = c.framer.Feed(std::string_view(bytes.constData(), bytes.size()));
  // Only whole requests count as traffic: a request trickling in is timed
  // from its first byte instead.
  if (requests.empty()) return;
  if (options_.timings.WebIdleClose > 0) c.idle->start(options_.timings.WebIdleClose);
  c.whole_request_seen = true;
  for (http::FramedRequest& r : requests) c.queue.push_back(std::move(r));
}

void WebServer::Serve(int slot) {
  Connection* c = Find(slot);
  int answered = 0;
  while (c && Can_Answer(*c)) {
    if (c->queue.empty()) {
      if (c->socket->bytesAvailable() == 0) break;
      Read_Requests(*c);
      if (c->queue.empty()) break;
    }
    if (answered == kTurnAnswers) {
      Queue_Turn(*c, false);
      return;
    }
    ++answered;
    const http::FramedRequest r = std::move(c->queue.front());
    c->queue.pop_front();
    emit Request_Received(slot, QString::fromUtf8(http::Mask_Request_Text(r.head + r.body)));
    if (Find(slot) != c || c->ending) return;
    const bool close_after = http::Closes_After_Answer(r.head);
    const bool head_only = http::Asks_Head_Only(r.head);
    const http::AfterAnswer after = close_after ? http::AfterAnswer::Close : http::AfterAnswer::KeepOpen;
    WebAnswer answer = dispatcher_.Answer_Or_Defer(slot, r, options_.show_icon, table_, c->address);
    switch (answer.kind) {
      case WebAnswer::Kind::Page:
        c->close_after = close_after;
        Send_Page(*c, std::move(answer.page), std::move(answer.page_file), head_only, after);
        if (Find(slot) != c || c->Sending()) return;
        if (close_after) {
          Close_Connection(slot, true);
          return;
        }
        break;
      case WebAnswer::Kind::Icon:
        Start_Icon(*c, head_only);
        return;
      case WebAnswer::Kind::MissingFile:
        Close_Connection(slot, true);
        return;
      case WebAnswer::Kind::Deferred:
        c->close_after = close_after;
        c->head_only = head_only;
        Run_Deferred(*c, std::move(answer.deferred));
        return;
    }
  }
  if (c && !c->waiting && !c->ending && !c->Sending() && c->queue.empty() &&
      c->framer.Refusal() != http::FrameRefusal::None) {
    Send_Page(*c, dispatcher_.Start_Page(slot), std::nullopt, false, http::AfterAnswer::Close);
    Close_Connection(slot, true);
  }
}

void WebServer::Queue_Turn(Connection& c, bool first) {
  if (!c.in_turns) {
    c.in_turns = true;
    (first ? first_turns_ : turns_).push_back(c.slot);
  }
  if (turns_due_) return;
  turns_due_ = true;
  QMetaObject::invokeMethod(this, [this] { Take_Turns(); }, Qt::QueuedConnection);
}

void WebServer::Take_Turns() {
  turns_due_ = false;
  const auto until = std::chrono::steady_clock::now() + kTurnsAtOnce;
  while (!first_turns_.empty() || !turns_.empty()) {
    std::deque<int>& from = first_turns_.empty() ? turns_ : first_turns_;
    const int slot = from.front();
    from.pop_front();
    Connection* c = Find(slot);
    if (!c || !c->in_turns) continue;
    c->in_turns = false;
    Serve(slot);
    if (Find(slot) == c) Update_Use(*c);
    if (std::chrono::steady_clock::now() >= until) break;
  }
  // The rest after what came meanwhile on the event loop.
  if ((!first_turns_.empty() || !turns_.empty()) && !turns_due_) {
    turns_due_ = true;
    QMetaObject::invokeMethod(this, [this] { Take_Turns(); }, Qt::QueuedConnection);
  }
}

void WebServer::Run_Deferred(Connection& c, WebDeferred deferred) {
  c.waiting = true;
  // The wait is the server's, not the browser's: no clock runs meanwhile.
  Update_Use(c);
  c.idle->stop();
  c.stop = deferred.stop;
  const int slot = c.slot;
  const uint64_t serial = c.serial;
  // The page is made on the event loop whatever became of the work.
  auto report = [this, slot, serial, finish = std::move(deferred.finish)] {
    QMetaObject::invokeMethod(
        this, [this, slot, serial, finish] { On_Deferred_Done(slot, serial, finish); }, Qt::QueuedConnection);
  };
  if (deferred.lane == WebDeferred::Lane::Check) {
    // A connection gone before its check is done stops the check before
    // its next step; the check's end still runs.
    checkers_->Push(c.group, FairWorkers::Job{std::move(deferred.work), std::move(report), deferred.stop});
    return;
  }
  page_builders_.start([alive = c.alive, stop = deferred.stop, work = std::move(deferred.work), report] {
    if (!alive->load() || stop->load()) {
      report();
      return;
    }
    const WorkStopScope scope(stop.get());
    while (!work() && !stop->load()) {
    }
    report();
  });
}

void WebServer::On_Deferred_Done(int slot, uint64_t serial, const std::function<WebPageBody()>& finish) {
  // The page is made even when its connection has gone meanwhile: what the
  // work found (a failed log-in, say) still counts.
  WebPageBody page = finish();
  Connection* c = Find(slot);
  if (!c || c->serial != serial || c->ending) return;
  c->waiting = false;
  c->stop.reset();
  if (options_.timings.WebIdleClose > 0) c->idle->start(options_.timings.WebIdleClose);
  Send_Page(*c, std::move(page.text), std::move(page.file), c->head_only,
            c->close_after ? http::AfterAnswer::Close : http::AfterAnswer::KeepOpen);
  if (Find(slot) == c && !c->Sending()) Page_Sent(*c);
  if (Find(slot) == c) Update_Use(*c);
}

void WebServer::Page_Sent(Connection& c) {
  const int slot = c.slot;
  if (c.close_after) {
    Close_Connection(slot, true);
    return;
  }
  Queue_Turn(c, false);
}

bool WebServer::Answers_Held(const Connection& c) const {
  return c.socket->bytesToWrite() >= kHeldAnswerBytes;
}

void WebServer::On_Bytes_Written(int slot, qint64 bytes) {
  Connection* c = Find(slot);
  if (!c) return;
  if (options_.timings.WebIdleClose > 0) c->idle->start(options_.timings.WebIdleClose);
  c->to_system += static_cast<uint64_t>(bytes);
  if (c->file && c->socket->bytesToWrite() == 0) Send_Next_Piece(*c);
  // The next piece of a page goes once the socket holds less than a piece.
  if (Find(slot) == c && c->Sending() && c->socket->bytesToWrite() < static_cast<qint64>(kPagePieceBytes))
    Send_Next_Page_Piece(*c);
  // The client has taken enough of its answers: the requests held back
  // take their turn.
  if (Find(slot) == c && Can_Answer(*c) && (!c->queue.empty() || c->socket->bytesAvailable() > 0))
    Queue_Turn(*c, false);
  if (Find(slot) == c) Update_Use(*c);
}

void WebServer::Send_Page(Connection& c, std::string page, std::optional<SendFile> file, bool head_only,
                          http::AfterAnswer after) {
  const uint64_t size = file ? file->Size() : page.size();
  const std::string header = http::Page_Header(size, Web_Now(), after);
  if (c.socket->write(header.data(), static_cast<qint64>(header.size())) != static_cast<qint64>(header.size())) return;
  // The renewal reads the settings file: a busy server renews at most once
  // a second.
  if (const auto now = std::chrono::steady_clock::now(); now - last_beat_ >= kBeatEvery) {
    last_beat_ = now;
    Renew_Web_Heartbeat();
  }
  if (head_only) return;
  if (!file && page.size() <= kPagePieceBytes) {
    c.socket->write(page.data(), static_cast<qint64>(page.size()));
    return;
  }
  c.outgoing = std::move(page);
  c.outgoing_file = std::move(file);
  c.outgoing_at = 0;
  Send_Next_Page_Piece(c);
}

void WebServer::Send_Next_Page_Piece(Connection& c) {
  std::string_view piece;
  uint64_t total = 0;
  if (c.outgoing_file) {
    total = c.outgoing_file->Size();
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kPagePieceBytes, total - c.outgoing_at));
    // The length is in the header already: a file that gives less can only
    // be answered by cutting the connection.
    if (!c.outgoing_file->Read_Piece(c.piece, want) || c.piece.size() != want) {
      Diag_Log(DiagEvent::Web, "[" + std::to_string(c.slot) + "] a page could not be read back from its file");
      Close_Connection(c.slot, false);
      return;
    }
    piece = c.piece;
  } else {
    total = c.outgoing.size();
    piece = std::string_view(c.outgoing).substr(static_cast<size_t>(c.outgoing_at), kPagePieceBytes);
  }
  if (c.socket->write(piece.data(), static_cast<qint64>(piece.size())) != static_cast<qint64>(piece.size())) {
    Close_Connection(c.slot, false);
    return;
  }
  c.outgoing_at += piece.size();
  if (c.outgoing_at < total) return;
  std::string().swap(c.outgoing);
  std::string().swap(c.piece);
  c.outgoing_file.reset();
  c.outgoing_at = 0;
  Page_Sent(c);
}

bool WebServer::Send_Raw(int slot, std::string_view bytes) {
  Connection* c = Find(slot);
  if (!c || c->ending || c->socket->state() != QAbstractSocket::ConnectedState) return false;
  return c->socket->write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

void WebServer::Start_Icon(Connection& c, bool head_only) {
  c.ending = true;
  std::optional<SendFile> file = Open_Web_Icon();
  if (!file) {
    Close_Connection(c.slot, true);
    return;
  }
  const std::string header = http::File_Header("favicon.ico", file->Size(), Web_Now(), http::AfterAnswer::Close);
  if (c.socket->write(header.data(), static_cast<qint64>(header.size())) != static_cast<qint64>(header.size())) {
    Close_Connection(c.slot, false);
    return;
  }
  if (head_only) {
    Close_Connection(c.slot, true);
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
  std::string().swap(c->outgoing);
  std::string().swap(c->piece);
  c->outgoing_file.reset();
  if (flush) {
    c->socket->disconnectFromHost();
    // With nothing left to send the socket is closed already (and may have
    // said so); otherwise its disconnected signal gives the slot back.
    if (Find(slot) == c && c->socket->state() == QAbstractSocket::UnconnectedState) Release(slot);
  } else {
    // What the system still holds for a client that does not take it would
    // keep the close from reaching the client (it follows the data): the
    // connection is reset instead, and the system lets go of it at once.
    if (System_Unsent(*c->socket) > 0) {
      const linger reset{1, 0};
      ::setsockopt(static_cast<int>(c->socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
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
  gone->alive->store(false);
  if (gone->stop) gone->stop->store(true);
  gone->socket->disconnect(this);
  gone->idle->stop();
  gone->whole->stop();
  gone->drain->stop();
  gone->watch->stop();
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
