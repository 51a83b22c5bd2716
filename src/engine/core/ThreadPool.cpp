/*
 * Runs posted jobs on a fixed set of threads, first posted first started. Post wakes one worker,
 * which runs the job outside mutex_. Through running_, WaitIdle knows of jobs that have left the
 * queue.
 */
#include "engine/core/ThreadPool.h"

#include <algorithm>

namespace engine {

ThreadPool::ThreadPool(int workers) {
  if (workers <= 0) {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown count reads as 0 and still gives 1 worker; 8 hardware threads give 4.
    workers = std::clamp(hw - 1, 1, 4);
  }
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  idle_.notify_all();
  dropped.clear();  // outside the lock: a capture's destructor may do anything
  // Jobs already running are finished, not cut short.
  for (auto& t : threads_) t.join();
}

void ThreadPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return (queue_.empty() || stop_) && running_ == 0; });
}

void ThreadPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the lock that pops it, so WaitIdle cannot mistake a job in hand for idle.
      ++running_;
    }
    job();
    job = nullptr;  // its captures go before the pool can count it finished
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace engine
