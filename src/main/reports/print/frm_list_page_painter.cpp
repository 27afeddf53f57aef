/*
 * Puts laid-out pages on paper or into a picture through one shared drawing routine, so that the
 * preview matches the print. Positions and widths stay in inches and are multiplied by the dots
 * per inch at the draw calls. Print_Pages prepares one printer and paints the pages on it in
 * order. Show_Preview has Render_List_Page paint a single page into an image and passes that to
 * the preview window.
 */
#include "main/reports/print/frm_list_page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "main/reports/print/frm_preview.h"
#include "platform/diag_log.h"
#include "shared/printer_choice.h"
#include "shared/ui/modal_window.h"

namespace ovira {

namespace {

double Round_2(double v) { return std::round(v * 100.0) / 100.0; }

// Red sits in the lowest byte: 0xFF0000 gives red 0, green 0, blue 255. The bars' rgb values go
// through QRgb instead, which has red in the third byte.
QColor Colour_Of(PrintColour n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }

// The least blank between a cell and the next printed one, in inches.
constexpr double kCellGap = 0.04;

// QFont needs a point size above zero, so sizes of 1 or less become 1.
QFont Page_Font(const PrintFont& font, double size) {
  QFont f(QString::fromStdString(font.name));
  f.setPointSizeF(size > 1 ? size : 1);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  return f;
}

}  // namespace

// dots_per_inch must be the resolution of the painter's device: fonts scale by the device,
// positions by this number, and the two would drift apart otherwise. Bars are drawn before texts
// so that the texts lie on top.
void Paint_List_Page(QPainter& painter, const ListPage& page, const PrintFont& font, double dots_per_inch) {
  painter.save();
  const double dpi = dots_per_inch;
  for (const PageBar& b : page.bars)
    if (b.length > 0 && b.height > 0)
      painter.fillRect(QRectF(b.x * dpi, b.y * dpi, b.length * dpi, b.height * dpi), QColor(QRgb(b.rgb)));
  painter.setPen(QColor(0, 0, 255));
  for (const PageText& t : page.texts) {
    if (t.text.empty()) continue;
    QFont f = Page_Font(font, t.size);
    const QString text = QString::fromStdString(t.text);
    double width = QFontMetricsF(f, painter.device()).horizontalAdvance(text) / dpi;  // inches
    // A cell wider than the room before the next printed cell is drawn
    // smaller, so that it stays whole and apart from its neighbour instead
    // of running under it (down to half its size; past that it is cut).
    const double room = t.clip - t.x - kCellGap;
    // With x 1, clip 2.04 and the 0.04 gap, the room is 1 inch: a 10-point text 1.25 inches wide
    // shrinks to 8 points, while one 4 inches wide stops at 5 points.
    if (t.clip > 0 && room > 0 && width > room) {
      f.setPointSizeF(std::max(f.pointSizeF() / 2, f.pointSizeF() * room / width));
      width = QFontMetricsF(f, painter.device()).horizontalAdvance(text) / dpi;
    }
    painter.setFont(f);
    painter.setPen(Colour_Of(t.fore));
    const QFontMetricsF metrics(f, painter.device());
    double x = t.x;
    // With x 1, box 2 and width 0.5, a right-placed text starts at 2.5 and a centred one at 1.75.
    // A text wider than its box stays at the left edge.
    if (t.place == TextPlace::Right && width < t.box) x = t.x + t.box - width;
    if (t.place == TextPlace::Centre && Round_2(width) < Round_2(t.box)) x = t.x + (t.box - width) / 2;
    if (t.clip > 0) {
      painter.setClipRect(QRectF(t.x * dpi, t.y * dpi, (t.clip - t.x) * dpi, metrics.height() + 1));
    } else {
      // A clip of 0 or less means no limit, so the clip rectangle of the previous text has to be
      // switched off here.
      painter.setClipping(false);
    }
    // drawText takes the baseline; adding the ascent makes t.y the top of the line.
    painter.drawText(QPointF(x * dpi, t.y * dpi + metrics.ascent()), text);
  }
  painter.setClipping(false);
  painter.restore();
}

QImage Render_List_Page(const ListPage& page, const PrintJob& job, double dots_per_inch) {
  const int w = static_cast<int>(std::lround(job.frame.width * dots_per_inch));
  const int h = static_cast<int>(std::lround(job.frame.height * dots_per_inch));
  QImage image(w, h, QImage::Format_RGB32);
  const int dots_per_metre = static_cast<int>(std::lround(dots_per_inch / 0.0254));
  // Fonts sized in points follow the image's own resolution, so it is set before the painter
  // opens. At 96 dots per inch this is 3780 dots per metre.
  image.setDotsPerMeterX(dots_per_metre);
  image.setDotsPerMeterY(dots_per_metre);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Paint_List_Page(painter, page, job.font, dots_per_inch);
  return image;
}

PrintOutcome QtListPrintDevice::Print_Pages(const std::vector<ListPage>& pages, const PrintJob& job) {
  PrintOutcome out;
  // Nothing to print opens no printer and writes no empty file.
  if (pages.empty()) {
    out.ok = true;
    return out;
  }
  QPrinter printer(QPrinter::HighResolution);
  out.pdf = Prepare_Printer(printer, job.printer, job.window, clock_);
  if (printer.outputFormat() == QPrinter::PdfFormat && out.pdf.empty()) {
    out.error = "There is no printer, and no PDF file can be made in the Print folder.";
    Diag_Log(DiagEvent::Print, "list not printed: no printer and no Print folder");
    return out;
  }
  // Full page puts the origin at the paper's corner instead of the printable area's. These
  // settings come before begin so that the first page already has them.
  printer.setFullPage(true);
  printer.setPageSize(QPageSize(job.paper == kPaperLetter ? QPageSize::Letter : QPageSize::A4));
  printer.setPageOrientation(job.orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPainter painter;
  if (!painter.begin(&printer)) {
    out.error = "The printer could not be opened.";
    Diag_Log(DiagEvent::Print, "list not printed: the printer could not be opened");
    return out;
  }
  const double dpi = printer.resolution();
  // A printer that fails ends the document with the pages it printed; the
  // outcome counts them.
  for (size_t i = 0; i < pages.size(); ++i) {
    // begin has already opened the first page, so newPage is called from the second one on.
    if (i > 0 && !printer.newPage()) break;
    if (printer.printerState() == QPrinter::Error) break;
    Paint_List_Page(painter, pages[i], job.font, dpi);
    ++out.pages;
  }
  // The document is finished before the state is read, so an error reported while closing it also
  // clears ok.
  painter.end();
  out.ok = out.pages == static_cast<int>(pages.size()) && printer.printerState() != QPrinter::Error;
  if (!out.ok) {
    out.error = "The printer stopped after " + std::to_string(out.pages) + " of " + std::to_string(pages.size()) +
                " pages.";
    Diag_Log(DiagEvent::Print, "list printing stopped: " + out.error);
  }
  return out;
}

void QtListPrintDevice::Show_Preview(const ListPage& page, const PrintJob& job) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  auto* preview = new FrmPreview(Render_List_Page(page, job, dpi));
  preview->ShowPreview();
}

}  // namespace ovira
