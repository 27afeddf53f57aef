/*
 * Turns one numbered mail schedule into a grid of call costs, one row per schedule item and one
 * column per call class. Build_Summary_Schedule reads the schedule, works out its period and month
 * files, then streams the calls through a ScheduleItemMatcher, which answers with a 1-based row or
 * 0 for a call that belongs to none. Matching can add items while calls are read, so the row
 * labels are written only after the last call. A period that cannot be read ends the build early;
 * a month file or member list that cannot be read leaves the grid built, with the reason in
 * `failure`.
 */
#include "main/email/summary_schedule_build.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <memory>
#include <utility>

#include "main/email/schedule_file.h"
#include "main/reports/engine/call_filters.h"
#include "main/reports/engine/department_names.h"
#include "main/store/database.h"
#include "main/store/directory_database.h"
#include "platform/diag_log.h"
#include "shared/department_path.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

namespace {

// An empty text is refused, so a std::stoi after this check always has a digit to read. The length
// is not limited here; callers bound it to keep the number in range.
bool All_Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "hh:mm:ss" of a time of day.
bool Is_Clock_Time(std::string_view t) {
  // The length is tested first, which keeps the fixed positions below inside the text. "09:00:00"
  // passes; "9:00:00" and "24:00:00" do not.
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  const std::string_view hh = t.substr(0, 2), mm = t.substr(3, 2), ss = t.substr(6, 2);
  if (!All_Digits(hh) || !All_Digits(mm) || !All_Digits(ss)) return false;
  return std::stoi(std::string(hh)) < 24 && std::stoi(std::string(mm)) < 60 && std::stoi(std::string(ss)) < 60;
}

std::string Two_Digits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Months run 1 to 12 and the steps carry over the year: Before of 1/2024 is 12/2023, After of
// 12/2023 is 1/2024.
struct YearMonth {
  int year, month;
  YearMonth Before() const { return month == 1 ? YearMonth{year - 1, 12} : YearMonth{year, month - 1}; }
  YearMonth After() const { return month == 12 ? YearMonth{year + 1, 1} : YearMonth{year, month + 1}; }
  bool operator<=(const YearMonth& o) const { return year != o.year ? year < o.year : month <= o.month; }
};

// "dd/mm/yyyy" -> yyyymmdd, "hh:mm:ss" -> hhmmss, both as written.
std::int64_t Date_Key(const std::string& d) {
  // "05/03/2024" becomes 20240000 + 300 + 5 = 20240305, so comparing two keys as numbers compares
  // the dates. The parts are cut at fixed positions, which is why days and months must be padded
  // to two digits beforehand.
  return std::stoll(d.substr(6, 4)) * 10000 + std::stoll(d.substr(3, 2)) * 100 + std::stoll(d.substr(0, 2));
}
std::int64_t Time_Key(const std::string& t) {
  return std::stoll(t.substr(0, 2)) * 10000 + std::stoll(t.substr(3, 2)) * 100 + std::stoll(t.substr(6, 2));
}

bool Ends_With(std::string_view s, char c) { return !s.empty() && s.back() == c; }
bool Is_Bracketed(std::string_view s) { return s.size() >= 2 && s.front() == '[' && s.back() == ']'; }

}  // namespace

// The period ends on the latest end day that is already over and starts on the start day of the
// month before that. Any day or time that does not parse gives no period at all.
std::optional<CustomerPeriod> Customer_Period(std::string_view start_day, std::string_view start_time,
                                              std::string_view end_day, std::string_view end_time,
                                              const LocalDateTime& today) {
  const std::string s = Trim_Blanks(start_day), e = Trim_Blanks(end_day);
  const std::string st = Trim_Blanks(start_time), et = Trim_Blanks(end_time);
  // At most two characters, all digits: this also keeps the std::stoi of the end day below from
  // throwing.
  if (s.size() > 2 || e.size() > 2 || !All_Digits(s) || !All_Digits(e)) return std::nullopt;
  if (!Is_Clock_Time(st) || !Is_Clock_Time(et)) return std::nullopt;
  const std::string sd = s.size() < 2 ? "0" + s : s;
  const std::string ed = e.size() < 2 ? "0" + e : e;
  const YearMonth now{today.year, today.month};
  // The comparison is strict, so a period is not reported on its own last day. With end day 15, a
  // run on 16 May 2024 ends the period in May and starts it in April; a run on 15 May ends it in
  // April and starts it in March.
  const YearMonth end = today.day > std::stoi(ed) ? now : now.Before();
  const YearMonth start = end.Before();
  CustomerPeriod p;
  p.start_date = sd + "/" + Two_Digits(start.month) + "/" + std::to_string(start.year);
  p.end_date = ed + "/" + Two_Digits(end.month) + "/" + std::to_string(end.year);
  p.start_time = st;
  p.end_time = et;
  return p;
}

std::vector<std::string> Customer_Month_Files(const CustomerPeriod& period) {
  const auto month_of = [](const std::string& d) {
    return YearMonth{std::stoi(d.substr(6, 4)), std::stoi(d.substr(3, 2))};
  };
  std::vector<std::string> files;
  const YearMonth last = month_of(period.end_date);
  // Both end months are included: 16/04/2024 to 15/05/2024 gives Report-042024.db and
  // Report-052024.db. The size test caps the list however far apart the dates are.
  for (YearMonth m = month_of(period.start_date); m <= last && files.size() < kMaxReportMonthFiles; m = m.After())
    files.push_back("Report-" + Two_Digits(m.month) + std::to_string(m.year) + ".db");
  return files;
}

// `kind` is set only on the last step, so an empty kind is the sign of failure that
// Build_Summary_Schedule tests for. The kind names are compared exactly, including case.
SchedulePeriod Schedule_Period(int n, const EmailSchedule& schedule, const LocalDateTime& today) {
  SchedulePeriod p;
  if (schedule.DateTime == "Customer") {
    p.customer = Customer_Period(schedule.StartDate, schedule.StartTime, schedule.EndDate, schedule.EndTime, today);
    if (!p.customer) {
      p.failure = "schedule " + std::to_string(n) + " has a period that cannot be read (days \"" +
                  schedule.StartDate + "\", \"" + schedule.EndDate + "\", times \"" + schedule.StartTime + "\", \"" +
                  schedule.EndTime + "\")";
      return p;
    }
  } else if (schedule.DateTime == "Auto") {
    p.auto_month = Auto_Month(today);
  } else {
    p.failure = "schedule " + std::to_string(n) + " has no period kind \"Auto\" or \"Customer\"";
    return p;
  }
  p.kind = schedule.DateTime;
  return p;
}

std::vector<MonthSlice> Schedule_Month_Slices(const std::optional<CustomerPeriod>& period,
                                             std::string_view auto_month) {
  // The same bounds in every month file: the period's first and last
  // second, or a whole month.
  MonthSlice bounds;
  std::vector<std::string> files;
  if (period) {
    files = Customer_Month_Files(*period);
    bounds.first_date = Date_Key(period->start_date);
    bounds.first_time = Time_Key(period->start_time);
    bounds.last_date = Date_Key(period->end_date);
    bounds.last_time = Time_Key(period->end_time);
  } else {
    files = {"Report-" + std::string(auto_month) + ".db"};
    // Upper bounds no yyyymmdd or hhmmss key can exceed. The lower bounds keep the defaults of
    // MonthSlice.
    bounds.last_date = 99999999;
    bounds.last_time = 999999;
  }
  std::vector<MonthSlice> slices;
  for (std::string& f : files) {
    MonthSlice s = bounds;
    s.month_file = std::move(f);
    slices.push_back(std::move(s));
  }
  return slices;
}

// The month before today's, as MMYYYY: any day in January 2024 gives "122023".
std::string Auto_Month(const LocalDateTime& today) {
  const YearMonth m = YearMonth{today.year, today.month}.Before();
  return Two_Digits(m.month) + std::to_string(m.year);
}

std::vector<std::string> Department_Members(SQLite::Database& directory, std::string_view department) {
  SQLite::Statement q(directory,
                      "SELECT InnerFullPathThai, ExtNumber, NameEng FROM DataExtension "
                      "WHERE upper(trim(Type)) = ? ORDER BY rowid");
  q.bind(1, "EXT");
  std::vector<std::string> out;
  while (q.executeStep()) {
    const std::string number = Trim_Blanks(q.getColumn(1).getString());
    // The whole path must be the department, a backslash and the extension, so extensions of a
    // sub-department are left out. The department is compared as given; Fill_Members passes it
    // trimmed.
    if (Trim_Blanks(q.getColumn(0).getString()) != std::string(department) + "\\" + number) continue;
    const std::string name = Trim_Blanks(q.getColumn(2).getString());
    out.push_back(name.empty() ? number : number + " : " + name);
  }
  Sort_List(out);
  return out;
}

std::vector<std::string> Trunk_Group_Members(SQLite::Database& directory, std::string_view group) {
  SQLite::Statement q(directory,
                      "SELECT Address, PortNumber, PortName FROM DataTrunk WHERE upper(trim(Type)) = ? ORDER BY rowid");
  q.bind(1, "TRK");
  std::vector<std::string> out;
  while (q.executeStep()) {
    const std::string port = Trim_Blanks(q.getColumn(1).getString());
    // The address of port 3 in group "[ A ]" has to read "[ A ]\< 3 >"; the port column itself
    // holds no brackets.
    if (Trim_Blanks(q.getColumn(0).getString()) != std::string(group) + "\\< " + port + " >") continue;
    const std::string name = Trim_Blanks(q.getColumn(2).getString());
    out.push_back(name.empty() ? "< " + port + " >" : "< " + port + " > : " + name);
  }
  Sort_List(out);
  return out;
}

ScheduleItemMatcher::ScheduleItemMatcher(std::string report, std::vector<std::string>& items, MemberLoader members,
                                         std::size_t max_rows)
    : report_(std::move(report)), items_(items), members_(std::move(members)), max_rows_(max_rows) {}

void ScheduleItemMatcher::Fill_Members(std::string_view kind) {
  // The flag is set before the load is tried, so a failed load is not repeated for every further
  // call.
  if (members_asked_) return;
  members_asked_ = true;
  if (!members_) return;
  // Rows remembered before the list grew, zeros included, may no longer hold.
  found_.clear();
  try {
    for (std::string& m : members_(kind, Trim_Blanks(items_[0]))) {
      if (items_.size() >= max_rows_) break;
      items_.push_back(std::move(m));
    }
  } catch (const std::exception& e) {
    // The failure does not stop the build: matching goes on with the items at hand, and
    // Build_Summary_Schedule adds this text to its own failure.
    member_failure_ = "the members of " + items_[0] + " could not be read: " + e.what();
    Diag_Log(DiagEvent::Mail, member_failure_);
  }
}

// Rows count from 1, so row r is items_[r - 1] and 0 is free to mean no match. With duplicates the
// first row wins.
std::size_t ScheduleItemMatcher::Find_Extension(std::size_t from, std::string_view user) const {
  const std::string key = "< " + std::string(user) + " >";
  for (std::size_t r = from; r <= items_.size(); ++r)
    if (CheckExtension(items_[r - 1]) == key) return r;
  return 0;
}

// True when only the first of the leading two items ends in ']': the first names the department
// and the rows after it are its extensions.
bool ScheduleItemMatcher::Lone_Department() const {
  return !items_.empty() && Ends_With(Trim_Blanks_View(items_[0]), ']') && !Several_Departments();
}

bool ScheduleItemMatcher::Several_Departments() const {
  return items_.size() >= 2 && Ends_With(Trim_Blanks_View(items_[0]), ']') &&
         Ends_With(Trim_Blanks_View(items_[1]), ']');
}

std::size_t ScheduleItemMatcher::Row_Of(std::string_view user, std::string_view trunk, std::string_view department) {
  if (items_.empty()) return 0;
  // The member list is asked for before the first search, so the rows a
  // search sees do not change after it.
  if (report_ == "Dep" && items_.size() == 1) Fill_Members("Dep");
  // A trunk item without brackets is a single trunk and has no members to load.
  if (report_ == "Trk" && items_.size() == 1 && Is_Bracketed(Trim_Blanks_View(items_[0]))) Fill_Members("Trk");
  std::string key;
  // The key holds whatever the search depends on. For a lone department that is both values:
  // extension 101 may have a row under this department and none when the call carries another, so
  // the user alone would mix the two answers.
  if (report_ == "Dep" && Lone_Department())
    key = Trim_Blanks(department) + '\n' + Trim_Blanks(user);
  else if (report_ == "Dep")
    key = Several_Departments() ? Trim_Blanks(department) : Trim_Blanks(user);
  else if (report_ == "Ext")
    key = Trim_Blanks(user);
  else if (report_ == "Trk")
    key = std::string(trunk);
  else
    return 0;
  // Zeros are remembered too, so calls without a row are not searched again. Remembered rows stay
  // valid because Search only appends to the list.
  const auto known = found_.find(key);
  if (known != found_.end()) return known->second;
  const std::size_t row = Search(user, trunk, department);
  found_.emplace(std::move(key), row);
  return row;
}

std::size_t ScheduleItemMatcher::Search(std::string_view user, std::string_view trunk, std::string_view department) {
  if (report_ == "Dep") {
    if (Several_Departments()) {
      const std::string dep = Trim_Blanks(department);
      for (std::size_t r = 1; r <= items_.size(); ++r)
        if (Trim_Blanks_View(items_[r - 1]) == dep) return r;
      return 0;
    }
    // Row 1 is skipped, and a number not in the list gets no row here, unlike under a lone
    // department.
    if (!Lone_Department()) return Find_Extension(2, Trim_Blanks(user));
    // A lone department's calls are those that carry it; each goes to the
    // row of its extension, and an extension the directory now lists
    // elsewhere gets a row of its own.
    if (Trim_Blanks_View(department) != Trim_Blanks_View(items_[0])) return 0;
    const std::string number = Trim_Blanks(user);
    if (const std::size_t r = Find_Extension(2, number)) return r;
    // A call without an extension number gets no row, and neither does a new extension once the
    // list is full.
    if (number.empty() || items_.size() >= max_rows_) return 0;
    items_.push_back("< " + number + " >");
    return items_.size();
  }
  if (report_ == "Ext") return Find_Extension(1, Trim_Blanks(user));
  if (report_ == "Trk") {
    const bool group = Is_Bracketed(Trim_Blanks_View(items_[0]));
    // Under a group, row 1 is the group's own name, so its trunks start at row 2.
    for (std::size_t r = group ? 2 : 1; r <= items_.size(); ++r)
      if (Trunk_Entry_Matches(items_[r - 1], trunk)) return r;
    return 0;
  }
  return 0;
}

// The department comes from the Thai path when that path ends in an extension; otherwise the
// call's Department field decides.
std::string Schedule_Call_Department(const CallRow& call) {
  if (Extension_Node_Of_Path(call.DepThai).empty()) return Trim_Blanks(call.Department);
  return Department_Of_Path(call.DepThai);
}

std::string Without_Root_Prefix(std::string label) {
  static const std::string root = "[ PABX ]\\";
  // Removes every occurrence, not just a leading one. Each pass shortens the label, so the loop
  // ends.
  for (std::size_t at; (at = label.find(root)) != std::string::npos;) label.erase(at, root.size());
  return label;
}

std::vector<std::string> Summary_Schedule_Items(int n, const std::filesystem::path& schedule_file) {
  std::vector<std::string> items;
  for (ScheduleItem& item : Schedule_Items_With_Keys(n, schedule_file)) items.push_back(std::move(item.text));
  return items;
}

SummaryScheduleData Build_Summary_Schedule(int n, const std::filesystem::path& schedule_file,
                                           const SummaryBuildInputs& inputs) {
  SummaryScheduleData data;
  const EmailSchedule schedule = Read_Schedule(n, schedule_file);
  std::vector<std::string> items = Summary_Schedule_Items(n, schedule_file);
  data.report = schedule.Report;
  // The clock is read once, so the whole build works with the same day even across midnight.
  const LocalDateTime today = (inputs.clock ? *inputs.clock : Program_Clock()).Now();

  SchedulePeriod period = Schedule_Period(n, schedule, today);
  if (period.kind.empty()) {
    data.failure = std::move(period.failure);
    return data;
  }
  data.period_kind = std::move(period.kind);
  data.period = std::move(period.customer);
  data.auto_month = std::move(period.auto_month);

  // The directory is opened only when a member list is asked for.
  std::unique_ptr<SQLite::Database> own_directory;
  auto members = [&](std::string_view kind, std::string_view item) {
    SQLite::Database* db = inputs.directory;
    if (!db) {
      // Opened on first need and kept, so the English names further down can use the same
      // connection. If opening throws, Fill_Members catches it.
      own_directory = Open_Database(DataPhone_File(), DbAccess::ReadOnly);
      db = own_directory.get();
    }
    return kind == "Dep" ? Department_Members(*db, item) : Trunk_Group_Members(*db, item);
  };
  ScheduleItemMatcher matcher(data.report, items, members);

  const std::vector<MonthSlice> slices = Schedule_Month_Slices(data.period, data.auto_month);
  for (const MonthSlice& slice : slices) data.month_files.push_back(slice.month_file);
  CallQuery query;
  query.equals.push_back({"Show", "1"});
  // Any further field the callback or Schedule_Call_Department comes to use must be listed here as
  // well.
  query.columns = CallColumns::Of({"Show", "User", "Trunk", "Total", "Department", "DepThai", "Destype"});
  data.read = Read_Month_Calls(
      slices, query,
      [&](const CallRow& call) {
        // The row is looked up before the class is tested, so a call of a class outside the grid
        // can still add its extension's row, without a cost.
        const std::size_t r = matcher.Row_Of(call.User, call.Trunk, Schedule_Call_Department(call));
        if (r == 0 || call.Destype < 1 || call.Destype > kSummaryTickedClasses) return true;
        Decimal& cost = data.grid.Row(r).Class(call.Destype).cost;
        // Rounded at each addition, so the sum can differ from one rounded at the end: 1.234 twice
        // gives 1.23, then 2.464 and so 2.46, not 2.47.
        cost = (cost + call.Total).Round(2);
        return true;
      },
      inputs.read);
  // An English mail names a department by its English path; the items
  // stay the Thai paths the calls were matched by.
  DepartmentNames names;
  if (schedule.Lang == "ENG" && data.report == "Dep") {
    // A failure here goes to the log only and not into `failure`, since just the labels' language
    // is affected.
    try {
      SQLite::Database* db = inputs.directory;
      if (!db) {
        if (!own_directory) own_directory = Open_Database(DataPhone_File(), DbAccess::ReadOnly);
        db = own_directory.get();
      }
      names = DepartmentNames::Read(*db, "English");
    } catch (const std::exception& e) {
      Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) +
                                    ": the English names of its departments could not be read, the Thai ones are "
                                    "shown: " + e.what());
    }
  }
  // Closes only a connection opened here; one handed in through `inputs` stays open for its owner.
  own_directory.reset();

  // Covers every item, so one without calls still has its labelled row.
  for (std::size_t r = 1; r <= items.size(); ++r)
    data.grid.Row(r).label = Without_Root_Prefix(names.Shown(items[r - 1]));
  std::string left_out;
  for (const MonthReadFailure& f : data.read.failed)
    left_out += (left_out.empty() ? "" : "; ") + f.month_file + ": " + f.reason;
  if (!matcher.member_failure().empty()) left_out += (left_out.empty() ? "" : "; ") + matcher.member_failure();
  data.failure = left_out;
  // Set even when `failure` has text: the grid is then usable but incomplete, so a caller has to
  // look at both.
  data.built = true;
  return data;
}

}  // namespace ovira
