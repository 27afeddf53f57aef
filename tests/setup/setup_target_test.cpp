// The installation folder as a user types it: what is refused, with the
// folder or file named, before anything is made.
#include "setup/setup_target.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "setup/setup_fixture.h"
#include "setup/setup_run.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;
using test::Write_All;

// The file names below the folder, so that a test can tell nothing was made.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> out;
  // Lists folders as well as files, at every depth. The iterator promises no order, so the list is
  // sorted to let two calls be compared.
  for (const auto& e : fs::recursive_directory_iterator(folder)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

class SetupTargetTest : public test::SetupHomeTest {};

TEST_F(SetupTargetTest, TheDefaultIsOviraInHome) { EXPECT_EQ(Default_Setup_Target(), home_ / "Ovira"); }

TEST_F(SetupTargetTest, BadFoldersAreRefusedWithTheFolderNamed) {
  Write_All(home_ / "plain-file", "x");
  // The media is only this one folder here: the check is about where the typed path lies, and no
  // copy list is needed.
  fs::create_directories(media_ / "Rate");
  struct Case {
    std::string typed;
    std::string named;  // a text the problem must hold
  };
  // The path with ".." shows that it is resolved before it is compared: from home_, "x/.." is
  // home_ again and the next ".." is root_, so it ends at media_/New, although "x" does not exist.
  // For "plain-file/Ovira" the problem must name the file above, not the folder typed.
  const Case cases[] = {
      {"", "No installation folder"},
      {"   ", "No installation folder"},
      {"Ovira", "\"Ovira\" is not a full path"},
      {"./Ovira", "\"./Ovira\" is not a full path"},
      {"~/Ovira", "\"~/Ovira\" is not a full path"},
      {"/", "root folder"},
      {(home_ / "plain-file").string(), "A file stands where a folder should be: \"" + (home_ / "plain-file").string()},
      {(home_ / "plain-file/Ovira").string(),
       "A file stands where a folder should be: \"" + (home_ / "plain-file").string()},
      {media_.string(), "is the installation media or inside it"},
      {(media_ / "Rate/Ovira").string(), "is the installation media or inside it"},
      {(home_ / "x/../../media/New").string(), "is the installation media or inside it"},
      {root_.string(), "\"" + root_.string() + "\" holds the installation media"},
      {(home_ / "line\nbreak").string(), "control character"},
  };
  // Taken after the test's own file and folder are made, so one comparison after the loop shows
  // that none of the cases left anything behind.
  const std::vector<std::string> before = Tree(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const SetupTargetCheck check = Check_Setup_Target(c.typed, media_);
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.problem.find(c.named), std::string::npos) << check.problem;
  }
  EXPECT_EQ(Tree(root_), before);
}

TEST_F(SetupTargetTest, FoldersWithBlanksThaiLettersAndMarksAreTaken) {
  for (const std::string name : {"Ovira", "ที่ติดตั้ง โอวิร่า", "100% calls", "a \"quoted\" $HOME `x` \\ folder"}) {
    SCOPED_TRACE(name);
    // The blanks around the path and the slash at its end must be dropped: "  /h/deep/Ovira/ "
    // gives the target /h/deep/Ovira. Blanks inside the name stay.
    const SetupTargetCheck check = Check_Setup_Target("  " + (home_ / "deep" / name).string() + "/ ", media_);
    ASSERT_TRUE(check.ok) << check.problem;
    EXPECT_EQ(check.target, home_ / "deep" / name);
    // The test file is gone again, and the folder is not made yet.
    EXPECT_FALSE(fs::exists(home_ / "deep"));
    // home_ is the nearest folder above the target that exists, so it must be left empty as well.
    EXPECT_TRUE(fs::is_empty(home_));
  }
}

// The check run as a user who may not write the folder: as root, in a child
// that has become "nobody", since root writes everywhere.
SetupTargetCheck Check_As_Other_User(const std::string& typed, const fs::path& media) {
  // Without root rights the mode bits already bind this process, and the check can run here
  // directly.
  if (::geteuid() != 0) return Check_Setup_Target(typed, media);
  int answer[2];
  // An answer without a problem text makes the callers' search for the expected words fail.
  if (::pipe(answer) != 0) return {};
  const pid_t child = ::fork();
  // The child leaves this branch only through _exit, so it never returns into the test or runs the
  // parent's cleanup, which would delete the shared folders.
  if (child == 0) {
    ::close(answer[0]);
    // The group is changed first, since after setuid the process no longer has the right to do it.
    // If either fails, nothing is written and the parent reports that the check did not answer.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const SetupTargetCheck check = Check_Setup_Target(typed, media);
    // The first character carries ok and the rest the problem, as in "0The folder ...". The target
    // is not sent, so callers can rely only on these two.
    const std::string text = (check.ok ? "1" : "0") + check.problem;
    (void)!::write(answer[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string text;
  char buf[512];
  // Reads until the end of the pipe, which comes only once every writing end is closed; that is
  // why the parent has closed its own above.
  for (ssize_t n; (n = ::read(answer[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(answer[0]);
  ::waitpid(child, nullptr, 0);
  SetupTargetCheck check;
  check.ok = !text.empty() && text[0] == '1';
  check.problem = text.empty() ? "the check did not answer" : text.substr(1);
  return check;
}

TEST_F(SetupTargetTest, AFolderThatCannotBeWrittenIsRefusedBeforeAnythingIsMade) {
  const fs::path locked = home_ / "locked";
  fs::create_directories(locked);
  ::chmod(home_.c_str(), 0755);
  ::chmod(locked.c_str(), 0555);
  // The last path has two levels that do not exist, yet the problem must name "locked", the
  // nearest folder that does.
  for (const fs::path& typed : {locked, locked / "Ovira", locked / "a/b/Ovira"}) {
    SCOPED_TRACE(typed.string());
    const SetupTargetCheck check = Check_As_Other_User(typed.string(), media_);
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.problem.find("The folder \"" + locked.string() + "\" cannot be written"), std::string::npos)
        << check.problem;
    EXPECT_TRUE(fs::is_empty(locked));
  }
  // An older installation in a folder whose parent cannot be written could
  // not be moved aside: refused too.
  ::chmod(locked.c_str(), 0755);
  // The folder itself is opened to everyone and only its parent is locked. Renaming a folder
  // changes its parent, so the refusal must come from there.
  const fs::path inside = locked / "Ovira";
  fs::create_directories(inside);
  Write_All(inside / "Ovira", "old", 0755);
  ::chmod(inside.c_str(), 0777);
  ::chmod(locked.c_str(), 0555);
  const SetupTargetCheck check = Check_As_Other_User(inside.string(), media_);
  EXPECT_FALSE(check.ok);
  EXPECT_NE(check.problem.find("cannot be moved aside"), std::string::npos) << check.problem;
  ::chmod(locked.c_str(), 0755);
}

TEST_F(SetupTargetTest, TheOlderInstallationNameCarriesHourAndMinute) {
  // Months count from 0 and years from 1900, so this is 2 January 2026, 07:04 local time; -1 lets
  // mktime work out summer time. Both numbers are below ten, so the expected "_0704" also proves
  // the leading zeros.
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 7;
  t.tm_min = 4;
  t.tm_isdst = -1;
  EXPECT_EQ(Older_Installation_Name("/srv/My Ovira", std::chrono::system_clock::from_time_t(std::mktime(&t))),
            fs::path("/srv/My Ovira_0704"));
  // An existing folder alone does not count as an installation; the same folder does once it holds
  // a file named "Ovira".
  EXPECT_FALSE(Has_Older_Installation(home_));
  Write_All(home_ / "Ovira", "x");
  EXPECT_TRUE(Has_Older_Installation(home_));
  // The move reports failure through the text it returns, here for a folder that is not there.
  EXPECT_NE(Move_Older_Installation(home_ / "missing", std::chrono::system_clock::now()).find("could not be moved"),
            std::string::npos);
}

}  // namespace
}  // namespace ovira
