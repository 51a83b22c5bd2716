// A fake-clock engine with a physics world, and a behaviour that records what it is told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {

/// One physics step per frame (fixed step 0.02 s), so Frames(n) runs n steps after the first.
struct PhysicsFixture {
  enginetest::FakeEngine f;
  engine::PhysicsWorld& world = f.engine.AddService(std::make_unique<engine::PhysicsWorld>());
  PhysicsFixture() {
    f.step = 0.02;
    f.Frames(1);  // the first frame has no elapsed time
  }
  void Steps(int n) { f.Frames(n); }
  engine::GameObject& Make(const std::string& name, engine::Vector2 at = {},
                           engine::Transform* parent = nullptr) {
    engine::GameObject& o = f.engine.CreateObject(name, parent);
    o.transform().SetPosition(at);
    return o;
  }
};

/// Records callbacks as "enter:Other", "exit:Other", "hit:Other".
class Listener : public engine::Behaviour {
 public:
  std::vector<std::string> log;
  std::vector<engine::Collision2D> hits;
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    log.push_back("hit:" + c.gameObject->name);
    hits.push_back(c);
  }
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    log.push_back("enter:" + other.gameObject().name);
  }
  void OnTriggerExit2D(engine::Collider2D& other) override {
    log.push_back("exit:" + other.gameObject().name);
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
};

}  // namespace physicstest
