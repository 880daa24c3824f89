// Expand decompression throughput: a 64 MiB output of mixed literals, short
// and long references (overlapping and not), decoded on one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "assets/expand.h"
#include "fixtures/expand_encoder.h"

namespace {

constexpr std::uint64_t kOutputBytes = 64ull << 20;

// Commands drawn at random, tracking the output size so that every reference
// reaches only bytes already produced. Roughly: 40 % literal runs, 30 % short
// references, 30 % long references (a third of those with a length byte).
const fixtures::Bytes& mixed_stream() {
  static const fixtures::Bytes stream = [] {
    std::mt19937 rng(20240601);
    fixtures::ExpandWriter w;
    std::uint64_t produced = 0;
    while (produced < kOutputBytes - 300) {
      const unsigned kind = rng() % 10;
      if (kind < 4 || produced < 8192) {
        const unsigned run = 1 + rng() % 8;
        for (unsigned i = 0; i < run; ++i) w.literal(static_cast<std::uint8_t>(rng()));
        produced += run;
      } else if (kind < 7) {
        const std::uint32_t length = 2 + rng() % 4;
        w.short_ref(1 + rng() % 256, length);
        produced += length;
      } else if (kind < 9) {
        const std::uint32_t length = 3 + rng() % 7;
        w.long_ref(1 + rng() % 8192, length);
        produced += length;
      } else {
        const std::uint32_t length = 1 + rng() % 256;
        w.long_ref_extended(1 + rng() % 8191, length);
        produced += length;
      }
    }
    w.end();
    return w.take();
  }();
  return stream;
}

void BM_ExpandMixed64MiB(benchmark::State& state) {
  const fixtures::Bytes& stream = mixed_stream();
  std::uint64_t output = 0;
  for (auto _ : state) {
    const auto plain = orvek::expand_decompress(stream, kOutputBytes);
    output = plain.size();
    benchmark::DoNotOptimize(plain.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(output * state.iterations()));
  state.counters["input_MiB"] = double(stream.size()) / (1 << 20);
  state.counters["output_MiB"] = double(output) / (1 << 20);
}
BENCHMARK(BM_ExpandMixed64MiB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
