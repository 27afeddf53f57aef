// A new installation laid out from this build, as scripts/build lays out its
// own app folder, with the rate tables it delivers: dialled numbers from the
// exchange's hand-off file to the stored row, each with the class, group and
// names a user expects, the number kept whole, and the carrier the report
// criteria pick for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/rating/rate_code_files.h"
#include "main/reports/engine/billing_loaders.h"
#include "main/reports/engine/selection_lists.h"
#include "shared/text.h"
#include "store/store_fixture.h"
#include "support/call_road.h"
#include "support/lay_out_app.h"
#include "support/road_records.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Avaya_Line;
using test::Cell;

struct Dialled {
  std::string number;
  std::string destype;
  std::string group;
  std::string thai;
  std::string english;
  std::string carrier;  // the carrier label the criteria pick; empty: none, not a call abroad
};

// Domestic numbers and the split country codes, dialled through the first
// carrier. The exchange stands in Bangkok (zone 3001), its trunk too.
const Dialled kDomesticAndSplitCodes[] = {
    {"00118765550100", "6", "4013", "จาเมกา", "Jamaica", "[ CAT - 001 ]"},        // +1 876, apart from the United States
    {"00114165550100", "6", "4002", "แคนาดา", "Canada", "[ CAT - 001 ]"},         // +1 416
    {"00177272501234", "6", "4192", "คาซัคสถาน", "Kazakhstan", "[ CAT - 001 ]"},  // +7 727, apart from Russia
    {"00174951234567", "6", "4191", "รัสเซีย", "Russia", "[ CAT - 001 ]"},
    {"022345678", "3", "3001", "กรุงเทพฯ", "Bangkok", ""},  // the exchange's own area
    {"053123456", "5", "3042", "เชียงใหม่", "Chiang Mai", ""},
    {"0800601234", "4", "3511", "มือถือ กรุงเทพฯ และภาคกลาง", "Mobile - Bangkok and Central", ""},
    {"0966123456", "4", "3500", "โทรมือถือ", "Mobile", ""},  // a block the plan does not place
    // A service number counts as a call within the exchange's own area.
    {"1133", "3", "3001", "กรุงเทพฯ", "Bangkok", ""},
};

// Every carrier's access code, each with a country code of one, two and
// three digits.
struct Carrier {
  std::string access;
  std::string label;
};
const Carrier kCarriers[] = {
    {"001", "[ CAT - 001 ]"},  {"009", "[ CAT - 009 ]"},  {"007", "[ TOT - 007 ]"},
    {"008", "[ TOT - 008 ]"},  {"005", "[ AIS - 005 ]"},  {"004", "[ DTAC - 004 ]"},
    {"006", "[ TRUE - 006 ]"}, {"1549", "[ TT&T - 1549 ]"},
};
struct Country {
  std::string number;  // country code and subscriber number
  std::string group;
  std::string thai;
  std::string english;
};
const Country kCountries[] = {
    {"12125550100", "4001", "สหรัฐอเมริกา", "United States"},
    {"442079460000", "4128", "สหราชอาณาจักร", "United Kingdom"},
    {"85621212345", "4202", "ลาว", "Laos"},
};

std::vector<Dialled> Every_Case() {
  std::vector<Dialled> cases;
  for (const Carrier& c : kCarriers)
    for (const Country& k : kCountries) cases.push_back({c.access + k.number, "6", k.group, k.thai, k.english, c.label});
  cases.insert(cases.end(), std::begin(kDomesticAndSplitCodes), std::end(kDomesticAndSplitCodes));
  return cases;
}

// The carrier labels a Billing report by class or carrier lets the stored
// call through; no more than one, for a call abroad only.
std::string Carrier_Picked(const std::string& dial_number, const std::string& group) {
  CallRow call;
  call.DialNumber = dial_number;
  call.DestinationGroup = group;
  std::string picked;
  for (const std::string& label : Carrier_Labels())
    if (Passes_Class_Item(label, call, "3001")) picked += picked.empty() ? label : " and " + label;
  return picked;
}

TEST(DeliveredRateRoad, EveryDialledNumberIsClassedNamedAndCarriedWhole) {
  test::TempApp app;
  ASSERT_EQ(test::Lay_Out_Built_App(app.path()), "");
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
  const std::vector<Dialled> cases = Every_Case();
  std::string hand_off;
  for (const Dialled& d : cases) hand_off += Avaya_Line("013124", "1430", "01000", "1001", d.number, "201") + "\r\n";
  app.Write("Temp1.Tmp", hand_off);

  ASSERT_TRUE(road.Take_Hand_Off_Batch());
  EXPECT_EQ(st.counters.LblErrShow, 0);
  ASSERT_TRUE(road.Store_All());

  const auto rows = test::Rows_Of_File(app / "Record/Report-012024.db",
                                       "SELECT DialNumber, Destype, DestinationGroup, DestinationThai, "
                                       "DestinationEnglish, Destination FROM Data ORDER BY rowid");
  ASSERT_EQ(rows.size(), cases.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Dialled& d = cases[i];
    EXPECT_EQ(rows[i], (std::vector<Cell>{d.number, d.destype, d.group, d.thai, d.english, d.english})) << d.number;
    EXPECT_EQ(Carrier_Picked(rows[i][0].value_or(""), rows[i][2].value_or("")), d.carrier) << d.number;
  }
}

}  // namespace
}  // namespace ovira
