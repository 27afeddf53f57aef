// Installs from a media folder into folders of a temporary HOME: what lands
// there, what is moved aside, and what makes a run fail.
#include "setup/setup_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "platform/ini_file.h"
#include "setup/desktop_entry.h"
#include "setup/setup_fixture.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::Mode_Of;
using test::Read_All;
using test::Write_All;

std::chrono::system_clock::time_point At(int hour, int minute) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 17;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

bool Holds(const std::vector<std::string>& problems, const std::string& text) {
  for (const auto& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

class SetupRunTest : public test::SetupHomeTest {
 protected:
  void SetUp() override {
    SetupHomeTest::SetUp();
    Make_Media();
  }
  // Every entry of the list at the target: equal bytes and mode, links to
  // the collector.
  void Expect_Complete(const fs::path& target) {
    for (const SetupEntry& e : Setup_Copy_List()) {
      SCOPED_TRACE(std::string(e.path));
      const fs::path t = target / e.path;
      if (e.kind == SetupEntryKind::Collector_Link) {
        ASSERT_TRUE(fs::is_symlink(t));
        EXPECT_EQ(fs::read_symlink(t), fs::path("Corvex"));
        continue;
      }
      ASSERT_TRUE(fs::is_regular_file(t));
      EXPECT_EQ(Read_All(t), Read_All(media_ / e.path));
      EXPECT_EQ(Mode_Of(t), Mode_Of(media_ / e.path));
    }
    for (std::string_view f : Setup_Folder_List()) EXPECT_TRUE(fs::is_directory(target / f)) << f;
  }
};

TEST_F(SetupRunTest, FreshInstallHoldsEveryFileAndDefaultsOfItsOwn) {
  SetupRun first(media_, home_ / "Ovira");
  ASSERT_TRUE(first.Run_All(At(9, 5)));
  EXPECT_TRUE(first.problems().empty());
  EXPECT_TRUE(first.moved_to().empty());
  Expect_Complete(home_ / "Ovira");
  EXPECT_EQ(Mode_Of(home_ / "Ovira/Setting"), 0700u);
  // The setup program and the media's own secrets stay behind.
  EXPECT_FALSE(fs::exists(home_ / "Ovira/OviraSetup"));

  const fs::path defaults = home_ / "Ovira/Setting/Defaults.ini";
  EXPECT_EQ(Mode_Of(defaults), 0600u);
  EXPECT_EQ(Read_All(defaults), first.new_defaults());
  EXPECT_EQ(first.new_defaults().find("media-secret"), std::string::npos);
  for (const std::string& key : Installation_Default_Keys())
    EXPECT_FALSE(Ini_Get(defaults, "Defaults", key, "").empty()) << key;
  EXPECT_EQ(Ini_Get(defaults, "Defaults", "IP_Login_Pwd", ""), "QUVTNAK");

  SetupRun second(media_, home_ / "Other");
  ASSERT_TRUE(second.Run_All(At(9, 5)));
  const fs::path other = home_ / "Other/Setting/Defaults.ini";
  std::set<std::string> values;
  for (const std::string& key : Installation_Default_Keys()) {
    if (key == "IP_Login_Pwd") continue;
    values.insert(Ini_Get(defaults, "Defaults", key, ""));
    values.insert(Ini_Get(other, "Defaults", key, ""));
  }
  // Twenty fresh values, no two alike, none shared between the folders.
  EXPECT_EQ(values.size(), 20u);

  // The desktop entry starts the last one installed.
  EXPECT_TRUE(second.desktop_problem().empty()) << second.desktop_problem();
  EXPECT_EQ(second.desktop_entry(), home_ / "Desktop" / kDesktopEntryName);
  EXPECT_NE(Read_All(second.desktop_entry()).find("Exec=" + (home_ / "Other/Ovira").string() + "\n"),
            std::string::npos);
}

TEST_F(SetupRunTest, SecondInstallMovesTheFirstAsideAndASecondInTheSameMinuteFails) {
  const fs::path target = home_ / "Ovira";
  ASSERT_TRUE(SetupRun(media_, target).Run_All(At(14, 7)));
  const std::string first_defaults = Read_All(target / "Setting/Defaults.ini");
  Write_All(target / "Record/DATA-122026.TXT", "a call\n");

  SetupRun second(media_, target);
  ASSERT_TRUE(second.Run_All(At(14, 7))) << (second.problems().empty() ? "" : second.problems()[0]);
  EXPECT_EQ(second.moved_to(), home_ / "Ovira_1407");
  EXPECT_EQ(second.copied_count(), Setup_Copy_List().size());
  // The older installation is whole where it went; the new one starts afresh
  // with secrets of its own.
  EXPECT_EQ(Read_All(home_ / "Ovira_1407/Record/DATA-122026.TXT"), "a call\n");
  EXPECT_EQ(Read_All(home_ / "Ovira_1407/Setting/Defaults.ini"), first_defaults);
  EXPECT_FALSE(fs::exists(target / "Record/DATA-122026.TXT"));
  EXPECT_NE(Read_All(target / "Setting/Defaults.ini"), first_defaults);
  Expect_Complete(target);

  // Within the same minute the name is taken: the run fails before it
  // copies anything, and the installation in place stays as it was.
  Write_All(target / "Record/DATA-122026.TXT", "second call\n");
  SetupRun third(media_, target);
  EXPECT_FALSE(third.Run_All(At(14, 7)));
  EXPECT_EQ(third.copied_count(), 0u);
  ASSERT_EQ(third.problems().size(), 1u);
  EXPECT_NE(third.problems()[0].find((home_ / "Ovira_1407").string()), std::string::npos) << third.problems()[0];
  EXPECT_EQ(Read_All(target / "Record/DATA-122026.TXT"), "second call\n");
  EXPECT_TRUE(fs::is_directory(home_ / "Ovira_1407/Record"));
}

TEST_F(SetupRunTest, AnEmptyFolderOfTheOlderNameIsNotTakenOver) {
  fs::create_directories(home_ / "Ovira_0930");
  ASSERT_TRUE(SetupRun(media_, home_ / "Ovira").Run_All(At(9, 30)));
  SetupRun again(media_, home_ / "Ovira");
  EXPECT_FALSE(again.Run_All(At(9, 30)));
  EXPECT_TRUE(fs::is_empty(home_ / "Ovira_0930"));
  EXPECT_TRUE(fs::exists(home_ / "Ovira/Ovira"));
}

TEST_F(SetupRunTest, AnEntryMissingFromTheMediaFailsTheRunAndIsNamed) {
  for (const char* gone : {"Rate/Code-Local.txt", "Corvex3", "Ovira"}) {
    SCOPED_TRACE(gone);
    const fs::path target = home_ / ("Target-" + fs::path(gone).filename().string());
    const fs::path kept = root_ / "kept";
    fs::rename(media_ / gone, kept);
    SetupRun run(media_, target);
    EXPECT_FALSE(run.Run_All(At(10, 0)));
    EXPECT_TRUE(Holds(run.problems(), std::string("Missing on the installation media: ") + gone));
    EXPECT_EQ(run.problems().size(), 1u) << run.problems().back();
    // No desktop entry points at an incomplete folder.
    EXPECT_TRUE(run.desktop_entry().empty());
    fs::rename(kept, media_ / gone);
  }
  // An entry the media may lack is passed over, and the run succeeds.
  fs::remove(media_ / "Setting/favicon.ico");
  fs::remove(media_ / "OviraWS");
  SetupRun run(media_, home_ / "Plain");
  EXPECT_TRUE(run.Run_All(At(10, 0)));
  EXPECT_FALSE(fs::exists(home_ / "Plain/OviraWS"));
}

TEST_F(SetupRunTest, AFolderWithoutAnInstallationKeepsItsFilesAndNamesEveryOneThatDiffers) {
  const fs::path target = home_ / "Ovira";
  Write_All(target / "Rate/Code-Local.txt", "the operator's own table\n");
  Write_All(target / "Corvex", "an older collector\n", 0755);
  Write_All(target / "Setting/Defaults.ini", "[Defaults]\nUser1_Password=kept\n", 0600);
  // A copy of the media's file counts as in place.
  fs::copy_file(media_ / "Rate/Code-Mobile.txt", target / "Rate/Code-Mobile.txt");
  Write_All(target / "Rate/Code-Telnet.txt", Read_All(media_ / "Rate/Code-Telnet.txt"), 0600);

  SetupRun run(media_, target);
  EXPECT_FALSE(run.Run_All(At(11, 0)));
  EXPECT_TRUE(run.moved_to().empty());
  const std::vector<std::string> expected{"Not replaced (an older file differs from the media's): Rate/Code-Local.txt",
                                          "Not replaced (an older file differs from the media's): Rate/Code-Telnet.txt",
                                          "Not replaced (an older file differs from the media's): Corvex"};
  EXPECT_EQ(run.problems(), expected);
  EXPECT_EQ(Read_All(target / "Rate/Code-Local.txt"), "the operator's own table\n");
  EXPECT_EQ(Read_All(target / "Setting/Defaults.ini"), "[Defaults]\nUser1_Password=kept\n");
  EXPECT_TRUE(run.new_defaults().empty());
  // Everything that was missing has been added.
  EXPECT_EQ(Read_All(target / "Rate/Code-Incoming.txt"), Read_All(media_ / "Rate/Code-Incoming.txt"));
  EXPECT_TRUE(fs::is_symlink(target / "Corvex9"));
}

TEST_F(SetupRunTest, DefaultsAreNeverOverwritten) {
  Write_All(home_ / "Ovira/Setting/Defaults.ini", "mine\n", 0600);
  std::string error;
  EXPECT_EQ(Write_Installation_Defaults(home_ / "Ovira", &error), "");
  EXPECT_EQ(error, "");
  EXPECT_EQ(Read_All(home_ / "Ovira/Setting/Defaults.ini"), "mine\n");
  // A folder that cannot take it says so.
  EXPECT_EQ(Write_Installation_Defaults(home_ / "Nowhere", &error), "");
  EXPECT_NE(error.find((home_ / "Nowhere/Setting/Defaults.ini").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace ovira
