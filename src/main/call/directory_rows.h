#pragma once
#include <array>
#include <string>

namespace ovira {

// The trunk and extension rows of the directory database as a call carries
// them: the fields of DataTrunk and DataExtension, in table order.
inline constexpr int kExtensionFieldCount = 19;
inline constexpr int kTrunkFieldCount = 122;

// Columns 1 to 122 of a trunk row: the fields of DataTrunk in table order.
using TrunkRow = std::array<std::string, kTrunkFieldCount>;
// Columns 1 to 19 of an extension row: the fields of DataExtension in order.
using ExtensionRow = std::array<std::string, kExtensionFieldCount>;

}  // namespace ovira
