#pragma once
#include <vector>

#include "shared/settings_table.h"

namespace ovira {

// Every keyed settings group of the main program, the collectors and the web server, each
// seen without its struct, so that a check can walk every declared row.
std::vector<DeclaredSettingsGroup> Declared_Settings_Groups();

}  // namespace ovira
