#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/reports/engine/department_names.h"
#include "webserver/web_sessions.h"

namespace ovira {

// The web pages' view of the department and extension directory
// (DataExtension of <app>/Data/DataPhone.db). The main program writes that
// file while the server runs, so every lookup opens it read-only for itself
// and closes it before it returns; no connection outlives a request.
//
// Paths are the Thai paths (InnerFullPathThai): the root "[ PABX ]", each
// department "[ name ]" below it joined by "\", an extension's number
// "< 1001 >" last. The language of a page only chooses the names shown.

// One row as the pages read it: every text trimmed, a null read as "", the
// type upper-cased ("DEP", "EXT", ...).
struct WebDirectoryRow {
  std::string Type;
  std::string ExtNumber;
  std::string NameThai;
  std::string NameEng;
  std::string InnerFullPathThai;
};

// The report scope of the calls without a department: their Thai paths
// begin with the extension's own node.
inline constexpr std::string_view kNoDepartmentScope = "<";

// Every row of DataExtension in table order. A directory that cannot be
// opened or read gives the rows read so far and a line in the diagnostic log.
std::vector<WebDirectoryRow> Read_Web_Directory();

// The full path of a choice as the department page shows it: "[ PABX ]"
// stays, anything else gets "[ PABX ]\" in front.
std::string Department_Full_Path(std::string_view choice);
// True when a full path is the scope itself or lies below it ("[ PABX ]"
// holds every path). A text that merely begins like the scope
// ("[ PABX ]\[ Sales ]x") is not below it.
bool Path_Within_Scope(std::string_view path, std::string_view scope);

// The names the pages of `language` show departments by, from the
// directory's department rows: a label given whole or, as the department
// page shows it, without the leading "[ PABX ]\" is named likewise. Every
// label as given when the directory cannot be read. Names only: matching
// stays on the Thai path.
DepartmentNames Web_Department_Names(std::string_view language);

// The selection list of the extensions placed directly in a department,
// given by its report scope (the department path and "\<"): the number,
// " : " and the Thai name, or the number alone when the name is blank.
std::vector<std::string> Extensions_Of_Scope(const std::vector<WebDirectoryRow>& rows, std::string_view scope);

// Turns a session's department choice into the selection list of this
// request (List1) and the session's report scope:
// - a department path as the department page shows it ("[ Sales ]\[ East ]",
//   or "[ PABX ]"): when it is a department of the session's own scope, the
//   report scope becomes that path and "\<", and List1 the extensions placed
//   directly in it. A path outside the scope, or one the directory does not
//   hold, changes nothing, leaves List1 empty and gives false;
// - anything else: List1 becomes the department paths of the session's own
//   scope ("[ PABX ]" among them only for the whole exchange). The choice
//   "ALL DEPARTMENT" empties the report scope, so the report covers the
//   whole own scope; any other choice empties it only for a session whose
//   own scope is the whole exchange.
// List1 is sorted as a sorted list box. A key that names no session leaves
// it empty and gives false.
bool Get_Department_Tree(WebSessions& sessions, std::string_view key, std::string_view choice,
                         std::vector<std::string>& List1);

// The department paths the session may report on, whatever department it
// has chosen; none for an unknown session.
std::vector<std::string> Departments_For_Session(WebSessions& sessions, std::string_view key);

// The selection list a report of the session reads: the extensions of its
// chosen department, or, when it has chosen none, its departments (as
// Get_Department_Tree with an empty choice makes it).
std::vector<std::string> Report_List_For_Session(WebSessions& sessions, std::string_view key);

// The extension name table: extension number (as stored, "< 1001 >") to the
// Thai and English names, for at most 20,000 extensions in table order; the
// first row of a number wins.
class WebExtensionNames {
 public:
  static constexpr size_t kMaxExtensions = 20000;

  // Rebuilds the table from the directory; empty when it cannot be read.
  void Load_Extension_List_Web();
  void Load(const std::vector<WebDirectoryRow>& rows);
  // The Thai name stored for an extension; a text that does not begin with
  // "<" is looked up as "< text >". "" when the table holds no such number.
  std::string Get_Extension_Name_Web(std::string_view extension) const;
  // The English name stored for an extension, looked up the same way; ""
  // when the table holds no such number or its English name is blank.
  std::string English_Extension_Name_Web(std::string_view extension) const;
  size_t size() const { return names_.size(); }

 private:
  struct Names {
    std::string thai, english;
  };
  const Names* Find(std::string_view extension) const;

  std::unordered_map<std::string, Names> names_;
};

// The label of an extension given by its full Thai path: the path, " : "
// and the extension's English name (tabs made blanks, line breaks removed),
// or the path alone when no extension has that path or its English name is
// blank. Type and path are compared without regard to (ASCII) case. Throws
// when the directory cannot be opened; a failed query gives the path.
std::string Do_Get_Name_In_Dep_Web(std::string_view extension_path);

}  // namespace ovira
