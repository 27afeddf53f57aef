#pragma once
// The web Analysis report: for one item (every department of the session's
// scope, one department or one extension) and each ticked call class, every
// dialled number with its calls, connected and missed calls, cost and time,
// ranked by the key the user picked. Every request has its own call lists
// and tables; nothing is shared with another request or with the windows.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/engine/analysis_build.h"
#include "main/reports/engine/month_reader.h"
#include "webserver/reports/web_report_criteria.h"
#include "webserver/web_page_out.h"

namespace ovira {

// The ranking key: the SORT field exactly "COUNT", "CALL", "MIS", "COST" or
// "TIME"; anything else (absent, lower case) ranks by the number of calls.
enum class WebAnalysisSort { Count, Call, Missed, Cost, Time };
WebAnalysisSort Web_Analysis_Sort_Of(std::string_view field);

// One call of a class list: only what the aggregation reads.
struct WebAnalysisCall {
  std::string number;  // the dialled number, trimmed
  bool connected = false;
  Decimal cost;
  std::int64_t seconds = 0;
};

struct WebAnalysisRun {
  WebReportCriteria criteria;
  WebAnalysisSort sort = WebAnalysisSort::Count;
  AnalysisLimits limits;
  // The calls of classes 1 to 8 at [0]..[7], in the order read.
  std::array<std::vector<WebAnalysisCall>, kAnalyzeClasses> str_Web_Call_Type_Lines;
  // Calls left out once a class list was full.
  std::array<std::size_t, kAnalyzeClasses> lines_past_cap{};
  MonthReadOutcome read;
  MonthReadOptions read_options;
};

// The item kind from entry 1 of the selection: "ALL" for every department,
// "EXT" for an extension label (the title cut after its first ">"), "DEP"
// for a department (the title its full path below "[ PABX ]").
void Set_Analysis_Item(WebReportCriteria& criteria);

// The conditions a month file is read with: the item (a department's own
// extensions by their Thai path, or one extension number), the site, the
// dial code and the session's scope, all bound. Nothing when the item can
// name no call (an extension label without "< ... >").
std::optional<CallQuery> Analyze_Item_Query(const WebReportCriteria& criteria);

// Reads the calls of the range, item and site from the month files of the
// range into the class lists. A month file that cannot be read is named in
// w.read and the next one is read; a call past its class's list size is
// counted and left out.
void Walk_Analyze_Month_Files(WebAnalysisRun& w);

// The sums of one class by dialled number (letter case ignored) in the
// order the numbers first appear; a new number past the row cap is not
// counted and its calls are counted as past the cap.
AnalyzeClassSums Sum_Web_Analysis_Class(const WebAnalysisRun& w, int call_class);

// Largest key first; rows with equal keys keep their order.
void Rank_Analysis_Rows(std::vector<AnalyzeKeySums>& rows, WebAnalysisSort sort);

// The page of a finished walk: the head, a section for each ticked class
// and the closing.
void Analysis_Page(const WebAnalysisRun& w, const WebReportRequest& request, WebPageOut& out);
std::string Analysis_Page(const WebAnalysisRun& w, const WebReportRequest& request);

// One Analysis request: its page written into `out`, or false when its
// target was refused.
bool Web_Analysis_Report(const WebReportRequest& request, WebPageOut& out);
// The same, with the page in memory.
std::optional<std::string> Web_Analysis_Report(const WebReportRequest& request);

// The Analysis family's entry for the report dispatch.
WebReportEntry Web_Analysis_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                  const Clock* clock = nullptr);

}  // namespace ovira
