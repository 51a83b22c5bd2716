// The three backends: the service itself in-process, a squid-server over HTTP, and none.
#include <algorithm>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "server/RunVerifier.h"
#include "server/ServiceHttpClient.h"
#include "services/OnlineService.h"

namespace services {
namespace {
constexpr const char* kArea = "ONLINE";
using namespace service;

// GameService and ServiceHttpClient have the same calls; one adapter serves both.
template <typename Client>
class ClientBackend : public ServiceBackend {
 public:
  // Takes sole ownership of the client, which lives as long as this backend. The calls below hand
  // its results back unchanged, failures included.
  explicit ClientBackend(std::unique_ptr<Client> client) : c_(std::move(client)) {}
  Result<SignInResult> SignIn(const SignInRequest& r) override { return c_->SignIn(r); }
  Result<Player> SetDisplayName(const Token& t, const std::string& name) override {
    return c_->SetDisplayName(t, name);
  }
  Result<SavedGameMeta> Open(const Token& t, const std::string& name) override {
    // The conflict strategy is fixed here, since the backend interface has no parameter for it;
    // callers get the longest-played rule whichever client is behind the adapter.
    return c_->OpenSavedGame(t, name, ConflictStrategy::LongestPlayedTime);
  }
  Result<SavedGameData> Read(const Token& t, const std::string& name) override {
    return c_->ReadSavedGame(t, name);
  }
  Result<SavedGameMeta> Commit(const Token& t, const CommitRequest& r) override {
    return c_->CommitSavedGame(t, r);
  }
  Result<std::vector<SavedGameMeta>> List(const Token& t) override { return c_->ListSavedGames(t); }
  Result<bool> Delete(const Token& t, const std::string& name) override {
    return c_->DeleteSavedGame(t, name);
  }
  Result<ScoreSubmitResult> Submit(const Token& t, Board b, double s) override {
    return c_->SubmitScore(t, b, s);
  }
  Result<std::vector<BoardEntry>> Top(const Token& t, Board b, int n) override {
    return c_->TopScores(t, b, n);
  }
  Result<BoardNeighbourhood> Around(const Token& t, Board b, int radius) override {
    return c_->ScoresAround(t, b, radius);
  }
  Result<RunTicket> SubmitRun(const Token& t, const RunSubmission& run) override {
    return c_->SubmitRun(t, run);
  }
  Result<RunTicket> RunStatus(const Token& t, std::int64_t id) override {
    return c_->RunStatus(t, id);
  }
  Result<std::vector<BoardEntry>> DailyTop(const Token& t, const std::string& day, int n) override {
    return c_->DailyTop(t, day, n);
  }
  Result<BoardNeighbourhood> DailyAround(const Token& t, const std::string& day,
                                         int radius) override {
    return c_->DailyAround(t, day, radius);
  }
  Result<std::vector<BoardEntry>> DailyWinners(const Token& t, const std::string& day) override {
    return c_->DailyWinners(t, day);
  }
  Result<DailyRun> DailyTopRun(const Token& t, const std::string& day) override {
    return c_->DailyTopRun(t, day);
  }

 private:
  std::unique_ptr<Client> c_;
};

// No network: every call fails as a lost connection would.
class OfflineBackend : public ServiceBackend {
  // Carried as the detail of each failed result, so a caller can report why there is no service.
  std::string why_;
  template <typename T>
  Result<T> Fail() const {
    // Only the status and the detail are set; the value keeps whatever a default Result holds, so
    // callers must look at the status first.
    Result<T> r;
    r.status = ServiceStatus::Unreachable;
    r.detail = why_;
    return r;
  }

 public:
  explicit OfflineBackend(std::string why) : why_(std::move(why)) {}
  Result<SignInResult> SignIn(const SignInRequest&) override { return Fail<SignInResult>(); }
  Result<Player> SetDisplayName(const Token&, const std::string&) override {
    return Fail<Player>();
  }
  Result<SavedGameMeta> Open(const Token&, const std::string&) override {
    return Fail<SavedGameMeta>();
  }
  Result<SavedGameData> Read(const Token&, const std::string&) override {
    return Fail<SavedGameData>();
  }
  Result<SavedGameMeta> Commit(const Token&, const CommitRequest&) override {
    return Fail<SavedGameMeta>();
  }
  Result<std::vector<SavedGameMeta>> List(const Token&) override {
    return Fail<std::vector<SavedGameMeta>>();
  }
  Result<bool> Delete(const Token&, const std::string&) override { return Fail<bool>(); }
  Result<ScoreSubmitResult> Submit(const Token&, Board, double) override {
    return Fail<ScoreSubmitResult>();
  }
  Result<std::vector<BoardEntry>> Top(const Token&, Board, int) override {
    return Fail<std::vector<BoardEntry>>();
  }
  Result<BoardNeighbourhood> Around(const Token&, Board, int) override {
    return Fail<BoardNeighbourhood>();
  }
  Result<RunTicket> SubmitRun(const Token&, const RunSubmission&) override {
    return Fail<RunTicket>();
  }
  Result<RunTicket> RunStatus(const Token&, std::int64_t) override { return Fail<RunTicket>(); }
  Result<std::vector<BoardEntry>> DailyTop(const Token&, const std::string&, int) override {
    return Fail<std::vector<BoardEntry>>();
  }
  Result<BoardNeighbourhood> DailyAround(const Token&, const std::string&, int) override {
    return Fail<BoardNeighbourhood>();
  }
  Result<std::vector<BoardEntry>> DailyWinners(const Token&, const std::string&) override {
    return Fail<std::vector<BoardEntry>>();
  }
  Result<DailyRun> DailyTopRun(const Token&, const std::string&) override {
    return Fail<DailyRun>();
  }
};
}  // namespace

// Picks the backend from the configured kind and wraps it in the service object. Remote and
// Embedded return from their own branches, except that an embedded database that will not open
// falls back to the offline backend instead of returning null. The configuration is copied because
// that fallback changes its kind.
std::unique_ptr<OnlineService> OnlineService::Create(const OnlineConfig& config) {
  OnlineConfig c = config;
  if (c.kind == OnlineConfig::Kind::Remote) {
    engine::Log::Info(kArea, "online service: " + c.url);
    ServiceHttpClient::Options options;
    // The configured timeout can shorten the default connect timeout but not lengthen it. If the
    // default were 3000, a timeout of 1000 would give 1000, while 8000 would leave 3000. The read
    // timeout takes the configured value as it is.
    options.connectTimeoutMs = std::min(c.timeoutMs, options.connectTimeoutMs);
    options.readTimeoutMs = c.timeoutMs;
    auto backend = std::make_unique<ClientBackend<ServiceHttpClient>>(
        std::make_unique<ServiceHttpClient>(c.url, options));
    return std::make_unique<OnlineService>(std::move(backend), c, c.url);
  }
  if (c.kind == OnlineConfig::Kind::Embedded) {
    // The error_code overloads report a failure through ec instead of throwing, so start-up goes
    // on to the open below, whose result decides between embedded and offline.
    std::error_code ec;
    std::filesystem::create_directories(c.cloudDir, ec);
    // Replace, not add: the owner keeps full access and any rights of group and others on the
    // directory are dropped. It has to exist first, hence the order of the two calls.
    std::filesystem::permissions(c.cloudDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    const std::string location = "sqlite:" + c.cloudDir + "/service.db";
    // Once open, the database's own troubles are logged as they come; a failure to open is
    // said in one line with its reason.
    struct Opening {
      // Switches the log callback from gathering lines to logging them directly.
      bool done = false;
      std::string lines;
    };
    // Shared rather than a plain local, because the callback stored in the options may be called
    // after this function has returned; its captured pointer keeps the state alive.
    auto opening = std::make_shared<Opening>();
    ServiceOptions options;
    options.log = [opening](std::string_view line) {
      if (opening->done) {
        engine::Log::Warning(kArea, std::string(line));
      } else {
        // Lines are joined with "; " and no leading separator: "a" followed by "b" gives "a; b".
        opening->lines += (opening->lines.empty() ? "" : "; ") + std::string(line);
      }
    };
    // With no command, the verify callbacks, queue capacity and expected version all stay at the
    // defaults of ServiceOptions.
    if (!c.verifierCommand.empty()) {
      // The replay keeps process-wide state, and this process is playing: runs are checked
      // in a worker process of their own, one at a time.
      VerifierProcesses::Options pool;
      pool.argv = c.verifierCommand;
      pool.workers = 1;
      pool.log = [](std::string_view line) { engine::Log::Warning(kArea, std::string(line)); };
      // Both callbacks below share this one pool, so Stop acts on the same workers that Verify
      // uses, and the pool lives until the last copy of either callback is gone.
      auto verifiers = std::make_shared<VerifierProcesses>(pool);
      options.verify = [verifiers](const VerifyRequest& r) { return verifiers->Verify(r); };
      options.stopVerify = [verifiers] { verifiers->Stop(); };
      options.queueCapacity = 16;
      options.expectedVersion = engine::Application::version();
    }
    // The options must be complete by now, log callback included, since messages from the opening
    // itself are gathered through it.
    auto game = GameService::Open(location, options);
    // Set after Open whether it succeeded or not. The text gathered so far is used once below, and
    // later lines go straight to the log.
    opening->done = true;
    if (game) {
      // A successful open may still have had something to say; it is logged as a single warning
      // before the success line.
      if (!opening->lines.empty()) engine::Log::Warning(kArea, opening->lines);
      engine::Log::Info(kArea, "online service: embedded in " + c.cloudDir);
      auto backend = std::make_unique<ClientBackend<GameService>>(std::move(game));
      return std::make_unique<OnlineService>(std::move(backend), c, "embedded");
    }
    // Said by the sign-in's failure, a frame later, so the start-up's own lines come first.
    c.kind = OnlineConfig::Kind::Offline;
    // The gathered lines become the backend's reason, so every call's failure detail carries the
    // cause of the failed open.
    return std::make_unique<OnlineService>(
        std::make_unique<OfflineBackend>("no embedded service: " + opening->lines), c, "offline");
  }
  // Reached for any kind other than Remote and Embedded; here being offline is the chosen set-up,
  // so the detail is the general one.
  return std::make_unique<OnlineService>(
      std::make_unique<OfflineBackend>(std::string(kOfflineDetail)), c, "offline");
}

}  // namespace services
