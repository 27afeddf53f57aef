#pragma once
// The tests every report family makes of one call: the report's date and
// time window, the limit filters (Min. Cost, Min. Time, Time Period), the
// trunk entries, the extension key of a label, the find patterns, and how an
// account code is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "main/reports/engine/call_row.h"
#include "shared/decimal.h"
#include "shared/reload_find_settings.h"

namespace ovira {

struct ReportCriteria;

// The report's range as numbers: from (start_date, start_time) to
// (end_date, end_time), both ends included.
struct ReportWindow {
  std::int64_t start_date = 0, start_time = 0;
  std::int64_t end_date = 0, end_time = 0;
};
ReportWindow Report_Window_Of(const ReportCriteria& c);
bool In_Report_Window(const ReportWindow& w, std::int64_t date, std::int64_t long_time);

// The special filters of a run, read once from the criteria. A filter whose
// switch is not "1" is absent.
struct SpecialFilters {
  std::optional<Decimal> min_cost;                 // a call must cost at least this
  std::optional<std::int64_t> min_seconds;         // and last at least this long
  std::optional<std::int64_t> period_start;        // hhmmss: its start time of day
  std::optional<std::int64_t> period_end;          //   from start to end, never across midnight
};
SpecialFilters Special_Filters_Of(const ReportCriteria& c);
bool Passes_Special_Filters(const SpecialFilters& f, const CallRow& call);

// The lowest cost as typed: an amount with the point as decimal point,
// "," separators dropped, "-" for zero. "5" is 5.00 and "5.5" is 5.50.
Decimal Min_Cost_Amount(std::string_view text);
// The lowest duration as the criteria keep it, minutes and seconds joined by
// "." or ":" ("1.30" is one minute thirty); the digits after the separator
// are seconds. A text without a separator is whole minutes; "-" and the
// empty text are 0.
std::int64_t Min_Time_Seconds(std::string_view text);
// A time of day of the Time Period as the number hhmmss: "-" becomes "0",
// ",", "." and ":" are dropped and the leading number is read.
std::int64_t Period_Time_Number(std::string_view text);

// A trunk entry of a selection ("< 03 > : Line 3") names the call's trunk
// when the trunk equals the entry's number or its name, each compared whole
// and trimmed. An empty trunk, and a heading ("[ Group ]"), name nothing.
bool Trunk_Entry_Matches(std::string_view entry, std::string_view trunk);

// An extension label "< 101 > : Reception" cut to its key "< 101 >": the text
// up to and including its first ">", trimmed; a text without ">" comes back
// trimmed. When `suffix` is given and the text holds ">", what follows the
// first ">" (untrimmed) is put there; otherwise it is left alone.
std::string CheckExtension(std::string_view label, std::string* suffix = nullptr);

// The Authorize cell a user sees: the account code itself for the
// administrator; for everyone else "< name >" of the call's extension (name
// in the language of the windows) when there is a code, else nothing.
std::string Shown_Account_Code(std::string_view authorize, bool administrator, std::string_view extension_name);

// The fields the find patterns are tested on.
struct FindFields {
  std::string_view dial_number;
  std::string_view extension;
  std::string_view trunk;
  std::string_view destination_group;
};

// True when the call passes the find filter: always while the find label is
// empty or blank; otherwise when a non-empty pattern of a field whose flag
// reads 1 matches that field. Patterns: "+x+" contains x, "+x" ends with x,
// "x" (or "x+") begins with x, every "+" dropped from x; exact and
// case-sensitive.
bool Do_Find_Pattern_Filter(std::string_view find_label, const FindCriteria& find, const FindFields& fields);

}  // namespace ovira
