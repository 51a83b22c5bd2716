/*
 * Steps small animator setups frame by frame with fixed time steps and compares states, events and
 * animated values with results worked out by hand. Each test builds clips, puts them into the
 * states of a controller and gives that to an Animator on an object of a fake engine. The frame
 * that first enters a state shows its clip at time 0, and later frames each add one step; most
 * expected numbers rest on that. The track test at the end samples keys directly, without an
 * engine.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::Vector2;

// A panel that slides in on "Show" (0.5 s, calling "Half" and "SlideEnd"), stays while the
// bool "Stay" holds, and otherwise returns to "Idle" once the clip has played.
std::shared_ptr<AnimatorController> PanelController() {
  auto slide = std::make_shared<engine::AnimationClip>("Slide");
  slide->AddPosition("", {{0, {-100, 0}}, {0.5f, {0, 0}}})
      .AddEvent(0, "SlideStart")
      .AddEvent(0.25f, "Half")
      .AddEvent(0.5f, "SlideEnd");
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Show").AddBool("Stay");
  c->AddState("Idle", nullptr).AddState("Slide", slide).AddState("Shown", nullptr);
  // The trailing 1 holds a transition back until the clip has been played through once. The two
  // ways out of Slide ask for opposite values of Stay, so exactly one of them applies at the end.
  // Shown has no such wait and is left in the first update after Stay drops.
  c->AddTransition("Idle", "Slide", {{"Show"}})
      .AddTransition("Slide", "Shown", {{"Stay", true}}, 1)
      .AddTransition("Slide", "Idle", {{"Stay", false}}, 1)
      .AddTransition("Shown", "Idle", {{"Stay", false}});
  return c;
}

// Records what the animator does, frame by frame, as "frame:what".
class Listener : public engine::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  Animator* animator = nullptr;
  // Both pointers must be set before this is called: the animator is used at once and the log when
  // an event arrives. Passing the listener itself ties each callback to its lifetime.
  void Listen() {
    for (const char* name : {"SlideStart", "Half", "SlideEnd"}) {
      // During an update the frame count is still one lower than what Panel::Frame reads
      // afterwards. An event in the second frame sees 1 and logs "2:SlideStart", which then lines
      // up with "2=Slide".
      animator->AddEventReceiver(name, *this, [this, name] {
        // Counted from 1, like the frames the test runs.
        log->push_back(std::to_string(engine::Time::frameCount() + 1) + ":" + name);
      });
    }
  }
};

// One engine with one animated panel, and a log shared by the listener and Frame. Events are
// written while the frame runs and the state line after it, so the log also proves their order
// within a frame.
struct Panel {
  enginetest::FakeEngine fe;
  std::vector<std::string> log;
  engine::GameObject* object;
  Animator* animator;
  Panel(engine::AnimatorUpdateMode mode, float timeScale) {
    fe.step = 0.125;  // exact in binary, so clip times land on frames
    object = &fe.engine.CreateObject("Panel");
    object->AddComponent<engine::ui::RectTransform>();
    animator = &object->AddComponent<Animator>();
    animator->controller = PanelController();
    animator->updateMode = mode;
    auto& l = object->AddComponent<Listener>();
    l.log = &log;
    l.animator = animator;
    l.Listen();
    engine::Time::SetTimeScale(timeScale);
  }
  // The time scale is put back while the engine still exists, since members are destroyed after
  // this body has run. A test that follows a paused case must not inherit a scale of 0.
  ~Panel() { engine::Time::SetTimeScale(1); }
  void Frame(const char* note = nullptr) {
    fe.Frames(1);
    std::string line =
        std::to_string(engine::Time::frameCount()) + "=" + animator->currentStateName();
    if (note) line += std::string(" ") + note;
    log.push_back(line);
  }
  float x() const { return object->GetComponent<engine::ui::RectTransform>()->anchoredPosition.x; }
};

TEST(Animator, TriggersBoolsAndEndEventsRunInOrderOnScaledAndUnscaledTime) {
  struct Case {
    const char* what;
    engine::AnimatorUpdateMode mode;
    float timeScale;
    bool plays;
  } cases[] = {
      {"scaled time", engine::AnimatorUpdateMode::Normal, 1, true},
      {"unscaled time while the game is paused", engine::AnimatorUpdateMode::UnscaledTime, 0, true},
      {"scaled time while the game is paused", engine::AnimatorUpdateMode::Normal, 0, false},
  };
  // Slide is entered in frame 2 at time 0, so at 0.125 s a frame it reaches 0.25 s in frame 4
  // (Half) and 0.5 s in frame 6 (SlideEnd). The end event still comes through although the state
  // changes to Idle in that same frame. The second round, from frame 8, is identical up to its
  // end, where Stay sends it to Shown.
  const std::vector<std::string> played = {
      "1=Idle",     "2:SlideStart", "2=Slide",     "3=Slide",      "4:Half",   "4=Slide", "5=Slide",
      "6:SlideEnd", "6=Idle",       "7=Idle",      "8:SlideStart", "8=Slide",  "9=Slide", "10:Half",
      "10=Slide",   "11=Slide",     "12:SlideEnd", "12=Shown",     "13=Shown", "14=Idle",
  };
  for (const Case& c : cases) {
    Panel p(c.mode, c.timeScale);
    p.Frame();
    p.animator->SetTrigger("Show");  // consumed by the next update
    for (int i = 0; i < 6; ++i) p.Frame();
    p.animator->SetTrigger("Show");
    // Stay is set before the clip starts but is looked at only when the clip is through, so it
    // doesn't cut the slide short.
    p.animator->SetBool("Stay", true);
    for (int i = 0; i < 6; ++i) p.Frame();
    p.animator->SetBool("Stay", false);
    p.Frame();
    if (c.plays) {
      EXPECT_EQ(p.log, played) << c.what;
    } else {
      // Frozen: the trigger is taken and the clip starts, but no time passes in it.
      for (const std::string& line : p.log) {
        // SlideStart is allowed here, as it sits at time 0 and needs no time to pass. "End" covers
        // SlideEnd.
        EXPECT_TRUE(line.find("Half") == std::string::npos && line.find("End") == std::string::npos)
            << c.what << ": " << line;
      }
      EXPECT_EQ(p.animator->currentStateName(), "Slide") << c.what;
      // The first key's position has been applied even though the clip stands still.
      EXPECT_FLOAT_EQ(p.x(), -100) << c.what;
    }
  }
}

TEST(Animator, ClipsTweenEveryKindOfProperty) {
  enginetest::FakeEngine fe;
  fe.step = 0.25;
  auto clip = std::make_shared<engine::AnimationClip>("Everything");
  // Each track names its target by child name, with the empty name meaning the animator's own
  // object. The easing given applies between the keys; without one the values run evenly.
  clip->AddPosition("", {{0, {0, 0}}, {1, {100, -50}}})
      .AddScale("", {{0, {1, 1}}, {1, {2, 0}}}, engine::Ease::InQuad)
      .AddRotation("Eye", {{0, 0}, {1, 90}}, engine::Ease::OutQuad)
      .AddColor("Eye", {{0, {1, 1, 1, 1}}, {1, {0, 0, 1, 1}}})
      .AddAlpha("Label", {{0, 1}, {1, 0}}, engine::Ease::Step)
      .AddActive("Shield", {{0, true}, {0.5f, false}});
  auto c = std::make_shared<AnimatorController>();
  c->AddState("All", clip);
  auto& root = fe.engine.CreateObject("Squid");  // no RectTransform: local positions
  auto& eye = fe.engine.CreateObject("Eye", &root.transform());
  auto& sprite = eye.AddComponent<engine::SpriteRenderer>();
  auto& label = fe.engine.CreateObject("Label", &root.transform());
  auto& image = label.AddComponent<engine::ui::Image>();
  auto& shield = fe.engine.CreateObject("Shield", &root.transform());
  root.AddComponent<Animator>().controller = c;

  // At t = 0.25 the ease-in square gives 0.0625, hence a scale of 1.0625, and the ease-out square
  // gives 1 - 0.75 * 0.75 = 0.4375 of 90 degrees. Step keeps alpha at 1 until the key at 1 s is
  // reached, and the shield goes off exactly at its key at 0.5 s. The last row repeats the end
  // values because a clip that doesn't loop holds them.
  struct Expect {
    float x, y, scaleX, rotation, blue, red, alpha;
    bool shield;
  } frames[] = {
      // t = 0.25, 0.5, 0.75, 1 and held after the end
      {25, -12.5f, 1.0625f, 90 * 0.4375f, 1, 0.75f, 1, true},
      {50, -25, 1.25f, 90 * 0.75f, 1, 0.5f, 1, false},
      {75, -37.5f, 1.5625f, 90 * 0.9375f, 1, 0.25f, 1, false},
      {100, -50, 2, 90, 1, 0, 0, false},
      {100, -50, 2, 90, 1, 0, 0, false},
  };
  fe.Frames(1);  // enters the state at 0; the first step of 0.25 s follows
  for (const Expect& e : frames) {
    fe.Frames(1);
    const engine::Vector3 pos = root.transform().localPosition();
    EXPECT_FLOAT_EQ(pos.x, e.x);
    EXPECT_FLOAT_EQ(pos.y, e.y);
    EXPECT_FLOAT_EQ(root.transform().localScale().x, e.scaleX);
    EXPECT_NEAR(eye.transform().localRotation(), e.rotation, 1e-4);
    EXPECT_FLOAT_EQ(sprite.color.b, e.blue);
    EXPECT_FLOAT_EQ(sprite.color.r, e.red);
    EXPECT_FLOAT_EQ(image.color.a, e.alpha);
    EXPECT_EQ(shield.activeSelf(), e.shield);
  }
}

TEST(Animator, EventsReachLiveReceiversAndMistakesAreLoggedOnce) {
  engine::LogCapture log;
  enginetest::FakeEngine fe;
  auto clip = std::make_shared<engine::AnimationClip>("Loop", true);
  // The last event is at 0.4 s, so the length is set by hand to make the loop come round every 0.5
  // s.
  clip->length = 0.5f;
  clip->AddEvent(0.25f, "Tick").AddEvent(0.4f, "Nobody").AddAlpha("Lid", {{0, 1}});
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Loop", clip).AddTrigger("Go").AddState("Other", nullptr);
  // "Goo" is deliberately not a parameter: the transition must be reported and never taken.
  c->AddTransition("Loop", "Other", {{"Goo"}});
  auto& o = fe.engine.CreateObject("Eye");
  auto& animator = o.AddComponent<Animator>();
  animator.controller = c;
  // This listener only lends its lifetime to the callback below. Listen isn't called on it, so its
  // pointers stay null.
  auto& helper = fe.engine.CreateObject("Helper").AddComponent<Listener>();
  int ticks = 0;
  animator.AddEventReceiver("Tick", helper, [&ticks] { ++ticks; });
  fe.step = 0.125;
  fe.Frames(9);  // 1.0 s of a 0.5 s loop: two passes
  EXPECT_EQ(ticks, 2);
  engine::Destroy(helper.gameObject());
  // Five more frames carry the clip from 1.0 s to 1.625 s, past another Tick at 1.25 s, so a
  // receiver still registered would make the count 3. "Nobody" has by then come up three times, at
  // 0.4, 0.9 and 1.4 s, but may be logged once.
  fe.Frames(5);
  EXPECT_EQ(ticks, 2) << "a destroyed receiver is not called";
  EXPECT_EQ(log.Count("animation event 'Nobody' on 'Eye' has no receiver"), 1);
  animator.SetTrigger("eyeMovin");
  animator.SetTrigger("eyeMovin");
  // "Go" exists, but as a trigger. Setting it as a bool counts as an unknown parameter, because
  // the kind is checked along with the name.
  animator.SetBool("Go", true);
  animator.Play("Nowhere");
  EXPECT_EQ(log.Count("no trigger parameter 'eyeMovin'"), 1);
  EXPECT_EQ(log.Count("no bool parameter 'Go'"), 1);
  EXPECT_EQ(log.Count("no state 'Nowhere'"), 1);
  EXPECT_EQ(log.Count("a transition to 'Other' uses the unknown parameter 'Goo'"), 1);
  EXPECT_EQ(log.Count("clip 'Loop' animates 'Lid', which is not there"), 1);
}

TEST(Animator, AParameterSetByAnEarlierBehaviourCountsInTheSameFrameAndPlayJumps) {
  enginetest::FakeEngine fe;
  fe.step = 0.125;
  auto move = std::make_shared<engine::AnimationClip>("squidMove", true);
  move->AddScale("", {{0, {1, 1}}, {0.25f, {1.2f, 0.8f}}, {0.5f, {1, 1}}});
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("squidMove").AddTrigger("squidStop");
  c->AddState("squidStill", nullptr).AddState("squidMove", move);
  c->AddAnyStateTransition("squidMove", {{"squidMove"}});
  c->AddAnyStateTransition("squidStill", {{"squidStop"}});
  auto& body = fe.engine.CreateObject("Body");
  auto& animator = body.AddComponent<Animator>();
  animator.controller = c;
  // Stands for game code that sets a trigger from Update. It is added after the Animator, yet its
  // trigger has to count in the same frame, so the animator must be evaluated once the Updates are
  // done.
  struct Toucher : engine::Behaviour {
    Animator* a = nullptr;
    const char* trigger = nullptr;
    void Update() override {
      // The trigger is cleared as it is read, so one assignment from the test fires it in one
      // frame only.
      if (trigger) a->SetTrigger(std::exchange(trigger, nullptr));
    }
  };
  auto& toucher = body.AddComponent<Toucher>();
  toucher.a = &animator;
  fe.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "squidStill");
  toucher.trigger = "squidMove";
  fe.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "squidMove");
  fe.Frames(2);
  // The clip is now at 0.25 s, exactly on its middle key.
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 1.2f);
  toucher.trigger = "squidMove";  // any-state transitions never re-enter their own state
  fe.Frames(1);
  // At 0.375 s the scale is half way back from 1.2 to 1, which is 1.1. Had the trigger restarted
  // the clip, it would be at time 0 and read 1.
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 1.1f);
  // The second argument is a fraction of the clip: half of 0.5 s is 0.25 s, and one step makes
  // 0.375 s. Without the jump the clip would have reached 0.5 s and a scale of 1.
  animator.Play("squidMove", 0.5f);
  fe.Frames(1);
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 1.1f) << "half way in, plus one step";
  toucher.trigger = "squidStop";
  fe.Frames(1);
  EXPECT_EQ(animator.currentStateName(), "squidStill");
}

TEST(Animator, AClipPlayedThroughHoldsItsLastPoseUntilEnteredAgain) {
  enginetest::FakeEngine fe;
  fe.step = 0.125;
  auto grow = std::make_shared<engine::AnimationClip>("Grow");
  // The clip has ended at 0.25 s, that is in the third frame. The second track's target doesn't
  // exist yet, which must not keep the first from working.
  grow->AddScale("", {{0, {1, 1}}, {0.25f, {2, 2}}})
      .AddScale("Late", {{0, {1, 1}}, {0.25f, {3, 3}}});
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Grow", grow);
  auto& body = fe.engine.CreateObject("Body");
  auto& animator = body.AddComponent<Animator>();
  animator.controller = c;
  fe.Frames(3);
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 2);
  // A child that turns up after the end still gets the last pose.
  auto& late = fe.engine.CreateObject("Late", &body.transform());
  fe.Frames(1);
  EXPECT_FLOAT_EQ(late.transform().localScale().x, 3);
  // Played through, the animator leaves what others write alone...
  body.transform().SetLocalScale({5, 5, 1});
  fe.Frames(2);
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 5);
  // ...until the state starts over, by Play or by coming back from inactive.
  animator.Play("Grow");
  fe.Frames(1);
  // Play has already entered the state, so this frame adds a step: 0.125 of 0.25 s is half way
  // from 1 to 2. It also overwrites the 5 that was left alone before.
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 1.5f);
  fe.Frames(2);
  body.transform().SetLocalScale({5, 5, 1});
  body.SetActive(false);
  // Coming back from inactive starts the state again just as Play does, so the same 1.5 is
  // expected after one frame.
  body.SetActive(true);
  fe.Frames(1);
  EXPECT_FLOAT_EQ(body.transform().localScale().x, 1.5f);
}

}  // namespace

namespace {

TEST(AnimationTrack, SamplingFromWhereTheLastSampleWasGivesWhatAFreshSearchGives) {
  engine::AnimationTrack track;
  // Two keys at one time (a jump), a held stretch and a step.
  for (auto [time, value, ease] : {std::tuple{0.0f, 0.0f, engine::Ease::Linear},
                                   {0.25f, 1.0f, engine::Ease::OutQuad},
                                   {0.25f, 5.0f, engine::Ease::Linear},
                                   {0.5f, 5.0f, engine::Ease::Step},
                                   {0.75f, -2.0f, engine::Ease::InOutQuad},
                                   {1.0f, 3.0f, engine::Ease::Linear}}) {
    track.keys.push_back({time, {value, 0, 0, 0}, ease});
  }
  std::vector<float> times;
  // From -0.1 to 1.1 in steps of 0.025, so times before the first key and after the last are
  // covered, and the keys themselves are hit or closely approached.
  for (int i = -4; i <= 44; ++i) times.push_back(static_cast<float>(i) / 40);     // forward
  for (int i = 44; i >= -4; i -= 3) times.push_back(static_cast<float>(i) / 40);  // back
  for (float t : {0.9f, 0.1f, 0.25f, 0.6f, 0.25f, 1.0f, 0.0f, 0.74f, 0.76f})
    times.push_back(t);  // jumps, as a looping clip wraps or Play moves
  // The position found by one sample is handed to the next and never reset. It is only a starting
  // point for the search: whichever way the time moves, the result must equal that of a search
  // from scratch.
  std::size_t key = 0;
  for (float t : times) {
    EXPECT_EQ(track.Sample(t, key), track.Sample(t)) << "t = " << t;
  }
}

// Each case holds one value between its keys at 0 and 0.5 s and then changes. A held value should
// cost no writes, yet the animator must notice when someone else has changed it.
TEST(Animator, AHeldValueIsNotWrittenAgainButStillWinsOverOtherWriters) {
  struct Case {
    const char* what;
    std::function<void(engine::AnimationClip&)> add;
    std::function<void(engine::Transform&)> disturb;
    std::function<bool(const engine::Transform&)> atHeldValue;
  } cases[] = {
      {"position",
       [](engine::AnimationClip& c) {
         c.AddPosition("", {{0, {3, 4}}, {0.5f, {3, 4}}, {1, {9, 4}}});
       },
       [](engine::Transform& t) {
         t.SetLocalPosition({7, 7, 0});
       },
       [](const engine::Transform& t) {
         return t.localPosition().x == 3 && t.localPosition().y == 4;
       }},
      {"scale",
       [](engine::AnimationClip& c) {
         c.AddScale("", {{0, {2, 2}}, {0.5f, {2, 2}}, {1, {1, 1}}});
       },
       [](engine::Transform& t) {
         t.SetLocalScale({5, 5, 1});
       },
       [](const engine::Transform& t) { return t.localScale().x == 2; }},
      {"rotation",
       [](engine::AnimationClip& c) {
         c.AddRotation("", {{0, 30}, {0.5f, 30}, {1, 90}});
       },
       [](engine::Transform& t) { t.SetLocalRotation(45); },
       [](const engine::Transform& t) { return t.localRotation() == 30; }},
  };
  for (const Case& c : cases) {
    enginetest::FakeEngine fe;
    fe.step = 0.0625;
    auto clip = std::make_shared<engine::AnimationClip>("Hold");
    c.add(*clip);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Hold", clip);
    auto& body = fe.engine.CreateObject("Body");
    body.AddComponent<Animator>().controller = controller;
    fe.Frames(2);
    ASSERT_TRUE(c.atHeldValue(body.transform())) << c.what;
    // The version is compared instead of the value, because writing the same value again would
    // leave the value equal and go unnoticed.
    const unsigned long long version = body.transform().version();
    fe.Frames(2);
    EXPECT_EQ(body.transform().version(), version) << c.what << ": held, so not moved";
    c.disturb(body.transform());
    // One frame is enough for the animator to put the held value back, still inside the hold at
    // 0.25 s.
    fe.Frames(1);
    EXPECT_TRUE(c.atHeldValue(body.transform())) << c.what << ": the track still rules";
    // Six steps of 0.0625 s lead from 0.25 to 0.625 s, a quarter of the way into the change. The
    // position's x, for instance, is then 3 + 6 / 4 = 4.5.
    fe.Frames(6);
    EXPECT_FALSE(c.atHeldValue(body.transform())) << c.what << ": and moves on after the hold";
  }
}

}  // namespace
