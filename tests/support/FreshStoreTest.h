// A test that starts and ends with an empty in-memory preference store and analytics log.
#pragma once

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "services/Analytics.h"

namespace testsupport {

class FreshStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

 private:
  static void Reset() {
    engine::PlayerPrefs::ResetForTests();
    Analytics::ResetForTests();
  }
};

}  // namespace testsupport
