/*
 * Simulates particles in world space and turns the live ones into textured squares. Play and
 * Update both create particles through Emit, which places them around the object's current
 * position; after that they no longer follow the object. Update ages and moves the existing
 * particles before emitting, so new ones first move in the next step. Collect changes no particle,
 * deriving size and colour from age.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

void ParticleSystem::Awake() {
  // Each system its own stream, the same in every run of this engine.
  rng_.seed(gameObject().engine().random().NextParticleSeed());
  // A burst's room while the object is made, not when it first plays.
  particles_.reserve(static_cast<std::size_t>(std::max(burstCount, 0)));
}

float ParticleSystem::Pick(Vector2 range) {
  std::uniform_real_distribution<float> d(0, 1);
  return math::Lerp(range.x, range.y, d(rng_));
}

void ParticleSystem::Start() {
  // One played before its first frame (a kept burst renewed the moment it was shown) has
  // emitted already.
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Emit(int count) {
  const Vector3 origin = transform().position();
  const float base = transform().rotation() + direction;
  // A burst's room at once, still growing geometrically for a steady stream.
  const std::size_t need = particles_.size() + static_cast<std::size_t>(std::max(count, 0));
  // Doubling avoids a reallocation per frame in a steady stream: a full capacity of 20 that needs
  // 21 grows to 40.
  if (particles_.capacity() < need) particles_.reserve(std::max(need, 2 * particles_.capacity()));
  for (int i = 0; i < count; ++i) {
    // Centred on the base angle: a base of 90 with a spread of 60 gives 60 to 120 degrees.
    const float angle = (base + (Pick({0, 1}) - 0.5f) * spread) * kDeg2Rad;
    // The square root spreads particles evenly over the disc: a quarter of them fall within half
    // the radius, which holds a quarter of the area.
    const float r = shapeRadius * std::sqrt(Pick({0, 1}));
    const float at = Pick({0, 2 * kPi});
    const float speed = Pick(startSpeed);
    Particle p;
    p.position = {origin.x + r * std::cos(at), origin.y + r * std::sin(at)};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0;
    // The floor keeps Collect from dividing by a zero lifetime.
    p.lifetime = std::max(0.01f, Pick(startLifetime));
    p.size = std::max(0.0f, Pick(startSize));
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (playing_) {
    elapsed_ += dt;
    if (rateOverTime > 0) {
      // Emits for just the part of the step inside the cycle: with duration 1, a step of 0.3 begun
      // at 0.9 counts as 0.1 seconds.
      emitDebt_ += rateOverTime * std::min(dt, std::max(0.0f, duration - (elapsed_ - dt)));
      // The fraction is carried over: at 0.4 particles per step, the third step reaches 1.2, emits
      // one and keeps 0.2.
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
    }
    if (elapsed_ >= duration) {
      if (loop) {
        elapsed_ = 0;
        Emit(burstCount);
      } else {
        playing_ = false;
      }
    }
  }
  // A system not yet played and without particles counts as done too, so it must be playing before
  // its first Update.
  if (destroyWhenDone && !IsAlive()) Destroy(gameObject());
}

void ParticleSystem::Collect(DrawContext& context) {
  if (particles_.empty()) return;
  vertices_.clear();
  indices_.clear();
  const Rect& v = context.view;
  for (const auto& p : particles_) {
    const float t = math::Clamp01(p.age / p.lifetime);
    const float half = p.size * math::Lerp(1, endSizeFactor, t) / 2;
    if (half <= 0 || p.position.x + half < v.x || p.position.x - half > v.x + v.width ||
        p.position.y + half < v.y || p.position.y - half > v.y + v.height)
      continue;
    const Color c = Color::Lerp(startColor, endColor, t);
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{p.position.x - half, p.position.y - half}, c, {0, 0}});
    vertices_.push_back({{p.position.x + half, p.position.y - half}, c, {1, 0}});
    vertices_.push_back({{p.position.x + half, p.position.y + half}, c, {1, 1}});
    vertices_.push_back({{p.position.x - half, p.position.y + half}, c, {0, 1}});
    // Two triangles share the corners 0 and 2; for the second square base is 4, giving 4, 5, 6 and
    // 4, 6, 7.
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  DrawItem item = BaseItem();
  item.builtin = BuiltinTexture::SoftCircle;
  context.list.AddGeometry(item, vertices_, indices_);
}

}  // namespace engine
