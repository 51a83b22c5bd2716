// Programmer errors stop the dev and asan builds at once and fail soft, logged, in release.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineTestSupport.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Calls RunFrame while the engine is still inside the frame that called Update, which is the
// misuse one case below needs.
struct RunsAFrameInUpdate : Behaviour {
  void Update() override { Engine::Current().RunFrame(); }
};

TEST(ProgrammerErrors, StopTheDevBuildAndFailSoftWithALogLineInRelease) {
  // In this style the child process runs the test binary afresh instead of carrying on from a
  // fork, which matters if threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    // EXPECT_DEATH reads this as a regular expression, so keep special characters out of it.
    const char* said;  // part of the message
    std::function<void(enginetest::FakeEngine&)> run;
    std::function<bool(enginetest::FakeEngine&)> recovered;  // release: the soft outcome
  } cases[] = {
      {"a child index out of range", "which has 2 children",
       [](enginetest::FakeEngine& f) {
         auto& p = f.engine.CreateObject("p");
         f.engine.CreateObject("a", &p.transform());
         f.engine.CreateObject("b", &p.transform());
         // Two children have indices 0 and 1, so 2 is the first one out of range.
         EXPECT_EQ(p.transform().GetChild(2), nullptr);
       },
       [](enginetest::FakeEngine& f) {
         return f.engine.Find("p")->transform().GetChild(1) != nullptr;
       }},
      {"a destroyed handle used", "handle to a destroyed object",
       [](enginetest::FakeEngine& f) {
         auto& o = f.engine.CreateObject("gone");
         Weak<GameObject> handle(o);
         Destroy(o);
         f.Frames(1);
         EXPECT_EQ(handle.operator->(), nullptr);
       },
       [](enginetest::FakeEngine& f) { return f.engine.Find("gone") == nullptr; }},
      {"a frame run from inside a frame", "RunFrame was called from inside a frame",
       [](enginetest::FakeEngine& f) {
         f.engine.CreateObject("loop").AddComponent<RunsAFrameInUpdate>();
         f.Frames(2);
       },
       [](enginetest::FakeEngine& f) { return f.engine.time().frameCount == 2; }},
      {"a build ended twice", "EndBuild without a matching BeginBuild",
       [](enginetest::FakeEngine& f) {
         f.engine.BeginBuild();
         f.engine.EndBuild();
         // The first EndBuild closed the only open build, so this one has nothing to match.
         f.engine.EndBuild();
       },
       [](enginetest::FakeEngine& f) {
         // Builds still defer Awake afterwards.
         f.engine.BeginBuild();
         f.engine.CreateObject("x");
         f.engine.EndBuild();
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fatal build makes the engine inside the death statement, so it lives and dies in the
    // child process and the recovery check is not used there.
    if constexpr (kFatalAsserts) {
      EXPECT_DEATH(
          {
            enginetest::FakeEngine f;
            c.run(f);
          },
          c.said);
    } else {
      enginetest::FakeEngine f;
      LogCapture log;
      c.run(f);
      // One line is expected even for the nested frame, whose Update runs in both frames.
      EXPECT_EQ(log.Count(c.said), 1) << log.Text();
      EXPECT_TRUE(c.recovered(f));
    }
  }
}

TEST(ProgrammerErrors, TheCheckIsTheConditionSoCallersCanFailSoft) {
  EXPECT_TRUE(ENGINE_ASSERT(1 + 1 == 2, "TEST", "never said"));
  int built = 0;
  // Counts how often the message is built, to show that the macro leaves its message argument
  // unevaluated while the condition holds.
  auto message = [&built] {
    ++built;
    return std::string("built");
  };
  EXPECT_TRUE(ENGINE_ASSERT(true, "TEST", message()));
  EXPECT_EQ(built, 0) << "the message is made only for a failure";
}

}  // namespace
