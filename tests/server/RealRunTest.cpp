// End to end with the game itself: a game played headless by the bot is recorded, sent, and
// replayed by the server's own verifier workers; only then does its score reach the board.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "server/RunVerifier.h"

// POSIX leaves the declaration of environ to the program; RunProgram hands it to the child so that
// it runs with the test's own environment.
extern char** environ;

namespace servertest {
namespace {

using service::Board;
using service::ServiceStatus;

// Waits for the child and returns its exit code, or -1 when it could not be spawned or was ended
// by a signal. argv is taken by value because the spawn call wants mutable char pointers; they
// point into these strings, which outlive the call. posix_spawn does not search PATH, so the first
// element has to be a path.
int RunProgram(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Finds the first line that starts with the key and one space, and returns the rest: key "score"
// turns "score 1200" into "1200" but passes over "scores 7". The result is empty when no line
// matches, and std::stoll would throw on that.
std::string Header(const std::string& recording, const std::string& key) {
  std::istringstream lines(recording);
  std::string line;
  while (std::getline(lines, line))
    if (line.starts_with(key + " ")) return line.substr(key.size() + 1);
  return {};
}

TEST(RealRunTest, ABotsGameIsAcceptedOnlyAfterItsReplayAndARaisedScoreIsRefused) {
  TempDir dir;
  const std::string file = dir.path + "/game.run";
  ASSERT_EQ(RunProgram({SQUID_BINARY, "--headless", "--autoplay", "--frames", "6000", "--offline",
                        "--profile", dir.path + "/profile", "--save-run", file}),
            0);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string recording = text.str();
  ASSERT_FALSE(recording.empty()) << "the bot finished no game";
  const std::int64_t score = std::stoll(Header(recording, "score"));
  const std::string version = Header(recording, "version");

  // The verify callback captures this shared pointer by value, so the pool lives as long as any
  // copy of the callback does.
  auto pool = std::make_shared<service::VerifierProcesses>(
      service::VerifierProcesses::Options{{SQUID_SERVER_BINARY, "--verify-worker"}, 2, 120000, {}});
  service::ServiceOptions o;
  o.log = [](std::string_view) {};
  o.verify = [pool](const service::VerifyRequest& r) { return pool->Verify(r); };
  o.verifyThreads = 2;
  o.expectedVersion = version;
  auto s = service::GameService::Open("sqlite:" + dir.path + "/service.db", o);
  ASSERT_NE(s, nullptr);
  const std::string honest = s->SignIn({{}, "Honest"}).value.token;
  const std::string greedy = s->SignIn({{}, "Greedy"}).value.token;
  auto genuine = s->SubmitRun(honest, {Board::HighScore, score, {}, version, recording});
  // Both players send the same recording; only the claimed score differs, here by 500, so the
  // replay alone can tell the two runs apart.
  auto raised = s->SubmitRun(greedy, {Board::HighScore, score + 500, {}, version, recording});
  ASSERT_TRUE(genuine.ok() && raised.ok()) << genuine.detail << raised.detail;
  // The board first, then the ticket: a score on the board has its check behind it.
  const bool onBoard = !s->TopScores(honest, Board::HighScore, 5).value.empty();
  // The check may still be running here, so an empty board proves nothing and is passed over.
  // Reading the ticket first could see it pending, then find the score on the board a moment
  // later, and fail wrongly.
  if (onBoard) {
    EXPECT_FALSE(s->RunStatus(honest, genuine.value.id).value.pending);
  }
  s->DrainRuns();
  auto accepted = s->RunStatus(honest, genuine.value.id).value;
  EXPECT_EQ(accepted.verdict, ServiceStatus::Success) << accepted.detail;
  auto refused = s->RunStatus(greedy, raised.value.id).value;
  EXPECT_EQ(refused.verdict, ServiceStatus::NotVerified) << refused.detail;
  auto top = s->TopScores(honest, Board::HighScore, 5).value;
  // One entry means that the refused run left nothing behind, not even the score its recording
  // really reached.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].displayName, "Honest");
  EXPECT_EQ(top[0].score, score);
}

}  // namespace
}  // namespace servertest
