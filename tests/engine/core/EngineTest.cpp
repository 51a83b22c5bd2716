/*
 * Drives the engine's frame loop on a fake clock and checks when behaviour hooks run, how objects
 * are created and destroyed, and how game time follows real time. The fixture points a global
 * trace at its own vector; Recorder and Spawner append to it as frames run, and tests clear it
 * between stages so that a comparison covers only what happened since. The registry and service
 * tests at the end use neither the fixture nor the trace, and build what they need themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/ComponentCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

using namespace engine;
using enginetest::FakeEngine;

namespace {

// Null outside a running fixture test, so hooks that fire while the engine is being torn down
// after TearDown write nothing.
std::vector<std::string>* gTrace = nullptr;
void Trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

// Logs each hook as its tag, a dot and the hook's name, such as "r.Update". The optional order is
// handed to the engine through ExecutionOrder, where lower numbers run earlier.
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag, int order = 0) : tag_(std::move(tag)), order_(order) {}
  int ExecutionOrder() const override { return order_; }
  void Awake() override { Trace(tag_ + ".Awake"); }
  void OnEnable() override { Trace(tag_ + ".OnEnable"); }
  void Start() override { Trace(tag_ + ".Start"); }
  void Update() override { Trace(tag_ + ".Update"); }
  void FixedUpdate() override { Trace(tag_ + ".FixedUpdate"); }
  void LateUpdate() override { Trace(tag_ + ".LateUpdate"); }
  void OnDisable() override { Trace(tag_ + ".OnDisable"); }
  void OnDestroy() override { Trace(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
  int order_;
};

// The trace is declared before the engine, so it is destroyed after it.
struct EngineTest : ::testing::Test {
  std::vector<std::string> trace;
  FakeEngine f;
  void SetUp() override {
    gTrace = &trace;
    // The scene builds nothing, so the object counts in the tests see only objects the tests made.
    f.engine.scenes().Register("A", [](Scene&) {});
    f.engine.scenes().LoadImmediately("A");
  }
  void TearDown() override { gTrace = nullptr; }
};

TEST_F(EngineTest, LifecycleRunsInOrderAndStartWaitsForTheFrame) {
  auto& go = f.engine.CreateObject("thing");
  go.AddComponent<Recorder>("r");
  // Both hooks run inside AddComponent, before there has been any frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  trace.clear();
  f.step = 0.02;  // exactly one fixed step a frame
  f.Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}))
      << "the first frame has no elapsed time, so no fixed step";
  trace.clear();
  f.Frames(1);
  // The 0.02 s since the last frame pay for one fixed step, which runs before Update.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  trace.clear();
  go.SetActive(false);
  go.SetActive(true);
  Destroy(go);
  Destroy(go);  // twice does nothing
  // SetActive calls its hooks at once, while Destroy only marks the object: no OnDestroy shows
  // until the next frame runs.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
  EXPECT_EQ(GameObject::Find("thing"), nullptr) << "destroyed objects are not found";
  trace.clear();
  f.Frames(1);
  EXPECT_EQ(trace.back(), "r.OnDestroy");
  EXPECT_TRUE(std::find(trace.begin(), trace.end(), "r.Update") == trace.end());
}

TEST_F(EngineTest, AnObjectDestroyedBeforeItsFirstFrameNeverStarts) {
  auto& go = f.engine.CreateObject("short-lived");
  go.AddComponent<Recorder>("r");
  Destroy(go);
  trace.clear();
  f.Frames(1);
  // Even the OnDisable waits for the frame, since the trace was cleared after Destroy.
  EXPECT_EQ(trace, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(EngineTest, ExecutionOrderBreaksTiesThenCreationOrder) {
  // Created in an order that differs from the expected one, so creation order alone would not
  // pass.
  f.engine.CreateObject("a").AddComponent<Recorder>("late", 10);
  f.engine.CreateObject("b").AddComponent<Recorder>("first", -5);
  f.engine.CreateObject("c").AddComponent<Recorder>("mid1");
  f.engine.CreateObject("d").AddComponent<Recorder>("mid2");
  // Picks the entries for one hook and strips it, so "mid1.Start" gives "mid1". The dot in the
  // hook matters: ".Update" does not match "mid1.FixedUpdate".
  auto only = [this](std::string_view hook) {
    std::vector<std::string> out;
    for (auto& s : trace)
      if (s.ends_with(hook)) out.push_back(s.substr(0, s.size() - hook.size()));
    return out;
  };
  const std::vector<std::string> order{"first", "mid1", "mid2", "late"};
  f.Frames(1);
  EXPECT_EQ(only(".Start"), order) << "Start follows the execution order too";
  trace.clear();
  f.Frames(1);
  EXPECT_EQ(only(".Update"), order);
}

// Makes one child in the middle of the update pass; the flag keeps later frames from making more.
class Spawner : public Behaviour {
 public:
  void Update() override {
    if (spawned) return;
    spawned = true;
    Trace("spawner.Update");
    gameObject().engine().CreateObject("child").AddComponent<Recorder>("spawned");
  }
  bool spawned = false;
};

TEST_F(EngineTest, ObjectsCreatedDuringUpdateStartNextFrame) {
  f.engine.CreateObject("s").AddComponent<Spawner>();
  f.Frames(1);
  // The child wakes on the spot, but its Start, Update and LateUpdate are all missing from the
  // frame that made it.
  EXPECT_EQ(trace,
            (std::vector<std::string>{"spawner.Update", "spawned.Awake", "spawned.OnEnable"}));
  trace.clear();
  f.Frames(1);
  EXPECT_EQ(trace.front(), "spawned.Start");
}

// Looks in Awake for a Recorder on the same object, which is there only if Awake waits until the
// whole object has been built.
struct Pair : Behaviour {
  Pair* other = nullptr;
  bool sawOther = false;
  void Awake() override { sawOther = gameObject().GetComponent<Recorder>() != nullptr; }
};

TEST_F(EngineTest, TemplateAwakeRunsAfterTheWholeBuildAndAtThePosition) {
  // Pair is added before Recorder on purpose: an Awake run straight from AddComponent would not
  // find it.
  Template t{"Thing", [](GameObject& o) {
               o.AddComponent<Pair>();
               o.AddComponent<Recorder>("rec");
               auto& c = o.engine().CreateObject("Child", &o.transform());
               c.transform().SetLocalPosition({1, 0, 0});
             }};
  GameObject* go = Instantiate(t, {5, 6, 0}, 90);
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->GetComponent<Pair>()->sawOther);
  EXPECT_EQ(go->name, "Thing");
  Vector3 child = go->transform().Find("Child")->position();
  EXPECT_NEAR(child.x, 5, 1e-5);
  // The child's local (1, 0) turned by 90 degrees is (0, 1), and added to the parent's (5, 6)
  // gives (5, 7).
  EXPECT_NEAR(child.y, 7, 1e-5) << "child follows the parent's 90 degree turn";
}

TEST_F(EngineTest, WeakHandlesEmptyAfterDestructionAtEndOfFrame) {
  auto& go = f.engine.CreateObject("x");
  auto& r = go.AddComponent<Recorder>("r");
  Weak<GameObject> wo(go);
  Weak<Recorder> wr(r);
  Destroy(go);
  EXPECT_TRUE(wo) << "still there until the end of the frame";
  f.Frames(1);
  EXPECT_FALSE(wo);
  EXPECT_FALSE(wr);
  EXPECT_EQ(wr.Get(), nullptr);
}

TEST_F(EngineTest, DestroyingAParentDestroysChildrenFirst) {
  auto& p = f.engine.CreateObject("p");
  p.AddComponent<Recorder>("parent");
  auto& c = f.engine.CreateObject("c", &p.transform());
  c.AddComponent<Recorder>("child");
  trace.clear();
  Destroy(p);
  f.Frames(1);
  // Gives the position of an entry in the trace, so that two hooks can be compared by when they
  // ran.
  auto at = [&](const std::string& s) {
    return std::find(trace.begin(), trace.end(), s) - trace.begin();
  };
  EXPECT_LT(at("child.OnDestroy"), at("parent.OnDestroy"));
  EXPECT_EQ(f.engine.objects().size(), 0u);
}

// Whatever joins a dying parent during the frame goes with it: a child its OnDestroy makes,
// and an object moved under it after Destroy was called.
TEST_F(EngineTest, ObjectsJoiningADyingParentGoWithIt) {
  struct MakesAChildOnDestroy : Behaviour {
    void OnDestroy() override {
      // The new child hangs under a transform whose object is already being destroyed.
      gameObject().engine().CreateObject("late child", &transform()).AddComponent<Recorder>("late");
    }
  };
  auto& keep = f.engine.CreateObject("keep");
  auto& p = f.engine.CreateObject("p", &keep.transform());
  p.AddComponent<MakesAChildOnDestroy>();
  auto& moved = f.engine.CreateObject("moved");
  moved.AddComponent<Recorder>("moved");
  f.Frames(1);
  trace.clear();
  Destroy(p);
  // The move comes after Destroy but before the frame that carries it out, so the set of doomed
  // objects cannot be fixed at the time of the call.
  moved.transform().SetParent(&p.transform());
  f.Frames(1);
  EXPECT_EQ(f.engine.objects().size(), 1u) << "only the surviving parent is left";
  EXPECT_EQ(keep.transform().childCount(), 0);
  EXPECT_NE(std::find(trace.begin(), trace.end(), "moved.OnDestroy"), trace.end());
  EXPECT_EQ(std::find(trace.begin(), trace.end(), "late.Awake"), trace.end())
      << "made on a dying parent, it never wakes";
}

TEST_F(EngineTest, FindUsesExactNamesOfActiveObjects) {
  auto& a = f.engine.CreateObject("GamePrefab");
  f.engine.CreateObject("GamePrefab2");
  EXPECT_EQ(GameObject::Find("GamePrefab"), &a);
  // "Game" is a prefix of both names and must match neither.
  EXPECT_EQ(GameObject::Find("Game"), nullptr);
  a.SetActive(false);
  EXPECT_EQ(GameObject::Find("GamePrefab"), nullptr);
}

TEST_F(EngineTest, AComponentCacheAnswersForTheObjectItIsAskedAbout) {
  auto& a = f.engine.CreateObject("A");
  auto& b = f.engine.CreateObject("B");
  auto& onA = a.AddComponent<Recorder>("a");
  // One cache is asked about two objects in turn, so it may not answer from the last object alone,
  // nor keep a "none" once that object gains a component.
  ComponentCache<Recorder> cache;
  EXPECT_EQ(cache.Get(a), &onA);
  EXPECT_EQ(cache.Get(b), nullptr);  // not the first object's
  auto& onB = b.AddComponent<Recorder>("b");
  EXPECT_EQ(cache.Get(b), &onB);  // found once the object has more components
  EXPECT_EQ(cache.Get(a), &onA);
}

TEST_F(EngineTest, TimeScaleStopsFixedStepsAndScaledTime) {
  struct Counter : Behaviour {
    int fixed = 0;
    float lastDelta = -1;
    void FixedUpdate() override {
      ++fixed;
      lastDelta = Time::deltaTime();
    }
  };
  auto& c = f.engine.CreateObject("c").AddComponent<Counter>();
  f.step = 0.1;
  f.Frames(11);  // 1.0 s after the first frame
  // The first of the 11 frames has no elapsed time, so 10 x 0.1 s = 1.0 s has passed, which is 50
  // steps of 0.02 s.
  EXPECT_EQ(c.fixed, 50);
  // Inside FixedUpdate, deltaTime is the fixed step, not the frame's 0.1 s.
  EXPECT_FLOAT_EQ(c.lastDelta, 0.02f);
  EXPECT_NEAR(Time::time(), 1.0, 1e-4);
  Time::SetTimeScale(0);
  f.Frames(10);
  EXPECT_EQ(c.fixed, 50);
  EXPECT_NEAR(Time::time(), 1.0, 1e-4);
  // Real time goes on through the pause: 1.0 s before it and 1.0 s during it.
  EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
  Time::SetTimeScale(0.5f);
  f.Frames(10);
  // Ten frames of 0.1 s at half speed make 0.5 s of game time, so 25 more steps.
  EXPECT_EQ(c.fixed, 75);
  EXPECT_NEAR(Time::time(), 1.5, 1e-4);
}

TEST_F(EngineTest, LongFramesAreClampedForGameTime) {
  f.Frames(1);
  f.now += 5;  // a stall
  // RunFrame is called directly because Frames would add its own step to the 5 s.
  f.full().RunFrame();
  // Game time moves by at most a third of a second a frame, while the unscaled delta reports the
  // whole stall.
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-5);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f, 1e-4);
}

}  // namespace

namespace {
// Counts its frames and living instances through pointers to the test's own integers, which must
// outlive the engine because the destructor still writes to one of them.
struct CountingService : engine::System {
  int* frames;
  int* alive;
  CountingService(int* f, int* a) : frames(f), alive(a) { ++*alive; }
  ~CountingService() override { --*alive; }
  engine::SystemPhase phase() const override { return engine::SystemPhase::Tools; }
  void EndOfFrame() override { ++*frames; }
};
struct Registered : engine::Behaviour {};
}  // namespace

TEST(EngineRegistry, KeepsTheOrderOfAddingThroughRemovalsAndListsEachItemOnce) {
  int a = 0, b = 0, c = 0;
  engine::Registry<int> r;
  r.Add(&a);
  r.Add(&b);
  r.Add(&c);
  r.Add(&a);  // already listed: keeps its place
  r.Remove(&b);
  EXPECT_EQ(r.items(), (std::vector<int*>{&a, &c}));
  // Coming back after a removal puts an item at the end, behind c, not in its old place.
  r.Add(&b);
  r.Remove(&a);
  r.Remove(&a);  // not listed: fine
  EXPECT_EQ(r.items(), (std::vector<int*>{&c, &b}));
  EXPECT_EQ(r.front(), &c);
  EXPECT_EQ(r.size(), 2u);
  EXPECT_FALSE(r.Contains(&a));
  r.Remove(&c);
  r.Remove(&b);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(r.front(), nullptr);
}

TEST(EngineRegistry, ChurnWithNoOneListingTheItemsTakesBoundedRoom) {
  // Objects made and destroyed for hours while nothing asks for the list (a headless game).
  int kept = 0;
  std::vector<int> churn(64);
  engine::Registry<int> r;
  r.Add(&kept);
  for (int round = 0; round < 1000; ++round) {
    for (int& x : churn) r.Add(&x);
    for (int& x : churn) r.Remove(&x);
  }
  // At most 65 items are listed at once, so 130 slots are the limit despite 64,000 additions. The
  // loop does not call items(), so Add and Remove have to reclaim the room themselves.
  EXPECT_LE(r.slots(), 2 * (churn.size() + 1));
  r.Add(&churn[3]);
  EXPECT_EQ(r.items(), (std::vector<int*>{&kept, &churn[3]}));
}

TEST(EngineServices, EachEngineOwnsItsServicesAndRegistries) {
  // Declared outside the block so they can be read after both engines, and the services they own,
  // are gone.
  int framesA = 0, framesB = 0, alive = 0;
  {
    engine::Engine a([] { return 0.0; });
    engine::Engine b([] { return 0.0; });
    a.AddService(std::make_unique<CountingService>(&framesA, &alive));
    b.AddService(std::make_unique<CountingService>(&framesB, &alive));
    Registered one;
    a.registry<Registered>().Add(&one);
    // Two frames on one engine and one on the other, so a count shared between them would show.
    a.RunFrame();
    a.RunFrame();
    b.RunFrame();
    EXPECT_EQ(framesA, 2);
    EXPECT_EQ(framesB, 1);
    EXPECT_EQ(a.registry<Registered>().size(), 1u);
    EXPECT_TRUE(b.registry<Registered>().empty());
    EXPECT_NE(a.GetService<CountingService>(), b.GetService<CountingService>());
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}
