/*
 * Shares a few worker threads among many peers by running jobs a step at a time. Push stores a job
 * under a new id and lines the id up for its peer; a worker in Run takes a turn from FairTurns,
 * runs one step with the mutex released and reports back with Step_Done. FairTurns has no lock of
 * its own, so it is called under the mutex that also covers jobs_ and ending_.
 */
#include "webserver/fair_workers.h"

#include <tuple>

namespace ovira {

void FairTurns::Push(const std::string& peer, uint64_t job) {
  auto [it, fresh] = peers_.try_emplace(peer);
  if (fresh) it->second.seen = ++seen_;
  it->second.line.push_back(job);
}

std::optional<std::pair<std::string, uint64_t>> FairTurns::Next(Clock::time_point now) {
  Peer* best = nullptr;
  const std::string* best_name = nullptr;
  // A begun front job stands both in begun and in line, and Jobs() counts it once: 2 begun, 3 in
  // line and the front begun give 2 + 3 - 1 = 4.
  auto rank = [](const Peer& p) { return std::make_tuple(p.Jobs(), p.last_step, p.seen); };
  for (auto it = peers_.begin(); it != peers_.end();) {
    Peer& p = it->second;
    while (!p.begun.empty() && p.begun.front() <= now - kMemory) p.begun.pop_front();
    // A peer with nothing waiting, nothing under way and nothing to
    // remember is forgotten, so that the table stays as small as the work.
    if (p.line.empty() && !p.under_way && p.begun.empty()) {
      it = peers_.erase(it);
      continue;
    }
    if (!p.line.empty() && !p.under_way && (!best || rank(p) < rank(*best))) {
      best = &p;
      best_name = &it->first;
    }
    ++it;
  }
  if (!best) return std::nullopt;
  best->under_way = true;
  best->last_step = ++steps_;
  // Recorded at a job's first step alone, so a job of many steps counts as one.
  if (!best->front_begun) best->begun.push_back(now);
  best->front_begun = true;
  return std::make_pair(*best_name, best->line.front());
}

void FairTurns::Step_Done(const std::string& peer, bool finished) {
  const auto it = peers_.find(peer);
  if (it == peers_.end() || !it->second.under_way) return;
  it->second.under_way = false;
  if (finished && !it->second.line.empty()) {
    it->second.line.pop_front();
    it->second.front_begun = false;
  }
}

FairWorkers::FairWorkers(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

FairWorkers::~FairWorkers() {
  {
    // Set under the mutex, so that a worker about to sleep cannot miss it.
    const std::lock_guard<std::mutex> hold(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void FairWorkers::Push(const std::string& peer, Job job) {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    const uint64_t id = ++next_job_;
    jobs_.emplace(id, std::move(job));
    turns_.Push(peer, id);
  }
  wake_.notify_one();
}

void FairWorkers::Run() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    std::optional<std::pair<std::string, uint64_t>> turn;
    // Next marks the peer as having a step under way, so a turn taken here must end in Step_Done,
    // or the peer gets no further turn.
    wake_.wait(hold, [&] { return ending_ || (turn = turns_.Next(FairTurns::Clock::now())).has_value(); });
    if (ending_) {
      if (turn) turns_.Step_Done(turn->first, false);
      return;
    }
    // Elements of the map keep their place while others come and go; only
    // this thread takes this job out.
    Job& job = jobs_.at(turn->second);
    hold.unlock();
    const bool stopped = job.stop && job.stop->load();
    const bool finished = stopped || job.step();
    hold.lock();
    turns_.Step_Done(turn->first, finished);
    if (finished) {
      // Moved out first, since the erase destroys the element that job refers to; done then runs
      // without the mutex, so it may call Push.
      Job ended = std::move(job);
      jobs_.erase(turn->second);
      hold.unlock();
      wake_.notify_all();
      if (ended.done) ended.done();
      ended = Job{};
      hold.lock();
    } else {
      hold.unlock();
      wake_.notify_all();
      hold.lock();
    }
  }
}

}  // namespace ovira
