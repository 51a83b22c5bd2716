// A fake clock and helpers for driving the real frame loop frame by frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Executor.h"

namespace enginetest {

/// An engine whose clock advances by a fixed step each frame. Background work runs in place,
/// at once, so nothing waits on another thread.
struct FakeEngine {
  double now = 0;
  double step = 1.0 / 60.0;
  engine::Engine engine{[this] { return now; }};
  FakeEngine() { engine.SetExecutor(std::make_unique<engine::InlineExecutor>()); }
  /// Advances the clock and runs frames.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      now += step;
      engine.RunFrame();
    }
  }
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
