/*
 * Feeds a RunReport with runs and frame times, writes it out with ToJson and checks the parsed
 * JSON, so the tests pin the written format and not the counts behind it. Runs are opened and
 * closed in sequence, while frame times go in separately and come back as a timing block.
 */
#include "common/RunReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

TEST(RunReport, RecordsEachRunAndClosesAnOpenOneAsQuit) {
  RunReport report;
  RunRecord& first = report.BeginRun();
  first.damageContacts = 3;
  first.powerups["coinCar"] = 2;
  report.EndRun("health", 123.5f, -0.1f);
  report.EndRun("bottom", 1, 1);  // the run is already over
  report.BeginRun().markerY = 40;
  report.BeginRun();  // the second run never ended

  // The "health" cause and 123.5 distance checked below show that the second EndRun did not
  // overwrite the first.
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
  // Frames last 1 to 100 ms, so percentile n lies near n ms. The first 49 are at strip 10 and the
  // other 51 at strip 150, which fills the groups from 0 and from 100.
  for (int i = 1; i <= 100; ++i) report.AddFrameTime(i / 1000.0, i < 50 ? 10 : 150);
  const auto t = nlohmann::json::parse(report.ToJson())["timing"];
  EXPECT_EQ(t["frames"], 100);
  // Percentiles within the 2 % resolution of the counts, the maximum exact.
  EXPECT_NEAR(t["p50Ms"].get<float>(), 50, 1);
  EXPECT_NEAR(t["p99Ms"].get<float>(), 99, 2);
  EXPECT_FLOAT_EQ(t["maxMs"].get<float>(), 100);
  ASSERT_EQ(t["perHundredStrips"].size(), 2u);
  EXPECT_EQ(t["perHundredStrips"][0]["fromStrip"], 0);
  EXPECT_EQ(t["perHundredStrips"][0]["frames"], 49);
  EXPECT_EQ(t["perHundredStrips"][1]["fromStrip"], 100);
}

TEST(RunReport, TimingPercentilesHoldAcrossTheRangeOfFrameTimes) {
  struct Case {
    double fromMs, toMs;
  };
  // A fast headless frame, a drawn one, a hitch of seconds.
  for (const Case c : {Case{0.05, 0.4}, Case{4, 40}, Case{500, 3000}}) {
    RunReport report;
    std::vector<double> ms;
    // i % 997 runs from 0 to 996, so the samples are evenly spaced and reach both ends of the
    // range; the last three repeat the first three.
    for (int i = 0; i < 1000; ++i) ms.push_back(c.fromMs + (c.toMs - c.fromMs) * (i % 997) / 996);
    for (double v : ms) report.AddFrameTime(v / 1000, 0);
    std::sort(ms.begin(), ms.end());
    const auto t = nlohmann::json::parse(report.ToJson())["timing"];
    for (const auto& [key, p] : {std::pair{"p50Ms", 0.50}, {"p90Ms", 0.90}, {"p99Ms", 0.99}}) {
      // The exact percentile is the sample of rank p x 1000 in sorted order, so p90 is index 899.
      const double exact = ms[static_cast<std::size_t>(p * 1000) - 1];
      EXPECT_NEAR(t[key].get<double>(), exact, exact * 0.025) << key << " from " << c.fromMs;
    }
    EXPECT_FLOAT_EQ(t["maxMs"].get<float>(), static_cast<float>(ms.back()));
    EXPECT_EQ(t["frames"], 1000);
  }
}

TEST(RunReport, OddFrameTimesAreCountedWithoutBreakingTheSummary) {
  RunReport report;
  // The largest value, 1e6 s, is the 1e9 ms expected as maximum, so NaN must not displace it;
  // strip -5 counts in the group from 0.
  for (double s : {0.0, -1.0, 1e-9, 1e6, std::nan("")}) report.AddFrameTime(s, -5);
  const auto t = nlohmann::json::parse(report.ToJson())["timing"];
  EXPECT_EQ(t["frames"], 5);
  EXPECT_FLOAT_EQ(t["maxMs"].get<float>(), 1e9f);
  EXPECT_EQ(t["perHundredStrips"][0]["fromStrip"], 0);
}
