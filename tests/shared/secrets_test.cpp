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
