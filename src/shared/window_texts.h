#pragma once
// The texts of a window in both languages, one table per window: each row
// names a text and gives it in Thai and in English as they stand.
#include <span>
#include <string_view>

namespace ovira {

struct WindowText {
  std::string_view name;
  std::string_view thai;
  std::string_view english;
};

// The text of that name in the interface language ("Thai" gives the Thai
// column, any other word the English one); empty for a name the table lacks.
std::string_view Window_Text(std::span<const WindowText> table, std::string_view name, std::string_view language);

}  // namespace ovira
