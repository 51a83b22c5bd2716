#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../engine/core/EngineTestSupport.h"
#include "content/prefabs/SquidPrefab.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ObjectPool.h"
#include "engine/render/ParticleSystem.h"

namespace {

const engine::AnimationClip& BurstClip(const engine::GameObject& burst) {
  const auto* animator = burst.GetComponent<engine::Animator>();
  return *animator->controller->FindState("Burst")->clip;
}

struct Pose {
  std::vector<float> keys;
  float length = 0;
  bool operator==(const Pose&) const = default;
};

Pose PoseOf(const engine::AnimationClip& clip) {
  Pose p;
  p.length = clip.length;
  for (const auto& track : clip.tracks) {
    for (const auto& k : track.keys) {
      p.keys.push_back(k.time);
      p.keys.insert(p.keys.end(), k.value.begin(), k.value.end());
    }
  }
  return p;
}

// A burst renewed by the squid's pool must look exactly like one built at that moment: the
// same picks from the effects' generator, its dust playing again, and gone from view once done.
TEST(CrashBurst, ARenewedBurstDrawsWhatANewOneWouldAndFinishesAgain) {
  enginetest::FakeEngine pooled;
  engine::ObjectPool pool;
  const engine::Template burst = content::CrashParticleTemplate();
  engine::GameObject* first = pool.Spawn(burst, {1, 2, 0}).object;
  ASSERT_TRUE(first);
  int frames = 0;
  while (first->activeSelf() && frames < 600) {
    pooled.Frames(1);
    ++frames;
  }
  ASSERT_FALSE(first->activeSelf()) << "a kept burst never finished";
  EXPECT_FALSE(first->isDestroyed());

  const std::minstd_rand effects = pooled.engine.random().effects;
  const engine::ObjectPool::Spawned again = pool.Spawn(burst, {-3, 4, 0});
  ASSERT_EQ(again.object, first);
  EXPECT_FALSE(again.built);
  EXPECT_EQ(first->transform().position(), engine::Vector3(-3, 4, 0));

  enginetest::FakeEngine fresh;
  fresh.engine.random().effects = effects;
  engine::GameObject* made = engine::Instantiate(burst, {-3, 4, 0});
  EXPECT_EQ(PoseOf(BurstClip(*first)), PoseOf(BurstClip(*made)));
  EXPECT_EQ(pooled.engine.random().effects, fresh.engine.random().effects);

  pooled.Frames(1);
  fresh.Frames(1);
  const auto* renewedDust = first->GetComponent<engine::ParticleSystem>();
  EXPECT_TRUE(renewedDust->isPlaying());
  EXPECT_EQ(renewedDust->particleCount(),
            made->GetComponent<engine::ParticleSystem>()->particleCount());

  // Not kept by a pool, a burst removes itself as it always did.
  auto bursts = [](const engine::EngineContext& e) {
    int n = 0;
    for (const auto& o : e.objects()) n += o->name == "carCrashParticle";
    return n;
  };
  fresh.Frames(frames + 1);
  EXPECT_EQ(bursts(fresh.engine), 0);
  pooled.Frames(frames + 1);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(bursts(pooled.engine), 1);
}

// Bursts built ahead and put away before their first frame (the squid's, at the run's start)
// play the first time they are shown as a new one does: one stream of dust, not two.
TEST(CrashBurst, ABurstPutAwayBeforeItsFirstFramePlaysAsANewOne) {
  enginetest::FakeEngine pooled;
  engine::ObjectPool pool;
  const engine::Template burst = content::CrashParticleTemplate();
  pool.Prefill(burst, 1, {});
  pooled.Frames(1);
  const std::minstd_rand effects = pooled.engine.random().effects;
  const engine::ObjectPool::Spawned shown = pool.Spawn(burst, {2, 1, 0});
  ASSERT_TRUE(shown.object);
  EXPECT_FALSE(shown.built);

  enginetest::FakeEngine fresh;
  fresh.engine.random().effects = effects;
  engine::GameObject* made = engine::Instantiate(burst, {2, 1, 0});
  EXPECT_EQ(PoseOf(BurstClip(*shown.object)), PoseOf(BurstClip(*made)));
  pooled.Frames(1);
  fresh.Frames(1);
  EXPECT_EQ(shown.object->GetComponent<engine::ParticleSystem>()->particleCount(),
            made->GetComponent<engine::ParticleSystem>()->particleCount());
}

}  // namespace
