// Sizes from assets/art/README.md (Traffic): road sprites are 2.4 units high with a 0.15-unit
// margin at each end, so a body is its sprite's length minus 0.3 by its type's breadth.
#include "content/art/TrafficArt.h"

namespace content {
namespace {

constexpr float kRoadSpriteHeight = 2.4f;
// Both ends together, so it is taken off a sprite's length once, not twice.
constexpr float kEndMargins = 0.3f;

TrafficArt Road(const char* theme, const char* name, float length, float breadth) {
  return {std::string("vehicles/") + theme + "/" + name + ".svg",
          {length, kRoadSpriteHeight},
          {length - kEndMargins, breadth}};
}

using Themed = std::array<std::vector<TrafficArt>, kThemeCount>;

// Built on the first call and kept until the program ends, so references to it stay valid. The
// rows are picked by theme index, so their order (city, dirt, alien) has to match the theme's
// numbering. The other three tables work the same way.
const Themed& Cars() {
  static const Themed art = {{
      {Road("city", "car_sedan", 3.3f, 1.7f), Road("city", "car_sedan_silver", 3.3f, 1.7f),
       Road("city", "car_hatch", 3.1f, 1.65f), Road("city", "car_taxi", 3.4f, 1.7f)},
      {Road("dirt", "car_buggy", 3.1f, 1.7f), Road("dirt", "car_patched", 3.2f, 1.7f),
       Road("dirt", "car_rod", 3.3f, 1.7f)},
      {Road("alien", "car_hover", 3.3f, 1.6f), Road("alien", "car_hover_ice", 3.3f, 1.6f),
       Road("alien", "car_pod", 3.0f, 1.6f), Road("alien", "car_twin", 3.4f, 1.6f)},
  }};
  return art;
}

const Themed& Vans() {
  static const Themed art = {{
      {Road("city", "van_courier", 3.9f, 1.8f), Road("city", "van_tradesman", 3.8f, 1.75f)},
      {Road("dirt", "van_armoured", 3.8f, 1.8f), Road("dirt", "van_camper", 3.8f, 1.8f)},
      {Road("alien", "van_hover", 3.9f, 1.75f), Road("alien", "van_shuttle", 4.0f, 1.75f)},
  }};
  return art;
}

const Themed& Trucks() {
  static const Themed art = {{
      {Road("city", "truck_box", 5.1f, 1.85f), Road("city", "truck_mixer", 4.9f, 1.85f)},
      {Road("dirt", "truck_scrap", 5.1f, 1.85f), Road("dirt", "truck_drums", 5.0f, 1.85f)},
      {Road("alien", "truck_crystal", 5.1f, 1.8f), Road("alien", "truck_cells", 5.0f, 1.8f)},
  }};
  return art;
}

// The longest road bodies: 6.9 less the margins leaves 6.6.
const Themed& Lorries() {
  static const Themed art = {{
      {Road("city", "lorry_container", 6.9f, 1.9f), Road("city", "lorry_reefer", 6.9f, 1.9f)},
      {Road("dirt", "lorry_tanker", 6.9f, 1.9f), Road("dirt", "lorry_hulk", 6.9f, 1.9f)},
      {Road("alien", "lorry_crystal", 6.9f, 1.9f), Road("alien", "lorry_capsule", 6.9f, 1.9f)},
  }};
  return art;
}

TrafficArt Powerup(const char* name) {
  // One body and sprite size for all six, so one template swaps between them; the wider
  // margins hold halos, flames and the laser beam.
  return {
      std::string("vehicles/powerups/") + name + ".svg", {3.75f, kRoadSpriteHeight}, {3.0f, 1.7f}};
}

}  // namespace

const std::array<std::vector<TrafficArt>, kThemeCount>& ThemedTrafficArt(VehicleType type) {
  switch (type) {
    case VehicleType::car:
      return Cars();
    case VehicleType::van:
      return Vans();
    case VehicleType::truck:
      return Trucks();
    case VehicleType::lorry:
      return Lorries();
    // An array of empty lists, so a caller can index it by theme and loop over the result without
    // checking the type first.
    default: {
      static const Themed none;
      return none;
    }
  }
}

// The pictures are statics, all built on the first call whatever the type; the pointer stays valid
// and the caller must not delete it.
const TrafficArt* SingleTrafficArt(VehicleType type) {
  static const TrafficArt timeCar = Powerup("timeCar"), boostCar = Powerup("boostCar"),
                          coinCar = Powerup("coinCar"), frogsCar = Powerup("frogsCar"),
                          lazerCar = Powerup("lazerCar"), invincibleCar = Powerup("invincibleCar");
  static const TrafficArt police = {
      "vehicles/patrol/policeCar.svg", {3.3f, kRoadSpriteHeight}, {3.0f, 1.7f}};
  // The sprite is centred on the hull; the barrel reaches 2.3 ahead of the centre.
  static const TrafficArt tank = {
      "vehicles/patrol/tank.svg", {4.9f, kRoadSpriteHeight}, {3.75f, 1.95f}};
  switch (type) {
    case VehicleType::timeCar:
      return &timeCar;
    case VehicleType::boostCar:
      return &boostCar;
    case VehicleType::coinCar:
      return &coinCar;
    case VehicleType::frogsCar:
      return &frogsCar;
    case VehicleType::lazerCar:
      return &lazerCar;
    case VehicleType::invincibleCar:
      return &invincibleCar;
    case VehicleType::policeCar:
      return &police;
    case VehicleType::tank:
      return &tank;
    // The themed road types end up here too, so check the result before using it.
    default:
      return nullptr;
  }
}

const TrafficArt& BulletArt() {
  static const TrafficArt bullet = {"vehicles/patrol/bullet.svg", {1.6f, 0.6f}, {0.6f, 0.2f}};
  return bullet;
}

// These names are also part of the SVG file names, so a rename here needs the files renamed as
// well.
const std::vector<std::string>& PedestrianKinds() {
  static const std::vector<std::string> kinds = {"suit",     "hoodie",   "summer", "jogger",
                                                 "umbrella", "wanderer", "local"};
  return kinds;
}

std::vector<TrafficArt> PedestrianArt(const std::string& kind) {
  std::vector<TrafficArt> frames;
  // The list acts as a filter: a kind that is not in it adds no frames, so no path is made up for
  // it.
  for (const std::string& k : PedestrianKinds()) {
    if (k != kind) continue;
    // The index goes into the file name: "suit" gives person_suit_0.svg to person_suit_3.svg.
    for (int i = 0; i < 4; ++i) {
      frames.push_back({"vehicles/people/person_" + kind + "_" + std::to_string(i) + ".svg",
                        {1.2f, 1.2f},
                        {0.45f, 0.6f}});
    }
  }
  return frames;
}

// Copies of the shared tables, in the order themed, single, shell, pedestrians: 29 + 8 + 1 + 28 =
// 66 pictures.
std::vector<TrafficArt> AllTrafficArt() {
  std::vector<TrafficArt> all;
  for (VehicleType type :
       {VehicleType::car, VehicleType::van, VehicleType::truck, VehicleType::lorry}) {
    for (const auto& theme : ThemedTrafficArt(type))
      all.insert(all.end(), theme.begin(), theme.end());
  }
  // Each type listed must have a case in SingleTrafficArt, because its result is dereferenced
  // unchecked; a new single type has to be added in both places.
  for (VehicleType type : {VehicleType::timeCar, VehicleType::boostCar, VehicleType::coinCar,
                           VehicleType::frogsCar, VehicleType::lazerCar, VehicleType::invincibleCar,
                           VehicleType::policeCar, VehicleType::tank}) {
    all.push_back(*SingleTrafficArt(type));
  }
  all.push_back(BulletArt());
  for (const std::string& kind : PedestrianKinds()) {
    // PedestrianArt returns a fresh vector that lives until the loop ends, so its frames can be
    // moved out.
    for (TrafficArt& frame : PedestrianArt(kind)) all.push_back(std::move(frame));
  }
  return all;
}

}  // namespace content
