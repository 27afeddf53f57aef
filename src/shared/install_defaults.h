#pragma once
#include <string>
#include <string_view>

namespace ovira {

// The first-run values of an installation's secrets (user passwords, the
// first level-1 log-on word, the backup share password) are not built into
// the programs: the script that lays out an installation folder writes them,
// fresh and random, into <app>/Setting/Defaults.ini, section [Defaults], under
// the names of the keys they fill. A missing value reads empty, and the key
// it would fill then stays empty.
std::string Installation_Default(std::string_view key);

}  // namespace ovira
