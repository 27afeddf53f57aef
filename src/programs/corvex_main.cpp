// Corvex: the collector, one running copy per site, started as Corvex1 ... Corvex9.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstring>

#include "collector/site_name.h"
#include "platform/diag_log.h"
#include "platform/stop_signals.h"

int main(int argc, char* argv[]) {
  const int site = ovira::Site_From_Program_Name(argc > 0 ? argv[0] : "");
  if (site == 0) {
    std::fprintf(stderr, "Corvex must be started as Corvex1 ... Corvex9 (one name per site).\n");
    return 2;
  }
  if (argc > 1 && std::strcmp(argv[1], "--site") == 0) {
    std::printf("%d\n", site);
    return 0;
  }
  QApplication app(argc, argv);
  const QString name = QString("Corvex%1").arg(site);
  ovira::Set_Diag_Program(name.toStdString());
  QMainWindow window;
  window.setWindowTitle(name + " - Communication");
  window.show();
  ovira::Install_Stop_Signals([](int) { QCoreApplication::quit(); });
  return app.exec();
}
