/*
 * Splits directory paths and item labels at their last backslash and reads the extension number
 * between angle brackets. Extension_Node_Of_Path decides whether a path ends in an extension, and
 * Department_Of_Path and Extension_Of_Path both follow its answer; Extension_Of_Label applies
 * looser rules of its own.
 */
#include "shared/department_path.h"

#include "shared/text.h"

namespace ovira {

namespace {

std::string_view Last_Node(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string_view Extension_Node_Of_Path(std::string_view path) {
  const std::string_view node = Trim_Blanks_View(Last_Node(Trim_Blanks_View(path)));
  // The length test keeps a lone "<" or ">" out. "<>" passes as a node, so its path loses it in
  // Department_Of_Path although its number is empty.
  if (node.size() < 2 || node.front() != '<' || node.back() != '>') return {};
  return node;
}

std::string Department_Of_Path(std::string_view path) {
  const std::string_view p = Trim_Blanks_View(path);
  if (Extension_Node_Of_Path(p).empty()) return std::string(p);
  const std::size_t cut = p.rfind('\\');
  return cut == std::string_view::npos ? std::string() : Trim_Blanks(p.substr(0, cut));
}

std::string Extension_Of_Path(std::string_view path) {
  const std::string_view node = Extension_Node_Of_Path(path);
  if (node.empty()) return {};
  return Trim_Blanks(node.substr(1, node.size() - 2));
}

std::string Extension_Of_Label(std::string_view label) {
  const std::string_view t = Trim_Blanks_View(label);
  if (!t.empty() && t.front() == '<') {
    const std::size_t close = t.find('>');
    // The text starts at index 1, so its length is close - 1: in "< 101 > : Desk" close is 6, and
    // the five characters " 101 " trim to "101".
    return close == std::string_view::npos ? std::string() : Trim_Blanks(t.substr(1, close - 1));
  }
  // Read from the last node on: a department name before it may hold "<"
  // and ">", and a label may put a name before the number ("Desk < 12 >").
  const std::string_view node = Last_Node(t);
  const std::size_t open = node.find('<');
  // The search starts at the opening bracket, so a stray ">" before it is passed over.
  const std::size_t close = open == std::string_view::npos ? open : node.find('>', open);
  if (close == std::string_view::npos) return {};
  return Trim_Blanks(node.substr(open + 1, close - open - 1));
}

bool Names_No_Department(std::string_view department) {
  const std::string_view d = Trim_Blanks_View(department);
  return d.empty() || d == kDirectoryRootPath;
}

}  // namespace ovira
