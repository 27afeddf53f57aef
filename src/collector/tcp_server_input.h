#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collector/collector_timings.h"
#include "collector/input_bound.h"
#include "collector/tcp_input_host.h"
#include "collector/tcp_records.h"
#include "platform/clock.h"
#include "shared/collector_channel_settings.h"

class QTcpServer;
class QTcpSocket;

namespace ovira {

// The auto-close settings of one collector's section ("Corvex<n>") of
// IPServer.ini (IpServerSettings, Ip_Server_Ini): each key read trimmed; an
// empty one gets its default, written back.
IpServerSettings Load_Ip_Server_Settings(std::string_view section);
// A confirmed editor text: blanks and "-" removed, empty is "0", a number
// above most is most; a text that is no number stays as typed.
std::string Commit_Server_Setting_Text(std::string_view typed, int most);
// Whether the site's IP names an exchange: an empty text or an any-address
// (0.0.0.0, ::) names none.
bool Exchange_Named(std::string_view named_ip);
// Whether a peer may deliver records: only the named exchange's address;
// with none named, no peer at all.
bool Exchange_Peer_Allowed(std::string_view named_ip, std::string_view peer_ip);
// What the collector window shows while no exchange address is named.
inline constexpr std::string_view kExchangeAddressMissing =
    "Set the exchange's IP address: connections are refused until it is set";
// The line of <app>/ErrLogSerial.txt, without its CR LF.
std::string Socket_Error_Log_Line(const LocalDateTime& at, std::string_view section, long count);

// The collector as a TCP server for the exchanges that connect to it: the
// listening socket, the slots of accepted sockets, get and close, the idle
// close, the socket limit and the record cutting of each connection.
class TcpServerInput : public QObject {
  Q_OBJECT
 public:
  TcpServerInput(TcpInputHost& host, CollectorTimings timings, const Clock& clock, QObject* parent = nullptr);
  ~TcpServerInput() override;

  void Load_Settings();
  const IpServerSettings& settings() const { return settings_; }

  void Start_IP_Server();
  // Every accepted socket is read to its end and closed; grace_ms: how long
  // a record on its way may take to end.
  void Close_All_Server_Sockets(int grace_ms = 0);
  // Stops listening (port settings window, the collector's end).
  void Stop();
  void Flash_Server_Close_Lamp();
  // The operator's double-click on Label2: the log line, then the end.
  void Label2_DblClick();
  void Timer_Auto_Close_Tick();

  // The editors.
  void Commit_AutoClose_Time(std::string_view typed);
  void Commit_Max_Sockets(std::string_view typed);
  void Check2_Click(bool ticked);

  long gSockInstance() const { return sock_instance_; }
  int data_slot() const { return data_slot_; }
  bool listening() const;
  int slot_of_newest() const;
  bool auto_close_active() const { return auto_close_.isActive(); }

 private:
  struct Slot {
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<BoundedLineSink> lines;
    std::unique_ptr<TcpRecordCutter> cutter;
  };
  void Connection_Request();
  void Refuse(std::unique_ptr<QTcpSocket> socket, const std::string& peer);
  // force: read even while the write bound holds the connection (its close).
  void Data_Arrival(QTcpSocket* socket, bool force = false);
  void Resume_Reading();
  void Peer_Closed(QTcpSocket* socket);
  int Slot_Of(const QTcpSocket* socket) const;
  // Reads the socket to its end, writes everything, then closes it.
  void Remove_Slot(int index, int grace_ms = 0);
  bool Any_Held();
  // Bytes read from an exchange, or in the system for it, not yet taken.
  bool Any_Waiting() const;
  void Show_Counts();
  void Write_Error_Log();
  void Limit_Test(int newest);
  int Model() const;

  TcpInputHost& host_;
  CollectorTimings timings_;
  const Clock& clock_;
  std::unique_ptr<QTcpServer> server_;
  void Bury(std::unique_ptr<QTcpSocket> socket);
  std::vector<Slot> slots_;  // slot 0 stands for the listener
  // Sockets already closed, deleted once the event that closed them is over.
  std::vector<std::unique_ptr<QTcpSocket>> closed_;
  QTimer sweep_;
  long sock_instance_ = 0;
  int data_slot_ = 0;
  IpServerSettings settings_;
  QTimer auto_close_, close_lamp_, listen_retry_;
  QTimer resume_;  // reads again once a held connection's window has passed
  // Refused peers are logged at most once a minute.
  std::chrono::steady_clock::time_point refusal_logged_{};
  bool refusal_ever_logged_ = false;
  long refused_since_log_ = 0;
};

}  // namespace ovira
