#pragma once
#include <string_view>

namespace ovira {

// The site digit of a collector, read from the name it was started under:
// "Corvex1" ... "Corvex9" (any folder in front). 0 for any other name.
int Site_From_Program_Name(std::string_view argv0);

}  // namespace ovira
