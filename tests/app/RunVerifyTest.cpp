#include "app/RunVerify.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ProgramTestSupport.h"
#include "app/RunRecording.h"
#include "engine/app/Application.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

using app::RunRecording;
using app::VerifyVerdict;

// One genuine game, made once: the careful bot plays headless until its first game over.
class RunVerify : public programtest::ProgramTest {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "squid-verify-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern, file = dir / "run.txt";
    const std::string command =
        std::string(SQUID_BINARY) +
        " --headless --offline --autoplay --seed 5 --frames 1500 --profile " +
        (dir / "p").string() + " --save-run " + file.string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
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
  static app::VerifyOutcome Verify(const RunRecording& r, std::int64_t claim) {
    return app::VerifyRecording(r.ToText(), claim, "", engine::Application::version());
  }
  static std::string* genuine_;
};
std::string* RunVerify::genuine_ = nullptr;

TEST_F(RunVerify, AGenuineGameIsAcceptedAndTheProcessIsLeftAsItWas) {
  const RunRecording r = Genuine();
  ASSERT_GT(r.score, 0);
  for (int pass = 0; pass < 2; ++pass) {  // a worker verifies one recording after another
    const app::VerifyOutcome o = Verify(r, r.score);
    EXPECT_EQ(o.verdict, VerifyVerdict::Accepted) << o.detail;
    EXPECT_EQ(o.reached, r.score);
    EXPECT_TRUE(engine::PlayerPrefs::FilePath().empty());
  }
  EXPECT_EQ(Verify(r, r.score - 1).verdict, VerifyVerdict::Accepted);
}

// Each way of cheating, and what the verifier must say.
TEST_F(RunVerify, TamperedGamesAreRefused) {
  const RunRecording base = Genuine();
  struct Case {
    const char* what;
    std::function<void(RunRecording&, std::int64_t&)> edit;
    VerifyVerdict verdict;
  };
  const Case cases[] = {
      {"score raised", [](RunRecording& r, std::int64_t& claim) { claim = r.score += 40; },
       VerifyVerdict::NotReached},
      {"claim above the game", [](RunRecording& r, std::int64_t& claim) { claim = r.score + 1; },
       VerifyVerdict::NotReached},
      {"an event moved",
       [](RunRecording& r, std::int64_t&) {
         // The first touch of the squid in play comes 20 frames early.
         const std::int64_t play = r.track.front().frame;
         auto touch = std::find_if(r.input.begin(), r.input.end(), [&](const app::ReplayEvent& e) {
           return e.frame > play && e.type == app::ReplayEvent::Type::Down;
         });
         ASSERT_NE(touch, r.input.end());
         touch->frame -= 20;
         std::stable_sort(r.input.begin(), r.input.end(),
                          [](const auto& a, const auto& b) { return a.frame < b.frame; });
       },
       VerifyVerdict::NotReached},
      {"frames cut",
       [](RunRecording& r, std::int64_t&) {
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
  EXPECT_EQ(app::VerifyRecording(r.ToText(), r.score, "", "9.9.9").verdict,
            VerifyVerdict::WrongVersion);
  // Not a daily game, so not any day's.
  const app::VerifyOutcome day =
      app::VerifyRecording(r.ToText(), r.score, "2026-12-26", engine::Application::version());
  EXPECT_EQ(day.verdict, VerifyVerdict::NotReached);
  for (const char* bad : {"", "squid-run 1\nworld x\nend\n", "hello"}) {
    const app::VerifyOutcome o = app::VerifyRecording(bad, 1, "", engine::Application::version());
    EXPECT_EQ(o.verdict, VerifyVerdict::Malformed) << bad;
    EXPECT_STREQ(app::VerdictName(o.verdict), "Malformed");
  }
}

TEST_F(RunVerify, TheCommandSaysTheVerdictInItsExitCode) {
  const auto good = Write("good.txt", *genuine_), high = Write("bad.txt", "squid-run 1\nversion\n");
  const programtest::ProgramRun accepted = Squid("verify " + good.string());
  EXPECT_EQ(accepted.code, 0) << accepted.out << accepted.err;
  EXPECT_EQ(accepted.out.rfind("Accepted", 0), 0u) << accepted.out;
  EXPECT_EQ(Squid("verify " + good.string() + " --score 999999").code, 3);
  EXPECT_EQ(Squid("verify " + high.string()).code, 2);
}

}  // namespace
