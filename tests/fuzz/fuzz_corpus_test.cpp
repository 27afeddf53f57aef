// Every fuzz target's corpus (its seeds and the findings kept beside them)
// replayed through the target's entry function, as the fuzz program runs it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entries/fuzz_entries.h"
#include "main/intake/hand_off_intake.h"
#include "main/parsers/record_format_table.h"
#include "main/rating/calculation_file.h"
#include "main/rating/longdx_matrix.h"
#include "parsers/good_records.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

const std::filesystem::path kCorpus = OVIRA_FUZZ_CORPUS_DIR;

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An entry stops the process when a promise of the code breaks; the input
// it was given is named before the process ends.
char replaying[4096];

extern "C" void Name_The_Input(int signal) {
  const char before[] = "\nwhile replaying ";
  (void)!::write(2, before, sizeof before - 1);
  (void)!::write(2, replaying, ::strnlen(replaying, sizeof replaying));
  (void)!::write(2, "\n", 1);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

int Replay(const fuzz::FuzzTarget& target, const std::filesystem::path& file) {
  const std::string input = Read(file);
  std::snprintf(replaying, sizeof replaying, "%s", file.c_str());
  std::signal(SIGABRT, Name_The_Input);
  const int result = target.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  std::signal(SIGABRT, SIG_DFL);
  return result;
}

// One test per target, so that a failing input names its target and each
// corpus runs beside the others.
class FuzzCorpusReplay : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FuzzCorpusReplay, EveryInputOfTheCorpusPasses) {
  test::TempApp app;
  const fuzz::FuzzTarget* target = fuzz::Find_Fuzz_Target(GetParam());
  ASSERT_NE(target, nullptr);
  const std::filesystem::path folder = kCorpus / target->name;
  size_t inputs = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(Replay(*target, e.path()), 0) << e.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0u) << "no corpus in " << folder;
}

std::vector<std::string_view> Target_Names() {
  std::vector<std::string_view> names;
  for (const fuzz::FuzzTarget& t : fuzz::Fuzz_Targets()) names.push_back(t.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpusReplay, ::testing::ValuesIn(Target_Names()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           return std::string(info.param);
                         });

// Seeds of the files and messages other programs and people write: the
// status channel, the settings and mail files, the rate, calculation and
// list files, a month's raw archive, the monitor file, the messages between
// programs and a month file to damage.
void Add_Outside_File_Seeds(std::vector<std::pair<std::string, std::string>>& seeds,
                            std::span<const RecordFormat> table,
                            const std::vector<std::pair<std::string, std::string>>& records) {
  using namespace std::string_literals;
  // Status words as collectors send them, unframed, and junk between them;
  // the first byte says how many read sizes follow.
  const std::string status = "1PORT=ON2PORT=ON1NEED=ON2PORT=OFFPORT=ON\r\n3NEED=OFF9PORT=ONSHOW=ONSHOW=OFF";
  seeds.push_back({"status_channel/seed-whole", "\x00"s + status});
  seeds.push_back({"status_channel/seed-reads", "\x03\x00\x02\x06"s + status});
  seeds.push_back({"status_channel/seed-junk", "\x01\x04" "1PORT=O\xff\x00" "0PORT=ON1NEED=OF1NEED=OFFPORT=OFX"s});
  // The settings file, as the programs write it and as hands leave it.
  const std::string long_value(600, 'w');
  seeds.push_back({"settings_file/seed-configuration",
                   "\xef\xbb\xbf[Systems]\r\nLang=English\r\nPabx=PANASONIC TDA\r\nZone=3001\r\n"
                   "[EmailSetting]\r\nSMTPServer=mail.example.com\r\nPassword=SB1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"
                   "UserName=\"billing@example.com\"\r\n[Corvex1]\r\nMultiAction=1\r\nIPAddress=192.168.1.20\r\n"
                   "; a comment=not a key\r\n[systems]\r\nLang=Thai\r\n"s});
  seeds.push_back({"settings_file/seed-hand-edited",
                   "  [ Web ]  \nPort = 8080 \nTitle='Company'\nLong=" + long_value +
                       "\nThai=\xe0\xb8\x81\xe0\xb8\x82\nPassword=c2VjcmV0\nEmpty=\n[Broken\n=no key\nPort=9090\n"});
  // The mail schedules (first byte odd) and the recipient list (even).
  seeds.push_back({"mail_schedules/seed-schedules",
                   "\x01[Schedule-1]\r\nType=Summary\r\nReport=Dep\r\nLang=ENG\r\nAFile=XLS\r\n"
                   "Item-1=[ PABX ]\\[ Sales ]\r\nItem-2=[ PABX ]\\[ Stock ]\r\nDateTime=Auto\r\n"
                   "SendEmailTo=boss@example.com\r\nCall-1=1\r\nCall-2=0\r\n\r\n[Schedule-3]\r\nType=Detail\r\n"
                   "Report=Ext\r\nLang=THA\r\nAFile=CSV\r\nItem-1=< 1001 >\r\nItem-3=< 1003 >\r\nGroupName=[ Sales ]\r\n"
                   "DateTime=Customer\r\nStartDate=01/12/2026\r\nStartTime=08:00:00\r\nEndDate=31/12/2026\r\n"
                   "EndTime=17:00:00\r\nSendEmailTo=a@example.com;b@example.com\r\n"s});
  seeds.push_back({"mail_schedules/seed-hand-edited",
                   "\x03[ schedule-2 ]\nType = Summary\n[Schedule-2]\nType=Detail\n[Schedule-4]\nType=\n"
                   "[Schedule-5]\nType=Summary\nItem-1=x\n"s});
  seeds.push_back({"mail_schedules/seed-recipients",
                   "\x00[Systems]\r\nLang=English\r\n[EmailUser]\r\nSomchai=somchai@example.com\r\n"
                   "Manee = manee@example.com \r\n\r\nAccounts=acc@example.com;boss@example.com\r\nno address\r\n"
                   "[EmailSetting]\r\nPort=25\r\n"s});
  // Rate tables: the first byte chooses the file.
  const std::string row_tail = "|1|3001|3.00|1.50|1.50|1.00|1.00|0.50|0.50|0.50|0.50|||||\r\n";
  seeds.push_back({"rating_tables/seed-local", "\x02\xe0\xb8\x81\xe0\xb8\x97\xe0\xb8\xa1|Bangkok|||02" + row_tail +
                                                 "|Nonthaburi|||025" + row_tail + "ภูเก็ต|Phuket|||076" + row_tail});
  seeds.push_back({"rating_tables/seed-international",
                   "\x05สหรัฐ|United States|||0011" + row_tail + "จาเมกา|Jamaica|||0011876" + row_tail +
                       "|||||||||\r\nญี่ปุ่น|Japan|||00181" + row_tail});
  seeds.push_back({"rating_tables/seed-old-form", "\x00[Internal]\r\n"s + std::string(193, ' ') + "\r\n" +
                                                    "ภายใน" + std::string(178, '.') + "|" + std::string(9, '1') + "\r\n"});
  LongDxMatrix matrix;
  Set_Default_LongDx_Matrix(matrix);
  std::string longdx = "\x08[LongDx]\r\n";
  for (const std::string& line : matrix.str_LongDx_Matrix)
    if (!line.empty()) longdx += line + "\r\n";
  seeds.push_back({"rating_tables/seed-longdx", longdx});
  seeds.push_back({"rating_tables/seed-calculation", "\x09" + Default_Calculation_Text()});
  seeds.push_back({"rating_tables/seed-calculation-short",
                   "\x09\xef\xbb\xbf\r\n[Local]\r\n[Set-2]\r\n1\r\n0\r\n3\r\n[set-9]\r\n1\r\n2\r\n[TelNet]\r\n9\r\n"s});
  // List files: the first byte chooses the file.
  seeds.push_back({"list_files/seed-cut-out", "\x00" "1001\r\n12X\r\n9x\r\n\r\n2001\r\n"s});
  seeds.push_back({"list_files/seed-free-call", "\x01" "1133\r\n(02) 123-4\r\n+66 81\r\n\r\n191\r\n"s});
  seeds.push_back({"list_files/seed-auto-map", "\x02[DATA]\r\n10=[ PABX ]\\[ Sales ]\r\n2=[ PABX ]\\[ Stock ]\r\n=x\r\n"s});
  seeds.push_back({"list_files/seed-slip", "\x03[Slip]\r\n1001=1\r\n1002=0\r\n1003=1\r\n"s});
  seeds.push_back({"list_files/seed-owner-call",
                   "\x04\r\n[Data]\r\n021234567=Somchai Shop\r\n0812345678 = Manee\r\n021234567=Later name\r\n=nobody\r\n"s});
  seeds.push_back({"list_files/seed-owner-code", "\x05\r\n[Data]\r\n555=Sales team\r\nabc=Accounts\r\n"s});
  // A month's raw archive: the first byte gives site 1 a record's format;
  // channel markers switch to other sites and back.
  const std::string marker(kChannelMarkerText);
  for (size_t i = 0; i < records.size(); i += 3) {
    const auto& [format, record] = records[i];
    for (size_t k = 0; k < table.size(); ++k) {
      if (table[k].name != format) continue;
      const uint8_t first = static_cast<uint8_t>((k + 10 * table.size() - 7) % table.size());
      seeds.push_back({"month_archive/seed-" + std::to_string(i),
                       std::string(1, static_cast<char>(first)) + record + "\r\n" + marker + "2\r\n" +
                           records[(i + 1) % records.size()].second + "\r\n" + marker + "1\r\n" + record +
                           "\r\n\r\nEND\r\n"});
    }
  }
  // The monitor file: 31 values a line, newest first.
  std::string monitor;
  for (int n = 0; n < 4; ++n) {
    std::string line;
    for (size_t v = 0; v < 31; ++v)
      line += v == 26 ? "[ PABX ]\\[ Sales ]\\[ East ]|" : v == 3 ? "<b>0812345678</b>|" : "v" + std::to_string(v) + "|";
    monitor += line + "\r\n";
  }
  seeds.push_back({"web_monitor/seed-calls", "\x0f" + monitor + "\r\n  \r\nshort|line\r\n"});
  seeds.push_back({"web_monitor/seed-thai-scope", "\x20" + monitor});
  // Close requests and the empty check of a second copy.
  seeds.push_back({"instance_messages/seed-close", "\x00" "CLOSE\tCorvex3\n"s});
  seeds.push_back({"instance_messages/seed-reads",
                   "\x03\x02\x06\x00" "CLOSE\tSite 3\nCLOSE\tOvira\nPING\nCLOSE\t\nCLOSE\tSite 3"s});
  seeds.push_back({"instance_messages/seed-long", "\x01\xff" "CLOSE\t" + std::string(5000, 'C') + "\nCLOSE\tCorvex\n"});
  // A month file: whole, cut short, and with flipped bytes in its header
  // and its pages.
  seeds.push_back({"damaged_month_file/seed-whole", ""});
  seeds.push_back({"damaged_month_file/seed-cut", "\x80\x10\x00"s});
  seeds.push_back({"damaged_month_file/seed-header", "\x00\x00\x10\x40\x00\x00\x1c\x01"s});
  seeds.push_back({"damaged_month_file/seed-pages", "\x00\x10\x08\xff\x00\x20\x10\x80\x00\x0f\xf0\x55"s});
}

// The seeds come from the test tables; with OVIRA_FUZZ_WRITE_SEEDS set the
// test writes them into the corpus (seed-*), otherwise it checks that the
// corpus holds them all.
std::vector<std::pair<std::string, std::string>> Seeds() {
  std::vector<std::pair<std::string, std::string>> seeds;  // target/file, input
  const auto table = Record_Format_Table();
  const auto records = test::Good_Records();
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& [format, record] = records[i];
    for (size_t k = 0; k < table.size(); ++k) {
      if (table[k].name != format) continue;
      seeds.push_back({"record_dispatch/seed-" + std::to_string(i), std::string(1, static_cast<char>(k)) + record});
    }
  }
  std::string all_crlf, all_lf;
  for (const auto& r : records) {
    all_crlf += r.second + "\r\n";
    all_lf += r.second + "\n";
  }
  seeds.push_back({"hand_off_file/seed-crlf", all_crlf});
  seeds.push_back({"hand_off_file/seed-lf-open-end", all_lf + records.front().second});
  // Lines longer than any record: a block of zeros among records, and an
  // unfinished one at the end.
  seeds.push_back({"hand_off_file/seed-long-lines", records.front().second + "\r\n" + std::string(70000, '\0') +
                                                        "\r\n" + records.back().second + "\r\n" +
                                                        std::string(66000, 'x')});
  seeds.push_back({"pending_journal/seed-closed",
                   "#0#\n#1765000000000001:1765000000000000#Report-122026.db|" + records.front().second +
                       "\n#1765000000000002#Report-122026.db|" + records.back().second + "\n#1765000000000002#\n"});
  seeds.push_back({"pending_journal/seed-cut-short",
                   "#0#\n#1765000000000001#Report-122026.db|a\n#1765000000000001#\n#1765000000000002#Report-1"});
  seeds.push_back({"pending_journal/seed-older", "Report-122026.mdb|" + records.front().second + "\r\n\r\n"});
  // The models of the framing target, in its order: 10, 11, 15, 21, 22, 45,
  // 50, 51, 70, 90, 91, 95, 96, 99.
  for (int m = 0; m < 14; ++m) {
    const std::string& a = records[static_cast<size_t>(m) % records.size()].second;
    const std::string& b = records[static_cast<size_t>(m + 1) % records.size()].second;
    std::string stream = m <= 1 ? "\x02" + a + "\x03\x02" + b + "\x03" : a + "\r\n" + b + "\r\n";
    seeds.push_back({"collector_framing/seed-" + std::to_string(m),
                     std::string(1, static_cast<char>(m)) + std::string(1, static_cast<char>(7 + m)) + stream});
  }
  // A browser's requests: the welcome page, the icon, the language form, a
  // log-in by POST, a main-menu choice and a report form, pipelined on one
  // connection; then a log-in whose body comes later, and faults the
  // framer refuses.
  const std::string visit =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
      "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
      "GET /CMD_LANGUAGE?TIMEREF=20240203-090507&MENU=English+Report HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
      "POST /CMD_LOGIN_ENG HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: 51\r\n\r\nTIMEREF=20240203-090507&LOGIN=admin&PASSWORD=admin1"
      "GET /CMD_MAINMENU?LOGINUSER=k7Q2&TIMEREF=20240203-090508&MENU=Summary+Report HTTP/1.1\r\n\r\n"
      "GET /CMD_SUMMARY?LOGINUSER=k7Q2&TIMEREF=1&MENU=%e0%b8%81&DATE1=01%2F02%2F2024&X=%zz&Y=%4 HTTP/1.1\r\n\r\n";
  const std::string faults =
      "get / HTTP/1.0\r\n\r\n"
      "POST /CMD_MAINMENU HTTP/1.1\r\nContent-Length: 3\r\n\r\nA=1"
      "POST /CMD_LOGIN HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n";
  seeds.push_back({"http_framer/seed-visit", std::string("\x03\x01\x02\x05", 4) + visit});
  seeds.push_back({"http_framer/seed-faults", std::string("\x01\x01", 2) + faults});
  seeds.push_back({"http_framer/seed-lengths",
                   std::string("\x00", 1) + "POST /CMD_LOGIN HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc"});
  seeds.push_back({"http_grammar/seed-visit", "\x01" + visit});
  seeds.push_back({"http_grammar/seed-icon-off", std::string("\x00", 1) + "GET /x.ico HTTP/1.1\r\n\r\n"});
  seeds.push_back({"http_grammar/seed-faults", "\x01" + faults});
  // Remembered report dates and times and a department choice, zero bytes
  // between them: forms to tidy, faults to replace, and the shapes.
  using namespace std::string_literals;
  seeds.push_back({"web_report_form/seed-tidy", "1/2/2026\0" "9.30.00\0๑/๒/๒๕๖๙\0" "23 . 59 . 59\0[ Sales ]\\[ East ]"s});
  seeds.push_back({"web_report_form/seed-faults", "\0" "9;;30--00\0<b>\"x\"</b>\0\0[ Sales ]\\..\\[ Stock ]"s});
  seeds.push_back(
      {"web_report_form/seed-shapes", "2026-01-05\0" "9:5:0\0" "01/02/2026\0aa:bb:cc\0ALL DEPARTMENT\0extra\0"s});
  // A report form's fields: a session's scope in the first byte, then the
  // fields of a form the criteria reader takes, refuses or normalises.
  seeds.push_back({"web_report_criteria/seed-whole",
                   "\x04MENU=&CODE=ALL&PABXCODE=ALL&DATE1=1-2-2024&TIME1=8.5.0&DATE2=05+%2F+11+%2F+2567&TIME2=8;30&SUM1=OK"s});
  seeds.push_back({"web_report_criteria/seed-scope",
                   "\x01MENU=%5B+Stock+%5D&PABXCODE=PABX-1&DATE1=1%5C2%5C2024&TIME1=08..15..00"s});
  seeds.push_back({"web_report_criteria/seed-label", "\x04MENU=[ PABX ]\0\0\x01\x01"s});
  // The whole-scope label sent as a choice lists the scope's departments.
  seeds.push_back({"web_report_criteria/seed-all-department-chosen", "\x04MENU=[ All Department ]"s});
  seeds.push_back({"web_report_criteria/seed-extension",
                   "\x03MENU=%3C+1002+%3E&CODE=0%27%25_%5C&PABXCODE=PABX-3&DATE1=&TIME1=%zz&menu=x"s});
  Add_Outside_File_Seeds(seeds, table, records);
  return seeds;
}

TEST(FuzzCorpus, SeedsOfTheTestTablesAreInTheCorpus) {
  const bool write = std::getenv("OVIRA_FUZZ_WRITE_SEEDS") != nullptr;
  for (const auto& [name, input] : Seeds()) {
    const std::filesystem::path file = kCorpus / name;
    if (write) {
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
    }
    EXPECT_EQ(Read(file), input) << file;
  }
}

}  // namespace
}  // namespace ovira
