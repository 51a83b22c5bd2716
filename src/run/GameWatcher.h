// Where a game's recording meets the game: an engine service the application adds. Game tells
// it when a game ends (before the score goes to any leaderboard), and it holds the finished
// game's recording for whoever submits that score, and the ghost tracks for the world in play.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

/// The best game of one world, as its ghost replays it: where the squid was from which frame,
/// frames counted from the recorded game's play start.
struct GhostTrack {
  struct Point {
    std::int64_t frame = 0;
    engine::Vector2 position{};
  };
  std::vector<Point> points;
  /// The distance the game reached (the ghost's label).
  std::int64_t score = 0;
};

/// A game's recording as the score submission sends it.
struct FinishedGame {
  /// The recording's text (what the verifier reads).
  std::string recording;
  std::uint64_t world = 0;
  std::int64_t score = 0;
  /// "YYYY-MM-DD" for a daily game, else empty.
  std::string day;
};

class GameWatcher {
 public:
  /// Game calls this once per game, at its game over, before any leaderboard is told.
  std::function<void(float distance)> gameOver;
  /// The cloud save replaced the player's data (whatever game is in play started from other
  /// data).
  std::function<void()> saveReplaced;
  /// The ghost to race in a world, if the player has one and ghosts are on.
  std::function<std::optional<GhostTrack>(std::uint64_t worldSeed)> ghostFor;
  /// The last game that ended on this engine with its recording; empty before the first (or
  /// when the game outgrew what a recording may hold). Main thread only.
  const std::optional<FinishedGame>& lastFinished() const { return lastFinished_; }
  void SetLastFinished(FinishedGame game) { lastFinished_ = std::move(game); }

 private:
  std::optional<FinishedGame> lastFinished_;
};
