/*
 * Runs an engine on a clock read from `now`, which Frames moves by `step` before each frame.
 */
#include "EngineTestSupport.h"

#include "engine/core/Engine.h"

namespace enginetest {

// The reference binds to the engine just made, so owned_ must stay declared before it.
FakeEngine::FakeEngine()
    : owned_(std::make_unique<engine::Engine>([this] { return now; })), engine(*owned_) {
  owned_->SetExecutor(std::make_unique<engine::InlineExecutor>());
}

FakeEngine::~FakeEngine() = default;

void FakeEngine::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    now += step;
    owned_->RunFrame();
  }
}

}  // namespace enginetest
