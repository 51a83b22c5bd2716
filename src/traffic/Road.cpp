/*
 * Fills a road with vehicles and times them so that the gap meets the squid. MakeVehicles stores
 * the recipe and spawns through MakeVehicle, which leaves the vehicles stacked at x = 0.
 * SetPausesToRoad adds the timing figures, Start looks up the run, the squid and its speed, and
 * the first Update spreads the vehicles out. Both setup calls must come before that Update,
 * because placement reads the thrust, vehicle list and pause count from the fields. Later Updates
 * only check whether the road can go.
 */
#include "traffic/Road.h"

#include <algorithm>
#include <cmath>

#include "common/RunReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "progression/GameManager.h"
#include "run/Game.h"
#include "traffic/PowerupCar.h"
#include "traffic/RoadPlacement.h"
#include "traffic/TrafficPlatform.h"
#include "traffic/Vehicle.h"
#include "world/TileManager.h"

namespace {

// One vehicle in ten is offered as a power-up car: the draw from 0 to 9 that names it.
constexpr int kPowerupDraws = 10;
// Which number stands here makes no difference as long as it lies from 0 to 9; outside that range
// no power-up car would be drawn.
constexpr int kPowerupDraw = 5;

struct PowerupOffer {
  PowerupType powerup;
  VehicleType car;
  int weight;
};
// Weights count relative to the cars on offer at the moment: all six sum to 18, so a time car
// holds 5 of 18, but with only time and boost available it holds 5 of 7.
constexpr PowerupOffer kPowerupOffers[] = {
    {PowerupType::TimePowerup, VehicleType::timeCar, 5},
    {PowerupType::BoostPowerup, VehicleType::boostCar, 2},
    {PowerupType::LazerPowerup, VehicleType::lazerCar, 2},
    {PowerupType::FrogsPowerup, VehicleType::frogsCar, 2},
    {PowerupType::CoinPowerup, VehicleType::coinCar, 5},
    {PowerupType::ShakedownPowerup, VehicleType::invincibleCar, 2},
};

// A type without a name, say value 42, becomes "#42", so log lines and spawn counts still have a
// distinct key.
std::string TypeText(VehicleType type) {
  const std::string_view name = VehicleTypeName(type);
  if (!name.empty()) return std::string(name);
  std::string number = "#";  // appended: g++ 12 warns falsely on "#" + std::to_string(...)
  number += std::to_string(static_cast<int>(type));
  return number;
}

void Report(const std::string& message) {
  engine::Log::Error("TRAFFIC", message);
}

}  // namespace

void Road::MakeVehicles(RoadDirection _direction, int _vehiclesOnRoad, SpeedClass _vehicleSpeed,
                        VehicleType _vehicle) {
  // Stored before the checks because MakeVehicle and GetRandomVehicle read them from the fields. A
  // refused recipe therefore stays recorded, and vehiclesOnRoad keeps the number asked for, not
  // the capped one.
  direction = _direction;
  vehiclesOnRoad = _vehiclesOnRoad;
  vehicleSpeed = _vehicleSpeed;
  vehicle = _vehicle;

  if (RoadDirectionName(direction).empty()) {
    Report("a road going in direction #" + std::to_string(static_cast<int>(direction)) +
           " cannot be driven; it stays empty");
    return;
  }
  if (SpeedClassName(vehicleSpeed).empty()) {
    Report("no vehicles drive at speed class #" + std::to_string(static_cast<int>(vehicleSpeed)) +
           "; the road stays empty");
    return;
  }
  if (!GetSpacer()) {
    Report("the road template has no spacer, so no gap can be timed; the road stays empty");
    return;
  }
  // The spacer is part of the count: a request for 7 is cut to 5, which gives the spacer and four
  // visible vehicles, one for each placement slot.
  int count = _vehiclesOnRoad;
  if (count > kMaxVehicles) {
    Report("a road holds at most " + std::to_string(kMaxVehicles) + " vehicles, not " +
           std::to_string(count) + "; the rest are left out");
    count = kMaxVehicles;
  }

  vehicles.reserve(vehicles.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* made = MakeVehicle(i == 0 ? VehicleType::spacer : GetRandomVehicle());
    if (!made) {
      if (i == 0) return;  // without its spacer the road has nothing to time
      continue;
    }
    auto* v = made->GetComponent<Vehicle>();
    if (i == 0) {
      v->isSpacer = true;
      if (auto* sprite = made->GetComponent<engine::SpriteRenderer>()) {
        sprite->color = engine::Color::Clear();
      }
    }
    // Zero means not set yet. The spacer is made first, so its thrust and width are normally the
    // ones kept; a later vehicle supplies them only if the spacer gave none.
    if (carThrust == 0) carThrust = v->GetThrust();
    if (carWidth == 0) {
      if (const auto* c = made->GetComponent<engine::Collider2D>()) carWidth = c->bounds().size.x;
    }
  }
}

void Road::SetPausesToRoad(bool isPause, float totalPauses, float _timeSinceLastRoad,
                           float _initialTime, int _roadNumber) {
  isPauseRow = isPause;
  pausesTotal = totalPauses;
  currentTime = engine::Time::time();
  timeSinceLastRoad = _timeSinceLastRoad;
  initialTime = _initialTime;
  roadNumber = _roadNumber;
}

void Road::Start() {
  halfRoadWidth = GameManager::halfRoadWidth;
  game = traffic_platform::FindGame();
  transform().SetLocalScale({halfRoadWidth, 1, 1});
  roadSection = 2 * halfRoadWidth;
  squid_ = traffic_platform::Squid(game);
  const engine::GameObject* squid = Squid();
  playerSpeed = traffic_platform::OriginalSpeed(squid);
  const float y = transform().position().y;
  if (squid) distanceFromSquidToRoad = y - squid->transform().position().y;
  yValue = y;
}

void Road::Update() {
  // Placement waits for the first frame, when Start has supplied the squid, its speed and the road
  // width. The flag makes it run once: a second pass would reshuffle the slots and take another
  // pause off pausesTotal.
  if (!xValuesDefined) {
    PositionVehiclesHorizontally();
    xValuesDefined = true;
  }
  const engine::GameObject* squid = Squid();
  // A road at y = 30 goes once the squid is above y = 50. Without a squid this check never removes
  // the road.
  if (squid && squid->transform().position().y - transform().position().y > kRemoveDistance) {
    engine::Destroy(gameObject());
  }
}

// The returned list is shared and the next call overwrites it, so read it at once and keep no
// reference to it.
const OrderedWeights<VehicleType>& Road::GetAvailablePowerups() {
  // Asked for with each draw of a power-up car: one list refilled in place.
  static OrderedWeights<VehicleType> out;
  out.clear();
  for (const PowerupOffer& offer : kPowerupOffers) {
    if (PowerupsIncludes(offer.powerup)) out.emplace_back(offer.car, offer.weight);
  }
  return out;
}

bool Road::IsPowerup(VehicleType vehicle) {
  return std::any_of(std::begin(kPowerupOffers), std::end(kPowerupOffers),
                     [vehicle](const PowerupOffer& o) { return o.car == vehicle; });
}

engine::GameObject* Road::MakeVehicle(VehicleType vehicleToMake) {
  engine::GameObject* made = InstantiateVehicle(vehicleToMake);
  if (!made) return nullptr;
  auto* v = made->GetComponent<Vehicle>();
  if (!v) {
    Report("the template for vehicle type " + TypeText(vehicleToMake) +
           " makes no Vehicle; that vehicle is left out");
    // An object without a Vehicle could not be given a road or a speed, so it is destroyed here
    // and not left standing in the scene.
    engine::Destroy(*made);
    return nullptr;
  }
  v->AssignRoad(&gameObject());
  if (IsPowerup(vehicleToMake)) {
    if (auto* carried = made->GetComponent<PowerupCar>()) carried->SetType(vehicleToMake);
  }
  const engine::Vector3 at = made->transform().position();
  made->transform().SetPosition({0, transform().position().y + vehicleHeightAdjustment, at.z});
  // Until the first frame places them, the road's vehicles all stand at x = 0 and would push
  // one another out of the lane; they join the simulation once placed.
  if (auto* body = made->GetComponent<engine::Rigidbody2D>()) body->SetSimulated(false);
  if (const std::vector<VehicleSprite>* sprites = SpritesFor(vehicleToMake)) {
    SetRandomSprite(*made, *sprites);
  }
  // Has to happen before returning, since MakeVehicles reads the thrust right afterwards.
  v->SetDirectionAndSpeed(direction, vehicleSpeed);
  vehicles.emplace_back(made);
  if (vehicleToMake != VehicleType::spacer) {
    if (RunRecord* run = traffic_platform::CurrentRun(gameObject())) {
      ++run->vehiclesSpawned[TypeText(vehicleToMake)];
    }
  }
  return made;
}

engine::GameObject* Road::InstantiateVehicle(VehicleType type) {
  const engine::Template* t = TemplateFor(type);
  if (!t || !*t) {
    Report("no template for vehicle type " + TypeText(type) + "; that vehicle is left out");
    return nullptr;
  }
  return engine::Instantiate(*t, {0, 0, 0}, 0);
}

// The six power-up cars share one template and are told apart by SetType. A value outside the
// cases ends at nullptr, which InstantiateVehicle logs.
const engine::Template* Road::TemplateFor(VehicleType type) const {
  switch (type) {
    case VehicleType::car:
    case VehicleType::policeCar:
      return &car;
    case VehicleType::van:
      return &van;
    case VehicleType::lorry:
      return &lorry;
    case VehicleType::truck:
      return &truck;
    case VehicleType::tank:
      return &tank;
    case VehicleType::spacer:
      return &spacer;
    case VehicleType::timeCar:
    case VehicleType::boostCar:
    case VehicleType::coinCar:
    case VehicleType::frogsCar:
    case VehicleType::lazerCar:
    case VehicleType::invincibleCar:
      return &powerupCar;
  }
  return nullptr;
}

// Null means the vehicle keeps its template's look and collider size. That includes policeCar,
// which shares the car template but takes no picture from the car table.
const std::vector<VehicleSprite>* Road::SpritesFor(VehicleType type) const {
  const ThemeSpriteArrays* arrays = nullptr;
  switch (type) {
    case VehicleType::car:
      arrays = carSpriteArray;
      break;
    case VehicleType::van:
      arrays = vanSpriteArray;
      break;
    case VehicleType::truck:
      arrays = truckSpriteArray;
      break;
    case VehicleType::lorry:
      arrays = lorrySpriteArray;
      break;
    default:
      return nullptr;
  }
  if (!arrays) return nullptr;
  // Without a streamer to ask, traffic is dressed like the city's.
  Theme theme = Theme::city;
  if (engine::GameObject* o = engine::GameObject::Find("TileManager")) {
    if (const auto* tm = o->GetComponent<TileManager>()) theme = tm->GetTheme();
  }
  return &(*arrays)[ThemeIndex(theme).value_or(0)];
}

void Road::SetRandomSprite(engine::GameObject& newVehicle,
                           const std::vector<VehicleSprite>& array) {
  if (array.empty()) return;
  // Sprite and body size come from the same pick, so the collider fits the picture shown. The
  // upper bound of the draw is exclusive, which is why an empty array has to be turned away first.
  const VehicleSprite& pick =
      array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
  if (auto* renderer = newVehicle.GetComponent<engine::SpriteRenderer>()) {
    renderer->sprite = pick.sprite;
  }
  if (auto* box = newVehicle.GetComponent<engine::BoxCollider2D>()) box->SetSize(pick.body);
}

VehicleType Road::GetRandomVehicle() {
  if (engine::Random::Range(0, kPowerupDraws) != kPowerupDraw) return vehicle;
  const OrderedWeights<VehicleType>& available = GetAvailablePowerups();
  // With every power-up at level 0 there is no car to offer, and the road's own type stays.
  if (available.empty()) return vehicle;
  const VehicleType pick = WeightedRandomPowerup(available);
  // Recorded at the draw, before the car exists, so it stays set even if the car then cannot be
  // made.
  if (GameManager* gm = GameManager::instance) gm->lastPowerupCar = pick;
  return pick;
}

VehicleType Road::WeightedRandomPowerup(const OrderedWeights<VehicleType>& powerups) {
  return WeightedRandom(powerups);
}

bool Road::PowerupsIncludes(PowerupType powerup) {
  return GameManager::instance && GameManager::instance->LoadPowerupLevel(powerup) > 0;
}

// Works backwards from the squid's arrival. With the squid at x = 0, road speed 5, an expected
// arrival after 3 seconds and placement at initialTime, the spacer of a right-going road starts at
// -15 and reaches 0 on time. A vehicle in the slot 4.5 further on starts at -10.5.
void Road::PositionVehiclesHorizontally() {
  const engine::GameObject* squid = Squid();
  road_placement::Inputs in;
  in.halfRoadWidth = halfRoadWidth;
  in.speed = std::fabs(carThrust);
  in.vehicleY = transform().position().y + vehicleHeightAdjustment;
  in.playerSpeed = playerSpeed;
  in.initialTime = initialTime;
  in.now = engine::Time::time();
  // Without a squid (a scene with no run) the gap is timed for a squid at x = 0 arriving now.
  in.initialPlayerY = in.vehicleY;
  if (squid) {
    in.squidX = squid->transform().position().x;
    if (const auto* c = squid->GetComponent<engine::Collider2D>())
      in.squidWidth = c->bounds().size.x;
    if (game) in.initialPlayerY = game->initialPlayerY;
  }
  // pausesTotal counts this row too, but the squid has waited only at earlier ones: the third
  // pause row passes 2, which adds one second to the arrival.
  if (isPauseRow) pausesTotal -= 1;
  in.pauseRow = isPauseRow;
  in.pausesBefore = pausesTotal;

  // StartX works as if driving right, so a left-going road flips the sign: -10.5 becomes 10.5.
  const float s = direction == RoadDirection::goingLeft ? -1.0f : 1.0f;
  // For a squid 1 wide and a half width of 16, an ordinary row has lanes 7 wide and offsets 4.5,
  // 11.5, 18.5 and 25.5.
  const std::array<float, road_placement::kSlots> slots = road_placement::SlotOffsets(in);
  std::array<bool, road_placement::kSlots> taken{};
  // The spacer and one vehicle per slot; MakeVehicles never makes more.
  const std::size_t placed = std::min<std::size_t>(vehicles.size(), road_placement::kSlots + 1);
  for (std::size_t i = 0; i < placed; ++i) {
    engine::GameObject* o = vehicles[i].Get();
    float v = in.squidX;
    if (i > 0) {
      // Redrawing until a free slot turns up comes to an end because at most four vehicles follow
      // the spacer and there are four slots.
      int k = engine::Random::Range(0, road_placement::kSlots);
      while (taken[static_cast<std::size_t>(k)])
        k = engine::Random::Range(0, road_placement::kSlots);
      taken[static_cast<std::size_t>(k)] = true;
      v = in.squidX + slots[static_cast<std::size_t>(k)];
    }
    if (!o) continue;
    const float a = road_placement::StartX(in, v);
    const float z = o->transform().position().z;
    o->transform().SetPosition({s * a, in.vehicleY, z});
    if (auto* body = o->GetComponent<engine::Rigidbody2D>()) body->SetSimulated(true);
    if (auto* vehicleScript = o->GetComponent<Vehicle>()) vehicleScript->positioned = true;
  }
}
