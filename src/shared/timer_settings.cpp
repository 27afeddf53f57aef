/*
 * Describes the call-timing sections and the call-display section as groups of rows, each tying a
 * key to its default, its rule and the field that holds its text. Each group is built once, on
 * first use, and the load and save functions hand it to the shared settings code. Loading and
 * saving thus share the same keys and defaults, and the check of typed timing values uses the rule
 * of those rows too.
 */
#include "shared/timer_settings.h"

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
  // Each line kind takes a block of ten key numbers but uses only eight, so column 7 is "Type-8",
  // column 8 is "Type-11" and column 10 is "Type-13". The last four columns, 32 to 35, become
  // "TypeAdd-1" to "TypeAdd-4".
  if (column < 32) return "Type-" + std::to_string((column / 8) * 10 + column % 8 + 1);
  return "TypeAdd-" + std::to_string(column - 32 + 1);
}

// The eight class defaults repeat for each line kind: column 10 is class index 2 and gets "1".
std::string Timer_Set_Default(int column) { return column < 32 ? kClassDefaults[column % 8] : "0"; }

std::string Timer_Set_Section(int site) { return "TimerSet-" + std::to_string(site); }

const SettingsGroup<TimerSettings>& Timer_Set_Group() {
  using T = TimerSettings;
  static const SettingsGroup<T> group = [] {
    SettingsGroup<T> g{"call timing", {}};
    for (int site = 1; site <= kSiteCount; ++site) {
      for (int c = 0; c < kTimerSetColumns; ++c) {
        const size_t s = static_cast<size_t>(site - 1);
        const size_t col = static_cast<size_t>(c);
        // Hand-edited values are kept as they are; the range binds what the
        // timing window stores.
        g.rows.push_back(Row<T>(Timer_Set_Section(site), Timer_Set_Key(c), Timer_Set_Default(c),
                                Whole_Rule(0, 32767, OutOfRange::Keep),
                                Bind<T>([s, col](T& t, const std::string& v) { t.TimerSetTable[s][col] = v; },
                                        [s, col](const T& t) { return t.TimerSetTable[s][col]; })));
      }
    }
    return g;
  }();
  return group;
}

void Load_Timer_Set(TimerSettings& timer) {
  Load_Settings_Group(Timer_Set_Group(), timer);
  timer.TimerSetCurrent = timer.TimerSetTable[0];
}

std::optional<std::string> Timer_Set_Storable(std::string_view typed) {
  // Every column has the same rule; an empty box stores "0".
  if (Trim_Blanks(typed).empty()) return std::string("0");
  // The first row stands for all of them here. If columns ever get different rules, this function
  // needs to know the column.
  const SettingEntryCheck check = Check_Setting_Entry(Timer_Set_Group().rows.front(), typed);
  if (!check.ok) return std::nullopt;
  return check.value;
}

bool Save_Timer_Set_Site(TimerSettings& timer, int site, const TimerSetRow& row) {
  if (site < 1 || site > kSiteCount) return false;
  // Values are checked on a copy, so a refusal at any column leaves the caller's table as it was.
  TimerSettings stored = timer;
  for (int c = 0; c < kTimerSetColumns; ++c) {
    auto v = Timer_Set_Storable(row[c]);
    if (!v) return false;
    stored.TimerSetTable[site - 1][c] = *v;
  }
  // The table row changes before the file is written, so it holds the new values whatever the save
  // returns. TimerSetCurrent keeps its old row, even when site 1 is stored.
  timer.TimerSetTable[site - 1] = stored.TimerSetTable[site - 1];
  return Save_Settings_Group(Timer_Set_Group(), stored, Configuration_Ini(), Timer_Set_Section(site));
}

const SettingsGroup<CallingShowFlags>& Calling_Show_Group() {
  using F = CallingShowFlags;
  static const SettingsGroup<F> group = [] {
    constexpr const char* kShowSection = "CallingShow";
    struct ShowKey {
      const char* key;
      const char* default_value;
      std::string F::*field;
    };
    // The order in which the keys are written back from memory.
    const ShowKey keys[] = {
        {"Type-1", "0", &F::str_Calling_Show_Type_1},
        {"Type-2", "0", &F::str_Calling_Show_Type_2},
        {"Type-3", "1", &F::str_Calling_Show_Type_3},
        {"Type-4", "1", &F::str_Calling_Show_Type_4},
        {"Type-5", "1", &F::str_Calling_Show_Type_5},
        {"Type-6", "1", &F::str_Calling_Show_Type_6},
        {"Type-7", "0", &F::str_Calling_Show_Type_7},
        {"Type-8", "0", &F::str_Calling_Show_Type_8},
        {"Type-Mistake", "1", &F::str_Calling_Show_Mistake},
        {"Type-AllMistake", "0", &F::str_Calling_Show_AllMistake},
        {"Type-DialCode", "0", &F::str_Calling_Show_DialCode},
    };
    SettingsGroup<F> g{"call display", {}};
    for (const auto& k : keys) {
      auto row = Row<F>(kShowSection, k.key, k.default_value, Flag_Rule(), Bind(k.field));
      // An older file may lack the all-mistakes or dial-code switch alone.
      const std::string_view key = k.key;
      // Type-1 decides whether the block counts as missing. Type-DialCode is also filled when it
      // alone is empty, and Type-AllMistake stays out of the block because it is loaded by its own
      // function.
      if (key == "Type-DialCode")
        row.Filled(Fill::BlockAndOwn, "Type-1");
      else if (key != "Type-AllMistake")
        row.Filled(Fill::Block, "Type-1");
      g.rows.push_back(std::move(row));
    }
    return g;
  }();
  return group;
}

// Type-AllMistake is left off this key list; Load_Calling_Show_All_Mistake has to be called as
// well to read it.
void Load_Calling_Show(CallingShowFlags& flags) {
  Load_Settings_Group(Calling_Show_Group(), flags, Configuration_Ini(),
                      {"Type-1", "Type-2", "Type-3", "Type-4", "Type-5", "Type-6", "Type-7", "Type-8", "Type-Mistake",
                       "Type-DialCode"});
}

void Load_Calling_Show_All_Mistake(CallingShowFlags& flags) {
  Load_Settings_Group(Calling_Show_Group(), flags, Configuration_Ini(), {"Type-AllMistake"});
}

void Save_Calling_Show(const CallingShowFlags& flags) { Save_Settings_Group(Calling_Show_Group(), flags); }

}  // namespace ovira
