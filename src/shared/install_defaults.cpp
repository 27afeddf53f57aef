#include "shared/install_defaults.h"

#include "platform/app_path.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

std::string Installation_Default(std::string_view key) {
  return Trim_Blanks(Read_Ini_String(App_File("Setting/Defaults.ini"), "Defaults", key, ""));
}

}  // namespace ovira
