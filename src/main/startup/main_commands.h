#pragma once
// The main window's commands: what its buttons, menus and labels do, as logic
// without widgets beside the program. The window holds one and calls it from
// its handlers; tests call it without a window. Handlers of new buttons,
// menus and labels belong here, not in the window and not in MainProgram.
#include "main/startup/main_program.h"

namespace ovira {

class MainCommands {
 public:
  explicit MainCommands(MainProgram& program) : program_(program) {}

  // The communication menu: shows (or hides) the windows of every active
  // collector through its Status key and the status channel.
  void MnuShowComport_Click();
  // The double-click on the collector-status label: the label is locked for
  // a while and the collector windows are shown.
  void LblStatusCom_DblClick();

 private:
  MainProgram& program_;
};

}  // namespace ovira
