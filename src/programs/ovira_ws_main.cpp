// OviraWS: the web report server.
#include <QApplication>

#include "platform/diag_log.h"
#include "platform/stop_signals.h"
#include "webserver/web_dispatcher.h"
#include "webserver/web_server.h"
#include "webserver/web_settings.h"
#include "webserver/web_timings.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The server window is hidden most of the time; that must not end the server.
  app.setQuitOnLastWindowClosed(false);
  ovira::Set_Diag_Program("OviraWS");

  ovira::WebDispatcher dispatcher;
  ovira::WebServerOptions options;
  options.show_icon = ovira::Load_Show_Web_Icon();
  options.timings = ovira::Web_Timings_From_Environment();
  ovira::WebServer server(dispatcher, options);
  server.Start_Listening();
  ovira::Install_Stop_Signals([](int) { QCoreApplication::quit(); });
  return app.exec();
}
