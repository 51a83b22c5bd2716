#include "samples/TrafficSample.h"

#include <string>
#include <vector>

#include "common/HexToRGBA.h"
#include "content/art/TrafficArt.h"
#include "content/prefabs/SquidPrefab.h"
#include "content/prefabs/TrafficTemplates.h"
#include "content/prefabs/WorldTiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/ui/Text.h"
#include "player/Frog.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "traffic/PowerupCar.h"
#include "traffic/Road.h"
#include "world/TileManager.h"

namespace content {
namespace {

// The middle of column 0 on row 0: the pavement the squid stands on.
constexpr engine::Vector3 kSquidStart{1.5f, 1.5f, 0};
// Ground rows: pavement from -2 to 0, roads from 1 to 8, pavement above.
constexpr int kLowestRow = -2, kFirstRoad = 1, kLastRoad = 8, kHighestRow = 10;
constexpr int kLeftColumn = -8, kRightColumn = 8;
// The view starts over the squid and glides up over the upper roads and back.
constexpr float kLowView = kSquidStart.y + 5, kHighView = kSquidStart.y + 16.5f;
constexpr float kHold = 4, kGlide = 2;
constexpr float kHealEvery = 2;
// Pedestrians stroll across the pavement and come back round the edge of the view.
constexpr float kWalkSpeed = 1.3f, kWalkFrom = -5, kWalkTo = 8;

struct RoadPlan {
  int row;
  VehicleType type;
  RoadDirection direction;
  SpeedClass speed;
  int count;
  std::vector<VehicleType> powerups;  // dress the road's cars as these, in order
};

std::vector<RoadPlan> Plan() {
  using V = VehicleType;
  using D = RoadDirection;
  using S = SpeedClass;
  return {
      {1, V::tank, D::goingRight, S::slow, 2, {}},
      {2,
       V::coinCar,
       D::goingLeft,
       S::slow,
       5,
       {V::timeCar, V::boostCar, V::frogsCar, V::lazerCar}},
      {3, V::car, D::goingRight, S::medium, 5, {}},
      {4, V::van, D::goingLeft, S::slow, 4, {}},
      {5, V::truck, D::goingRight, S::fast, 4, {}},
      {6, V::lorry, D::goingLeft, S::slow, 3, {}},
      {7, V::coinCar, D::goingRight, S::medium, 3, {V::coinCar, V::invincibleCar}},
      {8, V::policeCar, D::goingLeft, S::medium, 3, {}},
  };
}

const engine::Tile* Pick(const char* field, int x, int y) {
  const std::vector<MyTile>& tiles = WorldTiles::Get().Field(field);
  if (tiles.empty()) return nullptr;
  const auto i = static_cast<std::size_t>((x * 7 + y * 13) & 0x7fff) % tiles.size();
  return tiles[i].key;
}

// The ground as the streamer would lay it for roads from kFirstRoad to kLastRoad between
// pavements: edges on the outer rows, lane markings on odd city columns.
const engine::Tile* GroundTile(Theme theme, int x, int y) {
  const bool odd = (x & 1) != 0;
  if (y >= kFirstRoad && y <= kLastRoad) {
    const bool bottom = y == kFirstRoad, top = y == kLastRoad;
    switch (theme) {
      case Theme::dirt:
        return Pick("dirt_middle", x, y);
      case Theme::alien:
        return Pick(bottom ? "alien_roadBottom" : top ? "alien_roadTop" : "alien_roadMiddle", x, y);
      default:
        if (bottom) return Pick(odd ? "roadBottomLine" : "road_bottom", x, y);
        if (top) return Pick(odd ? "road_top_line" : "roadTop", x, y);
        return Pick(odd ? "roadMiddleLines" : "road_middle", x, y);
    }
  }
  const bool below = y < kFirstRoad;
  const bool edgeTop = below ? y == kFirstRoad - 1 : y == kHighestRow;
  const bool edgeBottom = below ? y == kLowestRow : y == kLastRoad + 1;
  const std::string prefix = theme == Theme::dirt ? "dirt_" : theme == Theme::alien ? "alien_" : "";
  if (edgeTop) return Pick((prefix + "landTop").c_str(), x, y);
  if (edgeBottom) return Pick((prefix + "landBottom").c_str(), x, y);
  return Pick((prefix.empty() ? std::string("land_middle") : prefix + "landMiddle").c_str(), x, y);
}

void LayGround(engine::Scene& scene, Theme theme) {
  engine::GameObject& grid = scene.CreateObject("Grid");
  grid.AddComponent<engine::Grid>().cellSize = {kTileSize, kTileSize};
  engine::GameObject& ground = scene.CreateObject("GroundTilemap", &grid.transform());
  auto& map = ground.AddComponent<engine::Tilemap>();
  ground.AddComponent<engine::TilemapRenderer>().sortingLayer = engine::SortingLayer::Ground;
  for (int y = kLowestRow; y <= kHighestRow; ++y) {
    for (int x = kLeftColumn; x < kRightColumn; ++x)
      map.SetTile({x, y, 0}, GroundTile(theme, x, y));
  }
}

// The roads are laid once the run plays, as the streamer lays them, so that their power-up
// cars answer the magnet.
void LayRoads() {
  for (const RoadPlan& plan : Plan()) {
    engine::GameObject& o = *engine::Instantiate(RoadTemplate(), {0, plan.row * kTileSize, 0}, 0);
    Road& road = *o.GetComponent<Road>();
    if (plan.type == VehicleType::policeCar) road.car = PoliceCarTemplate();
    // One vehicle in ten becomes a power-up car; the sample's tank stays a tank.
    if (plan.type == VehicleType::tank) road.powerupCar = TankTemplate();
    road.MakeVehicles(plan.direction, plan.count, plan.speed, plan.type);
    road.SetPausesToRoad(false, 0, 0, 0, plan.row);
    for (std::size_t i = 0; i < plan.powerups.size() && i + 1 < road.vehicles.size(); ++i) {
      if (engine::GameObject* v = road.vehicles[i + 1].Get()) {
        if (auto* car = v->GetComponent<PowerupCar>()) car->SetType(plan.powerups[i]);
      }
    }
  }
}

// Stands in for the front end's Play and the checkpoints: keeps the run playing and the squid
// healthy and in its place, walks the pedestrians round, and glides the view.
class TrafficSampleDirector : public engine::Behaviour {
 public:
  Game* game = nullptr;
  engine::Rigidbody2D* squid = nullptr;
  engine::GameObject* view = nullptr;
  std::vector<engine::Rigidbody2D*> walkers;

  int ExecutionOrder() const override { return 20; }
  void Start() override {
    if (game) game->gamePlaying = true;
    LayRoads();
  }
  void FixedUpdate() override {
    if (squid) {
      squid->SetPosition({kSquidStart.x, kSquidStart.y});
      squid->SetVelocity({0, 0});
    }
    for (engine::Rigidbody2D* w : walkers) {
      const float dir = w->transform().localScale().x < 0 ? -1.0f : 1.0f;
      w->SetVelocity({dir * kWalkSpeed, 0});
      const engine::Vector2 p = w->position();
      if (dir > 0 && p.x > kWalkTo) w->SetPosition({kWalkFrom, p.y});
      if (dir < 0 && p.x < kWalkFrom) w->SetPosition({kWalkTo, p.y});
    }
  }
  void Update() override {
    const float t = engine::Time::time();
    if (game) {
      game->gamePlaying = true;
      if (t - healedAt_ > kHealEvery) {
        game->IncreaseTimeRemaining("sea");
        healedAt_ = t;
      }
    }
    if (view) {
      const float cycle = 2 * (kHold + kGlide);
      const float c = std::fmod(t, cycle);
      float k = 0;
      if (c < kHold)
        k = 0;
      else if (c < kHold + kGlide)
        k = (c - kHold) / kGlide;
      else if (c < 2 * kHold + kGlide)
        k = 1;
      else
        k = 1 - (c - 2 * kHold - kGlide) / kGlide;
      k = k * k * (3 - 2 * k);
      const engine::Vector3 p = view->transform().position();
      view->transform().SetPosition({p.x, kLowView + (kHighView - kLowView) * k, p.z});
    }
  }

 private:
  float healedAt_ = 0;
};

engine::ui::Text* Label(engine::Scene& scene, const char* name) {
  return &scene.CreateObject(name).AddComponent<engine::ui::Text>();
}

}  // namespace

void BuildTrafficSample(engine::Scene& scene, Theme theme) {
  GameManager* gm = GameManager::instance;
  if (!gm) gm = &scene.CreateObject("GameManager").AddComponent<GameManager>();
  // Straight into play, as every load of the game scene after the first is.
  gm->frontendSeen = true;
  auto& catalogue = scene.CreateObject("UpgradeData").AddComponent<UpgradeData>();
  LayGround(scene, theme);

  // The streamer only answers the theme here; it lays nothing.
  engine::GameObject& tiles = scene.CreateObject("TileManager");
  auto& tm = tiles.AddComponent<TileManager>();
  tm.SetEnabled(false);
  tm.currentTheme = theme;

  engine::GameObject& lightObject = scene.CreateObject("Light2D");
  const auto slot = ThemeIndex(theme).value_or(0);
  lightObject.AddComponent<engine::Light2D>().color =
      HexToRGBA(std::string(TileManager::kThemeLightColors[slot]));

  Squid squid = BuildSquid(scene, kSquidStart);
  engine::GameObject& prefab = scene.CreateObject("GamePrefab");
  Game& game = prefab.AddComponent<Game>();
  squid.frog->gamePrefab = &prefab;
  squid.frog->upgradeData = &catalogue;
  game.player = squid.object;
  game.anchor = squid.anchor;
  game.upgradeData = &catalogue;
  game.tileManagerPrefab = &tiles;
  game.pseudoFrog = BabySquidTemplate();
  game.locationText = Label(scene, "LocationText");
  game.checkpointText = Label(scene, "CheckpointText");
  game.healthText = Label(scene, "HealthText");
  game.shakedownText = Label(scene, "ShakedownText");
  game.invincibleText = Label(scene, "InvincibleText");

  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({kSquidStart.x, kLowView, -10});
  cameraObject.AddComponent<engine::Camera>();

  auto& director = scene.CreateObject("Sample Director").AddComponent<TrafficSampleDirector>();
  director.game = &game;
  director.squid = squid.object->GetComponent<engine::Rigidbody2D>();
  director.view = &cameraObject;
  // The theme's own people, walking both ways on three lines of the lower pavement.
  std::vector<std::string> kinds = {"suit", "hoodie", "umbrella"};
  if (theme == Theme::dirt) kinds = {"wanderer", "wanderer", "wanderer"};
  if (theme == Theme::alien) kinds = {"local", "local", "local"};
  const float lines[] = {-1.2f, -1.9f, -2.6f};
  const float starts[] = {-3.5f, 5.5f, 0.5f};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    engine::GameObject& person =
        *engine::Instantiate(PersonTemplate(kinds[i]), {starts[i], lines[i], 0}, 0);
    if (i == 1) person.transform().SetLocalScale({-1, 1, 1});  // walking left
    director.walkers.push_back(person.GetComponent<engine::Rigidbody2D>());
  }
}

}  // namespace content
