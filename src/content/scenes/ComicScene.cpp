// The intro "Comic": five panels with their captions, Next and Escape!, the click and the
// explosion.
#include <array>
#include <string>

#include "content/audio/Sounds.h"
#include "content/scenes/FlowScenes.h"
#include "content/scenes/GameScene.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "run/ComicManager.h"

namespace content {
namespace {

using namespace ui_kit;

// The order is the panel order, and the length sets how many panels are built. Entry i goes with
// the picture comic_(i + 1), so another caption also needs a picture and a field in ComicManager.
constexpr std::array<const char*, 5> kCaptions = {
    "Deep under the sea, a squid family lived happily together.",
    "Until one evening a fishing truck netted the babies and drove off into the city.",
    "Washed up at the foot of the city, one squid would not give up.",
    "Up through the traffic, across the wastes, past the crystal towers of utopia...",
    "...all the way back to the sea, where the babies are waiting.",
};

// The second panel's squid waits at the bottom of the water.
constexpr std::size_t kCaptionAtTop = 1;

// Null when there is no audio system; callers then leave the source without a mixer group.
engine::AudioMixer* EffectsMixer(engine::EngineContext& engine) {
  auto* audio = engine.GetService<engine::AudioSystem>();
  return audio ? &SoundEffectsMixer(*audio) : nullptr;
}

// The source is added even if the sound services are absent, so callers can always use the
// reference; it then has no clip or no group.
engine::AudioSource& EffectSource(engine::GameObject& o, Sound sound) {
  engine::EngineContext& engine = o.engine();
  auto& source = o.AddComponent<engine::AudioSource>();
  if (Sounds* sounds = engine.GetService<Sounds>()) source.clip = sounds->GetLate(sound);
  if (engine::AudioMixer* mixer = EffectsMixer(engine))
    source.outputAudioMixerGroup = &mixer->master();
  return source;
}

}  // namespace

void BuildComic(engine::Scene& scene) {
  AddLoader(scene);
  engine::ui::Canvas& canvas = ScreenCanvas(scene, "ComicCanvas");
  engine::Transform& t = canvas.transform();
  ComicManager& comic = canvas.gameObject().AddComponent<ComicManager>();
  // The click source sits on the ComicManager's own object, and no field is set for it.
  EffectSource(canvas.gameObject(), Sound::click);
  std::array<engine::ui::Image*, kCaptions.size()> panels{};
  for (std::size_t i = 0; i < kCaptions.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    engine::ui::Image& panel = FullScreen(t, ("Comic " + n).c_str(), "comic/comic_" + n + ".svg");
    // A band under the caption keeps it readable over any picture; it goes up into the sky
    // where the picture's subject is at the bottom.
    engine::ui::Image* band = nullptr;
    if (i == kCaptionAtTop) {
      band = &Panel(panel.transform(), "Caption Band", "ui/panel.svg", kTop, {0, -14}, {1052, 280});
      Label(panel.transform(), "Caption", kCaptions[i], kTop, {0, -78}, {960, 150}, {.size = 46});
    } else {
      // The bottom band is taller because the buttons share it: Escape! reaches up to 24 + 140 =
      // 164, just under the caption, which starts at 168.
      band =
          &Panel(panel.transform(), "Caption Band", "ui/panel.svg", kBottom, {0, 14}, {1052, 330});
      Label(panel.transform(), "Caption", kCaptions[i], kBottom, {0, 168}, {960, 150},
            {.size = 46});
    }
    band->color = {1, 1, 1, 0.88f};
    panels[i] = &panel;
  }
  // The manager has one named field per panel, so these lines must keep the array's order: slot 0
  // is the first panel.
  comic.comic1 = panels[0];
  comic.comic2 = panels[1];
  comic.comic3 = panels[2];
  comic.comic4 = panels[3];
  comic.comic5 = panels[4];
  comic.nextButton =
      &PillButton(t, "Next Button", "Next", ButtonKind::Secondary, kBottom, {0, 28}, {380, 116});
  // The listener refers to the manager on the canvas that the button sits under, so the manager
  // must exist before the buttons are wired.
  comic.nextButton->onClick.AddListener([&comic] { comic.ShowNextComic(); });
  comic.escapeButton =
      &PillButton(t, "Escape Button", "Escape!", ButtonKind::Primary, kBottom, {0, 24}, {420, 140});
  comic.escapeButton->onClick.AddListener([&comic] { comic.ComicFinished(); });
  // The explosion has an object of its own outside the canvas, so hiding the canvas does not
  // switch off its source.
  engine::GameObject& boom = scene.CreateObject("Explosion");
  comic.explosion = &EffectSource(boom, Sound::explosion);
}

}  // namespace content
