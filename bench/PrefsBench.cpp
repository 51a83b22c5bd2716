// One save of the preference store as the frame loop makes it: a change, the frame's end, and the
// writer thread putting the file on disk (two fsyncs and a rename). allocs counts both threads.
//
//   build/release/squid_bench --benchmark_filter=PrefsSave
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

void BM_PrefsSave(benchmark::State& state) {
  std::string folder = (fs::temp_directory_path() / "squid-prefs-bench-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  PlayerPrefs::Open(folder);
  // About what a player's store holds: counters, floats, lists of names.
  for (int i = 0; i < 24; ++i) PlayerPrefs::SetInt("counter" + std::to_string(i), i * 37);
  for (int i = 0; i < 4; ++i) PlayerPrefs::SetFloat("distance" + std::to_string(i), i * 0.1f);
  PlayerPrefs::SetString("unlockedSkins", "squidSkin1,squidSkin2,squidSkin3,squidSkin4");
  PlayerPrefs::SetString("equippedPowerups", "CoinPowerup,BoostPowerup");
  std::int32_t coins = 0;
  auto save = [&] {
    PlayerPrefs::SetInt("Coins", ++coins);
    PlayerPrefs::SetString("equippedSkin",
                           coins % 2 ? "squidSkin3" : "aSkinNameTooLongToFitInPlace");
    PlayerPrefs::EndOfFrame();
    PlayerPrefs::WaitForWrites();
  };
  for (int i = 0; i < 3; ++i) save();  // both snapshots and the text grow to size
  bench::AllocationMeter allocations;
  for (auto _ : state) save();
  allocations.Report(state);
  PlayerPrefs::Close();
  fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_PrefsSave)->Iterations(200)->Unit(benchmark::kMicrosecond);
