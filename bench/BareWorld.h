// The floor of a play frame: a bare Box2D world holding a copy of a running game's bodies,
// fixtures and joints, stepped as the game steps its own, with nothing of the engine around it.
#pragma once

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <utility>
#include <vector>

#include "AllocationCounter.h"

namespace engine {
class PhysicsWorld;
}

namespace bench {

class BareWorld {
 public:
  /// Copies the world's bodies (pose, velocity, mass, damping), fixtures (shape, density,
  /// friction, sensor, filter) and distance and revolute joints. The pairs the game ignores are
  /// kept apart by a contact filter over a sorted list of fixture-owner pairs.
  explicit BareWorld(const engine::PhysicsWorld& source);
  ~BareWorld();
  /// One frame of `seconds`: the fixed steps the engine would take in it.
  void Frame(double seconds);
  int bodyCount() const { return world_->GetBodyCount(); }

 private:
  struct Filter : b2ContactFilter {
    std::vector<std::pair<int, int>> ignored;  // owner indices, sorted, first < second
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  };
  Filter filter_;
  std::unique_ptr<b2World> world_;
  float step_ = 0.02f;
  int velocityIterations_ = 8, positionIterations_ = 3;
  double accumulator_ = 0;
};

/// A floor benchmark: every `copyEvery` iterations, untimed, `advance()` plays that many
/// frames of the game and returns its world, which is copied; each timed iteration steps the
/// copy through one frame of `frameSeconds`. Reports allocations and the copy's body count.
template <class Advance>
void RunFloor(benchmark::State& state, int copyEvery, double frameSeconds, Advance advance) {
  std::unique_ptr<BareWorld> floor;
  int left = 0, bodies = 0;
  AllocationMeter allocations;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      allocations.Pause();
      floor.reset();
      floor = std::make_unique<BareWorld>(advance());
      bodies = floor->bodyCount();
      left = copyEvery;
      allocations.Resume();
      state.ResumeTiming();
    }
    floor->Frame(frameSeconds);
    --left;
  }
  allocations.Report(state);
  state.counters["bodies"] = bodies;
}

}  // namespace bench
