/*
 * Checks the special rate rules from their text form to the match a call receives. A rule line is
 * read into an entry, the lists take the trunk and dial rules, and the matchers pick the last rule
 * in list order that fits the call and its end time. The trunk match runs first and the dial match
 * may then replace it in the same SpecialRateMatch, so what each leaves alone matters as much as
 * what it sets. The later tests load and write the two setting files and check what ends up in the
 * lists. A random test compares the lookups with a simple scan.
 */
#include "shared/trunk_dial_rates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "shared/settings_file.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

// Stands for a call whose end time is not known, which is not the same as midnight, 0.
constexpr std::optional<int> kNoTime = std::nullopt;

TEST(SpecialRateEntry_, ReadsTheRuleText) {
  // A rule reads as key>dial code|type|rate code. The first ">" ends the key and the next two "|"
  // end the dial code and the type, so "T1>a>b|2|x|y" has dial code "a>b" and rate code "x|y". A
  // dial code of "-" is read as empty. A window behind "@" stays in the rate code, is left out of
  // the third value, and is also kept as numbers: 08:00 becomes 800.
  struct Case {
    const char* text;
    const char* key;
    const char* dial_code;
    const char* type;
    const char* code;
    const char *v1, *v2, *v3;
    bool window;
    double start, end;
  } cases[] = {
      {"801>-|0|4100", "801", "", "0", "4100", "", "", "", false, 0, 0},
      {"801>12|1|50100", "801", "12", "1", "50100", "", "", "", false, 0, 0},
      {"801>9|3|0300,0500,0600", "801", "9", "3", "0300,0500,0600", "0300", "0500", "0600", false, 0, 0},
      {"02>-|4|00300,10500,10300", "02", "", "4", "00300,10500,10300", "00300", "10500", "10300", false, 0, 0},
      {"02>-|5|00300,10500,10300@08:00-17:30", "02", "", "5", "00300,10500,10300@08:00-17:30", "00300", "10500",
       "10300", true, 800, 1730},
      {"T1>a>b|2|x|y", "T1", "a>b", "2", "x|y", "", "", "", false, 0, 0},
      {">||", "", "", "", "", "", "", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    auto e = SpecialRateEntry::Read(c.text);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->key, c.key) << c.text;
    EXPECT_EQ(e->dial_code, c.dial_code) << c.text;
    EXPECT_EQ(e->rate_type, c.type) << c.text;
    EXPECT_EQ(e->rate_code, c.code) << c.text;
    EXPECT_EQ(e->value_1, c.v1) << c.text;
    EXPECT_EQ(e->value_2, c.v2) << c.text;
    EXPECT_EQ(e->value_3, c.v3) << c.text;
    EXPECT_EQ(e->has_window, c.window) << c.text;
    EXPECT_EQ(e->window_start, c.start) << c.text;
    EXPECT_EQ(e->window_end, c.end) << c.text;
    // A rule with a window reports mode "4", though the type stored in it is "5".
    EXPECT_EQ(e->Mode(), c.window ? "4" : c.type) << c.text;
  }
  // A rule needs a ">" and two "|" behind it. "801|1|2>3" has the right signs in the wrong order
  // and is refused, while ">||" above is accepted with empty fields.
  for (const char* bad : {"801-|4|x", "801>12|4", "801>12", "", "801|1|2>3"})
    EXPECT_FALSE(SpecialRateEntry::Read(bad)) << bad;
}

TEST(SpecialRateEntry_, TimeWindowsIncludingNightWindows) {
  // Both ends belong to the window, so 12:00-12:00 holds for that one minute. When the start is
  // later than the end, the window runs over midnight: for 22:00-06:00 a time holds from 2200 up
  // or up to 600, so 2359 and 0 are in and 601 and 2159 are out. An unknown time is outside a
  // window, even 08:00-17:00.
  struct Case {
    const char* window;
    std::optional<int> end_time;
    bool holds;
  } cases[] = {
      {"08:00-17:00", 800, true},   {"08:00-17:00", 1230, true},  {"08:00-17:00", 1700, true},
      {"08:00-17:00", 1701, false}, {"08:00-17:00", 759, false},  {"08:00-17:00", kNoTime, false},
      {"22:00-06:00", 2200, true},  {"22:00-06:00", 2359, true},  {"22:00-06:00", 0, true},
      {"22:00-06:00", 600, true},   {"22:00-06:00", 601, false},  {"22:00-06:00", 2159, false},
      {"22:00-06:00", 1200, false}, {"22:00-06:00", kNoTime, false}, {"00:00-23:59", 0, true},
      {"00:00-23:59", 2359, true},  {"12:00-12:00", 1200, true},  {"12:00-12:00", 1201, false},
  };
  for (const Case& c : cases) {
    auto e = SpecialRateEntry::Read(std::string("02>-|5|00300,10500,10300@") + c.window);
    // The window must have been read, because an entry without one holds at any time and would
    // hide a parsing failure in the rows that expect true.
    ASSERT_TRUE(e && e->has_window) << c.window;
    EXPECT_EQ(e->Holds_At(c.end_time), c.holds) << c.window << " at " << c.end_time.value_or(-1);
  }
  // A rule without a window holds whatever the time, known or not.
  EXPECT_TRUE(SpecialRateEntry::Read("02>-|4|00300,10500,10300")->Holds_At(kNoTime));
}

TEST(SpecialRates, EndTimeOfTheCallFromItsEndKey) {
  // The place of the hour and minute depends on the length: after four digits in a key of 8 or 10,
  // after six in one of 12, after eight in one of 14. So "261231234559" gives 2345. Other lengths,
  // and keys with a letter or a blank in them, give no time.
  struct Case {
    const char* key;
    std::optional<int> hhmm;
  } cases[] = {
      {"12312345", 2345},       {"1231234559", 2345},     {"261231234559", 2345}, {"20261231234559", 2345},
      {"0101000000", 0},        {"", kNoTime},            {"123123", kNoTime},    {"12312x4559", kNoTime},
      {"1231 2345 ", kNoTime},  {"123456789012345", kNoTime},
  };
  for (const Case& c : cases) EXPECT_EQ(Call_End_Time_Of_Key(c.key), c.hhmm) << c.key;
}

TEST(SpecialRates, TrunkRulesMatchPortAndWholeDialCodeAndTheLastWins) {
  SpecialRateLists lists;
  lists.Assign_Trunk_Rules({
      "801>-|0|4100",                              // 0
      "801>12|4|00100,10100,10100",                // 1
      "",                                          // free slot: passed over, not an end
      "801>12|4|00200,10200,10200",                // 3
      "801>15|5|00300,10300,10300@08:00-17:00",    // 4
      "801>15|1|50100",                            // 5: earlier rules lose to it
      "801>16|1|50200",                            // 6
      "801>16|5|00400,10400,10400@22:00-06:00",    // 7
      "broken rule",                               // passed over
      "802>12|2|50600",                            // 8
  });
  // Port and dial code must both be equal, with no prefix match: "80" does not find "801", and "1"
  // and "123" do not find "12". A call's dial code "-" finds nothing, since a rule's "-" was read
  // as empty. For 801/15 at 1200, rules 4 and 5 both fit and the later one wins; for 801/16 at
  // 2300, it is rule 7, inside its night window.
  struct Case {
    const char* port;
    const char* dial_code;
    std::optional<int> time;
    const char* mode;   // "" = no match
    const char* parameter;
  } cases[] = {
      {"801", "", kNoTime, "0", "4100"},
      {"801", "-", kNoTime, "", ""},
      {"801", "12", kNoTime, "4", "00200,10200,10200"},
      {"801", "1", kNoTime, "", ""},
      {"801", "123", kNoTime, "", ""},
      {"801", "15", 1200, "1", "50100"},
      {"801", "16", 2300, "4", "00400,10400,10400@22:00-06:00"},
      {"801", "16", 1200, "1", "50200"},  // the later night rule does not hold at noon
      {"801", "16", kNoTime, "1", "50200"},
      {"802", "12", kNoTime, "2", "50600"},
      {"80", "12", kNoTime, "", ""},
      {"", "", kNoTime, "", ""},
  };
  for (const Case& c : cases) {
    SpecialRateMatch m;
    // Filled with leftovers of an earlier call, to show that the trunk matcher clears the value
    // fields when it finds nothing.
    m.str_Special_Rate_Value_1 = "stale";
    m.str_Dial_Special_Rate_Found = "YES";
    Match_Trunk_Special_Rate(lists, c.port, c.dial_code, c.time, m);
    const bool found = *c.mode != '\0';
    EXPECT_EQ(m.str_Trunk_Special_Rate_Found, found ? "YES" : "") << c.port << "/" << c.dial_code;
    EXPECT_EQ(m.str_Special_Rate_Mode, c.mode) << c.port << "/" << c.dial_code;
    EXPECT_EQ(m.str_Special_Rate_Parameter, c.parameter) << c.port << "/" << c.dial_code;
    if (!found) {
      EXPECT_EQ(m.str_Special_Rate_Value_1, "");
    }
    EXPECT_EQ(m.str_Dial_Special_Rate_Found, "YES");  // the trunk matcher leaves the dial flag alone
  }
}

TEST(SpecialRates, DialRulesMatchByPrefixAndTheLastInListOrderWins) {
  SpecialRateLists lists;
  // The switch for the dial rules; with it off the matcher finds nothing, whatever the list holds.
  lists.SpecialRate_Rate_Enable_TGI = true;
  lists.Assign_Dial_Rules({
      "02>-|4|00100,10100,10100",  // 0
      "0>-|4|00200,10200,10200",   // 1: later than "02", so it wins for 02...
      "021>-|4|00300,10300,10300", // 2: ...except where this later one also matches
      "09>-|4|00400,10400,10400@08:00-17:00",
  });
  // Position in the list decides, not the length of the prefix. "0221" fits "02" and "0", and the
  // shorter key wins because it comes later. "0912" takes the 09 rule at 900, and at 1800, outside
  // its window, falls back to "0".
  struct Case {
    const char* number;
    std::optional<int> time;
    const char* value_1;  // "" = no match
  } cases[] = {
      {"0211", kNoTime, "00300"}, {"021", kNoTime, "00300"}, {"0221", kNoTime, "00200"},
      {"02", kNoTime, "00200"},   {"0", kNoTime, "00200"},   {"1234", kNoTime, ""},
      {"", kNoTime, ""},          {"0912", 900, "00400"},    {"0912", 1800, "00200"},
  };
  for (const Case& c : cases) {
    SpecialRateMatch m;
    Match_Dial_Special_Rate(lists, c.number, c.time, m);
    EXPECT_EQ(m.str_Dial_Special_Rate_Found, *c.value_1 ? "YES" : "") << c.number;
    EXPECT_EQ(m.str_Special_Rate_Value_1, c.value_1) << c.number;
  }
  // Assigning replaces the earlier rules. An empty key is a prefix of an empty number too, so this
  // rule matches where the list above gave nothing.
  lists.Assign_Dial_Rules({">-|4|00500,10500,10500"});  // an empty key matches every number
  SpecialRateMatch m;
  Match_Dial_Special_Rate(lists, "", kNoTime, m);
  EXPECT_EQ(m.str_Special_Rate_Value_1, "00500");
}

// A call whose trunk rule matched keeps that match when no dial rule matches
// (and, with the dial rules off, whatever they hold); a dial match replaces it.
TEST(SpecialRates, AFailedDialMatchKeepsTheTrunkMatch) {
  SpecialRateLists lists;
  lists.Assign_Trunk_Rules({"801>-|4|00100,10100,10100"});
  lists.Assign_Dial_Rules({"02>-|4|00900,10900,10900"});
  struct Case {
    bool dial_rules_on;
    const char* number;
    const char* value_1;
    const char* dial_found;
  } cases[] = {
      {true, "1234", "00100", ""},
      {false, "0299", "00100", ""},
      {true, "0299", "00900", "YES"},
  };
  // The order of the two calls matters. The trunk matcher fills the rate and leaves the old dial
  // "YES" in place; the dial matcher then clears that flag, even when its rules are switched off,
  // and touches the rate fields just when it has a match.
  for (const Case& c : cases) {
    lists.SpecialRate_Rate_Enable_TGI = c.dial_rules_on;
    SpecialRateMatch m;
    m.str_Dial_Special_Rate_Found = "YES";  // from the previous call
    Match_Trunk_Special_Rate(lists, "801", "", kNoTime, m);
    Match_Dial_Special_Rate(lists, c.number, kNoTime, m);
    EXPECT_EQ(m.str_Trunk_Special_Rate_Found, "YES");
    EXPECT_EQ(m.str_Dial_Special_Rate_Found, c.dial_found) << c.number;
    EXPECT_EQ(m.str_Special_Rate_Mode, "4");
    EXPECT_EQ(m.str_Special_Rate_Value_1, c.value_1) << c.number;
  }
}

// The plain reading of the rules: every slot in order, the last match wins.
const SpecialRateEntry* Scan_Rules(const std::vector<std::string>& texts, std::vector<SpecialRateEntry>& store,
                                   const std::function<bool(const SpecialRateEntry&)>& matches,
                                   std::optional<int> time) {
  store.clear();
  // The result points into store, so the vector must not move its elements while it grows.
  // Reserving one place per text ensures that. The next call clears store, which ends the life of
  // the earlier result.
  store.reserve(texts.size());
  const SpecialRateEntry* found = nullptr;
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    auto e = SpecialRateEntry::Read(text);
    if (!e) continue;
    store.push_back(*e);
    // A later match overwrites an earlier one without leaving the loop, which makes the last rule
    // win.
    if (matches(store.back()) && store.back().Holds_At(time)) found = &store.back();
  }
  return found;
}

TEST(SpecialRates, IndexedMatchersAgreeWithAPlainScanOnRandomRules) {
  // A fixed seed repeats the same rounds on the same standard library, so a failing round can be
  // run again.
  std::mt19937 rng(20261216);
  auto pick = [&](std::initializer_list<const char*> from) {
    return std::string(*(from.begin() + std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)));
  };
  auto time = [&]() -> std::optional<int> {
    int h = std::uniform_int_distribution<int>(0, 24)(rng);
    // Hours run from 0 to 23, so 24 is spare and stands for an unknown time, about one draw in 25.
    // Otherwise the time is hour times 100 plus minute: 13 and 45 give 1345.
    if (h == 24) return std::nullopt;
    return h * 100 + std::uniform_int_distribution<int>(0, 59)(rng);
  };
  // Start and end are drawn apart from each other, so windows over midnight and windows of one
  // minute come up as well as daytime ones. The text is five characters and its end mark, which
  // fits the buffer of 8.
  auto hhmm = [&] {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", std::uniform_int_distribution<int>(0, 23)(rng),
                  std::uniform_int_distribution<int>(0, 1)(rng) * 30);
    return std::string(buf);
  };
  int serial = 0;  // each rule's rate type is unique, so a result names its rule
  auto rule = [&](const std::string& key) {
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) return std::string();  // a free slot
    std::string code = pick({"4100", "50100", "0300,0500,0500", "00300,10500,10300", "x"});
    // About a third of the rules get a window, so the last rule for a key often does not hold and
    // the lookup has to go back to an earlier one.
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) code = "00300,10500,10300@" + hhmm() + "-" + hhmm();
    // The serial number is put behind a digit, such as "4" and 17 giving "417".
    const std::string type = pick({"0", "1", "4", "5"}) + std::to_string(++serial);
    return key + ">" + pick({"-", "", "1", "12", "9"}) + "|" + type + "|" + code;
  };
  // The names overlap on purpose: "80" is the start of "801", which must not count for ports,
  // while "0", "02" and "021" nest, which must count for dial numbers.
  const std::initializer_list<const char*> ports = {"801", "802", "80", "T1"};
  const std::initializer_list<const char*> prefixes = {"", "0", "02", "021", "0212", "08", "1"};
  const std::initializer_list<const char*> numbers = {"", "0", "02", "0212345", "0812", "1", "9", "021"};

  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> trunk, dial;
    // From no rules at all up to 40. The trunk rules have 16 different pairs of port and dial
    // code, as "-" and "" mean the same, so long lists repeat pairs and put the last-wins rule to
    // work.
    const int n = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int i = 0; i < n; ++i) trunk.push_back(rule(pick(ports)));
    for (int i = 0; i < n; ++i) dial.push_back(rule(pick(prefixes)));
    SpecialRateLists lists;
    lists.Assign_Trunk_Rules(trunk);
    lists.Assign_Dial_Rules(dial);
    lists.SpecialRate_Rate_Enable_TGI = true;
    std::vector<SpecialRateEntry> store;
    for (int q = 0; q < 20; ++q) {
      const std::string port = pick(ports), code = pick({"", "1", "12", "9", "-"}), number = pick(numbers);
      const auto t = time();
      const SpecialRateEntry* want = Scan_Rules(
          trunk, store, [&](const SpecialRateEntry& e) { return e.key == port && e.dial_code == code; }, t);
      const SpecialRateEntry* got = lists.Find_Trunk_Rule(port, code, t);
      // An assertion, not an expectation: if just one side found a rule, the comparison below
      // would read through a null pointer.
      ASSERT_EQ(got == nullptr, want == nullptr) << "round " << round;
      if (got) {
        EXPECT_EQ(got->rate_type, want->rate_type);  // unique per rule: the same rule was chosen
      }

      // This scan reuses store, so the trunk result had to be compared before it. The first result
      // is no longer valid from here on.
      want = Scan_Rules(
          dial, store, [&](const SpecialRateEntry& e) { return number.starts_with(e.key); }, t);
      got = lists.Find_Dial_Rule(number, t);
      ASSERT_EQ(got == nullptr, want == nullptr) << "round " << round << " number " << number;
      if (got) {
        EXPECT_EQ(got->rate_type, want->rate_type);
      }
    }
  }
}

// Reading and writing must agree, so that a rule saved after an edit means the same at the next
// load. The text may change once, when an empty dial code is written as "-", but the entry read
// from it stays equal in its fields.
TEST(SpecialRateEntry_, WrittenTextReadsBackEqualForEveryForm) {
  struct Case {
    const char* text;     // as read
    const char* written;  // as written back
  } cases[] = {
      {"801>9|0|4100", "801>9|0|4100"},                                      // zone code
      {"801>-|1|50100", "801>-|1|50100"},                                    // per call
      {"801>|2|50600", "801>-|2|50600"},                                     // an empty dial code is written "-"
      {"801>9|3|0300,0500,0500", "801>9|3|0300,0500,0500"},                  // three prices
      {"02>-|4|00300,10500,10300", "02>-|4|00300,10500,10300"},              // per call or minute
      {"801>9|5|00300,10500,10300@22:00-06:00", "801>9|5|00300,10500,10300@22:00-06:00"},  // with a window
      {"801>9|4|", "801>9|4|"},                                              // no rate code
      {"801>9|4|003,105|x", "801>9|4|003,105|x"},                            // "|" inside the rate code
      {">-|4|00300,10500,10300", ">-|4|00300,10500,10300"},                  // empty key
      {"ก>ข|1|50100", "ก>ข|1|50100"},
  };
  for (const Case& c : cases) {
    const auto read = SpecialRateEntry::Read(c.text);
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->Text(), c.written) << c.text;
    const auto again = SpecialRateEntry::Read(read->Text());
    ASSERT_TRUE(again) << c.text;
    EXPECT_EQ(*again, *read) << c.text;
    // The value text is what follows the first ">", the part that stands behind the key:
    // "801>-|2|50600" gives "-|2|50600".
    EXPECT_EQ(read->Value_Text(), std::string(c.written).substr(std::string(c.written).find('>') + 1)) << c.text;
  }
  // Built from fields without going through Read, so value_2 is left unset here. It appears after
  // the round trip because reading takes it from the rate code.
  SpecialRateEntry built;
  built.key = "0812";
  built.rate_type = "4";
  built.rate_code = "00300,10500,10300";
  const auto back = SpecialRateEntry::Read(built.Text());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->key, "0812");
  EXPECT_EQ(back->dial_code, "");
  EXPECT_EQ(back->value_2, "10500");
}

TEST(SpecialRateEntry_, PerCallMinuteCodeForm) {
  // The form is three groups of five characters with commas between them, 17 characters in all.
  // The characters need not be digits, so the row of letters passes, while a group of four,
  // another separator or a window behind it does not.
  struct Case {
    const char* code;
    bool ok;
  } cases[] = {
      {"00300,10500,10300", true}, {"0300,0500,0500", false},  {"00300,10500,10300@00:00-23:59", false},
      {"00300;10500,10300", false}, {"abcde,fghij,klmno", true}, {"", false},
      {"00300,10500,1030", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Is_Per_Call_Minute_Code(c.code), c.ok) << c.code;
}

class SpecialRateFiles : public ::testing::Test {
 protected:
  test::TempApp app;
  // One list object serves all loads within a test, so a second load also shows whether the rules
  // of the first are gone.
  SpecialRateLists lists;
  void SetUp() override { app.Make_Folder("Setting"); }
};

TEST_F(SpecialRateFiles, TrunkSettingLoadsSectionsInFileOrderUpToAnEmptyName) {
  // The section name becomes the key of its rules, and the number before "=" sets their order:
  // line "1=" comes out ahead of "2=", although it stands below it. An empty value is passed over,
  // and number 101 is not read, since the numbers go up to 100. The section with the empty name
  // ends the reading, so 803 is not loaded.
  app.Write("Setting/TrunkSetting.ini",
            "[801]\r\n"
            "2= 12|4|00100,10100,10100 \r\n"
            "1=-|0|4100\r\n"
            "3=\r\n"
            "101=9|1|50100\r\n"
            "[802]\r\n"
            "1=5|2|50600\r\n"
            "[]\r\n"
            "[803]\r\n"
            "1=5|2|50600\r\n");
  Load_TrunkSetting(lists);
  EXPECT_EQ(lists.str_Trunk_Setting_List(),
            (std::vector<std::string>{"801>-|0|4100", "801>12|4|00100,10100,10100", "802>5|2|50600"}));
  SpecialRateMatch m;
  Match_Trunk_Special_Rate(lists, "803", "5", kNoTime, m);
  EXPECT_EQ(m.str_Trunk_Special_Rate_Found, "");
  Match_Trunk_Special_Rate(lists, "802", "5", kNoTime, m);
  EXPECT_EQ(m.str_Special_Rate_Parameter, "50600");

  // Loading without a file empties the list and does not keep the old rules.
  std::filesystem::remove(app / "Setting/TrunkSetting.ini");
  Load_TrunkSetting(lists);
  EXPECT_TRUE(lists.str_Trunk_Setting_List().empty());
}

// A trunk rule file of any size loads at most 1,000 sections and 10,000
// rules, the first in file order, and says in the log what it left out.
TEST_F(SpecialRateFiles, TrunkSettingLoadsAtMostItsCapsAndLogsTheRest) {
  // Sections count from P0, so the 1,000th is P999 and P1000 is the first one left out. With 101
  // sections of 100 rules, the first 100 sections fill the 10,000 places and the 100 rules of P100
  // are dropped. A null logged means that the log must be empty.
  struct Case {
    const char* name;
    int sections;
    int rules_each;
    size_t loaded;
    const char* last_loaded;
    const char* logged;
  } cases[] = {
      {"1,000 sections: all read", 1000, 1, 1000, "P999>1|1|50100", nullptr},
      {"1,001 sections: the last is left out", 1001, 1, 1000, "P999>1|1|50100",
       "more than 1000 trunk sections; those from [P1000] on are not read"},
      {"10,000 rules: all read", 100, 100, 10000, "P99>100|1|50100", nullptr},
      {"10,100 rules: the last 100 are left out", 101, 100, 10000, "P99>100|1|50100",
       "more than 10000 trunk rules; 100 are not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the log of the case before. The 10,000-rule case expects an empty log and follows one
    // that wrote a line.
    std::filesystem::remove_all(app / "Temp");
    std::string file;
    for (int s = 0; s < c.sections; ++s) {
      file += "[P" + std::to_string(s) + "]\n";
      for (int k = 1; k <= c.rules_each; ++k) file += std::to_string(k) + "=" + std::to_string(k) + "|1|50100\n";
    }
    app.Write("Setting/TrunkSetting.ini", file);
    Load_TrunkSetting(lists);
    ASSERT_EQ(lists.str_Trunk_Setting_List().size(), c.loaded);
    EXPECT_EQ(lists.str_Trunk_Setting_List().front(), "P0>1|1|50100");
    EXPECT_EQ(lists.str_Trunk_Setting_List().back(), c.last_loaded);
    const std::string log = app.Read_Diag_Log();
    if (c.logged)
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    else
      EXPECT_EQ(log, "");
  }
}

TEST_F(SpecialRateFiles, SectionExistsAndSectionRemoval) {
  // The 801 section stands in the file twice, with another between, and removal must take both.
  // The blank line counts as part of the first 801 section: it goes with 801 and stays when 802 is
  // removed.
  const std::string file =
      "[801]\n1=-|0|4100\n\n[802]\n1=1|1|50100\n2=2|1|50100\n[801]\n1=x|1|50100\n[803]\n1=3|2|50600\n";
  struct Case {
    const char* port;
    const char* left;
  } cases[] = {
      // Every other line keeps its bytes, blank lines too.
      {"803", "[801]\n1=-|0|4100\n\n[802]\n1=1|1|50100\n2=2|1|50100\n[801]\n1=x|1|50100\n"},
      {"802", "[801]\n1=-|0|4100\n\n[801]\n1=x|1|50100\n[803]\n1=3|2|50600\n"},
      {"801", "[802]\n1=1|1|50100\n2=2|1|50100\n[803]\n1=3|2|50600\n"},
      {"804", "[801]\n1=-|0|4100\n\n[802]\n1=1|1|50100\n2=2|1|50100\n[801]\n1=x|1|50100\n[803]\n1=3|2|50600\n"},
  };
  for (const Case& c : cases) {
    // The file is written anew for each case because the deletion below changes it.
    app.Write("Setting/TrunkSetting.ini", file);
    EXPECT_EQ(TrunkSetting_Section_Exists(c.port), std::string(c.port) == "804" ? "NO" : "OK");
    // Removing a section that is not there, as with 804, still reports success and leaves the text
    // as it was.
    ASSERT_TRUE(TrunkSetting_Delete_Section(c.port));
    EXPECT_EQ(app.Read("Setting/TrunkSetting.ini"), c.left) << c.port;
    EXPECT_EQ(TrunkSetting_Section_Exists(c.port), "NO");
  }
  // The file is replaced, never written over: a reader that opened it first
  // still reads it whole.
  app.Write("Setting/TrunkSetting.ini", file);
  // Opened before the deletion and read after it. Writing over the same file would show this
  // reader the shortened text.
  std::ifstream reader(app / "Setting/TrunkSetting.ini");
  ASSERT_TRUE(TrunkSetting_Delete_Section("801"));
  std::stringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), file);

  std::filesystem::remove(app / "Setting/TrunkSetting.ini");
  // With no file there is nothing to remove: the call succeeds and must not create one.
  EXPECT_TRUE(TrunkSetting_Delete_Section("801"));
  EXPECT_FALSE(std::filesystem::exists(app / "Setting/TrunkSetting.ini"));
  EXPECT_EQ(TrunkSetting_Section_Exists("801"), "NO");
}

TEST_F(SpecialRateFiles, DialRateFileSwitchProposalAndRules) {
  // Only "1" switches the rules on. An empty switch is written back as "0", but "yes" stays in the
  // file and counts as off. A missing proposal gets 00150,10070,10070 in memory and in the file.
  // Blanks inside a rule line are dropped, the section name is found in any case, and the 09 rule
  // under [Enable] is not read because it is outside the data section.
  struct Case {
    const char* file;
    bool on;
    const char* proposal;
    std::vector<std::string> rules;
    const char* written_enable;  // what the file then holds
  } cases[] = {
      {"[Enable]\nSpecialRate_Rate_Enable_TGI=1\nstrSpecialRate_Rate_Last_TGI_Setting=00100,10100,10100\n[DATA]\n"
       "02 > - | 4 | 00300,10500,10300\n\n021>-|4|00300,10500,10300@22:00-06:00\n",
       true, "00100,10100,10100",
       {"02>-|4|00300,10500,10300", "021>-|4|00300,10500,10300@22:00-06:00"}, "1"},
      {"[Enable]\nSpecialRate_Rate_Enable_TGI=0\n[data]\n02>-|4|00300,10500,10300\n", false, "00150,10070,10070",
       {"02>-|4|00300,10500,10300"}, "0"},
      {"[Enable]\nSpecialRate_Rate_Enable_TGI=\n[Data]\n", false, "00150,10070,10070", {}, "0"},
      {"[Enable]\nSpecialRate_Rate_Enable_TGI=yes\n09>-|4|00300,10500,10300\n", false, "00150,10070,10070", {},
       "yes"},
  };
  for (const Case& c : cases) {
    app.Write("Setting/DialRate.ini", c.file);
    Load_Dial_Rate_File(lists);
    EXPECT_EQ(lists.SpecialRate_Rate_Enable_TGI, c.on) << c.file;
    EXPECT_EQ(lists.strSpecialRate_Rate_Last_TGI_Setting, c.proposal) << c.file;
    EXPECT_EQ(lists.str_Dial_Rate_List(), c.rules) << c.file;
    const auto file = app / "Setting/DialRate.ini";
    EXPECT_EQ(Read_Ini_String(file, "Enable", "SpecialRate_Rate_Enable_TGI", "?"), c.written_enable);
    EXPECT_EQ(Read_Ini_String(file, "Enable", "strSpecialRate_Rate_Last_TGI_Setting", "?"), c.proposal);
    // Writing the keys back does not disturb the rules.
    Load_Dial_Rate_File(lists);
    EXPECT_EQ(lists.str_Dial_Rate_List(), c.rules) << c.file;
  }
  std::filesystem::remove(app / "Setting/DialRate.ini");
  // Set to true first, so that the check below proves the load turned it off. Without a file the
  // defaults go to memory alone, and no file is created.
  lists.SpecialRate_Rate_Enable_TGI = true;
  Load_Dial_Rate_File(lists);
  EXPECT_FALSE(lists.SpecialRate_Rate_Enable_TGI);
  EXPECT_EQ(lists.strSpecialRate_Rate_Last_TGI_Setting, "00150,10070,10070");
  EXPECT_TRUE(lists.str_Dial_Rate_List().empty());
  EXPECT_FALSE(std::filesystem::exists(app / "Setting/DialRate.ini"));
}

TEST_F(SpecialRateFiles, DialRateLinesBeyondTheLastSlotOverwriteIt) {
  std::string text = "[Enable]\nSpecialRate_Rate_Enable_TGI=1\nstrSpecialRate_Rate_Last_TGI_Setting=x\n[DATA]\n";
  // The "#" closes the number, so no key is the start of another. Without it "93" would also match
  // "930000" and the lookups below could find the wrong rule.
  for (int i = 1; i <= 30001; ++i) text += "9" + std::to_string(i) + "#>-|4|00300,10500,10300\n";
  app.Write("Setting/DialRate.ini", text);
  Load_Dial_Rate_File(lists);
  ASSERT_EQ(lists.str_Dial_Rate_List().size(), 30000u);
  EXPECT_EQ(lists.str_Dial_Rate_List().back(), "930001#>-|4|00300,10500,10300");
  EXPECT_TRUE(lists.Find_Dial_Rule("930001#", kNoTime));
  EXPECT_TRUE(lists.Find_Dial_Rule("929999#", kNoTime));
  EXPECT_FALSE(lists.Find_Dial_Rule("930000#", kNoTime));
}

TEST_F(SpecialRateFiles, DialRateFileIsWrittenWholeAndReadBack) {
  // Two rules share the key "02" and must both survive in this order, since the later one wins.
  // The code "x" is not in the usual form, yet it is written and read back as it is.
  const std::vector<std::string> rules{"02>-|4|00300,10500,10300", "02>-|4|00100,10100,10100", "0812>-|4|x"};
  ASSERT_TRUE(Write_Dial_Rate_File(true, "00100,10100,10100", rules));
  EXPECT_EQ(app.Read("Setting/DialRate.ini"),
            "[Enable]\r\nSpecialRate_Rate_Enable_TGI=1\r\nstrSpecialRate_Rate_Last_TGI_Setting=00100,10100,10100\r\n"
            "[DATA]\r\n02>-|4|00300,10500,10300\r\n02>-|4|00100,10100,10100\r\n0812>-|4|x\r\n");
  Load_Dial_Rate_File(lists);
  EXPECT_TRUE(lists.SpecialRate_Rate_Enable_TGI);
  EXPECT_EQ(lists.strSpecialRate_Rate_Last_TGI_Setting, "00100,10100,10100");
  EXPECT_EQ(lists.str_Dial_Rate_List(), rules);

  // Writing replaces the whole file, so the three earlier rules are gone. The [DATA] header is
  // written even when no rules follow it.
  ASSERT_TRUE(Write_Dial_Rate_File(false, "0300,0500,0500", {}));
  EXPECT_EQ(app.Read("Setting/DialRate.ini"),
            "[Enable]\r\nSpecialRate_Rate_Enable_TGI=0\r\nstrSpecialRate_Rate_Last_TGI_Setting=0300,0500,0500\r\n"
            "[DATA]\r\n");
  Load_Dial_Rate_File(lists);
  EXPECT_FALSE(lists.SpecialRate_Rate_Enable_TGI);
  EXPECT_EQ(lists.strSpecialRate_Rate_Last_TGI_Setting, "0300,0500,0500");
  EXPECT_TRUE(lists.str_Dial_Rate_List().empty());
}

}  // namespace
}  // namespace ovira
