/*
 * Adds a slice's calls to grid rows chosen by destination. The run's build mode is turned into a
 * grouping once, and the item rows are hashed by label, whole or by its first eight characters.
 * The callback handed to Run_Summary_Raw_Query then builds a key of the same shape from a call and
 * looks it up, returning the grid row or 0 for none. The map is a snapshot, so the rows must be
 * named before Do_Sum_Raw_Destinations is called.
 */
#include "main/reports/engine/summary_destinations.h"

#include <unordered_map>

#include "shared/text.h"

namespace ovira {

namespace {

constexpr std::string_view kNoGroupCheck = "9999";  // calls no carrier prefix can claim

long long Group_Value(std::string_view text) { return Val_Whole(Trim_Blanks_View(text)); }

bool Begins_With(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

enum class DestinationGrouping { None, ClassGroup, Carrier, Group, CarrierGroup };

DestinationGrouping Grouping_Of(std::string_view mode) {
  if (mode == "ALL") return DestinationGrouping::ClassGroup;
  if (mode == "DEP") return DestinationGrouping::Group;
  if (mode == "SEA") return DestinationGrouping::Carrier;
  if (mode == "CAT") return DestinationGrouping::CarrierGroup;
  return DestinationGrouping::None;
}

// The destination-group rows are matched by the first eight characters of
// their labels: "< 3511 >" of "< 3511 > : Chiang Mai".
constexpr long kGroupKeyChars = 8;

}  // namespace

std::string Carrier_Label(std::string_view dial_number, std::string_view destination_group) {
  static const std::array<std::string_view, 8> prefixes = {"001", "009", "007", "008", "005", "004", "006", "1549"};
  const std::string_view group = Trim_Blanks_View(destination_group);
  // Group 9999 skips the prefixes and, lying outside 4000 to 4999, ends at the last return even
  // when the number begins with 001.
  if (group != kNoGroupCheck) {
    const std::string_view number = Trim_Blanks_View(dial_number);
    // A prefix's position is the index of its label, so the list must stay in step with
    // Carrier_Labels(): 007 at 2 gives label 2, and label 8 is kept for the group range below. No
    // prefix begins another, so the order decides nothing else.
    for (std::size_t i = 0; i < prefixes.size(); ++i)
      if (Begins_With(number, prefixes[i])) return Carrier_Labels()[i];
  }
  const long long v = Group_Value(group);
  if (v >= 4000 && v <= 4999) return Carrier_Labels()[8];
  return std::string(kOtherDialCarrier);
}

std::string Class_Group_Label(std::string_view destination_group, std::string_view current_zone) {
  const long long v = Group_Value(destination_group);
  if (v >= 1000 && v <= 1099) return "[ Internal ]";
  // The zone test comes before the later ranges and wins over them: with zone 3511, a call of
  // group 3511 is Local and not Mobile.
  if (v == Group_Value(current_zone) || (v >= 1100 && v <= 1999) || v == 9999) return "[ Local ]";
  if (v >= 2000 && v <= 2999) return "[ Incoming ]";
  if (v >= 3000 && v <= 3499) return "[ Long Dx ]";
  if (v >= 3500 && v <= 3999) return "[ Mobile ]";
  if (v >= 4000 && v <= 4999) return "[ Over Sea ]";
  if (v >= 5000 && v <= 5999) return "[ Tie Line ]";
  if (v >= 6000 && v <= 6999) return "[ Tel Net ]";
  return {};
}

void Do_Sum_Raw_Destinations(SummaryRun& run, const ReportInputs& inputs, SummarySlice slice,
                             const std::string& month_file) {
  const DestinationGrouping grouping = Grouping_Of(run.str_Build_Mode);
  const bool by_group = grouping == DestinationGrouping::Group || grouping == DestinationGrouping::CarrierGroup;

  // The rows by their key, the first row of a key keeping it; only the item
  // rows count, so a row below the first unnamed one is never found.
  std::unordered_map<std::string, std::size_t> rows;
  const std::size_t named = run.grid.Named_Rows();
  for (std::size_t r = 1; r <= named; ++r) {
    const std::string& label = run.grid.Row(r).label;
    // emplace leaves an existing key alone, which is what keeps the first row. A call's group key
    // is eight characters long just when its trimmed group has four, as "< " and " >" add four.
    rows.emplace(by_group ? Left_Chars(label, kGroupKeyChars) : label, r);
  }
  const std::string chosen_carrier = Trim_Blanks(run.criteria.str_Report_Select_List.Entry(1));

  Run_Summary_Raw_Query(run, inputs, slice, month_file, CallQuery{}, [&](SummaryRun&, const CallRow& call) {
    std::string key;
    switch (grouping) {
      case DestinationGrouping::None:
        return std::size_t{0};
      case DestinationGrouping::ClassGroup:
        key = Class_Group_Label(call.DestinationGroup, inputs.str_Current_Zone);
        if (key.empty()) return std::size_t{0};
        break;
      case DestinationGrouping::Carrier:
        key = Carrier_Label(call.DialNumber, call.DestinationGroup);
        break;
      case DestinationGrouping::CarrierGroup:
        // Calls of another carrier leave here; the rest fall through and are keyed by group
        // exactly as in DEP.
        if (Carrier_Label(call.DialNumber, call.DestinationGroup) != chosen_carrier) return std::size_t{0};
        [[fallthrough]];
      case DestinationGrouping::Group:
        key = "< " + Trim_Blanks(call.DestinationGroup) + " >";
        break;
    }
    const auto found = rows.find(key);
    return found == rows.end() ? std::size_t{0} : found->second;
  });
}

}  // namespace ovira
