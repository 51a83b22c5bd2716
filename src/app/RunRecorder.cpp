#include "app/RunRecorder.h"

#include <cmath>
#include <random>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "progression/GameManager.h"
#include "run/Game.h"
#include "run/GameWatcher.h"
#include "world/DailyWorld.h"
#include "world/TileManager.h"

namespace app {
namespace {

constexpr const char* kGameScene = "Game";
// A line of the recording is rarely longer; the byte budget is counted with it.
constexpr std::size_t kBytesPerLine = 24;
constexpr std::size_t kBytesPerTrackLine = 34;

}  // namespace

engine::Clock RunRecorder::Wrap(engine::Clock clock) {
  return [this, clock = std::move(clock)] {
    const double t = clock();
    const double dt = anyReading_ ? std::max(0.0, t - lastReading_) : 0.0;
    anyReading_ = true;
    lastReading_ = t;
    if (recording_) {
      ++frame_;
      // The frame after the cap never comes: the game outgrew what a recording holds.
      if (frame_ >= RunRecording::kMaxFrames || bytes_ > RunRecording::kMaxBytes) {
        engine::Log::Info("RECORD", "this game is too long to record; it has no recording");
        Drop();
        return t;
      }
      if (frame_ == 0 || dt != lastDt_) {
        ReplayEvent e;
        e.frame = frame_;
        e.dt = dt;
        current_.input.push_back(e);
        bytes_ += kBytesPerLine;
        lastDt_ = dt;
      }
    }
    return t;
  };
}

void RunRecorder::Attach(engine::Engine& engine) {
  engine_ = &engine;
  watcher_ = &engine.AddService(std::make_unique<GameWatcher>());
  watcher_->gameOver = [this](float distance) { Finish(distance); };
  watcher_->saveReplaced = [this] {
    if (!recording_) return;
    engine::Log::Info("RECORD", "the cloud save arrived during a game; that game has no recording");
    Drop();
  };
  engine.scenes().SetActivationListener([this](const std::string& s) { SceneChanging(s); });
}

void RunRecorder::Record(const engine::Input::Record& r) {
  if (!recording_ || frame_ < 0) return;
  if (auto e = ReplayEventOf(r, frame_)) {
    current_.input.push_back(std::move(*e));
    bytes_ += kBytesPerLine + e->key.size();
  }
}

void RunRecorder::SceneChanging(const std::string& scene) {
  GameManager* gm = GameManager::instance;
  game_.Reset();
  if (scene != kGameScene) {
    // Home, or the loading screen of the next game: this one ended without a game over.
    if (recording_) Drop();
    return;
  }
  // The front end's load is no game; a later run of a game continues its recording.
  if (!gm || !gm->frontendSeen || gm->sequentialGame > 0) return;
  Begin();
}

void RunRecorder::Begin() {
  GameManager* gm = GameManager::instance;
  current_ = RunRecording{};
  current_.input.reserve(1024);
  current_.track.reserve(4096);
  current_.version = engine::Application::version();
  current_.day = gm->dailyDay;
  engine::TimeState& time = engine_->time();
  if (imposed_) {
    std::istringstream state(imposed_->random);
    std::mt19937_64 generator;
    state >> generator;
    if (state) engine_->random().generator = generator;
    time.time = imposed_->clock.time;
    time.fixedTime = imposed_->clock.fixedTime;
    time.fixedAccumulator = imposed_->clock.fixedAccumulator;
    time.unscaledTime = imposed_->clock.unscaledTime;
    time.frameCount = static_cast<decltype(time.frameCount)>(imposed_->clock.frameCount);
    imposed_ = nullptr;
  } else if (!current_.day.empty()) {
    // Everyone who plays the day's world with the same input meets the same traffic.
    if (auto seed = DailySeedOf(current_.day)) engine_->random().generator.seed(*seed);
  }
  // The looks' streams start afresh with each game, so a replay draws the same looks.
  engine_->random().effects = engine::RandomState{}.effects;
  engine_->random().particleSeed = engine::RandomState{}.particleSeed;
  std::ostringstream state;
  state << engine_->random().generator;
  current_.random = state.str();
  current_.clock = {time.time, time.fixedTime, time.fixedAccumulator, time.unscaledTime,
                    static_cast<std::int64_t>(time.frameCount)};
  current_.save = gm->GameDataToString();
  bytes_ = current_.random.size() + current_.save.size() * 2;
  recording_ = true;
  worldKnown_ = false;
  haveTrack_ = false;
  frame_ = -1;
  lastDt_ = -1;
}

void RunRecorder::EndOfFrame() {
  if (!recording_ || frame_ < 0 || !engine_) return;
  Game* game = game_.Get();
  if (!game) {
    engine::GameObject* prefab = engine_->Find("GamePrefab");
    game = prefab ? prefab->GetComponent<Game>() : nullptr;
    if (!game) return;
    game_ = game;
  }
  if (!worldKnown_ && game->tileManagerPrefab) {
    if (auto* tiles = game->tileManagerPrefab->GetComponent<TileManager>();
        tiles && tiles->stripManager) {
      // The first run's world names the game; later runs draw theirs from the generator.
      current_.world = tiles->stripManager->WorldSeed();
      worldKnown_ = true;
    }
  }
  if (!game->gamePlaying || !game->player) return;
  const engine::Vector3 p = game->player->transform().position();
  const engine::Vector2 at{p.x, p.y};
  if (haveTrack_ && at.x == lastAt_.x && at.y == lastAt_.y) return;
  current_.track.push_back({frame_, at});
  bytes_ += kBytesPerTrackLine;
  lastAt_ = at;
  haveTrack_ = true;
}

void RunRecorder::Finish(float distance) {
  if (!recording_) return;
  recording_ = false;
  current_.score = static_cast<std::int64_t>(std::floor(std::max(0.0f, distance)));
  current_.frames = frame_ + 1;
  std::string text = current_.ToText();
  if (text.size() > RunRecording::kMaxBytes) {
    engine::Log::Info("RECORD", "this game is too long to record; it has no recording");
    Drop();
    return;
  }
  finished_ = std::move(current_);
  current_ = RunRecording{};
  if (watcher_)
    watcher_->SetLastFinished(
        {std::move(text), finished_->world, finished_->score, finished_->day});
  if (onFinished) onFinished(*finished_);
}

void RunRecorder::Drop() {
  recording_ = false;
  current_ = RunRecording{};
}

}  // namespace app
