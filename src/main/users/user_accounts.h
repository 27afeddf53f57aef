#pragma once
// The password change and the user-account table, without their windows.
#include <string>
#include <string_view>
#include <vector>

#include "shared/user_levels.h"

namespace ovira {

// Writes [Systems] User<user>_Password as a hashed value. The typed text is
// trimmed (the log-on box trims what it checks); false, with nothing
// written, for a user outside 1..8, an empty text or a failed write.
bool Save_User_Password(int user, std::string_view typed);

// What a user-account entry shows of its word: never the word itself.
inline constexpr std::string_view kWordSet = "set";
inline constexpr std::string_view kWordNotSet = "not set";

// The account table being edited: a copy of the levels, words held only in
// their stored (hashed) form, saved whole.
class UserAccountEditor {
 public:
  // scopes: "[ PABX ]" then the department paths (Thai), the only scopes
  // offered and the form stored. shown: the name to show for each
  // department, in the same order (the window's language); a missing or
  // empty one shows the path.
  UserAccountEditor(const UserLevelTableData& table, std::vector<std::string> departments,
                    std::vector<std::string> shown = {});

  const std::vector<std::string>& Scopes() const { return scopes_; }
  // The name shown for a scope: the shown name of an offered one, any other
  // text as it stands.
  std::string Shown_Scope(std::string_view scope) const;
  const UserLevelEntry& Entry(int level, int entry) const { return table_.at(level, entry); }
  std::string_view Shown_Word(int level, int entry) const;

  // A new word, trimmed as the log-on box trims it and hashed at once; false
  // for a text that is empty once trimmed or holds "|" or a line break,
  // which the stored form cannot hold.
  bool Set_Word(int level, int entry, std::string_view typed);
  void Clear_Word(int level, int entry);
  // False for a scope not offered.
  bool Set_Scope(int level, int entry, std::string_view scope);

  // Under the settings lock: Configuration.ini without [Level1]..[Level8],
  // then each level's non-empty entries as keys "1", "2", ... in table
  // order, value word + "|" + scope. On success the live table becomes the
  // saved one, renumbered as the file holds it.
  bool Save(UserLevelTableData& live) const;

 private:
  UserLevelTableData table_;
  std::vector<std::string> scopes_;
  std::vector<std::string> shown_;  // one for each of scopes_
};

}  // namespace ovira
