#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "shared/settings_table.h"

namespace ovira {

// Keys of Configuration.ini that hold the running state of the programs
// rather than a choice of the operator: the collectors' lamps, the web
// server's watch and restart marks, the close permission the collectors
// ask for, marks of one-off work done. Each is read or written at its own
// moment through Load_Setting, Stored_Setting and Save_Setting.
struct RunStateKeys {
  std::string ShowAnarize;             // [ShowAnarize] Status, "1": analysis shown
  std::string NamePABX;                // [NamePABX] Name, shown in the caption
  std::string Password_Status;         // [Password] Status, "ON"/"OFF"
  std::string ShowCom_StatusPort;      // [ShowCom] StatusPort, "OK"/"ERR"
  std::string ShowCom_PortShow;        // [ShowCom] PortShow, "0": the port windows hide
  std::string OviraWSReboot;           // [Systems] not "0": start the web server again
  std::string OviraWSServerOnChk;      // [Systems] the web server's heartbeat count
  std::string OviraWSAction;           // [Systems] "ON": the web server starts with the program
  std::string str_Registry_PathFocus;  // [Systems] the program file the autostart entry names
  std::string strTrunkSet16;           // [Systems] "1": the directory database has its current layout
};

const SettingsGroup<RunStateKeys>& Run_State_Group();
// The row of a run-state key; throws std::out_of_range for a key the group
// does not declare.
const SettingKey& Run_State_Row(std::string_view section, std::string_view key);

// [ShowAnarize] Status of Configuration.ini: "Yes" when it reads "1", else
// "No". An empty key is set to "1" first.
std::string Read_Show_Anarize();

// [Password] Status, which every collector reads before it agrees to close.
void Set_Password_Status_On();
void Set_Password_Status_Off();

// The main window's caption with the PABX name of [NamePABX] Name:
// str_Main_Title + "  ::::  " + name. With no name the key is written empty
// and nullopt says the caption stays as it is.
std::optional<std::string> Show_Main_Caption_PABX_Name(std::string_view str_Main_Title);

}  // namespace ovira
