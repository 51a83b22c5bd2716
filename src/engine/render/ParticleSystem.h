// Bursts and streams of soft round particles: sparks, smoke, splashes.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/render/RendererComponent.h"

namespace engine {

/// Emits particles at its object's position into world space; they fly in a cone, fall with
/// gravity, shrink or grow and fade from startColor to endColor over their lifetime, drawn as
/// soft round dots. Simulated in Update on scaled time (unscaled when asked), so a time scale
/// of 0 freezes them. Uses its own random numbers: effects never disturb the game's sequence.
/// Main thread only.
class ParticleSystem : public RendererComponent {
 public:
  /// Particles emitted at once when playing starts.
  int burstCount = 20;
  /// Particles per second while playing (0: bursts only).
  float rateOverTime = 0;
  /// Seconds of emission per cycle; with loop the cycle repeats.
  float duration = 1;
  bool loop = false;
  bool playOnAwake = true;
  /// Ranges, min to max, picked per particle: world units per second, seconds, world units.
  Vector2 startSpeed{2, 5};
  Vector2 startLifetime{0.4f, 0.9f};
  Vector2 startSize{0.2f, 0.5f};
  /// Size at the end of life as a fraction of the start size.
  float endSizeFactor = 0.3f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  /// World units per second squared.
  Vector2 gravity{0, 0};
  /// Direction of the cone's middle in degrees (0 = right, 90 = up), relative to the object's
  /// rotation, and its full opening (360 = every direction).
  float direction = 90;
  float spread = 360;
  /// Particles start anywhere within this radius of the object.
  float shapeRadius = 0;
  bool useUnscaledTime = false;
  /// Destroy the object once emission has ended and the last particle has died.
  bool destroyWhenDone = false;

  /// Starts a cycle: the burst now, then rateOverTime for duration seconds.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every particle at once.
  void Clear() { particles_.clear(); }
  /// Emits count particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void Collect(DrawContext& context) override;

 private:
  struct Particle {
    Vector2 position, velocity;
    float age, lifetime, size;
  };
  PooledVector<Particle> particles_;  // bursts come and go through play
  std::minstd_rand rng_;
  bool playing_ = false;
  float elapsed_ = 0, emitDebt_ = 0;
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;

  float Pick(Vector2 range);
};

}  // namespace engine
