// A headless engine with a GameManager on an empty in-memory store.
#pragma once

#include "../support/FreshStoreTest.h"

#include <gtest/gtest.h>

#include "../engine/core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"
#include "services/Analytics.h"

namespace progressiontest {

/// Each test starts from a fresh store; Start() runs one frame so the first-start defaults are
/// written, as at every app start.
class GameManagerFixture : public testsupport::FreshStoreTest {
 protected:
  /// Creates the GameManager object; with start, runs the frame in which Start happens.
  GameManager& Create(bool start = true) {
    engine::GameObject& o = fake.engine.CreateObject("GameManager");
    GameManager& gm = o.AddComponent<GameManager>();
    if (start) fake.Frames(1);
    return gm;
  }
  engine::LogCapture quiet;  // start-up reports; outlives the engine, which logs as it closes
  enginetest::FakeEngine fake;
};

}  // namespace progressiontest
