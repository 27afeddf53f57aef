/*
 * Prepares one Detail schedule's run before anything is built: the visible columns, the period and
 * one row with a file name per item. Prepare_Detail_Run drives the other functions and fills a
 * DetailRun in a fixed order, columns first, then the period, then the rows. It returns early
 * either with failure set, or with failure empty when the period holds no time. The rows are added
 * last, so an early return leaves none.
 */
#include "main/email/detail_run.h"

#include <utility>

#include "platform/diag_log.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Layout_Was_Read(const ListColumnLayout& layout) {
  for (int i = 1; i <= kListColumns; ++i)
    if (!Trim_Blanks(layout.int_List_Column_Field[static_cast<std::size_t>(i)]).empty()) return true;
  return false;
}

// yyyymmdd of "dd/mm/yyyy"; the run has checked the form.
std::string Day_Key(const std::string& d) {
  // "05/03/2024" becomes "20240305", so a plain text comparison orders days by year, month and
  // day. Text of another length passes unchanged.
  return d.size() == 10 ? d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2) : d;
}

}  // namespace

// The test is strict: a period whose start and end are the same moment does not count as empty.
bool Detail_Period_Is_Empty(const CustomerPeriod& p) {
  // Times are "hh:mm:ss", so their texts order as the times do.
  return Day_Key(p.end_date) + p.end_time < Day_Key(p.start_date) + p.start_time;
}

DetailColumns Detail_Columns(const ListColumnLayout& layout, std::string_view str_Language) {
  const std::array<double, 21> widths = List_Column_Widths(layout);
  const auto titles = List_Title_Row(layout, str_Language);
  DetailColumns c;
  for (int k = 1; k <= kListColumns; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const std::string text = Trim_Blanks(layout.int_List_Column_Field[at]);
    // At most two digits keep std::stoi from throwing. "07" gives field 7, while "0", "21" and
    // "-3" all end up as kListColumns.
    const bool whole = !text.empty() && text.size() <= 2 &&
                       text.find_first_not_of("0123456789") == std::string::npos;
    const int f = whole ? std::stoi(text) : 0;
    c.field[at] = f >= 1 && f <= kListColumns ? f : kListColumns;
  }
  for (int k = 2; k <= kListColumns; ++k) {
    const auto at = static_cast<std::size_t>(k);
    // Hidden columns do not advance the count: with only columns 2, 4 and 5 shown and "Total" on
    // column 5, total is 3.
    if (widths[at] == 0) continue;
    c.shown[at] = true;
    ++c.count;
    const std::string title = Trim_Blanks(titles[at]);
    if (title == "Total" || title == "รวมเงิน") c.total = c.count;
  }
  if (c.total == 0) c.total = c.count;
  return c;
}

std::string_view Detail_File_Extension(std::string_view file_type) {
  if (file_type == "TXT") return ".txt";
  if (file_type == "CSV") return ".csv";
  if (file_type == "XLS") return ".xlsx";
  return {};
}

std::string Detail_Item_File_Name(int n, std::size_t r, std::string_view file_type) {
  const std::string_view ext = Detail_File_Extension(file_type);
  if (ext.empty()) return {};
  return "Detail-Item-Sch" + std::to_string(n) + "-" + std::to_string(r) + std::string(ext);
}

std::optional<std::filesystem::path> Detail_File_Path(const std::filesystem::path& folder, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return std::nullopt;
  return folder / std::string(name);
}

DetailRun Prepare_Detail_Run(int n, std::string_view file_type, bool thai, const DetailRunInputs& inputs) {
  // Resolved once, so the schedule's keys and its item rows come from the same file.
  const std::filesystem::path schedule_file = inputs.schedule_file.empty() ? Schedule_Ini() : inputs.schedule_file;
  DetailRun run;
  run.number = n;
  run.thai = thai;
  run.file_type = std::string(file_type);
  run.schedule = Read_Schedule(n, schedule_file);
  // Those stop at the first gap in the keys; the rows below hold them all.
  run.schedule.items.clear();

  // layout may point here, so this has to stay in scope until Detail_Columns has read it.
  ListColumnLayout loaded;
  const ListColumnLayout* layout = inputs.layout;
  if (!layout || !Layout_Was_Read(*layout)) {
    Load_Form_Layout(loaded);
    layout = &loaded;
  }
  run.columns = Detail_Columns(*layout, thai ? "Thai" : "English");

  if (Detail_File_Extension(run.file_type).empty()) {
    run.failure = "schedule " + std::to_string(n) + " has no file type \"TXT\", \"CSV\" or \"XLS\" (\"" +
                  run.file_type + "\")";
    return run;
  }
  const LocalDateTime today = (inputs.clock ? *inputs.clock : Program_Clock()).Now();
  run.period = Schedule_Period(n, run.schedule, today);
  if (run.period.kind.empty()) {
    run.failure = run.period.failure;
    return run;
  }
  // No failure is set, so the caller carries on with a run that has no rows.
  if (run.period.customer && Detail_Period_Is_Empty(*run.period.customer)) {
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + ": the period " + run.period.customer->start_date +
                                  " " + run.period.customer->start_time + " to " + run.period.customer->end_date +
                                  " " + run.period.customer->end_time + " holds no time; nothing is built or mailed");
    return run;
  }
  run.months = Schedule_Month_Slices(run.period.customer, run.period.auto_month);

  std::size_t r = 0;
  for (ScheduleItem& item : Schedule_Items_With_Keys(n, schedule_file)) {
    DetailItem row;
    row.key = item.key;
    row.text = std::move(item.text);
    // r counts rows without gaps while key keeps the item's own number: items 1 and 3 of schedule
    // 5 as CSV give "Detail-Item-Sch5-1.csv" with key 1 and "Detail-Item-Sch5-2.csv" with key 3.
    row.file_name = Detail_Item_File_Name(n, ++r, run.file_type);
    run.items.push_back(std::move(row));
  }
  return run;
}

}  // namespace ovira
