#pragma once
// The printer window's rules without a screen: the program's current
// printer, its paper and orientation codes, and the two stored keys. Every
// choice takes effect at once; a printer choice is stored nowhere.
#include <string>
#include <vector>

#include "main/reports/print/list_page_layout.h"
#include "shared/settings_file.h"

namespace ovira {

// The program's current printer: its name (empty: the system's default) and
// the codes printing uses (paper 9 A4, 1 Letter; orientation 1 portrait,
// 2 landscape).
struct CurrentPrinter {
  std::string& name;
  int& paper;
  int& orientation;
};

class PrinterSettingModel {
 public:
  PrinterSettingModel(std::vector<std::string> printers, CurrentPrinter current, SystemKeysInMemory& keys)
      : printers_(std::move(printers)), current_(current), keys_(keys) {}

  const std::vector<std::string>& printers() const { return printers_; }
  // The paper box at opening: "A4" for code 9, "Letter" for 1, empty for
  // any other code.
  std::string Paper_Shown() const;
  bool Landscape_Shown() const { return current_.orientation != kPortrait; }
  const std::string& printer() const { return current_.name; }

  // A printer from the list becomes the current printer; false (nothing
  // changed) for a name not in the list.
  bool Choose_Printer(const std::string& name);
  // "A4" or "Letter": the code, the value in memory and [Systems]
  // TPS-Printer at once. Any other word changes nothing.
  void Choose_Paper(const std::string& word);
  // "Land" or "Port" into memory and [Systems] TSS-Printer at once.
  void Choose_Orientation(bool landscape);

 private:
  std::vector<std::string> printers_;
  CurrentPrinter current_;
  SystemKeysInMemory& keys_;
};

}  // namespace ovira
