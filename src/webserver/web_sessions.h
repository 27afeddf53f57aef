#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// Browser log-on sessions: 99 slots, each named by a key of 32 upper-case
// hexadecimal digits that the browser carries in the form field LOGINUSER.
inline constexpr int kMaxWebSessions = 99;
inline constexpr size_t kSessionKeyDigits = 32;
// The console shows no more of a key than this.
inline constexpr size_t kSessionKeyShown = 8;

struct WebSession {
  std::string key;           // empty: the slot is free
  std::string language;      // "Tha" or "Eng", from the log-in form
  long long ticks = 0;       // remaining lifetime in ticks of 5 s
  std::string activity;      // "ID <account> Login <date time>[ | Logout <time>]"
  std::string report_scope;  // department path chosen for the reports, "\<" at its end; empty: all
  std::string family;        // "SUM", "BIL", "ANA", "TRA", ...: the last main-menu choice
  std::string own_scope;     // the account's department path; empty: the whole exchange
  std::string account;       // Web_Account_Label: "Account<n>" or "Level<l>/<k>"
  // What the report pages remember for the session.
  std::string str_Web_Last_Date1, str_Web_Last_Time1, str_Web_Last_Date2, str_Web_Last_Time2;
  std::string str_Web_Last_Choice;

  bool In_Use() const { return !key.empty(); }
};

// A key from the system's cryptographic random source.
std::string Random_Session_Key();

// The text a person may see of a key: its first eight digits.
std::string Key_Shown(std::string_view key);

// The session table with its registration, look-up, countdown and log-out.
// Log-outs are written to <app>/Webreport.txt. Times come from the program
// clock. Plain logic: the server window shows what it holds.
class WebSessions {
 public:
  // The lifetime given at log-in and renewed at each request, in ticks.
  void Set_Lifetime(long long ticks) { lifetime_ = ticks; }
  long long Lifetime() const { return lifetime_; }
  // Where keys come from; tests give a fixed series.
  void Set_Key_Source(std::function<std::string()> source) { key_source_ = std::move(source); }

  // A new key, drawn again while a slot already holds it.
  std::string Make_Session_Key() const;

  // A successful log-in. When a session of the same account is in use the
  // log-in is refused; in level mode (not password_mode) the old session is
  // then ended at the next tick. Refused too when all 99 slots are in use.
  bool Register_Login(const std::string& key, const std::string& language, const std::string& account,
                      const std::string& activity, const std::string& scope, bool password_mode);
  // A request that names a session: its lifetime starts again and a
  // non-empty family is kept. False for an empty key or one no slot holds.
  bool Register_Main(std::string_view key, const std::string& family);

  // 1..99, the highest slot holding the key; 0 for none or an empty key.
  // Keys are compared in constant time.
  int Find_Session_Slot(std::string_view key) const;
  bool Is_Session_Active(std::string_view key) const { return Find_Session_Slot(key) != 0; }
  // The account's own department path; "[ PABX ]" when it has none or the
  // key names no session.
  std::string Get_Session_Scope(std::string_view key) const;

  // Ends the session of a slot: the log-out goes to the web log and the slot
  // is emptied. A free slot or a number outside 1..99 is passed over.
  void Log_Out_Session(int slot);
  // The five-second countdown: a session whose lifetime runs out is logged out.
  void Tick();

  // 1..99; a number outside gives a free slot.
  const WebSession& Slot(int slot) const;
  WebSession* Session(std::string_view key);
  int Count() const;

  // The console's two lists: the latest registrations (at most 11 lines)
  // and one line per slot in use. Keys show only their first digits.
  const std::vector<std::string>& List_Action() const { return list_action_; }
  const std::vector<std::string>& List_strKeepLogin() const { return keep_login_; }
  void Clear_List_Action() { list_action_.clear(); }
  std::string Show_Session_Line(int slot) const;

  // Called after every change a console would show.
  void Set_On_Change(std::function<void()> on_change) { on_change_ = std::move(on_change); }

 private:
  void Add_Action(const std::string& kind, std::string_view key, const std::string& value, const std::string& activity);
  void Rebuild_Keep_Login();
  void Changed() const;

  std::array<WebSession, kMaxWebSessions> slots_{};
  long long lifetime_ = 120;
  std::function<std::string()> key_source_ = Random_Session_Key;
  std::vector<std::string> list_action_;
  std::vector<std::string> keep_login_;
  std::function<void()> on_change_;
};

// Writes one log-out line to <app>/Webreport.txt, section [Data]: the key
// is the date and time; when a line of that second is there already, "-2",
// "-3", ... is added so no line is lost.
bool Write_Web_Log(const std::string& activity);

}  // namespace ovira
