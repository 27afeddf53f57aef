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
namespace {

constexpr const char* kSpeed = "SpeedReload";

std::string Clamp_Reload_Speed(const std::string& stored) {
  const double n = Val_Number(stored);
  if (n < kReloadSpeedMin) return std::to_string(kReloadSpeedMin);
  if (n > kReloadSpeedMax) return std::to_string(kReloadSpeedMax);
  return stored;
}

}  // namespace

void Load_Speed_Reload(ReloadSettings& r) {
  const auto file = Configuration_Ini();
  const IniKeyDefault speed_group[] = {{kSpeed, "Speed", "500"},
                                       {kSpeed, "Max_Papx_View", "300"},
                                       {kSpeed, "ReloadShow", "1"},
                                       {kSpeed, "IncomingGroupShow", "1"}};
  const auto s = Load_Ini_Group(file, speed_group);
  r.str_Reload_Speed = Clamp_Reload_Speed(s[0]);
  r.Max_Papx_View = static_cast<int16_t>(std::clamp<long long>(Val_Whole(s[1]), -32768, 32767));
  r.ReloadShow = s[2];
  r.IncomingGroupShow = s[3];
  r.Max_ReloadShow_Display = Load_Ini_Key(file, kSpeed, "Max_ReloadShow_Display", "300000");
  const IniKeyDefault tieline_group[] = {{kSpeed, "Status_Do_Tieline_CodeAddCall", "0"},
                                         {kSpeed, "Status_Do_Show_Mobile_Only", "0"}};
  const auto t = Load_Ini_Group(file, tieline_group);
  r.Status_Do_Tieline_CodeAddCall = t[0];
  r.Status_Do_Show_Mobile_Only = t[1];
  r.Status_Do_TielineGroupShow = Load_Ini_Key(file, kSpeed, "Status_Do_TielineGroupShow", "1");
  r.str_SignAddCodeDial = Load_Ini_Key(file, kSpeed, "str_SignAddCodeDial", "+");
  r.Status_Do_LogTxtNewReload = Load_Ini_Key(file, kSpeed, "Status_Do_LogTxtNewReload", "0");
}

void Load_Norther_Dial_Call(std::string& str_Norther_Dial_Call) {
  str_Norther_Dial_Call = Load_Ini_Key(Configuration_Ini(), "Norther", "DialCall", "3");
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

namespace {

// True when the content has a line that is not blank once a byte-order mark
// is passed over: the file's first line proper.
bool Has_First_Line(std::string_view content) {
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
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace

CalculationProbe Load_Calculation_File(const CalculationFileAccess& access, const Clock& clock) {
  CalculationProbe probe;
  if (!access.Read_Calculation_File || !access.Write_Default_Calculation_File) return probe;
  const auto file = App_File("Setting/Calculation.ini");
  std::error_code ec;
  const bool present = std::filesystem::exists(file, ec);
  bool keep_operator_file = false;
  if (present) {
    const auto content = Read_File(file);
    if (!content) {
      keep_operator_file = true;
    } else if (Has_First_Line(*content)) {
      try {
        access.Read_Calculation_File();
        return probe;
      } catch (const std::exception&) {
        keep_operator_file = true;
      }
    } else {
      Diag_Log(DiagEvent::Settings, "Calculation.ini holds no line; the default file is written");
    }
  }
  if (keep_operator_file) {
    const std::filesystem::path kept = file.parent_path() / ("Calculation.ini.bad-" + Stamp(clock));
    std::filesystem::rename(file, kept, ec);
    if (ec) {
      Diag_Log(DiagEvent::Settings, "Calculation.ini could not be read nor kept aside: " + ec.message());
      probe.message = "Calculation.ini could not be read and was replaced by the default settings.";
    } else {
      probe.kept_as = kept.filename().string();
      Diag_Log(DiagEvent::Settings, "Calculation.ini could not be read; kept as " + probe.kept_as);
      probe.message = "Calculation.ini could not be read. It was kept as " + probe.kept_as +
                      " and the default settings are in use.";
    }
  }
  probe.default_written = access.Write_Default_Calculation_File();
  // An error in this second pass is the caller's to handle.
  access.Read_Calculation_File();
  return probe;
}

}  // namespace ovira
