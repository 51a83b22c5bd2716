// `squid sounds` makes every clip from the recipes in assets/audio: each file is there, sounds,
// has the length its recipe promises, and the music tracks are not alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/CommandLine.h"
#include "app/SoundsTool.h"
#include "content/audio/Sounds.h"
#include "engine/audio/Dsp.h"
#include "engine/audio/Wav.h"

namespace {

namespace fs = std::filesystem;
namespace dsp = engine::dsp;

// A minute of music per track: tens of megabytes a run, which must not pile up in /tmp.
struct OutputFolder {
  std::string path;
  // The process id keeps test runs at the same time apart. Ids are reused, so a folder left by an
  // earlier process is cleared first.
  explicit OutputFolder(const std::string& name)
      : path(testing::TempDir() + "/" + name + "-" + std::to_string(getpid())) {
    fs::remove_all(path);
  }
  // Runs also when a failed ASSERT leaves the test early.
  ~OutputFolder() { fs::remove_all(path); }
};

struct ToolResult {
  int code;
  std::string out, err;
};

// Runs the tool inside the test process and captures both streams. Parse has to accept each
// command line used here, even the wrong ones: their errors are the tool's to report.
ToolResult RunTool(const std::vector<std::string>& argv) {
  const app::CommandLine cl = app::CommandLine::Parse(argv);
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  std::ostringstream out, err;
  const int code = app::RunSoundsTool(cl, out, err);
  return {code, out.str(), err.str()};
}

// An in-place radix-2 Fourier transform without scaling. The size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the values in bit-reversed order, with j counting in reversed bits: for n = 8, index 1
  // (001) swaps with 4 (100). The test i < j swaps each pair once; a second swap would undo it.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins transforms of half the length into longer ones, from 2 up to n. The factor wk turns by
  // one step of w for each k.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * dsp::kPi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// The average spectrum in third-octave bands from 50 Hz to 16 kHz, in dB relative to its own
// mean: the track's tonal shape, whatever its loudness.
std::vector<double> SpectralShape(const engine::AudioClip& clip, double from = 0, double to = 1) {
  constexpr std::size_t kFrame = 4096;
  // The tiny start value keeps the logarithm finite for a band that gets no energy.
  std::vector<double> bands(26, 1e-12);
  const auto frames = static_cast<std::size_t>(clip.samples() * to);
  const int ch = clip.channels();
  const std::vector<float> samples = clip.ToFloat();
  // Takes one block of 4096 samples out of every three, which is enough for an average and saves
  // two thirds of the work. A clip too short for one block leaves the bands at their start value.
  for (auto start = static_cast<std::size_t>(clip.samples() * from); start + kFrame < frames;
       start += kFrame * 3) {
    std::vector<std::complex<double>> a(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i) {
      double v = 0;
      for (int c = 0; c < ch; ++c) v += samples[(start + i) * ch + c];
      // Mixes the channels to mono and fades the block in and out with a Hann window, from 0 at
      // its start to 1 in its middle. Hard edges would smear each tone over the other bands.
      a[i] = v / ch * (0.5 - 0.5 * std::cos(2 * dsp::kPi * i / kFrame));
    }
    Fft(a);
    // Bin 0 is the constant offset and has no logarithm of frequency. The upper half mirrors the
    // lower for real input.
    for (std::size_t k = 1; k < kFrame / 2; ++k) {
      const double hz = static_cast<double>(k) * clip.frequency() / kFrame;
      // Three bands per octave: 100 Hz is one octave above 50 Hz and falls in band 3. Rounding
      // down with floor makes anything below 50 Hz negative, so it is dropped; a bare cast would
      // pull 45 Hz into band 0.
      const int band = static_cast<int>(std::floor(3 * std::log2(hz / 50)));
      if (band >= 0 && band < 26) bands[static_cast<std::size_t>(band)] += std::norm(a[k]);
    }
  }
  double mean = 0;
  for (double& b : bands) mean += (b = 10 * std::log10(b));
  mean /= static_cast<double>(bands.size());
  for (double& b : bands) b -= mean;
  return bands;
}

// The root mean square difference in dB. Both lists must have the same length; bands that differ
// by 2 dB up and down in turn give 2.
double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

TEST(SoundsTool, WritesEveryClipSoundingAndAsLongAsItsRecipeSays) {
  const OutputFolder out("sounds-tool");
  const std::string& dir = out.path;
  const ToolResult r = RunTool({"sounds", "--out", dir, "--no-cache"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_NE(r.out.find("made 22 clips"), std::string::npos) << r.out;

  // Used only to ask each recipe for its expected length; the clips themselves come from the
  // files.
  content::Sounds recipes({"", "", "", 44100, "", false});
  std::map<std::string, std::vector<double>> shapes, firstHalves, secondHalves;
  for (content::Sound s : content::AllSounds()) {
    const std::string name(content::SoundName(s));
    SCOPED_TRACE(name);
    EXPECT_NE(r.out.find(name), std::string::npos);
    const auto clip = engine::ReadWav(dir + "/" + name + ".wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 44100);
    const content::SoundKind kind = content::KindOf(s);
    EXPECT_EQ(clip->channels(), kind == content::SoundKind::Music ? 2 : 1);
    // Rules out a silent or nearly silent clip, while the peak check below keeps it within full
    // scale.
    EXPECT_GT(dsp::ToDecibels(dsp::Rms(clip->ToFloat())), -30);
    EXPECT_LE(dsp::Peak(clip->ToFloat()), 1.0f);
    // The tolerance is one sample at 44100 Hz plus a little for rounding. Clips without a promised
    // length are checked against a range instead.
    if (const auto expected = recipes.ExpectedLength(s)) {
      EXPECT_NEAR(clip->length(), *expected, 1.0 / 44100 + 1e-6);
    } else {
      EXPECT_GT(clip->length(), 0.3);  // a spoken line
      EXPECT_LT(clip->length(), 2.0);
    }
    if (kind == content::SoundKind::Music) {
      if (s != content::Sound::dangerLoop && s != content::Sound::gameOverJingle) {
        EXPECT_GE(clip->length(), 60);  // the menu and run tracks loop after a minute or more
      }
      shapes[name] = SpectralShape(*clip);
      firstHalves[name] = SpectralShape(*clip, 0, 0.5);
      secondHalves[name] = SpectralShape(*clip, 0.5, 1);
    }
  }
  // Every pair of tracks is several dB apart somewhere across the spectrum on average.
  for (auto a = shapes.begin(); a != shapes.end(); ++a) {
    // Starting after a compares each pair once and no track with itself, which would give distance
    // 0.
    for (auto b = std::next(a); b != shapes.end(); ++b) {
      EXPECT_GT(Distance(a->second, b->second), 2.0) << a->first << " and " << b->first;
    }
  }
}

TEST(SoundsTool, WithoutASoundfontTheMusicIsSilentAndTheToolSaysSo) {
  const OutputFolder out("sounds-tool-nofont");
  const std::string& dir = out.path;
  const ToolResult r =
      RunTool({"sounds", "--out", dir, "--soundfont", "/nonexistent.sf2", "--no-cache"});
  // A missing soundfont fails the command, but only the music goes silent: crash is not reported,
  // and the menu track is still written at its full length.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("menuMusic is silent"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("crash is silent"), std::string::npos) << r.err;
  const auto menu = engine::ReadWav(dir + "/menuMusic.wav");
  ASSERT_TRUE(menu);
  EXPECT_GT(menu->length(), 60);
}

TEST(SoundsTool, ExplainsItsCommandLine) {
  struct Case {
    std::vector<std::string> argv;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {{"sounds"}, 2, "--out DIR"},
      {{"sounds", "--out"}, 2, "--out needs a value"},
      {{"sounds", "--out", "x", "--loud"}, 2, "unknown argument '--loud'"},
      {{"sounds", "--help"}, 0, "aplay"},
  };
  for (const Case& c : cases) {
    const ToolResult r = RunTool(c.argv);
    EXPECT_EQ(r.code, c.code);
    // The streams are joined because the test checks what is said, not which stream it goes to.
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
