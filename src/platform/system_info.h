#pragma once
#include <cstdint>
#include <string>

namespace ovira {

// The machine's network name, or an empty text.
std::string Get_Computer_Name();

// The name of the system user the program runs as ("uid <n>" when the
// user has no name).
std::string Get_User_Name();

// The running kernel's major and minor version numbers; both 0 when they
// cannot be had.
void Get_Windows_Version(int16_t& major, int16_t& minor);

}  // namespace ovira
