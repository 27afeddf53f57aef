#pragma once
// The one painter of printed lists: draws a laid-out page on a printer or on
// an image (the preview's page picture), and the device that prints pages on
// the current printer or, without a printer, into a PDF under <app>/Print/.
#include <QImage>

#include "main/reports/print/list_print_device.h"
#include "platform/clock.h"

class QPainter;

namespace ovira {

// Draws the page with the painter's device at dots_per_inch: its bars filled
// in their colours, then each text in its colour, cut at its clip edge.
void Paint_List_Page(QPainter& painter, const ListPage& page, const PrintFont& font, double dots_per_inch);

// The page as a white picture of the frame's page size at dots_per_inch.
QImage Render_List_Page(const ListPage& page, const PrintJob& job, double dots_per_inch);

class QtListPrintDevice final : public ListPrintDevice {
 public:
  explicit QtListPrintDevice(const Clock& clock) : clock_(clock) {}
  PrintOutcome Print_Pages(const std::vector<ListPage>& pages, const PrintJob& job) override;
  // Opens the preview window (FrmPreview) on the page, drawn at the
  // screen's resolution.
  void Show_Preview(const ListPage& page, const PrintJob& job) override;

 private:
  const Clock& clock_;
};

}  // namespace ovira
