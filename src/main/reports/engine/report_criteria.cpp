/*
 * Turns the texts and ticks of a filled form into the parameters of one report run. Run_Go_Command
 * leads: it checks the dates, picks the group, stores range and limits, fills the selection and
 * works out the month flags last, because they are read from the stored dates and times. Form and
 * criteria are both changed along the way, so an early return leaves in place whatever was stored
 * up to then.
 */
#include "main/reports/engine/report_criteria.h"

#include <tuple>

#include "main/reports/engine/selection_lists.h"
#include "main/store/call_store.h"
#include "shared/text.h"

namespace ovira {

namespace {
// Entry hands out a reference, so a number out of range needs an object that outlives the call.
const std::string kNoEntry;
}  // namespace

const std::string& SelectionList::Entry(std::size_t i) const {
  return i >= 1 && i <= entries_.size() ? entries_[i - 1] : kNoEntry;
}

void SelectionList::Set(std::size_t i, std::string text) {
  if (i < 1 || i > kSelectionEntries) return;
  // Entries skipped over are left empty: Set(5) on an empty list makes Last() 5, while Items()
  // still returns nothing because entry 2 is blank.
  if (entries_.size() < i) entries_.resize(i);
  entries_[i - 1] = std::move(text);
}

// Appending keeps its own position, which Set does not move: after Set(2, ...) on a new list, the
// first Append overwrites entry 2.
void SelectionList::Append(std::string text) {
  if (full_) {
    ++dropped_;
    return;
  }
  Set(next_, std::move(text));
  if (next_ == kSelectionEntries) full_ = true;
  else ++next_;
}

// Assigning a fresh list also resets the append position, the full mark and the dropped count, not
// just the entries.
void SelectionList::Clear() { *this = SelectionList(); }

std::vector<std::string> SelectionList::Items() const {
  std::vector<std::string> out;
  for (std::size_t i = 2; i <= entries_.size(); ++i) {
    // An entry of blanks alone ends the list too, and filled entries behind it are not returned.
    if (Trim_Blanks_View(entries_[i - 1]).empty()) break;
    out.push_back(entries_[i - 1]);
  }
  return out;
}

void Reset_Report_End_Time(ReportCriteria& c) { c.str_Report_End_Time = "23:59:59"; }

std::string Christian_Era_Date(std::string_view box_text) {
  const std::string year_text = Mid_Chars(box_text, 7, 4);
  const long long year = Val_Whole(year_text);
  // 2500 itself stays and 2501 becomes 1958. A changed text keeps its first six characters and the
  // new year, so anything after character 10 is lost.
  if (year <= 2500) return std::string(box_text);
  return Left_Chars(box_text, 6) + std::to_string(year - 543);
}

long Box_Date_Number(std::string_view box_text) { return static_cast<long>(Date_Number(box_text)); }

std::string Call_Number_Search_Text(std::string_view typed) {
  // Upper case comes first so that a typed x is caught by the X test below: "02-12x ?" gives
  // "02+12++".
  std::string t = Upper_Ascii(Remove_Every(typed, " "));
  for (char& ch : t)
    if (ch == '-' || ch == '/' || ch == '\\' || ch == 'X' || ch == '?') ch = '+';
  return t;
}

void Set_Report_Month_Flags(ReportCriteria& c, const LocalDateTime& now) {
  c.bReport_Month_Flags = {false, false, false};
  const bool flag1 = Left_Chars(c.str_Report_Start_Date, 2) == "01" && c.str_Report_Start_Time == "00:00:00";
  const long day = static_cast<long>(Val_Whole(Mid_Chars(c.str_Report_End_Date, 1, 2)));
  const long month = static_cast<long>(Val_Whole(Mid_Chars(c.str_Report_End_Date, 4, 2)));
  const long year = static_cast<long>(Val_Whole(Mid_Chars(c.str_Report_End_Date, 7, 4)));
  // The month is tested first, so Days_In_Month is never called with one outside 1 to 12.
  // 29/02/2024 at 23:59:59 is a month end, 28/02/2024 is not.
  const bool month_end = c.str_Report_End_Time == "23:59:59" && month >= 1 && month <= 12 &&
                         day == Days_In_Month(static_cast<int>(year), static_cast<int>(month));
  // An end still to come covers everything its month holds so far; an end
  // earlier today does not.
  const auto end = std::make_tuple(Date_Number(c.str_Report_End_Date), Time_Number(c.str_Report_End_Time));
  const auto at = std::make_tuple(static_cast<std::int64_t>(now.Date_Number()), static_cast<std::int64_t>(now.Time_Number()));
  // Times count only when the dates are equal: at 14:00:00 on 15/03/2024, an end that day at
  // 18:00:00 sets the flag and one at 13:00:00 does not.
  const bool flag2 = month_end || end >= at;
  const bool months_differ = Month_Number(c.str_Report_Start_Date) != Month_Number(c.str_Report_End_Date);
  c.bReport_Month_Flags = {flag1, flag2, months_differ || (flag1 && flag2)};
}

namespace {

// Null leaves the group already in the criteria standing. Each code returned here must be known to
// List_Of, whose result the caller uses as an index without testing it.
const char* Group_Of(ReportGroupOption o) {
  switch (o) {
    case ReportGroupOption::Department: return "DEP";
    case ReportGroupOption::Extension: return "EXT";
    case ReportGroupOption::Trunk: return "TRK";
    case ReportGroupOption::Destination: return "DES";
    case ReportGroupOption::None: break;
  }
  return nullptr;
}

// The list of a group: 0..3, or -1 for a group without one.
int List_Of(std::string_view group) {
  if (group == "DEP") return 0;
  if (group == "EXT") return 1;
  if (group == "TRK") return 2;
  if (group == "DES") return 3;
  return -1;
}

// The limits are stored whether or not their boxes are ticked; the "1" or "0" beside them carries
// the tick. A minimum time of "1:30" is stored as "1.30".
void Store_Special_Filters(ReportCriteria& c, const GoForm& f) {
  c.str_Check_Min_Cost = f.check_min_cost ? "1" : "0";
  c.str_Check_Min_Time = f.check_min_time ? "1" : "0";
  c.str_Check_Time_Period = f.check_time_period ? "1" : "0";
  c.str_Min_Cost = Trim_Blanks(f.min_cost);
  std::string min_time = f.min_time;
  for (char& ch : min_time)
    if (ch == ':') ch = '.';
  c.str_Min_Time = Trim_Blanks(min_time);
  c.str_Time_Period_Start = Trim_Blanks(f.period_start);
  c.str_Time_Period_End = Trim_Blanks(f.period_end);
}

}  // namespace

GoResult Run_Go_Command(ReportCriteria& c, GoForm& f, const SelectionContext& context, const GoServices& services,
                        const LocalDateTime& now) {
  GoResult r;
  r.former_caption = f.label_caption;
  c.str_Report_All_Sub_Department = f.all_sub_department ? "1" : "0";

  f.start_date = Christian_Era_Date(f.start_date);
  f.end_date = Christian_Era_Date(f.end_date);
  // Compared only after both years are converted, since 2567 and 2024 would not order properly.
  // Times are not looked at, and the mark is only set here, never cleared.
  if (Box_Date_Number(f.end_date) < Box_Date_Number(f.start_date)) f.end_date_invalid = true;
  if (f.start_date_invalid || f.end_date_invalid || f.start_time_invalid || f.end_time_invalid) {
    r.outcome = GoOutcome::Invalid_Entry;
    return r;
  }

  if (const char* group = Group_Of(f.option)) {
    c.str_Report_Group = group;
    if (f.lists[static_cast<std::size_t>(List_Of(group))].empty()) {
      r.outcome = GoOutcome::Empty_List;
      return r;
    }
  }

  c.str_Report_Start_Date = Trim_Blanks(f.start_date);
  c.str_Report_End_Date = Trim_Blanks(f.end_date);
  c.str_Report_Start_Time = Trim_Blanks(f.start_time);
  c.str_Report_End_Time = Trim_Blanks(f.end_time);
  f.criteria_step = "Do";
  // Criteria may be kept between runs, and the search branches write entry 1 only, so former items
  // would otherwise stay in the selection.
  c.str_Report_Select_List.Clear();

  bool group_rule = false;
  // The extension search wins when both searches are ticked. Either one replaces the group chosen
  // above.
  if (f.extension_search) {
    const std::string typed = Trim_Blanks(f.extension_search_text);
    if (typed.empty()) {
      r.outcome = GoOutcome::Empty_Search;
      return r;
    }
    c.str_Report_Group = "EXT";
    std::string line = services.find_search_extension ? services.find_search_extension(typed) : std::string();
    if (line.empty()) line = f.extension_search_text;
    c.str_Report_Title = Trim_Blanks(line);
    c.str_Report_Select_List.Set(1, c.str_Report_Title);
    f.extension_search_text = typed;
  } else if (f.call_number_search) {
    if (Trim_Blanks_View(f.call_number_text).empty()) {
      r.outcome = GoOutcome::Empty_Search;
      return r;
    }
    f.call_number_text = Call_Number_Search_Text(f.call_number_text);
    c.str_Report_Group = "DIAL";
    c.str_Report_Title = Trim_Blanks(f.call_number_text);
    c.str_Report_Select_List.Set(1, c.str_Report_Title);
  } else {
    c.str_Report_Title = Trim_Blanks(f.label_caption);
    c.str_Report_Select_List.Set(1, c.str_Report_Title);
    group_rule = true;
  }

  Store_Special_Filters(c, f);
  if (group_rule) {
    // Without a chosen option the group may be left from an earlier run; "DIAL" gives -1, which
    // must not become an index, and then only the label stays.
    const int list = List_Of(c.str_Report_Group);
    if (list >= 0)
      Fill_Selection_By_Group(c, f.lists[static_cast<std::size_t>(list)], f.label_caption, f.selection_title, context);
  }

  // Tested after the storing, so the criteria are filled even without a kind; only the month flags
  // keep their former values.
  if (c.str_Report_Kind.empty()) {
    r.outcome = GoOutcome::No_Report_Kind;
    return r;
  }
  Set_Report_Month_Flags(c, now);
  r.outcome = GoOutcome::Open_Report;
  return r;
}

}  // namespace ovira
