// Mixed samples from the loopback device: mixer decibels, pitch, and many sounds at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace {

using audiotest::AudioEngine;
using engine::AudioOutput;

// A stream over samples in memory, counting the frames it was asked for.
class CountingStream : public engine::PcmStream {
 public:
  // The samples are interleaved, so a frame is one sample for each channel. The channel count must
  // be at least 1, as Read divides by it.
  explicit CountingStream(std::vector<std::int16_t> pcm, int channels)
      : pcm_(std::move(pcm)), channels_(static_cast<std::size_t>(channels)) {}
  // Copies up to the wanted number of frames starting at frame first and returns how many there
  // were. With 100 frames in all, asking for 64 from frame 90 gives 10, and asking from frame 100
  // or later gives 0.
  std::size_t Read(std::size_t first, std::int16_t* out, std::size_t frames) const override {
    const std::size_t total = pcm_.size() / channels_;
    frames = first < total ? std::min(frames, total - first) : 0;
    std::copy_n(pcm_.begin() + static_cast<std::ptrdiff_t>(first * channels_), frames * channels_,
                out);
    read_ += frames;
    return frames;
  }
  // The total over all reads, so passages read again on each round of a loop are counted again.
  // The streaming test uses this to see how far ahead the stream is read.
  std::size_t read() const { return read_; }

 private:
  std::vector<std::int16_t> pcm_;
  std::size_t channels_;
  mutable std::size_t read_ = 0;
};

// A level in decibels multiplies the amplitude by 10^(dB / 20), and the source's own volume
// multiplies it again: +6 dB is about 1.995, and at volume 0.5 that leaves 0.99763.
TEST(AudioMix, MixerDecibelsScaleTheMixedAmplitudeAndMinusEightyIsSilentButPlaying) {
  struct Case {
    float decibels;
    float sourceVolume;
    double expectedRatio;  // to the same sine at 0 dB and volume 1
  };
  const Case cases[] = {
      {0, 1, 1}, {-6, 1, 0.50119}, {-20, 1, 0.1}, {6, 0.5f, 0.99763}, {-6, 0.5f, 0.25059},
  };
  const auto sine = audiotest::Sine(440, 0.5, 0.5f);
  // Each measurement gets a new engine, so neither mixer settings nor playback position carry over
  // from one to the next. The results differ only through the two values passed in.
  auto level = [&](float decibels, float volume, bool& playing, double& peak) {
    AudioEngine a(AudioOutput::Loopback);
    engine::AudioMixer& mixer = a.audio->Mixer("Music");
    mixer.ExposeVolume("MusicVolume", mixer.master());
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", decibels));
    auto& source = a.Source();
    source.clip = sine;
    source.loop = true;
    source.volume = volume;
    source.outputAudioMixerGroup = &mixer.master();
    source.Play();
    const std::vector<float> mix = a.Render(0.25);
    playing = source.isPlaying();
    peak = audiotest::Peak(mix);
    return audiotest::ToneLevel(mix, 440);
  };
  bool playing = false;
  double peak = 0;
  const double reference = level(0, 1, playing, peak);
  // All cases are divided by this level, so a reference near zero would make their ratios
  // meaningless.
  ASSERT_GT(reference, 0.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decibels << " dB, volume " << c.sourceVolume);
    const double got = level(c.decibels, c.sourceVolume, playing, peak);
    // The tolerance is 1% of the expected ratio, which keeps the check as strict for the quiet
    // cases as for the loud ones.
    EXPECT_NEAR(got / reference, c.expectedRatio, 0.01 * c.expectedRatio);
    EXPECT_TRUE(playing);
  }
  // The settings screen's "off": nothing reaches the output, yet the music plays on.
  level(-80, 1, playing, peak);
  EXPECT_LE(audiotest::Dbfs(peak), -80);
  EXPECT_TRUE(playing);
}

TEST(AudioMix, PitchChangesHowLongAClipPlays) {
  const double clipSeconds = 0.5;
  const auto sine = audiotest::Sine(300, clipSeconds);
  for (const float pitch : {0.5f, 1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "pitch " << pitch);
    // Half the pitch doubles the 0.5 s clip to 1 s, and twice the pitch cuts it to 0.25 s.
    const double expected = clipSeconds / pitch;
    // Loopback: the device's own playback position decides when the sound ends.
    {
      AudioEngine a(AudioOutput::Loopback);
      auto& source = a.Source();
      source.clip = sine;
      source.pitch = pitch;
      source.Play();
      double played = 0, lastSound = 0;
      // No engine frame runs in this loop, so only the rendered blocks can move playback on. The 3
      // s limit ends the loop if the sound never does.
      while (source.isPlaying() && played < 3) {
        const std::vector<float> block = a.Render(0.01);
        played += 0.01;
        // The last block with anything audible in it is noted separately, to show that the sound
        // itself lasts as long as the source claims to play.
        if (audiotest::Peak(block) > 1e-3) lastSound = played;
      }
      // Time is counted in whole blocks of 0.01 s, so the end may be seen up to one block off; the
      // extra 0.001 absorbs rounding.
      EXPECT_NEAR(played, expected, 0.011);
      EXPECT_NEAR(lastSound, expected, 0.011);
    }
    // Without a device the voice keeps time from the frames.
    {
      AudioEngine a(AudioOutput::Silent);
      a.fake.step = 0.01;
      auto& source = a.Source();
      source.clip = sine;
      source.pitch = pitch;
      source.Play();
      int frames = 0;
      // Here nothing is rendered and only frames pass, 0.01 s each. The limit of 300 frames is
      // again 3 s.
      while (source.isPlaying() && frames < 300) {
        a.fake.Frames(1);
        ++frames;
      }
      EXPECT_NEAR(frames * 0.01, expected, 0.011);
    }
  }
}

TEST(AudioMix, SixtyFourOneShotsInOneFrameKeepTheMusicAndTheNewestSounds) {
  AudioEngine a(AudioOutput::Loopback, 32);
  auto& music = a.Source("Music");
  music.clip = audiotest::Sine(220, 1.0, 0.25f);
  music.loop = true;
  music.Play();
  // The music's level before the burst is the yardstick for the checks during and after it.
  const double musicAlone = audiotest::ToneLevel(a.Render(0.1), 220);

  // A crash on every car at once, each on its own source, and one source asked 64 times.
  const auto crash = audiotest::Sine(1000, 0.2, 0.02f);
  std::vector<engine::AudioSource*> cars;
  for (int i = 0; i < 64; ++i) cars.push_back(&a.Source("Car"));
  auto& squid = a.Source("Squid");
  // Cars and squid take turns, 128 one-shots in all without a frame between them. The first car's
  // sound is thus the oldest and the last car's is among the two newest, which the checks on front
  // and back depend on.
  for (int i = 0; i < 64; ++i) {
    cars[static_cast<std::size_t>(i)]->PlayOneShot(crash, 1);
    squid.PlayOneShot(crash, 0.5f);
  }
  // More sounds were asked for than there are voices, so all voices must be in use. The looping
  // music is older than any of the crashes but must not be the one to give way.
  EXPECT_EQ(a.audio->activeVoices(), a.audio->voiceCount());
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(cars.back()->isPlaying());
  EXPECT_FALSE(cars.front()->isPlaying());  // the oldest one-shot gave up its voice

  const std::vector<float> during = a.Render(0.1);
  // Only the 220 Hz part is measured, so the crashes at 1000 Hz don't count. The music must be
  // neither dropped nor turned down to make room.
  EXPECT_NEAR(audiotest::ToneLevel(during, 220), musicAlone, 0.01 * musicAlone);
  EXPECT_GT(audiotest::ToneLevel(during, 1000), 0.1);
  for (float v : during) ASSERT_TRUE(std::isfinite(v));

  // With the 0.1 s rendered above this makes 0.3 s, past the end of the 0.2 s crashes. The one
  // voice left is the music's.
  a.Render(0.2);  // the crashes end
  EXPECT_FALSE(squid.isPlaying());
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(a.audio->activeVoices(), 1);
  EXPECT_NEAR(audiotest::ToneLevel(a.Render(0.1), 220), musicAlone, 0.01 * musicAlone);
}

// Each way of ending a source must silence its looping main clip and its one-shot alike.
TEST(AudioMix, MainClipsEndOnStopOnDisableAndOnDestroy) {
  struct Case {
    const char* what;
    void (*act)(engine::AudioSource&);
  };
  const Case cases[] = {
      {"Stop", [](engine::AudioSource& s) { s.Stop(); }},
      {"disabled", [](engine::AudioSource& s) { s.SetEnabled(false); }},
      {"object deactivated", [](engine::AudioSource& s) { s.gameObject().SetActive(false); }},
      {"destroyed", [](engine::AudioSource& s) { engine::Destroy(s.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioEngine a(AudioOutput::Loopback);
    auto& source = a.Source();
    source.clip = audiotest::Sine(440, 1.0);
    source.loop = true;
    source.Play();
    // Both sounds would last well past the end of the test if left alone, so silence afterwards
    // can come only from the action.
    source.PlayOneShot(audiotest::Sine(880, 1.0));
    EXPECT_GT(audiotest::Peak(a.Render(0.05)), 0.1);
    c.act(source);
    // A frame passes before the voices are counted, so an action may take effect in the update
    // rather than inside the call. The source isn't touched after the action, because the last
    // case destroys it.
    a.fake.Frames(1);
    EXPECT_EQ(a.audio->activeVoices(), 0);
    // Exactly zero is expected: not even a fading tail may remain.
    EXPECT_EQ(audiotest::Peak(a.Render(0.05)), 0);
  }
}

// Both sources play at the same time at different pitches, so a sound that strayed into the other
// engine's mix would show up as the wrong tone there.
TEST(AudioMix, TwoEnginesMixIndependently) {
  AudioEngine left(AudioOutput::Loopback), right(AudioOutput::Loopback);
  auto& a = left.Source();
  a.clip = audiotest::Sine(440, 1.0);
  a.Play();
  auto& b = right.Source();
  b.clip = audiotest::Sine(660, 1.0);
  b.Play();
  const auto l = left.Render(0.1), r = right.Render(0.1);
  EXPECT_GT(audiotest::ToneLevel(l, 440), 0.1);
  EXPECT_LT(audiotest::ToneLevel(l, 660), 0.01);
  EXPECT_GT(audiotest::ToneLevel(r, 660), 0.1);
  EXPECT_LT(audiotest::ToneLevel(r, 440), 0.01);
  EXPECT_EQ(left.fake.engine.registry<engine::AudioSource>().size(), 1u);
}

TEST(AudioMix, AStreamedClipSoundsExactlyAsTheSameClipInMemory) {
  // Stereo, a third of a second (not a whole number of stream buffers), with a tone that does
  // not fit it evenly, so a seam at the loop would show as a difference.
  std::vector<float> samples;
  // A third of a second holds 147.67 cycles of the left tone and 220.33 of the right, so neither
  // is back at its starting point when the clip comes round.
  for (int i = 0; i < audiotest::kRate / 3; ++i) {
    const float t = static_cast<float>(i) / audiotest::kRate;
    samples.insert(samples.end(), {0.4f * std::sin(2 * 3.14159265f * 443 * t),
                                   0.3f * std::sin(2 * 3.14159265f * 661 * t)});
  }
  const auto memory = std::make_shared<engine::AudioClip>("m", 2, audiotest::kRate, samples);
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    // The stream is filled from the 16-bit samples of the clip in memory, so both runs start from
    // the same rounded values. It is made anew for each mode, which starts its read count at zero.
    auto stream = std::make_shared<CountingStream>(memory->pcm(), 2);
    const auto streamed = std::make_shared<engine::AudioClip>(
        "s", 2, audiotest::kRate, static_cast<std::size_t>(memory->samples()), stream);
    // Plays a clip through a mixer at -6 dB and a source volume of 0.8, so level handling is
    // compared along with the samples. Rendering and engine frames alternate, as they would in a
    // running game.
    auto play = [&](engine::AudioClipPtr clip, bool& playingAfter) {
      AudioEngine a(AudioOutput::Loopback);
      engine::AudioMixer& mixer = a.audio->Mixer("Music");
      mixer.master().SetVolume(-6);
      auto& source = a.Source();
      source.clip = std::move(clip);
      source.loop = loop;
      source.volume = 0.8f;
      source.outputAudioMixerGroup = &mixer.master();
      source.Play();
      std::vector<float> out;
      for (int frame = 0; frame < 60; ++frame) {  // two seconds in frames of a 30th
        const std::vector<float> part = a.Render(1.0 / 30);
        out.insert(out.end(), part.begin(), part.end());
        a.fake.Frames(1);
      }
      playingAfter = source.isPlaying();
      return out;
    };
    bool memoryPlaying = false, streamPlaying = false;
    const std::vector<float> expected = play(memory, memoryPlaying);
    const std::vector<float> got = play(streamed, streamPlaying);
    ASSERT_EQ(got.size(), expected.size());
    float worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      worst = std::max(worst, std::abs(got[i] - expected[i]));
    EXPECT_LT(worst, 1e-5f);
    EXPECT_GT(audiotest::Rms(got), 0.02);  // sound, not two silences that match
    // After two seconds the clip of a third of a second is still going when it loops and long over
    // when it doesn't.
    EXPECT_EQ(streamPlaying, loop);
    EXPECT_EQ(memoryPlaying, loop);
    if (loop) {
      // Six times round in two seconds, read about a second ahead.
      EXPECT_GT(stream->read(), 6u * static_cast<std::size_t>(memory->samples()));
      EXPECT_LT(stream->read(), 11u * static_cast<std::size_t>(memory->samples()));
    }
  }
}

TEST(AudioMix, ALateClipWaitsSilentlyAndThenPlaysFromItsStartAtItsGain) {
  const auto sine = audiotest::Sine(440, 0.4, 0.5f);
  // Takes the sine's samples into a clip of its own with a gain set, so the late clip has
  // something besides samples to take over when it is filled.
  auto made = std::make_shared<engine::AudioClip>("made", 1, audiotest::kRate, sine->pcm());
  made->SetGain(0.5f);
  std::vector<std::size_t> deviceBytes;  // the device holds the made clip as it is, in memory
  // Runs the same steps for both clips, so the recordings can be compared sample by sample. With 0
  // frames before the fill, the silent part is empty and its peak counts as 0.
  auto play = [&](const std::shared_ptr<engine::AudioClip>& clip, int framesBeforeFill,
                  bool& playingBefore) {
    AudioEngine a(AudioOutput::Loopback);
    auto& source = a.Source();
    source.clip = clip;
    source.Play();
    std::vector<float> before;
    for (int frame = 0; frame < framesBeforeFill; ++frame) {
      const std::vector<float> part = a.Render(1.0 / 30);
      before.insert(before.end(), part.begin(), part.end());
      a.fake.Frames(1);
    }
    EXPECT_EQ(audiotest::Peak(before), 0);
    playingBefore = source.isPlaying();
    // A clip that already has its samples is left alone; the late one gets them while the source
    // is already waiting on it.
    if (!clip->ready()) clip->Fill(made);
    // This frame lets the source notice the samples. Nothing is rendered in it, so both recordings
    // begin at the very start of the sound.
    a.fake.Frames(1);
    deviceBytes.push_back(a.audio->deviceBytes());
    std::vector<float> out;
    // 18 frames of a 30th are 0.6 s, enough for the 0.4 s clip to finish by itself.
    for (int frame = 0; frame < 18; ++frame) {  // past the clip's end
      const std::vector<float> part = a.Render(1.0 / 30);
      out.insert(out.end(), part.begin(), part.end());
      a.fake.Frames(1);
    }
    EXPECT_FALSE(source.isPlaying());
    return out;
  };
  bool playing = false;
  const std::vector<float> expected = play(made, 0, playing);
  const auto late = engine::AudioClip::Late("late", 1, audiotest::kRate);
  EXPECT_FALSE(late->ready());
  // Ten frames, a third of a second, pass before the fill. If playback time ran on while waiting,
  // the recording would begin part way into the sound and differ from the expected one.
  const std::vector<float> got = play(late, 10, playing);
  EXPECT_TRUE(playing);  // asked to play, waiting for its samples
  EXPECT_TRUE(late->ready());
  // Filling carries over the gain as well as the samples.
  EXPECT_EQ(late->gain(), 0.5f);
  EXPECT_EQ(late->samples(), made->samples());
  // Entry 0 belongs to the clip that was ready and entry 1 to the late one; waiting for samples
  // must not cost any extra device memory.
  EXPECT_EQ(deviceBytes[1], deviceBytes[0]);
  ASSERT_EQ(got.size(), expected.size());
  float worst = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
    worst = std::max(worst, std::abs(got[i] - expected[i]));
  EXPECT_LT(worst, 1e-5f);
  // Two silent recordings would also match, so the level is checked separately.
  EXPECT_GT(audiotest::Rms(got), 0.02);
}

}  // namespace
