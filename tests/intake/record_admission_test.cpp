// Year rules at the turn of the year, as the record loop's admission names
// the month files of a line.
#include <gtest/gtest.h>

#include "main/parsers/record_format_table.h"
#include "parsers/parser_harness.h"

namespace ovira {
namespace {

using test::Record_Line;

TEST(RecordAdmissionYear, MonthFilesAroundTheTurnOfTheYear) {
  // The last field is the weekday counted from Sunday as 1, so Friday 3 January 2025 carries 6.
  const LocalDateTime jan_3_2025{2025, 1, 3, 8, 0, 0, 6};
  const LocalDateTime jan_20_2025{2025, 1, 20, 8, 0, 0, 2};
  const LocalDateTime dec_31_2024{2024, 12, 31, 23, 59, 0, 3};
  struct Case {
    const char* what;
    const char* format;
    std::string line;
    LocalDateTime now;
    const char* log_file;  // "" when refused
  };
  // The year rule depends on the format. With the clock at 20 January 2025, month 11 gives 112025
  // for BP 250 but 112024 for MD 110 BC 6; on 31 December 2024, month 01 gives 012025 and 012024.
  // The "x" in the last column holds each line at its full length.
  const Case cases[] = {
      {"NEC SMDS December record on 3 January", "NEC SMDS", Record_Line(132, {{21, "12"}, {132, "x"}}), jan_3_2025,
       "DATA-122024.TXT"},
      {"BP 250 January record on 31 December", "Ericsson BP 250", Record_Line(82, {{1, "01"}, {82, "x"}}),
       dec_31_2024, "DATA-012025.TXT"},
      {"BP 250 November record in January keeps the year", "Ericsson BP 250", Record_Line(82, {{1, "11"}, {82, "x"}}),
       jan_20_2025, "DATA-112025.TXT"},
      {"MD 110 BC 6 November record in January is last year's", "Ericsson MD 110 BC 6",
       Record_Line(105, {{1, "11"}, {105, "x"}}), jan_20_2025, "DATA-112024.TXT"},
      {"MD 110 BC 6 January record on 31 December never moves forward", "Ericsson MD 110 BC 6",
       Record_Line(105, {{1, "01"}, {105, "x"}}), dec_31_2024, "DATA-012024.TXT"},
      {"a blank month names no file", "NEC SMDS", Record_Line(132, {{1, "x"}, {132, "x"}}), jan_3_2025, ""},
      {"a one-digit month names no file", "Ericsson BP 250", Record_Line(82, {{1, "1 "}, {82, "x"}}), dec_31_2024, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lookup result is dereferenced at once, so a case must name a format the table knows.
    const AdmitResult r = Admit_Record_Line(*Find_Record_Format(c.format), c.line, c.now);
    // Refused cases must leave here, because substr(5, 6) on an empty name would throw.
    if (std::string(c.log_file).empty()) {
      EXPECT_EQ(r.admission, Admission::Failed);
      continue;
    }
    // A failure here ends the whole test, so later cases do not run.
    ASSERT_EQ(r.admission, Admission::Accepted);
    EXPECT_EQ(r.files.log_file, c.log_file);
    // Both files share month and year: "DATA-122024.TXT" yields "122024", hence
    // "Report-122024.db".
    EXPECT_EQ(r.files.report_file, "Report-" + std::string(c.log_file).substr(5, 6) + ".db");
  }
}

}  // namespace
}  // namespace ovira
