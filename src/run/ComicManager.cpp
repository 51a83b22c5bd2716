/*
 * Steps through five full-screen panels on a counter, then hands over to the "Loading" scene.
 * Start hides everything but the first panel and the next button; each ShowNextComic swaps one
 * panel for the following one, and ComicFinished leaves. Unset panels and buttons are skipped.
 */
#include "run/ComicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

void SetShown(engine::ui::Image* panel, bool shown) {
  if (panel) panel->gameObject().SetActive(shown);
}

void SetShown(engine::ui::Button* button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

}  // namespace

void ComicManager::Start() {
  click_ = GetComponent<engine::AudioSource>();
  for (engine::ui::Image* panel : {comic2, comic3, comic4, comic5}) SetShown(panel, false);
  SetShown(escapeButton, false);
}

void ComicManager::PlayClick() {
  if (click_) click_->Play();
}

void ComicManager::ShowNextComic() {
  PlayClick();
  // Each panel covers the screen, so the one it replaces is hidden rather than drawn beneath.
  switch (comicProgress_) {
    case 0:
      SetShown(comic1, false);
      SetShown(comic2, true);
      break;
    case 1:
      SetShown(comic2, false);
      SetShown(comic3, true);
      break;
    case 2:
      SetShown(comic3, false);
      SetShown(comic4, true);
      break;
    case 3:
      SetShown(comic4, false);
      SetShown(comic5, true);
      if (explosion) explosion->Play();
      // The last panel swaps the buttons, so that the way on is now ComicFinished.
      SetShown(nextButton, false);
      SetShown(escapeButton, true);
      break;
    default:
      break;
  }
  // Counts on past the last panel too; values from 4 up fall into the default case and change no
  // panel.
  ++comicProgress_;
}

void ComicManager::ComicFinished() {
  PlayClick();
  gameObject().engine().scenes().LoadScene("Loading");
}
