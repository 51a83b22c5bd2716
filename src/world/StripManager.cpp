/*
 * Builds the world's rows in rising order, mixing a fixed layout worked out from the strip index
 * with random runs of road and land. For each new strip the theme is moved on first, then the
 * first layout rule that fits decides the kind, and only an index no rule claims reaches the
 * random path. That path shares one random stream and two run counters, so a strip depends on
 * those made before it.
 */
#include "world/StripManager.h"

#include "world/WorldRandom.h"

namespace {
// The theme must change only well after the start, never on strip 0.
constexpr int kFirstThemeChange = 50;
constexpr int kCheckpointSpacing = 20;

struct DifficultyBand {
  OrderedWeights<SpeedClass> speeds;
  OrderedWeights<int> numberOnRoad;
  int minRoads, maxRoads, minLand, maxLand;
};

// Of a total weight of 55, 40 falls on 4 and 5, so most roads with these counts are busy.
const OrderedWeights<int> kDefaultCounts = {{2, 5}, {3, 10}, {4, 20}, {5, 20}};

const DifficultyBand& BandFor(int index, bool continuation) {
  using enum SpeedClass;
  // Early traffic is slow and sparse, with short runs; "fast" is listed but never drawn.
  static const DifficultyBand kOpening{
      {{slow, 2}, {medium, 4}, {fast, 0}}, {{2, 5}, {3, 5}, {4, 2}, {5, 1}}, 1, 3, 2, 4};
  static const DifficultyBand kEasy{
      {{slow, 1}, {medium, 5}, {fast, 2}}, kDefaultCounts, 1, 3, 1, 4};
  static const DifficultyBand kMedium{
      {{slow, 1}, {medium, 3}, {fast, 2}}, kDefaultCounts, 1, 4, 1, 3};
  static const DifficultyBand kHard{
      {{slow, 1}, {medium, 2}, {fast, 3}}, kDefaultCounts, 3, 20, 1, 10};
  // The one band with superfast traffic, at 1 in 9.
  static const DifficultyBand kHardest{
      {{slow, 1}, {medium, 2}, {fast, 5}, {superfast, 1}}, kDefaultCounts, 3, 20, 1, 10};
  if (continuation) return kHardest;
  // The limits are inclusive: strip 100 is still opening traffic and 101 is the first easy one.
  if (index <= 100) return kOpening;
  if (index <= 200) return kEasy;
  if (index <= 400) return kMedium;
  if (index <= 700) return kHard;
  return kHardest;
}

// The theme list is the enumeration in its order.
Theme ThemeAt(int themeNumber) {
  // The second modulo keeps a negative number in range; one past the last theme wraps to the
  // first.
  return static_cast<Theme>(((themeNumber % kThemeCount) + kThemeCount) % kThemeCount);
}
}  // namespace

StripManager::StripManager(std::uint64_t worldSeed, int sequentialGame_,
                           std::function<void()> showNextRunCanvas_)
    : sequentialGame(sequentialGame_),
      showNextRunCanvas(std::move(showNextRunCanvas_)),
      worldSeed_(worldSeed),
      random_(WorldRandom(worldSeed, WorldStream::strips)) {}

Strip StripManager::GetStrip() {
  // Only the first call finds the list empty and makes two strips, 0 and 1. Later calls return the
  // last one made, which is why PruneBelow must leave it in place. The copy is taken before the
  // list grows.
  Strip taken = strips.empty() ? MakeNewStrip() : strips.back();
  MakeNewStrip();
  return taken;
}

Theme StripManager::GetNextTheme() const {
  return ThemeAt(themeNumber);
}

Theme StripManager::GetNextThemeTransitionTrigger() const {
  return ThemeAt(themeNumber + 1);
}

const Strip* StripManager::StripAt(int index) const {
  const int k = index - prunedStrips;
  if (index < 0 || k < 0 || k >= static_cast<int>(strips.size())) return nullptr;
  return &strips[static_cast<std::size_t>(k)];
}

void StripManager::PruneBelow(int index) {
  while (prunedStrips < index && strips.size() > 1) {
    strips.pop_front();
    ++prunedStrips;
  }
}

void StripManager::ThemeManager() {
  const int n = thresholdNumber > 0 ? thresholdNumber : 1;
  // generatedStrips is still the index of the strip about to be made, so with 300 strips per theme
  // the changes fall on strips 300, 600 and 900.
  if (generatedStrips <= kFirstThemeChange || generatedStrips % n != 0) return;
  if (themeNumber < kThemeCount - 1) {
    ++themeNumber;
  } else {
    themeNumber = 0;
    if (showNextRunCanvas) showNextRunCanvas();
  }
  theme = ThemeAt(themeNumber);
}

Strip StripManager::MakeNewStrip() {
  ThemeManager();
  const int n = thresholdNumber > 0 ? thresholdNumber : 1;
  const int l = landAroundTransitions;
  const int i = generatedStrips;
  const int a = i % n;

  Strip strip;
  // The order of these tests matters, as the first match wins. With n = 300 and l = 7, strips 274
  // to 280 are border, 281 to 299 water, 300 to 306 border again, with checkpoints at 273 and 307.
  // From 881 on everything is sea, so the third sector gets no water crossing, and its border, 874
  // to 880, is the beach.
  if (i > 3 * n - 20) {
    strip.SetSea(i);
  } else if (a > n - 20) {
    strip.SetTransition(i);
  } else if (a > n - 20 - l) {
    strip.SetLand(i);
    strip.SetTransitionBorder();
    if (i > 3 * n - l - 20) strip.SetBeach();
  } else if (a > n - 21 - l) {
    strip.SetCheckpoint(i);
  } else if (i > n - 20 && a < l) {
    strip.SetLand(i);
    strip.SetTransitionBorder();
  } else if (i > n - 20 && a == l) {
    // Without the test on i, the first strips of the run would count as the far side of a
    // crossing.
    strip.SetCheckpoint(i);
  } else if ((i - 4) % kCheckpointSpacing == kCheckpointSpacing - 1) {
    // Gives 23, 43, 63 and so on. Below strip 4 the remainder is negative and never matches, so
    // the blockers are still reached.
    strip.SetCheckpoint(i);
  } else if (i <= 3) {
    strip.SetBlocker(i);
  } else if (i == 4) {
    strip.SetLand(i);
  } else {
    // Fixed strips above neither draw from the stream nor touch the run counters, so a road run
    // carries on across a checkpoint.
    const DifficultyBand& band = BandFor(i, sequentialGame > 0);
    const StripDescription description =
        GenerateStripFromRules(strip, band.minRoads, band.maxRoads, band.minLand, band.maxLand,
                               band.speeds, band.numberOnRoad);
    strip.SetStripData(i, description);
  }

  strips.push_back(strip);
  ++generatedStrips;
  return strip;
}

StripDescription StripManager::GenerateStripFromRules(Strip& stripScript, int minRoads,
                                                      int maxRoads, int minLand, int maxLand,
                                                      const OrderedWeights<SpeedClass>& speeds,
                                                      const OrderedWeights<int>& numberOnRoad) {
  StripDescription randomStrip = stripScript.RandomStrip(speeds, numberOnRoad, random_);
  // Both counters are zero only before the first random strip; after that each strip raises one
  // and clears the other.
  if (roadCount == 0 && landCount == 0) {
    return MakeAnyStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
  }
  // A road run lasts minRoads + 1 to maxRoads strips, a land run minLand to maxLand.
  if (roadCount >= 1) {
    // With the opening band's 1 and 3, the second road is forced, the third is left to chance and
    // land must follow it.
    if (roadCount <= minRoads) {
      return MakeRoadStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
    }
    if (roadCount < maxRoads) {
      return MakeAnyStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
    }
    return MakeLandStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
  }
  if (landCount < minLand) {
    return MakeLandStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
  }
  if (landCount >= maxLand) {
    return MakeRoadStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
  }
  return MakeAnyStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
}

StripDescription StripManager::MakeAnyStrip(StripDescription randomStrip, Strip& stripScript,
                                            const OrderedWeights<SpeedClass>& speeds,
                                            const OrderedWeights<int>& numberOnRoad) {
  // This separate draw picks the shape, land one time in three; the description already drawn is
  // kept only if it agrees.
  if (random_.Range(0, 3) == 2) {
    return MakeLandStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
  }
  return MakeRoadStrip(std::move(randomStrip), stripScript, speeds, numberOnRoad);
}

StripDescription StripManager::MakeRoadStrip(StripDescription randomStrip, Strip& stripScript,
                                             const OrderedWeights<SpeedClass>& speeds,
                                             const OrderedWeights<int>& numberOnRoad) {
  while (randomStrip.IsLand()) randomStrip = stripScript.RandomStrip(speeds, numberOnRoad, random_);
  ++roadCount;
  landCount = 0;
  return randomStrip;
}

StripDescription StripManager::MakeLandStrip(StripDescription randomStrip, Strip& stripScript,
                                             const OrderedWeights<SpeedClass>& speeds,
                                             const OrderedWeights<int>& numberOnRoad) {
  // Redraws until the shape fits, so the number of random calls per strip varies.
  while (!randomStrip.IsLand())
    randomStrip = stripScript.RandomStrip(speeds, numberOnRoad, random_);
  roadCount = 0;
  ++landCount;
  return randomStrip;
}
