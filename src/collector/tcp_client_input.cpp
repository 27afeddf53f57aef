#include "collector/tcp_client_input.h"

#include <QTcpSocket>

#include "collector/collector.h"
#include "collector/collector_settings.h"
#include "collector/socket_drain.h"
#include "platform/diag_log.h"
#include "shared/secrets.h"
#include "shared/text.h"

namespace ovira {

namespace {

constexpr size_t kMaxPanasonicPending = 64 * 1024;
// What the socket keeps for us between reads: a few records. The exchange
// is held back by the connection beyond it.
constexpr qint64 kReadBuffer = 16 * 1024;
// How long a connection the collector stops is still read for what the
// exchange had sent before it learnt of the stop.
constexpr int kSettleMs = 200;
// How long a close waits for room to send the answers it owes.
constexpr int kAnswerMs = 1000;

// Winsock-style error numbers for the errors an exchange connection meets.
int Error_Number(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketTimeoutError: return 10060;
    case QAbstractSocket::NetworkError: return 10065;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::AddressInUseError: return 10048;
    default: return 10000 + static_cast<int>(e);
  }
}

// What the diagnostic log says of an error; Qt's own text follows it.
std::string Error_Cause(QAbstractSocket::SocketError e) {
  switch (e) {
    case QAbstractSocket::ConnectionRefusedError: return "refused";
    case QAbstractSocket::SocketTimeoutError: return "timed out";
    case QAbstractSocket::HostNotFoundError: return "address not found";
    case QAbstractSocket::NetworkError: return "network error";
    default: return "socket error";
  }
}

}  // namespace

TcpClientInput::TcpClientInput(TcpInputHost& host, CollectorTimings timings, const Clock& clock, QObject* parent)
    : QObject(parent),
      host_(host),
      timings_(timings),
      clock_(clock),
      tcp1_(std::make_unique<QTcpSocket>()),
      lines_(host.Input_Lines(), InputBound{static_cast<size_t>(timings.input_bytes), timings.input_window}) {
  tcp1_->setReadBufferSize(kReadBuffer);
  resume_.setSingleShot(true);
  connect(&resume_, &QTimer::timeout, this, [this] { Data_Arrival(); });
  timer_ip_.setSingleShot(true);
  reconnect_timer_.setInterval(timings_.reconnect);
  nec_wait_.setInterval(timings_.nec_wait);
  for (QTimer* t : {&pana_user_, &pana_pwd_, &ipecs_timer_}) t->setSingleShot(true);
  connect(&timer_ip_, &QTimer::timeout, this, &TcpClientInput::Timer_IP_Tick);
  connect(&reconnect_timer_, &QTimer::timeout, this, &TcpClientInput::Reconnect_Tick);
  connect(&nec_timer_, &QTimer::timeout, this, &TcpClientInput::Nec_Poll_Tick);
  connect(&nec_wait_, &QTimer::timeout, this, &TcpClientInput::Nec_Wait_Tick);
  connect(&pana_user_, &QTimer::timeout, this, &TcpClientInput::Pana_User_Tick);
  connect(&pana_pwd_, &QTimer::timeout, this, &TcpClientInput::Pana_Pwd_Tick);
  connect(&ipecs_timer_, &QTimer::timeout, this, &TcpClientInput::Ipecs_Tick);
  connect(tcp1_.get(), &QTcpSocket::connected, this, &TcpClientInput::Connected);
  connect(tcp1_.get(), &QTcpSocket::readyRead, this, [this] { Data_Arrival(); });
  connect(tcp1_.get(), &QTcpSocket::bytesWritten, this, [this](qint64) { host_.Input_Sent_Lamp(); });
  connect(tcp1_.get(), &QTcpSocket::disconnected, this, [this] {
    // The system reports a reset connection as closed, like an orderly close.
    if (!closing_) Closed_By_Peer("closed or reset by the exchange");
  });
  connect(tcp1_.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    // A close by the exchange is the Close event, which follows.
    if (closing_ || e == QAbstractSocket::RemoteHostClosedError) return;
    const std::string text = tcp1_->errorString().toStdString();
    Error_Event(Error_Number(e), text, Error_Cause(e) + " (" + text + ")");
  });
}

TcpClientInput::~TcpClientInput() {
  tcp1_->disconnect(this);
  tcp1_->abort();
}

std::string TcpClientInput::Address() const {
  const CollectorState& s = host_.Input_State();
  return s.str_Collector_IP + ":" + s.str_Collector_IPPort;
}

int TcpClientInput::Socket_State() const {
  switch (tcp1_->state()) {
    case QAbstractSocket::UnconnectedState: return 0;
    case QAbstractSocket::HostLookupState: return 4;
    case QAbstractSocket::ConnectingState: return 6;
    case QAbstractSocket::ConnectedState: return 7;
    case QAbstractSocket::ClosingState: return 8;
    default: return 1;
  }
}

void TcpClientInput::Arm(QTimer& timer, int ms) {
  timer.setInterval(ms);
  timer.start();
}

void TcpClientInput::Start_Reconnect_Timer() { reconnect_timer_.start(); }
void TcpClientInput::Stop_Reconnect_Timer() { reconnect_timer_.stop(); }

void TcpClientInput::Connect_TCP_Client() {
  CollectorState& s = host_.Input_State();
  CollectorDisplay& d = host_.Input_Display();
  d.server_controls = false;
  host_.Input_Port_Status("ERR");
  d.port_label = "Connecting > " + Address();
  host_.Input_Changed();
  if (Socket_State() != 0) {
    // Already connecting or connected: no second connection. Reported up
    // only when it is up.
    if (Socket_State() == 7) host_.Input_Port_Status("OK");
    return;
  }
  cutter_ = std::make_unique<TcpRecordCutter>(s.int_Pabx_Model, lines_);
  nec_.Reset();
  ipecs_.Reset();
  ipecs_ack_.clear();
  panasonic_pending_.clear();
  long long port = Val_Whole(s.str_Collector_IPPort);
  if (port < 0 || port > 65535) port = 0;
  tcp1_->connectToHost(QString::fromStdString(s.str_Collector_IP), static_cast<quint16>(port));
  if (Socket_State() == 0 && !timer_ip_.isActive()) Arm(timer_ip_, timings_.ip_retry);
}

void TcpClientInput::Connected() {
  // A connection taken up while it is being closed is only read.
  if (closing_) return;
  CollectorState& s = host_.Input_State();
  CollectorDisplay& d = host_.Input_Display();
  d.port_label = "Connected > " + Address();
  d.port_lamp_green = true;
  // A new connection has not been silent yet: its silence counts from now.
  heard_ = std::chrono::steady_clock::now();
  s.str_Reconnect_Countdown = s.str_Reconnect_Ticks;
  d.reconnect_countdown = s.str_Reconnect_Countdown;
  host_.Input_Send_Word("PORT=ON");
  host_.Input_Port_Status("OK");
  host_.Input_Link_Up(Address());
  if (s.int_Pabx_Model == 11) {
    nec_poll_state_ = "31";
    nec_wait_count_ = 0;
    Arm(nec_timer_, timings_.nec_first);
  }
  host_.Input_Changed();
}

void TcpClientInput::Drop_Socket(int grace_ms, int settle_ms) {
  closing_ = true;
  resume_.stop();
  // Everything the exchange has sent up to the close counts, the bound
  // notwithstanding: what waited is written first, then what the socket
  // still holds, and a record on its way is waited for a little while.
  lines_.Release_All();
  // A connection still being made is read too: the system may have made it,
  // and the exchange sent on it, before the Connect event came.
  if (tcp1_->state() != QAbstractSocket::UnconnectedState || tcp1_->bytesAvailable() > 0)
    Drain_Socket(
        *tcp1_, [this](std::string_view bytes) { Take(bytes); }, [this] { return Record_Open(); }, grace_ms,
        settle_ms, [this] { Answer_Before_Shut(); });
  shut_ = true;
  ipecs_timer_.stop();
  // Answers the close could not send are not sent on the next connection:
  // the exchange sends its messages again there.
  ipecs_ack_.clear();
  if (cutter_) cutter_->Flush();
  // A dialogue message cut off by the close was never acknowledged, so the
  // exchange sends it again: it is kept in the archive only.
  const std::string nec_rest = nec_.Flush();
  if (!Nec_Without_Between(nec_rest).empty()) Archive_Stamped(Nec_Without_Between(nec_rest));
  const std::string ipecs_rest = ipecs_.Flush();
  if (!ipecs_rest.empty()) lines_.Tcp_Archive(Trim_Blanks(Ipecs_Hex_Text(ipecs_rest)));
  // A Panasonic record ends at its line end: a tail the close cut off is
  // no record.
  const std::string pana_rest = Trim_Blanks(panasonic_pending_);
  panasonic_pending_.clear();
  Keep_Unended_Record(lines_, pana_rest);
  lines_.Release_All();
  lines_.Bind_Again();
  host_.Input_Read_Done();
  if (refused_ > 0)
    Diag_Log(DiagEvent::Collector, std::to_string(refused_) +
                                       " message(s) of the exchange came when the collector could no longer "
                                       "acknowledge them; they went to the archive only, as the exchange sends "
                                       "them again");
  refused_ = 0;
  tcp1_->abort();
  shut_ = false;
  closing_ = false;
}

bool TcpClientInput::Can_Answer() const { return !shut_ && tcp1_->state() == QAbstractSocket::ConnectedState; }

void TcpClientInput::Answer_Before_Shut() {
  if (Can_Answer() && (!ipecs_ack_.empty() || tcp1_->bytesToWrite() > 0)) {
    // Records, then their acknowledgement: what the exchange lets go of
    // once answered is synced first, as after every read.
    host_.Input_Read_Done();
    // The iPECS-CM replies that wait for their timer go at once.
    if (!ipecs_ack_.empty()) Ipecs_Tick();
    Write_Out(*tcp1_, kAnswerMs);
  }
  shut_ = true;
}

void TcpClientInput::Closed_By_Peer(std::string_view cause) {
  CollectorState& s = host_.Input_State();
  if (s.str_Collector_Use != "IP") return;
  host_.Input_Link_Down(Address(), cause);
  nec_timer_.stop();
  nec_wait_.stop();
  CollectorDisplay& d = host_.Input_Display();
  d.port_lamp_green = false;
  host_.Input_Send_Word("PORT=OFF");
  // When the collector gives up on a silent exchange, the exchange is given
  // the time a forced close gives it to end its side.
  Drop_Socket(0, timings_.drain);
  d.port_label = "Closed > " + Address();
  Arm(timer_ip_, timings_.ip_retry);
  host_.Input_Port_Status("ERR");
  host_.Input_Changed();
}

void TcpClientInput::Error_Event(int number, const std::string& description, std::string_view cause) {
  CollectorState& s = host_.Input_State();
  if (s.str_Collector_Use != "IP") return;
  host_.Input_Link_Down(Address(), cause);
  CollectorDisplay& d = host_.Input_Display();
  d.port_label = "TCP Error! (" + std::to_string(number) + ") " + description;
  d.port_lamp_green = false;
  host_.Input_Send_Word("PORT=OFF");
  Drop_Socket(0, kSettleMs);
  Arm(timer_ip_, timings_.ip_retry);
  host_.Input_Port_Status("ERR");
  host_.Input_Changed();
}

void TcpClientInput::Stop(std::string_view cause) {
  nec_timer_.stop();
  nec_wait_.stop();
  timer_ip_.stop();
  if (Socket_State() != 0) host_.Input_Link_Down(Address(), cause);
  Drop_Socket(timings_.drain, kSettleMs);
  // A message read at the close may have armed the dialogue again.
  nec_timer_.stop();
  nec_wait_.stop();
}

void TcpClientInput::Timer_IP_Tick() {
  timer_ip_.stop();
  const CollectorState& s = host_.Input_State();
  if (Socket_State() == 0 && Choose_Input_Path(s.str_Collector_Use, s.int_Pabx_Model) == InputPath::TcpClient)
    Connect_TCP_Client();
}

void TcpClientInput::Show_Socket_State() {
  host_.Input_Display().socket_state = std::to_string(Socket_State());
}

void TcpClientInput::Reconnect_Tick() {
  CollectorState& s = host_.Input_State();
  CollectorDisplay& d = host_.Input_Display();
  if (clock_.Now().hour == 0) {
    s.str_Reconnect_Count = "0";
    d.reconnect_status = "Make Reconnecting : 0";
  }
  Show_Socket_State();
  long long left = Val_Whole(s.str_Reconnect_Countdown) - 1;
  s.str_Reconnect_Countdown = std::to_string(left);
  if (left <= 0 && Socket_State() == 7 && Silent_For() < Val_Whole(s.str_Reconnect_Ticks) * timings_.reconnect) {
    // The ticks are coarse: a connection that was heard from, or made, in
    // the middle of one has not been silent for the whole setting yet. It
    // waits one more tick rather than be closed while its exchange sends.
    s.str_Reconnect_Countdown = "1";
  } else if (left <= 0) {
    s.str_Reconnect_Countdown = s.str_Reconnect_Ticks;
    Force_Reconnect();
  }
  d.reconnect_countdown = s.str_Reconnect_Countdown;
  host_.Input_Changed();
}

void TcpClientInput::Force_Reconnect() {
  CollectorState& s = host_.Input_State();
  CollectorDisplay& d = host_.Input_Display();
  Show_Socket_State();
  if (s.str_Collector_Use != "IP" || Socket_State() != 7) return;
  host_.Input_Link_Dropped(Address(), "nothing received for " + std::to_string(Silent_For() / 1000) + " s");
  // The exchange may have a record on its way as it learns of the close:
  // it is read until the exchange ends its side, or as long as a stop
  // waits for a record.
  Drop_Socket(0, timings_.drain);
  d.port_label = "Do ReConnecting > " + Address();
  Arm(timer_ip_, timings_.ip_retry);
  d.port_lamp_green = false;
  host_.Input_Send_Word("PORT=OFF");
  s.str_Reconnect_Count = std::to_string(Val_Whole(s.str_Reconnect_Count) + 1);
  d.reconnect_status = "Make Reconnecting : " + s.str_Reconnect_Count;
  host_.Input_Changed();
}

void TcpClientInput::Data_Arrival(bool force) {
  if (!force && lines_.Holding()) {
    // Left in the socket: the exchange waits until the window has passed.
    host_.Input_Read_Done();  // lines that had waited may have gone
    resume_.start(lines_.Ms_Left());
    return;
  }
  const QByteArray data = tcp1_->readAll();
  if (data.isEmpty()) return;
  Take(std::string_view(data.constData(), static_cast<size_t>(data.size())));
  if (!force && lines_.Holding()) resume_.start(lines_.Ms_Left());
  host_.Input_Read_Done();
  host_.Input_Changed();
}

long long TcpClientInput::Silent_For() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - heard_).count();
}

void TcpClientInput::Take(std::string_view bytes) {
  CollectorState& s = host_.Input_State();
  host_.Input_Received_Lamp();
  s.str_Reconnect_Countdown = s.str_Reconnect_Ticks;
  heard_ = std::chrono::steady_clock::now();
  switch (s.int_Pabx_Model) {
    case 50: Ipecs_Received(bytes); break;
    case 11: Nec_Received(bytes); break;
    case 70: Panasonic_Received(bytes); break;
    default:
      if (!cutter_) cutter_ = std::make_unique<TcpRecordCutter>(s.int_Pabx_Model, lines_);
      cutter_->Feed(bytes);
      break;
  }
}

bool TcpClientInput::Record_Open() const {
  // The line end left after a record's CR is no record begun.
  const auto begun = [](const std::string& text) {
    return text.find_first_not_of(std::string_view(" \r\n\t\0", 5)) != std::string::npos;
  };
  return (cutter_ && begun(cutter_->pending())) || nec_.Open() || !ipecs_.pending().empty() ||
         !Trim_Blanks(panasonic_pending_).empty();
}

void TcpClientInput::Send(std::string_view bytes, bool light) {
  tcp1_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (light) host_.Input_Sent_Lamp();
}

void TcpClientInput::Archive_Stamped(std::string_view text) {
  lines_.Tcp_Archive(clock_.Now().General() + "=" + Trim_Blanks(text));
}

void TcpClientInput::List_Only(std::string_view text) { lines_.Tcp_List_Add(text, ListTrim::AfterOne); }

// --- NEC polling --------------------------------------------------------

void TcpClientInput::Nec_Poll_Tick() {
  if (nec_poll_state_ != "31" && nec_poll_state_ != "34" && nec_poll_state_ != "FF") return;
  const CollectorDisplay& d = host_.Input_Display();
  const std::string frame = Nec_Poll_Frame(d.device_number, d.device_parity);
  Send(frame, true);
  List_Only(frame);
  Archive_Stamped(frame);
  nec_poll_state_.clear();
  nec_timer_.stop();
  Arm(nec_wait_, timings_.nec_wait);
  host_.Input_Changed();
}

void TcpClientInput::Nec_Wait_Tick() {
  if (++nec_wait_count_ >= 5) {
    nec_wait_.stop();
    host_.Input_Beep();
    nec_wait_count_ = 0;
    Closed_By_Peer("timed out (no answer to 5 polls)");
    return;
  }
  const CollectorDisplay& d = host_.Input_Display();
  const std::string frame = Nec_Poll_Frame(d.device_number, d.device_parity);
  Send(frame, false);
  List_Only(frame);
  Archive_Stamped(frame);
  host_.Input_Changed();
}

void TcpClientInput::Nec_Received(std::string_view bytes) {
  for (NecMessageCutter::Piece& piece : nec_.Feed(bytes)) {
    switch (piece.kind) {
      case NecMessageCutter::Kind::Message: Nec_Message(piece.text); break;
      case NecMessageCutter::Kind::Continuation: Nec_Continuation(piece.text); break;
      case NecMessageCutter::Kind::Oversize:
        Archive_Stamped(piece.text);
        Diag_Log(DiagEvent::Collector, std::to_string(piece.text.size()) +
                                           " bytes of an NEC message that never ended went to the archive");
        break;
    }
  }
}

// The rest of a data message that came after it had been acknowledged: its
// records are the message's own and need no second answer.
void TcpClientInput::Nec_Continuation(std::string_view bytes) {
  const std::string text(Nec_Without_Between(bytes));
  nec_wait_count_ = 0;
  if (text.empty()) return;  // the line end after the message's last record
  List_Only(text);
  Archive_Stamped(text);
  if (nec_refused_) return;  // its message is sent again, this part with it
  // The message's records are taken once it is longer than 50 characters:
  // those of its first part too when only this part makes it so.
  const size_t before = nec_.data_length() - bytes.size();
  if (nec_.data_length() > 50) {
    const std::string_view from = before > 50 ? std::string_view(text) : std::string_view(nec_.data_text());
    for (const std::string& record : Nec_Take_Records(from)) lines_.Tcp_Hand_Off(record);
  }
}

void TcpClientInput::Nec_Message(std::string_view bytes) {
  const std::string text = Trim_Blanks(bytes);
  nec_wait_count_ = 0;
  List_Only(text);
  Archive_Stamped(text);
  const CollectorDisplay& d = host_.Input_Display();
  switch (Nec_Message_Kind(text)) {
    case NecMessage::Data: {
      const std::string ack = Nec_Ack_Frame(d.device_number, d.device_parity, text);
      const bool records = text.size() > 50 && text.find(static_cast<char>(kStx)) != std::string::npos &&
                           text.find(static_cast<char>(kEtx)) != std::string::npos;
      nec_refused_ = !Can_Answer();
      if (nec_refused_) {
        // Unanswered, it comes again: kept in the archive (above) only, and
        // no acknowledgement is archived that never went out.
        if (records) ++refused_;
        break;
      }
      if (records) {
        for (const std::string& record : Nec_Take_Records(text)) lines_.Tcp_Hand_Off(record);
      }
      Send(ack, true);
      List_Only(ack);
      Archive_Stamped(ack);
      nec_timer_.stop();
      nec_wait_.stop();
      nec_poll_state_ = "34";
      Arm(nec_timer_, timings_.nec_fast);
      break;
    }
    case NecMessage::NoRecords:
      nec_timer_.stop();
      nec_wait_.stop();
      nec_poll_state_ = "31";
      Arm(nec_timer_, timings_.nec_idle);
      break;
    case NecMessage::OtherSyn:
      break;
    case NecMessage::NoSyn: {
      if (!Can_Answer()) break;
      const std::string frame = Nec_Poll_Frame(d.device_number, d.device_parity);
      Send(frame, true);
      List_Only(frame);
      Archive_Stamped(frame);
      nec_timer_.stop();
      nec_wait_.stop();
      nec_poll_state_ = "FF";
      Arm(nec_timer_, timings_.nec_fast);
      break;
    }
  }
}

// --- Panasonic log-in ---------------------------------------------------

void TcpClientInput::Panasonic_Line(std::string_view trimmed) {
  switch (Panasonic_Prompt_Of(trimmed)) {
    case PanasonicPrompt::User: Arm(pana_user_, timings_.answer); break;
    case PanasonicPrompt::Password: Arm(pana_pwd_, timings_.answer); break;
    case PanasonicPrompt::None: break;
  }
  lines_.Tcp_List_Add(trimmed, ListTrim::AfterOne);
  lines_.Tcp_Hand_Off(trimmed);
  lines_.Tcp_Archive(trimmed);
}

void TcpClientInput::Panasonic_Received(std::string_view bytes) {
  // Records are lines; the prompts end without a line end, so a tail that is
  // a prompt is answered at once. A read that opens with a prompt is one
  // too, whatever text without a line end came before it (a "---" rule, a
  // banner): that text is a line of its own, or the prompt would run on
  // from it and never be answered.
  const size_t first_end = bytes.find_first_of("\r\n");
  const std::string opening = Trim_Blanks(bytes.substr(0, first_end));
  if (Panasonic_Prompt_Of(opening) != PanasonicPrompt::None) {
    const std::string held = Trim_Blanks(panasonic_pending_);
    panasonic_pending_.clear();
    if (!held.empty()) Panasonic_Line(held);
  }
  for (char c : bytes) {
    if (c != '\r' && c != '\n') {
      panasonic_pending_ += c;
      continue;
    }
    const std::string line = Trim_Blanks(panasonic_pending_);
    panasonic_pending_.clear();
    if (!line.empty()) Panasonic_Line(line);
  }
  const std::string tail = Trim_Blanks(panasonic_pending_);
  if (tail.empty()) return;
  if (Panasonic_Prompt_Of(tail) != PanasonicPrompt::None) {
    panasonic_pending_.clear();
    Panasonic_Line(tail);
  } else if (panasonic_pending_.size() > kMaxPanasonicPending) {
    // No record is that long: only whole records are handed off, and the
    // text goes to the archive alone.
    Diag_Log(DiagEvent::Collector, std::to_string(panasonic_pending_.size()) +
                                       " bytes without a line end went to the archive only");
    panasonic_pending_.clear();
    lines_.Tcp_Archive(tail);
  }
}

void TcpClientInput::Pana_User_Tick() {
  // An empty user takes its default, written back.
  const std::string user = Load_Setting(Collector_Key_Row(host_.Input_State(), "IP_Login_User"));
  Send(user + "\r", true);
}

void TcpClientInput::Pana_Pwd_Tick() {
  // An empty password takes the installation's first one and an older form
  // is sealed, both written back. A value this installation's key cannot
  // open (a restored backup, a replaced key) is answered as an empty key
  // is, with that first one, but stays as it stands: the load has logged
  // why, and the operator types the password again.
  const SettingKey& row = Collector_Key_Row(host_.Input_State(), "IP_Login_Pwd");
  const StoredSecret pwd = Open_Stored_Secret(Load_Setting(row));
  Send((pwd.ok ? pwd.clear : Setting_Default(row)) + "\r", true);
}

// --- iPECS-CM acknowledgement ---------------------------------------------

void TcpClientInput::Ipecs_Received(std::string_view bytes) {
  for (const std::string& message : ipecs_.Feed(bytes)) Ipecs_Message(message);
}

void TcpClientInput::Ipecs_Message(std::string_view bytes) {
  const std::string hex = Ipecs_Hex_Text(bytes);
  const std::string line = Trim_Blanks(hex);
  if (!Can_Answer()) {
    // Unanswered, it comes again: kept in the archive only.
    if (line.size() >= 50) {
      lines_.Tcp_Archive(line);
      ++refused_;
    }
    return;
  }
  // Each whole message gets its own answer; the answers wait for the timer
  // together. A bound keeps a flood of tiny messages from piling them up.
  if (ipecs_ack_.size() < 64 * 1024) ipecs_ack_ += Ipecs_Ack_Bytes(bytes);
  if (line.size() >= 50) {
    lines_.Tcp_List_Add(line, ListTrim::AfterOne);
    lines_.Tcp_Hand_Off(line);
    lines_.Tcp_Archive(line);
  }
  if (!ipecs_timer_.isActive()) Arm(ipecs_timer_, timings_.ack);
}

void TcpClientInput::Ipecs_Tick() {
  ipecs_timer_.stop();
  for (char b : ipecs_ack_) Send(std::string_view(&b, 1), false);
  ipecs_ack_.clear();
  host_.Input_Sent_Lamp();
}

}  // namespace ovira
