// A record cut one character short must not become a call. Where a layout
// lets the number run to the end of the printed line, the shorter line is
// itself a well-formed record of another number, and no parser can tell:
// the cut is kept out where it happens. The collector hands off no record
// the connection closed on before its end came, and the intake takes no
// line whose end has not come yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collector/collector_settings.h"
#include "collector/record_files.h"
#include "collector/tcp_records.h"
#include "intake/intake_fixture.h"
#include "platform/file_io.h"

namespace ovira {
namespace {

using test::IntakeWorld;
using test::Record_Line;

// The collector's writing: records to site 1's hand-off file and archive.
struct CollectorFiles : TcpLineSink {
  explicit CollectorFiles(const Clock& clock) : files("1", clock) {}
  void Tcp_List_Add(std::string_view, ListTrim) override {}
  void Tcp_Hand_Off(std::string_view line) override { files.Hand_Off(line); }
  void Tcp_Archive(std::string_view line) override { files.Archive(line); }
  RecordFiles files;
};

struct CutCase {
  const char* format;
  std::string record;  // as the exchange prints it, without its line end
  std::string number;  // the whole record's number
  // What the exchange sends after the record's line when the record is
  // closed by a line of its own (NORTHER-2: an empty line).
  std::string after = "";
};

std::string Norther2(char first, std::initializer_list<std::pair<size_t, std::string_view>> words,
                     std::string_view tail = "") {
  std::string line = Record_Line(45, words);
  line[0] = first;
  line.replace(25, 20, Record_Line(45, {{26, "12/15"}, {32, "10:30"}, {38, "00:01:23"}}).substr(25, 20));
  return line + std::string(tail);
}

// Every format whose dialled or calling number is the record's last field
// and may end the printed line without blanks after it.
std::vector<CutCase> Cut_Cases() {
  return {
      {"NEC SMDR sv9100 dd/mm/yy", "01 IVIN  10:30 01/12 0001 00:02:05 2114       21234567", "021234567"},
      {"NEC SMDR sv9100 mm/dd/yy", "01 IVIN  10:30 12/01 0001 00:02:05 2114       21234567", "021234567"},
      {"NEC SMDR sv9100 dd/mm/yy", "02 POTW  10:30 01/12 0001 00:02:05 2114       022345678", "022345678"},
      {"NORTHER-1", "S 001 01 2117 T00101      12/01 10:30 00:01:25 100021234567", "021234567"},
      {"NORTHER-2", Norther2('S', {{3, "1"}, {5, "0"}, {8, "201"}, {12, "C01234"}}, "  99021234567"), "21234567",
       "\r\n"},
      {"LG GDK/LDK [ ddmmyy ]",
       Record_Line(49, {{1, "0001"}, {6, "201"}, {12, "007"}, {16, "01:02:03"}, {25, "15/12/26 14:30"},
                        {40, "O022345678"}}),
       "022345678"},
      {"SMDR_LG [mmddyy]",
       Record_Line(55, {{1, "0001"}, {6, "201"}, {15, "007"}, {19, "01:02:03"}, {28, "12/15/26 14:30:05"},
                        {46, "O022345678"}}),
       "022345678"},
      {"LG-Ericsson iPECS-UCP/EMG dd/mm",
       Record_Line(49, {{1, "0001"}, {6, "201"}, {11, "005"}, {16, "01:02:03"}, {25, "15/12/26"}, {34, "14:30"},
                        {40, "O022345678"}}),
       "022345678"},
      {"LG-Ericsson iPECS-UCP/EMG mm/dd",
       Record_Line(49, {{1, "0001"}, {6, "201"}, {11, "005"}, {16, "01:02:03"}, {25, "12/15/26"}, {34, "14:30"},
                        {40, "O022345678"}}),
       "022345678"},
      {"Ericsson-LG EMG-800 mm/dd/yy",
       Record_Line(44, {{1, "201"}, {7, "005"}, {11, "01:02:03"}, {20, "12/15/26"}, {29, "14:30"},
                        {35, "O022345678"}}),
       "022345678"},
      {"Ericsson-LG EMG-800 dd/mm/yy",
       Record_Line(44, {{1, "201"}, {7, "005"}, {11, "01:02:03"}, {20, "15/12/26"}, {29, "14:30"},
                        {35, "O022345678"}}),
       "022345678"},
      {"Aastra TSW Form4",
       Record_Line(111, {{1, "12151430"}, {10, "0125"}, {21, "I"}, {40, "201"}, {61, "5001"}, {102, "0"},
                         {104, "21234567"}}),
       "021234567"},
      {"Ericsson BP 250 X1",
       Record_Line(151, {{1, "00"}, {4, "ABC"}, {8, "261215"}, {15, "1430"}, {20, "201"}, {25, "00125"},
                         {31, "0000"}, {40, "022345678"}, {89, "WXYZ"}, {96, "5566"}, {110, "T07"}, {115, "9 1"},
                         {144, "21234567"}}),
       "021234567"},
      {"MITEL SX-2000 MV1",
       Record_Line(69, {{1, "12/15"}, {7, "10:30"}, {14, "0001:01:23"}, {25, "201"}, {64, "I"}, {66, "2024"}}),
       "2024"},
  };
}

// The numbers of the calls the intake and the record loop made of what
// stands in the hand-off file now.
std::vector<std::string> Calls_Taken(IntakeWorld& w) {
  w.Take_And_Store();
  std::vector<std::string> numbers;
  for (const CurrentCall& call : w.parser.queued) numbers.push_back(call.str_Call_DialNumber);
  return numbers;
}

void Set_Site(IntakeWorld& w, const char* format) {
  w.system.intStepToGetData = 1;
  w.sites.str_Site_Pabx[1] = format;
}

// Each connection: what the exchange sent on it before it closed.
void Collect(IntakeWorld& w, int model, const std::vector<std::string>& connections) {
  CollectorFiles files(w.parser.clock);
  for (const std::string& sent : connections) {
    TcpRecordCutter cutter(model, files);
    cutter.Feed(sent);
    cutter.Flush();
  }
}

TEST(CutRecords, ARecordTheConnectionClosesOnIsNoCall) {
  for (const CutCase& c : Cut_Cases()) {
    SCOPED_TRACE(std::string(c.format) + " [" + c.record + "]");
    const int model = CollectorModelTable(c.format).model;
    {
      IntakeWorld whole;
      Set_Site(whole, c.format);
      Collect(whole, model, {c.record + "\r\n" + c.after});
      EXPECT_EQ(Calls_Taken(whole), std::vector<std::string>{c.number}) << whole.app.Read_Diag_Log();
    }
    IntakeWorld cut;
    Set_Site(cut, c.format);
    const std::string shorter = c.record.substr(0, c.record.size() - 1);
    Collect(cut, model, {shorter});
    EXPECT_EQ(Calls_Taken(cut), std::vector<std::string>{});
    // Kept, but out of the calls.
    EXPECT_EQ(cut.app.Read("Temp1.Tmp"), "");
    EXPECT_NE(cut.app.Read("Data/DT1-202612.txt").find(shorter + "\r\n"), std::string::npos);
    EXPECT_TRUE(cut.app.Diag_Has("collector", "the connection closed on a record without its end"))
        << cut.app.Read_Diag_Log();
  }
}

// NORTHER-2 over TCP: each record is closed by an empty line, which the
// cutter hands off as its serial input does; however the stream is divided
// into reads, each record is one call.
TEST(CutRecords, NortherTwoRecordsOverTcpAreClosedByTheirEmptyLines) {
  const std::string first = Norther2('S', {{3, "1"}, {5, "0"}, {8, "201"}, {12, "C01234"}}, "  99021234567");
  const std::string second = Norther2('S', {{3, "1"}, {5, "0"}, {8, "202"}, {12, "C01235"}}, "  99022345678");
  const std::string sent = first + "\r\n&\r\n\r\n" + second + "\r\n\r\n";
  for (size_t read : {sent.size(), size_t{7}, size_t{1}}) {
    SCOPED_TRACE("reads of " + std::to_string(read) + " bytes");
    IntakeWorld w;
    Set_Site(w, "NORTHER-2");
    {
      CollectorFiles files(w.parser.clock);
      TcpRecordCutter cutter(CollectorModelTable("NORTHER-2").model, files);
      for (size_t at = 0; at < sent.size(); at += read) cutter.Feed(std::string_view(sent).substr(at, read));
      cutter.Flush();
    }
    EXPECT_EQ(Calls_Taken(w), (std::vector<std::string>{"21234567", "22345678"})) << w.app.Read("Temp1.Tmp");
  }
}

// A writer in the middle of its line: the intake leaves the line where it
// stands until its end has come.
TEST(CutRecords, ALineWithoutItsEndIsTakenOnlyOnceItEnds) {
  for (const CutCase& c : Cut_Cases()) {
    SCOPED_TRACE(std::string(c.format) + " [" + c.record + "]");
    IntakeWorld w;
    Set_Site(w, c.format);
    const std::string shorter = c.record.substr(0, c.record.size() - 1);
    w.app.Write("Temp1.Tmp", shorter);
    EXPECT_EQ(Calls_Taken(w), std::vector<std::string>{});
    EXPECT_EQ(w.app.Read("Temp1.Tmp"), shorter);
    // The writer finishes it.
    const std::string rest = c.record.substr(shorter.size()) + "\r\n" + c.after;
    ASSERT_TRUE(Append_File_Self_Locked(w.app / "Temp1.Tmp", rest));
    EXPECT_EQ(Calls_Taken(w), std::vector<std::string>{c.number});
    EXPECT_EQ(w.app.Read("Temp1.Tmp"), "");
  }
}

}  // namespace
}  // namespace ovira
