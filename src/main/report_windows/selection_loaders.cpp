/*
 * Turns directory, trunk and rate code rows that the caller has already read into the lines of the
 * criteria lists, and works out the labels a click leaves. The functions keep no state; everything
 * arrives as arguments. The lines double as keys: a clicked or double-clicked line comes back as
 * text and is recognised by its opening "[" or "<" or by its whole wording. A change to how a line
 * is built therefore has to be matched where lines are read back.
 */
#include "main/report_windows/selection_loaders.h"

#include <functional>

#include "main/intake/directory_tables.h"
#include "main/intake/extension_lookup.h"
#include "shared/text.h"

namespace ovira {
namespace {

constexpr std::string_view kRootScope = "[ PABX ]";

// Column constants count from 1 and the row's cells from 0, so a column must be at least 1; 0
// would wrap to a huge index.
std::string Cell(const ExtensionRow& row, int column) { return Trim_Blanks(row[static_cast<size_t>(column - 1)]); }
std::string Type_Of(const ExtensionRow& row) { return Upper_Ascii(Cell(row, kExtColType)); }

bool Levels_On(const SelectionContext& c) { return Val_Number(c.str_Level_Login_Action_Status) != 0; }
double Level_Of(const SelectionContext& c) { return Val_Number(c.log_on.str_Log_On_Level); }

// A name as a list shows it: tabs as blanks, line ends dropped, trimmed.
std::string Clean_Name(std::string_view name) {
  std::string out;
  for (char ch : name) {
    if (ch == '\t') out += ' ';
    else if (ch != '\r' && ch != '\n') out += ch;
  }
  // Trimming comes last so that a tab at either end, by now a blank, goes as well.
  return Trim_Blanks(out);
}

// Compares the whole text, so the entry must be trimmed beforehand.
bool Is_Carrier(std::string_view entry) {
  for (const auto& c : Carrier_Labels())
    if (entry == c) return true;
  return false;
}

}  // namespace

std::string Department_Start_Label(const SelectionContext& context) {
  if (Levels_On(context) && Level_Of(context) != 0 && context.log_on.str_Log_On_Scope != kRootScope)
    return context.log_on.str_Log_On_Scope;
  return std::string(kAllLabel);
}

// Keeps table order and lists the root row (HOT) beside the departments (DEP). The user's scope is
// compared with the Thai full path, as text.
std::vector<std::string> Department_List(const std::vector<ExtensionRow>& rows, const SelectionContext& context) {
  std::vector<std::string> out;
  const std::string& scope = context.log_on.str_Log_On_Scope;
  const double level = Level_Of(context);
  for (const ExtensionRow& row : rows) {
    const std::string type = Type_Of(row);
    if (type != "HOT" && type != "DEP") continue;
    const std::string path = Cell(row, kExtColInnerFullPathThai);
    // No restriction applies with levels off, at level 0 or with the root scope. Otherwise a level
    // from 1 to 8 sees the paths that begin with its scope, and a level outside that range, such
    // as 9, gets an empty list.
    if (!Levels_On(context) || level == 0 || scope == kRootScope) out.push_back(path);
    else if (level >= 1 && level <= 8 && path.starts_with(scope)) out.push_back(path);
  }
  return out;
}

std::string Extension_Line(const ExtensionRow& row) {
  const std::string number = Cell(row, kExtColExtNumber);
  // The raw cell is passed because Clean_Name does its own trimming.
  const std::string name = Clean_Name(row[static_cast<size_t>(kExtColNameThai - 1)]);
  return name.empty() ? number : number + " : " + name;
}

std::vector<std::string> Extension_List(const std::vector<ExtensionRow>& rows, std::string_view label) {
  const std::string l = Trim_Blanks(label);
  const bool every = l == kAllLabel || l == "[ All Department ]" || l == "[ Some Department ]";
  std::vector<std::string> out;
  for (const ExtensionRow& row : rows) {
    if (Type_Of(row) != "EXT") continue;
    // An extension's path is its department's path plus its own number, so label "[ PABX ]\Sales"
    // and number "< 101 >" must give "[ PABX ]\Sales\< 101 >". An extension in a sub-department
    // has a further step in between and does not match.
    if (every || Cell(row, kExtColInnerFullPathThai) == l + "\\" + Cell(row, kExtColExtNumber))
      out.push_back(Extension_Line(row));
  }
  return out;
}

// Membership comes from the address text alone, not from the order of the rows. With no HOT row
// the root stays empty and the first line is empty; with several, the last one counts.
std::vector<std::string> Trunk_List(const std::vector<TrunkListRow>& rows) {
  std::string root;
  for (const auto& r : rows)
    if (r.type == "HOT") root = Trim_Blanks(r.port_name);
  auto trunks_at = [&rows](const std::string& place) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
      if (r.type != "TRK") continue;
      const std::string number = Trim_Blanks(r.port_number);
      // For root "R" and trunk number 5 the address must be "R\< 5 >", and inside group "G" it
      // must be "R\G\< 5 >". Anything deeper equals neither form.
      if (Trim_Blanks(r.address) != place + "\\< " + number + " >") continue;
      const std::string name = Trim_Blanks(r.port_name);
      out.push_back("         < " + number + (name.empty() ? " >" : " > : " + name));
    }
    return out;
  };
  std::vector<std::string> out{root};
  for (auto& t : trunks_at(root)) out.push_back(std::move(t));
  for (const auto& r : rows) {
    if (r.type != "DEP") continue;
    const std::string group = Trim_Blanks(r.port_name);
    out.push_back(group);
    for (auto& t : trunks_at(root + "\\" + group)) out.push_back(std::move(t));
  }
  return out;
}

// The number is typed without brackets: "101" is looked up as "< 101 >", the form the directory
// cell has. A hit gives the same line Extension_List shows for that row, and the first matching
// row wins.
std::string Find_Search_Extension(const std::vector<ExtensionRow>& rows, std::string_view typed) {
  const std::string wanted = "< " + Trim_Blanks(typed) + " >";
  for (const ExtensionRow& row : rows)
    if (Type_Of(row) == "EXT" && Cell(row, kExtColExtNumber) == wanted) return Extension_Line(row);
  return wanted;
}

std::optional<std::vector<std::string>> Destination_Drill_Down(std::string_view entry, const RateCodeTables& t,
                                                               std::string_view current_zone,
                                                               std::string_view language) {
  const std::string e = Trim_Blanks(entry);
  // No value means "leave the list alone", which differs from the empty list that an unrecognised
  // entry gives.
  if (e.starts_with("<")) return std::nullopt;
  std::vector<std::string> out;
  const long zone = static_cast<long>(Val_Whole(Trim_Blanks(current_zone)));
  // Appends the rows whose group number passes the test, so several calls in a row build one list
  // in call order.
  auto add_if = [&](const RateCodeTable& table, const std::function<bool(long)>& keep) {
    For_Code_Rows(table, [&](const CodeRow& r) {
      if (keep(Code_Group_Number(r))) out.push_back(Destination_Line(r, language));
    });
  };
  auto every = [](long) { return true; };
  if (e == "[ Internal ]") add_if(t.Internal, every);
  else if (e == "[ Incoming ]") add_if(t.Incoming, every);
  else if (e == "[ Tie Line ]") add_if(t.Tieline, every);
  else if (e == "[ Tel Net ]") add_if(t.Telnet, every);
  else if (e == "[ Mobile ]") add_if(t.Mobile, [](long g) { return g < 4000; });
  else if (e == "[ Long Dx ]") add_if(t.Longdx, [zone](long g) { return g != zone && g < 3500; });
  else if (e == "[ Local ]") {
    // Local is put together from three passes: the current zone's own long-distance rows, the
    // local groups up to 1999, then long-distance group 9999. Long Dx leaves out exactly what the
    // first and last pass take: with zone 2, group 2 is listed here and group 34 there.
    add_if(t.Longdx, [zone](long g) { return g == zone; });
    add_if(t.Local, [](long g) { return g <= 1999; });
    add_if(t.Longdx, [](long g) { return g == 9999; });
  } else if (e == "[ Over Sea ]") {
    // These lines are themselves entries: a double click on one of them arrives at the carrier
    // branch below.
    out.assign(Carrier_Labels().begin(), Carrier_Labels().end());
  } else if (Is_Carrier(e)) {
    // One line per group code, the first row of each giving the name.
    For_Code_Rows(t.International, [&](const CodeRow& r) {
      // Code 1234 gives the key "< 1234 >", eight characters, which is compared with the start of
      // the lines collected so far. A match means an earlier row has already named the group; the
      // return leaves just the lambda, and the walk goes on with the next row.
      const std::string key = "< " + Trim_Blanks(r.Cell(7)) + " >";
      for (const auto& line : out)
        if (Left_Chars(line, 8) == key) return;
      out.push_back(Destination_Line(r, language));
    });
  }
  return out;
}

// `now` is taken by value so its title can be moved into the answer; whatever a click does not
// change is handed back from it.
SelectionLabels After_List_Click(ReportGroupOption option, std::string_view line, SelectionLabels now) {
  const std::string t = Trim_Blanks(line);
  switch (option) {
    case ReportGroupOption::Department:
      return {t, t};
    // Just the label follows the click; the title keeps what it held before. Line ends are removed
    // because they can also sit inside the text, where trimming does not reach.
    case ReportGroupOption::Extension: {
      std::string label;
      for (char ch : t)
        if (ch != '\r' && ch != '\n') label += ch;
      return {label, std::move(now.selection_title)};
    }
    case ReportGroupOption::Trunk:
      // A root line such as "[ PABX ]" becomes the title too, while a trunk line such as "< 5 > :
      // Main" changes the label and leaves the title.
      return {t, t.starts_with("[") ? t : std::move(now.selection_title)};
    case ReportGroupOption::Destination:
      if (t.starts_with("[")) return {t, t};
      return now;
    case ReportGroupOption::None:
      break;
  }
  return now;
}

}  // namespace ovira
