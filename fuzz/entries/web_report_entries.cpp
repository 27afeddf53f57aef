#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "entries/fuzz_entries.h"
#include "platform/clock.h"
#include "webserver/html_page.h"
#include "webserver/web_directory.h"
#include "webserver/web_report_pages.h"

namespace ovira::fuzz {

int Web_Report_Form(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts(5);
  size_t k = 0;
  for (const char c : text) {
    if (c == '\0' && k + 1 < parts.size()) {
      ++k;
      continue;
    }
    parts[k] += c;
  }
  const LocalDateTime now{2026, 3, 7, 10, 0, 0, 7};
  WebSession session;
  session.str_Web_Last_Date1 = parts[0];
  session.str_Web_Last_Time1 = parts[1];
  session.str_Web_Last_Date2 = parts[2];
  session.str_Web_Last_Time2 = parts[3];
  // The English form shows the memory and leaves it; the Thai form leaves
  // only values of the right shape, in the memory and on the page.
  WebSession english = session;
  (void)Report_Form_Dates(english, true, now);
  if (english.str_Web_Last_Date1 != parts[0] || english.str_Web_Last_Time2 != parts[3]) std::abort();
  const WebFormDates thai = Report_Form_Dates(session, false, now);
  if (!Web_Date_Shape(thai.date1) || !Web_Time_Shape(thai.time1) || !Web_Date_Shape(thai.date2) ||
      !Web_Time_Shape(thai.time2) || session.str_Web_Last_Date1 != thai.date1 || session.str_Web_Last_Time2 != thai.time2)
    std::abort();
  // A choice never reaches a page unescaped.
  for (const std::string& part : parts)
    if (Html_Escape(part).find_first_of("<>\"'") != std::string::npos) std::abort();
  (void)Path_Within_Scope(Department_Full_Path(parts[4]), "[ PABX ]\\[ Sales ]");
  return 0;
}

}  // namespace ovira::fuzz
