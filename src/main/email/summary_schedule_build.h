#pragma once
// The data of a Summary schedule's mail: its items, its period, the month
// files that cover it, and the cost of the connected calls per item and
// call class, summed from the month files' calls. A build owns its grid and
// its row buffer; nothing of the report windows or of the call pipeline is
// touched, and the program's language is never switched.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "main/email/schedule_file.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/summary_grid.h"
#include "platform/clock.h"

namespace SQLite {
class Database;
}

namespace ovira {

// The period of a "Customer" schedule as the report criteria carry it:
// dates "dd/mm/yyyy", times "hh:mm:ss".
struct CustomerPeriod {
  std::string start_date, start_time;
  std::string end_date, end_time;
  bool operator==(const CustomerPeriod&) const = default;
};

// The period of a "Customer" schedule on `today`: the end is day EndDate of
// this month when today is past that day, else of the month before; the
// start is day StartDate of the month before the end's month. Day numbers
// are kept as written (a 31st of a 30-day month stays). Nullopt when a day
// is not a one- or two-digit number or a time is not "hh:mm:ss".
std::optional<CustomerPeriod> Customer_Period(std::string_view start_day, std::string_view start_time,
                                              std::string_view end_day, std::string_view end_time,
                                              const LocalDateTime& today);

// The month files from the period's start month to its end month
// ("Report-MMYYYY.db"), at most 120.
std::vector<std::string> Customer_Month_Files(const CustomerPeriod& period);

// The calendar month before today's, as MMYYYY.
std::string Auto_Month(const LocalDateTime& today);

// The period of schedule n read on `today`. `kind` is empty, and `failure`
// says why, for a DateTime other than "Auto" and "Customer" (case counts)
// or a Customer period that cannot be read.
struct SchedulePeriod {
  std::string kind;                        // "Auto" or "Customer"
  std::optional<CustomerPeriod> customer;  // "Customer"
  std::string auto_month;                  // "Auto": MMYYYY
  std::string failure;
};
SchedulePeriod Schedule_Period(int n, const EmailSchedule& schedule, const LocalDateTime& today);

// What a schedule's build reads: with a Customer period its month files,
// each from the period's first second to its last, both included; without
// one the whole month file of auto_month (MMYYYY).
std::vector<MonthSlice> Schedule_Month_Slices(const std::optional<CustomerPeriod>& period,
                                             std::string_view auto_month);

// The members of one department or trunk group, as item labels in the
// order of the sorted list boxes.
//   department: the extensions whose department path is exactly the item,
//     "< n > : NameEng" (the number alone without a name);
//   trunk group: the trunks whose address is the group followed by
//     "\< port >", "< port > : PortName" (the number alone without a name).
std::vector<std::string> Department_Members(SQLite::Database& directory, std::string_view department);
std::vector<std::string> Trunk_Group_Members(SQLite::Database& directory, std::string_view group);

// Finds the schedule item a call belongs to, by the schedule's Report value:
//   "Dep": several departments (the first two items both end with "]") take
//     the calls whose stored department path equals the item; one
//     department takes the calls that carry it, each in the row of its
//     extension: the department's extensions are listed in the rows after
//     it on first use, and an extension its calls carry that the list does
//     not hold (it has moved since) is added after them;
//   "Ext": the item whose extension key is "< User >";
//   "Trk": the item that names the call's trunk by number or by name (a
//     trunk group in row 1 lists its trunks on first use and takes nothing
//     itself);
// anything else finds nothing. The members are asked for at most once.
class ScheduleItemMatcher {
 public:
  // Kind is "Dep" or "Trk", the item is row 1 trimmed.
  using MemberLoader = std::function<std::vector<std::string>(std::string_view kind, std::string_view item)>;
  // `items` are rows 1, 2, ... without gaps (compared trimmed); members are
  // added to it, up to `max_rows` rows in all.
  ScheduleItemMatcher(std::string report, std::vector<std::string>& items, MemberLoader members,
                      std::size_t max_rows = kSummaryGridRows);

  // The row (1-based) of the call, 0 for none.
  std::size_t Row_Of(std::string_view user, std::string_view trunk, std::string_view department);

  // A department or trunk group whose member list was asked for and failed
  // to load: the reason, empty otherwise.
  const std::string& member_failure() const { return member_failure_; }

 private:
  void Fill_Members(std::string_view kind);
  std::size_t Find_Extension(std::size_t from, std::string_view user) const;
  bool Several_Departments() const;
  // One department item, whose member rows follow it.
  bool Lone_Department() const;
  std::size_t Search(std::string_view user, std::string_view trunk, std::string_view department);

  std::string report_;
  std::vector<std::string>& items_;
  MemberLoader members_;
  std::size_t max_rows_;
  bool members_asked_ = false;
  std::string member_failure_;
  // The row found for each value searched for (the user, trunk or
  // department the search looks at), so that a month of calls over many
  // items searches each value once; emptied when members are added.
  std::unordered_map<std::string, std::size_t> found_;
};

// The department a schedule matches a call by: the department part of its
// Thai path (everything before its extension's own node), whatever the
// language was when the call was stored, since the items are Thai paths; a
// call without a Thai path falls back on its stored department.
std::string Schedule_Call_Department(const CallRow& call);

// "[ PABX ]\" taken out of an item label, wherever it stands.
std::string Without_Root_Prefix(std::string label);

// What a build needs besides the schedule.
struct SummaryBuildInputs {
  const Clock* clock = nullptr;             // nullptr: the program's clock
  SQLite::Database* directory = nullptr;    // nullptr: DataPhone.db opened read-only for the build
  MonthReadOptions read;                    // the month files' busy time-out
};

// One build of a schedule.
struct SummaryScheduleData {
  SummaryGrid grid;                 // labels: the items; class 1..8 costs
  std::string report;               // the schedule's Report, trimmed
  std::string period_kind;          // "Auto" or "Customer"; empty when nothing was built
  std::optional<CustomerPeriod> period;  // "Customer"
  std::string auto_month;           // "Auto": MMYYYY
  std::vector<std::string> month_files;
  MonthReadOutcome read;
  std::string failure;              // why nothing was built, or what was left out
  bool built = false;
};

// The schedule's items: every non-empty Item-1 .. Item-10000 key, trimmed,
// in key order without gaps.
std::vector<std::string> Summary_Schedule_Items(int n, const std::filesystem::path& schedule_file);

// Builds schedule n's data. Nothing is built for a DateTime other than
// "Auto" and "Customer", or a "Customer" period that cannot be read.
SummaryScheduleData Build_Summary_Schedule(int n, const std::filesystem::path& schedule_file,
                                           const SummaryBuildInputs& inputs = {});

}  // namespace ovira
