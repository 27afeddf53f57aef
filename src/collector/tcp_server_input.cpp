/*
 * Listens on the collector's port and reads the records an exchange delivers over the connections
 * it opens. A connection from the named exchange address gets a numbered slot holding its socket,
 * a record cutter and a bounded sink; reads go through the cutter into that sink, and others are
 * refused. A slot is emptied when the peer closes, after a delivered record, on idle time, or when
 * there are too many connections. These paths meet in Remove_Slot, which reads what is left before
 * closing. Load_Settings should precede Start_IP_Server, which works from the loaded values.
 */
#include "collector/tcp_server_input.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <sys/ioctl.h>
#include <cstdio>

#include "collector/collector.h"
#include "collector/collector_settings.h"
#include "collector/socket_drain.h"
#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {

namespace {
// What an accepted socket keeps for us between reads: a few records.
constexpr qint64 kReadBuffer = 16 * 1024;
// Refused connections within this time are counted and reported together in the next line.
constexpr auto kRefusalLogEvery = std::chrono::minutes(1);
}

IpServerSettings Load_Ip_Server_Settings(std::string_view section) {
  IpServerSettings s;
  Load_Settings_Group(Ip_Server_Group(Collector_Site_Of(section)), s, Ip_Server_Ini());
  return s;
}

// Blanks and hyphens go first, then digits are held to the maximum: with 60 as the maximum, "1
// 2-0" becomes "120" and so "60", and "007" becomes "7". More than four digits count as over the
// maximum whatever their value. Nothing typed gives "0", and text with other characters is
// returned without the clamp.
std::string Commit_Server_Setting_Text(std::string_view typed, int most) {
  std::string t(typed);
  std::erase_if(t, [](char c) { return c == ' ' || c == '-'; });
  if (t.empty()) return "0";
  if (!Is_All_Digits(t)) return t;
  if (t.size() > 4 || Val_Whole(t) > most) return std::to_string(most);
  return std::to_string(Val_Whole(t));
}

// A wildcard address, IPv4 or IPv6, counts as no address at all, so it cannot be used to admit
// every peer.
bool Exchange_Named(std::string_view named_ip) {
  const std::string named = Trim_Blanks(named_ip);
  if (named.empty()) return false;
  const QHostAddress any(QString::fromStdString(named));
  return !(any == QHostAddress(QHostAddress::AnyIPv4) || any == QHostAddress(QHostAddress::AnyIPv6));
}

bool Exchange_Peer_Allowed(std::string_view named_ip, std::string_view peer_ip) {
  if (!Exchange_Named(named_ip)) return false;
  const std::string named = Trim_Blanks(named_ip);
  QHostAddress want(QString::fromStdString(named));
  QHostAddress peer(QString::fromStdString(std::string(peer_ip)));
  // A name that does not parse as an address is compared as plain text; no lookup is made.
  if (want.isNull()) return named == peer_ip;
  // The tolerant comparison matches an IPv4 address with its IPv4-mapped IPv6 form, in which a
  // socket listening on both families can report the peer.
  return want.isEqual(peer, QHostAddress::TolerantConversion);
}

std::string Socket_Error_Log_Line(const LocalDateTime& at, std::string_view section, long count) {
  char stamp[32];
  // The remainders keep each field to its width, so an ordinary time gives 15 characters and fits
  // the buffer.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d %02d%02d%02d", at.year % 10000, at.month % 100, at.day % 100,
                at.hour % 100, at.minute % 100, at.second % 100);
  return std::string(stamp) + "=" + std::string(section) + " --> gSockInstance[" + std::to_string(count) + "]";
}

TcpServerInput::TcpServerInput(TcpInputHost& host, CollectorTimings timings, const Clock& clock, QObject* parent)
    : QObject(parent), host_(host), timings_(timings), clock_(clock), server_(std::make_unique<QTcpServer>()) {
  // Slot 0 is never given to a connection, which leaves 0 free to mean "no slot" in Slot_Of and
  // slot_of_newest.
  slots_.resize(1);
  auto_close_.setSingleShot(true);
  close_lamp_.setSingleShot(true);
  listen_retry_.setSingleShot(true);
  connect(&auto_close_, &QTimer::timeout, this, &TcpServerInput::Timer_Auto_Close_Tick);
  connect(&close_lamp_, &QTimer::timeout, this, [this] {
    host_.Input_Display().server_close_lamp = false;
    host_.Input_Changed();
  });
  connect(&listen_retry_, &QTimer::timeout, this, &TcpServerInput::Start_IP_Server);
  resume_.setSingleShot(true);
  connect(&resume_, &QTimer::timeout, this, &TcpServerInput::Resume_Reading);
  sweep_.setSingleShot(true);
  // An interval of zero fires once control is back in the event loop, when no signal handler of a
  // closed socket is still running.
  sweep_.setInterval(0);
  connect(&sweep_, &QTimer::timeout, this, [this] { closed_.clear(); });
  connect(server_.get(), &QTcpServer::newConnection, this, &TcpServerInput::Connection_Request);
}

TcpServerInput::~TcpServerInput() {
  for (auto& s : slots_) {
    if (s.socket) {
      // Disconnected first because abort can emit disconnected, which would call Peer_Closed on an
      // object being destroyed.
      s.socket->disconnect(this);
      s.socket->abort();
    }
  }
}

int TcpServerInput::Model() const { return host_.Input_State().int_Pabx_Model; }

bool TcpServerInput::listening() const { return server_->isListening(); }

void TcpServerInput::Load_Settings() { settings_ = Load_Ip_Server_Settings(host_.Input_State().str_Collector_Section); }

void TcpServerInput::Show_Counts() {
  CollectorDisplay& d = host_.Input_Display();
  if (sock_instance_ >= 0) d.server_count = std::to_string(sock_instance_);
  d.server_slot = std::to_string(data_slot_);
  host_.Input_Changed();
}

// Also the target of listen_retry_, so it must bear being run again: it stops the timer, closes a
// listening server and reports "ERR" until listen has succeeded.
void TcpServerInput::Start_IP_Server() {
  CollectorState& s = host_.Input_State();
  CollectorDisplay& d = host_.Input_Display();
  listen_retry_.stop();
  d.server_controls = true;
  d.server_idle = settings_.strIP_Server_AutoClose_Time;
  d.server_limit = settings_.strIP_Server_AutoClose_All_Socket;
  const bool tick = Val_Whole(settings_.strIP_Server_AutoClose_Action) != 0;
  if (tick && !d.server_get_close) Check2_Click(true);
  d.server_get_close = tick;
  host_.Input_Port_Status("ERR");
  // Just the count starts over; slots_ is left as it is. Connection_Request therefore checks that
  // the slot it picks is really free.
  sock_instance_ = 0;
  long long port = Val_Whole(s.str_Collector_IPPort);
  // Without this the cast to 16 bits would wrap, 70000 becoming 4464. Port 0 leaves the choice of
  // a free port to the system.
  if (port < 0 || port > 65535) port = 0;
  if (server_->isListening()) server_->close();
  if (!server_->listen(QHostAddress::Any, static_cast<quint16>(port))) {
    // Reported down, and tried again a little later.
    d.port_lamp_green = false;
    host_.Input_Send_Word("PORT=OFF");
    d.port_label = "Server listen failed : " + s.str_Collector_IPPort;
    Diag_Log(DiagEvent::Listen, "cannot listen on port " + s.str_Collector_IPPort + ": " +
                         server_->errorString().toStdString());
    listen_retry_.start(timings_.ip_retry);
    host_.Input_Changed();
    return;
  }
  d.port_lamp_green = true;
  host_.Input_Send_Word("PORT=ON");
  d.port_label = "Server connected : " + s.str_Collector_IPPort;
  // Without a named address the server still listens, but Exchange_Peer_Allowed refuses each peer;
  // the note tells the operator why nothing arrives.
  d.exchange_note = Exchange_Named(s.str_Collector_IP) ? "" : std::string(kExchangeAddressMissing);
  host_.Input_Port_Status("OK");
  Show_Counts();
}

// Callers also use this to learn whether a socket still has its slot after a step that may have
// removed it.
int TcpServerInput::Slot_Of(const QTcpSocket* socket) const {
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].socket.get() == socket) return static_cast<int>(i);
  return 0;
}

// Finds the highest occupied index. That need not be the latest connection, since a freed lower
// slot is given out again.
int TcpServerInput::slot_of_newest() const {
  for (size_t i = slots_.size(); i-- > 1;)
    if (slots_[i].socket) return static_cast<int>(i);
  return 0;
}

// The socket is not deleted here because the caller may be running inside one of its signals, as
// when Data_Arrival removes its own slot. It is kept in closed_ until sweep_ fires.
void TcpServerInput::Bury(std::unique_ptr<QTcpSocket> socket) {
  socket->disconnect(this);
  socket->abort();
  closed_.push_back(std::move(socket));
  sweep_.start();
}

void TcpServerInput::Remove_Slot(int index, int grace_ms) {
  if (index <= 0 || index >= static_cast<int>(slots_.size()) || !slots_[index].socket) return;
  Slot& slot = slots_[index];
  // Emptying the slot first means Slot_Of no longer finds this socket, and with its signals
  // disconnected the drain below cannot lead back into Data_Arrival or Peer_Closed.
  std::unique_ptr<QTcpSocket> socket = std::move(slot.socket);
  socket->disconnect(this);
  // Everything the exchange has sent up to the close counts, the bound
  // notwithstanding: what waited is written first, then what the socket
  // still holds; a tail without its end is kept out of the calls.
  if (slot.lines) slot.lines->Release_All();
  if (slot.cutter) {
    TcpRecordCutter& cutter = *slot.cutter;
    Drain_Socket(
        *socket, [&cutter](std::string_view bytes) { cutter.Feed(bytes); },
        [&cutter] { return !cutter.pending().empty(); }, grace_ms);
    cutter.Flush();
  }
  // The cutter holds a reference to the sink in lines, so it goes first.
  slot.cutter.reset();
  slot.lines.reset();
  host_.Input_Read_Done();
  Bury(std::move(socket));
  if (sock_instance_ > 0) --sock_instance_;
}

void TcpServerInput::Write_Error_Log() {
  const std::string line =
      Socket_Error_Log_Line(clock_.Now(), host_.Input_State().str_Collector_Section, sock_instance_) + "\r\n";
  Append_File_Locked(App_Path() / "ErrLogSerial.txt", line);
}

// A limit of 0 or less means none. With a limit of 2 and a count of 3, the connection just
// accepted is closed first; newest is 0 when the call comes from a read, and then the highest
// slots go.
void TcpServerInput::Limit_Test(int newest) {
  const long most = static_cast<long>(Val_Whole(settings_.strIP_Server_AutoClose_All_Socket));
  if (most <= 0 || most >= sock_instance_) return;
  // Logged as ever, but the collector keeps running: the surplus
  // connections are closed instead.
  Write_Error_Log();
  Diag_Log(DiagEvent::Collector, "more than " + std::to_string(most) + " exchange connections; the surplus is closed");
  if (newest > 0) Remove_Slot(newest);
  while (sock_instance_ > most) {
    const int last = slot_of_newest();
    // No socket is left although the count is still too high; the count is corrected after the
    // loop.
    if (last == 0) break;
    Remove_Slot(last);
  }
  if (sock_instance_ > most) sock_instance_ = most;
  Flash_Server_Close_Lamp();
  Show_Counts();
}

void TcpServerInput::Refuse(std::unique_ptr<QTcpSocket> socket, const std::string& peer) {
  Bury(std::move(socket));
  ++refused_since_log_;
  // A steady clock keeps the interval right when the system time is changed. The first refusal is
  // logged as 1; five more within the minute stay silent, and the next one after it reports 6.
  const auto now = std::chrono::steady_clock::now();
  if (refusal_ever_logged_ && now - refusal_logged_ < kRefusalLogEvery) return;
  const std::string& named = host_.Input_State().str_Collector_IP;
  const std::string why = Exchange_Named(named) ? "not the exchange's address " + Trim_Blanks(named)
                                                : "no exchange address is set";
  Diag_Log(DiagEvent::Collector, "refused a connection from " + peer + " (" + why + "); " +
                                     std::to_string(refused_since_log_) + " refused since the last such line");
  refusal_logged_ = now;
  refusal_ever_logged_ = true;
  refused_since_log_ = 0;
}

void TcpServerInput::Connection_Request() {
  // One newConnection signal may stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* raw = server_->nextPendingConnection()) {
    std::unique_ptr<QTcpSocket> socket(raw);
    // The server is the parent of its pending sockets and would delete this one as well as the
    // unique_ptr.
    socket->setParent(nullptr);
    const std::string peer = socket->peerAddress().toString().toStdString();
    if (!Exchange_Peer_Allowed(host_.Input_State().str_Collector_IP, peer)) {
      Refuse(std::move(socket), peer);
      continue;
    }
    // A full buffer stops further reading from the system, so TCP flow control makes the exchange
    // wait while its lines are held back.
    socket->setReadBufferSize(kReadBuffer);
    int taken = 0;
    // Looks for the first free slot within the count: with a count of 2 and slots 1 and 3 in use,
    // slot 2 is taken. Failing that, the raised count below is the index.
    for (long i = 1; i <= sock_instance_; ++i) {
      if (i >= static_cast<long>(slots_.size()) || !slots_[i].socket) {
        taken = static_cast<int>(i);
        break;
      }
      if (slots_[i].socket->state() == QAbstractSocket::UnconnectedState) {
        // A dead connection whose slot was not yet emptied is read to its end before the slot is
        // reused. This lowers the count, which the increment after the loop makes good.
        Remove_Slot(static_cast<int>(i));
        taken = static_cast<int>(i);
        break;
      }
    }
    ++sock_instance_;
    if (taken == 0) taken = static_cast<int>(sock_instance_);
    if (taken < static_cast<int>(slots_.size()) && slots_[taken].socket) {
      // A slot the count no longer covers is still in use: take the first free one.
      taken = 1;
      while (taken < static_cast<int>(slots_.size()) && slots_[taken].socket) ++taken;
    }
    if (taken >= static_cast<int>(slots_.size())) slots_.resize(static_cast<size_t>(taken) + 1);
    QTcpSocket* s = socket.get();
    slots_[taken].socket = std::move(socket);
    slots_[taken].lines = std::make_unique<BoundedLineSink>(
        host_.Input_Lines(), InputBound{static_cast<size_t>(timings_.input_bytes), timings_.input_window});
    // Made after lines, because it keeps a reference to that sink.
    slots_[taken].cutter = std::make_unique<TcpRecordCutter>(Model(), *slots_[taken].lines);
    // The handlers capture the socket, not the slot number, since a slot may belong to another
    // connection later.
    connect(s, &QTcpSocket::readyRead, this, [this, s] { Data_Arrival(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { Peer_Closed(s); });
    Show_Counts();
    Limit_Test(taken);
  }
}

// Picks up input left in the sockets while their sinks were holding. Qt does not repeat readyRead
// for bytes it has already announced, so without this call they could lie unread. The timer is set
// to the shortest remaining hold: 120 ms when two slots have 300 and 120 left.
void TcpServerInput::Resume_Reading() {
  int wait_ms = 0;
  for (size_t i = 1; i < slots_.size(); ++i) {
    if (!slots_[i].socket || !slots_[i].lines) continue;
    // Writes what waited, as far as the new window allows.
    if (slots_[i].lines->Holding()) {
      const int left = slots_[i].lines->Ms_Left();
      wait_ms = wait_ms == 0 ? left : std::min(wait_ms, left);
    } else if (slots_[i].socket->bytesAvailable() > 0) {
      Data_Arrival(slots_[i].socket.get());
    }
  }
  if (wait_ms > 0 && !resume_.isActive()) resume_.start(wait_ms);
}

// Reads one socket, unless its sink is still holding lines; force skips that test.
void TcpServerInput::Data_Arrival(QTcpSocket* socket, bool force) {
  const int slot = Slot_Of(socket);
  if (slot == 0) return;
  BoundedLineSink& lines = *slots_[slot].lines;
  if (!force && lines.Holding()) {
    // Left in the socket: the exchange waits until the window has passed.
    host_.Input_Read_Done();  // lines that had waited may have gone
    if (!resume_.isActive()) resume_.start(lines.Ms_Left());
    return;
  }
  data_slot_ = slot;
  Show_Counts();
  const QByteArray data = socket->readAll();
  host_.Input_Received_Lamp();
  const size_t records =
      slots_[slot].cutter->Feed(std::string_view(data.constData(), static_cast<size_t>(data.size())));
  // Get and close once the connection has delivered a whole record; a
  // record still on its way is waited for.
  if (Val_Whole(settings_.strIP_Server_AutoClose_Action) > 0 && records > 0) {
    Remove_Slot(slot, timings_.drain);
    Show_Counts();
    Flash_Server_Close_Lamp();
  }
  const long long idle = Val_Whole(settings_.strIP_Server_AutoClose_Time);
  if (idle > 0) {
    // The idle timer is shared, so a read on one connection puts off the closing for the others as
    // well.
    auto_close_.stop();
    // Seconds to milliseconds; the cap of one day gives 86,400,000, which still fits an int.
    auto_close_.start(static_cast<int>(std::min<long long>(idle, 86400) * 1000));
  }
  // Remove_Slot above may have destroyed the sink that lines refers to. The slot test must
  // therefore stay ahead of lines.Holding().
  if (Slot_Of(socket) == slot && lines.Holding() && !resume_.isActive()) resume_.start(lines.Ms_Left());
  host_.Input_Read_Done();
  Limit_Test(0);
  host_.Input_Changed();
}

void TcpServerInput::Peer_Closed(QTcpSocket* socket) {
  const int slot = Slot_Of(socket);
  if (slot == 0) return;
  Remove_Slot(slot);
  Show_Counts();
}

// Goes through all slots without stopping at the first hit, because Holding() also writes waiting
// lines once their window has passed.
bool TcpServerInput::Any_Held() {
  bool held = false;
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].socket && slots_[i].lines && slots_[i].lines->Holding()) held = true;
  return held;
}

bool TcpServerInput::Any_Waiting() const {
  for (size_t i = 1; i < slots_.size(); ++i) {
    const QTcpSocket* socket = slots_[i].socket.get();
    if (!socket) continue;
    if (socket->bytesAvailable() > 0) return true;
    // The read buffer is capped, so more may be queued in the system than Qt reports; FIONREAD
    // asks for that number. If the query fails, the socket counts as having nothing waiting.
    int queued = 0;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd >= 0 && ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) return true;
  }
  return false;
}

void TcpServerInput::Timer_Auto_Close_Tick() {
  auto_close_.stop();
  // Input held back for the write bound is no idle connection: the
  // exchange waits for us. The idle time counts again once it is read.
  // A hold that has just ended leaves bytes waiting, while the exchange
  // still sends what it was held back from: they are read first, or the
  // close would cut off what is still on its way.
  if (Any_Held() || Any_Waiting()) {
    // Read afresh, since the operator may have set it to 0 meanwhile; the timer then stays off.
    const long long idle = Val_Whole(settings_.strIP_Server_AutoClose_Time);
    if (idle > 0) auto_close_.start(static_cast<int>(std::min<long long>(idle, 86400) * 1000));
    Resume_Reading();
    return;
  }
  Close_All_Server_Sockets();
}

// Remove_Slot skips empty slots, so the whole range can be walked. Setting the count to 0
// afterwards also clears any difference between it and the slots really in use.
void TcpServerInput::Close_All_Server_Sockets(int grace_ms) {
  for (int i = 1; i < static_cast<int>(slots_.size()); ++i) Remove_Slot(i, grace_ms);
  sock_instance_ = 0;
  data_slot_ = 0;
  Show_Counts();
  Flash_Server_Close_Lamp();
}

// The timers stop first: a pending listen retry would otherwise open the port again after the
// stop. Closing the server leaves accepted connections open, so they are drained and closed
// separately.
void TcpServerInput::Stop() {
  listen_retry_.stop();
  resume_.stop();
  auto_close_.stop();
  // No new connection while the others are read to their end.
  server_->close();
  Close_All_Server_Sockets(timings_.drain);
}

void TcpServerInput::Flash_Server_Close_Lamp() {
  host_.Input_Display().server_close_lamp = true;
  // Starting a running timer restarts it, so closings in quick succession keep the lamp on until
  // the last one's time is over.
  close_lamp_.start(timings_.close_lamp);
  host_.Input_Changed();
}

void TcpServerInput::Label2_DblClick() {
  // Written first, as the next call ends the collector.
  Write_Error_Log();
  host_.Input_End_Now();
}

void TcpServerInput::Commit_AutoClose_Time(std::string_view typed) {
  // Held to 60 seconds, so "75" is stored as "60". A timer already running keeps its old time; the
  // next read starts it with the new one, and "0" leaves it running but not renewed.
  settings_.strIP_Server_AutoClose_Time = Commit_Server_Setting_Text(typed, 60);
  host_.Input_Display().server_idle = settings_.strIP_Server_AutoClose_Time;
  Save_Setting(Ip_Server_Row(Collector_Site(host_.Input_State()), "strIP_Server_AutoClose_Time"), settings_.strIP_Server_AutoClose_Time,
               Ip_Server_Ini());
  host_.Input_Changed();
}

void TcpServerInput::Commit_Max_Sockets(std::string_view typed) {
  // Held to 9, so "12" becomes "9", and "0" lifts the limit. Open connections are measured against
  // it at the next read or accepted connection, not here.
  settings_.strIP_Server_AutoClose_All_Socket = Commit_Server_Setting_Text(typed, 9);
  host_.Input_Display().server_limit = settings_.strIP_Server_AutoClose_All_Socket;
  Save_Setting(Ip_Server_Row(Collector_Site(host_.Input_State()), "strIP_Server_AutoClose_All_Socket"), settings_.strIP_Server_AutoClose_All_Socket,
               Ip_Server_Ini());
  host_.Input_Changed();
}

// Start_IP_Server calls this too, when the loaded setting is on and the display does not show it
// yet. The next read acts on the new value.
void TcpServerInput::Check2_Click(bool ticked) {
  settings_.strIP_Server_AutoClose_Action = ticked ? "1" : "0";
  host_.Input_Display().server_get_close = ticked;
  Save_Setting(Ip_Server_Row(Collector_Site(host_.Input_State()), "strIP_Server_AutoClose_Action"), settings_.strIP_Server_AutoClose_Action,
               Ip_Server_Ini());
  host_.Input_Changed();
}

}  // namespace ovira
