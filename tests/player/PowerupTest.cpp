/*
 * Plays out the power-ups: boost, baby squids, laser, shakedown and healing. Tests raise levels in
 * Build's callback, place a trigger over the squid with Collect and then step frames of 0.02 s, so
 * 50 frames are a second and the frame after Collect is the one that picks it up. Effects are read
 * from Frog, Game and the physics bodies. Several tests bracket an ending, checking just before
 * and just after the due frame, so a changed duration or step length shifts their frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "FrogTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/TrailRenderer.h"
#include "player/Frog.h"
#include "player/PseudoFrog.h"
#include "tentacle/Tentacle.h"
#include "traffic/PowerupCar.h"

using engine::Vector2;
using frogtest::FrogScene;

namespace {

// Takes effect in the next physics step; callers must run a frame before looking.
void Collect(FrogScene& w, VehicleType type) {
  w.Area("PowerupCar").AddComponent<PowerupCar>().SetType(type);
}

// The flag, the field around the squid and the text on screen must agree, so any one lagging
// behind fails.
bool Shielded(const FrogScene& w) {
  return w.frog->invincible && w.frog->invincibleField->activeSelf() &&
         w.game->invincibleText->enabled();
}

TEST(Powerups, ABoostDoublesTheSpeedForASecondAndASecondBoostMeanwhileChangesNothing) {
  FrogScene w;
  w.Build([&w] { w.gm->IncreasePowerupLevel(PowerupType::BoostPowerup); });
  auto* trail = w.squid.object->GetComponent<engine::TrailRenderer>();
  EXPECT_FALSE(trail->emitting);
  w.Hold();
  w.f.Frames(1);
  Collect(w, VehicleType::boostCar);
  w.f.Frames(2);
  EXPECT_FLOAT_EQ(w.frog->speed(), 30);
  EXPECT_EQ(w.body->velocity(), Vector2(0, 30));
  EXPECT_TRUE(Shielded(w));
  EXPECT_TRUE(trail->emitting);

  w.f.Frames(23);  // half a second in
  Collect(w, VehicleType::boostCar);
  w.f.Frames(1);
  EXPECT_TRUE(w.frog->powerupVoiceSource->isPlaying());
  EXPECT_FLOAT_EQ(w.frog->speed(), 30) << "no stacking";
  // A refused boost must not add a point either, or the shield would outlast the speed.
  EXPECT_EQ(w.frog->invulnerablePoints(), 1);

  // That makes 52 frames since the first boost was placed, whereas one extended by the second
  // would run on to about frame 76.
  w.f.Frames(26);  // a second and a frame after the first
  EXPECT_FLOAT_EQ(w.frog->speed(), 15) << "not extended by the second boost";
  EXPECT_FALSE(w.frog->invincible);
  EXPECT_FALSE(w.frog->invincibleField->activeSelf());
  EXPECT_FALSE(w.game->invincibleText->enabled());
  EXPECT_FALSE(trail->emitting);
  w.f.Frames(1);
  EXPECT_EQ(w.body->velocity(), Vector2(0, 15));
}

TEST(Powerups, InvulnerabilityLastsUntilTheLaterOfABoostAndARiotEnds) {
  FrogScene w;
  w.Build([&w] {
    w.gm->IncreasePowerupLevel(PowerupType::BoostPowerup);
    w.gm->IncreasePowerupLevel(PowerupType::FrogsPowerup);
  });
  Collect(w, VehicleType::boostCar);
  w.f.Frames(25);
  Collect(w, VehicleType::frogsCar);
  w.f.Frames(1);
  EXPECT_EQ(w.frog->invulnerablePoints(), 2);
  // Frame 56 since the boost was placed, past its second; the riot is at 31 of about 150 frames,
  // so one of the two points remains.
  w.f.Frames(30);  // the boost is over
  EXPECT_EQ(w.frog->invulnerablePoints(), 1);
  EXPECT_TRUE(Shielded(w));
  const float health = w.game->timeRemaining();
  // A vulnerable squid would lose 100 * 0.03 = 3 here.
  w.f.Frames(100);
  EXPECT_FLOAT_EQ(w.game->timeRemaining(), health) << "no drain while invulnerable";
  // 1 + 30 + 100 + 23 = 154 frames, or 3.08 s.
  w.f.Frames(23);  // three seconds after the frogs car
  EXPECT_EQ(w.frog->invulnerablePoints(), 0);
  EXPECT_FALSE(w.frog->invincible);
  EXPECT_FALSE(w.frog->invincibleField->activeSelf());
  EXPECT_FALSE(w.game->invincibleText->enabled());
}

TEST(Powerups, TheFrogsCarBringsFourBabySquidsPerLevelValueOnTheSquidsRow) {
  struct Case {
    int level, babies;
  };
  const Case cases[] = {{1, 4}, {4, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    FrogScene w;
    w.Build([&w, &c] {
      for (int i = 0; i < c.level; ++i) w.gm->IncreasePowerupLevel(PowerupType::FrogsPowerup);
    });
    const Vector2 squid = w.body->position();
    Collect(w, VehicleType::frogsCar);
    w.f.Frames(1);
    const auto babies = w.f.engine.FindObjectsOfType<PseudoFrog>();
    ASSERT_EQ(static_cast<int>(babies.size()), c.babies);
    for (PseudoFrog* b : babies) {
      const float dx = b->transform().position().x - squid.x;
      // The cast drops any fraction, so equality means a whole column offset, from -4 to 3.
      EXPECT_TRUE(dx >= -4 && dx <= 3 && dx == static_cast<int>(dx)) << dx;
      EXPECT_NEAR(b->transform().position().y, squid.y, 0.5f);
    }
  }
}

TEST(Powerups, BabySquidsSwimUpAtOnceOrTwiceTheBaseSpeedThroughTheSquid) {
  FrogScene w;
  w.Build([&w] { w.gm->IncreasePowerupLevel(PowerupType::FrogsPowerup); });
  Collect(w, VehicleType::frogsCar);
  w.f.Frames(2);
  const Vector2 squid = w.body->position();
  w.f.Frames(25);
  EXPECT_EQ(w.body->position(), squid) << "the babies pass through the waiting squid";
  for (PseudoFrog* b : w.f.engine.FindObjectsOfType<PseudoFrog>()) {
    EXPECT_TRUE(b->speed() == 15 || b->speed() == 30) << b->speed();
    const auto* rb = b->GetComponent<engine::Rigidbody2D>();
    EXPECT_EQ(rb->velocity(), Vector2(0, b->speed()));
    // Half a second at 15 covers 7.5 and at 30 covers 15; one unit of slack is allowed, so at
    // least 6.5 or 14.
    EXPECT_GT(rb->position().y, squid.y + 0.5f * b->speed() - 1);
  }
}

TEST(Powerups, BabySquidsSwimThroughEachOther) {
  FrogScene w;
  w.Build([&w] {
    for (int i = 0; i < 4; ++i) w.gm->IncreasePowerupLevel(PowerupType::FrogsPowerup);
  });
  engine::Random::InitState(5);  // columns and speeds that put a fast one behind a slow one
  Collect(w, VehicleType::frogsCar);
  w.f.Frames(1);
  const auto babies = w.f.engine.FindObjectsOfType<PseudoFrog>();
  ASSERT_EQ(babies.size(), 16u);
  // Keyed by exact x, which works because the babies must keep their column to the last bit; a
  // column holding two speeds has a fast and a slow baby in it.
  std::map<float, std::set<float>> speedsByColumn;
  for (PseudoFrog* b : babies) speedsByColumn[b->transform().position().x].insert(b->speed());
  // Guards the setup: without such a column no overtaking happens and the loop below would prove
  // nothing.
  ASSERT_TRUE(std::any_of(speedsByColumn.begin(), speedsByColumn.end(),
                          [](const auto& c) { return c.second.size() == 2; }));
  // 40 frames are 0.8 s, in which a baby at 30 gains 12 units on one at 15.
  for (int frame = 0; frame < 40; ++frame) {  // well past the overtaking
    w.f.Frames(1);
    for (PseudoFrog* b : babies) {
      ASSERT_EQ(b->health(), 10) << "frame " << frame;
      ASSERT_TRUE(speedsByColumn.count(b->transform().position().x)) << "shoved sideways";
      ASSERT_EQ(b->GetComponent<engine::Rigidbody2D>()->velocity(), Vector2(0, b->speed()));
    }
  }
  EXPECT_EQ(w.Count("carCrashParticle"), 0);
}

TEST(Powerups, ABabySquidCountsOneContactInThreeFramesAndIsGoneAtTheTenth) {
  struct Case {
    int framesBetween;
    int healthAfterTwo;
  };
  const Case cases[] = {{1, 9}, {2, 9}, {3, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.framesBetween);
    FrogScene w;
    w.Build();
    engine::GameObject& baby = *engine::Instantiate(content::BabySquidTemplate(), {-20, 0, 0});
    auto* pseudo = baby.GetComponent<PseudoFrog>();
    w.f.Frames(1);
    // Things it passes over without counting them.
    for (const char* name : {"LeftCollider", "PlayerThing", "PowerupCar"}) {
      w.f.engine.CreateObject(name).transform().SetPosition(baby.transform().position());
      w.f.engine.Find(name)->AddComponent<engine::BoxCollider2D>();
    }
    w.f.Frames(2);
    EXPECT_EQ(pseudo->health(), 10);
    // The baby keeps swimming, so the car is placed relative to where it is now, 0.6 to the side,
    // close enough to overlap.
    auto ram = [&](int i) {
      engine::GameObject& car = w.f.engine.CreateObject("Car " + std::to_string(i));
      car.transform().SetPosition(baby.transform().position() + engine::Vector3{0.6f, 0, 0});
      car.AddComponent<engine::BoxCollider2D>();
    };
    ram(0);
    w.f.Frames(c.framesBetween);
    ram(1);
    w.f.Frames(1);
    EXPECT_EQ(pseudo->health(), c.healthAfterTwo);
    EXPECT_EQ(w.Count("carCrashParticle"), 10 - c.healthAfterTwo);
  }

  FrogScene w;
  w.Build();
  // A weak handle turns null when the baby is destroyed; a plain pointer would dangle.
  engine::Weak<engine::GameObject> baby =
      engine::Instantiate(content::BabySquidTemplate(), {-20, 0, 0});
  w.f.Frames(1);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(baby.Get()) << "gone after " << i << " contacts";
    engine::GameObject& car = w.f.engine.CreateObject("Car " + std::to_string(i));
    car.transform().SetPosition(baby->transform().position() + engine::Vector3{0.6f, 0, 0});
    car.AddComponent<engine::BoxCollider2D>();
    // Three frames is the shortest gap at which a contact counts, so ten cars take the health from
    // 10 to 0.
    w.f.Frames(3);
  }
  EXPECT_FALSE(baby.Get());
}

TEST(Powerups, TheLaserHaltsTheSquidUnderAScreenSizedAreaForHalfASecond) {
  FrogScene w;
  w.Build([&w] { w.gm->IncreasePowerupLevel(PowerupType::LazerPowerup); });
  w.Hold();
  w.f.Frames(2);
  Collect(w, VehicleType::lazerCar);
  w.f.Frames(1);
  engine::GameObject* area = w.f.engine.Find("Lazer");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->transform().localScale().x, 1080);
  EXPECT_EQ(area->transform().localScale().y, 1920);
  const engine::Bounds b = area->GetComponent<engine::Collider2D>()->bounds();
  EXPECT_NEAR(b.size.x, 10.8f, 1e-3f);
  EXPECT_NEAR(b.size.y, 19.2f, 1e-3f);
  EXPECT_NEAR(b.center.x, w.body->position().x, 1e-3f);
  const Vector2 halted = w.body->position();
  w.f.Frames(20);
  // The halt does not clear the moving state, which is why the squid climbs on afterwards without
  // a new press.
  EXPECT_TRUE(w.frog->moving());
  EXPECT_TRUE(w.frog->paused());
  EXPECT_EQ(w.body->velocity(), Vector2(0, 0));
  EXPECT_NEAR(w.body->position().y, halted.y, 1e-3f);
  EXPECT_FALSE(w.frog->invincible) << "the laser grants no invulnerability";
  w.f.Frames(6);
  EXPECT_FALSE(w.frog->paused());
  EXPECT_EQ(w.Count("Lazer"), 0);
  w.f.Frames(1);
  EXPECT_EQ(w.body->velocity(), Vector2(0, 15)) << "on at once with the finger still down";
}

// How far a limb's bodies lie apart end to end, against the length its springs rest at.
float Stretch(const Tentacle& t) {
  // Needs a limb with at least two segments. The three gaps are added up, so a result of 1 means
  // rest length and 1.5 half as long again.
  const engine::Rigidbody2D* chain[] = {t.Pivot(), t.Segments()[0], t.Segments()[1], t.Tip()};
  float along = 0;
  for (int i = 0; i < 3; ++i)
    along += Vector2::Distance(chain[i]->position(), chain[i + 1]->position());
  return along / t.Length();
}

TEST(Powerups, TheLaserStillsTheLimbsAsALiftDoes) {
  for (const bool laser : {true, false}) {
    SCOPED_TRACE(laser ? "laser" : "lift");
    FrogScene w;
    w.Build([&w] {
      // Three boost levels make 15 * 4 = 60, against twice the speed at one level; the 20 frames
      // below stay within the boost's second.
      for (int i = 0; i < 3; ++i) w.gm->IncreasePowerupLevel(PowerupType::BoostPowerup);
      w.gm->IncreasePowerupLevel(PowerupType::LazerPowerup);
    });
    w.Hold();
    w.f.Frames(30);
    Collect(w, VehicleType::boostCar);
    w.f.Frames(20);  // four times as fast, the limbs trailing
    ASSERT_EQ(w.body->velocity(), Vector2(0, 60));
    if (laser) {
      Collect(w, VehicleType::lazerCar);
    } else {
      w.Lift();
    }
    w.f.Frames(1);
    ASSERT_EQ(w.body->velocity(), Vector2(0, 0));
    for (engine::GameObject* o : w.squid.tentacles) {
      const Tentacle& t = *o->GetComponent<Tentacle>();
      for (const engine::Rigidbody2D* b : {t.Pivot(), t.Segments()[0], t.Segments()[1], t.Tip()})
        EXPECT_EQ(b->velocity(), Vector2(0, 0)) << o->name;
    }
    // The largest stretch over the 24 frames that follow, since a limb left with speed would
    // overshoot after the halt rather than in its first frame.
    float most = 0;
    for (int i = 0; i < 24; ++i) {  // the rest of the halt
      w.f.Frames(1);
      for (engine::GameObject* o : w.squid.tentacles)
        most = std::max(most, Stretch(*o->GetComponent<Tentacle>()));
    }
    EXPECT_LT(most, 1.5f) << "limbs stretched to " << most << " times their length";
  }
}

TEST(Powerups, ShakedownStacksPerCarPaysOnEveryHitAndCarriesIntoTheNextRun) {
  FrogScene w;
  w.Build([&w] { w.gm->IncreasePowerupLevel(PowerupType::ShakedownPowerup); });
  for (int i = 0; i < 3; ++i) {
    Collect(w, VehicleType::invincibleCar);
    w.f.Frames(1);
  }
  EXPECT_EQ(w.frog->getShakedownMultipler(), 3);
  EXPECT_EQ(w.game->shakedownText->text, "Shakedown x3");
  EXPECT_TRUE(w.game->shakedownText->enabled());
  const int coins = w.gm->LoadCoins();
  w.Touch("Car A", {-0.9f, 0});
  w.f.Frames(1);
  // Car B arrives a frame later, too soon to hurt or sound again, yet it pays like the first.
  w.Touch("Car B", {0.9f, 0});
  w.f.Frames(1);
  EXPECT_EQ(w.gm->LoadCoins() - coins, 6) << "3 x 1 for each of two movement steps with a hit";

  FrogScene next;
  // The carried count goes in before the first frame; no upgrade is bought in this scene, so the
  // two stacks come from savedState alone.
  next.Build([&next] {
    next.gm->sequentialGame = 1;
    next.gm->savedState[1] = 2;
  });
  EXPECT_TRUE(next.frog->shakedownActive());
  EXPECT_EQ(next.game->shakedownText->text, "Shakedown x2");
}

TEST(Powerups, TheInvincibleSequenceLastsTheShakedownValueInSeconds) {
  FrogScene w;
  w.Build([&w] {
    w.gm->IncreasePowerupLevel(PowerupType::ShakedownPowerup);
    w.gm->IncreasePowerupLevel(PowerupType::ShakedownPowerup);
  });
  // Level two lasts 2 s, or 100 frames: still shielded at 98, over at 101.
  w.frog->StartCoroutine(w.frog->Invincible());
  w.f.Frames(98);
  EXPECT_TRUE(Shielded(w));
  w.f.Frames(3);
  EXPECT_FALSE(w.frog->invincible);
}

TEST(Powerups, TheTimeCarHealsByTheTimeValue) {
  FrogScene w;
  w.Build([&w] { w.gm->IncreasePowerupLevel(PowerupType::TimePowerup); });
  // Hurts the squid first, so the cap of 20 does not swallow the heal: one level gives 1, less
  // 0.03 of drain.
  w.Touch("Car");
  w.f.Frames(5);
  const float health = w.game->timeRemaining();
  Collect(w, VehicleType::timeCar);
  w.f.Frames(1);
  EXPECT_NEAR(w.game->timeRemaining(), health + 1 - 1.5f * 0.02f, 1e-4f);
}

}  // namespace
