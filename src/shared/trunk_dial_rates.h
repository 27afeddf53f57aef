#pragma once
// Special rates: rules per trunk port and dial code (TrunkSetting.ini) and
// rules per dialled-number prefix (DialRate.ini), their loaders, and the two
// matchers that fill one shared result for the call being looked up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/list_slots.h"

namespace ovira {

inline constexpr size_t kDialRateSlots = 30000;
inline constexpr size_t kTrunkSettingKeys = 100;  // keys "1".."100" of a trunk's section
// What the trunk rules hold at most: sections past the first 1,000 and rules
// past the first 10,000 are not read (and logged once per load).
inline constexpr size_t kTrunkSettingSections = 1000;
inline constexpr size_t kTrunkSettingRules = 10000;
inline constexpr std::string_view kDefaultDialRateProposal = "00150,10070,10070";

// One rule, read from its text: key ">" dial code "|" rate type "|" rate code.
struct SpecialRateEntry {
  std::string key;        // trunk port, or dialled-number prefix
  std::string dial_code;  // "-" in the text reads as the empty dial code
  std::string rate_type;  // "0".."5" as written
  std::string rate_code;  // SpecialRateParameter: the rest of the text
  std::string value_1, value_2, value_3;
  // A 29-character rate code carries a time window (hhmm numbers).
  bool has_window = false;
  double window_start = 0;
  double window_end = 0;

  // nullopt for a text without ">" or without both "|".
  static std::optional<SpecialRateEntry> Read(std::string_view text);
  // The text Read takes back: key ">" dial code ("-" when empty) "|" rate
  // type "|" rate code. A key holding ">" or a dial code or rate type holding
  // "|" cannot be read back; the windows never build one.
  std::string Text() const;
  // The same without the key and its ">": a value of TrunkSetting.ini.
  std::string Value_Text() const;
  bool operator==(const SpecialRateEntry&) const = default;
  // Whether the rule applies to a call that ended at `end_hhmm` (hour * 100 +
  // minute). A window whose start is later than its end runs across
  // midnight; a windowed rule never applies when the end time is unknown.
  bool Holds_At(std::optional<int> end_hhmm) const;
  // The rate type the call gets: "4" for a windowed rule, else as written.
  const std::string& Mode() const;
};

// The one result that both matchers fill.
struct SpecialRateMatch {
  std::string str_Special_Rate_Mode;
  std::string str_Special_Rate_Parameter;
  std::string str_Special_Rate_Value_1;
  std::string str_Special_Rate_Value_2;
  std::string str_Special_Rate_Value_3;
  std::string str_Trunk_Special_Rate_Found;  // "YES" or ""
  std::string str_Dial_Special_Rate_Found;   // "YES" or ""
  bool operator==(const SpecialRateMatch&) const = default;
};

class SpecialRateLists {
 public:
  // The dial-number rules apply only while this is on.
  bool SpecialRate_Rate_Enable_TGI = false;
  // The rate code the dial-number window proposes for a new rule.
  std::string strSpecialRate_Rate_Last_TGI_Setting{kDefaultDialRateProposal};

  // Whole rule texts in list order; empty texts are free slot_list and rules
  // that cannot be read are passed over.
  void Assign_Trunk_Rules(std::vector<std::string> rules);
  void Assign_Dial_Rules(std::vector<std::string> rules);
  const std::vector<std::string>& str_Trunk_Setting_List() const { return trunk_texts_; }
  const std::vector<std::string>& str_Dial_Rate_List() const { return dial_texts_; }

  // The last rule in list order that matches, or nullptr.
  const SpecialRateEntry* Find_Trunk_Rule(std::string_view port, std::string_view dial_code,
                                          std::optional<int> end_hhmm) const;
  const SpecialRateEntry* Find_Dial_Rule(std::string_view dial_number, std::optional<int> end_hhmm) const;

 private:
  using Positions = std::vector<uint32_t>;  // indexes into the entries, ascending
  // The last of the positions above `above` whose rule holds, or `above`.
  static long Last_Holding(const std::vector<SpecialRateEntry>& entries, const Positions& at,
                           std::optional<int> end_hhmm, long above);

  std::vector<std::string> trunk_texts_, dial_texts_;
  std::vector<SpecialRateEntry> trunk_entries_, dial_entries_;  // readable rules in list order
  TextMap<TextMap<Positions>> trunk_index_;                     // port -> dial code -> rules
  TextMap<Positions> dial_index_;                                // prefix -> rules
  KeyLengths dial_key_lengths_;
};

std::filesystem::path Trunk_Setting_File();
std::filesystem::path Dial_Rate_File();

// The hour and minute at which the call ended, as hour * 100 + minute, from
// the end key the parser cut: MMDDhhmm, MMDDhhmmss, YYMMDDhhmmss or
// YYYYMMDDhhmmss. nullopt for any other key, an empty one included.
std::optional<int> Call_End_Time_Of_Key(std::string_view end_key);

// Empties the trunk result and the five values, then takes the last rule of
// the port whose dial code equals the call's (a rule's "-" matches only an
// empty dial code).
void Match_Trunk_Special_Rate(const SpecialRateLists& lists, std::string_view port, std::string_view dial_code,
                              std::optional<int> call_end_hhmm, SpecialRateMatch& match);
// Empties the dial result; while the dial-number rules are on, the last rule
// whose key begins the number replaces the result. Without a matching rule
// the values (a trunk match among them) stay as they were.
void Match_Dial_Special_Rate(const SpecialRateLists& lists, std::string_view dial_number,
                             std::optional<int> call_end_hhmm, SpecialRateMatch& match);

// Reads TrunkSetting.ini into the trunk rules, in file order, up to the
// caps above.
void Load_TrunkSetting(SpecialRateLists& lists);
// "OK" when TrunkSetting.ini holds the section of the port, else "NO".
std::string TrunkSetting_Section_Exists(std::string_view port);
// Removes the port's section (every section of that name); every other line
// keeps its bytes and the file is rewritten whole in one step. False when it
// could not be rewritten.
bool TrunkSetting_Delete_Section(std::string_view port);
// The same for several ports in one rewrite.
bool TrunkSetting_Delete_Sections(const std::vector<std::string>& ports);

void Load_Dial_Rate_File(SpecialRateLists& lists);
// Every rule line of DialRate.ini as the loader takes it, without the limit.
std::vector<std::string> Read_Dial_Rate_Entries();
// Rewrites DialRate.ini whole: "[Enable]", the switch and the rate code for
// new rules, "[DATA]", then one rule a line, CR LF line ends. False when it
// could not be written (logged).
bool Write_Dial_Rate_File(bool enabled, std::string_view proposal, const std::vector<std::string>& rules);

// The rate code of a per-call or per-minute rule of the dial-rate window:
// 17 characters with "," at the 6th and the 12th.
bool Is_Per_Call_Minute_Code(std::string_view code);

}  // namespace ovira
