/*
 * Cuts off the folder and accepts the stem with one digit after it: "/opt/Corvex3" gives 3,
 * "Corvex0" and "Corvex12" give 0.
 */
#include "collector/site_name.h"

namespace ovira {

int Site_From_Program_Name(std::string_view argv0) {
  size_t slash = argv0.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
  constexpr std::string_view kStem = "Corvex";
  if (name.size() != kStem.size() + 1 || name.substr(0, kStem.size()) != kStem) return 0;
  char d = name.back();
  return (d >= '1' && d <= '9') ? d - '0' : 0;
}

}  // namespace ovira
