#pragma once
// The per-trunk add codes (dial add code, extension add code) and the list of
// every dial code met in the records, with their list files under Setting/.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shared/list_slots.h"

namespace ovira {

inline constexpr size_t kPortCodeSlots = 500;
inline constexpr size_t kDialCodeSlots = 10000;

// 500 slot_list of (port, code). A slot whose port is empty is free; the slot
// order is the order of the file. Ports compare exactly, and the last slot
// holding a port answers for it.
class PortCodeMap {
 public:
  struct Slot {
    std::string port;
    std::string code;
    bool operator==(const Slot&) const = default;
  };

  PortCodeMap();
  std::string Get(std::string_view port) const;
  void Set(std::string_view port, std::string_view code);
  void Delete(std::string_view port);
  void Clear();
  // Fills the slot_list from the lines of a file by the acceptance rules: blanks
  // removed, "[DATA]" and empty lines skipped, "port=code" with text on both
  // sides of the first "="; past the last slot each line overwrites it.
  void Load_Lines(const std::vector<std::string>& lines);
  // "[DATA]" and one "port=code" line per slot whose port and code are both
  // non-empty, in slot order.
  std::string File_Text() const;
  const std::vector<Slot>& slot_list() const { return slots_; }

 private:
  void Rebuild_Index();
  std::vector<Slot> slots_;                     // always kPortCodeSlots long
  TextMap<std::vector<uint16_t>> index_;        // port -> its slot_list, ascending
};

// The dial codes met so far, each once, in the order first met.
class DialCodeList {
 public:
  void Add(std::string_view code);
  void Clear();
  void Push_Loaded(std::string code);
  const std::vector<std::string>& codes() const { return codes_; }

 private:
  std::vector<std::string> codes_;
  TextSet seen_;
};

struct PortCodeMaps {
  PortCodeMap AddDialMap;   // Setting/AddDial.ini: dial add code per trunk port
  PortCodeMap NECTrunkMap;  // Setting/NECTRK.ini: extension add code per trunk port
  DialCodeList str_Dial_Code_List;  // Setting/Dialcode.ini
};

std::filesystem::path Add_Dial_File();
std::filesystem::path NEC_Trunk_File();
std::filesystem::path Dial_Code_File();

std::string Get_Add_Dial_Code(const PortCodeMaps& maps, std::string_view port);
void Set_Add_Dial_Code(PortCodeMaps& maps, std::string_view port, std::string_view code);
void Delete_Add_Dial_Code(PortCodeMaps& maps, std::string_view port);
// The file is replaced whole in one step; false (and a log line) when that
// failed.
bool Save_Add_Dial_File(const PortCodeMaps& maps);
void Load_Add_Dial_File(PortCodeMaps& maps);

std::string Get_NEC_Trunk_Code(const PortCodeMaps& maps, std::string_view port);
void Set_NEC_Trunk_Code(PortCodeMaps& maps, std::string_view port, std::string_view code);
void Delete_NEC_Trunk_Code(PortCodeMaps& maps, std::string_view port);
bool Save_NEC_Trunk_File(const PortCodeMaps& maps);
void Load_NEC_Trunk_File(PortCodeMaps& maps);

// Keeps a dial code the first time it is met. Codes compare without the
// blanks at their ends; an empty code, a code holding a line break and any
// code beyond the 10,000th are not kept.
void Add_Dial_Code(PortCodeMaps& maps, std::string_view code);
// Section [Code], keys 1..n, built whole and replaced in one step.
bool Save_Dial_Code_File(const PortCodeMaps& maps);
// Keys 1, 2, ... of [Code] up to the first empty one.
void Load_Dial_Code_File(PortCodeMaps& maps);

}  // namespace ovira
