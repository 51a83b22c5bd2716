/*
 * Each template function here returns a name and a lambda, and nothing is built until the lambda
 * runs on a fresh object. The helpers give driving things a common body, box and picture before
 * their behaviour is added. Pictures go through one cache by file, and the per-theme sprite arrays
 * are made once and handed out by pointer. RoadTemplate ties this together by giving a Road its
 * vehicle templates and those arrays, which ThemedVehicleSprites also reads.
 */
#include "content/prefabs/TrafficTemplates.h"

#include <map>
#include <vector>

#include "content/art/TrafficArt.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "traffic/Bullet.h"
#include "traffic/Person.h"
#include "traffic/PowerupBoxCollider.h"
#include "traffic/PowerupCar.h"
#include "traffic/PowerupCircleCollider.h"
#include "traffic/Road.h"
#include "traffic/Tank.h"
#include "traffic/Vehicle.h"

namespace content {
namespace {

// Heavy enough that a squid or a baby squid bumping into one does not push it off its lane.
constexpr float kVehicleMass = 20;
constexpr float kTankMass = 60;
constexpr float kBulletMass = 0.2f;
constexpr float kPersonMass = 1;
// The squid is noticed this close, from the tank's centre and the police car's roof.
constexpr float kTankSensorRadius = 5;
constexpr float kPoliceLightsRadius = 3;
// Draw order inside the Vehicles layer: pedestrians under cars, shells above them.
constexpr int kPersonOrder = -1;
constexpr int kBulletOrder = 2;
constexpr float kWalkFramesPerSecond = 8;

// The key is the file alone, so the size in the first request for a file holds for all later ones.
// The map is never emptied and has no lock, so it keeps its sprites for the whole run and expects
// calls from one thread at a time. A null result is not remembered: the next call tries again.
engine::SpritePtr SpriteOf(const TrafficArt& art) {
  static std::map<std::string, engine::SpritePtr> made;
  engine::SpritePtr& sprite = made[art.file];
  if (!sprite) sprite = engine::MakeSprite(art.file, art.size);
  return sprite;
}

// Theme 0 must have at least one picture of this type, because front() needs a list that is not
// empty.
const TrafficArt& CityDefault(VehicleType type) {
  return ThemedTrafficArt(type)[0].front();
}

// Frozen rotation means a contact can shift the object but not spin it.
engine::Rigidbody2D& FloatingBody(engine::GameObject& o, float mass) {
  auto& body = o.AddComponent<engine::Rigidbody2D>();
  body.SetGravityScale(0);
  body.SetFreezeRotation(true);
  body.SetMass(mass);
  return body;
}

// The sprite may be null, as it is for the spacer and for a pedestrian without art; the renderer
// is still added.
engine::SpriteRenderer& Picture(engine::GameObject& o, engine::SpritePtr sprite, int order = 0) {
  auto& renderer = o.AddComponent<engine::SpriteRenderer>();
  renderer.sprite = std::move(sprite);
  renderer.sortingLayer = engine::SortingLayer::Vehicles;
  renderer.sortingOrder = order;
  return renderer;
}

// The common make-up of every driving thing: body, box, picture; the behaviour comes last.
engine::BoxCollider2D& VehicleBody(engine::GameObject& o, const TrafficArt& art, float mass) {
  FloatingBody(o, mass);
  auto& box = o.AddComponent<engine::BoxCollider2D>();
  box.SetSize(art.body);
  Picture(o, SpriteOf(art));
  // The box is returned so that the caller can adjust it, as the power-up car does to make it a
  // trigger.
  return box;
}

// Only the type is captured; the art is looked up when an object is built. All four ordinary
// vehicles share one mass, so a lorry weighs as much as a car.
engine::Template Ordinary(const char* name, VehicleType type) {
  return {name, [type](engine::GameObject& o) {
            VehicleBody(o, CityDefault(type), kVehicleMass);
            o.AddComponent<Vehicle>();
          }};
}

// The child gets no body of its own here. The tank's sensor and the police lights leave it so,
// while the power-up car adds a static one for its magnet.
engine::GameObject& TriggerCircle(engine::GameObject& parent, const char* name, float radius) {
  engine::GameObject& child = parent.engine().CreateObject(name, &parent.transform());
  auto& circle = child.AddComponent<engine::CircleCollider2D>();
  circle.SetRadius(radius);
  circle.SetIsTrigger(true);
  return child;
}

// Flips a pedestrian's pictures through its walk.
class WalkFrames : public engine::Behaviour {
 public:
  std::vector<engine::SpritePtr> frames;
  void Update() override {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    // An empty list must stop here, since the remainder below would divide by zero.
    if (!renderer || frames.empty()) return;
    const auto n = static_cast<long long>(frames.size());
    // At 1.3 seconds with four frames, 1.3 x 8 gives 10, and 10 % 4 picks frame 2. The index comes
    // from the shared clock, so pedestrians with equally many frames walk in step.
    const auto i = static_cast<long long>(engine::Time::time() * kWalkFramesPerSecond) % n;
    renderer->sprite = frames[static_cast<std::size_t>(i)];
  }
};

// Theme index and table order are kept, and each picture travels with its own body size so that a
// box can be fitted to the picture chosen.
ThemeSpriteArrays MakeSpriteArrays(VehicleType type) {
  ThemeSpriteArrays arrays;
  const auto& art = ThemedTrafficArt(type);
  for (std::size_t theme = 0; theme < arrays.size(); ++theme) {
    for (const TrafficArt& a : art[theme]) arrays[theme].push_back({SpriteOf(a), a.body});
  }
  return arrays;
}

// Made once: every road shares them, so a road arriving copies nothing.
const ThemeSpriteArrays* SpriteArrays(VehicleType type) {
  // The first call builds all four sets, whatever type it asks for. Being static they never move,
  // so a Road can hold on to the pointer.
  static const ThemeSpriteArrays car = MakeSpriteArrays(VehicleType::car);
  static const ThemeSpriteArrays van = MakeSpriteArrays(VehicleType::van);
  static const ThemeSpriteArrays truck = MakeSpriteArrays(VehicleType::truck);
  static const ThemeSpriteArrays lorry = MakeSpriteArrays(VehicleType::lorry);
  switch (type) {
    case VehicleType::van:
      return &van;
    case VehicleType::truck:
      return &truck;
    case VehicleType::lorry:
      return &lorry;
    // Types without a set of their own get the car's, so the result is never null.
    default:
      return &car;
  }
}

}  // namespace

engine::Template CarTemplate() {
  return Ordinary("Car", VehicleType::car);
}
engine::Template VanTemplate() {
  return Ordinary("Van", VehicleType::van);
}
engine::Template TruckTemplate() {
  return Ordinary("Truck", VehicleType::truck);
}
engine::Template LorryTemplate() {
  return Ordinary("Lorry", VehicleType::lorry);
}

engine::Template SpacerTemplate() {
  return {"Spacer", [](engine::GameObject& o) {
            FloatingBody(o, kVehicleMass);
            auto& box = o.AddComponent<engine::BoxCollider2D>();
            // The gap the spacer holds open is the size of the default car's body.
            box.SetSize(CityDefault(VehicleType::car).body);
            box.SetIsTrigger(true);
            Picture(o, nullptr);  // the road makes it fully transparent anyway
            o.AddComponent<Vehicle>();
          }};
}

engine::Template PowerupCarTemplate() {
  return {"PowerupCar", [](engine::GameObject& o) {
            // The coin car supplies both the starting picture and the box size. SingleTrafficArt's
            // result is used without a check, so the table must have an entry for every type named
            // in this function.
            const TrafficArt& coin = *SingleTrafficArt(VehicleType::coinCar);
            VehicleBody(o, coin, kVehicleMass).SetIsTrigger(true);
            auto& car = o.AddComponent<PowerupCar>();
            car.timeCar = SpriteOf(*SingleTrafficArt(VehicleType::timeCar));
            car.boostCar = SpriteOf(*SingleTrafficArt(VehicleType::boostCar));
            car.coinCar = SpriteOf(coin);
            car.frogsCar = SpriteOf(*SingleTrafficArt(VehicleType::frogsCar));
            car.lazerCar = SpriteOf(*SingleTrafficArt(VehicleType::lazerCar));
            car.invincibleCar = SpriteOf(*SingleTrafficArt(VehicleType::invincibleCar));
            // Both trigger components point back to the car itself, so a hit on the box or on the
            // magnet leads to the same object.
            o.AddComponent<PowerupBoxCollider>().powerupCar = &o;
            // The radius comes from the magnet upgrade when the magnet starts.
            engine::GameObject& magnet = TriggerCircle(o, "MagnetArea", 1);
            magnet.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Static);
            magnet.AddComponent<PowerupCircleCollider>().powerupCar = &o;
          }};
}

engine::Template BulletTemplate() {
  return {"Bullet", [](engine::GameObject& o) {
            auto& body = FloatingBody(o, kBulletMass);
            // Continuous collision keeps a fast shell from jumping over a collider between two
            // physics steps.
            body.SetBullet(true);
            o.AddComponent<engine::BoxCollider2D>().SetSize(BulletArt().body);
            Picture(o, SpriteOf(BulletArt()), kBulletOrder);
            o.AddComponent<Bullet>();
          }};
}

engine::Template TankTemplate() {
  return {"Tank", [](engine::GameObject& o) {
            VehicleBody(o, *SingleTrafficArt(VehicleType::tank), kTankMass);
            TriggerCircle(o, "TankSensor", kTankSensorRadius);
            // The tank carries the shell as a template, so no shell object exists until one is
            // instantiated from it.
            o.AddComponent<Tank>().bullet = BulletTemplate();
          }};
}

engine::Template PoliceCarTemplate() {
  return {"PoliceCar", [](engine::GameObject& o) {
            VehicleBody(o, *SingleTrafficArt(VehicleType::policeCar), kVehicleMass);
            TriggerCircle(o, "PoliceLights", kPoliceLightsRadius);
            o.AddComponent<Vehicle>();
          }};
}

// The kind is copied into the lambda and its art is read at build time. A kind without pictures
// still gives a body and a Person, but with no collider and an empty renderer. Otherwise the first
// frame's body sizes the box for the whole walk.
engine::Template PersonTemplate(const std::string& kind) {
  return {"Person", [kind](engine::GameObject& o) {
            const std::vector<TrafficArt> art = PedestrianArt(kind);
            FloatingBody(o, kPersonMass);
            auto& walk = o.AddComponent<WalkFrames>();
            for (const TrafficArt& frame : art) walk.frames.push_back(SpriteOf(frame));
            if (!art.empty()) o.AddComponent<engine::BoxCollider2D>().SetSize(art.front().body);
            Picture(o, walk.frames.empty() ? nullptr : walk.frames.front(), kPersonOrder);
            o.AddComponent<Person>();
          }};
}

engine::Template RoadTemplate() {
  return {"Road", [](engine::GameObject& o) {
            Road& road = o.AddComponent<Road>();
            road.car = CarTemplate();
            road.van = VanTemplate();
            road.truck = TruckTemplate();
            road.lorry = LorryTemplate();
            road.powerupCar = PowerupCarTemplate();
            road.tank = TankTemplate();
            road.spacer = SpacerTemplate();
            // The templates above are made anew for each road, while these four are pointers to
            // shared arrays.
            road.carSpriteArray = SpriteArrays(VehicleType::car);
            road.vanSpriteArray = SpriteArrays(VehicleType::van);
            road.truckSpriteArray = SpriteArrays(VehicleType::truck);
            road.lorrySpriteArray = SpriteArrays(VehicleType::lorry);
          }};
}

// Within a theme the order is cars, vans, trucks, lorries: with three cars and two vans, the vans
// are at 3 and 4. A picture listed twice in the art appears twice.
std::array<std::vector<engine::SpritePtr>, kThemeCount> ThemedVehicleSprites() {
  std::array<std::vector<engine::SpritePtr>, kThemeCount> sprites;
  for (VehicleType type :
       {VehicleType::car, VehicleType::van, VehicleType::truck, VehicleType::lorry}) {
    const ThemeSpriteArrays& arrays = *SpriteArrays(type);
    for (std::size_t theme = 0; theme < sprites.size(); ++theme) {
      for (const VehicleSprite& v : arrays[theme]) sprites[theme].push_back(v.sprite);
    }
  }
  return sprites;
}

}  // namespace content
