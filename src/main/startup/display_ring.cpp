/*
 * Holds the latest call lines in a ring of slots and carries them to and from disk.
 * int_Display_Ring_Index names the slot written next, so the oldest line is found by walking
 * forward from it and the newest lies just before it. Saving writes oldest first and reading
 * stores in file order, so a reload keeps the sequence. The monitor file is written from lines
 * that Web_Monitor_Lines can collect, and only while bWeb_Monitor_Due is set.
 */
#include "main/startup/display_ring.h"

#include <cerrno>
#include <system_error>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/text.h"

namespace ovira {

namespace {

// 1999 gives 2000, and 2000 gives 1.
int Next_Slot(int slot) { return slot >= kDisplayRingUsed ? 1 : slot + 1; }

std::string Without_Line_Breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

void Clear_Display_Ring(DisplayRing& ring) {
  for (auto& slot : ring.entries) slot.clear();
  ring.int_Display_Ring_Index = 1;
  ring.bWeb_Monitor_Due = false;
}

void Store_Display_Line(DisplayRing& ring, std::string_view line) {
  int index = ring.int_Display_Ring_Index;
  // An index outside 1..2000 starts again at slot 1. Once the ring is full, the slot written here
  // holds the oldest line, which is lost.
  if (index < 1 || index > kDisplayRingUsed) index = 1;
  ring.entries[index].assign(Trim_Blanks_View(line));
  ring.int_Display_Ring_Index = static_cast<int16_t>(Next_Slot(index));
}

int Newest_Display_Slot(const DisplayRing& ring) {
  return ring.int_Display_Ring_Index <= 1 ? kDisplayRingUsed : ring.int_Display_Ring_Index - 1;
}

int Remove_Month_From_Display_Ring(DisplayRing& ring, std::string_view month_year) {
  // Every text ends with an empty string, so without this test an empty month would take out the
  // whole ring.
  if (month_year.empty()) return 0;
  std::vector<std::string> kept;
  kept.reserve(kDisplayRingUsed);
  int removed = 0;
  int slot = ring.int_Display_Ring_Index;
  if (slot < 1 || slot > kDisplayRingUsed) slot = 1;
  // Oldest first: from the index on, once round.
  for (int visited = 0; visited < kDisplayRingUsed; ++visited, slot = Next_Slot(slot)) {
    const std::string& line = ring.entries[slot];
    if (Trim_Blanks(line).empty()) continue;
    // The fifth value of a line is its date.
    if (Display_Line_Values(line)[4].ends_with(month_year))
      ++removed;
    else
      kept.push_back(line);
  }
  if (removed == 0) return 0;
  // Clear_Display_Ring also resets the due mark, which has nothing to do with the month, so it is
  // carried across. The kept lines are copies and are stored from slot 1: three of them leave the
  // index at 4.
  const bool due = ring.bWeb_Monitor_Due;
  Clear_Display_Ring(ring);
  ring.bWeb_Monitor_Due = due;
  for (const std::string& line : kept) Store_Display_Line(ring, line);
  return removed;
}

std::filesystem::path Display_Ring_File() { return App_File("Temp/x-Serial.Tmp"); }
std::filesystem::path Web_Monitor_File() { return App_File("WebMonitor.txt"); }

bool Save_Display_Ring_File(DisplayRing& ring) {
  // Slot 2000 is tested as well because a ring that has just wrapped also has its index at 1.
  if (Trim_Blanks(ring.entries[1]).empty() && Trim_Blanks(ring.entries[kDisplayRingUsed]).empty() &&
      ring.int_Display_Ring_Index == 1)
    return true;
  std::string content;
  int slot = ring.int_Display_Ring_Index;
  if (slot < 1 || slot > kDisplayRingUsed) slot = 1;
  for (int visited = 0; visited < kDisplayRingUsed; ++visited, slot = Next_Slot(slot)) {
    const std::string text = Trim_Blanks(ring.entries[slot]);
    if (text.empty()) continue;
    // A break left inside an entry would come back as two lines when the file is read.
    ring.entries[slot] = Without_Line_Breaks(text);
    content += ring.entries[slot];
    content += '\n';
  }
  std::error_code ec;
  std::filesystem::create_directories(Display_Ring_File().parent_path(), ec);
  // Cleared so that the logged reason is not one left by an earlier call.
  errno = 0;
  if (!Replace_File_Locked(Display_Ring_File(), content)) {
    Diag_Log(DiagEvent::Startup, "cannot write " + Display_Ring_File().string() + ": " + System_Reason(errno));
    return false;
  }
  return true;
}

bool Read_Temp_PABX_Second(DisplayRing& ring, const std::function<void(const std::string& line)>& on_line) {
  const auto file = Display_Ring_File();
  auto lines = Read_Lines(file);
  if (!lines) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    errno = 0;
    if (!Replace_File_Locked(file, "")) {
      Diag_Log(DiagEvent::Startup, "cannot create " + file.string() + ": " + System_Reason(errno));
      return false;
    }
    return true;
  }
  for (const std::string& raw : *lines) {
    const std::string line = Trim_Blanks(raw);
    if (line.empty()) continue;
    // A file of more than 2000 lines wraps round, which leaves its last 2000 in the ring.
    Store_Display_Line(ring, line);
    if (on_line) on_line(line);
  }
  return true;
}

std::vector<std::string> Web_Monitor_Lines(const DisplayRing& ring, int max_rows,
                                           const std::function<bool(const std::string&)>& shown) {
  std::vector<std::string> lines;
  int placed = 0;
  int slot = Newest_Display_Slot(ring);
  for (int visited = 0; visited < kDisplayRingUsed && placed < max_rows; ++visited) {
    const std::string line = Trim_Blanks(ring.entries[slot]);
    if (line.empty()) break;
    lines.push_back(line);
    // With max_rows 2 and the second newest line hidden, three lines are returned: the hidden one
    // is taken but not counted.
    if (!shown || shown(line)) ++placed;
    slot = slot <= 1 ? kDisplayRingUsed : slot - 1;
  }
  return lines;
}

bool Write_Web_Monitor_File(DisplayRing& ring, const std::vector<std::string>& lines_newest_first,
                            bool bWeb_Server_Running) {
  if (!ring.bWeb_Monitor_Due) return true;
  // Cleared before the write, so a failed write is not tried again until the mark is next set.
  ring.bWeb_Monitor_Due = false;
  if (!bWeb_Server_Running) return true;
  std::string content;
  for (const auto& line : lines_newest_first) {
    content += line;
    content += '\n';
  }
  if (!Replace_File_Locked(Web_Monitor_File(), content)) {
    Diag_Log(DiagEvent::Web, "cannot write " + Web_Monitor_File().string());
    return false;
  }
  return true;
}

std::array<std::string, 31> Display_Line_Values(std::string_view line) {
  std::array<std::string, 31> values;
  size_t start = 0;
  for (int i = 0; i < 31; ++i) {
    const size_t bar = line.find('|', start);
    // A value counts only when a bar closes it: "a|b|c" gives "a" and "b", and "c" is left out.
    if (bar == std::string_view::npos) break;
    values[i] = Trim_Blanks(line.substr(start, bar - start));
    start = bar + 1;
  }
  return values;
}

}  // namespace ovira
