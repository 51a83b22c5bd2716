/*
 * Checks the HTTP client from two sides. Against a real server, one long scenario signs in, saves,
 * scores and deletes through the client, and the expected values show that results and error
 * statuses survive the trip through JSON; it runs once per backend. Against an impostor server,
 * broken, ill-typed and late answers all have to come back as Unreachable. The steps of the
 * scenario build on one another, so their order matters.
 */
#include "server/ServiceHttpClient.h"

#include <gtest/gtest.h>

#include "ServerFixture.h"

namespace servertest {
namespace {

using service::Board;
using service::ServiceStatus;

using ServiceHttpClientTest = BackendTest;

// Every call through the client agrees with the same call made in-process.
TEST_P(ServiceHttpClientTest, EveryCallRoundTripsAsTheServiceAnswersIt) {
  auto& s = Server();
  service::ServiceHttpClient client("http://127.0.0.1:" + std::to_string(s.Port()));
  auto& direct = s.Service();

  auto made = client.SignIn({{}, "Inky"});
  ASSERT_TRUE(made.ok()) << made.detail;
  const auto token = made.value.token;
  EXPECT_EQ(made.value.player.displayName, "Inky");
  // Signing in with a known token finds the same player and hands out no new token.
  auto again = client.SignIn({token, {}});
  EXPECT_EQ(again.value.player.id, made.value.player.id);
  EXPECT_TRUE(again.value.token.empty());
  EXPECT_EQ(client.SetDisplayName(token, "Pinky").value.displayName, "Pinky");
  EXPECT_EQ(client.SetDisplayName(token, "").status, ServiceStatus::InvalidInput);

  // The explicit length keeps the zero byte and what follows: 4 + 1 + 4 + 1 = 10 bytes, where a
  // plain literal would stop after "save". The byte 0xff is never valid in UTF-8, so this data
  // cannot travel as a bare JSON string.
  const std::string bytes("save\0text\xff", 10);
  auto opened = client.OpenSavedGame(token, "MySave", service::ConflictStrategy::LongestPlayedTime);
  ASSERT_TRUE(opened.ok());
  auto committed = client.CommitSavedGame(token, {"MySave", 0, bytes, {"cloud", 42}});
  ASSERT_TRUE(committed.ok()) << committed.detail;
  EXPECT_EQ(committed.value.version, 1);
  EXPECT_EQ(committed.value.playedTimeMs, 42);
  // The first commit moved the save from version 0 to 1, so a second one still based on 0 is stale
  // and must be refused.
  EXPECT_EQ(client.CommitSavedGame(token, {"MySave", 0, bytes, {}}).status,
            ServiceStatus::Conflict);
  auto read = client.ReadSavedGame(token, "MySave");
  EXPECT_EQ(read.value.bytes, bytes);
  EXPECT_EQ(read.value.meta.description, "cloud");
  // The server picks this time, so the test cannot know it beforehand and compares it with the
  // in-process answer instead.
  EXPECT_EQ(read.value.meta.modifiedUnixMs,
            direct.ReadSavedGame(token, "MySave").value.meta.modifiedUnixMs);
  EXPECT_EQ(client.ListSavedGames(token).value.size(), 1u);

  // The fraction is dropped, not rounded: 3.7 is kept as 3.
  auto submitted = client.SubmitScore(token, Board::SquidsSaved, 3.7);
  EXPECT_EQ(submitted.value.best, 3);
  EXPECT_TRUE(submitted.value.improved);
  EXPECT_EQ(client.SubmitScore(token, Board::SquidsSaved, -1).status, ServiceStatus::InvalidInput);
  auto top = client.TopScores(token, Board::SquidsSaved, 5);
  ASSERT_EQ(top.value.size(), 1u);
  EXPECT_EQ(top.value[0].displayName, "Pinky");
  auto around = client.ScoresAround(token, Board::SquidsSaved, 2);
  ASSERT_TRUE(around.value.own.has_value());
  EXPECT_EQ(around.value.own->rank, 1);
  // This player has no score on the other board, so own must come back empty, not as a zero entry.
  EXPECT_FALSE(client.ScoresAround(token, Board::HighScore, 2).value.own.has_value());

  EXPECT_TRUE(client.DeleteSavedGame(token, "MySave").ok());
  EXPECT_EQ(client.DeleteSavedGame(token, "MySave").status, ServiceStatus::NotFound);
  EXPECT_EQ(client.ListSavedGames(std::string(64, '0')).status, ServiceStatus::NotAuthenticated);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceHttpClientTest, ::testing::Values("sqlite", "postgres"),
                         BackendName);

// A server that is down, slow, or not the service at all.
TEST(ServiceHttpClientFaultTest, NoSoundAnswerIsUnreachable) {
  httplib::Server impostor;
  impostor.Post("/v1/saves/list", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>gateway error</html>", "text/html");
  });
  impostor.Post("/v1/saves/read", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"Success","save":{"name":7}})", "application/json");
  });
  impostor.Post("/v1/scores/top", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    res.set_content("{}", "application/json");
  });
  // Binding first makes the port known before the thread starts; the loop after it waits until the
  // server runs, so the failures below come from the answers and not from a server still starting.
  int port = impostor.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { impostor.listen_after_bind(); });
  while (!impostor.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  service::ServiceHttpClient::Options quick;
  quick.connectTimeoutMs = 300;
  quick.readTimeoutMs = 200;
  service::ServiceHttpClient client("http://127.0.0.1:" + std::to_string(port), quick);
  const std::string token(64, 'a');
  EXPECT_EQ(client.ListSavedGames(token).status, ServiceStatus::Unreachable);
  EXPECT_EQ(client.ReadSavedGame(token, "MySave").status, ServiceStatus::Unreachable);
  EXPECT_EQ(client.TopScores(token, Board::HighScore, 3).status, ServiceStatus::Unreachable);
  // Makes listen_after_bind return, so the join can finish; it also frees the port for the next
  // check.
  impostor.stop();
  serving.join();
  // Nobody listens on the port any more.
  EXPECT_EQ(client.SignIn({}).status, ServiceStatus::Unreachable);
  // A malformed address must not throw from the constructor; it shows up as the same status on the
  // first call.
  EXPECT_EQ(service::ServiceHttpClient("not a url").SignIn({}).status, ServiceStatus::Unreachable);
}

}  // namespace
}  // namespace servertest
