#pragma once
// Deleting the calls of some extensions within a period of days from the
// month databases, with the checks of the form that asks for them. Each month
// loses the rows and, in the same transaction, their sums in the summary
// databases beside it, so that the summaries keep agreeing with the rows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/store/schemas.h"

namespace ovira {

inline constexpr std::size_t kDeletionExtensionLimit = 10000;
inline constexpr std::size_t kDeletionItemLimit = 100;

// The extension box: blanks removed, "_" read as "-", ":" and ";" as ",".
// Its items (up to 100; a further one takes the place of the hundredth) give
// the extensions: "a-b" gives a as typed, then the numbers after it up to b,
// each as wide as a (leading zeros kept); an item that starts or ends with
// "-" gives itself without its dashes; any other item gives itself.
struct ExtensionListInput {
  std::string cleaned;
  std::vector<std::string> extensions;
  bool too_many = false;  // more than kDeletionExtensionLimit
};
ExtensionListInput Parse_Extension_List(std::string_view text);

// The five boxes of the form, as typed; the check writes each back cleaned.
struct DeletionForm {
  std::string extensions = "1000-1009,2010,2020";
  std::string start_date;  // "DD/MM/YYYY"
  std::string start_time = "00:00";
  std::string end_date;
  std::string end_time = "23:59";
};

struct DeletionRequest {
  std::vector<std::string> extensions;
  std::int64_t start = 0;  // yyyymmdd, both ends included
  std::int64_t end = 0;
};

// Checks the boxes in order (extensions, start date, start time, end date,
// end time) and writes each back cleaned. A date is "DD/MM/YYYY" with a day
// 1..31 and a month 1..12; a year above 2500 loses 543 and must then be
// 2000..2080. The start time is "hh:mm" from 00:00; the end time's hour and
// minute start at 1. The end date may not lie before the start. Nothing when
// a check fails or the extensions are more than kDeletionExtensionLimit.
std::optional<DeletionRequest> Check_Deletion_Form(DeletionForm& form);

// The month files of the period, first month first: "Report-MMYYYY.db".
std::vector<std::string> Deletion_Month_Files(std::int64_t start, std::int64_t end);

struct DeletionResult {
  std::size_t rows = 0;             // [Data] rows deleted
  std::vector<std::string> months;  // month files worked (those that exist)
  bool ok = true;
  bool in_use = false;              // another connection held a file of failed_month
  std::string failed_month;         // the month that failed; it was left as it was
  std::string error;                // that month and why
};

// Deletes the rows of the listed extensions (compared with the trimmed
// Extension) dated within the period from every month file of the period
// that exists, and takes each deleted call off the rows of the built summary
// databases that had summed it. One transaction per month covers its rows
// and its summaries; a month that fails is left whole and stops the run.
// Before any month is touched every file of the period is taken out of its
// write-ahead log; a file another connection holds there (in_use) stops the
// run with nothing deleted.
DeletionResult Delete_Extension_Calls(const DeletionRequest& request, const SummaryBuildSwitches& switches);

}  // namespace ovira
