/*
 * Holds the store's own writer to the JSON library's output. Fixed tables and seeded random ones
 * go through both PrefsFile::Serialize and prefs_reference::Serialize, and the two strings must be
 * equal. The reference itself calls PrefsFile::IsValidUtf8 to choose between string and bytes, so
 * a mistake there could pass the comparison; that check is therefore measured against the library
 * separately. One test parses the text instead, which fixes the key names and nesting without the
 * reference.
 */
#include "engine/prefs/PrefsFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "PrefsFileReference.h"

namespace {

using engine::PrefsFile;

// The store relies on this check agreeing with the JSON library, which refuses to write
// anything it would not read back.
TEST(PrefsFile, Utf8CheckAgreesWithTheJsonLibrary) {
  // The valid samples run up to F4 8F BF BF, which is U+10FFFF, the last code point. The rest are
  // overlong forms, a surrogate, a value past the end, cut-off sequences, stray bytes and a
  // five-byte form.
  const std::string samples[] = {"",
                                 "ascii",
                                 "\xC3\xA9",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\xA6\x91",
                                 "\xF4\x8F\xBF\xBF",
                                 "\xC0\xAF",
                                 "\xE0\x80\xAF",
                                 "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80",
                                 "\xE2\x82",
                                 "\x80",
                                 "\xFF",
                                 "ok\xC3",
                                 "\xF8\x88\x80\x80\x80"};
  for (const auto& s : samples) {
    bool libraryAccepts = true;
    // Building the json value checks nothing; it is dump, with its default strict handler, that
    // throws on invalid UTF-8.
    try {
      (void)nlohmann::json(s).dump();
    } catch (const nlohmann::json::exception&) {
      libraryAccepts = false;
    }
    EXPECT_EQ(PrefsFile::IsValidUtf8(s), libraryAccepts) << testing::PrintToString(s);
  }
}

TEST(PrefsFile, TheFileNamesEachValuesType) {
  auto doc = nlohmann::json::parse(
      PrefsFile::Serialize({{"Coins", 5}, {"Distance", 2.5f}, {"equippedSkin", "squidSkin3"}}));
  EXPECT_EQ(doc["version"], PrefsFile::kVersion);
  EXPECT_EQ(doc["values"]["Coins"], nlohmann::json({{"int", 5}}));
  // 2.5 is exact in binary, so the parsed double equals the literal.
  EXPECT_EQ(doc["values"]["Distance"], nlohmann::json({{"float", 2.5}}));
  EXPECT_EQ(doc["values"]["equippedSkin"], nlohmann::json({{"string", "squidSkin3"}}));
}

TEST(PrefsFile, TheTextIsByteForByteWhatTheJsonLibraryWrites) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The text with the leading NUL is given its length, 5, because a plain literal would end at the
  // NUL and become an empty string.
  const std::string awkward[] = {"",
                                 "plain",
                                 "quote \" slash \\ solidus /",
                                 "\b\t\n\f\r",
                                 std::string("\0\x01\x1f\x7f\x20", 5),
                                 "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\xA6\x91 \xF4\x8F\xBF\xBF",
                                 "\xFF",
                                 "ok\xC3",
                                 "\xED\xA0\x80 surrogate",
                                 "\xC0\xAF overlong"};
  const engine::PrefValues tables[] = {
      {},
      {{"Coins", 5}},
      // Ints at their ends; floats across the formatter's forms (fixed, leading zeros,
      // exponents both ways, the smallest subnormal), signed zeros and the named non-numbers.
      {{"i0", 0},
       {"i1", -1},
       {"imax", std::numeric_limits<std::int32_t>::max()},
       {"imin", std::numeric_limits<std::int32_t>::min()},
       {"f0", 0.0f},
       {"f1", -0.0f},
       {"f2", 0.1f},
       {"f3", 1.0f},
       {"f4", -2.5f},
       {"f5", 1e-4f},
       {"f6", 1e-5f},
       {"f7", 123456789.0f},
       {"f8", 1e15f},
       {"f9", 1e16f},
       {"fa", FLT_MAX},
       {"fb", -FLT_MIN},
       {"fc", 1e-45f},
       {"fd", std::numeric_limits<float>::quiet_NaN()},
       {"fe", kInf},
       {"ff", -kInf}},
  };
  for (const auto& values : tables)
    EXPECT_EQ(PrefsFile::Serialize(values), prefs_reference::Serialize(values));
  // Every awkward text as a key (invalid keys never get past the store, but the text must not
  // differ even then) and as a value (which turns invalid UTF-8 into bytes).
  engine::PrefValues strings;
  for (std::size_t i = 0; i < std::size(awkward); ++i) {
    // The shift by three pairs a key with a different text: entry 0 gets text 3, and entry 9 wraps
    // round to text 2.
    strings[awkward[i]] = awkward[(i + 3) % std::size(awkward)];
    // The same text under an ordinary key, so an invalid value is also tried where the key is
    // valid.
    strings["v" + std::to_string(i)] = awkward[i];
  }
  EXPECT_EQ(PrefsFile::Serialize(strings), prefs_reference::Serialize(strings));

  // The buffer starts with text in it, so a writer that appended to it would fail here.
  std::string reused = "left over from an earlier, longer save";
  PrefsFile::SerializeTo(tables[1], reused);
  EXPECT_EQ(reused, prefs_reference::Serialize(tables[1]));
}

// Random texts from a small alphabet of troublemakers, random float bit patterns.
TEST(PrefsFile, RandomStoresAreWrittenAsTheJsonLibraryWritesThem) {
  const char alphabet[] = "a\"\\\n\x01\x7f\xC3\xA9\xE2\x82\xAC\xF0\x9F\xA6\x91\xFF\x80";
  // The seed is fixed and the standard defines this generator's sequence, so a failing round comes
  // back on the next run.
  std::mt19937 random(7);
  auto text = [&] {
    std::string t(random() % 6, ' ');
    // The size less one leaves out the literal's terminating NUL.
    for (char& c : t) c = alphabet[random() % (sizeof alphabet - 1)];
    return t;
  };
  for (int round = 0; round < 200; ++round) {
    // Texts are zero to five characters long, so keys can repeat within a round; a later value
    // then replaces the earlier one and the table holds fewer than ten.
    engine::PrefValues values;
    for (int n = 0; n < 10; ++n) {
      const std::uint32_t bits = static_cast<std::uint32_t>(random());
      float f;
      // Copying the bits lets the float be a NaN, an infinity or a subnormal, which converting the
      // number would never give.
      std::memcpy(&f, &bits, sizeof f);
      switch (random() % 3) {
        case 0:
          values[text()] = static_cast<std::int32_t>(bits);
          break;
        case 1:
          values[text()] = f;
          break;
        default:
          values[text()] = text();
      }
    }
    ASSERT_EQ(PrefsFile::Serialize(values), prefs_reference::Serialize(values)) << round;
  }
}

}  // namespace
