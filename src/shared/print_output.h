#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace ovira {

// Makes the first printer whose device name equals the name exactly the
// current printer. False when there is no printer or no such name; the
// current printer then stays.
bool Select_Printer_By_Name(std::span<const std::string> printers, std::string& current_printer,
                            std::string_view name);

// Where a window prints when the machine has no printer:
// <app>/Print/<window>-yyyymmdd-hhmmss.pdf, with "-2", "-3" ... before
// ".pdf" when that name is taken, so no earlier output is overwritten. The
// Print folder is made when missing; empty when it cannot be made.
std::filesystem::path Print_Pdf_Path(std::string_view window, const Clock& clock);

}  // namespace ovira
