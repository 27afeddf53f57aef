#pragma once
#include <string>
#include <string_view>

namespace ovira {

// The one diagnostic log shared by all programs: <app>/Temp/Diag-yyyymm.txt,
// one line per event, "yyyy-mm-dd HH:mm:ss <program> <id> <text>".
// Never pass a secret.
void Set_Diag_Program(std::string_view program);
void Diag_Log(std::string_view id, std::string_view text);

}  // namespace ovira
