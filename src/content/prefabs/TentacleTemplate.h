// The tentacle as an editor would hold it: a root with the Tentacle and its four child bodies,
// springs, hinges, outline collider and mesh renderer, in any of the three texture layouts.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"
#include "tentacle/Tentacle.h"

namespace engine {
class EngineContext;
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace content {

/// What a tentacle is made of. Lengths are world units, masses kilograms, forces newtons.
struct TentacleSetup {
  /// The root's name; its four children add " Pivot", " Segment 1", " Segment 2", " Tip".
  /// The squid's contact handlers recognise tentacle parts by "entacle" in the name.
  std::string name = "Tentacle";
  float length = 3;       ///< rest length from pivot to tip; laid out along the root's +y
  float width = 1.2f;     ///< half-width at the pivot
  float tipShape = 0.3f;  ///< width factor at the tip (the shape falls linearly from 1)
  int smoothness = 12;
  int pivotCapSmoothness = 0;
  int tipCapSmoothness = 4;
  int reduction = 2;
  Tentacle::UVsLayout textureType = Tentacle::UVsLayout::solidColor;
  engine::Color color = engine::Color::White();
  float mass = 4;  ///< of the whole chain, spread over its four bodies
  float drag = 2;
  float gravity = 0;
  float stiffness = 6;        ///< spring frequency, hertz
  float dampingRatio = 0.5f;  ///< of the springs
  Tentacle::Animations animation = Tentacle::Animations::wave;
  float frequency = 1, amplitude = 1, animationDelay = 0;
  /// With a parent the pivot hinge holds the pivot at parentOffset on it; without one the pivot
  /// is pinned where it is when `pinned`, else the tentacle is free.
  engine::Rigidbody2D* parent = nullptr;
  engine::Vector2 parentOffset;
  bool pinned = true;
  engine::SortingLayer sortingLayer = engine::SortingLayer::Player;
  int sortingOrder = 0;
};

/// The shared material of a layout: flat colour, the suckers texture (stretchy) or the rings
/// texture (tiled), both repeating along the tentacle.
engine::MaterialPtr TentacleMaterial(Tentacle::UVsLayout layout);

/// A template building the tentacle described by setup (for Instantiate).
engine::Template TentacleTemplate(TentacleSetup setup);

/// Builds a tentacle now, in the given scene, with its root at position turned by rotation
/// degrees (0 points the tentacle up). Its behaviours wake at the end of the enclosing build
/// (at once outside one). Main thread.
engine::GameObject& BuildTentacle(engine::EngineContext& engine, int sceneId,
                                  const TentacleSetup& setup, engine::Vector3 position,
                                  float rotation);

}  // namespace content
