#pragma once
// The web Summary report: its item rows, its walk over the month files, its
// sort by measure, its three result pages and the entry the report dispatch
// calls. Items are named by their Thai paths (the paths of the department
// tree and of DepThai); the page's language chooses only the names shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webserver/reports/web_summary_queries.h"
#include "webserver/web_directory.h"

namespace ovira {

// The extension rows of a one-department or one-extension report, in the
// order of a sorted list box, each once, only paths inside `scope`:
// - a department label (its path without "[ PABX ]\", or "[ PABX ]"): the
//   full paths of the extensions placed directly in it;
// - an extension label ("< 2101 > : name"): the full paths of the
//   extensions whose number (with its closing " >") begins the label.
std::vector<std::string> Summary_Extension_Rows(const std::vector<WebDirectoryRow>& directory, std::string_view item,
                                                std::string_view scope);

// The item rows of the run by its selection list, and the kind they make:
// "ALL" (the departments after "[ All Department ]"), "EXT" (a label that
// begins with "<") or "DEP" (one department). The grid is cleared first.
// A selection with more departments than the grid holds throws.
void Build_Summary_Items(WebSummaryRun& w, const std::vector<WebDirectoryRow>& directory);

// Sums the calls of the range into the item rows: one department's
// extensions each to its row; each extension row by its number; each
// department of "ALL" by its own query up to ten departments, and by one
// pass over all calls from eleven on.
void Walk_Summary_Month_Files(WebSummaryRun& w);

// A row's total over the shown classes in the run's measure, as the key the
// sort orders by: cost in its smallest unit, calls, seconds or missed calls.
std::int64_t Summary_Measure_Key(const SummaryGridRow& row, const WebSummaryOptions& options);

// Orders the item rows by that total, largest first; equal totals in the
// order of a sorted list box by item. The rows as they stood are kept in
// the run's second grid.
void Sort_Summary_Grid(WebSummaryRun& w);

enum class SummaryPageKind { Extension, Department, AllDepartments };

// The whole result page of a finished run. `vat_percent` is the server's
// VAT setting ("7.00"); `directory` names the extensions of the first two
// kinds.
std::string Summary_Page(SummaryPageKind kind, const WebSummaryRun& w, const WebReportRequest& request,
                         std::string_view vat_percent, const std::vector<WebDirectoryRow>& directory);

// What a Summary request hands on at its end: the grid of its page and the
// grid its sort kept (empty when it did not sort).
using SummaryGridsHandOff = std::function<void(const SummaryGrid& grid, const SummaryGrid& sort_grid)>;

// One Summary request: its page, or nothing when its target was refused.
std::optional<std::string> Web_Summary_Report(const WebReportRequest& request, std::string_view vat_percent,
                                              const SummaryGridsHandOff& on_grids = {});

// The Summary family's entry for the report dispatch. A request for the
// sub-department display, which no page shows, gets the main menu.
WebReportEntry Web_Summary_Entry(WebSessions& sessions, WebPages& pages, WebReportPages& report_pages,
                                 const std::string& vat_percent, SummaryGridsHandOff on_grids = {},
                                 const Clock* clock = nullptr);

}  // namespace ovira
