#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_info.h"

namespace ovira {

// <app>/Setting/Configuration.ini
std::filesystem::path Configuration_Ini();

// Value of a key; the default when the file, section or key is missing, an
// empty text when the key is there with an empty value; at most 511
// characters. Nothing is cached and nothing is written.
std::string Read_Ini_String(const std::filesystem::path& file, std::string_view section, std::string_view key,
                            std::string_view fallback);

// Writes the value, trimmed of blanks at both ends; creates file, section and
// key as needed (never the folder). True when the write reached the file.
bool Write_Ini_String(std::string_view section, std::string_view key, std::string_view value,
                      const std::filesystem::path& file);

// The same, but only when the key does not already hold the value: a
// status that is reported again and again costs no rewrite of the file.
// True when the key holds the value afterwards.
bool Write_Ini_String_If_Changed(std::string_view section, std::string_view key, std::string_view value,
                                 const std::filesystem::path& file);

// One key of a settings group with its built-in default.
struct IniKeyDefault {
  std::string section;
  std::string key;
  std::string default_value;
};

// Reads a group of keys by the loaders' rule. The presence key is read and
// trimmed; when it is empty every key takes its default and the defaults are
// written at once, in the group's order. Otherwise every key is taken as
// stored (trimmed), and a missing key reads empty and is not written.
// Returns the values in the order of keys.
std::vector<std::string> Load_Ini_Group(const std::filesystem::path& file, std::span<const IniKeyDefault> keys,
                                        size_t presence_index = 0);

// A group of one key: empty gives the default, written back at once.
std::string Load_Ini_Key(const std::filesystem::path& file, std::string_view section, std::string_view key,
                         std::string_view default_value);

// Several keys in one locked write (values trimmed of blanks).
bool Write_Ini_Strings(const std::filesystem::path& file, std::span<const IniKeyDefault> entries);

// The eleven [Systems] values that Save_System_Settings writes back.
struct SystemKeysInMemory {
  std::string str_Language;
  std::string str_Current_Pabx;
  std::string str_Current_Zone;
  std::string str_Screen_Font;
  std::string str_Screen_Font_Style;
  std::string str_Screen_Font_Size;
  std::string str_Print_Font;
  std::string str_Print_Font_Style;
  std::string str_Print_Font_Size;
  std::string str_Paper_Size;
  std::string str_Paper_Orientation;
};

// Writes Lang, Pabx, Zone and the eight font and paper keys into [Systems]
// of Configuration.ini, in that order.
bool Save_System_Settings(const SystemKeysInMemory& values);

}  // namespace ovira
