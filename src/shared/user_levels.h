#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/settings_table.h"

namespace ovira {

inline constexpr int kUserLevels = 8;
inline constexpr int kEntriesPerLevel = 99;
inline constexpr std::string_view kWholeExchangeScope = "[ PABX ]";

// One log-on entry. user holds the log-on word in its stored form (a hashed
// value; an older installation's clear word until it is converted); empty
// means the entry is free. scope is "[ PABX ]" or a department path.
struct UserLevelEntry {
  std::string user;
  std::string scope;
};

// Users of levels 1..8, 99 entries each, kept in [Level1]..[Level8] of
// Configuration.ini as keys "1".."99" with the value user + "|" + scope.
struct UserLevelTableData {
  std::array<std::array<UserLevelEntry, kEntriesPerLevel>, kUserLevels> levels;
  UserLevelEntry& at(int level, int entry) { return levels.at(level - 1).at(entry - 1); }
  const UserLevelEntry& at(int level, int entry) const { return levels.at(level - 1).at(entry - 1); }
};

struct UserLevelSettings {
  std::string str_Level_Login_Action_Status;  // number > 0: log-on by user levels is in force
  UserLevelTableData UserLevelTable;
};

// Set by a successful lookup.
struct LogOnState {
  std::string str_Log_On_Level;  // "1".."8"
  std::string str_Log_On_User;   // the word that was typed
  std::string str_Log_On_Scope;
  std::string str_Maintenance_Word;  // the word the log-on box last carried out, without its numbers
  // Why that word did not wholly do its work (a deletion that failed); empty
  // when it did. Shown in place of the word's confirmation.
  std::string str_Maintenance_Failure;
  bool bSummary_Auto = false;        // switched by a maintenance word; never saved
};

// How a loader treats a log-on word or password still stored in the clear.
enum class ClearSecrets { Convert, Keep };

void Clear_User_Level_Table(UserLevelTableData& table);

// Fills the table from [Level1]..[Level8]. With Convert, an entry whose word
// is stored in the clear is written back with the word hashed, the rest of
// the value unchanged; empty keys get nothing.
void Load_User_Level_Table(UserLevelTableData& table, ClearSecrets clear = ClearSecrets::Convert);

// The first entry (level 1..8, then entry 1..99) whose word is exactly this
// one; sets the log-on state. An entry with an empty scope gets "[ PABX ]".
// A matched word stored under an older hash is written back in the current
// form.
bool Find_Log_On_User(UserLevelTableData& table, std::string_view word, LogOnState& state);

// [Systems] str_Level_Login_Action_Status, User1_Password..User8_Password
// (hashed values) and the first level-1 entry, one block behind the switch
// whose rows are filled only where they are empty.
const SettingsGroup<UserLevelSettings>& Log_On_Group();

// Loads str_Level_Login_Action_Status. On a new installation (the switch is
// empty) it becomes "1", and the first log-on values are written from the
// installation defaults, each only into a key that is still empty: the eight
// user passwords and the first level-1 word with scope "[ PABX ]", all as
// hashed values. A password stored in the clear is converted to its hash.
void Load_Log_On_Settings(UserLevelSettings& s);

// Whether a lookup that matches a word stored under an older hash writes it
// back in the current form (the main program) or only reads (the web server).
enum class StoredHash { Keep, Renew };

// [Systems] User1_Password..User8_Password as stored, trimmed.
std::vector<std::string> Stored_User_Passwords();

// The user (1..8) whose [Systems] User<n>_Password the typed text matches,
// in order 1 to 8, or 0.
int Find_User_Password(std::string_view typed, StoredHash renew = StoredHash::Keep);

}  // namespace ovira
