/*
 * Fills rate tables and owner lists in memory and checks which row or name each lookup picks.
 * Dialled numbers are searched by number column, mobile and long-distance calls by their
 * destination group, and incoming calls by a country prefix. The lookups report through a
 * CodeRecord, the CurrentCall or both, so the tests also check what a miss leaves untouched. Table
 * order decides between several matches throughout, which makes the order of the rows part of each
 * case.
 */
#include "main/rating/rate_code_lookups.h"

#include <gtest/gtest.h>

#include "rating_fakes.h"

namespace ovira {
namespace {

using test::Code_Row;

// The group is compared with column 7 of the row found, which differs from row to row and so tells
// which one was taken.
struct LookupCase {
  const char* number;
  const char* group;  // "" when no row matches
};

TEST(FindRateCodeRow, FirstMatchingRowInTableOrderWins) {
  RateCodeTables t;
  // 0531234 begins with all three numbers and takes the first row. The 0531 row can never win, as
  // 053 and 05 stand before it.
  t.Local.rows = {Code_Row("เชียงใหม่", "Chiang Mai", "053", "1", "1101"), Code_Row("x", "x", "05", "1", "1102"),
                  Code_Row("x", "x", "0531", "1", "1103")};
  t.International.rows = {Code_Row("อังกฤษ", "United Kingdom", "00144", "2", "4044")};
  // Matched as a whole number: 7001 is found, 70012 is not.
  t.Tieline.rows = {Code_Row("สาขา", "Branch", "7001", "0", "5001", "5")};
  t.Telnet.rows = {Code_Row("เครือข่าย", "Net", "8001", "1", "6001", "2")};
  const LookupCase cases[] = {
      {"0531234", "1101"},  // Local before International
      {"053", "1101"},      {"0531", "1101"},  // first row, not the longest prefix
      {"0512", "1102"},     {"00144123", "4044"}, {"7001", "5001"}, {"70012", ""},
      {"8001", "6001"},     {"", ""},          {"099", ""},
  };
  for (const LookupCase& c : cases) {
    // A fresh record for each case, so that column 7 is empty after a miss and not left over from
    // the case before.
    CodeRecord code;
    bool found = Find_Rate_Code_Row(t, c.number, code);
    EXPECT_EQ(found, *c.group != '\0') << c.number;
    EXPECT_EQ(code.Cell(7), c.group) << c.number;
    EXPECT_EQ(code.row_selected, found);
  }
}

// The lookups go through an index of the table built at the first lookup; a
// table that grows, is assigned afresh or is told it changed is indexed again.
TEST(FindRateCodeRow, ChangedTableIsLookedUpAfresh) {
  RateCodeTables t;
  t.International.rows = {Code_Row("a", "a", "0019", "1", "4001")};
  CodeRecord code;
  EXPECT_FALSE(Find_Rate_Code_Row(t, "00144123", code));
  // No Forget() is needed here: the added row alone makes the next lookup index the table again.
  t.International.rows.push_back(Code_Row("uk", "uk", "00144", "1", "4044"));
  ASSERT_TRUE(Find_Rate_Code_Row(t, "00144123", code));
  EXPECT_EQ(code.Cell(7), "4044");

  RateCodeTables copy = t;
  copy.International.rows[1].Cell(7) = "4045";
  // A cell edited in place leaves the number of rows as it was, so the index has to be told.
  copy.International.indexes.Forget();
  ASSERT_TRUE(Find_Rate_Code_Row(copy, "00144123", code));
  EXPECT_EQ(code.Cell(7), "4045");
  // 00144123 begins with 001 as well as 00144, so the earlier row now wins with 4001.
  copy.International.rows[0].Cell(5) = "001";  // now the first row places the call
  copy.International.indexes.Forget();
  ASSERT_TRUE(Find_Rate_Code_Row(copy, "00144123", code));
  EXPECT_EQ(code.Cell(7), "4001");

  // Both tables have two rows, so their size cannot show the change. An index kept from before
  // would still lead to 4044.
  t = copy;
  ASSERT_TRUE(Find_Rate_Code_Row(t, "00144123", code));
  EXPECT_EQ(code.Cell(7), "4001");
}

TEST(FindRateCodeRow, ShorterPrefixListedFirstWins) {
  RateCodeTables t;
  t.Local.rows = {Code_Row("a", "a", "05", "1", "1101"), Code_Row("b", "b", "053", "1", "1102")};
  CodeRecord code;
  ASSERT_TRUE(Find_Rate_Code_Row(t, "0531234", code));
  EXPECT_EQ(code.Cell(7), "1101");
}

TEST(FindRateCodeRow, RowsBehindAnEmptyNameOrBeyondTheCapacityAreNeverFound) {
  RateCodeTables t;
  t.Local.rows = {Code_Row("a", "a", "051", "1", "1101"), Code_Row("", "hidden", "053", "1", "1102"),
                  Code_Row("c", "c", "053", "1", "1103")};
  // Leaves room for all three rows, so the empty name alone is what hides the second row and the
  // one behind it.
  t.Local.capacity = 3;
  // Fills the table up to its 3000 rows with a number that cannot match, which puts the 0054 row
  // just past the end.
  t.International.rows.assign(3000, Code_Row("n", "n", "999", "1", "4001"));
  t.International.rows.push_back(Code_Row("late", "late", "0054", "1", "4054"));
  CodeRecord code;
  EXPECT_FALSE(Find_Rate_Code_Row(t, "0531", code));
  EXPECT_FALSE(Find_Rate_Code_Row(t, "00541", code));
}

// A row without a number only names its class: no dialled number, the empty
// one included, finds it by prefix or as a whole, and the rows after it
// still do (an empty prefix would otherwise begin every number, and an
// empty whole number take every call that carries none).
TEST(FindRateCodeRow, EmptyNumberColumnMatchesNoNumber) {
  RateCodeTables t;
  t.Local.rows = {Code_Row("ทั้งหมด", "Any", "", "1", "1100"), Code_Row("x", "x", "053", "1", "1101")};
  t.International.rows = {Code_Row("อังกฤษ", "United Kingdom", "00144", "", "4044")};
  t.Tieline.rows = {Code_Row("ว่าง", "Blank", "", "0", "5000")};
  // A number column holding only a blank counts as empty too, even when the dialled number is the
  // same blank.
  t.Telnet.rows = {Code_Row("TelNet", "TelNet", " ", "", "6000")};
  const LookupCase cases[] = {{"1", ""}, {"022345678", ""}, {"0531234", "1101"}, {"00144123", "4044"},
                              {"", ""},  {" ", ""}};
  for (const LookupCase& c : cases) {
    CodeRecord code;
    EXPECT_EQ(Find_Rate_Code_Row(t, c.number, code), *c.group != '\0') << c.number;
    EXPECT_EQ(code.Cell(7), c.group) << c.number;
  }
}

TEST(FindGroupRow, SelectsByGroupAndLeavesTheRecordWithoutARow) {
  RateCodeTables t;
  t.Mobile.rows = {Code_Row("มือถือ", "Mobile", "", "1", " 3511 ", "3.00")};
  t.Longdx.rows = {Code_Row("ลำพูน", "Lamphun", "", "1", "3043", "9.00")};
  CurrentCall call;
  CodeRecord code;
  // Gives the record a row beforehand, so a miss that cleared or replaced it would show.
  code.row = Code_Row("before", "before", "", "", "0000");
  call.str_Call_DestinationGroup = "3512";
  EXPECT_FALSE(Find_Mobile_Row(t, call, code));
  EXPECT_EQ(code.Cell(1), "before");
  call.str_Call_DestinationGroup = "3511";
  EXPECT_TRUE(Find_Mobile_Row(t, call, code));
  // The blanks are ignored when groups are compared, yet they stay in the copied row. Code that
  // reads column 7 from the record has to expect them.
  EXPECT_EQ(code.Cell(7), " 3511 ") << "copied as stored";
  call.str_Call_DestinationGroup = "3043";
  EXPECT_TRUE(Find_LongDx_Row(t, call, code));
  EXPECT_EQ(code.Cell(2), "Lamphun");
}

TEST(FindIncomingCountry, MatchesThePrefixAgainst001AndTheCallerNumber) {
  RateCodeTables t;
  t.International.rows = {Code_Row("ญี่ปุ่น", "Japan", "00181", "2", "4081", "9"),
                          Code_Row(" อังกฤษ ", " United Kingdom ", "00144", "2", "4044", "12")};
  CurrentCall call;
  // The caller number carries no international prefix. With 001 put in front it reads
  // 00144201234567, which begins with the 00144 of the second row.
  call.str_Call_DialNumber = "44201234567";
  CodeRecord code;
  code.row = Code_Row("kept", "kept", "", "", "0000", "7");
  ASSERT_TRUE(Find_Incoming_Country(t, call, code));
  EXPECT_EQ(call.str_Call_DestinationGroup, "4044");
  // The names are trimmed on their way into the call, although the table holds them with blanks
  // around.
  EXPECT_EQ(call.str_Call_DestinationThai, "อังกฤษ");
  EXPECT_EQ(call.str_Call_DestinationEnglish, "United Kingdom");
  EXPECT_EQ(code.Cell(7), "4044");
  // Copying the whole row would have put 12 here.
  EXPECT_EQ(code.Cell(8), "7") << "only the group column is copied";
  call.str_Call_DialNumber = "3312345678901";
  call.str_Call_DestinationGroup = "x";
  EXPECT_FALSE(Find_Incoming_Country(t, call, code));
  // On a miss the group already in the call stays as it was.
  EXPECT_EQ(call.str_Call_DestinationGroup, "x");
}

TEST(FindPhoneBookName, PatternAndWholeNumberEntries) {
  OwnerTables owners;
  // Blanks in a key are dropped and the x marks may be in either case. A key with x marks matches
  // by the digits before them, so 02123 also finds the shorter 0212399. A key without them must
  // equal the whole number, which is why 08991 misses 0899.
  owners.call = {{"02 123 xxxx", "Head office"}, {"021234567", "Reception"}, {"0899", "Unused"}};
  struct Case {
    const char* number;
    const char* destype;
    const char* name;  // "" when nothing matches
  } cases[] = {
      {"021234567", "", " => [ Head office ]"},  // the pattern stands first
      {"0212399", "", " => [ Head office ]"},
      {"021234567", "2", " <= [ Head office ]"},
      {"0899", "", " => [ Unused ]"},
      {"08991", "", ""},
      {"0213", "", ""},
  };
  for (const Case& c : cases) {
    CurrentCall call;
    call.str_Call_Destype = c.destype;
    call.str_Call_DestinationThai = "";
    call.str_Call_DestinationEnglish = "";
    Find_Phone_Book_Name(owners, c.number, call);
    EXPECT_EQ(call.str_Call_DestinationEnglish, c.name) << c.number;
    EXPECT_EQ(call.str_Call_DestinationThai, c.name) << c.number;
  }
  OwnerTables whole_first;
  // The same two entries the other way round: list order decides, not which kind of key is more
  // exact.
  whole_first.call = {{"021234567", "Reception"}, {"02123XXXX", "Head office"}};
  CurrentCall call;
  Find_Phone_Book_Name(whole_first, "021234567", call);
  EXPECT_EQ(call.str_Call_DestinationEnglish, " => [ Reception ]");
  OwnerTables any;
  any.call = {{"", "ends the list"}, {"XXXX", "Anyone"}};
  // The call still carries the name from the lookup above, so finding it unchanged proves that
  // nothing was written.
  Find_Phone_Book_Name(any, "1", call);
  EXPECT_EQ(call.str_Call_DestinationEnglish, " => [ Reception ]") << "an empty key ends the list";
  // With the empty key gone the search reaches XXXX, which has no digits before its marks and so
  // matches any number.
  any.call.erase(any.call.begin());
  Find_Phone_Book_Name(any, "1", call);
  EXPECT_EQ(call.str_Call_DestinationEnglish, " => [ Anyone ]");
}

TEST(FindCodeOwnerName, EveryEntryOfTheCodeIsPutInFront) {
  OwnerTables owners;
  owners.code = {{"4711", "Somchai"}, {"12", "Other"}, {"4711", "Sales"}};
  CurrentCall call;
  call.str_Call_DestinationThai = "เชียงใหม่";
  call.str_Call_DestinationEnglish = "Chiang Mai";
  // The angle brackets and blanks around the code are removed before comparing. Somchai is put in
  // front of Chiang Mai first, then Sales in front of both, so the entry listed last stands first.
  Find_Code_Owner_Name(owners, "< 4711 >", call);
  EXPECT_EQ(call.str_Call_DestinationEnglish, "[ Sales ] => [ Somchai ] => Chiang Mai");
  EXPECT_EQ(call.str_Call_DestinationThai, "[ Sales ] => [ Somchai ] => เชียงใหม่");
  CurrentCall short_code;
  // Brackets with nothing or only blanks between them hold no code, and the names stay empty.
  Find_Code_Owner_Name(owners, "<>", short_code);
  Find_Code_Owner_Name(owners, "<  >", short_code);
  EXPECT_EQ(short_code.str_Call_DestinationEnglish, "");
}

}  // namespace
}  // namespace ovira
