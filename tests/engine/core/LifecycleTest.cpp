// The dispatcher's promise, counted: a behaviour made at any point of the frame hears nothing,
// contacts and triggers included, before its Start, and then each hook the right number of
// times.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

// Counts every hook and notes the ones that came before Start.
class Probe : public Behaviour {
 public:
  std::vector<std::string> trace;
  int Count(const std::string& hook) const {
    int n = 0;
    for (const auto& t : trace) n += t == hook;
    return n;
  }
  int early = 0;  // hooks other than Awake and OnEnable before Start

  void Awake() override { trace.push_back("Awake"); }
  void OnEnable() override { trace.push_back("OnEnable"); }
  void Start() override {
    trace.push_back("Start");
    started_ = true;
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnTriggerEnter2D(Collider2D& other) override { Note("enter:" + other.gameObject().name); }
  void OnTriggerExit2D(Collider2D& other) override { Note("exit:" + other.gameObject().name); }
  void OnCollisionEnter2D(const Collision2D& c) override { Note("hit:" + c.gameObject->name); }

 private:
  bool started_ = false;
  void Note(const std::string& hook) {
    trace.push_back(hook);
    if (!started_) ++early;
  }
};

// A weightless ball with a probe, inside the zone where it is made.
Probe& MakeProbe(EngineContext& engine, Vector2 at, const char* name = "Probe") {
  GameObject& o = engine.CreateObject(name);
  o.transform().SetPosition(at);
  o.AddComponent<Rigidbody2D>().SetGravityScale(0);
  o.AddComponent<CircleCollider2D>().SetRadius(0.5f);
  return o.AddComponent<Probe>();
}

enum class Point { Awake, Start, Update, FixedUpdate, LateUpdate, Routine, Contact, EndOfFrame };

// Makes one probe at its point of the frame, the first time that point comes. It sits in the
// zone itself, so its own enter is the contact callback to make the probe from.
class Spawner : public Behaviour {
 public:
  Point point = Point::Awake;
  Probe* probe = nullptr;

  void Awake() override {
    if (point == Point::Awake) Spawn();
    if (point == Point::Routine) StartCoroutine(AfterAFrame());
    if (point == Point::EndOfFrame) StartCoroutine(AtTheEndOfTheFrame());
  }
  void Start() override { At(Point::Start); }
  void Update() override { At(Point::Update); }
  void FixedUpdate() override { At(Point::FixedUpdate); }
  void LateUpdate() override { At(Point::LateUpdate); }
  void OnTriggerEnter2D(Collider2D&) override { At(Point::Contact); }

 private:
  void At(Point p) {
    if (p == point) Spawn();
  }
  void Spawn() {
    if (!probe) probe = &MakeProbe(gameObject().engine(), {5, 0});
  }
  Routine AfterAFrame() {
    co_await WaitForNextFrame();
    Spawn();
  }
  Routine AtTheEndOfTheFrame() {
    co_await WaitForEndOfFrame();
    Spawn();
  }
};

// One physics step per frame after the first, which has no elapsed time.
struct World {
  enginetest::FakeEngine f;
  World() {
    f.step = 0.02;
    f.engine.AddService(std::make_unique<PhysicsWorld>());
    auto& zone = f.engine.CreateObject("Zone");
    auto& box = zone.AddComponent<BoxCollider2D>();
    box.SetSize({20, 20});
    box.SetIsTrigger(true);
  }
};

TEST(Lifecycle, ABehaviourMadeAtAnyPointOfTheFrameHearsNothingBeforeItsStart) {
  constexpr int kFrames = 5;
  struct Case {
    const char* name;
    Point point;
    int updates;  // Update and LateUpdate calls over the frames
    int fixedUpdates;
  } cases[] = {
      // Made before the first frame (or in its Starts): every frame, and the four fixed steps.
      {"Awake", Point::Awake, kFrames, kFrames - 1},
      {"Start", Point::Start, kFrames, kFrames - 1},
      // Made later in the first frame: starts before the second frame's fixed step.
      {"Update", Point::Update, kFrames - 1, kFrames - 1},
      {"LateUpdate", Point::LateUpdate, kFrames - 1, kFrames - 1},
      {"end of frame", Point::EndOfFrame, kFrames - 1, kFrames - 1},
      // Made in the second frame's fixed step: its own enter comes in that step, before its
      // Start, and is held until right after it.
      {"FixedUpdate", Point::FixedUpdate, kFrames - 1, kFrames - 2},
      {"contact callback", Point::Contact, kFrames - 1, kFrames - 2},
      // A routine waiting one frame resumes in the second frame, after Update.
      {"routine", Point::Routine, kFrames - 2, kFrames - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject& o = w.f.engine.CreateObject("Spawner");
    o.transform().SetPosition({-5, 0});
    o.AddComponent<Rigidbody2D>().SetGravityScale(0);
    o.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    // Set before Awake: a component's Awake runs as it is added, outside a build.
    w.f.engine.BeginBuild();
    o.AddComponent<Spawner>().point = c.point;
    w.f.engine.EndBuild();
    w.f.Frames(kFrames);
    const Probe* p = o.GetComponent<Spawner>()->probe;
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->trace.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(p->trace.begin(), p->trace.begin() + 3),
              (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
    EXPECT_EQ(p->early, 0);
    EXPECT_EQ(p->Count("Awake"), 1);
    EXPECT_EQ(p->Count("OnEnable"), 1);
    EXPECT_EQ(p->Count("Start"), 1);
    EXPECT_EQ(p->Count("enter:Zone"), 1) << "made inside the zone, it still hears its enter";
    EXPECT_EQ(p->Count("Update"), c.updates);
    EXPECT_EQ(p->Count("LateUpdate"), c.updates);
    EXPECT_EQ(p->Count("FixedUpdate"), c.fixedUpdates);
    EXPECT_EQ(p->trace.size(), 4u + 2 * c.updates + c.fixedUpdates) << "nothing else";
  }
}

// A behaviour added by the first of two callbacks of one step: the second, meant for its
// object, waits for its Start, which runs before the frame's Update.
class AddProbeOnFirstEnter : public Behaviour {
 public:
  Probe* added = nullptr;
  void OnTriggerEnter2D(Collider2D&) override {
    if (!added) added = &gameObject().AddComponent<Probe>();
  }
};

TEST(Lifecycle, ACallbackHeldForABehaviourThatHasNotStartedComesRightAfterItsStart) {
  World w;
  // A second zone overlapping the first: the diver enters both in the same step.
  auto& other = w.f.engine.CreateObject("Zone2");
  auto& box = other.AddComponent<BoxCollider2D>();
  box.SetSize({4, 4});
  box.SetIsTrigger(true);
  GameObject& diver = w.f.engine.CreateObject("Diver");
  diver.AddComponent<Rigidbody2D>().SetGravityScale(0);
  diver.AddComponent<CircleCollider2D>().SetRadius(0.5f);
  auto& adder = diver.AddComponent<AddProbeOnFirstEnter>();
  w.f.Frames(2);  // the second frame has the first physics step
  ASSERT_NE(adder.added, nullptr);
  const std::vector<std::string>& t = adder.added->trace;
  ASSERT_GE(t.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 3),
            (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
  EXPECT_TRUE(t[3] == "enter:Zone" || t[3] == "enter:Zone2") << t[3];
  EXPECT_EQ(t[4], "Update") << "held callbacks come in the same frame, before Update";
  EXPECT_EQ(adder.added->early, 0);
  EXPECT_EQ(adder.added->Count("enter:Zone") + adder.added->Count("enter:Zone2"), 1)
      << "the enter delivered before it existed is not repeated";
}

// What becomes of a callback handed to a receiver, by what happens to the receiver before its
// first frame.
TEST(Lifecycle, DeliverHoldsForStartAndDropsForReceiversThatGoAway) {
  enum class Then { Nothing, Disable, Destroy, AlreadyStarted };
  struct Case {
    const char* name;
    Then then;
    int calls;  // times the callback ran, after Start when it ran
  } cases[] = {
      {"held until its Start", Then::Nothing, 1},
      {"disabled before its Start", Then::Disable, 0},
      {"destroyed before its Start", Then::Destroy, 0},
      {"already started: at once", Then::AlreadyStarted, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enginetest::FakeEngine f;
    GameObject& o = f.engine.CreateObject("Receiver");
    Probe& p = o.AddComponent<Probe>();
    if (c.then == Then::AlreadyStarted) f.Frames(1);
    int calls = 0;
    bool afterStart = false;
    f.full().Deliver(p, [&](Behaviour&) {
      ++calls;
      afterStart = p.Count("Start") == 1;
    });
    if (c.then == Then::AlreadyStarted) {
      EXPECT_EQ(calls, 1) << "a started receiver hears it now";
    }
    if (c.then == Then::Disable) p.SetEnabled(false);
    if (c.then == Then::Destroy) Destroy(o);
    f.Frames(1);
    if (c.then == Then::Disable) {
      p.SetEnabled(true);  // starts now, without the old callback
      f.Frames(1);
      EXPECT_EQ(p.Count("Start"), 1);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(calls == 0 || afterStart);
  }
}

// ---- one whole frame, in order ----

std::vector<std::string>* gFrame = nullptr;
void Note(std::string s) {
  if (gFrame) gFrame->push_back(std::move(s));
}

class Tracer : public Behaviour {
 public:
  Tracer(std::string tag, int order, bool routines = true)
      : tag_(std::move(tag)), order_(order), routines_(routines) {}
  int ExecutionOrder() const override { return order_; }
  void Awake() override { Note(tag_ + ".Awake"); }
  void Start() override {
    Note(tag_ + ".Start");
    if (!routines_) return;
    StartCoroutine(EachFrame());
    StartCoroutine(EachEndOfFrame());
  }
  void FixedUpdate() override { Note(tag_ + ".FixedUpdate"); }
  void Update() override { Note(tag_ + ".Update"); }
  void LateUpdate() override { Note(tag_ + ".LateUpdate"); }
  void OnGUI() override { Note(tag_ + ".OnGUI"); }
  void OnDestroy() override { Note(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
  int order_;
  bool routines_;
  Routine EachFrame() {
    for (;;) {
      co_await WaitForNextFrame();
      Note(tag_ + ".routine");
    }
  }
  Routine EachEndOfFrame() {
    for (;;) {
      co_await WaitForEndOfFrame();
      Note(tag_ + ".endOfFrame");
    }
  }
};

// A system of one phase that notes the calls it is for, as the real one of its phase would
// work in them; the platform one also draws the interface, as the renderer does, and the input
// source makes an object mid-frame.
class TracingSystem : public System {
 public:
  TracingSystem(std::string tag, SystemPhase phase) : tag_(std::move(tag)), phase_(phase) {}
  SystemPhase phase() const override { return phase_; }
  void FixedStep(float) override {
    if (phase_ == SystemPhase::Physics) Note(tag_ + ".FixedStep");
  }
  void ProcessInput() override {
    if (phase_ == SystemPhase::Physics || phase_ > SystemPhase::Input) return;
    Note(tag_ + ".ProcessInput");
    if (phase_ == SystemPhase::InputSource && !madeNewcomer) {
      madeNewcomer = true;
      engine()->CreateObject("Newcomer").AddComponent<Tracer>("Newcomer", 5);
    }
  }
  void Render() override {
    if (phase_ != SystemPhase::Platform) return;
    Note(tag_ + ".Render");
    engine()->DispatchOnGUI();
  }
  void EndOfFrame() override {
    if (phase_ >= SystemPhase::Storage) Note(tag_ + ".EndOfFrame");
  }
  bool madeNewcomer = true;

 private:
  std::string tag_;
  SystemPhase phase_;
};

TEST(Lifecycle, AWholeFrameRunsInItsNamedOrder) {
  std::vector<std::string> frame;
  gFrame = &frame;
  enginetest::FakeEngine f;
  f.step = 0.02;  // one fixed step a frame after the first
  // Added out of order on purpose: the phases, not the order of adding, decide.
  std::vector<std::unique_ptr<TracingSystem>> systems;
  for (auto [tag, phase] : std::initializer_list<std::pair<const char*, SystemPhase>>{
           {"audio", SystemPhase::Audio},
           {"storage", SystemPhase::Storage},
           {"input", SystemPhase::Input},
           {"physics", SystemPhase::Physics},
           {"bot", SystemPhase::InputSource},
           {"platform", SystemPhase::Platform}}) {
    systems.push_back(std::make_unique<TracingSystem>(tag, phase));
    f.full().AddSystem(*systems.back());
  }
  f.engine.scenes().Register("Run", [](Scene& scene) {
    // Frog is added before Game, yet Game's order puts it first in every hook, Start too.
    scene.CreateObject("Frog").AddComponent<Tracer>("Frog", 0);
    scene.CreateObject("Game").AddComponent<Tracer>("Game", -10);
    scene.CreateObject("Doomed").AddComponent<Tracer>("Doomed", 20, false);
  });
  f.engine.scenes().Register(
      "Next", [](Scene& scene) { scene.CreateObject("Next").AddComponent<Tracer>("Next", 0); });
  f.engine.scenes().LoadImmediately("Run");
  f.Frames(1);  // no elapsed time yet: no fixed step, and every routine has started
  EXPECT_EQ(std::vector<std::string>(frame.begin(), frame.begin() + 6),
            (std::vector<std::string>{"Frog.Awake", "Game.Awake", "Doomed.Awake", "Game.Start",
                                      "Frog.Start", "Doomed.Start"}));

  frame.clear();
  systems[4]->madeNewcomer = false;
  Destroy(GameObject::Find("Doomed"));
  f.engine.scenes().LoadScene("Next");
  f.Frames(1);
  EXPECT_EQ(frame, (std::vector<std::string>{
                       // fixed step
                       "Game.FixedUpdate", "Frog.FixedUpdate", "physics.FixedStep",
                       // input: the window's events, made fingers (an object made here
                       // wakes at once), delivery; then it starts, before the updates
                       "platform.ProcessInput", "bot.ProcessInput", "Newcomer.Awake",
                       "input.ProcessInput", "Newcomer.Start",
                       // updates, routines, late updates
                       "Game.Update", "Frog.Update", "Newcomer.Update", "Game.routine",
                       "Frog.routine", "Game.LateUpdate", "Frog.LateUpdate", "Newcomer.LateUpdate",
                       // rendering with the interface inside it
                       "platform.Render", "Game.OnGUI", "Frog.OnGUI", "Newcomer.OnGUI",
                       // end of frame, destruction, the systems' flush
                       "Game.endOfFrame", "Frog.endOfFrame", "Newcomer.endOfFrame",
                       "Doomed.OnDestroy", "storage.EndOfFrame", "audio.EndOfFrame",
                       // the scene load: the old scene goes, the new one wakes
                       "Frog.OnDestroy", "Game.OnDestroy", "Newcomer.OnDestroy", "Next.Awake"}));
  // The systems are the test's and go before the engine does.
  for (auto& s : systems) f.full().RemoveSystem(*s);
  gFrame = nullptr;
}

// Makes a newcomer and draws the interface from inside its Update, as a behaviour taking a
// picture would: the behaviours change in the middle of the Update pass.
class Interrupter : public Behaviour {
 public:
  Engine* engine = nullptr;
  Probe* made = nullptr;
  void Update() override {
    if (made) return;
    made = &gameObject().engine().CreateObject("Late").AddComponent<Probe>();
    engine->DispatchOnGUI();
  }
};

TEST(Lifecycle, APassWhoseBehavioursChangeMidwayStillReachesEachOnce) {
  enginetest::FakeEngine f;
  Probe& first = f.engine.CreateObject("First").AddComponent<Probe>();
  auto& interrupter = f.engine.CreateObject("Interrupter").AddComponent<Interrupter>();
  interrupter.engine = &f.full();
  Probe& second = f.engine.CreateObject("Second").AddComponent<Probe>();
  Probe& third = f.engine.CreateObject("Third").AddComponent<Probe>();
  f.Frames(1);
  ASSERT_NE(interrupter.made, nullptr);
  for (const Probe* p : {&first, &second, &third}) EXPECT_EQ(p->Count("Update"), 1);
  EXPECT_EQ(interrupter.made->Count("Update"), 0) << "it has not started yet";
  f.Frames(1);
  for (const Probe* p : {&first, &second, &third}) EXPECT_EQ(p->Count("Update"), 2);
  EXPECT_EQ(interrupter.made->Count("Update"), 1);
  EXPECT_EQ(interrupter.made->early, 0);
}

}  // namespace

namespace {

std::vector<std::string>* gUpdates = nullptr;

class Named : public Behaviour {
 public:
  void Update() override { gUpdates->push_back(gameObject().name); }
};

// Loads the next scene from inside its Update, once: the old scene's objects go mid-pass.
class SceneSwitcher : public Behaviour {
 public:
  bool done = false;
  void Update() override {
    if (!std::exchange(done, true)) gameObject().engine().scenes().LoadImmediately("B");
  }
};

TEST(Lifecycle, APassWhoseSceneIsUnloadedMidwayGoesOnWithWhatIsLeft) {
  std::vector<std::string> updates;
  gUpdates = &updates;
  enginetest::FakeEngine f;
  f.engine.scenes().Register("A", [](engine::Scene&) {});
  f.engine.scenes().Register(
      "B", [](engine::Scene& s) { s.CreateObject("fresh").AddComponent<Named>(); });
  f.engine.scenes().LoadImmediately("A");
  f.engine.CreateObject("first").AddComponent<Named>();
  auto& switcher = f.engine.CreateObject("switcher");
  switcher.AddComponent<SceneSwitcher>();
  engine::DontDestroyOnLoad(switcher);
  for (const char* name : {"gone", "also gone"}) f.engine.CreateObject(name).AddComponent<Named>();
  auto& kept = f.engine.CreateObject("kept");
  kept.AddComponent<Named>();
  engine::DontDestroyOnLoad(kept);
  f.Frames(1);
  EXPECT_EQ(updates, (std::vector<std::string>{"first", "kept"}));
  updates.clear();
  f.Frames(1);
  EXPECT_EQ(updates, (std::vector<std::string>{"kept", "fresh"}));
  gUpdates = nullptr;
}

}  // namespace
