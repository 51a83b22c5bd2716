// The end of a run: the death sequence, game over, the forced end and the pause after the sea.
#include <algorithm>
#include <charconv>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "progression/GameManager.h"
#include "progression/UpgradeData.h"
#include "run/Game.h"
#include "run/GameUi.h"
#include "run/GameWatcher.h"
#include "services/Analytics.h"

namespace {

constexpr float kDeathPause = 1.5f;
constexpr float kNextRunFreeze = 1;
constexpr engine::Color kHighlight{0.8392157f, 1, 0, 1};

// to_chars writes no terminating null, so the string is built from the end pointer it returns. The
// text is the shortest that reads back as the same float: 213.5 gives "213.5" and 213 gives "213".
std::string FloatText(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

engine::Animator* AnimatorOf(engine::ui::Canvas* canvas) {
  return canvas ? canvas->gameObject().GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// The squid and the game canvas go at once, but time is stopped only after the pause, which leaves
// room for the splash and the sound before the game over page.
engine::Routine Game::DeathSequence() {
  if (player && bloodSplashParticle)
    engine::Instantiate(bloodSplashParticle, player->transform().position());
  HideSquid();
  game_ui::Hide(gameCanvas);
  canChangeScreenColor_ = false;
  engine::AudioSource* source = stingAudioSource ? stingAudioSource : dangerAudioSource;
  if (source && deathSound) source->PlayOneShot(deathSound, 1);
  co_await engine::WaitForSeconds(kDeathPause);
  engine::Time::SetTimeScale(0);
  MakeGameOver(false);
}

// Ends the game with no death pause, sound or splash. The next-run canvas is hidden too, because
// the end may be forced while the run is paused there.
void Game::ForceGameOverSequence() {
  gameOverActive_ = true;
  HideSquid();
  game_ui::Hide(gameCanvas);
  game_ui::Hide(nextRunCanvas);
  canChangeScreenColor_ = false;
  engine::Time::SetTimeScale(0);
  MakeGameOver(true);
}

void Game::MakeGameOver(bool forced) {
  // The squid may touch the bottom edge more than once; a game ends once.
  if (gameOverShown_) return;
  // Set before any of the work below, so a second call returns without saving, reporting or
  // counting the game again.
  gameOverShown_ = true;
  GameManager* gm = GameManager::instance;
  // The game's recording ends here, before the score goes anywhere that wants it.
  if (auto* watcher = gameObject().engine().GetService<GameWatcher>(); watcher && watcher->gameOver)
    watcher->gameOver(GetDistance());
  // Forced wins over the flag, which ForceGameOverSequence also sets. Otherwise a set
  // gameOverActive_ means health, and an unset one means the bottom edge.
  const char* cause = forced ? "forced" : (gameOverActive_ ? "health" : "bottom");

  // "gameover" has to be the only entry left: canvasGoBack refuses to leave it when it stands
  // alone, and pages opened from here return to it.
  canvasStack_.clear();
  canvasStack_.push_back("gameover");
  if (auto* animator = AnimatorOf(gameOverCanvas)) animator->SetBool("PlayAnimation", true);
  gamePlaying = false;
  if (forced) {
    if (gameOverSectorSliderGameobject) gameOverSectorSliderGameobject->SetActive(false);
    if (nextSectorText) nextSectorText->color = kHighlight;
  } else if (gameOverAudioSource) {
    gameOverAudioSource->Play();
  }

  const float d = GetDistance();
  if (distanceMarker) distanceMarker->SetActive(false);
  if (highScoreLabel_inGame) highScoreLabel_inGame->SetActive(false);
  if (ui_DistanceText) ui_DistanceText->text = FloatText(d);
  if (ui_HighScoreText && gm) ui_HighScoreText->text = FloatText(gm->LoadDistance());
  if (gameOverSectorSlider) gameOverSectorSlider->SetNormalizedValue(SectorProgress());

  // Must come before earnedCoins is set to zero further down, or the coins carried in the manager
  // would be missing from this turn's count.
  if (gm) coinsThisTurn += gm->earnedCoins;
  // Equalling the old best does not count as a new one. The text is read again after the save
  // because the value written above was the earlier best.
  if (lastHighScore_ < d) {
    SaveBestDistance();
    if (ui_HighScoreText && gm) ui_HighScoreText->text = FloatText(gm->LoadDistance());
    if (ui_HighScoreLabel) ui_HighScoreLabel->color = kHighlight;
    if (ui_HighScoreText) ui_HighScoreText->color = kHighlight;
  }
  game_ui::Show(gameOverCanvas);
  SaveTotalDistance();

  if (gameMusicAudioSource) StartCoroutine(StartFade(gameMusicAudioSource, 1, 0, 0));
  if (menuMusicAudioSource) {
    // Silenced before the fade starts, since StartFade takes its starting volume from the source.
    // The music then stays silent for one second and rises over seven.
    menuMusicAudioSource->volume = 0;
    menuMusicAudioSource->Play();
    StartCoroutine(StartFade(menuMusicAudioSource, 7, 1, 1));
  }
  if (dangerAudioSource) StartCoroutine(StartFade(dangerAudioSource, 0.5f, 0, 0));

  EndReport(cause);
  if (!gm) return;
  // Read before IncreaseGamesPlayed, so the milestone test and its review flow go by the count
  // without this game.
  const int g = gm->LoadGamesPlayed();
  if (GameManager::IsReviewMilestone(g)) gm->StartReviewFlow();
  Analytics::GameOver("GameOver", {{"totalDistance", gm->LoadTotalDistance()},
                                   {"coinsAtGameover", gm->LoadCoins()},
                                   {"highscore", gm->LoadDistance()}});
  gm->IncreaseGamesPlayed();
  gm->sequentialGame = 0;
  gm->earnedCoins = 0;
  gm->DailyToLeaderboard(d);
  // Cleared only after the daily score has been handed over. The cloud save comes last, after the
  // new count and the resets.
  gm->dailyDay.clear();
  gm->AccessCloudSave(true);
}

// The pause between runs saves and reports like a game over but leaves gameOverShown_ alone, so a
// forced end can still follow it.
void Game::ShowNextRunCanvas() {
  game_ui::Show(nextRunCanvas);
  if (auto* animator = AnimatorOf(nextRunCanvas)) animator->SetTrigger("PlayAnimation");
  StartCoroutine(NextRunSequence());
  SaveBestDistance();
  SaveTotalDistance();
  EndReport("nextRun");
  if (GameManager::instance) GameManager::instance->AccessCloudSave(true);
}

// The second's wait gives the canvas animation time to play before the time scale drops to 0.
engine::Routine Game::NextRunSequence() {
  co_await engine::WaitForSeconds(kNextRunFreeze);
  engine::Time::SetTimeScale(0);
}

// lastHighScore_ is not moved here, so after a save at the pause MakeGameOver still compares with
// the old best and highlights the record.
void Game::SaveBestDistance() {
  GameManager* gm = GameManager::instance;
  const float d = GetDistance();
  if (!gm || d <= lastHighScore_) return;
  gm->SaveDistance(d);
  gm->HighScoreToLeaderboard(d);
}

void Game::SaveTotalDistance() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // Only what this run has not added yet: the earlier runs of the game added their own part at
  // their pause, and a forced end after the pause must not add it again.
  const float travelled = std::max(0.0f, GetDistance() - distanceModifier_);
  // With a modifier of 200, a distance of 500 adds 300 to the total. A later call at 500 adds 0,
  // and one at 520 adds only the 20 new units.
  const float part = std::max(0.0f, travelled - distanceAddedToTotal_);
  distanceAddedToTotal_ += part;
  gm->SaveTotalDistance(part);
  gm->TotalDistanceToLeaderboard(gm->LoadTotalDistance());
}

// Four frogs for each unit of the upgrade's value, so a value of 3 makes 12. They appear at the
// squid's height, each shifted sideways by a random whole number of units.
void Game::MakeFrogsPowerup() {
  if (!pseudoFrog || !player || !upgradeData) return;
  const int n = 4 * upgradeData->GetValue(PowerupType::FrogsPowerup);
  const engine::Vector3 at = player->transform().position();
  for (int i = 0; i < n; ++i) {
    const int dx = engine::Random::Range(-4, 4);
    engine::Instantiate(pseudoFrog, {at.x + static_cast<float>(dx), at.y, 0});
  }
}

// A multiplier of 3 with an upgrade value of 5 pays 15 coins and shows "+15 coins". Without
// upgrade data the amount is 0.
void Game::CoinSmash(int multiplier) {
  const int perLevel = upgradeData ? upgradeData->GetValue(PowerupType::ShakedownPowerup) : 0;
  const int c = multiplier * perLevel;
  IncreaseCoins(c);
  ManageStatusUpdate(c, checkpointText, "coin", true);
  UpdateCoinText();
}

// Only displays the multiplier; the coins for it are paid in CoinSmash.
void Game::IncrementShakedown(int shakedownMultiplier) {
  game_ui::Show(shakedownText);
  if (shakedownText) shakedownText->text = "Shakedown x" + std::to_string(shakedownMultiplier);
}
