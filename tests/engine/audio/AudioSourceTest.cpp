// Sources and the system without a loopback: the device fallback, silent time keeping, the
// registry, and the mistakes a scene can make.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace {

using audiotest::AudioEngine;
using engine::AudioOutput;

// Plays clips through an engine whose frames are stepped by hand and checks isPlaying, the log
// and, where there is a loopback, the mix. Where a test needs an AudioEngine it builds its own, so
// voices and settings do not carry over. Source() runs one frame before it returns, so a source is
// awake and enabled before it gets a clip. Silent outputs move on only through fake.Frames. A
// LogCapture has to exist before the call whose lines are counted.
TEST(AudioSystem, TheDeviceOpensOrTheGameRunsSilentlyAfterOneLogLine) {
  engine::LogCapture log;
  AudioEngine a(AudioOutput::Device);
  EXPECT_EQ(log.Count("AUDIO"), 1) << log.Text();
  if (a.audio->output() == AudioOutput::Silent) {
    EXPECT_TRUE(log.Contains("no sound device")) << log.Text();
    EXPECT_FALSE(log.Contains("ALSA lib"));  // the library's own chatter is folded in
  } else {
    EXPECT_TRUE(log.Contains("sound through")) << log.Text();
  }
  // Either way the same calls work and time passes for the sounds.
  auto& source = a.Source();
  source.clip = audiotest::Sine(440, 0.2);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(a.audio->RenderLoopback(10).empty());  // only a loopback renders on demand
}

TEST(AudioSystem, SilentSourcesKeepTimeLoopAndStayPlayingWhenMuted) {
  engine::LogCapture log;
  AudioEngine a(AudioOutput::Silent);
  EXPECT_EQ(log.Count("AUDIO"), 0);  // --headless asks for no device and says nothing
  // A tenth of a second per frame, so the frame counts below read as tenths of a second.
  a.fake.step = 0.1;
  engine::AudioMixer& mixer = a.audio->Mixer("Music");
  mixer.ExposeVolume("MusicVolume", mixer.master());
  // Turned down this far the music cannot be heard, but its clock must run on and it must still
  // count as playing.
  mixer.SetFloat("MusicVolume", -80);
  auto& music = a.Source("Music");
  music.clip = audiotest::Sine(220, 1.0);
  music.loop = true;
  music.outputAudioMixerGroup = &mixer.master();
  music.Play();
  auto& once = a.Source("Once");
  once.PlayOneShot(audiotest::Sine(880, 0.45));
  // Four frames are 0.4 s, just short of the 0.45 s clip; the two after them make 0.6 s and end
  // it.
  a.fake.Frames(4);
  EXPECT_TRUE(once.isPlaying());
  a.fake.Frames(2);
  EXPECT_FALSE(once.isPlaying());
  a.fake.Frames(30);  // three times round
  EXPECT_TRUE(music.isPlaying());
  // Scaled time does not slow sound.
  a.fake.engine.time().timeScale = 0;
  once.PlayOneShot(audiotest::Sine(880, 0.45));
  // These six frames pass 0.6 s of unscaled time. A clock that followed timeScale would stand
  // still here and the one-shot would never end.
  a.fake.Frames(6);
  EXPECT_FALSE(once.isPlaying());
}

TEST(AudioSystem, WithoutADeviceALateClipKeepsTimeFromWhenItArrives) {
  AudioEngine a(AudioOutput::Silent);
  a.fake.step = 0.1;
  const auto made = audiotest::Sine(880, 0.45);
  // Only the channel count and rate are fixed now; the samples and the length come with Fill.
  const auto late = engine::AudioClip::Late("late", 1, audiotest::kRate);
  auto& once = a.Source("Once");
  once.PlayOneShot(late);
  a.fake.Frames(20);
  EXPECT_TRUE(once.isPlaying());  // two seconds, still waiting
  late->Fill(made);
  // If this second Fill took effect, the clip would be 3 s long and still playing at the last
  // check.
  late->Fill(audiotest::Sine(220, 3));  // once only
  EXPECT_EQ(late->samples(), made->samples());
  // The clock starts at Fill: 0.4 s in, the 0.45 s clip still plays, and at 0.7 s it is over. Had
  // the two seconds of waiting counted, it would have ended already.
  a.fake.Frames(4);
  EXPECT_TRUE(once.isPlaying());
  a.fake.Frames(3);
  EXPECT_FALSE(once.isPlaying());
}

TEST(AudioSystem, FillingALateClipWithAnotherShapeGivesSilenceAndFillingAPlainClipNothing) {
  engine::LogCapture log;
  // 4410 frames of two channels, all at 0.5, so any sample that leaked into the mono clip would
  // show in the peak below.
  const auto stereo = std::make_shared<engine::AudioClip>("stereo", 2, audiotest::kRate,
                                                          std::vector<float>(2 * 4410, 0.5f));
  const auto late = engine::AudioClip::Late("late", 1, audiotest::kRate);
  late->Fill(stereo);
  EXPECT_EQ(log.Count("AUDIO"), 1);
  // The mismatch still makes the clip ready, as silence of the given length, so whatever waits for
  // it can finish.
  EXPECT_TRUE(late->ready());
  EXPECT_EQ(late->channels(), 1);
  EXPECT_EQ(late->samples(), 4410);
  const std::vector<float> samples = late->ToFloat();
  EXPECT_EQ(samples.size(), 4410u);
  EXPECT_EQ(audiotest::Peak(samples), 0);

  const auto sine = audiotest::Sine(880, 0.45);
  auto plain = std::make_shared<engine::AudioClip>("plain", 1, audiotest::kRate, sine->pcm());
  // A clip built with its samples is ready from the start, so Fill must leave both its length and
  // its data alone.
  plain->Fill(audiotest::Sine(220, 3));
  EXPECT_TRUE(plain->ready());
  EXPECT_EQ(plain->samples(), sine->samples());
  EXPECT_EQ(plain->ToFloat(), sine->ToFloat());
}

TEST(AudioSystem, SourcesJoinTheRegistryWhileEnabled) {
  AudioEngine a(AudioOutput::Silent);
  auto& registry = a.fake.engine.registry<engine::AudioSource>();
  auto& s = a.Source();
  EXPECT_EQ(registry.size(), 1u);
  // Disabling and enabling show in the registry at once, with no frame between; the destroyed
  // object is looked for only after a frame.
  s.SetEnabled(false);
  EXPECT_TRUE(registry.empty());
  s.SetEnabled(true);
  EXPECT_EQ(registry.size(), 1u);
  engine::Destroy(s.gameObject());
  a.fake.Frames(1);
  EXPECT_TRUE(registry.empty());
}

TEST(AudioSystem, MistakesAreLoggedAndNothingPlays) {
  struct Case {
    const char* what;
    const char* says;  // nullptr: quietly nothing
    // A plain function pointer, so the lambdas can capture nothing and get the engine and the
    // source as arguments.
    void (*act)(AudioEngine&, engine::AudioSource&);
  };
  const Case cases[] = {
      {"no clip", nullptr, [](AudioEngine&, engine::AudioSource& s) { s.Play(); }},
      {"no one-shot clip", nullptr,
       [](AudioEngine&, engine::AudioSource& s) { s.PlayOneShot(nullptr); }},
      {"disabled source", "cannot play a disabled audio source",
       [](AudioEngine&, engine::AudioSource& s) {
         s.clip = audiotest::Sine(440, 1);
         s.SetEnabled(false);
         s.Play();
       }},
      {"inactive object", "cannot play a disabled audio source",
       [](AudioEngine&, engine::AudioSource& s) {
         // The source itself stays enabled; an inactive object is enough to refuse the sound, with
         // the same message.
         s.gameObject().SetActive(false);
         s.PlayOneShot(audiotest::Sine(440, 1));
       }},
      {"NaN volume scale", nullptr,
       [](AudioEngine& a, engine::AudioSource& s) {
         s.PlayOneShot(audiotest::Sine(440, 1), std::nanf(""));
         // It holds a voice but adds nothing to the mix.
         EXPECT_EQ(audiotest::Peak(a.Render(0.05)), 0);
         // The voice is still held here, and the checks shared by all cases expect no active
         // voice.
         s.Stop();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case, so a disabled source or a held voice cannot affect the next one.
    AudioEngine a(AudioOutput::Loopback);
    auto& source = a.Source();
    engine::LogCapture log;
    c.act(a, source);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(a.audio->activeVoices(), 0);
    if (c.says) {
      EXPECT_TRUE(log.Contains(c.says)) << log.Text();
    }
  }

  // An engine without the service: one warning per source, however often it is asked.
  enginetest::FakeEngine bare;
  auto& lonely = bare.engine.CreateObject("Lonely").AddComponent<engine::AudioSource>();
  bare.Frames(1);
  lonely.clip = audiotest::Sine(440, 1);
  engine::LogCapture log;
  lonely.Play();
  lonely.Play();
  EXPECT_FALSE(lonely.isPlaying());
  EXPECT_EQ(log.Count("has no AudioSystem"), 1);
}

TEST(AudioSystem, MainClipsNeverGiveTheirVoiceToAOneShot) {
  // Four voices in all, which the looping main clips below use up.
  AudioEngine a(AudioOutput::Loopback, 4);
  std::vector<engine::AudioSource*> loops;
  for (int i = 0; i < 4; ++i) {
    auto& s = a.Source("Loop");
    s.clip = audiotest::Sine(200 + 100 * i, 1.0);
    s.loop = true;
    s.Play();
    loops.push_back(&s);
  }
  auto& late = a.Source("Late");
  engine::LogCapture log;
  late.PlayOneShot(audiotest::Sine(1000, 0.1));
  late.clip = audiotest::Sine(1000, 0.1);
  // Neither the one-shot nor this main clip may take a looping clip's voice. Both are refused, but
  // the log gets one line for the two.
  late.Play();
  EXPECT_FALSE(late.isPlaying());
  for (auto* s : loops) EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(log.Count("voices hold main clips"), 1);

  // A plain (not looping) main clip may be replaced by a newer main clip.
  loops[0]->Stop();
  loops[0]->loop = false;
  // Playing again fills the fourth voice once more, this time without looping, so late can only
  // start by taking it.
  loops[0]->Play();
  late.Play();
  EXPECT_TRUE(late.isPlaying());
  EXPECT_FALSE(loops[0]->isPlaying());
}

}  // namespace
