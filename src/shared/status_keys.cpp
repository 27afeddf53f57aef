#include "shared/status_keys.h"

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

std::string Read_Show_Anarize() {
  const auto file = Configuration_Ini();
  std::string value = Trim_Blanks(Read_Ini_String(file, "ShowAnarize", "Status", ""));
  if (value.empty()) {
    Write_Ini_String("ShowAnarize", "Status", "1", file);
    value = Trim_Blanks(Read_Ini_String(file, "ShowAnarize", "Status", ""));
  }
  return value == "1" ? "Yes" : "No";
}

void Set_Password_Status_On() { Write_Ini_String("Password", "Status", "ON", Configuration_Ini()); }

void Set_Password_Status_Off() { Write_Ini_String("Password", "Status", "OFF", Configuration_Ini()); }

std::optional<std::string> Show_Main_Caption_PABX_Name(std::string_view str_Main_Title) {
  const auto file = Configuration_Ini();
  const std::string name = Trim_Blanks(Read_Ini_String(file, "NamePABX", "Name", ""));
  if (name.empty()) {
    Write_Ini_String("NamePABX", "Name", " ", file);
    return std::nullopt;
  }
  return std::string(str_Main_Title) + "  ::::  " + name;
}

}  // namespace ovira
