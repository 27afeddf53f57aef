#pragma once
// Rows read on the calling thread and kept on a second one, so that reading
// a month file and keeping its calls overlap. The reader fills a batch and
// hands it on when it is full; the keeper works through the batches in the
// order they came, each batch's rows handed to it at once and in order, so
// the rows are kept in the order they were read. A few batches go round
// between the two, so the memory stays at those batches however many rows
// pass.
//
// The keeper touches only what its function reaches; the caller must not
// touch that until Finish returns. What the keeper throws is thrown again
// by Finish, after the reader's rows were drained; the destructor of an
// unfinished hand-off (the reader threw) waits for the keeper and drops what
// it threw.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace ovira {

template <typename Row>
class RowHandOff {
 public:
  RowHandOff(std::size_t batch_rows, std::size_t batches, std::function<void(std::span<const Row>)> keep)
      : keep_(std::move(keep)), batches_(batches < 2 ? 2 : batches) {
    for (Batch& b : batches_) b.rows.resize(batch_rows < 1 ? 1 : batch_rows);
    for (std::size_t i = 1; i < batches_.size(); ++i) free_.push_back(i);
    keeper_ = std::thread([this] { Keep_Batches(); });
  }
  RowHandOff(const RowHandOff&) = delete;
  RowHandOff& operator=(const RowHandOff&) = delete;
  ~RowHandOff() {
    if (keeper_.joinable()) End();
  }

  // The next row to fill; it holds what it held the last time round.
  Row& Next() {
    Batch& b = batches_[filling_];
    if (b.count == b.rows.size()) {
      Hand_On(filling_);
      filling_ = Take_Free();
    }
    Batch& n = batches_[filling_];
    return n.rows[n.count++];
  }

  // Hands on the last rows and waits until every row was kept.
  void Finish() {
    End();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  struct Batch {
    std::vector<Row> rows;
    std::size_t count = 0;
  };
  static constexpr std::size_t kNoBatch = static_cast<std::size_t>(-1);

  void Hand_On(std::size_t batch) {
    {
      const std::lock_guard lock(mutex_);
      full_.push_back(batch);
    }
    changed_.notify_all();
  }

  std::size_t Take_Free() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    const std::size_t batch = free_.front();
    free_.pop_front();
    return batch;
  }

  void End() {
    if (batches_[filling_].count > 0) Hand_On(filling_);
    Hand_On(kNoBatch);
    keeper_.join();
  }

  void Keep_Batches() {
    for (;;) {
      std::size_t batch = kNoBatch;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !full_.empty(); });
        batch = full_.front();
        full_.pop_front();
      }
      if (batch == kNoBatch) return;
      Batch& b = batches_[batch];
      // After a failure the rows are only drained, so the reader never
      // waits for a batch that does not come back.
      if (!failure_) {
        try {
          keep_(std::span<const Row>(b.rows.data(), b.count));
        } catch (...) {
          failure_ = std::current_exception();
        }
      }
      b.count = 0;
      {
        const std::lock_guard lock(mutex_);
        free_.push_back(batch);
      }
      changed_.notify_all();
    }
  }

  std::function<void(std::span<const Row>)> keep_;
  std::vector<Batch> batches_;
  std::size_t filling_ = 0;  // the reader's batch
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::size_t> free_;  // batches the reader may fill
  std::deque<std::size_t> full_;  // batches for the keeper, in order; kNoBatch ends
  std::exception_ptr failure_;    // the keeper's; read after the join
  std::thread keeper_;
};

}  // namespace ovira
