// A few worker threads that run queued jobs in order of submission.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Executor.h"

namespace engine {

/// Fixed set of workers. Jobs must not throw. Post from any thread.
///
/// The destructor lets the jobs already running finish and drops the queued ones without
/// running them (their captures are destroyed on the destructor's thread): whoever destroys a
/// pool no longer wants its results. Call WaitIdle first to have every job run.
class ThreadPool final : public Executor {
 public:
  /// 0 picks a small number from the hardware (1 to 4).
  explicit ThreadPool(int workers = 0);
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void Post(std::function<void()> job) override;
  /// Blocks until the queue is empty and no job is running.
  void WaitIdle();
  int workerCount() const { return static_cast<int>(threads_.size()); }

 private:
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  bool stop_ = false;
  void Work();
};

}  // namespace engine
