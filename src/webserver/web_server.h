#pragma once
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webserver/connection_slots.h"
#include "webserver/fair_workers.h"
#include "webserver/http/response_writer.h"
#include "webserver/icon_file.h"
#include "webserver/request_table.h"
#include "webserver/web_dispatcher.h"
#include "webserver/web_timings.h"

class QTcpServer;
class QTcpSocket;

namespace ovira {

struct WebServerOptions {
  int max_slots = kMaxConnectionSlots;
  int max_per_address = kMaxConnectionsPerAddress;
  // The port tried when the configured one cannot be used; it is written
  // back as the configured port.
  uint16_t fallback_port = 81;
  bool show_icon = true;  // [Systems] strShowWebIcon is "1"
  WebTimings timings;
};

// How listening went at start-up.
struct ListenOutcome {
  bool listening = false;
  std::string port_text;  // the configured text, or the fallback once used
  uint16_t port = 0;      // the port listened on
};

// The web report server's network side: one listener, browser connections
// in numbered slots, each connection's bytes framed into requests, answered
// in order through the dispatcher, pages sent with the page header (a large
// page, from memory or from its file, and the icon in pieces as the socket
// drains). A slot is given back on every close.
// A connection quiet for WebIdleClose between requests is closed, and so is
// one whose request is not whole WebRequestWhole after its first byte (the
// time the server itself leaves the rest unread not counted), and one whose
// client leaves its answers untaken: less than kLeastTakeBytes of them
// taken (and not all) within WebRequestWhole. What the client has not taken
// counts whole there: the bytes the socket still holds and those the system
// holds for it that the client has not acknowledged, so that a send buffer
// of the system hides no slow reader. One address holds at most
// max_per_address connections (an IPv6 host counted by its /64). While
// slots are scarce one address holds at most a share of them, and a
// connection that merely waits (its answers untaken longest, else idle
// longest between requests, else opening longest, else its pipelined
// requests waiting for their turn longest) is closed so that a newcomer
// always finds a slot. Answers wait in the socket up to
// kHeldAnswerBytes; later requests are answered as the client takes them.
// Requests are answered a few at a time a connection (kTurnAnswers), the
// connections with more waiting taking turns (requests that come after a
// pause before those of connections going on with theirs), with new
// connections and new bytes taken between, so that no crowd of pipelined
// requests keeps a newcomer waiting.
// A request that asks for the connection to be closed, or an HTTP/1.0 one
// that does not ask to keep it, is answered, then closed. Everything runs
// on the event loop of the thread that made the server, except the slow
// work of a deferred page, which runs on worker threads while the other
// connections are answered: a log-in's check on two checkers, a step at a
// time in turns fair by address, a report page on one of two page
// builders. Its connection waits for it; a connection that goes asks its
// page to stop.
class WebServer : public QObject {
  Q_OBJECT

 public:
  static constexpr size_t kFilePieceBytes = 8192;
  // A page larger than this goes out in pieces of this size.
  static constexpr size_t kPagePieceBytes = 256 * 1024;
  // Report pages made at once.
  static constexpr int kPageBuilders = 2;
  // Answers held in the socket for a client before its next requests are
  // answered.
  static constexpr qint64 kHeldAnswerBytes = 64 * 1024;
  // Answers waiting for the client must be taken at least this much at a
  // time (or whole) within WebRequestWhole, else the connection is closed.
  static constexpr qint64 kLeastTakeBytes = 64 * 1024;
  // A client that has taken nothing of its answers for this long is among
  // the first to give way when slots are scarce.
  static constexpr int kStallMs = 500;
  // How often a connection whose answers wait is looked at: the system
  // tells nothing when its client takes what it holds.
  static constexpr int kWatchMs = kStallMs / 2;
  // The system's send buffer of a connection, kept small: what waits for a
  // slow client waits in the socket, unmade requests cost nothing.
  static constexpr int kSystemSendBytes = 64 * 1024;
  // Requests answered on a connection in one turn.
  static constexpr int kTurnAnswers = 4;
  // The longest run of turns before new connections and bytes are taken.
  static constexpr std::chrono::milliseconds kTurnsAtOnce{5};

  WebServer(const WebDispatcher& dispatcher, WebServerOptions options, QObject* parent = nullptr);
  ~WebServer() override;

  // Listens on the configured port; when that fails, on the fallback port,
  // which is then written back as the setting. When no port can be used the
  // failure goes to the diagnostic log and the console: the server never
  // stays without a listener unnoticed.
  ListenOutcome Start_Listening();
  bool Listening() const;
  uint16_t Port() const;

  // Closes every browser connection (the listener stays): what the window's
  // close button and its unload do.
  void Close_All_Connections();
  // Whether requests for the icon are answered ([Systems] strShowWebIcon).
  void Set_Show_Icon(bool show) { options_.show_icon = show; }

  // Sends bytes as they stand on a connection that is open: the console's
  // test answer. False when the slot holds no open connection.
  bool Send_Raw(int slot, std::string_view bytes);

  int Connection_Count() const { return slots_.Count(); }
  // Connections whose clients have stopped taking their answers.
  int Unread_Count() const { return slots_.Unread(); }
  bool Slot_Taken(int slot) const { return slots_.Taken(slot); }
  const RequestTable& Requests() const { return table_; }

 signals:
  // A request arrived on a slot; the text is masked (no log-in values).
  void Request_Received(int slot, const QString& masked_text);
  void Connections_Changed(int count);

 private:
  struct Connection;

  void On_New_Connection();
  void On_Ready_Read(int slot);
  // The connection's turn: its next requests answered in order, up to
  // kTurnAnswers, until one must wait; more are framed from the socket when
  // none is left. A connection with more to answer joins the turns.
  void Serve(int slot);
  void Read_Requests(Connection& c);
  // Joins the connections waiting for a turn: those whose requests come
  // after a pause (`first`) before those going on with theirs.
  void Queue_Turn(Connection& c, bool first);
  // Turns of the waiting connections in order, for at most kTurnsAtOnce.
  void Take_Turns();
  // No answer can go now: one is being made or sent, or answers wait.
  bool Can_Answer(const Connection& c) const;
  void Run_Deferred(Connection& c, WebDeferred deferred);
  void On_Deferred_Done(int slot, uint64_t serial, const std::function<WebPageBody()>& finish);
  // Runs the whole-request clock while the framer holds a part of a
  // request and the server reads; stops it, keeping the time spent, while
  // the server leaves the rest unread.
  void Time_Request(Connection& c);
  // Tells the slot table whether the connection waits for its browser
  // (opening or idle), leaves its answers untaken, or is being answered.
  void Update_Use(Connection& c);
  // Answers waiting for the client are timed as it takes them.
  void Time_Answer(Connection& c);
  // The least take is due: the connection closes unless it was met.
  void On_Drain_Due(int slot);
  // Enough answers wait for the client that no more requests are answered.
  bool Answers_Held(const Connection& c) const;
  // Turns away a newcomer of `group`, or makes room for it; false when it
  // is turned away.
  bool Make_Room(const std::string& group, const std::string& address);
  void On_Bytes_Written(int slot, qint64 bytes);
  // Ends the connection: its pending answers are sent first when `flush`,
  // else it is cut at once. The slot is given back when the socket is gone.
  void Close_Connection(int slot, bool flush);
  void Release(int slot);
  // The page and its header, which tells whether the connection closes
  // after it; a page in a file, or larger than a piece, goes out a piece at
  // a time. The answer to a HEAD is the header alone.
  void Send_Page(Connection& c, std::string page, std::optional<SendFile> file, bool head_only,
                 http::AfterAnswer after);
  void Send_Next_Page_Piece(Connection& c);
  // A page has gone out whole: the connection closes when its request asked
  // so, else the next request is answered.
  void Page_Sent(Connection& c);
  // The icon file with its header, or for a HEAD the header alone; the
  // connection closes after it either way.
  void Start_Icon(Connection& c, bool head_only);
  void Send_Next_Piece(Connection& c);
  Connection* Find(int slot) const;

  const WebDispatcher& dispatcher_;
  WebServerOptions options_;
  QTcpServer* listener_;
  ConnectionSlots slots_;
  RequestTable table_;
  std::vector<std::unique_ptr<Connection>> connections_;  // index slot - 1
  // A crowd that comes back as fast as it is closed would repeat the same
  // line many times a second: each kind of line (an address at its limit,
  // the slots scarce or full) is written at most once a minute.
  class LogTurns {
   public:
    bool Due(const std::string& what);

   private:
    static constexpr std::chrono::seconds kEvery{60};
    std::map<std::string, std::chrono::steady_clock::time_point> last_;
  };
  LogTurns log_turns_;
  // A page renews the heartbeat, at most once every kBeatEvery.
  static constexpr std::chrono::seconds kBeatEvery{1};
  std::chrono::steady_clock::time_point last_beat_{};
  uint64_t next_serial_ = 0;
  bool full_logged_ = false;
  // Slots of connections waiting for a turn, in order (a slot whose
  // connection went, or took its turn meanwhile, is passed over).
  std::deque<int> first_turns_, turns_;
  bool turns_due_ = false;
  // Last members: waited for before anything else goes.
  std::unique_ptr<FairWorkers> checkers_;
  QThreadPool page_builders_;
};

}  // namespace ovira
