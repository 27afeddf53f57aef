/*
 * Answers the web pages' questions about departments and extensions from the directory database.
 * Read_Web_Directory turns the table into trimmed rows, and the scope helpers filter and sort
 * those into selection lists. Get_Department_Tree checks a choice against the session's own scope
 * and records the outcome in report_scope, from which Report_List_For_Session later builds its
 * list. WebExtensionNames keeps a copy of the names in memory, so its lookups do not open the file
 * and show the directory as it was at the last load.
 */
#include "webserver/web_directory.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <exception>
#include <map>
#include <memory>

#include "main/reports/engine/summary_department_rows.h"
#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "platform/diag_log.h"
#include "shared/sorted_list.h"
#include "shared/text.h"
#include "shared/user_levels.h"

namespace ovira {

namespace {

constexpr std::string_view kAllDepartments = "ALL DEPARTMENT";

// Null is tested first so that it reads as an empty text like a blank column, and callers need
// only one emptiness test.
std::string Column_Text(const SQLite::Statement& q, int column) {
  return q.isColumnNull(column) ? std::string() : Trim_Blanks(q.getColumn(column).getString());
}

std::unique_ptr<SQLite::Database> Open_Directory_Read_Only() {
  return Open_Database(DataPhone_File(), DbAccess::ReadOnly);
}

}  // namespace

std::vector<WebDirectoryRow> Read_Web_Directory() {
  std::vector<WebDirectoryRow> rows;
  try {
    // Declared before the statement, so the statement is destroyed first and the connection closes
    // after it.
    const auto db = Open_Directory_Read_Only();
    SQLite::Statement q(*db,
                        "SELECT \"Type\", \"ExtNumber\", \"NameThai\", \"NameEng\", \"InnerFullPathThai\" "
                        "FROM \"DataExtension\" ORDER BY rowid");
    while (q.executeStep()) {
      // The type is upper-cased here, which lets the code below compare it with plain "DEP" and
      // "EXT".
      rows.push_back({Upper_Ascii(Column_Text(q, 0)), Column_Text(q, 1), Column_Text(q, 2), Column_Text(q, 3),
                      Column_Text(q, 4)});
    }
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Web, std::string("cannot read the directory for the web pages: ") + e.what());
  }
  return rows;
}

std::string Department_Full_Path(std::string_view choice) {
  if (choice == kWholeExchangeScope) return std::string(choice);
  return std::string(kWholeExchangeScope) + "\\" + std::string(choice);
}

DepartmentNames Web_Department_Names(std::string_view language) {
  // An empty name table leaves the labels as given, so Thai pages need no database read.
  if (language == "Thai") return {};  // the Thai paths themselves
  try {
    return DepartmentNames::Read(*Open_Directory_Read_Only(), language);
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Web, std::string("cannot read a department's English name: ") + e.what());
  }
  return {};
}

bool Path_Within_Scope(std::string_view path, std::string_view scope) {
  if (scope.empty()) return false;
  if (path == scope) return true;
  // The size test comes first and keeps the index inside the path. The separator test then tells a
  // child from a longer name: for the scope "[ PABX ]\[ Sales ]", the path "[ PABX ]\[ Sales ]\[
  // East ]" passes.
  return path.size() > scope.size() && path.starts_with(scope) && path[scope.size()] == '\\';
}

std::vector<std::string> Extensions_Of_Scope(const std::vector<WebDirectoryRow>& rows, std::string_view scope) {
  std::vector<std::string> list;
  if (scope.empty()) return list;
  for (const WebDirectoryRow& r : rows) {
    // The scope ends in "<", so the prefix alone picks direct extensions: "[ PABX ]\[ Sales ]\<"
    // matches "[ PABX ]\[ Sales ]\< 1001 >" but not "[ PABX ]\[ Sales ]\[ East ]\< 1002 >".
    if (r.Type != "EXT" || !r.InnerFullPathThai.starts_with(scope)) continue;
    list.push_back(r.NameThai.empty() ? r.ExtNumber : r.ExtNumber + " : " + r.NameThai);
  }
  Sort_List(list);
  return list;
}

namespace {

// The department paths a session may report on.
std::vector<std::string> Departments_Of_Scope(const std::vector<WebDirectoryRow>& rows, std::string_view scope) {
  std::vector<std::string> list;
  // The root is added by hand and skipped in the loop, so it appears once whether or not the
  // directory has a row for it.
  if (scope == kWholeExchangeScope) list.emplace_back(kWholeExchangeScope);
  for (const WebDirectoryRow& r : rows)
    if (r.Type == "DEP" && r.InnerFullPathThai != kWholeExchangeScope && Path_Within_Scope(r.InnerFullPathThai, scope))
      list.push_back(r.InnerFullPathThai);
  Sort_List(list);
  return list;
}

}  // namespace

bool Get_Department_Tree(WebSessions& sessions, std::string_view key, std::string_view choice,
                         std::vector<std::string>& List1) {
  // Cleared before the first check, so every return of false leaves the list empty.
  List1.clear();
  WebSession* session = sessions.Session(key);
  if (!session) return false;
  const std::vector<WebDirectoryRow> rows = Read_Web_Directory();
  // The own scope bounds what the session may choose; report_scope holds the present choice within
  // it.
  const std::string own_scope = sessions.Get_Session_Scope(key);
  const std::vector<std::string> departments = Departments_Of_Scope(rows, own_scope);

  // The calls without a department: a Billing item of the whole exchange.
  if (Is_No_Department_Label(choice)) {
    // Both conditions are needed: a session limited to a department, or one of another report
    // family, is refused with its report_scope unchanged.
    if (own_scope != kWholeExchangeScope || Upper_Ascii(session->family) != "BIL") return false;
    session->report_scope = std::string(kNoDepartmentScope);
    List1 = Extensions_Of_Scope(rows, session->report_scope);
    return true;
  }
  if (choice.starts_with("[")) {
    // Only a department the session's own list offers is taken: a path
    // outside the scope, or one written to look like a path ("..", extra
    // text after a name), reaches nothing.
    const std::string path = Department_Full_Path(choice);
    bool offered = false;
    for (const std::string& d : departments) offered = offered || d == path;
    if (!offered) return false;
    // The added "\<" limits the prefix match to extensions directly in this department, leaving
    // out those of its subdepartments.
    session->report_scope = path + "\\<";
    List1 = Extensions_Of_Scope(rows, session->report_scope);
    return true;
  }
  if (choice == kAllDepartments || own_scope == kWholeExchangeScope) session->report_scope.clear();
  List1 = departments;
  return true;
}

std::vector<std::string> Departments_For_Session(WebSessions& sessions, std::string_view key) {
  if (!sessions.Session(key)) return {};
  return Departments_Of_Scope(Read_Web_Directory(), sessions.Get_Session_Scope(key));
}

std::vector<std::string> Report_List_For_Session(WebSessions& sessions, std::string_view key) {
  const WebSession* session = sessions.Session(key);
  if (!session) return {};
  // An empty report_scope means that no department is chosen, so the list is of departments
  // instead of extensions.
  if (session->report_scope.empty()) return Departments_For_Session(sessions, key);
  return Extensions_Of_Scope(Read_Web_Directory(), session->report_scope);
}

void WebExtensionNames::Load_Extension_List_Web() { Load(Read_Web_Directory()); }

void WebExtensionNames::Load(const std::vector<WebDirectoryRow>& rows) {
  names_.clear();
  size_t n = 0;
  for (const WebDirectoryRow& r : rows) {
    if (r.Type != "EXT" || r.ExtNumber.empty()) continue;
    // The limit counts extension rows, repeated numbers included, so the table may end up with
    // fewer entries than the limit.
    if (++n > kMaxExtensions) break;
    // emplace leaves an existing entry alone, which is why the first row of a number wins.
    names_.emplace(r.ExtNumber, Names{r.NameThai, r.NameEng});
  }
}

const WebExtensionNames::Names* WebExtensionNames::Find(std::string_view extension) const {
  // The key must match the stored form exactly, blanks included: "1001" is looked up as "< 1001
  // >", while "< 1001 >" is used as it stands.
  const std::string key =
      extension.starts_with("<") ? std::string(extension) : "< " + std::string(extension) + " >";
  const auto it = names_.find(key);
  return it == names_.end() ? nullptr : &it->second;
}

std::string WebExtensionNames::Get_Extension_Name_Web(std::string_view extension) const {
  const Names* n = Find(extension);
  return n ? n->thai : std::string();
}

std::string WebExtensionNames::English_Extension_Name_Web(std::string_view extension) const {
  const Names* n = Find(extension);
  return n ? n->english : std::string();
}

std::string Do_Get_Name_In_Dep_Web(std::string_view extension_path) {
  const std::string path(extension_path);
  const auto db = Open_Directory_Read_Only();
  try {
    SQLite::Statement q(*db,
                        "SELECT \"NameEng\" FROM \"DataExtension\" WHERE upper(trim(\"Type\")) = 'EXT' "
                        "AND \"InnerFullPathThai\" = ? COLLATE NOCASE ORDER BY rowid LIMIT 1");
    q.bind(1, Trim_Blanks(path));
    // No matching row and a null name both give the bare path.
    if (!q.executeStep() || q.isColumnNull(0)) return path;
    std::string name;
    for (const char c : Trim_Blanks(q.getColumn(0).getString())) {
      // Keeps the label on one line: a tab between two words becomes a blank, and line breaks
      // vanish without a replacement.
      if (c == '\t') name += ' ';
      else if (c != '\r' && c != '\n') name += c;
    }
    // Tested after the clean-up, since a name of nothing but line breaks is empty only by now.
    return name.empty() ? path : path + " : " + name;
  } catch (const std::exception& e) {
    Diag_Log(DiagEvent::Web, std::string("cannot look up an extension's name: ") + e.what());
    return path;
  }
}

}  // namespace ovira
