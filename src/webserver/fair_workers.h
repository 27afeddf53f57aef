#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovira {

// The order in which the jobs of many peers get a worker, a step at a time.
// A peer has at most one step under way; the next step goes to the waiting
// peer with the fewest jobs (begun within kMemory, or waiting), then to the
// one whose last step began longest ago, then to the one seen first. So a
// peer with one job waits for no more than the steps already under way,
// however many jobs a few busy peers have queued, and its steps follow one
// another; busy peers take turns a step at a time.
class FairTurns {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kMemory{60};

  // The job joins the back of its peer's line.
  void Push(const std::string& peer, uint64_t job);
  // The job whose step begins now, and its peer; nothing when every peer
  // with jobs has a step under way.
  std::optional<std::pair<std::string, uint64_t>> Next(Clock::time_point now);
  // The step under way for `peer` has ended. An unfinished job stays at the
  // front of its peer's line.
  void Step_Done(const std::string& peer, bool finished);
  size_t Peers() const { return peers_.size(); }

 private:
  struct Peer {
    std::deque<uint64_t> line;  // the front is the job under way, if any
    bool under_way = false;     // a step of the front job is running
    bool front_begun = false;   // the front job has had a step
    std::deque<Clock::time_point> begun;  // jobs begun within kMemory, oldest first
    uint64_t last_step = 0;  // the order its last step began in; 0: none yet
    uint64_t seen = 0;
    size_t Jobs() const { return begun.size() + line.size() - (front_begun ? 1 : 0); }
  };
  std::unordered_map<std::string, Peer> peers_;
  uint64_t seen_ = 0;
  uint64_t steps_ = 0;
};

// A few worker threads that run the jobs of many peers in FairTurns order.
// A job's step runs on a worker and touches only what the job owns; `done`
// runs on the worker once the job has finished (it passes the result on).
// A job whose stop flag is set ends without further steps; its `done` still
// runs, so that what the job holds is given back where it came from.
class FairWorkers {
 public:
  struct Job {
    std::function<bool()> step;  // true once the job has finished
    std::function<void()> done;
    std::shared_ptr<std::atomic<bool>> stop;
  };

  explicit FairWorkers(int threads);
  // Waits for the steps under way; jobs not finished are dropped, without
  // their `done`.
  ~FairWorkers();
  FairWorkers(const FairWorkers&) = delete;
  FairWorkers& operator=(const FairWorkers&) = delete;

  void Push(const std::string& peer, Job job);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  bool ending_ = false;
  FairTurns turns_;
  std::unordered_map<uint64_t, Job> jobs_;
  uint64_t next_job_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace ovira
