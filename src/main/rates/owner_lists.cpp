#include "main/rates/owner_lists.h"

#include <algorithm>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "shared/list_slots.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

std::vector<OwnerPair>& Table_Of(NumberLists& lists, OwnerKind kind) {
  return kind == OwnerKind::Call ? lists.OwnerNameTables.call : lists.OwnerNameTables.code;
}

std::string First(const std::vector<std::string>& typed, size_t i) {
  return i < typed.size() ? Trim_Blanks(typed[i]) : std::string();
}

}  // namespace

std::string Owner_Line(const OwnerPair& pair) {
  return "\t" + pair.key + "\t" + (pair.key.size() <= 7 ? "\t" : "") + pair.name;
}

OwnerPair Owner_Pair_Of_Line(std::string_view line) {
  OwnerPair pair;
  std::string collected;
  for (char c : line) {
    if (c == '\t') {
      if (std::string t = Trim_Blanks(collected); !t.empty()) pair.key = std::move(t);
      collected.clear();
      continue;
    }
    collected += c;
  }
  pair.name = Trim_Blanks(collected);
  return pair;
}

std::unique_ptr<SortedListEditor> Open_Owner_Editor(NumberLists& lists, OwnerKind kind) {
  SortedListRules rules;
  rules.file_name = kind == OwnerKind::Call ? "OwnerCall.ini" : "OwnerCode.ini";
  rules.limit = kOwnerPairs;
  rules.full_list_blocks_entry = true;
  rules.take = [](const std::vector<std::string>& typed, const AddListLine& add) {
    const std::string key = First(typed, 0);
    const std::string name = First(typed, 1);
    // A tab inside the key could not be told from the line's own tabs.
    if (key.empty() || name.empty() || key.find('\t') != std::string::npos) return true;
    add(Owner_Line({key, name}));
    return true;
  };
  // The table is only loaded at start while its switch is on; the file is
  // what the close rewrites, so the list starts from the file whenever there
  // is one, else the close would write back only what memory happened to
  // hold. A file that is there but cannot be read is never rewritten.
  const std::filesystem::path file = kind == OwnerKind::Call ? Owner_Call_File() : Owner_Code_File();
  const std::optional<std::vector<OwnerPair>> in_file = Read_Owner_File(file);
  const bool unreadable = !in_file && List_File_Exists(file);
  rules.store = [&lists, kind, unreadable, file](const std::vector<std::string>& lines) {
    if (unreadable) {
      Diag_Log(DiagEvent::Settings, "not rewritten, it could not be read when the list opened: " + file.string());
      return false;
    }
    std::vector<OwnerPair> pairs;
    for (const std::string& line : lines) {
      OwnerPair pair = Owner_Pair_Of_Line(Trim_Blanks(line));
      if (!pair.key.empty()) pairs.push_back(std::move(pair));
    }
    Table_Of(lists, kind) = pairs;
    return kind == OwnerKind::Call ? Write_Owner_Call_File(pairs) : Write_Owner_Code_File(pairs);
  };
  auto editor = std::make_unique<SortedListEditor>(std::move(rules));
  if (in_file)
    Table_Of(lists, kind).assign(in_file->begin(), in_file->begin() + std::min(in_file->size(), kOwnerPairs));
  std::vector<std::string> memory;
  for (const OwnerPair& pair : Table_Of(lists, kind)) {
    if (Trim_Blanks(pair.key).empty()) break;
    memory.push_back(Owner_Line(pair));
  }
  editor->Fill(memory);
  std::vector<std::string> left_out;
  // The loader keeps the first pairs of the file; the rest is named before
  // the first rewrite.
  for (size_t i = kOwnerPairs; in_file && i < in_file->size(); ++i)
    left_out.push_back((*in_file)[i].key + "=" + (*in_file)[i].name);
  editor->Set_Left_Out(std::move(left_out));
  return editor;
}

OwnerSwitches Owner_Switches_Of(const NumberLists& lists) { return {lists.MapCall != "0", lists.MapCode != "0"}; }

void Store_Owner_Switches(NumberLists& lists, OwnerSwitches switches) {
  struct One {
    bool on;
    std::string& value;
    const char* key;
    std::vector<OwnerPair>& table;
    std::filesystem::path file;
  } ones[] = {{switches.call, lists.MapCall, "MapCall", lists.OwnerNameTables.call, Owner_Call_File()},
              {switches.code, lists.MapCode, "MapCode", lists.OwnerNameTables.code, Owner_Code_File()}};
  for (One& one : ones) {
    one.value = one.on ? "1" : "0";
    // A failed write leaves the switch set in memory all the same.
    Write_Ini_String("OwnerCall", one.key, one.value, Configuration_Ini());
    if (!one.on) continue;
    one.table.clear();
    Load_Owner_File(lists, one.file, &one.table == &lists.OwnerNameTables.call ? "Call" : "Code");
  }
}

}  // namespace ovira
