/*
 * Gives a test its own folder in the system's temporary directory and points OVIRA_HOME at it
 * until the object is destroyed. Paths passed in are taken relative to that folder. Searches by
 * event word end in the free Diag_Texts, which parses the log files, while the raw dump joins
 * whatever lies in Temp. The environment belongs to the whole process, so objects that overlap
 * must be destroyed in reverse order.
 */
#include "support/temp_app.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ovira::test {

TempApp::TempApp() {
  // mkdtemp overwrites the X's in place, so the string must be writable and afterwards holds the
  // real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "ovira-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // The flag tells a variable set to an empty value from one that was unset.
  if (const char* h = std::getenv("OVIRA_HOME")) {
    had_home_ = true;
    old_home_ = h;
  }
  ::setenv("OVIRA_HOME", root_.c_str(), 1);
}

TempApp::~TempApp() {
  if (had_home_)
    ::setenv("OVIRA_HOME", old_home_.c_str(), 1);
  else
    ::unsetenv("OVIRA_HOME");
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::filesystem::path TempApp::Make_Folder(const std::string& rel) const {
  auto p = root_ / rel;
  std::filesystem::create_directories(p);
  return p;
}

void TempApp::Write(const std::string& rel, const std::string& content) const {
  auto p = root_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

std::string TempApp::Read(const std::string& rel) const {
  std::ifstream in(root_ / rel, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TempApp::Read_Diag_Log() const {
  std::string all;
  if (!std::filesystem::exists(root_ / "Temp")) return all;
  for (const auto& e : std::filesystem::directory_iterator(root_ / "Temp"))
    all += Read("Temp/" + e.path().filename().string());
  return all;
}

std::vector<std::string> TempApp::Diag_Texts(std::string_view event) const { return test::Diag_Texts(root_, event); }

bool TempApp::Diag_Has(std::string_view event, std::string_view text) const {
  const auto texts = Diag_Texts(event);
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

std::string Diag_Lines_Of(const std::filesystem::path& app, std::initializer_list<std::string_view> events) {
  std::string out;
  for (const std::string_view event : events)
    for (const std::string& text : Diag_Texts(app, event)) out += std::string(event) + ": " + text + "\n";
  return out;
}

std::vector<std::string> Diag_Texts(const std::filesystem::path& app, std::string_view event) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(app / "Temp", ec))
    if (e.path().filename().string().rfind("Diag-", 0) == 0) files.push_back(e.path());
  // Directory iteration has no set order, so the names decide it.
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Date, time and program come before the event word.
      size_t at = 0;
      // In "yyyy-mm-dd HH:mm:ss prog Start two words", at moves from 0 to 11, 20 and 25; end is 30
      // and the text is "two words".
      for (int field = 0; field < 3 && at != std::string::npos; ++field) {
        at = line.find(' ', at);
        if (at != std::string::npos) ++at;
      }
      if (at == std::string::npos) continue;
      const size_t end = line.find(' ', at);
      if (end == std::string::npos || line.compare(at, end - at, event) != 0) continue;
      texts.push_back(line.substr(end + 1));
    }
  }
  return texts;
}

}  // namespace ovira::test
