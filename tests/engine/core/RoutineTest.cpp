/*
 * Runs coroutines on a Host behaviour and checks in which frame they resume. The bodies mark their
 * steps in the host's log with the frame number, and the tests step a fake engine by hand and
 * compare the log. The fixture leaves frame 0 behind it, so a routine started by a test sees frame
 * 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

using namespace engine;
using enginetest::FakeEngine;

namespace {

struct Host : Behaviour {
  std::vector<std::string> log;
  void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

struct RoutineTest : ::testing::Test {
  FakeEngine f;
  Host* host = nullptr;
  void SetUp() override {
    f.engine.scenes().Register("A", [](Scene&) {});
    f.engine.scenes().LoadImmediately("A");
    host = &f.engine.CreateObject("host").AddComponent<Host>();
    f.step = 0.1;
    f.Frames(1);  // frame 0 done; the next frame is 1
  }
};

Routine Frames(Host& h) {
  h.Mark("start");
  co_await WaitForNextFrame();
  h.Mark("next");
  co_await WaitForEndOfFrame();
  h.Mark("eof");
  co_await WaitForEndOfFrame();
  h.Mark("eof2");
}

TEST_F(RoutineTest, RunsAtOnceThenResumesOnLaterFramesAndEndsOfFrame) {
  host->StartCoroutine(Frames(*host));
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@1"}));
  f.Frames(3);
  // The frames run are 1, 2 and 3. Frame 1 was already current at the start, so the next is 2; the
  // end of frame awaited there still comes in frame 2, but one awaited from within an end of frame
  // comes in the following one.
  EXPECT_EQ(host->log, (std::vector<std::string>{"start@1", "next@2", "eof@2", "eof2@3"}));
  EXPECT_EQ(f.full().routineCount(), 0u);
}

Routine Timed(Host& h, std::shared_ptr<bool> flag) {
  co_await WaitForSeconds(0.25f);
  h.Mark("scaled");
  co_await WaitForSecondsRealtime(0.25f);
  h.Mark("unscaled");
  auto flagSet = [flag] { return *flag; };  // named: see the note on temporaries in Routine.h
  co_await WaitUntil(flagSet);
  h.Mark("pred");
}

TEST_F(RoutineTest, ScaledWaitsStopWithTimeScaleZeroButRealtimeWaitsGoOn) {
  auto flag = std::make_shared<bool>(false);
  host->StartCoroutine(Timed(*host, flag));
  Time::SetTimeScale(0);
  // Half a second of unscaled time, twice the wait, so an unscaled clock would have resumed it.
  f.Frames(5);
  EXPECT_TRUE(host->log.empty());
  Time::SetTimeScale(1);
  f.Frames(3);  // 0.1 s a frame: 0.3 s passed
  ASSERT_EQ(host->log.size(), 1u);
  EXPECT_EQ(host->log[0], "scaled@8");
  Time::SetTimeScale(0);
  f.Frames(3);
  ASSERT_EQ(host->log.size(), 2u);
  EXPECT_EQ(host->log[1], "unscaled@11");
  f.Frames(2);
  EXPECT_EQ(host->log.size(), 2u);
  *flag = true;
  f.Frames(1);
  EXPECT_EQ(host->log.back(), "pred@14");
}

struct Op : AsyncOperation {
  bool done = false;
  bool isDone() const override { return done; }
};

Routine Child(Host& h) {
  h.Mark("child-start");
  co_await WaitForNextFrame();
  h.Mark("child-end");
}

Routine Parent(Host& h, std::shared_ptr<Op> op) {
  co_await Child(h);
  h.Mark("parent-after-child");
  co_await WaitForAsync(op);
  h.Mark("parent-after-op");
}

TEST_F(RoutineTest, NestedRoutinesAndAsyncRequests) {
  auto op = std::make_shared<Op>();
  host->StartCoroutine(Parent(*host, op));
  f.Frames(3);
  op->done = true;
  f.Frames(1);
  // Awaiting a child runs it at once and resumes the parent in the frame the child ends. The
  // operation is done only after frame 3, so the parent goes on in frame 4.
  EXPECT_EQ(host->log, (std::vector<std::string>{"child-start@1", "child-end@2",
                                                 "parent-after-child@2", "parent-after-op@4"}));
}

Routine Forever(Host& h, std::shared_ptr<int> alive) {
  // The loop has no end, so only destroying the coroutine's frame runs this destructor and takes
  // the count back to 0.
  struct Guard {
    std::shared_ptr<int> a;
    ~Guard() { --*a; }
  } g{alive};
  ++*alive;
  for (;;) {
    co_await WaitForNextFrame();
    h.Mark("tick");
  }
}

TEST_F(RoutineTest, RoutinesDieWithTheirObject) {
  auto alive = std::make_shared<int>(0);
  host->StartCoroutine(Forever(*host, alive));
  f.Frames(2);
  EXPECT_EQ(*alive, 1);
  Destroy(host->gameObject());
  f.Frames(1);
  EXPECT_EQ(*alive, 0) << "the routine's frame, and its locals, are gone";
  EXPECT_EQ(f.full().routineCount(), 0u);
}

}  // namespace
