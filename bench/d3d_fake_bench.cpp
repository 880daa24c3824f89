// The debug rows' per-frame cost and the Direct3D backends on the scripted
// binding: the quantity row's 999-entry list, rebuilt for every drawn frame
// while the row shows (at most 50 us), the give list beside it, one run of
// each factory, and the Direct3D 12 backend's own cost of a frame (setups,
// batches, descriptors and recording; the fake runs nothing of the pixels)
// at 1k and 10k triangles (at most 2 ms for 10k, linear in triangles).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/fake_d3d.h"
#include "render/d3d11_raster.h"
#include "render/d3d12_raster.h"
#include "render/triangle_setup.h"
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

// A 640 x 480 frame of `count` small triangles over 16 textures, a new
// texture every 100 triangles.
void BM_D3d12FrameOnTheFake(benchmark::State& st) {
  const auto count = static_cast<std::size_t>(st.range(0));
  std::vector<SceneTexture> textures(16);
  for (std::size_t k = 0; k < textures.size(); ++k) {
    textures[k].width = 4;
    textures[k].height = 4;
    textures[k].pixels = make_texture_pixels(std::vector<std::uint32_t>(16, 0xFF000000u | std::uint32_t(k) * 0x0f0f0f));
  }
  std::vector<TriangleSetup> setups(count);
  for (std::size_t i = 0; i < count; ++i) {
    TriangleSetup& t = setups[i];
    const float x = static_cast<float>((i * 7) % 620), y = static_cast<float>((i * 13) % 460);
    t.p[0] = {x, y, 0.5f, 0, 0, 0};
    t.p[1] = {x + 16, y, 0.5f, 0.5f, 0, 0};
    t.p[2] = {x, y + 16, 0.5f, 0, 0.5f, 0};
    t.area = 256;
    t.min_x = static_cast<std::int32_t>(x);
    t.min_y = static_cast<std::int32_t>(y);
    t.max_x = t.min_x + 16;
    t.max_y = t.min_y + 16;
    t.color = 0xFFFFFFFFu;
    t.texture = &textures[(i / 100) % textures.size()];
  }
  fixtures::FakeD3d fake;
  std::string error;
  const std::shared_ptr<GpuRaster> backend = make_d3d12_raster(fake, error);
  if (!backend) {
    st.SkipWithError(error.c_str());
    return;
  }
  GpuFrame frame;
  frame.width = 640;
  frame.height = 480;
  frame.triangles = &setups;
  frame.split0 = frame.split1 = setups.size();
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  for (auto _ : st) {
    backend->render(frame, {}, color, depth);
    benchmark::DoNotOptimize(color.data());
  }
  st.counters["draws"] = backend->draw_count();
  st.counters["textures"] = backend->timings().textures;
}
BENCHMARK(BM_D3d12FrameOnTheFake)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
