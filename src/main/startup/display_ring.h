#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// The last 2000 rated calls as text lines ("|"-ended values of a call line),
// the single source of the live list. Slots 1..2000 are used; the next line
// goes to int_Display_Ring_Index, and after slot 2000 comes slot 1.
inline constexpr int kDisplayRingSlots = 2500;
inline constexpr int kDisplayRingUsed = 2000;

struct DisplayRing {
  std::array<std::string, kDisplayRingSlots + 1> entries;  // slot n is entries[n]; entries[0] unused
  int16_t int_Display_Ring_Index = 1;
  bool bWeb_Monitor_Due = false;  // set by each midnight-timer tick, cleared by the next redraw
};

// Empties every slot and sets the index to 1 (start-up).
void Clear_Display_Ring(DisplayRing& ring);

// Stores one line (trimmed) at the index and advances it.
void Store_Display_Line(DisplayRing& ring, std::string_view line);

// The newest line's slot (the slot before the index).
int Newest_Display_Slot(const DisplayRing& ring);

// Takes out of the ring every line of a call dated in the month ("MM/YYYY",
// matched against the end of the line's date "DD/MM/YYYY"); the other lines
// keep their order and the index follows the newest of them. Answers how
// many lines were taken out. A reload of a month puts that month's calls
// back, rebuilt, so that each shows once.
int Remove_Month_From_Display_Ring(DisplayRing& ring, std::string_view month_year);

// <app>/Temp/x-Serial.Tmp and <app>/WebMonitor.txt.
std::filesystem::path Display_Ring_File();
std::filesystem::path Web_Monitor_File();

// Writes the ring oldest first, one line each, CR and LF removed from every
// line (also in the slot), empty entries skipped, replacing the file at once.
// An empty ring (entries 1 and 2000 empty and index 1) leaves the file as it
// is. False when the file could not be written.
bool Save_Display_Ring_File(DisplayRing& ring);

// Reads the saved ring into the ring from its index on. Each line also goes
// to on_line (the transfer matcher's ring takes its values from it). A
// missing file is created empty; false when it could not be read.
bool Read_Temp_PABX_Second(DisplayRing& ring, const std::function<void(const std::string& line)>& on_line = {});

// The lines of the live list's walk, newest first: from the newest slot back
// to the first empty slot, over at most 2000 entries, until max_rows lines that
// `shown` accepts have been taken (the hidden ones on the way are taken too).
std::vector<std::string> Web_Monitor_Lines(const DisplayRing& ring, int max_rows,
                                           const std::function<bool(const std::string&)>& shown = {});

// The end of a redraw: when the monitor file is due and the web server runs,
// replaces <app>/WebMonitor.txt with the lines; the due mark is cleared
// either way. False only when a due write failed.
bool Write_Web_Monitor_File(DisplayRing& ring, const std::vector<std::string>& lines_newest_first,
                            bool bWeb_Server_Running);

// The values of a ring line: split at "|", trimmed, at most 31; text after
// the last "|" is ignored, missing values are empty.
std::array<std::string, 31> Display_Line_Values(std::string_view line);

}  // namespace ovira
