// The debug rows' per-frame cost and the Direct3D backends on the scripted
// binding: the quantity row's 999-entry list, rebuilt for every drawn frame
// while the row shows (at most 50 us), the give list beside it, one run of
// each factory, and each Direct3D backend's own work for a frame of 1k to
// 20k triangles (setups, batches, uploads, descriptors and recording, the
// fake running no pixels): at most 2 ms for 10k, and linear in the
// triangles.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "render/triangle_setup.h"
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

// Small triangles over a 640 x 480 frame, eight textures in runs of 40
// triangles (a batch each), every tenth run untextured.
std::vector<TriangleSetup> bench_triangles(std::int64_t count, const std::vector<SceneTexture>& textures) {
  std::vector<TriangleSetup> out(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < out.size(); ++i) {
    TriangleSetup& t = out[i];
    const auto x = float((i * 37) % 620), y = float((i * 53) % 460);
    t.p[0] = {x, y, 0.5f, 0, 0, 0};
    t.p[1] = {x + 16, y, 0.5f, 0.5f, 0, 0};
    t.p[2] = {x, y + 16, 0.5f, 0, 0.5f, 0};
    t.area = 256;
    t.min_x = std::int32_t(x), t.min_y = std::int32_t(y), t.max_x = t.min_x + 15, t.max_y = t.min_y + 15;
    t.color = 0xFFFFFFFFu;
    const std::size_t run = i / 40;
    t.texture = run % 10 == 9 ? nullptr : &textures[run % textures.size()];
  }
  return out;
}

// Eight 8 x 8 textures of one colour each.
std::vector<SceneTexture> bench_textures() {
  std::vector<SceneTexture> textures(8);
  for (std::size_t k = 0; k < textures.size(); ++k) {
    textures[k].width = textures[k].height = 8;
    textures[k].pixels = make_texture_pixels(TexturePixels(64, 0xFF000000u | std::uint32_t(k * 0x102030)));
  }
  return textures;
}

GpuFrame bench_frame(const std::vector<TriangleSetup>& triangles) {
  GpuFrame frame;
  frame.width = 640;
  frame.height = 480;
  frame.triangles = &triangles;
  frame.split0 = frame.split1 = triangles.size();
  return frame;
}

// A frame of st.range(0) triangles on a fake that runs nothing: the cost of
// the backend's own recording.
template <typename Make>
void frame_on_the_fake(benchmark::State& st, Make make) {
  fixtures::FakeD3d fake;
  fake.script.execute = false;
  std::string error;
  const auto backend = make(fake, error);
  if (!backend) {
    st.SkipWithError(error.c_str());
    return;
  }
  const std::vector<SceneTexture> textures = bench_textures();
  const std::vector<TriangleSetup> triangles = bench_triangles(st.range(0), textures);
  const GpuFrame frame = bench_frame(triangles);
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  backend->render(frame, {}, color, depth);  // targets and uploads happen once
  for (auto _ : st) {
    fake.commands.clear();
    fake.log.clear();
    benchmark::DoNotOptimize(backend->render(frame, {}, color, depth));
  }
  st.counters["draws"] = backend->draw_count();
  st.SetComplexityN(st.range(0));
}

void BM_D3d11FrameOnTheFake(benchmark::State& st) {
  frame_on_the_fake(st, [](fixtures::FakeD3d& fake, std::string& error) { return make_d3d11_raster(fake, error); });
}
BENCHMARK(BM_D3d11FrameOnTheFake)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_D3d12FrameOnTheFake(benchmark::State& st) {
  frame_on_the_fake(st, [](fixtures::FakeD3d& fake, std::string& error) { return make_d3d12_raster(fake, error); });
}
BENCHMARK(BM_D3d12FrameOnTheFake)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
