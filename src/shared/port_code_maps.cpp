/*
 * Keeps two port-to-code maps and a list of dial codes in memory, and loads and saves each as a
 * whole file. A PortCodeMap holds its entries in a fixed number of slots, which give the file its
 * order, and an index from port to slot numbers; a change in which slot holds which port must
 * update both. Edits stay in memory until the matching save function is called.
 */
#include "shared/port_code_maps.h"

#include <algorithm>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "shared/text.h"

namespace ovira {

namespace {

bool Save_Whole(const std::filesystem::path& file, std::string_view content) {
  if (Replace_File_Locked(file, content)) return true;
  Diag_Log(DiagEvent::Settings, "cannot write " + file.string());
  return false;
}

void Load_Map(PortCodeMap& map, const std::filesystem::path& file) {
  // The map is cleared before the read, so a file that gives no lines leaves it empty.
  map.Clear();
  if (auto lines = Read_List_Lines(file)) map.Load_Lines(*lines);
}

}  // namespace

// All slots exist from the start; an empty port marks a free one.
PortCodeMap::PortCodeMap() : slots_(kPortCodeSlots) {}

std::string PortCodeMap::Get(std::string_view port) const {
  if (port.empty()) return {};
  auto it = index_.find(port);
  // A loaded file may name a port twice. The index lists its slots in rising order, so back() is
  // the later line: "7=1" and then "7=2" gives "2".
  return it == index_.end() ? std::string() : slots_[it->second.back()].code;
}

void PortCodeMap::Set(std::string_view port, std::string_view code) {
  if (port.empty()) return;
  if (auto it = index_.find(port); it != index_.end()) {
    // The first slot keeps the port; later copies (possible after loading a
    // hand-written file) are freed.
    std::vector<uint16_t>& held = it->second;
    // If the port holds slots 0 and 4, slot 4 is freed and slot 0 takes the new code. The index
    // must shrink with it, since Get reads the last slot listed.
    for (size_t i = 1; i < held.size(); ++i) slots_[held[i]] = Slot{};
    held.resize(1);
    slots_[held.front()].code = std::string(code);
    return;
  }
  // The first free slot is taken, so a new entry can fill a gap left by Delete and stand ahead of
  // older ones in the file.
  auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.port.empty(); });
  if (free == slots_.end()) return;  // full: the new entry is dropped
  *free = Slot{std::string(port), std::string(code)};
  // Slot numbers are kept in 16 bits, so kPortCodeSlots must not exceed 65536.
  index_[free->port] = {static_cast<uint16_t>(free - slots_.begin())};
}

void PortCodeMap::Delete(std::string_view port) {
  if (port.empty()) return;
  auto it = index_.find(port);
  if (it == index_.end()) return;
  // Every copy of the port is freed, and before the erase, which destroys the list of slots being
  // walked.
  for (uint16_t i : it->second) slots_[i] = Slot{};
  index_.erase(it);
}

void PortCodeMap::Clear() {
  slots_.assign(kPortCodeSlots, Slot{});
  index_.clear();
}

void PortCodeMap::Load_Lines(const std::vector<std::string>& lines) {
  std::vector<Slot> filled;
  for (const std::string& raw : lines) {
    std::string line = Without_Blanks(raw);
    if (line.empty() || line == "[DATA]") continue;
    if (line.front() == '=' || line.back() == '=') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    Put_In_Slots(filled, kPortCodeSlots, Slot{line.substr(0, eq), line.substr(eq + 1)});
  }
  // The list is padded with free slots to its full size, because Set looks for room only among
  // existing slots and would otherwise take the map for full.
  filled.resize(kPortCodeSlots);
  slots_ = std::move(filled);
  Rebuild_Index();
}

void PortCodeMap::Rebuild_Index() {
  index_.clear();
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].port.empty()) index_[slots_[i].port].push_back(static_cast<uint16_t>(i));
}

std::string PortCodeMap::File_Text() const {
  std::string out = "[DATA]\n";
  for (const Slot& s : slots_) {
    // An entry without a code would be written as "7=", which Load_Lines passes over, and a line
    // break would split an entry in two. Free slots leave no line, so a reload packs the entries
    // together at the front.
    if (s.port.empty() || s.code.empty() || Has_Line_Break(s.port) || Has_Line_Break(s.code)) continue;
    out += s.port;
    out += '=';
    out += s.code;
    out += '\n';
  }
  return out;
}

void DialCodeList::Add(std::string_view code) {
  std::string text = Trim_Blanks(code);
  if (text.empty() || Has_Line_Break(text) || codes_.size() >= kDialCodeSlots || seen_.contains(text)) return;
  // The set gets its copy before the move empties text. Codes and set must change together, or the
  // duplicate test would go wrong.
  seen_.insert(text);
  codes_.push_back(std::move(text));
}

void DialCodeList::Clear() {
  codes_.clear();
  seen_.clear();
}

// Unlike Add, this keeps duplicates and does not trim or check the code; the loader passes it
// trimmed and non-empty.
void DialCodeList::Push_Loaded(std::string code) {
  if (codes_.size() >= kDialCodeSlots) return;
  seen_.insert(code);
  codes_.push_back(std::move(code));
}

std::filesystem::path Add_Dial_File() { return App_File("Setting/AddDial.ini"); }
std::filesystem::path NEC_Trunk_File() { return App_File("Setting/NECTRK.ini"); }
std::filesystem::path Dial_Code_File() { return App_File("Setting/Dialcode.ini"); }

std::string Get_Add_Dial_Code(const PortCodeMaps& maps, std::string_view port) { return maps.AddDialMap.Get(port); }
void Set_Add_Dial_Code(PortCodeMaps& maps, std::string_view port, std::string_view code) {
  maps.AddDialMap.Set(port, code);
}
void Delete_Add_Dial_Code(PortCodeMaps& maps, std::string_view port) { maps.AddDialMap.Delete(port); }
bool Save_Add_Dial_File(const PortCodeMaps& maps) { return Save_Whole(Add_Dial_File(), maps.AddDialMap.File_Text()); }
void Load_Add_Dial_File(PortCodeMaps& maps) { Load_Map(maps.AddDialMap, Add_Dial_File()); }

std::string Get_NEC_Trunk_Code(const PortCodeMaps& maps, std::string_view port) { return maps.NECTrunkMap.Get(port); }
void Set_NEC_Trunk_Code(PortCodeMaps& maps, std::string_view port, std::string_view code) {
  maps.NECTrunkMap.Set(port, code);
}
void Delete_NEC_Trunk_Code(PortCodeMaps& maps, std::string_view port) { maps.NECTrunkMap.Delete(port); }
bool Save_NEC_Trunk_File(const PortCodeMaps& maps) {
  return Save_Whole(NEC_Trunk_File(), maps.NECTrunkMap.File_Text());
}
void Load_NEC_Trunk_File(PortCodeMaps& maps) { Load_Map(maps.NECTrunkMap, NEC_Trunk_File()); }

void Add_Dial_Code(PortCodeMaps& maps, std::string_view code) { maps.str_Dial_Code_List.Add(code); }

bool Save_Dial_Code_File(const PortCodeMaps& maps) {
  // An empty list leaves an empty file, as emptying the file and writing no
  // key always did.
  std::string out;
  const auto& codes = maps.str_Dial_Code_List.codes();
  if (!codes.empty()) out = "[Code]\n";
  // The keys count up from 1 without a gap, which the loader relies on.
  for (size_t n = 0; n < codes.size(); ++n) out += std::to_string(n + 1) + "=" + codes[n] + "\n";
  return Save_Whole(Dial_Code_File(), out);
}

void Load_Dial_Code_File(PortCodeMaps& maps) {
  DialCodeList& list = maps.str_Dial_Code_List;
  list.Clear();
  const IniSnapshot file = IniSnapshot::Read(Dial_Code_File());
  for (size_t n = 1; n <= kDialCodeSlots; ++n) {
    std::string code = Trim_Blanks(file.Get("Code", std::to_string(n), ""));
    // The first missing or blank number ends the list: with keys 1, 2 and 4, only the first two
    // are loaded.
    if (code.empty()) break;
    list.Push_Loaded(std::move(code));
  }
}

}  // namespace ovira
