// A save text, as an import or a cloud load applies it to the player's data.
#include <memory>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"

namespace {

struct World {
  engine::Engine engine;
  GameManager* manager = nullptr;
  World() {
    engine::PlayerPrefs::Open("");  // memory only: nothing reaches the disk
    manager = &engine.CreateObject("GameManager").AddComponent<GameManager>();
    engine.RunFrame();  // Start: the first-start defaults
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static World world;
  world.manager->ParseSaveData(fuzz::Text(data, size));
  // Whatever it left in the store must travel: the export imports again without a complaint.
  const std::string exported = world.manager->GameDataToString();
  bool complained = false;
  world.manager->ParseSaveData(exported, [&](std::string_view) { complained = true; });
  if (complained || world.manager->GameDataToString() != exported) __builtin_trap();
  return 0;
}
