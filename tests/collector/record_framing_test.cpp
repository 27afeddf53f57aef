/*
 * Feeds byte streams to a SerialFramer and compares what it hands on with what it keeps back. The
 * model number given to the framer decides how it finds records: by line ends (plain and split) or
 * between STX and ETX (framed). Recorder is the sink behind it and stores each call in order. The
 * table from Cases() is run with every stream cut up in several ways, and Check expects the same
 * result each time. The remaining tests cover the pieces shown in the list and the limit on
 * pending text.
 */
#include "collector/record_framing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ovira {
namespace {

// Everything a framer hands on, in order.
struct Recorder : RecordSink {
  std::vector<std::string> list, hand_off, archive;
  size_t overflow = 0;
  // Does not trim; it only marks an entry that came with trim off by a leading "~", so that tests
  // can see the flag.
  void List_Add(std::string_view e, bool trim) override { list.push_back((trim ? "" : "~") + std::string(e)); }
  void Hand_Off(std::string_view l) override { hand_off.emplace_back(l); }
  void Archive(std::string_view l) override { archive.emplace_back(l); }
  void Overflow(size_t bytes) override { overflow += bytes; }
};

// Kept as separate strings for joining with +. Inside one literal a hex escape also swallows
// following hex digits, so "\x02" and "a" must not be written together.
const std::string STX = "\x02", ETX = "\x03";

struct Case {
  const char* what;
  int model;
  std::string stream;
  std::vector<std::string> hand_off;
  std::vector<std::string> archive;  // empty: the same as hand_off
  // What the framer still holds at the end. In the plain and split cases a record's own CR LF
  // stays here, as the start of the next text: "ABC\r\nDE" leaves "\r\nDE".
  std::string pending;
};

std::vector<Case> Cases() {
  // Lengths chosen around the limits: with the CR LF before it r198 makes exactly 200 characters
  // and r199 makes 201, r201 passes 200 by itself, and r121 is one over the 120 of model 21.
  const std::string r198(198, 'x'), r199(199, 'y'), r201 = std::string(200, 'a') + "b", r121(121, 'z');
  return {
      {"plain model: two lines in one read", 80, "A\r\nB\r\n", {"A", "B"}, {}, "\r\n"},
      {"plain: a record spread over reads and a trailing part", 80, "ABC\r\nDE", {"ABC"}, {}, "\r\nDE"},
      {"plain: empty lines stay empty lines", 80, "A\r\n\r\n", {"A", ""}, {}, "\r\n"},
      {"plain: TAB, ESC, STX and ETX become blanks", 22, "a\tb\x1b" "c\x02" "d\x03" "e\r\n",
       {"a b c d e"}, {}, "\r\n"},
      {"any other name is the plain writer", 99, "  x  \r\n", {"x"}, {}, "\r\n"},
      {"split: STX and ETX stay, TAB becomes a blank", 15, "\x02" "a\tb\x03\r\n", {"\x02" "a b\x03"}, {}, "\r\n"},
      {"split: empty lines stay empty lines", 15, "\r\n\r\n", {"", ""}, {}, "\r\n"},
      {"split: 198 characters after CR LF is one line", 15, "first\r\n" + r198 + "\r\n", {"first", r198}, {}, "\r\n"},
      // The CR LF before a record does not count towards the piece length:
      // a record of 199 or 201 characters reaches the main program whole.
      {"split: 199 characters after CR LF stay whole", 15, "first\r\n" + r199 + "\r\n", {"first", r199}, {}, "\r\n"},
      {"split: over 200 characters handed off whole", 31, "first\r\n" + r201 + "\r\n", {"first", r201}, {}, "\r\n"},
      {"split: model 21 handed off whole past 120", 21, "\r\n" + r121 + "\r\n", {"", r121}, {}, "\r\n"},
      {"framed: two records, CR LF between them in no line", 10,
       STX + "r1" + ETX + "\r\n" + STX + "r2" + ETX + "\r\n",
       {STX + "r1" + ETX, STX + "r2" + ETX}, {}, "\r\n"},
      {"framed: a record the start cut in two is written from its first character", 11,
       "tail" + ETX + STX + " r2 " + ETX, {"tail" + ETX, STX + " r2 " + ETX}, {}, ""},
      {"framed: control characters stay", 10, STX + "a\tb\r\nc" + ETX, {STX + "a\tb\r\nc" + ETX}, {}, ""},
      // An end character whose start was lost: the text since the last
      // record goes to the archive alone; the record is not written twice.
      {"framed: lost start character", 10, STX + "r1" + ETX + "junk" + ETX + STX + "r2",
       {STX + "r1" + ETX}, {STX + "r1" + ETX, "junk" + ETX}, STX + "r2"},
  };
}

void Check(const Case& c, const Recorder& out, const SerialFramer& f, const std::string& how) {
  EXPECT_EQ(out.hand_off, c.hand_off) << c.what << " / " << how;
  // An empty archive column stands for the hand-off list, so a case cannot use it to say that
  // nothing was archived.
  EXPECT_EQ(out.archive, c.archive.empty() ? c.hand_off : c.archive) << c.what << " / " << how;
  EXPECT_EQ(f.pending(), c.pending) << c.what << " / " << how;
}

TEST(SerialFramer, SameRecordsHoweverTheStreamIsDivided) {
  for (const Case& c : Cases()) {
    {
      Recorder out;
      SerialFramer f(c.model, out);
      f.Feed(c.stream);
      Check(c, out, f, "whole");
    }
    {
      Recorder out;
      SerialFramer f(c.model, out);
      // Puts a cut at every possible place, also between CR and LF. The view points at a loop
      // variable, so the framer has to keep its own copy of the byte.
      for (char ch : c.stream) f.Feed(std::string_view(&ch, 1));
      Check(c, out, f, "byte by byte");
    }
    // Fixed seeds make a failing division repeatable, and the seed is named in the failure text.
    for (unsigned seed = 1; seed <= 20; ++seed) {
      Recorder out;
      SerialFramer f(c.model, out);
      std::mt19937 rng(seed);
      size_t at = 0;
      while (at < c.stream.size()) {
        const size_t n = std::uniform_int_distribution<size_t>(1, 9)(rng);
        // substr shortens the last chunk to what is left, so n may reach past the end.
        f.Feed(std::string_view(c.stream).substr(at, n));
        at += n;
      }
      Check(c, out, f, "chunks, seed " + std::to_string(seed));
    }
  }
}

TEST(SerialFramer, SplitWriterShowsLongRecordsInPiecesInTheList) {
  Recorder out;
  SerialFramer f(16, out);
  // The leading CR ends an empty line, the 200 letters fill one piece, and "bc" is the rest.
  f.Feed("\r\n" + std::string(200, 'a') + "bc\r\n");
  // Pieces of 200 go to the list without trimming it; the rest trims it.
  ASSERT_EQ(out.list.size(), 3u);
  EXPECT_EQ(out.list[0], "");
  EXPECT_EQ(out.list[1], "~" + std::string(200, 'a'));
  EXPECT_EQ(out.list[2], "bc");
  // Only the list sees pieces; the hand-off gets all 202 characters as one record.
  EXPECT_EQ(out.hand_off.back(), std::string(200, 'a') + "bc");
}

TEST(SerialFramer, PendingTextIsBounded) {
  struct {
    int model;
    // One model for each way of framing: plain, split and framed.
    std::string filler;
  } cases[] = {{80, "x"}, {15, "y"}, {10, "z"}};
  for (const auto& c : cases) {
    Recorder out;
    SerialFramer f(c.model, out);
    std::string big;
    for (size_t i = 0; i < SerialFramer::kMaxPending + 10; ++i) big += c.filler;
    f.Feed(big);
    // The excess is archived (never handed off) and the text starts again.
    EXPECT_TRUE(out.hand_off.empty()) << c.model;
    // The text is given up at the first byte over the limit, so one archive entry of kMaxPending +
    // 1 bytes appears. Of the kMaxPending + 10 bytes fed, 9 remain.
    ASSERT_EQ(out.archive.size(), 1u) << c.model;
    EXPECT_EQ(out.archive[0].size(), SerialFramer::kMaxPending + 1) << c.model;
    EXPECT_EQ(out.overflow, SerialFramer::kMaxPending + 1) << c.model;
    EXPECT_LE(f.pending().size(), 10u) << c.model;
    // Records after the overflow come out as usual.
    f.Feed(c.model == 10 ? STX + "r" + ETX : "\rr\r");
    EXPECT_EQ(out.hand_off.back(), c.model == 10 ? STX + "r" + ETX : "r") << c.model;
  }
}

}  // namespace
}  // namespace ovira
