// `squid save export|import` run as the built program on a temporary profile.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "save-tool-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Runs the program with args (no shell quoting needed: temp paths have no spaces).
  ToolRun Squid(const std::string& args) {
    const fs::path err = dir_ / "stderr.txt";
    const std::string command = std::string(SQUID_BINARY) + " " + args + " 2>" + err.string();
    ToolRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadFile(err);
    return r;
  }
  std::string Profile(const std::string& name) {
    fs::create_directories(dir_ / name);
    return "--profile " + (dir_ / name).string();
  }
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(SaveToolTest, ExportOfANewProfileIsTheFreshSaveTextOnOneLine) {
  const ToolRun r = Squid("save export " + Profile("a"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "SeenTutorial=0;SeenComic=0;Distance=0;TotalDistance=0;Coins=0;CoinPowerup=1;"
            "BoostPowerup=0;FrogsPowerup=0;TimePowerup=0;LazerPowerup=0;ShakedownPowerup=0;"
            "SpeedUpgrade=0;CheckpointCoinUpgrade=0;DefenseUpgrade=0;PowerupMagnetUpgrade=0;"
            "CoinValueUpgrade=0;unlockedSkins=topdownSquid;equippedSkin=topdownSquid;"
            "equippedPowerups=;gamesPlayed=0;noAds=0;squidsSaved=0;squidsSavedSkins=;"
            "runDistance=0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(dir_ / "a" / "prefs.json")) << "the defaults are flushed";
}

TEST_F(SaveToolTest, ImportAppliesTheGoodPairsReportsEachBadOneAndExportsItAgain) {
  const fs::path file = Write("in.txt",
                              "Coins=4321;Coins=abc;Distance=nan;equippedSkin=squidSkin5;"
                              "unlockedSkins=topdownSquid,squidSkin5;broken;TotalDistance=900\n");
  const ToolRun in = Squid("save import " + file.string() + " " + Profile("a"));
  EXPECT_EQ(in.code, 0);
  EXPECT_EQ(in.out, "");
  const auto errors = Lines(in.err);
  ASSERT_EQ(errors.size(), 3u) << in.err;
  EXPECT_NE(errors[0].find("Coins"), std::string::npos);
  EXPECT_NE(errors[1].find("Distance"), std::string::npos);
  EXPECT_NE(errors[2].find("Invalid key value pair in save data"), std::string::npos);

  const ToolRun out = Squid("save export " + Profile("a"));
  EXPECT_NE(out.out.find(";Coins=4321;"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(";Distance=0;TotalDistance=900;"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find(";unlockedSkins=topdownSquid,squidSkin5;equippedSkin=squidSkin5;"),
            std::string::npos);

  // The export moves the whole store to another profile.
  const fs::path exported = Write("exported.txt", out.out);
  EXPECT_EQ(Squid("save import " + exported.string() + " " + Profile("b")).code, 0);
  EXPECT_EQ(Squid("save export " + Profile("b")).out, out.out);
}

TEST_F(SaveToolTest, AnUnreadableFileFailsClearlyAndLeavesTheProfileAlone) {
  const ToolRun r = Squid("save import " + (dir_ / "missing.txt").string() + " " + Profile("a"));
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "a" / "prefs.json"));

  EXPECT_NE(Squid("save import " + dir_.string() + " " + Profile("a")).code, 0);
  EXPECT_EQ(Squid("save import " + Profile("a")).code, 2);
  EXPECT_EQ(Squid("save frobnicate " + Profile("a")).code, 2);
}

}  // namespace
