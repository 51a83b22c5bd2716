/*
 * Checks the traffic art tables and the object templates built from them. The art test reads the
 * SVG files directly and compares them with the table. Two fixture tests instantiate templates in
 * an empty scene and inspect the resulting components without asking for a frame, and the last
 * test loads three complete sample scenes and runs them. The body size in the art table ties the
 * parts together: it has to fit inside the picture and also equal the box collider of the matching
 * template.
 */
#include "content/prefabs/TrafficTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "../run/GameTestSupport.h"
#include "content/art/TrafficArt.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "samples/Samples.h"
#include "traffic/Person.h"
#include "traffic/PowerupBoxCollider.h"
#include "traffic/PowerupCar.h"
#include "traffic/PowerupCircleCollider.h"
#include "traffic/Road.h"
#include "traffic/Tank.h"
#include "traffic/Vehicle.h"

namespace {

// The width and height attributes of an SVG file's root, in pixels.
engine::Vector2 SvgSize(const std::string& file) {
  // A file that can't be opened leaves the text empty, so the search for the root fails and the
  // size comes back as zero. The caller's check for a width above 0 turns that into a test
  // failure.
  std::ifstream in(std::string(SQUID_SOURCE_DIR) + "/assets/art/" + file);
  std::stringstream text;
  text << in.rdbuf();
  // Plain string search: g++ 12 warns falsely inside <regex> in optimised builds.
  const std::string s = text.str();
  const std::size_t root = s.find("<svg");
  if (root == std::string::npos) return {};
  // Only the root's opening tag is kept, so a width or height on an element further in can't be
  // picked up.
  const std::string tag = s.substr(root, s.find('>', root) - root);
  auto attribute = [&tag](const std::string& name) {
    // The leading space stops "width" from matching the end of a longer attribute such as
    // stroke-width. The number starts after the space, the name, the equals sign and the quote:
    // for "width" that is 5 + 3 = 8 characters on. A unit after the digits does no harm, since
    // stof stops at the first character that isn't part of a number.
    const std::size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? 0.0f : std::stof(tag.substr(at + name.size() + 3));
  };
  return {attribute("width"), attribute("height")};
}

TEST(TrafficArt, EveryPictureIsDrawnAtItsFilesSizeAndItsBodyFitsInside) {
  const auto all = content::AllTrafficArt();
  EXPECT_EQ(all.size(), 66u);  // every file of assets/art/vehicles
  for (const content::TrafficArt& art : all) {
    SCOPED_TRACE(art.file);
    const engine::Vector2 px = SvgSize(art.file);
    ASSERT_GT(px.x, 0) << "no such file, or no size on its root";
    // Sizes in the table are pixels divided by 80, so a picture 160 px wide must be listed as 2
    // wide. A redrawn file with a new size needs its table entry changed too.
    EXPECT_NEAR(art.size.x, px.x / 80, 1e-4);
    EXPECT_NEAR(art.size.y, px.y / 80, 1e-4);
    EXPECT_GT(art.body.x, 0);
    EXPECT_LE(art.body.x, art.size.x);
    EXPECT_LE(art.body.y, art.size.y);
  }
  // Each theme has at least two pictures of every road vehicle type, all its own.
  for (VehicleType type :
       {VehicleType::car, VehicleType::van, VehicleType::truck, VehicleType::lorry}) {
    const auto& themes = content::ThemedTrafficArt(type);
    const char* folders[] = {"vehicles/city/", "vehicles/dirt/", "vehicles/alien/"};
    for (std::size_t t = 0; t < themes.size(); ++t) {
      EXPECT_GE(themes[t].size(), 2u) << VehicleTypeName(type) << " in " << folders[t];
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the path begins with the theme's folder. The folder order above must follow the theme
      // order of the art table.
      for (const auto& art : themes[t]) EXPECT_EQ(art.file.rfind(folders[t], 0), 0u) << art.file;
    }
  }
}

class TrafficTemplates : public runtest::GameFixture {
 protected:
  // The first call registers and loads an empty scene for the object to live in; later calls reuse
  // it, so objects made earlier in the same test stay in place. Loading again on each call would
  // replace the scene under them.
  engine::GameObject& Make(const engine::Template& t) {
    if (!scene_) {
      f.engine.scenes().Register("Empty", [](engine::Scene&) {});
      f.engine.scenes().LoadImmediately("Empty");
      scene_ = true;
    }
    return *engine::Instantiate(t, {0, 50, 0}, 0);
  }

 private:
  bool scene_ = false;
};

// The pictures the tile streamer lets go of with a sector are the ones the road draws there.
TEST_F(TrafficTemplates, EachThemesVehiclePicturesAreTheOnesItsRoadsDraw) {
  const Road* road = Make(content::RoadTemplate()).GetComponent<Road>();
  ASSERT_NE(road, nullptr);
  const auto listed = content::ThemedVehicleSprites();
  for (std::size_t t = 0; t < listed.size(); ++t) {
    // Both lists are sorted before they are compared, so order doesn't matter but repeats do: a
    // picture drawn by two entries of the road must also be listed twice.
    std::vector<std::string> drawn, named;
    for (const ThemeSpriteArrays* arrays : {road->carSpriteArray, road->vanSpriteArray,
                                            road->truckSpriteArray, road->lorrySpriteArray}) {
      ASSERT_NE(arrays, nullptr);
      for (const VehicleSprite& v : (*arrays)[t]) drawn.push_back(v.sprite->art);
    }
    for (const auto& sprite : listed[t]) named.push_back(sprite->art);
    std::sort(drawn.begin(), drawn.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, drawn) << "theme " << t;
  }
}

// What the squid's handlers and the physics rely on: names, dynamic floating bodies, boxes the
// size of the bodies in the pictures, the pick-up box and the magnet on bodies of their own.
TEST_F(TrafficTemplates, BodiesNamesAndCollidersAreWhatTheHandlersExpect) {
  struct Case {
    engine::Template tmpl;
    const char* name;
    engine::Vector2 box;
    bool trigger;
  };
  // The body of the first picture in the first theme sets the expected box for each road vehicle.
  // Reordering the pictures of that theme therefore changes what the templates are held to.
  const auto& city = [](VehicleType t) { return content::ThemedTrafficArt(t)[0].front().body; };
  const Case cases[] = {
      {content::CarTemplate(), "Car", city(VehicleType::car), false},
      {content::VanTemplate(), "Van", city(VehicleType::van), false},
      {content::TruckTemplate(), "Truck", city(VehicleType::truck), false},
      {content::LorryTemplate(), "Lorry", city(VehicleType::lorry), false},
      {content::SpacerTemplate(), "Spacer", city(VehicleType::car), true},
      {content::PowerupCarTemplate(), "PowerupCar",
       content::SingleTrafficArt(VehicleType::coinCar)->body, true},
      {content::TankTemplate(), "Tank", content::SingleTrafficArt(VehicleType::tank)->body, false},
      {content::PoliceCarTemplate(), "PoliceCar",
       content::SingleTrafficArt(VehicleType::policeCar)->body, false},
      {content::BulletTemplate(), "Bullet", content::BulletArt().body, false},
      {content::PersonTemplate("jogger"), "Person", content::PedestrianArt("jogger")[0].body,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The objects are all made at the same spot and stay there. No frame is run in this test, so
    // the physics gets no chance to push them apart or report contacts.
    engine::GameObject& o = Make(c.tmpl);
    EXPECT_EQ(o.name, c.name);
    // A solid body whose name the squid took for one of its own parts would never hurt it.
    for (const char* own : {"Collider", "Player", "entacle"}) {
      EXPECT_EQ(o.name.find(own), std::string::npos);
    }
    const auto* body = o.GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_EQ(body->gravityScale(), 0);
    EXPECT_TRUE(body->freezeRotation());
    const auto* box = o.GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    // This is an exact comparison, so the template has to take its box from the art table rather
    // than repeat a rounded copy of it.
    EXPECT_EQ(box->size(), c.box);
    EXPECT_EQ(box->isTrigger(), c.trigger);
    const auto* look = o.GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->sortingLayer, engine::SortingLayer::Vehicles);
  }

  engine::GameObject& car = Make(content::PowerupCarTemplate());
  // The link must lead to this very instance. Instantiating has to redirect references inside the
  // template to the new copy, for the car itself here and for its child below.
  EXPECT_EQ(car.GetComponent<PowerupBoxCollider>()->powerupCar, &car);
  engine::Transform* magnet = car.transform().Find("MagnetArea");
  ASSERT_NE(magnet, nullptr);
  // The magnet area must not be mistaken for the car by code that looks for the car's name within
  // a collider's name.
  EXPECT_EQ(magnet->gameObject().name.find("PowerupCar"), std::string::npos);
  EXPECT_EQ(magnet->gameObject().GetComponent<PowerupCircleCollider>()->powerupCar, &car);
  EXPECT_TRUE(magnet->gameObject().GetComponent<engine::CircleCollider2D>()->isTrigger());
  // With a body of its own the magnet's circle isn't merged into the car's dynamic body, so
  // contacts with the two can be told apart.
  EXPECT_EQ(magnet->gameObject().GetComponent<engine::Rigidbody2D>()->bodyType(),
            engine::RigidbodyType2D::Static);

  engine::GameObject& police = Make(content::PoliceCarTemplate());
  engine::Transform* lights = police.transform().Find("PoliceLights");
  ASSERT_NE(lights, nullptr);
  EXPECT_TRUE(lights->gameObject().GetComponent<engine::CircleCollider2D>()->isTrigger());

  engine::GameObject& tank = Make(content::TankTemplate());
  EXPECT_TRUE(tank.GetComponent<Tank>()->bullet);
  ASSERT_NE(tank.transform().Find("TankSensor"), nullptr);
}

// The samples come up, drive, walk and shoot, and say nothing is wrong.
TEST_F(TrafficTemplates, TheTrafficSamplesDriveWalkAndShoot) {
  content::RegisterSamples(f.engine.scenes());
  for (const char* name : {"traffic", "traffic-wastes", "traffic-utopia"}) {
    SCOPED_TRACE(name);
    // The capture starts before the scene is loaded, and afresh for each sample, so errors logged
    // while loading count and are reported under the right name.
    engine::LogCapture said;
    const std::string scene = content::SampleScene(name);
    ASSERT_FALSE(scene.empty());
    f.engine.scenes().LoadImmediately(scene);
    // One frame runs before the people are looked up and the first one's starting position is
    // noted.
    f.Frames(1);
    const std::vector<Person*> people = f.engine.FindObjectsOfType<Person>();
    ASSERT_FALSE(people.empty());
    const float walkerX = people.front()->transform().position().x;
    bool fired = false;
    // The loop ends as soon as a tank has its chase flag set, and gives up after 600 frames. The
    // checks below therefore see the scene at the moment of the chase, not after a fixed time.
    for (int i = 0; i < 600 && !fired; ++i) {
      f.Frames(1);
      for (const Tank* t : f.engine.FindObjectsOfType<Tank>()) fired = fired || t->chase;
    }
    EXPECT_TRUE(fired) << "the tank found the squid";
    EXPECT_GE(f.engine.FindObjectsOfType<Vehicle>().size(), 20u);
    EXPECT_NE(people.front()->transform().position().x, walkerX);
    EXPECT_FALSE(said.Contains("error")) << said.Text();
  }
}

}  // namespace
