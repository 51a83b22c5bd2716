/*
 * Assembles the playable scene in one pass and sorts its art into what must be ready first and
 * what can follow. BuildGame makes the run controller, then the squid, then the world that tracks
 * it, and hands pointers to them to the controller's fields. The canvases come last, since they
 * take the finished controller, button relays and tile manager through GameUi. GamePreload runs
 * apart from the builder and goes over the same interface art, tiles and sounds. Sound and audio
 * services are looked up and may be absent, in which case the wiring goes on with null clips and
 * mixers.
 */
#include "content/scenes/GameScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "content/audio/Sounds.h"
#include "content/prefabs/SquidPrefab.h"
#include "content/prefabs/WorldTiles.h"
#include "content/scenes/WorldScene.h"
#include "content/ui/GameCanvases.h"
#include "content/ui/UiKit.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "player/CameraFollow.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "progression/Skins.h"
#include "progression/UpgradeData.h"
#include "run/ButtonManager.h"
#include "run/FPSDisplay.h"
#include "run/Game.h"
#include "run/Ghost.h"
#include "run/Loader.h"
#include "world/TileManager.h"

namespace content {
namespace {

// Art only the title and the loading pictures show.
constexpr std::string_view kTitleArt[] = {"ui/loading_bg.svg", "ui/logo.svg"};
// Asked from two places: BuildGame collects these pictures into titleArt, GamePreload puts them
// among the first to be made. Paths are compared whole, so renaming a picture means changing the
// table too.
bool IsTitleArt(std::string_view art) {
  return std::find(std::begin(kTitleArt), std::end(kTitleArt), art) != std::end(kTitleArt);
}

// The middle of column 0 on row 0, where strip 4 (the first land row) lies.
constexpr engine::Vector3 kSquidStart{1.5f, 1.5f, 0};
// The rescued squids' picture at the squid's size, pale and see-through.
constexpr float kGhostScale = 1.5f;
constexpr engine::Color kGhostTint{0.75f, 0.92f, 1, 0.42f};
constexpr float kCameraAbove = 5;
constexpr float kCameraZ = -10;
// BuildGame sets no size on the camera, so this must be kept equal to the camera's half height by
// hand; the bottom gradient is placed by it.
constexpr float kViewHalfHeight = 9.6f;
// The bottom gradient's first colour; the cycle blends away from it.
constexpr engine::Color kBottomGradient{1, 0, 1, 0.3f};
// 10.8 wide spans a 9:16 view that is 2 x 9.6 = 19.2 high.
constexpr engine::Vector2 kBottomGradientSize{10.8f, 3.4f};
// How many ink pictures there are, numbered from 0: ink_0.svg to ink_2.svg.
constexpr int kInkVariants = 3;

// Tracks still being made behind the front end play once they are.
engine::AudioClipPtr Clip(Sounds* sounds, Sound sound) {
  // With no Sounds service the clip is null and the source is still made, so the fields that point
  // at sources are set either way.
  return sounds ? sounds->GetLate(sound) : nullptr;
}

// Adds one more source on each call, so an object can carry several, as GamePrefab does. A null
// mixer leaves the output group at its default.
engine::AudioSource& Source(engine::GameObject& o, engine::AudioClipPtr clip,
                            engine::AudioMixer* mixer, bool loop, float volume = 1) {
  auto& s = o.AddComponent<engine::AudioSource>();
  s.clip = std::move(clip);
  s.loop = loop;
  s.volume = volume;
  if (mixer) s.outputAudioMixerGroup = &mixer->master();
  return s;
}

// The ink left where the squid dies: a blot that pops open and drops flung around it.
void BuildInkSplash(engine::GameObject& o) {
  // Drawn when the builder runs, not when InkSplashTemplate makes the template, so splashes can
  // differ.
  const int variant = engine::Random::Range(0, kInkVariants);
  auto& blot = o.AddComponent<engine::SpriteRenderer>();
  blot.sprite =
      engine::MakeSprite("squid/particles/ink_" + std::to_string(variant) + ".svg", {3, 3});
  blot.sortingLayer = engine::SortingLayer::Player;
  blot.sortingOrder = 10;
  auto& drops = o.AddComponent<engine::ParticleSystem>();
  drops.sortingLayer = engine::SortingLayer::Player;
  drops.sortingOrder = 11;
  drops.burstCount = 26;
  drops.startSpeed = {3, 9};
  drops.startLifetime = {0.35f, 0.8f};
  drops.startSize = {0.18f, 0.45f};
  drops.endSizeFactor = 0.6f;
  drops.startColor = {0.16f, 0.1f, 0.3f, 1};
  drops.endColor = {0.11f, 0.08f, 0.19f, 0.85f};
  auto pop = std::make_shared<engine::AnimationClip>("Pop");
  // Grows from a fifth of full size in 0.22 seconds; OutBack overshoots full size a little before
  // settling, which gives the pop.
  pop->AddScale("", {{0, {0.2f, 0.2f}}, {0.22f, {1, 1}}}, engine::Ease::OutBack);
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Pop", pop);
  o.AddComponent<engine::Animator>().controller = controller;
}

// Only the recipe goes to Loader; no GameManager exists until Loader makes one from it.
engine::Template GameManagerTemplate() {
  return {"GameManager", [](engine::GameObject& o) { o.AddComponent<GameManager>(); }};
}

}  // namespace

engine::Template InkSplashTemplate() {
  return {"bloodSplashParticle", BuildInkSplash};
}

void AddLoader(engine::Scene& scene) {
  engine::GameObject& o = scene.CreateObject("Loader");
  o.AddComponent<Loader>().gameManager = GameManagerTemplate();
  o.AddComponent<FPSDisplay>();
}

// The order matters: the world needs the squid's object, the camera needs the squid and the
// world's light, and the canvases need the wired controller.
void BuildGame(engine::Scene& scene) {
  AddLoader(scene);
  engine::GameObject& prefab = scene.CreateObject("GamePrefab");
  // Its execution order starts it before the squid, as the run controller's set-up must.
  Game& game = prefab.AddComponent<Game>();
  engine::EngineContext& engine = prefab.engine();
  Sounds* sounds = engine.GetService<Sounds>();
  engine::AudioSystem* audio = engine.GetService<engine::AudioSystem>();
  // Either mixer stays null without an audio system; Source and the group assignment below check
  // for that.
  engine::AudioMixer* music = audio ? &MusicMixer(*audio) : nullptr;
  engine::AudioMixer* effects = audio ? &SoundEffectsMixer(*audio) : nullptr;

  // Without the Sounds service these keep their defaults, and the squid is built all the same.
  SquidSounds squidSounds;
  if (sounds) {
    squidSounds.crash = sounds->GetLate(Sound::crash);
    squidSounds.checkpoint = sounds->GetLate(Sound::checkpoint);
    squidSounds.powerupPickup = sounds->GetLate(Sound::powerup);
    squidSounds.newSector = sounds->GetLate(Sound::newSector);
    squidSounds.powerupVoices = sounds->powerupVoices();
  }
  if (effects) squidSounds.group = &effects->master();
  // The start's y of 1.5 puts the squid on row 0 (0 to 3), which BuildWorld asks for.
  Squid squid = BuildSquid(scene, kSquidStart, squidSounds);
  World world = BuildWorld(scene, *squid.object);

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  // 1.5 + 5 puts the camera at y 6.5, so the squid begins 5 units below the middle and more of the
  // way ahead shows.
  cameraObject.transform().SetPosition({kSquidStart.x, kSquidStart.y + kCameraAbove, kCameraZ});
  cameraObject.AddComponent<engine::Camera>();
  auto& follow = cameraObject.AddComponent<CameraFollow>();
  follow.player1 = squid.object;
  follow.light2D = &world.light->gameObject();

  engine::GameObject& bottom = scene.CreateObject("Bottom Gradient", &cameraObject.transform());
  // A child of the camera, so it moves with the view. Its centre is at -9.6 + 3.4 / 2 = -7.9,
  // which puts its lower edge on the view's bottom edge, and the local z of 10 cancels the
  // camera's -10.
  bottom.transform().SetLocalPosition({0, -kViewHalfHeight + kBottomGradientSize.y / 2, -kCameraZ});
  auto& bottomSprite = bottom.AddComponent<engine::SpriteRenderer>();
  bottomSprite.sprite = engine::MakeSprite("ui/gradient_bottom.svg", kBottomGradientSize);
  bottomSprite.sortingLayer = engine::SortingLayer::Foreground;
  bottomSprite.sortingOrder = -10;
  bottomSprite.color = kBottomGradient;

  engine::GameObject& marker = scene.CreateObject("DistanceMarker");
  auto& line = marker.AddComponent<engine::SpriteRenderer>();
  line.sprite = engine::MakeSprite("ui/best_line.svg", {1, 1});
  line.sortingLayer = engine::SortingLayer::Overlays;
  line.sortingOrder = 20;

  UpgradeData& upgrades = scene.CreateObject("UpgradeData").AddComponent<UpgradeData>();

  // The best game of this world, if there is one to race; drawn under the squid.
  engine::GameObject& ghostObject = scene.CreateObject("Ghost");
  ghostObject.transform().SetPosition(kSquidStart);
  ghostObject.transform().SetLocalScale({kGhostScale, kGhostScale, 1});
  auto& ghostSprite = ghostObject.AddComponent<engine::SpriteRenderer>();
  // Starts with the starting skin's picture; the Ghost component gets the sprite below and can
  // change it.
  ghostSprite.sprite = FullSquidSprite(upgrade_catalogue::kStartingSkin);
  ghostSprite.color = kGhostTint;
  ghostSprite.sortingLayer = engine::SortingLayer::Player;
  ghostSprite.sortingOrder = -20;
  Ghost& ghost = ghostObject.AddComponent<Ghost>();
  ghost.game = &game;
  ghost.sprite = &ghostSprite;

  game.player = squid.object;
  game.anchor = squid.anchor;
  // Despite the field's name this is the live tile manager in the scene, not a template to copy.
  game.tileManagerPrefab = &world.tileManager->gameObject();
  game.upgradeData = &upgrades;
  game.distanceMarker = &marker;
  game.bottomGradient = &bottom;
  game.bloodSplashParticle = InkSplashTemplate();
  game.pseudoFrog = BabySquidTemplate();
  game.squidSkinIcons = SkinIcons();
  // Passes on the same sprite pointers the interface preload lists, so the controller holds just
  // the title pictures among them.
  for (const auto& art : ui_kit::InterfacePreload()) {
    if (IsTitleArt(art->art)) game.titleArt.push_back(art);
  }
  // Made without a clip: the tracks to choose from go to musicClips below.
  game.gameMusicAudioSource = &Source(prefab, nullptr, music, true);
  game.menuMusicAudioSource = &Source(prefab, Clip(sounds, Sound::menuMusic), music, true);
  // Loops from volume 0, so it can't be heard until its volume is raised.
  game.dangerAudioSource = &Source(prefab, Clip(sounds, Sound::dangerLoop), effects, true, 0);
  game.stingAudioSource = &Source(prefab, nullptr, effects, false);
  // Played once rather than looped, but routed through the music mixer, so it follows the music's
  // level and not the effects'.
  game.gameOverAudioSource = &Source(prefab, Clip(sounds, Sound::gameOverJingle), music, false);
  if (sounds) game.musicClips = sounds->musicClips();
  game.escapeSound = Clip(sounds, Sound::escape);
  game.deathSound = Clip(sounds, Sound::death);
  game.musicMixer = music;
  game.soundEffectsMixer = effects;

  engine::GameObject& buttonObject = scene.CreateObject("ButtonManager");
  ButtonManager& buttons = buttonObject.AddComponent<ButtonManager>();
  buttons.gamePrefab = &prefab;
  // Unlike the sources above, no field keeps this one; it can be reached only as a component of
  // the ButtonManager's object.
  Source(buttonObject, Clip(sounds, Sound::click), effects, false);
  game.buttonManager = &buttonObject;

  // BuildSquid was given neither of these, so the links back from the frog are made here.
  squid.frog->gamePrefab = &prefab;
  squid.frog->upgradeData = &upgrades;

  // The canvas builders also write into the controller, as BuildFrontendCanvas does with
  // frontendCanvas and appNumber, and bind their controls to these buttons.
  GameUi ui{scene, game, buttons, world.tileManager};
  BuildRunCanvas(ui);
  BuildTutorialCanvas(ui);
  BuildFrontendCanvas(ui);
  BuildNextRunCanvas(ui);
  BuildGameOverCanvas(ui);
  BuildUpgradesCanvas(ui);
  BuildSkinsCanvas(ui);
  BuildIapCanvas(ui);
  BuildMenuCanvases(ui);
  BuildPopupCanvases(ui);
  BuildServiceCanvases(ui);
  BuildLoadingFrameCanvas(ui);
}

// Two outcomes: `sprites` and the sounds become the returned jobs, while `later` goes straight to
// the renderer and is part of no job.
engine::ScenePreload GamePreload() {
  return [](engine::EngineContext& engine) {
    // The front end waits only for what its screen and the first sector show; the squid, the
    // rest of the interface, the other sectors' tiles and, last, the crossings' (a sector away)
    // are made behind it.
    // With the title art, what the front end's screen shows.
    constexpr std::string_view kFrontEndArt[] = {
        "ui/button_primary.svg",         "ui/hint_hand.svg",
        "ui/buttons/round_music_on.svg", "ui/buttons/round_music_off.svg",
        "ui/buttons/round_sound_on.svg", "ui/buttons/round_sound_off.svg"};
    // The squid shows once play starts, a moment after the front end: its art is made first.
    std::vector<engine::SpritePtr> sprites, later = SquidArt();
    for (const auto& art : ui_kit::InterfacePreload()) {
      const bool first = IsTitleArt(art->art) ||
                         std::find(std::begin(kFrontEndArt), std::end(kFrontEndArt), art->art) !=
                             std::end(kFrontEndArt);
      (first ? sprites : later).push_back(art);
    }
    std::vector<engine::SpritePtr> crossings;
    // Sorted by folder: city tiles are needed at once, common ones go last, and a tile from
    // another folder falls into `later` without a change here.
    for (const engine::Tile* tile : WorldTiles::Get().All()) {
      for (const auto& frame : tile->frames) {
        if (frame->art.starts_with("tiles/city/"))
          sprites.push_back(frame);
        else
          (frame->art.starts_with("tiles/common/") ? crossings : later).push_back(frame);
      }
    }
    for (const auto& icon : ShopArt()) later.push_back(ui_kit::PreloadSprite(icon));
    // Appended after the squid, interface, sector tiles and shop icons, because the list's order
    // is the order of need.
    later.insert(later.end(), crossings.begin(), crossings.end());
    // Without a renderer the early art is skipped, but the jobs below are still built.
    if (auto* renderer = engine.GetService<engine::Renderer>()) renderer->Prefetch(later);
    std::vector<std::function<void()>> jobs = engine::Renderer::PreloadFor(sprites)(engine);
    for (auto& job : Sounds::Preload()(engine)) jobs.push_back(std::move(job));
    return jobs;
  };
}

}  // namespace content
