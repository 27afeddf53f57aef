#pragma once
// A Detail schedule's run: which live-list columns its files show and where
// the money total stands among them, one row per item keeping the item's own
// key and its file name, and the period. A run owns all of it (its rows, its
// loaded calls, its files); nothing is shared with the report windows or the
// call pipeline, and the program's language is never switched.
#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/schedule_file.h"
#include "main/email/summary_schedule_build.h"
#include "main/reports/engine/department_names.h"
#include "main/reports/export/text_export.h"
#include "platform/clock.h"
#include "shared/list_column_layout.h"
#include "shared/list_field_titles.h"

namespace ovira {

// The columns of the detail files, from the live list's layout: a column is
// shown while its width is not 0.
struct DetailColumns {
  // Entry k (1..20) stands for list column k. Column 1 is never shown: the
  // files put the row number in its place.
  std::array<bool, kListColumns + 1> shown{};
  // The field (1..20) list column k shows; a field that is not a whole
  // number from 1 to 20 counts as field 20, the department.
  std::array<int, kListColumns + 1> field{};
  int count = 0;  // how many columns are shown
  // The position, counted from 1 among the shown columns, of the column
  // titled "Total" or "รวมเงิน" (the last when several are); the count when
  // none is.
  int total = 0;
  bool operator==(const DetailColumns&) const = default;
};

// The columns of a layout; the titles are those of the language.
DetailColumns Detail_Columns(const ListColumnLayout& layout, std::string_view str_Language);

// ".txt", ".csv" or ".xlsx" for the file types "TXT", "CSV" and "XLS";
// empty for any other.
std::string_view Detail_File_Extension(std::string_view file_type);

// The file name of row r (from 1) of schedule n: "Detail-Item-Sch<n>-<r>"
// and the extension of the file type; empty for an unknown file type. The
// item's text never enters a file name.
std::string Detail_Item_File_Name(int n, std::size_t r, std::string_view file_type);

// The file of a detail name inside the folder; nothing for a name that
// could point elsewhere (empty, or holding "/", "\" or "..").
std::optional<std::filesystem::path> Detail_File_Path(const std::filesystem::path& folder, std::string_view name);

// One row of the run: one item and its file.
struct DetailItem {
  int key = 0;            // n of the schedule's Item-<n>: the item's own key
  std::string text;       // the item as the schedule holds it, trimmed
  std::string file_name;  // made from the schedule and row numbers alone
  // What the item's file holds so far, line by line (the cells of a line
  // for TXT and CSV, the cells of a sheet row for XLS). Later sections are
  // added here and the file is written whole again.
  ExportLines lines;
  // The file was made. An item whose file could not be made is left out of
  // the rest of the run; the others go on.
  bool made = false;
};

// One run of a Detail schedule.
struct DetailRun {
  int number = 0;           // the schedule's slot
  bool thai = false;        // the schedule's language
  std::string file_type;    // "TXT", "CSV" or "XLS"
  EmailSchedule schedule;   // the schedule's keys, trimmed
  SchedulePeriod period;
  std::vector<MonthSlice> months;  // the month files of the period and what is read of each
  DetailColumns columns;
  std::vector<DetailItem> items;
  // The month files that could not be read (", " between), named in every
  // file's title with the incomplete mark; empty when all were read.
  std::string unread_months;
  // Why nothing may be built for the schedule; empty when the run goes on.
  std::string failure;
  // The names a department run shows its items by (the items stay the
  // Thai paths its calls are matched by): English paths in an English run.
  DepartmentNames department_names;
};

// What a run takes besides the schedule.
struct DetailRunInputs {
  std::filesystem::path schedule_file;  // empty: <app>/Setting/Schedule.ini
  // The live list's layout as the program holds it. Without one, or with
  // one that was never read (no column holds a field), Form.ini is loaded,
  // a short or missing file being replaced by the default layout.
  const ListColumnLayout* layout = nullptr;
  const Clock* clock = nullptr;  // nullptr: the program's clock
};

// A Customer period that ends before it starts (an earlier end month, a
// later start day in one month, or an earlier end time on one day): it
// holds no call, so nothing is built or mailed for it.
bool Detail_Period_Is_Empty(const CustomerPeriod& period);

// Lays out schedule n's run: the columns, one row per non-empty item (row r
// keeps its item's key, so a gap in the keys never moves a file to another
// item), the file names and the period. `failure` is set, and nothing may be
// built, for a file type other than "TXT", "CSV" and "XLS", a DateTime other
// than "Auto" and "Customer", or a Customer period whose days or times
// cannot be read. A schedule without items, or whose period is empty, is a
// run without rows: nothing is built or mailed and the queue goes on.
DetailRun Prepare_Detail_Run(int n, std::string_view file_type, bool thai, const DetailRunInputs& inputs = {});

}  // namespace ovira
