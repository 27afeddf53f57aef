#pragma once
// Where laid-out pages go. Logic lays the pages out; the device of the
// windows library (frm_list_page_painter.h) draws them on the printer, on a
// PDF file when the machine has no printer, or into the preview window. Tests
// give a device of their own or the real one.
#include <filesystem>
#include <string>
#include <vector>

#include "main/reports/print/list_page_layout.h"

namespace ovira {

struct PrintJob {
  std::string printer;  // the program's current printer; empty: the default printer
  std::string window;   // names the PDF written in place of a printer
  int orientation = kPortrait;
  int paper = kPaperA4;
  PageFrame frame;
  PrintFont font;
};

struct PrintOutcome {
  bool ok = false;
  int pages = 0;  // pages printed; a printer that failed stopped after them
  std::filesystem::path pdf;  // the file written when the machine has no printer
  std::string error;          // why nothing was printed
};

class ListPrintDevice {
 public:
  virtual ~ListPrintDevice() = default;
  // Prints every page, in order, as one document. A printer failure ends
  // the document with the pages printed so far.
  virtual PrintOutcome Print_Pages(const std::vector<ListPage>& pages, const PrintJob& job) = 0;
  // Shows one page in the preview window; returns at once (the window is
  // modal to the user, not to the program).
  virtual void Show_Preview(const ListPage& page, const PrintJob& job) = 0;
};

}  // namespace ovira
