/*
 * Finds the installation folder and builds paths inside it. App_File is the common way in, and
 * AppFolderPaths keeps its results until OVIRA_HOME changes.
 */
#include "platform/app_path.h"

#include <cstdlib>
#include <system_error>

namespace ovira {

std::filesystem::path Executable_Folder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc link the current working folder stands in.
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
}

std::filesystem::path App_Path() {
  const char* home = std::getenv("OVIRA_HOME");
  if (home && *home) return std::filesystem::path(home);
  return Executable_Folder();
}

std::string Slash_Path(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::filesystem::path App_File(std::string_view relative) {
  std::string rel = Slash_Path(relative);
  // Leading slashes must go, because joining an absolute path with "/" would discard the
  // installation folder.
  size_t start = rel.find_first_not_of('/');
  if (start == std::string::npos) return App_Path();
  return App_Path() / rel.substr(start);
}

const std::string& AppFolderPaths::Of(std::string_view name) {
  constexpr std::size_t kKeptNames = 16;
  const char* home = std::getenv("OVIRA_HOME");
  const std::string_view home_now = home ? home : "";
  if (home_now != home_) {
    paths_.clear();
    home_.assign(home_now);
  }
  for (const auto& [kept, path] : paths_)
    if (kept == name) return path;
  // A full list is emptied as a whole, which, like the growth of the vector, ends references given
  // out earlier.
  if (paths_.size() >= kKeptNames) paths_.clear();
  std::string relative = folder_;
  relative += '/';
  relative += name;
  paths_.emplace_back(std::string(name), App_File(relative).string());
  return paths_.back().second;
}

}  // namespace ovira
