/*
 * Gives the input dialog its three texts for the chosen mode and files the answer under that mode;
 * a mode other than kTrunkAddGroupMode counts as the trunk mode.
 */
#include "main/trunks/trunk_add_input.h"

#include "shared/text.h"

namespace ovira {

TrunkAddTexts Trunk_Add_Texts(const TrunkAddInput& input) {
  if (input.str_Trunk_Add_Mode == kTrunkAddGroupMode)
    return {"New Group ...", "Insert - Name of New Group for Trunks & Route ... ?", "Name Group"};
  // The range is both offer and answer, so an input used again proposes the range entered last.
  return {"Trunk / Route Number ...", "Insert - Name of New Trunks & Route Number ... ?",
          input.str_Default_Trunk_Range};
}

void Trunk_Add_Ok(TrunkAddInput& input, std::string_view text) {
  if (input.str_Trunk_Add_Mode == kTrunkAddGroupMode)
    input.str_New_Group_Name = Trim_Blanks(text);
  else
    input.str_Default_Trunk_Range = Trim_Blanks(text);
  input.str_Trunk_Add_Answer = "OK";
}

void Trunk_Add_Cancel(TrunkAddInput& input) { input.str_Trunk_Add_Answer = "NO"; }

}  // namespace ovira
