#pragma once
// The print job and the page extras of the program's current printer, paper,
// orientation and fonts, for every window that prints a list: the main
// window's lists and the report windows.
#include <string>

#include "main/reports/print/list_print_device.h"
#include "main/startup/main_state.h"
#include "platform/clock.h"

namespace ovira {

// The job of the current printer, paper, orientation and printer font; the
// window names the PDF written when there is no printer.
PrintJob Current_Print_Job(const MainState& s, const std::string& window);

// The heading extras: the print time ("dd-mm-yyyy hh:mm") and the size
// changes and mark removal of the system settings.
PrintExtras Print_Extras(const MainState& s, const Clock& clock);

// The printer the print question names: the current one, else the print
// button's tool tip.
std::string Print_Question_Printer(const MainState& s);

}  // namespace ovira
