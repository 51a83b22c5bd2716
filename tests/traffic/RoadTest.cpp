/*
 * Builds roads from recipes and checks what they spawn, where the vehicles are placed, which
 * pictures they get and when the road removes itself. Vehicles appear as soon as the road is made,
 * with the spacer at index 0, but their x positions are set only once frames run. Most tests turn
 * powerups off first, since a random powerup car would upset the expected types; the
 * weighted-choice test instead reseeds the random generator and repeats the road's draws in the
 * same order. Log captures count the messages for recipes or templates a road cannot use.
 */
#include "traffic/Road.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TrafficTestSupport.h"
#include "content/art/TrafficArt.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "traffic/PowerupCar.h"
#include "traffic/RoadPlacement.h"
#include "world/TileManager.h"

namespace {

using traffictest::Recipe;

class RoadTest : public traffictest::TrafficFixture {
 protected:
  // The PowerupCar component is asked first because it carries its own type; the rest are told
  // apart by object name. A name not listed here, a tank's for example, reads as car.
  static VehicleType TypeOf(const engine::GameObject& o) {
    if (const auto* car = o.GetComponent<PowerupCar>()) return car->GetPowerupType();
    if (o.name == "Spacer") return VehicleType::spacer;
    if (o.name == "Lorry") return VehicleType::lorry;
    if (o.name == "Van") return VehicleType::van;
    if (o.name == "Truck") return VehicleType::truck;
    return VehicleType::car;
  }
  /// A stand-in streamer that only answers the theme.
  void UseTheme(Theme theme) {
    // The component is disabled so that it does no streaming of its own, while its theme can still
    // be read.
    auto& tm = f.engine.CreateObject("TileManager").AddComponent<TileManager>();
    tm.SetEnabled(false);
    tm.currentTheme = theme;
  }
};

TEST_F(RoadTest, SpawnsTheSpacerFirstThenTheRestWithTheRoadsDirectionAndSpeed) {
  NoPowerups();
  struct Case {
    Recipe recipe;
    int visible;
    float thrust;
  };
  // The recipe's count includes the spacer, so 5 gives 4 visible vehicles. Left-going roads have
  // negative thrust: medium is 6 to the right and -6 to the left.
  const Case cases[] = {
      {{RoadDirection::goingRight, 2, SpeedClass::slow, VehicleType::car}, 1, 4},
      {{RoadDirection::goingLeft, 5, SpeedClass::medium, VehicleType::van}, 4, -6},
      {{RoadDirection::goingRight, 3, SpeedClass::fast, VehicleType::lorry}, 2, 12},
      {{RoadDirection::goingLeft, 4, SpeedClass::superfast, VehicleType::truck}, 3, -15},
  };
  int row = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(SpeedClassName(c.recipe.speed));
    // Rows go 5, 7, 9, 11, so each road has its own height; row 5 puts its vehicles at 5 * 3 + 1.5
    // = 16.5.
    Road& road = MakeRoad(row += 2, c.recipe);
    const auto made = Vehicles(road);
    ASSERT_EQ(static_cast<int>(made.size()), c.visible + 1);
    EXPECT_FLOAT_EQ(road.carThrust, c.thrust);
    for (std::size_t i = 0; i < made.size(); ++i) {
      const Vehicle& v = *made[i]->GetComponent<Vehicle>();
      EXPECT_EQ(v.isSpacer, i == 0);
      EXPECT_EQ(TypeOf(*made[i]), i == 0 ? VehicleType::spacer : c.recipe.vehicle);
      EXPECT_FLOAT_EQ(v.GetThrust(), c.thrust);
      EXPECT_EQ(v.road.Get(), &road.gameObject());
      EXPECT_FLOAT_EQ(made[i]->transform().position().y, row * 3.0f + 1.5f);
    }
    const auto* spacerLook = made[0]->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(spacerLook, nullptr);
    EXPECT_EQ(spacerLook->color.a, 0.0f);
  }
}

TEST_F(RoadTest, FivePlacedVehiclesTakeTheSpacersColumnAndAllFourSlots) {
  NoPowerups();
  Road& road = MakeRoad(6, {RoadDirection::goingRight, 5, SpeedClass::medium, VehicleType::car});
  f.Frames(1);  // Start and the first frame step place them
  ASSERT_TRUE(road.xValuesDefined);
  // With no run controller the squid is taken to be on the road already: the spacer is placed
  // for its column and the others for their four slots, one each.
  road_placement::Inputs in;
  in.squidX = 1.5f;
  in.squidWidth = kSquidWidth;
  in.speed = 6;
  // Giving the vehicle and the squid's start the same height, 19.5, leaves no climb, which is how
  // a squid already on the road is expressed. The speed of 6 matches the medium class.
  in.vehicleY = in.initialPlayerY = 6 * 3 + 1.5f;
  in.now = engine::Time::time();
  const auto slots = road_placement::SlotOffsets(in);
  const auto made = Vehicles(road);
  ASSERT_EQ(made.size(), 5u);
  EXPECT_NEAR(made[0]->transform().position().x, road_placement::StartX(in, 1.5f), 1e-4);
  // Slots may be handed out in any order, so only the set is checked. Four entries from four
  // vehicles mean one each; a shared slot or a position off every slot would leave fewer.
  std::set<int> taken;
  for (std::size_t i = 1; i < made.size(); ++i) {
    const float x = made[i]->transform().position().x;
    for (int k = 0; k < road_placement::kSlots; ++k) {
      if (std::fabs(x - road_placement::StartX(in, 1.5f + slots[k])) < 1e-4) taken.insert(k);
    }
    EXPECT_TRUE(made[i]->GetComponent<Vehicle>()->positioned);
  }
  EXPECT_EQ(taken.size(), 4u);
}

TEST_F(RoadTest, OneVehicleInTenBecomesAPowerupCarOfALevelAboveZeroByWeight) {
  // Replays the engine's draws: per visible vehicle a draw from 0 to 9, and on 5 the weighted
  // choice over the available cars from 1 to their total; a car then draws its picture.
  struct Case {
    const char* name;
    std::vector<std::pair<PowerupType, int>> levels;
    OrderedWeights<VehicleType> offered;
  };
  // Weights do not grow with the level: the time car has 5 at level 1 and at level 2. A level of 0
  // drops the car from the offer, and the order of the offer is compared too.
  const Case cases[] = {
      {"defaults: coin cars only", {{PowerupType::CoinPowerup, 1}}, {{VehicleType::coinCar, 5}}},
      {"time and laser",
       {{PowerupType::CoinPowerup, 0},
        {PowerupType::TimePowerup, 2},
        {PowerupType::LazerPowerup, 1}},
       {{VehicleType::timeCar, 5}, {VehicleType::lazerCar, 2}}},
      {"all six",
       {{PowerupType::TimePowerup, 1},
        {PowerupType::BoostPowerup, 1},
        {PowerupType::LazerPowerup, 1},
        {PowerupType::FrogsPowerup, 1},
        {PowerupType::CoinPowerup, 1},
        {PowerupType::ShakedownPowerup, 3}},
       {{VehicleType::timeCar, 5},
        {VehicleType::boostCar, 2},
        {VehicleType::lazerCar, 2},
        {VehicleType::frogsCar, 2},
        {VehicleType::coinCar, 5},
        {VehicleType::invincibleCar, 2}}},
      {"none: the road keeps its own", {{PowerupType::CoinPowerup, 0}}, {}},
  };
  const int pictures = static_cast<int>(content::ThemedTrafficArt(VehicleType::car)[0].size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoPowerups();
    for (const auto& [p, level] : c.levels) SetLevel(p, level);
    EXPECT_EQ(Road::GetAvailablePowerups(), c.offered);
    std::set<VehicleType> seen;
    // 120 seeds with 4 visible vehicles give 480 draws, so about 48 powerup cars. With all six
    // offered the weights add up to 18, and a car of weight 2 should turn up about 5 times.
    for (int seed = 1; seed <= 120; ++seed) {
      engine::Random::InitState(static_cast<std::uint64_t>(seed));
      Road& road = MakeRoad(10, {RoadDirection::goingRight, 5, SpeedClass::slow, VehicleType::car});
      // Seeding again with the same value lets the loop below repeat the draws the road has just
      // made. An extra, missing or reordered draw on either side shifts the later results and
      // breaks the match.
      engine::Random::InitState(static_cast<std::uint64_t>(seed));
      std::vector<VehicleType> expected = {VehicleType::spacer};
      VehicleType lastPick = GameManager::instance->lastPowerupCar;
      for (int i = 1; i < 5; ++i) {
        VehicleType t = VehicleType::car;
        // The draw from 0 to 9 happens even when nothing is offered; only the weighted choice is
        // skipped then.
        if (engine::Random::Range(0, 10) == 5 && !c.offered.empty()) {
          t = lastPick = WeightedRandom(c.offered);
        }
        // Powerup cars keep their template's picture and so use up no picture draw.
        if (t == VehicleType::car) engine::Random::Range(0, pictures);
        expected.push_back(t);
      }
      std::vector<VehicleType> got;
      for (engine::GameObject* o : Vehicles(road)) got.push_back(TypeOf(*o));
      EXPECT_EQ(got, expected) << "seed " << seed;
      EXPECT_EQ(GameManager::instance->lastPowerupCar, lastPick) << "seed " << seed;
      seen.insert(got.begin(), got.end());
      // A road does not take its vehicles with it, so they are destroyed separately before the
      // next seed builds on the same row.
      for (engine::GameObject* o : Vehicles(road)) engine::Destroy(o);
      engine::Destroy(road.gameObject());
      f.Frames(1);
    }
    for (const auto& [car, weight] : c.offered)
      EXPECT_TRUE(seen.count(car)) << VehicleTypeName(car);
    if (c.offered.empty()) {
      EXPECT_EQ(seen, (std::set<VehicleType>{VehicleType::spacer, VehicleType::car}));
    }
  }
}

TEST_F(RoadTest, ThemedTypesDrawTheirThemesPicturesAndFitTheBoxToTheBody) {
  NoPowerups();
  struct Case {
    Theme theme;
    std::size_t slot;
    VehicleType type;
  };
  const Case cases[] = {
      {Theme::city, 0, VehicleType::car},           {Theme::dirt, 1, VehicleType::lorry},
      {Theme::alien, 2, VehicleType::van},          {Theme::dirt, 1, VehicleType::truck},
      {static_cast<Theme>(3), 0, VehicleType::car},  // outside the list: dressed like the city
  };
  int row = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.theme)) + " " +
                 std::string(VehicleTypeName(c.type)));
    if (engine::GameObject* old = f.engine.Find("TileManager")) old->name = "OldTileManager";
    UseTheme(c.theme);
    Road& road = MakeRoad(row += 2, {RoadDirection::goingLeft, 3, SpeedClass::slow, c.type});
    const auto& pictures = content::ThemedTrafficArt(c.type)[c.slot];
    const auto made = Vehicles(road);
    for (std::size_t i = 1; i < made.size(); ++i) {
      const auto* look = made[i]->GetComponent<engine::SpriteRenderer>();
      const auto* box = made[i]->GetComponent<engine::BoxCollider2D>();
      // The picture is drawn at random, so any one from the theme's slot will do, but the box must
      // then fit that same picture. A missing sprite matches nothing and is reported by the
      // assertion below.
      const auto match = std::find_if(pictures.begin(), pictures.end(), [&](const auto& a) {
        return look->sprite && a.file == look->sprite->art;
      });
      ASSERT_NE(match, pictures.end()) << (look->sprite ? look->sprite->art : "no picture");
      EXPECT_EQ(box->size(), match->body);
    }
  }
}

TEST_F(RoadTest, PowerupCarsTanksAndTheSpacerKeepTheirTemplatesPictures) {
  NoPowerups();
  UseTheme(Theme::dirt);
  Road& road = MakeRoad(6, {RoadDirection::goingRight, 2, SpeedClass::slow, VehicleType::tank});
  const auto made = Vehicles(road);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
  // The dirt theme is active, yet the tank shows its single picture.
  EXPECT_EQ(made[1]->GetComponent<engine::SpriteRenderer>()->sprite->art,
            content::SingleTrafficArt(VehicleType::tank)->file);
}

TEST_F(RoadTest, RecipesItCannotDriveAreLoggedAndSpawnNothing) {
  struct Case {
    const char* name;
    Recipe recipe;
    int made;
    const char* said;
  };
  // An unknown speed class or direction stops the road before even the spacer is made. An unknown
  // type still leaves the spacer, hence 1. Asking for 7 is cut to 5 with one message, while asking
  // for 0 is valid and silent.
  const Case cases[] = {
      {"unknown speed class",
       {RoadDirection::goingRight, 4, static_cast<SpeedClass>(9), VehicleType::car},
       0,
       "speed class #9"},
      {"unknown direction",
       {static_cast<RoadDirection>(2), 4, SpeedClass::slow, VehicleType::car},
       0,
       "direction #2"},
      {"type outside the list",
       {RoadDirection::goingRight, 2, SpeedClass::slow, static_cast<VehicleType>(42)},
       1,
       "#42"},
      {"too many",
       {RoadDirection::goingRight, 7, SpeedClass::slow, VehicleType::car},
       5,
       "at most 5"},
      {"none asked for",
       {RoadDirection::goingRight, 0, SpeedClass::slow, VehicleType::car},
       0,
       nullptr},
  };
  NoPowerups();
  int row = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the messages of earlier roads out of the counts.
    engine::LogCapture said;
    Road& road = MakeRoad(row += 2, c.recipe);
    EXPECT_EQ(static_cast<int>(Vehicles(road).size()), c.made);
    if (c.said) {
      EXPECT_EQ(said.Count("TRAFFIC"), 1) << said.Text();
      EXPECT_TRUE(said.Contains(c.said)) << said.Text();
    } else {
      EXPECT_EQ(said.Count("TRAFFIC"), 0) << said.Text();
    }
  }
  f.Frames(2);  // placing what there is, or nothing, is fine
}

TEST_F(RoadTest, MissingTemplatesLeaveTheirSlotsOrTheWholeRoadEmpty) {
  NoPowerups();
  engine::Template noVans = content::RoadTemplate();
  // Starts from a fresh road template and then clears its van. Calling noVans.build in here would
  // make it call itself.
  noVans.build = [](engine::GameObject& o) {
    content::RoadTemplate().build(o);
    o.GetComponent<Road>()->van = {};
  };
  engine::Template bare{"Road", [](engine::GameObject& o) { o.AddComponent<Road>(); }};
  {
    engine::LogCapture said;
    Road& road = MakeRoad(6, {RoadDirection::goingRight, 4, SpeedClass::slow, VehicleType::van},
                          false, 0, 0, noVans);
    EXPECT_EQ(Vehicles(road).size(), 1u);  // only the spacer
    // Four were asked for and one is the spacer, so each of the 3 van slots logs its own message.
    EXPECT_EQ(said.Count("no template for vehicle type van"), 3) << said.Text();
  }
  {
    engine::LogCapture said;
    Road& road = MakeRoad(8, {RoadDirection::goingRight, 4, SpeedClass::slow, VehicleType::van},
                          false, 0, 0, bare);
    // With no templates at all the road logs once instead of once per slot, and it still finishes
    // its placement step with nothing to place.
    EXPECT_TRUE(Vehicles(road).empty());
    EXPECT_EQ(said.Count("TRAFFIC"), 1) << said.Text();
    f.Frames(2);
    EXPECT_TRUE(road.xValuesDefined);
  }
}

TEST_F(RoadTest, TheRoadGoesOnceTheSquidIsMoreThanTwentyAbove) {
  NoPowerups();
  Road& road = MakeRoad(2, {RoadDirection::goingRight, 3, SpeedClass::slow, VehicleType::car});
  engine::Weak<engine::GameObject> handle = &road.gameObject();
  const auto made = Vehicles(road);
  f.Frames(1);
  EXPECT_FLOAT_EQ(road.transform().localScale().x, 16);
  // Row 2 lies at y = 6, so the squid at 26 is exactly at the limit, which does not yet count as
  // above it.
  squid->transform().SetPosition({1.5f, 6 + 20, 0});
  f.Frames(1);
  EXPECT_TRUE(handle);  // exactly 20: stays
  squid->transform().SetPosition({1.5f, 6 + 20.01f, 0});
  f.Frames(1);
  EXPECT_FALSE(handle);
  // Its vehicles are not the road's to remove.
  for (engine::GameObject* o : made) EXPECT_FALSE(o->isDestroyed());
}

}  // namespace
