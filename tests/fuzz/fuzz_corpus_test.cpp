// Every fuzz target's corpus (its seeds and the findings kept beside them)
// replayed through the target's entry function, as the fuzz program runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entries/fuzz_entries.h"
#include "main/parsers/record_format_table.h"
#include "parsers/good_records.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

const std::filesystem::path kCorpus = OVIRA_FUZZ_CORPUS_DIR;

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Replay(const fuzz::FuzzTarget& target, const std::string& input) {
  return target.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(FuzzCorpus, EveryTargetReplaysItsCorpus) {
  test::TempApp app;
  for (const fuzz::FuzzTarget& target : fuzz::Fuzz_Targets()) {
    SCOPED_TRACE(std::string(target.name));
    const std::filesystem::path folder = kCorpus / target.name;
    size_t inputs = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
      if (!e.is_regular_file()) continue;
      EXPECT_EQ(Replay(target, Read(e.path())), 0) << e.path();
      ++inputs;
    }
    EXPECT_GT(inputs, 0u) << "no corpus in " << folder;
  }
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
