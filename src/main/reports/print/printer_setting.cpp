/*
 * Applies each choice of paper and orientation to the current printer, the keys in memory and the
 * settings file, and a choice of printer to the current printer alone. CurrentPrinter holds
 * references, so its owner sees a change at once.
 */
#include "main/reports/print/printer_setting.h"

#include "platform/diag_log.h"
#include "shared/print_output.h"

namespace ovira {

std::string PrinterSettingModel::Paper_Shown() const {
  if (current_.paper == kPaperA4) return "A4";
  if (current_.paper == kPaperLetter) return "Letter";
  return {};
}

bool PrinterSettingModel::Choose_Printer(const std::string& name) {
  return Select_Printer_By_Name(printers_, current_.name, name);
}

void PrinterSettingModel::Choose_Paper(const std::string& word) {
  if (word != "A4" && word != "Letter") return;
  current_.paper = word == "A4" ? kPaperA4 : kPaperLetter;
  keys_.str_Paper_Size = word;
  // A failed write is only logged: the code and the key in memory are already set, and the choice
  // stays in force while the program runs.
  if (!Write_Ini_String("Systems", "TPS-Printer", word, Configuration_Ini()))
    Diag_Log(DiagEvent::Settings, "paper size not stored: the settings file could not be written");
}

void PrinterSettingModel::Choose_Orientation(bool landscape) {
  const std::string word = landscape ? "Land" : "Port";
  current_.orientation = landscape ? kLandscape : kPortrait;
  keys_.str_Paper_Orientation = word;
  if (!Write_Ini_String("Systems", "TSS-Printer", word, Configuration_Ini()))
    Diag_Log(DiagEvent::Settings, "orientation not stored: the settings file could not be written");
}

}  // namespace ovira
