#pragma once
// The main window's commands: what its buttons, menus and labels do, as logic
// without widgets beside the program. The window holds one and calls it from
// its handlers; tests call it without a window. Handlers of new buttons,
// menus and labels belong here, not in the window and not in MainProgram.
#include <string>

#include "main/reports/export/xlsx_export.h"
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

  // The extension property list: completes and reads [FormProperty] and
  // builds the rows from the directory database into the run state. A
  // failed build leaves no rows and shows the read-error message; false then.
  bool Show_Property_List();
  // Reads the widths again (after the width window stored new ones); the
  // rows stay.
  void Apply_Property_Column_Widths();
  // The export button: the idle count starts again and the choice is
  // emptied; the window then asks "Text" or "Excel".
  void CmdText_Click();
  // The choice dialog has closed: runs the chosen export of the property
  // rows, tells the user, and goes back to the live list.
  void Department_Export_Chosen(const std::string& choice, const DesktopOpener& opener = Default_Desktop_Opener());

 private:
  MainProgram& program_;
};

}  // namespace ovira
