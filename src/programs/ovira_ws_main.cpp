// OviraWS: the web report server.
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/diag_log.h"
#include "platform/display_check.h"
#include "platform/file_io.h"
#include "platform/stop_signals.h"
#include "webserver/frm_server.h"
#include "webserver/reports/web_analysis_report.h"
#include "webserver/reports/web_billing_report.h"
#include "webserver/reports/web_summary_report.h"
#include "webserver/reports/web_traffic_pages.h"
#include "webserver/web_report_server.h"
#include "webserver/web_timings.h"

int main(int argc, char* argv[]) {
  ovira::Keep_New_Files_Private();
  // Without a display the window system would end the process with an abort.
  if (const std::string reason = ovira::No_Display_Reason(ovira::Display_Environment()); !reason.empty()) {
    std::fputs(ovira::No_Display_Text("OviraWS", reason).c_str(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // The server window is hidden most of the time; that must not end the server.
  app.setQuitOnLastWindowClosed(false);
  ovira::Set_Diag_Program("OviraWS");

  ovira::WebReportServer server(ovira::Web_Timings_From_Environment());
  ovira::FrmServer window(server);
  // The record array window shows a copy of each Summary request's grids.
  // The page is built on a page builder: the copy goes to the server's
  // event loop, which keeps it.
  server.Reports().Set_Report_Entry(
      "SUM", ovira::Web_Summary_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(), server.str_Web_VAT(),
                                      [&server](const ovira::SummaryGrid& grid, const ovira::SummaryGrid& sort_grid) {
                                        QMetaObject::invokeMethod(
                                            &server,
                                            [&server, grid, sort_grid] { server.Summary_Snapshot().Keep(grid, sort_grid); },
                                            Qt::QueuedConnection);
                                      }));
  server.Reports().Set_Report_Entry(
      "ANA", ovira::Web_Analysis_Entry(server.Sessions(), server.Pages(), server.Reports().Pages()));
  server.Reports().Set_Report_Entry("BIL", ovira::Web_Billing_Entry(server.Sessions(), server.Pages(), server.Reports().Pages(),
                                                                  [&server] { return server.int_Show_Transfer() == 1; }));
  server.Reports().Set_Report_Entry(
      "TRA", ovira::Web_Traffic_Entry(server.Sessions(), server.Pages(), server.Reports().Pages()));
  QObject::connect(&server, &ovira::WebReportServer::End_Program, &app, [] { QCoreApplication::exit(0); });
  server.Form_Load();
  ovira::Install_Stop_Signals([&server](int) {
    server.Form_Unload();
    QCoreApplication::quit();
  });
  return app.exec();
}
