#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_app.h"

namespace ovira {
namespace {

class IniFile : public ::testing::Test {
 protected:
  test::TempApp app;
  std::filesystem::path file = app.Make_Folder("Setting") / "Configuration.ini";
};

TEST_F(IniFile, ReadsTheWindowsForm) {
  app.Write("Setting/Configuration.ini",
            "\xEF\xBB\xBF[Systems]\r\n"
            "Lang = English \r\n"
            "; Lang=Thai\r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Empty=\r\n"
            "Twice=first\r\n"
            "twice=second\r\n"
            "NoEquals\r\n"
            "[Other]\r\n"
            "Lang=Thai\r\n"
            "[systems]\r\n"
            "Late=never\r\n");
  struct {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"Systems", "Lang", "x", "English"},      // blanks around the value dropped
      {"SYSTEMS", "lang", "x", "English"},      // names match without regard to case
      {"Systems", "Quoted", "", "  spaced  "},  // one pair of quotes removed
      {"Systems", "Empty", "dflt", ""},         // present but empty: empty, not the default
      {"Systems", "Twice", "", "first"},        // first entry wins
      {"Systems", "Missing", "dflt", "dflt"},   // missing key
      {"Nowhere", "Lang", "dflt", "dflt"},      // missing section
      {"Other", "Lang", "", "Thai"},
      {"Systems", "Late", "dflt", "dflt"},      // only the first section of a name counts
      {"Systems", "NoEquals", "dflt", "dflt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ini_Get(file, c.section, c.key, c.fallback), c.expected) << c.key;
}

TEST_F(IniFile, MissingFileGivesDefaultAndCreatesNothing) {
  EXPECT_EQ(Ini_Get(file, "Systems", "Lang", "Thai"), "Thai");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".lock"));
}

TEST_F(IniFile, LongValuesAreCutAt511Characters) {
  ASSERT_TRUE(Ini_Put(file, "S", "Long", std::string(600, 'x')));
  EXPECT_EQ(Ini_Get(file, "S", "Long", ""), std::string(511, 'x'));
  std::string thai;
  for (int i = 0; i < 600; ++i) thai += "\xE0\xB8\x81";  // one character, three bytes
  ASSERT_TRUE(Ini_Put(file, "S", "Thai", thai));
  EXPECT_EQ(Ini_Get(file, "S", "Thai", ""), thai.substr(0, 511 * 3));
}

TEST_F(IniFile, WritesKeepTheRestOfTheFile) {
  app.Write("Setting/Configuration.ini", "; note\n[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(Ini_Put(file, "a", "X", "10"));    // replaces in place
  ASSERT_TRUE(Ini_Put(file, "A", "z", "3"));     // new key goes after the section's last key
  ASSERT_TRUE(Ini_Put(file, "C", "w", "4"));     // new section at the end
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "; note\n[A]\nX=10\nz=3\n\n[B]\ny=2\n[C]\nw=4\n");
}

TEST_F(IniFile, RefusesWhatTheFileFormCannotHold) {
  EXPECT_FALSE(Ini_Put(file, "S", "K", "two\nlines"));
  EXPECT_FALSE(Ini_Put(file, "S", "K=", "v"));
  EXPECT_FALSE(Ini_Put(file, "S]", "K", "v"));
  EXPECT_FALSE(Ini_Put(file, "", "K", "v"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(IniFile, WriteIntoMissingFolderFails) {
  EXPECT_FALSE(Ini_Put(app / "NoSuchFolder" / "x.ini", "S", "K", "v"));
  EXPECT_FALSE(std::filesystem::exists(app / "NoSuchFolder"));
}

// A write starts from the whole file as it is. A file that exists but
// cannot be read must not be taken as empty, or the write would replace
// every key it holds with the few being written: the write is refused,
// logged, and what stands at the file's name is left as it was.
TEST_F(IniFile, AFileThatCannotBeReadIsNeverReplacedByAWrite) {
  namespace fs = std::filesystem;
  const fs::path real = app / "Setting" / "Real.ini";
  app.Write("Setting/Real.ini", "[Systems]\nLang=Thai\nZone=3001\n");
  struct Case {
    const char* name;
    std::function<void()> make;  // puts something unreadable at the file's name
  } cases[] = {
      {"a folder", [&] { fs::create_directory(file); }},
      {"a link to a folder", [&] { fs::create_directory_symlink(app / "Setting", file); }},
      {"a link to itself", [&] { fs::create_symlink(file.filename(), file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file);
    fs::remove_all(app / "Temp");
    c.make();
    const auto type_before = fs::symlink_status(file).type();

    EXPECT_FALSE(Ini_Put(file, "Systems", "Lang", "English"));
    EXPECT_EQ(fs::symlink_status(file).type(), type_before);
    EXPECT_NE(app.Read_Diag_Log().find("Configuration.ini cannot be read"), std::string::npos);
  }
  fs::remove_all(file);

  // A link to a readable file is read as that file; a file that does not
  // exist starts empty.
  fs::create_symlink(real.filename(), file);
  ASSERT_TRUE(Ini_Put(file, "Systems", "Lang", "English"));
  EXPECT_EQ(Ini_Get(file, "Systems", "Zone", ""), "3001");
  fs::remove(file);
  ASSERT_TRUE(Ini_Put(file, "Systems", "Lang", "English"));
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[Systems]\nLang=English\n");
}

// A write keeps a leading byte-order mark. With two marks the first line is
// no section header for the readers (only one mark is skipped), so the key
// lands in a later [Systems]; that header must stay no header after the
// write, or the key just written would sit in a copy no reader gets to.
TEST_F(IniFile, AWriteKeepsTheByteOrderMarksTheFileBeganWith) {
  const std::string mark = "\xEF\xBB\xBF";
  struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"no mark", "[Systems]\r\nLang=English\r\n", "[Systems]\nLang=Thai\n"},
      {"one mark", mark + "[Systems]\r\nLang=English\r\n", mark + "[Systems]\nLang=Thai\n"},
      {"two marks", mark + mark + "[Systems]\r\nLang=English\r\n",
       mark + mark + "[Systems]\nLang=English\n[Systems]\nLang=Thai\n"},
  };
  const IniEntry entry{"Systems", "Lang", "Thai"};
  const std::vector<std::string> drop{"Other"};
  const std::function<bool()> writers[] = {
      [&] { return Ini_Put(file, "Systems", "Lang", "Thai"); },
      [&] { return Ini_Replace_Sections(file, drop, std::span<const IniEntry>(&entry, 1)); },
  };
  for (const auto& write : writers) {
    for (const auto& c : cases) {
      app.Write("Setting/Configuration.ini", c.before);
      ASSERT_TRUE(write()) << c.name;
      EXPECT_EQ(app.Read("Setting/Configuration.ini"), c.after) << c.name;
      EXPECT_EQ(Ini_Get(file, "Systems", "Lang", ""), "Thai") << c.name;
    }
  }
}

TEST_F(IniFile, BatchWriteAppliesAllEntriesInOrder) {
  std::vector<IniEntry> batch{{"S", "a", "1"}, {"S", "b", "2"}, {"T", "a", "3"}, {"S", "a", "4"}};
  ASSERT_TRUE(Ini_Put(file, batch));
  EXPECT_EQ(app.Read("Setting/Configuration.ini"), "[S]\na=4\nb=2\n[T]\na=3\n");
  auto keys = Ini_Section(file, "s");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (std::pair<std::string, std::string>{"a", "4"}));
}

// Up to eleven programs write Configuration.ini at once. Each child process
// writes its own keys one at a time while a reader keeps checking that the
// file is never seen half-written; at the end no key may be missing.
TEST_F(IniFile, ConcurrentWritersLoseNoKeyAndNeverTearTheFile) {
  constexpr int kWriters = 6, kKeys = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k)
        ok = Ini_Put(file, "Corvex" + std::to_string(w), "Key" + std::to_string(k), "v" + std::to_string(k)) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    for (int i = 0; i < 300; ++i) {
      std::string text = Ini_Get(file, "Corvex0", "Key0", "absent");
      if (text != "absent" && text != "v0") ::_exit(2);
      auto content = app.Read("Setting/Configuration.ini");
      if (!content.empty() && content.back() != '\n') ::_exit(3);
    }
    ::_exit(0);
  }
  children.push_back(reader);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(Ini_Get(file, "Corvex" + std::to_string(w), "Key" + std::to_string(k), "lost"),
                "v" + std::to_string(k));
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(IniFile, SnapshotAnswersAsSingleReadsDo) {
  app.Write("Setting/Configuration.ini",
            "\xEF\xBB\xBFkey=outside\r\n"
            "[ Rules ]\r\n"
            "1 = a \r\n"
            "2=\r\n"
            "1=second\r\n"
            "Q='x'\r\n"
            "; 3=comment\r\n"
            "[Other]\r\n"
            "4=d\r\n"
            "[rules]\r\n"
            "3=later section\r\n"
            "[Long]\r\n"
            "v=" + std::string(600, 'z') + "\r\n");
  const IniSnapshot snap = IniSnapshot::Read(file);
  const char* sections[] = {"Rules", "RULES", " rules ", "Other", "Long", "Absent", ""};
  const char* keys[] = {"1", "2", "3", "4", "Q", "v", "key", "absent"};
  for (const char* s : sections)
    for (const char* k : keys)
      for (const char* fallback : {"", "dflt  "})
        EXPECT_EQ(snap.Get(s, k, fallback), Ini_Get(file, s, k, fallback)) << s << "/" << k;
  EXPECT_EQ(IniSnapshot::Read(app / "Setting/none.ini").Get("Rules", "1", "x"), "x");
}

}  // namespace
}  // namespace ovira
