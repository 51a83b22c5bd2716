/*
 * Checks the engine's ways of reusing objects and memory. The ObjectPool tests spawn effects that
 * switch themselves off after a set number of updates, then watch whether the next spawn renews an
 * idle one or builds another. The census test measures one build and reserves registry room for
 * forty more. The last two run seeded random churn: pooled containers beside plain ones, and
 * blocks filled with a tag that is read back before they are freed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/NodePool.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"

using namespace engine;
using enginetest::FakeEngine;

namespace {

// A reusable effect that finishes after `frames` updates by deactivating itself.
class Finisher : public Behaviour {
 public:
  int left = 0;
  int renewed = 0;
  void Update() override {
    // Only a positive count goes down, and the step from 1 to 0 switches the object off. With left
    // = 3 that is the third update; with left = 0 the object stays active.
    if (left > 0 && --left == 0) gameObject().SetActive(false);
  }
};

// renew has to restore the countdown, since a finished instance comes back with left at 0 and
// would otherwise stay active for good. It also counts itself in renewed, which stays 0 on an
// instance that was only built.
Template Effect(int frames) {
  Template t{"Effect", [frames](GameObject& o) { o.AddComponent<Finisher>().left = frames; }};
  t.keep = [](GameObject&) {};
  t.renew = [frames](GameObject& o) {
    auto* f = o.GetComponent<Finisher>();
    f->left = frames;
    ++f->renewed;
  };
  return t;
}

TEST(ObjectPool, HandsOutOnlyFinishedInstancesAndRenewsThemWherePlaced) {
  FakeEngine f;
  ObjectPool pool;
  const Template effect = Effect(3);
  std::set<GameObject*> playing;
  // Spawned every frame while each plays three frames: never one that is still playing.
  for (int frame = 0; frame < 12; ++frame) {
    // Taken before Spawn, because a renewed instance is active again afterwards and could not be
    // told from one that was still playing.
    std::set<GameObject*> stillPlaying;
    for (GameObject* p : playing) {
      if (p->activeSelf()) stillPlaying.insert(p);
    }
    const ObjectPool::Spawned s = pool.Spawn(effect, {static_cast<float>(frame), 0, 0});
    ASSERT_TRUE(s.object);
    EXPECT_FALSE(stillPlaying.count(s.object)) << "a playing instance handed out, frame " << frame;
    EXPECT_TRUE(s.object->activeSelf());
    EXPECT_EQ(s.object->transform().position().x, static_cast<float>(frame));
    playing.insert(s.object);
    f.Frames(1);
  }
  EXPECT_LE(pool.size(), 4) << "finished instances were not reused";
  // Each of the twelve spawns is either a build or a renewal, so the renewals must equal 12 less
  // the instances built. playing is a set, so a reused instance is visited once here: with three
  // built, their renewed counts add up to 9.
  int renewed = 0;
  for (GameObject* p : playing) renewed += p->GetComponent<Finisher>()->renewed;
  EXPECT_EQ(renewed, 12 - pool.size());
}

TEST(ObjectPool, BuildsAfreshWhenItsInstancesAreGoneAndReusesNothingWithoutRenew) {
  FakeEngine f;
  ObjectPool pool;
  const Template effect = Effect(1);
  GameObject* first = pool.Spawn(effect, {}).object;
  f.Frames(1);
  ASSERT_FALSE(first->activeSelf());
  Destroy(first);
  // Destroy takes effect at the end of a frame, so one must run before the pool is asked again.
  f.Frames(1);
  const ObjectPool::Spawned again = pool.Spawn(effect, {});
  EXPECT_TRUE(again.built) << "a destroyed instance was handed out";
  EXPECT_EQ(pool.size(), 1);

  Template plain{"Plain", [](GameObject& o) { o.AddComponent<Finisher>().left = 1; }};
  GameObject* a = pool.Spawn(plain, {}).object;
  f.Frames(1);
  GameObject* b = pool.Spawn(plain, {}).object;
  EXPECT_NE(a, b) << "a template without renew was reused";
  EXPECT_EQ(pool.size(), 1);
}

TEST(ObjectPool, PrefilledInstancesArePutAwayAndRenewedBeforeAnyIsBuilt) {
  FakeEngine f;
  ObjectPool pool;
  const Template effect = Effect(2);
  pool.Prefill(effect, 3, {});
  ASSERT_EQ(pool.size(), 3);
  for (const auto& o : f.engine.objects()) EXPECT_FALSE(o->activeSelf()) << "left showing";
  pool.Prefill(effect, 3, {});
  EXPECT_EQ(pool.size(), 3) << "a second fill built more";
  // Three spawned at once renew the three kept; a fourth while they play is built.
  for (int i = 0; i < 3; ++i) {
    const ObjectPool::Spawned s = pool.Spawn(effect, {static_cast<float>(i), 0, 0});
    ASSERT_TRUE(s.object);
    EXPECT_FALSE(s.built) << "spawn " << i;
    EXPECT_TRUE(s.object->activeSelf());
  }
  EXPECT_TRUE(pool.Spawn(effect, {}).built);
  EXPECT_EQ(pool.size(), 4);
}

// Registers itself while enabled, as the engine's components do.
class Listed : public Behaviour {
 public:
  void OnEnable() override { gameObject().engine().registry<Listed>().Add(this); }
  void OnDisable() override { gameObject().engine().registry<Listed>().Remove(this); }
};

TEST(EngineRoom, ACensusAroundOneBuildMakesRoomForThatManyMore) {
  FakeEngine f;
  const Template thing{"Thing", [](GameObject& o) {
                         o.AddComponent<Listed>();
                         o.engine().CreateObject("Part", &o.transform()).AddComponent<Listed>();
                       }};
  Registry<Listed>& listed = f.engine.registry<Listed>();
  // Some listed before and put away again: the room goes on top of the most there were.
  std::vector<GameObject*> early;
  // Each thing lists two components, its own and its child's, so five bring the registry to ten.
  // Switching the parents off disables the children too and empties it again, leaving ten as the
  // most it has held.
  for (int i = 0; i < 5; ++i) early.push_back(Instantiate(thing, {}, 0));
  for (GameObject* o : early) o->SetActive(false);
  ASSERT_EQ(listed.size(), 0u);

  const EngineContext::Census before = f.engine.TakeCensus();
  Instantiate(thing, {}, 0);
  const EngineContext::Census after = f.engine.TakeCensus();
  EXPECT_EQ(after.objects - before.objects, 2u);
  EXPECT_EQ(after.behaviours - before.behaviours, 2u);
  // One build added two objects and two behaviours, so forty more need 80 places in the registry,
  // and the ten listed at the earlier peak come on top: 90 at least.
  f.engine.ReserveRoom(before, after, 40);
  const std::size_t room = listed.capacity();
  EXPECT_GE(room, 2u * 40 + 10);

  for (GameObject* o : early) o->SetActive(true);
  for (int i = 0; i < 40; ++i) Instantiate(thing, {}, 0);
  f.Frames(1);
  // Ten from the early five, two from the build between the censuses and 80 from the forty after
  // it: 92 entries, in a capacity that must not have moved.
  EXPECT_EQ(listed.size(), 2u * 41 + 10);
  EXPECT_EQ(listed.capacity(), room) << "the registry grew past the room made for it";
}

// The game's sequence depends on the order its unordered containers iterate in (cells become
// fixtures in that order), so a pooled container must iterate exactly like a plain one.
TEST(NodePool, IteratesInThePlainContainersOrderThroughChurn) {
  std::minstd_rand rng(7);
  std::unordered_map<int, int> plainMap, pooledMap;
  std::unordered_set<int> plainSet, pooledSet;
  NodePool<std::unordered_map<int, int>> mapPool;
  NodePool<std::unordered_set<int>> setPool;
  for (int step = 0; step < 8000; ++step) {
    const int key = static_cast<int>(rng() % 300);
    if (rng() % 3 == 0) {
      if (auto it = plainMap.find(key); it != plainMap.end()) plainMap.erase(it);
      if (auto it = pooledMap.find(key); it != pooledMap.end()) mapPool.Erase(pooledMap, it);
      plainSet.erase(key);
      if (auto it = pooledSet.find(key); it != pooledSet.end()) setPool.Erase(pooledSet, it);
    } else {
      // try_emplace keeps the old value when the key is present; the pooled Emplace must do the
      // same, or the comparison below fails on the value.
      plainMap.try_emplace(key, step);
      mapPool.Emplace(pooledMap, key, step);
      plainSet.insert(key);
      setPool.Emplace(pooledSet, key);
    }
    if (step % 3000 == 2999) {
      plainMap.clear();
      mapPool.Clear(pooledMap);
    }
    // Copied into vectors because == on unordered containers ignores order, and the order is what
    // is being tested.
    ASSERT_EQ(std::vector(plainMap.begin(), plainMap.end()),
              std::vector(pooledMap.begin(), pooledMap.end()))
        << "step " << step;
    ASSERT_EQ(std::vector(plainSet.begin(), plainSet.end()),
              std::vector(pooledSet.begin(), pooledSet.end()))
        << "step " << step;
  }
}

// Pooled objects of different sizes ended through their base: each block must come back to the
// class it was taken from, or a later, larger one would be handed a block too small.
struct PooledBase : Pooled {
  // Needed for delete through a PooledBase pointer: it runs the derived destructor and lets a
  // sized operator delete receive the size of the whole object, not of the base.
  virtual ~PooledBase() = default;
  unsigned char tag = 0;
  virtual std::size_t Bytes() const { return sizeof(*this); }
};
template <std::size_t N>
struct PooledSized : PooledBase {
  unsigned char fill[N];
  std::size_t Bytes() const override { return sizeof(*this); }
};

TEST(BlockPool, LiveBlocksNeverShareMemoryThroughChurn) {
  std::minstd_rand rng(11);
  struct Live {
    PooledBase* object;
    unsigned char tag;
  };
  std::vector<Live> live;
  auto make = [&](unsigned char tag) -> PooledBase* {
    PooledBase* o = nullptr;
    switch (rng() % 4) {  // sizes in three classes and past the largest one
      case 0:
        o = new PooledBase;
        break;
      case 1:
        o = new PooledSized<100>;
        break;
      case 2:
        o = new PooledSized<700>;
        break;
      default:
        o = new PooledSized<kBlockPoolLargest + 40>;
        break;
    }
    o->tag = tag;
    // Filling starts after the base part, which holds the tag and what virtual calls need;
    // overwriting it would break Bytes() and delete. For a plain PooledBase the length is 0 and
    // only the tag marks it.
    std::memset(reinterpret_cast<unsigned char*>(o) + sizeof(PooledBase), tag,
                o->Bytes() - sizeof(PooledBase));
    return o;
  };
  auto intact = [](const Live& l) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(l.object);
    for (std::size_t i = sizeof(PooledBase); i < l.object->Bytes(); ++i) {
      if (bytes[i] != l.tag) return false;
    }
    return l.object->tag == l.tag;
  };
  for (int step = 0; step < 6000; ++step) {
    const unsigned char tag = static_cast<unsigned char>(step % 251 + 1);
    if (!live.empty() && rng() % 2 == 0) {
      const std::size_t i = rng() % live.size();
      ASSERT_TRUE(intact(live[i])) << "a live block was written through another, step " << step;
      delete live[i].object;
      live[i] = live.back();
      live.pop_back();
    } else {
      live.push_back({make(tag), tag});
    }
  }
  for (const Live& l : live) {
    EXPECT_TRUE(intact(l));
    delete l.object;
  }
}

}  // namespace
