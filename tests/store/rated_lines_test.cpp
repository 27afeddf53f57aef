// Lines of three record formats and several sites rated one after another
// through the whole road up to the queue: the queue entries, the journal
// lines behind them and the raw archive must come out exactly as written
// below, whatever the calls before a call held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/text.h"
#include "support/call_road.h"
#include "support/road_records.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Avaya_Line;
using test::Nch_Line;
using test::Rate_Row;
using test::Siemens_Line;

// The site and format are selected on the road before the text is fed in, so a case must name the
// format its line is written in. The entry whose line is a plain sentence is the deliberate
// exception.
struct RatedLine {
  const char* site;
  const char* format;
  std::string line;
};

// The Avaya duration is one hour digit, two of minutes and two of seconds: "00125" is 1:25. The
// line gives the time the call ended, so the start is worked back: 14:30 less 1:25 is 14:28:35, as
// the first entry expects.
const char* const kAvaya = "Avaya Format-hmmss";
// A Siemens line gives the start time itself, so 10:00:05 stays 10:00:05 however long the call
// was. Its date has no year ("31.01."), yet the expected entries hold 2024, so the year must come
// from outside the line.
const char* const kSiemens = "SIEMENS HICOM 150";
const char* const kNch = "NCH Form-I";

// Each case follows a call that held other (often longer) values.
const std::vector<RatedLine>& Lines() {
  // The order is part of the test. Archive items refer to these lines by index and kEntries
  // follows the same order, so inserting a case in the middle shifts both. Indexes 15 and 16 are
  // the two lines no parser takes; the 19 lines therefore make 17 entries.
  static const std::vector<RatedLine> lines = {
      {"1", kAvaya, Avaya_Line("013124", "1430", "00125", "1001", "022345678", "201")},
      {"2", kSiemens, Siemens_Line("31.01.", "10:00:05", "T12", "202", "01:02:10", "0812345678")},
      {"3", kNch, Nch_Line("OUT", "31/01/2024", "09:15:00", "012", "00:00:45", "203", "0014412345678")},
      {"1", kAvaya, Avaya_Line("013124", "1500", "00010", "1001", "0223456", "204")},
      // Incoming: a short number gains its leading zero; a lone "0" is no number.
      {"1", kAvaya, Avaya_Line("013124", "1600", "00230", "", "5678", "205", "1001")},
      {"1", kAvaya, Avaya_Line("013124", "1610", "00005", "", "0", "205", "1001")},
      // An account code of another extension's owner.
      {"1", kAvaya, Avaya_Line("013124", "1620", "01000", "1001", "053123456", "206", "", "4321")},
      // Ended just after midnight on the first: it started in January.
      {"1", kAvaya, Avaya_Line("020124", "0001", "00500", "1001", "024445555", "207")},
      // No duration at all.
      {"2", kSiemens, Siemens_Line("31.01.", "11:00:05", "T12", "208", "00:00:00", "022345678")},
      // The access rule of the trunk cuts its prefix.
      {"1", kAvaya, Avaya_Line("013124", "1700", "00100", "1002", "9022345678", "209")},
      {"3", kNch, Nch_Line("INP", "31/01/2024", "19:15:00", "012", "00:03:00", "210", "021234567")},
      {"3", kNch, Nch_Line("PIN", "31/01/2024", "19:20:00", "012", "00:00:30", "211", "212")},
      // An internal call, an unknown extension, an unknown trunk.
      {"2", kSiemens, Siemens_Line("31.01.", "12:00:05", "T12", "212", "00:01:00", "201")},
      {"2", kSiemens, Siemens_Line("31.01.", "13:00:05", "T12", "3999", "00:01:00", "024445555")},
      {"2", kSiemens, Siemens_Line("31.01.", "14:00:05", "T99", "213", "00:01:00", "024445555")},
      // Lines no parser takes: a NCH line without its colons, a line of no format.
      {"3", kNch, Nch_Line("OUT", "31/01/2024", "09-15-00", "012", "00:00:45", "203", "024445555")},
      {"1", kAvaya, "a line of no format"},
      {"1", kAvaya, Avaya_Line("123123", "2330", "00125", "1001", "022345678", "201")},
      {"1", kAvaya, Avaya_Line("013124", "1800", "00045", "1001", "0812345678", "201")},
  };
  return lines;
}

// The queue entries the lines make, in order.
const std::vector<std::string> kEntries = {
    R"(Report-012024.db|1||201|022345678|31/01/2024|14:28:35|14:28|||201||CO Line 1|1:25|2|3.00|-|3.00||area|3001|[ PABX ]\Department of 0 floors\< 201 >|3|||area|area|[ PABX ]\Department of 0 floors\< 201 >|[ PABX ]\Department of 0 floors\< 201 >||Name 201|0081|)",
    R"(Report-012024.db|1|2|202|0812345678|31/01/2024|10:00:05|10:00|||202||CO Line 12|62:10|62|-|3.00|186.50|||3641|[ PABX ]\Department of 1 floors\< 202 >|4|||||[ PABX ]\Department of 1 floors\< 202 >|[ PABX ]\Department of 1 floors\< 202 >||Name 202|ABC|)",
    R"(Report-012024.db|1|3|203|0014412345678|31/01/2024|09:15:00|09:15|< 203 >||203||CO Line 13 of the second building|0:45|1|3.00|-|3.00||United Kingdom|4144|[ PABX ]\Department of 2 floors\< 203 >|6|||United Kingdom|United Kingdom|[ PABX ]\Department of 2 floors\< 203 >|[ PABX ]\Department of 2 floors\< 203 >||Name 203||)",
    R"(Report-012024.db|0||204|0223456|31/01/2024|14:59:50|14:59|||204||CO Line 1|0:10|1|-|-|-|Dial|area|3001|[ PABX ]\Department of 0 floors\< 204 >|3|หมุนไม่ครบ|Dial|area|area|[ PABX ]\Department of 0 floors\< 204 >|[ PABX ]\Department of 0 floors\< 204 >||Name 204|0081|)",
    R"(Report-012024.db|1||5678|0205|31/01/2024|15:57:30|15:57|||5678||CO Line 1|2:30|3|-|-|-||Incoming Call|3001|[ PABX ]\< 5678 >|2|||โทรเข้า|Incoming Call|[ PABX ]\< 5678 >|[ PABX ]\< 5678 >|||0081|)",
    R"(Report-012024.db|1||0|0205|31/01/2024|16:09:55|16:09|||0||CO Line 1|0:05|1|-|-|-||Incoming Call|3001|[ PABX ]\< 0 >|2|||โทรเข้า|Incoming Call|[ PABX ]\< 0 >|[ PABX ]\< 0 >|||0081|)",
    R"(Report-012024.db|1||299|053123456|31/01/2024|16:10:00|16:10|< 4321 >||206||CO Line 1|10:00|10|-|9.00|90.00||area|3042|[ PABX ]\Department of 1 floors\< 202 >|5|||area|area|[ PABX ]\Department of 1 floors\< 202 >|[ PABX ]\Department of 1 floors\< 202 >||Owner of the account code 4321|0081|)",
    R"(Report-012024.db|1||207|024445555|31/01/2024|23:56:00|23:56|||207||CO Line 1|5:00|5|3.00|-|3.00||area|3001|[ PABX ]\Department of 0 floors\< 207 >|3|||area|area|[ PABX ]\Department of 0 floors\< 207 >|[ PABX ]\Department of 0 floors\< 207 >||Name 207|0081|)",
    R"(Report-012024.db|1|2|208|022345678|31/01/2024|11:00:05|11:00|||208||CO Line 12|0:00|0|3.00|-|3.00||area|3001|[ PABX ]\Department of 1 floors\< 208 >|3|||area|area|[ PABX ]\Department of 1 floors\< 208 >|[ PABX ]\Department of 1 floors\< 208 >||Name 208|ABC|)",
    R"(Report-012024.db|1||209|022345678|31/01/2024|16:59:00|16:59|||209||Ruled line|1:00|1|3.00|-|3.00||area|3001|[ PABX ]\Department of 2 floors\< 209 >|3|||area|area|[ PABX ]\Department of 2 floors\< 209 >|[ PABX ]\Department of 2 floors\< 209 >||Name 209|0081|)",
    R"(Report-012024.db|1|3|210|021234567|31/01/2024|19:15:00|19:15|< 210 >||210||CO Line 13 of the second building|3:00|3|-|-|-||Incoming Call|3001|[ PABX ]\Department of 0 floors\< 210 >|2|||โทรเข้า|Incoming Call|[ PABX ]\Department of 0 floors\< 210 >|[ PABX ]\Department of 0 floors\< 210 >||Name 210||)",
    R"(Report-012024.db|1|3|211|212|31/01/2024|19:20:00|19:20|< 211 >||211||212|0:30|1|-|-|-||Internal|1000|[ PABX ]\Department of 1 floors\< 211 >|1|||โทรภายใน|Internal|[ PABX ]\Department of 1 floors\< 211 >|[ PABX ]\Department of 1 floors\< 211 >||Name 211||)",
    R"(Report-012024.db|1|2|212|201|31/01/2024|12:00:05|12:00|||212||CO Line 12|1:00|-|-|-|-||other|9999|[ PABX ]\Department of 2 floors\< 212 >|9|||other|other|[ PABX ]\Department of 2 floors\< 212 >|[ PABX ]\Department of 2 floors\< 212 >||Name 212|ABC|)",
    R"(Report-012024.db|1|2|3999|024445555|31/01/2024|13:00:05|13:00|||3999||CO Line 12|1:00|1|3.00|-|3.00||area|3001|[ PABX ]\< 3999 >|3|||area|area|[ PABX ]\< 3999 >|[ PABX ]\< 3999 >|||ABC|)",
    R"(Report-012024.db|1|2|213|024445555|31/01/2024|14:00:05|14:00|||213||T99|1:00|1|3.00|-|3.00||area|3001|[ PABX ]\Department of 0 floors\< 213 >|3|||area|area|[ PABX ]\Department of 0 floors\< 213 >|[ PABX ]\Department of 0 floors\< 213 >||Name 213|ABC|)",
    R"(Report-122023.db|1||201|022345678|31/12/2023|23:28:35|23:28|||201||CO Line 1|1:25|2|3.00|-|3.00||area|3001|[ PABX ]\Department of 0 floors\< 201 >|3|||area|area|[ PABX ]\Department of 0 floors\< 201 >|[ PABX ]\Department of 0 floors\< 201 >||Name 201|0081|)",
    R"(Report-012024.db|1||201|0812345678|31/01/2024|17:59:15|17:59|||201||CO Line 1|0:45|1|-|3.00|3.00|||3641|[ PABX ]\Department of 0 floors\< 201 >|4|||||[ PABX ]\Department of 0 floors\< 201 >|[ PABX ]\Department of 0 floors\< 201 >||Name 201|0081|)",
};

// What a raw archive holds: a site's marker (a site digit) or the line of a
// case (its index in Lines()).
struct ArchiveItem {
  // Zero means the item is not a marker, which is why line items are written {0, n} and markers
  // just {'1'}.
  char site = 0;
  // Read only when site is zero. An item with neither field set would index Lines() with -1 cast
  // to size_t, far out of range.
  int line = -1;
};

std::string Archive_Text(std::initializer_list<ArchiveItem> items) {
  std::string text;
  for (const ArchiveItem& item : items)
    text += (item.site != 0 ? std::string(kSiteMarkerText) + item.site : Lines()[static_cast<size_t>(item.line)].line) +
            "\r\n";
  return text;
}

// Sets up rates, trunks and extensions so that each expected field can be traced to a row added
// here. Values that are missing on purpose matter as much: trunk T99 and extensions 3999, 5678 and
// 0 have no row, so their entries show the bare number under the root.
class RatedLinesTest : public ::testing::Test {
 protected:
  RatedLinesTest() {
    app.Make_Folder("Record");
    auto& t = road.state.rate_tables;
    t.Local.rows.push_back(Rate_Row("local", "7100", "1101"));
    t.International.rows.push_back(Rate_Row("intl", "0015000", "4100"));
    t.International.rows.push_back(Rate_Row("United Kingdom", "00144", "4144"));
    // Zones 3000 to 3073 all carry the name "area", so an expected entry tells zones apart by code
    // alone: 3001 for 022345678, 3042 for 053123456.
    for (int g = 3000; g <= 3073; ++g) t.Longdx.rows.push_back(Rate_Row("area", "", std::to_string(g)));
    t.Longdx.rows.push_back(Rate_Row("other", "", "9999"));
    // The expected entries for 0812345678 carry code 3641, which has no row here, and their
    // destination names are empty.
    for (int g : {3500, 3511, 3512, 3601})
      t.Mobile.rows.push_back(Rate_Row("mobile", "", std::to_string(g)));
    road.Add_Trunk("1001", "CO Line 1");
    road.Add_Trunk("T12", "CO Line 12");
    road.Add_Trunk("012", "CO Line 13 of the second building");
    // The kTrunkCol constants count from one, hence the "- 1"; the plain numbers below are already
    // zero-based. Columns 10 to 16 form rule a, so index 13 (internal) stays unset and 14
    // (outgoing) is set. With the cut on, 9022345678 on trunk 1002 is expected as 022345678.
    TrunkRow ruled{};
    ruled[0] = "Trk";
    ruled[kTrunkColPortName - 1] = "Ruled line";
    ruled[3] = "1002";
    ruled[kTrunkColZoneCode - 1] = "3001";
    ruled[kTrunkColNoLineReverse - 1] = "1";
    ruled[10] = "9";      // rule a: prefix
    ruled[11] = "3001";   // its zone
    ruled[12] = "1";      // cut the prefix
    ruled[14] = "1";      // outgoing
    Append_Trunk_Row(road.state.directory.trunks, std::move(ruled));
    // The remainder spreads the extensions over three departments: 201 falls in 0, 202 in 1, 203
    // in 2. Neighbouring calls thus differ in department, and one carried over from the call
    // before would show.
    for (int e = 201; e <= 213; ++e)
      road.Add_Extension(std::to_string(e), "[ PABX ]\\Department of " + std::to_string(e % 3) + " floors");
    // This is a copy, so extension 202 keeps its own row. Index 1 is 202 because the loop above
    // appended 201 first. The copy still holds the department path of 202, which is why the call
    // made at 206 with code 4321 is expected under user 299 but in the department of 202.
    ExtensionRow owner = road.state.directory.extensions.rows[1];  // 202
    owner[kExtColExtNumber - 1] = "< 299 >";
    owner[kExtColNameEng - 1] = "Owner of the account code 4321";
    owner[kExtColAuthorizeCode - 1] = "4321";
    Append_Extension_Row(road.state.directory.extensions, std::move(owner));
  }

  // Declared before the road, so the temporary application exists before the road is built and
  // outlives it on teardown.
  test::TempApp app;
  test::CallRoad road;
};

// One road takes all the lines without a reset between them; that is what lets a value left from
// an earlier call show up in a later entry.
TEST_F(RatedLinesTest, EntriesJournalLinesAndArchiveLinesAreExactlyTheseCallsOwn) {
  for (const RatedLine& l : Lines()) {
    road.Select(l.site, l.format);
    road.Live_Line(l.line);
  }
  // Must stop the test on a mismatch, since the loop below indexes the queue up to the expected
  // count.
  ASSERT_EQ(road.queue.size(), kEntries.size());
  for (size_t i = 0; i < kEntries.size(); ++i) EXPECT_EQ(road.queue[i], kEntries[i]) << "entry " << i;

  // Each journal line names its entry behind its identities.
  const std::vector<std::string> journal = Split_Text(road.pending.journal_unwritten, "\n");
  // Every journal line ends in a line feed, so splitting 17 lines gives 18 pieces, the last one
  // empty.
  ASSERT_EQ(journal.size(), kEntries.size() + 1);
  EXPECT_EQ(journal.back(), "");
  for (size_t i = 0; i < kEntries.size(); ++i) {
    // The search starts at 1 to step over the opening '#' and find the one that closes the
    // identities; the entry is everything after it.
    const size_t mark = journal[i].find('#', 1);
    // Without this stop, a missing second '#' would make mark + 1 wrap to 0, and the whole line
    // would be compared as if it were the entry.
    ASSERT_TRUE(journal[i].starts_with('#') && mark != std::string::npos) << journal[i];
    EXPECT_EQ(journal[i].substr(mark + 1), kEntries[i]) << "journal line " << i;
  }

  // Archive lines may still be held by the writer, so they are flushed before the files are read
  // back.
  road.state.call_output.archive_sites.Flush();
  EXPECT_EQ(app.Read("Record/DATA-012024.TXT"),
            Archive_Text({{'1'}, {0, 0}, {'2'}, {0, 1}, {'3'}, {0, 2}, {'1'}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                          {0, 7}, {'2'}, {0, 8}, {'1'}, {0, 9}, {'3'}, {0, 10}, {0, 11}, {'2'}, {0, 12}, {0, 13},
                          {0, 14}, {'1'}, {0, 18}}));
  // The December call has its own file with its own marker, although site 1 was also the site of
  // the line fed just before it.
  EXPECT_EQ(app.Read("Record/DATA-122023.TXT"), Archive_Text({{'1'}, {0, 17}}));
}

}  // namespace
}  // namespace ovira
