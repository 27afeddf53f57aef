/*
 * Reads and writes the web server's port and heartbeat settings and turns a port text into a
 * checked number.
 */
#include "webserver/web_settings.h"

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {
constexpr std::string_view kSystems = "Systems";
}

std::string Read_Web_Port_Text() {
  return Trim_Blanks(Read_Ini_String(Configuration_Ini(), kSystems, "str_OviraWS_Port_Number", ""));
}

int Web_Port_Value(std::string_view port_text) {
  const long long value = Val_Whole(port_text);
  // The range is tested before the narrowing cast, so 70000 gives -1 instead of being cut to
  // another port.
  return value < 0 || value > 65535 ? -1 : static_cast<int>(value);
}

bool Write_Web_Port(std::string_view port_text) {
  return Write_Ini_String(kSystems, "str_OviraWS_Port_Number", port_text, Configuration_Ini());
}

bool Renew_Web_Heartbeat() {
  return Write_Ini_String_If_Changed(kSystems, "OviraWSServerOnChk", "0", Configuration_Ini());
}

}  // namespace ovira
