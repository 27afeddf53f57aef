#pragma once
// What the number-list windows make of a typed line: the cleaners of the
// free-call, cut-out and dial-rate lists, and the comma, dash and range rules
// by which one typed line of the free-call and cut-out lists becomes one or
// many entries. These list ranges pad each number to the width of the
// range's end and stop at its last number; they are not the trunk ranges nor
// the deletion ranges, which count differently on purpose.
#include <functional>
#include <string>
#include <string_view>

namespace ovira {

// Each cleaner answers an empty text for a typed text holding a line break:
// pasted as one entry, it would be read back from the file as two.
//
// Trimmed; every blank, ".", "(", ")", "{", "}", "[", "]", "+", "_", "x" and
// "X" removed.
std::string Clean_Free_Call_Entry(std::string_view typed);
// Trimmed and upper-cased; every blank, ".", "(", ")", "{", "}", "[", "]" and
// "_" removed; "+" becomes "X"; then runs of "X" are shortened ("XXXX", then
// "XXX", then "XX" become "X", each once over the text).
std::string Clean_Cut_Out_Entry(std::string_view typed);
// Trimmed; every blank, ".", ",", "(", ")", "{", "}", "[", "]", "+", "_", "x"
// and "X" removed, and ">" and "|", which would break the rule text. A "-"
// stays.
std::string Clean_Dial_Rate_Entry(std::string_view typed);

// The comma rule: when the first "," stands at the 3rd character or later,
// the text before it; when at the 1st or 2nd, the text without any ",".
std::string Apply_Comma_Rule(std::string_view text);
// The dash rule: a text that ends in "-" loses every "-".
std::string Apply_Dash_Rule(std::string_view text);

// The number a text's leading digits form, as digits without leading zeros
// ("0" for a text that does not begin with a digit).
std::string Leading_Value(std::string_view text);

// Hands the entries of a cleaned line to `add` in order, after the comma and
// dash rules: the text itself when it holds no "-"; otherwise the list range
// start "-" end, whose numbers keep the start's first characters and count
// up a tail as wide as the end ("120-35" gives 120 to 135, "100-050" only
// 100). `add` answers false to end the expansion (the list is full). Answers
// false when the range has no common part (its end is longer than its
// start): the entries handed over by then stay.
bool Take_List_Entries(std::string_view cleaned, const std::function<bool(const std::string&)>& add);

}  // namespace ovira
