#include "world/DailyWorld.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The seed is part of what players share: a change here gives everyone another daily world,
// so the values are pinned (they hold in every process on every machine).
TEST(DailyWorld, EachDayHasItsOwnFixedSeed) {
  const std::uint64_t a = DailySeed(2026, 12, 26);
  EXPECT_EQ(a, 4540820324720540064ull);
  EXPECT_EQ(DailySeedOf("2026-12-26"), a);
  std::set<std::uint64_t> seeds;
  for (int d = 1; d <= 31; ++d) seeds.insert(DailySeed(2026, 12, d));
  seeds.insert(DailySeed(2027, 12, 26));
  seeds.insert(DailySeed(2026, 11, 26));
  EXPECT_EQ(seeds.size(), 33u);
}

TEST(DailyWorld, TheDayIsTheUtcDate) {
  const struct {
    std::int64_t seconds;
    const char* day;
  } cases[] = {
      {0, "1970-01-01"},
      {1798243199, "2026-12-25"},  // a second before midnight
      {1798243200, "2026-12-26"},
      {951782400, "2000-02-29"},
  };
  for (const auto& c : cases) EXPECT_EQ(DailyDay(c.seconds), c.day) << c.seconds;
  EXPECT_EQ(DailyToday().size(), 10u);
}

TEST(DailyWorld, OnlyRealDatesHaveASeed) {
  for (const char* bad : {"2026-02-30", "2026-13-01", "2026-1-01", "20261226", "+026-12-26",
                          "2026-12-26 ", "1969-12-31", ""})
    EXPECT_FALSE(DailySeedOf(bad)) << bad;
  EXPECT_TRUE(DailySeedOf("2028-02-29"));
}

}  // namespace
