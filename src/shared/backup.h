#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {

// The backup values of [Systems], as loaded.
struct BackupSettings {
  std::string str_Backup_Ovira_Status;     // number; 0: no backup at all
  std::string str_Backup_ThisPC_Status;    // number above 0: a folder of this machine, else the share
  std::string str_Backup_ThisPC_Path;      // the local target folder; must exist
  std::string str_Backup_Map_Drive;        // drive letter of the older batch; not used here
  std::string str_Backup_Server_Share;     // "\\server\share[\folder]"
  std::string str_Backup_Server_User;
  std::string str_Backup_Server_Password;  // as stored: sealed, or an older form that is sealed on use
};

// The folders copied, in order, before the files directly inside <app>.
inline constexpr std::array<std::string_view, 7> kBackupFolders = {"Data", "Export", "Rate",   "Record",
                                                                   "Setting", "Temp", "zManual"};

// The programs that copy; tests put stand-ins here.
struct BackupTools {
  std::string copy = "cp";
  std::string share_client = "smbclient";
};

enum class BackupResult {
  Off,            // backup switched off
  TargetMissing,  // the local folder is missing or cannot be entered
  Refused,        // a folder, share or user text that cannot be passed on safely, or no usable password
  Failed,         // a copy could not be started
  Started,
};

struct BackupRun {
  BackupResult result = BackupResult::Off;
  std::vector<int64_t> children;  // process ids of the started copies
};

// The evening backup. The copy runs in child processes started with an
// argument vector (no script, no shell); the program does not wait for them.
// A folder of this machine gets <target>/Ovira/<folder>/ with the files
// directly inside each data folder, and <target>/Ovira/ the files directly
// inside <app>; a network share gets the same through smbclient, its password
// only in the child's environment. The installation key (Setting/Secret.key)
// and the first-run passwords (Setting/Defaults.ini) are never copied: a
// restored backup opens no sealed password, which must then be typed again.
// Nothing is reported to the user.
BackupRun Run_Backup(BackupSettings& settings, const BackupTools& tools = {});
BackupRun Write_Run_Backup_Local(const BackupSettings& settings, const BackupTools& tools = {});
BackupRun Write_Run_Backup_Network(BackupSettings& settings, const BackupTools& tools = {});

// A folder, share or user text may be passed to a copy: no quotes, ";" or
// control characters.
bool Backup_Text_Allowed(std::string_view text);

// "\\server\share\folder" -> service "//server/share", folder "folder".
struct ShareTarget {
  std::string service;
  std::string folder;
};
std::optional<ShareTarget> Share_Target(std::string_view unc);

// The commands smbclient reads for a backup of the folder app (remote
// folders "Ovira\..."), and the files left out because their names cannot
// stand in a command.
struct ShareCommands {
  std::string text;
  std::vector<std::filesystem::path> skipped;
};
ShareCommands Backup_Share_Commands(const std::filesystem::path& app);

}  // namespace ovira
