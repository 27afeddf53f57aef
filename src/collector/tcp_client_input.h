#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "collector/collector_timings.h"
#include "collector/input_bound.h"
#include "collector/tcp_input_host.h"
#include "collector/tcp_records.h"
#include "platform/clock.h"

class QTcpSocket;

namespace ovira {

// The collector as a TCP client of the exchange (TCP1): connecting and
// retrying, the silence countdown with its forced reconnection, the record
// cutting of the plain models and the dialogues of the NEC polling, the
// Panasonic log-in and the iPECS-CM acknowledgement.
class TcpClientInput : public QObject {
  Q_OBJECT
 public:
  TcpClientInput(TcpInputHost& host, CollectorTimings timings, const Clock& clock, QObject* parent = nullptr);
  ~TcpClientInput() override;

  void Connect_TCP_Client();
  // The socket is closed by the collector (port settings, the window's end),
  // for the cause the diagnostic log names: what the connection holds is
  // read and what is pending flushed; nothing is armed.
  void Stop(std::string_view cause);
  // The close procedure (the exchange closed, or the NEC polling gave up);
  // the cause goes to the diagnostic log.
  void Closed_By_Peer(std::string_view cause);
  void Force_Reconnect();
  // Starts TimerReConnectToServer (every input mode).
  void Start_Reconnect_Timer();
  void Stop_Reconnect_Timer();
  // Winsock-style state number: 0 closed, 6 connecting, 7 connected.
  int Socket_State() const;

  // Timer ticks, public so that tests can drive them.
  void Timer_IP_Tick();
  void Reconnect_Tick();
  void Nec_Poll_Tick();
  void Nec_Wait_Tick();
  void Pana_User_Tick();
  void Pana_Pwd_Tick();
  void Ipecs_Tick();

  const std::string& nec_poll_state() const { return nec_poll_state_; }
  int nec_wait_count() const { return nec_wait_count_; }
  bool nec_poll_active() const { return nec_timer_.isActive(); }
  int nec_poll_interval() const { return nec_timer_.interval(); }
  bool retry_armed() const { return timer_ip_.isActive(); }

 private:
  void Connected();
  void Error_Event(int number, const std::string& description, std::string_view cause);
  // force: read even while the write bound holds the input (the close).
  void Data_Arrival(bool force = false);
  // A read, by the model's record procedure or dialogue.
  void Take(std::string_view bytes);
  // A record or dialogue message has begun and not ended.
  bool Record_Open() const;
  void Show_Socket_State();
  // Milliseconds since the connection was made or last sent something.
  long long Silent_For() const;
  void Send(std::string_view bytes, bool light);
  // What the collector sends still reaches the exchange: the connection is
  // up and the collector's side not yet shut by a close.
  bool Can_Answer() const;
  // The close's last chance to send: the answers the dialogue owes go out.
  void Answer_Before_Shut();
  void Archive_Stamped(std::string_view text);
  void List_Only(std::string_view text);
  void Nec_Received(std::string_view bytes);
  void Nec_Message(std::string_view bytes);
  void Nec_Continuation(std::string_view bytes);
  void Panasonic_Received(std::string_view bytes);
  void Panasonic_Line(std::string_view trimmed);
  void Ipecs_Received(std::string_view bytes);
  void Ipecs_Message(std::string_view bytes);
  void Arm(QTimer& timer, int ms);
  std::string Address() const;
  // Reads the socket to its end (grace_ms: how long a record on its way
  // may take to end; settle_ms: how long the exchange may take to end its
  // side after the collector's), writes everything, then closes it.
  void Drop_Socket(int grace_ms, int settle_ms);

  TcpInputHost& host_;
  CollectorTimings timings_;
  const Clock& clock_;
  std::unique_ptr<QTcpSocket> tcp1_;
  bool closing_ = false;  // our own close: its disconnect is no Close event
  bool shut_ = false;     // the close has shut the collector's side
  bool nec_refused_ = false;  // the latest NEC data message went unanswered
  int refused_ = 0;           // messages refused since the last close's line
  std::chrono::steady_clock::time_point heard_ = std::chrono::steady_clock::now();
  BoundedLineSink lines_;
  std::unique_ptr<TcpRecordCutter> cutter_;
  NecMessageCutter nec_;
  IpecsMessageCutter ipecs_;
  std::string panasonic_pending_;
  QTimer resume_;  // reads again once the write bound's window has passed
  QTimer timer_ip_, reconnect_timer_, nec_timer_, nec_wait_, pana_user_, pana_pwd_, ipecs_timer_;
  std::string nec_poll_state_;
  int nec_wait_count_ = 0;
  std::string ipecs_ack_;
};

}  // namespace ovira
