// Ovira: the main program.
#include "main/window/frm_main.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/diag_log.h"
#include "platform/display_check.h"
#include "platform/file_io.h"
#include "platform/stop_signals.h"

int main(int argc, char* argv[]) {
  ovira::Keep_New_Files_Private();
  // Without a display the window system would end the process with an abort.
  if (const std::string reason = ovira::No_Display_Reason(ovira::Display_Environment()); !reason.empty()) {
    std::fputs(ovira::No_Display_Text("Ovira", reason).c_str(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // Message windows come and go while the main window is hidden; the program
  // ends only through its own steps.
  app.setQuitOnLastWindowClosed(false);
  ovira::Set_Diag_Program("Ovira");
  ovira::MainState state;
  // The program first, then its window, which attaches as its view; the
  // window goes first at the end.
  ovira::MainProgram program(state, ovira::Program_Clock(), ovira::Main_Timings_From_Environment());
  ovira::FrmMain window(program);
  ovira::Install_Stop_Signals([&program](int signal) { program.Stop_Requested(signal); });
  // The desktop session's end saves like a stop signal.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &program,
                   [&program](QSessionManager&) { program.Stop_Requested(0); });
  window.show();
  program.Form_Load();
  return app.exec();
}
