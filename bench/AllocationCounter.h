// Heap allocations made by the benchmark process, counted by its own operator new (this binary
// only). Read before and after a stretch of work to report allocations per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

struct AllocationTally {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};

/// Allocations and bytes requested since the process started (every thread).
AllocationTally Allocations();

/// Starts counting for one benchmark; Report adds "allocs" and "alloc_bytes" per iteration.
class AllocationMeter {
 public:
  AllocationMeter() : start_(Allocations()) {}
  /// Leaves out what was allocated while the timer was paused (set-up between iterations).
  void Pause() { paused_ = Allocations(); }
  void Resume() {
    const AllocationTally now = Allocations();
    skipped_.count += now.count - paused_.count;
    skipped_.bytes += now.bytes - paused_.bytes;
  }
  void Report(benchmark::State& state) const {
    const AllocationTally now = Allocations();
    const double count = static_cast<double>(now.count - start_.count - skipped_.count);
    const double bytes = static_cast<double>(now.bytes - start_.bytes - skipped_.bytes);
    state.counters["allocs"] = benchmark::Counter(count, benchmark::Counter::kAvgIterations);
    state.counters["alloc_bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  }

 private:
  AllocationTally start_, paused_, skipped_;
};

}  // namespace bench
