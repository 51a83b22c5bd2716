// In-run feedback: the screen shake, status messages, the danger and invincible gradients, the
// banners, the health bar's colour, the bottom gradient's colour cycle and volume fades.
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "common/HexToRGBA.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/CameraFollow.h"
#include "run/Game.h"
#include "run/GameUi.h"

namespace {

constexpr float kShakeHeight = 5;  // the shake holds the camera this far above the squid
constexpr float kStatusSeconds = 1;
constexpr float kBannerSeconds = 2;
constexpr float kEscapeSoundDelay = 0.1f;
constexpr float kRedGradientAlpha = 0.6f;
constexpr float kFadeInSeconds = 0.3f;
// Counted in calls to UpdateLightColours, not in seconds. The counter is raised before it is
// tested, so after a reset to 0 the colour turns on the 401st call.
constexpr int kFramesPerColour = 400;
constexpr float kColourBlendSeconds = 1;
constexpr std::array<const char*, 4> kBottomColours = {"#00FF9460", "#A3FEFF60", "#8048FF60",
                                                       "#FFB50060"};

// A point inside the unit circle, from the engine's generator.
engine::Vector2 InsideUnitCircle() {
  const float angle = engine::Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
  // The square root spreads the points evenly over the circle's area; a plain random radius would
  // crowd them round the centre. A draw of 0.25 gives radius 0.5, so a quarter of the draws land
  // in the inner half, which holds a quarter of the area.
  const float radius = std::sqrt(engine::Random::Value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace

// One step of the shake. The time left falls by a fixed 0.1 a call, whatever the frame time, so a
// shake that starts at 1.0 lasts about ten moving steps, and a further call ends it.
void Game::ScreenShakeStep() {
  if (!screenShake_ || !gamePlaying || !myCamera_ || !player) return;
  auto* follow = myCamera_->GetComponent<CameraFollow>();
  // CameraFollow must be off while the shake places the camera, or both would be setting its
  // position. The closing step turns it on again.
  if (follow) follow->SetFollowEnabled(false);
  const engine::Vector3 squid = player->transform().position();
  engine::Transform& cam = myCamera_->transform();
  const float z = cam.position().z;
  if (screenShakeTime_ > 0) {
    const engine::Vector2 r = InsideUnitCircle() * shakeFactor_;
    cam.SetPosition({squid.x - r.x, squid.y - r.y + kShakeHeight, z});
    screenShakeTime_ -= 0.1f;
    // The test stops the offset from shrinking to zero or turning negative: from 0.5 it settles
    // near 0.05 and stays there until the time runs out.
    if (shakeFactor_ > 0.05f) shakeFactor_ -= 0.05f;
  } else {
    if (follow) follow->SetFollowEnabled(true);
    screenShake_ = false;
    // Size and time go back to their full values here, ready for the next time screenShake_ is
    // set.
    shakeFactor_ = 0.5f;
    screenShakeTime_ = 1.0f;
    cam.SetPosition({squid.x, squid.y + kShakeHeight, z});
  }
}

void Game::ManageStatusUpdate(int coinAmount, engine::ui::Text* textField, const std::string& text,
                              bool plural) {
  StartCoroutine(StatusUpdate(coinAmount, textField, text, plural));
}

// The text is taken by value because the coroutine may outlive the caller's string. An amount of 3
// with "coin" and plural set shows "+3 coins"; 1 shows "+1 coin".
engine::Routine Game::StatusUpdate(int amount, engine::ui::Text* textField, std::string text,
                                   bool plural) {
  if (!textField) co_return;
  const std::string word = amount > 1 && plural ? text + "s" : text;
  game_ui::Show(textField);
  // Appended piece by piece: g++ 12 warns falsely on "literal" + std::to_string(...).
  std::string shown = "+";
  shown += std::to_string(amount);
  shown += ' ';
  shown += word;
  textField->text = shown;
  co_await engine::WaitForSeconds(kStatusSeconds);
  textField->text.clear();
}

// The two messages exclude each other: showing one puts away the gradient and text of the other.
// Any other message changes nothing.
void Game::ShowGradientAndText(const std::string& message) {
  if (message == "danger") {
    if (redGradient) {
      redGradient->SetActive(true);
      // FadeInGameObject waits a frame before it first writes the alpha, so without this the
      // gradient would appear for that frame at whatever alpha it had last.
      if (auto* image = redGradient->GetComponent<engine::ui::Image>()) image->color.a = 0;
      StartCoroutine(FadeInGameObject(redGradient, kRedGradientAlpha));
    }
    if (yellowGradient) yellowGradient->SetActive(false);
    if (juicyText) juicyText->text = "danger";
    game_ui::Show(juicyText);
    game_ui::Hide(invincibleText);
  } else if (message == "invincible") {
    if (yellowGradient) yellowGradient->SetActive(true);
    if (redGradient) redGradient->SetActive(false);
    if (invincibleText) invincibleText->text = "invincible";
    game_ui::Show(invincibleText);
    game_ui::Hide(juicyText);
  }
}

void Game::HideGradientAndText(const std::string& message) {
  if (message == "danger") {
    if (redGradient) redGradient->SetActive(false);
    game_ui::Hide(juicyText);
  } else if (message == "invincible") {
    if (yellowGradient) yellowGradient->SetActive(false);
    game_ui::Hide(invincibleText);
  }
}

// Raises the image's alpha from 0 to targetAlpha in step with the scaled frame time. With a target
// of 0.6, 0.15 seconds in gives 0.3; the clamp makes the last write land exactly on the target
// even when a long frame overshoots.
engine::Routine Game::FadeInGameObject(engine::GameObject* thisObject, float targetAlpha) {
  auto* image = thisObject ? thisObject->GetComponent<engine::ui::Image>() : nullptr;
  if (!image) co_return;
  float elapsed = 0;
  co_await engine::WaitForNextFrame();
  while (true) {
    elapsed += engine::Time::deltaTime();
    image->color.a = std::min(elapsed / kFadeInSeconds, 1.0f) * targetAlpha;
    if (elapsed >= kFadeInSeconds) break;
    co_await engine::WaitForNextFrame();
  }
}

// A banner asked for while another is up is dropped, not queued. ShowLocationText uses the field
// without a null check of its own, so it must be started through here.
void Game::LocationText(const std::string& thisText) {
  if (!locationText || game_ui::Shown(locationText)) return;
  StartCoroutine(ShowLocationText(thisText));
}

engine::Routine Game::ShowLocationText(std::string thisText) {
  locationText->text = thisText;
  game_ui::Show(locationText);
  co_await engine::WaitForSeconds(kBannerSeconds);
  game_ui::Hide(locationText);
  locationText->text.clear();
}

engine::Routine Game::EscapeText() {
  // Started before the check on the text field, so the sound does not depend on there being a
  // banner.
  StartCoroutine(EscapeSound());
  if (!escapeText) co_return;
  game_ui::Show(escapeText);
  escapeText->text = "Escape";
  co_await engine::WaitForSeconds(kBannerSeconds);
  game_ui::Hide(escapeText);
}

engine::Routine Game::EscapeSound() {
  co_await engine::WaitForSeconds(kEscapeSoundDelay);
  engine::AudioSource* source = stingAudioSource ? stingAudioSource : dangerAudioSource;
  if (source && escapeSound) source->PlayOneShot(escapeSound, 1);
}

// Only "red" gives red; any other string gives green. The image is looked for on the fill area
// itself first, then on its direct children, and the first one found is coloured.
void Game::ChangeSliderColour(const std::string& thisColour) {
  engine::GameObject* area = gameObject().engine().Find("Slider Fill Area");
  if (!area) return;
  auto* image = area->GetComponent<engine::ui::Image>();
  if (!image) {
    for (engine::Transform* child : area->transform().children()) {
      if ((image = child->gameObject().GetComponent<engine::ui::Image>())) break;
    }
  }
  if (!image) return;
  image->color = thisColour == "red" ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1};
}

void Game::UpdateLightColours() {
  std::array<engine::Color, kBottomColours.size()> cycle;
  for (std::size_t i = 0; i < cycle.size(); ++i) cycle[i] = HexToRGBA(kBottomColours[i]);
  if (++framesSinceChange_ <= kFramesPerColour) return;
  // Steps through the table and wraps: with four colours, index 3 is followed by 0.
  thisColour_ = thisColour_ == static_cast<int>(cycle.size()) - 1 ? 0 : thisColour_ + 1;
  StartCoroutine(LerpColors(currentBottomColour_, cycle[static_cast<std::size_t>(thisColour_)],
                            bottomGradient, kColourBlendSeconds));
  // Set to the target at once, though the blend is still running, so the next blend starts where
  // this one was heading. It must follow the StartCoroutine call, which needs the old colour as
  // its starting point.
  currentBottomColour_ = cycle[static_cast<std::size_t>(thisColour_)];
  framesSinceChange_ = 0;
}

engine::Routine Game::LerpColors(engine::Color a, engine::Color b, engine::GameObject* gradient,
                                 float duration) {
  auto* sprite = gradient ? gradient->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!sprite) co_return;
  // The blend runs on the elapsed seconds themselves and stops short of its last step.
  for (float t = 0; t < duration; t += engine::Time::deltaTime()) {
    sprite->color = engine::Color::Lerp(a, b, std::min(t, 1.0f));
    co_await engine::WaitForNextFrame();
  }
}

// Moves the volume in a straight line to targetVolume, after the delay. It counts unscaled time,
// so the fades begun at game over go on while the time scale is 0.
engine::Routine Game::StartFade(engine::AudioSource* audioSource, float duration,
                                float targetVolume, float delay) {
  if (!audioSource) co_return;
  // Read when the fade starts, not when the delay ends, so a caller that wants another starting
  // volume must set it beforehand.
  const float start = audioSource->volume;
  for (float t = 0; t < duration + delay;) {
    t += engine::Time::unscaledDeltaTime();
    if (t > delay) {
      // With a duration of 7 and a delay of 1, t = 4.5 gives k = 0.5, half way. The clamp keeps
      // the last step from passing the target, and the test on duration avoids a division by zero.
      const float k = duration > 0 ? std::min((t - delay) / duration, 1.0f) : 1.0f;
      audioSource->volume = start + (targetVolume - start) * k;
    }
    co_await engine::WaitForNextFrame();
  }
}
