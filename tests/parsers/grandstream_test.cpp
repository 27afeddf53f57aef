/*
 * Checks how Parse_Grandstream_UCM turns a line of quoted, comma-separated fields into a call.
 * Gs_Record builds an acceptable line from defaults, and Outgoing and Inbound supply the fields
 * that tell the two directions apart, so a case states just what it changes. The table covers
 * numbers, trunks, times and refusals through Run_Line_Cases. Tests that need site settings, a
 * language or a charge step fill in a ParserHarness themselves before h.Run() makes the run. The
 * last two tests go in by format name instead of calling the parser directly.
 */
#include "main/parsers/grandstream.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "line_cases.h"
#include "main/parsers/record_format_table.h"
#include "shared/text.h"

namespace ovira {
namespace {

using test::LineCase;
using test::ParserHarness;
using test::Run_Line_Cases;

using GsValues = std::map<int, std::string>;

// A record of `count` quoted fields; unnamed fields are "(null)" or "no"
// as the exchange prints them, and field 40 pads the line past 350.
std::string Gs_Record(const GsValues& values, int count = 50) {
  // The defaults describe an answered outbound call. Fields 11 and 12 are its start and end, 65
  // seconds apart, which gives the 1:05 wanted in the table.
  GsValues f = {{0, "DAHDI/1"},
                {1, "(null)"},
                {5, "from-internal"},
                {10, "ANSWERED-CTX"},
                {11, "2026-12-15 14:30:05"},
                {12, "2026-12-15 14:31:10"},
                {15, "ANSWERED"},
                {18, "Outbound"},
                {21, "no"},
                {40, std::string(220, 'p')}};
  // Applied after the defaults, so a case can replace one as well as fill an unnamed field. An
  // empty value is printed as '' and does not turn back into "(null)".
  for (const auto& [i, v] : values) f[i] = v;
  std::string line;
  // Fields are counted from 0, and the last one gets its comma too; the table has a line that ends
  // in a bare quote refused.
  for (int i = 0; i < count; ++i) line += "'" + (f.count(i) ? f[i] : std::string("(null)")) + "',";
  return line;
}

// Field 2 is the extension, field 3 the dialled number and field 20 the trunk. The name in field
// 22 can become the call's authorize text: Somchai does, but a name equal to the extension, or
// Anonymous, does not.
GsValues Outgoing(std::string number, std::string name = "") {
  return {{2, "201"}, {3, std::move(number)}, {20, "trunk1"}, {22, std::move(name)}};
}
// The parties swap places: field 2 is the caller and field 3 the extension. Field 20 holds an x so
// that a trunk read from there instead of field 19 would show up against the wanted Trunk_A.
GsValues Inbound(std::string caller) {
  return {{2, std::move(caller)}, {3, "201"}, {18, "Inbound"}, {19, "Trunk_A"}, {20, "x"}};
}

// The wanted values run extension, number, trunk, date, start, duration, call type, status and
// authorize text. The type is empty for outgoing, 1 for internal and 2 for incoming.
TEST(GrandstreamParser, RecordTable) {
  const std::string answered_day = "15/12/2026";
  // The first map is taken by value, so the caller's stays as it was, and entries of the second
  // win over it.
  auto with = [](GsValues a, const GsValues& b) {
    for (const auto& [i, v] : b) a[i] = v;
    return a;
  };
  // The cut lines are measured. 197 characters plus a quote and comma end exactly on field 17, so
  // that line is well formed and still refused at 199. The cut at 400 falls inside the padding of
  // field 40, which starts at offset 389, and leaves a quote as the last character. In the
  // unanswered row field 11 is empty, so the start is taken from field 12 as 14:31:10 and the
  // duration is 0:00.
  Run_Line_Cases(
      &Parse_Grandstream_UCM,
      {
          {"outgoing", Gs_Record(Outgoing("022345678")), true,
           {"201", "022345678", "trunk1", answered_day, "14:30:05", "1:05", "", "", ""}},
          {"inbound: 8 digits get a 0", Gs_Record(Inbound("21234567")), true,
           {"201", "021234567", "Trunk_A", answered_day, "14:30:05", "1:05", "2", "", ""}},
          {"inbound: 9 digits get a 0 even after a 0", Gs_Record(Inbound("081234567")), true,
           {"201", "0081234567", "Trunk_A", answered_day, "14:30:05", "1:05", "2", "", ""}},
          {"inbound: 10 digits unchanged", Gs_Record(Inbound("0812345678")), true,
           {"201", "0812345678", "Trunk_A", answered_day, "14:30:05", "1:05", "2", "", ""}},
          {"inbound anonymous", Gs_Record(Inbound("anonymous")), true,
           {"201", "", "Trunk_A", answered_day, "14:30:05", "1:05", "2", "", ""}},
          {"internal through a trunk_ channel is incoming",
           Gs_Record({{2, "21234567"}, {3, "201"}, {18, "Internal"}, {19, "trunk_abc"}, {20, "t2"}}), true,
           {"201", "021234567", "trunk_abc", answered_day, "14:30:05", "1:05", "2", "", ""}},
          {"internal; 'TRUNK_' alone is not a trunk",
           Gs_Record({{2, "201"}, {3, "202"}, {18, "Internal"}, {19, "TRUNK_"}, {20, "t2"}}), true,
           {"201", "202", "t2", answered_day, "14:30:05", "1:05", "1", "", ""}},
          {"not answered: start is the end",
           Gs_Record(with(Outgoing("0223"), {{11, ""}, {15, "NO ANSWER"}})),
           true, {"201", "0223", "trunk1", answered_day, "14:31:10", "0:00", "", "NO ANSWER", ""}},
          {"caller name stands for a missing account code", Gs_Record(Outgoing("0223", "Somchai")), true,
           {"201", "0223", "trunk1", answered_day, "14:30:05", "1:05", "", "", "Somchai"}},
          {"caller name equal to the extension", Gs_Record(Outgoing("0223", "201")), true,
           {"201", "0223", "trunk1", answered_day, "14:30:05", "1:05", "", "", ""}},
          {"caller name Anonymous", Gs_Record(Outgoing("0223", "Anonymous")), true,
           {"201", "0223", "trunk1", answered_day, "14:30:05", "1:05", "", "", ""}},
          {"default prefix and length take no code", Gs_Record(Outgoing("-123456")), true,
           {"201", "-123456", "trunk1", answered_day, "14:30:05", "1:05", "", "", ""}},
          {"a bar inside a field is dropped", Gs_Record(Outgoing("02|23")), true,
           {"201", "0223", "trunk1", answered_day, "14:30:05", "1:05", "", "", ""}},
          {"199 characters", Gs_Record(Outgoing("0223")).substr(0, 197) + "',", false, {}},
          {"no comma after the last field", Gs_Record(Outgoing("0223")).substr(0, 400) + "'", false, {}},
          {"field 1 not (null)", Gs_Record(with(Outgoing("0223"), {{1, "x"}})), false, {}},
          {"field 5 empty", Gs_Record(with(Outgoing("0223"), {{5, "no"}})), false, {}},
          {"field 10 empty", Gs_Record(with(Outgoing("0223"), {{10, ""}})), false, {}},
          {"field 12 empty", Gs_Record(with(Outgoing("0223"), {{12, "(null)"}})), false, {}},
          {"PJSIP channel", Gs_Record(with(Outgoing("0223"), {{0, "PJSIP/201-00a"}})), false, {}},
          {"an end time that cannot be read", Gs_Record(with(Outgoing("0223"), {{11, "x"}, {12, "later"}})), false,
           {}},
      });
}

// The configured length of 3 includes the prefix: *12022345678 gives up *12 and leaves 022345678
// as the number.
TEST(GrandstreamParser, AccountCodeInFrontOfTheNumber) {
  struct CodeCase {
    const char* what;
    std::string number;
    std::string want_number;
    std::string want_authorize;
  };
  const CodeCase cases[] = {
      {"code taken from the front", "*12022345678", "022345678", "< *12 >"},
      // The same digits later in the number are part of it.
      {"only the leading code is removed", "*12345*12", "345*12", "< *12 >"},
      {"a number as long as the code stays whole", "*12", "*12", ""},
      {"no prefix: no code", "12022345678", "12022345678", ""},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.site.str_Current_Grandstream_Prefix = "*";
    h.site.str_Current_Grandstream_Digits = "3";
    ParserRun run = h.Run();
    Parse_Grandstream_UCM(run, Gs_Record(Outgoing(c.number)), {});
    ASSERT_EQ(h.queued.size(), 1u);
    EXPECT_EQ(h.call.str_Call_DialNumber, c.want_number);
    EXPECT_EQ(h.call.str_Call_Authorize, c.want_authorize);
    // The call keeps the code wrapped as "< *12 >", but the authorize step must have seen it bare;
    // substr(2, 3) cuts *12 out of the wanted text.
    EXPECT_EQ(h.authorize_seen.front(), Trim_Blanks(c.want_authorize.empty() ? "" : c.want_authorize.substr(2, 3)));
  }
}

// The disposition has to be applied after the charge step: a call that was not answered loses the
// step's 9.99 and its show flag, and gets "-" for charge, rate and total. The status takes the
// English or Thai words by language. Lower-case busy is read as BUSY, but lower-case answered does
// not count as ANSWERED: it gets show 0, no charge and the Thai words of FAILED.
TEST(GrandstreamParser, DispositionDecidesStatusShowAndCharge) {
  struct DispositionCase {
    const char* disposition;
    const char* transfer;
    const char* language;
    int show;  // -1: as the later steps left it
    const char* english;
    const char* thai;
    const char* status;
    const char* charge;
  };
  const DispositionCase cases[] = {
      {"busy", "", "English", 0, "BUSY", "สายไม่ว่าง", "BUSY", "-"},
      {"NO ANSWER", "", "Thai", 0, "NO ANSWER", "ไม่รับสาย", "ไม่รับสาย", "-"},
      {"FAILED", "", "English", 0, "FAILED", "ติดต่อไม่ได้", "FAILED", "-"},
      {"answered", "", "English", 0, "ANSWERED", "ติดต่อไม่ได้", "ANSWERED", "-"},
      {"ANSWERED", "transfer", "English", -1, "TRANSFER", "โอนมา", "TRANSFER", "9.99"},
      {"ANSWERED", "transfer", "Thai", -1, "TRANSFER", "โอนมา", "โอนมา", "9.99"},
      {"ANSWERED", "", "English", -1, "", "", "", "9.99"},
  };
  for (const DispositionCase& c : cases) {
    SCOPED_TRACE(std::string(c.disposition) + "/" + c.transfer + "/" + c.language);
    ParserHarness h;
    h.keys.str_Language = c.language;
    // The charge step's own words and price give way to the disposition.
    h.services.charge = [](CurrentCall& call) {
      // None of these values comes from the record, so they show whether the step's result
      // survived. The plain answered case keeps 9.99 but wants empty status words, so "Charged"
      // must be cleared there too.
      call.int_Call_Show = 1;
      call.str_Call_Charge = "9.99";
      call.str_Call_StatusEnglish = "Charged";
    };
    ParserRun run = h.Run();
    GsValues v = Outgoing("0223");
    v[15] = c.disposition;
    v[29] = c.transfer;
    Parse_Grandstream_UCM(run, Gs_Record(v), {});
    ASSERT_EQ(h.queued.size(), 1u);
    const CurrentCall& q = h.queued.front();
    if (c.show >= 0) {
      EXPECT_EQ(q.int_Call_Show, c.show);
    }
    EXPECT_EQ(q.str_Call_StatusEnglish, c.english);
    EXPECT_EQ(q.str_Call_StatusThai, c.thai);
    EXPECT_EQ(q.str_Call_Status, c.status);
    EXPECT_EQ(q.str_Call_Charge, c.charge);
    if (c.show == 0) {
      EXPECT_EQ(q.str_Call_Rate, "-");
      EXPECT_EQ(q.str_Call_Total, "-");
    }
  }
}

TEST(GrandstreamParser, ArchivedLineEndsAfterTheFortyEighthField) {
  const std::string sixty = Gs_Record(Outgoing("0223"), 60);
  size_t end = 0;
  // Each pass steps over one closing quote and comma, so after 48 passes end is the length of
  // fields 0 to 47 with their last comma. The empty field 22 counts once, because the search
  // begins at its opening quote and first matches at the second.
  for (int n = 0; n < 48; ++n) end = sixty.find("',", end) + 2;
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    ParserHarness h;
    h.call.str_Call_Raw_Line = "as the loop left it";
    ParserRun run = h.Run(edition);
    Parse_Grandstream_UCM(run, sixty, {});
    ASSERT_EQ(h.queued.size(), 1u);
    // The live edition stores the record cut after its 48th field; on reload the text set before
    // parsing must survive.
    EXPECT_EQ(h.call.str_Call_Raw_Line,
              edition == ParserEdition::Live ? sixty.substr(0, end) : std::string("as the loop left it"));
  }
}

TEST(GrandstreamParser, RecordLoopWantsMoreThan350Characters) {
  ParserHarness h;
  ParserRun run = h.Run();
  // At 300 characters the line is longer than the 199 refused in the table, yet the record loop
  // turns it away. The single queued call at the end comes from the full record.
  const std::string short_record = Gs_Record(Outgoing("0223"), 48).substr(0, 300);
  EXPECT_EQ(Dispatch_Live_Line(run, "Grandstream IP-PABX UCM-6xxx", short_record), DispatchOutcome::Not_Admitted);
  EXPECT_EQ(Dispatch_Live_Line(run, "Grandstream IP-PABX UCM-6xxx", Gs_Record(Outgoing("0223"))),
            DispatchOutcome::Parsed);
  EXPECT_EQ(h.queued.size(), 1u);
  EXPECT_EQ(h.call.str_Call_Log_File, "DATA-122026.TXT");
}

TEST(GrandstreamParser, DamagedRecords) {
  test::Feed_Damaged_Records("Grandstream IP-PABX UCM-6xxx", Gs_Record(Outgoing("0223", "Somchai")));
  // With 48 fields the record stops where the archived line ends, so it has no tail to cut.
  test::Feed_Damaged_Records("Grandstream IP-PABX UCM-6xxx", Gs_Record(Inbound("21234567"), 48));
}

}  // namespace
}  // namespace ovira
