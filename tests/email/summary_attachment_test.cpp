// The attachment of a Summary schedule's mail: the cost table's bytes in
// text and CSV in both languages, the spreadsheet read back, and the whole
// step from the schedule to the mail received by a real SMTP server.
#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/email/email_log.h"
#include "main/email/mail_sender.h"
#include "main/email/summary_attachment.h"
#include "main/reports/export/csv_export.h"
#include "main/store/call_store.h"
#include "platform/file_io.h"
#include "reports/export/xlsx_read_back.h"
#include "store/store_entries.h"
#include "support/core_app.h"
#include "support/event_pump.h"
#include "support/money.h"
#include "support/smtp_sink.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

using test::Money;

// Classes count from 1 but the array from 0: Ticks({1, 3}) sets elements 0 and 2. A class of 0
// would turn into a huge index, so pass 1 or more.
SummaryClassTicks Ticks(std::initializer_list<int> classes) {
  SummaryClassTicks t{};
  for (int c : classes) t[static_cast<std::size_t>(c - 1)] = true;
  return t;
}

struct Tables {
  std::string text, csv;
};

// Renders a single table in both formats, so a difference between the two texts comes from the
// line writers and not from the sums.
Tables Bytes_Of(const SummaryCostInputs& in) {
  const SummaryCostTable t = Summary_Cost_Table(in);
  return {Tab_Separated_Text(Summary_Text_Lines(t)), Csv_Text(Summary_Csv_Lines(t))};
}

TEST(SummaryAttachmentBytes, EnglishAutoWithZeroNegativeAndGroupedCells) {
  SummaryGrid grid;
  grid.Row(1).label = "< 101 > : Desk";
  grid.Row(1).Class(1).cost = Money("1234.50");
  grid.Row(1).Class(2).cost = Money("99.00");  // not ticked
  grid.Row(2).label = " < 102 > ";
  // A negative cost prints as "-" but still counts in its row: -5.00 + 2.50 = -2.50. The column
  // total leaves it out and stays 1,234.50, while the grand total adds the row totals: 1,234.50 -
  // 2.50 = 1,232.00.
  grid.Row(2).Class(1).cost = Money("-5.00");
  grid.Row(2).Class(3).cost = Money("2.50");
  // Row 3 has no label and ends the list, so neither this row nor its 7.00 reaches the table.
  grid.Row(4).label = "after the first empty row";
  grid.Row(4).Class(1).cost = Money("7.00");
  // The period is given as month and year in six digits, and the month loses its leading zero:
  // "052024" reads "Month  5  Year  2024".
  SummaryCostInputs in{&grid, Ticks({1, 3}), "Ext", false, "  Acme Co. ", Auto_Period_Line("052024", false)};
  const Tables b = Bytes_Of(in);
  // The text starts with a UTF-8 byte order mark. The English selection line keeps its trailing
  // blank, whereas the company name and the item labels are trimmed.
  EXPECT_EQ(b.text,
            "\xEF\xBB\xBF\n\n\tAcme Co.\n\tSummary Report\n\tMonth  5  Year  2024\n\tSelected by Extensions \n\n\n"
            "\tItem\t\t\tInternal\tLocal\n\n"
            "\t< 101 > : Desk\t\t\t1,234.50\t-\t1,234.50\n"
            "\t< 102 >\t\t\t-\t2.50\t-2.50\n\n"
            "\tTotal\t\t\t1,234.50\t2.50\t1,232.00\n\n");
  // Each field is quoted, even an empty one, and an empty line becomes two empty fields. Where the
  // text has two blank lines in a row, the CSV has one.
  EXPECT_EQ(b.csv,
            "\xEF\xBB\xBF\"\",\"\"\n\"\",\"Acme Co.\"\n\"\",\"Summary Report\"\n\"\",\"Month  5  Year  2024\"\n"
            "\"\",\"Selected by Extensions \"\n\"\",\"\"\n"
            "\"\",\"Item\",\"\",\"Internal\",\"Local\"\n\"\",\"\"\n"
            "\"\",\"< 101 > : Desk\",\"\",\"1,234.50\",\"-\",\"1,234.50\"\n"
            "\"\",\"< 102 >\",\"\",\"-\",\"2.50\",\"-2.50\"\n\"\",\"\"\n"
            "\"\",\"Total\",\"\",\"1,234.50\",\"2.50\",\"1,232.00\"\n\"\",\"\"\n");
}

TEST(SummaryAttachmentBytes, ThaiCustomerOfOneDepartmentWithNoClassTicked) {
  SummaryGrid grid;
  // A single department at the head of a "Dep" report names the selection and is not listed as an
  // item.
  grid.Row(1).label = "[ ฝ่ายขาย ]";
  grid.Row(2).label = "< 101 >";
  // No class is ticked, so this cost appears nowhere. A row total of nothing prints as "0.00", not
  // as the "-" of an empty class cell.
  grid.Row(2).Class(1).cost = Money("5.00");
  // The quotes and the comma pass unchanged into the text; in the CSV each quote is doubled.
  grid.Row(3).label = "< 102 > : \"Q\", x";
  const CustomerPeriod p{"26/01/2025", "08:00:00", "25/02/2025", "17:00:00"};
  SummaryCostInputs in{&grid, Ticks({}), "Dep", true, "บริษัท", Customer_Period_Line(p, true)};
  const Tables b = Bytes_Of(in);
  EXPECT_EQ(b.text,
            "\xEF\xBB\xBF\n\n\tบริษัท\n\tรายงานสรุปยอดรวมการใช้โทรศัพท์\n"
            "\tจากวันที่   26/01/2025  เวลา  08:00:00  ถึง  25/02/2025  เวลา  17:00:00\n"
            "\tแสดงการเลือกแผนก [ ฝ่ายขาย ]\n\n\n\tรายการ\t\t\n\n"
            "\t< 101 >\t\t\t0.00\n\t< 102 > : \"Q\", x\t\t\t0.00\n\n\tรวมทั้งหมด\t\t\t0.00\n\n");
  EXPECT_EQ(b.csv,
            "\xEF\xBB\xBF\"\",\"\"\n\"\",\"บริษัท\"\n\"\",\"รายงานสรุปยอดรวมการใช้โทรศัพท์\"\n"
            "\"\",\"จากวันที่   26/01/2025  เวลา  08:00:00  ถึง  25/02/2025  เวลา  17:00:00\"\n"
            "\"\",\"แสดงการเลือกแผนก [ ฝ่ายขาย ]\"\n\"\",\"\"\n\"\",\"รายการ\",\"\"\n\"\",\"\"\n"
            "\"\",\"< 101 >\",\"\",\"0.00\"\n\"\",\"< 102 > : \"\"Q\"\", x\",\"\",\"0.00\"\n\"\",\"\"\n"
            "\"\",\"รวมทั้งหมด\",\"\",\"0.00\"\n\"\",\"\"\n");
  // English of the same, and every class name in both languages.
  in.thai = false;
  // The period line arrives as finished text, so changing the language flag does not translate it
  // and it has to be built again.
  in.period_line = Customer_Period_Line(p, false);
  in.ticked = Ticks({1, 2, 3, 4, 5, 6, 7, 8});
  const SummaryCostTable t = Summary_Cost_Table(in);
  // Lines of the table count from 0, blank ones included: 1 is the company, 3 the period, 4 the
  // selection, 6 the heading and 8 the first item.
  EXPECT_EQ(t.lines[3].label, "From.  26/01/2025  Time  08:00:00  To.  25/02/2025  Time  17:00:00");
  EXPECT_EQ(t.lines[6].cells, (std::vector<std::string>{"Internal", "Incoming", "Local", "Mobile", "Long Dx.",
                                                         "International", "Tie Line", "TelNet"}));
  in.thai = true;
  EXPECT_EQ(Summary_Cost_Table(in).lines[6].cells,
            (std::vector<std::string>{"โทรภายใน", "โทรเข้า", "โทรในจังหวัด", "โทรมือถือ", "โทรต่างจังหวัด",
                                      "โทรต่างประเทศ", "Tie Line", "TelNet"}));
  EXPECT_EQ(Auto_Period_Line("122024", true), "ประจำเดือนที่   12  ปี  2024");
}

TEST(SummaryAttachmentBytes, SelectionLineAndFirstItemByReport) {
  // A group at the head moves into the selection line, untrimmed, if it is the only group; with
  // two departments both stay items. The report code is matched by exact case, so "trk" gets no
  // selection line and keeps "[ G ]" as an item.
  struct Case {
    const char* report;
    std::vector<std::string> labels;
    const char *english, *thai;  // nullptr: no selection line
    // Null when the only row went into the selection line, which leaves no item at all.
    const char* first;
  } cases[] = {
      {"Dep", {"[ A ]", "[ B ]"}, "Selected by Departments ", "แสดงการเลือกแผนก", "[ A ]"},
      {"Dep", {" [ A ] ", "< 101 >"}, "Selected by Departments  [ A ] ", "แสดงการเลือกแผนก  [ A ] ", "< 101 >"},
      {"Dep", {"[ A ]"}, "Selected by Departments [ A ]", "แสดงการเลือกแผนก [ A ]", nullptr},
      {"Ext", {"< 101 >", "< 102 >"}, "Selected by Extensions ", "แสดงการเลือกหมายเลขภายใน", "< 101 >"},
      {"Trk", {"[ G ]", "< 5 >"}, "Selected by Trunks [ G ]", "แสดงการเลือกหมายเลขสายนอก [ G ]", "< 5 >"},
      {"Trk", {"< 5 >", "< 7 >"}, "Selected by Trunks ", "แสดงการเลือกหมายเลขสายนอก", "< 5 >"},
      {"trk", {"[ G ]", "< 5 >"}, nullptr, nullptr, "[ G ]"},
      {"", {"< 5 >"}, nullptr, nullptr, "< 5 >"},
  };
  for (const Case& c : cases)
    for (bool thai : {false, true}) {
      SummaryGrid grid;
      // Grid rows count from 1, so label 0 goes to row 1.
      for (std::size_t i = 0; i < c.labels.size(); ++i) grid.Row(i + 1).label = c.labels[i];
      const SummaryCostTable t = Summary_Cost_Table({&grid, Ticks({1}), c.report, thai, "X", "P"});
      const char* want = thai ? c.thai : c.english;
      const std::string what = std::string(c.report) + " " + c.labels[0] + (thai ? " Thai" : " English");
      if (want) {
        ASSERT_EQ(t.lines[4].kind, SummaryCostLine::Kind::Text) << what;
        EXPECT_EQ(t.lines[4].label, want) << what;
      } else {
        EXPECT_EQ(t.lines[4].kind, SummaryCostLine::Kind::Missing) << what;
        const std::vector<std::string> heading = {"", thai ? "รายการ" : "Item", "", "", thai ? "โทรภายใน" : "Internal"};
        EXPECT_EQ(Summary_Text_Lines(t)[7], heading)
            << "the heading moves up: " << what;
      }
      EXPECT_EQ(t.lines[8].kind, c.first ? SummaryCostLine::Kind::Item : SummaryCostLine::Kind::Blank) << what;
      if (c.first) {
        EXPECT_EQ(t.lines[8].label, c.first) << what;
      }
    }
}

// A schedule file, a month file, and the attachment made from them.
class SummaryAttachmentRun : public ::testing::Test {
 protected:
  test::TempApp app;
  // In the middle of February 2024, so an "Auto" schedule reports January, the month before.
  FixedClock clock{LocalDateTime{2024, 2, 15, 8, 0, 0}};
  SummaryReportInputs inputs;

  void SetUp() override {
    app.Make_Folder("Record");
    app.Make_Folder("Setting");
    app.Make_Folder("Temp");
    // Only the address of the clock is stored, so the clock must outlive every run made with these
    // inputs. As a member of the same fixture it does.
    inputs.build.clock = &clock;
    inputs.company = [](bool thai) { return std::string(thai ? "บริษัท เอ" : "Acme"); };
    SummaryBuildSwitches switches;
    using namespace test;
    // One call for each of the two extensions the schedules below name, both of destination type
    // 1, so their costs land in the Internal column.
    ASSERT_TRUE(Store_Call_Entries(std::vector<std::string>{Entry({{fUser, "101"}, {fTotal, "1,234.50"}, {fDestype, "1"}}),
                                                            Entry({{fUser, "102"}, {fTotal, "2.25"}, {fDestype, "1"}})},
                                   CallStoreInputs{switches})
                    .ok);
  }
  // Writes the section with what the cases share: two extensions, and class 1 as the only ticked
  // one. The caller's keys come last and must bring their own line ends.
  void Schedule(int n, const std::string& keys) {
    app.Write("Setting/Schedule.ini", "[Schedule-" + std::to_string(n) +
                                          "]\r\nType=Summary\r\nReport=Ext\r\nItem-1=< 101 > : Desk\r\nItem-2=< 102 >"
                                          "\r\nCall-1=1\r\nSendEmailTo=boss@example.com\r\n" +
                                          keys);
  }
};

TEST_F(SummaryAttachmentRun, TheSpreadsheetReadsBackAsTheTable) {
  // The file type is given in small letters and still selects the spreadsheet.
  Schedule(3, "DateTime=Auto\r\nAFile=xls\r\nLang=ENG\r\n");
  const SummaryReportOutcome r = Do_Email_Summary_Report(3, inputs);
  ASSERT_EQ(r.attachment, app / "Report-Auto.xlsx") << r.failure;
  const auto cells = test::Xlsx_Cells(r.attachment);
  const std::map<std::string, std::string> want = {
      {"A1", "1"},        {"B1", "2"},
      {"C1", "3"},        {"D1", "4"},
      {"E1", "5"},        {"B3", "Acme"},
      {"B4", "Summary Report"}, {"B5", "Month  1  Year  2024"},
      {"B6", "Selected by Extensions "}, {"B8", "Item"},
      {"D8", "Internal"}, {"B10", "< 101 > : Desk"},
      {"D10", "1,234.50"}, {"E10", "1,234.50"},
      {"B11", "< 102 >"}, {"D11", "2.25"},
      {"E11", "2.25"},    {"B13", "Total"},
      {"D13", "1,236.75"}, {"E13", "1,236.75"},
  };
  EXPECT_EQ(cells, want);
  EXPECT_EQ(test::Unzip_Member(r.attachment, "xl/workbook.xml").find("name=\"Sheet1\"") != std::string::npos, true);
}

TEST_F(SummaryAttachmentRun, EachPeriodAndFileTypeWritesItsOwnFile) {
  // Just the text file is named after its period. CSV and XLS are called Report-Auto for the
  // customer's period as well, and "Csv" shows that case does not matter.
  struct Case {
    const char *period, *type, *file;
  } cases[] = {{"Auto", "TXT", "Report-Auto.txt"},
               {"Customer", "TXT", "Report-Customer.txt"},
               {"Auto", "CSV", "Report-Auto.csv"},
               {"Customer", "Csv", "Report-Auto.csv"},
               {"Customer", "XLS", "Report-Auto.xlsx"}};
  for (const Case& c : cases) {
    Schedule(1, std::string("DateTime=") + c.period + "\r\nAFile=" + c.type +
                    "\r\nStartDate=1\r\nStartTime=00:00:00\r\nEndDate=31\r\nEndTime=23:59:59\r\n");
    const SummaryReportOutcome r = Do_Email_Summary_Report(1, inputs);
    EXPECT_EQ(r.attachment, app / c.file) << c.period << " " << c.type << ": " << r.failure;
    // The cases share one folder, so an exact listing proves that each run removed the attachment
    // of the case before it, under whichever name that was.
    std::vector<std::string> names = {c.file, "Record", "Setting", "Temp"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(test::Folder_Names(app.path()), names) << "no other attachment is left";
  }
}

TEST_F(SummaryAttachmentRun, AnEarlierRunsFileIsNeverMailedAndAFailedWriterSendsNothing) {
  test::Core_App();
  MailSender sender;
  EmailConfig config;
  config.str_Email_SMTP = "127.0.0.1";
  config.str_Email_Port = "1";  // nothing may be sent at all
  struct Case {
    // Each case makes the report fail for a different reason. All must end alike: no attachment, a
    // failure text and nothing mailed.
    const char* what;
    std::string keys;
    bool unwritable;
  } cases[] = {
      {"an unknown period kind", "DateTime=Monthly\r\nAFile=CSV\r\n", false},
      {"an unknown file type", "DateTime=Auto\r\nAFile=PDF\r\n", false},
      {"a period that cannot be read", "DateTime=Customer\r\nAFile=TXT\r\nStartDate=1\r\nStartTime=8\r\n", false},
      {"a folder that cannot be written", "DateTime=Auto\r\nAFile=CSV\r\n", true},
      {"a folder that cannot be written (sheet)", "DateTime=Auto\r\nAFile=XLS\r\n", true},
  };
  for (const Case& c : cases) {
    // Plants a file under every name a report can have. If a failed run left one in place, old
    // figures could be mailed as new ones.
    for (const std::string& name : Summary_Attachment_Names()) app.Write(name, "an earlier run's file");
    Schedule(3, c.keys);
    SummaryReportInputs in = inputs;
    if (c.unwritable) {
      // A plain file in place of the folder makes every write into it fail.
      app.Write("Not-A-Folder", "a plain file");
      in.attachment_folder = app / "Not-A-Folder";
    }
    const SummaryReportOutcome r = Do_Email_Summary_Report(3, in);
    EXPECT_TRUE(r.attachment.empty()) << c.what;
    EXPECT_FALSE(r.failure.empty()) << c.what;
    // With the unwritable folder the run works elsewhere, so the files planted in app are not its
    // to remove and are not checked.
    if (!c.unwritable) {
      for (const std::string& name : Summary_Attachment_Names())
        EXPECT_FALSE(fs::exists(app / name)) << c.what << ": " << name;
    }
    std::optional<std::string> answer;
    // The callback writes to a local of this pass through the loop, so the pass must not end
    // before the answer has come. The wait below sees to that.
    Do_Email_Send_Summary(sender, config, "boss@example.com", r, [&](const std::string& a) { answer = a; });
    EXPECT_FALSE(answer) << "the answer comes from the event loop";
    ASSERT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, "BAD !") << c.what;
    // An empty attachment is answered "BAD !" without handing the sender a message, so the
    // unusable port above is never tried.
    EXPECT_EQ(sender.busy(), 0u) << "nothing was sent: " << c.what;
    EXPECT_TRUE(app.Diag_Has("mail", "nothing is mailed")) << c.what;
    const LocalDateTime now{2024, 2, 15, 8, 0, 5};
    ASSERT_TRUE(Append_Email_Log_Line(now, Email_Log_Line(now, *answer == "OK", 3, "boss@example.com")));
  }
  // All five cases log the same time, number and address, so the month's file must hold this line
  // five times. That also shows that each write appends.
  const std::string line = "15/02/2024 08:00:05 : BAD ! [ Schedule 03 ] -> boss@example.com\r\n";
  std::string want;
  for (std::size_t i = 0; i < std::size(cases); ++i) want += line;
  EXPECT_EQ(app.Read("Temp/Log-202402.ini"), want);
}

// Adds a mail server shared by the whole suite. Its message count runs on from test to test, so a
// test has to compare with the count it found at its start.
class SummaryAttachmentMail : public SummaryAttachmentRun {
 public:
  static void SetUpTestSuite() {
    test::Core_App();
    // Owned by the suite through a raw pointer, and freed in TearDownTestSuite after the last
    // test.
    sink_ = new test::Sink;
  }
  static void TearDownTestSuite() {
    delete sink_;
    sink_ = nullptr;
  }
  static inline test::Sink* sink_ = nullptr;
};

// The attachment's bytes as the message carries them.
std::string Attachment_In(const std::string& eml, const std::string& name) {
  // Finds the part by its file name, then takes the text between the blank line that closes the
  // part's headers and the next boundary. Call it only with a part encoded in base64.
  const auto at = eml.find("filename=\"" + name + "\"");
  // Returns a readable text, so that a failed comparison names the missing attachment.
  if (at == std::string::npos) return "<no attachment " + name + ">";
  const auto body = eml.find("\r\n\r\n", at) + 4;
  // Base64 contains no "-", so the first line starting with two of them has to be the boundary.
  const auto end = eml.find("\r\n--", body);
  // The decoder skips the line breaks of the encoded body, so they need not be removed first.
  return QByteArray::fromBase64(QByteArray::fromStdString(eml.substr(body, end - body))).toStdString();
}

TEST_F(SummaryAttachmentMail, TheBuiltFileArrivesAndIsDeletedAndLogged) {
  ASSERT_TRUE(sink_->ok()) << "the test mail server did not start";
  EmailConfig config;
  config.str_Email_Attach = "1";
  config.str_Email_SMTP = "127.0.0.1";
  config.str_Email_Port = sink_->port("plain");
  config.str_Email_Sender = "call-accounting@example.com";
  config.str_Email_Subject = "Monthly report";
  MailSenderOptions options = Mail_Sender_Options();
  options.ca_file = sink_->ca();
  MailSender sender(options);

  // The language has blanks around it and small letters, yet the report below comes out in Thai.
  Schedule(5, "DateTime=Auto\r\nAFile=CSV\r\nLang= tha \r\n");
  const SummaryReportOutcome r = Do_Email_Summary_Report(5, inputs);
  ASSERT_EQ(r.attachment, app / "Report-Auto.csv") << r.failure;
  // Read before sending, because the file is gone once the mail has been delivered.
  const std::string bytes = Read_File(r.attachment).value_or("");
  EXPECT_NE(bytes.find("\"\",\"ประจำเดือนที่   1  ปี  2024\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\"\",\"บริษัท เอ\""), std::string::npos);

  const int before = sink_->count();
  std::optional<std::string> answer;
  Do_Email_Send_Summary(sender, config, " boss@example.com ", r, [&](const std::string& a) { answer = a; });
  ASSERT_TRUE(test::Pump_Until([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, "OK");
  ASSERT_EQ(sink_->count(), before + 1);
  // The address was passed with blanks around it, but the envelope must carry it trimmed.
  EXPECT_EQ(sink_->Envelope(before + 1).value("rcpt_tos").toVariant().toStringList(),
            QStringList{"boss@example.com"});
  // The server numbers its messages from 1, so the one just sent is file before + 1.
  const std::string eml = Read_File(sink_->out() / ("msg-" + std::to_string(before + 1) + ".eml")).value_or("");
  // Compares the decoded bytes with the file as it was built, so a changed line end or a lost byte
  // order mark would show.
  EXPECT_EQ(Attachment_In(eml, "Report-Auto.csv"), bytes);
  EXPECT_EQ(sink_->Check(before + 1).find("defects"), std::string::npos);
  EXPECT_FALSE(fs::exists(r.attachment)) << "the attachment is deleted after the mail";

  const LocalDateTime now{2024, 3, 1, 0, 0, 30};
  // The log file is chosen by the time passed in, not by the fixture's February clock, so this
  // line opens the file for March 2024. The address is trimmed here too.
  ASSERT_TRUE(Append_Email_Log_Line(now, Email_Log_Line(now, *answer == "OK", 5, " boss@example.com ")));
  EXPECT_EQ(app.Read("Temp/Log-202403.ini"), "01/03/2024 00:00:30 : OK [ Schedule 05 ] -> boss@example.com\r\n");
  // The schedule number is padded to two digits, as in 05, but 100 keeps all three.
  EXPECT_EQ(Email_Log_Line(now, false, 100, "Auto"), "01/03/2024 00:00:30 : BAD ! [ Schedule 100 ] -> Auto");
}

}  // namespace
}  // namespace ovira
