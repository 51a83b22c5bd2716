#include "common/RunReport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(RunReport, RecordsEachRunAndClosesAnOpenOneAsQuit) {
  RunReport report;
  RunRecord& first = report.BeginRun();
  first.damageContacts = 3;
  first.powerups["coinCar"] = 2;
  report.EndRun("health", 123.5f, -0.1f);
  report.EndRun("bottom", 1, 1);  // the run is already over
  report.BeginRun().markerY = 40;
  report.BeginRun();  // the second run never ended

  const auto j = nlohmann::json::parse(report.ToJson(false));
  ASSERT_EQ(j["runs"].size(), 3u);
  EXPECT_EQ(j["runs"][0]["endCause"], "health");
  EXPECT_FLOAT_EQ(j["runs"][0]["distance"].get<float>(), 123.5f);
  EXPECT_EQ(j["runs"][0]["powerups"]["coinCar"], 2);
  EXPECT_EQ(j["runs"][1]["endCause"], "quit");
  EXPECT_EQ(j["runs"][1]["markerY"], 40);
  EXPECT_TRUE(j["runs"][0]["markerY"].is_null());
  EXPECT_FALSE(j.contains("timing"));
}

TEST(RunReport, TimingHasPercentilesOverallAndPerHundredStrips) {
  RunReport report;
  for (int i = 1; i <= 100; ++i) report.AddFrameTime(i / 1000.0, i < 50 ? 10 : 150);
  const auto t = nlohmann::json::parse(report.ToJson())["timing"];
  EXPECT_EQ(t["frames"], 100);
  EXPECT_FLOAT_EQ(t["p50Ms"].get<float>(), 50);
  EXPECT_FLOAT_EQ(t["p99Ms"].get<float>(), 99);
  EXPECT_FLOAT_EQ(t["maxMs"].get<float>(), 100);
  ASSERT_EQ(t["perHundredStrips"].size(), 2u);
  EXPECT_EQ(t["perHundredStrips"][0]["fromStrip"], 0);
  EXPECT_EQ(t["perHundredStrips"][0]["frames"], 49);
  EXPECT_EQ(t["perHundredStrips"][1]["fromStrip"], 100);
}
