// The private X server of the tests that drive the built programs: every
// client that comes is answered, however the others come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/temp_app.h"
#include "support/xvfb_display.h"

namespace ovira {
namespace {

// A program that connects just as the last other client (an xdotool
// search) leaves must not be turned away: two streams of short clients
// side by side meet that moment many times over.
TEST(XvfbDisplay, AClientConnectingAsTheLastOtherOneLeavesIsAnswered) {
  test::TempApp app;
  test::XvfbDisplay x;
  if (!x.Start(app / "xvfb.txt"))
    GTEST_SKIP() << "Xvfb, xdotool or ImageMagick's import is not installed (scripts/setup-deps installs them)";
  ASSERT_TRUE(x.Ready()) << test::Read_Text(app / "xvfb.txt");
  constexpr int kClients = 150;
  std::atomic<int> turned_away{0};
  auto clients = [&] {
    for (int i = 0; i < kClients; ++i)
      if (!x.Answers()) ++turned_away;
  };
  std::thread other(clients);
  clients();
  other.join();
  EXPECT_EQ(turned_away.load(), 0) << "of " << 2 * kClients << " clients on " << x.display();
}

}  // namespace
}  // namespace ovira
