/*
 * Checks the text form of a recorded run from both sides: what ToText writes must parse back to
 * the same values, and text that breaks a rule must be refused with an error naming the line. Both
 * tests start from Sample(), whose values are picked to be hard to carry as text. Most malformed
 * cases are one edit of that good text, so the refusal can only come from the edit.
 */
#include "app/RunRecording.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "server/ServiceText.h"

namespace {

app::RunRecording Sample() {
  app::RunRecording r;
  r.version = "9.9.9";
  r.day = "2026-12-26";
  // This is 2^64 - 1, the largest unsigned 64-bit value. Reading it through a signed integer or a
  // double would change it, and one more, used in a malformed case below, no longer fits.
  r.world = 18446744073709551615ull;
  std::ostringstream state;
  state << std::mt19937_64(7);
  r.random = state.str();
  r.clock = {12.25, 12.2, 0.0123456789, 13.5, 777};
  r.score = 123;
  r.frames = 40;
  // The separators, the line break and the control byte would break a line-based format if they
  // were written raw, so equality after parsing shows that they are encoded.
  r.save = "coins=5;name=a;b\nc\x01";
  // Events are in frame order and may share a frame. With 40 frames the valid numbers are 0 to 39,
  // so the last event sits on the last legal frame.
  r.input = {{0, app::ReplayEvent::Type::Dt, {}, 0.016666668, ""},
             {3, app::ReplayEvent::Type::Down, {540.25f, 640}, 0, ""},
             {3, app::ReplayEvent::Type::Dt, {}, 0.02, ""},
             {9, app::ReplayEvent::Type::Key, {}, 0, "Left Shift"},
             {39, app::ReplayEvent::Type::Up, {}, 0, ""}};
  // 0.1f and 1e-7f have no exact decimal form, and the test compares them exactly, so the text
  // needs enough digits to restore the same float.
  r.track = {{2, {0.5f, -3.25f}}, {3, {0.1f, 1e-7f}}, {39, {-100.125f, 1234.5f}}};
  return r;
}

TEST(RunRecording, TextRoundTripsEveryField) {
  const app::RunRecording r = Sample();
  const std::string text = r.ToText();
  app::RunRecording back;
  std::string error;
  ASSERT_TRUE(app::RunRecording::Parse(text, back, error)) << error << "\n" << text;
  EXPECT_EQ(back.version, r.version);
  EXPECT_EQ(back.day, r.day);
  EXPECT_EQ(back.world, r.world);
  EXPECT_EQ(back.random, r.random);
  EXPECT_EQ(back.clock.time, r.clock.time);
  EXPECT_EQ(back.clock.fixedAccumulator, r.clock.fixedAccumulator);
  EXPECT_EQ(back.clock.frameCount, r.clock.frameCount);
  EXPECT_EQ(back.score, r.score);
  EXPECT_EQ(back.frames, r.frames);
  EXPECT_EQ(back.save, r.save);
  ASSERT_EQ(back.input.size(), r.input.size());
  for (std::size_t i = 0; i < r.input.size(); ++i)
    EXPECT_EQ(app::FormatReplayEvent(back.input[i]), app::FormatReplayEvent(r.input[i]));
  ASSERT_EQ(back.track.size(), r.track.size());
  for (std::size_t i = 0; i < r.track.size(); ++i) {
    EXPECT_EQ(back.track[i].frame, r.track[i].frame);
    EXPECT_EQ(back.track[i].position.x, r.track[i].position.x);
    EXPECT_EQ(back.track[i].position.y, r.track[i].position.y);
  }
  // Writing the parsed copy again also covers written values that have no comparison above.
  EXPECT_EQ(back.ToText(), text);
}

TEST(RunRecording, Base64RoundTripsAndRefusesWhatIsNot) {
  // Lengths 0 to 4 cover each padding case. The last string holds a zero byte, so its length of 6
  // is passed explicitly; otherwise it would end at once.
  for (const std::string& s :
       std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x80;=\n", 6)}) {
    EXPECT_EQ(service::Base64Decode(service::Base64Encode(s)), s);
  }
  for (const char* bad : {"abc", "ab=c", "a===", "ab c", "ab!d", "a=b="})
    EXPECT_FALSE(service::Base64Decode(bad)) << bad;
}

// Each edit of a good recording, and the line the refusal must name.
TEST(RunRecording, MalformedTextIsRefusedWithItsLine) {
  const std::string good = Sample().ToText();
  // Edits a fresh copy, at the first match only. The check on the position catches a pattern that
  // no longer occurs in the text.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const auto at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    const char* line;
  };
  const Case cases[] = {
      {"", "line 0"},
      {"squid-run 2\n", "line 1"},
      {replace("world 18446744073709551615", "world 18446744073709551616"), "line 4"},
      {replace("world 18446744073709551615", "world -1"), "line 4"},
      {replace("score 123", "score 1e3"), "line 7"},
      {replace("frames 40", "frames 0"), "line 8"},
      {replace("version 9.9.9\n", "version 9.9.9\nversion 1\n"), "line 3"},
      {replace("day 2026-12-26", "day 2026-1-26"), "line 3"},
      {replace("clock 12.25", "clock nan"), "line 6"},
      {replace("2 at 0.5 -3.25", "2 at inf -3.25"), "line "},
      {replace("3 down 540.25 640", "1 down 540.25 640"), "line "},
      {replace("39 up", "40 up"), "line "},
      {replace("9 key Left Shift", "9 jump"), "line "},
      {replace("end\n", ""), "before its 'end'"},
      {replace("end\n", "end\n0 dt 0\n"), "after 'end'"},
      {replace("save ", "save *"), "line 9"},
  };
  for (const Case& c : cases) {
    app::RunRecording r;
    std::string error;
    EXPECT_FALSE(app::RunRecording::Parse(c.text, r, error)) << c.text;
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
  }
  app::RunRecording r;
  std::string error;
  EXPECT_FALSE(
      app::RunRecording::Parse(std::string(app::RunRecording::kMaxBytes + 1, '#'), r, error));
}

}  // namespace
