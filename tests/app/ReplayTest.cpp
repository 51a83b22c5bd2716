#include "app/Replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Replay, EveryEventSurvivesItsLine) {
  const app::ReplayEvent events[] = {
      {3, app::ReplayEvent::Type::Dt, {}, 0.016666668, ""},
      {3, app::ReplayEvent::Type::Down, {540.25f, 640}, 0, ""},
      {4, app::ReplayEvent::Type::Move, {12, 1900.5f}, 0, ""},
      {9, app::ReplayEvent::Type::Up, {}, 0, ""},
      {9, app::ReplayEvent::Type::Key, {}, 0, "Escape"},
  };
  for (const auto& e : events) {
    std::string error;
    const std::string line = app::FormatReplayEvent(e);
    auto back = app::ParseReplayLine(line, error);
    ASSERT_TRUE(back) << line << ": " << error;
    EXPECT_EQ(back->frame, e.frame);
    EXPECT_EQ(back->type, e.type);
    EXPECT_FLOAT_EQ(back->position.x, e.position.x);
    EXPECT_FLOAT_EQ(back->position.y, e.position.y);
    EXPECT_DOUBLE_EQ(back->dt, e.dt);
    EXPECT_EQ(back->key, e.key);
  }
}

TEST(Replay, MalformedLinesSayWhatIsWrong) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"x dt 0.1", "frame number"},  {"-1 up", "frame number"},     {"3 jump", "unknown event"},
      {"3 down 10", "down <x> <y>"}, {"3 down a b", "two numbers"}, {"3 dt nan", "delta time"},
      {"3 dt 99", "delta time"},     {"3 up now", "'<frame> up'"},  {"3 key", "key <key name>"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(app::ParseReplayLine(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(app::ParseReplayLine("# a comment", error));
  EXPECT_TRUE(error.empty());
}

TEST(Replay, LoadNamesTheFileAndLineAndRefusesFramesGoingBack) {
  const auto path = std::filesystem::temp_directory_path() / "squid-replay-test.txt";
  {
    std::ofstream f(path);
    f << "# recorded\n0 dt 0.0166\n0 down 540 960\n\n5 up\n2 dt 0.1\n";
  }
  app::Replay r;
  std::string error;
  EXPECT_FALSE(app::Replay::Load(path.string(), r, error));
  EXPECT_NE(error.find(":6: frame 2 comes after frame 5"), std::string::npos) << error;
  {
    std::ofstream f(path);
    f << "0 dt 0.0166\n0 down 540 960\n5 up\n";
  }
  ASSERT_TRUE(app::Replay::Load(path.string(), r, error)) << error;
  EXPECT_EQ(r.events.size(), 3u);
  std::filesystem::remove(path);
}

}  // namespace
