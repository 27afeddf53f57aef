/*
 * One input is framed twice, as a whole and in short reads, and the lines handed off must be
 * identical. This is done for the serial framer and the TCP cutter, with sinks that record the
 * lines for comparison. Two further message cutters are then run over the same reads without
 * comparing their results.
 */
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "collector/record_framing.h"
#include "collector/tcp_records.h"
#include "entries/fuzz_entries.h"

namespace ovira::fuzz {

namespace {

// One model of each way of framing, serial and TCP.
constexpr std::array kModels = {10, 11, 15, 21, 22, 45, 50, 51, 70, 90, 91, 95, 96, 99};

// Handed-off lines are copied because a view need not outlive the call. The other callbacks do
// nothing, so differences there go unnoticed.
struct SerialLines : RecordSink {
  std::vector<std::string> hand_off;
  void List_Add(std::string_view, bool) override {}
  void Hand_Off(std::string_view line) override { hand_off.emplace_back(line); }
  void Archive(std::string_view) override {}
  void Overflow(size_t) override {}
};

struct TcpLines : TcpLineSink {
  std::vector<std::string> hand_off;
  void Tcp_List_Add(std::string_view, ListTrim) override {}
  void Tcp_Hand_Off(std::string_view line) override { hand_off.emplace_back(line); }
  void Tcp_Archive(std::string_view) override {}
};

// The stream in reads of `step` bytes (the last one shorter).
template <typename Feed>
void In_Reads(std::string_view stream, size_t step, Feed feed) {
  // The step must be at least 1 or the loop would not advance. Ten bytes with a step of 4 arrive
  // as 4, 4 and 2.
  for (size_t at = 0; at < stream.size(); at += step) feed(stream.substr(at, step));
}

}  // namespace

int Collector_Framing(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte wraps over the 14 models, so 20 selects entry 6, model 50.
  const int model = kModels[data[0] % kModels.size()];
  const size_t step = 1 + data[1] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

  SerialLines serial_whole, serial_reads;
  SerialFramer(model, serial_whole).Feed(stream);
  SerialFramer reads(model, serial_reads);
  In_Reads(stream, step, [&reads](std::string_view r) { reads.Feed(r); });
  if (serial_whole.hand_off != serial_reads.hand_off) std::abort();

  TcpLines tcp_whole, tcp_reads;
  TcpRecordCutter whole(model, tcp_whole);
  whole.Feed(stream);
  // Both cutters are flushed before the comparison, so an unfinished last line is treated alike on
  // each side.
  whole.Flush();
  TcpRecordCutter cutter(model, tcp_reads);
  In_Reads(stream, step, [&cutter](std::string_view r) { cutter.Feed(r); });
  cutter.Flush();
  if (tcp_whole.hand_off != tcp_reads.hand_off) std::abort();

  NecMessageCutter nec;
  In_Reads(stream, step, [&nec](std::string_view r) {
    for (const auto& piece : nec.Feed(r)) (void)Nec_Take_Records(piece.text);
  });
  (void)nec.Flush();
  IpecsMessageCutter ipecs;
  In_Reads(stream, step, [&ipecs](std::string_view r) {
    for (const auto& message : ipecs.Feed(r)) (void)Ipecs_Ack_Bytes(message);
  });
  (void)ipecs.Flush();
  return 0;
}

}  // namespace ovira::fuzz
