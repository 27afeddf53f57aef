#pragma once
// What the trunk window asks with its input dialog: the name of a new group
// or the numbers of new trunks, and the answer it gets back.
#include <string>
#include <string_view>

namespace ovira {

inline constexpr std::string_view kTrunkAddGroupMode = "GGGGG";
inline constexpr std::string_view kTrunkAddTrunksMode = "TTTTT";

// The values the opener sets before opening the dialog and reads after it
// has closed. The group name and the range keep their values on "NO".
struct TrunkAddInput {
  std::string str_Trunk_Add_Mode;       // kTrunkAddGroupMode or kTrunkAddTrunksMode
  std::string str_Trunk_Add_Answer;     // "OK" or "NO"
  std::string str_New_Group_Name;       // the answer of the group mode
  std::string str_Default_Trunk_Range;  // offered and answered in the trunk mode
};

struct TrunkAddTexts {
  std::string caption;
  std::string prompt;
  std::string offer;  // what the answer box holds at the opening
};
TrunkAddTexts Trunk_Add_Texts(const TrunkAddInput& input);

// OK with the box's text: the text, trimmed, becomes the mode's answer.
void Trunk_Add_Ok(TrunkAddInput& input, std::string_view text);
// Cancel, Esc or the time-out.
void Trunk_Add_Cancel(TrunkAddInput& input);

}  // namespace ovira
