#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "shared/settings_table.h"

namespace ovira {

// Check-box states the report windows keep between openings. Element n
// holds key Trig-n of its section; elements without a key stay 0.
struct ReportShowSettings {
  std::array<int16_t, 9> int_Billing_Report_Show{};   // [BillingReportShow] Trig-0..8
  std::array<int16_t, 14> int_Summary_Report_Show{};  // [SummaryReportShow] Trig-1..13
  std::array<int16_t, 11> int_Analyze_Report_Show{};  // [AnalyzeReportShow] Trig-1..10
};

// The three check-box sections, each one block behind its presence key.
const SettingsGroup<ReportShowSettings>& Report_Show_Group();
// Loads all three; false when a section stopped at a value that does not
// convert.
bool Load_Report_Show(ReportShowSettings& show);

// With the presence key (Billing Trig-0, Summary Trig-13, Analysis Trig-1)
// empty, every element takes its default and the section is written. Else
// every key is converted to a 16-bit whole number; the first key that does
// not convert stops the load (false): elements before it hold what was read,
// it and the later ones keep their values, and nothing is written.
bool Load_Billing_Report_Show(ReportShowSettings& show);
bool Load_Summary_Report_Show(ReportShowSettings& show);
bool Load_Analyze_Report_Show(ReportShowSettings& show);

// Write every key of a section from memory.
void Save_Billing_Report_Show(const ReportShowSettings& show);
void Save_Summary_Report_Show(const ReportShowSettings& show);
void Save_Analyze_Report_Show(const ReportShowSettings& show);

// List widths of the report windows and the Traffic report's time grain,
// kept as the trimmed texts of their keys. Element n holds key <name>_n.
struct ReportViewWidths {
  std::string Thai_Billing_View_Space;      // [Form-Billing]
  std::array<std::string, 14> Sum_View{};   // [Form-Summary] Sum_View_1..13
  std::array<std::string, 11> Anarize_View{};  // [Form-Analyze] Anarize_View_1..10
  std::array<std::string, 4> Traffic_View{};   // [Form-Traffic] Traffic_View_1..3
  std::array<std::string, 5> Traffic_Style{};  // [Form-Traffic] Traffic_Style_1..4
};

// The four view sections, each one block behind its first key.
const SettingsGroup<ReportViewWidths>& Report_View_Group();
void Load_Report_Views(ReportViewWidths& views);

// A view group is written with its defaults when its first key is empty,
// and otherwise taken as stored, unchecked.
void Load_Billing_View(ReportViewWidths& views);
void Load_Summary_View(ReportViewWidths& views);
void Load_Analyze_View(ReportViewWidths& views);
void Load_Traffic_View(ReportViewWidths& views);

}  // namespace ovira
