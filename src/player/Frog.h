// The squid controller on "PlayerBall": hold a finger to climb straight up, let go to stop
// dead; turns the squid's contacts and trigger areas into run events for the run controller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Rigidbody2D;
class TouchInput;
struct Finger;
struct Sprite;
}  // namespace engine

class CameraFollow;
class Game;
class TileManager;
class UpgradeData;

class Frog : public engine::Behaviour {
 public:
  bool singlePlayer = true;
  bool player1 = true;
  engine::AudioSource* powerupAudioSource = nullptr;
  engine::AudioSource* checkpointAudioSource = nullptr;
  engine::AudioSource* crashAudioSource = nullptr;
  engine::AudioSource* moveAudioSource = nullptr;
  engine::AudioSource* powerupVoiceSource = nullptr;
  /// Spawned at contact points.
  engine::Template carCrashParticle;
  /// The squid turns towards this object's rotation.
  engine::GameObject* rotationTarget = nullptr;
  /// The body sprite; recoloured by skins and by the hit reaction.
  engine::GameObject* ball = nullptr;
  /// The laser area template.
  engine::Template lazer;
  /// Hold-to-move when true; with false the first lift starts the squid for good.
  bool pushToMove = true;
  /// The tentacle objects, each carrying a Tentacle; may be empty.
  std::vector<engine::GameObject*> tentacles;
  std::shared_ptr<const engine::AudioClip> crashClip;
  engine::GameObject* gamePrefab = nullptr;
  UpgradeData* upgradeData = nullptr;
  /// While true, finger down and up change nothing (the tutorial sets it).
  bool isTutorial = false;
  /// Body sprites, one per skin, named like the skins.
  std::vector<std::shared_ptr<const engine::Sprite>> squidSkins;
  /// Carries an animator with the triggers "eyeMoving", "eyeDefault", "eyeOpen".
  engine::GameObject* eye = nullptr;
  /// Carries an animator with the triggers "squidMove", "squidStop".
  engine::GameObject* body = nullptr;
  /// Power-up voices by index; at least six.
  std::vector<std::shared_ptr<const engine::AudioClip>> powerupVoices;
  std::shared_ptr<const engine::AudioClip> newSector;
  /// A visual shield, active while invulnerable.
  engine::GameObject* invincibleField = nullptr;
  bool invincible = false;
  /// True from reaching the sea to the end of the run.
  bool endGameInvincible = false;

  int wantedLevel() const { return wantedLevel_; }
  /// Speed and base speed from the speed upgrade at the player's level (world units/s).
  void UpdateSpeed(UpgradeData& upgradeData);
  float GetOriginalSpeed() const { return originalSpeed_; }
  /// The current speed, world units per second (a boost multiplies it).
  float speed() const { return speed_; }
  /// The movement step; called from the frame step while the run is playing.
  void MoveFrog(engine::Vector3 cameraPosition);
  /// The squid's y in world units, exact for whole physics steps of climbing (the physics keeps
  /// positions in float, and a run of small steps up would drift by tenths of a unit).
  double height() const;
  void IncreaseWantedLevel();
  int getShakedownMultipler() const { return shakedownMultiplier_; }
  void setShakedownMultipler(int value) { shakedownMultiplier_ = value; }
  /// Switches on a shakedown carried over from the previous run.
  void activateShakedown();
  /// Whether the squid is moving (a finger is held with hold-to-move).
  bool moving() const { return go_; }
  /// Movement is suspended (the laser).
  bool paused() const { return paused_; }
  /// Frames left during which a further damage contact neither sounds nor hurts.
  int collisionTimer() const { return collisionTimer_; }
  /// Grants of invulnerability still running.
  int invulnerablePoints() const { return invulnerablePoints_; }
  bool boosting() const { return boosting_; }
  bool shakedownActive() const { return shakedown_; }

  // Timed sequences; the caller starts them on the squid with StartCoroutine.
  /// Speed times the boost value for a second, invulnerable, trail on; does not stack.
  engine::Routine Boost();
  /// Three seconds of invulnerability alongside the baby squids.
  engine::Routine Riot();
  /// Half a second standing still while the laser area clears the traffic.
  engine::Routine Lazer();
  /// The hit reaction: bigger and red for a tenth of a second, eyes wide open.
  engine::Routine FrogHit();
  /// Invulnerable for the shakedown value in seconds.
  engine::Routine Invincible();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  engine::Rigidbody2D* rb2D_ = nullptr;
  CameraFollow* cameraFollow_ = nullptr;
  engine::ObjectPool crashBursts_;
  // Built when the run starts, so crashes in play only renew them: long climbs (20 000
  // frames, several seeds) play up to 21 at once.
  static constexpr int kCrashBurstsKept = 24;
  void PrefillCrashBursts();
  float frogWidth_ = 0;
  bool go_ = false;
  Game* game_ = nullptr;
  float startX_ = 0;
  float originalSpeed_ = 15;
  float speed_ = 15;
  bool hitSomething_ = false;
  engine::Vector3 originalScale_{1, 1, 1};
  engine::Vector3 target_{};
  engine::Vector3 fingerOrigin_{};
  bool paused_ = false;
  int wantedLevel_ = 0;
  float timeLastWanted_ = 0;
  TileManager* tileManager_ = nullptr;
  int shakedownMultiplier_ = 0;
  bool shakedown_ = false;
  int collisionTimer_ = 0;
  bool squidSavedThisRun_ = false;
  int invulnerablePoints_ = 0;
  bool boosting_ = false;
  engine::Weak<engine::TouchInput> touchInput_;
  int fingerDownId_ = 0, fingerUpId_ = 0, fingerUpdateId_ = 0;
  float columnX_ = 0;
  // The height the squid's own climb has taken it to, in millionths of a unit.
  std::int64_t heightMicros_ = 0;
  bool heightKnown_ = false;

  void HandleFingerDown(const engine::Finger& finger);
  void HandleFingerUp(const engine::Finger& finger);
  void FingerUpdate(const engine::Finger& finger);
  void StillTentacles();
  void ColorFrog();
  engine::Routine SectorString(std::string text);
  void Shakedown();
  void StartInvulnerability();
  void EndInvulnerability();
  void OnPowerupCar(engine::Collider2D& other);
  void OnTransitionBand();
  void PlayVoice(std::size_t index);
  void SpawnCrashParticle(engine::Vector2 at);
  void Vibrate();
  void TriggerEye(const char* trigger);
  void TriggerBody(const char* trigger);
};
