/*
 * Gathers the current printer, page and system settings from the main state into the values a
 * print job needs, and words what the user is told about the print target. An empty printer name
 * is a valid state throughout: the pages then go to a PDF file.
 */
#include "main/startup/print_job.h"

#include <cstdio>

#include "shared/text.h"

namespace ovira {

PrintJob Current_Print_Job(const MainState& s, const std::string& window) {
  PrintJob job;
  job.printer = s.run.str_Current_Printer;
  job.window = window;
  job.paper = s.run.int_Paper_Size_Code;
  job.orientation = s.run.int_Orientation_Code;
  // Worked out from the two codes just stored in the job, so they must be set first.
  job.frame = Page_Frame(job.orientation, job.paper);
  job.font = Print_Font(s.system_keys);
  return job;
}

PrintExtras Print_Extras(const MainState& s, const Clock& clock) {
  PrintExtras extras;
  const LocalDateTime now = clock.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d", now.day, now.month, now.year, now.hour, now.minute);
  extras.printed_at = stamp;
  extras.date_size_less = s.system.int_Date_Company_Size_Add;
  extras.company_size_more = s.system.int_Name_Company_Size_Add;
  extras.title_size_more = s.system.int_Head_Company_Size_Add;
  // The setting is text; only a numeric value above 0 switches the removal on.
  extras.remove_cover_marks = Val_Number(s.system.str_Delete_Cover_Name_For_Print) > 0;
  return extras;
}

void Tell_Print_To_Pdf(AnnounceState& announce, AnnounceHost& host, const PrintOutcome& out) {
  // A PDF path is set only in place of a printer, so a failed job or one without a path shows no
  // message.
  if (!out.ok || out.pdf.empty()) return;
  Show_Announce_Msg(announce, host, "There is no printer: the pages were saved as a PDF file", out.pdf.string(), "",
                    "Click OK to continue ...", 2);
}

std::string Print_Question_Printer(const MainState& s) {
  const std::string& printer = s.run.str_Current_Printer.empty() ? s.run.CmdPrintMain_ToolTip : s.run.str_Current_Printer;
  // No printer at all: the pages go to a PDF file, and the question says so.
  return printer.empty() ? std::string(kNoPrinterTarget) : printer;
}

}  // namespace ovira
