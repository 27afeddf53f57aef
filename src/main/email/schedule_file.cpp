/*
 * Keeps schedules as numbered sections of an INI file. The functions that take a file read it
 * afresh and hold nothing between calls, so what counts is what is on disk at that moment. A
 * filled Type key is the one sign that a slot is taken, and both the slot search and the list of
 * live slots go by it. Adding finds a slot and then hands over the keys of its section together,
 * while removing filters the file's text line by line and replaces the whole file.
 */
#include "main/email/schedule_file.h"

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/ini_lines.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
namespace {

std::string Section_Name(int n) { return "Schedule-" + std::to_string(n); }

}  // namespace

std::filesystem::path Schedule_Ini() { return App_File("Setting/Schedule.ini"); }

// Only Type decides: a section whose Type is blank counts as free even if it holds other keys.
// With slots 1 and 3 live the answer is 2.
std::optional<int> Free_Schedule_Slot(const std::filesystem::path& file) {
  const IniSnapshot snap = IniSnapshot::Read(file);
  for (int n = 1; n <= kScheduleSlots; ++n)
    if (Trim_Blanks(snap.Get(Section_Name(n), "Type", "")).empty()) return n;
  return std::nullopt;
}

std::vector<int> Live_Schedules(const std::filesystem::path& file) {
  const IniSnapshot snap = IniSnapshot::Read(file);
  std::vector<int> live;
  for (int n = 1; n <= kScheduleSlots; ++n)
    if (!Trim_Blanks(snap.Get(Section_Name(n), "Type", "")).empty()) live.push_back(n);
  return live;
}

// A slot without a section is no error here: its fields come back as empty strings and its item
// list is empty. All values come from one snapshot, so they belong to the same state of the file.
EmailSchedule Read_Schedule(int n, const std::filesystem::path& file) {
  const IniSnapshot snap = IniSnapshot::Read(file);
  const std::string section = Section_Name(n);
  auto get = [&](const std::string& key) { return Trim_Blanks(snap.Get(section, key, "")); };
  EmailSchedule s;
  s.Type = get("Type");
  s.Report = get("Report");
  s.Lang = get("Lang");
  s.AFile = get("AFile");
  for (int i = 1; i <= kScheduleItemsMax; ++i) {
    std::string item = get("Item-" + std::to_string(i));
    // A gap ends the list: with Item-1 and Item-3 filled, only Item-1 is read, where
    // Schedule_Items_With_Keys gives both.
    if (item.empty()) break;
    s.items.push_back(std::move(item));
  }
  s.GroupName = get("GroupName");
  s.DateTime = get("DateTime");
  s.StartDate = get("StartDate");
  s.StartTime = get("StartTime");
  s.EndDate = get("EndDate");
  s.EndTime = get("EndTime");
  s.SendEmailTo = get("SendEmailTo");
  // A missing Call key replaces the struct's default "0" with an empty string, so test a call for
  // "1" and not for "0".
  for (int c = 0; c < 8; ++c) s.calls[static_cast<size_t>(c)] = get("Call-" + std::to_string(c + 1));
  return s;
}

std::vector<ScheduleItem> Schedule_Items_With_Keys(int n, const std::filesystem::path& file) {
  const IniSnapshot snap = IniSnapshot::Read(file);
  const std::string section = Section_Name(n);
  std::vector<ScheduleItem> items;
  for (int i = 1; i <= kScheduleItemsMax; ++i) {
    std::string item = Trim_Blanks(snap.Get(section, "Item-" + std::to_string(i), ""));
    if (!item.empty()) items.push_back({i, std::move(item)});
  }
  return items;
}

std::optional<int> Add_Schedule(const EmailSchedule& s, const std::filesystem::path& file) {
  const std::optional<int> slot = Free_Schedule_Slot(file);
  if (!slot) return std::nullopt;
  const std::string section = Section_Name(*slot);
  std::vector<IniKeyDefault> keys;
  auto put = [&](const std::string& key, const std::string& value) { keys.push_back({section, key, value}); };
  put("Type", s.Type);
  put("Report", s.Report);
  put("Lang", s.Lang);
  put("AFile", s.AFile);
  // Items are numbered from 1, and those past kScheduleItemsMax are not written. An empty item
  // among them would end the list for Read_Schedule.
  for (size_t i = 0; i < s.items.size() && i < static_cast<size_t>(kScheduleItemsMax); ++i)
    put("Item-" + std::to_string(i + 1), s.items[i]);
  if (!s.GroupName.empty()) put("GroupName", s.GroupName);
  put("DateTime", s.DateTime);
  if (s.DateTime == "Customer") {
    put("StartDate", s.StartDate);
    put("StartTime", s.StartTime);
    put("EndDate", s.EndDate);
    put("EndTime", s.EndTime);
  }
  put("SendEmailTo", s.SendEmailTo);
  for (size_t c = 0; c < s.calls.size(); ++c) put("Call-" + std::to_string(c + 1), s.calls[c]);
  // Both a full file and a failed write give nullopt; only the failed write leaves a line in the
  // log.
  if (!Write_Ini_Strings(file, keys)) {
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(*slot) + " could not be written to Schedule.ini");
    return std::nullopt;
  }
  return slot;
}

// True means that the file was rewritten, not that the section was there: when no header matches,
// the trimmed lines are written back and the answer is still true.
bool Remove_Schedule(int n, const std::filesystem::path& file) {
  const std::optional<std::string> text = Read_File(file);
  if (!text) return false;
  // A header is what the readers take for one (any letter case, blanks
  // inside the brackets), so that a schedule reported removed is gone for
  // them; only such a header ends the section.
  const std::string section = Section_Name(n);
  std::string out;
  out.reserve(text->size());
  bool dropping = false;
  // Lines as the readers split them (a leading byte-order mark is no part
  // of the first line).
  for (const std::string& raw : Split_Lines(*text)) {
    const std::string line = Trim_Blanks(raw);
    const std::optional<std::string> header = Ini_Section_Name(line);
    // Each header decides anew, so a second section of the same name goes as well, and the next
    // header of another name ends the dropping and is itself kept.
    if (header) dropping = Same_Ini_Name(*header, section);
    if (dropping && header) continue;
    // Blank lines stay even inside the section taken out.
    if (dropping && !line.empty()) continue;
    out += line;
    out += '\n';
  }
  if (!Replace_File_Locked(file, out)) {
    Diag_Log(DiagEvent::Mail, "schedule " + std::to_string(n) + " could not be removed from Schedule.ini");
    return false;
  }
  return true;
}

std::string Schedule_List_Line(int n, const EmailSchedule& s) {
  std::string line = "  " + std::to_string(n) + "  " + s.Type + " " + std::to_string(s.items.size());
  if (s.Report == "Dep") line += "  Departments";
  else if (s.Report == "Ext") line += "  Extensions";
  else if (s.Report == "Trk") line += "  Trunks";
  line += " Lang : " + s.Lang + " File : " + s.AFile;
  if (s.DateTime == "Customer") {
    line += "\tBy : Customer Date " + s.StartDate + " Time : " + s.StartTime + " To : " + s.EndDate + " Time : " +
            s.EndTime;
  } else if (s.DateTime == "Auto") {
    line += "\tBy : Auto";
  }
  line += " E-mail : " + s.SendEmailTo;
  return line;
}

}  // namespace ovira
