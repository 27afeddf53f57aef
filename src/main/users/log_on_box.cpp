/*
 * Turns the text typed into the log-on box into changes of the shared program state and an outcome
 * for the window. Log_On_Ok clears what the previous word left, then takes one of three branches:
 * maintenance word, level user or administrator. Maintenance words go through
 * Parse_Maintenance_Word to Run_Maintenance_Word, which switches settings, calls hooks or deletes
 * directory rows. Results travel two ways: a notice is returned to the box, while the word and any
 * deletion failure stay in ctx.log_on for the main window. The administrator branch sets
 * str_Admin_Log_On to "YES", which opens the maintenance branch for the next call.
 */
#include "main/users/log_on_box.h"

#include <cstdlib>
#include <set>

#include "main/store/directory_deletions.h"
#include "platform/diag_log.h"
#include "platform/system_info.h"
#include "shared/backup.h"
#include "shared/text.h"

namespace ovira {
namespace {

std::string True_False(bool b) { return b ? "True" : "False"; }

// Writes one [Systems] key of the system settings as its row says.
bool Save_System_Key(std::string_view key, std::string_view value) {
  // A key without a row in the settings group gives false and nothing is written.
  const auto* row = System_Settings_Group().Find("Systems", key);
  return row && Save_Setting(*row, value);
}

// Changes the caller's flag in place and returns the new text for saving. Only "1", with or
// without blanks around it, counts as on: " 1 " becomes "0", while "0" or an empty flag becomes
// "1".
std::string Switch_Flag(std::string& flag) {
  flag = Trim_Blanks(flag) == "1" ? "0" : "1";
  return flag;
}

// A deletion word's outcome goes on to the main window, which reads the
// table again and shows one message: the failure, or its confirmation.
void Deleted(LogOnContext& ctx, const DirectoryDeleteResult& r, std::string_view what) {
  // Full success writes nothing here: the failure text was cleared by Log_On_Ok, and its staying
  // empty is what marks the deletion as done. If only the files failed, the rows are gone all the
  // same, so the text gives their count, such as "3 trunk rows deleted, but ...".
  if (!r.ok)
    ctx.log_on.str_Maintenance_Failure = "Nothing was deleted: the directory could not be changed.";
  else if (!r.files_ok)
    ctx.log_on.str_Maintenance_Failure = std::to_string(r.numbers.size()) + " " + std::string(what) +
                                         " deleted, but some add codes or trunk settings could not be removed.";
}

constexpr std::string_view kDirectoryNotOpen = "Nothing was deleted: the directory is not open.";

// Without a directory connection the deletion is not tried and the reason is left as the failure
// text. Otherwise pick decides which rows go, and Deleted turns the result into text.
void Delete_Trunks(LogOnContext& ctx, const DirectoryRowFilter& pick) {
  if (!ctx.directory)
    ctx.log_on.str_Maintenance_Failure = kDirectoryNotOpen;
  else
    Deleted(ctx, Delete_Trunk_Rows(*ctx.directory, ctx.port_codes, pick), "trunk rows");
}

void Delete_Extensions(LogOnContext& ctx, const DirectoryRowFilter& pick) {
  if (!ctx.directory)
    ctx.log_on.str_Maintenance_Failure = kDirectoryNotOpen;
  else
    Deleted(ctx, Delete_Extension_Rows(*ctx.directory, pick), "extension rows");
}

// Splits at each comma into a set, so a repeated number counts once: "101,102,101" gives 101 and
// 102. Empty pieces would be kept, but Parse_Maintenance_Word has already refused them.
std::set<std::string> Number_List(const std::string& numbers) {
  std::set<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = numbers.find(',', start);
    out.insert(numbers.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// One line for each word that logs nobody on: which log-on was tried and by
// which system user (the line carries the time), never the word.
void Log_Refused_Word(std::string_view which) {
  Diag_Log(DiagEvent::Settings,
           "log-on refused: the word typed for a " + std::string(which) + " log-on matches no account (system user " +
               Get_User_Name() + ")");
}

}  // namespace

// Precondition: word.entry points to a row of the word table, as Parse_Maintenance_Word ensures.
// An empty return means no notice; a deletion reports through str_Maintenance_Failure instead.
std::string Run_Maintenance_Word(LogOnContext& ctx, const ParsedMaintenanceWord& word) {
  const MaintenanceRole role = word.entry->role;
  ctx.log_on.str_Maintenance_Word = std::string(word.entry->word);
  SystemSettings& sys = ctx.system;
  switch (role) {
    case MaintenanceRole::Backup:
      if (ctx.hooks.run_backup)
        ctx.hooks.run_backup();
      else
        Run_Backup(sys.backup);
      return {};
    // This switch and the next two change program state only; the later ones also write their new
    // value to the system settings.
    case MaintenanceRole::SwitchErrorRecords:
      ctx.bReload_Save_Error_Records = !ctx.bReload_Save_Error_Records;
      return "Now, Reload save Error records in File = " + True_False(ctx.bReload_Save_Error_Records);
    case MaintenanceRole::SwitchIPStatusList:
      ctx.bListShowIPStatus_Visible = !ctx.bListShowIPStatus_Visible;
      return {};
    case MaintenanceRole::SwitchSummaryAuto:
      ctx.log_on.bSummary_Auto = !ctx.log_on.bSummary_Auto;
      return "Now, Summary Auto in Action = " + True_False(ctx.log_on.bSummary_Auto) + "\nClick OK to continue ...";
    case MaintenanceRole::DeleteRootTrunks:
      Delete_Trunks(ctx, Is_Root_Trunk);
      return {};
    case MaintenanceRole::DeleteRootTrunksOfLength: {
      // The parser lets only digits through for this word. A typed 4 picks the root trunks whose
      // number is four characters long.
      const size_t length = std::strtoul(word.numbers.c_str(), nullptr, 10);
      Delete_Trunks(ctx, [length](const DirectoryRowKey& r) { return Is_Root_Trunk(r) && r.number.size() == length; });
      return {};
    }
    case MaintenanceRole::DeleteAllExtensions:
      Delete_Extensions(ctx, Is_Extension);
      return {};
    case MaintenanceRole::DeleteExtensionNumbers: {
      // Numbers are compared as text, so a typed 0101 does not pick extension 101. The filter
      // refers to this set, which must live until the deletion has returned.
      const std::set<std::string> numbers = Number_List(word.numbers);
      Delete_Extensions(ctx, [&](const DirectoryRowKey& r) { return Is_Extension(r) && numbers.contains(r.number); });
      return {};
    }
    case MaintenanceRole::OpenSpeedReload:
    case MaintenanceRole::OpenFreecall:
    case MaintenanceRole::OpenCutout:
    case MaintenanceRole::OpenAutoMapDept:
    case MaintenanceRole::OpenDialRate:
    case MaintenanceRole::ShowSizeButtons:
      if (ctx.hooks.open_role) ctx.hooks.open_role(role);
      return {};
    case MaintenanceRole::SwitchAutoShowProcess:
      sys.bAutoShowProcess_Action = !sys.bAutoShowProcess_Action;
      Save_System_Key("bAutoShowProcess_Action", sys.bAutoShowProcess_Action ? "1" : "0");
      return std::string("Now, Auto show process = ") + (sys.bAutoShowProcess_Action ? "1" : "0");
    case MaintenanceRole::SwitchCoverName:
      Save_System_Key("str_Delete_Cover_Name_For_Print", Switch_Flag(sys.str_Delete_Cover_Name_For_Print));
      return "Now, Delete cover name for print = " + sys.str_Delete_Cover_Name_For_Print;
    case MaintenanceRole::SwitchXlsOnly:
      Save_System_Key("str_Export_Data_To_XLS_Only", Switch_Flag(sys.str_Export_Data_To_XLS_Only));
      return "Now, Export data to XLS only = " + sys.str_Export_Data_To_XLS_Only;
    case MaintenanceRole::SwitchCsvOnly:
      Save_System_Key("str_Export_Data_To_CSV_Only", Switch_Flag(sys.str_Export_Data_To_CSV_Only));
      return "Now, Export data to CSV only = " + sys.str_Export_Data_To_CSV_Only;
    // The three sizes share one path: the role picks the settings key, the key's row checks the
    // typed number, and the role then picks the field to change.
    case MaintenanceRole::SetHeadSize:
    case MaintenanceRole::SetDateSize:
    case MaintenanceRole::SetNameSize: {
      const char* key = role == MaintenanceRole::SetHeadSize   ? "int_Head_Company_Size_Add"
                        : role == MaintenanceRole::SetDateSize ? "int_Date_Company_Size_Add"
                                                               : "int_Name_Company_Size_Add";
      const auto* row = System_Settings_Group().Find("Systems", key);
      const SettingEntryCheck check = Check_Setting_Entry(*row, word.numbers);
      if (!check.ok) {
        // A refused number changes no setting, so the word is withdrawn and the main window gets
        // nothing to act on; the box shows the refusal.
        ctx.log_on.str_Maintenance_Word.clear();
        return check.refusal;
      }
      const long value = std::strtol(check.value.c_str(), nullptr, 10);
      if (role == MaintenanceRole::SetHeadSize)
        sys.int_Head_Company_Size_Add = static_cast<int16_t>(value);
      else if (role == MaintenanceRole::SetDateSize)
        sys.int_Date_Company_Size_Add = static_cast<double>(value);
      else
        sys.int_Name_Company_Size_Add = static_cast<double>(value);
      // Memory and settings get the same number: a checked "012" is stored as "12".
      const std::string stored = std::to_string(value);  // without leading zeros
      Save_Setting(*row, stored);
      return "Now, " + std::string(key) + " = " + stored;
    }
  }
  // Each case above returns, so only a value outside the listed roles gets here.
  return {};
}

LogOnOutcome Log_On_Ok(LogOnContext& ctx, std::string_view typed) {
  LogOnOutcome out;
  // Only the word typed now is handed back: a log-on after an earlier word
  // must not carry that word out again.
  ctx.log_on.str_Maintenance_Word.clear();
  ctx.log_on.str_Maintenance_Failure.clear();
  // Tested before "@", so while the administrator is logged on a text such as "@abc" is read as a
  // maintenance word and logs nobody on. The box closes even when the text is no known word; then
  // there is no notice and no word is handed back.
  if (ctx.str_Admin_Log_On == "YES") {
    out.which = LogOnCase::MaintenanceWord;
    out.close = true;
    if (auto word = Parse_Maintenance_Word(typed)) {
      out.notice = Run_Maintenance_Word(ctx, *word);
      Diag_Log(DiagEvent::Settings, "maintenance word " + ctx.log_on.str_Maintenance_Word +
                                        (ctx.log_on.str_Maintenance_Failure.empty() ? " carried out" : " failed"));
    }
    return out;
  }
  if (typed.starts_with('@')) {
    out.which = LogOnCase::LevelUser;
    // Anything that does not read as a number above 0, an empty status included, keeps log-on by
    // levels off. The accounts are then not searched, and the attempt is logged as refused.
    const long level_switch = std::strtol(Trim_Blanks(ctx.user_levels.str_Level_Login_Action_Status).c_str(), nullptr, 10);
    if (level_switch > 0 &&
        Find_Log_On_User(ctx.user_levels.UserLevelTable, Trim_Blanks(typed.substr(1)), ctx.log_on)) {
      ctx.str_Admin_Log_On = "NO";
      out.close = out.logged_on = true;
      // The level is read from ctx.log_on only after the search has succeeded.
      Diag_Log(DiagEvent::Settings, "level " + ctx.log_on.str_Log_On_Level + " user logged on");
    } else {
      Log_Refused_Word("level user");
    }
    return out;
  }
  // Reached by any text that does not begin with "@", so a blank before the "@" also leads here.
  out.which = LogOnCase::Administrator;
  const int user = Find_User_Password(Trim_Blanks(typed), StoredHash::Renew);
  if (user > 0) {
    // The administrator takes level "0", outside the levels from 1 up that accounts use, with the
    // whole exchange as scope.
    ctx.log_on.str_Log_On_Level = "0";
    ctx.log_on.str_Log_On_User = "User" + std::to_string(user);
    ctx.log_on.str_Log_On_Scope = std::string(kWholeExchangeScope);
    ctx.str_Admin_Log_On = "YES";
    out.close = out.logged_on = out.show_size_buttons = true;
    Diag_Log(DiagEvent::Settings, "administrator logged on as User" + std::to_string(user));
  } else {
    Log_Refused_Word("administrator");
  }
  return out;
}

// Both texts may still hold what an earlier word left, and the main window would take it for the
// result of this box.
void Log_On_Cancel(LogOnContext& ctx) {
  ctx.log_on.str_Maintenance_Word.clear();
  ctx.log_on.str_Maintenance_Failure.clear();
}

}  // namespace ovira
