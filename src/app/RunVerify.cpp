/*
 * Plays a recorded game again in a fresh engine and compares the outcome with the recording.
 * VerifyRecording first refuses what can be judged without playing, then hands a temporary profile
 * to PlayRecording. There a RecordingPlayer serves as both clock and input source, while the
 * engine's own recorder records the replay, so the verdict comes from comparing two recordings.
 * The player's clock stands still until that recorder reports a game, which lines up their frame
 * 0. The preferences and the current online service belong to the whole process, so replays cannot
 * overlap.
 */
#include "app/RunVerify.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>

#include "app/GameEngine.h"
#include "app/RunPlayback.h"
#include "app/RunRecording.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewportMapping.h"
#include "progression/GameManager.h"
#include "services/OnlineService.h"
#include "world/DailyWorld.h"

namespace app {
namespace {

// A game over a little after the recorded one is still the same game; well past it, it is not.
constexpr std::int64_t kFrameMargin = 120;
// The track is compared as its text says it: floats to nine digits.
constexpr float kTrackTolerance = 1e-3f;
// An empty scene in which the GameManager can run its Start before "Game" is loaded.
constexpr const char* kStartScene = "VerifyStart";

// Plays the recording's input into the game from the frame its recorder begins: the delta
// times as clock readings (each repeats until the next dt line) and the events at their frames.
class RecordingPlayer : public engine::System {
 public:
  // Holds references only: the recording and the recorder must outlive the player.
  RecordingPlayer(const RunRecording& r, const RunRecorder& recorder)
      : r_(r), recorder_(recorder) {}
  engine::SystemPhase phase() const override { return engine::SystemPhase::InputSource; }
  // The returned function captures this, so the player has to stay in place as long as the engine
  // reads the clock.
  engine::Clock Clock() {
    return [this] {
      if (!recorder_.recording()) return now_;  // before the game: frames of no time
      // One reading is one frame: the first reading after the recorder starts moves frame_ from -1
      // to 0.
      ++frame_;
      // Walks the input with its own index, apart from next_, because reading the clock and
      // delivering events happen at different moments.
      while (nextDt_ < r_.input.size() && r_.input[nextDt_].frame <= frame_) {
        if (r_.input[nextDt_].type == ReplayEvent::Type::Dt) dt_ = r_.input[nextDt_].dt;
        ++nextDt_;
      }
      // With dt 0.016 at frame 0 and 0.033 at frame 2, the readings are 0.016, 0.032 and 0.065:
      // frame 1 repeats the last delta.
      now_ += dt_;
      return now_;
    };
  }
  // Delivers every event due up to the frame the clock has reached, in recorded order and each
  // once.
  void ProcessInput() override {
    if (frame_ < 0) return;
    while (next_ < r_.input.size() && r_.input[next_].frame <= frame_)
      InjectReplayEvent(r_.input[next_++]);
  }
  std::int64_t frame() const { return frame_; }

 private:
  const RunRecording& r_;
  const RunRecorder& recorder_;
  std::int64_t frame_ = -1;
  std::size_t nextDt_ = 0, next_ = 0;
  double dt_ = 0, now_ = 0;
};

// A fresh profile folder, removed again whatever happens.
class TempProfile {
 public:
  TempProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "squid-verify-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern. On failure path_ stays empty, which
    // VerifyRecording tests for.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempProfile() {
    // With an error code, a folder that cannot be removed does not throw out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TempProfile(const TempProfile&) = delete;
  TempProfile& operator=(const TempProfile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The service the game would talk to is put away while the recording plays offline.
class OfflineWhile {
 public:
  OfflineWhile() : saved_(services::OnlineService::Current()) {
    services::OnlineService::SetCurrent(nullptr);
  }
  // Runs on each way out of VerifyRecording once the object exists, and puts back a null pointer
  // if there was no service.
  ~OfflineWhile() { services::OnlineService::SetCurrent(saved_); }
  OfflineWhile(const OfflineWhile&) = delete;
  OfflineWhile& operator=(const OfflineWhile&) = delete;

 private:
  services::OnlineService* saved_;
};

}  // namespace

// Returns the replay's own recording, or nothing if no game over came before the loop stopped. The
// profile is opened and closed here, so the caller must have none open.
std::optional<RunRecording> PlayRecording(const RunRecording& r, const std::string& profile,
                                          const PlaybackHooks& hooks, std::int64_t& framesPlayed) {
  engine::PlayerPrefs::Open(profile);
  std::optional<RunRecording> replayed;
  {
    // The inner block destroys the engine, then the player, then the systems, all before the
    // preferences close. The declaration order matters, since the player refers to the recorder in
    // systems and the engine's clock refers to both.
    GameSystems systems;
    RecordingPlayer player(r, systems.recorder);
    engine::Engine engine(systems.recorder.Wrap(player.Clock()));
    engine::RendererSettings settings;
    settings.backend = hooks.drawn ? engine::RenderBackend::Offscreen : engine::RenderBackend::Null;
    if (hooks.drawn) {
      settings.driver = "opengl";
      settings.width = static_cast<int>(engine::kReferenceWidth);
      settings.height = static_cast<int>(engine::kReferenceHeight);
    }
    GameEngineOptions options;
    options.inputSources.push_back(&player);
    options.sounds = false;  // nothing the game decides waits on a sound
    options.soundDevice = false;
    engine::Input& input =
        BuildGameEngine(engine, systems, std::make_unique<engine::Renderer>(settings), options);
    if (hooks.ghostFor) engine.GetService<GameWatcher>()->ghostFor = hooks.ghostFor;
    input.SetDevicesIgnored(true);
    engine.scenes().Register(kStartScene, [](engine::Scene&) {});
    engine.scenes().LoadImmediately(kStartScene);
    engine::GameObject& object = engine.CreateObject("GameManager");
    // The manager is created in the start scene but needed in "Game", so it has to survive the
    // scene change.
    engine.DontDestroyOnLoad(object);
    GameManager& gm = object.AddComponent<GameManager>();
    engine.RunFrame();  // the manager's Start: the first-start defaults
    // Parsed after the manager's first frame, so that the recorded save replaces the defaults and
    // is not overwritten by them. Problems in the text go to an empty callback and are not
    // reported.
    gm.ParseSaveData(r.save, [](std::string_view) {});
    gm.frontendSeen = true;
    gm.dailyDay = r.day;
    // Must precede the load of "Game", where the recording begins. The recorder keeps only a
    // pointer, so r has to outlive the replay.
    systems.recorder.ImposeStart(r);
    engine.scenes().LoadScene("Game");
    engine.RunFrame();  // the game's first load at its end
    // A recording of 1000 frames is given up when the player reaches frame 1120.
    const std::int64_t limit = r.frames + kFrameMargin;
    while (!systems.recorder.LastFinished() && player.frame() < limit && !engine.quitRequested()) {
      engine.RunFrame();
      if (hooks.afterFrame) hooks.afterFrame(engine);
    }
    // frame() counts from 0, so one is added; a game that never began gives -1 + 1 = 0.
    framesPlayed = player.frame() + 1;
    // Copied, because LastFinished points into the recorder, which is destroyed at the end of this
    // block.
    if (const RunRecording* done = systems.recorder.LastFinished()) replayed = *done;
  }
  engine::PlayerPrefs::Close();
  return replayed;
}

namespace {

// The first frame where the replayed track leaves the recorded one, or -1.
std::int64_t TrackDivergence(const std::vector<TrackPoint>& a, const std::vector<TrackPoint>& b) {
  // Points are compared in pairs, with frames equal exactly and positions within the tolerance.
  // Tracks with frames 0, 3, 7 and 0, 3, 9 part at 7, the earlier of the two.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].frame != b[i].frame || std::abs(a[i].position.x - b[i].position.x) > kTrackTolerance ||
        std::abs(a[i].position.y - b[i].position.y) > kTrackTolerance)
      return std::min(a[i].frame, b[i].frame);
  }
  // Here the shorter track matches the start of the longer one, so the first extra point marks
  // where they part.
  if (a.size() == b.size()) return -1;
  return a.size() > n ? a[n].frame : b[n].frame;
}

}  // namespace

const char* VerdictName(VerifyVerdict v) {
  switch (v) {
    case VerifyVerdict::Accepted:
      return "Accepted";
    case VerifyVerdict::WrongVersion:
      return "WrongVersion";
    case VerifyVerdict::NotReached:
      return "NotReached";
    case VerifyVerdict::Malformed:
      return "Malformed";
  }
  // Reached only by a value outside the enumerators.
  return "Malformed";
}

VerifyOutcome VerifyRecording(std::string_view recordingText, std::int64_t claimedScore,
                              std::string_view claimedDay, std::string_view expectedVersion) {
  using V = VerifyVerdict;
  RunRecording r;
  std::string error;
  if (!RunRecording::Parse(recordingText, r, error)) return {V::Malformed, 0, error};
  // Another version may play the same input differently, so its recordings are not replayed at
  // all.
  if (r.version != expectedVersion)
    return {V::WrongVersion, 0,
            "recorded by version " + r.version + "; this is " + std::string(expectedVersion)};
  {
    // Parse checked only that these are 313 numbers; whether they make a generator state is for
    // the generator itself to say.
    std::istringstream state(r.random);
    std::mt19937_64 generator;
    if (!(state >> generator)) return {V::Malformed, 0, "the generator state cannot be restored"};
  }
  // Parse checked the day's digits and dashes only, so a day such as 2024-13-99 gets this far.
  if (!r.day.empty() && !DailySeedOf(r.day))
    return {V::Malformed, 0, "the day " + r.day + " is not a date"};
  // The day's text alone proves little: the world seed must also be the one that day gives.
  if (!claimedDay.empty() && (r.day != claimedDay || DailySeedOf(r.day) != r.world))
    return {V::NotReached, 0, "the recording is not the world of " + std::string(claimedDay)};
  // PlayRecording opens and closes the process-wide preferences, which would pull them away from
  // whoever has a profile open.
  if (!engine::PlayerPrefs::FilePath().empty())
    return {V::NotReached, 0, "a profile is open in this process; nothing was played"};

  // Lives until the function returns, so the folder goes only after PlayRecording has closed the
  // preferences in it.
  TempProfile profile;
  if (profile.path().empty()) return {V::NotReached, 0, "no temporary profile could be made"};
  OfflineWhile offline;
  std::int64_t played = 0;
  const std::optional<RunRecording> replayed = PlayRecording(r, profile.path(), {}, played);
  if (!replayed)
    return {V::NotReached, 0,
            "the game was not over after " + std::to_string(played) + " frames (recorded " +
                std::to_string(r.frames) + ")"};
  // From here on refusals report the replayed score too, since the game was played to its end.
  const std::int64_t reached = replayed->score;
  if (replayed->world != r.world) return {V::NotReached, reached, "the game played another world"};
  // Frame 0 is a real place to part, so only -1 means the tracks agree.
  if (const std::int64_t f = TrackDivergence(replayed->track, r.track); f >= 0)
    return {V::NotReached, reached,
            "the squid left the recorded track at frame " + std::to_string(f)};
  // The margin in PlayRecording does not loosen this test. A replay ending on frame count 1005
  // instead of 1000 is still refused, but the message can say where it ended.
  if (replayed->frames != r.frames)
    return {V::NotReached, reached,
            "the game ended on frame " + std::to_string(replayed->frames) + ", not " +
                std::to_string(r.frames)};
  if (reached != r.score)
    return {V::NotReached, reached,
            "the game reached " + std::to_string(reached) + ", the recording says " +
                std::to_string(r.score)};
  // A claim below the score passes: 90 claimed and 100 reached is accepted, with 100 reported.
  if (reached < claimedScore)
    return {V::NotReached, reached,
            "the game reached " + std::to_string(reached) + ", short of " +
                std::to_string(claimedScore)};
  return {V::Accepted, reached, "reached " + std::to_string(reached)};
}

}  // namespace app
