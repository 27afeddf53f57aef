/*
 * Holds an editable copy of the backup settings and, on save, puts the cleaned texts back into the
 * shared settings object and then into the configuration file. The password takes a path of its
 * own: the fields only tell whether one is stored or unreadable, and a typed one is sealed before
 * it reaches memory or file. A test run saves first, so it works from the stored settings and not
 * from the raw fields.
 */
#include "main/config/backup_window_model.h"

#include <cctype>
#include <vector>

#include "platform/diag_log.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "shared/text.h"

namespace ovira {

BackupWindowModel::BackupWindowModel(BackupSettings& settings) : settings_(settings) {
  this_pc = Val_Number(settings.str_Backup_ThisPC_Status) > 0;
  path = settings.str_Backup_ThisPC_Path;
  drive = settings.str_Backup_Map_Drive;
  share = settings.str_Backup_Server_Share;
  user = settings.str_Backup_Server_User;
  // A sealed password that no longer opens (the installation key was lost
  // or replaced, as after a restore) shows as none, so that it is typed again.
  const std::string& stored = settings.str_Backup_Server_Password;
  password_unreadable = !stored.empty() && !Open_Stored_Secret(stored).ok;
  // At most one of the two flags is set; both stay false when no password is stored.
  password_stored = !stored.empty() && !password_unreadable;
}

std::string BackupWindowModel::Drive_Letter(std::string_view typed) {
  std::string t = Trim_Blanks(typed);
  if (t.size() > 1) t.resize(1);
  // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte can be.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

void BackupWindowModel::Save() {
  BackupSettings& b = settings_;
  b.str_Backup_ThisPC_Status = this_pc ? "1" : "0";
  b.str_Backup_ThisPC_Path = Trim_Blanks(path);
  b.str_Backup_Map_Drive = Drive_Letter(drive);
  b.str_Backup_Server_Share = Trim_Blanks(share);
  b.str_Backup_Server_User = Trim_Blanks(user);
  if (new_password) {
    // Held sealed in memory as on load; an empty box clears the password.
    if (new_password->empty()) {
      b.str_Backup_Server_Password.clear();
    } else if (auto sealed = Seal_Secret(*new_password)) {
      b.str_Backup_Server_Password = *sealed;
    } else {
      Diag_Log(DiagEvent::Backup, "the share password could not be sealed; the stored one stays");
    }
    // The plain text is dropped once handled, so a later save without new typing leaves the
    // password alone.
    new_password.reset();
    password_stored = !b.str_Backup_Server_Password.empty();
    password_unreadable = false;
  }
  const auto& group = System_Settings_Group();
  std::vector<const SettingKey*> rows;
  std::vector<std::string> texts;
  // Keys and texts are paired by position: this list and the one below must keep the same order.
  for (const char* key : {"str_Backup_ThisPC_Status", "str_Backup_ThisPC_Path", "str_Backup_Map_Drive",
                          "str_Backup_Server_Share", "str_Backup_Server_User", "str_Backup_Server_Password"}) {
    rows.push_back(group.Find("Systems", key));
  }
  texts = {b.str_Backup_ThisPC_Status, b.str_Backup_ThisPC_Path, b.str_Backup_Map_Drive,
           b.str_Backup_Server_Share,  b.str_Backup_Server_User, b.str_Backup_Server_Password};
  if (!Save_Setting_Texts(Configuration_Ini(), rows, texts))
    Diag_Log(DiagEvent::Backup, "the backup settings could not be written");
}

std::string BackupWindowModel::Test_Backup(const BackupTools& tools) {
  Save();
  // Asked for by hand: runs whether or not the evening backup is switched on.
  BackupSettings run = settings_;
  // Set on a copy, so a test does not turn on the switch held in settings_.
  run.str_Backup_Ovira_Status = "1";
  const BackupRun result = Run_Backup(run, tools);
  // Only the password is taken back from the copy; the forced status is dropped with it.
  settings_.str_Backup_Server_Password = run.str_Backup_Server_Password;  // resealed on use
  switch (result.result) {
    case BackupResult::Started:
      return "The backup has started.";
    case BackupResult::TargetMissing:
      return "Please check : Path of Backup file  ....  !!!";
    case BackupResult::Refused:
      return "The backup was refused: the folder, share or user holds a quote, \";\" or a control character, "
             "or the password cannot be used.";
    case BackupResult::Failed:
      return "The backup could not be started.";
    case BackupResult::Off:
      break;
  }
  return "The backup is switched off.";
}

}  // namespace ovira
