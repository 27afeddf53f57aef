#pragma once
// Table runner for the fixed-column formats: each case is a record line and
// the call it must leave, or a line that must be counted as an error.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "parser_harness.h"

namespace ovira::test {

struct FrameCallWant {
  std::string extension;
  std::string user;
  std::string dial_number;
  std::string trunk;
  std::string destype;
  std::string status;
  std::string next = "";
  std::string start = "";
};

struct FrameCallCase {
  const char* what;
  std::string line;
  bool accepted;
  FrameCallWant want;
};

inline void Expect_Frame_Call(const CurrentCall& call, const FrameCallWant& want) {
  EXPECT_EQ(call.str_Call_Extension, want.extension);
  EXPECT_EQ(call.str_Call_User, want.user);
  EXPECT_EQ(call.str_Call_DialNumber, want.dial_number);
  EXPECT_EQ(call.str_Call_Trunk, want.trunk);
  EXPECT_EQ(call.str_Call_Destype, want.destype);
  EXPECT_EQ(call.str_Call_Status, want.status);
  EXPECT_EQ(call.str_Call_Next, want.next);
  EXPECT_EQ(call.str_Call_Start, want.start);
}

// Each case on a fresh harness of the given edition; `prepare` adjusts the
// harness before the line is parsed.
inline void Run_Frame_Cases(RecordParser parser, const std::vector<FrameCallCase>& cases,
                            ParserEdition edition = ParserEdition::Live,
                            const std::function<void(ParserHarness&)>& prepare = {}) {
  for (const FrameCallCase& c : cases) {
    SCOPED_TRACE(c.what);
    ParserHarness h;
    h.call.str_Call_Log_File = "DATA-122026.TXT";
    if (prepare) prepare(h);
    ParserRun run = h.Run(edition);
    parser(run, c.line, {});
    if (!c.accepted) {
      EXPECT_EQ(h.counters.LblErrShow, 1);
      EXPECT_TRUE(h.queued.empty());
      continue;
    }
    EXPECT_EQ(h.counters.LblErrShow, 0);
    ASSERT_EQ(h.queued.size(), 1u);
    Expect_Frame_Call(h.queued[0], c.want);
  }
}

// `text` placed so that it ends at `last` (a right-aligned field).
inline std::pair<size_t, std::string_view> Ending_At(size_t last, std::string_view text) {
  return {last + 1 - text.size(), text};
}

}  // namespace ovira::test
