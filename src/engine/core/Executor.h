// Where work that runs off the frame goes: the engine's worker pool, or in place.
#pragma once

#include <functional>

namespace engine {

/// Runs jobs somewhere other than the frame loop. Jobs must not throw and must not touch game
/// objects (they may run on another thread); they report back through state they own.
class Executor {
 public:
  virtual ~Executor() = default;
  /// Queues a job. Any thread.
  virtual void Post(std::function<void()> job) = 0;
};

/// Runs each job at once, on the thread that posts it (tests and tools that want no threads).
class InlineExecutor final : public Executor {
 public:
  void Post(std::function<void()> job) override {
    if (job) job();
  }
};

}  // namespace engine
