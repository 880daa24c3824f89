// The debug rows' per-frame cost and the Direct3D factories on the scripted
// binding: the quantity row's 999-entry list, rebuilt for every drawn frame
// while the row shows (at most 50 us), the give list beside it, and one run
// of each factory through every step up to its device checks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/fake_d3d.h"
#include "render/d3d11_raster.h"
#include "render/d3d12_raster.h"
#include "runtime/host_support.h"

namespace {

using namespace orvek;

std::uint32_t row_index(const Host& h, const std::string& id) {
  for (std::uint32_t i = 0; i < h.debug_menu->rows.size(); ++i)
    if (h.debug_menu->rows[i].id == id) return i;
  return 0;
}

void BM_QuantityRowList(benchmark::State& st) {
  auto host = hosttest::records_host();
  const std::uint32_t row = row_index(*host, "give_count");
  for (auto _ : st) {
    std::vector<DebugChoice> list = host->debug_menu->choices(row);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_QuantityRowList)->Unit(benchmark::kMicrosecond);

void BM_GiveRowList(benchmark::State& st) {
  auto host = hosttest::records_host();
  const std::uint32_t row = row_index(*host, "give");
  for (auto _ : st) {
    std::vector<DebugChoice> list = host->debug_menu->choices(row);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_GiveRowList)->Unit(benchmark::kMicrosecond);

void BM_D3dFactoriesOnTheFake(benchmark::State& st) {
  for (auto _ : st) {
    fixtures::FakeD3d fake;
    std::string error;
    benchmark::DoNotOptimize(make_d3d11_raster(fake, error));
    benchmark::DoNotOptimize(make_d3d12_raster(fake, error));
  }
}
BENCHMARK(BM_D3dFactoriesOnTheFake)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
