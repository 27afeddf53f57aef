/*
 * Leaves the last close of large files to one background thread. The caller opens the file while
 * its name still exists, renames over or removes it, then puts the descriptor in a queue that the
 * thread empties in order. Two counters under the queue's mutex let a caller wait for what was
 * handed over.
 */
#include "platform/file_release.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ovira {

namespace {

struct Releaser {
  std::mutex mutex;
  std::condition_variable waiting;  // a descriptor was handed over
  std::condition_variable closed;   // one was closed
  std::deque<int> fds;
  std::uint64_t handed = 0;
  std::uint64_t done = 0;
};

void Release_Loop(Releaser& r) {
  std::unique_lock lock(r.mutex);
  for (;;) {
    r.waiting.wait(lock, [&r] { return !r.fds.empty(); });
    const int fd = r.fds.front();
    r.fds.pop_front();
    // The mutex is free during the slow close, so handing over another descriptor does not wait
    // for it.
    lock.unlock();
    ::close(fd);
    lock.lock();
    ++r.done;
    r.closed.notify_all();
  }
}

// Made on first use and never destroyed: the thread may still wait on it
// while the process ends.
Releaser& The_Releaser() {
  static Releaser* const releaser = [] {
    auto* r = new Releaser;
    std::thread([r] { Release_Loop(*r); }).detach();
    return r;
  }();
  return *releaser;
}

}  // namespace

int Hold_Large_File(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) < kReleaseInBackgroundBytes)
    return -1;
  return ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
}

void Release_In_Background(int fd) {
  if (fd < 0) return;
  Releaser& r = The_Releaser();
  {
    const std::lock_guard lock(r.mutex);
    r.fds.push_back(fd);
    ++r.handed;
  }
  r.waiting.notify_one();
}

void Wait_For_Background_Releases() {
  Releaser& r = The_Releaser();
  std::unique_lock lock(r.mutex);
  // Fixed on entry, so that descriptors handed over later do not prolong the wait; one thread
  // closing in order makes the count enough.
  const std::uint64_t target = r.handed;
  r.closed.wait(lock, [&r, target] { return r.done >= target; });
}

bool Remove_File_Released(const std::filesystem::path& file, std::error_code& ec) {
  const int held = Hold_Large_File(file);
  const bool removed = std::filesystem::remove(file, ec);
  // When the removal failed, the name still keeps the blocks, so a plain close is enough.
  if (removed)
    Release_In_Background(held);
  else if (held >= 0)
    ::close(held);
  return removed;
}

}  // namespace ovira
