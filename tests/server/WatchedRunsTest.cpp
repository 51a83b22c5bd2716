/*
 * Checks that a submitted run reaches a board only after its recording has been verified. In
 * WatchedRunsTest a run travels through the HTTP client into the service's queue, where the verify
 * callback waits at the Gate and then takes its answer from FakeVerdict. Because that happens in
 * the background, the tests call DrainRuns before they compare boards or final verdicts. Client()
 * has to be called before Player(), and the clock is a number that the tests move by hand. The
 * VerifierProcessesTest cases use worker processes for the check and cover one that crashes, one
 * that hangs and a service that stops halfway.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>

#include "ServerFixture.h"
#include "server/Database.h"
#include "server/RunVerifier.h"
#include "server/Schema.h"
#include "server/ServiceHttpClient.h"
#include "server/ServiceText.h"
#include "worker/FakeVerdict.h"

namespace servertest {
namespace {

using service::Board;
using service::GameService;
using service::RunSubmission;
using service::ServiceStatus;

using Clock = std::chrono::steady_clock;
// The version the service is told to expect; a run sent under another one is refused.
constexpr const char* kVersion = "1.4.0";
constexpr std::int64_t kMarch1Noon = 1772366400000;  // 2026-03-01T12:00:00Z
// Added to noon it gives noon of the next day, well away from midnight on either side.
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

// Holds every check until opened, so a test can look at the board while a run waits.
struct Gate {
  // Guards both open and started. The one condition variable serves two kinds of waiters, those
  // held at the gate and those waiting for a check to begin, which is why it is signalled with
  // notify_all.
  std::mutex m;
  std::condition_variable cv;
  // Open from the start, so tests that do not care about the gate are not held up by it.
  bool open = true;
  int started = 0;
  void Set(bool o) {
    std::lock_guard lock(m);
    open = o;
    cv.notify_all();
  }
  // Counts the arrival before it waits, so AwaitStarted can return while the check is still held.
  // The count never goes down, even when the gate is opened.
  void Pass() {
    std::unique_lock lock(m);
    ++started;
    cv.notify_all();
    cv.wait(lock, [this] { return open; });
  }
  // Gives up after ten seconds without reporting a failure, so a check that never starts shows up
  // in the expectations that follow and not as a test that hangs.
  void AwaitStarted(int n) {
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return started >= n; });
  }
};

class WatchedRunsTest : public BackendTest {
 protected:
  // The clock and the gate are shared pointers copied into the callbacks, so they live as long as
  // a service still uses them, whatever the fixture destroys first. The clock is atomic because
  // the test moves it while server threads may be reading it.
  std::shared_ptr<std::atomic<std::int64_t>> now =
      std::make_shared<std::atomic<std::int64_t>>(kMarch1Noon);
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();

  service::ServiceOptions Options(std::size_t capacity = 64) {
    service::ServiceOptions o;
    o.log = [](std::string_view) {};
    o.clock = [c = now] { return c->load(); };
    // A submission returns while this callback is still held at the gate; that is how a test gets
    // to see a run as pending.
    o.verify = [g = gate](const service::VerifyRequest& r) {
      g->Pass();
      return FakeVerdict(r);
    };
    // Counts the runs that wait. The one being checked has already left the queue.
    o.queueCapacity = capacity;
    o.expectedVersion = kVersion;
    return o;
  }
  // The service over HTTP, and a client of it: every test goes through the wire.
  service::ServiceHttpClient& Client(std::size_t capacity = 64) {
    // Player() and the tests use server_ and client_, so this call comes first. A second call
    // would replace both and leave the reference returned earlier dangling.
    server_ = std::make_unique<ServedService>(GameService::Open(db_->Location(), Options(capacity)),
                                              Unlimited());
    client_ = std::make_unique<service::ServiceHttpClient>("http://127.0.0.1:" +
                                                           std::to_string(server_->Port()));
    return *client_;
  }
  std::string Player(const std::string& name) { return client_->SignIn({{}, name}).value.token; }
  // The recording is a text the fake verifier acts on: "reach 1240" is enough for a claim of 1234,
  // while "reach 400" falls short of a claim of 500.
  static RunSubmission Run(Board board, std::int64_t score, std::string recording,
                           std::string day = {}) {
    return RunSubmission{board, score, std::move(day), kVersion, std::move(recording)};
  }
  // Reduces entries to name and score but keeps their order, so one comparison checks both the
  // contents and the ranking.
  static std::vector<std::pair<std::string, std::int64_t>> Names(
      const std::vector<service::BoardEntry>& entries) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& e : entries) out.emplace_back(e.displayName, e.score);
    return out;
  }
  // The server belongs to the base fixture, so this client is destroyed before the server it talks
  // to.
  std::unique_ptr<service::ServiceHttpClient> client_;
};

using Entries = std::vector<std::pair<std::string, std::int64_t>>;

TEST_P(WatchedRunsTest, TheDailyBoardKeepsEachPlayersBestOfEachDay) {
  auto& c = Client();
  const std::string ada = Player("Ada"), bo = Player("Bo"), cy = Player("Cy"), di = Player("Di");
  const std::string day1 = "2026-03-01", day2 = "2026-03-02";
  // Ada sends 500, 300 and 700, and only the 700 may remain. The recordings reach 9999, more than
  // any claim here, so the verdicts play no part in the result.
  for (auto [token, score] : std::vector<std::pair<std::string, int>>{
           {ada, 500}, {ada, 300}, {bo, 600}, {cy, 400}, {di, 100}, {ada, 700}})
    ASSERT_TRUE(
        c.SubmitRun(token, Run(Board::Daily, score, "reach 9999 " + std::to_string(score), day1))
            .ok());
  // The submissions have only been queued so far; without this the board could still be empty or
  // half filled.
  server_->Service().DrainRuns();
  EXPECT_EQ(Names(c.DailyTop(ada, day1, 10).value),
            (Entries{{"Ada", 700}, {"Bo", 600}, {"Cy", 400}, {"Di", 100}}));

  // After midnight a run started the day before still counts for that day; older days do not
  // take runs, and today's board starts empty.
  *now += kDayMs;
  ASSERT_TRUE(c.SubmitRun(bo, Run(Board::Daily, 800, "reach 800 late", day1)).ok());
  ASSERT_TRUE(c.SubmitRun(cy, Run(Board::Daily, 50, "reach 50", day2)).ok());
  // The first date is a real day but older than yesterday. The second has the right form but does
  // not exist in the calendar.
  EXPECT_EQ(c.SubmitRun(cy, Run(Board::Daily, 50, "reach 50", "2026-02-27")).status,
            ServiceStatus::InvalidInput);
  EXPECT_EQ(c.SubmitRun(cy, Run(Board::Daily, 50, "reach 50", "2026-02-30")).status,
            ServiceStatus::InvalidInput);
  server_->Service().DrainRuns();
  EXPECT_EQ(Names(c.DailyTop(ada, day2, 10).value), (Entries{{"Cy", 50}}));
  // Asked without a day, the daily board is that of the service's clock, which now stands on the
  // second day.
  EXPECT_EQ(Names(c.TopScores(ada, Board::Daily, 10).value), (Entries{{"Cy", 50}}));
  // Asked about the second day, this gives the winners of the day before. Bo's late 800 has
  // replaced his 600, and the list stops at three, so Di's 100 is left out.
  EXPECT_EQ(Names(c.DailyWinners(ada, day2).value),
            (Entries{{"Bo", 800}, {"Ada", 700}, {"Cy", 400}}));
  auto around = c.DailyAround(cy, day1, 1).value;
  ASSERT_TRUE(around.own.has_value());
  // The first day now stands at Bo 800, Ada 700, Cy 400, Di 100. Cy is third, and radius 1 adds
  // Ada above and Di below.
  EXPECT_EQ(around.own->rank, 3);
  EXPECT_EQ(Names(around.around), (Entries{{"Ada", 700}, {"Cy", 400}, {"Di", 100}}));
  // The day's best run can be raced: its recording comes back as it was sent.
  auto best = c.DailyTopRun(di, day1);
  ASSERT_TRUE(best.ok()) << best.detail;
  EXPECT_EQ(best.value.entry.displayName, "Bo");
  EXPECT_EQ(best.value.recording, "reach 800 late");
  EXPECT_EQ(c.DailyTopRun(di, "2026-01-01").status, ServiceStatus::NotFound);
  // Daily scores come only with their runs, and the lifetime boards are untouched by them.
  EXPECT_EQ(c.SubmitScore(ada, Board::Daily, 10).status, ServiceStatus::InvalidInput);
  EXPECT_TRUE(c.TopScores(ada, Board::HighScore, 10).value.empty());
}

TEST_P(WatchedRunsTest, ARunReachesTheBoardOnlyOnceItsReplayHasReachedTheScore) {
  auto& c = Client();
  const std::string ada = Player("Ada");
  // Closed before the run is sent; otherwise the check could be over before the test looks at the
  // board.
  gate->Set(false);
  auto sent = c.SubmitRun(ada, Run(Board::HighScore, 1234, "reach 1240"));
  ASSERT_TRUE(sent.ok()) << sent.detail;
  EXPECT_TRUE(sent.value.pending);
  // From here the run is under its check and not merely queued, so the next lines show that a
  // started check does not put a score on the board either.
  gate->AwaitStarted(1);
  EXPECT_TRUE(c.RunStatus(ada, sent.value.id).value.pending);
  EXPECT_TRUE(c.TopScores(ada, Board::HighScore, 10).value.empty());
  // With runs watched, a bare high score is no way round the check.
  EXPECT_EQ(c.SubmitScore(ada, Board::HighScore, 99999).status, ServiceStatus::InvalidInput);
  gate->Set(true);
  server_->Service().DrainRuns();
  auto checked = c.RunStatus(ada, sent.value.id);
  EXPECT_FALSE(checked.value.pending);
  EXPECT_EQ(checked.value.verdict, ServiceStatus::Success);
  EXPECT_EQ(Names(c.TopScores(ada, Board::HighScore, 10).value), (Entries{{"Ada", 1234}}));
  // Another player cannot read this player's tickets.
  EXPECT_EQ(c.RunStatus(Player("Bo"), sent.value.id).status, ServiceStatus::NotFound);
}

TEST_P(WatchedRunsTest, RefusedRunsNeverReachTheBoardAndTheirVerdictComesBack) {
  auto& c = Client();
  const std::string ada = Player("Ada");
  // atSubmit is the answer to the submission and verdict is what the ticket says later. A wrong
  // version given with the run is refused at once, while one found in the recording comes to light
  // only in the check.
  struct Case {
    const char* what;
    const char* recording;
    const char* version;
    ServiceStatus atSubmit, verdict;
  } cases[] = {
      {"replay falls short", "reach 400", kVersion, ServiceStatus::Success,
       ServiceStatus::NotVerified},
      {"recording of another version", "reach 900 version 1.3.9", kVersion, ServiceStatus::Success,
       ServiceStatus::WrongVersion},
      {"sent as another version", "reach 900", "1.3.9", ServiceStatus::WrongVersion,
       ServiceStatus::WrongVersion},
      {"no recording", "", kVersion, ServiceStatus::InvalidInput, ServiceStatus::InvalidInput},
  };
  for (const Case& k : cases) {
    RunSubmission run = Run(Board::HighScore, 500, k.recording);
    run.version = k.version;
    auto sent = c.SubmitRun(ada, run);
    EXPECT_EQ(sent.status, k.atSubmit) << k.what;
    // A run refused on submission has no ticket to ask about, so for those rows the verdict column
    // is not read.
    if (!sent.ok()) continue;
    server_->Service().DrainRuns();
    auto checked = c.RunStatus(ada, sent.value.id);
    EXPECT_FALSE(checked.value.pending) << k.what;
    EXPECT_EQ(checked.value.verdict, k.verdict) << k.what;
    EXPECT_FALSE(checked.value.detail.empty()) << k.what;
  }
  EXPECT_TRUE(c.TopScores(ada, Board::HighScore, 10).value.empty());
}

TEST_P(WatchedRunsTest, AFullQueueRefusesCleanlyAndLosesNothingItTook) {
  auto& c = Client(2);
  const std::string ada = Player("Ada");
  gate->Set(false);
  std::vector<std::int64_t> ids;
  // One under its check, two waiting: the queue is full.
  for (int i = 0; i < 3; ++i) {
    auto sent = c.SubmitRun(ada, Run(Board::HighScore, 100 + i, "reach 200"));
    ASSERT_TRUE(sent.ok()) << i << " " << sent.detail;
    ids.push_back(sent.value.id);
    // The first run must have left the queue before more are sent. If it still held one of the two
    // places, the third run would be refused and not the fourth.
    if (i == 0) gate->AwaitStarted(1);
  }
  auto refused = c.SubmitRun(ada, Run(Board::HighScore, 150, "reach 200"));
  EXPECT_EQ(refused.status, ServiceStatus::Busy);
  EXPECT_FALSE(refused.detail.empty());
  gate->Set(true);
  server_->Service().DrainRuns();
  for (std::int64_t id : ids) EXPECT_EQ(c.RunStatus(ada, id).value.verdict, ServiceStatus::Success);
  // The three accepted runs claimed 100, 101 and 102, so 102 is the best. Had the refused 150 been
  // kept after all, it would show here.
  EXPECT_EQ(Names(c.TopScores(ada, Board::HighScore, 10).value), (Entries{{"Ada", 102}}));
  EXPECT_TRUE(c.SubmitRun(ada, Run(Board::HighScore, 150, "reach 200")).ok());
}

TEST_P(WatchedRunsTest, ADatabaseOfTheOlderSchemaKeepsItsScoresAndGainsTheDailyBoard) {
  const service::Token token = service::NewToken();
  {
    auto db = service::OpenDatabase(db_->Location(), [](std::string_view) {});
    auto versions = service::SchemaVersions(db->Dialect());
    // Keeps the first two schema versions, so the database lacks what the later ones add.
    versions.resize(2);
    db->Migrate(versions);
    db->Run(
        "INSERT INTO players (id, token_hash, display_name, created_ms) VALUES (70, ?1, 'Old', 0)",
        {service::TokenHash(token)});
    // The leading 0 is the board, read back below as HighScore, and 4321 is player 70's score on
    // it.
    db->Run("INSERT INTO scores VALUES (0, 70, 4321, 5)");
  }
  // Opens the service and so brings the schema up to date. The block above has already closed its
  // own handle on the database.
  auto& c = Client();
  EXPECT_EQ(Names(c.TopScores(token, Board::HighScore, 10).value), (Entries{{"Old", 4321}}));
  ASSERT_TRUE(c.SubmitRun(token, Run(Board::Daily, 77, "reach 77", "2026-03-01")).ok());
  ASSERT_TRUE(c.SubmitRun(token, Run(Board::HighScore, 5000, "reach 5000")).ok());
  server_->Service().DrainRuns();
  EXPECT_EQ(Names(c.DailyTop(token, "2026-03-01", 10).value), (Entries{{"Old", 77}}));
  EXPECT_EQ(Names(c.TopScores(token, Board::HighScore, 10).value), (Entries{{"Old", 5000}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, WatchedRunsTest, ::testing::Values("sqlite", "postgres"),
                         BackendName);

// The pool's workers are processes: one that dies or stalls is replaced and its check fails
// without taking the next ones with it.
TEST(VerifierProcessesTest, AWorkerThatDiesOrStallsIsReplacedAndItsCheckFails) {
  std::string log;
  std::mutex logMutex;
  // There is a single worker, so the row after a crash or a hang can be answered only by a process
  // that took the old one's place.
  service::VerifierProcesses pool({{SQUID_FAKE_VERIFIER}, 1, 1500, [&](std::string_view line) {
                                     std::lock_guard lock(logMutex);
                                     log += std::string(line) + "\n";
                                   }});
  struct Case {
    const char* recording;
    std::int64_t claimed;
    ServiceStatus verdict;
  } cases[] = {
      {"reach 50", 50, ServiceStatus::Success},     {"crash", 50, ServiceStatus::Unavailable},
      {"reach 50", 50, ServiceStatus::Success},     {"hang", 50, ServiceStatus::Unavailable},
      {"reach 10", 20, ServiceStatus::NotVerified},
  };
  for (const Case& k : cases) {
    auto reply = pool.Verify({k.recording, k.claimed, {}, kVersion});
    EXPECT_EQ(reply.verdict, k.verdict) << k.recording << ": " << reply.detail;
  }
  // One replacement for the crash and one for the hang. A replay that falls short is an ordinary
  // answer and costs no worker.
  EXPECT_EQ(pool.Replaced(), 2);
  EXPECT_NE(log.find("took longer"), std::string::npos) << log;
}

TEST(VerifierProcessesTest, ARunWhoseWorkerDiesIsMarkedFailedNotLost) {
  TempDir dir;
  auto pool = std::make_shared<service::VerifierProcesses>(
      service::VerifierProcesses::Options{{SQUID_FAKE_VERIFIER}, 2, 5000, {}});
  service::ServiceOptions o;
  o.log = [](std::string_view) {};
  // The callback shares ownership of the pool, so the workers stay available for as long as the
  // service may call it.
  o.verify = [pool](const service::VerifyRequest& r) { return pool->Verify(r); };
  o.verifyThreads = 2;
  o.expectedVersion = kVersion;
  auto s = GameService::Open("sqlite:" + dir.path + "/service.db", o);
  ASSERT_NE(s, nullptr);
  const std::string token = s->SignIn({}).value.token;
  // The run that crashes claims more than the genuine one. If it slipped through unchecked, the
  // board would show 900 at the top and not 300.
  auto crashed = s->SubmitRun(token, {Board::HighScore, 900, {}, kVersion, "crash"});
  auto genuine = s->SubmitRun(token, {Board::HighScore, 300, {}, kVersion, "reach 300"});
  ASSERT_TRUE(crashed.ok() && genuine.ok());
  s->DrainRuns();
  auto failed = s->RunStatus(token, crashed.value.id).value;
  // A check that failed is final: the run is not left pending, and its ticket says why there is no
  // score.
  EXPECT_FALSE(failed.pending);
  EXPECT_EQ(failed.verdict, ServiceStatus::Unavailable);
  EXPECT_NE(failed.detail.find("not checked"), std::string::npos) << failed.detail;
  EXPECT_EQ(s->RunStatus(token, genuine.value.id).value.verdict, ServiceStatus::Success);
  auto top = s->TopScores(token, Board::HighScore, 5).value;
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].score, 300);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// A service that stops mid-check cuts the check short and checks the run after it starts
// again; a run that cannot beat the player's best is settled without a check.
TEST(VerifierProcessesTest, StoppingMidCheckLeavesTheRunForTheNextStart) {
  TempDir dir;
  const std::string location = "sqlite:" + dir.path + "/service.db";
  service::Token token;
  std::int64_t id = 0;
  const auto stalled = Clock::now();
  {
    // The time limit is far beyond what the test allows for the whole block, so the block can end
    // in time only if stopping the service cuts the check short.
    auto pool = std::make_shared<service::VerifierProcesses>(
        service::VerifierProcesses::Options{{SQUID_FAKE_VERIFIER}, 1, 60000, {}});
    service::ServiceOptions o;
    o.log = [](std::string_view) {};
    o.verify = [pool](const service::VerifyRequest& r) { return pool->Verify(r); };
    // Lets the service end a check in progress when it shuts down; without it the service would
    // have to wait for the hanging worker.
    o.stopVerify = [pool] { pool->Stop(); };
    o.expectedVersion = kVersion;
    auto s = GameService::Open(location, o);
    ASSERT_NE(s, nullptr);
    token = s->SignIn({}).value.token;
    // The ticket number is kept outside the block to ask the second service about the same run.
    // Once no run is queued, the worker has taken this one, so the service is destroyed in the
    // middle of its check.
    id = s->SubmitRun(token, {Board::HighScore, 300, {}, kVersion, "hang"}).value.id;
    while (s->QueuedRuns() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(Clock::now() - stalled, std::chrono::seconds(30)) << "the stop waited for the check";
  service::ServiceOptions o;
  o.log = [](std::string_view) {};
  // Accepts whatever is claimed. The recording still says "hang", so a worker process would stall
  // on it again.
  o.verify = [](const service::VerifyRequest& r) {
    return service::VerifyReply{ServiceStatus::Success, r.claimedScore, {}};
  };
  o.expectedVersion = kVersion;
  auto s = GameService::Open(location, o);
  ASSERT_NE(s, nullptr);
  // Nothing has been submitted to this service yet; the run it works off is the one the first
  // service left in the database.
  s->DrainRuns();
  auto checked = s->RunStatus(token, id).value;
  EXPECT_FALSE(checked.pending);
  EXPECT_EQ(checked.verdict, ServiceStatus::Success);
  EXPECT_EQ(s->TopScores(token, Board::HighScore, 5).value.at(0).score, 300);
  // 250 is below the best of 300, so the reply is already settled and nothing is queued for
  // checking.
  auto lower = s->SubmitRun(token, {Board::HighScore, 250, {}, kVersion, "reach 250"});
  ASSERT_TRUE(lower.ok());
  EXPECT_FALSE(lower.value.pending);
  EXPECT_EQ(s->QueuedRuns(), 0u);
}

}  // namespace
}  // namespace servertest
