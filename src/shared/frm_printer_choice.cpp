// Printer access for the windows: kept in the windows library because the
// desktop's print support brings in the widget toolkit.
#include <QPrinter>
#include <QPrinterInfo>

#include "shared/print_output.h"
#include "shared/printer_choice.h"

namespace ovira {

std::vector<std::string> System_Printer_Names() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string Default_Printer_Name() { return QPrinterInfo::defaultPrinterName().toStdString(); }

// The installed printers are asked for afresh on each call, so a name is matched against what the
// system offers at that moment.
bool Select_System_Printer_By_Name(std::string& current_printer, std::string_view name) {
  const auto printers = System_Printer_Names();
  return Select_Printer_By_Name(printers, current_printer, name);
}

// An empty path means a real printer was set; any other result is the PDF file the output will go
// to. The order of preference is the current printer, the system default, then the first one
// listed.
std::filesystem::path Prepare_Printer(QPrinter& printer, std::string_view current_printer, std::string_view window,
                                      const Clock& clock) {
  QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf8(current_printer.data(), current_printer.size()));
  if (info.isNull()) info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    // A system can have printers installed with none marked as default, so the list is tried
    // before falling back to a PDF.
    const auto names = QPrinterInfo::availablePrinterNames();
    if (!names.isEmpty()) info = QPrinterInfo::printerInfo(names.front());
  }
  if (!info.isNull()) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    return {};
  }
  auto pdf = Print_Pdf_Path(window, clock);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  return pdf;
}

}  // namespace ovira
