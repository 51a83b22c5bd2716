// The floor of a play frame: a bare Box2D world holding a copy of a running game's bodies,
// fixtures and joints, stepped as the game steps its own, with nothing of the engine around it.
// The squid's limbs bend as they move, so their tips' shapes change every step: the floor
// replays those changes (the shape written in place, the body's mass made again from it), the
// one piece of Box2D work the game has to do between steps.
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
  /// Notes the polygon shapes of the copied fixtures that the source changed since the copy or
  /// the last call, as one batch; Frame applies a batch before each step it takes.
  void Record(const engine::PhysicsWorld& source);
  /// One frame of `seconds`: the fixed steps the engine would take in it.
  void Frame(double seconds);
  int bodyCount() const { return world_->GetBodyCount(); }

 private:
  struct Tracked {
    const b2Fixture* source;
    const b2Body* sourceBody;
    b2Fixture* copy;
    b2PolygonShape last;
  };
  struct Batch {
    std::vector<std::pair<b2Fixture*, b2PolygonShape>> shapes;
    std::vector<std::pair<b2Body*, b2MassData>> masses;
  };
  void ApplyBatch();
  std::vector<Tracked> tracked_;
  std::vector<Batch> batches_;
  std::size_t nextBatch_ = 0;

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

/// A floor benchmark: every `copyEvery` iterations, untimed, the world `current()` returns is
/// copied and `frame()` plays that many frames of the game, each returning the world, whose
/// shape changes the copy records; each timed iteration steps the copy through one frame of
/// `frameSeconds`. `current()` may start a new game; `frame()` must keep the one it has.
/// Copy often (half a second or so): nothing steers the copy's squid or moves its walls with
/// the view, so a long-lived copy drifts into work the game never does.
/// Reports allocations and the copy's body count.
template <class Current, class Play>
void RunFloor(benchmark::State& state, int copyEvery, double frameSeconds, Current current,
              Play frame) {
  std::unique_ptr<BareWorld> floor;
  int left = 0, bodies = 0;
  AllocationMeter allocations;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      allocations.Pause();
      floor.reset();
      floor = std::make_unique<BareWorld>(current());
      for (int i = 0; i < copyEvery; ++i) floor->Record(frame());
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
