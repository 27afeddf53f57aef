#pragma once
// The hand-written facts behind the delivered rate tables, in one place: the
// country calling codes with their names, the English names of the calling
// areas and of the mobile regions, and the rows that only name a class.
// Everything else the tables hold is taken from the program's own built-in
// numbering plan, zones and long-distance matrix.
#include <span>
#include <string_view>

namespace ovira::tools {

// One destination of the international table: the digits dialled after the
// international access code (country code, and area code where a shared
// country code is split), its English and Thai names. Rows of the same
// English name share one group code.
struct CountryCode {
  std::string_view digits;
  std::string_view english;
  std::string_view thai;
};

// The country calling codes in code order; where one code serves several
// countries priced apart (+1, +7, +39 06 698, +599 9), the longer digits
// name the part and the short code the rest.
std::span<const CountryCode> Country_Codes();

// The English name of each calling area, in the order of the zone codes
// 3001 to 3073.
std::span<const std::string_view> Area_English_Names();

// A mobile region (the fourth digit of a mobile block code) with its names.
struct MobileRegion {
  char digit;
  std::string_view english;
  std::string_view thai;
};
std::span<const MobileRegion> Mobile_Regions();

// A row that names a class or a group the numbering plan gives without a
// table of its own: its file, group code and names. No number is invented
// for it, so it names and matches nothing else.
struct NamingRow {
  std::string_view file;
  std::string_view group;
  std::string_view english;
  std::string_view thai;
};
std::span<const NamingRow> Naming_Rows();

}  // namespace ovira::tools
