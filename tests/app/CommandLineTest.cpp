#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {
TEST(CommandLine, GlobalOptionsAreAcceptedBeforeAndAfterTheSubcommand) {
  for (auto argv :
       {std::vector<std::string>{"--profile", "p", "--seed", "7", "world", "--strips", "0:9"},
        std::vector<std::string>{"world", "--strips", "0:9", "--seed", "7", "--profile", "p"}}) {
    auto c = app::CommandLine::Parse(argv);
    EXPECT_EQ(c.subcommand, "world");
    ASSERT_TRUE(c.profile);
    EXPECT_EQ(*c.profile, "p");
    ASSERT_TRUE(c.seed);
    EXPECT_EQ(*c.seed, 7u);
    EXPECT_EQ(c.args, (std::vector<std::string>{"--strips", "0:9"}));
  }
}

TEST(CommandLine, BadValuesAreReported) {
  EXPECT_FALSE(app::CommandLine::Parse({"--seed", "x"}).error.empty());
  EXPECT_FALSE(app::CommandLine::Parse({"--profile"}).error.empty());
  EXPECT_FALSE(app::CommandLine::Parse({"--frames", "-3"}).error.empty());
}
}  // namespace
