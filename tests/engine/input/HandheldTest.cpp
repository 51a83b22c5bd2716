/*
 * Counts how many vibration requests reach an installed handler: only the two made while it is
 * set.
 */
#include "engine/input/Handheld.h"

#include <gtest/gtest.h>

namespace {

TEST(Handheld, VibrateGoesToTheHandlerAndIsHarmlessWithoutAGamepad) {
  engine::Handheld::Vibrate();  // no gamepad subsystem in tests: nothing happens
  int calls = 0;
  engine::Handheld::SetVibrateHandler([&calls] { ++calls; });
  engine::Handheld::Vibrate();
  engine::Handheld::Vibrate();
  // An empty function uninstalls the handler, which captures a local.
  engine::Handheld::SetVibrateHandler({});
  engine::Handheld::Vibrate();
  EXPECT_EQ(calls, 2);
}

}  // namespace
