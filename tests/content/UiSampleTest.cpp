#include "content/UiSample.h"

#include <gtest/gtest.h>

#include "../engine/ui/UiTestSupport.h"
#include "content/Samples.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace {

// The sample's buttons and music slider reach the sound hooks the audio wiring fills in.
TEST(UiSample, ButtonsAndTheMusicSliderReachTheSoundHooks) {
  engine::LogCapture log;
  uitest::UiScene s;
  content::RegisterSamples(s.fe.engine.scenes());
  s.fe.engine.scenes().LoadImmediately(content::SampleScene("ui"));
  int clicks = 0;
  std::vector<float> volumes;
  content::UiSampleSound saved = content::UiSampleSoundHooks();
  content::UiSampleSoundHooks() = {[&clicks] { ++clicks; },
                                   [&volumes](float db) { volumes.push_back(db); }};
  s.fe.Frames(30);

  auto at = [&](const char* name) {
    engine::GameObject* o = s.fe.engine.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<engine::ui::RectTransform>()->screenRect() : engine::Rect{};
  };
  const engine::Rect normal = at("Normal Button");
  s.Tap({normal.x + normal.width / 2, normal.y + normal.height / 2});
  const engine::Rect disabled = at("Disabled Button");
  s.Tap({disabled.x + disabled.width / 2, disabled.y + disabled.height / 2});
  EXPECT_EQ(clicks, 1);

  const engine::Rect music = at("Music Slider");
  s.Tap({music.x + 1, music.y + music.height / 2});
  ASSERT_FALSE(volumes.empty());
  EXPECT_FLOAT_EQ(volumes.back(), -80);
  content::UiSampleSoundHooks() = saved;
  EXPECT_FALSE(log.Contains("warning")) << log.Text();
  EXPECT_FALSE(log.Contains("error")) << log.Text();
}

}  // namespace
