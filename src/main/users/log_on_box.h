#pragma once
// What the log-on box does with the text typed into it, without the
// window: a maintenance word while the administrator is logged on, "@" and a
// level word while log-on by levels is in force, otherwise the
// administrator's password. The window shows the notice, empties its line
// or closes as the outcome says.
#include <functional>
#include <string>
#include <string_view>

#include "main/users/maintenance_words.h"
#include "shared/port_code_maps.h"
#include "shared/system_settings.h"
#include "shared/user_levels.h"

namespace SQLite {
class Database;
}

namespace ovira {

// The roles carried out by windows and timers outside this box: each is
// registered by the unit that owns the window or control. An empty hook does
// nothing (the word is still handed back). run_backup replaces the backup
// run (tests); when empty the backup of the system settings runs.
struct MaintenanceHooks {
  std::function<void(MaintenanceRole role)> open_role;
  std::function<void()> run_backup;
};

// The parts of the program state the box reads and writes.
struct LogOnContext {
  UserLevelSettings& user_levels;
  LogOnState& log_on;
  std::string& str_Admin_Log_On;          // "YES" while the administrator is logged on
  bool& bReload_Save_Error_Records;
  bool& bListShowIPStatus_Visible;
  SystemSettings& system;
  PortCodeMaps& port_codes;
  SQLite::Database* directory = nullptr;  // the directory connection; deletion words fail without it
  MaintenanceHooks hooks;
};

enum class LogOnCase { MaintenanceWord, LevelUser, Administrator };

struct LogOnOutcome {
  LogOnCase which = LogOnCase::Administrator;
  bool close = false;       // false: the line is emptied and the box stays open
  bool logged_on = false;   // a user or the administrator logged on (the dialog's result is set)
  bool show_size_buttons = false;
  std::string notice;       // a confirmation to show before the box closes
};

// OK pressed with the typed text.
LogOnOutcome Log_On_Ok(LogOnContext& ctx, std::string_view typed);

// Cancel: nothing logged on and no maintenance word handed back.
void Log_On_Cancel(LogOnContext& ctx);

// Carries out one maintenance word (already parsed) and leaves the word,
// without its numbers, in str_Maintenance_Word. The notice, if any.
std::string Run_Maintenance_Word(LogOnContext& ctx, const ParsedMaintenanceWord& word);

}  // namespace ovira
