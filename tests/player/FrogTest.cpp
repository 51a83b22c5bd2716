/*
 * Runs the real squid through touches, traffic, triggers and skins, and checks speed, health,
 * coins, sound and looks. Tests build a FrogScene, inject a finger or place a collider over the
 * squid, then advance whole frames. A frame is one 0.02 s physics step, so durations are counted
 * in frames. Changes that must be in place before the squid starts go through the callback of
 * Build. While the squid is vulnerable, health drains by 1.5 a second, 0.03 a frame, which the
 * expected values include.
 */
#include "player/Frog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FrogTestSupport.h"
#include "common/HexToRGBA.h"
#include "common/Theme.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/SpriteRenderer.h"
#include "tentacle/Tentacle.h"
#include "traffic/PowerupCar.h"

using engine::Vector2;
using frogtest::FrogScene;

namespace {

// Every body of every limb, for checking that they all stopped.
std::vector<engine::Rigidbody2D*> LimbBodies(const std::vector<engine::GameObject*>& tentacles) {
  std::vector<engine::Rigidbody2D*> out;
  for (engine::GameObject* o : tentacles) {
    const Tentacle& t = *o->GetComponent<Tentacle>();
    out.push_back(t.Pivot());
    for (engine::Rigidbody2D* s : t.Segments()) out.push_back(s);
    out.push_back(t.Tip());
  }
  return out;
}

const engine::SpriteRenderer& BodySprite(const FrogScene& w) {
  return *w.frog->ball->GetComponent<engine::SpriteRenderer>();
}

TEST(Frog, HoldingAnywhereClimbsStraightUpAndLiftingStopsDead) {
  FrogScene w;
  w.Build();
  ASSERT_TRUE(w.game->gamePlaying);
  ASSERT_EQ(w.squid.tentacles.size(), 8u);
  EXPECT_FLOAT_EQ(w.frog->speed(), 15);
  // Left edge, middle and right edge of the screen, low and high; each dragged across.
  const Vector2 presses[] = {{0, 100}, {540, 960}, {1079, 1900}};
  for (const Vector2 press : presses) {
    SCOPED_TRACE(press.x);
    const Vector2 before = w.body->position();
    w.Hold(press);
    w.f.Frames(3);
    // Dragging to the mirrored x, such as 0 to 1079, must not steer: x is compared with its value
    // before the press.
    engine::Input::InjectFingerMove({1079 - press.x, press.y});
    w.f.Frames(10);
    EXPECT_TRUE(w.frog->moving());
    EXPECT_EQ(w.body->velocity(), Vector2(0, 15));
    EXPECT_FLOAT_EQ(w.body->position().x, before.x);
    // Thirteen frames have run, but the expected climb is twelve steps: 15 * 0.02 * 12 = 3.6. The
    // tolerance of 0.05 is well under one step of 0.3, so a step more or less fails.
    EXPECT_NEAR(w.body->position().y - before.y, 15 * 0.02f * 12, 0.05f);
    EXPECT_EQ(w.squid.anchor->transform().position(), w.squid.object->transform().position());
    for (engine::GameObject* t : w.squid.tentacles)
      EXPECT_EQ(t->GetComponent<Tentacle>()->Animation(), Tentacle::Animations::wave);

    w.Lift();
    w.f.Frames(1);
    EXPECT_FALSE(w.frog->moving());
    EXPECT_EQ(w.body->velocity(), Vector2(0, 0));
    for (engine::Rigidbody2D* b : LimbBodies(w.squid.tentacles))
      EXPECT_EQ(b->velocity(), Vector2(0, 0));
    for (engine::GameObject* t : w.squid.tentacles)
      EXPECT_EQ(t->GetComponent<Tentacle>()->Animation(), Tentacle::Animations::swing);
    // Zero velocity alone could hide a later tug from the limbs, so the height is compared again
    // after 20 frames.
    const float stoppedAt = w.body->position().y;
    w.f.Frames(20);
    EXPECT_NEAR(w.body->position().y, stoppedAt, 1e-3f);
  }
}

TEST(Frog, TrafficNeverCarriesTheSquidOutOfItsColumn) {
  for (const bool holding : {false, true}) {
    SCOPED_TRACE(holding ? "holding" : "waiting");
    FrogScene w;
    w.Build();
    if (holding) w.Hold();
    // A heavy car driving along the squid's row, the way the traffic drives: its speed set
    // every step.
    engine::GameObject& car = w.Touch("Car", {-2.5f, holding ? 1.2f : 0.0f});
    auto* carBody = car.GetComponent<engine::Rigidbody2D>();
    carBody->SetMass(20);
    float furthest = 0;
    for (int i = 0; i < 500; ++i) {  // ten seconds
      // Set anew before each step, so the collision cannot use up the car's push.
      carBody->SetVelocity({12, 0});
      w.f.Frames(1);
      furthest = std::max(furthest, std::fabs(w.body->position().x - frogtest::kStart.x));
    }
    // DamageContacts gives -1 when no run is open, so this also shows that the run is still going
    // after ten seconds of drain.
    EXPECT_GE(w.DamageContacts(), 1) << "the car did hit";
    // Shoved at most out of the car's way: its half width and the squid's radius.
    const float contact =
        0.5f + w.squid.object->GetComponent<engine::Collider2D>()->bounds().extents().x;
    EXPECT_LT(furthest, contact);
    EXPECT_FLOAT_EQ(w.body->position().x, frogtest::kStart.x);
    EXPECT_EQ(w.body->velocity(), Vector2(0, holding ? 15.0f : 0.0f));
    if (!holding) {
      EXPECT_LT(std::fabs(w.body->position().y - frogtest::kStart.y), contact);
    }
  }
}

TEST(Frog, TheEyesAndTheBodySwimWhileHeldAndRestWhenLifted) {
  FrogScene w;
  w.Build();
  auto* eye = w.frog->eye->GetComponent<engine::Animator>();
  auto* swim = w.frog->body->GetComponent<engine::Animator>();
  w.f.Frames(1);
  EXPECT_EQ(eye->currentStateName(), "eyeDefault");
  w.Hold();
  w.f.Frames(2);
  EXPECT_EQ(eye->currentStateName(), "eyeMoving");
  EXPECT_EQ(swim->currentStateName(), "Swim");
  EXPECT_TRUE(w.frog->eye->transform().Find("PlayerEye Moving")->gameObject().activeSelf());
  EXPECT_FALSE(w.frog->eye->transform().Find("PlayerEye Default")->gameObject().activeSelf());
  w.Lift();
  w.f.Frames(12);
  EXPECT_EQ(eye->currentStateName(), "eyeDefault");
  EXPECT_EQ(swim->currentStateName(), "Idle");
  EXPECT_EQ(w.frog->body->transform().localScale(), engine::Vector3(1, 1, 1));
}

TEST(Frog, TheSpeedUpgradeSetsTheClimbingSpeed) {
  FrogScene w;
  // Levels are raised inside the callback so that they are in place before the squid starts; two
  // of them lift the speed from 15 to 21.
  w.Build([&w] {
    w.gm->IncreasePowerupLevel(PowerupType::SpeedUpgrade);
    w.gm->IncreasePowerupLevel(PowerupType::SpeedUpgrade);
  });
  EXPECT_FLOAT_EQ(w.frog->speed(), 21);
  EXPECT_FLOAT_EQ(w.frog->GetOriginalSpeed(), 21);
  w.Hold();
  w.f.Frames(2);
  EXPECT_EQ(w.body->velocity(), Vector2(0, 21));
}

TEST(Frog, TheTutorialIgnoresFingerDownAndUp) {
  FrogScene w;
  w.Build();
  w.frog->isTutorial = true;
  w.Hold();
  w.f.Frames(5);
  EXPECT_FALSE(w.frog->moving());
  EXPECT_EQ(w.body->velocity(), Vector2(0, 0));
  w.Lift();
  w.f.Frames(1);

  // The flag is off for the press and on for the lift, which separates the two: the earlier half
  // covered an ignored press, this one an ignored lift.
  w.frog->isTutorial = false;
  w.Hold();
  w.f.Frames(2);
  w.frog->isTutorial = true;
  w.Lift();
  w.f.Frames(2);
  EXPECT_TRUE(w.frog->moving()) << "a lift during the tutorial does not stop the squid";
  EXPECT_EQ(w.body->velocity(), Vector2(0, 15));
}

TEST(Frog, APressOnTheInterfaceDoesNotMoveTheSquid) {
  FrogScene w;
  w.Build();
  w.f.engine.GetService<engine::Input>()->SetInterfaceHitTest(
      [](Vector2 screen) { return screen.y > 1800; });
  w.Hold({540, 1850});
  w.f.Frames(3);
  EXPECT_FALSE(w.frog->moving());
  w.Lift();
  w.Hold({540, 600});
  w.f.Frames(3);
  EXPECT_TRUE(w.frog->moving());
}

TEST(Frog, DamageContactsWithinThreeFramesShakeAndBurstButSoundAndHurtOnce) {
  struct Case {
    int framesBetween;
    int hurting;
  };
  // A second contact one or two frames after the first falls into the quiet window; at three
  // frames it counts again.
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framesBetween);
    FrogScene w;
    w.Build();
    const float health = w.game->timeRemaining();
    // The bursts are built with the squid, put away, and renewed by crashes.
    const int kept = w.Count("carCrashParticle", true);
    EXPECT_GE(kept, 2);
    EXPECT_EQ(w.Count("carCrashParticle"), 0);
    // The cars come from opposite sides, 1.8 apart and 1 wide, so they do not touch each other and
    // the second makes a contact of its own.
    w.Touch("Car A", {-0.9f, 0});
    w.f.Frames(c.framesBetween);
    w.Touch("Car B", {0.9f, 0});
    w.f.Frames(1);
    const int frames = c.framesBetween + 1;

    EXPECT_EQ(w.Count("carCrashParticle"), 2);
    // The total including inactive objects is unchanged, which shows the two bursts were reused,
    // not created.
    EXPECT_EQ(w.Count("carCrashParticle", true), kept);
    EXPECT_EQ(w.vibrations, 2);
    // The clips last a second, so a voice started by either contact is still active here and the
    // count equals the sounds played.
    EXPECT_EQ(w.audio->activeVoices(), c.hurting) << "crash sounds";
    EXPECT_EQ(w.DamageContacts(), c.hurting);
    // Drain plus 2 per hurting contact. One frame apart: 0.03 * 2 + 2 = 2.06 lost; three apart:
    // 0.03 * 4 + 4 = 4.12.
    EXPECT_NEAR(w.game->timeRemaining(), health - 1.5f * 0.02f * frames - 2.0f * c.hurting, 1e-3f);
    for (const auto& o : w.f.engine.objects()) {
      if (o->name != "carCrashParticle") continue;
      for (auto* r : o->GetComponentsInChildren<engine::RendererComponent>(true))
        EXPECT_EQ(r->sortingLayer, engine::SortingLayer::Foreground);
    }
  }
}

TEST(Frog, TwoHitsInATenthOfASecondGrowTheSquidTwiceAndItComesBackExactly) {
  FrogScene w;
  w.Build();
  const engine::Color skin = HexToRGBA("#A3FEFF");
  w.Touch("Car A", {-0.9f, 0});
  w.f.Frames(2);
  w.Touch("Car B", {0.9f, 0});
  w.f.Frames(1);
  // 1.2 * 1.2 = 1.44: the second hit enlarges the already enlarged squid, though it comes too soon
  // to hurt.
  EXPECT_NEAR(w.squid.object->transform().localScale().x, 1.44f, 1e-4f);
  EXPECT_EQ(BodySprite(w).color, engine::Color(1, 0, 0, 1));
  for (engine::GameObject* t : w.squid.tentacles) {
    EXPECT_EQ(t->GetComponent<Tentacle>()->Color(), engine::Color(1, 0, 0, 1));
    EXPECT_NEAR(t->GetComponent<Tentacle>()->Mass(), 1, 1e-4f);
  }
  EXPECT_EQ(w.frog->eye->GetComponent<engine::Animator>()->currentStateName(), "eyeOpen");

  w.f.Frames(6);
  // Had the second hit taken the enlarged, red squid as its normal state, 1.2 or red would remain.
  // Hence the exact comparison with the original look.
  EXPECT_EQ(w.squid.object->transform().localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(BodySprite(w).color, engine::Color::White());
  for (engine::GameObject* t : w.squid.tentacles) {
    EXPECT_EQ(t->GetComponent<Tentacle>()->Color(), skin);
    EXPECT_NEAR(t->GetComponent<Tentacle>()->Mass(), 65.15f, 1e-3f);
  }
  w.f.Frames(1);
  EXPECT_EQ(w.frog->eye->GetComponent<engine::Animator>()->currentStateName(), "eyeDefault");
}

TEST(Frog, WhileInvulnerableAContactSoundsButNeitherHurtsNorStartsTheHitYetStillSmashesCoins) {
  struct Case {
    const char* name;
    bool invincible, endGameInvincible;
  };
  const Case cases[] = {{"power-up", true, false}, {"sea", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrogScene w;
    w.Build([&w] { w.gm->IncreasePowerupLevel(PowerupType::ShakedownPowerup); });
    // Sets two stacks; with the value 1 of the first upgrade level, the car pays 2 * 1 = 2 coins.
    w.frog->setShakedownMultipler(2);
    w.frog->activateShakedown();
    w.frog->invincible = c.invincible;
    w.frog->endGameInvincible = c.endGameInvincible;
    const float health = w.game->timeRemaining();
    const int coins = w.gm->LoadCoins();
    w.Touch("Car");
    w.f.Frames(2);
    EXPECT_EQ(w.audio->activeVoices(), 1);
    EXPECT_EQ(w.DamageContacts(), 0);
    EXPECT_FLOAT_EQ(w.game->timeRemaining(), health) << "no damage and no drain";
    EXPECT_EQ(w.squid.object->transform().localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(BodySprite(w).color, engine::Color::White());
    EXPECT_EQ(w.gm->LoadCoins() - coins, 2) << "two stacks of the shakedown value 1";
    EXPECT_EQ(w.game->shakedownText->text, "Shakedown x2");
  }
}

TEST(Frog, OnlyTheBottomEdgeEndsTheRunTheOthersAndOwnPartsOnlyVibrate) {
  struct Case {
    const char* name;
    bool endsRun;
  };
  const Case cases[] = {{"BottomCollider", true},        {"LeftCollider", false},
                        {"RightCollider", false},        {"TopCollider", false},
                        {"PlayerTentacle 9 Tip", false}, {"PlayerShell", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrogScene w;
    w.Build();
    const float health = w.game->timeRemaining();
    // The last argument leaves out the rigid body, so the thing is a fixed collider like a wall;
    // 0.9 below puts it in contact at once.
    w.Touch(c.name, {0, -0.9f}, false);
    w.f.Frames(2);
    EXPECT_EQ(w.vibrations, 1);
    // Ending the run closes the current report, hence -1 rather than a count; the finished run
    // itself lists 0 damage contacts.
    EXPECT_EQ(w.DamageContacts(), c.endsRun ? -1 : 0);
    EXPECT_EQ(w.audio->activeVoices(), 0);
    EXPECT_EQ(w.Count("carCrashParticle"), c.endsRun ? 1 : 0);
    EXPECT_EQ(w.game->gamePlaying, !c.endsRun);
    if (c.endsRun) {
      EXPECT_EQ(w.game->canvasStack(), std::vector<std::string>{"gameover"});
      ASSERT_FALSE(w.report->runs().empty());
      EXPECT_EQ(w.report->runs().back().endCause, "bottom");
      EXPECT_EQ(w.report->runs().back().damageContacts, 0);
    } else {
      // Two frames of drain, 0.06, and nothing for the contact.
      EXPECT_NEAR(w.game->timeRemaining(), health - 1.5f * 0.02f * 2, 1e-4f);
      EXPECT_EQ(w.squid.object->transform().localScale(), engine::Vector3(1, 1, 1));
    }
  }
}

TEST(Frog, BandsTowardsTheSeaAndTheNextSectorsAreNeverTakenForCheckpoints) {
  struct Case {
    Theme next;
    const char* banner;  // nullptr: the sea
  };
  const Case cases[] = {{Theme::city, nullptr},
                        {Theme::dirt, "Sector: The wastes"},
                        {Theme::alien, "Sector: Utopia"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ThemeName(c.next));
    FrogScene w;
    w.Build();
    // Stands for the sector beyond the band and decides what crossing it means: city leads to the
    // sea here, the other two to a banner.
    w.tileManager->currentTheme = c.next;
    const int coins = w.gm->LoadCoins();
    w.Touch("Car");  // a little damage, so a full heal shows
    w.f.Frames(5);
    engine::GameObject& band = w.Area("TransitionTriggerTilemap");
    w.f.Frames(1);
    // Out of the band and in again.
    band.transform().SetPosition({40, 40, 0});
    // Frames are run while the band is away so that the physics notices the exit; otherwise
    // putting it back would not be a new entry.
    w.f.Frames(2);
    band.transform().SetPosition(w.body->position());
    w.f.Frames(1);

    EXPECT_EQ(w.gm->LoadCoins(), coins) << "no checkpoint coins";
    EXPECT_EQ(w.report->current()->checkpoints, 0);
    EXPECT_FALSE(w.frog->checkpointAudioSource->isPlaying());
    if (!c.banner) {
      EXPECT_EQ(w.gm->LoadSquidsSaved(), 1) << "the sea counts once a run";
      EXPECT_TRUE(w.frog->endGameInvincible);
      EXPECT_TRUE(w.tileManager->sea);
      // A full heal, exactly 20: with endGameInvincible set, the frames since the entry have
      // drained nothing.
      EXPECT_FLOAT_EQ(w.game->timeRemaining(), 20);
      EXPECT_FALSE(w.frog->powerupVoiceSource->isPlaying());
    } else {
      EXPECT_EQ(w.gm->LoadSquidsSaved(), 0);
      EXPECT_FALSE(w.frog->endGameInvincible);
      EXPECT_TRUE(w.frog->powerupVoiceSource->isPlaying()) << "the new-sector sound";
      // 0.96 s after the first entry; the second entry's banner gives way to the first's.
      w.f.Frames(44);
      EXPECT_TRUE(w.locationText->text.empty()) << "not before a second has passed";
      // 1 + 2 + 1 + 44 frames were 0.96 s; five more make 53, or 1.06 s, just past the second.
      w.f.Frames(5);
      EXPECT_EQ(w.locationText->text, c.banner);
    }
  }
}

TEST(Frog, ACheckpointRowHealsPaysAndRings) {
  FrogScene w;
  w.Build();
  const int coins = w.gm->LoadCoins();
  w.Touch("Car");
  // The hit and five frames of drain cost 2.15, so the half heal is more than enough to reach the
  // cap.
  w.f.Frames(5);
  const float health = w.game->timeRemaining();
  w.Area("CheckpointTriggerTilemap");
  w.f.Frames(1);
  EXPECT_EQ(w.gm->LoadCoins() - coins, 5);
  EXPECT_EQ(w.report->current()->checkpoints, 1);
  EXPECT_TRUE(w.frog->checkpointAudioSource->isPlaying());
  // Half of 20 on top, capped at 20, then this frame's drain.
  EXPECT_GT(health + 10, 20);
  EXPECT_NEAR(w.game->timeRemaining(), 20 - 1.5f * 0.02f, 1e-4f);
  EXPECT_EQ(w.vibrations, 2);
}

TEST(Frog, PowerupCarsPlayTheirVoicesAndTheCoinCarPaysItsValue) {
  struct Case {
    VehicleType type;
    int voice;  // -1: none
  };
  const Case cases[] = {{VehicleType::timeCar, 2},  {VehicleType::boostCar, 0},
                        {VehicleType::coinCar, -1}, {VehicleType::frogsCar, 5},
                        {VehicleType::lazerCar, 4}, {VehicleType::invincibleCar, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(VehicleTypeName(c.type)));
    FrogScene w;
    w.Build();
    // Only the expected voice has a clip (the coin car: every voice has one), so the voice
    // source sounds only if the right one was chosen.
    for (std::size_t i = 0; i < w.frog->powerupVoices.size(); ++i) {
      // An empty clip makes a wrong choice silent; for timeCar, index 2 alone keeps its clip.
      if (c.voice >= 0 && i != static_cast<std::size_t>(c.voice)) w.frog->powerupVoices[i] = {};
    }
    const int coins = w.gm->LoadCoins();
    w.Area("PowerupCar").AddComponent<PowerupCar>().SetType(c.type);
    w.f.Frames(1);
    EXPECT_EQ(w.frog->powerupVoiceSource->isPlaying(), c.voice >= 0);
    EXPECT_TRUE(w.frog->powerupAudioSource->isPlaying());
    EXPECT_EQ(w.vibrations, 1);
    EXPECT_EQ(w.report->current()->powerups[std::string(VehicleTypeName(c.type))], 1);
    EXPECT_EQ(w.gm->LoadCoins() - coins, c.type == VehicleType::coinCar ? 1 : 0);
  }
}

TEST(Frog, TheSpeedClampLimitsOnlyUpwardAndRightwardSpeedsAboveAHundred) {
  FrogScene w;
  w.Build();
  struct Case {
    Vector2 in, out;
  };
  // The length is what is limited: (120, 160) is 200 long and is halved to (60, 80), keeping its
  // direction. Leftward or downward 150 stays as it is.
  const Case cases[] = {{{0, 150}, {0, 100}},
                        {{-150, 0}, {-150, 0}},
                        {{0, -150}, {0, -150}},
                        {{120, 160}, {60, 80}},
                        {{0, 99}, {0, 99}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.x + c.in.y);
    w.body->SetVelocity(c.in);
    // Called directly, with no frame in between, so neither physics nor the usual climbing speed
    // can alter the velocity under test.
    w.frog->MoveFrog({});
    EXPECT_NEAR(w.body->velocity().x, c.out.x, 1e-3f);
    EXPECT_NEAR(w.body->velocity().y, c.out.y, 1e-3f);
  }
}

TEST(Frog, TheSkinDressesBodyAndTentaclesAndMissingPiecesFallBack) {
  struct Case {
    const char* name;
    bool dropSprite, dropColour;
    const char* body;
    engine::Color tentacles;
  };
  const Case cases[] = {
      {"complete", false, false, "squidSkin3", HexToRGBA("#00FF94")},
      {"no sprite", true, false, "topdownSquid", HexToRGBA("#00FF94")},
      {"no colour", false, true, "squidSkin3", engine::Color::White()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrogScene w;
    w.Build([&w, &c] {
      w.gm->SetSkins("squidSkin3");
      w.gm->SetEquippedSkin("squidSkin3");
      // Sprite and colour are removed one at a time to show that losing one does not affect the
      // other; both removals must precede the squid's start, when it dresses.
      if (c.dropSprite)
        std::erase_if(w.frog->squidSkins, [](const auto& s) { return s->name() == "squidSkin3"; });
      if (c.dropColour) w.catalogue->tentacleColours.erase("squidSkin3");
    });
    EXPECT_EQ(BodySprite(w).sprite->name(), c.body);
    for (engine::GameObject* t : w.squid.tentacles)
      EXPECT_EQ(t->GetComponent<Tentacle>()->Color(), c.tentacles);
  }
}

TEST(Frog, APoliceEventLowersTheWantedLevelOnceTenSecondsLater) {
  FrogScene w;
  w.Build();
  w.frog->IncreaseWantedLevel();
  w.frog->IncreaseWantedLevel();
  EXPECT_EQ(w.frog->wantedLevel(), 2);
  w.f.Frames(50);
  w.Area("PoliceCar");
  w.f.Frames(1);
  // With the frame before, 500 frames or 10 s since the police; counted from the raises it is
  // already 11 s, so a timer started there would have lowered the level.
  w.f.Frames(499);
  EXPECT_EQ(w.frog->wantedLevel(), 2) << "ten seconds after the police, not after the raise";
  w.f.Frames(2);
  EXPECT_EQ(w.frog->wantedLevel(), 1);
  // Twelve more seconds without change: one police event takes off one level, not one every ten
  // seconds.
  w.f.Frames(600);
  EXPECT_EQ(w.frog->wantedLevel(), 1);

  // Making a second scene resets the preference store and analytics log, which are shared, so w is
  // not used after this.
  FrogScene calm;
  calm.Build();
  calm.Area("PoliceCar");
  calm.f.Frames(520);
  EXPECT_EQ(calm.frog->wantedLevel(), 0) << "never below 0";
}

TEST(Frog, EveryLoopOverTheTentaclesCopesWithNone) {
  FrogScene w;
  // Empties the squid's own list while the limbs stay in the scene; holding, being hit and lifting
  // then run over nothing.
  w.Build([&w] { w.frog->tentacles.clear(); });
  w.Hold();
  w.f.Frames(3);
  w.Touch("Car");
  w.f.Frames(3);
  w.Lift();
  w.f.Frames(10);
  EXPECT_FALSE(w.frog->moving());
  EXPECT_EQ(w.squid.object->transform().localScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
