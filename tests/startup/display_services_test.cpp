// A rated call's way into the display ring: the line's values, the
// edition's service, and the caller's name in place of the account code.
#include "main/startup/display_services.h"

#include <gtest/gtest.h>

#include <string>

#include "main/startup/main_state.h"

namespace ovira {
namespace {

// One extension and one rated call, with the services tied to state. Tests change state after
// SetUp and expect the services to follow, so a service has to read state at each call and state
// has to outlive it.
class DisplayServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExtensionRow row{};
    // The column constants count from 1 and the row array from 0, hence the - 1.
    row[kExtColType - 1] = "Ext";
    row[kExtColExtNumber - 1] = "< 201 >";
    row[kExtColNameThai - 1] = "สมชาย";
    row[kExtColNameEng - 1] = " Somchai ";
    state.directory.extensions.rows.push_back(row);
    // Keyed by the bracketed number although the call carries plain 201; the value is the row's
    // position counted from 1.
    state.directory.extensions.by_number["< 201 >"] = 1;
    state.system_keys.str_Language = "English";

    call.int_Call_Show = 1;
    call.str_Call_Destype = "3";
    call.str_Call_StatusThai = "ติด";
    call.str_Call_StatusEnglish = "Answer";
    call.str_Call_DestinationEnglish = "Bangkok";
    call.str_Call_NameEnglish = "Somchai";
    // Differs from str_Out_DialCode, so that a test can tell which of the two codes reaches the
    // line.
    call.str_Call_DialCode = "stored code";
    call.str_Out_DialCode = "9";
    CallOutputRecord& out = state.call_output.out;
    out.str_Out_DialNumber = "021234567";
    out.str_Out_Date = "15/12/2026";
    out.str_Out_LongTime = "10:15:00";
    out.str_Out_Authorize = "< 1234 >";
    out.str_Out_Extension = "201";
    out.str_Out_Destination = "Bangkok|North";  // a "|" must not move the values after it
    Fill_Display_Services(services, state);
  }
  MainState state;
  CurrentCall call;
  ParserServices services;
};

TEST_F(DisplayServicesTest, TheLiveAndTheReloadEditionEachStoreTheCallsLine) {
  for (bool live : {true, false}) {
    SCOPED_TRACE(live);
    // Each pass then stores into slot 1 and leaves the index at 2.
    Clear_Display_Ring(state.display_ring);
    ASSERT_TRUE(live ? bool(services.insert_record) : bool(services.store_display_line));
    (live ? services.insert_record : services.store_display_line)(call);
    EXPECT_EQ(state.display_ring.int_Display_Ring_Index, 2);
    const std::string& line = state.display_ring.entries[1];
    // Without a closing bar the last value would be lost, as Display_Line_Values ignores text
    // after the last one.
    EXPECT_EQ(line.back(), '|');
    const auto v = Display_Line_Values(line);
    EXPECT_EQ(v[0], "1");
    EXPECT_EQ(v[1], "");  // site 1
    EXPECT_EQ(v[3], "021234567");
    EXPECT_EQ(v[7], "< 1234 >");  // the account code while names are not shown
    EXPECT_EQ(v[18], "Bangkok/North");
    EXPECT_EQ(v[21], "3");
    EXPECT_EQ(v[22], "ติด");
    EXPECT_EQ(v[29], "Somchai");
    EXPECT_EQ(v[30], "9");  // the dial code the list shows, not the stored one
  }
}

TEST_F(DisplayServicesTest, ShowIsExactlyOneOrZero) {
  for (int16_t show : {1, 0, 2, -1}) {
    call.int_Call_Show = show;
    services.insert_record(call);
    // The ring is not cleared between passes, so the line is looked up in the newest slot, which
    // moves on with each call.
    const auto v = Display_Line_Values(state.display_ring.entries[static_cast<size_t>(Newest_Display_Slot(state.display_ring))]);
    EXPECT_EQ(v[0], show == 1 ? "1" : "0") << show;
  }
}

TEST_F(DisplayServicesTest, WhileNamesAreShownTheExtensionsNameTakesTheAccountCodesPlace) {
  state.system.status_ShowNameInReport = true;
  struct Case {
    const char* extension;
    const char* language;
    const char* shown;
  } cases[] = {
      {"201", "English", "Somchai"},
      {"201", "Thai", "สมชาย"},
      {"999", "English", ""},  // not in the directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + " " + c.language);
    state.system_keys.str_Language = c.language;
    // Put back for each case, because the service overwrites it with the name it shows. An
    // extension that is not in the directory leaves it empty, not with the account code.
    state.call_output.out.str_Out_Authorize = "< 1234 >";
    state.call_output.out.str_Out_Extension = c.extension;
    services.insert_record(call);
    const auto v = Display_Line_Values(state.display_ring.entries[static_cast<size_t>(Newest_Display_Slot(state.display_ring))]);
    EXPECT_EQ(v[7], c.shown);
    EXPECT_EQ(state.call_output.out.str_Out_Authorize, c.shown);
  }
}

}  // namespace
}  // namespace ovira
