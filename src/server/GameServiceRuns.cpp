// Watched scores: a run is stored and queued at once; checker threads replay it through the
// verifier and only then put its score on its board.
#include "server/GameServiceImpl.h"

namespace service {
namespace {

// These numbers are stored in the runs table's state column, so changing them would misread
// existing rows.
constexpr std::int64_t kWaiting = 0, kAccepted = 1, kRefused = 2;
// Checked runs are kept this long for their players to learn the verdict.
constexpr std::int64_t kKeepCheckedMs = 7LL * 24 * 3600 * 1000;
// Counted in run ids: Check cleans up when it meets an id that divides by this.
constexpr std::int64_t kForgetEvery = 10000;

// The stored verdict text matters just for refused runs; waiting and accepted ones carry Success,
// so a caller must look at pending first. Refused text that names no status reads as Unavailable.
RunTicket TicketOf(std::int64_t id, std::int64_t state, const std::string& verdict,
                   std::string detail) {
  RunTicket t;
  t.id = id;
  t.pending = state == kWaiting;
  t.verdict = state == kRefused ? ParseStatus(verdict).value_or(ServiceStatus::Unavailable)
                                : ServiceStatus::Success;
  t.detail = std::move(detail);
  return t;
}

}  // namespace

// Age counts from submission. Waiting runs are spared however old they are, since their check is
// still owed.
void GameService::Impl::ForgetOldRuns() {
  db->Run("DELETE FROM runs WHERE state <> ?1 AND submitted_ms < ?2",
          {kWaiting, Now() - kKeepCheckedMs});
}

// Fills waiting without taking runsMutex, so it has to run before other threads use the service.
void GameService::Impl::StartChecks() {
  if (!options.verify) return;
  ForgetOldRuns();
  // Runs a stopped server had not checked yet are checked now, as far as the queue holds.
  SqlRows left = db->Run("SELECT id FROM runs WHERE state = ?1 ORDER BY id", {kWaiting});
  for (const SqlRow& row : left) {
    // Ids ascend, so the oldest runs get the places. With a capacity of 256 and 300 runs left
    // over, 256 are queued and 44 are refused as Busy.
    if (waiting.size() < options.queueCapacity) {
      waiting.push_back(SqlInt(row.at(0)));
    } else {
      db->Run(
          "UPDATE runs SET state = ?2, verdict = ?3, detail = ?4, recording = NULL WHERE id = ?1",
          {SqlInt(row.at(0)), kRefused, std::string(StatusName(ServiceStatus::Busy)),
           std::string("the server restarted with more runs waiting than it holds")});
    }
  }
  // At least one checker starts, even when verifyThreads is 0 or negative; otherwise queued runs
  // would wait forever.
  for (int i = 0; i < std::max(1, options.verifyThreads); ++i)
    checkers.emplace_back([this] { CheckLoop(); });
}

void GameService::Impl::StopChecks() {
  {
    // The flag is set under the mutex so that a checker between testing its condition and going to
    // sleep can't miss the wake-up.
    std::lock_guard lock(runsMutex);
    stopping = true;
  }
  runsChanged.notify_all();
  // Must come after stopping is set: Check looks at the flag once the verifier returns, and would
  // otherwise record the interrupted check as a refusal.
  if (options.stopVerify && !checkers.empty()) options.stopVerify();
  // Joined without holding runsMutex, which the checkers need in order to finish.
  for (std::thread& t : checkers) t.join();
  checkers.clear();
}

void GameService::Impl::CheckLoop() {
  std::unique_lock lock(runsMutex);
  for (;;) {
    runsChanged.wait(lock, [this] { return stopping || !waiting.empty(); });
    // Runs still waiting stay in the table and are checked after the next start.
    if (stopping) return;
    std::int64_t id = waiting.front();
    waiting.pop_front();
    // Raised under the same lock as the pop, so DrainRuns can't see a moment when the run is
    // neither waiting nor being checked.
    ++checking;
    // Check blocks on the verifier and locks runsMutex itself, so calling it with the lock held
    // would deadlock.
    lock.unlock();
    Check(id);
    lock.lock();
    --checking;
    // Wakes DrainRuns, which waits on the same condition variable for checking to reach 0.
    runsChanged.notify_all();
  }
}

// Takes one run from its stored row to a verdict. The queue carries just the id, so runs left by
// an earlier start are handled like new ones.
void GameService::Impl::Check(std::int64_t id) {
  auto settle = [&](std::int64_t state, ServiceStatus verdict, const std::string& detail) {
    // Settling clears the recording, the bulky part of the row; a daily best has its own copy in
    // daily_scores by then.
    db->Run("UPDATE runs SET state = ?2, verdict = ?3, detail = ?4, recording = NULL WHERE id = ?1",
            {id, state, std::string(StatusName(verdict)), detail});
  };
  try {
    // A server that runs for weeks forgets old tickets as it goes, not only at its start.
    if (id % kForgetEvery == 0) ForgetOldRuns();
    SqlRows rows = db->Run(
        "SELECT player_id, board, day, score, recording, submitted_ms FROM runs"
        " WHERE id = ?1 AND state = ?2",
        {id, kWaiting});
    // No longer waiting, or gone: there is nothing to settle.
    if (rows.empty()) return;
    const SqlRow& row = rows[0];
    const std::int64_t playerId = SqlInt(row.at(0)), score = SqlInt(row.at(3));
    const auto board = static_cast<Board>(SqlInt(row.at(1)));
    const std::string day = SqlText(row.at(2));
    VerifyRequest request{SqlText(row.at(4)), score, day, options.expectedVersion};
    VerifyReply reply;
    try {
      reply = options.verify(request);
    } catch (const std::exception& e) {
      // A verifier that throws is turned into a reply, so the run is refused with the reason
      // instead of reaching the outer catch, which blames the database.
      reply = {ServiceStatus::Unavailable, 0, std::string("the check failed: ") + e.what()};
    }
    {
      // A check cut short by the stop is no verdict: the run waits for the next start.
      std::lock_guard lock(runsMutex);
      // Even a successful reply is dropped here; the row keeps its waiting state and its
      // recording.
      if (stopping) return;
    }
    // Reaching more than the claim is fine, but the claim is what gets recorded: for 1200 claimed,
    // a replay reaching 1150 is refused, and one reaching 1300 puts 1200 on the board.
    if (reply.verdict == ServiceStatus::Success && reply.reached < score)
      reply = {ServiceStatus::NotVerified, reply.reached, "the replay fell short of the score"};
    if (reply.verdict != ServiceStatus::Success) {
      settle(kRefused, reply.verdict, reply.detail);
      options.log("run " + std::to_string(id) + " refused: " + StatusName(reply.verdict) + " " +
                  reply.detail);
      return;
    }
    // The submission time ranks ties, so a long wait in the queue doesn't cost a player their
    // place.
    const std::int64_t achieved = SqlInt(row.at(5));
    if (board == Board::Daily)
      RecordDailyBest(day, playerId, score, achieved, request.recording);
    else
      RecordBest(board, playerId, score, achieved);
    // Settled after the board is written: if the process ends between the two, the run is checked
    // again, and the equal score changes nothing.
    settle(kAccepted, ServiceStatus::Success, {});
  } catch (const std::exception& e) {
    options.log("run " + std::to_string(id) + " could not be settled: " + e.what());
    try {
      settle(kRefused, ServiceStatus::Unavailable, "the service's database failed");
    } catch (const std::exception&) {
      // Left waiting in the table: the next start checks it again.
    }
  }
}

Result<RunTicket> GameService::SubmitRun(const Token& token, const RunSubmission& run) {
  return impl_->AsPlayer<RunTicket>(token, [&](const Player& player) {
    auto refuse = [](ServiceStatus s, std::string why) { return Failed<RunTicket>(s, why); };
    if (!impl_->options.verify)
      return refuse(ServiceStatus::Unavailable, "this service checks no runs");
    if (run.board != Board::HighScore && run.board != Board::Daily)
      return refuse(ServiceStatus::InvalidInput, "that board takes plain scores");
    if (run.score < 0 || run.score > kMaxScore)
      return refuse(ServiceStatus::InvalidInput, "score out of reach");
    if (run.recording.empty()) return refuse(ServiceStatus::InvalidInput, "no recording");
    if (run.recording.size() > kMaxRecordingBytes)
      return refuse(ServiceStatus::TooLarge, "recording too large");
    // Also bounds the version text that the next refusal repeats in its detail.
    if (run.version.size() > kMaxVersionBytes)
      return refuse(ServiceStatus::InvalidInput, "version refused");
    if (run.version != impl_->options.expectedVersion)
      return refuse(ServiceStatus::WrongVersion, "a recording from another version (" +
                                                     run.version + "; this service checks " +
                                                     impl_->options.expectedVersion + ")");
    // Stays empty for the high score board.
    std::string day;
    if (run.board == Board::Daily) {
      // A run started before midnight still counts for the day it started, but no earlier.
      const std::string today = DayOf(impl_->Now());
      // On 2024-03-01 this accepts 2024-03-01 and 2024-02-29. Today is read once, so both
      // comparisons agree even if midnight passes meanwhile.
      if (!IsValidDay(run.day) || (run.day != today && run.day != PreviousDay(today)))
        return refuse(ServiceStatus::InvalidInput, "not today's or yesterday's day");
      day = run.day;
    }
    // A run that does not beat the player's best cannot change the board: nothing to check.
    SqlRows best =
        run.board == Board::Daily
            ? impl_->db->Run("SELECT score FROM daily_scores WHERE day = ?1 AND player_id = ?2",
                             {day, player.id})
            : impl_->db->Run("SELECT score FROM scores WHERE board = ?1 AND player_id = ?2",
                             {static_cast<std::int64_t>(run.board), player.id});
    // An equal score doesn't improve the best either. The ticket has id 0 because no row is made
    // for it.
    if (!best.empty() && SqlInt(best[0][0]) >= run.score) {
      RunTicket kept = TicketOf(0, kAccepted, {}, "not above your best; nothing to check");
      return Succeeded(kept);
    }
    {
      std::lock_guard lock(impl_->runsMutex);
      // Places being written count as taken: with a capacity of 256, 255 waiting and 1 reserved
      // refuse the next run. Without the reservation, two submissions could both claim the last
      // place, as the insert runs outside the lock.
      if (impl_->waiting.size() + impl_->reserved >= impl_->options.queueCapacity)
        return refuse(ServiceStatus::Busy, "the verification queue is full; try again later");
      ++impl_->reserved;
    }
    std::int64_t id = 0;
    try {
      SqlRows rows = impl_->db->Run(
          "INSERT INTO runs (player_id, board, day, score, version, submitted_ms, state, verdict,"
          " detail, recording) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '', '', ?8) RETURNING id",
          {player.id, static_cast<std::int64_t>(run.board), day, run.score, run.version,
           impl_->Now(), kWaiting, SqlBytes{run.recording}});
      id = SqlInt(rows.at(0).at(0));
    } catch (...) {
      // Gives the place back, or each failed insert would shrink the queue for good. The rethrow
      // lets AsPlayer answer Unavailable.
      std::lock_guard lock(impl_->runsMutex);
      --impl_->reserved;
      throw;
    }
    {
      // The reservation becomes a queue entry under one lock, so the total never dips. The id is
      // queued after its row exists; a checker that came earlier would find no row and drop the
      // run.
      std::lock_guard lock(impl_->runsMutex);
      --impl_->reserved;
      impl_->waiting.push_back(id);
    }
    // Waking just one thread might pick a DrainRuns caller and leave the checkers asleep.
    impl_->runsChanged.notify_all();
    return Succeeded(TicketOf(id, kWaiting, {}, {}));
  });
}

Result<RunTicket> GameService::RunStatus(const Token& token, std::int64_t id) {
  return impl_->AsPlayer<RunTicket>(token, [&](const Player& player) {
    SqlRows rows =
        impl_->db->Run("SELECT state, verdict, detail FROM runs WHERE id = ?1 AND player_id = ?2",
                       {id, player.id});
    // Another player's run looks the same as an unknown or forgotten one.
    if (rows.empty()) return Failed<RunTicket>(ServiceStatus::NotFound, "no such run of yours");
    return Succeeded(TicketOf(id, SqlInt(rows[0][0]), SqlText(rows[0][1]), SqlText(rows[0][2])));
  });
}

void GameService::DrainRuns() {
  std::unique_lock lock(impl_->runsMutex);
  // Returns early when the service is stopping, since the checkers then leave the remaining runs
  // in place.
  impl_->runsChanged.wait(
      lock, [this] { return impl_->stopping || (impl_->waiting.empty() && impl_->checking == 0); });
}

std::size_t GameService::QueuedRuns() const {
  std::lock_guard lock(impl_->runsMutex);
  // Runs already under their check are not included.
  return impl_->waiting.size();
}

}  // namespace service
