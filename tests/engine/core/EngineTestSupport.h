// A fake clock and helpers for driving the real frame loop frame by frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Executor.h"

namespace engine {
class Engine;
}

namespace enginetest {

/// An engine whose clock advances by a fixed step each frame. Background work runs in place,
/// at once, so nothing waits on another thread. Tests reach what game code reaches through
/// `engine`; those of the frame loop itself include engine/core/Engine.h and use full().
struct FakeEngine {
 private:
  std::unique_ptr<engine::Engine> owned_;

 public:
  double now = 0;
  double step = 1.0 / 60.0;
  engine::EngineContext& engine;

  FakeEngine();
  ~FakeEngine();
  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;
  /// The whole engine, with its frame loop and systems.
  engine::Engine& full() { return *owned_; }
  /// Advances the clock and runs frames.
  void Frames(int n = 1);
};

/// Keeps posted jobs until the test runs them, one by one, on its own thread.
class HeldJobs : public engine::Executor {
 public:
  void Post(std::function<void()> job) override { jobs_.push_back(std::move(job)); }
  std::size_t size() const { return jobs_.size(); }
  /// Runs the job posted index-th (each at most once).
  void Run(std::size_t index) {
    if (index < jobs_.size() && jobs_[index]) std::exchange(jobs_[index], nullptr)();
  }

 private:
  std::vector<std::function<void()>> jobs_;
};

}  // namespace enginetest
