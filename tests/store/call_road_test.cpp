// The road of records of several formats and sites from the raw line to the
// month database, its summaries and the raw archive, and the rebuild of that
// month from its raw archive.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "../parsers/parser_harness.h"
#include "main/intake/hand_off_intake.h"
#include "main/intake/record_loop.h"
#include "shared/text.h"
#include "store_fixture.h"
#include "support/call_road.h"
#include "support/road_records.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Avaya_Line;
using test::Cell;
using test::Nch_Line;
using test::Siemens_Line;

const std::map<std::string, std::string> kSiteFormats = {
    {"1", "Avaya Format-hmmss"}, {"2", "SIEMENS HICOM 150"}, {"3", "NCH Form-I"}};

class CallRoadTest : public ::testing::Test {
 protected:
  CallRoadTest() {
    app.Make_Folder("Record");
    road.Add_Trunk("1001", "CO Line 1");
    road.Add_Trunk("T12", "CO Line 12");
    road.Add_Trunk("012", "Tie 12");
    road.Add_Extension("201", "[ PABX ]\\Sales");
    road.Add_Extension("202", "[ PABX ]\\Sales");
    road.Add_Extension("203", "[ PABX ]\\Support");
  }

  void Live(const std::string& site, const std::string& line) {
    road.Select(site, kSiteFormats.at(site));
    EXPECT_EQ(road.Live_Line(line), DispatchOutcome::Parsed) << line;
  }

  // Every row of a file, all columns, in rowid order.
  std::vector<std::vector<Cell>> All(const std::string& file) {
    return test::Rows_Of_File(app / ("Record/" + file), "SELECT * FROM Data ORDER BY rowid");
  }

  // Rebuilds a month from its raw archive: fresh files, the archive's lines
  // rated again (a marker switches the site), one store run, the files put
  // in place.
  void Rebuild(const std::string& month_file, const std::string& archive) {
    ASSERT_TRUE(road.state.month_rebuild.Begin(month_file, road.state.summary_switches));
    road.state.intake.str_Intake_Mode = "Reload";
    road.state.call_output.str_Month_File_Mode = "Reload";
    road.state.run.str_Deferred_Action = "RELOAD-2";
    road.completion.str_Intake_Mode = "Reload";
    road.state.current_call.str_Call_Log_File = archive;
    for (const auto& line : Split_Text(app.Read("Record/" + archive), "\r\n")) {
      if (line.empty()) continue;
      if (line.find(kSiteMarkerText) != std::string::npos) {
        const std::string site = line.substr(line.size() - 1);
        road.Select(site, kSiteFormats.at(site));
        continue;
      }
      road.Reload_Line(line);  // a rejected line is counted again, nothing else
    }
    ASSERT_TRUE(road.Store_All());
    road.state.store_session.Close();
    ASSERT_TRUE(road.state.month_rebuild.Finish());
  }

  test::TempApp app;
  test::CallRoad road;
};

// The summary values of a kind summed from the month's [Data] rows: per key,
// cost, connected count, duration and missed count per class.
using SummaryTotals = std::map<std::tuple<std::string, std::string, std::string>, std::array<std::string, 32>>;

SummaryTotals Expected_From_Rows(const std::vector<std::vector<Cell>>& rows, SummaryKind kind) {
  SummaryTotals out;
  for (const auto& r : rows) {
    EntryFields f;
    for (size_t i = 0; i < 31; ++i) f.values[i] = r[i].value_or("");
    // The stored Date and LongTime are numbers; the keys read them back.
    const std::string d = *r[4];
    f.values[4] = d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4);
    const SummaryKey key = Summary_Key_Of(kind, f);
    auto [it, fresh] = out.try_emplace({std::to_string(key.date_key), key.item, key.third});
    if (fresh) it->second.fill("0");
    Add_Call_To_Summary_Cells(it->second, Summary_Call_Values(f));
  }
  return out;
}

SummaryTotals Stored_Summary(const std::filesystem::path& file, SummaryKind kind) {
  const std::string third = Summary_Third_Key(kind).empty() ? "''" : std::string(Summary_Third_Key(kind));
  std::string cols;
  for (const auto& c : Summary_Value_Columns()) cols += ", \"" + c + "\"";
  SummaryTotals out;
  for (const auto& r : test::Rows_Of_File(file, "SELECT Date, Item, " + third + cols + " FROM Data ORDER BY rowid")) {
    std::array<std::string, 32> cells;
    for (size_t i = 0; i < 32; ++i) {
      cells[i] = r[i + 3].value_or("-");
      if (cells[i] == "-") cells[i] = "0";  // untouched: "-" for new calls, "0" for a rebuilt month
    }
    EXPECT_TRUE(out.emplace(std::make_tuple(*r[0], *r[1], *r[2]), cells).second) << "one row per key";
  }
  return out;
}

TEST_F(CallRoadTest, RecordsOfThreeFormatsBecomeRowsSumsAndArchiveLines) {
  const std::string a1 = Avaya_Line("013124", "1430", "00125", "1001", "022345678", "201");
  const std::string s1 = Siemens_Line("31.01.", "10:00:05", "T12", "202", "00:02:10", "0812345678");
  const std::string n1 = Nch_Line("OUT", "31/01/2024", "09:15:00", "012", "00:00:45", "203", "024445555");
  const std::string a2 = Avaya_Line("013124", "1500", "00010", "1001", "0223456", "202");
  const std::string n2 = Nch_Line("INP", "31/01/2024", "19:15:00", "012", "00:03:00", "203", "021234567");
  const std::string a3 = Avaya_Line("020124", "0900", "00100", "1001", "022345678", "201");
  Live("1", a1);
  Live("2", s1);
  Live("3", n1);
  Live("1", a2);
  Live("1", a3);  // February, into its own files
  Live("3", n2);
  EXPECT_EQ(road.state.counters.LblErrShow, 0);
  ASSERT_EQ(road.queue.size(), 6u);
  ASSERT_TRUE(road.Store_All());
  EXPECT_TRUE(road.queue.empty());

  const auto jan = test::Rows_Of_File(app / "Record/Report-012024.db",
                                      "SELECT Space, User, DialNumber, Date, LongTime, Trunk, LongMin, Department, "
                                      "Destype, NameEnglish FROM Data ORDER BY rowid");
  ASSERT_EQ(jan.size(), 5u);
  EXPECT_EQ(jan[0], (std::vector<Cell>{"", "201", "022345678", "20240131", "142835", "CO Line 1", "1:25",
                                       "[ PABX ]\\Sales", *jan[0][8], "Name 201"}));
  EXPECT_EQ(jan[1][0], "2");
  EXPECT_EQ(jan[1][5], "CO Line 12");
  EXPECT_EQ(jan[1][6], "2:10");
  EXPECT_EQ(jan[2][0], "3");
  EXPECT_EQ(jan[2][7], "[ PABX ]\\Support");
  EXPECT_EQ(jan[4][8], "2") << "NCH INP is incoming";
  EXPECT_EQ(test::Rows_Of_File(app / "Record/Report-022024.db", "SELECT Date FROM Data").size(), 1u);

  // Sales on 31 January: one local call of 3.00 and 1:25, one local call too
  // short to count (missed), one mobile call of 6.50 and 2:10.
  EXPECT_EQ(test::Rows_Of_File(app / "Record/DDep-012024.db",
                               "SELECT Local, CLocal, TLocal, MLocal, Mobile, CMobile, TMobile FROM Data WHERE Item = "
                               "'[ PABX ]\\Sales'"),
            (std::vector<std::vector<Cell>>{{"3.00", "1", "1:25", "1", "6.50", "1", "2:10"}}));
  // The summaries hold what the rows add up to.
  const auto rows = All("Report-012024.db");
  for (SummaryKind kind : {SummaryKind::DDep, SummaryKind::MExt, SummaryKind::MDep, SummaryKind::HDep}) {
    SCOPED_TRACE(std::string(Summary_Kind_Name(kind)));
    EXPECT_EQ(Stored_Summary(app / ("Record/" + Summary_File_Name(kind, "Report-012024.db")), kind),
              Expected_From_Rows(rows, kind));
  }

  const std::string m = "str_ACTION_IN_CHANNEL_MULTI_FOCUS=";
  EXPECT_EQ(app.Read("Record/DATA-012024.TXT"), m + "1\r\n" + a1 + "\r\n" + m + "2\r\n" + s1 + "\r\n" + m + "3\r\n" +
                                                    n1 + "\r\n" + m + "1\r\n" + a2 + "\r\n" + m + "3\r\n" + n2 +
                                                    "\r\n");
  EXPECT_EQ(app.Read("Record/DATA-022024.TXT"), m + "1\r\n" + a3 + "\r\n");

  // Rebuilding January from its archive gives the same rows and sums.
  const auto summaries_before = [&] {
    std::map<SummaryKind, SummaryTotals> s;
    for (SummaryKind kind : {SummaryKind::DDep, SummaryKind::MExt, SummaryKind::MDep, SummaryKind::HDep})
      s[kind] = Stored_Summary(app / ("Record/" + Summary_File_Name(kind, "Report-012024.db")), kind);
    return s;
  }();
  Rebuild("Report-012024.db", "DATA-012024.TXT");
  EXPECT_EQ(All("Report-012024.db"), rows);
  for (const auto& [kind, before] : summaries_before)
    EXPECT_EQ(Stored_Summary(app / ("Record/" + Summary_File_Name(kind, "Report-012024.db")), kind), before)
        << Summary_Kind_Name(kind);
  EXPECT_EQ(app.Read("Record/DATA-012024.TXT").size(),
            (m + "1\r\n" + a1 + "\r\n" + m + "2\r\n" + s1 + "\r\n" + m + "3\r\n" + n1 + "\r\n" + m + "1\r\n" + a2 +
             "\r\n" + m + "3\r\n" + n2 + "\r\n")
                .size())
      << "a reload appends nothing to the archive";
}


// The whole road: lines in the hand-off files of two collectors, the intake
// batch, the record loop and its parsers, the queue with its journal, the
// store; then the month rebuilt from its archive.
TEST_F(CallRoadTest, HandOffFilesToStoredCallsAndBack) {
  auto& st = road.state;
  st.system.IntCount = 100;
  st.system.str_Save_Database_After_Analyze_Suddenly = "1";
  for (int n = 1; n <= 9; ++n) {
    st.sites.str_Site_Temp_Name[n] = "Temp" + std::to_string(n);
    st.sites.str_Site_Data_Prefix[n] = "DATA-";
    st.sites.str_Site_Zone[n] = "3001";
  }
  st.sites.str_Site_Pabx[1] = kSiteFormats.at("1");
  st.sites.str_Site_Pabx[2] = kSiteFormats.at("2");
  st.intake.str_Intake_Mode.clear();
  const std::string a1 = Avaya_Line("013124", "1430", "00125", "1001", "022345678", "201");
  const std::string a2 = Avaya_Line("013124", "1500", "00310", "1001", "0812345678", "203");
  const std::string s1 = Siemens_Line("31.01.", "10:00:05", "T12", "202", "00:02:10", "0812345678");
  const std::string s2 = Siemens_Line("31.01.", "19:15:00", "T12", "203", "00:00:45", "024445555");
  app.Write("Temp1.Tmp", a1 + "\r\n" + a2 + "\r\n");
  const std::string bad = "a line of no format";
  app.Write("Temp2.Tmp", bad + "\r\n" + s1 + "\r\n" + s2 + "\r\n");

  ASSERT_TRUE(road.Take_Hand_Off_Batch());
  EXPECT_EQ(app.Read("Temp1.Tmp"), "") << "the hand-off files are emptied";
  EXPECT_EQ(st.counters.LblErrShow, 1) << "the line of no format";
  ASSERT_EQ(road.queue.size(), 4u);
  // The opening line, four calls, the two sites' hand-over marks and the
  // line that closes the batch's write.
  EXPECT_EQ(Split_Text(app.Read("DBaseLog.txt"), "\n").size(), 9u) << "every call journaled before it is stored";
  ASSERT_TRUE(road.Store_All());
  EXPECT_FALSE(std::filesystem::exists(app / "DBaseLog.txt")) << "the journal goes once everything is stored";

  const auto rows = All("Report-012024.db");
  ASSERT_EQ(rows.size(), 4u);
  const auto key_columns = test::Rows_Of_File(app / "Record/Report-012024.db",
                                              "SELECT Space, User, DialNumber, Date, LongTime, Trunk, LongMin, "
                                              "Department FROM Data ORDER BY rowid");
  EXPECT_EQ(key_columns,
            (std::vector<std::vector<Cell>>{
                {"", "201", "022345678", "20240131", "142835", "CO Line 1", "1:25", "[ PABX ]\\Sales"},
                {"", "203", "0812345678", "20240131", "145650", "CO Line 1", "3:10", "[ PABX ]\\Support"},
                {"2", "202", "0812345678", "20240131", "100005", "CO Line 12", "2:10", "[ PABX ]\\Sales"},
                {"2", "203", "024445555", "20240131", "191500", "CO Line 12", "0:45", "[ PABX ]\\Support"}}));
  std::map<SummaryKind, SummaryTotals> sums;
  for (SummaryKind kind : {SummaryKind::DDep, SummaryKind::MExt, SummaryKind::MDep, SummaryKind::HDep}) {
    sums[kind] = Stored_Summary(app / ("Record/" + Summary_File_Name(kind, "Report-012024.db")), kind);
    EXPECT_EQ(sums[kind], Expected_From_Rows(rows, kind)) << Summary_Kind_Name(kind);
  }
  const std::string m(kSiteMarkerText);
  // The rejected line stands behind its own site's marker.
  const std::string archive =
      m + "1\r\n" + a1 + "\r\n" + a2 + "\r\n" + m + "2\r\n" + bad + "\r\n" + s1 + "\r\n" + s2 + "\r\n";
  EXPECT_EQ(app.Read("Record/DATA-012024.TXT"), archive);

  Rebuild("Report-012024.db", "DATA-012024.TXT");
  EXPECT_EQ(All("Report-012024.db"), rows);
  for (const auto& [kind, before] : sums)
    EXPECT_EQ(Stored_Summary(app / ("Record/" + Summary_File_Name(kind, "Report-012024.db")), kind), before)
        << Summary_Kind_Name(kind);
  EXPECT_EQ(app.Read("Record/DATA-012024.TXT"), archive) << "a rebuild appends nothing to the archive";
}

}  // namespace
}  // namespace ovira
