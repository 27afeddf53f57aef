#pragma once
// The Summary report by destination: every call of a slice, added to the row
// of its call-class group ("[ Internal ]" ... "[ Tel Net ]"), of its
// international carrier ("[ CAT - 001 ]" ... "[ OTHER - XXX ]") or of its
// destination group ("< 3511 > : name"), as the run's build mode says. The
// rows are the ones the selection named; this query never names or adds a
// row, so a call whose group has no row adds nothing. The group only picks
// the row: the columns are those of the call's own class.
#include <string>
#include <string_view>

#include "main/reports/engine/selection_lists.h"
#include "main/reports/engine/summary_query.h"

namespace ovira {

// The label of the calls that belong to none of the carriers a selection
// lists (Carrier_Labels); no selection lists it.
inline constexpr std::string_view kOtherDialCarrier = "[ OTHER - DIAL ]";

// A call's carrier: its dialled number's international prefix ("001",
// "009", "007", "008", "005", "004", "006", then "1549"), unless its
// destination group is "9999"; otherwise "[ OTHER - XXX ]" for a group
// from 4000 to 4999 and "[ OTHER - DIAL ]" for any other.
std::string Carrier_Label(std::string_view dial_number, std::string_view destination_group);

// A call's call-class group by its destination group's value: 1000-1099
// "[ Internal ]"; the exchange's own zone, 1100-1999 or 9999 "[ Local ]";
// 2000-2999 "[ Incoming ]"; 3000-3499 "[ Long Dx ]"; 3500-3999
// "[ Mobile ]"; 4000-4999 "[ Over Sea ]"; 5000-5999 "[ Tie Line ]";
// 6000-6999 "[ Tel Net ]"; any other value none (empty). A group or zone
// text that does not begin with a number has the value 0.
std::string Class_Group_Label(std::string_view destination_group, std::string_view current_zone);

// The calls of every department, extension and trunk, each added to the row
// of its group. Build modes: "ALL" by call-class group, "SEA" by carrier
// (rows matched by whole label); "DEP" by destination group, the key
// "< " + group + " >" against the first eight characters of each row's
// label; "CAT" as "DEP", for the calls whose carrier is the selection's
// label (entry 1, trimmed) alone. Any other mode adds nothing.
void Do_Sum_Raw_Destinations(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                             const std::string& month_file);

}  // namespace ovira
