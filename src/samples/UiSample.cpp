/*
 * Builds a scene that puts a set of interface widgets over rows of city tiles, then leaves a
 * behaviour on the canvas to keep them moving. BuildUiSample makes the background, the sounds and
 * the canvas first, because the button listeners capture the click source and the status text.
 * Helpers then add texts, buttons, images, sliders and the banner, and return pointers to the few
 * widgets the behaviour drives. From then on UiSampleController holds two buttons in fixed states
 * and triggers the banner's animator, whose clip events come back to it as counts. The widgets
 * belong to the scene, and the pointers passed around do not own them.
 */
#include "samples/UiSample.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/art/TileArt.h"
#include "content/audio/Sounds.h"
#include "content/prefabs/WorldTiles.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UiFactory.h"

namespace content {
namespace {

using engine::Color;
using engine::Vector2;
namespace ui = engine::ui;

// The same colour as the A3FEFF written in the coins text: 0xA3 is 163 and 0xFE is 254.
constexpr Color kCyan{163 / 255.0f, 254 / 255.0f, 1, 1};
constexpr Color kLime{214 / 255.0f, 1, 0, 1};
constexpr Color kMagenta{1, 0x4F / 255.0f, 0xD8 / 255.0f, 1};
// Dark and partly transparent. It tints the track under a fill that uses the same art, so the
// unfilled part shows as a shadow of the whole shape.
constexpr Color kShade{0.05f, 0.06f, 0.2f, 0.55f};
// Slices of the game's interface art (assets/art/README.md).
constexpr ui::SliceBorder kPanelBorder{48, 48, 48, 48};
// Top and bottom borders add up to 128, the full height of the button art, so buttons and banner
// are kept 128 high and stretch in width alone.
constexpr ui::SliceBorder kButtonBorder{64, 64, 64, 64};
// 24 + 24 is the 48 height of the loading and health bar art, which leaves the width to stretch.
constexpr ui::SliceBorder kBarBorder{24, 24, 24, 24};
// 16 + 16 is the 32 height of the sector bar art used by the music slider.
constexpr ui::SliceBorder kThinBarBorder{16, 16, 16, 16};

// Art("coin", ...) loads "ui/coin.svg"; the size is that of the sprite, and the widget's
// RectTransform sets the size on screen.
engine::SpritePtr Art(const char* name, Vector2 size) {
  return engine::MakeSprite(std::string("ui/") + name + ".svg", size);
}

// Plays the sample's animators and keeps the demonstration states on show.
class UiSampleController : public engine::Behaviour {
 public:
  engine::Animator* banner = nullptr;
  engine::Animator* playPulse = nullptr;
  ui::Button* highlighted = nullptr;
  ui::Button* pressed = nullptr;
  ui::Text* status = nullptr;
  engine::AudioSource* music = nullptr;
  // Finished slides in each direction, counted from the clip events and not from the triggers
  // sent.
  int bannerIn = 0, bannerOut = 0;

  // The music pointer is null when the sample was built without sound.
  void Start() override {
    if (music) music->Play();
  }

  // The event names must match those that BannerController puts in its clips, or the counts stay
  // at zero.
  void Awake() override {
    if (banner) {
      banner->AddEventReceiver("OnBannerShown", *this, [this] { ++bannerIn, Report(); });
      banner->AddEventReceiver("OnBannerHidden", *this, [this] { ++bannerOut, Report(); });
    }
  }

  void Update() override {
    // States a mouse or finger would show, held for the picture.
    if (highlighted) highlighted->SetHovered(true);
    if (pressed) pressed->SetPressed(true);
    // The banner goes in and out every two seconds of real time, paused or not.
    const float t = engine::Time::unscaledTime();
    // Time 5 s gives 1, so the banner is wanted in; time 7 s gives 3, so it is wanted out.
    const bool show = std::fmod(t, 4.0f) < 2.0f;
    // Fires on a change alone, so a trigger is sent once per half cycle and not on every frame.
    if (banner && show != shown_) {
      banner->SetTrigger(show ? "Show" : "Hide");
      shown_ = show;
    }
  }

  void OnGUI() override {
    // Immediate mode: a strip along the top, redrawn every frame.
    ui::GUIStyle style;
    style.fontSize = 30;
    style.normal.textColor = {1, 1, 1, 0.9f};
    // The fixed words take 19 characters and an int at most 11, so 64 bytes leave room to spare;
    // snprintf would cut a longer text and still end it.
    char text[64];
    std::snprintf(text, sizeof text, "OnGUI label  frame %d", engine::Time::frameCount());
    ui::GUI::Label({24, 16, 1032, 40}, text, style);
  }

  // Rewrites the whole line from both totals, so either event can call it in any order.
  void Report() {
    if (status)
      status->text = "banner shown " + std::to_string(bannerIn) + "x, hidden " +
                     std::to_string(bannerOut) + "x";
  }

 private:
  // The state last asked for. It starts true to agree with a banner that begins by sliding in, so
  // the first trigger sent is Hide.
  bool shown_ = true;
};

// Lays seven rows of four tiles from the top down, one ground field to a row, so that the widgets
// are seen against varied art.
void BusyBackground(engine::Scene& scene) {
  auto& cam = scene.CreateObject("Main Camera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<engine::Camera>().backgroundColor = {0.2f, 0.22f, 0.26f, 1};
  const char* rows[] = {"landTop",    "roadTop", "roadMiddleLines", "roadBottomLine",
                        "landBottom", "landTop", "roadTop"};
  int i = 0;
  for (int row = 0; row < 7; ++row) {
    const TileArtField* field = FindTileArt(rows[row]);
    // An unknown or empty field leaves its row blank; it also keeps the modulo below from dividing
    // by zero.
    if (!field || field->variants.empty()) continue;
    for (int col = 0; col < 4; ++col, ++i) {
      // The counter runs on from row to row, so neighbouring rows start on different variants.
      // With three variants, the second row starts at i = 4 and takes variant 1.
      const auto& v = field->variants[static_cast<std::size_t>(i) % field->variants.size()];
      auto& tile = scene.CreateObject("Tile");
      tile.transform().SetPosition({-4.5f + kTileSize * col, 9.0f - kTileSize * row, 0});
      tile.AddComponent<engine::SpriteRenderer>().sprite =
          engine::MakeSprite(v.file, {kTileSize, kTileSize});
    }
  }
}

// Places the text by its offset from the parent's centre, so (0, 780) is high above the middle and
// negative y is below it. The box is the size of the text's area.
ui::Text& Label(engine::Transform& parent, const char* name, std::string text, float size,
                Vector2 at, Vector2 box, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
  ui::Text& t = ui::MakeText(parent, name, std::move(text), size, align);
  t.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, at, box);
  return t;
}

// Makes a button centred on an offset from the middle of its parent, with a listener that reports
// the click and plays the sound. Both status and click may be null, and then that part of the
// response is left out. When given, they must live as long as the button, since the listener keeps
// the pointers.
ui::Button& SampleButton(engine::Transform& parent, const char* label, bool primary, Vector2 at,
                         ui::Text* status, engine::AudioSource* click) {
  ui::Button& b = ui::MakeButton(parent, std::string(label) + " Button",
                                 Art(primary ? "button_primary" : "button_secondary", {384, 128}),
                                 kButtonBorder, label, 40);
  b.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, at, {400, 128});
  // Stronger than the defaults, so every state reads clearly in the picture.
  b.colors.normalColor = {0.88f, 0.88f, 0.88f, 1};
  b.colors.highlightedColor = {1, 1, 1, 1};
  b.colors.pressedColor = {0.62f, 0.62f, 0.62f, 1};
  // Selected and highlighted share one tint, full white, so either leaves the art at its own
  // colours.
  b.colors.selectedColor = {1, 1, 1, 1};
  // Relies on MakeButton having made a child named "Text" for the label.
  ui::Text* text = b.gameObject().transform().Find("Text")->gameObject().GetComponent<ui::Text>();
  text->color = primary ? Color{0.13f, 0.2f, 0, 1} : Color::White();
  text->fontStyle = ui::FontStyle::Bold;
  // The label sits on the face, above the button's lip.
  text->GetComponent<ui::RectTransform>()->Stretch(0, 10, 0, 0);
  // The listener runs long after this call returns, so it holds its own copy of the label and not
  // the caller's pointer.
  std::string name = label;
  b.onClick.AddListener([status, name, click] {
    if (status) status->text = "clicked " + name;
    if (click) click->PlayOneShot(click->clip);
  });
  return b;
}

// A loop of four states: SlideIn and SlideOut move on by themselves when their clip has run, while
// Shown and Hidden have no clip and wait for a trigger. UiSampleController sends Hide and Show two
// seconds apart, longer than either slide, so each trigger finds the banner at rest.
std::shared_ptr<engine::AnimatorController> BannerController() {
  auto in = std::make_shared<engine::AnimationClip>("SlideIn");
  // Enters from 760 units to the left, the banner's own width. It is opaque by 0.3 s, before it
  // settles at 0.45 s, and the event sits on that last key so that it marks a finished slide.
  in->AddPosition("", {{0, {-760, 0}}, {0.45f, {0, 0}}}, engine::Ease::OutBack)
      .AddAlpha("", {{0, 0}, {0.3f, 1}})
      .AddEvent(0.45f, "OnBannerShown");
  auto out = std::make_shared<engine::AnimationClip>("SlideOut");
  // Leaves to the right, so the next entry from the left reads as a new pass. The fade waits 0.1
  // s, then ends together with the movement.
  out->AddPosition("", {{0, {0, 0}}, {0.35f, {760, 0}}}, engine::Ease::InQuad)
      .AddAlpha("", {{0.1f, 1}, {0.35f, 0}})
      .AddEvent(0.35f, "OnBannerHidden");
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddTrigger("Show").AddTrigger("Hide");
  c->AddState("SlideIn", in)
      .AddState("Shown", nullptr)
      .AddState("SlideOut", out)
      .AddState("Hidden", nullptr);
  c->AddTransition("SlideIn", "Shown", {}, 1)
      .AddTransition("Shown", "SlideOut", {{"Hide"}})
      .AddTransition("SlideOut", "Hidden", {}, 1)
      .AddTransition("Hidden", "SlideIn", {{"Show"}});
  return c;
}

// A looping pulse that runs from the start, because the bool begins true; clearing it moves to
// Still, and setting it again moves back.
std::shared_ptr<engine::AnimatorController> PulseController() {
  auto pulse = std::make_shared<engine::AnimationClip>("Pulse", true);
  // First and last keys are equal, so the 1.2 s loop repeats without a jump.
  pulse->AddScale("", {{0, {1, 1}}, {0.6f, {1.06f, 1.06f}}, {1.2f, {1, 1}}},
                  engine::Ease::InOutQuad);
  // Addresses the child by name, so the image under the Play button must be called "Coin".
  // Narrowing its width to 0.15 and back makes the coin seem to turn.
  pulse->AddScale("Coin", {{0, {1, 1}}, {0.6f, {0.15f, 1}}, {1.2f, {1, 1}}},
                  engine::Ease::InOutQuad);
  auto c = std::make_shared<engine::AnimatorController>();
  c->AddBool("Pulse", true);
  c->AddState("Pulse", pulse).AddState("Still", nullptr);
  c->AddTransition("Pulse", "Still", {{"Pulse", false}})
      .AddTransition("Still", "Pulse", {{"Pulse", true}});
  return c;
}

// Both pointers are set together or both stay null; the sources belong to the "Sample Sound"
// object.
struct SampleSpeakers {
  engine::AudioSource* click = nullptr;
  engine::AudioSource* music = nullptr;
};

// Needs the audio system and the clip catalogue both; with either one absent it logs a line and
// returns null pointers, which the buttons and the controller accept. Click and music get a source
// each because they go to different mixers, so the volume slider leaves the clicks alone. The
// music is set up here but started by the controller.
SampleSpeakers AddSampleSounds(engine::Scene& scene, engine::AudioSystem* audio, Sounds* sounds) {
  SampleSpeakers out;
  if (audio && sounds) {
    auto& speaker = scene.CreateObject("Sample Sound");
    out.click = &speaker.AddComponent<engine::AudioSource>();
    out.click->clip = sounds->Get(Sound::click);
    out.click->outputAudioMixerGroup = &SoundEffectsMixer(*audio).master();
    out.music = &speaker.AddComponent<engine::AudioSource>();
    out.music->clip = sounds->Get(Sound::menuMusic);
    out.music->loop = true;
    out.music->outputAudioMixerGroup = &MusicMixer(*audio).master();
  } else {
    engine::Log::Info("SAMPLE", "no audio system or clip catalogue: the sample is silent");
  }
  return out;
}

// Texts straight over the world, kept readable by an outline or a shadow.
void AddSampleTexts(engine::Transform& root, const engine::SpritePtr& coin) {
  ui::Text& title = Label(root, "Title", "Interface", 88, {0, 780}, {1000, 110});
  title.fontStyle = ui::FontStyle::Bold;
  title.effect = ui::TextEffect::Outline;
  title.effectDistance = 5;
  ui::Text& coins = Label(root, "Coins", "", 60, {0, 665}, {1000, 80});
  coins.richText = true;
  coins.text =
      "<b>Coins</b> <color=#FFD700><b>1250</b></color> <sprite name=coin>  "
      "<color=#A3FEFF>+5 coins</color>";
  // The key must equal the name in the text's sprite tag, or the tag has no picture to show.
  coins.sprites["coin"] = coin;
  coins.effect = ui::TextEffect::Outline;
  ui::Text& sector = Label(root, "Sector", "Sector: The wastes", 54, {0, 570}, {1000, 70});
  sector.effect = ui::TextEffect::Shadow;
  sector.effectDistance = 4;
  sector.color = kLime;
}

struct SampleButtons {
  ui::Button* highlighted = nullptr;
  ui::Button* pressed = nullptr;
  engine::Animator* playPulse = nullptr;
};

// One button in each look, and a pulsing Play with a coin on it.
SampleButtons AddSampleButtons(engine::Transform& p, ui::Text& status, engine::AudioSource* click,
                               const engine::SpritePtr& coin) {
  // Two columns at -220 and 220 with buttons 400 wide leave a gap of 40 in the middle; rows 145
  // apart leave 17 between buttons 128 high.
  SampleButton(p, "Normal", false, {-220, 420}, &status, click);
  ui::Button& hover = SampleButton(p, "Highlighted", false, {220, 420}, &status, click);
  ui::Button& press = SampleButton(p, "Pressed", false, {-220, 275}, &status, click);
  ui::Button& off = SampleButton(p, "Disabled", false, {220, 275}, &status, click);
  off.interactable = false;
  ui::Button& play = SampleButton(p, "Play", true, {0, 130}, &status, click);
  // 840 wide reaches from -420 to 420, the outer edges of the two columns above.
  play.GetComponent<ui::RectTransform>()->sizeDelta = {840, 128};
  play.Select();
  ui::Image& playCoin = ui::MakeImage(play.transform(), "Coin", coin);
  // Anchored at 15% of the width, which is 126 units in from the left edge of the 840 wide button.
  playCoin.GetComponent<ui::RectTransform>()->Anchor({0.15f, 0.5f}, {0, 0}, {76, 76});
  // The animator sits on the button itself, so the clip's empty path scales the button and "Coin"
  // finds its child.
  auto& pulse = play.gameObject().AddComponent<engine::Animator>();
  pulse.controller = PulseController();
  return {&hover, &press, &pulse};
}

// Images: a bar filling from the left, one filling upwards, a round timer and a stretched
// sliced tooltip.
void AddSampleImages(engine::Transform& p, const engine::SpritePtr& coin) {
  // Each track is made before its fill, with the same place and size, so that the fill covers it
  // exactly.
  ui::Image& barTrack = ui::MakeImage(p, "Horizontal Track", Art("loading_track", {640, 48}));
  barTrack.type = ui::ImageType::Sliced;
  barTrack.border = kBarBorder;
  barTrack.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {-120, -10}, {600, 60});
  ui::Image& bar = ui::MakeImage(p, "Horizontal Fill", Art("loading_fill", {640, 48}), kLime);
  bar.type = ui::ImageType::Filled;
  // 0.65 of 600 shows 390 units of the bar.
  bar.fillAmount = 0.65f;
  bar.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {-120, -10}, {600, 60});
  ui::Image& columnTrack = ui::MakeImage(p, "Vertical Track", Art("meter", {40, 160}), kShade);
  columnTrack.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {260, -60}, {40, 160});
  ui::Image& column = ui::MakeImage(p, "Vertical Fill", Art("meter", {40, 160}), kMagenta);
  column.type = ui::ImageType::Filled;
  column.fillMethod = ui::FillMethod::Vertical;
  // 0.4 of 160 shows the lowest 64 units.
  column.fillAmount = 0.4f;
  column.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {260, -60}, {40, 160});
  ui::Image& timerTrack = ui::MakeImage(p, "Radial Track", coin, kShade);
  timerTrack.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {380, -60}, {140, 140});
  ui::Image& timer = ui::MakeImage(p, "Radial Fill", coin);
  timer.type = ui::ImageType::Filled;
  timer.fillMethod = ui::FillMethod::Radial360;
  timer.fillOrigin = 2;
  // 0.7 of a turn is 252 degrees; the shaded coin beneath shows through in the rest.
  timer.fillAmount = 0.7f;
  timer.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {380, -60}, {140, 140});
  ui::Image& tip = ui::MakeImage(p, "Tooltip", Art("panel_light", {192, 192}));
  tip.type = ui::ImageType::Sliced;
  tip.border = kPanelBorder;
  tip.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {-120, -110}, {600, 90});
  ui::Text& tipText =
      Label(tip.transform(), "Text", "A sliced image keeps its corners", 30, {0, 0}, {580, 80});
  tipText.color = {0.17f, 0.1f, 0.35f, 1};
}

// Sliders: a health bar and the music volume in decibels.
void AddSampleSliders(engine::Transform& p, engine::AudioSystem* audio) {
  Label(p, "Health Caption", "Health", 34, {-300, -215}, {300, 50}, ui::TextAnchor::MiddleLeft);
  ui::Image& frame = ui::MakeImage(p, "Health Frame", Art("health_frame", {272, 64}));
  frame.type = ui::ImageType::Sliced;
  frame.border = {32, 32, 32, 32};
  // 856 by 64 is the slider's 840 by 48 with a rim of 8 on every side.
  frame.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -265}, {856, 64});
  // No handle art is passed, so this one reads as a bar and not as a control.
  ui::Slider& health = ui::MakeSlider(p, "Health Slider", Art("health_track", {256, 48}),
                                      Art("health_fill", {256, 48}), nullptr, kBarBorder);
  health.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -265}, {840, 48});
  health.fillRect->gameObject().GetComponent<ui::Image>()->color = {0, 1, 0, 1};
  health.SetValue(0.6f);

  ui::Text& volumeText = Label(p, "Music Caption", "Music 0 dB", 34, {-250, -350}, {400, 50},
                               ui::TextAnchor::MiddleLeft);
  ui::Slider& music =
      ui::MakeSlider(p, "Music Slider", Art("sector_track", {512, 32}),
                     Art("sector_fill", {512, 32}), Art("slider_handle", {64, 64}), kThinBarBorder);
  music.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -410}, {840, 36});
  // The range is set before the starting value, so that -12 falls inside it.
  music.minValue = -80;
  music.maxValue = 0;
  music.wholeNumbers = true;
  music.fillRect->gameObject().GetComponent<ui::Image>()->color = kCyan;
  music.handleRect->sizeDelta = {72, 36};
  // Looked up once here; without audio the pointer is null and the slider still updates its
  // caption.
  engine::AudioMixer* musicMixer = audio ? &MusicMixer(*audio) : nullptr;
  // Holds the caption by reference, which is sound as long as caption and slider share the panel's
  // lifetime. Removing the caption alone would leave the listener with a dangling reference.
  music.onValueChanged.AddListener([&volumeText, musicMixer](float db) {
    volumeText.text = "Music " + std::to_string(static_cast<int>(db)) + " dB";
    if (musicMixer) musicMixer->SetFloat("MusicVolume", db);
  });
  // Comes after the listener is added, so that the change reaches both the caption, which then
  // reads "Music -12 dB", and the mixer.
  music.SetValue(-12);
}

// A banner that slides in and out on unscaled time, calling the controller at each end.
engine::Animator& AddSampleBanner(engine::Transform& root) {
  ui::Image& banner = ui::MakeImage(root, "Banner", Art("button_secondary", {384, 128}));
  banner.type = ui::ImageType::Sliced;
  banner.border = kButtonBorder;
  // Anchored to the middle of the bottom edge and 120 up, on the canvas and not in the panel.
  banner.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0}, {0, 120}, {760, 128});
  ui::Text& bannerText =
      Label(banner.transform(), "Text", "<b>Slide-in</b> banner", 44, {0, 0}, {740, 110});
  bannerText.richText = true;
  bannerText.effect = ui::TextEffect::Shadow;
  bannerText.effectColor = {0.15f, 0.05f, 0.4f, 0.8f};
  // Raised by 5 to centre the text on the face, the same lift that an inset of 10 below gives the
  // button labels.
  bannerText.GetComponent<ui::RectTransform>()->anchoredPosition = {0, 5};
  auto& bannerAnim = banner.gameObject().AddComponent<engine::Animator>();
  bannerAnim.controller = BannerController();
  // Must match the unscaled clock in UiSampleController::Update; on scaled time a pause would stop
  // the slides while triggers kept coming.
  bannerAnim.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  return bannerAnim;
}

}  // namespace

// Runs in order of need: sounds before the listeners that capture them, the panel before its
// contents, and the controller last, when the widgets it points to exist.
void BuildUiSample(engine::Scene& scene) {
  BusyBackground(scene);
  engine::EngineContext& engine = scene.engine();

  // A click for the buttons and the menu music, through the game's two mixers.
  engine::AudioSystem* audio = engine.GetService<engine::AudioSystem>();
  const SampleSpeakers speakers = AddSampleSounds(scene, audio, engine.GetService<Sounds>());
  ui::Canvas& canvas = ui::MakeCanvas(engine, "SampleCanvas", 0);
  engine::Transform& root = canvas.transform();
  engine::SpritePtr coin = Art("coin", {96, 96});
  AddSampleTexts(root, coin);

  // A sliced panel holding the controls.
  ui::Image& panel = ui::MakeImage(root, "Panel", Art("panel", {192, 192}));
  panel.type = ui::ImageType::Sliced;
  panel.border = kPanelBorder;
  panel.GetComponent<ui::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -70}, {980, 1180});
  engine::Transform& p = panel.transform();
  ui::Text& status = Label(p, "Status", "tap a button", 34, {0, 530}, {900, 50});
  status.color = kCyan;

  const SampleButtons buttons = AddSampleButtons(p, status, speakers.click, coin);
  AddSampleImages(p, coin);
  AddSampleSliders(p, audio);
  engine::Animator& bannerAnim = AddSampleBanner(root);
  // Separate from the status text: clicks are reported at the top of the panel, and banner counts
  // here, through the controller's status pointer.
  ui::Text& events = Label(p, "Events", "", 32, {0, -520}, {900, 50});
  events.color = kCyan;

  auto& controller = canvas.gameObject().AddComponent<UiSampleController>();
  controller.banner = &bannerAnim;
  controller.playPulse = buttons.playPulse;
  controller.highlighted = buttons.highlighted;
  controller.pressed = buttons.pressed;
  controller.status = &events;
  controller.music = speakers.music;
}

}  // namespace content
