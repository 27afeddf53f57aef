#pragma once
#include <string>

#include "shared/settings_table.h"

namespace ovira {

// The web report server's own keys of [Systems] in Configuration.ini, as the
// server reads them at its start. The main program's web-service window
// writes some of them (the language mode among them); the server writes back
// the defaults of empty keys.
struct WebServerSettings {
  std::string str_Monitor_Refresh_Seconds;  // OviraWSTimeRefreshMonitorPage, 20..300
  std::string int_Auto_Logout_Ticks;        // OviraWSTimeAutoLogout, ticks of 5 s, 1 or more
  std::string str_Show_Web_Icon;            // strShowWebIcon, "1": the icon is answered
  std::string str_Web_Language_Mode;        // OviraWSSystemLanguage: "1" Thai, "2" English, else both
  std::string OviraWSXFerShow;              // "0": the monitor page hides the transfer columns
  std::string OviraWSAuthorizeShow;         // not "0": the monitor page shows the user name
  std::string OviraWSDepShow;               // not "0": the monitor page shows the department
};

// Longest session lifetime the server takes, in ticks (about 58 days).
inline constexpr long long kMaxAutoLogoutTicks = 1000000;

// The server's start-up keys. A refresh period outside 20..300 (or not a
// number) and a lifetime below 1 are held to the nearer limit in memory;
// the file keeps what the operator wrote.
const SettingsGroup<WebServerSettings>& Web_Server_Group();

// [Systems] OviraWS, read at its own moments (the window's refresh), so a
// group of its own: "ON" shows the server's window; an empty key reads
// "OFF" and is written back.
const SettingsGroup<std::string>& Web_Window_Group();
const SettingKey& Web_Window_Row();

// Loads the group, then writes back as "1" each of the three monitor
// switches whose value ticks its box (anything but "0"), and the icon
// switch when its number is not 0, so the file holds what the server uses.
void Load_Web_Server_Settings(WebServerSettings& s);

// 0 for "0", else 1: the monitor switches.
int Web_Switch_Flag(const std::string& value);

}  // namespace ovira
