// The game's online service client: sign-in, the cloud saved games and the leaderboards, on
// one of three backends (the service embedded in the game, a squid-server over HTTP, or none).
// Requests run on a worker thread; their completions run on the main thread in Pump, never
// inside the call that made them and never in the frame the request was made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/System.h"
#include "server/GameService.h"

namespace services {

struct OnlineConfig {
  enum class Kind { Embedded, Remote, Offline };
  Kind kind = Kind::Embedded;
  /// Embedded: the folder of the service's database and of the player's token.
  std::string cloudDir;
  /// Remote: "http://HOST:PORT".
  std::string url;
  /// The device's own folder (the profile): the remote token and the cloud-sync record.
  std::string profileDir;
  /// Embedded: the program and arguments of a verifier worker process (this game started with
  /// its worker flag), which checks runs for the watched boards. Empty: scores are trusted.
  std::vector<std::string> verifierCommand;
  /// Remote: how long a connection or an answer may take.
  int timeoutMs = 5000;
  /// Every request waits this long first.
  int latencyMs = 0;
  /// This share of requests fails (seeded, so a run is repeatable).
  double failureRate = 0;
  std::uint64_t failureSeed = 1;
};

/// Why every request of `--offline` fails; such failures are not logged.
inline constexpr std::string_view kOfflineDetail = "offline";

/// The folder the embedded service uses by default: "cloud" beside the profile folder, so the
/// profiles of one machine share it and act as two devices of one player.
std::string DefaultCloudDirectory(const std::string& profileDir);

/// The saved-game and sign-in status names the game's trail and analytics use.
const char* SavedGameStatusName(service::ServiceStatus status);
const char* SignInStatusName(service::ServiceStatus status);

/// The blocking calls a backend answers; GameService and ServiceHttpClient both fit.
class ServiceBackend {
 public:
  virtual ~ServiceBackend() = default;
  virtual service::Result<service::SignInResult> SignIn(const service::SignInRequest& r) = 0;
  virtual service::Result<service::Player> SetDisplayName(const service::Token& t,
                                                          const std::string& name) = 0;
  virtual service::Result<service::SavedGameMeta> Open(const service::Token& t,
                                                       const std::string& name) = 0;
  virtual service::Result<service::SavedGameData> Read(const service::Token& t,
                                                       const std::string& name) = 0;
  virtual service::Result<service::SavedGameMeta> Commit(const service::Token& t,
                                                         const service::CommitRequest& r) = 0;
  virtual service::Result<std::vector<service::SavedGameMeta>> List(const service::Token& t) = 0;
  virtual service::Result<bool> Delete(const service::Token& t, const std::string& name) = 0;
  virtual service::Result<service::ScoreSubmitResult> Submit(const service::Token& t,
                                                             service::Board b, double s) = 0;
  virtual service::Result<std::vector<service::BoardEntry>> Top(const service::Token& t,
                                                                service::Board b, int n) = 0;
  virtual service::Result<service::BoardNeighbourhood> Around(const service::Token& t,
                                                              service::Board b, int radius) = 0;
  virtual service::Result<service::RunTicket> SubmitRun(const service::Token& t,
                                                        const service::RunSubmission& run) = 0;
  virtual service::Result<service::RunTicket> RunStatus(const service::Token& t,
                                                        std::int64_t id) = 0;
  virtual service::Result<std::vector<service::BoardEntry>> DailyTop(const service::Token& t,
                                                                     const std::string& day,
                                                                     int n) = 0;
  virtual service::Result<service::BoardNeighbourhood> DailyAround(const service::Token& t,
                                                                   const std::string& day,
                                                                   int radius) = 0;
  virtual service::Result<std::vector<service::BoardEntry>> DailyWinners(
      const service::Token& t, const std::string& day) = 0;
  virtual service::Result<service::DailyRun> DailyTopRun(const service::Token& t,
                                                         const std::string& day) = 0;
};

/// One board as the leaderboard screen shows it.
struct BoardView {
  service::ServiceStatus status = service::ServiceStatus::Unavailable;
  std::vector<service::BoardEntry> top;
  service::BoardNeighbourhood around;
  /// The daily board: its day and the previous day's winners.
  std::string day;
  std::vector<service::BoardEntry> winners;
  /// Runs of this device sent to this board that still wait for their check.
  int pendingRuns = 0;
};

class OnlineService {
 public:
  static constexpr int kBoardTopCount = 10;
  static constexpr int kBoardRadius = 2;

  /// Makes the backend the config names; an embedded database that cannot be opened works as
  /// offline, after a log line.
  static std::unique_ptr<OnlineService> Create(const OnlineConfig& config);
  /// With a backend of the caller's (tests). endpoint names it in the device's records.
  OnlineService(std::unique_ptr<ServiceBackend> backend, OnlineConfig config, std::string endpoint);
  ~OnlineService();
  OnlineService(const OnlineService&) = delete;
  OnlineService& operator=(const OnlineService&) = delete;

  /// The one the game talks to, or null (no services: every request is dropped).
  static OnlineService* Current();
  static void SetCurrent(OnlineService* service);

  using StatusDone = std::function<void(service::ServiceStatus)>;
  /// Signs the device in (making a player on its first sign-in); done gets the status and the
  /// player's display name.
  void SignIn(std::function<void(service::ServiceStatus, std::string)> done);
  bool IsAuthenticated() const { return !token_.empty(); }
  const std::string& DisplayName() const { return displayName_; }
  void SetDisplayName(const std::string& name, StatusDone done);

  void Open(const std::string& name,
            std::function<void(service::ServiceStatus, service::SavedGameMeta)> done);
  void Read(const std::string& name,
            std::function<void(service::ServiceStatus, std::string bytes)> done);
  void Commit(service::CommitRequest request,
              std::function<void(service::ServiceStatus, service::SavedGameMeta)> done);
  void List(std::function<void(service::ServiceStatus, std::vector<service::SavedGameMeta>)> done);
  void Delete(const std::string& name, StatusDone done);
  void SubmitScore(service::Board board, std::int64_t score, std::function<void(bool)> done);
  /// Board::Daily loads today's (UTC) board with yesterday's winners.
  void LoadBoard(service::Board board, std::function<void(BoardView)> done);
  void LoadDailyBoard(const std::string& day, std::function<void(BoardView)> done);

  /// Sends a run with its recording for a watched board; its verdict comes with a later
  /// CheckRuns (each board load asks).
  void SubmitRun(service::RunSubmission run,
                 std::function<void(service::ServiceStatus, service::RunTicket)> done);
  /// Asks for the verdicts of this device's runs still waiting; a refusal is logged and
  /// kept for TakeRunNotice.
  void CheckRuns();
  /// The sentence about the last refused run, once; empty when there is nothing new.
  std::string TakeRunNotice();
  /// The day's best verified run's recording (for racing it); NotFound before there is one.
  void LoadDailyRun(const std::string& day,
                    std::function<void(service::ServiceStatus, service::DailyRun)> done);

  /// The save text of the last successful cloud load or save on this device; empty for none.
  std::string SyncedText() const;
  void SetSyncedText(const std::string& text);

  /// Whether this device has asked the player for a name (once, on the first start).
  bool NameAsked() const;
  void SetNameAsked();

  /// Runs the completions of requests made before this frame. Main thread, once a frame.
  void Pump();
  /// Ends a frame: what was asked in it may complete from the next frame on.
  void EndFrame();
  /// Requests not yet completed (tests wait on it).
  int Pending() const;

 private:
  struct Worker;
  template <typename T>
  void Run(const char* what, std::function<service::Result<T>(ServiceBackend&)> call,
           std::function<void(service::Result<T>)> done);
  std::string TokenFile() const;
  /// `day` is the daily board's UTC day; unused for the others.
  void ReadBoard(service::Board board, std::string day, std::function<void(BoardView)> done);

  OnlineConfig config_;
  std::string endpoint_;
  std::string token_;
  std::string displayName_;
  std::unique_ptr<Worker> worker_;
  struct WaitingRun {
    std::int64_t id;
    service::Board board;
  };
  std::vector<WaitingRun> waitingRuns_;  // main thread only
  std::string runNotice_;
  void NoteRefusal(service::ServiceStatus status, const std::string& detail);
  int WaitingOn(service::Board board) const;
};

/// Pumps the current service once a frame, before the frame's updates, and marks the frames'
/// ends, so nothing asked in a frame completes within it.
class OnlineServicePump : public engine::System {
 public:
  engine::SystemPhase phase() const override { return engine::SystemPhase::Services; }
  void ProcessInput() override {
    if (OnlineService* s = OnlineService::Current()) s->Pump();
  }
  void EndOfFrame() override {
    if (OnlineService* s = OnlineService::Current()) s->EndFrame();
  }
};

}  // namespace services
