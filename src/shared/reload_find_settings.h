#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "shared/settings_table.h"

namespace ovira {

// [SpeedReload]: the reload of archived records, the size of the live list
// and how some destinations and dial codes are shown.
struct ReloadSettings {
  std::string str_Reload_Speed = "100";  // raw lines per reload step, 20..1500 once loaded
  int16_t Max_Papx_View = 300;           // call rows of the live list
  std::string ReloadShow;
  std::string IncomingGroupShow;
  std::string Max_ReloadShow_Display;
  std::string Status_Do_Tieline_CodeAddCall;
  std::string Status_Do_Show_Mobile_Only;
  std::string Status_Do_TielineGroupShow;
  std::string str_SignAddCodeDial;
  std::string Status_Do_LogTxtNewReload;
};

inline constexpr long kReloadSpeedMin = 20;
inline constexpr long kReloadSpeedMax = 1500;

// [SpeedReload]: Speed, Max_Papx_View, ReloadShow and IncomingGroupShow one
// block behind Speed, the two tie-line switches one block behind the first,
// the other keys each on its own.
const SettingsGroup<ReloadSettings>& Reload_Settings_Group();
// [Norther] DialCall, into the text itself.
const SettingsGroup<std::string>& Norther_Dial_Call_Group();

// Fills missing keys group by group and loads them. A Speed outside 20..1500
// (a hand edit; 0 or less would stall the reload) is held at the nearer
// limit in memory, and the file keeps what it holds.
void Load_Speed_Reload(ReloadSettings& reload);

// [Norther] DialCall: leading characters the NORTHER parsers drop from the
// dialled number; "3" when empty.
void Load_Norther_Dial_Call(std::string& str_Norther_Dial_Call);

// The live list's and the reports' find filter.
struct FindCriteria {
  std::string str_Find_Pattern_1, str_Find_Pattern_2, str_Find_Pattern_3, str_Find_Pattern_4;
  std::string str_Find_Pattern_5, str_Find_Pattern_6, str_Find_Pattern_7, str_Find_Pattern_8;
  std::string str_Find_In_DialNumber;
  std::string str_Find_In_Extension;
  std::string str_Find_In_Trunk;
  std::string str_Find_In_DestinationGroup;
};
// Empty patterns and every search-in switch "0".
void Clear_Find_Criteria(FindCriteria& find);

// A pattern as the find window stores it: outer blanks go; when the dialled
// number is searched, inner blanks go too and letters become upper case;
// then every "-", "/", "\", "X" and "?" becomes the wild mark "+". A lower-case
// "x" stays "x" unless the upper-casing reached it.
std::string Normalise_Find_Pattern(std::string_view typed, bool in_dial_number);

// The find label's caption: "Find" while at least one search-in switch reads
// 1 and at least one pattern is not empty (the filter is then in force),
// otherwise empty.
std::string Find_Label_Caption(const FindCriteria& find);

// The calculation file's own writer and reader. Read_Calculation_File throws
// when the file cannot be read completely.
struct CalculationFileAccess {
  std::function<bool()> Write_Default_Calculation_File;
  std::function<void()> Read_Calculation_File;
};

struct CalculationProbe {
  bool default_written = false;
  // Where an unreadable operator's file was kept, empty when none was.
  std::string kept_as;
  // Text for the start-up to show, empty when there is nothing to tell.
  std::string message;
};

// Makes sure <app>/Setting/Calculation.ini exists and reads it. A missing
// file, or one with nothing but blank lines, gets the default content. A
// file the reader refuses is kept as "Calculation.ini.bad-yyyymmdd-hhmmss"
// beside it, logged and reported, before the default is written. An
// error while reading the default file passes to the caller.
CalculationProbe Load_Calculation_File(const CalculationFileAccess& access, const Clock& clock);

}  // namespace ovira
