/*
 * Runs single calls through Classify_Destination and checks the group, class, display names,
 * stored number and charge fields it leaves in the call record. The Classifier fixture holds all
 * inputs: settings, rate tables, owner tables, trunk marks and the set of own trunk ports. Its
 * Classify helper clears the call record, fills in the inputs, runs the classification and returns
 * that same record for the checks. The code record is not reset by the helper, so a row selected
 * for one call is still there when the next one starts.
 */
#include "main/rating/destination_classifier.h"

#include <gtest/gtest.h>

#include <set>

#include "rating_fakes.h"

namespace ovira {
namespace {

using test::Code_Row;

// Long-distance and mobile rows named after their group, so that a test sees
// which row gave a call its names.
CodeRow Named(const std::string& group, const std::string& amount = "3.00") {
  // The third argument is the dialled prefix in the other rows of these tests. It is empty here,
  // so such a row can only be tied to a call through its group.
  return Code_Row("ชื่อ " + group, "Name " + group, "", "1", group, amount);
}

// GoogleTest builds a new fixture for each test, so changed settings and rows do not leak between
// tests. Within one test they stay in force for later Classify calls until they are changed again.
class Classifier : public ::testing::Test {
 protected:
  ClassifierSettings settings;
  RateCodeTables tables;
  OwnerTables owners;
  TrunkLineMarks trunk;
  std::set<std::string> trunk_ports;
  // Shared by the successive calls of a test; Classify_Destination has to drop the row of the
  // previous call itself.
  CodeRecord code;
  CurrentCall call;

  void SetUp() override {
    // Own zone of the installation. Numbers the plans cannot place fall back to this group, and it
    // is also the default trunk zone of Classify, which makes such calls local.
    settings.str_Current_Zone = "3005";
    // Groups 3000 and 3073 have no row on purpose of the checks below: a call placed there must
    // keep its group but show empty names.
    for (const char* g : {"3001", "3002", "3003", "3005", "3006", "3012", "3013", "3014", "3018", "3042", "9999"})
      tables.Longdx.rows.push_back(Named(g));
    for (const char* g : {"3500", "3511", "3601", "3603", "3607", "3641", "3581"}) tables.Mobile.rows.push_back(Named(g));
  }

  // Returns a reference to the one call record of the fixture, so the next Classify overwrites
  // what an earlier result showed.
  CurrentCall& Classify(const std::string& dial, const std::string& destype = "", const std::string& zone = "3005") {
    // Clearing has to come before the inputs are set, and is needed on each call because
    // classification rewrites the dialled number and may replace the trunk zone.
    Clear_Current_Call(call);
    call.str_Call_DialNumber = dial;
    call.str_Call_Destype = destype;
    call.str_Call_Trunk_Zone = zone;
    // The lambda looks into trunk_ports when it is called, so a test may fill the set at any time
    // before Classify. The string_view is turned into a std::string because this set has no lookup
    // by string_view.
    ClassifierInputs in{settings, tables, owners, trunk,
                        [this](std::string_view n) { return trunk_ports.count(std::string(n)) > 0; }};
    Classify_Destination(call, code, in);
    return call;
  }
};

// Each row is one outgoing call. The rows follow the branches of the plan: full fixed-line keys,
// numbers too short for a key, the "01" form, the 02 area, mobile blocks, and numbers that fall to
// the own zone or stay unclassified.
TEST_F(Classifier, OutgoingNumbersGetTheirGroupClassAndCut) {
  struct Case {
    // The plan key is the number value of the leading characters: "032150" gives 32150, which
    // belongs to 3002, while "032149" gives 32149 and belongs to 3003. In the "01" form "0132150"
    // stands for the same key 32150. A leading "1234" is passed over first.
    const char* dial;
    // Decides between local and long distance: "2345678" gets group 3005 from either zone, but
    // class "3" from 3005 and class "5" from 3012.
    const char* zone;  // trunk zone
    const char* group;
    // Class "3" means the group equals the trunk zone, "5" another fixed-line group, "4" a mobile
    // group and "9" unclassified.
    const char* destype;
    // Fixed-line numbers keep nine characters, mobile numbers and the "01" form ten, and a "1234"
    // prefix is not counted: "123408123456789" keeps 4 + 10 = 14 characters. Shorter numbers stay
    // whole.
    const char* stored;  // dialled number after the cut
    // Empty where the group has no row in the tables, as for 3000 and 3073.
    const char* english;
  } cases[] = {
      // fixed-line plan, six-character key
      {"0321501234", "3005", "3002", "5", "032150123", "Name 3002"},
      {"032150", "3005", "3002", "5", "032150", "Name 3002"},
      {"032149999", "3005", "3003", "5", "032149999", "Name 3003"},
      {"053123456789", "3005", "3042", "5", "053123456", "Name 3042"},
      {"0344521234", "3005", "3005", "3", "034452123", "Name 3005"},  // own province: local
      {"0344511234", "3012", "3006", "5", "034451123", "Name 3006"},
      {"0331234567", "3005", "3018", "5", "033123456", "Name 3018"},
      {"0310000000", "3005", "3005", "3", "031000000", "Name 3005"},  // no area: own zone
      {"0321#5000", "3005", "3005", "3", "0321#5000", "Name 3005"},   // key cut short at "#"
      {"1234032150123", "3005", "3002", "5", "1234032150123", "Name 3002"},
      {"0532031234", "3005", "3005", "3", "053203123", "Name 3005"},  // a gap of the plan
      // too short for the plan: area-code-only rules
      {"03215", "3005", "3000", "5", "03215", ""},
      {"0341", "3005", "3005", "3", "0341", "Name 3005"},
      {"013215", "3005", "3000", "5", "013215", ""},
      {"08123", "3005", "9999", "9", "08123", "Name 9999"},
      // "01" form: seven-character key
      {"0132150123", "3005", "3002", "5", "0132150123", "Name 3002"},
      {"0153123456789", "3005", "3042", "5", "0153123456", "Name 3042"},
      {"0133123456", "3005", "3018", "5", "0133123456", "Name 3018"},
      {"0136400000", "3005", "3013", "5", "0136400000", "Name 3013"},
      {"0136500000", "3005", "3014", "5", "0136500000", "Name 3014"},
      {"0136999000", "3005", "3012", "5", "0136999000", "Name 3012"},
      {"0131234567", "3005", "3005", "3", "0131234567", "Name 3005"},
      {"0102345678", "3005", "3005", "3", "0102345678", "Name 3005"},
      {"01321#50", "3005", "3005", "3", "01321#50", "Name 3005"},
      {"0177500123", "3005", "3073", "5", "0177500123", ""},  // no long-distance row for 3073
      // 02 area
      {"021234567", "3005", "3001", "5", "021234567", "Name 3001"},
      {"0123456789", "3005", "3001", "5", "0123456789", "Name 3001"},
      // mobile blocks
      {"0812345678", "3005", "3641", "4", "0812345678", "Name 3641"},
      {"0812345678901", "3005", "3641", "4", "0812345678", "Name 3641"},
      {"0800491234", "3005", "3500", "4", "0800491234", "Name 3500"},
      {"0800501234", "3005", "3511", "4", "0800501234", "Name 3511"},
      {"0877961234", "3005", "3607", "4", "0877961234", "Name 3607"},
      {"0877971234", "3005", "3601", "4", "0877971234", "Name 3601"},
      {"0880000000", "3005", "3500", "4", "0880000000", "Name 3500"},
      {"0612345678", "3005", "3500", "4", "0612345678", "Name 3500"},
      {"0986000000", "3005", "3500", "4", "0986000000", "Name 3500"},
      {"0999999999", "3005", "3500", "4", "0999999999", "Name 3500"},
      {"0900123456", "3005", "3601", "4", "0900123456", "Name 3601"},
      {"0824291234", "3005", "3500", "4", "0824291234", "Name 3500"},
      {"0824281234", "3005", "3607", "4", "0824281234", "Name 3607"},
      {"0901234567", "3005", "3581", "4", "0901234567", "Name 3581"},
      {"081660", "3005", "3603", "4", "081660", "Name 3603"},
      {"123408123", "3005", "3500", "4", "123408123", "Name 3500"},
      {"123408123456789", "3005", "3641", "4", "12340812345678", "Name 3641"},
      // not placed by the plan
      {"155555555", "3005", "3005", "3", "155555555", "Name 3005"},
      {"2345678", "3005", "3005", "3", "2345678", "Name 3005"},
      {"2345678", "3012", "3005", "5", "2345678", "Name 3005"},
      {"123400021123", "3005", "3005", "3", "123400021123", "Name 3005"},
      {"", "3005", "3005", "3", "", "Name 3005"},
      // unclassified
      {"00021123456", "3005", "9999", "9", "00021123456", "Name 9999"},
      {"0812", "3005", "9999", "9", "0812", "Name 9999"},
      {"55", "3005", "9999", "9", "55", "Name 9999"},
      {"0331", "3005", "9999", "9", "0331", "Name 9999"},
  };
  // The same records serve all rows, so a row with empty names also proves that the names of the
  // row before it are gone.
  for (const Case& c : cases) {
    Classify(c.dial, "", c.zone);
    SCOPED_TRACE(std::string("dial ") + c.dial + " trunk zone " + c.zone);
    EXPECT_EQ(call.str_Call_DestinationGroup, c.group);
    EXPECT_EQ(call.str_Call_Destype, c.destype);
    // Unclassified calls are the only ones here that are hidden from display.
    EXPECT_EQ(call.int_Call_Show, std::string(c.destype) == "9" ? 0 : 1);
    EXPECT_EQ(call.str_Call_DialNumber, c.stored);
    EXPECT_EQ(call.str_Call_DestinationEnglish, c.english);
    // With the language setting left at its default, the displayed name is the English one.
    EXPECT_EQ(call.str_Call_Destination, call.str_Call_DestinationEnglish);
  }
}

// A prefixed call is charged as if it came from the own zone: 4100 gives way to 3005 and moves to
// str_Call_Trunk_Zone_Kept, so the real trunk zone is not lost.
TEST_F(Classifier, PrefixAndTrunkZoneAreSetForTheCharge) {
  Classify("123408123456789", "", "4100");
  EXPECT_EQ(call.int_Call_Prefix_Length, 4);
  EXPECT_EQ(call.str_Call_Trunk_Zone_Kept, "4100");
  EXPECT_EQ(call.str_Call_Trunk_Zone, "3005");
  // Without the prefix the trunk zone stays in place and the kept field stays empty, which tells a
  // reader of the record that nothing was replaced.
  Classify("0812345678", "", "3012");
  EXPECT_EQ(call.int_Call_Prefix_Length, 0);
  EXPECT_EQ(call.str_Call_Trunk_Zone_Kept, "");
  EXPECT_EQ(call.str_Call_Trunk_Zone, "3012");
}

// The switch lifts the nine and ten character cuts, also behind a prefix. The "01" form with a
// fixed-line key is still cut to ten characters, so "0153123456789" ends as "0153123456".
TEST_F(Classifier, UnlimitedNumbersKeepTheirLengthExceptTheLongerForm) {
  settings.str_DialNumber_Ovira_UnLimit = "1";
  EXPECT_EQ(Classify("123408123456789").str_Call_DialNumber, "123408123456789");
  EXPECT_EQ(Classify("0812345678901").str_Call_DialNumber, "0812345678901");
  EXPECT_EQ(Classify("053123456789").str_Call_DialNumber, "053123456789");
  EXPECT_EQ(Classify("0153123456789").str_Call_DialNumber, "0153123456");
}

// With the option on, the fixed-line plan still goes first, but the mobile blocks no longer tell
// groups apart: "0812345678" gets 3500 instead of 3641. "155555555", which would otherwise fall to
// the own zone, becomes mobile too.
TEST_F(Classifier, ShowMobileOnlyGivesPlainMobileToWhatTheFixedLinePlanLeaves) {
  settings.Status_Do_Show_Mobile_Only = "1";
  EXPECT_EQ(Classify("021234567").str_Call_DestinationGroup, "3001");
  Classify("155555555");
  EXPECT_EQ(call.str_Call_DestinationGroup, "3500");
  EXPECT_EQ(call.str_Call_Destype, "4");
  EXPECT_EQ(Classify("0812345678").str_Call_DestinationGroup, "3500");
  EXPECT_EQ(Classify("0321501234").str_Call_DestinationGroup, "3002");
  EXPECT_EQ(Classify("0131234567").str_Call_DestinationGroup, "3005") << "the \"01\" form ignores the option";
}

TEST_F(Classifier, RateCodeRowsComeBeforeThePlan) {
  // The prefix "0321" also begins a number that the plan places in 3002, so the name "Nearby" can
  // only come from this row winning over the plan.
  tables.Local.rows = {Code_Row("ในพื้นที่", "Nearby", "0321", "1", "1101", "3"),
                       Code_Row("สั้น", "Short code", "777", "1", "123")};
  tables.International.rows = {Code_Row("อังกฤษ", "United Kingdom", "00144", "2", "4044")};
  struct Case {
    const char* dial;
    const char* group;
    const char* destype;
    const char* english;
  } cases[] = {
      {"0321501234", "1101", "3", "Nearby"},
      {"7771", "9999", "9", "Name 9999"},  // a three-character group
      {"0014412345", "4044", "6", "United Kingdom"},
      {"00021123", "9999", "9", "Name 9999"},  // "00021" stands before the tables
  };
  // "7771" does match the row "777", but that row's group "123" has three characters and the call
  // ends as unclassified instead of taking the name "Short code".
  for (const Case& c : cases) {
    Classify(c.dial);
    EXPECT_EQ(call.str_Call_DestinationGroup, c.group) << c.dial;
    EXPECT_EQ(call.str_Call_Destype, c.destype) << c.dial;
    EXPECT_EQ(call.str_Call_DestinationEnglish, c.english) << c.dial;
  }
}

// Mode "0" puts the amount into the charge as a flat sum, while mode "1" or an empty mode puts it
// into the rate. A zero amount fills neither field, and blanks around the amount are dropped: "
// 2.50 " becomes "2.50".
TEST_F(Classifier, TieLineAndTelNetRowsCarryAFlatChargeOrARate) {
  struct Case {
    const char* mode;
    const char* amount;
    const char* charge;
    const char* rate;
  } cases[] = {{"0", "5", "5", ""}, {"1", "5", "", "5"}, {"0", "0", "", ""}, {"", " 2.50 ", "", "2.50"}};
  for (const Case& c : cases) {
    // Assigning the whole row list replaces the row of the previous case; with two rows for "7001"
    // the outcome would depend on which one is found first.
    tables.Tieline.rows = {Code_Row("สาขา", "Branch", "7001", c.mode, "5001", c.amount)};
    tables.Telnet.rows = {Code_Row("เครือข่าย", "Net", "8001", c.mode, "6001", c.amount)};
    Classify("7001");
    EXPECT_EQ(call.str_Call_Destype, "7");
    EXPECT_EQ(call.str_Call_Charge, c.charge) << c.mode << "/" << c.amount;
    EXPECT_EQ(call.str_Call_Rate, c.rate) << c.mode << "/" << c.amount;
    // Tel-net rows obey the same charge and rate rules as tie-line rows and differ only in the
    // class they give.
    Classify("8001");
    EXPECT_EQ(call.str_Call_Destype, "8");
    EXPECT_EQ(call.str_Call_Charge, c.charge);
    EXPECT_EQ(call.str_Call_Rate, c.rate);
  }
}

TEST_F(Classifier, TrunkMarksOverrideTheClass) {
  trunk.TieLine = "1";
  trunk.TelNet = "1";
  // With "0" the marks are put in front of the destination name, Tel Net outermost; with "1" the
  // label replaces the name altogether.
  settings.Status_Do_TielineGroupShow = "0";
  Classify("0321501234");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "Tel Net - Tie Line - Name 3002");
  EXPECT_EQ(call.str_Call_DestinationThai, "Tel Net - Tie Line - ชื่อ 3002");
  EXPECT_EQ(call.str_Call_Destype, "8");
  // The marks change names and class only. The group remains that of the dialled number, so it can
  // still be used for rating.
  EXPECT_EQ(call.str_Call_DestinationGroup, "3002");
  settings.Status_Do_TielineGroupShow = "1";
  Classify("0321501234");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "Tel Net");
  trunk.TelNet = "0";
  // This number alone would be class "9" and hidden, as in the first test. The tie-line mark gives
  // it class "7" and makes it visible.
  Classify("00021123456");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "Tie Line");
  EXPECT_EQ(call.str_Call_Destype, "7");
  EXPECT_EQ(call.int_Call_Show, 1);
  // An internal call keeps its own names, whatever the trunk.
  Classify("201", "1");
  EXPECT_EQ(call.str_Call_DestinationGroup, "1000");
  EXPECT_EQ(call.str_Call_Destype, "1");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "Internal");
  EXPECT_EQ(call.str_Call_DestinationThai, "โทรภายใน");
  EXPECT_EQ(call.int_Call_Show, 1);
}

TEST_F(Classifier, IncomingCallsAreNamedByTheirCaller) {
  // Both rows could fit a caller number starting with "44". The expected group 4044 shows that the
  // caller is looked up in the form with "001" in front, not by its bare digits.
  tables.International.rows = {Code_Row("อังกฤษ", "United Kingdom", "00144", "2", "4044"),
                               Code_Row("ลาว", "Laos", "44", "2", "4856")};
  struct Case {
    // "1" shows the bare label for each caller; "0" adds the caller's name, if there is a number
    // to name.
    const char* show;  // IncomingGroupShow
    // Number of the caller. An empty one keeps the bare label and the own zone as group, "12345"
    // gets the text for numbers outside the rules, and one starting with "66" is named after the
    // own zone.
    const char* dial;
    const char* group;
    const char* english;
    const char* thai;
  } cases[] = {
      {"1", "", "3005", "Incoming Call", "โทรเข้า"},
      {"1", "021234567", "3001", "Incoming Call", "โทรเข้า"},
      {"0", "", "3005", "Incoming Call", "โทรเข้า"},
      {"0", "021234567", "3001", "Incoming Call - Name 3001", "โทรเข้า - ชื่อ 3001"},
      {"0", "12345", "3005", "Incoming Call - No Asign", "โทรเข้า - นอกเงื่อนไข"},
      {"0", "6612345678", "3005", "Incoming Call - Name 3005", "โทรเข้า - ชื่อ 3005"},
      {"0", "44201234567", "4044", "Incoming Call - United Kingdom", "โทรเข้า - อังกฤษ"},
  };
  for (const Case& c : cases) {
    settings.IncomingGroupShow = c.show;
    Classify(c.dial, "2");
    SCOPED_TRACE(std::string(c.show) + " / " + c.dial);
    // Class "2" is an input here and must survive, even when the caller is placed in an
    // international group that would give an outgoing call class "6".
    EXPECT_EQ(call.str_Call_Destype, "2");
    EXPECT_EQ(call.int_Call_Show, 1);
    EXPECT_EQ(call.str_Call_DestinationGroup, c.group);
    EXPECT_EQ(call.str_Call_DestinationEnglish, c.english);
    EXPECT_EQ(call.str_Call_DestinationThai, c.thai);
  }
}

// The number "4412" begins like the row "44" but is also one of the own trunk ports. For an
// incoming call the port check wins and the group becomes 9999, while class and label stay those
// of an incoming call.
TEST_F(Classifier, IncomingNumberOfOwnTrunkIsNotInternational) {
  tables.International.rows = {Code_Row("ลาว", "Laos", "44", "2", "4856")};
  trunk_ports = {"4412"};
  Classify("4412", "2");
  EXPECT_EQ(call.str_Call_DestinationGroup, "9999");
  EXPECT_EQ(call.str_Call_Destype, "2");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "Incoming Call");
  Classify("4412", "");
  EXPECT_EQ(call.str_Call_DestinationGroup, "4856") << "outgoing calls are not checked";
  EXPECT_EQ(call.str_Call_Destype, "6");
}

TEST_F(Classifier, OwnerNamesAndLanguage) {
  // Each X stands for one arbitrary digit: "02123XXXX" covers "021234567", whose last four digits
  // are 4567.
  owners.call = {{"02123XXXX", "Head office"}};
  owners.code = {{"4711", "Somchai"}};
  settings.MapCall = "1";
  settings.MapCode = "1";
  settings.str_Language = "Thai";
  // The record is filled by hand because Classify has no parameter for the authorize code.
  Clear_Current_Call(call);
  // The owner pattern has no "1234" in front, so the match depends on the prefix being taken off
  // before the lookup.
  call.str_Call_DialNumber = "1234021234567";
  // The owner table holds the bare code "4711"; the brackets and blanks around it must not prevent
  // the match.
  call.str_Call_Authorize = "< 4711 >";
  call.str_Call_Trunk_Zone = "3005";
  // No port lookup is supplied. The call is outgoing, and the port check concerns incoming calls
  // only.
  ClassifierInputs in{settings, tables, owners, trunk, {}};
  Classify_Destination(call, code, in);
  // The owner of the code stands before the destination text and the owner of the number behind
  // it, each in brackets and joined by an arrow.
  EXPECT_EQ(call.str_Call_DestinationEnglish, "[ Somchai ] =>  => [ Head office ]");
  EXPECT_EQ(call.str_Call_Destination, call.str_Call_DestinationThai);
  settings.MapCall = "0";
  // MapCode is still on, but Classify leaves the authorize code empty, so no owner is added and
  // the plain Thai name remains.
  Classify("021234567");
  EXPECT_EQ(call.str_Call_Destination, "ชื่อ 3001");
}

// The code row belongs to one call: a group without a row takes no names and
// no rate from the call before.
TEST_F(Classifier, CodeRowOfOneCallNeverReachesTheNext) {
  tables.Tieline.rows = {Code_Row("สาขา", "Branch", "7001", "0", "5001", "5")};
  Classify("0321501234");
  EXPECT_TRUE(code.row_selected);
  // Cell 8 is the amount of the selected row, here the default "3.00" of Named.
  EXPECT_EQ(code.Cell(8), "3.00");
  Classify("0177500123");  // group 3073: no long-distance row
  EXPECT_EQ(call.str_Call_DestinationGroup, "3073");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "");
  EXPECT_EQ(call.str_Call_DestinationThai, "");
  EXPECT_FALSE(code.row_selected);
  EXPECT_EQ(code.Cell(8), "");
  // The flat charge of 5 is created here so that the calls after it would reveal a charge left
  // over from the tie line.
  Classify("7001");
  EXPECT_EQ(call.str_Call_Charge, "5");
  Classify("0812345678");
  // The same number is classified again without its row. The group is found by the block plan as
  // before, so names still present could only come from the previous call.
  tables.Mobile.rows.clear();
  Classify("0812345678");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "");
  EXPECT_EQ(call.str_Call_Charge, "") << "the tie-line charge stays with its call";
  EXPECT_FALSE(code.row_selected);
}

}  // namespace
}  // namespace ovira
