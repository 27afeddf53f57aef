#include "shared/install_defaults.h"

#include "platform/app_path.h"
#include "shared/settings_table.h"

namespace ovira {

std::string Installation_Default(std::string_view key) {
  // The file is the installation script's, never written here, and holds
  // one value for each key it fills, under that key's own name: the row is
  // the name asked for, read as stored.
  SettingKey row;
  row.section = "Defaults";
  row.key = std::string(key);
  row.fill = Fill::Never;
  return Stored_Setting(row, App_File("Setting/Defaults.ini"));
}

}  // namespace ovira
