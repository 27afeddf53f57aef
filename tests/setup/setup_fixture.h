#pragma once
// A temporary HOME for the setup tests, with an installation media beside it
// laid out like the one scripts/build makes: small stand-ins for the
// programs (mode 0755), the collector links, the rate tables (0644) and the
// optional icon.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "setup/setup_media.h"
#include "support/lay_out_app.h"

namespace ovira::test {

inline std::string Read_All(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Write_All(const std::filesystem::path& file, const std::string& text, mode_t mode = 0644) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  ::chmod(file.c_str(), mode);
}

inline mode_t Mode_Of(const std::filesystem::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 0777;
}

class SetupHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovira-setup-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Open to other users, so that a check can also run as one.
    ::chmod(root_.c_str(), 0755);
    home_ = root_ / "home";
    media_ = root_ / "media";
    std::filesystem::create_directories(home_);
    Keep_Env("HOME", home_.string());
    Keep_Env("XDG_CONFIG_HOME", (home_ / ".config").string());
  }
  void TearDown() override {
    for (const auto& [name, value] : kept_)
      if (value.second)
        ::setenv(name.c_str(), value.first.c_str(), 1);
      else
        ::unsetenv(name.c_str());
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Keep_Env(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    kept_.emplace_back(name, std::make_pair(old ? std::string(old) : std::string(), old != nullptr));
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  // A media with every entry of the copy list, each file's bytes naming it.
  void Make_Media() {
    for (const SetupEntry& e : Setup_Copy_List()) {
      const std::filesystem::path p = media_ / e.path;
      std::filesystem::create_directories(p.parent_path());
      switch (e.kind) {
        case SetupEntryKind::Program:
          Write_All(p, "#!/bin/sh\n# " + std::string(e.path) + "\n", 0755);
          break;
        case SetupEntryKind::Collector_Link:
          std::filesystem::create_symlink(kCollectorProgram, p);
          break;
        case SetupEntryKind::Data_File:
          Write_All(p, "content of " + std::string(e.path) + "\n", 0644);
          break;
      }
    }
    // What else scripts/build leaves in its folder, never copied.
    Write_All(media_ / "Setting/Defaults.ini", "[Defaults]\nUser1_Password=media-secret\n", 0600);
    Write_All(media_ / "OviraSetup", "setup", 0755);
  }

  // The media as scripts/build lays it out, from the programs of this
  // build; empty on success, else the script's complaint.
  std::string Lay_Out_Built_Media() { return Lay_Out_Built_App(media_); }

  std::filesystem::path root_, home_, media_;
  std::vector<std::pair<std::string, std::pair<std::string, bool>>> kept_;
};

}  // namespace ovira::test
