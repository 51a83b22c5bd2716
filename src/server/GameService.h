// The game service: accounts, saved games and leaderboards over one database. The same object
// answers the HTTP server's requests and, in-process, the game's embedded backend.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class Database;

/// How a call ended. Every failure leaves the stored data as it was.
enum class ServiceStatus {
  Success,
  InvalidInput,      ///< a malformed name, save name, score, board or count
  NotAuthenticated,  ///< the token is missing, malformed or belongs to no player
  NotFound,          ///< no saved game of that name
  Conflict,          ///< a commit against a version that is no longer the newest
  TooLarge,          ///< the save data is bigger than kMaxSaveBytes
  RateLimited,       ///< too many requests for this token (the HTTP layer decides)
  Unavailable,       ///< the database failed; the request may be tried again later
  Unreachable,       ///< (client only) no answer from the server, or one that made no sense
  WrongVersion,      ///< a recording from another version of the game
  NotVerified,       ///< the replay did not reach the score (or the recording is not a run)
  Busy,              ///< the verification queue is full; the run may be sent again later
};

/// "Success", "InvalidInput", ...: the name used on the wire and in log lines.
const char* StatusName(ServiceStatus status);
/// The status of a name StatusName gives; nullopt for any other text.
std::optional<ServiceStatus> ParseStatus(std::string_view name);

/// A value or the reason there is none.
template <typename T>
struct Result {
  ServiceStatus status = ServiceStatus::Unavailable;
  T value{};
  std::string detail;  ///< why a call failed, for the caller's log line; never a token
  bool ok() const { return status == ServiceStatus::Success; }
};

template <typename T>
Result<T> Succeeded(T value) {
  return Result<T>{ServiceStatus::Success, std::move(value), {}};
}
template <typename T>
Result<T> Failed(ServiceStatus status, std::string detail) {
  return Result<T>{status, T{}, std::move(detail)};
}

/// What identifies a player on every call: 64 lowercase hexadecimal digits (256 random bits).
/// The service keeps only its SHA-256 hash, so it can never give a token back.
using Token = std::string;

struct Player {
  std::int64_t id = 0;
  std::string displayName;
};

/// Sign-in of a device: without a token a new player is made; with one the player is found.
struct SignInRequest {
  Token token;              ///< empty on the device's first sign-in
  std::string displayName;  ///< for a new player; empty gives "Squid <id>"
};

struct SignInResult {
  Player player;
  Token token;  ///< set only when the player was just made: the only time it is handed out
};

/// How Open chooses between versions of one saved game.
enum class ConflictStrategy {
  LongestPlayedTime,  ///< keep the version with the longest played time
};

/// One version of a saved game, without its bytes.
struct SavedGameMeta {
  std::string name;
  std::int64_t version = 0;       ///< 0 until the first commit; +1 per commit
  std::int64_t playedTimeMs = 0;  ///< the played time the version carries
  std::string description;
  std::int64_t modifiedUnixMs = 0;  ///< when the version was committed (or opened, for 0)
};

struct SavedGameData {
  SavedGameMeta meta;
  std::string bytes;  ///< empty for version 0
};

/// Fields a commit changes besides the bytes; unset fields keep the base version's values.
struct SavedGameMetadataUpdate {
  std::optional<std::string> description;
  std::optional<std::int64_t> playedTimeMs;
};

struct CommitRequest {
  std::string name;
  std::int64_t baseVersion = 0;  ///< the version the caller opened; a newer head refuses
  std::string bytes;
  SavedGameMetadataUpdate update;
};

/// Daily keeps each UTC day's best distance per player; read without a day it is today's.
enum class Board { HighScore, TotalDistance, SquidsSaved, Daily };
inline constexpr Board kBoards[] = {Board::HighScore, Board::TotalDistance, Board::SquidsSaved,
                                    Board::Daily};
/// "highScore", "totalDistance", "squidsSaved", "daily".
const char* BoardName(Board board);
std::optional<Board> ParseBoard(std::string_view name);

struct ScoreSubmitResult {
  std::int64_t best = 0;  ///< the player's best on the board after this submission
  bool improved = false;  ///< this submission became the best
};

struct BoardEntry {
  std::int64_t rank = 0;  ///< 1 for the best; equal scores rank by who reached them first
  std::int64_t playerId = 0;
  std::string displayName;
  std::int64_t score = 0;
};

/// The caller's place on a board and the players around it.
struct BoardNeighbourhood {
  std::optional<BoardEntry> own;   ///< none before the player's first score
  std::vector<BoardEntry> around;  ///< best first, the player's own entry included
};

/// A run sent for a watched board (highScore, daily): the score reaches the board only once
/// a replay of its recording has reached it.
struct RunSubmission {
  Board board = Board::HighScore;
  std::int64_t score = 0;
  std::string day;        ///< daily: the UTC day the run started (YYYY-MM-DD); else empty
  std::string version;    ///< the game's version that made the recording
  std::string recording;  ///< the run's recording text, at most GameService::kMaxRecordingBytes
};

/// Where a submitted run is: waiting for its check, on the board, or refused and why.
struct RunTicket {
  std::int64_t id = 0;
  bool pending = true;
  /// Once checked: Success (on the board), WrongVersion, NotVerified, or Unavailable when the
  /// check itself failed (a verifier that died or took too long).
  ServiceStatus verdict = ServiceStatus::Success;
  std::string detail;  ///< why it was refused
};

/// The recording of the best verified run of a day.
struct DailyRun {
  BoardEntry entry;
  std::string recording;
};

/// One check of a recording and its answer, as a verifier (a worker process) sees them.
struct VerifyRequest {
  std::string recording;
  std::int64_t claimedScore = 0;
  std::string day;
  std::string expectedVersion;
};
struct VerifyReply {
  /// Success, WrongVersion, NotVerified, or Unavailable when no verdict came.
  ServiceStatus verdict = ServiceStatus::Unavailable;
  std::int64_t reached = 0;
  std::string detail;
};
/// Blocking; called from up to ServiceOptions::verifyThreads threads at once.
using VerifyFn = std::function<VerifyReply(const VerifyRequest&)>;

struct ServiceOptions {
  /// Receives what happens to the database itself (a damaged file set aside). Refused calls
  /// are not logged here: each Result carries its detail. Default: standard error.
  std::function<void(std::string_view line)> log;
  /// Milliseconds since 1970; tests may pin it. Default: the system clock.
  std::function<std::int64_t()> clock;
  /// Checks the runs of the watched boards off the request path. Unset: the service trusts
  /// the caller's scores (in-process tools), and SubmitRun is refused.
  VerifyFn verify;
  /// Cuts short the checks under way when the service stops (their runs stay waiting, for
  /// the next start); unset: stopping waits for them.
  std::function<void()> stopVerify;
  int verifyThreads = 1;
  /// Runs waiting for their check; a submission beyond it is refused with Busy.
  std::size_t queueCapacity = 256;
  /// The game version whose recordings this service accepts.
  std::string expectedVersion;
};

/// The service's calls, answered in-process (GameService) or by a server (ServiceHttpClient).
/// Every call blocks until it is answered; the game makes them off its frame thread.
class ServiceApi {
 public:
  virtual ~ServiceApi() = default;
  /// Without a token a new player and its token; with one, that token's player.
  virtual Result<SignInResult> SignIn(const SignInRequest& request) = 0;
  /// See GameService::IsValidDisplayName.
  virtual Result<Player> SetDisplayName(const Token& token, const std::string& displayName) = 0;

  /// Opens a saved game, making an empty version 0 when none has this name yet. With
  /// LongestPlayedTime a refused commit that played longer than the newest version (see
  /// CommitSavedGame) becomes the next version first.
  virtual Result<SavedGameMeta> OpenSavedGame(const Token& token, const std::string& name,
                                              ConflictStrategy strategy) = 0;
  /// The newest version's bytes.
  virtual Result<SavedGameData> ReadSavedGame(const Token& token, const std::string& name) = 0;
  /// Writes a new version when baseVersion is still the newest; Conflict otherwise, and the
  /// newest version stays: the refused bytes are only kept, for the next open to weigh, when
  /// their played time is longer than the newest version's. The result is the new version.
  virtual Result<SavedGameMeta> CommitSavedGame(const Token& token,
                                                const CommitRequest& request) = 0;
  /// At most GameService::kMaxListedSaves, most recently changed first.
  virtual Result<std::vector<SavedGameMeta>> ListSavedGames(const Token& token) = 0;
  virtual Result<bool> DeleteSavedGame(const Token& token, const std::string& name) = 0;

  /// Keeps floor(score) when it beats the player's best. Negative, non-finite and scores above
  /// GameService::kMaxScore are refused.
  virtual Result<ScoreSubmitResult> SubmitScore(const Token& token, Board board, double score) = 0;
  /// The best count (1 to GameService::kMaxTopEntries) entries.
  virtual Result<std::vector<BoardEntry>> TopScores(const Token& token, Board board, int count) = 0;
  /// The player's entry and up to radius (0 to GameService::kMaxAroundRadius) either side.
  virtual Result<BoardNeighbourhood> ScoresAround(const Token& token, Board board, int radius) = 0;

  /// Queues a run for its check and answers at once with its ticket (pending); Busy when the
  /// queue is full, WrongVersion for a recording of another version.
  virtual Result<RunTicket> SubmitRun(const Token& token, const RunSubmission& run) = 0;
  /// The ticket of one of the player's own submissions.
  virtual Result<RunTicket> RunStatus(const Token& token, std::int64_t id) = 0;
  /// The daily board of one day (YYYY-MM-DD), like TopScores and ScoresAround.
  virtual Result<std::vector<BoardEntry>> DailyTop(const Token& token, const std::string& day,
                                                   int count) = 0;
  virtual Result<BoardNeighbourhood> DailyAround(const Token& token, const std::string& day,
                                                 int radius) = 0;
  /// The best three of the day before `day`.
  virtual Result<std::vector<BoardEntry>> DailyWinners(const Token& token,
                                                       const std::string& day) = 0;
  /// The recording of the day's best verified run; NotFound before the day's first one.
  virtual Result<DailyRun> DailyTopRun(const Token& token, const std::string& day) = 0;
};

/// The UTC day of a time in ms since 1970, "YYYY-MM-DD".
std::string DayOf(std::int64_t unixMs);
/// A real calendar day written YYYY-MM-DD.
bool IsValidDay(std::string_view day);
/// The day before a valid day.
std::string PreviousDay(std::string_view day);

/// The service itself over its database. Thread-safe: any number of threads may call at once.
class GameService final : public ServiceApi {
 public:
  static constexpr std::size_t kMaxSaveBytes = 64 * 1024;
  static constexpr std::size_t kMaxSaveNameBytes = 100;
  static constexpr std::size_t kMaxDescriptionBytes = 512;
  static constexpr int kMaxDisplayNameChars = 24;
  static constexpr int kMaxListedSaves = 5;
  static constexpr int kMaxTopEntries = 100;
  static constexpr int kMaxAroundRadius = 25;
  /// The game keeps every score as a 32-bit value, so no real run reports more.
  static constexpr std::int64_t kMaxScore = 2147483647;
  static constexpr std::size_t kMaxRecordingBytes = 4 * 1024 * 1024;
  static constexpr std::size_t kMaxVersionBytes = 64;
  /// Recordings kept per day: the day's best few runs.
  static constexpr int kKeptDailyRuns = 3;
  static constexpr int kDailyWinners = 3;

  /// Opens "sqlite:PATH" or "postgresql://..." and migrates its schema. Nullptr, after a log
  /// line, when the location is malformed or the database cannot be opened.
  static std::unique_ptr<GameService> Open(const std::string& location, ServiceOptions options);
  GameService(std::unique_ptr<Database> database, ServiceOptions options);
  ~GameService();
  GameService(const GameService&) = delete;
  GameService& operator=(const GameService&) = delete;

  Result<SignInResult> SignIn(const SignInRequest& request) override;
  /// Checks a token; the HTTP layer uses it before rate limiting by player.
  Result<Player> Authenticate(const Token& token);
  Result<Player> SetDisplayName(const Token& token, const std::string& displayName) override;
  /// 1 to kMaxDisplayNameChars printable characters (UTF-8), no control codes, not blank.
  static bool IsValidDisplayName(std::string_view name);
  /// 1 to kMaxSaveNameBytes of letters, digits and "-._~".
  static bool IsValidSaveName(std::string_view name);
  Result<SavedGameMeta> OpenSavedGame(const Token& token, const std::string& name,
                                      ConflictStrategy strategy) override;
  Result<SavedGameData> ReadSavedGame(const Token& token, const std::string& name) override;
  Result<SavedGameMeta> CommitSavedGame(const Token& token, const CommitRequest& request) override;
  Result<std::vector<SavedGameMeta>> ListSavedGames(const Token& token) override;
  Result<bool> DeleteSavedGame(const Token& token, const std::string& name) override;
  Result<ScoreSubmitResult> SubmitScore(const Token& token, Board board, double score) override;
  Result<std::vector<BoardEntry>> TopScores(const Token& token, Board board, int count) override;
  Result<BoardNeighbourhood> ScoresAround(const Token& token, Board board, int radius) override;
  Result<RunTicket> SubmitRun(const Token& token, const RunSubmission& run) override;
  Result<RunTicket> RunStatus(const Token& token, std::int64_t id) override;
  Result<std::vector<BoardEntry>> DailyTop(const Token& token, const std::string& day,
                                           int count) override;
  Result<BoardNeighbourhood> DailyAround(const Token& token, const std::string& day,
                                         int radius) override;
  Result<std::vector<BoardEntry>> DailyWinners(const Token& token, const std::string& day) override;
  Result<DailyRun> DailyTopRun(const Token& token, const std::string& day) override;
  /// Waits until no run is waiting for or under its check (tests, benchmarks, shutdown).
  void DrainRuns();
  /// Runs waiting for their check now.
  std::size_t QueuedRuns() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace service
