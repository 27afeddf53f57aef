#pragma once
// Rebuilding a month from its raw archive as the reload batch does: entries
// handed one at a time to the reload dispatch, channel markers switching the
// site, empty entries passed over, and a cursor that the reload edition of a
// record of several lines moves past the lines it takes.
#include <string>
#include <vector>

#include "main/intake/hand_off_intake.h"
#include "main/parsers/record_format_table.h"
#include "parser_harness.h"
#include "shared/text.h"

namespace ovira::test {

inline void Rebuild_From_Archive(ParserHarness& h, std::string_view format, const std::vector<std::string>& archive) {
  size_t cur = 0;  // the entry handed last, or taken last by the parser
  ReloadLineCursor cursor;
  cursor.next = [&]() -> std::optional<std::string> {
    if (cur + 1 >= archive.size() || Upper_Ascii(Trim_Blanks(archive[cur + 1])) == "END") return std::nullopt;
    return Trim_Blanks(archive[++cur]);
  };
  cursor.back = [&] { --cur; };
  for (; cur < archive.size(); ++cur) {
    const std::string s = Trim_Blanks(archive[cur]);
    if (s.empty()) continue;
    if (Upper_Ascii(s) == "END") break;
    if (s.find(kChannelMarkerText) != std::string::npos) {
      h.site.str_Current_Site = s.substr(s.size() - 1);
      continue;
    }
    ParserRun run = h.Run(ParserEdition::Reload);
    run.reload_lines = &cursor;
    Dispatch_Reload_Line(run, format, s);
  }
}

// Keeps what the queue writer puts in the raw archive for each call: the
// site's marker, the record's lines and, for a NORTHER-2 call, the empty
// line that closes it.
inline void Keep_Archive_Of_Queued(ParserHarness& h, std::vector<std::string>& archive, bool closing_line) {
  h.services.queue_call_record = [&h, &archive, closing_line](CurrentCall& c) {
    h.queued.push_back(c);
    archive.push_back(std::string(kChannelMarkerText) + h.site.str_Current_Site);
    archive.push_back(c.str_Call_Raw_Line);
    archive.push_back(c.str_Call_Raw_Line2);
    if (closing_line) archive.push_back("");
  };
}

// The fields a rebuilt call must share with the live one.
inline void Expect_Same_Calls(const std::vector<CurrentCall>& live, const std::vector<CurrentCall>& rebuilt) {
  ASSERT_EQ(live.size(), rebuilt.size());
  for (size_t i = 0; i < live.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    const CurrentCall& a = live[i];
    const CurrentCall& b = rebuilt[i];
    EXPECT_EQ(a.str_Call_Extension, b.str_Call_Extension);
    EXPECT_EQ(a.str_Call_DialNumber, b.str_Call_DialNumber);
    EXPECT_EQ(a.str_Call_Trunk, b.str_Call_Trunk);
    EXPECT_EQ(a.str_Call_Date, b.str_Call_Date);
    EXPECT_EQ(a.str_Call_LongTime, b.str_Call_LongTime);
    EXPECT_EQ(a.str_Call_LongMin, b.str_Call_LongMin);
    EXPECT_EQ(a.str_Call_Destype, b.str_Call_Destype);
    EXPECT_EQ(a.str_Call_Start, b.str_Call_Start);
  }
}

}  // namespace ovira::test
