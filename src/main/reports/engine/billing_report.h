#pragma once
// The Billing report of one item: every call of the item in the report's
// range, in one section per ticked call class with the section's cost below
// it, and the cost of all sections at the end. The window's choices and the
// settings the rows are shown by come in as plain values; the run owns the
// calls it loaded and the table it filled.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "main/reports/engine/month_reader.h"
#include "main/reports/engine/report_run.h"
#include "shared/list_column_layout.h"
#include "shared/report_view_settings.h"

namespace ovira {

// The window's choices for one build.
struct BillingOptions {
  std::array<bool, 8> classes{};  // call classes 1 to 8 (Internal .. TelNet) at [0]..[7]
  bool mis_call = false;          // "Mis Call": missed calls among the rows, in red
  bool mis_call_report = false;   // "Mis Call - Report": only the missed calls
  std::string dial_code = "ALL";  // "ALL", the empty text or one dial code
};

// Whether a call is listed under the missed-call choices: only the missed
// ones under "Mis Call - Report", else the connected ones and, under "Mis
// Call", the missed ones too.
bool Billing_Shows_Call(const BillingOptions& options, bool connected);

// The boxes as the window keeps them between openings: element 0 "Mis Call",
// elements 1 to 8 the classes; a box is ticked when its value is 1.
BillingOptions Billing_Options_Of(const ReportShowSettings& show);

// The settings the rows are laid out and shown by.
struct BillingDisplay {
  ListColumnLayout layout;                 // the live list's columns
  std::string Thai_Billing_View_Space = "10";  // width of list column 1, in units of 180 twips
  std::string str_Max_Record_To_Display_Billing = "350000";
  bool status_ShowNameInReport = false;      // Authorize shows the extension's name
  std::string str_Calling_Show_DialCode = "0";  // "1": the dial code before the number
  std::string str_SignAddCodeDial = "+";
  std::string Status_Do_Tieline_CodeAddCall = "0";  // "1": no sign before a tie-line number
  // Column titles by field number 1 to 20 and the class captions in the
  // window's language; an empty text takes the English one.
  std::array<std::string, 21> column_titles{};
  std::array<std::string, 8> class_captions{};
};

// The English titles of fields 1 to 20 (element 0 unused) and the captions of
// the class boxes.
const std::array<std::string, 21>& Billing_English_Column_Titles();
const std::array<std::string, 8>& Billing_English_Class_Captions();

inline constexpr std::string_view kBillingRowLimitNotice = "Sorry, Screen can not show data more than >> ";

struct BillingResult {
  // For a destination item: the title label's new caption; empty otherwise.
  std::string job_caption;
  std::size_t rows_shown = 0;
  std::size_t rows_left_out = 0;  // calls past the row limit
};

// Do_Build_Billing_Report: plans the month files of the range, loads the
// item's calls through the shared per-call tests, then writes a section per
// ticked class (header rows with the column titles, the call rows, a
// subtotal row) and the "Total All Cost" row. Shown rows stop at the stored
// row limit with a notice naming it; the limit itself is left as it is. A
// month file that could not be read is named in the table's notices and
// marks the report incomplete; the later months are still read.
BillingResult Do_Build_Billing_Report(ReportRun& run, const ReportInputs& inputs, const BillingOptions& options,
                                      const BillingDisplay& display, const MonthReadOptions& read_options = {});

}  // namespace ovira
