#include <cmath>

#include "server/GameServiceImpl.h"

namespace service {
namespace {

// Equal scores rank by who reached them first, then by id, so ranks never tie.
constexpr const char* kBoardOrder = " ORDER BY s.score DESC, s.achieved_ms, s.player_id";
constexpr const char* kEntryColumns =
    "SELECT s.player_id, p.display_name, s.score"
    " FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1";

std::vector<BoardEntry> EntriesOf(const SqlRows& rows, std::int64_t firstRank) {
  std::vector<BoardEntry> entries;
  for (const SqlRow& row : rows)
    entries.push_back(
        BoardEntry{firstRank++, SqlInt(row.at(0)), SqlText(row.at(1)), SqlInt(row.at(2))});
  return entries;
}

}  // namespace

Result<ScoreSubmitResult> GameService::SubmitScore(const Token& token, Board board, double score) {
  return impl_->AsPlayer<ScoreSubmitResult>(token, [&](const Player& player) {
    if (!std::isfinite(score) || score < 0 || score >= static_cast<double>(kMaxScore) + 1)
      return Failed<ScoreSubmitResult>(ServiceStatus::InvalidInput, "score out of reach");
    const auto value = static_cast<std::int64_t>(std::floor(score));
    const auto boardId = static_cast<std::int64_t>(board);
    SqlRows rows = impl_->db->Run(
        "INSERT INTO scores (board, player_id, score, achieved_ms) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score,"
        " achieved_ms = excluded.achieved_ms WHERE excluded.score > scores.score"
        " RETURNING score",
        {boardId, player.id, value, impl_->Now()});
    if (!rows.empty()) return Succeeded(ScoreSubmitResult{value, true});
    SqlRows best = impl_->db->Run("SELECT score FROM scores WHERE board = ?1 AND player_id = ?2",
                                  {boardId, player.id});
    return Succeeded(ScoreSubmitResult{best.empty() ? value : SqlInt(best[0][0]), false});
  });
}

Result<std::vector<BoardEntry>> GameService::TopScores(const Token& token, Board board, int count) {
  return impl_->AsPlayer<std::vector<BoardEntry>>(token, [&](const Player&) {
    if (count < 1 || count > kMaxTopEntries)
      return Failed<std::vector<BoardEntry>>(ServiceStatus::InvalidInput, "count refused");
    SqlRows rows = impl_->db->Run(std::string(kEntryColumns) + kBoardOrder + " LIMIT ?2",
                                  {static_cast<std::int64_t>(board), std::int64_t{count}});
    return Succeeded(EntriesOf(rows, 1));
  });
}

Result<BoardNeighbourhood> GameService::ScoresAround(const Token& token, Board board, int radius) {
  return impl_->AsPlayer<BoardNeighbourhood>(token, [&](const Player& player) {
    if (radius < 0 || radius > kMaxAroundRadius)
      return Failed<BoardNeighbourhood>(ServiceStatus::InvalidInput, "radius refused");
    const auto boardId = static_cast<std::int64_t>(board);
    SqlRows own =
        impl_->db->Run("SELECT score, achieved_ms FROM scores WHERE board = ?1 AND player_id = ?2",
                       {boardId, player.id});
    BoardNeighbourhood result;
    if (own.empty()) return Succeeded(std::move(result));
    const std::int64_t score = SqlInt(own[0][0]);
    const std::int64_t achieved = SqlInt(own[0][1]);
    SqlRows ahead = impl_->db->Run(
        "SELECT COUNT(*) FROM scores WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND"
        " (achieved_ms < ?3 OR (achieved_ms = ?3 AND player_id < ?4))))",
        {boardId, score, achieved, player.id});
    const std::int64_t rank = SqlInt(ahead.at(0).at(0)) + 1;
    const std::int64_t first = std::max<std::int64_t>(1, rank - radius);
    SqlRows rows = impl_->db->Run(std::string(kEntryColumns) + kBoardOrder + " LIMIT ?2 OFFSET ?3",
                                  {boardId, rank + radius - first + 1, first - 1});
    result.own = BoardEntry{rank, player.id, player.displayName, score};
    result.around = EntriesOf(rows, first);
    return Succeeded(std::move(result));
  });
}

}  // namespace service
