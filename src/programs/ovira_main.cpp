// Ovira: the main program.
#include "main/window/frm_main.h"

#include <QApplication>

#include "platform/clock.h"
#include "platform/diag_log.h"
#include "platform/stop_signals.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Message windows come and go while the main window is hidden; the program
  // ends only through its own steps.
  app.setQuitOnLastWindowClosed(false);
  ovira::Set_Diag_Program("Ovira");
  ovira::MainState state;
  ovira::FrmMain window(state, ovira::Program_Clock(), ovira::Main_Timings_From_Environment());
  ovira::Install_Stop_Signals([&window](int signal) { window.program().Stop_Requested(signal); });
  window.show();
  window.program().Form_Load();
  return app.exec();
}
