// Random, truncated and damaged lines never crash a parser, and each line a
// parser takes ends either queued or counted as an error, exactly once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "main/parsers/record_format_table.h"
#include "main/parsers/transfer_legs.h"
#include "parser_harness.h"
#include "support/temp_app.h"

namespace ovira {
namespace {

using test::ParserHarness;
using test::Record_Line;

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

// Good records of the built formats, to be cut short and damaged.
std::vector<std::pair<std::string, std::string>> Good_Records() {
  return {
      {"Avaya Format-hmmss", Record_Line(124, {{1, "121526"},
                                               {8, "1430"},
                                               {13, "00125"},
                                               {21, "0081"},
                                               {26, "2001"},
                                               {39, "201"},
                                               {60, "21234567"},
                                               {95, "555"},
                                               {124, "0"}})},
      {"SIEMENS HICOM 150", Record_Line(79, {{1, "15.12."},
                                             {10, "14:30:05"},
                                             {19, "T12"},
                                             {24, "201"},
                                             {30, "777"},
                                             {36, "01:02:03"},
                                             {45, "022345678"},
                                             {77, "ABC"}})},
      {"NCH Form-I", Record_Line(64, {{1, "INP"},
                                      {5, "15/12/2026"},
                                      {16, "14:30:05"},
                                      {25, "012"},
                                      {29, "01:02:03"},
                                      {38, "201"},
                                      {44, "022345678"},
                                      {64, "0"}})},
      {"Ericsson MD 110 BC 6", Record_Line(105, {{1, "12151430"},
                                                 {10, "0125"},
                                                 {21, "NI"},
                                                 {25, "9"},
                                                 {37, "201"},
                                                 {56, "0812345678"},
                                                 {80, "555"},
                                                 {97, "XX"},
                                                 {100, "T00012"}})},
      {"Ericsson MD 110 BC 6 STD", Record_Line(105, {{1, "12151430"},
                                                     {10, "0125"},
                                                     {21, "A"},
                                                     {25, "9"},
                                                     {37, "022345678"},
                                                     {56, "123456"},
                                                     {97, "XX"},
                                                     {102, "1234"}})},
      {"Ericsson MD 110 BC 8 Form 2", Record_Line(105, {{1, "12151430"},
                                                        {10, "0125"},
                                                        {21, "I"},
                                                        {31, "0812345678"},
                                                        {56, "123456"},
                                                        {81, "555"},
                                                        {97, "XX"},
                                                        {102, "2001"}})},
      {"Ericsson MD 110 BC 9 Form 2", Record_Line(108, {{1, "12151430"},
                                                        {10, "0125"},
                                                        {37, "201"},
                                                        {56, "212345678"},
                                                        {97, "XX"},
                                                        {105, "1234"}})},
      {"Ericsson MD 110 BC 12", Record_Line(108, {{1, "12151430"},
                                                  {10, "00125"},
                                                  {21, "QZ"},
                                                  {37, "201"},
                                                  {56, "2123456789"},
                                                  {80, "555"},
                                                  {97, "XX"},
                                                  {105, "1234"}})},
      {"Ericsson MX 1 FORM 1", Record_Line(108, {{1, "12151430"},
                                                 {10, "00125"},
                                                 {21, "T"},
                                                 {37, "022345678"},
                                                 {56, "201"},
                                                 {97, "XX"},
                                                 {102, "1234567"}})},
      {"ASTRA TSE-4", Record_Line(120, {{1, "0123456789AB"},
                                        {13, "12151430"},
                                        {22, "00125"},
                                        {33, "I"},
                                        {49, "201"},
                                        {68, "21234567"},
                                        {92, "555"},
                                        {109, "XX"},
                                        {117, "1234"}})},
      {"Aastra TSW Form2", Record_Line(108, {{1, "12151430"},
                                             {10, "0125"},
                                             {21, "J"},
                                             {26, "81234"},
                                             {35, "?0012345"},
                                             {56, "21234567"},
                                             {80, "555"},
                                             {97, "XX"},
                                             {105, "1234"}})},
      {"Aastra TSW Form4", Record_Line(117, {{1, "12151430"},
                                             {10, "00125"},
                                             {21, "FI"},
                                             {24, "9"},
                                             {40, "*12#3ab"},
                                             {61, "5001"},
                                             {102, "0"},
                                             {104, "21234567XYZZZ"}})},
      {"NEC SMDS", Record_Line(132, {{1, "0"},
                                     {6, "000005"},
                                     {15, "201"},
                                     {21, "1215103000"},
                                     {31, "1215103230"},
                                     {63, "022345678"},
                                     {95, "0000"},
                                     {107, "1234"},
                                     {121, "9"},
                                     {130, "END"}})},
      {"NEC SMDR sv8300", Record_Line(132, {{1, "0"},
                                            {6, "000005"},
                                            {15, "201"},
                                            {31, "1215103230"},
                                            {51, "2"},
                                            {54, "1"},
                                            {99, "21234567"},
                                            {95, "0000"},
                                            {130, "END"}})},
      {"NEC SMDR sv8500", "\x02" + Record_Line(165, {{5, "000005"},
                                                     {14, "201"},
                                                     {20, "1215103000"},
                                                     {30, "1215103230"},
                                                     {53, "1"},
                                                     {94, "0000"},
                                                     {98, "0101"},
                                                     {133, "812345678"},
                                                     {165, "Z"}}) +
                              "\x03"},
      {"NEC SMDR sv8100", Record_Line(76, {{1, "12"},
                                           {4, "POTW"},
                                           {10, "10:30 15/12"},
                                           {22, "0005"},
                                           {27, "01:02:03"},
                                           {36, "201"},
                                           {47, "022345678"},
                                           {72, "W/123"}})},
      {"NEC SMDR sv9100 dd/mm/yy", Record_Line(70, {{1, "12"},
                                                    {4, "ITRS"},
                                                    {10, "10:30 15/12"},
                                                    {22, "0005"},
                                                    {27, "01:02:03"},
                                                    {36, "201"},
                                                    {47, "21234567"},
                                                    {70, "0"}})},
      {"NEC SMDR sv9100 mm/dd/yy", Record_Line(80, {{1, "12"},
                                                    {4, "ICM"},
                                                    {10, "10:30 12/15"},
                                                    {22, "0005"},
                                                    {27, "01:02:03"},
                                                    {47, "305"},
                                                    {71, "NO ANSWER"}})},
      {"NEC SMDR sv9500", "\x02" "0!" + Record_Line(128, {{1, "KE"},
                                                          {3, "000005"},
                                                          {12, "201"},
                                                          {18, "1215103000"},
                                                          {28, "1215103230"},
                                                          {51, "1"},
                                                          {60, "21234567"}}) +
                              "\x03\x02" "0!KK0112...000005...0207....2010634" "20261215103000   20261215103230   "
                              "1009022345678\x03"},
  };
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
