// A new installation with the delivered rate tables: dialled numbers from the
// exchange's hand-off file to the stored row, each with the class, group and
// names a user expects and the number kept whole.
#include <gtest/gtest.h>

#include "main/rating/rate_code_files.h"
#include "rate_tables/delivered_rate_files.h"
#include "shared/text.h"
#include "store/store_fixture.h"
#include "support/call_road.h"
#include "support/road_records.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Avaya_Line;
using test::Cell;

struct Dialled {
  const char* number;
  const char* destype;
  const char* group;
  const char* thai;
  const char* english;
};

// The exchange stands in Bangkok (zone 3001), its trunk too.
const Dialled kDialled[] = {
    {"001442079460000", "6", "4128", "สหราชอาณาจักร", "United Kingdom"},
    {"00112125550100", "6", "4001", "สหรัฐอเมริกา", "United States"},
    {"00181312345678", "6", "4195", "ญี่ปุ่น", "Japan"},
    {"00185621212345", "6", "4202", "ลาว", "Laos"},
    {"00118765550100", "6", "4013", "จาเมกา", "Jamaica"},        // +1 876, apart from the United States
    {"00114165550100", "6", "4002", "แคนาดา", "Canada"},         // +1 416
    {"00177272501234", "6", "4192", "คาซัคสถาน", "Kazakhstan"},  // +7 727, apart from Russia
    {"00174951234567", "6", "4191", "รัสเซีย", "Russia"},
    {"022345678", "3", "3001", "กรุงเทพฯ", "Bangkok"},            // the exchange's own area
    {"053123456", "5", "3042", "เชียงใหม่", "Chiang Mai"},
    {"0800601234", "4", "3511", "มือถือ กรุงเทพฯ และภาคกลาง", "Mobile - Bangkok and Central"},
    {"0966123456", "4", "3500", "โทรมือถือ", "Mobile"},            // a block the plan does not place
    // A service number counts as a call within the exchange's own area.
    {"1133", "3", "3001", "กรุงเทพฯ", "Bangkok"},
};

TEST(DeliveredRateRoad, EveryDialledNumberIsClassedAndNamedWhole) {
  test::TempApp app;
  app.Make_Folder("Record");
  app.Make_Folder("Rate");
  for (const auto& [name, content] : tools::Delivered_Rate_Files()) app.Write("Rate/" + name, content);
  test::CallRoad road;
  road.Add_Trunk("1001", "CO Line 1");
  road.Add_Extension("201", "[ PABX ]\\Sales");
  const RateLoadReport loaded = Load_Rate_Tables(road.state.rate_tables, road.state.longdx);
  EXPECT_EQ(loaded.problems, std::vector<std::string>{std::string(kRatesNotSet)});

  auto& st = road.state;
  st.system.IntCount = 100;
  st.system.str_Save_Database_After_Analyze_Suddenly = "1";
  st.sites.str_Site_Temp_Name[1] = "Temp1";
  st.sites.str_Site_Data_Prefix[1] = "DATA-";
  st.sites.str_Site_Zone[1] = "3001";
  st.sites.str_Site_Pabx[1] = "Avaya Format-hmmss";
  st.intake.str_Intake_Mode.clear();
  std::string hand_off;
  for (const Dialled& d : kDialled) hand_off += Avaya_Line("013124", "1430", "01000", "1001", d.number, "201") + "\r\n";
  app.Write("Temp1.Tmp", hand_off);

  ASSERT_TRUE(road.Take_Hand_Off_Batch());
  EXPECT_EQ(st.counters.LblErrShow, 0);
  ASSERT_TRUE(road.Store_All());

  const auto rows = test::Rows_Of_File(app / "Record/Report-012024.db",
                                       "SELECT DialNumber, Destype, DestinationGroup, DestinationThai, "
                                       "DestinationEnglish, Destination FROM Data ORDER BY rowid");
  ASSERT_EQ(rows.size(), std::size(kDialled));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Dialled& d = kDialled[i];
    EXPECT_EQ(rows[i], (std::vector<Cell>{d.number, d.destype, d.group, d.thai, d.english, d.english}))
        << d.number;
  }
}

}  // namespace
}  // namespace ovira
