#include "engine/input/TouchInput.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<TouchInput*>& Registry() {
  static std::vector<TouchInput*> all;
  return all;
}
}  // namespace

const std::vector<TouchInput*>& TouchInput::All() {
  return Registry();
}

TouchInput* TouchInput::Find() {
  return Registry().empty() ? nullptr : Registry().front();
}

void TouchInput::OnEnable() {
  Registry().push_back(this);
}

void TouchInput::OnDisable() {
  std::erase(Registry(), this);
}

}  // namespace engine
