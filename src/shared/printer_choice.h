#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

class QPrinter;

namespace ovira {

// The system's printers; these live in the windows library (they need the
// desktop's print support), so only window code calls them.

// Device names of the installed printers.
std::vector<std::string> System_Printer_Names();
// The default printer's name; empty when the machine has no printer.
std::string Default_Printer_Name();
// Select_Printer_By_Name over the installed printers.
bool Select_System_Printer_By_Name(std::string& current_printer, std::string_view name);

// Points the printer at current_printer (the default printer when that is
// empty or gone). When the machine has no printer at all it prints to a new
// PDF file under <app>/Print/ instead; the answer is that file, else empty.
std::filesystem::path Prepare_Printer(QPrinter& printer, std::string_view current_printer, std::string_view window,
                                      const Clock& clock);

}  // namespace ovira
