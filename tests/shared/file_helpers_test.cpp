/*
 * Checks small helpers that work on files, on status keys in the configuration file and on record
 * texts. The file and status tests each run in their own TempApp folder and look at the disk after
 * the call, because several helpers write as well as answer. The record helpers work in memory:
 * hex conversion, and rings that remember the last texts accepted. The free-name tests rely on a
 * call creating the file it names, which is what moves the next call on to another name.
 */
#include "shared/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/record_helpers.h"
#include "shared/settings_file.h"
#include "shared/status_keys.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

TEST(FileHelpers, FileTestAnswersOkOnlyForFiles) {
  test::TempApp app;
  app.Write("Setting/Form.ini", "x");
  fs::create_symlink(app / "Setting/Form.ini", app / "link.ini");
  // The target is never made, so this link exists while the file behind it does not, and the
  // answer must be NO.
  fs::create_symlink(app / "missing.ini", app / "dangling.ini");
  struct {
    fs::path path;
    std::string answer;
  } cases[] = {
      {app / "Setting/Form.ini", "OK"},
      {app / "link.ini", "OK"},
      {app / "Setting", "NO"},  // a folder is not a file
      {app / "Setting/Absent.ini", "NO"},
      {app / "dangling.ini", "NO"},
      {"", "NO"},
  };
  for (const auto& c : cases) {
    // Both functions must give the same answer for every path.
    EXPECT_EQ(File_Exist(c.path), c.answer) << c.path;
    EXPECT_EQ(CheckFileExist(c.path), c.answer) << c.path;
  }
}

TEST(FileHelpers, DeleteRemovesReadOnlyFilesAndLeavesFoldersQuietly) {
  test::TempApp app;
  app.Write("WebRefresh.req", "");
  // On POSIX systems removing a file needs write rights on its folder, not on the file, so mode
  // 0444 must not stop the deletion.
  ASSERT_EQ(::chmod((app / "WebRefresh.req").c_str(), 0444), 0);
  Delete_File(app / "WebRefresh.req");
  EXPECT_FALSE(fs::exists(app / "WebRefresh.req"));

  app.Write("Export/keep.txt", "x");
  Delete_File(app / "Export");  // a folder is not deleted, nor what it holds
  EXPECT_TRUE(fs::exists(app / "Export/keep.txt"));
  // Nothing is left to compare for an absent file or an empty path; the test only needs both calls
  // to return without throwing.
  Delete_File(app / "absent.txt");
  Delete_File("");
}

class StatusKeys : public ::testing::Test {
 protected:
  test::TempApp app;
  // The folder is made but no configuration file, so each test starts without keys and a helper
  // can still create the file.
  void SetUp() override { app.Make_Folder("Setting"); }
  std::string Key(const char* section, const char* key) {
    // The marker tells a key that is not there from one that is stored empty.
    return Read_Ini_String(Configuration_Ini(), section, key, "<missing>");
  }
};

TEST_F(StatusKeys, ShowAnarizeReadsOneAsYesAndFillsAnEmptyKey) {
  struct {
    std::string stored;  // "<missing>": no key
    std::string answer;
    std::string after;
  } cases[] = {
      {"<missing>", "Yes", "1"}, {"", "Yes", "1"}, {"1", "Yes", "1"}, {" 1 ", "Yes", "1"},
      {"0", "No", "0"},          {"Yes", "No", "Yes"},
  };
  for (const auto& c : cases) {
    // The file of the previous case has to go, because the case without a key writes none.
    fs::remove(Configuration_Ini());
    if (c.stored != "<missing>") app.Write("Setting/Configuration.ini", "[ShowAnarize]\nStatus=" + c.stored + "\n");
    // The call comes before the look at the key, since it fills a missing or empty one with 1.
    // Other values stay: a stored Yes answers No, because only 1 counts as yes.
    EXPECT_EQ(Read_Show_Anarize(), c.answer) << c.stored;
    EXPECT_EQ(Key("ShowAnarize", "Status"), c.after) << c.stored;
  }
}

TEST_F(StatusKeys, ShowAnarizeIsNoWhenTheKeyCannotBeWritten) {
  fs::remove_all(app / "Setting");
  // A missing key normally answers Yes; here the 1 cannot be stored, and the answer falls to No.
  EXPECT_EQ(Read_Show_Anarize(), "No");
}

TEST_F(StatusKeys, PasswordStatusFollowsLogOnAndLogOff) {
  Set_Password_Status_On();
  EXPECT_EQ(Key("Password", "Status"), "ON");
  Set_Password_Status_Off();
  EXPECT_EQ(Key("Password", "Status"), "OFF");
}

TEST_F(StatusKeys, MainCaptionCarriesThePabxName) {
  app.Write("Setting/Configuration.ini", "[NamePABX]\nName=  Head Office  \n");
  EXPECT_EQ(Show_Main_Caption_PABX_Name("Ovira 5.0"), "Ovira 5.0  ::::  Head Office");

  fs::remove(Configuration_Ini());
  // Without a name there is no caption to show, but the call still leaves an empty Name key
  // behind.
  EXPECT_EQ(Show_Main_Caption_PABX_Name("Ovira 5.0"), std::nullopt);
  EXPECT_EQ(Key("NamePABX", "Name"), "");  // written, empty
}

TEST(RecordHelpers, HexDigitsAndPairs) {
  struct {
    std::string in, out;
  } digits[] = {{"A", "10"}, {"F", "15"}, {"a", "a"}, {"7", "7"}, {"G", "G"}, {"", ""}, {"AB", "AB"}};
  // Only a single capital A to F is converted; anything else comes back unchanged, even lower
  // case.
  for (const auto& c : digits) EXPECT_EQ(Hex_Digit_Value(c.in), c.out) << c.in;
  struct {
    std::string in, out;
  } pairs[] = {{"0A", "10"}, {"A0", "160"}, {"a0", "0"}, {"F", "240"}, {"FF", "255"}, {"99", "153"},
               {"", "0"},    {"G1", "1"},   {"-1", "1"}};
  // The first digit counts sixteen times and a missing second one as 0, so F gives 15 * 16 = 240.
  // A character that is no capital hex digit counts as 0: a0 gives 0 and G1 gives 1.
  for (const auto& c : pairs) EXPECT_EQ(Hex_Pair_To_Number(c.in), c.out) << c.in;
}

TEST(RecordHelpers, RingAnswersBadForATextAmongTheLastOnesAccepted) {
  RecentRecordRings r;
  Reset_Recent_Ring_10(r);
  // A reset leaves the slots empty, so an empty text already matches one of them.
  EXPECT_EQ(Check_Recent_Ring_10(r, ""), "BAD");  // empty slot_list after a reset
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(Check_Recent_Ring_10(r, "rec" + std::to_string(i)), "OK") << i;
  EXPECT_EQ(Check_Recent_Ring_10(r, "rec1"), "BAD");
  // The index is the slot to be written next, counted from 1; after ten texts it is back at the
  // first.
  EXPECT_EQ(r.int_Recent_Keys_10_Index, 1);  // a repeat stores nothing
  EXPECT_EQ(Check_Recent_Ring_10(r, ""), "OK");  // every slot filled: empty is new now
  EXPECT_EQ(r.str_Recent_Keys_10[0], "");        // and took slot 1 over "rec1"
  // This takes slot 2 over rec2, so rec10 in the last slot is still remembered.
  EXPECT_EQ(Check_Recent_Ring_10(r, "rec1"), "OK");
  EXPECT_EQ(Check_Recent_Ring_10(r, "rec10"), "BAD");

  Reset_Recent_Ring_100(r);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(Check_Recent_Ring_100(r, std::to_string(i)), "OK");
  EXPECT_EQ(Check_Recent_Ring_100(r, "1"), "BAD");
  // The ring is full, so 101 replaces the oldest text, 1, which is therefore accepted again on the
  // next line.
  EXPECT_EQ(Check_Recent_Ring_100(r, "101"), "OK");
  EXPECT_EQ(Check_Recent_Ring_100(r, "1"), "OK");
  Reset_Recent_Ring_10(r);  // the rings are apart
  EXPECT_EQ(Check_Recent_Ring_100(r, "101"), "BAD");
}

}  // namespace
}  // namespace ovira

namespace ovira {
namespace {

namespace fs = std::filesystem;

TEST(FileHelpers, FreeNameCountsOnBeforeTheExtensionAndClaimsIt) {
  test::TempApp app;
  const auto folder = app.Make_Folder("Export");
  // The first name carries no number and the second gets -2; there is no -1.
  const auto first = Claim_Free_File_Name(folder, "Summary-080409", ".CSV");
  EXPECT_EQ(first, folder / "Summary-080409.CSV");
  EXPECT_TRUE(fs::is_regular_file(first));  // claimed: the next call moves on
  EXPECT_EQ(Claim_Free_File_Name(folder, "Summary-080409", ".CSV"), folder / "Summary-080409-2.CSV");
  // A folder holding the next name counts as taken as well.
  fs::create_directory(folder / "Summary-080409-3.CSV");
  EXPECT_EQ(Claim_Free_File_Name(folder, "Summary-080409", ".CSV"), folder / "Summary-080409-4.CSV");
  // Another stem or extension starts afresh.
  EXPECT_EQ(Claim_Free_File_Name(folder, "Summary-080410", ".CSV"), folder / "Summary-080410.CSV");
  EXPECT_EQ(Claim_Free_File_Name(folder, "Summary-080409", ".pdf"), folder / "Summary-080409.pdf");
}

TEST(FileHelpers, FreeNameIsEmptyWhereNoFileCanBeMade) {
  test::TempApp app;
  // The folder is not created on demand; an empty path tells the caller that nothing was claimed.
  EXPECT_EQ(Claim_Free_File_Name(app / "missing", "a", ".CSV"), fs::path());
  app.Write("plain", "a file where a folder should be");
  EXPECT_EQ(Claim_Free_File_Name(app / "plain", "a", ".CSV"), fs::path());
}

TEST(FileHelpers, FreeNameIsEmptyInAFolderWithoutWriteRights) {
  test::TempApp app;
  const auto locked = app.Make_Folder("locked");
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Some accounts, such as root, can write despite the mode. The test then proves nothing, so it
  // gives the rights back and skips.
  if (::access(locked.c_str(), W_OK) == 0) {
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "running with rights that ignore folder modes";
  }
  EXPECT_EQ(Claim_Free_File_Name(locked, "a", ".CSV"), fs::path());
  fs::permissions(locked, fs::perms::owner_all);
  // A failed claim must not leave a file behind either.
  EXPECT_TRUE(fs::is_empty(locked));
}

}  // namespace
}  // namespace ovira
