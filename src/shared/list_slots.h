#pragma once
// Small pieces shared by the in-memory list files: fixed-capacity slot
// filling, a text set that can be probed with views, and the line reading of
// list files.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ovira {

// Fills the next slot of a list of fixed capacity; once the last slot is
// filled, every further value overwrites the last slot, as the list loaders
// have always done.
template <class T>
void Put_In_Slots(std::vector<T>& slots, size_t capacity, T value) {
  if (capacity == 0) return;
  if (slots.size() < capacity)
    slots.push_back(std::move(value));
  else
    slots.back() = std::move(value);
}

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Sets and maps keyed by text that answer for a std::string_view without
// building a string.
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// Does some text of the set begin `text`? Only prefix lengths up to
// `longest` are probed; an empty text in the set begins every text.
inline bool Has_Prefix_In(const TextSet& set, size_t longest, std::string_view text) {
  for (size_t n = 0; n <= longest && n <= text.size(); ++n)
    if (set.contains(text.substr(0, n))) return true;
  return false;
}

// True when the list file is there as a file (the "does it exist" check of
// the loaders).
bool List_File_Exists(const std::filesystem::path& file);

// Every line of a list file, trimmed of blanks at both ends; nullopt when the
// file is missing or cannot be read (a read failure is logged).
std::optional<std::vector<std::string>> Read_List_Lines(const std::filesystem::path& file);

// Removes every blank (space) from a text.
std::string Without_Blanks(std::string_view s);

}  // namespace ovira
