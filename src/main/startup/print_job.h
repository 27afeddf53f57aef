#pragma once
// The print job and the page extras of the program's current printer, paper,
// orientation and fonts, for every window that prints a list: the main
// window's lists and the report windows.
#include <string>
#include <string_view>

#include "main/reports/print/list_print_device.h"
#include "main/startup/main_state.h"
#include "platform/clock.h"
#include "shared/announce.h"

namespace ovira {

// The job of the current printer, paper, orientation and printer font; the
// window names the PDF written when there is no printer.
PrintJob Current_Print_Job(const MainState& s, const std::string& window);

// The heading extras: the print time ("dd-mm-yyyy hh:mm") and the size
// changes and mark removal of the system settings.
PrintExtras Print_Extras(const MainState& s, const Clock& clock);

// After a print job: where no printer took it, a message names the PDF file
// written in its place (the user otherwise never learns where it went).
void Tell_Print_To_Pdf(AnnounceState& announce, AnnounceHost& host, const PrintOutcome& out);

// What the print question names without any printer.
inline constexpr std::string_view kNoPrinterTarget = "PDF file in Print/";

// The printer the print question names: the current one, else the print
// button's tool tip, else (no printer) kNoPrinterTarget.
std::string Print_Question_Printer(const MainState& s);

}  // namespace ovira
