#pragma once
// Times one step per benchmark iteration and reports the median and 99th
// percentile of a step in microseconds ("median_us", "p99_us") and the heap
// allocations per step under the given counter name (counted with the
// replaced global operator new).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "fixtures/allocation_count.h"

namespace bench {

// Runs `step` once per iteration of `state`, then `after` outside the
// measured time (its allocations still count); returns how many steps ran.
template <typename Step, typename After>
std::uint64_t time_steps(benchmark::State& state, const char* allocations_counter, Step&& step, After&& after) {
  std::vector<double> times;
  times.reserve(1 << 20);
  std::uint64_t allocations = 0, steps = 0;
  for (auto _ : state) {
    const std::uint64_t before = fixtures::allocation_count();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    const auto t1 = std::chrono::steady_clock::now();
    after();
    allocations += fixtures::allocation_count() - before;
    ++steps;
    if (times.size() < times.capacity()) times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  if (times.empty()) return steps;
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters[allocations_counter] = static_cast<double>(allocations) / static_cast<double>(steps);
  return steps;
}

// Runs `step` once per iteration of `state`; returns how many steps ran.
template <typename Step>
std::uint64_t time_steps(benchmark::State& state, const char* allocations_counter, Step&& step) {
  return time_steps(state, allocations_counter, std::forward<Step>(step), [] {});
}

}  // namespace bench
