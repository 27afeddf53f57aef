/*
 * Holds the layout tables of two column-width dialogs and the steps that check, store and read
 * back the typed widths. Typed texts are matched to fields by position, so typed[i] belongs to
 * fields[i]. Refused_Report_Widths only reports; Store_Report_Widths makes no check of its own, so
 * the check has to come first. Widths are kept as texts, and Report_Width_Twips turns one into a
 * column size through Report_Width_Units.
 */
#include "main/report_windows/report_width_table.h"

#include <algorithm>
#include <cmath>

#include "platform/diag_log.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

// Null when the settings declare no such key in the table's section, so each caller tests the row
// before using it.
const SettingRow<ReportViewWidths>* Row_Of(const ReportWidthTable& table, std::string_view key) {
  return Report_View_Group().Find(table.section, key);
}

}  // namespace

// Leaves max_whole_units at 0, so Refused_Report_Widths passes any text here and
// Report_Width_Units limits the value when it is read.
const ReportWidthTable& Analyze_Width_Table() {
  static const ReportWidthTable table{
      .object_name = "FrmReportAnarizeForm",
      .section = "Form-Analyze",
      .thai_caption = " รายงานวิเคราะห์การหมุนเบอร์ปลายทางขององค์กร ...",
      .english_caption = " Analyze Report Form ...",
      .fields = {{"Anarize_View_2", "กั้นหน้า", "Start Space", 1800, 480},
                 {"Anarize_View_3", "ลำดับ", "Item", 1800, 1080},
                 {"Anarize_View_4", "ช่องว่าง", "Space", 1800, 1680},
                 {"Anarize_View_5", "เบอร์ปลายทาง", "Destination", 1800, 2280},
                 {"Anarize_View_6", "จำนวนครั้ง", "Calls", 4320, 480},
                 {"Anarize_View_7", "โทรติด", "Connect", 4320, 1080},
                 {"Anarize_View_8", "โทรไม่ติด", "Miscall", 4320, 1680},
                 {"Anarize_View_9", "รวมเงิน", "Cost", 4320, 2280},
                 {"Anarize_View_10", "รวมเวลา", "Time", 4320, 2880}},
      .thai_first_column_left = 1680, .thai_cancel_left = 4680,
      .client_width = 6255, .client_height = 4665,
      .frame_width = 5775, .frame_height = 3735,
      .field_width = 975, .label_width = 1500,
      .buttons_top = 4080, .ok_left = 3240,
  };
  return table;
}

const ReportWidthTable& Summary_Width_Table() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const ReportWidthTable table{
      .object_name = "FrmReportSummaryForm",
      .section = "Form-Summary",
      .thai_caption = " รายงานยอดรวมการใช้โทรศัพท์ ...",
      .english_caption = " Summary Report Form ...",
      .fields = {{"Sum_View_2", "กั้นหน้า", "Start Sace", 1800, 360},
                 {"Sum_View_3", "รายการ", "Item", 1800, 960},
                 {"Sum_View_4", "ช่องว่าง", "Space", 1800, 1560},
                 {"Sum_View_5", "โทรภายใน", "Internal", 1800, 2160},
                 {"Sum_View_6", "โทรเข้า", "Incoming", 1800, 2760},
                 {"Sum_View_7", "โทรในจังหวัด", "Local", 1800, 3360},
                 {"Sum_View_8", "โทรมือถือ", "Mobile", 4680, 360},
                 {"Sum_View_9", "โทรต่างจังหวัด", "Long Dx", 4680, 960},
                 {"Sum_View_10", "โทรต่างประเทศ", "Over Sea.", 4680, 1560},
                 {"Sum_View_11", "Tie Line", "Tie Line", 4680, 2160},
                 {"Sum_View_12", "Telnet", "Telnet", 4680, 2760},
                 {"Sum_View_13", "รวมทั้งหมด", "Total", 4680, 3360}},
      .client_width = 6015, .client_height = 4905,
      .frame_width = 5535, .frame_height = 3975,
      .field_width = 855, .label_width = 1620,
      .buttons_top = 4320, .ok_left = 3120,
      .max_whole_units = 40,
  };
  return table;
}

std::vector<std::size_t> Refused_Report_Widths(const ReportWidthTable& table, const std::vector<std::string>& typed) {
  std::vector<std::size_t> refused;
  if (table.max_whole_units <= 0) return refused;
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    // When typed is shorter than the fields, the rest count as blank, and a blank is refused.
    const std::string t = i < typed.size() ? Trim_Blanks(typed[i]) : std::string();
    // Three digits at most, so std::stoi cannot overflow. With a limit of 40, "040" passes as 40
    // and "41" is refused by its value, while "-1", "2.5" and "0010" fail here before any
    // conversion.
    const bool whole = !t.empty() && t.size() <= 3 &&
                       std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    if (!whole || std::stoi(t) > table.max_whole_units) refused.push_back(i);
  }
  return refused;
}

std::string Report_Width_Default(const ReportWidthTable& table, std::string_view key) {
  const auto* row = Row_Of(table, key);
  return row ? row->default_value : std::string();
}

std::string Report_Width_Text(const ReportViewWidths& views, const ReportWidthTable& table, std::string_view key) {
  const auto* row = Row_Of(table, key);
  return row && row->member.give ? row->member.give(views) : std::string();
}

bool Store_Report_Widths(ReportViewWidths& views, const ReportWidthTable& table,
                         const std::vector<std::string>& typed) {
  // Memory changes before the file is written, and a failed write does not undo it. Fields past
  // the end of typed keep their values.
  for (std::size_t i = 0; i < table.fields.size() && i < typed.size(); ++i)
    if (const auto* row = Row_Of(table, table.fields[i].key); row && row->member.take)
      row->member.take(views, Trim_Blanks(typed[i]));
  if (Save_Settings_Group(Report_View_Group(), views, Configuration_Ini(), table.section)) return true;
  Diag_Log(DiagEvent::Settings, "report column widths of [" + std::string(table.section) +
                                    "] not stored: the settings file could not be written; they hold for this run");
  return false;
}

double Report_Width_Units(std::string_view text) {
  const double units = Val_Number(text);
  // The negated test sends zero, negatives and a NaN to 0 alike.
  if (!(units > 0)) return 0;
  return std::min(units, kReportWidthMaxUnits);
}

// With 288 twips a unit, "2.5" gives 720, and "150" is first cut to 100 units, giving 28800.
int Report_Width_Twips(std::string_view text, int twips_per_unit) {
  return static_cast<int>(std::lround(Report_Width_Units(text) * twips_per_unit));
}

}  // namespace ovira
