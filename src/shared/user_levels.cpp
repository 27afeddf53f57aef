#include "shared/user_levels.h"

#include <optional>
#include <vector>

#include "platform/ini_file.h"
#include "shared/install_defaults.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::string Level_Section(int level) { return "Level" + std::to_string(level); }
std::string Password_Key(int user) { return "User" + std::to_string(user) + "_Password"; }

// The stored value split at its first "|": the user, and the rest from the
// "|" on (empty when there is no "|").
struct SplitValue {
  std::string user;
  std::string rest;
};
SplitValue Split_Value(const std::string& value) {
  const size_t bar = value.find('|');
  if (bar == std::string::npos) return {value, ""};
  return {value.substr(0, bar), value.substr(bar)};
}

// A log-on entry's key, [Level<level>] "<entry>": the word in its stored
// form, then "|" and the scope. Entries are read as a list of a section.
SettingKey Level_Entry_Row(int level, int entry) {
  SettingKey row;
  row.section = Level_Section(level);
  row.key = std::to_string(entry);
  row.fill = Fill::Never;
  return row;
}

std::string Scope_Of(const std::string& rest) {
  // No "|", or "|" last: the whole exchange.
  return rest.size() <= 1 ? std::string(kWholeExchangeScope) : rest.substr(1);
}

}  // namespace

void Clear_User_Level_Table(UserLevelTableData& table) {
  for (auto& level : table.levels)
    for (auto& e : level) e = {};
}

void Load_User_Level_Table(UserLevelTableData& table, ClearSecrets clear) {
  Clear_User_Level_Table(table);
  const auto cfg = Configuration_Ini();
  std::vector<SettingKey> converted;
  std::vector<std::string> converted_texts;
  for (int level = 1; level <= kUserLevels; ++level) {
    const std::string section = Level_Section(level);
    // One read of the section; only the keys "1".."99" count, the first
    // occurrence of a key as a single-key read would give it.
    std::array<std::optional<std::string>, kEntriesPerLevel + 1> values;
    for (const auto& [key, value] : Ini_Section(cfg, section)) {
      if (!Is_All_Digits(key) || key.size() > 2 || key[0] == '0') continue;
      const int entry = std::stoi(key);
      if (!values[entry]) values[entry] = value;
    }
    for (int entry = 1; entry <= kEntriesPerLevel; ++entry) {
      const std::string value = Trim_Blanks(values[entry].value_or(""));
      if (value.empty()) continue;
      SplitValue split = Split_Value(value);
      if (split.user.empty()) continue;  // "|" first: an entry no word can find
      if (clear == ClearSecrets::Convert && !Is_Hashed(split.user)) {
        if (auto hashed = Hash_Password(split.user)) {
          split.user = *hashed;
          converted.push_back(Level_Entry_Row(level, entry));
          converted_texts.push_back(split.user + split.rest);
        }
      }
      UserLevelEntry& e = table.at(level, entry);
      e.user = split.user;
      e.scope = Scope_Of(split.rest);
    }
  }
  // Every converted entry in one write.
  std::vector<const SettingKey*> rows;
  for (const SettingKey& row : converted) rows.push_back(&row);
  if (!rows.empty()) Save_Setting_Texts(cfg, rows, converted_texts);
}

bool Find_Log_On_User(UserLevelTableData& table, std::string_view word, LogOnState& state) {
  std::vector<std::string> users;
  users.reserve(kUserLevels * kEntriesPerLevel);
  for (const auto& level : table.levels)
    for (const auto& e : level) users.push_back(e.user);
  const int found = Find_Password(users, word);
  if (found < 0) return false;
  const int level = found / kEntriesPerLevel + 1;
  const int entry = found % kEntriesPerLevel + 1;
  UserLevelEntry& e = table.at(level, entry);
  if (e.scope.empty()) e.scope = kWholeExchangeScope;
  // A word under an older hash is hashed again now that it is known.
  if (Needs_New_Hash(e.user)) {
    if (auto hashed = Hash_Password(word)) {
      const SettingKey row = Level_Entry_Row(level, entry);
      if (Save_Setting_Texts(Configuration_Ini(), {&row}, {*hashed + "|" + e.scope})) e.user = *hashed;
    }
  }
  state.str_Log_On_Level = std::to_string(level);
  state.str_Log_On_User = std::string(word);
  state.str_Log_On_Scope = e.scope;
  return true;
}

const SettingsGroup<UserLevelSettings>& Log_On_Group() {
  using U = UserLevelSettings;
  static const SettingsGroup<U> group = [] {
    SettingsGroup<U> g{"log-on", {}};
    constexpr const char* kSwitch = "str_Level_Login_Action_Status";
    // The switch is empty only on a new installation: log-on by levels is
    // then put in force and the first log-on values are written, each only
    // into a key that is still empty. A password already there is never
    // replaced by a default; one still in the clear is hashed.
    g.rows.push_back(Row<U>("Systems", kSwitch, "1", Whole_Rule(0, 1, OutOfRange::Keep),
                            Bind(&U::str_Level_Login_Action_Status)));
    for (int n = 1; n <= kUserLevels; ++n) {
      // Without an installation default the key is written empty, and an
      // empty password never matches.
      g.rows.push_back(Row<U>("Systems", Password_Key(n), "", Hashed_Rule(), {})
                           .Filled(Fill::BlockEmpty, kSwitch, "Systems")
                           .Default_From([n](const IniSnapshot&) { return Installation_Default(Password_Key(n)); }));
    }
    g.rows.push_back(
        Row<U>(Level_Section(1), "1", "", Text_Rule(),
               Bind<U>(
                   [](U& u, const std::string& t) {
                     const SplitValue split = Split_Value(t);
                     u.UserLevelTable.at(1, 1) = {split.user, split.user.empty() ? "" : Scope_Of(split.rest)};
                   },
                   [](const U& u) {
                     const UserLevelEntry& e = u.UserLevelTable.at(1, 1);
                     return e.user.empty() ? std::string() : e.user + "|" + e.scope;
                   }))
            .Filled(Fill::BlockEmpty, kSwitch, "Systems")
            .Default_From([](const IniSnapshot&) {
              const std::string word = Installation_Default("Level1_Word");
              if (word.empty()) return std::string();
              auto hashed = Hash_Password(word);
              return hashed ? *hashed + "|" + std::string(kWholeExchangeScope) : std::string();
            }));
    return g;
  }();
  return group;
}

void Load_Log_On_Settings(UserLevelSettings& s) { Load_Settings_Group(Log_On_Group(), s); }

std::vector<std::string> Stored_User_Passwords() {
  const IniSnapshot file = Read_Settings_File(Configuration_Ini()).value_or(IniSnapshot{});
  std::vector<std::string> stored;
  for (int n = 1; n <= kUserLevels; ++n) stored.push_back(Trim_Blanks(file.Get("Systems", Password_Key(n), "")));
  return stored;
}

int Find_User_Password(std::string_view typed, StoredHash renew) {
  const std::vector<std::string> stored = Stored_User_Passwords();
  const int user = Find_Password(stored, typed) + 1;
  if (user > 0 && renew == StoredHash::Renew && Needs_New_Hash(stored[static_cast<size_t>(user - 1)])) {
    const auto* row = Log_On_Group().Find("Systems", Password_Key(user));
    if (auto hashed = Hash_Password(typed); row && hashed) Save_Setting(*row, *hashed);
  }
  return user;
}

}  // namespace ovira
