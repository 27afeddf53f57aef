/*
 * Turns the typed criteria into numbers and tests single calls against them. Report_Window_Of and
 * Special_Filters_Of read the texts into plain values, which In_Report_Window and
 * Passes_Special_Filters then compare with a call, so a caller can parse once and test many calls.
 * Trunk entries and find patterns are instead matched as text on each test. Nothing is kept
 * between calls.
 */
#include "main/reports/engine/call_filters.h"

#include <array>

#include "main/reports/engine/report_criteria.h"
#include "main/store/call_store.h"
#include "shared/text.h"

namespace ovira {

ReportWindow Report_Window_Of(const ReportCriteria& c) {
  ReportWindow w;
  w.start_date = Date_Number(c.str_Report_Start_Date);
  w.end_date = Date_Number(c.str_Report_End_Date);
  w.start_time = Time_Number(c.str_Report_Start_Time);
  w.end_time = Time_Number(c.str_Report_End_Time);
  return w;
}

// The times bind only on the first and last day. From the 5th 08:00 to the 7th 17:00, a call on
// the 6th at 03:00 passes and one on the 7th at 18:00 does not. When both days are the same, both
// times apply.
bool In_Report_Window(const ReportWindow& w, std::int64_t date, std::int64_t t) {
  if (date < w.start_date || date > w.end_date) return false;
  if (date == w.start_date && t < w.start_time) return false;
  if (date == w.end_date && t > w.end_time) return false;
  return true;
}

Decimal Min_Cost_Amount(std::string_view text) { return Money_Of(text); }

// The digits after the separator are seconds, not a fraction: "1.30" is 60 + 30 = 90 and "1.5" is
// 65. Seconds above 59 are added as they are, so "1.90" gives 150.
std::int64_t Min_Time_Seconds(std::string_view text) {
  const std::string t = Trim_Blanks(text);
  if (t.empty() || t == "-") return 0;
  const std::size_t sep = t.find_first_of(".:");
  // Negative minutes count as 0.
  const auto whole = [](std::string_view s) -> std::int64_t {
    const long long v = Val_Whole(s);
    return v < 0 ? 0 : v;
  };
  if (sep == std::string::npos) return whole(t) * 60;
  std::string_view seconds = std::string_view(t).substr(sep + 1);
  // Only digits count as seconds; what follows them is not read.
  std::size_t n = 0;
  while (n < seconds.size() && seconds[n] >= '0' && seconds[n] <= '9') ++n;
  seconds = seconds.substr(0, n);
  std::int64_t s = 0;
  // At most six digits are read, which keeps the sum far from overflow.
  for (char c : seconds.substr(0, 6)) s = s * 10 + (c - '0');
  return whole(std::string_view(t).substr(0, sep)) * 60 + s;
}

// "08:30:00" becomes "083000" and reads as 83000. The text needs its seconds: "08:30" reads as
// 830, which as hhmmss is 00:08:30.
std::int64_t Period_Time_Number(std::string_view text) {
  std::string t;
  for (char c : text) {
    if (c == ',' || c == '.' || c == ':') continue;
    t += c == '-' ? '0' : c;
  }
  return Val_Whole(t);
}

SpecialFilters Special_Filters_Of(const ReportCriteria& c) {
  SpecialFilters f;
  if (c.str_Check_Min_Cost == "1") f.min_cost = Min_Cost_Amount(c.str_Min_Cost);
  if (c.str_Check_Min_Time == "1") f.min_seconds = Min_Time_Seconds(c.str_Min_Time);
  // Both ends are set together; Passes_Special_Filters relies on this when it reads period_end
  // after testing only period_start.
  if (c.str_Check_Time_Period == "1") {
    f.period_start = Period_Time_Number(c.str_Time_Period_Start);
    f.period_end = Period_Time_Number(c.str_Time_Period_End);
  }
  return f;
}

// Values equal to a limit pass. A period whose start lies after its end lets no call through.
bool Passes_Special_Filters(const SpecialFilters& f, const CallRow& call) {
  if (f.min_cost && call.Total < *f.min_cost) return false;
  if (f.min_seconds && call.LongMin < *f.min_seconds) return false;
  if (f.period_start && (call.LongTime < *f.period_start || call.LongTime > *f.period_end)) return false;
  return true;
}

bool Trunk_Entry_Matches(std::string_view entry, std::string_view trunk) {
  const std::string_view t = Trim_Blanks_View(trunk);
  // Also keeps an entry without a name from matching, since its empty name would equal an empty
  // trunk.
  if (t.empty()) return false;
  // "< number >", then optionally " : name"; a heading names no trunk.
  const std::string_view e = Trim_Blanks_View(entry);
  if (e.empty() || e.front() != '<') return false;
  const std::size_t close = e.find('>');
  if (close == std::string_view::npos) return false;
  const std::string_view number = Trim_Blanks_View(e.substr(1, close - 1));
  std::string_view name = Trim_Blanks_View(e.substr(close + 1));
  name = !name.empty() && name.front() == ':' ? Trim_Blanks_View(name.substr(1)) : std::string_view();
  return t == number || t == name;
}

std::string CheckExtension(std::string_view label, std::string* suffix) {
  const std::size_t close = label.find('>');
  if (close == std::string_view::npos) return Trim_Blanks(label);
  if (suffix) *suffix = std::string(label.substr(close + 1));
  return Trim_Blanks(label.substr(0, close + 1));
}

std::string Shown_Account_Code(std::string_view authorize, bool administrator, std::string_view extension_name) {
  if (administrator || authorize.empty()) return std::string(authorize);
  return "< " + std::string(extension_name) + " >";
}

namespace {

bool Flag_On(std::string_view flag) { return Val_Number(flag) == 1.0; }

// The pattern must not be empty, as front and back need a character; Do_Find_Pattern_Filter skips
// empty ones. A "+" inside is dropped too, so "1+2" means begins with "12".
bool Pattern_Matches(std::string_view pattern, std::string_view field) {
  const std::string x = Remove_Every(pattern, "+");
  const bool plus_first = pattern.front() == '+';
  const bool plus_last = pattern.back() == '+';
  if (plus_first && plus_last) {
    // Contains; an empty x is found in every field that is not empty.
    return x.empty() ? !field.empty() : field.find(x) != std::string_view::npos;
  }
  // The length test comes first because the subtraction would wrap around for a field shorter than
  // x.
  if (plus_first) return field.size() >= x.size() && field.substr(field.size() - x.size()) == x;
  return field.starts_with(x);
}

}  // namespace

bool Do_Find_Pattern_Filter(std::string_view find_label, const FindCriteria& find, const FindFields& fields) {
  if (Trim_Blanks_View(find_label).empty()) return true;
  const std::array<const std::string*, 8> patterns = {
      &find.str_Find_Pattern_1, &find.str_Find_Pattern_2, &find.str_Find_Pattern_3, &find.str_Find_Pattern_4,
      &find.str_Find_Pattern_5, &find.str_Find_Pattern_6, &find.str_Find_Pattern_7, &find.str_Find_Pattern_8};
  const std::array<std::pair<const std::string*, std::string_view>, 4> tested = {{
      {&find.str_Find_In_DialNumber, fields.dial_number},
      {&find.str_Find_In_Extension, fields.extension},
      {&find.str_Find_In_Trunk, fields.trunk},
      {&find.str_Find_In_DestinationGroup, fields.destination_group},
  }};
  // One match in any switched-on field is enough. With a label set but no field switched on, or no
  // pattern filled in, no call passes.
  for (const auto& [flag, field] : tested) {
    if (!Flag_On(*flag)) continue;
    for (const std::string* p : patterns)
      if (!p->empty() && Pattern_Matches(*p, field)) return true;
  }
  return false;
}

}  // namespace ovira
