#pragma once
// Table tests of record lines: each line runs through one parser in a fresh
// harness, and what it leaves in the call is compared with the expected
// fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "parser_harness.h"

namespace ovira::test {

// What a parsed record must leave in the call once completed.
struct CallWant {
  std::string extension;
  std::string dial_number;
  std::string trunk;
  std::string date;
  std::string long_time;
  std::string long_min;
  std::string destype;
  std::string status;
  std::string authorize;
};

struct LineCase {
  const char* what;
  std::string line;
  bool accepted;
  CallWant want;
};

inline void Expect_Call_Fields(const CurrentCall& call, const CallWant& want) {
  EXPECT_EQ(call.str_Call_Extension, want.extension);
  EXPECT_EQ(call.str_Call_DialNumber, want.dial_number);
  EXPECT_EQ(call.str_Call_Trunk, want.trunk);
  EXPECT_EQ(call.str_Call_Date, want.date);
  EXPECT_EQ(call.str_Call_LongTime, want.long_time);
  EXPECT_EQ(call.str_Call_LongMin, want.long_min);
  EXPECT_EQ(call.str_Call_Destype, want.destype);
  EXPECT_EQ(call.str_Call_Status, want.status);
  EXPECT_EQ(call.str_Call_Authorize, want.authorize);
}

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
      Expect_Call_Fields(h.call, c.want);
    }
  }
}

}  // namespace ovira::test
