/*
 * Checks the reading of colour text: each pair of hex digits becomes a channel from 0 to 1, so 80
 * gives 128 / 255, and six digits mean full alpha. Malformed text gives white and a log entry.
 */
#include "common/HexToRGBA.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {
TEST(HexToRGBA, ReadsSixAndEightDigitsInEitherCase) {
  struct Case {
    const char* text;
    engine::Color expected;
  };
  const Case cases[] = {
      {"#FF0000", {1, 0, 0, 1}},
      {"#00ff00", {0, 1, 0, 1}},
      {"#0000FF80", {0, 0, 1, 128 / 255.0f}},
      {"#aBcDeF", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
      {"#00000000", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const engine::Color got = HexToRGBA(c.text);
    EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.text;
    EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.text;
    EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.text;
    EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.text;
  }
}

TEST(HexToRGBA, MalformedTextGivesWhiteAndIsReportedOnce) {
  engine::LogCapture log;
  // "#12 456" and "#ff00ff0g" have an accepted length, so only the check of each digit can refuse
  // them.
  for (const char* bad : {"", "#", "FF0000", "#12345", "#1234567", "#123456789", "#GG0000",
                          "#12 456", "0x123456", "#ff00ff0g"}) {
    EXPECT_EQ(HexToRGBA(bad), engine::Color::White()) << "'" << bad << "'";
  }
  EXPECT_EQ(HexToRGBA("#GG0000"), engine::Color::White());
  // Read twice, logged once; another bad text still gets its own entry.
  EXPECT_EQ(log.Count("COLOR: malformed colour '#GG0000'"), 1);
  EXPECT_EQ(log.Count("COLOR: malformed colour '#12345'"), 1);
}
}  // namespace
