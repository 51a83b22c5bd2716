/*
 * Generates whole runs of strips from fixed seeds and checks their layout, themes and traffic.
 * Each strip is compared with a hand-written table of the fixed layout, where an empty entry marks
 * a strip left to chance. Those random strips are judged by their allowed kinds, by shares pooled
 * over many seeds and by the lengths of unbroken stretches of road or land. A nonzero
 * sequentialGame makes a continuation run, which has its own expectations.
 */
#include "world/StripManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr int kWorldEnd = 920;

// Strips 0..last of one run, taken as the tile streamer takes them.
std::vector<Strip> GenerateRun(std::uint64_t seed, int last, int sequentialGame = 0) {
  StripManager manager(seed, sequentialGame);
  std::vector<Strip> strips;
  for (int i = 0; i <= last; ++i) strips.push_back(manager.GetStrip());
  return strips;
}

// The flags overlap, so the order matters: a beach strip is also a border, and a border is also
// land. Asking for the border first would hide every beach.
std::string Kind(const Strip& s) {
  if (s.isBlocker) return "blocker";
  if (s.isCheckpoint) return "checkpoint";
  if (s.isTransition) return "transition";
  if (s.isSea) return "sea";
  if (s.isRoad) return "road";
  if (s.isBeach) return "beach";
  if (s.isTransitionBorder) return "border";
  return "land";
}

bool In(int i, int lo, int hi) {
  return i >= lo && i <= hi;
}

// The layout of a run, written out by hand; "" where the strip is random.
std::string FixedKind(int i) {
  if (i <= 3) return "blocker";
  if (i == 4) return "land";
  if (i >= 881) return "sea";
  if (In(i, 874, 880)) return "beach";
  if (In(i, 281, 299) || In(i, 581, 599)) return "transition";
  if (In(i, 274, 280) || In(i, 300, 306) || In(i, 574, 580) || In(i, 600, 606)) return "border";
  if (i == 273 || i == 307 || i == 573 || i == 607 || i == 873) return "checkpoint";
  // This gives 23, 43 and so on up to 263 in the first sector. The checkpoints beside the
  // transitions are off this rhythm (273 % 20 is 13), which is why they are listed on their own
  // above.
  const bool periodic = i % 20 == 3;
  if (periodic && (In(i, 23, 263) || In(i, 323, 563) || In(i, 623, 863))) return "checkpoint";
  return "";
}

// Strip 4 is land in every run, so counting it would falsify the run lengths.
bool IsRandom(const Strip& s) {
  return s.isRoad || (s.isLand && !s.isTransitionBorder && s.id != 4);
}

TEST(StripManager, EveryRunHasTheFixedLayoutAndOnlyRoadOrLandElsewhere) {
  for (std::uint64_t seed : {1u, 2u, 77u, 1234u}) {
    const std::vector<Strip> strips = GenerateRun(seed, kWorldEnd);
    for (int i = 0; i <= kWorldEnd; ++i) {
      const Strip& s = strips[i];
      ASSERT_EQ(s.id, i);
      // Border and beach are left out of the sum because they only qualify a land strip, as the
      // two checks below require.
      const int kinds =
          s.isRoad + s.isLand + s.isCheckpoint + s.isBlocker + s.isTransition + s.isSea;
      EXPECT_EQ(kinds, 1) << "strip " << i;
      EXPECT_TRUE(!s.isTransitionBorder || s.isLand) << "strip " << i;
      EXPECT_TRUE(!s.isBeach || s.isTransitionBorder) << "strip " << i;
      EXPECT_FALSE(s.isTransitionTrigger);
      const std::string fixed = FixedKind(i);
      if (fixed.empty()) {
        EXPECT_TRUE(Kind(s) == "road" || Kind(s) == "land") << "strip " << i << ": " << Kind(s);
      } else {
        EXPECT_EQ(Kind(s), fixed) << "strip " << i;
      }
      if (s.isRoad) {
        EXPECT_TRUE(s.direction == RoadDirection::goingLeft ||
                    s.direction == RoadDirection::goingRight);
        EXPECT_TRUE(In(s.vehiclesOnRoad, 2, 5));
        static const std::set<VehicleType> kStripVehicles = {
            VehicleType::car, VehicleType::van, VehicleType::truck, VehicleType::lorry};
        EXPECT_TRUE(kStripVehicles.count(s.vehicle));
        if (s.vehicle == VehicleType::lorry) {
          EXPECT_TRUE(s.vehiclesOnRoad == 2 || s.vehiclesOnRoad == 3) << "strip " << i;
        }
      }
    }
  }
}

TEST(StripManager, GetStripHandsOutStripsInOrderWithOneStripOfLookAhead) {
  StripManager manager(9);
  const char* expected[] = {"blocker", "blocker", "blocker", "blocker", "land"};
  for (int i = 0; i < 5; ++i) {
    const Strip s = manager.GetStrip();
    EXPECT_EQ(s.id, i);
    EXPECT_EQ(Kind(s), expected[i]);
    // After the first call there are two strips, the one handed out and the next one, and each
    // later call adds one more.
    EXPECT_EQ(manager.strips.size(), static_cast<std::size_t>(i + 2));
  }
  EXPECT_EQ(manager.generatedStrips, 6);
  EXPECT_EQ(manager.strips.back().id, 5);
  EXPECT_TRUE(manager.strips.back().isRoad || manager.strips.back().isLand);
}

TEST(StripManager, ThemesChangeEverySectorAndTheThirdOffersTheNextRunOnce) {
  int offers = 0;
  int offeredAtStrip = -1;
  Theme themeWhenOffered = Theme::city;
  StripManager manager(4);
  manager.showNextRunCanvas = [&] {
    ++offers;
    offeredAtStrip = manager.generatedStrips;
    themeWhenOffered = manager.theme;
  };
  EXPECT_EQ(manager.GetTheme(), Theme::city);
  EXPECT_EQ(manager.GetNextTheme(), Theme::city);
  EXPECT_EQ(manager.GetNextThemeTransitionTrigger(), Theme::dirt);

  std::vector<Theme> themeAt;  // the theme each strip was generated in
  for (int i = 0; i <= 905; ++i) {
    manager.GetStrip();
    // The first call generates two strips and later ones a single strip, so this catches up by as
    // many as are new.
    while (static_cast<int>(themeAt.size()) < manager.generatedStrips) {
      themeAt.push_back(manager.GetTheme());
    }
    if (i == 0) {
      EXPECT_EQ(offers, 0);
    }
    if (i == 350) {
      // Strip 350 lies in the dirt sector, so GetNextTheme gives the theme already in force, and
      // only the transition trigger's getter names the one to come.
      EXPECT_EQ(manager.GetNextTheme(), Theme::dirt);
      EXPECT_EQ(manager.GetNextThemeTransitionTrigger(), Theme::alien);
    }
    if (i == 650) {
      EXPECT_EQ(manager.GetNextTheme(), Theme::alien);
      EXPECT_EQ(manager.GetNextThemeTransitionTrigger(), Theme::city);
    }
    if (manager.generatedStrips <= 900) {
      EXPECT_EQ(offers, 0) << "strip " << i;
    }
  }
  ASSERT_EQ(themeAt.size(), 907u);
  using enum Theme;
  const std::map<int, Theme> expected = {{0, city},    {299, city},  {300, dirt}, {599, dirt},
                                         {600, alien}, {899, alien}, {900, city}, {906, city}};
  for (const auto& [strip, theme] : expected) EXPECT_EQ(themeAt[strip], theme) << "strip " << strip;
  EXPECT_EQ(offers, 1);
  // Strips 0 to 899 exist when the offer is made and strip 900 is about to be generated. The theme
  // is still alien then, and turns to city for strip 900 itself.
  EXPECT_EQ(offeredAtStrip, 900);
  EXPECT_EQ(themeWhenOffered, alien) << "the offer comes before the theme is set";
  EXPECT_EQ(manager.themeNumber, 0);

  manager.ChangeTheme(dirt);
  EXPECT_EQ(manager.GetTheme(), dirt);
}

TEST(StripManager, OpeningTrafficIsSlowSparseAndNeverFast) {
  std::map<SpeedClass, int> speeds;
  std::map<int, int> counts;  // cars, vans and trucks
  std::map<VehicleType, int> vehicles;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    for (const Strip& s : GenerateRun(seed, 100)) {
      if (!s.isRoad) continue;
      ++speeds[s.vehicleSpeed];
      ++vehicles[s.vehicle];
      // Lorries are limited to 2 or 3 a road, so including them would shift the shares expected
      // for the other vehicles.
      if (s.vehicle != VehicleType::lorry) ++counts[s.vehiclesOnRoad];
    }
  }
  // These use count because reading with [] would insert an entry for a speed that never occurred.
  EXPECT_EQ(speeds.count(SpeedClass::fast), 0u);
  EXPECT_EQ(speeds.count(SpeedClass::superfast), 0u);
  const double roads = speeds[SpeedClass::slow] + speeds[SpeedClass::medium];
  EXPECT_NEAR(speeds[SpeedClass::slow] / roads, 1.0 / 3, 0.02);
  double counted = 0;
  for (const auto& [n, c] : counts) counted += c;
  EXPECT_NEAR(counts[2] / counted, 5.0 / 13, 0.02);
  EXPECT_NEAR(counts[3] / counted, 5.0 / 13, 0.02);
  EXPECT_NEAR(counts[4] / counted, 2.0 / 13, 0.02);
  EXPECT_NEAR(counts[5] / counted, 1.0 / 13, 0.02);
  EXPECT_NEAR(vehicles[VehicleType::car] / roads, 8.0 / 19, 0.02);
  EXPECT_NEAR(vehicles[VehicleType::lorry] / roads, 1.0 / 19, 0.01);
}

struct Limits {
  int minRoadRun, maxRoadRun, minLandRun, maxLandRun;
};

int BandOf(int i) {
  return i <= 100 ? 0 : i <= 200 ? 1 : i <= 400 ? 2 : i <= 700 ? 3 : 4;
}

struct RunStats {
  std::map<int, std::set<int>> roadRuns, landRuns;  // band -> lengths seen
};

// Collects the lengths of finished runs of random strips that lie, with the strip ending them,
// inside one band (runs carry on across fixed strips).
void CollectRuns(const std::vector<Strip>& strips, bool continuation, RunStats& stats) {
  // Fixed strips are dropped first, so a run's length counts random strips only: road at 22, a
  // checkpoint at 23 and road at 24 make a run of two.
  std::vector<const Strip*> random;
  for (const Strip& s : strips) {
    if (IsRandom(s)) random.push_back(&s);
  }
  std::size_t start = 0;
  for (std::size_t k = 1; k < random.size(); ++k) {
    if (random[k]->isRoad == random[start]->isRoad) continue;
    const int band = continuation ? 0 : BandOf(random[start]->id);
    // A run that starts at strip 99 and is ended by strip 102 spans bands 0 and 1, whose limits
    // differ, so it is not recorded. The last run of a strip list has nothing ending it and is
    // left out too.
    if (continuation || band == BandOf(random[k]->id)) {
      auto& runs = random[start]->isRoad ? stats.roadRuns : stats.landRuns;
      runs[band].insert(static_cast<int>(k - start));
    }
    start = k;
  }
}

TEST(StripManager, RunsOfRandomStripsKeepTheirBandsLengths) {
  const Limits limits[] = {
      {2, 3, 2, 4}, {2, 3, 1, 4}, {2, 4, 1, 3}, {4, 20, 1, 10}, {4, 20, 1, 10}};
  RunStats stats;
  for (std::uint64_t seed = 0; seed < 150; ++seed)
    CollectRuns(GenerateRun(seed, 880), false, stats);
  for (int band = 0; band < 5; ++band) {
    const Limits& l = limits[band];
    ASSERT_FALSE(stats.roadRuns[band].empty());
    ASSERT_FALSE(stats.landRuns[band].empty());
    // The shortest length must actually turn up, but the longest is only an upper bound, since a
    // run of 20 may be too rare to appear in these seeds.
    EXPECT_EQ(*stats.roadRuns[band].begin(), l.minRoadRun) << "band " << band;
    EXPECT_LE(*stats.roadRuns[band].rbegin(), l.maxRoadRun) << "band " << band;
    EXPECT_EQ(*stats.landRuns[band].begin(), l.minLandRun) << "band " << band;
    EXPECT_LE(*stats.landRuns[band].rbegin(), l.maxLandRun) << "band " << band;
  }
  // The short bands are tight enough that every allowed length shows up.
  EXPECT_EQ(stats.roadRuns[0], (std::set<int>{2, 3}));
  EXPECT_EQ(stats.landRuns[0], (std::set<int>{2, 3, 4}));
  EXPECT_EQ(stats.landRuns[2], (std::set<int>{1, 2, 3}));
}

TEST(StripManager, TheFirstRandomStripIsARoadTwoTimesInThree) {
  int roads = 0;
  constexpr int kRuns = 3000;
  for (int seed = 0; seed < kRuns; ++seed) roads += GenerateRun(seed, 5)[5].isRoad;
  // Strip 5 is the first one left to chance. With 3000 runs the share typically strays by about
  // 0.009, well inside the 0.03 allowed.
  EXPECT_NEAR(roads / double(kRuns), 2.0 / 3, 0.03);
}

TEST(StripManager, AContinuationRunStartsWithTheHardestTraffic) {
  RunStats stats;
  bool superfastEarly = false;
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    const std::vector<Strip> strips = GenerateRun(seed, 880, 1);
    // An ordinary run has no superfast road up to strip 100, so a single one this early, in any of
    // the seeds, shows the harder start.
    for (int i = 5; i <= 60; ++i) superfastEarly |= strips[i].vehicleSpeed == SpeedClass::superfast;
    CollectRuns(strips, true, stats);
  }
  EXPECT_TRUE(superfastEarly);
  // All lengths are filed under band 0 here, and they must keep the limits an ordinary run reaches
  // only after strip 400: roads 4 to 20, land 1 to 10.
  EXPECT_EQ(*stats.roadRuns[0].begin(), 4);
  EXPECT_LE(*stats.roadRuns[0].rbegin(), 20);
  EXPECT_EQ(*stats.landRuns[0].begin(), 1);
  EXPECT_LE(*stats.landRuns[0].rbegin(), 10);
}

}  // namespace
