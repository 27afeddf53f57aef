#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ovira {

// The mail report schedules, <app>/Setting/Schedule.ini: sections
// [Schedule-1] .. [Schedule-100], one per slot. A slot is live while its
// Type, trimmed, is not empty; a schedule is never edited, only written once
// into a free slot and later removed as a whole section.
inline constexpr int kScheduleSlots = 100;
inline constexpr int kScheduleItemsMax = 10000;

struct EmailSchedule {
  std::string Type;    // "Summary" or "Detail"
  std::string Report;  // "Dep", "Ext" or "Trk"
  std::string Lang;    // "ENG" or "THA"
  std::string AFile;   // "XLS", "TXT" or "CSV"
  std::vector<std::string> items;  // Item-1 .. Item-k
  std::string GroupName;           // Ext schedules: the last department ticked; may be empty
  std::string DateTime;            // "Auto" or "Customer"
  std::string StartDate, StartTime, EndDate, EndTime;  // "Customer" only
  std::string SendEmailTo;
  std::array<std::string, 8> calls{"0", "0", "0", "0", "0", "0", "0", "0"};  // Call-1 .. Call-8
};

std::filesystem::path Schedule_Ini();

// The lowest free slot, or nullopt when all 100 are live.
std::optional<int> Free_Schedule_Slot(const std::filesystem::path& file = Schedule_Ini());
// The live slots in number order.
std::vector<int> Live_Schedules(const std::filesystem::path& file = Schedule_Ini());
// Slot n read key by key, every value trimmed; the items up to the first
// empty one.
EmailSchedule Read_Schedule(int n, const std::filesystem::path& file = Schedule_Ini());
// One item of a schedule and the number of its Item-<key> key.
struct ScheduleItem {
  int key = 0;
  std::string text;  // trimmed, never empty
  bool operator==(const ScheduleItem&) const = default;
};
// Every non-empty Item-1 .. Item-10000 of slot n, trimmed, in key order; a
// missing or empty key does not end the list (a hand-edited file may hold
// gaps), and each item keeps its own key.
std::vector<ScheduleItem> Schedule_Items_With_Keys(int n, const std::filesystem::path& file = Schedule_Ini());

// Writes the schedule into the lowest free slot, its keys in the order the
// editor has always written them; the slot, or nullopt when every slot is
// live (nothing is written) or the write failed.
std::optional<int> Add_Schedule(const EmailSchedule& schedule, const std::filesystem::path& file = Schedule_Ini());
// Takes section [Schedule-n] out, every line of the file trimmed, the whole
// file replaced in one step. False when the file could not be read or
// written (it is then unchanged).
bool Remove_Schedule(int n, const std::filesystem::path& file = Schedule_Ini());

// The one-line listing of a live schedule (the editor's list, the view
// window): its number is the line's first word.
std::string Schedule_List_Line(int n, const EmailSchedule& schedule);

}  // namespace ovira
