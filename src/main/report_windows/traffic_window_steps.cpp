/*
 * Supplies the Traffic window's caption, its single-cell lookup and the handling of its view
 * dialog. The dialog's data makes a round trip: Traffic_Form_Of fills a choice from the settings
 * in memory, Traffic_Form_Refused checks the typed widths, and Store_Traffic_Form puts them back
 * and writes the file. Storing does not check the widths itself, so the check has to come first.
 */
#include "main/report_windows/traffic_window_steps.h"

#include "main/reports/engine/traffic_views.h"
#include "platform/diag_log.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

std::string_view Traffic_Window_Caption(bool thai) {
  return thai ? "รายงานพฤติกรรมการใช้โทรศัพท์ขององค์กร" : "Traffic Report";
}

std::string Traffic_Find_Cell(const ReportTable& table, std::string_view row, std::string_view sub_item) {
  const double r = Val_Number(row);
  const double s = Val_Number(sub_item);
  // The range is tested on the doubles because converting a negative or oversized one to an index
  // is undefined. Fractions are cut afterwards: a row value of 2.7 in a list of three reads the
  // second row.
  if (r < 1 || s < 1 || r > static_cast<double>(table.rows.size()) || s >= static_cast<double>(kTrafficViewCells))
    return {};
  const ReportRow& found = table.rows[static_cast<std::size_t>(r) - 1];
  return Trim_Blanks(found.Cell(static_cast<std::size_t>(s)));
}

TrafficFormChoice Traffic_Form_Of(const ReportViewWidths& views) {
  TrafficFormChoice c;
  for (std::size_t i = 0; i < c.widths.size(); ++i) c.widths[i] = Trim_Blanks(views.Traffic_View[i + 1]);
  // The loop runs to the end on purpose: with styles 1 and 3 both set, view 3 wins.
  for (int v = 1; v <= 4; ++v)
    if (Val_Number(views.Traffic_Style[static_cast<std::size_t>(v)]) != 0) c.view = v;
  return c;
}

int Traffic_Form_Refused(const TrafficFormChoice& choice) {
  for (std::size_t i = 0; i < choice.widths.size(); ++i) {
    const std::string t = Trim_Blanks(choice.widths[i]);
    // The limit of two characters, together with the digit test, means std::stoi cannot throw or
    // overflow. "40" passes; "41", "-1", "4.5" and an empty text are refused.
    bool whole = !t.empty() && t.size() <= 2;
    for (char ch : t) whole = whole && ch >= '0' && ch <= '9';
    if (!whole || std::stoi(t) > kTrafficMaxWidthUnits) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool Store_Traffic_Form(ReportViewWidths& views, const TrafficFormChoice& choice) {
  for (std::size_t i = 0; i < choice.widths.size(); ++i) views.Traffic_View[i + 1] = Trim_Blanks(choice.widths[i]);
  // A choice of view 0 stores "0" four times, which Traffic_Form_Of reads back as no view chosen.
  for (int v = 1; v <= 4; ++v) views.Traffic_Style[static_cast<std::size_t>(v)] = v == choice.view ? "1" : "0";
  if (Save_Settings_Group(Report_View_Group(), views, Configuration_Ini(), "Form-Traffic")) return true;
  Diag_Log(DiagEvent::Settings,
           "the Traffic view choice was not stored: the settings file could not be written; it holds for this run");
  return false;
}

}  // namespace ovira
