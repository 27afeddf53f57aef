#include "shared/slip_file.h"

#include <string>

#include "shared/number_lists.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

bool Write_Slip_Flag(std::string_view extension, bool on) {
  const std::string key = Trim_Blanks(extension);
  // A key with "=" or a bracket would read back as another line.
  if (key.empty() || key.find_first_of("=[]") != std::string::npos || key.front() == ';') return false;
  return Write_Ini_String("Slip", key, on ? "1" : "0", Slip_File());
}

}  // namespace ovira
