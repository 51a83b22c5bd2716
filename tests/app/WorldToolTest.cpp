/*
 * Checks the text listing of `squid world`: the form of its lines, its range and seed options, its
 * exit codes and the output of the real binary. Most tests call RunTool in-process, split the
 * output with Lines and compare it by strip index, which equals the line index when a listing
 * starts at strip 0. CheckLine verifies the grammar of one line and counts roads and theme marks,
 * so the full listing can be judged as a whole as well as line by line.
 */
#include "WorldToolTestSupport.h"
#include "app/WorldTool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
using worldtooltest::RunTool;
using worldtooltest::ToolResult;

// A newline at the end of the text adds no empty last entry, so the size is the number of printed
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "" when the line reads "<index> <kind>[ <direction> <speed> <vehicle> <count>][ theme=<t>]".
std::string CheckLine(const std::string& line, int index, int& roads, int& themed) {
  // Spacing is checked on the raw line because the word split below swallows extra blanks. The
  // empty test comes first, since front() and back() need at least one character.
  if (line.empty() || line.front() == ' ' || line.back() == ' ' ||
      line.find("  ") != std::string::npos) {
    return "bad spacing";
  }
  std::vector<std::string> t;
  std::istringstream in(line);
  for (std::string word; in >> word;) t.push_back(word);
  // rfind with position 0 matches only at the start of the word. The theme is removed once
  // checked, so the word counts below hold with or without it.
  if (!t.empty() && t.back().rfind("theme=", 0) == 0) {
    static const std::set<std::string> kThemes = {"theme=city", "theme=dirt", "theme=alien"};
    if (!kThemes.count(t.back())) return "bad theme";
    ++themed;
    t.pop_back();
  }
  static const std::set<std::string> kKinds = {"blocker",    "land",       "border", "beach",
                                               "checkpoint", "transition", "sea",    "road"};
  // The size test guards t[0] and t[1]. Comparing the index as text also refuses forms such as
  // "007".
  if (t.size() < 2 || t[0] != std::to_string(index) || !kKinds.count(t[1])) return "bad start";
  if (t[1] != "road") return t.size() == 2 ? "" : "extra words";
  ++roads;
  static const std::set<std::string> kDirections = {"goingLeft", "goingRight"};
  static const std::set<std::string> kSpeeds = {"slow", "medium", "fast", "superfast"};
  static const std::set<std::string> kVehicles = {"car", "van", "truck", "lorry"};
  static const std::set<std::string> kCounts = {"2", "3", "4", "5"};
  // A full road line has six words, as in "12 road goingLeft slow van 3"; the size is tested
  // before t[2] to t[5] are read.
  if (t.size() != 6 || !kDirections.count(t[2]) || !kSpeeds.count(t[3]) || !kVehicles.count(t[4]) ||
      !kCounts.count(t[5])) {
    return "bad road";
  }
  return "";
}

TEST(WorldTool, PrintsOneLinePerStripWithTrafficAndThemeChanges) {
  const ToolResult r = RunTool({"world", "--seed", "17"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // Without --strips the listing runs from strip 0 to strip 920, both included.
  ASSERT_EQ(lines.size(), 921u);
  int roads = 0, themed = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string problem = CheckLine(lines[i], static_cast<int>(i), roads, themed);
    EXPECT_EQ(problem, "") << lines[i];
  }
  EXPECT_GT(roads, 300);
  // A theme is printed only where it changes: at strips 0, 300, 600 and 900, each checked below.
  EXPECT_EQ(themed, 4);
  EXPECT_EQ(lines[0], "0 blocker theme=city");
  EXPECT_EQ(lines[4], "4 land");
  EXPECT_EQ(lines[23], "23 checkpoint");
  EXPECT_EQ(lines[274], "274 border");
  EXPECT_EQ(lines[281], "281 transition");
  EXPECT_EQ(lines[300], "300 border theme=dirt");
  EXPECT_EQ(lines[600], "600 border theme=alien");
  EXPECT_EQ(lines[874], "874 beach");
  EXPECT_EQ(lines[900], "900 sea theme=city");
  EXPECT_EQ(lines[920], "920 sea");
}

TEST(WorldTool, ARangeStartsWithItsThemeAndMatchesTheFullListing) {
  const std::vector<std::string> full = Lines(RunTool({"world", "--seed", "3"}).out);
  const ToolResult part = RunTool({"--seed", "3", "world", "--strips", "450:460"});
  ASSERT_EQ(part.code, 0) << part.err;
  const std::vector<std::string> lines = Lines(part.out);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], full[450] + " theme=dirt");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[i], full[450 + i]);
  // Equal ends are a valid range of one strip.
  EXPECT_EQ(Lines(RunTool({"world", "--seed", "3", "--strips", "7:7"}).out),
            std::vector<std::string>{full[7] + " theme=city"});
}

TEST(WorldTool, SameSeedSameWorldAndAContinuationDiffers) {
  const std::string a = RunTool({"world", "--seed", "99"}).out;
  EXPECT_EQ(RunTool({"world", "--seed", "99"}).out, a);
  EXPECT_NE(RunTool({"world", "--seed", "100"}).out, a);
  // The seed is the same on both sides, so the difference comes from --continuation alone.
  const ToolResult c = RunTool({"world", "--seed", "99", "--continuation", "--strips", "0:400"});
  ASSERT_EQ(c.code, 0);
  EXPECT_NE(c.out, RunTool({"world", "--seed", "99", "--strips", "0:400"}).out);
}

TEST(WorldTool, BadArgumentsAreRejectedWithExitCodeTwo) {
  // Both ends are required, must be plain non-negative numbers in rising order, and must fit:
  // 99999999999 is beyond a 32-bit int.
  for (const std::vector<std::string>& argv : {std::vector<std::string>{"world", "--strips", "a:5"},
                                               {"world", "--strips", "-1:5"},
                                               {"world", "--strips", "5:3"},
                                               {"world", "--strips", "5"},
                                               {"world", "--strips", "3:"},
                                               {"world", "--strips", ":3"},
                                               {"world", "--strips", "1:2:3"},
                                               {"world", "--strips", "0:99999999999"},
                                               {"world", "--strips"},
                                               {"world", "--bogus"},
                                               {"world", "extra"}}) {
    // RunTool also expects the command line to parse without error, so the refusal has to come
    // from the world tool itself.
    const ToolResult r = RunTool(argv);
    EXPECT_EQ(r.code, 2) << argv.back();
    // Nothing may reach the output before the arguments are accepted, so a caller never mistakes
    // part of a listing for a result.
    EXPECT_EQ(r.out, "") << argv.back();
    EXPECT_NE(r.err.find("squid world: "), std::string::npos) << argv.back();
  }
}

TEST(WorldTool, HelpExplainsTheLineFormat) {
  const ToolResult r = RunTool({"world", "--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("theme=<theme>"), std::string::npos);
  EXPECT_NE(r.out.find("--continuation"), std::string::npos);
}

// The real binary: global options before the subcommand, output on stdout, exit codes.
TEST(WorldTool, TheBinaryPrintsTheSameWorldForTheSameSeed) {
  // Returns the exit code and fills out with stdout. -1 means the pipe could not be opened or the
  // program did not exit normally, which no expected code can match.
  auto run = [](const std::string& args, std::string& out) {
    const std::string command = std::string(SQUID_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    out.clear();
    // Reads until fread gives 0 and appends exactly n bytes, as the buffer has no terminating
    // zero.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string first, second;
  ASSERT_EQ(run("--seed 5 world --strips 0:300", first), 0);
  ASSERT_EQ(run("world --strips 0:300 --seed 5", second), 0);
  EXPECT_EQ(first, second);
  // Ties the binary to the in-process runs, so what the other tests establish holds for the
  // shipped command too.
  EXPECT_EQ(first, RunTool({"world", "--seed", "5", "--strips", "0:300"}).out);
  std::string ignored;
  EXPECT_EQ(run("world --strips 9:2", ignored), 2);
}
}  // namespace
