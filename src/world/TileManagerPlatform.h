// What the tile streamer needs from the game manager and the light, in one place, so the
// streaming and the tile choice read the same way whichever object answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace tile_manager_platform {

/// Saved squids to show in the sea this run (0 without a game manager).
int LoadSquidsSaved();
/// The saved-skins text, each skin followed by "," ("" without a game manager).
std::string GetSavedSquidSkins();
/// Tells the game manager the row of strip 0.
void SetOffset(int offset);
/// The seed of this run's world: the day's for a daily game's first run, else drawn from the
/// engine's generator (DrawWorldSeed).
std::uint64_t WorldSeedForRun();
/// Runs of this game completed before this one (0 without a game manager).
int SequentialGame();
/// The game manager's silent debug trail.
void PellamLog(std::string_view message);
/// Opens the next-run pause on the run controller; says in the log what happened when `report`.
void ShowNextRunCanvas(bool report);
/// Sets the colour of the Light2D on the object; nothing when it has none.
void SetLightColor(engine::GameObject& light, engine::Color color);

}  // namespace tile_manager_platform
