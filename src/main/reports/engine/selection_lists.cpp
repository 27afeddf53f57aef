/*
 * Turns the pressed label and the selected lines into a report title, a label and a selection
 * list. Fill_Selection_By_Group picks one rule by the report's group, and the rule writes straight
 * into the criteria: entry 1 goes with the title, the items follow from entry 2. The number of
 * selected lines steers the rules: one usually keeps the label, several usually give a "Some"
 * label, none usually takes the whole list. A destination class chosen alone is then replaced by
 * lines built from the rate code tables.
 */
#include "main/reports/engine/selection_lists.h"

#include <functional>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kAll = "[ ALL ]";
constexpr std::size_t kInternationalEntries = 1200;  // the carrier groups fill entries 2 to this

bool Is_Heading(std::string_view line) { return Trim_Blanks_View(line).starts_with("["); }

// The selection title when it names a chosen department or trunk group.
bool Title_Names_Group(std::string_view selection_title) {
  const std::string_view t = Trim_Blanks_View(selection_title);
  // A blank title or "[ ALL ]" names no group; the callers then fall back to their own "Some" or
  // "All" label.
  return !t.empty() && t != kAll;
}

// Title and entry 1 take the trimmed label.
void Title_From_Label(ReportCriteria& c, const std::string& label) {
  c.str_Report_Title = Trim_Blanks(label);
  c.str_Report_Select_List.Set(1, c.str_Report_Title);
}

std::size_t Append_Selected(ReportCriteria& c, const std::vector<SelectionLine>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines)
    if (l.selected) {
      c.str_Report_Select_List.Append(Trim_Blanks(l.text));
      ++n;
    }
  return n;
}

void Append_All(ReportCriteria& c, const std::vector<SelectionLine>& lines) {
  for (const auto& l : lines) c.str_Report_Select_List.Append(Trim_Blanks(l.text));
}

void Department_Rule(ReportCriteria& c, const std::vector<SelectionLine>& lines, std::string& label,
                     const SelectionContext& ctx) {
  Title_From_Label(c, label);
  const std::size_t n = Append_Selected(c, lines);
  if (n >= 2) {
    label = "[ Some Department ]";
    Title_From_Label(c, label);
  } else if (n == 0) {
    if (Sees_Whole_Exchange(ctx)) {
      label = "[ All Department ]";
      Title_From_Label(c, label);
      Append_All(c, lines);
    } else {
      // The label shows the user's own department scope.
      Title_From_Label(c, label);
      // Entry 2 repeats the scope, so the list has an item although no line was selected.
      c.str_Report_Select_List.Set(2, c.str_Report_Title);
    }
  }
}

// With one selected line the title and entry 1 stay as they were on entry. Otherwise the title of
// a chosen group goes before the "Some" and "All" labels, whatever the count.
void Extension_Rule(ReportCriteria& c, const std::vector<SelectionLine>& lines, std::string& label,
                    const std::string& selection_title) {
  const std::size_t n = Append_Selected(c, lines);
  if (n == 1) return;
  label = Title_Names_Group(selection_title) ? Trim_Blanks(selection_title)
                                             : std::string(n >= 2 ? "[ Some Extension ]" : "[ All Extension ]");
  Title_From_Label(c, label);
  if (n == 0) Append_All(c, lines);
}

void Trunk_Rule(ReportCriteria& c, const std::vector<SelectionLine>& lines, std::string& label,
                std::string& selection_title) {
  if (label != kAll) {
    bool heading_selected = false;
    std::string heading;
    for (const auto& l : lines) {
      const std::string line = Trim_Blanks(l.text);
      // Remembers the heading the following trunks stand under, so that a selected trunk can give
      // its group's name as the selection title. The last selected line decides.
      if (Is_Heading(line)) heading = line;
      if (!l.selected) continue;
      if (Is_Heading(line)) {
        heading_selected = true;
        selection_title = line;
      } else {
        selection_title = heading;
      }
    }
    // Trunks selected without any heading lose the group name found above: both titles become "[
    // Some Trunk ]".
    if (!heading_selected) selection_title = label = "[ Some Trunk ]";
  }
  if (Upper_Ascii(c.str_Report_Kind) == "BILLING") {
    // The Billing report walks every trunk itself; the title stays as pressed.
    Append_All(c, lines);
    return;
  }
  Title_From_Label(c, label);
  std::size_t n = 0;
  // A selected heading brings in all lines below it up to the next heading, selected or not. With
  // "[ A ]" selected and followed by "<1>", "<2>" and "[ B ]", three entries are added, n is 3 and
  // i stops at "[ B ]". The continue skips the step at the bottom, so that "[ B ]" is itself
  // tested next.
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].selected && Is_Heading(lines[i].text)) {
      c.str_Report_Select_List.Append(Trim_Blanks(lines[i].text));
      ++n;
      for (++i; i < lines.size() && !Is_Heading(lines[i].text); ++i) {
        c.str_Report_Select_List.Append(Trim_Blanks(lines[i].text));
        ++n;
      }
      continue;
    }
    if (lines[i].selected) {
      c.str_Report_Select_List.Append(Trim_Blanks(lines[i].text));
      ++n;
    }
    ++i;
  }
  if (n == 1) return;
  label = Title_Names_Group(selection_title) ? Trim_Blanks(selection_title)
                                             : std::string(n >= 2 ? "[ Some Trunk ]" : "[ All Trunk ]");
  Title_From_Label(c, label);
  if (n == 0) Append_All(c, lines);
}

bool Is_Carrier_Label(std::string_view text) {
  for (const auto& l : Carrier_Labels())
    if (text == l) return true;
  return false;
}

// Replaces the entries after entry 1 with the destinations of the class in the title. Title and
// entry 1 are copied first because the list is cleared. Without code tables the row loops have
// nothing to visit, but "[ Over Sea ]" still lists the carriers and "[ Local ]" still gets its own
// label as entry 2.
void Expand_Class(ReportCriteria& c, const SelectionContext& ctx) {
  SelectionList& list = c.str_Report_Select_List;
  const std::string title = c.str_Report_Title;
  const std::string entry1 = list.Entry(1);
  list.Clear();
  list.Set(1, entry1);
  const std::string& lang = ctx.str_Language;
  const auto line = [&](const CodeRow& r) { return Destination_Line(r, lang); };
  static const RateCodeTables kNoTables;
  const RateCodeTables& t = ctx.code_tables ? *ctx.code_tables : kNoTables;
  const long zone = static_cast<long>(Val_Whole(Trim_Blanks(ctx.str_Current_Zone)));

  const auto every_row = [&](const RateCodeTable& table) { For_Code_Rows(table, [&](const CodeRow& r) { list.Append(line(r)); }); };
  if (title == "[ Internal ]") every_row(t.Internal);
  else if (title == "[ Incoming ]") every_row(t.Incoming);
  else if (title == "[ Tie Line ]") every_row(t.Tieline);
  else if (title == "[ Tel Net ]") every_row(t.Telnet);
  else if (title == "[ Mobile ]") {
    For_Code_Rows(t.Mobile, [&](const CodeRow& r) {
      if (Code_Group_Number(r) < 4000) list.Append(line(r));
    });
  } else if (title == "[ Long Dx ]") {
    For_Code_Rows(t.Longdx, [&](const CodeRow& r) {
      const long g = Code_Group_Number(r);
      // The current zone's own row is left out here; "[ Local ]" lists it instead. The limit is
      // exclusive: group 3499 is listed, 3500 is not.
      if (g != zone && g < 3500) list.Append(line(r));
    });
  } else if (title == "[ Local ]") {
    std::string own_zone = title;  // stays the class label when no row is of the zone
    For_Code_Rows(t.Longdx, [&](const CodeRow& r) {
      // Later rows overwrite earlier ones, so the last row of the zone gives the line.
      if (Code_Group_Number(r) == zone) own_zone = line(r);
    });
    list.Append(own_zone);
    For_Code_Rows(t.Local, [&](const CodeRow& r) {
      if (Code_Group_Number(r) <= 1999) list.Append(line(r));
    });
    For_Code_Rows(t.Longdx, [&](const CodeRow& r) {
      if (Code_Group_Number(r) == 9999) list.Append(line(r));
    });
  } else if (title == "[ Over Sea ]") {
    for (const auto& l : Carrier_Labels()) list.Append(l);
  } else {
    // A carrier or any other label: each International group once, in the
    // order of its first row.
    For_Code_Rows(t.International, [&](const CodeRow& r) {
      // Returning only passes over this row; the walk goes on, but every later row ends here too
      // once the list is full.
      if (list.Last() >= kInternationalEntries) return;
      // The closing " >" belongs to the key: without it group 66 would be taken as present as soon
      // as "< 661 >" was listed. The search starts at entry 2 because entry 1 is the label.
      const std::string key = "< " + Trim_Blanks(r.Cell(7)) + " >";
      for (std::size_t i = 2; i <= list.Last(); ++i)
        if (list.Entry(i).starts_with(key)) return;
      list.Append(line(r));
    });
  }
}

// A label that is neither "[ ALL ]" nor begins with "[" leaves title and list as they were on
// entry.
void Destination_Rule(ReportCriteria& c, const std::vector<SelectionLine>& lines, std::string& label,
                      const SelectionContext& ctx) {
  SelectionList& list = c.str_Report_Select_List;
  const std::string trimmed = Trim_Blanks(label);
  if (trimmed == kAll) {
    c.str_Report_Title = std::string(kAll);
    list.Set(1, c.str_Report_Title);
    for (const auto& l : Call_Class_Labels()) list.Append(l);
  } else if (trimmed.starts_with("[")) {
    Title_From_Label(c, label);
    const std::size_t n = Append_Selected(c, lines);
    if (n >= 2) {
      // Only a bracketed first item changes the label. Several "<" destinations keep the label
      // they were chosen under.
      if (list.Entry(2).starts_with("[")) label = "[ Some Destination ]";
      Title_From_Label(c, label);
    } else if (n == 0) {
      Append_All(c, lines);
    }
  }
  // Title, entry 1 and entry 2 agree when a class was chosen alone: label "[ Mobile ]" with its
  // own line selected puts "[ Mobile ]" in all three, and the class is expanded.
  if (list.Entry(1) == c.str_Report_Title && list.Entry(2) == c.str_Report_Title) Expand_Class(c, ctx);
  // Several carriers count as overseas. Selecting "[ CAT - 001 ]" and "[ CAT - 009 ]" first gives
  // "[ Some Destination ]", then "[ Over Sea ]", while entries 2 and 3 stay those two carriers.
  // Only entry 2 is tested.
  if (c.str_Report_Title == "[ Some Destination ]" && Is_Carrier_Label(list.Entry(2))) {
    label = "[ Over Sea ]";
    c.str_Report_Title = label;
    list.Set(1, label);
  }
}

}  // namespace

const std::array<std::string, 8>& Call_Class_Labels() {
  static const std::array<std::string, 8> labels = {"[ Internal ]", "[ Incoming ]", "[ Local ]",    "[ Mobile ]",
                                                    "[ Long Dx ]",  "[ Over Sea ]", "[ Tie Line ]", "[ Tel Net ]"};
  return labels;
}

// Expanding "[ Over Sea ]" lists these in this order, and Is_Carrier_Label compares them exactly,
// inner blanks included.
const std::array<std::string, 9>& Carrier_Labels() {
  static const std::array<std::string, 9> labels = {"[ CAT - 001 ]",  "[ CAT - 009 ]",  "[ TOT - 007 ]",
                                                    "[ TOT - 008 ]",  "[ AIS - 005 ]",  "[ DTAC - 004 ]",
                                                    "[ TRUE - 006 ]", "[ TT&T - 1549 ]", "[ OTHER - XXX ]"};
  return labels;
}

// Expand_Class recognises a group already listed by the "< code >" beginning of this line, so the
// two formats must change together.
std::string Destination_Line(const CodeRow& row, std::string_view language) {
  const int name_column = language == "Thai" ? 1 : 2;
  return "< " + Trim_Blanks(row.Cell(7)) + " > : " + Trim_Blanks(row.Cell(name_column));
}

long Code_Group_Number(const CodeRow& row) { return static_cast<long>(Val_Whole(Trim_Blanks(row.Cell(7)))); }

void For_Code_Rows(const RateCodeTable& table, const std::function<void(const CodeRow&)>& each) {
  const std::size_t n = table.Rows_In_Use();
  // The second bound covers a row count larger than the vector. A blank group code ends the walk
  // for good: if the third row has none, only two rows are visited, whatever follows.
  for (std::size_t i = 0; i < n && i < table.rows.size(); ++i) {
    if (Trim_Blanks_View(table.rows[i].Cell(7)).empty()) break;
    each(table.rows[i]);
  }
}

bool Sees_Whole_Exchange(const SelectionContext& ctx) {
  if (ctx.administrator) return true;
  if (ctx.log_on.str_Log_On_Scope == kWholeExchangeScope) return true;
  // The blank test comes first so that a missing level is not read as level 0, which grants the
  // whole exchange.
  if (!Trim_Blanks_View(ctx.log_on.str_Log_On_Level).empty() && Val_Number(ctx.log_on.str_Log_On_Level) == 0) return true;
  return Val_Number(ctx.str_Level_Login_Action_Status) == 0;
}

void Fill_Selection_By_Group(ReportCriteria& c, const std::vector<SelectionLine>& lines, std::string& label_caption,
                             std::string& selection_title, const SelectionContext& context) {
  // Codes are compared exactly, and any other group leaves all arguments untouched.
  const std::string& g = c.str_Report_Group;
  if (g == "DEP") Department_Rule(c, lines, label_caption, context);
  else if (g == "EXT") Extension_Rule(c, lines, label_caption, selection_title);
  else if (g == "TRK") Trunk_Rule(c, lines, label_caption, selection_title);
  else if (g == "DES") Destination_Rule(c, lines, label_caption, context);
}

}  // namespace ovira
