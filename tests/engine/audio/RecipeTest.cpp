// The text recipes: what a valid one means, and that every kind of mistake names its line.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "engine/audio/EffectRecipe.h"
#include "engine/audio/NoteRecipe.h"
#include "engine/audio/SpeechRenderer.h"

namespace {

using engine::RecipeError;

constexpr const char* kSong = R"(# a comment
tempo 120
meter 3/4
instrument drums drums
instrument keys program 5 volume 90 pan 30
pattern beat drums
  kick x..x.. | X.....
end
pattern tune keys
  c4/4 e4 vel=50 g4! | C/2. |
  f#4/8. bb3/16 r/4 c4/8t c4 c4 |
end
section a x2: beat tune
section b: tune+2
song a b
)";

TEST(NoteRecipe, ReadsNotesChordsDrumsRepeatsAndTransposition) {
  RecipeError error;
  const auto song = engine::ParseSong(kSong, "test.notes", error);
  ASSERT_TRUE(song) << error.Text();
  EXPECT_EQ(song->tempo, 120);
  EXPECT_EQ(song->beatsPerBar, 3);
  // Section a: 3 bars of the tune (the 2-bar beat repeats inside), twice; then b once.
  EXPECT_DOUBLE_EQ(song->beats, 3 * 3 * 2 + 3 * 3);
  // At tempo 120 a beat lasts half a second, so 27 beats take 13.5 s, and the clip with its tail
  // 15.5 s.
  EXPECT_DOUBLE_EQ(song->seconds(), 27 * 0.5);
  EXPECT_DOUBLE_EQ(song->clipSeconds(), 27 * 0.5 + 2);  // not a loop: the tail rings on

  ASSERT_EQ(song->instruments.size(), 2u);
  EXPECT_TRUE(song->instruments[0].drums);
  // Channels count from 0 here, so 9 is the tenth, which General MIDI keeps for percussion; the
  // keys get the first.
  EXPECT_EQ(song->instruments[0].channel, 9);
  EXPECT_EQ(song->instruments[1].program, 4);  // written 1-based
  EXPECT_EQ(song->instruments[1].channel, 0);
  EXPECT_EQ(song->instruments[1].pan, 30);

  struct Expect {
    double beat;
    int channel, key, velocity;
  };
  // The first section's notes in time order (stable among equal beats).
  const Expect first[] = {
      {0, 9, 36, 96},   {0, 0, 60, 96},  {1, 0, 64, 96},           {1.5, 9, 36, 96},
      {2, 0, 67, 70},   {3, 9, 36, 122}, {3, 0, 48, 50},           {3, 0, 52, 50},
      {3, 0, 55, 50},   {6, 9, 36, 96},  {6, 0, 66, 50},           {6.75, 0, 58, 50},
      {7.5, 9, 36, 96}, {8, 0, 60, 50},  {8 + 1.0 / 3, 0, 60, 50},
  };
  // The song has more notes than the table. This has to stop the test if there are fewer, as the
  // loop indexes without a check.
  ASSERT_GE(song->notes.size(), std::size(first));
  for (std::size_t i = 0; i < std::size(first); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(song->notes[i].beat, first[i].beat, 1e-9);
    EXPECT_EQ(song->notes[i].channel, first[i].channel);
    EXPECT_EQ(song->notes[i].key, first[i].key);
    EXPECT_EQ(song->notes[i].velocity, first[i].velocity);
  }
  // A held note lasts its length times the gate; the transposed section is a tone up.
  EXPECT_NEAR(song->notes[1].beats, 0.9, 1e-9);
  const auto last = song->notes.back();
  EXPECT_EQ(last.key, 62);
  // Section b starts at beat 18, after two rounds of 9 beats. Its last note is the third triplet,
  // 8 2/3 beats in, and c4 (60) raised by 2 gives 62.
  EXPECT_NEAR(last.beat, 18 + 8 + 2.0 / 3, 1e-9);
}

TEST(NoteRecipe, SwingDelaysOnlyTheOffBeats) {
  RecipeError error;
  const auto song = engine::ParseSong(
      "swing 8 1\ninstrument k program 1\npattern p k\n c4/8 c4 c4 c4 c4/2 |\nend\n"
      "section s: p\nsong s\nloop\n",
      "swing.notes", error);
  ASSERT_TRUE(song) << error.Text();
  ASSERT_EQ(song->notes.size(), 5u);
  // The eighths at 0.5 and 1.5 move back by a sixth of a beat, which puts the first on 2/3, the
  // last third of a triplet. Notes on the beat stay where they are.
  const double expected[] = {0, 0.5 + 1.0 / 6, 1, 1.5 + 1.0 / 6, 2};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(song->notes[i].beat, expected[i], 1e-9);
  EXPECT_TRUE(song->loop);
  // The loop line drops the two seconds of tail, which would leave a gap at each turn.
  EXPECT_DOUBLE_EQ(song->clipSeconds(), song->seconds());
}

TEST(NoteRecipe, MistakesNameTheFileAndLine) {
  // These two instruments are already there for every case, which is why another drums instrument
  // or another k is refused.
  const std::string head = "instrument k program 1\ninstrument d drums\n";  // lines 1-2
  struct Case {
    std::string body;  // starts on line 3
    int line;
    const char* says;
  };
  // Most cases name the line that holds the wrong word. A pattern that is empty or never closed is
  // reported at its opening line, 3, and a missing song line has no place, so it gives 0.
  const Case cases[] = {
      {"pattern p k\n c4/4 h4/4\nend\n", 4, "'h4' is not a note"},
      {"pattern p k\n c4/4 c4 c4 |\nend\n", 4, "holds 3 beats, not 4"},
      {"pattern p k\n c4/5\nend\n", 4, "'5' is not a length"},
      {"pattern p k\n Cx7/1\nend\n", 4, "unknown chord quality 'x7'"},
      {"pattern p k\n c4/4 loud=3\nend\n", 4, "vel=1..127"},
      {"pattern p d\n kick x..y\nend\n", 4, "drum step 'y'"},
      {"pattern p d\n bongos x...\nend\n", 4, "unknown drum 'bongos'"},
      {"pattern p nobody\nend\n", 3, "no instrument named 'nobody'"},
      {"pattern p k\n c4/4\n", 3, "has no 'end'"},
      {"pattern p k\nend\n", 3, "is empty"},
      {"pattern p k\n c4/1\nend\nsection s: q\n", 6, "no pattern named 'q'"},
      {"pattern p d\n kick x\nend\nsection s: p+2\n", 6, "cannot be transposed"},
      {"pattern p k\n c4/1\nend\nsection s: p\nsong s t\n", 7, "no section named 't'"},
      {"pattern p k\n c4/1\nend\nsection s: p\n", 0, "no 'song' line"},
      {"tempo fast\n", 3, "'tempo' needs a number"},
      {"tempo 1000\n", 3, "from 20 to 400"},
      {"meter 5/3\n", 3, "'meter' needs"},
      {"instrument d2 drums\n", 3, "only one drums instrument"},
      {"instrument k program 1\n", 3, "a second instrument named 'k'"},
      {"instrument x program 200\n", 3, "from 1 to 128"},
      {"end\n", 3, "'end' without a 'pattern'"},
      {"play loud\n", 3, "unknown word 'play'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    RecipeError error;
    EXPECT_FALSE(engine::ParseSong(head + c.body, "music/bad.notes", error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    // rfind from position 0 matches only at the start, so the text must begin with the file name,
    // even when the line is 0.
    EXPECT_EQ(error.Text().rfind("music/bad.notes:", 0), 0u) << error.Text();
  }
}

TEST(EffectRecipe, LayersSweepsAndLengths) {
  RecipeError error;
  const auto effects = engine::ParseEffects(R"(
[zap]
length 0.4
layer square freq=c6>c4@0.1 notes=0,7 step=0.05 cutoff=4000>400 filter=lowpass gain=-6dB
echo 0.1 0.5 0.3
[blip]   # no length: the layers' end
layer sine delay=0.1 attack=0.01 decay=0.2 hold=0.1 release=0.09
reverb 0.2 0.5
)",
                                            "effects.txt", error);
  ASSERT_TRUE(effects) << error.Text();
  ASSERT_EQ(effects->size(), 2u);
  const engine::EffectRecipe& zap = (*effects)[0];
  EXPECT_EQ(zap.name, "zap");
  EXPECT_DOUBLE_EQ(zap.length, 0.4);
  const engine::EffectLayer& l = zap.layers.at(0);
  EXPECT_EQ(l.wave, engine::Wave::Square);
  EXPECT_NEAR(l.freq.At(0, 1), 1046.50, 0.01);
  // Halfway between 1046.50 and 261.63 Hz a straight line would give about 654 Hz; equal steps in
  // pitch give 523.25.
  EXPECT_NEAR(l.freq.At(0.05, 1), 523.25, 0.01);  // halfway is an octave down, exponentially
  // Past the 0.1 s of the sweep the pitch stays at its end value.
  EXPECT_NEAR(l.freq.At(0.5, 1), 261.63, 0.01);
  EXPECT_EQ(l.notes, (std::vector<double>{0, 7}));
  // -6 dB as a factor is 10^(-6/20), about 0.501.
  EXPECT_NEAR(l.gain, 0.501, 0.001);
  EXPECT_DOUBLE_EQ(zap.echoFeedback, 0.5);
  // Delay, attack, decay, hold and release add up to 0.5 s, and another 0.25 s follows, so the
  // effect lasts 0.75 s.
  EXPECT_NEAR((*effects)[1].length, 0.1 + 0.01 + 0.2 + 0.1 + 0.09 + 0.25, 1e-9);
}

TEST(EffectRecipe, MistakesNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  };
  // There is no head here, so lines count from the start of each text. The echo is refused for its
  // feedback of 1.5: at 1 or more the repeats would never die away.
  const Case cases[] = {
      {"length 1\n", 1, "before the first [name]"},
      {"[a]\nlayer buzz\n", 2, "unknown wave 'buzz'"},
      {"[a]\nlayer sine freq=loud\n", 2, "freq needs a value or a sweep"},
      {"[a]\nlayer sine q=100\n", 2, "q needs a number from 0.3 to 30"},
      {"[a]\nlayer sine wobble=1\n", 2, "unknown layer setting 'wobble'"},
      {"[a]\nlayer sine\n[a]\n", 3, "a second effect named 'a'"},
      {"[a]\nlayer sine\necho 0.1 1.5 0.2\n", 3, "'echo' needs"},
      {"[a]\nlayer sine\nlevel 3\n", 3, "'level' needs a peak"},
      {"[a]\nlength 0.5\n", 0, "[a] has no layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecipeError error;
    EXPECT_FALSE(engine::ParseEffects(c.text, "effects.txt", error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  }
}

TEST(VoiceRecipe, SettingsCarryDownAndLinesOverrideThem) {
  RecipeError error;
  const auto lines = engine::ParseVoices(
      "voice en-us+m3\nrate 150\nreverb 0.2 0.3\nsay a \"Boost!\"\nshift -3\n"
      "say b \"Shake down!\" rate=190 pitch=30\n",
      "voices.txt", error);
  ASSERT_TRUE(lines) << error.Text();
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0].text, "Boost!");
  EXPECT_EQ((*lines)[0].rate, 150);
  // The shift line comes after this one, and a setting acts only on the lines below it.
  EXPECT_EQ((*lines)[0].shift, 0);
  EXPECT_EQ((*lines)[1].text, "Shake down!");
  // The rate written on the line itself wins over the 150 set above; shift, voice and reverb still
  // carry down.
  EXPECT_EQ((*lines)[1].rate, 190);
  EXPECT_EQ((*lines)[1].pitch, 30);
  EXPECT_EQ((*lines)[1].shift, -3);
  EXPECT_EQ((*lines)[1].voice, "en-us+m3");
  EXPECT_DOUBLE_EQ((*lines)[1].reverbMix, 0.2);

  // In turn: no text, a word for a number, a rate out of range, an unknown word, and the same name
  // twice.
  for (const char* bad : {"say a\n", "rate fast\n", "say a \"x\" rate=9000\n", "hum 3\n",
                          "say a \"x\"\nsay a \"y\"\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(engine::ParseVoices(bad, "voices.txt", error));
    EXPECT_GT(error.line, 0);
  }
}

// Each recipe here once parsed into undefined behaviour, or into millions of notes and
// gigabytes of samples from a few kilobytes of text.
TEST(Recipes, APastABoundRecipeIsRefusedWithItsFileAndLine) {
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  // 400 is the fastest tempo allowed. It keeps the 400 bars of the next recipe at 240 s, under the
  // 300 s limit, so that the note limit is the one that refuses it.
  const std::string head = "tempo 400\ninstrument k program 1\n";  // lines 1-2
  // 400 bars of rest and a bar of 64 five-note chords that repeats under them: 128 000 notes
  // per use of the short pattern.
  const std::string bomb = head + "pattern long k\n" + repeat(" r/1 |", 400) +
                           "\nend\npattern short k\n" + repeat(" C9/64", 64) +
                           " |\nend\nsection s: long short short short\nsong s\n";
  // At tempo 20 a beat takes 3 s and a bar 12 s, so 120 bars of rest come to 1440 s. Having no
  // notes does not excuse the length.
  const std::string longSong = "tempo 20\ninstrument k program 1\npattern p k\n" +
                               repeat(" r/1 |", 120) + "\nend\nsection s: p\nsong s\n";
  struct Case {
    std::string text;
    int line;
    const char* says;
  };
  const Case songs[] = {
      {head + "pattern p k\n c1e300/4\nend\n", 4, "is not a note"},
      {head + "pattern p k\n c4/4 \"\" c4\nend\n", 4, "an empty"},
      {head + "pattern p k\n c4/1 |\nend\nsection s x1e12: p\n", 6, "repeat count"},
      {head + "pattern p k\n C@9e99/1\nend\n", 4, "octave 0 to 7"},
      {bomb, 9, "more than 200000 notes"},
      {longSong, 6, "longer than 300 s"},
      {std::string(300 * 1024, '#'), 0, "KiB a recipe may have"},
  };
  // The parser is passed in because the three return different types; the error is checked in the
  // same way for each.
  auto refused = [](const Case& c, const std::string& file, auto&& parse) {
    // Cut to 80 characters, as one of the texts is 300 KiB long.
    SCOPED_TRACE(c.text.substr(0, 80));
    RecipeError error;
    EXPECT_FALSE(parse(c.text, file, error));
    EXPECT_EQ(error.file, file);
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  };
  for (const Case& c : songs) refused(c, "music/big.notes", engine::ParseSong);
  const Case effects[] = {
      {"[a]\nlayer sine freq=c1e300\n", 2, "freq needs"},
      {"\"\" x\n", 1, "before the first [name]"},
      {"[a]\nlayer sine vibrato=6,1e300\n", 2, "vibrato"},
      {"[a]\nlayer sine fm=1e300,2\n", 2, "fm needs two numbers"},
      {"[a]\nlayer sine notes=0,1e300\n", 2, "notes needs"},
      {"[a]\nlayer sine\necho 0.1 0.5 1e300\n", 3, "'echo' needs"},
      {"[a]\n" + repeat("layer sine\n", 17), 18, "more than 16 layers"},
  };
  for (const Case& c : effects) refused(c, "effects.txt", engine::ParseEffects);
  const Case voices[] = {
      {"say a \"\"\n", 1, "needs a name and the"},
      {"say a \"" + std::string(500, 'a') + "\"\n", 1, "at most 200 characters"},
      {"pitch 1e300\n", 1, "pitch needs a whole number"},
  };
  for (const Case& c : voices) refused(c, "voices.txt", engine::ParseVoices);
}

TEST(Recipes, OnlyRegularFilesAreReadAndOnlyUpToTheBound) {
  // /dev/zero never ends: reading it whole used to fill memory.
  EXPECT_FALSE(engine::ReadTextFile("/dev/zero"));
  // A directory can be opened on some systems, but it is not a regular file and is refused as
  // well.
  EXPECT_FALSE(engine::ReadTextFile(testing::TempDir()));
  const std::string big = testing::TempDir() + "/" + std::to_string(::getpid()) + "-big.notes";
  { std::ofstream(big, std::ios::trunc) << std::string(engine::kMaxRecipeBytes + 4096, '#'); }
  const auto text = engine::ReadTextFile(big);
  ASSERT_TRUE(text);
  // One byte more than the bound is kept on purpose: a text cut exactly at the bound would look
  // like a recipe that just fits, and ParseSong could not refuse it for its size.
  EXPECT_EQ(text->size(), engine::kMaxRecipeBytes + 1);
  RecipeError error;
  EXPECT_FALSE(engine::ParseSong(*text, big, error));
}

}  // namespace
