#pragma once
// The column-width dialogs of the report windows, as tables: which keys of
// a [Form-...] section a dialog shows, with the label of each field in
// both languages and where it sits, and what "OK" does with the typed
// texts. The keys, their defaults and where they live in memory come from
// the report view settings (Report_View_Group), so each is declared once.
// Plain logic, no window: the dialog is a thin view over it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shared/report_view_settings.h"

namespace ovira {

// One field of a width dialog: a key of the dialog's section, its label,
// and the field's top left corner in twips (its label sits to its left).
struct ReportWidthField {
  std::string_view key;
  std::string_view thai_label;
  std::string_view english_label;
  int left = 0;
  int top = 0;
};

// A width dialog: its section, captions and fields, and the window's
// measures in twips. The width dialogs share their fonts, the frame's
// corner, the fields' height, the buttons' size and the Cancel button's
// place; the defaults hold those.
struct ReportWidthTable {
  std::string_view object_name;  // the window's name
  std::string_view section;      // "Form-Analyze"
  std::string_view thai_caption;
  std::string_view english_caption;
  std::string_view thai_font = "Tahoma";
  std::string_view english_font = "MS Sans Serif";
  std::vector<ReportWidthField> fields;
  // The Thai edition's first column of fields and its Cancel button sit
  // slightly differently (0: as in the English edition).
  int thai_first_column_left = 0;
  int thai_cancel_left = 0;
  int client_width = 0, client_height = 0;
  int frame_left = 240, frame_top = 120, frame_width = 0, frame_height = 0;
  int field_width = 0, field_height = 315;
  int label_width = 0;  // each label ends just left of its field
  int buttons_top = 0, ok_left = 0, cancel_left = 4560, button_width = 1215, button_height = 375;
  // Above 0: every field must hold a whole number from 0 to this many
  // units, or "OK" writes nothing (0: any text is taken).
  int max_whole_units = 0;
};

// The Analysis list's dialog: Anarize_View_2..10 in two columns.
const ReportWidthTable& Analyze_Width_Table();

// The Summary list's dialog: Sum_View_2..13 in two columns of six, each a
// whole number of units from 0 to 40.
const ReportWidthTable& Summary_Width_Table();

// The fields (0-based, in the table's order) whose typed text the table
// refuses; empty when "OK" may store them all.
std::vector<std::size_t> Refused_Report_Widths(const ReportWidthTable& table, const std::vector<std::string>& typed);

// The default of one of the table's keys, as the settings table declares it.
std::string Report_Width_Default(const ReportWidthTable& table, std::string_view key);

// The in-memory text of a key of the table's section; empty for a key the
// settings do not declare.
std::string Report_Width_Text(const ReportViewWidths& views, const ReportWidthTable& table, std::string_view key);

// "OK": each field's text, trimmed, becomes the in-memory value of its key
// (typed[i] for fields[i]), without any check; then every key of the
// section, those without a field as they stand, is written in one write.
// A failed write is logged; memory keeps the new values for the run.
// Answers whether the file was written.
bool Store_Report_Widths(ReportViewWidths& views, const ReportWidthTable& table,
                         const std::vector<std::string>& typed);

// The number of width units a stored text gives: its leading number
// (fractions allowed), 0 when it does not begin with one. A width may
// neither be negative nor wider than kReportWidthMaxUnits units.
inline constexpr double kReportWidthMaxUnits = 100;
double Report_Width_Units(std::string_view text);
// The twips of a list column: units times the window's column unit (288
// for the Analysis list), rounded.
int Report_Width_Twips(std::string_view text, int twips_per_unit);

}  // namespace ovira
