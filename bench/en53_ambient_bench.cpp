// The pulsing core's ambient patch over a 64 KiB polygon list: material
// packets of types 18, 19, 22 and 23 between strip headers and two-byte
// flags, ending in the end word. Reported: bytes per second (Google
// Benchmark's bytes_per_second), to hold against 200 MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "enemies/en53.h"

namespace {

std::vector<std::uint8_t> bench53_list() {
  std::vector<std::uint8_t> list;
  const auto packet = [&list](std::uint8_t type, std::int16_t halfwords) {
    list.push_back(type);
    list.push_back(0);
    list.push_back(static_cast<std::uint8_t>(halfwords & 0xFF));
    list.push_back(static_cast<std::uint8_t>(halfwords >> 8));
    list.insert(list.end(), 2 * static_cast<std::size_t>(halfwords), 0x40);
  };
  while (list.size() < 65536 - 64) {
    packet(18, 2);
    packet(19, 4);
    list.insert(list.end(), {4, 0, 8, 0, 0, 0});  // a flag and a four-byte packet
    packet(22, 2);
    packet(23, 4);
    packet(64, 12);  // a strip header with its strips
  }
  list.push_back(255);
  list.push_back(0);
  return list;
}

void BM_En53PatchAmbient(benchmark::State& state) {
  std::vector<std::uint8_t> list = bench53_list();
  std::int32_t value = 0;
  for (auto _ : state) {
    const std::int32_t done = orvek_en53_patch_ambient(list.data(), static_cast<std::uint32_t>(list.size()), value);
    benchmark::DoNotOptimize(done);
    value = (value + 4) & 0xFF;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_En53PatchAmbient)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
