// The daily world is the same in every process: two programs list the same strips for a day,
// and another day is another world.
#include <gtest/gtest.h>

#include "ProgramTestSupport.h"

namespace {

using DailyProgram = programtest::ProgramTest;

TEST_F(DailyProgram, TwoProcessesShareADaysWorldAndTheNextDayDiffers) {
  const auto today = Squid("world --daily 2026-12-26 --strips 0:120");
  const auto again = Squid("world --daily 2026-12-26 --strips 0:120");
  const auto tomorrow = Squid("world --daily 2026-12-27 --strips 0:120");
  ASSERT_EQ(today.code, 0) << today.err;
  EXPECT_EQ(programtest::Lines(today.out).size(), 121u);
  EXPECT_EQ(today.out, again.out);
  EXPECT_NE(today.out, tomorrow.out);
  // The generator's seed does not move a day's world.
  EXPECT_EQ(Squid("world --seed 99 --daily 2026-12-26 --strips 0:120").out, today.out);
  EXPECT_EQ(Squid("world --daily 2026-02-30").code, 2);
}

}  // namespace
