/*
 * Reads special rate rules from two settings files, keeps them indexed in SpecialRateLists and
 * finds the rule that applies to a call. Trunk rules are matched by exact port and dial code, dial
 * rules by the beginning of the dialled number, and in both lists the latest rule whose time
 * window holds wins. The two match functions copy the winner into a shared SpecialRateMatch, so
 * the order in which they run matters. The remaining functions delete trunk sections and write the
 * dial rate file.
 */
#include "shared/trunk_dial_rates.h"

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "shared/settings_file.h"
#include "shared/text.h"
#include "shared/trunk_setting_writer.h"

namespace ovira {

namespace {

std::optional<int> Four_Digits(std::string_view s) {
  if (s.size() != 4 || !Is_All_Digits(s)) return std::nullopt;
  return (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
}

// Copies the rate fields only. The callers set the found mark themselves, since trunk and dial
// matches have separate ones.
void Fill(const SpecialRateEntry& rule, SpecialRateMatch& match) {
  match.str_Special_Rate_Mode = rule.Mode();
  match.str_Special_Rate_Parameter = rule.rate_code;
  match.str_Special_Rate_Value_1 = rule.value_1;
  match.str_Special_Rate_Value_2 = rule.value_2;
  match.str_Special_Rate_Value_3 = rule.value_3;
}

}  // namespace

// Splits "key>dial code|type|rate code" at the first '>' and the next two bars; a text lacking one
// of them is no rule. Any further bar stays in the rate code.
std::optional<SpecialRateEntry> SpecialRateEntry::Read(std::string_view text) {
  const size_t gt = text.find('>');
  if (gt == std::string_view::npos) return std::nullopt;
  const size_t bar1 = text.find('|', gt + 1);
  if (bar1 == std::string_view::npos) return std::nullopt;
  const size_t bar2 = text.find('|', bar1 + 1);
  if (bar2 == std::string_view::npos) return std::nullopt;

  SpecialRateEntry e;
  e.key = std::string(text.substr(0, gt));
  e.dial_code = std::string(text.substr(gt + 1, bar1 - gt - 1));
  // A lone "-" stands for no dial code; Value_Text writes it back the same way.
  if (e.dial_code == "-") e.dial_code.clear();
  e.rate_type = std::string(text.substr(bar1 + 1, bar2 - bar1 - 1));
  e.rate_code = std::string(text.substr(bar2 + 1));

  const std::string& code = e.rate_code;
  // The length of the rate code alone picks its layout: 14 characters are three values of 4 with
  // one separator between them, 17 are three values of 5, and 29 add a time window. Another length
  // leaves the values empty, but the rule still counts.
  switch (Char_Count(code)) {
    case 14:
      e.value_1 = Mid_Chars(code, 1, 4);
      e.value_2 = Mid_Chars(code, 6, 4);
      e.value_3 = Mid_Chars(code, 11, 4);
      break;
    case 17:
    case 29:
      e.value_1 = Mid_Chars(code, 1, 5);
      e.value_2 = Mid_Chars(code, 7, 5);
      e.value_3 = Mid_Chars(code, 13, 5);
      if (Char_Count(code) == 29) {
        e.has_window = true;
        // Hours and minutes are joined without their separator, so "01.00,02.00,03.00,22:00-06:00"
        // gives a window from 2200 to 600.
        e.window_start = Val_Number(Mid_Chars(code, 19, 2) + Mid_Chars(code, 22, 2));
        e.window_end = Val_Number(Mid_Chars(code, 25, 2) + Mid_Chars(code, 28, 2));
      }
      break;
    default:
      break;
  }
  return e;
}

std::string SpecialRateEntry::Text() const { return key + ">" + Value_Text(); }

std::string SpecialRateEntry::Value_Text() const {
  return (dial_code.empty() ? std::string("-") : dial_code) + "|" + rate_type + "|" + rate_code;
}

// Both ends of the window belong to it. A window from 2200 to 600 holds at 2330 and at 530 but not
// at 1200. Without a known end time only rules that have no window hold.
bool SpecialRateEntry::Holds_At(std::optional<int> end_hhmm) const {
  if (!has_window) return true;
  if (!end_hhmm) return false;
  const double t = *end_hhmm;
  if (window_start <= window_end) return window_start <= t && t <= window_end;
  return t >= window_start || t <= window_end;  // a night window across midnight
}

const std::string& SpecialRateEntry::Mode() const {
  // Mode returns a reference, so the fixed text must outlive the call. A rule with a window
  // reports this mode whatever its rate type says.
  static const std::string kPeriodMode = "4";
  return has_window ? kPeriodMode : rate_type;
}

// Replaces the trunk rules and rebuilds their index, port first and dial code second. Empty or
// unreadable texts stay in trunk_texts_ but get no entry, so indexed positions count entries, not
// texts. Rule pointers handed out earlier must not be used after this.
void SpecialRateLists::Assign_Trunk_Rules(std::vector<std::string> rules) {
  trunk_texts_ = std::move(rules);
  trunk_entries_.clear();
  trunk_index_.clear();
  for (const std::string& text : trunk_texts_) {
    if (text.empty()) continue;
    auto e = SpecialRateEntry::Read(text);
    if (!e) continue;
    // The position is taken before the entry is appended, so it is the index the entry is about to
    // get. Positions in each list therefore ascend, which Last_Holding relies on.
    trunk_index_[e->key][e->dial_code].push_back(static_cast<uint32_t>(trunk_entries_.size()));
    trunk_entries_.push_back(std::move(*e));
  }
}

void SpecialRateLists::Assign_Dial_Rules(std::vector<std::string> rules) {
  dial_texts_ = std::move(rules);
  dial_entries_.clear();
  dial_index_.clear();
  dial_key_lengths_.Clear();
  for (const std::string& text : dial_texts_) {
    if (text.empty()) continue;
    auto e = SpecialRateEntry::Read(text);
    if (!e) continue;
    // The byte length of each key is recorded so that Find_Dial_Rule can look up prefixes of the
    // dialled number.
    dial_key_lengths_.Add(e->key.size());
    dial_index_[e->key].push_back(static_cast<uint32_t>(dial_entries_.size()));
    dial_entries_.push_back(std::move(*e));
  }
}

// Walks the ascending positions from the back and stops at the first rule that holds, or once none
// later than above is left. With positions 2, 5 and 9 and above at 5, only 9 is tested; if it does
// not hold, 5 comes back unchanged.
long SpecialRateLists::Last_Holding(const std::vector<SpecialRateEntry>& entries, const Positions& at,
                                    std::optional<int> end_hhmm, long above) {
  for (auto it = at.rbegin(); it != at.rend() && static_cast<long>(*it) > above; ++it)
    if (entries[*it].Holds_At(end_hhmm)) return static_cast<long>(*it);
  return above;
}

// Both parts must match exactly. An empty dial code finds only rules written with "-" or nothing
// there, and a code without rules of its own does not fall back to those.
const SpecialRateEntry* SpecialRateLists::Find_Trunk_Rule(std::string_view port, std::string_view dial_code,
                                                          std::optional<int> end_hhmm) const {
  auto by_port = trunk_index_.find(port);
  if (by_port == trunk_index_.end()) return nullptr;
  auto by_code = by_port->second.find(dial_code);
  if (by_code == by_port->second.end()) return nullptr;
  long best = Last_Holding(trunk_entries_, by_code->second, end_hhmm, -1);
  return best < 0 ? nullptr : &trunk_entries_[static_cast<size_t>(best)];
}

const SpecialRateEntry* SpecialRateLists::Find_Dial_Rule(std::string_view dial_number,
                                                         std::optional<int> end_hhmm) const {
  // Every rule whose key begins the number competes; the latest in list
  // order wins, so each prefix only has to offer a rule later than the best.
  long best = -1;
  // List order decides, not prefix length: for 0215, a rule for "02" at position 4 beats one for
  // "021" at position 1, provided its window holds.
  dial_key_lengths_.For_Each_Prefix(dial_number, [&](std::string_view prefix) {
    if (auto it = dial_index_.find(prefix); it != dial_index_.end())
      best = Last_Holding(dial_entries_, it->second, end_hhmm, best);
  });
  return best < 0 ? nullptr : &dial_entries_[static_cast<size_t>(best)];
}

std::filesystem::path Trunk_Setting_File() { return App_File("Setting/TrunkSetting.ini"); }
std::filesystem::path Dial_Rate_File() { return App_File("Setting/DialRate.ini"); }

// The length of the key tells where hours and minutes stand: "0314083000" has 10 characters, so
// the four from index 4, "0830", give 830. Another length or a character that is not a digit among
// the four gives nothing, and rules with a window then cannot match.
std::optional<int> Call_End_Time_Of_Key(std::string_view end_key) {
  switch (end_key.size()) {
    case 8:   // MMDDhhmm
    case 10:  // MMDDhhmmss
      return Four_Digits(end_key.substr(4, 4));
    case 12:  // YYMMDDhhmmss
      return Four_Digits(end_key.substr(6, 4));
    case 14:  // YYYYMMDDhhmmss
      return Four_Digits(end_key.substr(8, 4));
    default:
      return std::nullopt;
  }
}

void Match_Trunk_Special_Rate(const SpecialRateLists& lists, std::string_view port, std::string_view dial_code,
                              std::optional<int> call_end_hhmm, SpecialRateMatch& match) {
  // Everything is cleared first, so a call without a matching rule does not keep the rate of the
  // call before it.
  match.str_Trunk_Special_Rate_Found.clear();
  match.str_Special_Rate_Mode.clear();
  match.str_Special_Rate_Parameter.clear();
  match.str_Special_Rate_Value_1.clear();
  match.str_Special_Rate_Value_2.clear();
  match.str_Special_Rate_Value_3.clear();
  if (const SpecialRateEntry* rule = lists.Find_Trunk_Rule(port, dial_code, call_end_hhmm)) {
    Fill(*rule, match);
    match.str_Trunk_Special_Rate_Found = "YES";
  }
}

void Match_Dial_Special_Rate(const SpecialRateLists& lists, std::string_view dial_number,
                             std::optional<int> call_end_hhmm, SpecialRateMatch& match) {
  // Only the dial mark is cleared. If no dial rule applies, the rate fields keep what
  // Match_Trunk_Special_Rate put there; if one does, it overwrites them while the trunk mark
  // stays. The trunk match has to run first, as it clears the shared fields.
  match.str_Dial_Special_Rate_Found.clear();
  if (!lists.SpecialRate_Rate_Enable_TGI) return;
  if (const SpecialRateEntry* rule = lists.Find_Dial_Rule(dial_number, call_end_hhmm)) {
    Fill(*rule, match);
    match.str_Dial_Special_Rate_Found = "YES";
  }
}

void Load_TrunkSetting(SpecialRateLists& lists) {
  std::vector<std::string> rules;
  const auto file = Trunk_Setting_File();
  auto lines = Read_List_Lines(file);
  if (lines) {
    std::vector<std::string> sections;
    // Section names are collected from the raw lines to keep file order. Taking all but the first
    // and last character turns "[5]" into "5".
    for (const std::string& line : *lines)
      if (!line.empty() && line.front() == '[') sections.push_back(Mid_Chars(line, 2, Char_Count(line) - 2));
    const IniSnapshot ini = IniSnapshot::Read(file);
    size_t read_sections = 0;
    size_t rules_left_out = 0;
    for (const std::string& section : sections) {
      if (section.empty()) break;  // an empty name ends the rules
      if (read_sections == kTrunkSettingSections) {
        Diag_Log(DiagEvent::Settings, file.string() + " holds more than " + std::to_string(kTrunkSettingSections) +
                                          " trunk sections; those from [" + section + "] on are not read");
        break;
      }
      ++read_sections;
      for (size_t k = 1; k <= kTrunkSettingKeys; ++k) {
        std::string value = Trim_Blanks(ini.Get(section, std::to_string(k), ""));
        // Gaps between the numbered keys are allowed; an empty one is skipped and the next is
        // still read.
        if (value.empty()) continue;
        // Once the list is full the loop runs on, only to count the rules left out for the log.
        if (rules.size() == kTrunkSettingRules)
          ++rules_left_out;
        else
          rules.push_back(section + ">" + value);
      }
    }
    if (rules_left_out > 0)
      Diag_Log(DiagEvent::Settings, file.string() + " holds more than " + std::to_string(kTrunkSettingRules) +
                                        " trunk rules; " + std::to_string(rules_left_out) + " are not read");
  }
  lists.Assign_Trunk_Rules(std::move(rules));
}

// Compares whole lines, case included, so a header with trailing text does not count. A file that
// cannot be read answers "NO".
std::string TrunkSetting_Section_Exists(std::string_view port) {
  const std::string header = "[" + std::string(port) + "]";
  if (auto lines = Read_List_Lines(Trunk_Setting_File()))
    for (const std::string& line : *lines)
      if (line == header) return "OK";
  return "NO";
}

bool TrunkSetting_Delete_Section(std::string_view port) {
  return TrunkSetting_Delete_Sections(std::vector<std::string>{std::string(port)});
}

bool TrunkSetting_Delete_Sections(const std::vector<std::string>& ports) {
  const auto file = Trunk_Setting_File();
  if (ports.empty() || !List_File_Exists(file)) return true;
  // The lock is taken before reading and kept until the file is replaced, so another writer that
  // honours it cannot change the file in between.
  FileLock lock(file, FileLock::Mode::Exclusive);
  auto text = Read_File(file);
  if (!lock.held() || !text) {
    Diag_Log(DiagEvent::Settings, "cannot rewrite " + file.string());
    return false;
  }
  // Every other line keeps its bytes.
  std::string out = *text;
  // Each pass works on the result of the one before, so the file is replaced once however many
  // ports are given.
  for (const std::string& port : ports) out = TrunkSetting_With_Section(out, port, {});
  // If none of the ports changed the text, nothing is written and the call still succeeds.
  if (out == *text || Replace_File(file, out)) return true;
  Diag_Log(DiagEvent::Settings, "cannot rewrite " + file.string());
  return false;
}

void Load_Dial_Rate_File(SpecialRateLists& lists) {
  const auto file = Dial_Rate_File();
  std::vector<std::string> rules;
  // Without a file, dial rates are switched off, the proposal gets its default and old rules are
  // dropped; no file is created.
  if (!List_File_Exists(file)) {
    lists.SpecialRate_Rate_Enable_TGI = false;
    lists.strSpecialRate_Rate_Last_TGI_Setting = std::string(kDefaultDialRateProposal);
    lists.Assign_Dial_Rules({});
    return;
  }
  const std::string enable = Trim_Blanks(Read_Ini_String(file, "Enable", "SpecialRate_Rate_Enable_TGI", ""));
  // Only "1" switches dial rates on. The rules are loaded either way, and Match_Dial_Special_Rate
  // tests the switch for each call.
  lists.SpecialRate_Rate_Enable_TGI = enable == "1";
  if (enable.empty()) Write_Ini_String("Enable", "SpecialRate_Rate_Enable_TGI", "0", file);
  std::string proposal = Trim_Blanks(Read_Ini_String(file, "Enable", "strSpecialRate_Rate_Last_TGI_Setting", ""));
  if (proposal.empty()) {
    proposal = std::string(kDefaultDialRateProposal);
    Write_Ini_String("Enable", "strSpecialRate_Rate_Last_TGI_Setting", proposal, file);
  }
  lists.strSpecialRate_Rate_Last_TGI_Setting = proposal;

  for (std::string& rule : Read_Dial_Rate_Entries()) Put_In_Slots(rules, kDialRateSlots, std::move(rule));
  lists.Assign_Dial_Rules(std::move(rules));
}

std::vector<std::string> Read_Dial_Rate_Entries() {
  std::vector<std::string> rules;
  if (auto lines = Read_List_Lines(Dial_Rate_File())) {
    bool in_data = false;
    for (const std::string& line : *lines) {
      if (line.empty()) continue;
      if (!in_data) {
        // Lines up to the [DATA] header, matched in any letter case, are skipped. After it every
        // line that is not empty becomes a rule, even one that looks like a section header.
        in_data = Upper_Ascii(line) == "[DATA]";
        continue;
      }
      rules.push_back(Without_Blanks(line));
    }
  }
  return rules;
}

bool Write_Dial_Rate_File(bool enabled, std::string_view proposal, const std::vector<std::string>& rules) {
  // The proposal goes into the file as it stands, so a line break in it would start a new line
  // that could be read as a key or a section.
  if (Has_Line_Break(proposal)) {
    Diag_Log(DiagEvent::Settings, "not written, the rate code holds a line break: " + Dial_Rate_File().string());
    return false;
  }
  std::string head = "[Enable]\r\nSpecialRate_Rate_Enable_TGI=";
  head += enabled ? "1" : "0";
  head += "\r\nstrSpecialRate_Rate_Last_TGI_Setting=";
  head += proposal;
  // [DATA] has to come last, because Read_Dial_Rate_Entries takes everything after it as rules.
  head += "\r\n[DATA]\r\n";
  return Write_List_File(Dial_Rate_File(), rules, head);
}

// Accepts the 17-character layout only with commas at positions 6 and 12, as in
// "01.00,02.00,03.00". The values between the commas are not checked.
bool Is_Per_Call_Minute_Code(std::string_view code) {
  return Char_Count(code) == 17 && Mid_Chars(code, 6, 1) == "," && Mid_Chars(code, 12, 1) == ",";
}

}  // namespace ovira
