/*
 * Checks how a printer is chosen by name and where output goes when there is none: to a PDF file
 * named after the form and the time. The choice is tested on plain lists and the file names with a
 * fixed clock, so neither needs a printer. The last test goes through Qt and is skipped on a
 * machine that has printers.
 */
#include "shared/print_output.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <fstream>

#include "shared/printer_choice.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

TEST(PrintOutput, PrinterIsChosenByItsExactName) {
  // Two names differ only in letter case and one begins with another, so a looser comparison would
  // pick the wrong entry.
  const std::vector<std::string> printers{"Office", "office", "Office Laser"};
  struct {
    std::vector<std::string> printers;
    std::string name;
    bool chosen;
    std::string current_after;
  } cases[] = {
      {printers, "office", true, "office"},
      {printers, "Office Laser", true, "Office Laser"},
      {printers, "Office ", false, "Front Desk"},
      {printers, "", false, "Front Desk"},
      {{}, "Office", false, "Front Desk"},
  };
  for (const auto& c : cases) {
    // Set again for each case, because a successful choice overwrites it and a failed one must
    // leave it alone.
    std::string current = "Front Desk";
    EXPECT_EQ(Select_Printer_By_Name(c.printers, current, c.name), c.chosen) << c.name;
    EXPECT_EQ(current, c.current_after) << c.name;
  }
}

TEST(PrintOutput, PdfFilesNeverOverwriteEarlierOutput) {
  test::TempApp app;
  const FixedClock clock(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 1}, 8, 4, 9));
  const fs::path first = Print_Pdf_Path("FrmMain", clock);
  EXPECT_EQ(first, app / "Print/FrmMain-20261201-080409.pdf");
  std::ofstream(first) << "earlier";
  const fs::path second = Print_Pdf_Path("FrmMain", clock);
  EXPECT_EQ(second, app / "Print/FrmMain-20261201-080409-2.pdf");
  EXPECT_EQ(app.Read("Print/FrmMain-20261201-080409.pdf"), "earlier");
  // Nothing was written to the second path by the test, yet the third call moves on to -3: a name
  // counts as taken once it has been handed out.
  EXPECT_EQ(Print_Pdf_Path("FrmMain", clock), app / "Print/FrmMain-20261201-080409-3.pdf");
}

TEST(PrintOutput, WithoutAPrinterOutputGoesToAPdfFile) {
  // QApplication keeps references to argc and argv, so both must live as long as it does.
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> own;
  // A process may hold only one application object, so an existing one is used.
  if (!QCoreApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
  if (!Default_Printer_Name().empty() || !System_Printer_Names().empty())
    GTEST_SKIP() << "this machine has a printer";
  test::TempApp app;
  const FixedClock clock(LocalDateTime::From(std::chrono::sys_days{std::chrono::year{2026} / 12 / 1}, 8, 4, 9));
  std::string current = "Gone";
  EXPECT_FALSE(Select_System_Printer_By_Name(current, "Office"));
  EXPECT_EQ(current, "Gone");
  QPrinter printer;
  const fs::path pdf = Prepare_Printer(printer, current, "FrmBilling", clock);
  EXPECT_EQ(pdf, app / "Print/FrmBilling-20261201-080409.pdf");
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName().toStdString(), pdf.string());
}

}  // namespace
}  // namespace ovira
