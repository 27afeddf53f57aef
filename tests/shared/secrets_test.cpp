#include "shared/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shared/text_scramble.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

class Secrets : public ::testing::Test {
 protected:
  test::TempApp app;
  void SetUp() override { app.Make_Folder("Setting"); }
};

TEST_F(Secrets, SealedValuesOpenOnlyWithTheirInstallationKey) {
  auto sealed = Seal_Secret("smtp-pass");
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(Is_Sealed(*sealed));
  EXPECT_EQ(sealed->find("smtp-pass"), std::string::npos);
  EXPECT_NE(*Seal_Secret("smtp-pass"), *sealed);  // fresh nonce each time
  EXPECT_EQ(Open_Secret(*sealed), "smtp-pass");

  struct stat st {};
  ASSERT_EQ(::stat((app / "Setting/Secret.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  test::TempApp other;  // another installation, another key
  other.Make_Folder("Setting");
  EXPECT_FALSE(Open_Secret(*sealed));
}

TEST_F(Secrets, EmptySealsEmptyAndDamageIsRefused) {
  EXPECT_EQ(Seal_Secret(""), "");
  auto sealed = *Seal_Secret("x");
  sealed.back() = sealed.back() == 'A' ? 'B' : 'A';
  EXPECT_FALSE(Open_Secret(sealed));
  EXPECT_FALSE(Open_Secret("SB1:not base64!"));
  EXPECT_FALSE(Open_Secret("plain"));
}

TEST_F(Secrets, HashedPasswordsVerifyExactly) {
  auto hashed = Hash_Password("Admin 1");
  ASSERT_TRUE(hashed);
  EXPECT_TRUE(Is_Hashed(*hashed));
  EXPECT_EQ(hashed->find("Admin 1"), std::string::npos);
  EXPECT_TRUE(Verify_Password(*hashed, "Admin 1"));
  for (const char* wrong : {"admin 1", "Admin 1 ", "Admin", ""}) EXPECT_FALSE(Verify_Password(*hashed, wrong)) << wrong;
  EXPECT_TRUE(Verify_Password("older", "older"));  // clear value of an older installation
  EXPECT_FALSE(Verify_Password("", ""));
}

TEST_F(Secrets, FirstMatchingEntryWinsInTableOrder) {
  std::vector<std::string> table{"", *Hash_Password("one"), "two", *Hash_Password("two")};
  EXPECT_EQ(Find_Password(table, "two"), 2);
  EXPECT_EQ(Find_Password(table, "one"), 1);
  EXPECT_EQ(Find_Password(table, "three"), -1);
  EXPECT_EQ(Find_Password(table, ""), -1);
}

// Hashed values hold everything needed to verify them: log-on works in an
// installation whose key is lost, replaced or was never restored. Older
// values, with or without their keyed tag, still verify.
TEST_F(Secrets, HashedPasswordsVerifyWithoutTheInstallationKey) {
  const std::string hashed = *Hash_Password("Admin 1");
  const std::string argon = hashed.substr(hashed.find("$argon2id$"));
  std::filesystem::remove(app / "Setting/Secret.key");
  const std::string older = "PH1:" + argon;
  const std::string tagged = "PH1:" + std::string(64, 'a') + ":" + argon;
  const std::string other = *Hash_Password("other");

  test::TempApp restored;  // no Setting folder: no key can be had or made
  EXPECT_FALSE(Seal_Secret("x"));
  for (const std::string& stored : {hashed, older, tagged}) {
    EXPECT_TRUE(Is_Hashed(stored)) << stored;
    EXPECT_TRUE(Verify_Password(stored, "Admin 1")) << stored;
    EXPECT_FALSE(Verify_Password(stored, "Admin 2")) << stored;
  }
  std::vector<std::string> table{other, "", tagged, hashed};
  EXPECT_EQ(Find_Password(table, "Admin 1"), 2);
  EXPECT_EQ(Find_Password(table, "other"), 0);
  EXPECT_EQ(Find_Password(table, "none"), -1);
  EXPECT_FALSE(std::filesystem::exists(restored / "Setting"));
}

// A value of the current form is "PH2:", its own salt, a short tag of the
// word keyed with that salt, and the hash. The tag decides before the hash
// is tried: a value whose tag does not fit the word never verifies it, and
// a damaged value verifies nothing. Only older forms ask to be written again.
TEST_F(Secrets, ALookupTagKeyedByItsOwnSaltGuardsEachHash) {
  const std::string hashed = *Hash_Password("Admin 1");
  ASSERT_EQ(hashed.rfind("PH2:", 0), 0u) << hashed;
  ASSERT_GT(hashed.size(), 4u + 32 + 1 + 4 + 1);
  const std::string salt = hashed.substr(4, 32), tag = hashed.substr(37, 4);
  EXPECT_EQ(salt.find_first_not_of("0123456789abcdef"), std::string::npos) << salt;
  EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
  EXPECT_EQ(hashed.substr(36, 1) + hashed.substr(41, 11), ":" + std::string(":$argon2id$"));
  // The same word twice: another salt.
  EXPECT_NE(Hash_Password("Admin 1")->substr(4, 32), salt);

  std::string wrong_tag = hashed;
  wrong_tag[37] = wrong_tag[37] == '0' ? '1' : '0';
  std::string cut = hashed.substr(0, 40);
  std::string no_hex = hashed;
  no_hex[10] = 'z';
  for (const std::string& stored : {wrong_tag, cut, no_hex}) {
    EXPECT_FALSE(Verify_Password(stored, "Admin 1")) << stored;
    EXPECT_TRUE(Is_Hashed(stored));
  }
  EXPECT_FALSE(Needs_New_Hash(hashed));
  EXPECT_FALSE(Needs_New_Hash(""));
  for (const std::string& older : {std::string("clear"), "PH1:" + hashed.substr(42)}) EXPECT_TRUE(Needs_New_Hash(older));
}

// A key file of the wrong size is never replaced by a new key: the seal and
// open calls refuse, and the main program's start puts it aside under a name
// of its own (and reports it) before a new key is made.
TEST_F(Secrets, ADamagedKeyIsKeptAsideAndReportedNeverReplaced) {
  for (const std::string& damaged : {std::string(), std::string(16, 'k'), std::string(33, 'k')}) {
    SCOPED_TRACE(damaged.size());
    test::TempApp inst;
    inst.Write("Setting/Secret.key", damaged);
    EXPECT_FALSE(Seal_Secret("mail-pass"));
    EXPECT_FALSE(Open_Secret("SB1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    EXPECT_EQ(inst.Read("Setting/Secret.key"), damaged);  // left as it was
    EXPECT_TRUE(inst.Diag_Has("settings", std::to_string(damaged.size()) + " bytes instead of 32")) << inst.Read_Diag_Log();

    const auto report = Put_Aside_Damaged_Key();
    ASSERT_TRUE(report);
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(inst / "Setting"))
      if (e.path().filename().string().starts_with("Secret.key.damaged-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(inst.Read("Setting/" + aside[0].filename().string()), damaged);
    EXPECT_NE(report->find(aside[0].filename().string()), std::string::npos) << *report;
    EXPECT_TRUE(inst.Diag_Has("settings", *report));

    // Now a new key is made, written whole.
    auto sealed = Seal_Secret("mail-pass");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(Open_Secret(*sealed), "mail-pass");
    struct stat st {};
    ASSERT_EQ(::stat((inst / "Setting/Secret.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(Put_Aside_Damaged_Key());  // a sound key stays
  }
  EXPECT_FALSE(Put_Aside_Damaged_Key());  // nor is a missing key reported
}

TEST_F(Secrets, StoredSecretsInEveryForm) {
  struct {
    std::string stored;
    bool ok;
    std::string clear;
    bool reseal;
  } cases[] = {
      {"", true, "", false},
      {*Seal_Secret("p@ss"), true, "p@ss", false},
      {Encode_Text("scrambled"), true, "scrambled", true},
      {"ERROR", true, "", true},  // an empty password under the older scramble: never sent as "ERROR"
      {"clear-text", true, "clear-text", true},
      {"SB1:AAAA", false, "", false},
  };
  for (const auto& c : cases) {
    StoredSecret s = Open_Stored_Secret(c.stored);
    EXPECT_EQ(s.ok, c.ok) << c.stored;
    EXPECT_EQ(s.clear, c.clear) << c.stored;
    EXPECT_EQ(s.reseal, c.reseal) << c.stored;
  }
}

TEST(SecretsWithoutSettingFolder, NothingCanBeSealed) {
  test::TempApp app;
  EXPECT_FALSE(Seal_Secret("x"));
  EXPECT_FALSE(std::filesystem::exists(app / "Setting"));
}

}  // namespace
}  // namespace ovira
