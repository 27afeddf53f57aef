/*
 * Checks how the collector gets its site number from the name it is started under, both by calling
 * the function and by running the built program.
 */
#include "collector/site_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/temp_app.h"

namespace ovira {
namespace {

TEST(SiteFromProgramName, OnlyCorvexAndOneSiteDigit) {
  // Site 0 means none: only the last part of the path counts, so "/x/Corvex2/Corvex" gives 0.
  struct {
    const char* name;
    int site;
  } cases[] = {{"Corvex1", 1}, {"Corvex9", 9},           {"/opt/app/Corvex3", 3}, {"./Corvex5", 5},
               {"Corvex", 0},  {"Corvex0", 0},           {"Corvex10", 0},         {"corvex2", 0},
               {"Corvex2x", 0}, {"/x/Corvex2/Corvex", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(Site_From_Program_Name(c.name), c.site) << c.name;
}

TEST(SiteFromProgramName, InstalledLinkTellsItsSite) {
  test::TempApp app;
  const auto link = app / "Corvex3";
  std::filesystem::create_symlink(std::filesystem::path(OVIRA_BINARY_DIR) / "Corvex", link);
  // Started through the link, the program must answer with the link's digit, as its own file name
  // has none.
  FILE* p = ::popen((link.string() + " --site").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[16] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
  EXPECT_EQ(::pclose(p), 0);
  EXPECT_STREQ(buf, "3\n");
}

}  // namespace
}  // namespace ovira
