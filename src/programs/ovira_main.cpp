// Ovira: the main program.
#include <QApplication>
#include <QMainWindow>

#include "platform/diag_log.h"
#include "platform/stop_signals.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  ovira::Set_Diag_Program("Ovira");
  QMainWindow window;
  window.setWindowTitle("Ovira");
  window.resize(800, 600);
  window.show();
  ovira::Install_Stop_Signals([](int) { QCoreApplication::quit(); });
  return app.exec();
}
