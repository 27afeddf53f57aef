#include "shared/status_keys.h"

#include <stdexcept>

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

const SettingsGroup<RunStateKeys>& Run_State_Group() {
  using K = RunStateKeys;
  static const SettingsGroup<K> group = [] {
    SettingsGroup<K> g{"run state", {}};
    auto add = [&](std::string section, std::string key, std::string default_value, SettingRule rule,
                   std::string K::*m, Fill fill) {
      g.rows.push_back(
          Row<K>(std::move(section), std::move(key), std::move(default_value), std::move(rule), Bind(m)).Filled(fill));
    };
    add("ShowAnarize", "Status", "1", Flag_Rule(), &K::ShowAnarize, Fill::Own);
    add("NamePABX", "Name", " ", Text_Rule(), &K::NamePABX, Fill::Own);
    // Written by the main program only; the collectors read it.
    add("Password", "Status", "OFF", One_Of_Rule({"ON", "OFF"}, OutOfRange::Keep), &K::Password_Status, Fill::Never);
    add("ShowCom", "StatusPort", "OK", One_Of_Rule({"OK", "ERR"}, OutOfRange::Keep), &K::ShowCom_StatusPort,
        Fill::Never);
    add("ShowCom", "PortShow", "0", Flag_Rule(), &K::ShowCom_PortShow, Fill::Own);
    // Set by the web server when it wants to be started again; any number
    // but 0 asks for it.
    add("Systems", "OviraWSReboot", "0", Flag_Rule(), &K::OviraWSReboot, Fill::Never);
    // Counted up by the watchdog and set back by a running web server; 90
    // and above means the watch is off, which is where an empty key starts.
    add("Systems", "OviraWSServerOnChk", "99", Whole_Rule(0, 99, OutOfRange::Keep), &K::OviraWSServerOnChk,
        Fill::Own);
    add("Systems", "OviraWSAction", "", One_Of_Rule({"ON", "OFF"}, OutOfRange::Keep), &K::OviraWSAction,
        Fill::Never);
    add("Systems", "str_Registry_PathFocus", "", Text_Rule(), &K::str_Registry_PathFocus, Fill::Never);
    add("Systems", "strTrunkSet16", "1", Flag_Rule(), &K::strTrunkSet16, Fill::Never);
    return g;
  }();
  return group;
}

const SettingKey& Run_State_Row(std::string_view section, std::string_view key) {
  if (const auto* row = Run_State_Group().Find(section, key)) return *row;
  throw std::out_of_range("no run-state key [" + std::string(section) + "] " + std::string(key));
}

std::string Read_Show_Anarize() {
  const SettingKey& row = Run_State_Row("ShowAnarize", "Status");
  // The answer is what the file holds once an empty key is filled: a key
  // that cannot be written reads "No".
  Load_Setting(row);
  return Stored_Setting(row) == "1" ? "Yes" : "No";
}

void Set_Password_Status_On() { Save_Setting(Run_State_Row("Password", "Status"), "ON"); }

void Set_Password_Status_Off() { Save_Setting(Run_State_Row("Password", "Status"), "OFF"); }

std::optional<std::string> Show_Main_Caption_PABX_Name(std::string_view str_Main_Title) {
  const std::string name = Trim_Blanks(Load_Setting(Run_State_Row("NamePABX", "Name")));
  if (name.empty()) return std::nullopt;
  return std::string(str_Main_Title) + "  ::::  " + name;
}

}  // namespace ovira
