#pragma once
// The location zone codes of the calling areas: one per province, the codes
// a trunk's zone and an access-code rule's zone take.
#include <array>
#include <optional>
#include <string>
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

inline constexpr int kFirstZone = 3000;
inline constexpr int kLastZone = 3073;

// A typed location zone, trimmed: exactly four digits from 3000 to 3073;
// nothing for any other text.
std::optional<std::string> Zone_Storable(std::string_view typed);

// What a trunk's zone box stores, trimmed. Besides a location zone, a trunk
// may have no zone of its own (empty: its calls take the site's zone), or a
// trunk rate code in its place, which charging reads: four digits that begin
// with 0 (a price per call), 1 (a price per minute) or 4 (a rented mobile
// phone's price per minute). Nothing for any other text.
std::optional<std::string> Trunk_Zone_Storable(std::string_view typed);

// The notice for a zone that is refused.
inline constexpr std::string_view kZoneRefusedText = "The zone code must be four digits from 3000 to 3073.";
inline constexpr std::string_view kTrunkZoneRefusedText =
    "The zone code must be four digits from 3000 to 3073, or a trunk rate code of four digits beginning with 0, 1 "
    "or 4.";

}  // namespace ovira
