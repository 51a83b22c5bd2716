// The look of the game's interface in one place: its colours, its art at natural size, and
// builders for outlined labels, pictures and buttons laid out in reference pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
class AnimationClip;
class AnimatorController;
class Transform;
}  // namespace engine

namespace content::ui_kit {

// The palette of the art guide.
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kInk{0.106f, 0.082f, 0.188f, 1};         // #1B1530
inline constexpr engine::Color kPanelInk{0.141f, 0.114f, 0.29f, 1};     // #241D4A, on pale panels
inline constexpr engine::Color kLime{0.839f, 1, 0, 1};                  // #D6FF00
inline constexpr engine::Color kCyan{0.639f, 0.996f, 1, 1};             // #A3FEFF
inline constexpr engine::Color kGold{1, 0.824f, 0.247f, 1};             // #FFD23F
inline constexpr engine::Color kDanger{1, 0.231f, 0.306f, 1};           // #FF3B4E
inline constexpr engine::Color kInvincible{1, 0.85f, 0.2f, 1};          // the yellow glow
inline constexpr engine::Color kButtonInk{0.18f, 0.29f, 0, 1};          // #2E4A00 on lime
inline constexpr engine::Color kOutline{0.067f, 0.043f, 0.15f, 0.92f};  // behind white text
inline constexpr engine::Color kSoftWhite{0.85f, 0.82f, 0.96f, 1};      // text on dark panels
inline constexpr engine::Color kDim{0.03f, 0.02f, 0.08f, 0.66f};        // under a page

// Anchor points of the screen (and of any parent rectangle).
inline constexpr engine::Vector2 kTop{0.5f, 1};
inline constexpr engine::Vector2 kTopLeft{0, 1};
inline constexpr engine::Vector2 kTopRight{1, 1};
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vector2 kBottom{0.5f, 0};
inline constexpr engine::Vector2 kBottomLeft{0, 0};
inline constexpr engine::Vector2 kBottomRight{1, 0};

/// Interface art under assets/art/ at its natural size in reference pixels.
engine::SpritePtr Art(const std::string& file, engine::Vector2 size);
/// The same art as a world sprite of the size it is drawn on screen, for a scene's preload.
engine::SpritePtr PreloadSprite(const engine::SpritePtr& uiSprite);

/// Puts the element's anchors and pivot at `anchor` of its parent, `position` away, this size.
engine::ui::RectTransform& Place(engine::ui::RectTransform& rect, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size);

struct LabelStyle {
  float size = 48;
  engine::Color color = kWhite;
  engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter;
  bool bold = true;
  /// An outline keeps text over the world readable; labels on panels go without.
  bool outline = true;
};

/// A label at a place; it never takes fingers.
engine::ui::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                        const LabelStyle& style);
/// A picture at a place; it never takes fingers.
engine::ui::Image& Picture(engine::Transform& parent, const std::string& name,
                           engine::SpritePtr sprite, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size);
/// A flat colour over the whole parent (dimmers, covers).
engine::ui::Image& Cover(engine::Transform& parent, const std::string& name, engine::Color color);
/// A 9-sliced panel.
engine::ui::Image& Panel(engine::Transform& parent, const std::string& name, const std::string& art,
                         engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
/// A sunken 9-sliced area on a panel, behind a value or a detail text.
engine::ui::Image& Well(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                        engine::Vector2 position, engine::Vector2 size);
/// Screen-sized art stretched over the whole parent (backdrops, glows).
engine::ui::Image& FullScreen(engine::Transform& parent, const std::string& name,
                              const std::string& art);
/// A soft dark band fading away from the top or the bottom edge of a screen-wide parent.
void Shade(engine::Transform& parent, const std::string& name, bool top, float height, float alpha);

/// A controller that plays one clip in `state` for ever.
std::shared_ptr<engine::AnimatorController> Looping(const std::string& state,
                                                    std::shared_ptr<engine::AnimationClip> clip);
/// Idle until "PlayAnimation" (a trigger, or a bool held true), then the entry clip; what the
/// clip leaves stays.
std::shared_ptr<engine::AnimatorController> EntryController(
    std::shared_ptr<engine::AnimationClip> entry, bool byTrigger);

enum class ButtonKind { Primary, Secondary };
/// The outline that shows the keys' and the gamepad's selection, shown only while the control
/// is selected. PillButton and RoundButton add it; a control made another way adds it here:
/// Round for a round control `size` across, Rounded for any rounded rectangle (size scales the
/// corners and the line: 1 suits the pills, smaller suits tiles).
enum class OutlineShape { Rounded, Round };
void AddSelectionOutline(engine::ui::Selectable& control, OutlineShape shape, float size = 1);

/// A pill button with its label on the face.
engine::ui::Button& PillButton(engine::Transform& parent, const std::string& name,
                               const std::string& label, ButtonKind kind, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size);
/// A round icon button ("home", "restart", "close", ...).
engine::ui::Button& RoundButton(engine::Transform& parent, const std::string& name,
                                const std::string& icon, engine::Vector2 anchor,
                                engine::Vector2 position, float size);

/// A bar that shows a value: a display slider (fingers pass through it) with a track and a
/// tinted fill, both 9-sliced with `slice`, inside an optional frame drawn `inset` around them.
/// The fill area is named fillAreaName (only the health bar's is "Slider Fill Area").
struct BarArt {
  std::string frame{};  ///< empty: no frame
  std::string track{};
  std::string fill{};
  engine::Vector2 frameSize{};
  engine::Vector2 trackSize{};
  float frameSlice = 0;
  float slice = 0;
};
engine::ui::Slider& Bar(engine::Transform& parent, const std::string& name, const BarArt& art,
                        const std::string& fillAreaName, engine::Color fillColor,
                        engine::Vector2 anchor, engine::Vector2 position);

/// Every piece of interface art the scenes use, at the size it is drawn, as world sprites for a
/// scene's background preload.
std::vector<engine::SpritePtr> InterfacePreload();

}  // namespace content::ui_kit
