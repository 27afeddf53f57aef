/*
 * Reads and writes keys of an INI file on top of Ini_Get and Ini_Put, trimming blanks on every
 * write. The group loader decides by one presence key whether the stored values count or the
 * defaults are taken and written; the single-key loader is a group of one.
 */
#include "shared/settings_file.h"

#include "platform/app_path.h"
#include "platform/ini_file.h"
#include "shared/text.h"

namespace ovira {

std::filesystem::path Configuration_Ini() { return App_File("Setting/Configuration.ini"); }

std::string Read_Ini_String(const std::filesystem::path& file, std::string_view section, std::string_view key,
                            std::string_view fallback) {
  return Ini_Get(file, section, key, fallback);
}

bool Write_Ini_String(std::string_view section, std::string_view key, std::string_view value,
                      const std::filesystem::path& file) {
  return Ini_Put(file, section, key, Trim_Blanks(value));
}

bool Write_Ini_String_If_Changed(std::string_view section, std::string_view key, std::string_view value,
                                 const std::filesystem::path& file) {
  // Trimmed before comparing, because the trimmed text is what gets stored; untrimmed, " on "
  // would never equal the stored "on" and would rewrite the file on each call.
  const std::string want = Trim_Blanks(value);
  // A line end can be no stored value: it stands for a missing key.
  if (Read_Ini_String(file, section, key, "\n") == want) return true;
  return Ini_Put(file, section, key, want);
}

bool Write_Ini_Strings(const std::filesystem::path& file, std::span<const IniKeyDefault> entries) {
  std::vector<IniEntry> batch;
  batch.reserve(entries.size());
  for (const auto& e : entries) batch.push_back({e.section, e.key, Trim_Blanks(e.default_value)});
  return Ini_Put(file, batch);
}

std::vector<std::string> Load_Ini_Group(const std::filesystem::path& file, std::span<const IniKeyDefault> keys,
                                        size_t presence_index) {
  std::vector<std::string> values;
  if (keys.empty()) return values;
  // An index past the end falls back to the first key, so the access below stays in range.
  if (presence_index >= keys.size()) presence_index = 0;
  const IniKeyDefault& presence = keys[presence_index];
  if (Trim_Blanks(Read_Ini_String(file, presence.section, presence.key, "")).empty()) {
    for (const auto& k : keys) values.push_back(Trim_Blanks(k.default_value));
    // The defaults are returned even when this write fails.
    Write_Ini_Strings(file, keys);
    return values;
  }
  for (const auto& k : keys) values.push_back(Trim_Blanks(Read_Ini_String(file, k.section, k.key, "")));
  return values;
}

std::string Load_Ini_Key(const std::filesystem::path& file, std::string_view section, std::string_view key,
                         std::string_view default_value) {
  const IniKeyDefault k{std::string(section), std::string(key), std::string(default_value)};
  // One key in gives exactly one value out, so front() has an element to return.
  return Load_Ini_Group(file, std::span<const IniKeyDefault>(&k, 1)).front();
}

}  // namespace ovira
