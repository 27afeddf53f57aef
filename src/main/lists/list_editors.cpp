/*
 * Builds the editors behind the list windows by filling SortedListRules with lambdas: take turns
 * typed fields into list lines, and store puts the lines into the running program's lists and then
 * into the file. The editors are filled from memory; the file is read only to find the entries its
 * slots leave out. The store lambdas reach the lists by reference, so the lists must outlive the
 * editors.
 */
#include "main/lists/list_editors.h"

#include "shared/list_entry_rules.h"
#include "shared/sorted_list.h"
#include "shared/text.h"

namespace ovira {

namespace {

// No typed field counts as an empty one, so the take rules need no check before calling this.
std::string First(const std::vector<std::string>& typed) { return typed.empty() ? std::string() : typed.front(); }

// The trimmed lines that are not empty, in list order.
std::vector<std::string> Entries_Of(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (std::string t = Trim_Blanks(line); !t.empty()) out.push_back(std::move(t));
  return out;
}

}  // namespace

std::unique_ptr<SortedListEditor> Open_Free_Call_Editor(NumberLists& lists) {
  SortedListRules rules;
  rules.file_name = "Freecall.ini";
  rules.limit = kFreeCallSlots;
  rules.duplicates_refused = true;
  rules.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
    return Take_List_Entries(Clean_Free_Call_Entry(First(typed)), add);
  };
  rules.store = [&lists](const std::vector<std::string>& lines) {
    std::vector<std::string> entries = Entries_Of(lines);
    // Memory takes the new list before the file is written, so it is in use whatever the write
    // returns.
    lists.str_Free_Call_List.Assign(entries);
    return Write_Free_Call_File(entries);
  };
  auto editor = std::make_unique<SortedListEditor>(std::move(rules));
  editor->Fill(lists.str_Free_Call_List.slot_list());
  // The lines filled above come from the slots, so entries beyond kFreeCallSlots have to be looked
  // for in the file itself.
  editor->Set_Left_Out(Left_Out_Of_Slots(Read_Free_Call_Entries(), kFreeCallSlots));
  return editor;
}

std::unique_ptr<SortedListEditor> Open_Cut_Out_Editor(NumberLists& lists) {
  SortedListRules rules;
  rules.file_name = "Cutout.ini";
  rules.limit = kCutOutSlots;
  rules.duplicates_refused = true;
  rules.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
    return Take_List_Entries(Clean_Cut_Out_Entry(First(typed)), add);
  };
  rules.store = [&lists](const std::vector<std::string>& lines) {
    std::vector<std::string> entries = Entries_Of(lines);
    lists.str_Cut_Out_List.Assign(entries);
    return Write_Cut_Out_File(entries);
  };
  auto editor = std::make_unique<SortedListEditor>(std::move(rules));
  editor->Fill(lists.str_Cut_Out_List.slot_list());
  editor->Set_Left_Out(Left_Out_Of_Slots(Read_Cut_Out_Entries(), kCutOutSlots));
  return editor;
}

// For tab, 12, tab, Sales the first tab clears nothing, the second stores "12" as the prefix, and
// "Sales" is left as the department. Further tabs stay in the department. A line without a second
// tab gets an empty prefix, and the auto-map store drops it.
AutoMapPair Auto_Map_Pair_Of_Line(std::string_view line) {
  // Characters are collected; the first tab starts afresh, the second ends
  // the prefix, and what follows is the department.
  AutoMapPair pair;
  std::string collected;
  int tabs = 0;
  for (char c : line) {
    if (c == '\t' && tabs < 2) {
      if (++tabs == 2) pair.prefix = collected;
      collected.clear();
      continue;
    }
    collected += c;
  }
  pair.department = collected;
  return pair;
}

std::vector<std::string> Auto_Map_Department_Choices(const std::vector<std::string>& department_paths) {
  std::vector<std::string> paths;
  for (const std::string& p : department_paths)
    if (!p.empty()) paths.push_back(p);
  Sort_List(paths);
  // Inserted after the sort so that it is item 0, and present even when there are no departments
  // at all.
  paths.insert(paths.begin(), std::string());
  return paths;
}

std::unique_ptr<SortedListEditor> Open_Auto_Map_Editor(NumberLists& lists) {
  SortedListRules rules;
  rules.file_name = "Automap.ini";
  rules.limit = kAutoMapPairs;
  rules.click_ends_entry = true;
  rules.stored_on_save = true;
  rules.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
    const std::string prefix = Trim_Blanks(First(typed));
    const std::string department = typed.size() > 1 ? typed[1] : std::string();
    // A prefix holding "=" or a tab could not be read back from the file.
    if (prefix.empty() || department.empty() || prefix.find_first_of("=\t") != std::string::npos) return true;
    // The same form that Auto_Map_Pair_Of_Line takes apart again when the list is stored.
    add("\t" + prefix + "\t" + department);
    return true;
  };
  rules.store = [&lists](const std::vector<std::string>& lines) {
    std::vector<AutoMapPair> pairs;
    for (const std::string& line : lines) {
      AutoMapPair pair = Auto_Map_Pair_Of_Line(line);
      if (!pair.prefix.empty()) pairs.push_back(std::move(pair));
    }
    // Copied, not moved, because the file write below still needs the pairs.
    lists.AutoMapTable = pairs;
    return Write_Auto_Map_File(pairs);
  };
  auto editor = std::make_unique<SortedListEditor>(std::move(rules));
  std::vector<std::string> memory;
  for (const AutoMapPair& pair : lists.AutoMapTable)
    if (!pair.prefix.empty()) memory.push_back("\t" + pair.prefix + "\t" + pair.department);
  editor->Fill(memory);
  std::vector<AutoMapPair> in_file = Read_Auto_Map_Pairs();
  // Pairs that do not fit are listed as prefix=department, such as 12=Sales, not in the tabbed
  // form of the list lines.
  std::vector<std::string> left_out;
  for (const AutoMapPair& pair : Left_Out_Of_Slots(in_file, kAutoMapPairs))
    left_out.push_back(pair.prefix + "=" + pair.department);
  editor->Set_Left_Out(std::move(left_out));
  return editor;
}

DialRateEditor::DialRateEditor(SpecialRateLists& lists) : lists_(lists) {
  // The stored code passes through Set_Proposal and back, so the member and the running setting
  // both start without blanks.
  Set_Proposal(lists_.strSpecialRate_Rate_Last_TGI_Setting);
  lists_.strSpecialRate_Rate_Last_TGI_Setting = proposal_;
  SortedListRules rules;
  rules.file_name = "DialRate.ini";
  rules.limit = kDialRateSlots;
  rules.full_list_blocks_entry = true;
  rules.take = [this](const std::vector<std::string>& typed, const AddListLine& add) {
    const std::string number = Clean_Dial_Rate_Entry(First(typed));
    if (!number.empty()) add(number + ">-|4|" + Trim_Blanks(proposal_));
    return true;
  };
  rules.entry_allowed = [this] { return Proposal_Well_Formed(); };
  rules.store = [this](const std::vector<std::string>& lines) {
    // A changed rate code reaches the running setting only here, while Set_Enabled changes the
    // switch at once.
    lists_.strSpecialRate_Rate_Last_TGI_Setting = proposal_;
    std::vector<std::string> rules_text = Entries_Of(lines);
    lists_.Assign_Dial_Rules(rules_text);
    return Write_Dial_Rate_File(lists_.SpecialRate_Rate_Enable_TGI, proposal_, rules_text);
  };
  editor_ = std::make_unique<SortedListEditor>(std::move(rules));
  editor_->Fill(lists_.str_Dial_Rate_List());
  editor_->Set_Left_Out(Left_Out_Of_Slots(Read_Dial_Rate_Entries(), kDialRateSlots));
}

// The reference returned is to the member itself, so its text changes with the next call.
const std::string& DialRateEditor::Set_Proposal(std::string_view typed) {
  proposal_ = Without_Blanks(typed);
  return proposal_;
}

}  // namespace ovira
