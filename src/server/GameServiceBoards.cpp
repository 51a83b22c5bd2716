/*
 * Ranks players' scores and answers the board reads and the plain score submissions. Each
 * GameService call here runs inside AsPlayer, which finds the token's player and turns a thrown
 * exception into Unavailable, and checks its arguments before it touches a board. Reads of a list
 * or a neighbourhood pick rows through a BoardKey, so lifetime and daily boards share the same
 * queries. Writes go through RecordBest and RecordDailyBest, which the run checks also use. The
 * order score descending, achieved_ms, player_id is spelled out in several queries and must stay
 * the same in them, or ranks, winners and kept recordings would disagree.
 */
#include <chrono>
#include <cmath>
#include <cstdio>

#include "server/GameServiceImpl.h"

namespace service {
namespace {

// Equal scores rank by who reached them first, then by id, so ranks never tie.
std::string EntryQuery(const BoardKey& key, const char* tail) {
  // SQL parameters can't stand for table or column names, so those are pasted in and must come
  // from literals; the key's value is bound as ?1. A tail numbers its own parameters from ?2.
  return std::string("SELECT s.player_id, p.display_name, s.score FROM ") + key.table +
         " s JOIN players p ON p.id = s.player_id WHERE s." + key.column +
         " = ?1 ORDER BY s.score DESC, s.achieved_ms, s.player_id" + tail;
}

// Reads columns by position: player id, name, score, as EntryQuery selects them; further columns
// are ignored. Ranks are counted up from firstRank, so the rows must already be in board order
// without gaps.
std::vector<BoardEntry> EntriesOf(const SqlRows& rows, std::int64_t firstRank) {
  std::vector<BoardEntry> entries;
  for (const SqlRow& row : rows)
    entries.push_back(
        BoardEntry{firstRank++, SqlInt(row.at(0)), SqlText(row.at(1)), SqlInt(row.at(2))});
  return entries;
}

// Accepts exactly ten characters with dashes at positions 4 and 7. "2024-02-29" gives 2024, 2 and
// 29; "2024-2-29" fails on its length.
std::optional<std::chrono::year_month_day> ParseDay(std::string_view day) {
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i)
    for (int c = starts[i]; c < starts[i] + lengths[i]; ++c) {
      if (day[c] < '0' || day[c] > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (day[c] - '0');
    }
  std::chrono::year_month_day ymd{std::chrono::year(parts[0]),
                                  std::chrono::month(static_cast<unsigned>(parts[1])),
                                  std::chrono::day(static_cast<unsigned>(parts[2]))};
  // Digits alone don't make a date: "2023-02-29" and "2024-13-01" get this far and are refused
  // here.
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

std::string DayText(std::chrono::sys_days days) {
  std::chrono::year_month_day ymd(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

}  // namespace

std::string DayOf(std::int64_t unixMs) {
  using namespace std::chrono;
  // floor rounds towards the past, so -1 ms falls on 1969-12-31, where a truncating cast would
  // give 1970-01-01.
  return DayText(floor<days>(sys_time<milliseconds>(milliseconds(unixMs))));
}

bool IsValidDay(std::string_view day) {
  return ParseDay(day).has_value();
}

std::string PreviousDay(std::string_view day) {
  auto ymd = ParseDay(day);
  // Text that is no valid day gives an empty string.
  if (!ymd) return {};
  // Subtracting on the day count carries over months and years: "2024-03-01" gives "2024-02-29".
  return DayText(std::chrono::sys_days(*ymd) - std::chrono::days(1));
}

BoardKey GameService::Impl::KeyOf(Board board) const {
  // Today is taken from the service's clock at each call, so the daily board starts afresh at
  // midnight UTC. The lifetime boards are keyed by the enum's number, which is stored, so
  // reordering Board would mix up existing rows.
  if (board == Board::Daily) return {"daily_scores", "day", DayOf(Now())};
  return {"scores", "board", static_cast<std::int64_t>(board)};
}

std::vector<BoardEntry> GameService::Impl::Top(const BoardKey& key, int count) {
  return EntriesOf(db->Run(EntryQuery(key, " LIMIT ?2"), {key.value, std::int64_t{count}}), 1);
}

// Works out the player's rank by counting the rows ahead, then reads one window of the ordered
// board around it.
BoardNeighbourhood GameService::Impl::Around(const BoardKey& key, const Player& player,
                                             int radius) {
  const std::string where = std::string(" FROM ") + key.table + " WHERE " + key.column + " = ?1";
  SqlRows own =
      db->Run("SELECT score, achieved_ms" + where + " AND player_id = ?2", {key.value, player.id});
  BoardNeighbourhood result;
  // A player without a score here gets neither an own entry nor neighbours.
  if (own.empty()) return result;
  const std::int64_t score = SqlInt(own[0][0]);
  const std::int64_t achieved = SqlInt(own[0][1]);
  // Counts the rows that sort before the player's under EntryQuery's order. With 500 reached at 10
  // ms, 500 at 20 ms and 400, the second row has one ahead and so ranks 2.
  SqlRows ahead = db->Run("SELECT COUNT(*)" + where +
                              " AND (score > ?2 OR (score = ?2 AND (achieved_ms < ?3 OR"
                              " (achieved_ms = ?3 AND player_id < ?4))))",
                          {key.value, score, achieved, player.id});
  const std::int64_t rank = SqlInt(ahead.at(0).at(0)) + 1;
  // The window is cut off at the top of the board. Rank 10 with radius 2 reads 5 rows from offset
  // 7, ranks 8 to 12; rank 2 with radius 5 starts at 1 and reads 7 rows from offset 0.
  const std::int64_t first = std::max<std::int64_t>(1, rank - radius);
  SqlRows rows = db->Run(EntryQuery(key, " LIMIT ?2 OFFSET ?3"),
                         {key.value, rank + radius - first + 1, first - 1});
  result.own = BoardEntry{rank, player.id, player.displayName, score};
  result.around = EntriesOf(rows, first);
  return result;
}

bool GameService::Impl::RecordBest(Board board, std::int64_t playerId, std::int64_t value,
                                   std::int64_t achievedMs) {
  SqlRows rows = db->Run(
      "INSERT INTO scores (board, player_id, score, achieved_ms) VALUES (?1, ?2, ?3, ?4)"
      " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score,"
      " achieved_ms = excluded.achieved_ms WHERE excluded.score > scores.score"
      " RETURNING score",
      {static_cast<std::int64_t>(board), playerId, value, achievedMs});
  // The statement returns a row when it inserted or updated one. An equal score does neither, so
  // the earlier achieved_ms stays and keeps its place among ties; a first score counts as a best
  // even when it is 0.
  return !rows.empty();
}

bool GameService::Impl::RecordDailyBest(const std::string& day, std::int64_t playerId,
                                        std::int64_t value, std::int64_t achievedMs,
                                        const std::string& recording) {
  SqlRows rows = db->Run(
      "INSERT INTO daily_scores (day, player_id, score, achieved_ms, recording)"
      " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (day, player_id) DO UPDATE SET"
      " score = excluded.score, achieved_ms = excluded.achieved_ms,"
      " recording = excluded.recording WHERE excluded.score > daily_scores.score"
      " RETURNING score",
      {day, playerId, value, achievedMs, SqlBytes{recording}});
  // Without a new best no recording was written, so there is nothing to prune.
  if (rows.empty()) return false;
  // Only the day's best few keep their recordings, so a day's storage stays bounded.
  db->Run(
      "UPDATE daily_scores SET recording = NULL WHERE day = ?1 AND recording IS NOT NULL AND"
      " player_id NOT IN (SELECT player_id FROM daily_scores WHERE day = ?1"
      " ORDER BY score DESC, achieved_ms, player_id LIMIT ?2)",
      {day, std::int64_t{kKeptDailyRuns}});
  return true;
}

Result<ScoreSubmitResult> GameService::SubmitScore(const Token& token, Board board, double score) {
  return impl_->AsPlayer<ScoreSubmitResult>(token, [&](const Player& player) {
    // A watched board takes only runs whose replay reached their score.
    if (board == Board::Daily || (board == Board::HighScore && impl_->options.verify))
      return Failed<ScoreSubmitResult>(ServiceStatus::InvalidInput,
                                       "this board takes runs with their recording");
    // The upper bound allows for the floor below: 2147483647.9 passes and becomes 2147483647,
    // while 2147483648 is refused. Testing before the cast matters because converting an
    // out-of-range or NaN double to an integer is undefined.
    if (!std::isfinite(score) || score < 0 || score >= static_cast<double>(kMaxScore) + 1)
      return Failed<ScoreSubmitResult>(ServiceStatus::InvalidInput, "score out of reach");
    const auto value = static_cast<std::int64_t>(std::floor(score));
    if (impl_->RecordBest(board, player.id, value, impl_->Now()))
      return Succeeded(ScoreSubmitResult{value, true});
    // Not a new best, so the standing one is read back for the answer.
    SqlRows best = impl_->db->Run("SELECT score FROM scores WHERE board = ?1 AND player_id = ?2",
                                  {static_cast<std::int64_t>(board), player.id});
    return Succeeded(ScoreSubmitResult{best.empty() ? value : SqlInt(best[0][0]), false});
  });
}

Result<std::vector<BoardEntry>> GameService::TopScores(const Token& token, Board board, int count) {
  return impl_->AsPlayer<std::vector<BoardEntry>>(token, [&](const Player&) {
    if (count < 1 || count > kMaxTopEntries)
      return Failed<std::vector<BoardEntry>>(ServiceStatus::InvalidInput, "count refused");
    return Succeeded(impl_->Top(impl_->KeyOf(board), count));
  });
}

Result<BoardNeighbourhood> GameService::ScoresAround(const Token& token, Board board, int radius) {
  return impl_->AsPlayer<BoardNeighbourhood>(token, [&](const Player& player) {
    if (radius < 0 || radius > kMaxAroundRadius)
      return Failed<BoardNeighbourhood>(ServiceStatus::InvalidInput, "radius refused");
    return Succeeded(impl_->Around(impl_->KeyOf(board), player, radius));
  });
}

Result<std::vector<BoardEntry>> GameService::DailyTop(const Token& token, const std::string& day,
                                                      int count) {
  return impl_->AsPlayer<std::vector<BoardEntry>>(token, [&](const Player&) {
    if (!IsValidDay(day))
      return Failed<std::vector<BoardEntry>>(ServiceStatus::InvalidInput, "day refused");
    if (count < 1 || count > kMaxTopEntries)
      return Failed<std::vector<BoardEntry>>(ServiceStatus::InvalidInput, "count refused");
    return Succeeded(impl_->Top({"daily_scores", "day", day}, count));
  });
}

Result<BoardNeighbourhood> GameService::DailyAround(const Token& token, const std::string& day,
                                                    int radius) {
  return impl_->AsPlayer<BoardNeighbourhood>(token, [&](const Player& player) {
    if (!IsValidDay(day))
      return Failed<BoardNeighbourhood>(ServiceStatus::InvalidInput, "day refused");
    if (radius < 0 || radius > kMaxAroundRadius)
      return Failed<BoardNeighbourhood>(ServiceStatus::InvalidInput, "radius refused");
    return Succeeded(impl_->Around({"daily_scores", "day", day}, player, radius));
  });
}

Result<std::vector<BoardEntry>> GameService::DailyWinners(const Token& token,
                                                          const std::string& day) {
  return impl_->AsPlayer<std::vector<BoardEntry>>(token, [&](const Player&) {
    if (!IsValidDay(day))
      return Failed<std::vector<BoardEntry>>(ServiceStatus::InvalidInput, "day refused");
    // Yields fewer than three entries, or none, when fewer players scored on that day.
    return Succeeded(impl_->Top({"daily_scores", "day", PreviousDay(day)}, kDailyWinners));
  });
}

Result<DailyRun> GameService::DailyTopRun(const Token& token, const std::string& day) {
  return impl_->AsPlayer<DailyRun>(token, [&](const Player&) {
    if (!IsValidDay(day)) return Failed<DailyRun>(ServiceStatus::InvalidInput, "day refused");
    SqlRows rows = impl_->db->Run(
        "SELECT s.player_id, p.display_name, s.score, s.recording FROM daily_scores s"
        " JOIN players p ON p.id = s.player_id WHERE s.day = ?1"
        " ORDER BY s.score DESC, s.achieved_ms, s.player_id LIMIT 1",
        {day});
    // The recording column is NULL for rows whose recording was dropped or not kept, which is
    // answered like a day without runs.
    if (rows.empty() || std::holds_alternative<std::monostate>(rows[0].at(3)))
      return Failed<DailyRun>(ServiceStatus::NotFound, "no verified run on that day yet");
    return Succeeded(DailyRun{EntriesOf(rows, 1).at(0), SqlText(rows[0][3])});
  });
}

}  // namespace service
