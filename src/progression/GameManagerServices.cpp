// GameManager: sign-in, leaderboards and the in-app review.
#include <cmath>
#include <limits>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "progression/GameManager.h"
#include "run/GameWatcher.h"
#include "services/Analytics.h"
#include "services/OnlineService.h"
#include "services/ServiceScreens.h"

namespace {
constexpr const char* kArea = "GAMEMANAGER";
// Board identifiers; the online game service issues the real ones.
constexpr std::string_view kHighScoreBoard = "highScore";
constexpr std::string_view kTotalDistanceBoard = "totalDistance";
constexpr std::string_view kSquidsSavedBoard = "squidsSaved";
constexpr std::string_view kDailyBoard = "daily";
}  // namespace

// ---- sign-in ----

void GameManager::AndroidServicesInit() {
  SetDebugText("KWT: VERSION 1, ");
  SetDebugText("KWT: AndroidServicesInit: Running, ");
  _reviewManager = std::make_shared<ReviewManager>();  // the in-game dialog
  services::OnlineService* svc = services::OnlineService::Current();
  if (!svc) return;
  svc->SignIn([this, alive = std::weak_ptr<int>(alive_)](service::ServiceStatus status,
                                                         const std::string& name) {
    if (alive.expired()) return;
    OnSignInResult(services::SignInStatusName(status), name);
  });
}

void GameManager::OnSignInResult(std::string_view status, std::string_view displayName) {
  // One sign-in per app start: a late second result must not start a second cloud load.
  if (signInResultSeen_) return;
  signInResultSeen_ = true;
  if (status == "Success") {
    SetDebugText("KWT: AndroidServicesInit: Sign in success, ");
    signedIn = true;
    userName = std::string(displayName);
  } else {
    SetDebugText("KWT: AndroidServicesInit: Sign in fail, ");
    signedIn = false;
    userName = "Sign in fail";
  }
  StartCoroutine(TryToLoad());
  Analytics::CustomEvent("GooglePlayServices", {{"SignInStatus", std::string(status)}});
}

// ---- leaderboards ----

std::int64_t GameManager::LeaderboardScore(float thisScore) {
  const double floored = std::floor(static_cast<double>(thisScore));
  if (std::isnan(floored)) return 0;
  // 2^63 as a double; the int64 range ends just below it.
  constexpr double kLimit = 9223372036854775808.0;
  if (floored >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (floored < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(floored);
}

void GameManager::HighScoreToLeaderboard(float thisScore) {
  engine::Log::Info(kArea, "Leaderboard: Trying to submit high score");
  // Without a recorder (tools, tests) the score goes alone, for a service that trusts it.
  if (!gameObject().engine().GetService<GameWatcher>())
    ReportScore(kHighScoreBoard, "High score", thisScore);
  else if (services::OnlineService::Current() &&
           !ReportRun(kHighScoreBoard, "High score", thisScore))
    engine::Log::Info(kArea, "Leaderboard: High score goes with its game's recording at game over");
}

void GameManager::DailyToLeaderboard(float thisScore) {
  if (dailyDay.empty() || !services::OnlineService::Current()) return;
  if (!ReportRun(kDailyBoard, "Daily", thisScore))
    engine::Log::Info(kArea, "Leaderboard: Daily not submitted: the game has no recording");
}

bool GameManager::ReportRun(std::string_view boardName, std::string_view what, float thisScore) {
  services::OnlineService* svc = services::OnlineService::Current();
  auto* watcher = gameObject().engine().GetService<GameWatcher>();
  const std::optional<service::Board> id = service::ParseBoard(boardName);
  if (!svc || !watcher || !watcher->lastFinished() || !id) return false;
  const service::Board board = *id;
  const FinishedGame& game = *watcher->lastFinished();
  const std::int64_t score = LeaderboardScore(thisScore);
  // An earlier game's recording cannot reach this score (a best is only ever beaten), and a
  // daily score needs the daily game it came from.
  if (game.score < score || (board == service::Board::Daily && game.day != dailyDay)) return false;
  // Earlier runs' verdicts come in too, so a refusal is logged even if no board is opened.
  svc->CheckRuns();
  svc->SubmitRun(
      {board, score, board == service::Board::Daily ? game.day : std::string(),
       engine::Application::version(), game.recording},
      [what = std::string(what)](service::ServiceStatus status, const service::RunTicket& ticket) {
        engine::Log::Info(kArea, "Leaderboard: " + what + " submitted with its recording: " +
                                     (status != service::ServiceStatus::Success
                                          ? std::string(service::StatusName(status))
                                      : ticket.pending ? std::string("pending its check")
                                                       : ticket.detail));
      });
  return true;
}

void GameManager::TotalDistanceToLeaderboard(float thisScore) {
  engine::Log::Info(kArea, "Leaderboard: Trying to submit total distance");
  ReportScore(kTotalDistanceBoard, "Total distance", thisScore);
}

void GameManager::SquidsSavedToLeaderboard(float thisScore) {
  if (!(thisScore > 0)) return;
  ReportScore(kSquidsSavedBoard, "Squids saved", thisScore);
}

void GameManager::ReportScore(std::string_view board, std::string_view what, float thisScore) {
  const std::int64_t score = LeaderboardScore(thisScore);
  services::OnlineService* svc = services::OnlineService::Current();
  const std::optional<service::Board> id = service::ParseBoard(board);
  if (!svc || !id) return;
  svc->SubmitScore(*id, score,
                   [what = std::string(what)](bool success) { LogScoreReported(what, success); });
}

void GameManager::LogScoreReported(std::string_view what, bool success) {
  engine::Log::Info(kArea, "Leaderboard: " + std::string(what) +
                               " submitted, success: " + (success ? "True" : "False"));
}

void GameManager::ShowLeaderboards() {
  if (services::ServiceScreens::leaderboards) services::ServiceScreens::leaderboards();
}

// ---- in-app review ----

void GameManager::StartReviewRequest() {
  if (!requestedReviewInfo) StartCoroutine(RequestReviewInfo());
}

engine::Routine GameManager::RequestReviewInfo() {
  // Without a client this is the error case: nothing is stored, so the next game scene asks
  // again.
  if (!_reviewManager) co_return;
  co_await engine::WaitForNextFrame();
  std::shared_ptr<PlayReviewInfo> info = _reviewManager->RequestReviewFlow();
  if (!info) co_return;
  _playReviewInfo = std::move(info);
  requestedReviewInfo = true;
}

void GameManager::StartReviewFlow() {
  Analytics::CustomEvent("StartReviewFlow", {{"StartReviewFlow", true}});
  StartCoroutine(LaunchReviewFlow());
}

engine::Routine GameManager::LaunchReviewFlow() {
  if (!_playReviewInfo || !_reviewManager) co_return;
  // Taken at once, so a second milestone while the dialog is open finds no token either; the
  // token is used once, whatever the outcome.
  const std::shared_ptr<PlayReviewInfo> info = std::move(_playReviewInfo);
  _playReviewInfo.reset();
  auto finished = std::make_shared<bool>(false);
  _reviewManager->LaunchReviewFlow(info, [finished] { *finished = true; });
  // A frame at a time rather than WaitUntil: g++ 12 destroys a predicate built inside a
  // co_await twice, which freed the flag the dialog's answer still held.
  while (!*finished) co_await engine::WaitForNextFrame();
}
