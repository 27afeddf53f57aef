#include "main/report_windows/traffic_window_steps.h"

#include "main/reports/engine/traffic_views.h"
#include "shared/text.h"

namespace ovira {

std::string_view Traffic_Window_Caption(bool thai) {
  return thai ? "รายงานพฤติกรรมการใช้โทรศัพท์ขององค์กร" : "Traffic Report";
}

std::string Traffic_Find_Cell(const ReportTable& table, std::string_view row, std::string_view sub_item) {
  const double r = Val_Number(row);
  const double s = Val_Number(sub_item);
  if (r < 1 || s < 1 || r > static_cast<double>(table.rows.size()) || s >= static_cast<double>(kTrafficViewCells))
    return {};
  const ReportRow& found = table.rows[static_cast<std::size_t>(r) - 1];
  return Trim_Blanks(found.Cell(static_cast<std::size_t>(s)));
}

}  // namespace ovira
