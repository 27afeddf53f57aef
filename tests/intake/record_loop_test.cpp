#include "main/intake/record_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

#include "intake_fixture.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Marker;
using test::Record_Line;

const std::string kUnknownFormat = "No Such PABX";

TEST(RecordLoop, BatchOfMarkersOnlyEndsOnTheSecondTick) {
  struct Case {
    const char* store_switch;
    bool store_raised;
  };
  for (const Case& c : {Case{"1", true}, Case{"2.5", true}, Case{"0", false}, Case{"off", false}}) {
    SCOPED_TRACE(c.store_switch);
    IntakeWorld w;
    w.system.str_Save_Database_After_Analyze_Suddenly = c.store_switch;
    Queue_Pending_Entry(w.queue, "Report-122026.db|a call that waits");
    w.Batch({Marker(1), Marker(2)});
    EXPECT_EQ(w.Loop_Tick(), RecordTick::Started);
    EXPECT_EQ(w.work, "Continues");
    EXPECT_TRUE(w.intake.bRecord_Timer_On);
    EXPECT_EQ(w.Loop_Tick(), RecordTick::Batch_End);
    EXPECT_EQ(w.work, "Make_Ready");
    EXPECT_TRUE(w.intake.bPolling_On);
    EXPECT_FALSE(w.intake.bRecord_Timer_On);
    EXPECT_EQ(w.parser.counters.LblCountAll, 0);
    EXPECT_EQ(w.schedule.bAfter_Click_Due, c.store_raised);
    EXPECT_EQ(w.busy, c.store_raised);  // only the armed store holds the busy mark
    EXPECT_EQ(w.parser.site.str_Current_Site, "2");
  }
}

TEST(RecordLoop, RecordsPerTickFollowTheBudget) {
  struct Case {
    int32_t int_count;
    std::vector<long> per_tick;
  };
  const Case cases[] = {
      {1, {1, 1, 1, 1, 1, 1, 0}},
      {3, {3, 3, 0}},
      {4, {4, 2}},
      {0, {1, 1, 1, 1, 1, 1, 0}},
      {-5, {1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.int_count);
    IntakeWorld w;
    w.sites.str_Site_Pabx[1] = kUnknownFormat;
    w.system.IntCount = c.int_count;
    w.Batch({Marker(1), "one", "two", "three", "four", "five", "six"});
    EXPECT_EQ(w.Run_Batch(), c.per_tick);
    EXPECT_EQ(w.parser.counters.LblCountAll, 6);
  }
}

// While more records wait, a tick goes on past `IntCount` records until it
// has worked 8 ms (a fake clock that moves `step` at each reading).
TEST(RecordLoop, ATickWorksUpToItsTimeSlice) {
  using std::chrono::milliseconds;
  struct Case {
    int32_t int_count;
    milliseconds step;
    std::vector<long> per_tick;
  };
  const Case cases[] = {
      {1, milliseconds(1), {8, 8, 4}},     // 8 ms of work a tick
      {1, milliseconds(3), {3, 3, 3, 3, 3, 3, 2}},
      {10, milliseconds(1), {10, 10, 0}},  // never fewer than IntCount
      {1, milliseconds(0), {20}},          // records faster than the clock moves: one tick
      {1, milliseconds(8), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.int_count << " records, " << c.step.count() << " ms a reading");
    IntakeWorld w;
    w.sites.str_Site_Pabx[1] = kUnknownFormat;
    w.system.IntCount = c.int_count;
    w.work_step = c.step;
    std::vector<std::string> batch{Marker(1)};
    for (int n = 1; n <= 20; ++n) batch.push_back("line " + std::to_string(n));
    w.Batch(batch);
    EXPECT_EQ(w.Run_Batch(), c.per_tick);
    EXPECT_EQ(w.parser.counters.LblCountAll, 20);
  }
}

// A store thread that waits for queued calls ends the tick after the record
// in hand (never before `IntCount` records), so that they are handed over
// without waiting out the tick's time; the records are worked all the same.
TEST(RecordLoop, ATickEndsEarlyWhenTheStoreWaitsForCalls) {
  struct Case {
    const char* what;
    int32_t int_count;
    long waits_after;  // queued calls that make the store wait; 0: it never does
    std::vector<long> per_tick;
  };
  const Case cases[] = {
      {"a store that never waits: the tick's time alone", 1, 0, {20}},
      {"the store waits for every 7 calls", 1, 7, {7, 7, 6}},
      {"never fewer than IntCount", 10, 3, {10, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.sites.str_Site_Pabx[1] = kUnknownFormat;
    w.system.IntCount = c.int_count;
    w.work_step = std::chrono::milliseconds(0);  // records faster than the clock moves
    // The calls worked since the last tick's end: the program hands them
    // over there.
    long handed_at = 0;
    if (c.waits_after > 0)
      w.store_waits = [&] { return w.parser.counters.LblCountAll - handed_at >= c.waits_after; };
    std::vector<std::string> batch{Marker(1)};
    for (int n = 1; n <= 20; ++n) batch.push_back("line " + std::to_string(n));
    w.Batch(batch);
    std::vector<long> per_tick;
    for (int guard = 0; guard < 100; ++guard) {
      const long before = w.parser.counters.LblCountAll;
      const RecordTick t = w.Loop_Tick();
      if (t == RecordTick::Started) continue;
      per_tick.push_back(w.parser.counters.LblCountAll - before);
      handed_at = w.parser.counters.LblCountAll;
      if (t == RecordTick::Batch_End) break;
    }
    EXPECT_EQ(per_tick, c.per_tick);
    EXPECT_EQ(w.parser.counters.LblCountAll, 20);
  }
}

TEST(RecordLoop, RepeatedLinesArePassedOver) {
  IntakeWorld w;
  w.sites.str_Site_Pabx[1] = kUnknownFormat;
  w.sites.str_Site_Pabx[2] = kUnknownFormat;
  w.Batch({Marker(1), "x", "x", "y", "x", "", "Ready"});
  EXPECT_EQ(w.Run_Batch(), (std::vector<long>{1, 1, 1, 0}));
  EXPECT_EQ(w.pooling.Get(2), "Ready");
  EXPECT_EQ(w.pooling.Get(3), "x");  // passed over: keeps its text
  EXPECT_EQ(w.pooling.Get(4), "Ready");
  EXPECT_EQ(w.pooling.Get(5), "Ready");
  // The memory outlives the batch and is shared by all sites.
  w.Batch({Marker(2), "x", "z"});
  w.Run_Batch();
  EXPECT_EQ(w.parser.counters.LblCountAll, 4);
  EXPECT_EQ(w.Archive(), "x\ny\nx\nz\n");
}

TEST(RecordLoop, LineEndsAreRemovedBeforeTheDispatchButKeptInTheRepeatMemory) {
  IntakeWorld w;
  w.sites.str_Site_Pabx[1] = kUnknownFormat;
  w.Batch({Marker(1), "abc\r\n def \n"});
  w.Run_Batch();
  EXPECT_EQ(w.Archive(), "abc def\n");  // CRs out and trimmed, then LFs out and trimmed
  EXPECT_EQ(w.loop.str_Last_Taken_Line, "abc\r\n def \n");
}

// A marker is any line holding the marker text; only a last character 1-9
// switches the site, any other is an error line kept in the archive.
TEST(RecordLoop, ChannelMarkers) {
  struct Case {
    std::string line;
    std::string site_after;
    long errors;
  };
  const Case cases[] = {
      {Marker(4), "4", 0},
      {"noise before " + Marker(7), "7", 0},
      {std::string(kChannelMarkerText) + "0", "1", 1},
      {std::string(kChannelMarkerText) + "A", "1", 1},
      {std::string(kChannelMarkerText), "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IntakeWorld w;
    w.Batch({Marker(1), c.line});
    w.Run_Batch();
    EXPECT_EQ(w.parser.site.str_Current_Site, c.site_after);
    EXPECT_EQ(w.parser.counters.LblErrShow, c.errors);
    EXPECT_EQ(w.parser.counters.LblCountAll, 0);
    EXPECT_EQ(w.Archive(), c.errors ? c.line + "\n" : "");
  }
}

// What becomes of one line by its site's format: parsed, or the reject path
// (present month's archive, one error more).
TEST(RecordLoop, LinesReachTheParserOrTheRejectPath) {
  const std::string siemens = test::Siemens_Record(1);
  struct Case {
    const char* what;
    std::string format;
    std::string line;
    bool parsed;
  };
  const Case cases[] = {
      {"a record of its format", "SIEMENS HICOM 150", siemens, true},
      {"too short for its format", "SIEMENS HICOM 150", siemens.substr(1), false},
      {"a dropped name's line is kept", "Ericsson MD 110", std::string(98, '1'), false},
      {"a dropped name's line is kept", "Ericsson MD 110 BC 9", std::string(108, '1'), false},
      {"a dropped name's line is kept", "Ericsson MD 110 Command", std::string(98, '1'), false},
      {"a dropped name's line is kept", "Ericsson MD 110 E", std::string(98, '1'), false},
      {"a dropped name's line is kept", "Ericsson MD 110 E OFF", std::string(98, '1'), false},
      {"an unknown format name", kUnknownFormat, "any line", false},
      {"a channel without a format", "", "any line", false},
      {"a month that names no month file", "Avaya Format-sssss", Record_Line(124, {{1, "131526"}, {124, "0"}}), false},
      {"a year that names no month file", "Avaya Format-sssss", Record_Line(124, {{1, "1215x6"}, {124, "0"}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.parser.counters.LblErrShow = 12;
    w.sites.str_Site_Pabx[1] = c.format;
    w.Batch({Marker(1), c.line});
    w.Run_Batch();
    EXPECT_EQ(w.parser.counters.LblCountAll, 1);
    if (c.parsed) {
      EXPECT_EQ(w.parser.queued.size(), 1u);
      EXPECT_EQ(w.parser.counters.LblErrShow, 12);
      EXPECT_EQ(w.Archive(), "");
      EXPECT_EQ(w.queue.entries.size(), 1u);
      continue;
    }
    EXPECT_TRUE(w.parser.queued.empty());
    EXPECT_EQ(w.parser.counters.LblErrShow, 13);
    EXPECT_EQ(w.Archive(), Trim_Blanks(c.line) + "\n");
    EXPECT_EQ(w.parser.call.str_Call_Log_File, "DATA-122026.TXT");
  }
}

// The batch end makes the calls it queued durable.
TEST(RecordLoop, BatchEndSyncsTheJournal) {
  IntakeWorld w;
  Queue_Pending_Entry(w.queue, "Report-122026.db|queued during the batch");
  EXPECT_TRUE(w.queue.journal_unsynced);
  w.Batch({Marker(1)});
  w.Run_Batch();
  EXPECT_FALSE(w.queue.journal_unsynced);
}

struct Assembled {
  std::string line1, line2, log_file, report_file;
  bool operator==(const Assembled&) const = default;
};
std::vector<Assembled>& Parsed_Records() {
  static std::vector<Assembled> records;
  return records;
}
void Fake_Assembled_Parser(ParserRun& run, std::string_view line1, std::string_view line2) {
  Parsed_Records().push_back({std::string(line1), std::string(line2), run.call.str_Call_Log_File,
                              run.call.str_Call_Report_File});
}

const std::string kN = Record_Line(40, {{1, "N 201"}, {26, "11/30"}, {40, "9"}});        // month 11
const std::string kN12 = Record_Line(40, {{1, "N 202"}, {26, "12/31"}, {40, "9"}});      // month 12
const std::string kS = Record_Line(40, {{1, "S 203"}, {26, "11/29"}, {40, "9"}});
const std::string kL = Record_Line(70, {{1, "L 204"}, {50, "11/28"}, {70, "9"}});
const std::string kShortN = Record_Line(30, {{1, "N 205"}});
const std::string kA1 = Record_Line(80, {{1, "first 1"}, {39, "26"}, {41, "11"}, {78, "|0|"}});
const std::string kA1b = Record_Line(80, {{1, "first 2"}, {39, "26"}, {41, "10"}, {78, "|0|"}});
const std::string kA2 = Record_Line(80, {{1, "second"}, {76, "|B|00"}});
const std::string kA13 = Record_Line(80, {{1, "first 3"}, {39, "26"}, {41, "13"}, {78, "|0|"}});
const std::string kPage = Record_Line(80, {{1, "Page 2"}, {78, "|0|"}});  // a heading shaped like a first line

// NORTHER-2 and ALCATEL 4400-3 records gathered by the loop, per site and
// across batches.
TEST(RecordLoop, MultiLineRecords) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> batches;
    std::vector<Assembled> parsed;
    long taken, errors;
    std::string archive;
    LocalDateTime now = {2026, 12, 20, 10, 0, 0, 1};
    int32_t int_count = 1;
    std::vector<long> last_ticks = {};  // records per tick of the last batch, when given
  };
  const std::string n2 = "DATA-112026.TXT";
  const std::string r2 = "Report-112026.db";
  const Case cases[] = {
      {"NORTHER-2: first line, two & lines, empty line",
       {{Marker(1), kN, "&one", "&two", ""}}, {{Trim_Blanks(kN), "&two", n2, r2}}, 1, 0, ""},
      {"NORTHER-2: an L record gives no continuation line",
       {{Marker(1), kL, "&one", ""}}, {{Trim_Blanks(kL), "", n2, r2}}, 1, 0, ""},
      {"NORTHER-2: two records in one tick with a budget of 2",
       {{Marker(1), kN, "", kS, ""}}, {{Trim_Blanks(kN), "", n2, r2}, {Trim_Blanks(kS), "", n2, r2}}, 2, 0, "",
       {2026, 12, 20, 10, 0, 0, 1}, 2, {2, 0}},
      {"NORTHER-2: December record in January is last year's",
       {{Marker(1), kN12, ""}}, {{Trim_Blanks(kN12), "", "DATA-122026.TXT", "Report-122026.db"}}, 1, 0, "",
       {2027, 1, 3, 9, 0, 0, 1}},
      {"NORTHER-2: a first line of 30 characters is rejected", {{Marker(1), kShortN, ""}}, {}, 1, 1,
       Trim_Blanks(kShortN) + "\n"},
      {"NORTHER-2: a record of an unknown kind is counted only", {{Marker(1), "X whatever", "&a", ""}}, {}, 1, 0, ""},
      {"NORTHER-2: a record split by the batch end is kept",
       {{Marker(1), kN, "&one"}, {Marker(1), "&two", ""}}, {{Trim_Blanks(kN), "&two", n2, r2}}, 1, 0, ""},
      {"NORTHER-2: another site's record in between",
       {{Marker(1), kN, "&one", Marker(2), kS, "", Marker(1), ""}},
       {{Trim_Blanks(kS), "", n2, r2}, {Trim_Blanks(kN), "&one", n2, r2}}, 2, 0, ""},
      {"ALCATEL: first line, page heading, second line",
       {{Marker(3), kA1, kPage, kA2}}, {{kA1, kA2, n2, r2}}, 1, 0, ""},
      {"ALCATEL: a replaced first line is kept as an error",
       {{Marker(3), kA1b, kA1, kA2}}, {{kA1, kA2, n2, r2}}, 1, 1, Trim_Blanks(kA1b) + "\n"},
      {"ALCATEL: a second line alone is kept as an error", {{Marker(3), kA2}}, {}, 0, 1, Trim_Blanks(kA2) + "\n"},
      {"ALCATEL: first line in one batch, second in the next",
       {{Marker(3), kA1}, {Marker(3), kA2}}, {{kA1, kA2, n2, r2}}, 1, 0, ""},
      {"ALCATEL: held first lines are per site",
       {{Marker(3), kA1, Marker(4), kA1b, Marker(3), kA2}}, {{kA1, kA2, n2, r2}}, 1, 0, ""},
      {"ALCATEL: month 13 names no month file", {{Marker(3), kA13, kA2}}, {}, 1, 1,
       Trim_Blanks(kA13) + "\n" + Trim_Blanks(kA2) + "\n"},
      {"ALCATEL: lines of another length are passed over", {{Marker(3), "short", kA1 + "x"}}, {}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.parser.clock.Set(c.now);
    w.system.IntCount = c.int_count;
    w.sites.str_Site_Pabx[1] = "NORTHER-2";
    w.sites.str_Site_Pabx[2] = "NORTHER-2";
    w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
    w.sites.str_Site_Pabx[4] = "ALCATEL 4400-3";
    w.norther_parser = &Fake_Assembled_Parser;
    w.alcatel_parser = &Fake_Assembled_Parser;
    Parsed_Records().clear();
    std::vector<long> ticks;
    for (const auto& batch : c.batches) {
      w.Batch(batch);
      ticks = w.Run_Batch();
    }
    EXPECT_EQ(Parsed_Records(), c.parsed);
    EXPECT_EQ(w.parser.counters.LblCountAll, c.taken);
    EXPECT_EQ(w.parser.counters.LblErrShow, c.errors);
    EXPECT_EQ(w.Archive(), c.archive);
    EXPECT_EQ(w.work, "Make_Ready");
    if (!c.last_ticks.empty()) {
      EXPECT_EQ(ticks, c.last_ticks);
    }
  }
}

// Lines of a record its parser rejects go to the present month's raw
// archive (through the archive writer, which puts the site's marker in
// front), once; a date line of the sv9100 formats also goes to the archive
// of the month it names, before the parser sees it.
TEST(RecordLoop, LinesTheParserRejectsAreKeptInTheRawArchive) {
  const std::string sv9100 = "NEC SMDR sv9100 dd/mm/yy";
  const std::string sv9100_mmdd = "NEC SMDR sv9100 mm/dd/yy";
  std::string april_31 = test::Siemens_Record(1);
  april_31.replace(0, 6, "31.04.");
  const std::string filler(108, 'x');  // fits ASTRA TSE-4's columns, month 0
  struct Case {
    const char* what;
    std::string format;
    std::string line;
    std::vector<std::string> archived;  // "file: line" in the order written
    long errors;
  };
  const Case cases[] = {
      {"a line its parser rejects", sv9100, "noise of the exchange", {"DATA-122026.TXT: noise of the exchange"}, 1},
      {"a date line of this month is kept once", sv9100, "20/12/2026 SUN", {"DATA-122026.TXT: 20/12/2026 SUN"}, 1},
      {"a date line of another month is kept in both", sv9100, "30/11/2026 MON",
       {"DATA-112026.TXT: 30/11/2026 MON", "DATA-122026.TXT: 30/11/2026 MON"}, 1},
      {"mm/dd: the month stands first", sv9100_mmdd, "11/30/2026 MON",
       {"DATA-112026.TXT: 11/30/2026 MON", "DATA-122026.TXT: 11/30/2026 MON"}, 1},
      {"a format that keeps its own lines is not kept twice", "NEC SMDR sv9500", std::string(60, 'x'),
       {"DATA-122026.TXT: " + std::string(60, 'x')}, 1},
      {"an accepted record is the queue writer's to keep", "SIEMENS HICOM 150", test::Siemens_Record(1), {}, 0},
      // A date no calendar has is rejected like any other line.
      {"SIEMENS HICOM 150 on 31 April", "SIEMENS HICOM 150", april_31, {"DATA-122026.TXT: " + april_31}, 1},
      {"ASTRA TSE-4 filler", "ASTRA TSE-4", filler, {"DATA-122026.TXT: " + filler}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    std::vector<std::string> archived;
    w.parser.services.archive_line = [&](std::string_view file, std::string_view line) {
      archived.push_back(std::string(file) + ": " + std::string(line));
    };
    w.sites.str_Site_Pabx[1] = c.format;
    w.Batch({Marker(1), c.line});
    w.Run_Batch();
    EXPECT_EQ(archived, c.archived);
    EXPECT_EQ(w.parser.counters.LblErrShow, c.errors);
    EXPECT_EQ(w.parser.counters.LblCountAll, 1);
    EXPECT_EQ(w.queue.entries.empty(), c.errors > 0) << "a rejected line is never queued as a call";
  }
}

void Rejecting_Parser(ParserRun& run, std::string_view line1, std::string_view) { Reject_Record(run, line1); }

// A two-line record its parser rejects keeps both its lines, counted once.
TEST(RecordLoop, AnAssembledRecordItsParserRejectsKeepsBothLines) {
  IntakeWorld w;
  w.sites.str_Site_Pabx[1] = "NORTHER-2";
  w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
  w.norther_parser = &Rejecting_Parser;
  w.alcatel_parser = &Rejecting_Parser;
  w.Batch({Marker(1), kN, "&one", "", Marker(3), kA1, kA2});
  w.Run_Batch();
  EXPECT_EQ(w.Archive(), Trim_Blanks(kN) + "\n&one\n" + Trim_Blanks(kA1) + "\n" + Trim_Blanks(kA2) + "\n");
  EXPECT_EQ(w.parser.counters.LblErrShow, 2);
  EXPECT_EQ(w.parser.counters.LblCountAll, 2);
}

void Parser_Failing_On_N(ParserRun& run, std::string_view line1, std::string_view line2) {
  if (line1.starts_with("N")) throw std::runtime_error("parser fault");
  Fake_Assembled_Parser(run, line1, line2);
}

// A fault while a record is handled keeps that record in the raw archive
// with a log line, and the batch goes on with the next entries.
TEST(RecordLoop, AFaultingRecordIsKeptAndTheBatchGoesOn) {
  IntakeWorld w;
  w.sites.str_Site_Pabx[1] = "NORTHER-2";
  w.norther_parser = &Parser_Failing_On_N;
  Parsed_Records().clear();
  w.Batch({Marker(1), kN, "&one", "", kS, ""});
  w.Run_Batch();
  EXPECT_EQ(Parsed_Records(), (std::vector<Assembled>{{Trim_Blanks(kS), "", "DATA-112026.TXT", "Report-112026.db"}}));
  EXPECT_EQ(w.Archive(), Trim_Blanks(kN) + "\n&one\n");
  EXPECT_EQ(w.parser.counters.LblErrShow, 1);
  EXPECT_EQ(w.parser.counters.LblCountAll, 2);
  EXPECT_EQ(w.work, "Make_Ready");
  EXPECT_TRUE(w.intake.bPolling_On);
  EXPECT_FALSE(w.intake.bRecord_Timer_On);
  EXPECT_TRUE(w.app.Diag_Has("intake", "parser fault"));
}

// The same on the single-line path, where the fault comes from a service the
// parser calls; a fault after the call was queued keeps nothing twice.
TEST(RecordLoop, AFaultInAParserServiceKeepsTheLineOnce) {
  struct Case {
    const char* what;
    bool after_queue;
    std::string archive;
    size_t queued;
  };
  const Case cases[] = {
      {"before the call is queued", false, Trim_Blanks(test::Siemens_Record(1)) + "\n", 1},
      {"after the call is queued", true, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    int calls = 0;
    auto fault_once = [&] {
      if (++calls == 1) throw std::runtime_error("service fault");
    };
    if (c.after_queue)
      w.parser.services.insert_record = [&](const CurrentCall&) { fault_once(); };
    else
      w.parser.services.classify = [&](CurrentCall&) { fault_once(); };
    w.sites.str_Site_Pabx[1] = "SIEMENS HICOM 150";
    w.Batch({Marker(1), test::Siemens_Record(1), test::Siemens_Record(2)});
    w.Run_Batch();
    EXPECT_EQ(w.queue.entries.size(), c.queued);
    EXPECT_EQ(w.parser.queued.back().str_Call_DialNumber, "022345612");
    EXPECT_EQ(w.Archive(), c.archive);
    EXPECT_NE(w.app.Read_Diag_Log().find("service fault"), std::string::npos);
  }
}

// Lines that wait for their second line are kept in the program's own file
// at every batch end and taken back at the next start, so a stop in between
// neither loses nor doubles them.
TEST(RecordLoop, HeldLinesOutliveAStop) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;  // the batches before and after the stop
    std::vector<Assembled> parsed;             // after the stop
    long errors;                               // after the stop
  };
  const std::string n2 = "DATA-112026.TXT";
  const std::string r2 = "Report-112026.db";
  const Case cases[] = {
      {"NORTHER-2 first line and a continuation line", {Marker(1), kN, "&one"}, {Marker(1), "&two", ""},
       {{Trim_Blanks(kN), "&two", n2, r2}}, 0},
      {"NORTHER-2 record without a continuation yet", {Marker(2), kS}, {Marker(2), ""}, {{Trim_Blanks(kS), "", n2, r2}}, 0},
      {"NORTHER-2 record of an unknown kind still skipped", {Marker(1), "X whatever"}, {Marker(1), kN, "", kS, ""},
       {{Trim_Blanks(kS), "", n2, r2}}, 0},
      {"ALCATEL first line", {Marker(3), kA1}, {Marker(3), kA2}, {{kA1, kA2, n2, r2}}, 0},
      {"ALCATEL first line handed over again", {Marker(3), kA1}, {Marker(3), kA1, kA2}, {{kA1, kA2, n2, r2}}, 0},
      {"several sites at once", {Marker(1), kN, "&one", Marker(3), kA1, Marker(4), kA1b},
       {Marker(4), kA2, Marker(1), "", Marker(3), kA2},
       {{kA1b, kA2, "DATA-102026.TXT", "Report-102026.db"}, {Trim_Blanks(kN), "&one", n2, r2}, {kA1, kA2, n2, r2}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IntakeWorld w;
    w.sites.str_Site_Pabx[1] = "NORTHER-2";
    w.sites.str_Site_Pabx[2] = "NORTHER-2";
    w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
    w.sites.str_Site_Pabx[4] = "ALCATEL 4400-3";
    w.norther_parser = &Fake_Assembled_Parser;
    w.alcatel_parser = &Fake_Assembled_Parser;
    Parsed_Records().clear();
    w.Batch(c.before);
    w.Run_Batch();
    EXPECT_TRUE(Parsed_Records().empty());
    EXPECT_TRUE(std::filesystem::exists(w.app / std::string(kHeldLinesFile)));

    // A new start on the same folder.
    w.loop = RecordLoopState{};
    Load_Held_Lines(w.loop);
    w.Batch(c.after);
    w.Run_Batch();
    EXPECT_EQ(Parsed_Records(), c.parsed);
    EXPECT_EQ(w.parser.counters.LblErrShow, c.errors);
    EXPECT_EQ(w.Archive(), "");

    // Nothing waits any more: a further start takes nothing back.
    EXPECT_EQ(w.app.Read(std::string(kHeldLinesFile)), "");
    RecordLoopState again;
    Load_Held_Lines(again);
    EXPECT_EQ(again.str_Alcatel_First_Line, (std::array<std::string, 10>{}));
    for (const NortherAssembly& a : again.norther) EXPECT_EQ(a.phase, NortherAssembly::Phase::Start);
  }
}

// A held-lines file that cannot be read is kept aside and logged; one that
// cannot be written is logged and written at a later batch end.
TEST(RecordLoop, HeldLinesFileFaults) {
  {
    IntakeWorld w;
    w.app.Make_Folder("Temp");
    w.app.Write(std::string(kHeldLinesFile), "ALCATEL 4400-3|3|\n");  // a header without its line
    Load_Held_Lines(w.loop);
    EXPECT_EQ(w.loop.str_Alcatel_First_Line[3], "");
    EXPECT_EQ(w.app.Read(std::string(kHeldLinesFile) + ".unread"), "ALCATEL 4400-3|3|\n");
    EXPECT_NE(w.app.Read_Diag_Log().find("could not read"), std::string::npos);
  }
  {
    IntakeWorld w;
    w.sites.str_Site_Pabx[3] = "ALCATEL 4400-3";
    w.alcatel_parser = &Fake_Assembled_Parser;
    w.app.Make_Folder(std::string(kHeldLinesFile));  // in the way of the file
    w.Batch({Marker(3), kA1});
    w.Run_Batch();
    EXPECT_NE(w.app.Read_Diag_Log().find("could not write"), std::string::npos);
    std::filesystem::remove(w.app / std::string(kHeldLinesFile));
    w.Batch({Marker(3), "noise"});
    w.Run_Batch();
    RecordLoopState restarted;
    Load_Held_Lines(restarted);
    EXPECT_EQ(restarted.str_Alcatel_First_Line[3], kA1);
  }
}

}  // namespace
}  // namespace ovira
