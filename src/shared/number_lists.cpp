/*
 * Loads the number lists from their text files, answers the per-call questions from memory and
 * writes edited lists back. For most lists a Read_ method parses the file without a limit and a
 * Load_ method puts the entries into a limited number of slots; the slip loader does both itself.
 * Assign then builds the lookup sets of the cut-out, free-call and slip lists. The owner tables
 * depend on MapCall and MapCode, so these switches must be loaded before Load_Owner_Lists runs.
 * The questions do not read the files, so an edited file counts only after its loader has run
 * again.
 */
#include "shared/number_lists.h"

#include <algorithm>
#include <unordered_map>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/settings_file.h"

namespace ovira {

namespace {

// Slots before the first empty one, at most `limit` of them.
std::span<const std::string> Live_Slots(const std::vector<std::string>& slot_list, size_t limit) {
  // The span points into the caller's vector, so it must not outlive it or be used after a change
  // to it. With "12", "", "34" the count stops at 1 and "34" is left out.
  size_t n = 0;
  while (n < slot_list.size() && n < limit && !slot_list[n].empty()) ++n;
  return std::span<const std::string>(slot_list.data(), n);
}

bool Begins_With(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

void Note_Dropped(const std::filesystem::path& file, size_t dropped, size_t kept) {
  if (dropped == 0) return;
  Diag_Log(DiagEvent::Settings, file.filename().string() + ": " + std::to_string(dropped) + " lines beyond the first " +
                        std::to_string(kept) + " were not loaded");
}

}  // namespace

void CutOutList::Assign(std::vector<std::string> slot_list) {
  slots_ = std::move(slot_list);
  // Both sets are emptied before the refill, or entries of the former list would go on matching.
  exact_.clear();
  prefixes_.Clear();
  for (const std::string& entry : Live_Slots(slots_, kCutOutSlots)) {
    // back() needs a non-empty entry, which Live_Slots ensures by stopping at the first empty
    // slot. "21X" goes in as the prefix "21", while "215" goes in as an exact extension.
    if (entry.back() == 'X' || entry.back() == 'x') {
      prefixes_.Insert(entry.substr(0, entry.size() - 1));
    } else {
      exact_.insert(entry);
    }
  }
}

bool CutOutList::Matches(std::string_view extension) const {
  if (extension.empty()) return false;
  if (exact_.contains(extension)) return true;
  return prefixes_.Begins(extension);
}

void FreeCallList::Assign(std::vector<std::string> slot_list) {
  slots_ = std::move(slot_list);
  prefixes_.Clear();
  for (const std::string& entry : Live_Slots(slots_, kFreeCallSlots)) prefixes_.Insert(entry);
}

bool FreeCallList::Begins(std::string_view dial_number) const {
  return prefixes_.Begins(dial_number);
}

void SlipList::Assign(std::vector<std::string> slot_list) {
  slots_ = std::move(slot_list);
  lines_.clear();
  for (const std::string& line : Live_Slots(slots_, kSlipSlots)) lines_.insert(line);
}

std::filesystem::path Cut_Out_File() { return App_File("Setting/Cutout.ini"); }
std::filesystem::path Free_Call_File() { return App_File("Setting/Freecall.ini"); }
std::filesystem::path Auto_Map_File() { return App_File("Setting/Automap.ini"); }
std::filesystem::path Slip_File() { return App_File("Setting/Slip.ini"); }
std::filesystem::path Owner_Call_File() { return App_File("Rate/OwnerCall.ini"); }
std::filesystem::path Owner_Code_File() { return App_File("Rate/OwnerCode.ini"); }

// When the file gives no lines the result is an empty list, so a caller cannot tell an unreadable
// file from one without entries.
std::vector<std::string> Read_Cut_Out_Entries() {
  std::vector<std::string> entries;
  if (auto lines = Read_List_Lines(Cut_Out_File()))
    for (std::string& line : *lines)
      if (!line.empty()) entries.push_back(std::move(line));
  return entries;
}

// Assign replaces the whole list, so a file that cannot be read leaves the cut-out list empty
// rather than as it was.
void Load_Cut_Out_File(NumberLists& lists) {
  std::vector<std::string> slot_list;
  for (std::string& entry : Read_Cut_Out_Entries()) Put_In_Slots(slot_list, kCutOutSlots, std::move(entry));
  lists.str_Cut_Out_List.Assign(std::move(slot_list));
}

bool Write_Cut_Out_File(const std::vector<std::string>& entries) { return Write_List_File(Cut_Out_File(), entries); }
bool Write_Free_Call_File(const std::vector<std::string>& entries) { return Write_List_File(Free_Call_File(), entries); }

bool Write_Auto_Map_File(const std::vector<AutoMapPair>& pairs) {
  std::vector<std::string> lines{"[DATA]"};
  for (const AutoMapPair& pair : pairs)
    if (!pair.prefix.empty()) lines.push_back(pair.prefix + "=" + pair.department);
  return Write_List_File(Auto_Map_File(), lines);
}

std::string Is_Cut_Out_Number(const NumberLists& lists, std::string_view extension) {
  return lists.str_Cut_Out_List.Matches(extension) ? "YES" : "";
}

std::string Clean_Free_Call_Line(std::string_view line) {
  std::string out;
  // The characters are dropped wherever they stand, not just at the ends: "02-123 (4)" becomes
  // "021234".
  for (char c : line)
    if (std::string_view(" -,.(){}[]+_").find(c) == std::string_view::npos) out += c;
  return out;
}

namespace {

// A free-call line cleaned of its punctuation; a mark the cleaning brings to
// the front ("-" then a mark) goes as one at the line's start does.
std::string Free_Call_Entry(std::string_view line) {
  // The loop takes off several marks in a row. A line made of nothing but marks and punctuation
  // ends up empty, and Read_Free_Call_Entries drops it.
  std::string entry = Clean_Free_Call_Line(line);
  while (entry.starts_with(kByteOrderMark)) entry.erase(0, kByteOrderMark.size());
  return entry;
}

}  // namespace

std::vector<std::string> Read_Free_Call_Entries() {
  std::vector<std::string> entries;
  if (auto lines = Read_List_Lines(Free_Call_File()))
    for (const std::string& line : *lines)
      if (std::string entry = Free_Call_Entry(line); !entry.empty()) entries.push_back(std::move(entry));
  return entries;
}

void Load_Free_Call_File(NumberLists& lists) {
  std::vector<std::string> slot_list;
  for (std::string& entry : Read_Free_Call_Entries()) Put_In_Slots(slot_list, kFreeCallSlots, std::move(entry));
  lists.str_Free_Call_List.Assign(std::move(slot_list));
}

ChargeMarks Free_Or_Operator_Marks(const NumberLists& lists, std::string_view dial_number, std::string_view destype,
                                   std::string_view transfer_choice, std::string_view type_ext) {
  ChargeMarks marks;
  const double call_class = Val_Number(destype);
  // The classes 3 and 6 are both included, and the prefix lookup runs only for a class in that
  // range. The two marks are worked out independently, so one call can earn both.
  marks.free_call = call_class >= 3 && call_class <= 6 && lists.str_Free_Call_List.Begins(dial_number);
  marks.operator_call = Val_Number(transfer_choice) == 2 && type_ext == "Opr";
  return marks;
}

std::vector<AutoMapPair> Read_Auto_Map_Pairs() {
  std::vector<AutoMapPair> pairs;
  auto lines = Read_List_Lines(Auto_Map_File());
  if (!lines) return pairs;
  for (const std::string& line : *lines) {
    // The test for an empty line must stay first because front() and back() need a character. A
    // line lacking either side of the "=", such as "12=", is passed over.
    if (line.empty() || line == "[DATA]" || line.front() == '=' || line.back() == '=') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The blanks go after the split, so "12 = Sales" gives the prefix "12" and the department
    // "Sales".
    pairs.push_back(AutoMapPair{Trim_Blanks(line.substr(0, eq)), Trim_Blanks(line.substr(eq + 1))});
  }
  return pairs;
}

void Load_Auto_Map_File(NumberLists& lists) {
  lists.AutoMapTable.clear();
  for (AutoMapPair& pair : Read_Auto_Map_Pairs()) Put_In_Slots(lists.AutoMapTable, kAutoMapPairs, std::move(pair));
}

std::string Find_Auto_Map_Department(const NumberLists& lists, std::string_view extension) {
  const auto& table = lists.AutoMapTable;
  // A table whose first prefix is empty counts as an empty table.
  if (extension.empty() || table.empty() || table.front().prefix.empty()) return {};
  std::string found;
  for (size_t i = 0; i < table.size() && i < kAutoMapPairs; ++i) {
    const AutoMapPair& pair = table[i];
    // The search goes on after a hit, so the last matching pair wins, not the longest prefix. With
    // "1" for A and then "12" for B, extension "123" gives B; with the two pairs swapped it gives
    // A.
    if (!pair.prefix.empty() && Begins_With(extension, pair.prefix)) found = pair.department;
  }
  return found;
}

void Load_Slip_List(NumberLists& lists) {
  std::vector<std::string> slot_list;
  size_t dropped = 0;
  if (auto lines = Read_List_Lines(Slip_File())) {
    for (std::string& line : *lines) {
      // Only lines ending in "1" are kept, so "100=1" stays and "100=0" goes. This comes before
      // the limit, so switched-off extensions take no slot and are not counted as dropped.
      if (line.empty() || line.front() == '[' || line.back() != '1') continue;
      if (slot_list.size() < kSlipSlots)
        slot_list.push_back(std::move(line));
      else
        ++dropped;
    }
  }
  Note_Dropped(Slip_File(), dropped, kSlipSlots);
  lists.str_Slip_List.Assign(std::move(slot_list));
}

std::string Is_Slip_Extension(const NumberLists& lists, std::string_view extension) {
  // SlipList stores whole lines, so the question is put as a line too: extension "100" looks for
  // "100=1".
  return lists.str_Slip_List.Holds(std::string(extension) + "=1") ? "1" : "0";
}

const SettingsGroup<NumberLists>& Number_List_Settings_Group() {
  using L = NumberLists;
  // The group is built once, at the first call, and the returned reference stays valid afterwards.
  static const SettingsGroup<L> group = [] {
    SettingsGroup<L> g{"number list switches", {}};
    // Both AutoSlip rows carry this same test, which is what ties them together: one blank key
    // makes both count as unset.
    auto either_empty = [](const IniSnapshot& f) {
      return Trim_Blanks(f.Get("Systems", "AutoSlip_Enable", "")).empty() ||
             Trim_Blanks(f.Get("Systems", "AutoSlip_File", "")).empty();
    };
    g.rows.push_back(Row<L>("Systems", "AutoSlip_Enable", "0", Flag_Rule(), Bind(&L::AutoSlip_Enable))
                         .Filled(Fill::Block)
                         .Unset_When(either_empty));
    g.rows.push_back(Row<L>("Systems", "AutoSlip_File", "", Text_Rule(), Bind(&L::AutoSlip_File))
                         .Filled(Fill::Block)
                         .Unset_When(either_empty)
                         .Default_From([](const IniSnapshot&) { return App_File("TEL-BILL.TXT").string(); }));
    g.rows.push_back(Row<L>("OwnerCall", "MapCall", "0", Flag_Rule(), Bind(&L::MapCall)));
    g.rows.push_back(Row<L>("OwnerCall", "MapCode", "0", Flag_Rule(), Bind(&L::MapCode)));
    return g;
  }();
  return group;
}

SettingsLoadResult Load_Number_List_Settings(NumberLists& lists) {
  return Load_Settings_Group(Number_List_Settings_Group(), lists);
}

void Load_Auto_Slip_Settings(NumberLists& lists) {
  // Without a slip file the list in memory stays as it is, whereas calling Load_Slip_List directly
  // would replace it with an empty one.
  if (List_File_Exists(Slip_File())) Load_Slip_List(lists);
  Load_Settings_Group(Number_List_Settings_Group(), lists, Configuration_Ini(), {"AutoSlip_Enable", "AutoSlip_File"});
}

bool Auto_Slip_On(const NumberLists& lists) { return Val_Number(lists.AutoSlip_Enable) > 0; }

void Clear_Owner_Tables(NumberLists& lists) {
  lists.OwnerNameTables.call.clear();
  lists.OwnerNameTables.code.clear();
}

std::vector<OwnerPair> Read_Owner_Pairs(const std::filesystem::path& file) {
  // A failed read becomes an empty list here; a caller that must tell the two apart uses
  // Read_Owner_File.
  return Read_Owner_File(file).value_or(std::vector<OwnerPair>{});
}

std::optional<std::vector<OwnerPair>> Read_Owner_File(const std::filesystem::path& file) {
  auto lines = Read_List_Lines(file);
  if (!lines) return std::nullopt;
  std::vector<OwnerPair> pairs;
  for (const std::string& line : *lines) {
    if (line.empty() || line.front() == '[') continue;
    size_t eq = line.find('=');
    // Only the key is required, so "123=" gives a pair with an empty name. The split is at the
    // first "=", so "123=A=B" gives the name "A=B".
    if (eq == std::string::npos || eq == 0) continue;
    pairs.push_back(OwnerPair{line.substr(0, eq), line.substr(eq + 1)});
  }
  return pairs;
}

std::string Owner_File_Text(const std::vector<OwnerPair>& pairs) {
  std::vector<OwnerPair> kept;
  std::unordered_map<std::string, size_t> place;  // upper-case key -> index in kept
  for (const OwnerPair& pair : pairs) {
    OwnerPair p{Trim_Blanks(pair.key), Trim_Blanks(pair.name)};
    if (p.key.empty()) continue;
    // kept.size() is the index the pair will have if it is added. The map holds indexes rather
    // than pointers because kept may move its elements as it grows. From "a1=Ann", "b2=Bob",
    // "A1=Eve" the result is "a1=Eve", "b2=Bob": the first spelling and place stay, the last name
    // wins.
    const auto [at, added] = place.try_emplace(Upper_Ascii(p.key), kept.size());
    if (added)
      kept.push_back(std::move(p));
    else
      kept[at->second].name = std::move(p.name);
  }
  std::string text = "\r\n[Data]\r\n";
  for (const OwnerPair& p : kept) text += p.key + "=" + p.name + "\r\n";
  return text;
}

namespace {

bool Write_Owner_File(const std::filesystem::path& file, const std::vector<OwnerPair>& pairs) {
  // A line break inside a key or name would split the pair into two lines at the next read. The
  // test covers all pairs before anything is written, so a refusal leaves the file untouched.
  if (std::any_of(pairs.begin(), pairs.end(),
                  [](const OwnerPair& p) { return Has_Line_Break(p.key) || Has_Line_Break(p.name); })) {
    Diag_Log(DiagEvent::Settings, "not written, an entry holds a line break: " + file.string());
    return false;
  }
  if (Replace_File_Locked(file, Owner_File_Text(pairs))) return true;
  Diag_Log(DiagEvent::Settings, "cannot write " + file.string());
  return false;
}

}  // namespace

bool Write_Owner_Call_File(const std::vector<OwnerPair>& pairs) { return Write_Owner_File(Owner_Call_File(), pairs); }
bool Write_Owner_Code_File(const std::vector<OwnerPair>& pairs) { return Write_Owner_File(Owner_Code_File(), pairs); }

void Load_Owner_File(NumberLists& lists, const std::filesystem::path& file, std::string_view kind) {
  std::vector<OwnerPair>* table = kind == "Call"   ? &lists.OwnerNameTables.call
                                  : kind == "Code" ? &lists.OwnerNameTables.code
                                                   : nullptr;
  // Any other kind loads nothing and logs nothing.
  if (!table) return;
  std::vector<OwnerPair> pairs = Read_Owner_Pairs(file);
  size_t dropped = 0;
  // The pairs are added behind those already in the table, and the limit counts both. Loading
  // afresh therefore needs Clear_Owner_Tables first, as Load_Owner_Lists does; otherwise the old
  // pairs would remain.
  for (OwnerPair& pair : pairs) {
    if (table->size() < kOwnerPairs)
      table->push_back(std::move(pair));
    else
      ++dropped;
  }
  Note_Dropped(file, dropped, kOwnerPairs);
}

void Load_Owner_Names(NumberLists& lists) {
  Load_Settings_Group(Number_List_Settings_Group(), lists, Configuration_Ini(), {"MapCall", "MapCode"});
  Load_Owner_Lists(lists);
}

void Load_Owner_Lists(NumberLists& lists) {
  // Clearing comes before the switches are looked at, so a list that has been switched off ends up
  // empty.
  Clear_Owner_Tables(lists);
  if (lists.MapCall == "1") Load_Owner_File(lists, Owner_Call_File(), "Call");
  if (lists.MapCode == "1") Load_Owner_File(lists, Owner_Code_File(), "Code");
}

std::string Check_Department_Listed(std::span<const std::string> DepartmentList, std::string_view path) {
  // A blank first entry means that there is no list.
  if (path.empty() || DepartmentList.empty() || Trim_Blanks(DepartmentList.front()).empty()) return {};
  for (size_t i = 0; i < DepartmentList.size() && i < 500; ++i) {
    // The entry is trimmed but the path is not, so the path must come without outer blanks. The
    // first blank entry ends the search, as does the limit of 500 entries.
    std::string entry = Trim_Blanks(DepartmentList[i]);
    if (entry.empty()) break;
    if (entry == path) return entry;
  }
  return {};
}

}  // namespace ovira
