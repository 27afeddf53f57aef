#include "support/temp_app.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ovira::test {

TempApp::TempApp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ovira-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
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

}  // namespace ovira::test
