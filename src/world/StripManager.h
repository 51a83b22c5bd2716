// Decides the kind of every strip of one run, one strip ahead of the tile streamer, and owns
// the current theme. One per run: a new run starts again at strip 0 in "city".
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "common/RandomStream.h"
#include "common/Theme.h"
#include "common/WeightedRandom.h"
#include "engine/core/BlockPool.h"
#include "world/Strip.h"

/// Generates strips on demand. Fixed kinds sit at fixed indices (blockers, checkpoints, water
/// crossings with land borders, the beach, the sea); everything else is a random road or land
/// strip under run-length rules that harden with distance, drawn from the world seed's strip
/// stream alone. Plain object, main thread only.
class StripManager {
 public:
  /// `worldSeed` names the world (see DrawWorldSeed); `sequentialGame` > 0 marks a
  /// continuation run (the hardest traffic from the start); `showNextRunCanvas` is called once
  /// when the third sector ends (see the field).
  explicit StripManager(std::uint64_t worldSeed, int sequentialGame = 0,
                        std::function<void()> showNextRunCanvas = {});

  /// Returns strips 0, 1, 2, ... on successive calls, always leaving one generated strip beyond
  /// the one returned (the tile for a row depends on the strip above it).
  Strip GetStrip();
  Theme GetTheme() const { return theme; }
  void ChangeTheme(Theme newTheme) { theme = newTheme; }
  int GetThresholdNumber() const { return thresholdNumber; }
  int GetLandAroundTransition() const { return landAroundTransitions; }
  /// The current theme, from the theme list.
  Theme GetNextTheme() const;
  /// The theme after the current one, wrapping to "city" (which past "alien" means the sea).
  Theme GetNextThemeTransitionTrigger() const;

  /// The strip with that index while it is kept, or nullptr (negative, pruned, not generated).
  const Strip* StripAt(int index) const;
  /// Forgets the strips below `index`, never the last one generated. Nothing that is forgotten
  /// comes back, so only the streamer, which knows what it can still ask for, calls this.
  void PruneBelow(int index);
  /// The seed this world was generated from.
  std::uint64_t WorldSeed() const { return worldSeed_; }

  int generatedStrips = 0;  ///< strips generated so far = index of the next one
  /// The strips kept, by index from prunedStrips: strips[k] is strip prunedStrips + k.
  std::deque<Strip, engine::BlockPoolAllocator<Strip>> strips;
  int prunedStrips = 0;           ///< strips forgotten below the first one kept
  int roadCount = 0;              ///< length of the current run of random roads
  int landCount = 0;              ///< length of the current run of random land
  Theme theme = Theme::city;      ///< current theme
  int thresholdNumber = 300;      ///< strips per theme sector
  int themeNumber = 0;            ///< position of the current theme in the theme list
  bool isBeach = false;           ///< unused; kept with the other run state
  int landAroundTransitions = 7;  ///< border strips on each side of a transition

  /// How many runs of this game came before this one; filled by the owner from the game
  /// manager's carry-over. Above 0, random strips use the continuation band.
  int sequentialGame = 0;
  /// Opens the next-run pause on the run controller. Called from inside strip generation
  /// (so from GetStrip) when the theme wraps from "alien" back to "city", after themeNumber
  /// is reset and before theme is set. The owner wires it; empty does nothing.
  std::function<void()> showNextRunCanvas;

 private:
  void ThemeManager();
  Strip MakeNewStrip();
  StripDescription GenerateStripFromRules(Strip& stripScript, int minRoads, int maxRoads,
                                          int minLand, int maxLand,
                                          const OrderedWeights<SpeedClass>& speeds,
                                          const OrderedWeights<int>& numberOnRoad);
  StripDescription MakeAnyStrip(StripDescription randomStrip, Strip& stripScript,
                                const OrderedWeights<SpeedClass>& speeds,
                                const OrderedWeights<int>& numberOnRoad);
  StripDescription MakeRoadStrip(StripDescription randomStrip, Strip& stripScript,
                                 const OrderedWeights<SpeedClass>& speeds,
                                 const OrderedWeights<int>& numberOnRoad);
  StripDescription MakeLandStrip(StripDescription randomStrip, Strip& stripScript,
                                 const OrderedWeights<SpeedClass>& speeds,
                                 const OrderedWeights<int>& numberOnRoad);

  std::uint64_t worldSeed_;
  RandomStream random_;  // the strip sequence's stream
};
