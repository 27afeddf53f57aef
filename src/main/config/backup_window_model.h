#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "shared/backup.h"

namespace ovira {

// The backup settings window without widgets: where the copy goes (a folder
// of this machine or a network share), the share's user and password. The
// password is never shown: the box shows a fixed mask while a password is
// stored, and saving an untouched box keeps the stored (sealed) value.
class BackupWindowModel {
 public:
  explicit BackupWindowModel(BackupSettings& settings);

  bool this_pc = false;
  std::string path, drive, share, user;
  bool password_stored = false;              // a password is stored (the box shows the mask)
  std::optional<std::string> new_password;  // what was typed; nothing keeps the stored one
  bool password_unreadable = false;         // stored, but it cannot be opened: to be typed again

  // The drive letter box: upper case, only the first character of the
  // trimmed text.
  static std::string Drive_Letter(std::string_view typed);

  // Into memory and into the keys (the password sealed). The window has no
  // cancel: every closing saves.
  void Save();
  // Saves, then runs a backup at once. Answers the text to show the user.
  std::string Test_Backup(const BackupTools& tools = {});

 private:
  BackupSettings& settings_;
};

}  // namespace ovira
