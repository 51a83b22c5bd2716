// A small headless scene with the real squid and the real run controller: no world, no
// window; one physics step per frame; sound through a silent audio system; things for the
// squid to touch are placed by the test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine/core/EngineTestSupport.h"
#include "common/RunReport.h"
#include "content/prefabs/SquidPrefab.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Handheld.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "services/Analytics.h"
#include "world/TileManager.h"

namespace frogtest {

/// Where the squid starts.
inline constexpr engine::Vector2 kStart{1.5f, 1.5f};

/// One per case: it starts and ends with an empty preference store and analytics log.
struct FrogScene {
  struct FreshStore {
    FreshStore() { Reset(); }
    ~FreshStore() { Reset(); }
    static void Reset() {
      engine::PlayerPrefs::ResetForTests();
      Analytics::ResetForTests();
    }
  } store;  // first made, last gone
  enginetest::FakeEngine f;
  engine::Input& input = f.engine.AddService(std::make_unique<engine::Input>());
  engine::AudioSystem* audio = nullptr;
  RunReport* report = nullptr;
  GameManager* gm = nullptr;
  Game* game = nullptr;
  UpgradeData* catalogue = nullptr;
  TileManager* tileManager = nullptr;
  content::Squid squid;
  Frog* frog = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::ui::Text* locationText = nullptr;
  int vibrations = 0;

  /// Builds the scene; `prepare` runs after the objects woke and before anything started, the
  /// place to write player data or change scene fields.
  void Build(const std::function<void()>& prepare = {}) {
    f.step = 0.02;
    f.engine.AddService(std::make_unique<engine::PhysicsWorld>());
    audio = &f.engine.AddService(std::make_unique<engine::AudioSystem>(
        f.engine, engine::AudioSettings{engine::AudioOutput::Silent}));
    report = &f.engine.AddService(std::make_unique<RunReport>());
    engine::Handheld::SetVibrateHandler([this] { ++vibrations; });
    f.engine.scenes().Register("Frog", [this](engine::Scene& scene) { Assemble(scene); });
    f.engine.scenes().LoadImmediately("Frog");
    gm = GameManager::instance;
    // Straight into play: the front end and the tutorial were seen before.
    gm->frontendSeen = true;
    gm->SetSeenTutorial(true);
    if (prepare) prepare();
    f.Frames(1);
  }

  FrogScene() = default;
  FrogScene(const FrogScene&) = delete;
  FrogScene& operator=(const FrogScene&) = delete;
  ~FrogScene() { engine::Handheld::SetVibrateHandler({}); }

  void Assemble(engine::Scene& scene) {
    scene.CreateObject("GameManager").AddComponent<GameManager>();
    catalogue = &scene.CreateObject("UpgradeData").AddComponent<UpgradeData>();
    engine::GameObject& prefab = scene.CreateObject("GamePrefab");
    game = &prefab.AddComponent<Game>();
    // The streamer is there to be asked about bands; it streams nothing here.
    engine::GameObject& tiles = scene.CreateObject("TileManager");
    tileManager = &tiles.AddComponent<TileManager>();
    tileManager->SetEnabled(false);

    squid = content::BuildSquid(scene, {kStart.x, kStart.y, 0}, Sounds());
    frog = squid.frog;
    frog->gamePrefab = &prefab;
    frog->upgradeData = catalogue;
    body = squid.object->GetComponent<engine::Rigidbody2D>();

    game->player = squid.object;
    game->anchor = squid.anchor;
    game->upgradeData = catalogue;
    game->tileManagerPrefab = &tiles;
    locationText = &scene.CreateObject("LocationText").AddComponent<engine::ui::Text>();
    game->locationText = locationText;
    game->checkpointText = &scene.CreateObject("CheckpointText").AddComponent<engine::ui::Text>();
    game->healthText = &scene.CreateObject("HealthText").AddComponent<engine::ui::Text>();
    game->shakedownText = &scene.CreateObject("ShakedownText").AddComponent<engine::ui::Text>();
    game->invincibleText = &scene.CreateObject("InvincibleText").AddComponent<engine::ui::Text>();
    game->pseudoFrog = content::BabySquidTemplate();

    engine::GameObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetPosition({kStart.x, kStart.y + 5, -10});
    camera.AddComponent<engine::Camera>();
  }

  /// Clips that sound for a second, so a played one is still playing when the test looks.
  static content::SquidSounds Sounds() {
    content::SquidSounds s;
    s.crash = Clip("crash");
    s.checkpoint = Clip("checkpoint");
    s.powerupPickup = Clip("pickup");
    s.newSector = Clip("newSector");
    for (int i = 0; i < 6; ++i) s.powerupVoices.push_back(Clip("voice " + std::to_string(i)));
    return s;
  }
  static engine::AudioClipPtr Clip(const std::string& name) {
    return engine::AudioClip::Silent(name, 1, 22050, 1.0);
  }

  /// A body placed overlapping the squid, so the next physics step makes them touch.
  engine::GameObject& Touch(const std::string& name, engine::Vector2 offset = {-0.9f, 0},
                            bool dynamic = true) {
    engine::GameObject& o = f.engine.CreateObject(name);
    o.transform().SetPosition(body->position() + offset);
    if (dynamic) {
      auto& rb = o.AddComponent<engine::Rigidbody2D>();
      rb.SetGravityScale(0);
      rb.SetFreezeRotation(true);
    }
    o.AddComponent<engine::BoxCollider2D>().SetSize({1, 1});
    return o;
  }

  /// A trigger area named `name` over the squid.
  engine::GameObject& Area(const std::string& name) {
    engine::GameObject& o = f.engine.CreateObject(name);
    o.transform().SetPosition(body->position());
    auto& box = o.AddComponent<engine::BoxCollider2D>();
    box.SetSize({3, 3});
    box.SetIsTrigger(true);
    return o;
  }

  void Hold(engine::Vector2 screen = {540, 640}) { engine::Input::InjectFingerDown(screen); }
  void Lift() { engine::Input::InjectFingerUp(); }

  /// Objects of that name showing now; with `putAway`, those kept inactive for reuse too.
  int Count(const std::string& name, bool putAway = false) const {
    int n = 0;
    for (const auto& o : f.engine.objects())
      n += !o->isDestroyed() && (putAway || o->activeSelf()) && o->name == name;
    return n;
  }
  int DamageContacts() const { return report->current() ? report->current()->damageContacts : -1; }
};

}  // namespace frogtest
