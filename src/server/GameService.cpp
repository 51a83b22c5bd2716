/*
 * Opens the game's service over a database, signs players in and checks names. Open turns a
 * location into a ready service or null; the constructor fills in defaults, brings the schema up
 * to date and then starts the checks, which the destructor stops. A player is known by a token:
 * SignIn makes one with a new player, and later calls pass it to Impl::AsPlayer, which runs the
 * given step with the player it belongs to. Status and board names are converted both ways through
 * tables.
 */
#include "server/GameService.h"

#include <chrono>
#include <cstdio>

#include "server/GameServiceImpl.h"
#include "server/Schema.h"

namespace service {
namespace {

// Indexed by the enum's value, so the order must follow ServiceStatus exactly; a new status needs
// its name at the same position.
constexpr const char* kStatusNames[] = {
    "Success",     "InvalidInput", "NotAuthenticated", "NotFound",     "Conflict",    "TooLarge",
    "RateLimited", "Unavailable",  "Unreachable",      "WrongVersion", "NotVerified", "Busy"};
// Same rule as above, for Board.
constexpr const char* kBoardNames[] = {"highScore", "totalDistance", "squidsSaved", "daily"};

}  // namespace

const char* StatusName(ServiceStatus status) {
  return kStatusNames[static_cast<int>(status)];
}

// The match is exact, case included; an unknown name gives nullopt.
std::optional<ServiceStatus> ParseStatus(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kStatusNames); ++i)
    if (name == kStatusNames[i]) return static_cast<ServiceStatus>(i);
  return std::nullopt;
}

const char* BoardName(Board board) {
  return kBoardNames[static_cast<int>(board)];
}

std::optional<Board> ParseBoard(std::string_view name) {
  for (Board b : kBoards)
    if (name == BoardName(b)) return b;
  return std::nullopt;
}

std::unique_ptr<GameService> GameService::Open(const std::string& location,
                                               ServiceOptions options) {
  if (!options.log)
    options.log = [](std::string_view line) {
      std::fprintf(stderr, "SERVICE: %.*s\n", static_cast<int>(line.size()), line.data());
    };
  // A copy, because options is moved into the service below and the catch still needs a log.
  const auto log = options.log;
  // A StorageError from opening or from migrating in the constructor ends as a log line and null;
  // other exceptions pass through.
  try {
    auto db = OpenDatabase(location, log);
    return std::make_unique<GameService>(std::move(db), std::move(options));
  } catch (const StorageError& e) {
    log(std::string("cannot open the database: ") + e.what());
    return nullptr;
  }
}

GameService::GameService(std::unique_ptr<Database> database, ServiceOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->db = std::move(database);
  impl_->options = std::move(options);
  if (!impl_->options.log) impl_->options.log = [](std::string_view) {};
  if (!impl_->options.clock)
    impl_->options.clock = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  // The tables must be in place before the checks start.
  impl_->db->Migrate(SchemaVersions(impl_->db->Dialect()));
  impl_->StartChecks();
}

GameService::~GameService() {
  impl_->StopChecks();
}

bool GameService::IsValidDisplayName(std::string_view name) {
  int chars = 0;
  // Refusing a count below 1 also guarantees that front() and back() below have a character to
  // read.
  if (!IsPrintableUtf8(name, chars) || chars < 1 || chars > kMaxDisplayNameChars) return false;
  // A name of spaces shows as nothing on a board; edges trimmed keep names apart visibly.
  return name.front() != ' ' && name.back() != ' ';
}

bool GameService::IsValidSaveName(std::string_view name) {
  if (name.empty() || name.size() > kMaxSaveNameBytes) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '.' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

// With a token, returns its player and an empty token, since the caller already holds it. Without
// one, creates a player; an empty display name is allowed and gets a default.
Result<SignInResult> GameService::SignIn(const SignInRequest& request) {
  if (!request.token.empty()) {
    return impl_->AsPlayer<SignInResult>(request.token, [](const Player& player) {
      return Succeeded(SignInResult{player, {}});
    });
  }
  if (!request.displayName.empty() && !IsValidDisplayName(request.displayName))
    return Failed<SignInResult>(ServiceStatus::InvalidInput, "display name refused");
  try {
    Token token = NewToken();
    SqlRows rows = impl_->db->Run(
        "INSERT INTO players (token_hash, display_name, created_ms) VALUES (?1, ?2, ?3)"
        " RETURNING id",
        {TokenHash(token), request.displayName, impl_->Now()});
    Player player{SqlInt(rows.at(0).at(0)), request.displayName};
    // The default name needs the id, which exists after the insert: player 42 becomes "Squid 42".
    if (player.displayName.empty()) {
      player.displayName = "Squid " + std::to_string(player.id);
      impl_->db->Run("UPDATE players SET display_name = ?1 WHERE id = ?2",
                     {player.displayName, player.id});
    }
    return Succeeded(SignInResult{player, token});
  } catch (const std::exception& e) {
    return Failed<SignInResult>(ServiceStatus::Unavailable, e.what());
  }
}

Result<Player> GameService::Authenticate(const Token& token) {
  return impl_->AsPlayer<Player>(token, [](const Player& player) { return Succeeded(player); });
}

Result<Player> GameService::SetDisplayName(const Token& token, const std::string& displayName) {
  // Takes the player by value so that the copy can carry the new name back.
  return impl_->AsPlayer<Player>(token, [&](Player player) {
    if (!IsValidDisplayName(displayName))
      return Failed<Player>(ServiceStatus::InvalidInput, "display name refused");
    impl_->db->Run("UPDATE players SET display_name = ?1 WHERE id = ?2", {displayName, player.id});
    player.displayName = displayName;
    return Succeeded(player);
  });
}

}  // namespace service
