/*
 * Finds a text by scanning the table in order, so the first row of a name wins.
 */
#include "shared/window_texts.h"

namespace ovira {

std::string_view Window_Text(std::span<const WindowText> table, std::string_view name, std::string_view language) {
  for (const WindowText& row : table)
    if (row.name == name) return language == "Thai" ? row.thai : row.english;
  return {};
}

}  // namespace ovira
