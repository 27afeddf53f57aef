#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira {

// The installation folder: OVIRA_HOME when set, else the folder of the
// running executable. Read afresh on every call so tests can point it at a
// temporary folder.
std::filesystem::path App_Path();

// Builds a path inside the installation folder from a relative name written
// either way ("\Setting\Configuration.ini" or "Setting/Configuration.ini").
std::filesystem::path App_File(std::string_view relative);

// The paths App_File gives for names inside one folder of the installation,
// kept for names asked for over and over (a month's raw archive, once for
// every call): a path is made again only when OVIRA_HOME or the name
// changes. A few names are kept at a time.
class AppFolderPaths {
 public:
  explicit AppFolderPaths(std::string folder) : folder_(std::move(folder)) {}
  // App_File(folder + "/" + name) as text; valid until the next call.
  const std::string& Of(std::string_view name);

 private:
  std::string folder_;
  std::string home_;  // OVIRA_HOME as it was when the kept paths were made
  std::vector<std::pair<std::string, std::string>> paths_;  // name, path
};

// Turns a stored Windows-style path ("\Record\x", "\\server\share") into one
// with "/" separators; drive-letter texts are left as they are.
std::string Slash_Path(std::string_view stored);

// The folder of the running executable.
std::filesystem::path Executable_Folder();

}  // namespace ovira
