#pragma once
// The name a department is shown by. Departments are matched by their Thai
// paths everywhere (what a call's DepThai, a schedule's items and the
// criteria carry); the language only chooses the name shown: an English
// edition names a department by the English path of the directory's row
// with that Thai path, where the row has one, and by the path it was given
// otherwise (a department only calls still hold keeps the name its calls
// carry). A Thai edition shows the Thai path. The windows, the exports and
// prints made from their lists, the mails and the web pages all name
// departments through this one table.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/call/directory_rows.h"

namespace SQLite {
class Database;
}

namespace ovira {

class DepartmentNames {
 public:
  // Shows every path as it is given.
  DepartmentNames() = default;
  // The department rows (Dep and Hot) among `rows`, for an edition of
  // `language`; the other rows are passed over.
  DepartmentNames(const std::vector<ExtensionRow>& rows, std::string_view language);
  // The department rows of the directory database; throws what the
  // database throws.
  static DepartmentNames Read(SQLite::Database& directory, std::string_view language);

  // A department's Thai path and its English one (blank: none); the first
  // pair given for a Thai path names it.
  void Add(std::string_view thai, std::string_view english);

  // Whether the names are English ones.
  bool English() const { return english_; }

  // The name of department path `path` (matched trimmed): its English path
  // in an English edition where the directory has one, else `path` as given. A
  // path given without the root's "[ PABX ]\" in front (as the web forms
  // carry one) is named without it too.
  std::string Shown(std::string_view path) const;

  // Each Thai path with its English one, in the order given.
  const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

 private:
  bool english_ = false;
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, std::string, std::less<>> by_thai_;
};

}  // namespace ovira
