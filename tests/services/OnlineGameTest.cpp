// GameManager's cloud save, sign-in, scores and review on the real service client.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "../engine/core/EngineTestSupport.h"
#include "../support/FreshStoreTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"
#include "server/HttpServer.h"
#include "services/Analytics.h"
#include "services/OnlineService.h"
#include "services/ServiceScreens.h"

namespace {

using engine::PlayerPrefs;
using service::ServiceStatus;
using services::OnlineConfig;
using services::OnlineService;

// The process id keeps test processes running side by side apart, and clearing the folder first
// stops a leftover from an aborted run with the same id from being loaded as saved data.
std::string TempDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("squid-online-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// One app start on one device: an engine, the service client and a GameManager.
struct Device {
  // The service is made current before the GameManager exists, so the manager finds it from its
  // first moment. The pump joins the engine's systems first too, ready to deliver completions from
  // the first frame.
  explicit Device(std::unique_ptr<OnlineService> s) : svc(std::move(s)) {
    OnlineService::SetCurrent(svc.get());
    fake.full().AddSystem(pump);
    gm = &fake.engine.CreateObject("GameManager").AddComponent<GameManager>();
  }
  // Takes the pump out while both it and the engine are alive. The members then go in reverse
  // order: engine, pump and last the service, so nothing that uses the service outlives it.
  ~Device() { fake.full().RemoveSystem(pump); }
  // Frames until every request has completed and the 0.2 s of the start-up load have passed.
  void Settle() {
    for (int i = 0; i < 2000; ++i) {
      fake.Frames(1);
      // An idle service alone isn't enough: before the start-up load has begun there may be
      // nothing pending yet. The earliest return is therefore after 62 frames, even when every
      // request finishes at once.
      if (i > 60 && svc->Pending() == 0) return;
      // Frames here run much faster than real time, so the pause gives the service's worker time
      // to answer. Together the pauses allow at least two seconds before the failure below.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "requests did not finish";
  }
  // The mark is an earlier length of the same GameManager's text. One taken from another Device
  // would cut at the wrong place, or throw if it lies past the end.
  std::string Since(std::size_t mark) const { return gm->GetDebugText().substr(mark); }

  std::unique_ptr<OnlineService> svc;
  services::OnlineServicePump pump;
  enginetest::FakeEngine fake;
  GameManager* gm = nullptr;
};

// The two folders set who shares what: the same cloud folder with different profile folders makes
// two devices on one service, while the same pair again makes a restart of one device.
std::unique_ptr<OnlineService> Embedded(const std::string& cloud, const std::string& profile) {
  OnlineConfig c;
  c.kind = OnlineConfig::Kind::Embedded;
  c.cloudDir = cloud;
  c.profileDir = profile;
  std::filesystem::create_directories(profile);
  return OnlineService::Create(c);
}

// Answers each call with the status the test set; the rest succeed.
class ScriptedBackend : public services::ServiceBackend {
 public:
  // Set these before the backend is moved into the service. They are plain fields, and the service
  // calls the backend from its worker.
  ServiceStatus open = ServiceStatus::Success, read = ServiceStatus::Success,
                commit = ServiceStatus::Success;
  std::string bytes = "Coins=10";
  // The value is filled in whatever the status is, so a client that skips the status check would
  // take it as real data.
  template <typename T>
  static service::Result<T> With(ServiceStatus s, T v = {}) {
    service::Result<T> r;
    r.status = s;
    r.value = std::move(v);
    return r;
  }
  service::Result<service::SignInResult> SignIn(const service::SignInRequest&) override {
    return With<service::SignInResult>(ServiceStatus::Success, {{1, "Pellam"}, "t"});
  }
  service::Result<service::Player> SetDisplayName(const service::Token&,
                                                  const std::string& n) override {
    return With<service::Player>(ServiceStatus::Success, {1, n});
  }
  service::Result<service::SavedGameMeta> Open(const service::Token&, const std::string&) override {
    return With<service::SavedGameMeta>(open);
  }
  service::Result<service::SavedGameData> Read(const service::Token&, const std::string&) override {
    // The bytes come along even with a failed status. In the failed read test, a client that used
    // them would turn 5000 coins into 10 and be caught.
    return With<service::SavedGameData>(read, {{}, bytes});
  }
  service::Result<service::SavedGameMeta> Commit(const service::Token&,
                                                 const service::CommitRequest&) override {
    return With<service::SavedGameMeta>(commit);
  }
  service::Result<std::vector<service::SavedGameMeta>> List(const service::Token&) override {
    return With<std::vector<service::SavedGameMeta>>(ServiceStatus::Success);
  }
  service::Result<bool> Delete(const service::Token&, const std::string&) override {
    return With<bool>(ServiceStatus::Success, true);
  }
  service::Result<service::ScoreSubmitResult> Submit(const service::Token&, service::Board,
                                                     double) override {
    return With<service::ScoreSubmitResult>(ServiceStatus::Success);
  }
  service::Result<std::vector<service::BoardEntry>> Top(const service::Token&, service::Board,
                                                        int) override {
    return With<std::vector<service::BoardEntry>>(ServiceStatus::Success);
  }
  service::Result<service::BoardNeighbourhood> Around(const service::Token&, service::Board,
                                                      int) override {
    return With<service::BoardNeighbourhood>(ServiceStatus::Success);
  }
  service::Result<service::RunTicket> SubmitRun(const service::Token&,
                                                const service::RunSubmission&) override {
    // The ticket is handed back as still pending, so the client has to come back through RunStatus
    // to learn the verdict.
    return With<service::RunTicket>(ServiceStatus::Success, {7, true, ServiceStatus::Success, {}});
  }
  service::Result<service::RunTicket> RunStatus(const service::Token&, std::int64_t id) override {
    // Echoes whatever id is asked for and reads the pending flag at the time of the call, so a
    // test can change the answer between two board loads.
    return With<service::RunTicket>(ServiceStatus::Success,
                                    {id, runPending.load(), runVerdict, "short"});
  }
  service::Result<std::vector<service::BoardEntry>> DailyTop(const service::Token&,
                                                             const std::string&, int) override {
    return With<std::vector<service::BoardEntry>>(ServiceStatus::Success);
  }
  service::Result<service::BoardNeighbourhood> DailyAround(const service::Token&,
                                                           const std::string&, int) override {
    return With<service::BoardNeighbourhood>(ServiceStatus::Success);
  }
  service::Result<std::vector<service::BoardEntry>> DailyWinners(const service::Token&,
                                                                 const std::string&) override {
    return With<std::vector<service::BoardEntry>>(ServiceStatus::Success);
  }
  service::Result<service::DailyRun> DailyTopRun(const service::Token&,
                                                 const std::string&) override {
    return With<service::DailyRun>(ServiceStatus::NotFound);
  }
  ServiceStatus runVerdict = ServiceStatus::NotVerified;
  // Atomic because a test clears it while the service, and its worker with it, is already running.
  std::atomic<bool> runPending{false};
};

class OnlineGameTest : public testsupport::FreshStoreTest {
 protected:
  engine::LogCapture quiet;
  // The current service and the review hook are static and would outlive the test. The hook may
  // hold references to a test's local variables, so it must be dropped before another test can
  // call it.
  void TearDown() override {
    OnlineService::SetCurrent(nullptr);
    ReviewManager::present = nullptr;
    FreshStoreTest::TearDown();
  }
};

TEST_F(OnlineGameTest, OfflineSignInFailsAndTheLoadStopsAtItsTwoLines) {
  OnlineConfig c;
  c.kind = OnlineConfig::Kind::Offline;
  Device d(OnlineService::Create(c));
  // Taken before any frame has run, so the text after it covers the whole start-up: the failed
  // sign-in and then the load that gives up.
  const std::size_t mark = d.gm->GetDebugText().size();
  d.Settle();
  EXPECT_EQ(d.gm->GetUsername(), "Sign in fail");
  EXPECT_EQ(d.Since(mark),
            "KWT: AndroidServicesInit: Sign in fail, KWT: AccessCloudSave: Started, "
            "KWT: AccessCloudSave: User not authenticated, ");
  EXPECT_EQ(Analytics::RecentEvents().back().params.at("SignInStatus"),
            AnalyticsValue("NetworkError"));
  const std::size_t again = d.gm->GetDebugText().size();
  // No frames are run after this call: with nobody signed in, both lines are written before it
  // returns and no request is made.
  d.gm->AccessCloudSave(true);
  EXPECT_EQ(d.Since(again),
            "KWT: AccessCloudSave: Started, KWT: AccessCloudSave: User not authenticated, ");
}

// Each case breaks one step of the cloud exchange. It then checks that the saved text is
// unchanged, that the trail ends at that step and that one failure is logged.
TEST_F(OnlineGameTest, AFailedOpenReadOrCommitLeavesLocalDataAsItWas) {
  struct Case {
    const char* name;
    ServiceStatus open, read, commit;
    bool saving;
    const char* tail;
  };
  // The trail uses its own status names: Unreachable shows as TimeoutError, Unavailable as
  // InternalError and Conflict as BadInputError. Only the commit case saves, since a load doesn't
  // get as far as Commit.
  const Case cases[] = {
      {"open", ServiceStatus::Unreachable, ServiceStatus::Success, ServiceStatus::Success, false,
       "KWT: OnSavedGameOpened: Running with status TimeoutError, "
       "KWT: OnSavedGameOpened: Save request failed, "},
      {"read", ServiceStatus::Success, ServiceStatus::Unavailable, ServiceStatus::Success, false,
       "KWT: OnSavedGameDataRead: status InternalError, "
       "KWT: OnSavedGameDataRead: Reading data failed, "},
      {"commit", ServiceStatus::Success, ServiceStatus::Success, ServiceStatus::Conflict, true,
       "KWT: SaveGame: Commit attempt, KWT: SaveGame: Commit result BadInputError, "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The store is shared by the whole process, so coins left by the previous case would otherwise
    // be there at the start of this one.
    PlayerPrefs::ResetForTests();
    auto backend = std::make_unique<ScriptedBackend>();
    backend->open = k.open;
    backend->read = k.read;
    backend->commit = k.commit;
    Device d(std::make_unique<OnlineService>(std::move(backend), OnlineConfig{}, "scripted"));
    d.Settle();  // sign-in and the start-up load (which the scripted failure may stop)
    // Set only after the start-up load is over, which in the commit case succeeds and could
    // overwrite it. 5000 also differs from the scripted 10, so a load that slips through is
    // visible.
    PlayerPrefs::SetInt("Coins", 5000);
    const std::string before = d.gm->GameDataToString();
    const std::size_t mark = d.gm->GetDebugText().size();
    // Opened after start-up, whose own failures in the open and read cases would otherwise be
    // added to the count.
    engine::LogCapture log;
    d.gm->AccessCloudSave(k.saving);
    d.Settle();
    EXPECT_EQ(d.gm->GameDataToString(), before);
    const std::string trail = d.Since(mark);
    EXPECT_EQ(trail.substr(trail.size() - std::string(k.tail).size()), k.tail);
    EXPECT_EQ(log.Count("ONLINE"), 1) << "one line per failed request" << log.Text() << trail;
  }
}

// Device A plays and saves, then its local store is wiped. Whatever device B has afterwards can
// only have come through the shared cloud folder.
TEST_F(OnlineGameTest, TwoProfilesOnOneEmbeddedServiceShareTheGame) {
  const std::string root = TempDir("devices");
  const std::string cloud = root + "/cloud";
  {
    Device a(Embedded(cloud, root + "/a"));
    a.Settle();
    ASSERT_TRUE(a.gm->IsPlayerSignedIn());
    a.gm->IncreaseCoins(321);
    a.gm->SaveDistance(812.9f);
    // True asks for a save. The following Settle must finish before the block ends, or the commit
    // might not have reached the cloud when A is gone.
    a.gm->AccessCloudSave(true);  // game over
    a.Settle();
    EXPECT_NE(a.gm->GetDebugText().find("KWT: SaveGame: Commit result Success, "),
              std::string::npos);
  }
  PlayerPrefs::ResetForTests();  // another device: nothing of A's on it
  Device b(Embedded(cloud, root + "/b"));
  b.Settle();
  EXPECT_EQ(b.gm->LoadCoins(), 321);
  // The distance comes back as a whole number: 812.9 was saved, 812 is loaded.
  EXPECT_EQ(b.gm->LoadDistance(), 812.0f);
  EXPECT_NE(b.gm->GetDebugText().find("KWT: ParseSaveData: Parsed data, "), std::string::npos);
  std::filesystem::remove_all(root);
}

// Walks one device through three starts: 100 coins saved, 50 more earned offline, then online
// again. Loading would bring back the cloud's 100, so the start must commit the local 150 instead.
// The store is deliberately not reset between the starts.
TEST_F(OnlineGameTest, ProgressMadeWhileTheCloudWasAwayIsSavedNotOverwritten) {
  const std::string root = TempDir("guard");
  const std::string cloud = root + "/cloud";
  {
    Device a(Embedded(cloud, root + "/a"));
    a.Settle();
    a.gm->IncreaseCoins(100);
    a.gm->AccessCloudSave(true);
    a.Settle();
  }
  {  // the same device, played offline: 50 more coins never reached the cloud
    OnlineConfig c;
    c.kind = OnlineConfig::Kind::Offline;
    Device offline(OnlineService::Create(c));
    offline.Settle();
    offline.gm->IncreaseCoins(50);
  }
  // The same profile folder as the first start makes this the same device returning, not a new one
  // that would simply load.
  Device again(Embedded(cloud, root + "/a"));
  engine::LogCapture log;
  again.Settle();
  EXPECT_EQ(again.gm->LoadCoins(), 150);
  EXPECT_TRUE(log.Contains("saving it instead of loading"));
  EXPECT_NE(again.gm->GetDebugText().find("KWT: SaveGame: Commit result Success, "),
            std::string::npos);
  // Checked as well as the coins, because a load followed by some repair could also end at 150.
  EXPECT_EQ(again.gm->GetDebugText().find("KWT: LoadGame"), std::string::npos);
  // Now in step with the cloud: the next start loads again.
  EXPECT_FALSE(again.gm->LocalDataChangedSinceCloudSave());
  std::filesystem::remove_all(root);
}

TEST_F(OnlineGameTest, ScoresReachTheBoardsRoundedDownAndZeroSquidsSendNothing) {
  const std::string root = TempDir("scores");
  Device d(Embedded(root + "/cloud", root + "/p"));
  d.Settle();
  engine::LogCapture log;
  d.gm->SquidsSavedToLeaderboard(0);
  // Read straight after the call, before any frame: a count of zero must not even queue a request.
  EXPECT_EQ(d.svc->Pending(), 0);
  d.Settle();
  EXPECT_EQ(log.Text(), "");
  d.gm->HighScoreToLeaderboard(812.9f);
  d.gm->SquidsSavedToLeaderboard(3);
  d.Settle();
  EXPECT_TRUE(log.Contains("Leaderboard: High score submitted, success: True"));
  EXPECT_TRUE(log.Contains("Leaderboard: Squids saved submitted, success: True"));
  services::BoardView view;
  // The callback writes to a local variable by reference, so Settle has to deliver it before the
  // variable is used or goes out of scope.
  d.svc->LoadBoard(service::Board::HighScore, [&](services::BoardView v) { view = v; });
  d.Settle();
  ASSERT_EQ(view.top.size(), 1u);
  // 812.9 was submitted, and the board holds it cut to 812.
  EXPECT_EQ(view.top[0].score, 812);
  std::filesystem::remove_all(root);
}

// Steps the service by hand instead of running frames. That way each point where the completion
// might run too early can be checked on its own: inside the call, in the asking frame and after
// EndFrame.
TEST_F(OnlineGameTest, ACompletionNeverRunsInsideItsCallNorInTheFrameThatAskedForIt) {
  Device d(std::make_unique<OnlineService>(std::make_unique<ScriptedBackend>(), OnlineConfig{},
                                           "scripted"));
  d.Settle();
  bool done = false;
  d.svc->SubmitScore(service::Board::HighScore, 5, [&](bool) { done = true; });
  EXPECT_FALSE(done);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker has answered
  // The answer is most likely waiting by now, so what holds the completion back here is the frame
  // rule rather than a slow worker. Only EndFrame followed by another Pump lets it through.
  d.svc->Pump();
  EXPECT_FALSE(done) << "still the frame that asked";
  d.svc->EndFrame();
  d.svc->Pump();
  EXPECT_TRUE(done);
}

// A run waits as pending until a board load asks for its verdict; a refusal is logged and
// told once, then forgotten.
TEST_F(OnlineGameTest, ARefusedRunIsShownPendingThenToldOnce) {
  for (ServiceStatus verdict : {ServiceStatus::NotVerified, ServiceStatus::WrongVersion}) {
    auto backend = std::make_unique<ScriptedBackend>();
    backend->runVerdict = verdict;
    backend->runPending = true;
    // The service takes ownership of the backend, but the test still needs to change its answer.
    // The pointer stays good for as long as the Device holds the service.
    ScriptedBackend* script = backend.get();
    Device d(std::make_unique<OnlineService>(std::move(backend), OnlineConfig{}, "scripted"));
    d.Settle();
    engine::LogCapture log;
    // Starts as a failure, so finding Success later proves that the callback ran.
    ServiceStatus sent = ServiceStatus::Unavailable;
    d.svc->SubmitRun({service::Board::Daily, 900, "2026-03-01", "1.0", "recording"},
                     [&](ServiceStatus s, const service::RunTicket&) { sent = s; });
    d.Settle();
    EXPECT_EQ(sent, ServiceStatus::Success);
    EXPECT_EQ(d.svc->TakeRunNotice(), "");
    std::vector<services::BoardView> views;
    // The first load finds the run pending and the second finds the verdict, giving pending counts
    // of 1 and then 0.
    for (int i = 0; i < 2; ++i) {
      d.svc->LoadBoard(service::Board::Daily, [&](services::BoardView v) { views.push_back(v); });
      d.Settle();
      if (i == 0) {
        EXPECT_EQ(d.svc->TakeRunNotice(), "") << "nothing to tell while pending";
      }
      // Changed only after Settle, so the first load can't see the verdict early.
      script->runPending = false;  // the service has checked it by the next load
    }
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].pendingRuns, 1);
    EXPECT_EQ(views[1].pendingRuns, 0);
    EXPECT_TRUE(log.Contains(std::string("a run was not counted: ") + service::StatusName(verdict)))
        << log.Text();
    // Taking the notice also clears it: the first call returns the text, the second returns
    // nothing.
    EXPECT_NE(d.svc->TakeRunNotice(), "");
    EXPECT_EQ(d.svc->TakeRunNotice(), "");
    // Another load after the verdict must not ask about the run again and bring the notice back.
    d.svc->LoadBoard(service::Board::Daily, [&](services::BoardView) {});
    d.Settle();
    EXPECT_EQ(d.svc->TakeRunNotice(), "") << "told once, not on every load";
  }
}

TEST_F(OnlineGameTest, TheReviewIsOfferedAtItsMilestonesOncePerAppRun) {
  int prompts = 0;
  // Stands in for the prompt and answers at once with four stars, so each prompt shown raises the
  // count by one.
  ReviewManager::present = [&](ReviewManager::Answer answer) {
    ++prompts;
    answer(4);
  };
  for (int g = 0; g <= 41; ++g) {
    // The gaps are uneven: 30 is not a milestone although 10, 20 and 40 are. The loop runs to 41
    // to catch a check that is one game off.
    const bool milestone = g == 10 || g == 20 || g == 40;
    EXPECT_EQ(GameManager::IsReviewMilestone(g), milestone) << g;
  }
  OnlineConfig c;
  c.kind = OnlineConfig::Kind::Offline;
  {
    Device d(OnlineService::Create(c));
    d.gm->StartReviewRequest();
    d.Settle();
    // Three flows in one app run may show just one prompt. The limit belongs to the run, so the
    // new Device below, with the same store, may ask again.
    for (int i = 0; i < 3; ++i) d.gm->StartReviewFlow();  // games 11, 21, 41 in one run
    d.Settle();
    EXPECT_EQ(prompts, 1);
  }
  int answers = 0;
  // Looks through all recent events, since sign-in and other events are mixed in with the answer.
  for (const AnalyticsEvent& e : Analytics::RecentEvents()) {
    if (e.name == "ReviewAnswer") {
      ++answers;
      EXPECT_EQ(e.params.at("stars"), AnalyticsValue(4));
    }
  }
  EXPECT_EQ(answers, 1);
  Device next(OnlineService::Create(c));  // the next app start asks again
  next.gm->StartReviewRequest();
  next.Settle();
  next.gm->StartReviewFlow();
  next.Settle();
  EXPECT_EQ(prompts, 2);
}

// Runs the whole path over a loopback socket: a save goes through the client and HTTP server into
// a database file, and a second start gets it back.
TEST_F(OnlineGameTest, AGameOverReachesARealServerAndTheNextStartLoadsIt) {
  const std::string root = TempDir("remote");
  auto game = service::GameService::Open("sqlite:" + root + "/server.db", {});
  ASSERT_TRUE(game);
  service::HttpOptions options;
  options.log = [](std::string_view) {};
  service::HttpServer http(*game, options);
  // Port 0 lets the system pick a free one, so parallel runs don't collide. The number returned
  // has to go into the client's address below.
  const int port = http.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  // Listen keeps its thread until Stop is called, so it can't run on the test's own thread. The
  // socket is already bound, so the port is known before any client starts.
  std::thread serving([&] { http.Listen(); });
  OnlineConfig c;
  c.kind = OnlineConfig::Kind::Remote;
  c.url = "http://127.0.0.1:" + std::to_string(port);
  c.profileDir = root + "/p";
  std::filesystem::create_directories(c.profileDir);
  {
    Device a(OnlineService::Create(c));
    a.Settle();
    ASSERT_TRUE(a.gm->IsPlayerSignedIn());
    a.gm->IncreaseCoins(77);
    a.gm->AccessCloudSave(true);
    a.Settle();
  }
  // The device's store lost (a damaged file starts from defaults) while its token and sync
  // record stay: the cloud copy comes back rather than being overwritten with defaults.
  PlayerPrefs::ResetForTests();
  {
    // Uses the same profile folder, so the token and sync record are found. With the store reset,
    // the local data differs from that record but must not count as new progress.
    Device again(OnlineService::Create(c));
    again.Settle();
    EXPECT_EQ(again.gm->LoadCoins(), 77);
  }
  // The token file signs the player in, so its mode must be exactly owner read and write, with
  // nothing for group or others.
  const auto perms = std::filesystem::status(c.profileDir + "/service-token.json").permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Stop must come before join, which would otherwise wait for a Listen that never returns.
  http.Stop();
  serving.join();
  std::filesystem::remove_all(root);
}

// A loopback listener that either never answers or answers with bytes that are not HTTP.
class BadServer {
 public:
  // Port 0 from the zeroed address asks for any free port, and getsockname reads back the one
  // given. The thread starts last, once the socket and port are ready.
  explicit BadServer(bool garbage) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, garbage] {
      while (!stop_) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        if (garbage) {
          // The status line and length are well formed and only the five-byte body is not JSON, so
          // the exchange itself succeeds and reading the reply must fail. The final zero byte is
          // left out of the send.
          const char junk[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{{{{{";
          // A client that has already hung up would raise SIGPIPE and end the test process; the
          // flag turns that into an error result.
          [[maybe_unused]] auto n = ::send(c, junk, sizeof junk - 1, MSG_NOSIGNAL);
        } else {
          // Longer than the 150 ms the test gives its client, so the client gives up first. The
          // connection then closes without a byte sent.
          std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        ::close(c);
      }
    });
  }
  // The flag is set first, then shutdown wakes a thread blocked in accept, which returns an error
  // and ends the loop. Joining before the members go keeps the thread from using a destroyed
  // object.
  ~BadServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(OnlineGameTest, AServerThatIsDownSlowOrBrokenLeavesPlayGoing) {
  // A port nobody listens on: bind one, note it, close it.
  std::string downUrl;
  {
    // The block ends at once, which closes the socket. The address left over is well formed, but
    // connections to it are refused.
    BadServer gone(true);
    downUrl = gone.url();
  }
  BadServer slow(false), broken(true);
  for (const std::string& url : {downUrl, slow.url(), broken.url()}) {
    SCOPED_TRACE(url);
    PlayerPrefs::ResetForTests();
    OnlineConfig c;
    c.kind = OnlineConfig::Kind::Remote;
    c.url = url;
    // Kept short so that the slow server, which holds each connection for 400 ms, runs into the
    // timeout rather than just delaying the test.
    c.timeoutMs = 150;
    // Opened before the service is created, because its start line is one of the three counted
    // below; the failed sign-in and the failed score are the others.
    engine::LogCapture log;
    Device d(OnlineService::Create(c));
    d.Settle();
    EXPECT_EQ(d.gm->GetUsername(), "Sign in fail");
    d.gm->HighScoreToLeaderboard(50);
    d.Settle();
    EXPECT_TRUE(log.Contains("Leaderboard: High score submitted, success: False"));
    EXPECT_EQ(log.Count("ONLINE"), 3) << "the start line, then one per failed request";
    // With the store reset and no cloud reached, the save text must still be that of a fresh game:
    // a broken reply may not leave half-read data behind.
    EXPECT_EQ(d.gm->GameDataToString(), GameManager::FreshSaveText());
  }
}

}  // namespace
