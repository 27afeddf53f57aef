// The setup program: installs from the folder it runs in.
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/app_path.h"
#include "platform/display_check.h"
#include "platform/file_io.h"
#include "platform/stop_signals.h"
#include "setup/frm_setup.h"

int main(int argc, char** argv) {
  ovira::Keep_New_Files_Private();
  // Without a display the window system would end the process with an abort.
  if (const std::string reason = ovira::No_Display_Reason(ovira::Display_Environment()); !reason.empty()) {
    std::fputs(ovira::No_Display_Text("OviraSetup", reason).c_str(), stderr);
    return 1;
  }
  QApplication app(argc, argv);
  // Asked to end, it ends between two copied files: every file at the
  // target is whole or not there.
  ovira::Install_Stop_Signals([](int) { QCoreApplication::quit(); });
  ovira::FrmSetup window(ovira::Executable_Folder());
  window.show();
  return app.exec();
}
