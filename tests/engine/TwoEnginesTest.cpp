// Two engines side by side in one process: each sees only its own objects, services and
// registries, and closing one leaves the other running.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/TouchInput.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

struct Heard : Behaviour {
  std::vector<std::string> log;
  void OnTriggerEnter2D(Collider2D& other) override { log.push_back("enter:" + other.name()); }
};

// A game in miniature: the three services, a camera, a light, a sprite, a touch input and a
// body resting in a trigger zone.
struct Game {
  enginetest::FakeEngine f;
  PhysicsWorld& physics = f.engine.AddService(std::make_unique<PhysicsWorld>());
  Renderer& renderer = f.engine.AddService(std::make_unique<Renderer>());
  Input& input = f.engine.AddService(std::make_unique<Input>());
  Camera* camera = nullptr;
  Light2D* light = nullptr;
  TouchInput* touch = nullptr;
  Heard* heard = nullptr;
  std::vector<std::string> fingers;

  explicit Game(const std::string& tag) {
    f.step = 0.02;
    camera = &f.engine.CreateObject("Camera " + tag).AddComponent<Camera>();
    light = &f.engine.CreateObject("Light " + tag).AddComponent<Light2D>();
    f.engine.CreateObject("Sprite " + tag).AddComponent<SpriteRenderer>();
    touch = &f.engine.CreateObject("Touch " + tag).AddComponent<TouchInput>();
    touch->onFingerDown.AddListener([this, tag](const Finger&) { fingers.push_back(tag); });
    auto& zone = f.engine.CreateObject("Zone " + tag).AddComponent<BoxCollider2D>();
    zone.SetSize({4, 4});
    zone.SetIsTrigger(true);
    auto& ball = f.engine.CreateObject("Ball " + tag);
    ball.AddComponent<Rigidbody2D>().SetGravityScale(0);
    ball.AddComponent<CircleCollider2D>();
    heard = &ball.AddComponent<Heard>();
  }
};

TEST(TwoEngines, EachSeesOnlyItsOwnObjectsServicesAndRegistries) {
  auto a = std::make_unique<Game>("A");
  Game b("B");
  for (Game* g : {a.get(), &b}) {
    EXPECT_EQ(Camera::main(g->f.engine), g->camera);
    EXPECT_EQ(Light2D::global(g->f.engine), g->light);
    EXPECT_EQ(g->f.engine.registry<RendererComponent>().size(), 1u);
    EXPECT_EQ(g->f.engine.registry<TouchInput>().items(), std::vector<TouchInput*>{g->touch});
  }
  EXPECT_NE(a->f.engine.GetService<PhysicsWorld>(), b.f.engine.GetService<PhysicsWorld>());

  // Frames interleaved; each world steps once a frame and tells only its own ball.
  for (int i = 0; i < 3; ++i) {
    a->f.Frames(1);
    b.f.Frames(1);
  }
  EXPECT_EQ(a->heard->log, std::vector<std::string>{"enter:Zone A"});
  EXPECT_EQ(b.heard->log, std::vector<std::string>{"enter:Zone B"});
  EXPECT_EQ(a->physics.overlappingPairCount(), 1);
  EXPECT_EQ(b.physics.overlappingPairCount(), 1);

  // A finger pressed in one engine reaches only its touch input. Outside a frame the facade
  // acts on the engine made last, b.
  Input::InjectFingerDown({540, 960}, 1);
  a->f.Frames(1);
  EXPECT_TRUE(a->fingers.empty());
  b.f.Frames(1);
  EXPECT_EQ(b.fingers, std::vector<std::string>{"B"});

  // Closing one engine takes all it had with it; the other goes on.
  Weak<Camera> aCamera(a->camera);
  Weak<Heard> aBall(a->heard);
  a.reset();
  EXPECT_FALSE(aCamera);
  EXPECT_FALSE(aBall);
  b.f.Frames(3);
  EXPECT_EQ(Camera::main(), b.camera) << "the facades now act on the engine that is left";
  EXPECT_NE(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(b.heard->log, std::vector<std::string>{"enter:Zone B"});
  EXPECT_EQ(Input::Fingers().size(), 1u);
}

// Nothing the engine owns outlives it: its services go after its objects, so a behaviour that
// closes with the engine still reaches them, and then they are gone too.
TEST(TwoEngines, ServicesCloseAfterEveryObjectOfTheirEngine) {
  struct Watched : System {
    std::vector<std::string>* log;
    explicit Watched(std::vector<std::string>* l) : log(l) {}
    ~Watched() override { log->push_back("service closed"); }
  };
  struct Closer : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override {
      const bool reachable = gameObject().engine().GetService<Watched>() != nullptr;
      log->push_back(reachable ? "object closed, service there" : "object closed alone");
    }
  };
  std::vector<std::string> log;
  {
    enginetest::FakeEngine f;
    f.engine.AddService(std::make_unique<Watched>(&log));
    f.engine.CreateObject("o").AddComponent<Closer>().log = &log;
    f.Frames(1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"object closed, service there", "service closed"}));
}

}  // namespace
