// The copy list against the folder scripts/build lays out from the built
// programs: it names exactly what the media holds for an installation.
#include "setup/setup_media.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "setup/setup_fixture.h"
#include "setup/setup_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

class SetupMediaTest : public test::SetupHomeTest {};

TEST_F(SetupMediaTest, TheCopyListNamesExactlyWhatTheBuildLaysOut) {
  ASSERT_EQ(Lay_Out_Built_Media(), "");

  std::set<std::string> laid_out, folders;
  for (const auto& e : fs::recursive_directory_iterator(media_)) {
    const std::string rel = e.path().lexically_relative(media_).string();
    if (e.is_directory() && !e.is_symlink())
      folders.insert(rel);
    else
      laid_out.insert(rel);
  }
  // The media's own secrets and the setup program itself are not copied:
  // each installation gets secrets of its own.
  EXPECT_EQ(laid_out.erase("Setting/Defaults.ini"), 1u);
  EXPECT_EQ(laid_out.erase("OviraSetup"), 1u);

  std::set<std::string> required, optional;
  for (const SetupEntry& e : Setup_Copy_List()) {
    (e.required ? required : optional).insert(std::string(e.path));
    const fs::path p = media_ / e.path;
    if (!fs::exists(fs::symlink_status(p))) continue;
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(p)), e.kind == SetupEntryKind::Collector_Link) << e.path;
    if (e.kind == SetupEntryKind::Collector_Link) {
      EXPECT_EQ(fs::read_symlink(p), fs::path(kCollectorProgram));
    }
  }
  for (const std::string& r : required) EXPECT_TRUE(laid_out.count(r)) << "not laid out: " << r;
  for (const std::string& f : laid_out)
    EXPECT_TRUE(required.count(f) || optional.count(f)) << "laid out but not in the copy list: " << f;
  const std::set<std::string> listed(Setup_Folder_List().begin(), Setup_Folder_List().end());
  for (const std::string& f : folders) EXPECT_TRUE(listed.count(f)) << "folder not made by the setup: " << f;
}

// What a new installation holds is its owner's alone: the folders of calls,
// settings and secrets are 0700 and no file can be read by other users, in
// the media scripts/build lays out and in the folder the setup installs from
// it, except the programs, the desktop entry and the rate tables.
TEST_F(SetupMediaTest, ANewInstallationKeepsItsCallsAndSettingsToItsOwner) {
  ASSERT_EQ(Lay_Out_Built_Media(), "");
  // The setup program makes everything under the mask every program sets
  // first thing.
  const mode_t mask = ::umask(077);
  SetupRun run(media_, home_ / "Ovira");
  const bool installed = run.Run_All(std::chrono::system_clock::now());
  ::umask(mask);
  ASSERT_TRUE(installed);
  const std::set<std::string> shared_files = {"Ovira", "Corvex", "OviraWS", "OviraSetup"};
  for (const fs::path& root : {media_, home_ / "Ovira"}) {
    for (const char* folder : {"Data", "Record", "Temp", "Export", "Print", "Setting"})
      EXPECT_EQ(test::Mode_Of(root / folder), 0700u) << root / folder;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      if (e.is_symlink() || e.is_directory()) continue;
      const std::string rel = e.path().lexically_relative(root).string();
      const mode_t mode = test::Mode_Of(e.path());
      if (shared_files.count(rel)) {
        EXPECT_EQ(mode, 0755u) << e.path();
      } else if (rel.starts_with("Rate/")) {
        EXPECT_EQ(mode, 0644u) << e.path();
      } else {
        EXPECT_EQ(mode & 077, 0u) << e.path() << " is open to others: " << std::oct << mode;
      }
    }
  }
  ASSERT_TRUE(run.desktop_problem().empty()) << run.desktop_problem();
  EXPECT_EQ(test::Mode_Of(run.desktop_entry()), 0755u);
}

}  // namespace
}  // namespace ovira
