#include "content/prefabs/SquidPrefab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "content/prefabs/SquidTentacles.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TouchInput.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "player/Frog.h"
#include "player/PseudoFrog.h"
#include "progression/Skins.h"

namespace content {
namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::Vector2;

// Draw order inside the Player layer: trail, tentacles (-1), body, eyes, shield.
constexpr int kTrailOrder = -2;
constexpr int kBodyOrder = 0;
constexpr int kEyeOrder = 1;
constexpr int kShieldOrder = 2;

constexpr Vector2 kShieldSize{3, 3};
// The mantle's middle sits a little above the sprite's centre; the head and eyes below it.
constexpr Vector2 kColliderOffset{0, 0.1f};

constexpr std::array<const char*, 3> kEyeStates = {"eyeDefault", "eyeMoving", "eyeOpen"};
constexpr std::array<const char*, 3> kEyeArt = {"squid/eye_default.svg", "squid/eye_moving.svg",
                                                "squid/eye_open.svg"};
constexpr std::array<const char*, 3> kEyeParts = {"PlayerEye Default", "PlayerEye Moving",
                                                  "PlayerEye Open"};
constexpr int kShieldFrames = 4;
constexpr float kShieldFrameSeconds = 0.12f;

// One stroke of the swim: the mantle squeezes narrow and long as it pushes, then relaxes.
constexpr float kSwimSeconds = 0.42f;

engine::SpriteRenderer& AddSprite(engine::GameObject& o, engine::SpritePtr sprite, int order) {
  auto& r = o.AddComponent<engine::SpriteRenderer>();
  r.sprite = std::move(sprite);
  r.sortingLayer = engine::SortingLayer::Player;
  r.sortingOrder = order;
  return r;
}

engine::SpriteRenderer& AddSprite(engine::GameObject& o, const std::string& art, Vector2 size,
                                  int order) {
  return AddSprite(o, engine::MakeSprite(art, size), order);
}

// Each eye state shows its own art and hides the other two.
std::shared_ptr<const AnimatorController> EyeController() {
  static const auto controller = [] {
    auto c = std::make_shared<AnimatorController>();
    for (std::size_t s = 0; s < kEyeStates.size(); ++s) {
      auto clip = std::make_shared<AnimationClip>(kEyeStates[s]);
      for (std::size_t part = 0; part < kEyeParts.size(); ++part) {
        clip->AddActive(kEyeParts[part], {{0.0f, part == s}});
      }
      c->AddTrigger(kEyeStates[s]);
      c->AddState(kEyeStates[s], clip);
    }
    for (const char* s : kEyeStates) c->AddAnyStateTransition(s, {{s}});
    c->defaultState = kEyeStates[0];
    return c;
  }();
  return controller;
}

// Swimming pulses the body's scale; stopping gives one small settling squash.
std::shared_ptr<const AnimatorController> BodyController() {
  static const auto controller = [] {
    auto swim = std::make_shared<AnimationClip>("squidSwim", true);
    swim->AddScale("",
                   {{0.0f, {1, 1}},
                    {kSwimSeconds * 0.35f, {0.88f, 1.12f}},
                    {kSwimSeconds * 0.75f, {1.05f, 0.95f}},
                    {kSwimSeconds, {1, 1}}},
                   engine::Ease::InOutQuad);
    auto settle = std::make_shared<AnimationClip>("squidSettle");
    settle->AddScale("", {{0.0f, {1.08f, 0.92f}}, {0.18f, {1, 1}}}, engine::Ease::OutBack);
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("squidMove").AddTrigger("squidStop");
    c->AddState("Idle", settle).AddState("Swim", swim);
    c->AddAnyStateTransition("Swim", {{"squidMove"}});
    c->AddAnyStateTransition("Idle", {{"squidStop"}});
    c->defaultState = "Idle";
    return c;
  }();
  return controller;
}

std::shared_ptr<const AnimatorController> ShieldController() {
  static const auto controller = [] {
    auto loop = std::make_shared<AnimationClip>("shieldLoop", true);
    for (int f = 0; f < kShieldFrames; ++f) {
      std::vector<std::pair<float, bool>> keys;
      for (int k = 0; k <= kShieldFrames; ++k) {
        keys.push_back({static_cast<float>(k) * kShieldFrameSeconds, k % kShieldFrames == f});
      }
      loop->AddActive("PlayerShield " + std::to_string(f), keys);
    }
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Loop", loop);
    return c;
  }();
  return controller;
}

engine::AudioSource& AddSource(engine::GameObject& o, const SquidSounds& sounds,
                               engine::AudioClipPtr clip = nullptr) {
  auto& s = o.AddComponent<engine::AudioSource>();
  s.clip = std::move(clip);
  s.outputAudioMixerGroup = sounds.group;
  return s;
}

// ---- the crash burst ----

// Effects draw from their own generator so the game's random sequence stays the same.
std::minstd_rand& EffectRandom(engine::GameObject& o) {
  return o.engine().random().effects;
}
float Pick(engine::GameObject& o, float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(EffectRandom(o));
}

constexpr float kBurstSeconds = 0.45f;
// A few fixed sizes, so the art is drawn once for each and can be made while loading.
constexpr std::array<float, 3> kDebrisSizes = {0.22f, 0.34f, 0.28f};
constexpr Vector2 kStarSize{0.9f, 0.9f};
constexpr Vector2 kSparkSize{0.2f, 0.4f};
constexpr std::array<const char*, 3> kDebrisArt = {"squid/particles/crash_debris_0.svg",
                                                   "squid/particles/crash_debris_1.svg",
                                                   "squid/particles/crash_debris_2.svg"};

// How one flung piece moves, drawn from the effects' generator in a fixed order.
struct PieceMotion {
  float angle, reach, life, turn, spin;
};
PieceMotion PickPiece(engine::GameObject& root, bool alongMotion) {
  PieceMotion m{};
  m.angle = Pick(root, 0, 360);
  m.reach = Pick(root, 0.6f, 1.4f);
  m.life = Pick(root, 0.28f, kBurstSeconds);
  m.turn = alongMotion ? m.angle - 90 : Pick(root, 0, 360);
  m.spin = alongMotion ? 0 : Pick(root, -360, 360);
  return m;
}

constexpr int kSparks = 5, kDebris = 4;
// The clip's tracks: the star's scale, rotation and alpha, then each piece's position,
// rotation and alpha.
constexpr std::size_t kStarRotation = 1, kFirstPiece = 3, kTracksPerPiece = 3;

// Draws the burst's spins, directions, reaches and lives into its clip's keys, in place, so a
// burst renewed for the next crash draws exactly what a new one would.
void Shuffle(engine::GameObject& root, AnimationClip& clip) {
  const float spin = Pick(root, -50, 50);
  auto& starTurn = clip.tracks[kStarRotation].keys;
  starTurn[0].value[0] = Pick(root, 0, 90);
  starTurn[1].value[0] = Pick(root, 0, 90) + spin;
  float length = clip.tracks[0].keys.back().time;
  for (int i = 0; i < kSparks + kDebris; ++i) {
    const PieceMotion m = PickPiece(root, i < kSparks);
    const std::size_t t = kFirstPiece + kTracksPerPiece * static_cast<std::size_t>(i);
    const Vector2 dir{std::cos(m.angle * engine::kDeg2Rad), std::sin(m.angle * engine::kDeg2Rad)};
    auto set = [](engine::AnimationKey& k, float time, Vector2 v) {
      k.time = time;
      k.value[0] = v.x;
      k.value[1] = v.y;
    };
    auto& position = clip.tracks[t].keys;
    set(position[0], 0, dir * 0.15f);
    set(position[1], m.life, dir * m.reach);
    auto& rotation = clip.tracks[t + 1].keys;
    set(rotation[0], 0, {m.turn, 0});
    set(rotation[1], m.life, {m.turn + m.spin, 0});
    auto& alpha = clip.tracks[t + 2].keys;
    set(alpha[0], 0, {1, 0});
    set(alpha[1], m.life * 0.6f, {1, 0});
    set(alpha[2], m.life, {0, 0});
    length = std::max(length, m.life);
  }
  clip.length = length;
}

constexpr const char* kStarName = "Crash Star";
std::string PieceName(int i) {
  return i < kSparks ? "Crash Spark " + std::to_string(i)
                     : "Crash Debris " + std::to_string(i - kSparks);
}

// Crashes come in clusters, and a cluster bigger than any before builds bursts in the middle of
// play: what every burst shares (its art, its clip's tracks) is made once.
struct CrashBurstArt {
  engine::SpritePtr star, spark;
  std::array<engine::SpritePtr, kDebrisArt.size()> debris;
};
const CrashBurstArt& BurstArt() {
  static const CrashBurstArt art = [] {
    CrashBurstArt a;
    a.star = engine::MakeSprite("squid/particles/crash_star.svg", kStarSize);
    a.spark = engine::MakeSprite("squid/particles/crash_spark.svg", kSparkSize);
    for (std::size_t i = 0; i < a.debris.size(); ++i) {
      const float s = kDebrisSizes[i % kDebrisSizes.size()];
      a.debris[i] = engine::MakeSprite(kDebrisArt[i], {s, s});
    }
    return a;
  }();
  return art;
}

// The tracks of a burst, each piece still at rest: a burst's copy gets its motion from Shuffle.
const AnimationClip& BurstClip() {
  static const AnimationClip clip = [] {
    AnimationClip c("crashBurst");
    c.AddScale(kStarName, {{0.0f, {0.4f, 0.4f}}, {0.12f, {1.15f, 1.15f}}, {0.3f, {0.7f, 0.7f}}},
               engine::Ease::OutQuad);
    c.AddRotation(kStarName, {{0.0f, 0.0f}, {0.3f, 0.0f}});
    c.AddAlpha(kStarName, {{0.0f, 1.0f}, {0.14f, 1.0f}, {0.3f, 0.0f}});
    // A piece flung out from the contact point, turning and fading as it slows.
    for (int i = 0; i < kSparks + kDebris; ++i) {
      const std::string name = PieceName(i);
      c.AddPosition(name, {{0.0f, {}}, {0.0f, {}}}, engine::Ease::OutCubic);
      c.AddRotation(name, {{0.0f, 0.0f}, {0.0f, 0.0f}});
      c.AddAlpha(name, {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}});
    }
    return c;
  }();
  return clip;
}

// The burst's end: once its dust has settled it goes or, kept by a pool, steps aside until the
// pool renews it for another crash.
class CrashBurst : public engine::Behaviour {
 public:
  std::shared_ptr<AnimationClip> clip;  ///< its own; rewritten only while it is inactive
  engine::ParticleSystem* dust = nullptr;
  bool kept = false;

  void Update() override {
    if (!dust || dust->IsAlive()) return;
    if (kept) {
      gameObject().SetActive(false);
    } else {
      engine::Destroy(&gameObject());
    }
  }
  void Renew() {
    Shuffle(gameObject(), *clip);
    // A stream of its own again, drawn where a new burst's would be.
    dust->Awake();
    dust->Play();
  }
};

void BuildCrashBurst(engine::GameObject& root) {
  const CrashBurstArt& art = BurstArt();
  auto clip =
      std::allocate_shared<AnimationClip>(engine::BlockPoolAllocator<AnimationClip>{}, BurstClip());
  engine::GameObject& starObject =
      root.engine().CreateObject(kStarName, &root.transform(), root.sceneId());
  AddSprite(starObject, art.star, 2).sortingLayer = engine::SortingLayer::Foreground;
  for (int i = 0; i < kSparks + kDebris; ++i) {
    engine::GameObject& piece =
        root.engine().CreateObject(PieceName(i), &root.transform(), root.sceneId());
    const engine::SpritePtr& sprite =
        i < kSparks ? art.spark
                    : art.debris[static_cast<std::size_t>(i - kSparks) % kDebrisArt.size()];
    AddSprite(piece, sprite, 1).sortingLayer = engine::SortingLayer::Foreground;
  }
  Shuffle(root, *clip);
  auto controller =
      std::allocate_shared<AnimatorController>(engine::BlockPoolAllocator<AnimatorController>{});
  controller->AddState("Burst", clip);
  root.AddComponent<engine::Animator>().controller = controller;

  // Hot dust under the pieces; it outlives them a little and then ends the whole burst.
  auto& dust = root.AddComponent<engine::ParticleSystem>();
  dust.sortingLayer = engine::SortingLayer::Foreground;
  dust.burstCount = 14;
  dust.startSpeed = {2.5f, 6.5f};
  dust.startLifetime = {0.25f, 0.5f};
  dust.startSize = {0.12f, 0.3f};
  dust.endSizeFactor = 0.2f;
  dust.startColor = {1.0f, 0.86f, 0.45f, 1};
  dust.endColor = {1.0f, 0.35f, 0.15f, 0};
  auto& burst = root.AddComponent<CrashBurst>();
  burst.clip = clip;
  burst.dust = &dust;
}

// One reference pixel of the default view (19.2 world units over 1920 pixels).
constexpr float kWorldPerPixel = 2 * 9.6f / engine::Camera::pixelHeight;

// The shockwave: a ring of hot light that runs out from the squid past the edges of the view
// while the area is alive, and a slower red ring inside it.
constexpr float kLazerSeconds = 0.5f;

void AddWave(engine::GameObject& root, const char* name, float speed, engine::Color colour,
             float size) {
  engine::GameObject& o = root.engine().CreateObject(name, &root.transform(), root.sceneId());
  auto& wave = o.AddComponent<engine::ParticleSystem>();
  wave.sortingLayer = engine::SortingLayer::Foreground;
  wave.burstCount = 96;
  wave.startSpeed = {speed * 0.97f, speed};
  wave.startLifetime = {kLazerSeconds, kLazerSeconds};
  wave.startSize = {size, size * 1.3f};
  wave.endSizeFactor = 1.6f;
  wave.startColor = colour;
  wave.endColor = {colour.r, colour.g, colour.b, 0};
}

void BuildLazer(engine::GameObject& root) {
  auto& area = root.AddComponent<engine::BoxCollider2D>();
  area.SetSize({kWorldPerPixel, kWorldPerPixel});
  area.SetIsTrigger(true);
  AddWave(root, "Lazer Wave", 44, {0.64f, 1.0f, 1.0f, 1}, 0.7f);
  AddWave(root, "Lazer Core", 26, {1.0f, 0.31f, 0.31f, 0.9f}, 0.9f);
}

// ---- the baby squid ----

constexpr Vector2 kBabySize{1.35f, 1.35f};
// The drawn squid's body sits at this point of its picture.
constexpr Vector2 kBabyPivot{0.5f, 0.63f};
constexpr Vector2 kBabyBox{0.55f, 0.8f};

void BuildBabySquid(engine::GameObject& root) {
  auto& rb = root.AddComponent<engine::Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetFreezeRotation(true);
  auto& box = root.AddComponent<engine::BoxCollider2D>();
  box.SetSize(kBabyBox);
  box.SetOffset({0, 0.1f});
  // The rescued family comes in every skin.
  const auto& skin = upgrade_catalogue::kSkins[std::uniform_int_distribution<std::size_t>(
      0, upgrade_catalogue::kSkins.size() - 1)(EffectRandom(root))];
  auto& sprite = root.AddComponent<engine::SpriteRenderer>();
  sprite.sprite = FullSquidSprite(skin.id);
  sprite.sortingLayer = engine::SortingLayer::Player;
  sprite.sortingOrder = -3;
  root.AddComponent<PseudoFrog>().carCrashParticle = CrashParticleTemplate();
}

}  // namespace

engine::SpritePtr FullSquidSprite(std::string_view skin) {
  return engine::MakeSprite("squid/full/" + std::string(skin) + ".svg", kBabySize, kBabyPivot);
}

engine::Template CrashParticleTemplate() {
  engine::Template t{"carCrashParticle", BuildCrashBurst};
  t.keep = [](engine::GameObject& o) {
    if (auto* b = o.GetComponent<CrashBurst>()) b->kept = true;
  };
  t.renew = [](engine::GameObject& o) {
    if (auto* b = o.GetComponent<CrashBurst>()) b->Renew();
  };
  return t;
}

engine::Template LazerTemplate() {
  return {"Lazer", BuildLazer};
}

engine::Template BabySquidTemplate() {
  return {"BabySquid", BuildBabySquid};
}

std::vector<engine::SpritePtr> SquidArt() {
  std::vector<engine::SpritePtr> art;
  for (const auto& skin : upgrade_catalogue::kSkins) {
    const std::string id(skin.id);
    art.push_back(engine::MakeSprite("squid/body/" + id + ".svg", kSquidBodySize));
    art.push_back(engine::MakeSprite("squid/full/" + id + ".svg", kBabySize, kBabyPivot));
  }
  for (const char* eye : kEyeArt) art.push_back(engine::MakeSprite(eye, kSquidBodySize));
  for (int f = 0; f < kShieldFrames; ++f) {
    art.push_back(engine::MakeSprite("squid/shield_" + std::to_string(f) + ".svg", kShieldSize));
  }
  art.push_back(engine::MakeSprite("squid/particles/crash_star.svg", kStarSize));
  art.push_back(engine::MakeSprite("squid/particles/crash_spark.svg", kSparkSize));
  for (std::size_t i = 0; i < kDebrisArt.size(); ++i) {
    art.push_back(engine::MakeSprite(kDebrisArt[i], {kDebrisSizes[i], kDebrisSizes[i]}));
  }
  return art;
}

Squid BuildSquid(engine::Scene& scene, engine::Vector3 position, const SquidSounds& sounds,
                 int tentacleCount) {
  Squid out;
  engine::GameObject& squid = scene.CreateObject("PlayerBall");
  squid.transform().SetPosition(position);
  out.object = &squid;

  auto& body = squid.AddComponent<engine::Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetFreezeRotation(true);
  auto& collider = squid.AddComponent<engine::CircleCollider2D>();
  collider.SetRadius(kSquidRadius);
  collider.SetOffset(kColliderOffset);
  squid.AddComponent<engine::TouchInput>();

  // The boost leaves a cyan wake.
  auto& trail = squid.AddComponent<engine::TrailRenderer>();
  trail.sortingLayer = engine::SortingLayer::Player;
  trail.sortingOrder = kTrailOrder;
  trail.time = 0.35f;
  trail.startWidth = 0.9f;
  trail.endWidth = 0.1f;
  trail.startColor = {0.64f, 1.0f, 1.0f, 0.7f};
  trail.endColor = {0.5f, 0.28f, 1.0f, 0};
  trail.emitting = false;

  Frog& frog = squid.AddComponent<Frog>();
  out.frog = &frog;
  frog.crashClip = sounds.crash;
  frog.newSector = sounds.newSector;
  frog.powerupVoices = sounds.powerupVoices;
  frog.crashAudioSource = &AddSource(squid, sounds);
  frog.checkpointAudioSource = &AddSource(squid, sounds, sounds.checkpoint);
  frog.powerupAudioSource = &AddSource(squid, sounds, sounds.powerupPickup);
  frog.moveAudioSource = &AddSource(squid, sounds);
  frog.powerupVoiceSource = &AddSource(squid, sounds);
  frog.carCrashParticle = CrashParticleTemplate();
  frog.lazer = LazerTemplate();
  for (const auto& skin : upgrade_catalogue::kSkins) {
    frog.squidSkins.push_back(
        engine::MakeSprite("squid/body/" + std::string(skin.id) + ".svg", kSquidBodySize));
  }

  engine::GameObject& bodyObject = scene.CreateObject("PlayerBody", &squid.transform());
  auto& bodySprite = bodyObject.AddComponent<engine::SpriteRenderer>();
  bodySprite.sprite = frog.squidSkins.front();
  bodySprite.sortingLayer = engine::SortingLayer::Player;
  bodySprite.sortingOrder = kBodyOrder;
  bodyObject.AddComponent<engine::Animator>().controller = BodyController();
  frog.ball = &bodyObject;
  frog.body = &bodyObject;

  engine::GameObject& eye = scene.CreateObject("PlayerEye", &bodyObject.transform());
  for (std::size_t i = 0; i < kEyeParts.size(); ++i) {
    engine::GameObject& part = scene.CreateObject(kEyeParts[i], &eye.transform());
    AddSprite(part, kEyeArt[i], kSquidBodySize, kEyeOrder);
    part.SetActive(i == 0);
  }
  eye.AddComponent<engine::Animator>().controller = EyeController();
  frog.eye = &eye;

  engine::GameObject& shield = scene.CreateObject("PlayerShield", &squid.transform());
  for (int f = 0; f < kShieldFrames; ++f) {
    engine::GameObject& frame =
        scene.CreateObject("PlayerShield " + std::to_string(f), &shield.transform());
    AddSprite(frame, "squid/shield_" + std::to_string(f) + ".svg", kShieldSize, kShieldOrder);
    frame.SetActive(f == 0);
  }
  shield.AddComponent<engine::Animator>().controller = ShieldController();
  frog.invincibleField = &shield;

  engine::GameObject& turn = scene.CreateObject("PlayerRotationTarget");
  turn.transform().SetPosition(position);
  frog.rotationTarget = &turn;
  out.rotationTarget = &turn;

  SquidLimbs limbs = AddSquidTentacles(squid, engine::Color::White(), tentacleCount);
  frog.tentacles = limbs.tentacles;
  out.anchor = limbs.anchor;
  out.tentacles = limbs.tentacles;
  return out;
}

}  // namespace content
