/*
 * Copies the program's folders to a local folder with cp or to a network share with smbclient, and
 * returns while the copies still run. Run_Backup picks the way from the stored status values. The
 * local way makes the target folders and then starts cp for batches of files; the network way
 * writes a command file that a single smbclient reads as its standard input. Both collect process
 * ids in the BackupRun they return, and a result of Started says only that the processes began,
 * not that the files arrived.
 */
#include "shared/backup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <unistd.h>

#include <algorithm>

#include "platform/app_path.h"
#include "platform/diag_log.h"
#include "platform/file_io.h"
#include "shared/secrets.h"
#include "shared/settings_file.h"
#include "shared/system_settings.h"
#include "shared/text.h"

namespace ovira {

namespace {

namespace fs = std::filesystem;

// Files handed to one copy process at most, to stay far below the
// argument-size limit however full a folder is.
constexpr size_t kFilesPerCopy = 500;

// The cast matters where char is signed: bytes of UTF-8 letters would be negative there and count
// as below 0x20.
bool Has_Control(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Regular files directly inside a folder, in name order.
std::vector<fs::path> Files_In(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that is missing or cannot be opened gives an empty list rather than an exception.
  // Subfolders are not entered.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code fe;
    if (e.is_regular_file(fe)) files.push_back(e.path());
  }
  // A directory is read in no fixed order; sorting makes the batches and the command file the same
  // for the same files.
  std::sort(files.begin(), files.end());
  return files;
}

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// The child is detached, so it lives on after the caller's local QProcess is destroyed. On failure
// the result is set here and the caller only has to return run, whose list still holds the copies
// started earlier.
bool Start_Child(QProcess& p, BackupRun& run) {
  qint64 pid = 0;
  if (!p.startDetached(&pid)) {
    Diag_Log(DiagEvent::Backup, "cannot start " + p.program().toStdString() + ": " + p.errorString().toStdString());
    run.result = BackupResult::Failed;
    return false;
  }
  run.children.push_back(pid);
  return true;
}

// Regular files of a folder that a backup takes: everything but the
// installation key (and keys put aside) and the first-run passwords, which
// stay on this machine so that a backup opens no sealed password and gives
// no password in the clear.
std::vector<fs::path> Backup_Files_In(const fs::path& folder, std::string_view name) {
  // The name argument, not the path, switches the filter on, so a caller must pass the
  // kBackupFolders entry that belongs to the folder.
  std::vector<fs::path> files = Files_In(folder);
  if (name == "Setting")
    std::erase_if(files, [](const fs::path& f) {
      const std::string n = f.filename().string();
      return n.starts_with("Secret.key") || n == "Defaults.ini";
    });
  return files;
}

// Starts cp for the files of one folder into one target folder. The
// settings keep their modes (0600), where the target can hold them.
bool Copy_Files(const std::vector<fs::path>& files, const fs::path& target, const BackupTools& tools,
                BackupRun& run, bool keep_mode = false) {
  // 1200 files start three processes with 500, 500 and 200 files. An empty list starts none and
  // still counts as success.
  for (size_t at = 0; at < files.size(); at += kFilesPerCopy) {
    // Naming the target with -t lets the files come last, and "--" keeps a file name from being
    // read as an option.
    QStringList args{"-f", keep_mode ? "--preserve=mode,timestamps" : "--preserve=timestamps", "-t", Q(target), "--"};
    for (size_t i = at; i < std::min(files.size(), at + kFilesPerCopy); ++i) args << Q(files[i]);
    QProcess p;
    p.setProgram(QString::fromStdString(tools.copy));
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!Start_Child(p, run)) return false;
  }
  return true;
}

// The log entry says which text was refused but does not repeat the text itself.
BackupRun Refuse(std::string_view what) {
  Diag_Log(DiagEvent::Backup, "refused: the " + std::string(what) + " holds a quote, \";\" or a control character");
  return {BackupResult::Refused, {}};
}

// A backslash separates folders in the remote path, so a file called "a\b" would be addressed as b
// inside a folder a.
bool Name_Fits_Command(std::string_view name) {
  return Backup_Text_Allowed(name) && name.find('\\') == std::string_view::npos;
}

}  // namespace

// In the command file a quote would end a quoted name and a line break would end the command, so
// what follows would be read as something else. Empty text passes.
bool Backup_Text_Allowed(std::string_view text) {
  return text.find_first_of("\"';") == std::string_view::npos && !Has_Control(text);
}

// "\\srv\data\a\b" splits into srv, data, a and b, giving service "//srv/data" and folder "a/b".
// Empty parts are dropped, so doubled or trailing separators do no harm; a server without a share
// gives nullopt.
std::optional<ShareTarget> Share_Target(std::string_view unc) {
  std::string s = Slash_Path(Trim_Blanks(unc));
  if (s.rfind("//", 0) != 0) return std::nullopt;
  std::vector<std::string> parts;
  for (auto& p : Split_Text(s.substr(2), "/"))
    if (!p.empty()) parts.push_back(p);
  if (parts.size() < 2) return std::nullopt;
  ShareTarget t{"//" + parts[0] + "/" + parts[1], {}};
  for (size_t i = 2; i < parts.size(); ++i) t.folder += (i > 2 ? "/" : "") + parts[i];
  return t;
}

// Only the file names are checked here. The path of app goes into the put lines as it is, so the
// caller must have passed it through Backup_Text_Allowed first.
ShareCommands Backup_Share_Commands(const fs::path& app) {
  ShareCommands out;
  std::string& t = out.text;
  // The folders come before the files because put does not create the folder it writes into.
  t += "mkdir \"Ovira\"\n";
  for (auto f : kBackupFolders) t += "mkdir \"Ovira\\" + std::string(f) + "\"\n";
  auto put = [&](const fs::path& file, const std::string& remote_folder) {
    const std::string name = file.filename().string();
    if (!Name_Fits_Command(name)) {
      // One unusable name does not stop the backup; the file is left out and the caller logs it.
      out.skipped.push_back(file);
      return;
    }
    // A line reads: put "/srv/app/Data/a.txt" "Ovira\Data\a.txt", with slashes on the local side
    // and backslashes on the remote side.
    t += "put \"" + file.string() + "\" \"" + remote_folder + "\\" + name + "\"\n";
  };
  for (auto f : kBackupFolders)
    for (const auto& file : Backup_Files_In(app / f, f)) put(file, "Ovira\\" + std::string(f));
  for (const auto& file : Files_In(app)) put(file, "Ovira");
  t += "exit\n";
  return out;
}

// Expects a path that Run_Backup has already checked: create_directories below would otherwise
// make a missing backup folder instead of reporting it.
BackupRun Write_Run_Backup_Local(const BackupSettings& settings, const BackupTools& tools) {
  BackupRun run;
  const fs::path app = App_Path();
  const fs::path target = fs::path(Slash_Path(Trim_Blanks(settings.str_Backup_ThisPC_Path))) / "Ovira";
  std::error_code ec;
  fs::create_directories(target, ec);
  // Errors are not looked at here, and an existing folder is none. The loop below is the real
  // test, and it runs before any copy starts, so a missing folder leaves no half-started backup.
  for (auto f : kBackupFolders) fs::create_directory(target / f, ec);
  for (auto f : kBackupFolders) {
    if (!fs::is_directory(target / f, ec)) {
      Diag_Log(DiagEvent::Backup, "cannot make " + (target / f).string());
      run.result = BackupResult::Failed;
      return run;
    }
  }
  // The copy of the settings is for this program's user alone, as the
  // settings are; a target that cannot hold modes keeps its own.
  fs::permissions(target / "Setting", fs::perms::owner_all, fs::perm_options::replace, ec);
  // Runs after the modes are set, so the settings folder is closed to others before the first file
  // arrives. A failed start has already put Failed into run.
  for (auto f : kBackupFolders)
    if (!Copy_Files(Backup_Files_In(app / f, f), target / f, tools, run, f == "Setting")) return run;
  if (!Copy_Files(Files_In(app), target, tools, run)) return run;
  run.result = BackupResult::Started;
  return run;
}

// The result starts as Refused, so each check only logs and returns. All checks come before the
// command file is written or a process is started.
BackupRun Write_Run_Backup_Network(BackupSettings& settings, const BackupTools& tools) {
  BackupRun run{BackupResult::Refused, {}};
  const fs::path app = App_Path();
  if (!Backup_Text_Allowed(settings.str_Backup_Server_Share)) return Refuse("share");
  if (!Backup_Text_Allowed(settings.str_Backup_Server_User)) return Refuse("share user");
  if (!Backup_Text_Allowed(app.string())) return Refuse("program folder");
  const std::string user = Trim_Blanks(settings.str_Backup_Server_User);
  if (user.find('%') != std::string::npos) {
    // smbclient would read the rest as a password on its command line
    Diag_Log(DiagEvent::Backup, "refused: the share user holds \"%\"");
    return run;
  }
  const auto share = Share_Target(settings.str_Backup_Server_Share);
  if (!share) {
    Diag_Log(DiagEvent::Backup, "refused: the share is not of the form \\\\server\\share");
    return run;
  }
  StoredSecret secret = Open_Stored_Secret(settings.str_Backup_Server_Password);
  if (!secret.ok) {
    Diag_Log(DiagEvent::Backup, "refused: the stored share password cannot be opened");
    return run;
  }
  // A password in an older stored form is sealed again on use. The value in memory changes only if
  // the file was saved, so the two agree; if sealing or saving fails, the backup goes on with the
  // opened password.
  if (secret.reseal) {
    if (auto sealed = Seal_Secret(secret.clear)) {
      if (Save_Setting(*System_Settings_Group().Find("Systems", "str_Backup_Server_Password"), *sealed))
        settings.str_Backup_Server_Password = *sealed;
    }
  }

  ShareCommands commands = Backup_Share_Commands(app);
  for (const auto& f : commands.skipped)
    Diag_Log(DiagEvent::Backup, "left out " + f.string() + " (its name cannot be sent)");
  // The file is left in place on return, because the detached smbclient may not have read it yet.
  const fs::path command_file = app / "Temp" / "Backup-Share.txt";
  std::error_code ec;
  fs::create_directories(command_file.parent_path(), ec);
  if (!Replace_File(command_file, commands.text)) {
    Diag_Log(DiagEvent::Backup, "cannot write " + command_file.string());
    run.result = BackupResult::Failed;
    return run;
  }

  QStringList args{QString::fromStdString(share->service)};
  if (!user.empty()) args << "-U" << QString::fromStdString(user);
  // The folder becomes the starting directory, so the "Ovira\..." names in the command file are
  // taken relative to it.
  if (!share->folder.empty()) args << "-D" << QString::fromStdString(share->folder);
  // Setting an environment replaces the inherited one, so the copy starts from the program's own
  // to keep PATH and the rest.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // smbclient takes the password from PASSWD instead of asking for it; as an argument it would
  // show in the process list.
  env.insert("PASSWD", QString::fromStdString(secret.clear));
  QProcess p;
  p.setProgram(QString::fromStdString(tools.share_client));
  p.setArguments(args);
  p.setProcessEnvironment(env);
  p.setStandardInputFile(Q(command_file));
  if (!Start_Child(p, run)) return run;
  run.result = BackupResult::Started;
  return run;
}

BackupRun Run_Backup(BackupSettings& settings, const BackupTools& tools) {
  // A status of 0 returns the default BackupRun, which is Off with no children. After that a
  // ThisPC status above 0 selects the local folder, and 0 or a negative number selects the share.
  if (Val_Number(settings.str_Backup_Ovira_Status) == 0) return {};
  if (Val_Number(settings.str_Backup_ThisPC_Status) > 0) {
    const std::string path = Slash_Path(Trim_Blanks(settings.str_Backup_ThisPC_Path));
    if (!Backup_Text_Allowed(path)) return Refuse("backup folder");
    // The folder must exist and be enterable; a relative text (a drive
    // letter of an older installation) names no folder here.
    std::error_code ec;
    const fs::path target(path);
    // Making "Ovira" inside the folder needs both write and search permission, hence the two
    // access bits.
    if (!target.is_absolute() || !fs::is_directory(target, ec) || ::access(target.c_str(), X_OK | W_OK) != 0)
      return {BackupResult::TargetMissing, {}};
    return Write_Run_Backup_Local(settings, tools);
  }
  return Write_Run_Backup_Network(settings, tools);
}

}  // namespace ovira
