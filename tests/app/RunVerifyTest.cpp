/*
 * Plays one real game with the built program, then replays its recording in this process to check
 * the verdicts, the exit codes and the ghost. The suite setup stores the recording's text once,
 * and each test that needs the game parses its own copy, so edits in one test can't reach another.
 * The verdict tests turn a recording back into text before verifying it, so parsing is part of
 * what they check. The last test needs no stored game: it starts the program on a profile with a
 * damaged ghost file.
 */
#include "app/RunVerify.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramTestSupport.h"
#include "app/GameEngine.h"
#include "app/RunPlayback.h"
#include "app/RunRecording.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "run/Ghost.h"
#include "world/DailyWorld.h"

namespace {

using app::RunRecording;
using app::VerifyVerdict;

// One genuine game, made once: the careful bot plays headless until its first game over.
class RunVerify : public programtest::ProgramTest {
 protected:
  // Googletest calls this once before the first test of the suite, so the slow game is played a
  // single time.
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; afterwards it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "squid-verify-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern, file = dir / "run.txt";
    const std::string command =
        std::string(SQUID_BINARY) +
        " --headless --offline --autoplay --seed 5 --frames 1500 --profile " +
        (dir / "p").string() + " --save-run " + file.string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The text is read and the folder removed before the status is asserted, so a failed game
    // leaves no folder behind.
    genuine_ = new std::string(programtest::ReadFile(file));
    std::error_code ec;
    fs::remove_all(dir, ec);
    ASSERT_EQ(status, 0);
  }
  static void TearDownTestSuite() {
    delete genuine_;
    genuine_ = nullptr;
  }
  static RunRecording Genuine() {
    RunRecording r;
    std::string error;
    EXPECT_TRUE(RunRecording::Parse(*genuine_, r, error)) << error;
    return r;
  }
  // The version passed is that of the running build, the same build that made the recording, so
  // only an edited recording can differ in version here.
  static app::VerifyOutcome Verify(const RunRecording& r, std::int64_t claim) {
    return app::VerifyRecording(r.ToText(), claim, "", engine::Application::version());
  }
  static std::string* genuine_;
};
std::string* RunVerify::genuine_ = nullptr;

TEST_F(RunVerify, AGenuineGameIsAcceptedAndTheProcessIsLeftAsItWas) {
  const RunRecording r = Genuine();
  ASSERT_GT(r.score, 0);
  // The second pass would show any state that the first replay left in the process.
  for (int pass = 0; pass < 2; ++pass) {  // a worker verifies one recording after another
    const app::VerifyOutcome o = Verify(r, r.score);
    EXPECT_EQ(o.verdict, VerifyVerdict::Accepted) << o.detail;
    EXPECT_EQ(o.reached, r.score);
    EXPECT_TRUE(engine::PlayerPrefs::FilePath().empty());
  }
  // The claim is a lower bound: a game that reaches 100 also supports a claim of 99.
  EXPECT_EQ(Verify(r, r.score - 1).verdict, VerifyVerdict::Accepted);
}

// Each way of cheating, and what the verifier must say.
TEST_F(RunVerify, TamperedGamesAreRefused) {
  const RunRecording base = Genuine();
  // An edit gets both the recording and the claim, since either may be altered.
  struct Case {
    const char* what;
    std::function<void(RunRecording&, std::int64_t&)> edit;
    VerifyVerdict verdict;
  };
  // The edits keep the text well formed, so the refusal comes from the replay or the version and
  // not from the parser. In the first case both numbers rise: a game of 100 points says and claims
  // 140, but its replay still reaches 100.
  const Case cases[] = {
      {"score raised", [](RunRecording& r, std::int64_t& claim) { claim = r.score += 40; },
       VerifyVerdict::NotReached},
      {"claim above the game", [](RunRecording& r, std::int64_t& claim) { claim = r.score + 1; },
       VerifyVerdict::NotReached},
      {"an event moved",
       [](RunRecording& r, std::int64_t&) {
         // The first touch of the squid in play comes 20 frames early.
         const std::int64_t play = r.track.front().frame;
         // The track's first point marks the start of play, so touches at or before that frame are
         // skipped.
         auto touch = std::find_if(r.input.begin(), r.input.end(), [&](const app::ReplayEvent& e) {
           return e.frame > play && e.type == app::ReplayEvent::Type::Down;
         });
         // Guards the dereference below. ASSERT needs a function returning void, which this lambda
         // is.
         ASSERT_NE(touch, r.input.end());
         touch->frame -= 20;
         // The moved touch may now belong before other events: from frame 300 it goes to 280,
         // ahead of one at 281. The sort must be stable because events within one frame keep their
         // order.
         std::stable_sort(r.input.begin(), r.input.end(),
                          [](const auto& a, const auto& b) { return a.frame < b.frame; });
       },
       VerifyVerdict::NotReached},
      {"frames cut",
       [](RunRecording& r, std::int64_t&) {
         // The count is lowered first because both filters read it. If 1000 frames become 800,
         // entries from frame 800 on must go, as the last valid frame is 799.
         r.frames -= 200;
         std::erase_if(r.input, [&](const auto& e) { return e.frame >= r.frames; });
         std::erase_if(r.track, [&](const auto& p) { return p.frame >= r.frames; });
       },
       VerifyVerdict::NotReached},
      {"another world", [](RunRecording& r, std::int64_t&) { r.world ^= 1; },
       VerifyVerdict::NotReached},
      {"another version", [](RunRecording& r, std::int64_t&) { r.version = "0.0.0-other"; },
       VerifyVerdict::WrongVersion},
  };
  for (const Case& c : cases) {
    RunRecording r = base;
    std::int64_t claim = r.score;
    c.edit(r, claim);
    const app::VerifyOutcome o = Verify(r, claim);
    EXPECT_EQ(o.verdict, c.verdict)
        << c.what << ": " << app::VerdictName(o.verdict) << " " << o.detail;
  }
}

TEST_F(RunVerify, VersionsDaysAndMalformedTextAreRefusedWithTheirStatus) {
  const RunRecording r = Genuine();
  // Here the recording is untouched and the verifier is the one with another version.
  EXPECT_EQ(app::VerifyRecording(r.ToText(), r.score, "", "9.9.9").verdict,
            VerifyVerdict::WrongVersion);
  // Not a daily game, so not any day's.
  const app::VerifyOutcome day =
      app::VerifyRecording(r.ToText(), r.score, "2026-12-26", engine::Application::version());
  EXPECT_EQ(day.verdict, VerifyVerdict::NotReached);
  // In turn: no text, a good header with a world line where the version belongs, and no header.
  for (const char* bad : {"", "squid-run 1\nworld x\nend\n", "hello"}) {
    const app::VerifyOutcome o = app::VerifyRecording(bad, 1, "", engine::Application::version());
    EXPECT_EQ(o.verdict, VerifyVerdict::Malformed) << bad;
    // EXPECT_STREQ compares the characters; EXPECT_EQ would compare the two pointers.
    EXPECT_STREQ(app::VerdictName(o.verdict), "Malformed");
  }
}

TEST_F(RunVerify, TheCommandSaysTheVerdictInItsExitCode) {
  // The second file stops at a version line without a value, so it is malformed. The exit codes
  // tell the outcomes apart: 0 for accepted, 3 for a score not reached, 2 for malformed text.
  const auto good = Write("good.txt", *genuine_), high = Write("bad.txt", "squid-run 1\nversion\n");
  const programtest::ProgramRun accepted = Squid("verify " + good.string());
  EXPECT_EQ(accepted.code, 0) << accepted.out << accepted.err;
  EXPECT_EQ(accepted.out.rfind("Accepted", 0), 0u) << accepted.out;
  EXPECT_EQ(Squid("verify " + good.string() + " --score 999999").code, 3);
  EXPECT_EQ(Squid("verify " + high.string()).code, 2);
}

// A replayed game racing its own ghost: the ghost is where the squid is on every frame of play,
// and the game with a ghost is the game without one.
TEST_F(RunVerify, TheGhostOfAGameClimbsItsTrackAndTouchesNothing) {
  const RunRecording r = Genuine();
  app::PlaybackHooks hooks;
  // Offers the ghost for the recorded world alone; an empty result means there is none to race.
  hooks.ghostFor = [&](std::uint64_t world) -> std::optional<GhostTrack> {
    if (world != r.world) return std::nullopt;
    return app::TrackOf(r);
  };
  int compared = 0, apart = 0;
  bool bodiless = true;
  hooks.afterFrame = [&](engine::Engine& engine) {
    engine::GameObject* object = engine.Find("Ghost");
    const Ghost* ghost = object ? object->GetComponent<Ghost>() : nullptr;
    engine::GameObject* squid = engine.Find("PlayerBall");
    // Frames without a racing ghost, such as those before play, are not counted.
    if (!ghost || !squid || !ghost->racing()) return;
    // A body or collider could push the squid and change the game. The &= keeps the result false
    // once any frame has failed.
    bodiless &= !object->GetComponent<engine::Rigidbody2D>() &&
                !object->GetComponentInChildren<engine::Collider2D>(true);
    const engine::Vector3 g = object->transform().position(), s = squid->transform().position();
    ++compared;
    // The comparison is exact, with no tolerance, and leaves out z because a track point holds x
    // and y only.
    if (g.x != s.x || g.y != s.y) ++apart;
  };
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "squid-ghost-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::int64_t frames = 0;
  const std::optional<RunRecording> raced = app::PlayRecording(r, pattern, hooks, frames);
  fs::remove_all(pattern);
  ASSERT_TRUE(raced);
  // Without this lower bound, a ghost that never raced would pass the next check with zero frames
  // apart.
  EXPECT_GT(compared, 200);
  EXPECT_EQ(apart, 0) << "of " << compared << " frames";
  EXPECT_TRUE(bodiless);
  // The run itself is untouched: the same end, frame and track as without the ghost.
  EXPECT_EQ(raced->score, r.score);
  EXPECT_EQ(raced->frames, r.frames);
  ASSERT_EQ(raced->track.size(), r.track.size());
  for (std::size_t i = 0; i < r.track.size(); ++i) {
    EXPECT_EQ(raced->track[i].frame, r.track[i].frame);
    EXPECT_EQ(raced->track[i].position.y, r.track[i].position.y);
  }
}

TEST_F(RunVerify, AnUnreadableGhostIsSetAsideAndTheGamePlays) {
  const std::string profile = (dir_ / "p").string();
  const std::string ghosts = profile + "/ghosts/";
  std::filesystem::create_directories(ghosts);
  // The ghost file is named after the day's seed, so the seed is computed with the game's own
  // function to hit the file it will look for.
  const std::string seed = std::to_string(*DailySeedOf("2026-12-26"));
  Write("p/ghosts/" + seed + ".run", "squid-run 1\nthis is no recording\n");
  const programtest::ProgramRun run =
      Squid("--headless --offline --autoplay --daily 2026-12-26 --frames 900 --profile " + profile);
  EXPECT_EQ(run.code, 0) << run.err;
  // The bad file is renamed, not deleted: its content is kept, and the name the game reads is free
  // again.
  EXPECT_TRUE(std::filesystem::exists(ghosts + seed + ".corrupt"));
  EXPECT_FALSE(std::filesystem::exists(ghosts + seed + ".run"));
  // Counts lines that begin with the tag; each comparison adds 0 or 1. Exactly one line means that
  // the problem is reported, and not repeated.
  std::size_t said = 0;
  for (const std::string& line : programtest::Lines(run.err)) said += line.find("GHOSTS") == 0;
  EXPECT_EQ(said, 1u) << run.err;
}

}  // namespace
