#pragma once
// Table tests of record lines: each line runs through one parser in a fresh
// harness, and what it leaves in the call is compared with the expected
// fields.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "main/parsers/record_format_table.h"
#include "parser_harness.h"

namespace ovira::test {

// What a parsed record must leave in the call once completed.
using CallWant = CallExpected;

struct LineCase {
  const char* what;
  std::string line;
  bool accepted;
  CallWant want;
};


// Runs every case in both editions (the reload edition of these formats
// cuts the same fields) with `setup` applied to each fresh harness.
inline void Run_Line_Cases(RecordParser parser, const std::vector<LineCase>& cases,
                           const std::function<void(ParserHarness&)>& setup = {},
                           const std::string& log_file = "DATA-122026.TXT") {
  for (ParserEdition edition : {ParserEdition::Live, ParserEdition::Reload}) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (edition == ParserEdition::Live ? " (live)" : " (reload)"));
      ParserHarness h;
      if (setup) setup(h);
      h.call.str_Call_Log_File = log_file;
      ParserRun run = h.Run(edition);
      parser(run, c.line, {});
      if (!c.accepted) {
        EXPECT_EQ(h.counters.LblErrShow, 1);
        EXPECT_TRUE(h.queued.empty());
        continue;
      }
      EXPECT_EQ(h.counters.LblErrShow, 0);
      ASSERT_EQ(h.queued.size(), 1u);
      Expect_Call(h.call, c.want);
    }
  }
}

// A good record of a format cut short at every length and damaged at
// random, through the dispatch in both editions: nothing crashes, and each
// line ends queued or counted as an error, exactly once.
inline void Feed_Damaged_Records(std::string_view format, const std::string& record) {
  const std::vector<std::string> pieces = {"0", "9", " ", "/", ":", "'", ",", "<", "#", "ก", "\xFF", "A", "|"};
  std::mt19937 rng(4242);
  std::vector<std::string> lines;
  for (size_t cut = 0; cut <= record.size(); ++cut) lines.push_back(record.substr(0, cut));
  for (int n = 0; n < 300; ++n) {
    std::string line = record;
    for (int k = 0; k < 3; ++k)
      line.replace(std::uniform_int_distribution<size_t>(0, line.size() - 1)(rng), 1,
                   pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)]);
    lines.push_back(line);
  }
  ParserHarness live, reload;
  for (const std::string& line : lines) {
    for (ParserHarness* h : {&live, &reload}) {
      const bool is_live = h == &live;
      h->call.str_Call_Log_File = "DATA-122026.TXT";
      const long before = h->counters.LblErrShow + static_cast<long>(h->queued.size());
      ParserRun run = h->Run(is_live ? ParserEdition::Live : ParserEdition::Reload);
      const DispatchOutcome outcome =
          is_live ? Dispatch_Live_Line(run, format, line) : Dispatch_Reload_Line(run, format, line);
      const long handled = h->counters.LblErrShow + static_cast<long>(h->queued.size()) - before;
      ASSERT_EQ(handled, outcome == DispatchOutcome::Ignored ? 0 : 1) << format << " [" << line << "]";
    }
  }
}

// The record loop's acceptance test and month-file name of a line.
struct AdmitCase {
  const char* format;
  const char* what;
  std::string line;
  Admission admission;
  const char* log_file;  // "" when refused
};

inline void Expect_Admissions(const LocalDateTime& now, const std::vector<AdmitCase>& cases) {
  for (const AdmitCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ": " + c.what + " [" + c.line + "]");
    const RecordFormat* format = Find_Record_Format(c.format);
    ASSERT_NE(format, nullptr);
    const AdmitResult r = Admit_Record_Line(*format, c.line, now);
    EXPECT_EQ(r.admission, c.admission);
    EXPECT_EQ(r.files.log_file, c.log_file);
  }
}

}  // namespace ovira::test
