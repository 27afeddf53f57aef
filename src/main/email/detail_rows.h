#pragma once
// The call-class sections of the detail files: for each ticked class an
// opening (an empty line, the class caption with the column captions, an
// empty line), one numbered row per call of the item, and the item's money
// total of the class under the Total column between two empty lines. Each
// call goes to the first item it belongs to; a call of no item is dropped.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/email/detail_records.h"
#include "main/email/detail_run.h"
#include "main/email/summary_schedule_build.h"
#include "main/reports/export/text_export.h"
#include "shared/decimal.h"

namespace ovira {

// The caption of call class c (1..8) in the report's language; empty for
// any other class.
std::string_view Detail_Class_Caption(int c, bool thai);

// The caption of the column showing field f (2..20); empty for any other.
std::string_view Detail_Column_Caption(int f, bool thai);

// The class is ticked: its Call-<c> value, trimmed, is exactly "1".
bool Detail_Class_Ticked(const EmailSchedule& schedule, int c);

// An amount as the totals line shows it: "," between thousands, two
// decimals.
std::string Detail_Money(const Decimal& amount);

// What a call's row shows besides the call itself.
struct DetailCellOptions {
  bool csv = false;   // the apostrophe rules of the CSV files apply
  bool thai = false;  // status, destination, department and name in Thai
  // The administrator is logged on: account codes are shown as stored;
  // anyone else sees "< name >" of the extension that used the code.
  bool admin_logged_on = false;
};

// The cell of field f (1..20) for a call.
std::string Detail_Cell(const CallRow& call, int f, const DetailCellOptions& options);

// The lines of a section, as cells (the first cell of each is empty):
//   the separator: empty, or the empty pair for CSV;
//   the class heading: the caption, then the shown columns' captions;
//   a call row: its number n, then the shown columns' cells;
//   the totals: the money total in the cell of the Total column.
std::vector<std::string> Detail_Separator_Line(std::string_view file_type);
std::vector<std::string> Detail_Class_Heading_Line(const DetailRun& run, int c);
std::vector<std::string> Detail_Call_Line(const DetailRun& run, const CallRow& call, int n,
                                          bool admin_logged_on);
std::vector<std::string> Detail_Totals_Line(const DetailRun& run, const Decimal& total);

// What the sections need besides the run and its calls.
struct DetailSectionInputs {
  bool admin_logged_on = false;  // at the moment of the run
  // The members of a lone department or trunk group (see
  // ScheduleItemMatcher); empty function: none.
  ScheduleItemMatcher::MemberLoader members;
};

// Adds every ticked class's section to the lines of each made item, in the
// class order 1..8. Each item's rows of a class are numbered from 1, and
// its totals hold the Total of its calls ("-" adds nothing).
void Add_Detail_Sections(DetailRun& run, const DetailRecords& records, const DetailSectionInputs& inputs = {});

}  // namespace ovira
