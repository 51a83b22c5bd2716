// The clip catalogue: every name resolves, clips are made once (on workers during a scene's
// background load), music survives in the disk cache, and missing parts mean silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../engine/audio/AudioTestSupport.h"
#include "../engine/core/EngineTestSupport.h"
#include "SoundsTestSupport.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Dsp.h"
#include "engine/audio/Loudness.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;
using content::Sound;

// Settings that read a fresh folder of tiny recipes with the disk cache off, so clips are rendered
// during the test. TinyRecipes deletes its folder before writing it, so two tests in one process
// must pass different names if both still need their files.
content::SoundsSettings Tiny(const std::string& name) {
  content::SoundsSettings s;
  s.directory = soundstest::TinyRecipes(name);
  s.useCache = false;
  return s;
}

// True only if the decoded samples peak at exactly 0, so a single faint sample already counts as
// sound.
bool Silent(const engine::AudioClipPtr& clip) {
  return engine::dsp::Peak(clip->ToFloat()) == 0;
}

TEST(Sounds, NamesKindsAndTheListsTheScenesHandOut) {
  // The round trip also proves the names unique: if two sounds shared one, it could map back to
  // only one of them and the other would fail here.
  for (Sound s : content::AllSounds()) {
    EXPECT_EQ(content::SoundFromName(content::SoundName(s)), s);
  }
  EXPECT_EQ(content::SoundFromName("crash"), Sound::crash);
  EXPECT_FALSE(content::SoundFromName("honk"));
  EXPECT_EQ(content::KindOf(Sound::gameMusic1), content::SoundKind::Music);
  EXPECT_EQ(content::KindOf(Sound::riotVoice), content::SoundKind::Voice);
  EXPECT_EQ(content::KindOf(Sound::purchase), content::SoundKind::Effect);

  content::Sounds sounds(Tiny("sounds-lists"));
  const auto music = sounds.musicClips();
  ASSERT_EQ(music.size(), 3u);
  EXPECT_EQ(music[2]->name(), "gameMusic2");
  const auto voices = sounds.powerupVoices();
  ASSERT_EQ(voices.size(), 6u);
  // The position in this list is part of the contract, so it is compared index by index and not as
  // a set.
  const char* order[] = {"boostVoice",     "coinsVoice", "timeVoice",
                         "shakedownVoice", "laserVoice", "riotVoice"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(voices[i]->name(), order[i]);
  EXPECT_EQ(sounds.Get(Sound::crash), sounds.Get(Sound::crash));  // made once, shared
  // The tiny tracks hold four quarter notes at tempo 240: 4 x 60 / 240 = 1 second. The game over
  // recipe adds a tail of 0.5 and so comes to 1.5.
  EXPECT_NEAR(sounds.ExpectedLength(Sound::menuMusic).value(), 1, 1e-9);
  EXPECT_NEAR(sounds.ExpectedLength(Sound::gameOverJingle).value(), 1.5, 1e-9);
  // This spoken line gives no length in advance, so callers have to handle an empty result.
  EXPECT_FALSE(sounds.ExpectedLength(Sound::newSector));
}

TEST(Sounds, ASceneBackgroundLoadWaitsForNoSoundAndEveryClipIsMadeBehindIt) {
  enginetest::FakeEngine fake;
  // The engine takes ownership of the catalogue. The reference stays usable for the checks below
  // because the engine lives to the end of the test.
  auto& sounds = fake.engine.AddService(std::make_unique<content::Sounds>(Tiny("sounds-preload")));
  fake.engine.scenes().Register(
      "Game", [](engine::Scene&) {}, content::Sounds::Preload());
  const auto load = fake.engine.scenes().LoadSceneAsync("Game");
  // Frames are instant; the workers need real time.
  for (int i = 0; i < 20000 && !load->isDone(); ++i) {
    fake.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The loop above gives up after 20000 rounds of at least 2 ms, about 40 seconds, so a load that
  // hangs fails here instead of blocking the whole run.
  ASSERT_TRUE(load->isDone());
  // A scene is handed clips that fill as each is made.
  std::vector<std::pair<Sound, engine::AudioClipPtr>> clips;
  // The scene being loaded does not mean the clips are made. GetLate may hand out a clip that is
  // still empty, so readiness is polled separately below.
  for (Sound s : content::AllSounds()) clips.push_back({s, sounds.GetLate(s)});
  auto allReady = [&] {
    return std::all_of(clips.begin(), clips.end(), [](auto& t) { return t.second->ready(); });
  };
  for (int i = 0; i < 20000 && !allReady(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(allReady());
  // Read before the first Get, which would make a clip the workers had left out. In that case the
  // total summed below would come out larger than this number.
  const std::size_t made = sounds.bytes();
  std::size_t total = 0;
  for (Sound s : content::AllSounds()) {
    const auto clip = sounds.Get(s);
    EXPECT_FALSE(Silent(clip)) << clip->name();
    total += clip->bytes();
  }
  EXPECT_EQ(made, total);  // nothing was left for the main thread to make
  // With every clip made, asking for the jobs again must give no work, or a second scene load
  // would render everything once more.
  EXPECT_TRUE(sounds.PreloadJobs().empty());
  // A clip handed out early must end up the same as the one Get returns, in its format and gain as
  // well as its samples.
  for (const auto& [s, late] : clips) {
    SCOPED_TRACE(content::SoundName(s));
    const auto clip = sounds.Get(s);
    EXPECT_EQ(late->name(), clip->name());
    EXPECT_EQ(late->samples(), clip->samples());
    EXPECT_EQ(late->gain(), clip->gain());
    EXPECT_EQ(late->channels(), clip->channels());
    EXPECT_EQ(late->ToFloat(), clip->ToFloat());
  }
}

TEST(Sounds, MissingSoundfontOrSpeechDataGivesOneLineAndSilenceOfTheRightLength) {
  content::SoundsSettings settings = Tiny("sounds-missing");
  settings.soundfont = "/nonexistent/General.sf2";
  settings.espeakData =
      testing::TempDir() + "/" + std::to_string(::getpid()) + "-sounds-missing-espeak";
  // The folder exists but is empty, which tests for absent speech data and not merely for an
  // absent path.
  fs::create_directories(settings.espeakData);
  content::Sounds sounds(settings);
  engine::LogCapture log;
  sounds.RenderAll();
  // Six tracks need the soundfont, yet the message may appear only once. The same holds for the
  // spoken lines and the speech data below.
  EXPECT_EQ(log.Count("no soundfont at /nonexistent/General.sf2"), 1) << log.Text();
  EXPECT_EQ(log.Count("no eSpeak NG data"), 1) << log.Text();
  for (Sound s : content::AllSounds()) {
    const auto clip = sounds.Get(s);
    SCOPED_TRACE(clip->name());
    // Effects are built from waves in their recipe and need neither a soundfont nor speech data,
    // so they must still be heard.
    if (content::KindOf(s) == content::SoundKind::Effect) {
      EXPECT_FALSE(Silent(clip));
    } else {
      EXPECT_TRUE(Silent(clip));
      // A floor for every silent clip, including a line whose length cannot be told in advance.
      // Where a length is known, the check below holds the clip to within a millisecond of it.
      EXPECT_GT(clip->length(), 0.4);
    }
    if (auto expected = sounds.ExpectedLength(s)) {
      EXPECT_NEAR(clip->length(), *expected, 1e-3);
    }
  }
}

TEST(Sounds, AMalformedRecipeNamesItsFileAndLineAndOnlyItsClipIsSilent) {
  content::SoundsSettings settings = Tiny("sounds-malformed");
  // Both files replace valid ones that Tiny has just written, so this has to come after Tiny and
  // before the clips are rendered. The bad note stands on the fourth line of its text and the bad
  // wave on the second, which the messages must report.
  soundstest::WriteFile(settings.directory + "/music/danger.notes",
                        "tempo 120\ninstrument k program 1\npattern p k\n  c4/4 q4/4\nend\n");
  soundstest::WriteFile(settings.directory + "/effects.txt", "[crash]\nlayer kazoo\n");
  content::Sounds sounds(settings);
  engine::LogCapture log;
  sounds.RenderAll();
  EXPECT_TRUE(log.Contains("music/danger.notes:4: 'q4' is not a note")) << log.Text();
  EXPECT_TRUE(log.Contains("effects.txt:2: unknown wave 'kazoo'")) << log.Text();
  EXPECT_EQ(log.Count("effects.txt"), 1);  // one line for the file, not one per effect
  EXPECT_TRUE(Silent(sounds.Get(Sound::dangerLoop)));
  EXPECT_TRUE(Silent(sounds.Get(Sound::crash)));
  // A track and a voice from untouched files show that one bad recipe does not spoil the others.
  EXPECT_FALSE(Silent(sounds.Get(Sound::menuMusic)));
  EXPECT_FALSE(Silent(sounds.Get(Sound::boostVoice)));
}

TEST(Sounds, MusicComesBackFromTheCacheUntilItsRecipeChanges) {
  content::SoundsSettings settings = Tiny("sounds-cache");
  settings.useCache = true;
  settings.cacheFolder =
      testing::TempDir() + "/" + std::to_string(::getpid()) + "-sounds-cache-files";
  // Files left by an earlier run would be found by the first catalogue and break its expected
  // count of zero.
  fs::remove_all(settings.cacheFolder);
  // Opening a directory iterator on a missing folder throws, so this may be called only once a
  // render has created the cache folder.
  auto countFiles = [&] {
    return std::distance(fs::directory_iterator(settings.cacheFolder), fs::directory_iterator{});
  };

  content::Sounds first(settings);
  first.RenderAll();
  EXPECT_EQ(first.clipsFromCache(), 0);
  // One file for each of the six tracks. Voices and effects are not stored, so they add nothing to
  // the count.
  EXPECT_EQ(countFiles(), 6);

  content::Sounds second(settings);
  second.RenderAll();
  EXPECT_EQ(second.clipsFromCache(), 6);
  const auto a = first.Get(Sound::gameMusic1), b = second.Get(Sound::gameMusic1);
  // The second is streamed from the file the first wrote, sample for sample.
  EXPECT_TRUE(b->streamed());
  // A streamed clip leaves its samples in the file and therefore counts no memory of its own.
  EXPECT_EQ(b->bytes(), 0u);
  EXPECT_EQ(a->ToFloat(), b->ToFloat());

  // Files rewritten to another rate are not played at it: one line each, made and stored again.
  for (const auto& e : fs::directory_iterator(settings.cacheFolder)) {
    // Opening for both reading and writing keeps the existing content. Only the four bytes at
    // offset 12, where the sample rate is stored, are replaced.
    std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
    const std::uint32_t rate = 8000;
    f.seekp(12);
    f.write(reinterpret_cast<const char*>(&rate), sizeof rate);
  }
  {
    engine::LogCapture log;
    content::Sounds remade(settings);
    remade.RenderAll();
    // All six files are refused, so nothing counts as cached, and the clip made again must equal
    // the first one sample for sample.
    EXPECT_EQ(remade.clipsFromCache(), 0);
    EXPECT_EQ(log.Count("damaged"), 6) << log.Text();
    EXPECT_EQ(remade.Get(Sound::gameMusic1)->ToFloat(), a->ToFloat());
  }

  // Only the menu recipe changes, so five tracks still come from the cache, which the previous
  // catalogue has refilled. The new pattern is one whole note at tempo 200: 4 x 60 / 200 = 1.2
  // seconds.
  soundstest::WriteFile(settings.directory + "/music/menu.notes",
                        "tempo 200\nloop\ninstrument k program 3\npattern p k\n  g4/1 |\nend\n"
                        "section s: p\nsong s\n");
  content::Sounds third(settings);
  third.RenderAll();
  EXPECT_EQ(third.clipsFromCache(), 5);
  EXPECT_NEAR(third.Get(Sound::menuMusic)->length(), 1.2, 1e-3);
  EXPECT_EQ(countFiles(), 6);  // the old menu file went
}

TEST(Sounds, TheGameMixersExposeTheirVolumes) {
  enginetest::FakeEngine fake;
  // Declared after the fake engine it refers to, so it is destroyed before it.
  engine::AudioSystem audio(fake.engine, {engine::AudioOutput::Silent});
  engine::AudioMixer& music = content::MusicMixer(audio);
  // Asking twice must give the same mixer, otherwise a volume set through one reference would not
  // reach sources routed through the other.
  EXPECT_EQ(&music, &content::MusicMixer(audio));
  EXPECT_TRUE(music.SetFloat("MusicVolume", -80));
  float db = 0;
  EXPECT_TRUE(music.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, -80);
  // Plain conversion of -80 dB would leave a gain of 0.0001. The mixer has to give exactly 0, so
  // that music turned down fully is mute.
  EXPECT_EQ(music.master().gain(), 0);
  engine::AudioMixer& effects = content::SoundEffectsMixer(audio);
  EXPECT_NE(&effects, &music);
  engine::LogCapture log;
  // Each mixer exposes its own parameter only. A wrong name is refused with a log line and a false
  // result.
  EXPECT_FALSE(effects.SetFloat("MusicVolume", 0));
  EXPECT_TRUE(log.Contains("no exposed parameter 'MusicVolume'"));
  // A value above the range is accepted but limited: 200 goes in and the maximum is read back.
  EXPECT_TRUE(effects.SetFloat("SoundEffectsVolume", 200));
  EXPECT_TRUE(effects.GetFloat("SoundEffectsVolume", db));
  EXPECT_EQ(db, engine::AudioMixer::kMaxDecibels);
}

// Every clip was made to -1 dB peak and played at volume 1, which put the crash under the
// music and the coin, heard every few seconds, over it. Measured as the game plays them.
TEST(Sounds, OnTheRealClipsWarningsPlayOverTheMusicAndCoinsUnderIt) {
  content::SoundsSettings settings;  // the game's own recipes
  settings.cacheFolder = testing::TempDir() + "/sounds-mix-" + std::to_string(getpid());
  fs::remove_all(settings.cacheFolder);
  content::Sounds sounds(settings);
  sounds.RenderAll();
  // Plays one sound to its end in an engine of its own and returns the loudness of what came out.
  // Going through the mixer for its kind makes the clip's gain and the mixer's level count, which
  // measuring the clip alone would miss.
  auto played = [&](Sound s) {
    audiotest::AudioEngine a(engine::AudioOutput::Loopback);
    auto& source = a.Source();
    source.clip = sounds.Get(s);
    source.outputAudioMixerGroup =
        &(content::KindOf(s) == content::SoundKind::Music ? content::MusicMixer(*a.audio)
                                                          : content::SoundEffectsMixer(*a.audio))
             .master();
    source.Play();
    std::vector<float> out;
    while (source.isPlaying()) {
      const std::vector<float> part = a.Render(1.0 / 30);
      out.insert(out.end(), part.begin(), part.end());
      a.fake.Frames(1);
    }
    // The output is interleaved stereo, so samples / 2 / rate gives seconds. Rendering in slices
    // of 1/30 second can overshoot the end by up to about 0.033, which the tolerance covers.
    EXPECT_NEAR(static_cast<double>(out.size()) / 2 / audiotest::kRate, source.clip->length(),
                0.05);
    return engine::MeasureLoudness(out, 2, audiotest::kRate);
  };
  // Starts below any real measurement. The loudest of the three tracks is the reference, so a
  // warning that beats it beats the other two as well.
  double loudestMusic = -200;
  for (Sound track : {Sound::gameMusic0, Sound::gameMusic1, Sound::gameMusic2}) {
    loudestMusic = std::max(loudestMusic, played(track));
  }
  for (Sound s : {Sound::crash, Sound::death}) {
    SCOPED_TRACE(content::SoundName(s));
    EXPECT_GT(played(s), loudestMusic + 4);
  }
  EXPECT_GT(played(Sound::newSector), loudestMusic + 2);
  // The margin is measured from the same loudest track, so these sounds may still be closer to, or
  // above, a quieter one.
  for (Sound s : {Sound::coin, Sound::click}) {
    SCOPED_TRACE(content::SoundName(s));
    EXPECT_LT(played(s), loudestMusic - 3);
  }
  fs::remove_all(settings.cacheFolder);
}

}  // namespace
