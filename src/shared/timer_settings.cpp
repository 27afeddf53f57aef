#include "shared/timer_settings.h"

#include <vector>

#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
namespace {

// Thresholds of call classes 1..8: only Local, Mobile, Long Dx and
// International calls of 0 seconds are held back by default.
constexpr const char* kClassDefaults[8] = {"0", "0", "1", "1", "1", "1", "0", "0"};

constexpr int kSiteCount = kTimerSetSites;

}  // namespace

std::string Timer_Set_Key(int column) {
  if (column < 32) return "Type-" + std::to_string((column / 8) * 10 + column % 8 + 1);
  return "TypeAdd-" + std::to_string(column - 32 + 1);
}

std::string Timer_Set_Default(int column) { return column < 32 ? kClassDefaults[column % 8] : "0"; }

std::string Timer_Set_Section(int site) { return "TimerSet-" + std::to_string(site); }

void Load_Timer_Set(TimerSettings& timer) {
  const auto file = Configuration_Ini();
  for (int site = 1; site <= kSiteCount; ++site) {
    const std::string section = Timer_Set_Section(site);
    TimerSetRow& row = timer.TimerSetTable[site - 1];
    std::vector<IniKeyDefault> fill;
    for (int c = 0; c < kTimerSetColumns; ++c) {
      const std::string key = Timer_Set_Key(c);
      row[c] = Trim_Blanks(Read_Ini_String(file, section, key, ""));
      if (row[c].empty()) {
        row[c] = Timer_Set_Default(c);
        fill.push_back({section, key, row[c]});
      }
    }
    if (!fill.empty()) Write_Ini_Strings(file, fill);
  }
  timer.TimerSetCurrent = timer.TimerSetTable[0];
}

std::optional<std::string> Timer_Set_Storable(std::string_view typed) {
  const std::string t = Trim_Blanks(typed);
  if (t.empty()) return std::string("0");
  if (!Is_All_Digits(t) || t.size() > 5) return std::nullopt;
  const long n = std::stol(t);
  if (n > 32767) return std::nullopt;
  return std::to_string(n);
}

bool Save_Timer_Set_Site(TimerSettings& timer, int site, const TimerSetRow& row) {
  if (site < 1 || site > kSiteCount) return false;
  TimerSetRow stored;
  std::vector<IniKeyDefault> entries;
  const std::string section = Timer_Set_Section(site);
  for (int c = 0; c < kTimerSetColumns; ++c) {
    auto v = Timer_Set_Storable(row[c]);
    if (!v) return false;
    stored[c] = *v;
    entries.push_back({section, Timer_Set_Key(c), *v});
  }
  timer.TimerSetTable[site - 1] = stored;
  return Write_Ini_Strings(Configuration_Ini(), entries);
}

namespace {

struct ShowKey {
  const char* key;
  const char* default_value;
  std::string CallingShowFlags::* field;
};

// The order in which the keys are written back from memory.
const ShowKey kShowKeys[] = {
    {"Type-1", "0", &CallingShowFlags::str_Calling_Show_Type_1},
    {"Type-2", "0", &CallingShowFlags::str_Calling_Show_Type_2},
    {"Type-3", "1", &CallingShowFlags::str_Calling_Show_Type_3},
    {"Type-4", "1", &CallingShowFlags::str_Calling_Show_Type_4},
    {"Type-5", "1", &CallingShowFlags::str_Calling_Show_Type_5},
    {"Type-6", "1", &CallingShowFlags::str_Calling_Show_Type_6},
    {"Type-7", "0", &CallingShowFlags::str_Calling_Show_Type_7},
    {"Type-8", "0", &CallingShowFlags::str_Calling_Show_Type_8},
    {"Type-Mistake", "1", &CallingShowFlags::str_Calling_Show_Mistake},
    {"Type-AllMistake", "0", &CallingShowFlags::str_Calling_Show_AllMistake},
    {"Type-DialCode", "0", &CallingShowFlags::str_Calling_Show_DialCode},
};
constexpr const char* kShowSection = "CallingShow";

}  // namespace

void Load_Calling_Show(CallingShowFlags& flags) {
  // Type-1..8, Type-Mistake and Type-DialCode, with Type-1 as presence key.
  std::vector<IniKeyDefault> group;
  std::vector<std::string CallingShowFlags::*> fields;
  for (const auto& k : kShowKeys) {
    if (std::string_view(k.key) == "Type-AllMistake") continue;
    group.push_back({kShowSection, k.key, k.default_value});
    fields.push_back(k.field);
  }
  const auto values = Load_Ini_Group(Configuration_Ini(), group);
  for (size_t i = 0; i < fields.size(); ++i) flags.*fields[i] = values[i];
  // An older file may lack the dial-code switch alone.
  flags.str_Calling_Show_DialCode = Load_Ini_Key(Configuration_Ini(), kShowSection, "Type-DialCode", "0");
}

void Load_Calling_Show_All_Mistake(CallingShowFlags& flags) {
  flags.str_Calling_Show_AllMistake = Load_Ini_Key(Configuration_Ini(), kShowSection, "Type-AllMistake", "0");
}

void Save_Calling_Show(const CallingShowFlags& flags) {
  std::vector<IniKeyDefault> entries;
  for (const auto& k : kShowKeys) entries.push_back({kShowSection, k.key, flags.*k.field});
  Write_Ini_Strings(Configuration_Ini(), entries);
}

}  // namespace ovira
