#include "collector/input_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace ovira {
namespace {

struct FakeLines : TcpLineSink {
  std::vector<std::string> written;
  size_t bytes = 0;
  void Tcp_List_Add(std::string_view, ListTrim) override {}
  void Tcp_Hand_Off(std::string_view line) override {
    written.push_back("H:" + std::string(line));
    bytes += line.size() + 2;
  }
  void Tcp_Archive(std::string_view line) override {
    written.push_back("A:" + std::string(line));
    bytes += line.size() + 2;
  }
};

// Within a window no more than the bound is written; the rest waits, in
// order, and goes in the next window; nothing is lost.
TEST(BoundedLineSink, HoldsWhatPassesTheBoundForTheNextWindow) {
  FakeLines out;
  BoundedLineSink sink(out, InputBound{100, 200});
  std::vector<std::string> sent;
  for (int i = 0; i < 8; ++i) {
    const std::string line = std::to_string(i) + std::string(29, 'x');  // 32 bytes with the line end
    if (i % 2) {
      sink.Tcp_Archive(line);
      sent.push_back("A:" + line);
    } else {
      sink.Tcp_Hand_Off(line);
      sent.push_back("H:" + line);
    }
  }
  EXPECT_EQ(out.written.size(), 3u);
  EXPECT_LE(out.bytes, 100u);
  EXPECT_TRUE(sink.Holding());
  EXPECT_GT(sink.Ms_Left(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(sink.Ms_Left() + 10));
  EXPECT_TRUE(sink.Holding());  // three more went; two still wait
  EXPECT_EQ(out.written.size(), 6u);
  sink.Release_All();
  EXPECT_EQ(out.written, sent);
  EXPECT_EQ(sink.held_bytes(), 0u);
}

// A line longer than a whole window still goes, alone, at a window's start.
TEST(BoundedLineSink, ALineLongerThanTheBoundGoesAlone) {
  FakeLines out;
  BoundedLineSink sink(out, InputBound{10, 60000});
  sink.Tcp_Hand_Off(std::string(50, 'y'));
  EXPECT_EQ(out.written.size(), 1u);
  sink.Tcp_Hand_Off("z");
  EXPECT_EQ(out.written.size(), 1u);
  EXPECT_TRUE(sink.Holding());
}

}  // namespace
}  // namespace ovira
