#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::test {

// A fresh installation folder for one test: OVIRA_HOME points at it while the
// object lives, and it is removed afterwards.
class TempApp {
 public:
  TempApp();
  ~TempApp();
  TempApp(const TempApp&) = delete;
  TempApp& operator=(const TempApp&) = delete;

  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path operator/(const std::string& rel) const { return root_ / rel; }
  // Creates a folder inside (e.g. "Setting") and returns its path.
  std::filesystem::path Make_Folder(const std::string& rel) const;
  void Write(const std::string& rel, const std::string& content) const;
  std::string Read(const std::string& rel) const;
  // Everything the diagnostic log holds in this folder, empty when nothing
  // was logged.
  std::string Read_Diag_Log() const;
  // The texts of the diagnostic-log lines whose event word is `event`, in
  // the order written.
  std::vector<std::string> Diag_Texts(std::string_view event) const;
  // True when a diagnostic-log line of that event word holds `text`.
  bool Diag_Has(std::string_view event, std::string_view text) const;

 private:
  std::filesystem::path root_;
  std::string old_home_;
  bool had_home_ = false;
};

// The texts of the diagnostic-log lines under <app>/Temp whose event word is
// `event`: a line is "yyyy-mm-dd HH:mm:ss <program> <event> <text>".
std::vector<std::string> Diag_Texts(const std::filesystem::path& app, std::string_view event);

// The diagnostic-log lines of these event words, one "event: text" a line,
// event by event: what a failure message shows of a run.
std::string Diag_Lines_Of(const std::filesystem::path& app, std::initializer_list<std::string_view> events);

}  // namespace ovira::test
