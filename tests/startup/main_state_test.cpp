#include "main/startup/main_state.h"

#include <gtest/gtest.h>

#include "support/temp_app.h"

namespace ovira {
namespace {

// Two program-state objects never share a value: a test (or a second run
// inside one process) starts from nothing.
TEST(MainState, FreshObjectsAreIndependent) {
  MainState a, b;
  a.current_site.str_Current_Site = "4";
  a.current_call.str_Call_Charge = "x";
  a.system_keys.str_Language = "English";
  EXPECT_TRUE(b.current_site.str_Current_Site.empty());
  EXPECT_TRUE(b.current_call.str_Call_Charge.empty());
  EXPECT_TRUE(b.system_keys.str_Language.empty());
}

}  // namespace
}  // namespace ovira
