#pragma once
// The number lists that steer single calls (cut-out extensions, free-call
// prefixes, auto-map prefixes, call slips, owner names), their loaders and
// per-call tests, and three questions about the in-memory directory.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shared/list_slots.h"
#include "shared/settings_table.h"
#include "shared/text.h"

namespace ovira {

// The list windows and the loaders share these limits: a loader keeps no
// entry that its window could not show and write back.
inline constexpr size_t kCutOutSlots = 999;
inline constexpr size_t kFreeCallSlots = 9999;
inline constexpr size_t kAutoMapPairs = 100;
inline constexpr size_t kSlipSlots = 10000;
inline constexpr size_t kOwnerPairs = 10000;

// Extensions whose calls are dropped: an entry is an extension, or a prefix
// followed by "X" (either case). Only the entries before the first empty slot
// count.
class CutOutList {
 public:
  void Assign(std::vector<std::string> slot_list);
  const std::vector<std::string>& slot_list() const { return slots_; }
  bool Matches(std::string_view extension) const;

 private:
  std::vector<std::string> slots_;
  TextSet exact_;
  PrefixSet prefixes_;  // entries ending in "X", without it
};

// Dialled-number prefixes whose calls cost nothing. Only the slots before
// the first empty one are tested.
class FreeCallList {
 public:
  void Assign(std::vector<std::string> slot_list);
  const std::vector<std::string>& slot_list() const { return slots_; }
  bool Begins(std::string_view dial_number) const;

 private:
  std::vector<std::string> slots_;
  PrefixSet prefixes_;
};

struct AutoMapPair {
  std::string prefix;
  std::string department;
  bool operator==(const AutoMapPair&) const = default;
};

// Lines of Slip.ini kept as "extension=1"; only the lines before the first
// empty slot are tested.
class SlipList {
 public:
  void Assign(std::vector<std::string> slot_list);
  const std::vector<std::string>& slot_list() const { return slots_; }
  bool Holds(std::string_view line) const { return lines_.contains(line); }

 private:
  std::vector<std::string> slots_;
  TextSet lines_;
};

struct OwnerPair {
  std::string key;   // dialled number or account code
  std::string name;
  bool operator==(const OwnerPair&) const = default;
};

struct OwnerTables {
  std::vector<OwnerPair> call;  // Rate/OwnerCall.ini, names per dialled number
  std::vector<OwnerPair> code;  // Rate/OwnerCode.ini, names per account code
};

struct NumberLists {
  CutOutList str_Cut_Out_List;
  FreeCallList str_Free_Call_List;
  std::vector<AutoMapPair> AutoMapTable;  // at most 100 pairs
  SlipList str_Slip_List;
  OwnerTables OwnerNameTables;
  // [Systems] keys of Configuration.ini
  std::string AutoSlip_Enable = "0";
  std::string AutoSlip_File;
  // [OwnerCall] keys of Configuration.ini
  std::string MapCall;
  std::string MapCode;
};

std::filesystem::path Cut_Out_File();
std::filesystem::path Free_Call_File();
std::filesystem::path Auto_Map_File();
std::filesystem::path Slip_File();
std::filesystem::path Owner_Call_File();
std::filesystem::path Owner_Code_File();

// Every entry of the file as its loader takes it, without the limit (the
// list windows compare them with what the loader kept).
std::vector<std::string> Read_Cut_Out_Entries();
std::vector<std::string> Read_Free_Call_Entries();
std::vector<AutoMapPair> Read_Auto_Map_Pairs();

// Each rewrites its file whole: one entry a line (Automap.ini: "[DATA]",
// then prefix "=" department), CR LF line ends. False when it could not be
// written (logged).
bool Write_Cut_Out_File(const std::vector<std::string>& entries);
bool Write_Free_Call_File(const std::vector<std::string>& entries);
bool Write_Auto_Map_File(const std::vector<AutoMapPair>& pairs);

void Load_Cut_Out_File(NumberLists& lists);
// "YES" when the extension, as cut from the record, is on the cut-out list;
// otherwise the empty text.
std::string Is_Cut_Out_Number(const NumberLists& lists, std::string_view extension);

void Load_Free_Call_File(NumberLists& lists);
// A free-call line loses blanks and the characters - , . ( ) { } [ ] + _
std::string Clean_Free_Call_Line(std::string_view line);

// The two marks a call can earn after charging. A free call is a Local,
// Mobile, Long Dx or International call whose number begins with a listed
// prefix; an operator call is a call of an "Opr" extension whose class
// charges transfers to the operator (choice 2).
struct ChargeMarks {
  bool free_call = false;
  bool operator_call = false;
};
// `transfer_choice` is the transfer-charging choice of the call's class (line
// 2 of set 9 of the calculation settings), or an empty text when the class is
// not a number from 1 to 9; `type_ext` is TypeExt of the call's extension.
ChargeMarks Free_Or_Operator_Marks(const NumberLists& lists, std::string_view dial_number, std::string_view destype,
                                   std::string_view transfer_choice, std::string_view type_ext);

// Marks the current call: charge, rate and total become "-", and the two
// destination names get "Free call - " and then "Opr call - " in front.
// `Call` is the current call, with the members of the same names.
template <class Call>
void Mark_Free_Or_Operator_Call(Call& call, const NumberLists& lists, std::string_view transfer_choice,
                                std::string_view type_ext) {
  const ChargeMarks marks =
      Free_Or_Operator_Marks(lists, call.str_Call_DialNumber, call.str_Call_Destype, transfer_choice, type_ext);
  auto mark = [&](std::string_view label) {
    call.str_Call_Charge = "-";
    call.str_Call_Rate = "-";
    call.str_Call_Total = "-";
    call.str_Call_DestinationThai.insert(0, label);
    call.str_Call_DestinationEnglish.insert(0, label);
  };
  if (marks.free_call) mark("Free call - ");
  if (marks.operator_call) mark("Opr call - ");
}

void Load_Auto_Map_File(NumberLists& lists);
std::string Find_Auto_Map_Department(const NumberLists& lists, std::string_view extension);

void Load_Slip_List(NumberLists& lists);
// "1" when the extension has its call slips on, else "0".
std::string Is_Slip_Extension(const NumberLists& lists, std::string_view extension);
// [Systems] AutoSlip_Enable and AutoSlip_File (one block: either empty
// writes both defaults) and [OwnerCall] MapCall and MapCode, each on its own.
const SettingsGroup<NumberLists>& Number_List_Settings_Group();
// Loads the group's keys only (the lists they switch are loaded by their own
// readers).
SettingsLoadResult Load_Number_List_Settings(NumberLists& lists);

// Loads the slip list and the two automatic-slip keys; when either key is
// empty both take their defaults ("0" and <app>/TEL-BILL.TXT) and are written
// back.
void Load_Auto_Slip_Settings(NumberLists& lists);
// AutoSlip_Enable read as a number is above 0 (the tick of the Auto Slip menu
// entry and the slip step of the queue writer).
bool Auto_Slip_On(const NumberLists& lists);

// Every key=name pair of an owner file as the loader reads it, without the
// limit (the owner windows compare them with what the loader kept).
std::vector<OwnerPair> Read_Owner_Pairs(const std::filesystem::path& file);
// The same, or nothing when the file is missing or cannot be read.
std::optional<std::vector<OwnerPair>> Read_Owner_File(const std::filesystem::path& file);
// An owner file's content: an empty line, "[Data]", then "key=name" lines
// with CR LF ends. Keys and names lose their outer blanks; a key stands once
// (letter case not counted), a later pair giving its name in the earlier
// one's place; pairs without a key are left out.
std::string Owner_File_Text(const std::vector<OwnerPair>& pairs);
// Each rewrites its file whole with Owner_File_Text. False when it could not
// be written (logged).
bool Write_Owner_Call_File(const std::vector<OwnerPair>& pairs);
bool Write_Owner_Code_File(const std::vector<OwnerPair>& pairs);

void Load_Owner_Names(NumberLists& lists);
// The owner files that MapCall and MapCode (already loaded) switch on.
void Load_Owner_Lists(NumberLists& lists);
void Clear_Owner_Tables(NumberLists& lists);
// kind "Call" or "Code"
void Load_Owner_File(NumberLists& lists, const std::filesystem::path& file, std::string_view kind);

// Directory questions. The tables are the in-memory directory's; a row needs
// the members the question reads (Type, ExtNumber, NameThai, NameEng of an
// extension row; Type and PortNumber of a trunk row). Table values are
// trimmed when read; a row whose Type is empty ends the table.
template <class ExtensionRow>
std::string Get_Extension_Name(std::span<const ExtensionRow> ExtensionTable, std::string_view extension,
                               std::string_view str_Language) {
  const std::string wanted = "< " + std::string(extension) + " >";
  for (const ExtensionRow& row : ExtensionTable) {
    if (Trim_Blanks(row.Type).empty()) break;
    if (Trim_Blanks(row.ExtNumber) == wanted)
      return Trim_Blanks(str_Language == "Thai" ? row.NameThai : row.NameEng);
  }
  return {};
}

template <class TrunkRow>
bool Is_Trunk_Column_Listed(std::span<const TrunkRow> TrunkTable, std::string_view text) {
  for (const TrunkRow& row : TrunkTable) {
    if (Trim_Blanks(row.Type).empty()) break;
    if (Trim_Blanks(row.PortNumber) == text) return true;
  }
  return false;
}

// The path when it is one of the known department paths, else "".
std::string Check_Department_Listed(std::span<const std::string> DepartmentList, std::string_view path);

}  // namespace ovira
