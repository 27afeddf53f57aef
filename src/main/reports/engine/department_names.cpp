/*
 * Builds a table from Thai department paths to English ones and answers which name to show for a
 * path. Both ways of filling it, from rows in memory or from the directory database, go through
 * Add, so one trimming rule and one first-pair-wins rule hold for either. The map serves look-ups,
 * while the list beside it keeps the pairs in their order of arrival.
 */
#include "main/reports/engine/department_names.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "main/intake/extension_lookup.h"
#include "shared/department_path.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Is_Department_Type(std::string_view type) {
  const std::string t = Upper_Ascii(Trim_Blanks(type));
  return t == "DEP" || t == "HOT";
}

std::string Root_Prefix() { return std::string(kDirectoryRootPath) + "\\"; }

}  // namespace

DepartmentNames::DepartmentNames(const std::vector<ExtensionRow>& rows, std::string_view language)
    : english_(language != "Thai") {
  for (const ExtensionRow& row : rows) {
    // The column constants count from 1 and the row's elements from 0, hence the - 1 here and
    // below.
    if (!Is_Department_Type(row[static_cast<std::size_t>(kExtColType - 1)])) continue;
    Add(row[static_cast<std::size_t>(kExtColInnerFullPathThai - 1)],
        row[static_cast<std::size_t>(kExtColInnerFullPathEng - 1)]);
  }
}

DepartmentNames DepartmentNames::Read(SQLite::Database& directory, std::string_view language) {
  DepartmentNames out;
  out.english_ = language != "Thai";
  SQLite::Statement q(directory,
                      "SELECT \"Type\", \"InnerFullPathThai\", \"InnerFullPathEng\" FROM \"DataExtension\" "
                      "WHERE upper(trim(\"Type\")) IN (?1, ?2) ORDER BY rowid");
  q.bind(1, "DEP");
  q.bind(2, "HOT");
  while (q.executeStep()) {
    const auto text = [&q](int c) { return q.isColumnNull(c) ? std::string() : q.getColumn(c).getString(); };
    out.Add(text(1), text(2));
  }
  return out;
}

void DepartmentNames::Add(std::string_view thai, std::string_view english) {
  std::string t = Trim_Blanks(thai);
  std::string e = Trim_Blanks(english);
  // A pair refused here enters neither container, which keeps the map and the list holding the
  // same pairs.
  if (t.empty() || e.empty() || by_thai_.contains(t)) return;
  // The map gets copies because the next line moves both strings away.
  by_thai_.emplace(t, e);
  pairs_.emplace_back(std::move(t), std::move(e));
}

std::string DepartmentNames::Shown(std::string_view path) const {
  if (!english_) return std::string(path);
  const std::string p = Trim_Blanks(path);
  if (const auto it = by_thai_.find(p); it != by_thai_.end()) return it->second;
  // A path below the root given without it keeps that form.
  const std::string root = Root_Prefix();
  // Such a path already had its full form looked up above, so putting the root in front again
  // would name nothing new.
  if (p.empty() || p == kDirectoryRootPath || p.starts_with(root)) return std::string(path);
  if (const auto it = by_thai_.find(root + p); it != by_thai_.end())
    return it->second.starts_with(root) ? it->second.substr(root.size()) : it->second;
  return std::string(path);
}

}  // namespace ovira
