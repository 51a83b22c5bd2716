/*
 * Builds the interface's labels, pictures, panels, buttons and bars from SVG art, and the small
 * animator controllers that go with them. Picture is the base of most image builders: it creates
 * the image, positions it through Place and stops it taking pointer hits, after which panels and
 * frames set their slicing. Labels and pill buttons share one text styling step, and both kinds of
 * button receive a hidden selection outline as a child. The builders return references to
 * components attached to the parent's tree, so callers can go on adjusting them. A separate table
 * of art sizes feeds the preload list, which is scaled from pixels to world units.
 */
#include "content/ui/UiKit.h"

#include <utility>

#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"

namespace content::ui_kit {
namespace {

// Reference pixels per world unit at the reference screen: the size art is rasterized at.
constexpr float kReferencePixelsPerUnit = 100;
// The button art's lip, below its face.
constexpr float kButtonLip = 0.14f;

struct ArtFile {
  const char* file;
  engine::Vector2 size;
};
// Sizes are in interface pixels. InterfacePreload walks the table in order, so the resulting
// sprites follow the order of these rows.
constexpr ArtFile kInterfaceArt[] = {
    {"ui/coin.svg", {72, 72}},
    {"ui/health_icon.svg", {64, 64}},
    {"ui/health_frame.svg", {272, 64}},
    {"ui/health_track.svg", {256, 48}},
    {"ui/health_fill.svg", {256, 48}},
    {"ui/sector_frame.svg", {528, 48}},
    {"ui/sector_track.svg", {512, 32}},
    {"ui/sector_fill.svg", {512, 32}},
    {"ui/sector_city.svg", {88, 88}},
    {"ui/sector_wastes.svg", {88, 88}},
    {"ui/sector_utopia.svg", {88, 88}},
    {"ui/sector_sea.svg", {88, 88}},
    {"ui/best_flag.svg", {72, 96}},
    {"ui/panel.svg", {900, 1060}},
    {"ui/panel_light.svg", {900, 900}},
    {"ui/panel_inset.svg", {760, 150}},
    {"ui/button_primary.svg", {560, 187}},
    {"ui/button_secondary.svg", {420, 140}},
    {"ui/gameover_header.svg", {1000, 312}},
    {"ui/nextrun_header.svg", {1000, 312}},
    {"ui/hint_hand.svg", {200, 200}},
    {"ui/hint_tap.svg", {128, 128}},
    {"ui/loading_bg.svg", {1080, 1920}},
    {"ui/loading_track.svg", {640, 48}},
    {"ui/loading_fill.svg", {640, 48}},
    {"ui/logo.svg", {900, 387}},
    {"ui/gradient_edges.svg", {1080, 1920}},
    {"ui/buttons/round_home.svg", {120, 120}},
    {"ui/buttons/round_restart.svg", {120, 120}},
    {"ui/buttons/round_close.svg", {120, 120}},
    {"ui/buttons/round_star.svg", {130, 130}},
    {"ui/buttons/round_music_on.svg", {110, 110}},
    {"ui/buttons/round_music_off.svg", {110, 110}},
    {"ui/buttons/round_sound_on.svg", {110, 110}},
    {"ui/buttons/round_sound_off.svg", {110, 110}},
    {"ui/buttons/round_menu.svg", {110, 110}},
    {"ui/selection_pill.svg", {256, 176}},
};

// Applies a whole style to a text that already exists, so labels and button captions look alike.
engine::ui::Text& Styled(engine::ui::Text& t, const LabelStyle& style) {
  t.fontSize = style.size;
  t.color = style.color;
  t.alignment = style.alignment;
  t.fontStyle = style.bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
  // Without an outline the effect fields are left as they were; a text that already has an effect
  // would keep it.
  if (style.outline) {
    t.effect = engine::ui::TextEffect::Outline;
    t.effectColor = kOutline;
    // The outline is a sixteenth of the font size but at least 2: size 58 gives 3.625, while 24
    // would give 1.5 and is raised to 2.
    t.effectDistance = std::max(2.0f, style.size / 16);
  }
  // Text takes no pointer hits, so a press on a button's caption reaches the button.
  t.raycastTarget = false;
  t.wrap = true;
  return t;
}

// How far the keys' selection outline stands out around its control.
constexpr float kSelectionMargin = 16;

}  // namespace

engine::SpritePtr Art(const std::string& file, engine::Vector2 size) {
  return engine::MakeSprite(file, size);
}

// Keeps the art and changes only the size: 72 x 72 pixels become 0.72 x 0.72 world units. The
// sprite is read straight away, so it must not be null.
engine::SpritePtr PreloadSprite(const engine::SpritePtr& uiSprite) {
  return engine::MakeSprite(uiSprite->art, uiSprite->size * (1 / kReferencePixelsPerUnit));
}

std::vector<engine::SpritePtr> InterfacePreload() {
  std::vector<engine::SpritePtr> out;
  for (const ArtFile& a : kInterfaceArt) out.push_back(PreloadSprite(Art(a.file, a.size)));
  return out;
}

// The meaning of size depends on the shape: for Round it is the control's diameter, for Rounded a
// scale applied to the pill art, its corners and its margin.
void AddSelectionOutline(engine::ui::Selectable& control, OutlineShape shape, float size) {
  engine::Transform& t = control.transform();
  engine::ui::Image* outline = nullptr;
  if (shape == OutlineShape::Round) {
    // The ring is larger by the margin on both sides, so a button of 120 gets a ring of 152.
    const float s = size + 2 * kSelectionMargin;
    outline = &Picture(t, "Selection", Art("ui/selection_ring.svg", {s, s}), kCentre, {}, {s, s});
  } else {
    // The pill's art at `size` times its own: a smaller scale gives tighter corners.
    outline = &Picture(t, "Selection", Art("ui/selection_pill.svg", {256 * size, 176 * size}),
                       kCentre, {}, {});
    // Negative insets push the outline past the control's edges, by 16 at scale 1 and by 12 at
    // 0.75. Stretching ties it to the control's size, which is why Picture was given an empty
    // size.
    const float m = kSelectionMargin * size;
    outline->GetComponent<engine::ui::RectTransform>()->Stretch(-m, -m, -m, -m);
    outline->type = engine::ui::ImageType::Sliced;
    // The border scales with the art. At 0.75 the art is 192 x 132 and the border 60, which still
    // leaves 12 of the height to stretch.
    outline->border = {80 * size, 80 * size, 80 * size, 80 * size};
  }
  // The outline starts hidden, and the control is given the object so that it can be shown on
  // selection.
  outline->gameObject().SetActive(false);
  control.selectionHighlight = &outline->gameObject();
}

engine::ui::RectTransform& Place(engine::ui::RectTransform& rect, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size) {
  rect.Anchor(anchor, position, size);
  return rect;
}

engine::ui::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                        const LabelStyle& style) {
  engine::ui::Text& t = engine::ui::MakeText(parent, name, text, style.size);
  Place(*t.GetComponent<engine::ui::RectTransform>(), anchor, position, size);
  return Styled(t, style);
}

// Pictures are decoration by default. A caller that wants one to receive presses has to turn
// raycastTarget back on.
engine::ui::Image& Picture(engine::Transform& parent, const std::string& name,
                           engine::SpritePtr sprite, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size) {
  engine::ui::Image& image = engine::ui::MakeImage(parent, name, std::move(sprite));
  Place(*image.GetComponent<engine::ui::RectTransform>(), anchor, position, size);
  image.raycastTarget = false;
  return image;
}

// A flat colour with no sprite, stretched over the parent. It only tints: with raycastTarget off
// it does not stop presses from reaching what lies behind.
engine::ui::Image& Cover(engine::Transform& parent, const std::string& name, engine::Color color) {
  engine::ui::Image& image = engine::ui::MakeImage(parent, name, nullptr, color);
  image.GetComponent<engine::ui::RectTransform>()->Stretch();
  image.raycastTarget = false;
  return image;
}

engine::ui::Image& Panel(engine::Transform& parent, const std::string& name, const std::string& art,
                         engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
  // The panels' art is 192 x 192 with a 48-pixel border.
  engine::ui::Image& image = Picture(parent, name, Art(art, {192, 192}), anchor, position, size);
  // The corners keep their size and only the middle 96 pixels of the art stretch, so panels of
  // different sizes share the same rim.
  image.type = engine::ui::ImageType::Sliced;
  image.border = {48, 48, 48, 48};
  return image;
}

engine::ui::Image& Well(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                        engine::Vector2 position, engine::Vector2 size) {
  engine::ui::Image& image =
      Picture(parent, name, Art("ui/panel_inset.svg", {128, 128}), anchor, position, size);
  // The same slicing as Panel on smaller art: 128 with a border of 32 leaves a middle of 64.
  image.type = engine::ui::ImageType::Sliced;
  image.border = {32, 32, 32, 32};
  return image;
}

engine::ui::Image& FullScreen(engine::Transform& parent, const std::string& name,
                              const std::string& art) {
  engine::ui::Image& image =
      Picture(parent, name, Art(art, {1080, 1920}), kCentre, {}, {1080, 1920});
  // Stretching replaces the fixed 1080 x 1920, so the picture follows the parent's size even when
  // its proportions differ.
  image.GetComponent<engine::ui::RectTransform>()->Stretch();
  return image;
}

void Shade(engine::Transform& parent, const std::string& name, bool top, float height,
           float alpha) {
  engine::ui::Image& shade = Picture(parent, name, Art("ui/gradient_bottom.svg", {64, 256}),
                                     top ? kTop : kBottom, {}, {1080, height});
  auto* rect = shade.GetComponent<engine::ui::RectTransform>();
  // The pivot goes to the middle so that the flip below mirrors the gradient in place. With the
  // pivot on the top edge, a scale of -1 would swing it up and out of the screen.
  rect->pivot = kCentre;
  // Makes up for the moved pivot: a top shade 300 high needs its centre at -150 to touch the edge.
  rect->anchoredPosition = {0, top ? -height / 2 : height / 2};
  // One gradient file serves both edges; the top one is turned upside down.
  if (top) shade.transform().SetLocalScale({1, -1, 1});
  shade.color = {kInk.r, kInk.g, kInk.b, alpha};
}

// The one state has no way out, so the animator stays in it. Nothing here makes the clip repeat;
// that has to be set on the clip itself.
std::shared_ptr<engine::AnimatorController> Looping(const std::string& state,
                                                    std::shared_ptr<engine::AnimationClip> clip) {
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddState(state, std::move(clip));
  c->defaultState = state;
  return c;
}

// Runs Idle, Enter, Shown, with no way back from Shown. Both forms use the parameter name
// PlayAnimation, but as a trigger or as a bool, so callers must set it in the matching way.
std::shared_ptr<engine::AnimatorController> EntryController(
    std::shared_ptr<engine::AnimationClip> entry, bool byTrigger) {
  auto c = std::make_shared<engine::AnimatorController>();
  if (byTrigger) {
    c->AddTrigger("PlayAnimation");
  } else {
    c->AddBool("PlayAnimation");
  }
  // Idle and Shown have no clip; only Enter animates.
  c->AddState("Idle", nullptr);
  c->AddState("Enter", std::move(entry));
  c->AddState("Shown", nullptr);
  c->defaultState = "Idle";
  c->AddTransition("Idle", "Enter", {{"PlayAnimation", true}});
  if (byTrigger) {
    c->AddTransition("Enter", "Shown", {}, 1);
  } else {
    // In the bool form Enter lasts until the flag is cleared, so the caller must set PlayAnimation
    // back to false to reach Shown. The trigger form moves on with no condition.
    c->AddTransition("Enter", "Shown", {{"PlayAnimation", false}});
  }
  return c;
}

engine::ui::Button& PillButton(engine::Transform& parent, const std::string& name,
                               const std::string& label, ButtonKind kind, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size) {
  const bool primary = kind == ButtonKind::Primary;
  // The pill art is 384 x 128 with a 64-pixel border.
  engine::ui::Button& b = engine::ui::MakeButton(
      parent, name, Art(primary ? "ui/button_primary.svg" : "ui/button_secondary.svg", {384, 128}),
      {64, 64, 64, 64}, label, size.y * 0.36f);
  Place(*b.GetComponent<engine::ui::RectTransform>(), anchor, position, size);
  engine::GameObject& o = b.gameObject();
  if (engine::Transform* textObject = o.transform().Find("Text")) {
    auto* text = textObject->gameObject().GetComponent<engine::ui::Text>();
    // Keeps the caption off the lip so that it is centred on the button's face: a button 100 high
    // leaves 14 free at the bottom.
    text->GetComponent<engine::ui::RectTransform>()->Stretch(0, size.y * kButtonLip, 0, 0);
    // The font follows the button's height, so 100 high gives 36. Primary buttons use dark ink
    // without an outline, secondary ones white with an outline.
    Styled(*text, {.size = size.y * 0.36f,
                   .color = primary ? kButtonInk : kWhite,
                   .alignment = engine::ui::TextAnchor::MiddleCenter,
                   .bold = true,
                   .outline = !primary});
  }
  b.colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
  AddSelectionOutline(b, OutlineShape::Rounded);
  return b;
}

// The icon is the middle of a file name: "back" loads ui/buttons/round_back.svg. An unlisted word
// simply names a different file, so the art must exist under that pattern.
engine::ui::Button& RoundButton(engine::Transform& parent, const std::string& name,
                                const std::string& icon, engine::Vector2 anchor,
                                engine::Vector2 position, float size) {
  // Made directly and not through Picture, which would turn off pointer hits on the very image
  // that is to be pressed.
  engine::ui::Image& image =
      engine::ui::MakeImage(parent, name, Art("ui/buttons/round_" + icon + ".svg", {size, size}));
  Place(*image.GetComponent<engine::ui::RectTransform>(), anchor, position, {size, size});
  engine::ui::Button& b = image.gameObject().AddComponent<engine::ui::Button>();
  // The button is added to an image that already exists, so it has to be told which graphic is its
  // own.
  b.targetGraphic = &image;
  AddSelectionOutline(b, OutlineShape::Round, size);
  return b;
}

engine::ui::Slider& Bar(engine::Transform& parent, const std::string& name, const BarArt& art,
                        const std::string& fillAreaName, engine::Color fillColor,
                        engine::Vector2 anchor, engine::Vector2 position) {
  engine::ui::Slider& s = engine::ui::MakeSlider(parent, name, Art(art.track, art.trackSize),
                                                 Art(art.fill, art.trackSize), nullptr);
  // The slider only displays a value; the player cannot drag it.
  s.interactable = false;
  engine::GameObject& root = s.gameObject();
  const engine::Vector2 outer = art.frame.empty() ? art.trackSize : art.frameSize;
  Place(*root.GetComponent<engine::ui::RectTransform>(), anchor, position, outer);
  // Centres the track inside the frame: a 272 x 64 frame around a 256 x 48 track gives 8 on each
  // side. Without a frame the inset is zero.
  const engine::Vector2 inset = (outer - art.trackSize) * 0.5f;
  const engine::ui::SliceBorder slice{art.slice, art.slice, art.slice, art.slice};
  // This loop must run before the frame is added, or the frame would be inset and sliced like the
  // track.
  for (engine::Transform* child : root.transform().children()) {
    engine::GameObject& c = child->gameObject();
    c.GetComponent<engine::ui::RectTransform>()->Stretch(inset.x, inset.y, inset.x, inset.y);
    if (auto* image = c.GetComponent<engine::ui::Image>()) {
      image->type = engine::ui::ImageType::Sliced;
      image->border = slice;
      image->raycastTarget = false;
    }
    // The fill area is found by the name MakeSlider gives it and renamed only after the match. If
    // that name changed, the fill would keep its default colour and drawing mode.
    if (c.name == "Slider Fill Area") {
      c.name = fillAreaName;
      // The fill is drawn whole and cut off at the value, so its rounded end never squashes
      // and a nearly empty bar shows a sliver, not a blob.
      auto* fill = c.GetComponentInChildren<engine::ui::Image>(true);
      fill->type = engine::ui::ImageType::Filled;
      fill->color = fillColor;
      fill->raycastTarget = false;
    }
  }
  // Added last so that it is drawn over the track and the fill. The root already has the frame's
  // size, so stretching fits it exactly.
  if (!art.frame.empty()) {
    engine::ui::Image& frame = Picture(root.transform(), name + " Frame",
                                       Art(art.frame, art.frameSize), kCentre, {}, art.frameSize);
    frame.GetComponent<engine::ui::RectTransform>()->Stretch();
    frame.type = engine::ui::ImageType::Sliced;
    frame.border = {art.frameSlice, art.frameSlice, art.frameSlice, art.frameSlice};
  }
  return s;
}

}  // namespace content::ui_kit
