// OviraWS: the web report server.
#include <QApplication>

#include "platform/diag_log.h"
#include "platform/stop_signals.h"
#include "webserver/frm_server.h"
#include "webserver/web_report_server.h"
#include "webserver/web_timings.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The server window is hidden most of the time; that must not end the server.
  app.setQuitOnLastWindowClosed(false);
  ovira::Set_Diag_Program("OviraWS");

  ovira::WebReportServer server(ovira::Web_Timings_From_Environment());
  ovira::FrmServer window(server);
  QObject::connect(&server, &ovira::WebReportServer::End_Program, &app, [] { QCoreApplication::exit(0); });
  server.Form_Load();
  ovira::Install_Stop_Signals([&server](int) {
    server.Form_Unload();
    QCoreApplication::quit();
  });
  return app.exec();
}
