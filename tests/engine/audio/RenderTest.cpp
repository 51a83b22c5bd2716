// The three clip makers and the signal pieces they share, checked on their samples.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/Dsp.h"
#include "engine/audio/MusicRenderer.h"
#include "engine/audio/SpeechRenderer.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"

namespace {

namespace dsp = engine::dsp;
using audiotest::kRate;

// A failed parse is recorded but does not end the test, since gtest's ASSERT macros cannot be used
// in a function that returns a value. The caller then goes on with an empty Song instead of
// dereferencing an empty result.
engine::Song Parse(const std::string& text) {
  engine::RecipeError error;
  auto song = engine::ParseSong(text, "test.notes", error);
  EXPECT_TRUE(song) << error.Text();
  return song ? *song : engine::Song{};
}

// Samples of one channel of interleaved stereo, between two times.
std::vector<float> Left(const engine::AudioClip& clip, double from, double to) {
  std::vector<float> out;
  // Times become frame indices, rounded down, and the end is held to the clip's length, so a
  // window reaching past the end is shortened rather than read out of bounds.
  const auto a = static_cast<std::size_t>(from * clip.frequency());
  const auto b = std::min(static_cast<std::size_t>(to * clip.frequency()),
                          static_cast<std::size_t>(clip.samples()));
  const std::vector<float> samples = clip.ToFloat();
  // One step per frame: in stereo this reads values 0, 2, 4 and so on.
  for (std::size_t i = a; i < b; ++i) out.push_back(samples[i * clip.channels()]);
  return out;
}

TEST(MusicRenderer, PlaysTheSongForItsLengthAtItsLoudness) {
  // At tempo 120 a quarter note lasts 0.5 s, so the pattern of four takes 2 s, played twice takes
  // 4 s, and the tail adds the fifth second.
  const engine::Song song = Parse(
      "tempo 120\nlevel -18\ninstrument p program 1\npattern a p\n c4/4 e4 g4 c5 |\nend\n"
      "section s x2: a\nsong s\ntail 1\n");
  std::string error;
  const auto clip = engine::RenderSong(song, "tune", {}, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), kRate);
  EXPECT_NEAR(clip->length(), 4 + 1, 1e-4);
  // The loudness is measured over the whole clip, tail included, and may miss the song's level by
  // 1 dB.
  EXPECT_NEAR(dsp::ToDecibels(dsp::Rms(clip->ToFloat())), -18, 1.0);
  EXPECT_LE(dsp::ToDecibels(dsp::Peak(clip->ToFloat())), -0.99);
  // Sound where the notes are, fading to nothing by the end of the tail.
  EXPECT_GT(audiotest::Rms(Left(*clip, 0, 0.5)), 0.01);
  // The end is judged against the opening rather than by a fixed level: a factor of 30 is a drop
  // of about 29.5 dB.
  EXPECT_LT(audiotest::Rms(Left(*clip, 4.95, 5)), audiotest::Rms(Left(*clip, 0, 0.5)) / 30);
}

TEST(MusicRenderer, ALoopCarriesWhatRingsPastItsEndToItsStart) {
  // Silent for the first three beats; a long chord struck on the last beat rings past the end.
  const engine::Song song = Parse(
      "tempo 120\nloop\ninstrument s program 49\npattern a s\n r/2. C@4/4 |\nend\n"
      "section s: a\nsong s\n");
  std::string error;
  const auto clip = engine::RenderSong(song, "loop", {}, error);
  ASSERT_TRUE(clip) << error;
  // Three beats of rest and one of chord make 2 s, and the loop gets no room for a tail, so what
  // rings on has to be mixed in at the front.
  EXPECT_NEAR(clip->length(), 2, 1e-4);
  const double start = audiotest::Rms(Left(*clip, 0, 0.1));
  const double end = audiotest::Rms(Left(*clip, 1.9, 2));
  EXPECT_GT(start, 0.2 * end);                                   // the ring goes on across the seam
  // The chord starts at 1.5 s, so this window also shows that the sound at the start dies away and
  // is not there all through the loop.
  EXPECT_LT(audiotest::Rms(Left(*clip, 1.0, 1.4)), 0.05 * end);  // before the chord: quiet
}

TEST(MusicRenderer, AStoppedRenderGivesNothingAndNoError) {
  const engine::Song song =
      Parse("instrument p program 1\npattern a p\n c4/1\nend\nsection s: a\nsong s\n");
  // The flag is up before the render begins, so the outcome does not depend on timing.
  std::atomic<bool> stop{true};
  engine::MusicSettings settings;
  settings.stop = &stop;
  std::string error;
  EXPECT_FALSE(engine::RenderSong(song, "x", settings, error));
  // An empty result with an empty error is how a caller tells a stopped render from a failed one.
  EXPECT_EQ(error, "");
  // The settings hold a pointer to the flag, so clearing it is enough to let the same settings
  // render; the flag has to outlive them.
  stop = false;
  EXPECT_TRUE(engine::RenderSong(song, "x", settings, error)) << error;
}

TEST(MusicRenderer, AMissingSoundfontIsAnErrorNotACrash) {
  const engine::Song song =
      Parse("instrument p program 1\npattern a p\n c4/1\nend\nsection s: a\nsong s\n");
  std::string error;
  engine::MusicSettings settings;
  settings.soundfont = "/nonexistent/font.sf2";
  EXPECT_FALSE(engine::RenderSong(song, "x", settings, error));
  EXPECT_NE(error.find("/nonexistent/font.sf2"), std::string::npos);
  // Not a soundfont at all.
  const std::string junk = testing::TempDir() + "/" + std::to_string(::getpid()) + "-junk.sf2";
  { std::ofstream(junk) << "not a soundfont"; }
  // The temporary stream is closed at the end of its own statement, so the text is on disk before
  // the renderer opens it. The process id in the name keeps tests running side by side out of each
  // other's files.
  settings.soundfont = junk;
  EXPECT_FALSE(engine::RenderSong(song, "x", settings, error));
  EXPECT_NE(error.find("cannot load"), std::string::npos);
}

TEST(Synth, RendersExactlyItsLengthAtItsLevelAndTheSameEachTime) {
  engine::RecipeError perror;
  // The tone's envelope stages add up to 0.01 + 0.1 + 0.1 + 0.05 = 0.26 s. With sustain at 1 the
  // decay changes nothing, so the level is flat from 0.01 s to 0.21 s, which covers the stretch
  // from 0.1 s to 0.2 s measured below.
  const auto effects = engine::ParseEffects(
      "[tone]\nlength 0.3\nlayer sine freq=1000 attack=0.01 decay=0.1 sustain=1 hold=0.1 "
      "release=0.05\nlevel -6\n[noise]\nlength 0.2\nlayer noise filter=lowpass cutoff=500 "
      "decay=0.15\n",
      "fx.txt", perror);
  ASSERT_TRUE(effects) << perror.Text();
  const auto tone = engine::RenderEffect((*effects)[0], kRate);
  // The length comes from the recipe's `length`, not from the 0.26 s of the envelope.
  EXPECT_EQ(tone->samples(), static_cast<int>(0.3 * kRate));
  EXPECT_EQ(tone->channels(), 1);
  const std::vector<float> samples = tone->ToFloat();
  EXPECT_NEAR(dsp::ToDecibels(dsp::Peak(samples)), -6, 0.01);
  // The sustained middle is a 1 kHz tone.
  std::vector<float> middle(samples.begin() + kRate / 10, samples.begin() + kRate / 5);
  // ToneLevel is given interleaved stereo, so each mono sample goes in twice.
  std::vector<float> stereo;
  for (float v : middle) stereo.insert(stereo.end(), {v, v});
  EXPECT_GT(audiotest::ToneLevel(stereo, 1000), 0.9 * dsp::Peak(middle));
  // The 0.1 s window holds 100 whole cycles at 1000 Hz and 150 at 1500 Hz, so a pure tone leaves
  // next to nothing at the second frequency.
  EXPECT_LT(audiotest::ToneLevel(stereo, 1500), 0.01);

  // The last argument seeds the noise: the same seed must give identical samples, another seed
  // different ones.
  const auto a = engine::RenderEffect((*effects)[1], kRate, 7);
  const auto b = engine::RenderEffect((*effects)[1], kRate, 7);
  const auto c = engine::RenderEffect((*effects)[1], kRate, 8);
  EXPECT_EQ(a->pcm(), b->pcm());
  EXPECT_NE(a->pcm(), c->pcm());
}

TEST(Speech, SpeaksALineAtTheMixRateAndSaysWhenItsDataIsMissing) {
  engine::VoiceLine line;
  line.name = "boost";
  line.text = "Boost!";
  line.shift = -3;
  line.reverbMix = 0.2;
  std::string error;
  const auto clip = engine::RenderSpeech(line, {"", kRate}, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->frequency(), kRate);
  EXPECT_GT(clip->length(), 0.3);
  EXPECT_LT(clip->length(), 1.5);
  EXPECT_NEAR(dsp::ToDecibels(dsp::Peak(clip->ToFloat())), -1, 0.01);
  // The peak alone could be met by a single click; a floor on the RMS asks for sound through the
  // clip.
  EXPECT_GT(dsp::ToDecibels(dsp::Rms(clip->ToFloat())), -30);

  // An empty data folder: an error naming it, and speech works again with the real data.
  const std::string empty = testing::TempDir() + "/" + std::to_string(::getpid()) + "-no-espeak";
  // A folder left by an earlier process with the same id could already hold the subfolder that
  // this first case needs to be absent.
  std::filesystem::remove_all(empty);
  std::filesystem::create_directories(empty);
  EXPECT_FALSE(engine::RenderSpeech(line, {empty, kRate}, error));
  EXPECT_NE(error.find(empty), std::string::npos);
  // Now the data folder is there but has nothing in it, so the failure comes from starting eSpeak
  // and carries a different message.
  std::filesystem::create_directories(empty + "/espeak-ng-data");
  EXPECT_FALSE(engine::RenderSpeech(line, {empty, kRate}, error));
  EXPECT_NE(error.find("eSpeak NG cannot start"), std::string::npos) << error;
  // Two failures in a row must leave nothing behind that spoils the next line; the length may
  // differ by 5% from the first clip.
  const auto again = engine::RenderSpeech(line, {"", kRate}, error);
  ASSERT_TRUE(again) << error;
  EXPECT_NEAR(again->length(), clip->length(), 0.05 * clip->length());
}

TEST(Speech, SpeakingReachesForNoSoundServer) {
  // A sound server of our own that counts who calls and hangs up on them.
  const std::string socketPath = testing::TempDir() + "/pulse-" + std::to_string(getpid());
  // bind fails if the path already exists, so a leftover socket file has to go first.
  std::filesystem::remove(socketPath);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy() writes no terminator. The address was zeroed, and the strict comparison leaves at least
  // one zero byte after the path.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(server, 8), 0);
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  // The ASSERT checks all come before this thread starts: returning from the test while it is
  // still joinable would end the process.
  std::thread answering([&] {
    while (!stop) {
      pollfd p{server, POLLIN, 0};
      // No caller is expected, so a plain accept would block for good and the join would hang. The
      // 10 ms timeout lets the loop look at `stop` again.
      if (poll(&p, 1, 10) <= 0) continue;
      if (const int c = accept(server, nullptr, nullptr); c >= 0) {
        ++calls;
        close(c);
      }
    }
  });
  // PulseAudio clients read this variable to find their server, so any attempt to connect from
  // here on reaches the socket above.
  setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);

  engine::VoiceLine line;
  line.name = "time";
  line.text = "Time!";
  std::string error;
  // A data folder that fails makes eSpeak start again from nothing on the next line, whatever
  // this process spoke before.
  const std::string broken =
      testing::TempDir() + "/" + std::to_string(::getpid()) + "-broken-espeak";
  std::filesystem::create_directories(broken + "/espeak-ng-data");
  EXPECT_FALSE(engine::RenderSpeech(line, {broken, kRate}, error));
  EXPECT_TRUE(engine::RenderSpeech(line, {"", kRate}, error)) << error;

  unsetenv("PULSE_SERVER");
  // The thread is stopped and joined before the socket closes, so it does not poll a descriptor
  // that is gone.
  stop = true;
  answering.join();
  close(server);
  std::filesystem::remove(socketPath);
  EXPECT_EQ(calls, 0);
}

TEST(Dsp, ResamplingKeepsTheToneAndLimitingKeepsThePeaks) {
  // Half the step: twice as long, and the tone an octave down.
  std::vector<float> tone(kRate / 2);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = 0.5f * static_cast<float>(std::sin(2 * dsp::kPi * 1000 * i / kRate));
  }
  const std::vector<float> slow = dsp::Resample(tone, 0.5);
  EXPECT_EQ(slow.size(), tone.size() * 2);
  std::vector<float> stereo;
  // A tenth of a second is left off each end, where the resampler has no neighbouring samples on
  // one side.
  for (std::size_t i = kRate / 10; i < slow.size() - kRate / 10; ++i) {
    stereo.insert(stereo.end(), {slow[i], slow[i]});
  }
  EXPECT_NEAR(audiotest::ToneLevel(stereo, 500), 0.5, 0.01);
  EXPECT_LT(audiotest::ToneLevel(stereo, 1000), 0.01);

  // A loud burst in a quiet tone: the burst comes down to the ceiling and the tone recovers.
  std::vector<float> loud = slow;
  // The tone peaks at 0.5, so the burst reaches about 2.0, far over the ceiling of -3 dB, which is
  // about 0.708.
  for (std::size_t i = 10000; i < 10500; ++i) loud[i] *= 4;
  dsp::Limit(loud, 1, kRate, -3);
  EXPECT_LE(dsp::Peak(loud), dsp::FromDecibels(-3) + 1e-6);
  // The last quarter second comes after the burst, and its 0.5 peak is under the ceiling, so the
  // limiter should have let go and left it as it was.
  const std::vector<float> after(loud.end() - kRate / 4, loud.end());
  const std::vector<float> before(slow.end() - kRate / 4, slow.end());
  EXPECT_NEAR(dsp::Peak(after), dsp::Peak(before), 1e-3);
}

TEST(Wav, WritesAndReadsSixteenBitSamples) {
  std::vector<float> stereo = {0, 0.5f, -0.5f, 1, -1, 0.25f, 2, -2};
  const engine::AudioClip clip("x", 2, 22050, stereo);
  const std::string path = testing::TempDir() + "/" + std::to_string(::getpid()) + "-x.wav";
  ASSERT_TRUE(engine::WriteWav(clip, path));
  // A 44-byte header and eight samples of two bytes make 60 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 44u + stereo.size() * 2);
  const auto back = engine::ReadWav(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 22050);
  // The 16-bit data is compared, not the floats the clip was made from, which include values
  // beyond full scale.
  EXPECT_EQ(back->pcm(), clip.pcm());
  { std::ofstream(path, std::ios::trunc) << "RIFF...."; }
  EXPECT_FALSE(engine::ReadWav(path));
}

}  // namespace
