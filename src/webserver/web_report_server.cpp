/*
 * Runs the web report server: it ties browser commands to the methods that build pages, guards
 * log-in and sessions, and follows the stored settings with timers. The constructor creates the
 * network server and registers the commands, and Form_Load then reads the settings, starts
 * listening and arms the timers. A menu or report command passes the session gate before its page
 * is built, while a log-in runs as a deferred check whose result is turned into a page at the end.
 * Settings, sessions and pages are members that these handlers share, so they must exist for as
 * long as requests are served. The object does not end the program itself but emits End_Program.
 */
#include "webserver/web_report_server.h"

#include <memory>
#include <utility>
#include <variant>

#include "platform/clock.h"
#include "platform/diag_log.h"
#include "platform/instance_registry.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "shared/system_settings.h"
#include "shared/text.h"
#include "webserver/http/request_grammar.h"
#include "webserver/web_log_in.h"
#include "webserver/web_monitor.h"
#include "webserver/web_settings.h"

namespace ovira {

namespace {

// A timer with interval 0 does not tick.
void Arm(QTimer& timer, int interval_ms) {
  // Needed because a QTimer started with 0 fires whenever the event loop is idle. Starting a timer
  // that already runs begins its interval anew, which the lamp and the refresh timer rely on.
  if (interval_ms <= 0) {
    timer.stop();
    return;
  }
  timer.start(interval_ms);
}

}  // namespace

WebReportServer::WebReportServer(WebTimings timings, QObject* parent)
    : QObject(parent), timings_(timings), pages_(settings_, sessions_) {
  WebServerOptions options;
  options.timings = timings_;
  server_ = std::make_unique<WebServer>(dispatcher_, options, this);
  // Listening begins only in Form_Load, so the commands are in place before the first request can
  // come.
  Register_Pages();
  sessions_.Set_On_Change([this] { emit Sessions_Changed(); });
  connect(&refresh_, &QTimer::timeout, this, &WebReportServer::TimerRefresh_Timer);
  connect(&auto_close_, &QTimer::timeout, this, &WebReportServer::TimerAutoClose_Timer);
  connect(&logout_, &QTimer::timeout, this, &WebReportServer::TimerLogout_Timer);
  // Each request starts this timer again, so during a run of requests the lamp stays lit and goes
  // out one interval after the last.
  lamp_.setSingleShot(true);
  connect(&lamp_, &QTimer::timeout, this, [this] { emit Request_Lamp(false); });
  connect(server_.get(), &WebServer::Request_Received, this, [this] {
    emit Request_Lamp(true);
    Arm(lamp_, timings_.WebRequestLamp);
  });
}

// The network side goes first: it waits for the pages being built, which
// may still read what the other members hold.
WebReportServer::~WebReportServer() { server_.reset(); }

void WebReportServer::Register_Pages() {
  dispatcher_.Set_Welcome_Page([this](int) { return pages_.Page_Welcome(); });
  dispatcher_.Set_Start_Page([this](int) { return pages_.Show_Start_Page(); });
  dispatcher_.Set_Main_Menu([this](int, const std::string& key) {
    std::string page = pages_.Page_Main_Menu(key);
    // An empty menu page means there is nothing to show for this key, and the browser is sent back
    // to the start.
    return page.empty() ? pages_.Show_Start_Page() : page;
  });
  dispatcher_.Set_Session_Check([this](const std::string& key) { return sessions_.Is_Session_Active(key); });

  // The language page's choice, as it arrives (still encoded): the options
  // carry no value, so the browser sends their text.
  dispatcher_.Register("CMD_LANGUAGE", [this](const WebRequest& r) -> std::optional<std::string> {
    const std::string choice = r.items.size() > 2 ? Remove_Every(r.items[2], "MENU=") : std::string();
    // Three characters decide: "Eng" opens the English log-in and "---", a dividing line of the
    // list, the start page. Anything else, a missing choice included, opens the Thai log-in.
    const std::string first = choice.substr(0, 3);
    if (first == "Eng") return pages_.Page_Login_English();
    if (first == "---") return pages_.Show_Start_Page();
    return pages_.Page_Login_Thai();
  });

  // One handler serves both commands; `english` is captured by value because the handlers live on
  // after the loop.
  for (const bool english : {false, true}) {
    dispatcher_.Register_Deferring(
        english ? "CMD_LOGIN_ENG" : "CMD_LOGIN",
        [this, english](const WebRequest& r) -> std::variant<WebPageBody, WebDeferred> {
          // Copied into a string of its own, because the deferred steps below still use the
          // address after this handler has returned.
          const std::string peer(r.peer);
          const auto login_page = [this, english] {
            return english ? pages_.Page_Login_English() : pages_.Page_Login_Thai();
          };
          // A locked address gets the log-in page without any check.
          if (failures_.Locked(peer, LogInFailures::Clock::now())) return login_page();
          std::variant<WebLogInOutcome, WebLogInCheck> begun = Begin_Web_Log_In(r.items);
          // An outcome that is known at once is answered here, before a check is begun, and so
          // does not enter the count of failures.
          if (auto* out = std::get_if<WebLogInOutcome>(&begun)) return Log_In_Page(*out, english);
          // So does an address whose failures and checks in flight have
          // reached the limit already.
          LogInFailures::LockFlag locked = failures_.Begin_Check(peer, LogInFailures::Clock::now());
          if (!locked) return login_page();
          struct Pending {
            WebLogInCheck check;
            bool unchecked = false;  // the address locked before the check was done
            bool begun = false;      // a step has verified
          };
          // Shared by the two closures below: `work` records how far the check came, and `finish`
          // reads it after the last step.
          auto pending = std::make_shared<Pending>(Pending{std::move(std::get<WebLogInCheck>(begun))});
          WebDeferred later;
          later.lane = WebDeferred::Lane::Check;
          // A step at a time, so that other addresses' checks come between.
          later.work = [pending, locked, gate = check_gate_] {
            // The flag is read again before each step, so a check that waits in the queue stops
            // once its address is locked. Returning true reports the work as done.
            if (!locked->load()) {
              // The gate, where one is set, is called once, before the first step only.
              if (!pending->begun && gate) gate();
              pending->begun = true;
              return pending->check.Verify_Step();
            }
            pending->unchecked = true;
            return true;
          };
          // Also when the browser has gone: the check gives back its place
          // among those in flight, and a word not found right (a check cut
          // short too) counts as a failure.
          later.finish = [this, pending, english, peer, login_page]() -> WebPageBody {
            const auto now = LogInFailures::Clock::now();
            // A lock that came while the check was under way wins over its result, so even a right
            // password gets the log-in page. The check is ended with false, so it is not counted
            // as one more failure.
            if (pending->unchecked || failures_.Locked(peer, now)) {
              failures_.End_Check(peer, false, now);
              return login_page();
            }
            const WebLogInOutcome o = End_Web_Log_In(sessions_, pending->check, english);
            End_Log_In_Check(peer, o.failed);
            return Log_In_Page(o, english);
          };
          return later;
        });
  }

  dispatcher_.Register("CMD_MAINMENU", [this](const WebRequest& r) -> std::optional<std::string> {
    const std::string raw = r.items.size() > 3 ? std::string(http::Get_Item_Value(r.items[3])) : std::string();
    // Two lengths are cut from the same text: "Summary" gives the family "SUM" for the gate and
    // "Summ" for the comparisons below, which keep upper and lower case.
    const std::optional<std::string> key = Pass_Session_Gate(r, Upper_Ascii(Trim_Blanks(raw.substr(0, 3))));
    if (!key) return pages_.Show_Start_Page();
    const std::string choice = Trim_Blanks(raw.substr(0, 4));
    if (choice == "Main" || choice == "----") return pages_.Page_Main_Menu(*key);
    if (choice == "Summ" || choice == "Bill" || choice == "Anal" || choice == "Traf")
      return reports_.Report_Menu_Choice(*key);
    if (choice == "Log+") {
      // Slot 0 means not found. The search is repeated after each log-out, so that no slot with
      // this key is left, even if several held it.
      for (int slot = sessions_.Find_Session_Slot(*key); slot != 0; slot = sessions_.Find_Session_Slot(*key))
        sessions_.Log_Out_Session(slot);
      return pages_.Show_Start_Page();
    }
    if (choice == "Comm") return Page_Monitor(settings_, sessions_, pages_, *key);
    // Any other choice gets the session its main menu again.
    return std::nullopt;
  });
  // These commands carry no menu choice, so the gate gets an empty family.
  reports_.Register(
      dispatcher_, [this](const WebRequest& r) { return Pass_Session_Gate(r, ""); },
      [this] { return pages_.Show_Start_Page(); });
}

void WebReportServer::End_Log_In_Check(const std::string& peer, bool failed) {
  // The substitute text is for the log only; the failure count still goes by the address as it
  // came.
  const std::string who = peer.empty() ? std::string("an unknown address") : peer;
  if (failed) Diag_Log(DiagEvent::Web, "failed log-in from " + who);
  // A true result means that the address is now refused, so the failure that brings this about is
  // logged twice, as a failure and as a refusal.
  if (failures_.End_Check(peer, failed, LogInFailures::Clock::now()))
    Diag_Log(DiagEvent::Web, who + " is refused log-in for " + std::to_string(LogInFailures::kLockTime.count()) +
                                 " s after " + std::to_string(LogInFailures::kMaxFailures) + " failures");
}

std::string WebReportServer::Log_In_Page(const WebLogInOutcome& o, bool english) {
  switch (o.answer) {
    case WebLogInOutcome::Answer::LogInPage:
      return english ? pages_.Page_Login_English() : pages_.Page_Login_Thai();
    case WebLogInOutcome::Answer::StartPage:
      return pages_.Show_Start_Page();
    case WebLogInOutcome::Answer::MainMenu:
      break;
  }
  return pages_.Page_Main_Menu(o.key);
}

// The key is the second item of the request, by position. A request without it gives an empty key,
// which both session checks still have to accept. Callers answer an empty result with the start
// page.
std::optional<std::string> WebReportServer::Pass_Session_Gate(const WebRequest& request, const std::string& family) {
  const std::string key =
      request.items.size() > 1 ? http::Decode_Url_Text(http::Get_Item_Value(request.items[1])) : std::string();
  if (!sessions_.Register_Main(key, family) || !sessions_.Is_Session_Active(key)) return std::nullopt;
  return key;
}

void WebReportServer::Form_Load() {
  title_ = kServerTitle;
  first_refresh_done_.clear();
  // Cleared so that the first refresh tick compares against nothing and applies the stored window
  // state.
  shown_state_.clear();
  // Comes before the lifetime, the icon and the listening, which depend on the loaded settings.
  Load_Web_Server_Settings(settings_);
  sessions_.Set_Lifetime(Val_Whole(settings_.int_Auto_Logout_Ticks));
  vat_ = Stored_Setting(*System_Settings_Group().Find("Systems", "VAT_AddInReport"));
  server_->Set_Show_Icon(settings_.str_Show_Web_Icon == "1");
  Arm(logout_, timings_.WebLogoutTick);
  const ListenOutcome listen = server_->Start_Listening();
  // Without a listening port the title stays bare and no frame is prepared, but the timers and the
  // instance below are started all the same.
  if (listen.listening) {
    title_ += " [" + listen.port_text + "]  ";
    pages_.Prepare_Frame();
  }
  Arm(refresh_, timings_.WebRefreshFirst);
  Arm(auto_close_, timings_.WebAutoClose);
  // Made after the title has its port text, since the title is handed over here. On a request to
  // close, the connections are closed before the end is announced.
  instance_ = std::make_unique<ProgramInstance>("OviraWS", title_, [this](const std::string&) {
    Diag_Log(DiagEvent::Web, "the web report server closes on request");
    Form_Unload();
    emit End_Program();
  });
  instance_->Listen();
}

void WebReportServer::Set_Shown(bool shown) { emit Window_Shown_Changed(shown); }

void WebReportServer::TimerRefresh_Timer() {
  // An empty key reads "OFF" and is written so.
  const std::string state = Upper_Ascii(Trim_Blanks(Load_Setting(Web_Window_Row())));
  if (state == "ON") {
    // Showing is signalled only when the state changes to ON, whereas any other state signals
    // hiding on each tick.
    if (shown_state_ != "ON") Set_Shown(true);
  } else {
    Set_Shown(false);
  }
  shown_state_ = state;
  if (!first_refresh_done_.empty()) return;
  // The first tick came after the shorter or longer starting interval; from here on the regular
  // one applies.
  Arm(refresh_, timings_.WebRefresh);
  // Read until one tick has found ON. After that the early return above skips this part, so
  // switching the service off later does not end a running server here.
  const std::string action = Upper_Ascii(Trim_Blanks(Stored_Setting(Run_State_Row("Systems", "OviraWSAction"))));
  if (action != "ON") {
    Diag_Log(DiagEvent::Web, "the web service is switched off (OviraWSAction); the web report server ends");
    emit End_Program();
    return;
  }
  first_refresh_done_ = "OK";
}

void WebReportServer::Hide_Window() {
  // Stored as well as signalled, because the next refresh tick would otherwise read ON and show
  // the window again. With `shown_state_` at OFF, a later ON counts as a change.
  Save_Setting(Web_Window_Row(), "OFF");
  shown_state_ = "OFF";
  Set_Shown(false);
}

void WebReportServer::TimerAutoClose_Timer() {
  emit Auto_Close_Tick();
  Renew_Web_Heartbeat();
  const LocalDateTime now = Program_Clock().Now();
  // True during the whole minute from 00:00:00 to 00:00:59, so the timer has to tick at least once
  // a minute to meet it.
  if (now.hour == 0 && now.minute == 0) {
    // Saved before the end is signalled, so that the wish to be started again is on record when
    // the program goes.
    Save_Setting(Run_State_Row("Systems", "OviraWSReboot"), "1");
    Diag_Log(DiagEvent::Web, "the web report server ends for the day and asks to be started again");
    emit End_Program();
  }
}

void WebReportServer::Form_Unload() { server_->Close_All_Connections(); }

}  // namespace ovira
