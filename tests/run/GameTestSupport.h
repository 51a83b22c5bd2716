// The real "Game" scene headless: physics, input, the interface's event system and silent
// audio, driven frame by frame on a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../engine/core/EngineTestSupport.h"
#include "../support/FreshStoreTest.h"
#include "content/scenes/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "run/Game.h"
#include "traffic/Road.h"
#include "world/TileManager.h"

namespace runtest {

/// What the player's store holds before the game starts.
struct Stored {
  bool seenTutorial = true;
  bool seenComic = true;
  float best = 0;
};

class GameFixture : public testsupport::FreshStoreTest {
 protected:
  engine::LogCapture quiet;  // start-up chatter; outlives the engine
  enginetest::FakeEngine f;
  GameManager* gm = nullptr;
  Game* game = nullptr;
  Frog* frog = nullptr;
  TileManager* tm = nullptr;
  /// These tests drive the run controller with the squid moved by hand; the roads stay empty
  /// unless a test sets this, since vehicles would push the squid about and pay it coins.
  bool traffic = false;

  GameFixture() {
    f.engine.AddService(std::make_unique<engine::PhysicsWorld>());
    f.engine.AddService(std::make_unique<engine::Input>());
    content::AddGameServices(f.engine, {.sounds = false, .soundDevice = false});
    content::RegisterScenes(f.engine.scenes());
  }

  /// Writes the store, loads "Game" and runs its first frame. With frontend false the load
  /// counts as a later one of the same application run (play starts at once).
  /// `beforeStart` runs after the scene is built, before its first frame.
  void Start(const Stored& stored = {}, bool frontend = false,
             const std::function<void()>& beforeStart = {}) {
    engine::PlayerPrefs::SetInt("SeenTutorial", stored.seenTutorial ? 1 : 0);
    engine::PlayerPrefs::SetInt("SeenComic", stored.seenComic ? 1 : 0);
    engine::PlayerPrefs::SetFloat("Distance", stored.best);
    f.engine.scenes().LoadImmediately("Game");
    gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    gm->frontendSeen = !frontend;
    Refresh();
    EmptyRoadsUnlessTraffic();
    if (beforeStart) beforeStart();
    f.Frames(1);
    Refresh();
  }

  /// Finds the scene's behaviours again (after a scene load).
  void Refresh() {
    gm = GameManager::instance;
    engine::GameObject* prefab = f.engine.Find("GamePrefab");
    game = prefab ? prefab->GetComponent<Game>() : nullptr;
    frog = game && game->player ? game->player->GetComponent<Frog>() : nullptr;
    engine::GameObject* t = f.engine.Find("TileManager");
    tm = t ? t->GetComponent<TileManager>() : nullptr;
  }

  std::string SceneName() { return f.engine.scenes().GetActiveScene().name(); }

  /// Continues after the sea as the next-run canvas's control does, and runs the new run's
  /// first frame.
  void ContinueRun() {
    gm->StartNextRun();
    f.Frames(1);  // the load happens at the end of this frame
    Refresh();
    EmptyRoadsUnlessTraffic();
    f.Frames(1);
    Refresh();
  }

  /// Before a loaded scene's first frame: without `traffic`, roads get no vehicle templates
  /// and stay empty (each says so, into `quiet`).
  void EmptyRoadsUnlessTraffic() {
    if (traffic || !tm) return;
    tm->road = {"Road", [](engine::GameObject& o) { o.AddComponent<Road>(); }};
  }

  /// Runs frames until the active scene is `name` (at most `limit`); true when it is.
  bool RunUntilScene(const std::string& name, int limit = 600) {
    for (int i = 0; i < limit && SceneName() != name; ++i) f.Frames(1);
    if (SceneName() != name) return false;
    Refresh();
    EmptyRoadsUnlessTraffic();
    return true;
  }

  /// A finger pressed and lifted on a control, as a player taps it.
  void Tap(const engine::ui::Button& button) {
    const engine::Vector2 at = button.GetComponent<engine::ui::RectTransform>()->position();
    engine::Input::InjectFingerDown(at, 7);
    f.Frames(1);
    engine::Input::InjectFingerUp(7);
    f.Frames(1);
  }

  /// Stops the drain and heals to full, so hits and heals alone decide health.
  void HoldHealthAtFull() {
    game->gamePlaying = false;
    game->IncreaseTimeRemaining("sea");
  }

  /// The squid's world y.
  float SquidY() const { return game->player->transform().position().y; }
  void MoveSquidTo(float y) {
    engine::Vector3 p = game->player->transform().position();
    p.y = y;
    game->player->transform().SetPosition(p);
  }
};

}  // namespace runtest
