// Records damaged on their way from the exchange never become calls with
// damaged fields: a control character or a broken UTF-8 sequence in a field
// rejects the record, and a record cut short never stores a shorter number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "good_records.h"
#include "main/parsers/parser_contract.h"
#include "main/parsers/record_format_table.h"
#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::Good_Records;
using test::ParserHarness;

// What became of one line in one edition: the queued calls, and whether it
// was counted as an error.
struct Outcome {
  std::vector<CurrentCall> queued;
  bool error = false;
};

Outcome Dispatch(ParserHarness& h, const std::string& format, const std::string& line, ParserEdition edition) {
  h.queued.clear();
  h.counters = ParserCounters{};
  h.call.str_Call_Log_File = "DATA-122026.TXT";
  ParserRun run = h.Run(edition);
  if (edition == ParserEdition::Live)
    Dispatch_Live_Line(run, format, line);
  else
    Dispatch_Reload_Line(run, format, line);
  return {h.queued, h.counters.LblErrShow > 0};
}

Outcome Dispatch(const std::string& format, const std::string& line, ParserEdition edition) {
  ParserHarness h;
  return Dispatch(h, format, line, edition);
}

std::string Shown(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

TEST(DamagedRecords, FieldChecksTable) {
  const struct {
    const char* what;
    std::string text;
    bool clean;
  } cases[] = {
      {"digits", "0812345678", true},
      {"Thai letters", "ก ข", true},
      {"signs", "*12#<I>", true},
      {"NUL", std::string("201\0", 4), false},
      {"start of text", "20\x02" "1", false},
      {"tab", "20\t1", false},
      {"delete", "20\x7F", false},
      {"lone byte 0xFF", "20\xFF", false},
      {"lead byte without its follower", "20\xC3", false},
      {"cut Thai letter", "\xE0\xB8", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"C1 control", "\xC2\x85", false},
  };
  for (const auto& c : cases) {
    CurrentCall call;
    call.str_Call_DialNumber = c.text;
    EXPECT_EQ(Call_Fields_Clean(call), c.clean) << c.what;
    CurrentCall other;
    other.str_Call_Extension = c.text;
    EXPECT_EQ(Call_Fields_Clean(other), c.clean) << c.what;
  }
}

// Every character of every good record is damaged in turn with each kind of
// damage: the line is either rejected (counted, nothing queued) or queued
// with clean fields; never both, never a phantom number or extension.
TEST(DamagedRecords, ControlCharactersAndBrokenUtf8AreRejected) {
  test::TempApp app;
  const std::vector<std::string> damage = {std::string(1, '\0'), "\x01", "\x1B", "\x7F", "\xFF", "\xC3", "\xE0\xB8"};
  for (const auto& [format, record] : Good_Records()) {
    SCOPED_TRACE(format);
    ParserHarness live, reload;
    for (size_t at = 0; at < record.size(); ++at) {
      // The frame characters of the NEC records are part of the record.
      if (record[at] == '\x02' || record[at] == '\x03') continue;
      for (const std::string& d : damage) {
        std::string line = record;
        line.replace(at, 1, d);
        for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
          const Outcome out = Dispatch(edition == ParserEdition::Live ? live : reload, format, line, edition);
          for (const CurrentCall& call : out.queued)
            ASSERT_TRUE(Call_Fields_Clean(call))
                << "[" << Shown(line) << "] number [" << Shown(call.str_Call_DialNumber) << "] extension ["
                << Shown(call.str_Call_Extension) << "] trunk [" << Shown(call.str_Call_Trunk) << "]";
        }
      }
    }
  }
}

// A good record cut short by one character (blanks at its end do not
// count) is rejected, or keeps the number and extension of the whole
// record: a number that is the record's last field never loses a digit.
// Where the layout lets the last field run to the record's end (Aastra
// Form4's calling party, Panasonic's internal number) the trimmed line
// cannot show a cut, and these records are left out.
TEST(DamagedRecords, RecordCutShortKeepsItsNumberOrIsRejected) {
  test::TempApp app;
  for (const auto& [format, record] : Good_Records()) {
    SCOPED_TRACE(format);
    if (format == "Aastra TSW Form4" || (format == "Panasonic KX-TDA" && record.find("EXT") != std::string::npos))
      continue;
    for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
      const Outcome whole = Dispatch(format, record, edition);
      ASSERT_FALSE(whole.queued.empty());
      std::string cut = record;
      while (!cut.empty() && cut.back() == ' ') cut.pop_back();
      // A framed record is cut before its frame end.
      const bool framed = !cut.empty() && cut.back() == '\x03';
      if (framed) cut.pop_back();
      cut.pop_back();
      if (framed) cut.push_back('\x03');
      const Outcome shorter = Dispatch(format, cut, edition);
      if (shorter.queued.empty()) {
        EXPECT_TRUE(shorter.error);
        continue;
      }
      // A line of several records: those before the cut one stay whole.
      ASSERT_LE(shorter.queued.size(), whole.queued.size());
      for (size_t i = 0; i < shorter.queued.size(); ++i) {
        EXPECT_EQ(shorter.queued[i].str_Call_DialNumber, whole.queued[i].str_Call_DialNumber) << "[" << Shown(cut) << "]";
        EXPECT_EQ(shorter.queued[i].str_Call_Extension, whole.queued[i].str_Call_Extension) << "[" << Shown(cut) << "]";
      }
    }
  }
}

}  // namespace
}  // namespace ovira
