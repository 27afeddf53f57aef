#pragma once
// The Analysis report of one run: which month files its period touches,
// which of its calls it loads (by department, extension, trunk, destination
// group or all), and, for each ticked call class, the sums of the calls per
// dialled number in the order the numbers first appear. The run keeps the
// calls it loaded, so a refresh ranks them again without reading a month
// file, except while the find filter is on. Ranking the sums into the
// report table is the list builder's work; what could not be read or
// counted is already in the run's table as notices and left-out entries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "main/reports/engine/analysis_calls.h"
#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_criteria.h"
#include "main/reports/engine/report_run.h"
#include "main/reports/engine/report_table.h"
#include "shared/report_view_settings.h"

namespace ovira {

inline constexpr int kAnalyzeClasses = 8;
// At most this many dialled numbers are summed per call class.
inline constexpr std::size_t kMaxAnalyzeKeys = 100000;
// At most this many calls are loaded per class: classes 1 to 4, then 5 to 8.
inline constexpr std::size_t kMaxAnalyzeLinesBusy = 1999999;
inline constexpr std::size_t kMaxAnalyzeLinesQuiet = 999999;

struct AnalysisLimits {
  std::size_t keys_per_class = kMaxAnalyzeKeys;
  std::array<std::size_t, kAnalyzeClasses> lines_per_class = {
      kMaxAnalyzeLinesBusy,  kMaxAnalyzeLinesBusy,  kMaxAnalyzeLinesBusy,  kMaxAnalyzeLinesBusy,
      kMaxAnalyzeLinesQuiet, kMaxAnalyzeLinesQuiet, kMaxAnalyzeLinesQuiet, kMaxAnalyzeLinesQuiet};
};

// The reader the run reads month files through; a test puts a spy here.
using MonthCallReader =
    std::function<MonthReadOutcome(const std::vector<MonthSlice>&, const CallQuery&,
                                   const std::function<bool(const CallRow&)>&, const MonthReadOptions&)>;

// What a run reads from the rest of the program, as plain values.
struct AnalysisInputs {
  ReportInputs report;  // find filter, language, zone, administrator
  // Classes 1 to 8 at [0]..[7]: ticked boxes get a section.
  std::array<bool, kAnalyzeClasses> ticked{};
  AnalysisLimits limits;
  MonthCallReader reader;  // none: the month files themselves
  MonthReadOptions read_options;
};

// The ticked classes as the window keeps them ([AnalyzeReportShow] Trig-1 to
// Trig-8): a box is ticked when its value is 1.
std::array<bool, kAnalyzeClasses> Ticked_Analyze_Classes(const ReportShowSettings& show);

// The chosen items of a selection list: entries 2 on, trimmed, up to the
// first that is blank.
std::vector<std::string> Chosen_Analyze_Items(const SelectionList& list);

// The site the loaders keep to: "0" every site; site 1's calls carry an
// empty Space, so "1" becomes the empty text; "2" to "9" as they are.
std::string Analyze_Space_Of(std::string_view report_pabx);

// Which loader a report's group takes and the value(s) it reads for.
enum class AnalyzeLoader { None, Department, Extension, Trunk, DestinationGroup, All };

struct AnalyzeLoadChoice {
  AnalyzeLoader loader = AnalyzeLoader::None;
  // One value; a single trunk with a name as well reads all months again
  // for the name.
  std::vector<std::string> values;
  // A single trunk or extension label that holds no "< ... >": nothing can
  // be read, and the report says so.
  std::string unreadable;
};
AnalyzeLoadChoice Choose_Analyze_Loader(const ReportCriteria& c);

// The item and site conditions of one loader for one value.
CallQuery Analyze_Loader_Query(AnalyzeLoader loader, const std::string& value, const ReportCriteria& c,
                               std::string_view space);

// An extension report of more than ten chosen extensions tests each call's
// User against the chosen items, kept as texts of 1,000 items each (every
// item trimmed and followed by "|").
inline constexpr std::size_t kAnalyzeExtChunkItems = 1000;
inline constexpr std::size_t kAnalyzeExtDirectItems = 10;

struct AnalyzeExtChunks {
  bool on = false;
  std::vector<std::string> texts;
  // Every "< x >" the texts hold, as x: a User names a chosen extension
  // when "< User >" occurs in a text.
  std::unordered_set<std::string> keys;
};
AnalyzeExtChunks Analyze_Ext_Chunks_Of(const ReportCriteria& c);

// How the calls of a class are chosen, prepared by the list builder for
// each class: the selection mode ("ALL", "SOME", "DEP", "EXT", "DES") and,
// for a trunk report, the trunk entries.
struct AnalyzeSelection {
  std::string mode;
  std::vector<std::string> trunk_list;
};

// The sums of one dialled number in one class.
struct AnalyzeKeySums {
  std::string number;
  int call_class = 0;
  ReportFigures figures;  // calls, connected, missed, cost, seconds
};

struct AnalyzeClassSums {
  int call_class = 0;
  std::vector<AnalyzeKeySums> rows;  // in the order the numbers first appear
  // Calls to numbers that found no room once the key cap was reached.
  std::size_t calls_past_cap = 0;
};

// One call counted into its number's figures, as the window's and the web's
// sums count it: a call, connected or missed, its cost added with the
// report's rounding, its seconds.
void Count_Analyze_Call(ReportFigures& figures, bool connected, Decimal cost, std::int64_t seconds);

// The columns a load reads: those an AnalysisCall keeps and, for a user who
// is not the administrator, the extension name of the language (for the
// shown account code).
CallColumns Analysis_Call_Columns(std::string_view language, bool administrator);

struct AnalysisRun {
  ReportCriteria criteria;  // the run's own copy
  MonthPlan plan;           // the month files of the period
  // The loaded calls of classes 1 to 8 at [0]..[7], in the order read.
  std::array<AnalysisCallList, kAnalyzeClasses> class_calls;
  AnalyzeExtChunks ext_chunks;
  bool planned = false;
  bool loaded = false;
  std::size_t month_reads = 0;  // reads of the month files so far
  // What the last load could not read; every build starts its table from it.
  ReportTable load_notes;
  // The last build: the table holds its notices and what it left out, the
  // sections one entry per ticked class in class order.
  ReportTable table;
  std::vector<AnalyzeClassSums> sections;
};

// The month files of the run's period (at most 120; past that the report
// is marked incomplete). A run lists them once; the first load does it when
// nothing did before.
void Plan_Analysis_Months(AnalysisRun& run);

// Reads the run's calls into its class lists: the loader of its group over
// every month of the plan, the calls of the report window that pass the
// special filters, with a User and a class from 1 to 8. Every class is
// loaded whatever is ticked. A month file that cannot be read is named and
// the next one read; calls past a class's limit are counted and left out.
void Load_Analysis_Calls(AnalysisRun& run, const AnalysisInputs& inputs);

// The sums of one class from the loaded calls: the find filter, the
// selection by group and mode, then per (number, class) in first-appearance
// order. New numbers past the key cap are counted into calls_past_cap.
AnalyzeClassSums Sum_Analysis_Class(const AnalysisRun& run, int call_class, const AnalyzeSelection& selection,
                                    const AnalysisInputs& inputs);

// A refresh: reads the month files on the first build and while the find
// filter is on, then sums every ticked class in order 1 to 8 into
// run.sections and starts run.table from the load's notes, adding a notice
// for each class that hit the key cap.
void Refresh_Analysis(AnalysisRun& run, const AnalyzeSelection& selection, const AnalysisInputs& inputs);

}  // namespace ovira
