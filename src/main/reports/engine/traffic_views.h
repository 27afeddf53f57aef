#pragma once
// The Traffic report's views: each turns one of the four grids into rows of
// the report table, for one measure at a time. Every view is the same walk
// (six heading rows, a row per grid row, a blank row and the total row);
// they differ only in the grid they read and, for the month grid, in how a
// row is labelled. The English and Thai editions of the window differ only
// in their texts, which are data here.
//
// A row has twelve cells: 0 and 1 empty, 2 the label, 3 to 10 call classes
// 1 to 8, 11 the row total over the ticked classes. Class cells and class
// totals carry every class, ticked or not; the ticks only choose what the
// row totals and the grand total add up, and the window hides the columns
// of unticked classes.
#include <array>
#include <string>
#include <vector>

#include "main/reports/engine/report_table.h"
#include "main/reports/engine/traffic_grids.h"
#include "shared/report_view_settings.h"

namespace ovira {

inline constexpr int kTrafficViewClasses = 8;
inline constexpr std::size_t kTrafficViewCells = 12;
inline constexpr std::size_t kTrafficLabelCell = 2;
inline constexpr std::size_t kTrafficTotalCell = 11;
// Traffic list widths count in units of 288 twips.
inline constexpr int kTrafficTwipsPerUnit = 288;
// No list column is wider than this many units.
inline constexpr int kTrafficMaxWidthUnits = 40;

// The measure box's entries, in its list order; any other index is "nothing
// chosen" and leaves every row with its label alone.
enum class TrafficMeasure { Connect = 0, MisCall = 1, Cost = 2, Time = 3 };

// The four views, in the order the dispatcher runs them.
enum class TrafficView { Hours, Daily, Weekly, Monthly };

// The texts of one edition of the window.
struct TrafficViewTexts {
  std::array<std::string, 4> measures;                      // the measure box's entries
  std::array<std::string, kTrafficViewClasses> captions;    // the class boxes, trimmed
  std::string item_heading;                                 // "    Item"
  std::string total_heading;                                // "Total"
  std::string total_row;                                    // "    Total"
  bool month_keys_as_labels = false;  // the month grid's rows keep their "MM-YYYY" key
};

const TrafficViewTexts& Traffic_View_Texts(bool thai_edition);

// What a redraw reads from the window: the measure box, the class boxes, the
// edition and the program's language.
struct TrafficViewChoice {
  int measure = static_cast<int>(TrafficMeasure::Cost);  // the measure box's list index
  std::array<bool, kTrafficViewClasses> ticked = {true, true, true, true, true, true, true, true};
  bool thai_edition = false;
  // The program's language is Thai: the heading row's "Item" and "Total"
  // read in Thai even in the English edition.
  bool thai_language = false;
};

// The month grid's key "MM-YYYY" as the English edition lists it:
// "03-2024" gives "2024 - March" (and June is "Jun").
std::string Traffic_Month_Label(const std::string& key);

// The grid a view reads.
const std::vector<TrafficRow>& Traffic_View_Grid(const TrafficGrids& grids, TrafficView view);

// The twelve columns of the Traffic list. Widths are the settings' numbers
// times 288 twips, held to 0..40 units: the margin Traffic_View_1, the label
// Traffic_View_2, a ticked class and the total Traffic_View_3, an unticked
// class 0 (hidden).
std::vector<ReportColumn> Traffic_View_Columns(const ReportViewWidths& widths,
                                               const std::array<bool, kTrafficViewClasses>& ticked);

// Appends the six heading rows: two blank, the measure line, a blank, the
// column headings (every class caption, ticked or not), a blank.
void Add_Traffic_Heading_Rows(ReportTable& table, const TrafficViewChoice& choice);

// Appends one view's block: its heading rows, one row per grid row in grid
// order (zero rows too, "-" for every zero), a blank row and the total row.
// Item and total rows carry their figures over the ticked classes; the
// total row's become the table's grand total.
void Add_Traffic_View(ReportTable& table, const TrafficGrids& grids, TrafficView view,
                      const TrafficViewChoice& choice);

// The whole list from the grids of the last build: the rows emptied, the
// columns laid out, every view whose style is "1" in the order 24 Hours,
// Daily, Weekly, Monthly, then two blank rows. Notices, what was left out
// and the incomplete mark stay as the build left them.
void Show_Traffic_Views(ReportTable& table, const TrafficGrids& grids, const ReportViewWidths& settings,
                        const TrafficViewChoice& choice);

}  // namespace ovira
