// The orthographic camera that frames the world: a 9:16 view 10.8 x 19.2 world units by default.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ViewportMapping.h"

namespace engine {

class EngineContext;

/// An orthographic 2D camera looking down the z axis at its transform's x and y. Rotation of
/// the camera's transform is ignored.
///
/// Coordinate systems of the conversions:
/// - world: world units;
/// - screen: reference pixels of the 9:16 viewport, (0, 0) at the bottom-left corner and
///   (1080, 1920) at the top-right, y growing upward, whatever the window's real size;
/// - viewport: the same rectangle as fractions, (0, 0) bottom-left to (1, 1) top-right.
/// The z of a screen or viewport point is a distance in front of the camera; the world point
/// gets the camera's z plus that distance, and world-to-screen gives it back.
/// Main thread only.
class Camera : public Behaviour {
 public:
  /// Half the view's height in world units (9.6 gives a view 19.2 high and 10.8 wide).
  float orthographicSize = 9.6f;
  /// Fills the viewport before the world is drawn.
  Color backgroundColor{0.05f, 0.05f, 0.08f, 1};

  /// Width over height of the view; fixed to the reference viewport (9:16).
  static constexpr float aspect = kReferenceWidth / kReferenceHeight;
  /// The screen in reference pixels.
  static constexpr float pixelWidth = kReferenceWidth;
  static constexpr float pixelHeight = kReferenceHeight;

  /// The camera enabled longest ago that is still active and enabled, or nullptr: in the
  /// running engine (a facade for game code, like Camera.main), or in the given one.
  static Camera* main();
  static Camera* main(EngineContext& engine);

  /// View size in world units.
  Vector2 ViewSize() const { return {2 * orthographicSize * aspect, 2 * orthographicSize}; }
  /// The world rectangle in view (lower-left corner and size).
  Rect ViewRect() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
