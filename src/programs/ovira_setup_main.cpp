// The setup program: installs from the folder it runs in.
#include <QApplication>

#include "platform/app_path.h"
#include "setup/frm_setup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ovira::FrmSetup window(ovira::Executable_Folder());
  window.show();
  return app.exec();
}
