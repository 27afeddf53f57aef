#pragma once
#include <span>
#include <string_view>

namespace ovira {

// What one entry of the installation media is.
enum class SetupEntryKind {
  Program,         // an executable file, copied with its mode
  Collector_Link,  // CorvexN: a symbolic link to the collector "Corvex"
  Data_File,       // a data file the programs deliver into a new folder
};

struct SetupEntry {
  std::string_view path;  // relative to the media and to the installation folder
  SetupEntryKind kind;
  // False for an entry the media may lack; when it does, the installation
  // folder does not need it either.
  bool required;
};

// Every entry the setup copies from the media (the folder it runs from, laid
// out by scripts/build) into the installation folder, in copy order. This is
// the one list: the wizard copies it, the check after the copy walks it, and
// a test holds it against what scripts/build lays out.
std::span<const SetupEntry> Setup_Copy_List();

// The folders made in the installation folder before the copy, in order
// (the installation folder itself comes first and is not listed).
std::span<const std::string_view> Setup_Folder_List();

// Where the collector links point.
inline constexpr std::string_view kCollectorProgram = "Corvex";

}  // namespace ovira
