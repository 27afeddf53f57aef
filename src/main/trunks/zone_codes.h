#pragma once
// The location zone codes of the calling areas: one per province, the codes
// a trunk's zone and an access-code rule's zone take.
#include <array>
#include <string_view>

namespace ovira {

struct ProvinceZone {
  std::string_view code;
  std::string_view name;  // in Thai
};

inline constexpr int kProvinceZoneCount = 73;
const std::array<ProvinceZone, kProvinceZoneCount>& Province_Zones();

// The codes of rented mobile phones, priced by the minute.
struct RentedMobileZone {
  std::string_view code;
  std::string_view meaning;  // in Thai
};
const std::array<RentedMobileZone, 3>& Rented_Mobile_Zones();

}  // namespace ovira
