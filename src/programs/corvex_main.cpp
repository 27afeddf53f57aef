// Corvex: the collector, one running copy per site, started as Corvex1 ... Corvex9.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "collector/collector.h"
#include "collector/collector_timings.h"
#include "collector/frm_serial_communication.h"
#include "collector/site_name.h"
#include "platform/diag_log.h"
#include "platform/display_check.h"
#include "platform/file_io.h"
#include "platform/stop_signals.h"

int main(int argc, char* argv[]) {
  ovira::Keep_New_Files_Private();
  const int site = ovira::Site_From_Program_Name(argc > 0 ? argv[0] : "");
  if (site == 0) {
    std::fprintf(stderr, "Corvex must be started as Corvex1 ... Corvex9 (one name per site).\n");
    return 2;
  }
  if (argc > 1 && std::strcmp(argv[1], "--site") == 0) {
    std::printf("%d\n", site);
    return 0;
  }
  // Without a display the window system would end the process with an abort.
  if (const std::string reason = ovira::No_Display_Reason(ovira::Display_Environment()); !reason.empty()) {
    std::fputs(ovira::No_Display_Text("Corvex", reason).c_str(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // The window stays hidden most of the time; hiding it must not end the program.
  app.setQuitOnLastWindowClosed(false);
  const QString name = QString("Corvex%1").arg(site);
  ovira::Set_Diag_Program(name.toStdString());

  ovira::FrmSerialCommunication* window = nullptr;
  ovira::Collector collector(site, ovira::Collector_Timings_From_Environment(),
                             ovira::Collector::Hooks{
                                 [&window] {
                                   if (window) window->Refresh();
                                 },
                                 [] { QCoreApplication::exit(0); },
                                 [] { QCoreApplication::exit(0); },
                                 [] { QApplication::beep(); },
                             });
  collector.Start();
  ovira::FrmSerialCommunication frm(collector);
  window = &frm;
  frm.Refresh();
  ovira::Install_Stop_Signals([](int) { QCoreApplication::quit(); });
  return app.exec();
}
