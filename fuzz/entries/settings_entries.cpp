#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entries/fuzz_entries.h"
#include "main/email/email_recipients.h"
#include "main/email/schedule_file.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira::fuzz {

namespace {

std::string_view Text_Of(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

size_t Code_Points(std::string_view v) {
  return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Section and key names as the file spells them (a few of each), and one
// that is not there, so that every kind of look-up is asked.
struct Names {
  std::vector<std::string> sections{"Missing"};
  std::vector<std::string> keys{"Missing"};
};

Names Names_In(std::string_view text) {
  Names names;
  for (const std::string& line : Split_Lines(text)) {
    const std::string t = Trim_Blanks(line);
    if (t.starts_with('[') && t.find(']') != std::string::npos) {
      if (names.sections.size() < 6) names.sections.push_back(t.substr(1, t.find(']') - 1));
    } else if (const size_t eq = t.find('='); eq != std::string::npos && names.keys.size() < 8) {
      names.keys.push_back(t.substr(0, eq));
    }
  }
  return names;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values Read_All(const std::filesystem::path& file, const Names& names) {
  Values values;
  for (const std::string& s : names.sections)
    for (const std::string& k : names.keys) values[{s, k}] = Ini_Get(file, s, k, "none ");
  return values;
}

bool Same_Name(std::string_view a, std::string_view b) { return Upper_Ascii(Trim_Blanks(a)) == Upper_Ascii(Trim_Blanks(b)); }

}  // namespace

int Settings_File(const uint8_t* data, size_t size) {
  const std::string_view text = Text_Of(data, size);
  const std::filesystem::path file = Configuration_Ini();
  if (!Write_Input_File(file, text)) return 0;
  const Names names = Names_In(text);
  const IniSnapshot snapshot = IniSnapshot::Read(file);
  const Values before = Read_All(file, names);
  int opened = 0;
  for (const auto& [name, value] : before) {
    const auto& [section, key] = name;
    if (snapshot.Get(section, key, "none ") != value) std::abort();  // the whole-file read differs
    if (Read_Ini_String(file, section, key, "none ") != value) std::abort();
    if (Code_Points(value) > kIniValueMax) std::abort();
    const StoredSecret secret = Open_Stored_Secret(value);
    if (!secret.ok && !Is_Sealed(value)) std::abort();  // only a sealed value can fail to open
    if (value != "none" && opened++ < 2) {
      // A value sealed here opens to itself.
      const std::optional<std::string> sealed = Seal_Secret(value);
      if (sealed && Open_Stored_Secret(*sealed).clear != value) std::abort();
    }
  }
  for (const std::string& section : names.sections)
    for (const auto& [key, value] : Ini_Section(file, section))
      if (Ini_Get(file, section, key, "none ") != value) std::abort();

  // A key written reads back; no other key changes.
  const std::string section = names.sections.size() > 1 ? names.sections[1] : "Systems";
  if (Ini_Put(file, section, "FuzzKey", " \"a=b\" ")) {
    if (Ini_Get(file, section, "FuzzKey", "") != "a=b") std::abort();
    for (const auto& [name, value] : Read_All(file, names)) {
      if (Same_Name(name.first, section) && Same_Name(name.second, "FuzzKey")) continue;
      if (before.at(name) != value) std::abort();
    }
  }
  return 0;
}

namespace {

// A schedule as every reader sees it.
std::vector<std::string> Schedule_View(int n, const std::filesystem::path& file) {
  const EmailSchedule s = Read_Schedule(n, file);
  std::vector<std::string> view{Schedule_List_Line(n, s), s.GroupName};
  view.insert(view.end(), s.items.begin(), s.items.end());
  view.insert(view.end(), s.calls.begin(), s.calls.end());
  for (const ScheduleItem& item : Schedule_Items_With_Keys(n, file))
    view.push_back(std::to_string(item.key) + "=" + item.text);
  return view;
}

int Schedules(std::string_view text) {
  const std::filesystem::path file = Schedule_Ini();
  if (!Write_Input_File(file, text)) return 0;
  const std::vector<int> live = Live_Schedules(file);
  const std::optional<int> free = Free_Schedule_Slot(file);
  if (free.has_value() == (live.size() == static_cast<size_t>(kScheduleSlots))) std::abort();
  if (free && std::find(live.begin(), live.end(), *free) != live.end()) std::abort();
  if (live.empty()) return 0;
  std::map<int, std::vector<std::string>> views;
  for (size_t i = 0; i < live.size() && i < 4; ++i) {
    const int n = live[i];
    views[n] = Schedule_View(n, file);
    if (!views[n].front().starts_with("  " + std::to_string(n) + "  ")) std::abort();
  }
  // Taking the first one out leaves it dead and the others as they were.
  const int gone = live.front();
  if (!Remove_Schedule(gone, file)) return 0;
  const std::vector<int> after = Live_Schedules(file);
  if (std::find(after.begin(), after.end(), gone) != after.end()) std::abort();  // reported removed, still live
  for (const auto& [n, view] : views) {
    if (n == gone) continue;
    if (std::find(after.begin(), after.end(), n) == after.end()) std::abort();  // another schedule went too
    if (Schedule_View(n, file) != view) std::abort();
  }
  return 0;
}

int Recipients(std::string_view text) {
  const std::filesystem::path file = Configuration_Ini();
  if (!Write_Input_File(file, text)) return 0;
  const std::vector<std::string> rows = Email_User_Rows(file);
  // Every other recipient is deleted, as the editor deletes a selection.
  // A name that holds a TAB itself cannot be told from its address in a
  // row, so such rows are left out of the check.
  std::vector<std::string> deleted, kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (std::count(rows[i].begin(), rows[i].end(), '\t') != 1) continue;
    (i % 2 == 0 ? deleted : kept).push_back(ReQueue_Data(rows[i]));
  }
  if (!Delete_Email_Users(deleted, file)) return 0;
  std::vector<std::string> left;
  for (const std::string& row : Email_User_Rows(file)) left.push_back(ReQueue_Data(row));
  auto in = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  for (const std::string& d : deleted)
    if (in(left, d)) std::abort();  // reported deleted, still there
  for (const std::string& k : kept)
    if (!in(deleted, k) && !in(left, k)) std::abort();  // deleted without being asked
  return 0;
}

}  // namespace

int Mail_Schedules(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = Text_Of(data + 1, size - 1);
  return (data[0] & 1) != 0 ? Schedules(text) : Recipients(text);
}

}  // namespace ovira::fuzz
