#include "engine/prefs/PrefsFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using engine::PrefsFile;

// The store relies on this check agreeing with the JSON library, which refuses to write
// anything it would not read back.
TEST(PrefsFile, Utf8CheckAgreesWithTheJsonLibrary) {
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
  EXPECT_EQ(doc["values"]["Distance"], nlohmann::json({{"float", 2.5}}));
  EXPECT_EQ(doc["values"]["equippedSkin"], nlohmann::json({{"string", "squidSkin3"}}));
}

}  // namespace
