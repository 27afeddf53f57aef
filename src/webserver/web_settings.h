#pragma once
#include <string>
#include <string_view>

namespace ovira {

// The listening port as the operator set it ([Systems]
// str_OviraWS_Port_Number of Configuration.ini), trimmed; empty when unset.
std::string Read_Web_Port_Text();
// The port a port text asks for: its leading number rounded to a whole
// number, 0 for an empty or non-numeric text (the system then picks a free
// port); -1 when the number cannot be a port.
int Web_Port_Value(std::string_view port_text);
// Writes the port the server fell back to, so the next start uses it.
bool Write_Web_Port(std::string_view port_text);

// The heartbeat the main program watches: [Systems] OviraWSServerOnChk goes
// back to "0". The file is written only when the key holds something else,
// so a busy server does not rewrite Configuration.ini for every page.
bool Renew_Web_Heartbeat();

}  // namespace ovira
