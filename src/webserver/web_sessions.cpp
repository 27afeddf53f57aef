/*
 * Keeps a fixed table of browser log-ins, counts their remaining ticks down and logs their end. At
 * log-in a drawn key takes the first free slot; later requests are matched by that key and set the
 * ticks back to the lifetime, and the countdown logs out a slot that reaches zero. A slot's key
 * doubles as its in-use mark, so resetting the slot frees it. Registrations, log-outs and ticks
 * rebuild the console lines before the change callback runs, so the callback finds them up to
 * date.
 */
#include "webserver/web_sessions.h"

#include <sodium.h>

#include <cstdio>
#include <set>
#include <utility>

#include "platform/app_path.h"
#include "platform/clock.h"
#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/text.h"
#include "shared/user_levels.h"

namespace ovira {

namespace {

constexpr size_t kActionLines = 10;

std::string Time_Text(const LocalDateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// sodium_memcmp reads the same length from both sides, so the sizes must agree first. The empty
// test keeps an empty key from matching the free slots, whose keys are empty too.
bool Same_Key(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string Random_Session_Key() {
  // sodium_init gives 1 when the library is already set up, so only a negative result is a
  // failure.
  if (sodium_init() < 0) return {};
  unsigned char bytes[kSessionKeyDigits / 2];
  randombytes_buf(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key;
  key.reserve(kSessionKeyDigits);
  for (unsigned char b : bytes) {
    // Each byte gives two digits, the high half first: 0xA7 becomes "A7", and 16 bytes make the 32
    // digits.
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

std::string Key_Shown(std::string_view key) { return std::string(key.substr(0, kSessionKeyShown)); }

std::string WebSessions::Make_Session_Key() const {
  for (;;) {
    // No slot matches an empty key, so it needs its own test. The key source must in the end give
    // an unheld or an empty key, as the loop has no other way out.
    std::string key = key_source_();
    if (!key.empty() && Find_Session_Slot(key) == 0) return key;
    if (key.empty()) return {};  // no random source: nobody can log in
  }
}

void WebSessions::Add_Action(const std::string& kind, std::string_view key, const std::string& value,
                             const std::string& activity) {
  // Trimming comes before the append: with 11 lines held one goes, the second pass finds 10 and
  // stops, and the new line makes 11 again.
  for (int removed = 0; removed < 2 && list_action_.size() > kActionLines; ++removed)
    list_action_.erase(list_action_.begin());
  list_action_.push_back("\t" + kind + "\t" + Key_Shown(key) + "\t" + value + "\t" + activity);
}

bool WebSessions::Register_Login(const std::string& key, const std::string& language, const std::string& account,
                                 const std::string& activity, const std::string& scope, bool password_mode) {
  // Noted before the outcome is known, so a refused log-in is listed as well.
  Add_Action("Login", key, language, activity);
  bool ok = false;
  WebSession* same = nullptr;
  for (WebSession& s : slots_)
    if (s.In_Use() && s.account == account) same = &s;
  if (same) {
    // One session per account: in level mode the older one ends at the
    // next tick, so the browser may log in again once it is gone.
    if (!password_mode) same->ticks = 1;
  } else if (!key.empty()) {
    for (WebSession& s : slots_) {
      if (s.In_Use()) continue;
      s = WebSession{};
      s.key = key;
      s.language = language;
      // With the default lifetime of 120 ticks of five seconds, an unused session lasts about ten
      // minutes.
      s.ticks = lifetime_;
      s.activity = activity;
      s.own_scope = scope;
      s.account = account;
      ok = true;
      break;
    }
  }
  Rebuild_Keep_Login();
  Changed();
  return ok;
}

bool WebSessions::Register_Main(std::string_view key, const std::string& family) {
  Add_Action("Main", key, family, "");
  const int slot = Find_Session_Slot(key);
  if (slot != 0) {
    WebSession& s = slots_[static_cast<size_t>(slot - 1)];
    s.ticks = lifetime_;
    if (!family.empty()) s.family = family;
  }
  Rebuild_Keep_Login();
  Changed();
  return slot != 0;
}

int WebSessions::Find_Session_Slot(std::string_view key) const {
  int found = 0;
  // Every slot is looked at, so the time taken does not tell where a key
  // stands.
  for (int n = 1; n <= kMaxWebSessions; ++n)
    if (Same_Key(slots_[static_cast<size_t>(n - 1)].key, key)) found = n;
  return found;
}

std::string WebSessions::Get_Session_Scope(std::string_view key) const {
  const int slot = Find_Session_Slot(key);
  if (slot == 0 || Slot(slot).own_scope.empty()) return std::string(kWholeExchangeScope);
  return Slot(slot).own_scope;
}

const WebSession& WebSessions::Slot(int slot) const {
  // Static, so the reference handed out for a number outside the range stays valid after the call.
  static const WebSession kFree;
  if (slot < 1 || slot > kMaxWebSessions) return kFree;
  return slots_[static_cast<size_t>(slot - 1)];
}

WebSession* WebSessions::Session(std::string_view key) {
  const int slot = Find_Session_Slot(key);
  // The pointer leads into the table itself: after a log-out the same slot may serve another
  // session, so look the key up again rather than keep it.
  return slot == 0 ? nullptr : &slots_[static_cast<size_t>(slot - 1)];
}

int WebSessions::Count() const {
  int n = 0;
  for (const WebSession& s : slots_) n += s.In_Use() ? 1 : 0;
  return n;
}

void WebSessions::Log_Out_Session(int slot) {
  if (slot < 1 || slot > kMaxWebSessions) return;
  WebSession& s = slots_[static_cast<size_t>(slot - 1)];
  if (!s.In_Use()) return;
  s.activity += " | Logout " + Time_Text(Program_Clock().Now());
  // Written before the reset below, which wipes the activity and account it needs. A failed write
  // is reported, but the slot is freed all the same.
  if (!Write_Web_Log(s.activity))
    Diag_Log(DiagEvent::Web, "the log-out of " + s.account + " could not be written to Webreport.txt");
  s = WebSession{};
  Rebuild_Keep_Login();
  Changed();
}

void WebSessions::Tick() {
  for (int n = 1; n <= kMaxWebSessions; ++n) {
    WebSession& s = slots_[static_cast<size_t>(n - 1)];
    if (!s.In_Use()) continue;
    if (s.ticks > 0) --s.ticks;
    // A session at 1 tick drops to 0 and ends in this same pass. Each log-out runs the change
    // callback at once, before the later slots are counted down.
    if (s.ticks <= 0) Log_Out_Session(n);
  }
  Rebuild_Keep_Login();
  Changed();
}

std::string WebSessions::Show_Session_Line(int slot) const {
  const WebSession& s = Slot(slot);
  const std::pair<int, std::string> columns[] = {{0, Key_Shown(s.key)},
                                                 {1, s.language},
                                                 {2, s.In_Use() ? std::to_string(s.ticks) : ""},
                                                 {3, s.activity},
                                                 {5, s.family},
                                                 {4, s.report_scope},
                                                 {6, s.own_scope},
                                                 {7, s.account},
                                                 {8, ""},
                                                 {9, ""}};
  std::string line = std::to_string(slot);
  // Each text carries its own column number, so the family is marked 5 and the report scope 4
  // although the family comes first.
  for (const auto& [column, text] : columns) line += "\t" + std::to_string(column) + ">" + text;
  return line;
}

void WebSessions::Rebuild_Keep_Login() {
  keep_login_.clear();
  for (int n = 1; n <= kMaxWebSessions; ++n)
    if (Slot(n).In_Use()) keep_login_.push_back(Show_Session_Line(n));
}

void WebSessions::Changed() const {
  // Calling an empty std::function throws, so no callback set means no call.
  if (on_change_) on_change_();
}

bool Write_Web_Log(const std::string& activity) {
  const auto file = App_File("Webreport.txt");
  const std::string stamp = Program_Clock().Now().General();
  std::set<std::string> taken;
  for (const auto& [key, value] : Ini_Section(file, "Data")) taken.insert(Upper_Ascii(key));
  std::string key = stamp;
  // With the stamp and its "-2" both taken, n reaches 3 and "-3" is used. Names differing only in
  // case count as taken.
  for (int n = 2; taken.count(Upper_Ascii(key)); ++n) key = stamp + "-" + std::to_string(n);
  return Ini_Put(file, "Data", key, activity);
}

}  // namespace ovira
