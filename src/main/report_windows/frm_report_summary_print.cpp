// The Summary window's bar graph in the list's place, its pages on paper
// (the list's or the graph's) and its Text and Excel exports.
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include "main/options/list_options.h"
#include "main/report_windows/frm_report_summary.h"
#include "main/report_windows/ui/report_chart_widget.h"
#include "main/reports/chart/summary_chart_pages.h"
#include "main/startup/print_job.h"
#include "shared/property_settings.h"
#include "shared/text.h"

namespace ovira {

void FrmReportSummary::Export(bool sheet) {
  state_.run.int_Idle_Minutes = 0;
  if (Busy() || exporting_) return;
  exporting_ = true;
  QPointer<FrmReportSummary> self(this);
  Export_Table(ReportExportVariant::Summary, sheet, check_csv_->isChecked(), export_chooser, desktop_opener, [self] {
    if (self) self->exporting_ = false;
  });
}

void FrmReportSummary::CmdText_Click() { Export(false); }

void FrmReportSummary::CmdExcel_Click() {
  // The sheet button rests while the graph shows.
  if (check_graphic_->isChecked()) return;
  Export(true);
}

void FrmReportSummary::Set_Print_Tip() { Show_Printer_Tip(cmd_print_); }

void FrmReportSummary::After_Setting() {
  Set_Print_Tip();
  // A saved setting rebuilds the list, which the graph follows; otherwise
  // the graph is laid out again at once (the printer may have turned).
  if (state_.run.str_Dialog_Set.empty()) Graph_Follows_List();
}

void FrmReportSummary::Graph_Follows_List() {
  if (chart_shown_) CheckGraphic_Click();
}

void FrmReportSummary::CheckGraphic_Click() {
  state_.run.int_Idle_Minutes = 0;
  if (!Place_Chart_Or_List()) return;

  const SummaryListOptions o = List_Options();
  auto g = std::make_shared<ShownGraph>();
  g->rows = Summary_Graph_Rows(run().table, o.measure == SummaryMeasure::Cost && check_vat_->isChecked());
  g->last = Summary_Graph_Last_Position(run().table.rows.size());
  const ReportViewWidths& views = state_.report_views;
  g->widths = {Summary_Graph_Units(views.Sum_View[2]), Summary_Graph_Units(views.Sum_View[3]),
               Summary_Graph_Units(views.Sum_View[13])};
  g->scale = Scale_Summary_Graph(g->rows, g->last,
                                 Summary_Graph_Area(state_.run.int_Orientation_Code != kLandscape, g->widths.item),
                                 o.by_department);
  graph_ = g;
  chart_->Set_Bar_Colour(Chart_Bar_Rgb(state_.appearance.str_Graphic_Colour));
  // The list's font is the screen font.
  chart_->Set_Line_Font(List()->font());
  ChartLineLayout lines;
  const SummaryGraphWidths widths = g->widths;
  lines.place = [widths](int k) { return Place_Summary_Graph_Line(k, widths); };
  chart_->Show_Chart(static_cast<std::size_t>(g->last), lines,
                     [g](int position, int count) {
                       return Summary_Graph_Page(g->rows, g->scale, g->last, position, count);
                     },
                     1);
}

PrintList FrmReportSummary::Print_List() const {
  // Cells 1 to 14; the list's own first column never prints.
  PrintList list = Headed_Print_List(Print_List_After_First_Column(run().table, kSummaryListColumns, true), Title_Line());
  list.section_column = kSummaryNameCell - 1;
  return list;
}

std::vector<ListPage> FrmReportSummary::Lay_Out_Pages(const PrintJob& job, int max_pages) const {
  const bool one_page = check_test_print_->isChecked();
  const PrintExtras extras = Print_Extras(state_, context_.clock);
  if (!chart_shown_ || !graph_)
    return Lay_Out_List_Pages(Print_List(), job.frame, job.font, extras, one_page ? 1 : max_pages);
  SummaryGraphPrint paper;
  paper.company = Company_Name_For_Language(language());
  paper.title = {Trim_Blanks(windowTitle().toStdString()), Title_Line(), LabelDate()->text().toStdString()};
  std::vector<std::string> ticked;
  for (int n = 1; n <= 8; ++n)
    if (Check(n)->isChecked()) ticked.push_back(Check(n)->text().toStdString());
  paper.measure_line = Summary_Graph_Measure_Line(List_Options().measure, Thai(), ticked);
  paper.rows = graph_->rows;
  paper.scale = graph_->scale;
  paper.item_twips = graph_->widths.item * kSummaryTwipsPerUnit;
  paper.bar_rgb = Chart_Bar_Rgb(state_.appearance.str_Graphic_Colour);
  // The preview shows one page; it ends at a section break too.
  const SummaryGraphRun how = max_pages == 1 ? SummaryGraphRun::Preview
                              : one_page     ? SummaryGraphRun::FirstFullPage
                                             : SummaryGraphRun::All;
  return Lay_Out_Summary_Graph_Pages(paper, Chart_Page_Frame(job.orientation, job.paper), job.font, extras, how);
}

}  // namespace ovira
