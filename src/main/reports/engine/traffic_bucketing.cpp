/*
 * Decides whether one stored call belongs to a Traffic report and, if so, adds its figures to the
 * grids. Traffic_Add_Call passes the call through the find patterns, the date and time window, the
 * limit filters and the selection, and the first refusal ends it. The selection test branches on
 * the report group and reads the mode, trunk list and packed keys that Start_Traffic_Build worked
 * out, so that call must come first. The grids, their row maps and the count of skipped classes
 * live in the run and grow from call to call.
 */
#include "main/reports/engine/traffic_bucketing.h"

#include <array>
#include <utility>

#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/selection_lists.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Entries from `first` on, each trimmed, up to the first empty one.
template <typename F>
bool Any_Entry(const SelectionList& list, std::size_t first, F&& admits) {
  for (std::size_t i = first; i <= list.Last(); ++i) {
    const std::string e = Trim_Blanks(list.Entry(i));
    if (e.empty()) return false;
    // The test gets both forms of the entry, trimmed and as stored, because the destination group
    // test compares characters by position in the stored text.
    if (admits(e, list.Entry(i))) return true;
  }
  return false;
}

bool Contains(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

// A department or extension is chosen by its path in the language it was
// chosen in, which need not be the one of the moment: either of the call's
// paths may hold it.
bool Either_Path_Holds(const CallRow& call, std::string_view piece) {
  return Contains(call.DepThai, piece) || Contains(call.DepEnglish, piece);
}

bool Department_Admits(const TrafficRun& run, const CallRow& call) {
  const SelectionList& list = run.criteria.str_Report_Select_List;
  const std::string& mode = run.selection.str_Traffic_Select_Mode;
  // Nothing in the list is looked at here; Start_Traffic_Build has already ended a build whose
  // second entry is empty.
  if (mode == "ALL") return true;
  // The department is the call's own: the path is followed by its extension.
  if (mode == "SOME")
    return Any_Entry(list, 2,
                     [&](const std::string& e, const std::string&) { return Either_Path_Holds(call, e + "\\<"); });
  // The added "\<" keeps sub-departments out: with "Sales" chosen, "Sales\< 101 >" matches, but
  // "Sales\North\< 101 >" does not.
  if (mode == "DEP") return Either_Path_Holds(call, Trim_Blanks(list.Entry(1)) + "\\<");
  return false;
}

bool Extension_Admits(const TrafficRun& run, const CallRow& call) {
  const SelectionList& list = run.criteria.str_Report_Select_List;
  const TrafficSelection& s = run.selection;
  if (s.str_Traffic_Select_Mode == "SOME" || s.str_Traffic_Select_Mode == "ALL") {
    // With a long list, one set lookup replaces a walk over the entries for each call. The keys
    // were made by CheckExtension, so the text built here must match its spacing exactly.
    if (s.bTraffic_Select_Packed) return s.packed_keys.count("< " + call.User + " >") > 0;
    // The walk starts at entry 1, so a "[" label can be among the entries and the "<" test passes
    // over it. Reading front() is valid because Any_Entry stops before an empty entry.
    return Any_Entry(list, 1, [&](const std::string& e, const std::string&) {
      return e.front() == '<' && Either_Path_Holds(call, CheckExtension(e));
    });
  }
  if (s.str_Traffic_Select_Mode == "EXT") return Either_Path_Holds(call, CheckExtension(Trim_Blanks(list.Entry(1))));
  return false;
}

bool Trunk_Admits(const TrafficRun& run, const CallRow& call) {
  // The list is filled by Start_Traffic_Build; while it is empty no call is admitted.
  for (const auto& entry : run.selection.str_Traffic_Trunk_List)
    if (Trunk_Entry_Matches(entry, call.Trunk)) return true;
  return false;
}

bool International(long dg) { return dg >= 4000 && dg <= 4999; }

bool Is_Carrier_Title(std::string_view title) {
  for (const auto& l : Carrier_Labels())
    if (title == l) return true;
  return false;
}

// The report title picks the rule. Most titles need the group number in their range and the group
// itself among the entries from the second on; "[ Over Sea ]" and "[ Some Destination ]" look for
// a carrier or class name there instead.
bool Destination_Admits(const TrafficRun& run, const ReportInputs& in, const CallRow& call) {
  const SelectionList& list = run.criteria.str_Report_Select_List;
  const std::string& title = run.criteria.str_Report_Title;
  const long dg = static_cast<long>(Val_Number(call.DestinationGroup));
  const long zone = static_cast<long>(Val_Number(in.str_Current_Zone));
  // The group test reads the entries as stored: "< 1001 > : Name".
  const std::string group_key = "< " + call.DestinationGroup + " >";
  const auto group_test = [&] {
    // Eight characters are just the length of "< 1001 >", so this matches groups of four digits,
    // as all the ranges below have.
    return Any_Entry(list, 2, [&](const std::string&, const std::string& raw) { return Left_Chars(raw, 8) == group_key; });
  };
  const auto name_test = [&](const std::string& name) {
    return Any_Entry(list, 2, [&](const std::string& e, const std::string&) { return e == name; });
  };
  if (title == "[ Internal ]") return dg >= 1000 && dg <= 1099 && group_test();
  if (title == "[ Incoming ]") return dg >= 2000 && dg <= 2999 && group_test();
  // The home zone counts as local even when its number lies in the long-distance range: with zone
  // 3050, group 3050 passes here and is refused by "[ Long Dx ]".
  if (title == "[ Local ]") return dg >= 1100 && (dg <= 1999 || dg == zone || dg == 9999) && group_test();
  if (title == "[ Mobile ]") return dg >= 3500 && dg <= 3999 && group_test();
  if (title == "[ Long Dx ]") return dg >= 3000 && dg <= 3499 && dg != zone && group_test();
  if (title == "[ Tie Line ]") return dg >= 5000 && dg <= 5999 && group_test();
  if (title == "[ Tel Net ]") return dg >= 6000 && dg <= 6999 && group_test();
  // A carrier report needs three things at once: an international group, a dialled prefix of that
  // carrier, and the group among the entries.
  if (Is_Carrier_Title(title)) return International(dg) && Traffic_Carrier_Name(call.DialNumber) == title && group_test();
  if (title == "[ Over Sea ]") return International(dg) && name_test(Traffic_Carrier_Name(call.DialNumber));
  if (title == "[ Some Destination ]") return name_test(Traffic_Class_Name(dg, zone));
  if (title == "[ ALL ]") return true;
  return false;
}

std::string Describe(const CallRow& call) {
  return call.Date_Text() + " " + call.LongTime_Text() + " extension " + call.User + " class " +
         std::to_string(call.Destype);
}

}  // namespace

std::string Traffic_Carrier_Name(std::string_view dial_number) {
  static const std::array<std::pair<std::string_view, std::string_view>, 7> by_prefix = {{
      {"001", "[ CAT - 001 ]"},
      {"009", "[ CAT - 009 ]"},
      {"007", "[ TOT - 007 ]"},
      {"008", "[ TOT - 008 ]"},
      {"005", "[ AIS - 005 ]"},
      {"004", "[ DTAC - 004 ]"},
      {"006", "[ TRUE - 006 ]"},
  }};
  // The prefixes differ and have equal length, so their order does not matter, and "1549" starts
  // with none of them. An empty number ends as "[ OTHER - XXX ]".
  for (const auto& [prefix, name] : by_prefix)
    if (dial_number.starts_with(prefix)) return std::string(name);
  if (dial_number.starts_with("1549")) return "[ TT&T - 1549 ]";
  return "[ OTHER - XXX ]";
}

std::string Traffic_Class_Name(long dg, long zone) {
  if (dg >= 1000 && dg <= 1099) return "[ Internal ]";
  // The zone is compared before the other ranges; tested after them, a zone such as 3050 would be
  // named "[ Long Dx ]".
  if ((dg >= 1100 && dg <= 1999) || dg == zone) return "[ Local ]";
  if (dg >= 2000 && dg <= 2999) return "[ Incoming ]";
  if (dg >= 3000 && dg <= 3499) return "[ Long Dx ]";
  if (dg >= 3500 && dg <= 3999) return "[ Mobile ]";
  if (International(dg)) return "[ Over Sea ]";
  if (dg >= 5000 && dg <= 5999) return "[ Tie Line ]";
  if (dg >= 6000 && dg <= 6999) return "[ Tel Net ]";
  // Numbers outside every range, such as 9999, are named local too.
  return "[ Local ]";
}

bool Traffic_Selection_Admits(const TrafficRun& run, const ReportInputs& in, const CallRow& call) {
  const std::string& group = run.criteria.str_Report_Group;
  if (group == "DEP") return Department_Admits(run, call);
  if (group == "EXT") return Extension_Admits(run, call);
  if (group == "TRK") return Trunk_Admits(run, call);
  if (group == "DES") return Destination_Admits(run, in, call);
  return false;
}

void Add_To_Traffic_Row(TrafficRow& row, const CallRow& call) {
  // The class must already be known to lie in range; Traffic_Add_Call checks it before calling.
  TrafficCell& cell = row.Class(call.Destype);
  if (call.Connected()) {
    ++cell.connected;
    // Only a connected call brings cost and time. The sum goes through Add_Cost_Rounded at each
    // addition, not once at the end.
    cell.cost = Add_Cost_Rounded(cell.cost, call.Total);
    cell.seconds += call.LongMin;
  } else {
    ++cell.missed;
  }
}

bool Traffic_Add_Call(TrafficRun& run, const ReportInputs& in, const CallRow& call) {
  const FindFields fields{call.DialNumber, call.Extension, call.Trunk, call.DestinationGroup};
  if (!Do_Find_Pattern_Filter(in.find_label, in.find, fields)) return false;
  if (!In_Report_Window(run.window, call.Date, call.LongTime)) return false;
  if (!Passes_Special_Filters(run.special, call)) return false;
  if (!Traffic_Selection_Admits(run, in, call)) return false;
  // This comes after the filters, so the count covers only calls the report would otherwise have
  // taken. The old count is compared, so only the first such call is described.
  if (call.Destype < 1 || call.Destype > kTrafficClasses) {
    if (run.class_skipped++ == 0) run.first_class_skipped = Describe(call);
    return false;
  }
  // The time is a number of the form HHMMSS: 134507 / 10000 gives hour 13.
  const std::int64_t hour = call.LongTime / 10000;
  // The sign needs its own test, since -5 / 10000 is 0 and would land in the midnight row; an hour
  // of 24 or more would index past the grid.
  if (call.LongTime < 0 || hour >= 24) return false;
  TrafficGrids& g = run.grids;
  Add_To_Traffic_Row(g.str_Traffic_Hour_Grid[static_cast<std::size_t>(hour)], call);
  // A day without a row of its own (past the day grid's cap) counts in the
  // hour grid alone.
  const auto day = g.day_rows.find(call.Date);
  if (day == g.day_rows.end()) return true;
  Add_To_Traffic_Row(g.str_Traffic_Day_Grid[day->second], call);
  // Weekday_Number runs from 1 for Sunday, while the grid's rows start at 0.
  Add_To_Traffic_Row(g.str_Traffic_Weekday_Grid[static_cast<std::size_t>(Weekday_Number(call.Date) - 1)], call);
  // The month key is the date without its day: 20240315 becomes 202403. A month without a row is
  // passed over and the call still counts.
  const auto month = g.month_rows.find(call.Date / 100);
  if (month != g.month_rows.end()) Add_To_Traffic_Row(g.str_Traffic_Month_Grid[month->second], call);
  return true;
}

}  // namespace ovira
