/*
 * Turns one typed line into the number entries of a list. A cleaner first strips the characters
 * its list does not keep; Take_List_Entries then applies the comma rule, the dash rule and the
 * range expansion to the cleaned text. Numbers stay digit strings throughout, so their length is
 * not bound by an integer type and leading zeros can be kept.
 */
#include "shared/list_entry_rules.h"

#include <algorithm>

#include "shared/text.h"

namespace ovira {

namespace {

std::string Without_Chars(std::string_view text, std::string_view drop) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (drop.find(c) == std::string_view::npos) out += c;
  return out;
}

// The search resumes after each hit, so inserted text is not searched again. piece must not be
// empty, or the position would never advance.
std::string Replace_Every(std::string_view text, std::string_view piece, std::string_view by) {
  std::string out;
  size_t at = 0;
  while (true) {
    const size_t hit = text.find(piece, at);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(at, hit - at));
    out.append(by);
    at = hit + piece.size();
  }
  out.append(text.substr(at));
  return out;
}

// Compares two digit strings without leading zeros.
bool Value_Greater(const std::string& a, const std::string& b) {
  // Without leading zeros the longer string is the larger number, and for equal lengths text order
  // is number order.
  if (a.size() != b.size()) return a.size() > b.size();
  return a > b;
}

// The carry runs from the right: "129" becomes "130", and "99" grows to "100".
std::string Plus_One(std::string digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

}  // namespace

std::string Clean_Free_Call_Entry(std::string_view typed) {
  if (Has_Line_Break(typed)) return {};
  return Without_Chars(Trim_Blanks(typed), " .(){}[]+_xX");
}

std::string Clean_Cut_Out_Entry(std::string_view typed) {
  if (Has_Line_Break(typed)) return {};
  std::string text = Without_Chars(Upper_Ascii(Trim_Blanks(typed)), " .(){}[]_");
  // This has to come before the runs are shortened, so that "X+" counts as "XX" and ends as "X".
  std::replace(text.begin(), text.end(), '+', 'X');
  // Seven "X" shrink to four, then two, then one.
  for (std::string_view run : {"XXXX", "XXX", "XX"}) text = Replace_Every(text, run, "X");
  return text;
}

std::string Clean_Dial_Rate_Entry(std::string_view typed) {
  if (Has_Line_Break(typed)) return {};
  return Without_Chars(Trim_Blanks(typed), " .,(){}[]+_xX>|");
}

std::string Apply_Comma_Rule(std::string_view text) {
  const long comma = Find_Chars(text, ",");
  if (comma == 0) return std::string(text);
  // Positions count from 1: "12,34" gives "12", while "1,234" has its comma at 2 and gives "1234".
  if (comma >= 3) return Left_Chars(text, comma - 1);
  return Remove_Every(text, ",");
}

std::string Apply_Dash_Rule(std::string_view text) {
  if (!text.empty() && text.back() == '-') return Remove_Every(text, "-");
  return std::string(text);
}

std::string Leading_Value(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  std::string_view digits = text.substr(0, n);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits.empty() ? std::string("0") : std::string(digits);
}

bool Take_List_Entries(std::string_view cleaned, const std::function<bool(const std::string&)>& add) {
  // The comma rule can expose a trailing dash, so it runs first: "120-,5" becomes "120-" and then
  // "120".
  const std::string text = Apply_Dash_Rule(Apply_Comma_Rule(cleaned));
  const long dash = Find_Chars(text, "-");
  if (dash == 0) {
    add(text);
    return true;
  }
  const std::string start = Left_Chars(text, dash - 1);
  const std::string end = Mid_Chars(text, dash + 1);
  const long start_len = static_cast<long>(Char_Count(start));
  const long end_len = static_cast<long>(Char_Count(end));
  if (end_len > start_len) return false;
  // For "120-35" the common part is "1", the tail "20" and the last number "135". The start is
  // handed over as typed, then the tail counts from 21 to 35.
  const std::string common = Left_Chars(start, start_len - end_len);
  std::string tail = Mid_Chars(start, start_len - end_len + 1);
  const std::string last = Leading_Value(common + end);
  if (!add(start)) return true;
  while (Value_Greater(last, Leading_Value(common + tail))) {
    tail = Plus_One(Leading_Value(tail));
    // Plus_One works on a value without leading zeros, so the width is restored here: in "100-05"
    // the tail "00" becomes "1", then "01", giving "101".
    if (static_cast<long>(tail.size()) < end_len) tail.insert(0, static_cast<size_t>(end_len) - tail.size(), '0');
    if (!add(common + tail)) return true;
  }
  return true;
}

}  // namespace ovira
