#pragma once
// The parameters of one report run and the rules of the criteria window's
// Go command. A window, a mail run or a web request each own their copy; the
// main program keeps one between runs, whose end time the midnight job
// resets. Everything here is a plain value or a pure function of its inputs:
// the window maps its controls to a GoForm and back.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace ovira {

inline constexpr std::size_t kSelectionEntries = 10000;

// The selection: entries numbered 1 to 10,000. Entry 1 holds the selection
// label, entries 2 on the chosen items; appending starts at entry 2 and
// stops for good once entry 10,000 is filled (the rest are counted).
class SelectionList {
 public:
  // Entry i (1-based); empty beyond the filled ones.
  const std::string& Entry(std::size_t i) const;
  void Set(std::size_t i, std::string text);  // 1..10,000; others are ignored
  void Append(std::string text);
  void Clear();
  // The number of the last entry written (0 when empty).
  std::size_t Last() const { return entries_.size(); }
  // Entries 2 on, up to the first empty one.
  std::vector<std::string> Items() const;
  std::size_t Dropped() const { return dropped_; }
  bool operator==(const SelectionList&) const = default;

 private:
  std::vector<std::string> entries_;
  std::size_t next_ = 2;
  bool full_ = false;
  std::size_t dropped_ = 0;
};

struct ReportCriteria {
  std::string str_Report_Kind;   // "Summary", "Billing", "Anarize", "Traffic"
  std::string str_Report_Group;  // "DEP", "EXT", "TRK", "DES", "DIAL"
  std::string str_Report_Title;
  std::string str_Report_Start_Date;  // "dd/mm/yyyy"
  std::string str_Report_End_Date;
  std::string str_Report_Start_Time;  // "hh:mm:ss"
  std::string str_Report_End_Time;
  SelectionList str_Report_Select_List;
  std::string str_Report_PABX;  // "0" all sites, "1".."9"
  std::string str_Report_All_Sub_Department;
  std::string str_Special_Report = "0";
  std::string str_Check_Min_Cost;
  std::string str_Check_Min_Time;
  std::string str_Check_Time_Period;
  std::string str_Min_Cost;
  std::string str_Min_Time;  // minutes and seconds joined by "."
  std::string str_Time_Period_Start;
  std::string str_Time_Period_End;
  std::array<bool, 3> bReport_Month_Flags{};  // flags 1..3 at [0]..[2]
  std::string str_Report_Company_Name;

  bool operator==(const ReportCriteria&) const = default;
};

// Midnight: the kept criteria's end time becomes the day's last second.
void Reset_Report_End_Time(ReportCriteria& c);

// A date box's text with a Buddhist-era year made Christian: when the number
// in characters 7-10 is above 2500, it loses 543 (05/01/2567 gives
// 05/01/2024). Any other text comes back unchanged.
std::string Christian_Era_Date(std::string_view box_text);

// "dd/mm/yyyy" as yyyymmdd, by position.
long Box_Date_Number(std::string_view box_text);

// The typed number of "Call Number (Incoming/Out)": blanks removed, upper
// case, then every "-", "/", "\", "X" and "?" made "+".
std::string Call_Number_Search_Text(std::string_view typed);

// Flags 1 to 3 of the month planners, worked out from the stored dates and
// times and the moment of the run:
//  1. the range starts at a month's first second;
//  2. the range reaches the end of what its last month holds: it ends at the
//     last second of its month's last day, or it ends no earlier than now;
//  3. the start and end lie in different months (year and month compared),
//     or flags 1 and 2 both hold.
void Set_Report_Month_Flags(ReportCriteria& c, const LocalDateTime& now);

// The criteria window as the Go command reads and changes it.
enum class ReportGroupOption { None, Department, Extension, Trunk, Destination };

struct SelectionLine {
  std::string text;
  bool selected = false;
};

struct GoForm {
  std::string start_date, end_date, start_time, end_time;  // the boxes' texts
  bool start_date_invalid = false, end_date_invalid = false;  // painted yellow
  bool start_time_invalid = false, end_time_invalid = false;
  bool all_sub_department = false;  // "Report - ALL Sub Department"
  ReportGroupOption option = ReportGroupOption::None;
  // The lists of the four groups (department, extension, trunk, destination).
  std::array<std::vector<SelectionLine>, 4> lists;
  bool extension_search = false;  // "Extension Report Search" and its box
  std::string extension_search_text;
  bool call_number_search = false;  // "Call Number (Incoming/Out)" and its box
  std::string call_number_text;
  std::string label_caption;    // LabelJob
  std::string selection_title;  // kept by the lists' clicks
  bool check_min_cost = false, check_min_time = false, check_time_period = false;
  std::string min_cost, min_time, period_start, period_end;
  std::string criteria_step;  // "Do" once a run has stored its choices
};

// What the group rules need besides the form.
struct SelectionContext;

enum class GoOutcome {
  Invalid_Entry,     // a yellow date or time box (the end may have been painted here)
  Empty_List,        // the chosen group's list holds no line
  Empty_Search,      // a ticked search box is empty
  No_Report_Kind,    // the record is filled, but no report is chosen
  Open_Report,       // the record is filled and its flags set: open the kind's window
};

struct GoServices {
  // Rewrites a typed extension into the line of that extension
  // ("< 101 > : Sales"), as the criteria window's lookup does; empty means
  // the text stays.
  std::function<std::string(std::string_view typed)> find_search_extension;
};

struct GoResult {
  GoOutcome outcome = GoOutcome::Invalid_Entry;
  // The caption LabelJob had before the run; the window puts it back once
  // the report window has closed.
  std::string former_caption;
};

// The Go command up to the opening of the report window.
GoResult Run_Go_Command(ReportCriteria& c, GoForm& form, const SelectionContext& context, const GoServices& services,
                        const LocalDateTime& now);

}  // namespace ovira
