#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shared/web_server_settings.h"
#include "webserver/web_dispatcher.h"
#include "webserver/web_log_in.h"
#include "webserver/web_pages.h"
#include "webserver/web_report_dispatch.h"
#include "webserver/web_server.h"
#include "webserver/web_sessions.h"
#include "webserver/web_summary_snapshot.h"
#include "webserver/web_timings.h"

namespace ovira {

class ProgramInstance;

// The web report server as a program: its start-up (settings, listening,
// the page frame), its timers (window refresh, heartbeat and the end after
// midnight, the session countdown), the pages of the welcome and log-in
// road, and its end. It runs with or without its window: the window follows
// Window_Shown_Changed and shows what the server holds.
class WebReportServer : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kServerTitle = "OviraWS - Version 2.5.1.1";

  explicit WebReportServer(WebTimings timings, QObject* parent = nullptr);
  ~WebReportServer() override;

  // The start-up: reads the settings (writing back the defaults of empty
  // keys), starts listening, prepares the page frame, starts the timers and
  // registers the program so the main program's close request reaches it.
  void Form_Load();
  // Shows or hides the window as [Systems] OviraWS says; the first tick
  // ends the program unless [Systems] OviraWSAction is "ON".
  void TimerRefresh_Timer();
  // The heartbeat; in the minute 00:00 the program asks to be started again
  // and ends.
  void TimerAutoClose_Timer();
  // One tick of every session's lifetime.
  void TimerLogout_Timer() { sessions_.Tick(); }
  // Closes every browser connection: the unload before the program ends on
  // a close request or a stop signal.
  void Form_Unload();

  // The session gate of the commands that need a log-on: the request's key
  // (item 2) renews its session and `family`, when not empty, is kept for
  // it. The key when the session is live, else nothing.
  std::optional<std::string> Pass_Session_Gate(const WebRequest& request, const std::string& family);

  const WebServerSettings& Settings() const { return settings_; }
  // The values the server window's controls change while the server runs.
  WebServerSettings& Live_Settings() { return settings_; }
  // The window's hide label: [Systems] OviraWS becomes "OFF" and the window
  // stays hidden until the key reads "ON" again.
  void Hide_Window();
  WebSessions& Sessions() { return sessions_; }
  WebPages& Pages() { return pages_; }
  WebDispatcher& Dispatcher() { return dispatcher_; }
  WebReportDispatch& Reports() { return reports_; }
  WebServer& Server() { return *server_; }
  // The copy of the last Summary request's grids that the record array
  // window shows.
  WebSummarySnapshot& Summary_Snapshot() { return summary_snapshot_; }
  const std::string& str_Server_Title() const { return title_; }
  const std::string& str_Window_Shown_State() const { return shown_state_; }
  const std::string& str_Web_VAT() const { return vat_; }
  int int_Show_Transfer() const { return Web_Switch_Flag(settings_.OviraWSXFerShow); }
  int int_Show_Authorize() const { return Web_Switch_Flag(settings_.OviraWSAuthorizeShow); }
  int int_Show_Department() const { return Web_Switch_Flag(settings_.OviraWSDepShow); }
  const QTimer& Refresh_Timer() const { return refresh_; }
  // A test's hold on the log-in checks: each check calls `gate` on its
  // checker thread as it begins to verify a word.
  void Set_Check_Gate(std::function<void()> gate) { check_gate_ = std::move(gate); }

 signals:
  void Window_Shown_Changed(bool shown);
  // The program ends now; no unload step runs.
  void End_Program();
  void Sessions_Changed();
  // The 58-second tick: hidden label clicks count again from nought.
  void Auto_Close_Tick();
  // A request arrived: the lamp turns on, and off again a second later.
  void Request_Lamp(bool on);

 private:
  void Register_Pages();
  void Set_Shown(bool shown);
  // The page a log-in gets.
  std::string Log_In_Page(const WebLogInOutcome& outcome, bool english);
  // A check of a word from `peer` has ended: a failed one is logged (the
  // address, never the word) and counted against its address.
  void End_Log_In_Check(const std::string& peer, bool failed);

  WebTimings timings_;
  WebServerSettings settings_;
  WebSessions sessions_;
  LogInFailures failures_;
  WebPages pages_;
  WebDispatcher dispatcher_;
  std::unique_ptr<WebServer> server_;
  std::unique_ptr<ProgramInstance> instance_;
  std::string title_ = kServerTitle;
  std::string shown_state_;
  std::string first_refresh_done_;
  std::string vat_;
  WebReportDispatch reports_{pages_, sessions_, vat_};
  WebSummarySnapshot summary_snapshot_;
  QTimer refresh_, auto_close_, logout_, lamp_;
  std::function<void()> check_gate_;
};

}  // namespace ovira
