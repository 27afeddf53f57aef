/*
 * Loads the reload settings through tables of rows, prepares find patterns and their caption, and
 * brings up the calculation file at start. The tables only describe keys, defaults and rules; the
 * shared settings code does the reading and filling. The calculation file is handled through two
 * callbacks, so this code decides when to read, set aside or write it without knowing its contents
 * beyond whether it has a line.
 */
#include "shared/reload_find_settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/settings_file.h"
#include "shared/text.h"

namespace ovira {
// The table is built on the first call and the same object is returned afterwards, so the
// reference stays valid for callers.
const SettingsGroup<ReloadSettings>& Reload_Settings_Group() {
  using R = ReloadSettings;
  static const SettingsGroup<R> group = [] {
    constexpr const char* kSpeed = "SpeedReload";
    SettingsGroup<R> g{"reload", {}};
    // Adds one row to the group. Rows given the same presence key form a block that is filled
    // together; a row without one keeps the fill behaviour that Row gives it.
    auto row = [&](std::string key, std::string default_value, SettingRule rule, SettingMember<R> member,
                   std::string presence = {}) {
      auto r = Row<R>(kSpeed, std::move(key), std::move(default_value), std::move(rule), std::move(member));
      if (!presence.empty()) r.Filled(Fill::Block, std::move(presence));
      g.rows.push_back(std::move(r));
    };
    // A Speed outside the range (a hand edit; 0 or less would stall the
    // reload) is held at the nearer limit in memory; the file keeps it.
    row("Speed", "500", Whole_Rule(kReloadSpeedMin, kReloadSpeedMax, OutOfRange::LimitInMemory),
        Bind(&R::str_Reload_Speed), "Speed");
    // The range binds what the configuration window takes; a hand-edited
    // value is used as stored, held to sixteen bits.
    row("Max_Papx_View", "300", Whole_Rule(100, 2000, OutOfRange::Keep), Bind(&R::Max_Papx_View), "Speed");
    row("ReloadShow", "1", Flag_Rule(), Bind(&R::ReloadShow), "Speed");
    row("IncomingGroupShow", "1", Flag_Rule(), Bind(&R::IncomingGroupShow), "Speed");
    row("Max_ReloadShow_Display", "300000", Whole_Rule(100000, 999999, OutOfRange::Keep),
        Bind(&R::Max_ReloadShow_Display));
    row("Status_Do_Tieline_CodeAddCall", "0", Flag_Rule(), Bind(&R::Status_Do_Tieline_CodeAddCall),
        "Status_Do_Tieline_CodeAddCall");
    // The presence key is the row above, not this row's own key, so the two switches are filled as
    // one block.
    row("Status_Do_Show_Mobile_Only", "0", Flag_Rule(), Bind(&R::Status_Do_Show_Mobile_Only),
        "Status_Do_Tieline_CodeAddCall");
    row("Status_Do_TielineGroupShow", "1", Flag_Rule(), Bind(&R::Status_Do_TielineGroupShow));
    row("str_SignAddCodeDial", "+", Text_Rule(), Bind(&R::str_SignAddCodeDial));
    row("Status_Do_LogTxtNewReload", "0", Flag_Rule(), Bind(&R::Status_Do_LogTxtNewReload));
    return g;
  }();
  return group;
}

// The bound object is the string itself rather than a struct, so the setter and getter just copy
// the whole text.
const SettingsGroup<std::string>& Norther_Dial_Call_Group() {
  static const SettingsGroup<std::string> group{
      "NORTHER dial call",
      {Row<std::string>("Norther", "DialCall", "3", Whole_Rule(0, 99, OutOfRange::Keep),
                        Bind<std::string>([](std::string& s, const std::string& t) { s = t; },
                                          [](const std::string& s) { return s; }))}};
  return group;
}

void Load_Speed_Reload(ReloadSettings& r) { Load_Settings_Group(Reload_Settings_Group(), r); }

void Load_Norther_Dial_Call(std::string& str_Norther_Dial_Call) {
  Load_Settings_Group(Norther_Dial_Call_Group(), str_Norther_Dial_Call);
}

void Clear_Find_Criteria(FindCriteria& find) {
  for (std::string* p : {&find.str_Find_Pattern_1, &find.str_Find_Pattern_2, &find.str_Find_Pattern_3,
                         &find.str_Find_Pattern_4, &find.str_Find_Pattern_5, &find.str_Find_Pattern_6,
                         &find.str_Find_Pattern_7, &find.str_Find_Pattern_8})
    p->clear();
  find.str_Find_In_DialNumber = "0";
  find.str_Find_In_Extension = "0";
  find.str_Find_In_Trunk = "0";
  find.str_Find_In_DestinationGroup = "0";
}

// The order matters when the dialled number is searched: upper-casing comes first, so a typed "x"
// becomes "X" and then "+". "02-5 5x" gives "02+55+" with in_dial_number, but "02+5 5x" without
// it.
std::string Normalise_Find_Pattern(std::string_view typed, bool in_dial_number) {
  std::string text = Trim_Blanks(typed);
  if (in_dial_number) text = Upper_Ascii(Remove_Every(text, " "));
  for (const char wild : {'-', '/', '\\', 'X', '?'}) std::replace(text.begin(), text.end(), wild, '+');
  return text;
}

// Switches are compared as numbers and patterns only for being non-empty. Cleared criteria have
// "0" in every switch and no pattern, so their caption is empty.
std::string Find_Label_Caption(const FindCriteria& find) {
  bool any_field = false;
  for (const std::string* flag : {&find.str_Find_In_DialNumber, &find.str_Find_In_Extension, &find.str_Find_In_Trunk,
                                  &find.str_Find_In_DestinationGroup})
    any_field = any_field || Val_Number(*flag) == 1;
  bool any_pattern = false;
  for (const std::string* p : {&find.str_Find_Pattern_1, &find.str_Find_Pattern_2, &find.str_Find_Pattern_3,
                               &find.str_Find_Pattern_4, &find.str_Find_Pattern_5, &find.str_Find_Pattern_6,
                               &find.str_Find_Pattern_7, &find.str_Find_Pattern_8})
    any_pattern = any_pattern || !p->empty();
  return any_field && any_pattern ? "Find" : "";
}

namespace {

// True when the content has a line that is not blank once a byte-order mark
// is passed over: the file's first line proper.
bool Has_First_Line(std::string_view content) {
  // Splitting at "\n" leaves a "\r" on lines with Windows endings. It is dropped before the blank
  // test, so a file of empty lines counts as having no line.
  for (const std::string& line : Split_Text(Skip_Bom(content), "\n")) {
    std::string l = line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!Trim_Blanks(l).empty()) return true;
  }
  return false;
}

std::string Stamp(const Clock& clock) {
  const LocalDateTime t = clock.Now();
  char buf[32];
  // Fixed-width fields make the names sort by time: 5 March 2024, 07:08:09 gives
  // "20240305-070809".
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace

// Tries the existing file first and returns at once when it reads. Otherwise a file that could not
// be read is moved aside, the default is written, and the reader runs on that. The returned probe
// tells which of these happened.
CalculationProbe Load_Calculation_File(const CalculationFileAccess& access, const Clock& clock) {
  CalculationProbe probe;
  // Both callbacks are needed; with either one unset nothing is read or written, and the probe
  // comes back with its initial values.
  if (!access.Read_Calculation_File || !access.Write_Default_Calculation_File) return probe;
  const auto file = App_File("Setting/Calculation.ini");
  std::error_code ec;
  const bool present = std::filesystem::exists(file, ec);
  bool keep_operator_file = false;
  if (present) {
    const auto content = Read_File(file);
    if (!content) {
      // A file that exists but gives no content may still hold the operator's settings, so it is
      // kept aside like one the reader refuses, not treated as blank.
      keep_operator_file = true;
    } else if (Has_First_Line(*content)) {
      try {
        access.Read_Calculation_File();
        // On this path the probe stays untouched: no default written, no kept name and no message.
        return probe;
      } catch (const std::exception&) {
        // Only exceptions derived from std::exception lead to the file being kept; any other type
        // leaves this function before the default is written.
        keep_operator_file = true;
      }
    } else {
      Diag_Log(DiagEvent::Settings, "Calculation.ini holds no line; the default file is written");
    }
  }
  if (keep_operator_file) {
    const std::filesystem::path kept = file.parent_path() / ("Calculation.ini.bad-" + Stamp(clock));
    // The rename has to come before the default is written, because both use the same path and the
    // operator's text would otherwise be replaced.
    std::filesystem::rename(file, kept, ec);
    if (ec) {
      Diag_Log(DiagEvent::Settings, "Calculation.ini could not be read nor kept aside: " + ec.message());
      // A failed rename does not stop the start-up. kept_as stays empty, and the message says the
      // file was replaced instead of naming a copy.
      probe.message = "Calculation.ini could not be read and was replaced by the default settings.";
    } else {
      probe.kept_as = kept.filename().string();
      Diag_Log(DiagEvent::Settings, "Calculation.ini could not be read; kept as " + probe.kept_as);
      probe.message = "Calculation.ini could not be read. It was kept as " + probe.kept_as +
                      " and the default settings are in use.";
    }
  }
  // The writer's answer is only recorded in the probe; the read below follows whether it was true
  // or false.
  probe.default_written = access.Write_Default_Calculation_File();
  // An error in this second pass is the caller's to handle.
  access.Read_Calculation_File();
  return probe;
}

}  // namespace ovira
