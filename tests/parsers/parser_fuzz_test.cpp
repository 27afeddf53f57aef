// Random, truncated and damaged lines never crash a parser, and each line a
// parser takes ends either queued or counted as an error, exactly once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "main/parsers/record_format_table.h"
#include "main/parsers/transfer_legs.h"
#include "good_records.h"
#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::ParserHarness;
using test::Good_Records;

// Characters records are made of, and some they should never hold: Thai
// text, a broken UTF-8 sequence, control characters.
const std::vector<std::string> kPieces = {"0", "1", "2", "5", "9", " ", " ", "/", ":", ".", "|", "-", "A",
                                          "x", "#", "*", "\t", "\r", "\n", "ก", "\xE0\xB8", "\xFF", "&", ">"};

std::string Random_Line(std::mt19937& rng, size_t max_pieces) {
  std::uniform_int_distribution<size_t> count(0, max_pieces);
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  std::string line;
  for (size_t n = count(rng); n > 0; --n) line += kPieces[pick(rng)];
  return line;
}

std::string Damaged(std::mt19937& rng, std::string line) {
  std::uniform_int_distribution<size_t> at(0, line.empty() ? 0 : line.size() - 1);
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  for (int n = 0; n < 3 && !line.empty(); ++n) line.replace(at(rng), 1, kPieces[pick(rng)]);
  return line;
}

// One harness per format and edition, reused from line to line as the
// record loop reuses its call.
struct Feeder {
  ParserHarness live, reload;
  LegRings rings;
  std::vector<std::string> display = std::vector<std::string>(kDisplayRingLines);
  std::vector<std::string> pending;
  Feeder() {
    for (ParserHarness* h : {&live, &reload}) {
      h->call.str_Call_Log_File = "DATA-122026.TXT";
      h->system.str_bTransferFindData = true;
      // Transfer legs are matched as they are in the program.
      h->services.transfer_scene = [this](LegFamily family, ParserEdition edition,
                                          std::string_view site) -> std::optional<TransferScene> {
        CallLegRing& ring = edition == ParserEdition::Live ? rings.Live(family, site) : rings.Reload(family, site);
        return TransferScene{ring, display, 1, pending, {}, "", true, nullptr, nullptr};
      };
    }
  }
  void Feed(const std::string& format, const std::string& line) {
    for (ParserHarness* h : {&live, &reload}) {
      const bool is_live = h == &live;
      const long before = h->counters.LblErrShow + static_cast<long>(h->queued.size());
      const long counted_before = h->counters.LblCountAll;
      ParserRun run = h->Run(is_live ? ParserEdition::Live : ParserEdition::Reload);
      const DispatchOutcome outcome =
          is_live ? Dispatch_Live_Line(run, format, line) : Dispatch_Reload_Line(run, format, line);
      const long handled = h->counters.LblErrShow + static_cast<long>(h->queued.size()) - before;
      // A line that holds several records counts each record beyond the
      // first once more.
      const long records = 1 + h->counters.LblCountAll - counted_before;
      const RecordFormat* f = Find_Record_Format(format);
      if (!is_live && f != nullptr && f->two_lines) {
        // A line of a record that spans lines may be held or passed over
        // until the record is whole; it is never counted twice.
        ASSERT_LE(handled, 1) << format << " [" << line << "]";
      } else {
        ASSERT_EQ(handled, outcome == DispatchOutcome::Ignored ? 0 : records) << format << " [" << line << "]";
      }
      h->queued.clear();
    }
  }
};

TEST(ParserFuzz, RandomLinesUnderEveryName) {
  test::TempApp app;  // diagnostic files some parsers write
  std::mt19937 rng(12345);
  for (const RecordFormat& f : Record_Format_Table()) {
    Feeder feeder;
    for (int n = 0; n < 40; ++n) feeder.Feed(std::string(f.name), Random_Line(rng, 200));
  }
}

// The seeds are whole records: damage starts from a line each format takes.
TEST(ParserFuzz, SeedRecordsAreTaken) {
  test::TempApp app;
  for (const auto& [format, record] : Good_Records()) {
    SCOPED_TRACE(format);
    ParserHarness h;
    ParserRun run = h.Run();
    const long counted_before = h.counters.LblCountAll;
    EXPECT_EQ(Dispatch_Live_Line(run, format, record), DispatchOutcome::Parsed);
    // A line that holds several records (sv9500 sections) queues each.
    EXPECT_EQ(static_cast<long>(h.queued.size()), 1 + h.counters.LblCountAll - counted_before);
    EXPECT_EQ(h.counters.LblErrShow, 0);
  }
}

TEST(ParserFuzz, TruncatedAndDamagedRecords) {
  test::TempApp app;
  std::mt19937 rng(77);
  for (const auto& [format, record] : Good_Records()) {
    SCOPED_TRACE(format);
    Feeder feeder;
    for (size_t cut = 0; cut <= record.size(); ++cut) feeder.Feed(format, record.substr(0, cut));
    for (int n = 0; n < 300; ++n) feeder.Feed(format, Damaged(rng, record));
  }
}

TEST(ParserFuzz, TransferHelpersTakeAnyText) {
  std::mt19937 rng(991);
  std::vector<std::string> display(kDisplayRingLines);
  std::vector<std::string> queue;
  CallLegRing ring;
  for (int n = 0; n < 300; ++n) {
    const std::string a = Random_Line(rng, 12), b = Random_Line(rng, 12), c = Random_Line(rng, 6);
    (void)Is_Transfer_Time_Match("NEC SMDR sv9500", a, b, c);
    display[static_cast<size_t>(n)] = Random_Line(rng, 60);
    queue.push_back(Random_Line(rng, 60));
    ring.Write(LegSlot{a, b, c, Random_Line(rng, 2), a, b, c});
    TransferScene scene{ring, display, n + 2, queue, {}, "NEC SMDR sv9500", true, nullptr, nullptr};
    CurrentCall call;
    Action_bTransferFindData(call, scene, a, b, c, Random_Line(rng, 2), Random_Line(rng, 12), a);
  }
}

}  // namespace
}  // namespace ovira
