#pragma once
// A month of calls for report tests and benchmarks, and the two reports
// read from it both ways. The month is stored through the call store, so
// its summary files hold what its calls hold; every call's fields come from
// a mixed hash of its index, so the same shape always gives the same month.
//
// The reports are the engine's builds and their report tables, without
// widgets: the Summary of all departments over the whole month and every
// site, and the Traffic of one department. Each is read from the summary
// files, as the planners choose for such a report, and from the raw calls,
// through the plan the planners make when the summary files cannot serve
// (a report of one site), run over every site's calls.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/intake/extension_lookup.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/summary_data_build.h"
#include "main/reports/engine/summary_list.h"
#include "main/reports/engine/summary_source_plan.h"
#include "main/reports/engine/traffic_dispatch.h"
#include "main/reports/engine/traffic_planner.h"
#include "main/store/call_store.h"
#include "main/store/schemas.h"
#include "platform/clock.h"
#include "shared/report_view_settings.h"

namespace ovira::test {

// How big the month is. Departments form three levels under the root:
// `top` divisions, each with `middle` sections, each with `bottom` teams.
struct ReportMonthShape {
  std::int64_t calls = 1'000'000;
  int top = 5;
  int middle = 9;
  int bottom = 10;  // 5 + 45 + 450 = 500 departments
  int extensions = 10'000;
  int trunks = 1'000;
  int year = 2024;
  int month = 1;

  int Departments() const { return top + top * middle + top * middle * bottom; }
  std::string Month_File() const {
    const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
    return "Report-" + mm + std::to_string(year) + ".db";
  }
};

// A well-mixed 64-bit hash: every input bit reaches every output bit.
constexpr std::uint64_t Splitmix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

inline std::string Two_Digits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The department paths, divisions first, then sections, then teams.
inline std::vector<std::string> Report_Month_Departments(const ReportMonthShape& s) {
  std::vector<std::string> tops, middles, out;
  for (int t = 1; t <= s.top; ++t) tops.push_back("[ PABX ]\\[ Division " + std::to_string(t) + " ]");
  for (int t = 1; t <= s.top; ++t)
    for (int m = 1; m <= s.middle; ++m)
      middles.push_back(tops[static_cast<std::size_t>(t - 1)] + "\\[ Section " + std::to_string(t) + "." +
                        std::to_string(m) + " ]");
  out = tops;
  out.insert(out.end(), middles.begin(), middles.end());
  for (std::size_t m = 0; m < middles.size(); ++m)
    for (int b = 1; b <= s.bottom; ++b) out.push_back(middles[m] + "\\[ Team " + std::to_string(m + 1) + "." +
                                                      std::to_string(b) + " ]");
  return out;
}

// Call `index` of the month as a queue entry of the call store. Extension
// e sits in department e modulo the department count, so every department
// has calls; sites 1 to 9, classes 1 to 9, about one call in five missed.
inline std::string Report_Month_Entry(const ReportMonthShape& s, const std::vector<std::string>& departments,
                                      std::int64_t index) {
  const std::uint64_t h = Splitmix64(static_cast<std::uint64_t>(index));
  const std::uint64_t g = Splitmix64(h);
  const std::int64_t extension = static_cast<std::int64_t>(h % static_cast<std::uint64_t>(s.extensions));
  const std::string user = std::to_string(10000 + extension);
  const std::string& department = departments[static_cast<std::size_t>(extension % s.Departments())];
  const std::string path = department + "\\< " + user + " >";
  const int site = 1 + static_cast<int>((h >> 20) % 9);
  // Calls are stored about in the order they happen, as the exchanges
  // report them: evenly over the month, each up to ten minutes late.
  const std::int64_t month_seconds = std::int64_t{86400} * Days_In_Month(s.year, s.month);
  const std::int64_t at = std::min(month_seconds - 1, index * month_seconds / std::max<std::int64_t>(1, s.calls) +
                                                          static_cast<std::int64_t>((h >> 24) % 600));
  const int day = 1 + static_cast<int>(at / 86400);
  const int hour = static_cast<int>(at / 3600 % 24);
  const int minute = static_cast<int>(at / 60 % 60);
  const int second = static_cast<int>(at % 60);
  const int destype = 1 + static_cast<int>((h >> 48) % 9);
  const bool missed = (h >> 52) % 5 == 0;
  const int talk = 1 + static_cast<int>(g % 1800);
  const int cents = static_cast<int>((g >> 16) % 50000);
  const int trunk = static_cast<int>((g >> 32) % static_cast<std::uint64_t>(s.trunks));

  std::array<std::string, kDataFieldCount> v;
  v[0] = missed ? "0" : "1";                                   // Show
  v[1] = site == 1 ? "" : std::to_string(site);                // Space
  v[2] = user;                                                 // User
  v[3] = "02" + std::to_string(1000000 + (g >> 40) % 9000000);  // DialNumber
  v[4] = Two_Digits(day) + "/" + Two_Digits(s.month) + "/" + std::to_string(s.year);
  v[5] = Two_Digits(hour) + ":" + Two_Digits(minute) + ":" + Two_Digits(second);  // LongTime
  v[6] = Two_Digits(hour) + ":" + Two_Digits(minute);                             // time
  v[9] = user;                                                                    // Extension
  v[11] = "T" + std::to_string(1000 + trunk);                                     // Trunk
  v[12] = std::to_string(talk / 60) + ":" + Two_Digits(talk % 60);                // LongMin
  v[16] = std::to_string(cents / 100) + "." + Two_Digits(cents % 100);            // Total
  v[19] = std::to_string(1000 + destype * 100);                                   // DestinationGroup
  v[20] = path;                                                                   // Department
  v[21] = std::to_string(destype);                                                // Destype
  v[26] = path;                                                                   // DepThai
  v[27] = path;                                                                   // DepEnglish
  v[29] = "Name " + user;                                                         // NameEnglish
  std::string entry = s.Month_File() + "|";
  for (const std::string& x : v) entry += x + "|";
  return entry;
}

// Stores calls 0 to calls - 1, each the queue entry entry_of gives, into
// <app>/Record through the call store, with the summary kinds `switches`
// builds. False when a store tick failed.
inline bool Store_Month_Calls(std::int64_t calls, const SummaryBuildSwitches& switches,
                              const std::function<std::string(std::int64_t)>& entry_of) {
  CallStoreSession session;
  std::vector<std::string> batch;
  constexpr std::int64_t kBatch = 20 * kStoreTickEntries;
  for (std::int64_t done = 0; done < calls; done += static_cast<std::int64_t>(batch.size())) {
    batch.clear();
    for (std::int64_t i = done; i < std::min(calls, done + kBatch); ++i) batch.push_back(entry_of(i));
    if (Store_Pending_Entries(batch, CallStoreInputs{switches}, session) != batch.size()) return false;
  }
  session.Close();
  return true;
}

// Stores the month of a shape.
inline bool Store_Report_Month(const ReportMonthShape& s, const SummaryBuildSwitches& switches) {
  const std::vector<std::string> departments = Report_Month_Departments(s);
  return Store_Month_Calls(s.calls, switches,
                           [&](std::int64_t i) { return Report_Month_Entry(s, departments, i); });
}

// A cached installation folder under the system's temporary folder, made
// once by `store` and kept for later runs: "ovira-<name>-layout<version>",
// so that another month or another month-file layout gets a folder of its
// own. A folder that never got its ready mark (an interrupted run) is
// made again. OVIRA_HOME points at it afterwards. Gives the folder, or none
// when store failed.
inline std::optional<std::filesystem::path> Cached_Month_Folder(const std::string& name,
                                                                const std::function<bool()>& store) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("ovira-" + name + "-layout" + std::to_string(Month_Schema().version));
  const fs::path ready = root / "month-ready";
  ::setenv("OVIRA_HOME", root.c_str(), 1);
  std::error_code ec;
  if (fs::exists(ready, ec)) return root;
  fs::remove_all(root, ec);
  fs::create_directories(root / "Record", ec);
  if (ec || !store()) return std::nullopt;
  std::ofstream(ready) << "stored\n";
  return root;
}

// The month of a shape in its cached folder.
inline std::optional<std::filesystem::path> Cached_Report_Month(const ReportMonthShape& s) {
  std::string name = "report-month-v2";
  for (const std::int64_t n : {s.calls, std::int64_t{s.Departments()}, std::int64_t{s.extensions},
                               std::int64_t{s.trunks}})
    name += "-" + std::to_string(n);
  return Cached_Month_Folder(name + "-" + s.Month_File().substr(7, 6),
                             [&s] { return Store_Report_Month(s, SummaryBuildSwitches{}); });
}

enum class MonthSource { PreSummed, Raw };

// The moment the reports are made: well after the month.
inline const FixedClock& Report_Month_Clock() {
  static const FixedClock clock{LocalDateTime{2025, 6, 1, 9, 0, 0}};
  return clock;
}

inline ReportInputs Report_Month_Inputs() {
  ReportInputs in;
  in.str_Language = "English";
  in.administrator = true;
  in.clock = &Report_Month_Clock();
  Clear_Find_Criteria(in.find);
  return in;
}

// The month's first second to its last.
inline void Whole_Month(ReportCriteria& c, const ReportMonthShape& s) {
  const std::string mm_yyyy = "/" + Two_Digits(s.month) + "/" + std::to_string(s.year);
  c.str_Report_Start_Date = "01" + mm_yyyy;
  c.str_Report_Start_Time = "00:00:00";
  c.str_Report_End_Date = Two_Digits(Days_In_Month(s.year, s.month)) + mm_yyyy;
  c.str_Report_End_Time = "23:59:59";
  c.str_Report_PABX = "0";
}

// Runs every read of a plan and keeps a list of them.
class RecordingSummaryExecutor : public SummaryReadExecutor {
 public:
  std::vector<SummaryRead> reads;

 protected:
  void Read(SummaryRun& run, const ReportInputs& inputs, const SummaryRead& read,
            const SummaryTrunkIndex& trunks) override {
    reads.push_back(read);
    SummaryReadExecutor::Read(run, inputs, read, trunks);
  }
};

// The plan the file planner makes for a report of one site, run over the
// calls of every site.
class OneSitePlanner : public SummarySourcePlanner {
 public:
  OneSitePlanner(const SummaryBuildSwitches& switches, SummaryReadExecutor& executor)
      : files_(switches), executor_(executor) {}

  std::string Plan_Sources(SummaryRun& run, const ReportInputs& inputs, const MonthPlan& months) override {
    SummaryPlanInputs in = files_.Plan_Inputs(run, inputs, months);
    in.every_site = false;
    return executor_.Run(run, inputs, Plan_Summary_Sources(in).reads);
  }

 private:
  SummaryFilePlanner files_;
  SummaryReadExecutor& executor_;
};

struct SummaryMonthReport {
  SummaryRun run;
  SummaryBuildResult result;
  SummaryListState list;
  std::vector<SummaryRead> reads;  // what the plan read, in order
};

// The directory's department rows of the month: the root and every
// department, whose Thai and English paths are the same.
inline std::vector<ExtensionRow> Report_Month_Department_Rows(const ReportMonthShape& s) {
  std::vector<ExtensionRow> rows;
  const auto add = [&rows](const char* type, const std::string& path) {
    ExtensionRow r{};
    r[kExtColType - 1] = type;
    r[kExtColInnerFullPathEng - 1] = path;
    r[kExtColInnerFullPathThai - 1] = path;
    rows.push_back(r);
  };
  add("HOT", "[ PABX ]");
  for (const std::string& d : Report_Month_Departments(s)) add("Dep", d);
  return rows;
}

// What the directory holds when the month's Summary is made: no department
// rows; the month's departments, as the window has them; or none of them
// any more (the root and one department made since, without calls), so
// that every department of the month is one only its calls hold.
enum class MonthDirectory { None, MonthDepartments, DepartmentsGone };

// The Summary of every department over the whole month and every site,
// built and listed into its report table, with the directory `directory`
// and the criteria listing the directory's departments (the month's when
// the run has no directory).
inline void Run_Summary_Month_Report(const ReportMonthShape& s, MonthSource source, SummaryMonthReport& out,
                                     MonthDirectory directory = MonthDirectory::None) {
  ReportInputs inputs = Report_Month_Inputs();
  std::vector<std::string> listed = Report_Month_Departments(s);
  if (directory == MonthDirectory::MonthDepartments) inputs.department_rows = Report_Month_Department_Rows(s);
  if (directory == MonthDirectory::DepartmentsGone) {
    listed = {"[ PABX ]\\[ Opened Later ]"};
    for (const char* path : {"[ PABX ]", "[ PABX ]\\[ Opened Later ]"}) {
      ExtensionRow r{};
      r[kExtColType - 1] = listed.front() == path ? "Dep" : "HOT";
      r[kExtColInnerFullPathEng - 1] = path;
      r[kExtColInnerFullPathThai - 1] = path;
      inputs.department_rows.push_back(r);
    }
  }
  ReportCriteria& c = out.run.criteria;
  c.str_Report_Kind = "Summary";
  c.str_Report_Group = "DEP";
  c.str_Report_Title = "[ All Department ]";
  c.str_Report_All_Sub_Department = "0";
  c.str_Report_Select_List.Set(1, c.str_Report_Title);
  for (const std::string& d : listed) c.str_Report_Select_List.Append(d);
  Whole_Month(c, s);
  RecordingSummaryExecutor executor;
  const SummaryBuildSwitches switches;
  if (source == MonthSource::PreSummed) {
    SummaryFilePlanner planner(switches, &executor);
    out.result = Do_Build_Summary_Data(out.run, inputs, planner);
  } else {
    OneSitePlanner planner(switches, executor);
    out.result = Do_Build_Summary_Data(out.run, inputs, planner);
  }
  out.reads = std::move(executor.reads);
  Fill_Summary_List(out.run.grid, SummaryListOptions{}, out.list, out.run.table);
}

struct TrafficMonthReport {
  TrafficRun run;
  TrafficSourcePlan plan;
  std::string date_line;
};

// The Traffic of one department over the whole month and every site: the
// hour, day and weekday views in its report table.
inline void Run_Traffic_Month_Report(const ReportMonthShape& s, const std::string& department, MonthSource source,
                                     TrafficMonthReport& out) {
  const ReportInputs inputs = Report_Month_Inputs();
  TrafficRun& run = out.run;
  ReportCriteria& c = run.criteria;
  c.str_Report_Kind = "Traffic";
  c.str_Report_Group = "DEP";
  c.str_Report_Title = department;
  c.str_Report_Select_List.Set(1, department);
  c.str_Report_Select_List.Set(2, department);
  Whole_Month(c, s);
  Set_Report_Month_Flags(c, Report_Month_Clock().Now());
  if (Start_Traffic_Build(run, false).step != TrafficBuildStep::Read) return;
  // As the build's own planning does it; a report the summary files cannot
  // serve (one site, or a find filter) closes the gate.
  run.plan = Plan_Report_Months(run.window.start_date, run.window.start_time, run.window.end_date,
                                run.window.end_time);
  TrafficPlanInputs in;
  in.find_filter = source == MonthSource::Raw;
  in.months = Probe_Traffic_Month_Files(run.plan, true);
  out.plan = Plan_Traffic_Sources(c, in);
  Run_Traffic_Plan(run, inputs, out.plan);
  Finish_Traffic_Build(run);
  ReportViewWidths widths;
  widths.Traffic_View = {"", "1", "20", "6"};
  widths.Traffic_Style = {"", "1", "1", "1", "0"};  // hours, days, weekdays
  out.date_line = Do_Traffic_Show_View(run.table, run.grids, widths, TrafficViewChoice{}, "01/01 - 31/01");
}

}  // namespace ovira::test
