// The three backends: the service itself in-process, a squid-server over HTTP, and none.
#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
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
  explicit ClientBackend(std::unique_ptr<Client> client) : c_(std::move(client)) {}
  Result<SignInResult> SignIn(const SignInRequest& r) override { return c_->SignIn(r); }
  Result<Player> SetDisplayName(const Token& t, const std::string& name) override {
    return c_->SetDisplayName(t, name);
  }
  Result<SavedGameMeta> Open(const Token& t, const std::string& name) override {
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

 private:
  std::unique_ptr<Client> c_;
};

// No network: every call fails as a lost connection would.
class OfflineBackend : public ServiceBackend {
  template <typename T>
  static Result<T> Fail() {
    Result<T> r;
    r.status = ServiceStatus::Unreachable;
    r.detail = "offline";
    return r;
  }

 public:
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
};
}  // namespace

std::unique_ptr<OnlineService> OnlineService::Create(const OnlineConfig& config) {
  OnlineConfig c = config;
  if (c.kind == OnlineConfig::Kind::Remote) {
    engine::Log::Info(kArea, "online service: " + c.url);
    ServiceHttpClient::Options options;
    options.connectTimeoutMs = std::min(c.timeoutMs, options.connectTimeoutMs);
    options.readTimeoutMs = c.timeoutMs;
    auto backend = std::make_unique<ClientBackend<ServiceHttpClient>>(
        std::make_unique<ServiceHttpClient>(c.url, options));
    return std::make_unique<OnlineService>(std::move(backend), c, c.url);
  }
  if (c.kind == OnlineConfig::Kind::Embedded) {
    std::error_code ec;
    std::filesystem::create_directories(c.cloudDir, ec);
    std::filesystem::permissions(c.cloudDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    const std::string location = "sqlite:" + c.cloudDir + "/service.db";
    ServiceOptions options;
    options.log = [](std::string_view line) { engine::Log::Warning(kArea, std::string(line)); };
    if (auto game = GameService::Open(location, options)) {
      engine::Log::Info(kArea, "online service: embedded in " + c.cloudDir);
      auto backend = std::make_unique<ClientBackend<GameService>>(std::move(game));
      return std::make_unique<OnlineService>(std::move(backend), c, "embedded");
    }
    engine::Log::Error(kArea, "the embedded service cannot open " + location + "; playing offline");
    c.kind = OnlineConfig::Kind::Offline;
  }
  return std::make_unique<OnlineService>(std::make_unique<OfflineBackend>(), c, "offline");
}

}  // namespace services
