/*
 * Stores administrator passwords and level accounts, keeping typed words only as hashes.
 * Save_User_Password writes one setting at once, whereas UserAccountEditor collects changes in its
 * own copy of the table until Save writes them all. scopes_ and shown_ run in parallel: the same
 * index gives a scope's stored path and its displayed name.
 */
#include "main/users/user_accounts.h"

#include <algorithm>

#include "platform/diag_log.h"
#include "platform/ini_file.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

// Users run from 1 to kUserLevels. The password is trimmed as Log_On_Ok trims what it checks; one
// that is blank is refused without a log line.
bool Save_User_Password(int user, std::string_view typed) {
  if (user < 1 || user > kUserLevels) return false;
  const std::string clear = Trim_Blanks(typed);
  if (clear.empty()) return false;
  const auto* row = Log_On_Group().Find("Systems", "User" + std::to_string(user) + "_Password");
  const auto hashed = Hash_Password(clear);
  if (!row || !hashed || !Save_Setting(*row, *hashed)) {
    Diag_Log(DiagEvent::Settings, "password of User" + std::to_string(user) + " not saved");
    return false;
  }
  Diag_Log(DiagEvent::Settings, "password of User" + std::to_string(user) + " changed");
  return true;
}

UserAccountEditor::UserAccountEditor(const UserLevelTableData& table, std::vector<std::string> departments,
                                     std::vector<std::string> shown)
    : table_(table) {
  scopes_.emplace_back(kWholeExchangeScope);
  shown_.emplace_back(kWholeExchangeScope);
  for (size_t i = 0; i < departments.size(); ++i) {
    std::string d = Trim_Blanks(departments[i]);
    // A skipped department adds to neither list, so both stay in step while i still pairs each
    // path with its own name.
    if (d.empty() || std::find(scopes_.begin(), scopes_.end(), d) != scopes_.end()) continue;
    std::string name = i < shown.size() ? Trim_Blanks(shown[i]) : std::string();
    // d must be copied here before the next line moves it away.
    shown_.push_back(name.empty() ? d : std::move(name));
    scopes_.push_back(std::move(d));
  }
}

std::string UserAccountEditor::Shown_Scope(std::string_view scope) const {
  const std::string trimmed = Trim_Blanks(scope);
  const auto it = std::find(scopes_.begin(), scopes_.end(), trimmed);
  // A scope missing from the list, such as a department since removed, is shown as stored.
  return it == scopes_.end() ? std::string(scope) : shown_[static_cast<size_t>(it - scopes_.begin())];
}

std::string_view UserAccountEditor::Shown_Word(int level, int entry) const {
  return table_.at(level, entry).user.empty() ? kWordNotSet : kWordSet;
}

bool UserAccountEditor::Set_Word(int level, int entry, std::string_view typed) {
  // Trimmed as the log-on box trims what it checks: a word kept with its
  // outer blanks could never log on.
  const std::string word = Trim_Blanks(typed);
  // "|" separates hash and scope in the saved line.
  if (word.empty() || word.find_first_of("|\r\n") != std::string::npos) return false;
  const auto hashed = Hash_Password(word);
  if (!hashed) return false;
  UserLevelEntry& e = table_.at(level, entry);
  e.user = *hashed;
  if (e.scope.empty()) e.scope = std::string(kWholeExchangeScope);
  return true;
}

// The scope is kept in the editor, but Save skips an entry without a word.
void UserAccountEditor::Clear_Word(int level, int entry) { table_.at(level, entry).user.clear(); }

bool UserAccountEditor::Set_Scope(int level, int entry, std::string_view scope) {
  const std::string trimmed = Trim_Blanks(scope);
  if (std::find(scopes_.begin(), scopes_.end(), trimmed) == scopes_.end()) return false;
  table_.at(level, entry).scope = trimmed;
  return true;
}

// Entries with a word are renumbered without gaps: words in entries 2 and 5 are saved as 1 and 2.
// Every level's section is listed for replacement, so a level that lost its last word leaves no
// old lines behind.
bool UserAccountEditor::Save(UserLevelTableData& live) const {
  std::vector<std::string> drop;
  std::vector<IniEntry> entries;
  UserLevelTableData saved;
  for (int level = 1; level <= kUserLevels; ++level) {
    drop.push_back("Level" + std::to_string(level));
    int key = 0;
    for (int entry = 1; entry <= kEntriesPerLevel; ++entry) {
      const UserLevelEntry& e = table_.at(level, entry);
      if (e.user.empty()) continue;
      const std::string scope = e.scope.empty() ? std::string(kWholeExchangeScope) : Trim_Blanks(e.scope);
      ++key;
      entries.push_back({drop.back(), std::to_string(key), e.user + "|" + scope});
      saved.at(level, key) = {e.user, scope};
    }
  }
  if (!Ini_Replace_Sections(Configuration_Ini(), drop, entries)) {
    Diag_Log(DiagEvent::Settings, "user accounts not saved");
    return false;
  }
  // Assigned only after the file was written, so a failed save leaves the program's table
  // unchanged; saved carries the same new numbers as the file.
  live = saved;
  Diag_Log(DiagEvent::Settings, "user accounts saved, " + std::to_string(entries.size()) + " entries");
  return true;
}

}  // namespace ovira
