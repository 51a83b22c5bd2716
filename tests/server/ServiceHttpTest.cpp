/*
 * Sends sign-in, name, save and score requests to a running server and checks the status codes,
 * the JSON replies and the server's log. The parameterised tests run once for each backend, take a
 * server from the fixture's Server(), get a token from NewPlayer or a first sign-in, and pass that
 * token to the later posts. A save has to be opened before it is committed, and a commit names the
 * version it builds on, so the order of posts within a test matters. Snapshot gathers a player's
 * view before and after so that two states can be compared. The last two tests build a
 * ServedService themselves: one over a database that throws, one that speaks TLS.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServerFixture.h"
#include "server/Database.h"

namespace servertest {
namespace {

// Body for opening the save the tests share. The strategy settles which version survives when a
// refused commit competes with the stored one: the one with the larger playedTimeMs.
const json kOpen = {{"name", "MySave"}, {"strategy", "longestPlayedTime"}};

// Builds a commit body for MySave. The base is the version the writer last saw, 0 for a save that
// was opened but never written, and the data must already be base64. The extra fields are merged
// last, so they can add playedTimeMs or description and would also replace a standard key of the
// same name.
json Commit(std::int64_t base, const std::string& base64, json extra = json::object()) {
  json body = {{"name", "MySave"}, {"baseVersion", base}, {"data", base64}};
  body.update(extra);
  return body;
}

// Everything a player can see of their own data, to prove a refused request changed nothing.
json Snapshot(ServedService& s, const std::string& token) {
  json out;
  out["read"] = s.Post("/v1/saves/read", {{"name", "MySave"}}, token).body;
  out["list"] = s.Post("/v1/saves/list", json::object(), token).body;
  // Boards are shared between players, so these three parts also change when somebody else submits
  // a score. A test with two players has to compare the snapshot key by key.
  for (const char* board : {"highScore", "totalDistance", "squidsSaved"})
    out[board] = s.Post("/v1/scores/top", {{"board", board}, {"count", 10}}, token).body;
  // Signing in with a known token returns the same player and hands out no new token, so taking a
  // snapshot does not disturb what it compares.
  out["me"] = s.Post("/v1/signin", json::object(), token).body;
  return out;
}

using ServiceHttpTest = BackendTest;

TEST_P(ServiceHttpTest, SignInMakesAPlayerOnceAndNamesAreChecked) {
  auto& s = Server();
  Reply first = s.Post("/v1/signin", {{"displayName", "Inky"}});
  ASSERT_EQ(first.http, 200);
  std::string token = first.body["token"];
  EXPECT_EQ(token.size(), 64u);
  Reply again = s.Post("/v1/signin", json::object(), token);
  ASSERT_EQ(again.http, 200);
  EXPECT_EQ(again.body["player"], first.body["player"]);
  EXPECT_FALSE(again.body.contains("token")) << "a token is handed out only once";

  // A name quoting SQL is only a name: it is stored as written and breaks nothing.
  const std::string sqlName = "x'; DROP TABLE players--";
  // The order of the rows matters: sqlName is the last accepted one, so it is the name the sign-in
  // after the loop must return. It is 24 characters long, and the row with 25 is refused. The NUL
  // row passes its length, 5, because a plain literal would end at the NUL and be accepted as
  // "nul".
  struct Case {
    std::string name;
    int http;
  } cases[] = {{"Pinky", 200},
               {"Ünïcödé 🦑", 200},
               {sqlName, 200},
               {"", 400},
               {"   ", 400},
               {" edge", 400},
               {std::string(25, 'x'), 400},
               {"tab\there", 400},
               {std::string("nul\0x", 5), 400},
               {"bell\x07", 400},
               {"c1\xc2\x85", 400},
               {"right\xe2\x80\xaeto left", 400},
               {"zero\xe2\x80\x8bwidth", 400},
               {"bad\xff utf8", 400}};
  for (const Case& c : cases) {
    // Bytes that are not UTF-8 cannot be written as JSON text: sent raw, the parser refuses.
    std::string body = c.name.find('\xff') == std::string::npos
                           ? json{{"displayName", c.name}}.dump()
                           : R"({"displayName":")" + c.name + "\"}";
    Reply named = s.PostRaw("/v1/name", body, token);
    // A plain dump() throws on bytes that are not UTF-8, which would hide the real failure. The
    // replacing handler lets the message be written for the last row too.
    EXPECT_EQ(named.http, c.http) << json(c.name).dump(-1, ' ', true,
                                                       json::error_handler_t::replace);
  }
  Reply me = s.Post("/v1/signin", json::object(), token);
  EXPECT_EQ(me.body["player"]["displayName"], sqlName);
  // The right length but nobody's token: it must be refused, not turned into a new player.
  EXPECT_EQ(s.Post("/v1/signin", json::object(), std::string(64, 'a')).http, 401);
}

TEST_P(ServiceHttpTest, HostileRequestsAreRefusedAndChangeNothing) {
  auto& s = Server([] {
    auto o = Unlimited();
    // 4096 bytes lies below the 8000 characters of data in the oversized row and above the other
    // bodies in the table, so no other row can run into 413.
    o.maxBodyBytes = 4096;
    return o;
  }());
  std::string token = s.NewPlayer("Inky");
  ASSERT_EQ(s.Post("/v1/saves/open", kOpen, token).http, 200);
  // Brings the save to version 1, so the rows that commit on base 1 would go through but for the
  // one fault they carry, while base 0 is stale.
  ASSERT_EQ(s.Post("/v1/saves/commit", Commit(0, "aGVsbG8="), token).http, 200);
  ASSERT_EQ(s.Post("/v1/scores/submit", {{"board", "highScore"}, {"score", 40}}, token).http, 200);
  const json before = Snapshot(s, token);
  // Changes the first character to one that is sure to differ, so the forged token keeps its
  // length and cannot equal the real one by chance.
  std::string forged = token;
  forged[0] = forged[0] == 'a' ? 'b' : 'a';

  // Bodies are raw text because some rows are not valid JSON or carry a wrong type that must reach
  // the server as it stands. Among the scores, 2147483648 is one more than the largest signed
  // 32-bit value, so it tests the first number out of range.
  struct Case {
    const char* what;
    std::string path, body, token;
    int http;
  } cases[] = {
      {"malformed JSON", "/v1/saves/commit", R"({"name":"MySave",)", token, 400},
      {"not an object", "/v1/saves/commit", "[1,2]", token, 400},
      {"oversized body", "/v1/saves/commit", Commit(1, std::string(8000, 'A')).dump(), token, 413},
      {"stale base version", "/v1/saves/commit", Commit(0, "aGk=").dump(), token, 409},
      {"string version", "/v1/saves/commit", R"({"name":"MySave","baseVersion":"1","data":"aGk="})",
       token, 400},
      {"fractional version", "/v1/saves/commit",
       R"({"name":"MySave","baseVersion":1.5,"data":"aGk="})", token, 400},
      {"data not base64", "/v1/saves/commit", Commit(1, "not base64!").dump(), token, 400},
      {"negative played time", "/v1/saves/commit", Commit(1, "aGk=", {{"playedTimeMs", -5}}).dump(),
       token, 400},
      {"no token", "/v1/saves/commit", Commit(1, "aGk=").dump(), "", 401},
      {"forged token", "/v1/saves/commit", Commit(1, "aGk=").dump(), forged, 401},
      {"short token", "/v1/saves/commit", Commit(1, "aGk=").dump(), token.substr(1), 401},
      {"SQL in a save name", "/v1/saves/commit",
       json{{"name", "MySave' OR '1'='1"}, {"baseVersion", 1}, {"data", "aGk="}}.dump(), token,
       400},
      {"SQL in a save name to delete", "/v1/saves/delete",
       json{{"name", "x'; DELETE FROM saved_games;--"}}.dump(), token, 400},
      {"string score", "/v1/scores/submit", R"({"board":"highScore","score":"99"})", token, 400},
      {"negative score", "/v1/scores/submit", R"({"board":"highScore","score":-1})", token, 400},
      {"score beyond reach", "/v1/scores/submit", R"({"board":"highScore","score":1e300})", token,
       400},
      {"score past 32 bits", "/v1/scores/submit", R"({"board":"totalDistance","score":2147483648})",
       token, 400},
      {"unknown board", "/v1/scores/submit", R"({"board":"high'Score","score":5})", token, 400},
      {"count too big", "/v1/scores/top", R"({"board":"highScore","count":100000})", token, 400},
      {"unknown path", "/v1/saves/drop", "{}", token, 404},
  };
  for (const Case& c : cases) {
    Reply r = s.PostRaw(c.path, c.body, c.token);
    EXPECT_EQ(r.http, c.http) << c.what;
    // Replies to 404 and 413 are checked by status alone. For the rest, contains() is asked first:
    // it is false for a body that is not an object, so indexing by "status" is not reached and
    // cannot throw.
    if (c.http != 404 && c.http != 413) {
      EXPECT_TRUE(r.body.contains("error") && r.body["status"] != "Success") << c.what;
    }
  }
  // Compared once after the whole table, so a difference here says that some row changed the data
  // but not which one.
  EXPECT_EQ(Snapshot(s, token), before);
  std::string log = s.Log();
  EXPECT_NE(log.find("413"), std::string::npos);
  EXPECT_NE(log.find("malformed JSON"), std::string::npos);
  EXPECT_EQ(log.find(token), std::string::npos) << "the log never holds a token";
  // The forged token is looked for as well, because it differs from the real one in a single
  // character.
  EXPECT_EQ(log.find(forged), std::string::npos);
}

TEST_P(ServiceHttpTest, AStaleCommitIsRefusedAndTheNewestVersionStays) {
  auto& s = Server();
  std::string token = s.NewPlayer();
  Reply opened = s.Post("/v1/saves/open", kOpen, token);
  ASSERT_EQ(opened.http, 200);
  // Opening creates the save at version 0; the first commit must name that as its base.
  EXPECT_EQ(opened.body["save"]["version"], 0);
  Reply empty = s.Post("/v1/saves/read", {{"name", "MySave"}}, token);
  EXPECT_EQ(empty.body["data"], "") << "a save never written reads as empty";

  Reply v1 = s.Post("/v1/saves/commit", Commit(0, "b25l", {{"playedTimeMs", 1200}}), token);
  ASSERT_EQ(v1.http, 200);
  EXPECT_EQ(v1.body["save"]["version"], 1);
  // The save is at version 1 by now, so a second commit on base 0 is stale even though it comes
  // from the same token.
  EXPECT_EQ(s.Post("/v1/saves/commit", Commit(0, "dHdv"), token).http, 409);

  // Two devices committing on one base at once: one wins, the other is refused.
  std::atomic<int> won{0}, refused{0};
  std::vector<std::thread> devices;
  // The data pointer is captured by value because the loop variable moves on while the threads
  // run. The server, token and counters are captured by reference, which holds only because the
  // threads are joined before the test ends.
  for (const char* data : {"QQ==", "Qg==", "Qw==", "RA=="})
    devices.emplace_back([&, data] {
      // Four commits race on base 1. Any answer other than 200 counts as refused, so the two
      // counters always add up to four.
      int http = s.Post("/v1/saves/commit", Commit(1, data), token).http;
      (http == 200 ? won : refused)++;
    });
  // The counters are final only after the joins.
  for (auto& d : devices) d.join();
  EXPECT_EQ(won, 1);
  EXPECT_EQ(refused, 3);

  Reply read = s.Post("/v1/saves/read", {{"name", "MySave"}}, token);
  // Exactly one winner moves the save from 1 to 2. A higher number would mean that a second commit
  // on base 1 had been let through.
  EXPECT_EQ(read.body["save"]["version"], 2);
  // An empty metadata update keeps the played time of the version it was based on.
  EXPECT_EQ(read.body["save"]["playedTimeMs"], 1200);
  // Which device wins is left to chance, so the test asks only that the data is no longer that of
  // version 1.
  EXPECT_NE(read.body["data"], "b25l");
}

// Version 1 has 5000 ms and version 2 has 6000. Two more commits on base 1, with 5500 and 9000,
// are refused. The next open weighs them against version 2: 5500 loses to 6000, 9000 wins and
// becomes version 3.
TEST_P(ServiceHttpTest, OpeningKeepsTheVersionThatPlayedLongest) {
  auto& s = Server();
  std::string token = s.NewPlayer();
  ASSERT_EQ(s.Post("/v1/saves/open", kOpen, token).http, 200);
  ASSERT_EQ(s.Post("/v1/saves/commit", Commit(0, "b25l", {{"playedTimeMs", 5000}}), token).http,
            200);
  ASSERT_EQ(s.Post("/v1/saves/commit", Commit(1, "dHdv", {{"playedTimeMs", 6000}}), token).http,
            200);
  // Two devices that worked on version 1: one played less, one longer than version 2.
  Reply shorter =
      s.Post("/v1/saves/commit", Commit(1, "c2hvcnQ=", {{"playedTimeMs", 5500}}), token);
  Reply longer =
      s.Post("/v1/saves/commit",
             Commit(1, "bG9uZw==", {{"playedTimeMs", 9000}, {"description", "far"}}), token);
  // Both get 409, yet the service holds on to what they sent; otherwise the open below would have
  // nothing to weigh against version 2.
  EXPECT_EQ(shorter.http, 409);
  EXPECT_EQ(longer.http, 409);
  Reply read = s.Post("/v1/saves/read", {{"name", "MySave"}}, token);
  EXPECT_EQ(read.body["data"], "dHdv") << "a refused commit never overwrites at once";

  Reply opened = s.Post("/v1/saves/open", kOpen, token);
  // The winner is stored as a new version, 2 + 1 = 3, so a device still basing its work on version
  // 2 is stale from here on. Its description and played time come with its data.
  EXPECT_EQ(opened.body["save"]["version"], 3);
  EXPECT_EQ(opened.body["save"]["playedTimeMs"], 9000);
  EXPECT_EQ(opened.body["save"]["description"], "far");
  EXPECT_EQ(s.Post("/v1/saves/read", {{"name", "MySave"}}, token).body["data"], "bG9uZw==");
  // Weighed once: the next open keeps what it has.
  EXPECT_EQ(s.Post("/v1/saves/open", kOpen, token).body["save"]["version"], 3);
}

TEST_P(ServiceHttpTest, APlayersTokenReachesOnlyTheirOwnSavesAndScores) {
  auto& s = Server();
  std::string a = s.NewPlayer("Alice"), b = s.NewPlayer("Bob");
  ASSERT_EQ(s.Post("/v1/saves/open", kOpen, a).http, 200);
  ASSERT_EQ(s.Post("/v1/saves/commit", Commit(0, "YWxpY2U="), a).http, 200);
  ASSERT_EQ(s.Post("/v1/scores/submit", {{"board", "highScore"}, {"score", 500}}, a).http, 200);
  const json aliceBefore = Snapshot(s, a);

  // Bob's "MySave" is his own, empty; nothing he does reaches Alice's.
  EXPECT_EQ(s.Post("/v1/saves/read", {{"name", "MySave"}}, b).http, 404);
  Reply bobOpen = s.Post("/v1/saves/open", kOpen, b);
  EXPECT_EQ(bobOpen.body["save"]["version"], 0);
  // Base 1 is the current version of Alice's save. Bob's own save is at 0, so for him it is stale:
  // versions are counted for each player's save, not for each name.
  EXPECT_EQ(s.Post("/v1/saves/commit", Commit(1, "Ym9i"), b).http, 409);
  EXPECT_EQ(s.Post("/v1/saves/commit", Commit(0, "Ym9i"), b).http, 200);
  EXPECT_EQ(s.Post("/v1/scores/submit", {{"board", "highScore"}, {"score", 10}}, b).http, 200);
  // The first delete removes Bob's save and the second finds nothing. Alice's save has the same
  // name and must outlive both.
  EXPECT_EQ(s.Post("/v1/saves/delete", {{"name", "MySave"}}, b).http, 200);
  EXPECT_EQ(s.Post("/v1/saves/delete", {{"name", "MySave"}}, b).http, 404);
  // Bob renames himself after submitting his score, and the board below shows the new name, so an
  // entry follows the player's current name.
  EXPECT_EQ(s.Post("/v1/name", {{"displayName", "Mallory"}}, b).http, 200);

  json aliceAfter = Snapshot(s, a);
  // Only the shared boards show Bob's entry; Alice's own data is as it was.
  for (const char* key : {"read", "list", "me"}) EXPECT_EQ(aliceAfter[key], aliceBefore[key]);
  auto entries = aliceAfter["highScore"]["entries"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["displayName"], "Alice");
  EXPECT_EQ(entries[0]["score"], 500);
  EXPECT_EQ(entries[1]["displayName"], "Mallory");
}

TEST_P(ServiceHttpTest, BoardsKeepEachPlayersBestAndRankAroundThem) {
  auto& s = Server();
  std::vector<std::string> players;
  // Scores 10, 20, ..., 100 by players 0..9, then two who tie on 50 later.
  for (int i = 0; i < 12; ++i) {
    std::string name = "P";  // appended: g++ 12 warns falsely on "literal" + std::string
    name += std::to_string(i);
    players.push_back(s.NewPlayer(name));
  }
  for (int i = 0; i < 12; ++i) {
    // Players 0 to 9 get 10 to 100. Players 10 and 11 get 50, after player 4 already has it. The
    // loop submits one score at a time, so the order in which the equal scores arrive is fixed.
    double score = i < 10 ? (i + 1) * 10 : 50;
    ASSERT_EQ(
        s.Post("/v1/scores/submit", {{"board", "totalDistance"}, {"score", score}}, players[i])
            .http,
        200);
  }
  // Beats player 0's earlier 10 and lifts them to the top. The fraction is cut off, not rounded:
  // 812.9 is kept as 812.
  Reply lower =
      s.Post("/v1/scores/submit", {{"board", "totalDistance"}, {"score", 812.9}}, players[0]);
  EXPECT_EQ(lower.body["best"], 812);
  EXPECT_TRUE(lower.body["improved"]);
  // A score below the best is no error: the reply gives the standing best and says it was not
  // improved.
  Reply worse = s.Post("/v1/scores/submit", {{"board", "totalDistance"}, {"score", 3}}, players[0]);
  EXPECT_EQ(worse.body["best"], 812);
  EXPECT_FALSE(worse.body["improved"]);

  Reply top = s.Post("/v1/scores/top", {{"board", "totalDistance"}, {"count", 3}}, players[1]);
  ASSERT_EQ(top.body["entries"].size(), 3u);
  EXPECT_EQ(top.body["entries"][0]["score"], 812);
  EXPECT_EQ(top.body["entries"][1]["score"], 100);
  EXPECT_EQ(top.body["entries"][2]["rank"], 3);

  // Board: 812, 100, 90, 80, 70, 60, 50 (P4), 50 (P10), 50 (P11), 40, 30, 20.
  Reply around =
      s.Post("/v1/scores/around", {{"board", "totalDistance"}, {"radius", 1}}, players[10]);
  EXPECT_EQ(around.body["own"]["rank"], 8) << "an equal score reached later ranks lower";
  // Radius 1 takes one neighbour on each side of rank 8, which gives ranks 7, 8 and 9: P4, P10 and
  // P11, all with 50 points.
  ASSERT_EQ(around.body["entries"].size(), 3u);
  EXPECT_EQ(around.body["entries"][0]["displayName"], "P4");
  EXPECT_EQ(around.body["entries"][2]["displayName"], "P11");
  Reply atTop =
      s.Post("/v1/scores/around", {{"board", "totalDistance"}, {"radius", 2}}, players[0]);
  EXPECT_EQ(atTop.body["own"]["rank"], 1);
  // Nobody stands above rank 1, so radius 2 gives the player and two below: three entries, not
  // five. The free places above are not filled from further down.
  EXPECT_EQ(atTop.body["entries"].size(), 3u);
  // Boards are apart: nobody has a squids-saved score yet.
  Reply none = s.Post("/v1/scores/around", {{"board", "squidsSaved"}, {"radius", 2}}, players[0]);
  // A player without a score gets no "own" key at all, so a client must test for it before reading
  // a rank.
  EXPECT_FALSE(none.body.contains("own"));
  EXPECT_TRUE(none.body["entries"].empty());
}

TEST_P(ServiceHttpTest, AtMostFiveSavesAreListedNewestFirst) {
  auto& s = Server();
  std::string token = s.NewPlayer();
  for (int i = 0; i < 7; ++i) {
    std::string name = "slot" + std::to_string(i);
    ASSERT_EQ(
        s.Post("/v1/saves/open", {{"name", name}, {"strategy", "longestPlayedTime"}}, token).http,
        200);
    ASSERT_EQ(
        s.Post("/v1/saves/commit", {{"name", name}, {"baseVersion", 0}, {"data", ""}}, token).http,
        200);
    // Keeps the commits apart in time. Two saves stamped alike would leave "newest first" without
    // a single right answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  // Seven saves less slot6 leaves six. The list holds five, so slot0, the oldest, drops out and
  // slot5 comes first.
  ASSERT_EQ(s.Post("/v1/saves/delete", {{"name", "slot6"}}, token).http, 200);
  Reply list = s.Post("/v1/saves/list", json::object(), token);
  ASSERT_EQ(list.body["saves"].size(), 5u);
  EXPECT_EQ(list.body["saves"][0]["name"], "slot5");
  EXPECT_EQ(list.body["saves"][4]["name"], "slot1");
}

TEST_P(ServiceHttpTest, EachTokenHasItsOwnRateLimit) {
  auto& s = Server([] {
    auto o = Unlimited();
    // The burst allows three requests at once. At 0.01 a second the next one is earned after 100
    // seconds, so a slow test machine cannot let the fourth request through.
    o.ratePerSecond = 0.01;
    o.rateBurst = 3;
    return o;
  }());
  // Creating the players must not spend from their tokens' bursts, or the third list request below
  // would already be refused.
  std::string a = s.NewPlayer(), b = s.NewPlayer();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.Post("/v1/saves/list", json::object(), a).http, 200);
  Reply limited = s.Post("/v1/saves/list", json::object(), a);
  EXPECT_EQ(limited.http, 429);
  EXPECT_EQ(limited.body["status"], "RateLimited");
  EXPECT_EQ(s.Post("/v1/saves/list", json::object(), b).http, 200);
  EXPECT_NE(s.Log().find("429"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceHttpTest, ::testing::Values("sqlite", "postgres"),
                         BackendName);

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// A database that has stopped answering.
class BrokenDatabase final : public service::Database {
 public:
  // Answers as SQLite, and Migrate does nothing, so a service can be set up on this class and the
  // failure comes from Run.
  service::SqlDialect Dialect() const override { return service::SqlDialect::Sqlite; }
  // The text contains a file path, which the test expects to find in the log and not in the reply.
  service::SqlRows Run(std::string_view, const std::vector<service::SqlValue>&) override {
    throw service::StorageError("SQLite: disk I/O error at /srv/secret/path");
  }
  void Migrate(const std::vector<std::vector<std::string>>&) override {}
};

TEST(ServiceHttpFailureTest, ADatabaseFailureIs503AndOnlyTheLogSaysWhy) {
  ServedService s(std::make_unique<service::GameService>(std::make_unique<BrokenDatabase>(),
                                                         service::ServiceOptions{}),
                  service::HttpOptions{});
  Reply signIn = s.Post("/v1/signin", json::object());
  EXPECT_EQ(signIn.http, 503);
  EXPECT_EQ(signIn.body["status"], "Unavailable");
  Reply read = s.Post("/v1/saves/read", {{"name", "MySave"}}, std::string(64, 'c'));
  EXPECT_EQ(read.http, 503);
  // The whole body is dumped to text, so the path would be found in whichever field it turned up.
  EXPECT_EQ(read.body.dump().find("/srv/secret"), std::string::npos);
  std::string log = s.Log();
  EXPECT_NE(log.find("failed POST /v1/saves/read from 127.0.0.1: 503 SQLite: disk I/O error"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("refused"), std::string::npos) << "one line per request: " << log;
}

TEST(ServiceHttpsTest, ACertificateAndKeyServeHttps) {
  TempDir dir;
  const std::string cert = dir.path + "/cert.pem", key = dir.path + "/key.pem";
  // The client checks the certificate against the address it connects to, so the loopback address
  // has to be in subjectAltName. The test needs the openssl program on the machine and fails if it
  // cannot be run.
  const std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
      " -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
      " -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
  TestDatabase db("sqlite");
  service::HttpOptions options;
  options.certFile = cert;
  options.keyFile = key;
  ServedService s(db.Location(), options);

  httplib::SSLClient client("127.0.0.1", s.Port());
  // The certificate is self-signed and so is its own authority. With verification on, the request
  // succeeds only if the server presents a certificate that this file vouches for.
  client.set_ca_cert_path(cert.c_str());
  client.enable_server_certificate_verification(true);
  auto res = client.Post("/v1/signin", "{}", "application/json");
  // The result is false when no response arrived at all, so it must be tested before it is
  // dereferenced.
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  // Plain HTTP to the TLS port gets no answer.
  EXPECT_EQ(s.PostRaw("/v1/signin", "{}").http, 0);

  service::HttpOptions broken;
  broken.certFile = dir.path + "/missing.pem";
  broken.keyFile = key;
  // The variable may share its name with the namespace, because a name before :: is not looked up
  // among variables. With the certificate file absent the server must report itself invalid, not
  // fall back to plain HTTP.
  auto service = service::GameService::Open(db.Location(), {});
  EXPECT_FALSE(service::HttpServer(*service, broken).Valid());
}

}  // namespace
}  // namespace servertest
