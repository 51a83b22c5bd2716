/*
 * Runs the UI sample scene with a silent audio system and drives it by taps, to check that the
 * widgets reach the sound side. The services have to be added before the scene is loaded. Taps on
 * buttons are judged by whether the click source plays, and a tap on the slider by the decibels
 * read back from the music mixer. The log is watched throughout for warnings and errors.
 */
#include "samples/UiSample.h"

#include <gtest/gtest.h>

#include "../engine/ui/UiTestSupport.h"
#include "SoundsTestSupport.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "samples/Samples.h"

namespace {

TEST(UiSample, ButtonsClickAndTheMusicSliderSetsTheMusicMixersDecibels) {
  engine::LogCapture log;
  uitest::UiScene s;
  auto& audio = s.fe.engine.AddService(std::make_unique<engine::AudioSystem>(
      s.fe.engine, engine::AudioSettings{engine::AudioOutput::Silent}));
  content::SoundsSettings settings;
  settings.directory = soundstest::TinyRecipes("ui-sample-sounds");
  settings.useCache = false;
  s.fe.engine.AddService(std::make_unique<content::Sounds>(settings));
  content::RegisterSamples(s.fe.engine.scenes());
  s.fe.engine.scenes().LoadImmediately(content::SampleScene("ui"));
  s.fe.Frames(30);

  engine::GameObject* speaker = s.fe.engine.Find("Sample Sound");
  ASSERT_NE(speaker, nullptr);
  std::vector<engine::AudioSource*> sources;
  // Click and music are told apart only by the order in which the speaker's components were added,
  // so swapping them in the sample breaks this test.
  for (const auto& c : speaker->components()) {
    if (auto* a = dynamic_cast<engine::AudioSource*>(c.get())) sources.push_back(a);
  }
  ASSERT_EQ(sources.size(), 2u);
  engine::AudioSource& click = *sources[0];
  engine::AudioSource& music = *sources[1];
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(click.isPlaying());

  // A missing object is recorded as a failure, but the test goes on with the centre of a default
  // rectangle instead of dereferencing null.
  auto centre = [&](const char* name) {
    engine::GameObject* o = s.fe.engine.Find(name);
    EXPECT_NE(o, nullptr) << name;
    const engine::Rect r =
        o ? o->GetComponent<engine::ui::RectTransform>()->screenRect() : engine::Rect{};
    return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
  };
  // The disabled button goes first, while the click source is known to be silent. After the normal
  // button a click still sounding would hide the difference.
  s.Tap(centre("Disabled Button"));
  EXPECT_FALSE(click.isPlaying()) << "a disabled button is silent";
  s.Tap(centre("Normal Button"));
  EXPECT_TRUE(click.isPlaying());

  // Pressing at the slider's left end turns the music down to -80 dB; it keeps playing.
  const engine::Rect slider =
      s.fe.engine.Find("Music Slider")->GetComponent<engine::ui::RectTransform>()->screenRect();
  // One unit in from the left edge keeps the tap inside the slider while being near enough to the
  // end to count as its lowest value.
  s.Tap({slider.x + 1, slider.y + slider.height / 2});
  float db = 0;
  ASSERT_TRUE(content::MusicMixer(audio).GetFloat("MusicVolume", db));
  EXPECT_FLOAT_EQ(db, -80);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(log.Contains("warning")) << log.Text();
  EXPECT_FALSE(log.Contains("error")) << log.Text();
}

}  // namespace
