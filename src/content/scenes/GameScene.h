// The "Game" scene: the world, the squid, the follow camera, the run controller on
// "GamePrefab" with every canvas, the button relays and the sounds, wired as an editor would.
#pragma once

#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"

namespace content {

/// Builds the game scene into `scene` (the scene builder registered as "Game").
void BuildGame(engine::Scene& scene);
/// The background preload of the game scene: its art at the size it is drawn and its sounds.
engine::ScenePreload GamePreload();
/// The object every scene starts with: "Loader", with Loader (which makes the GameManager
/// when there is none) and the frame-time overlay.
void AddLoader(engine::Scene& scene);
/// The ink splash left where the squid dies.
engine::Template InkSplashTemplate();

}  // namespace content
