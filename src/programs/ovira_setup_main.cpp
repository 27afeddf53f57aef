// The setup program: installs from the folder it runs in.
#include <QApplication>

#include "platform/app_path.h"
#include "platform/stop_signals.h"
#include "setup/frm_setup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Asked to end, it ends between two copied files: every file at the
  // target is whole or not there.
  ovira::Install_Stop_Signals([](int) { QCoreApplication::quit(); });
  ovira::FrmSetup window(ovira::Executable_Folder());
  window.show();
  return app.exec();
}
