// The GPU raster backends beside the software raster on 640 x 480 frames of
// 2k, 10k and 30k triangles at S = 1 and 2, with a shadow pass of four works:
// OpenGL on its barrier and copy paths (under a display: run under xvfb-run),
// Vulkan in the barrier ordering, and the software raster on all threads.
// Counters: draws, uploads and the backend's own phase times per frame;
// BM_GpuSetupBuild times the setup records and batches alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/gpu_setup.h"
#include "render/opengl_raster.h"
#include "render/software_raster.h"
#include "render/triangle_setup.h"
#include "render/vulkan_raster.h"

namespace {

using namespace orvek;

// Small lit, textured, partly blended triangles spread over the frame.
struct GpuBenchFrame {
  std::vector<TriangleSetup> setups;
  // Each setup stores a raw pointer to this texture, so the frame must outlive anything that draws
  // its setups. The texture is on the heap and keeps its address when the frame is returned by
  // value.
  std::shared_ptr<SceneTexture> texture;
};

// The fixed seed gives the same triangles at every scale: scale multiplies only positions, area
// and bounds, so S = 1 and S = 2 draw the same picture at different resolutions.
GpuBenchFrame gpu_bench_frame(std::size_t count, std::int32_t scale) {
  GpuBenchFrame f;
  f.texture = std::make_shared<SceneTexture>();
  f.texture->width = 64;
  f.texture->height = 64;
  std::vector<std::uint32_t> texels(64 * 64);
  // The OR forces the top byte to 0xFF whatever the product leaves there; the lower 24 bits are a
  // scattered colour. Texel 1 is 0x9E3779B1 >> 8 = 0x9E3779, stored as 0xFF9E3779.
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
  f.texture->pixels = make_texture_pixels(std::move(texels));
  std::mt19937 random(7);
  // The ranges keep triangles inside the frame: 620 + 20 = 640 across and 460 + 20 = 480 down, so
  // no clipping is needed before the bounds are stored.
  std::uniform_real_distribution<float> x(0.0f, 620.0f), y(0.0f, 460.0f), size(4.0f, 20.0f), z(0.2f, 0.9f);
  for (std::size_t i = 0; i < count; ++i) {
    const float x0 = x(random), y0 = y(random), s = size(random), inv_z = z(random);
    TriangleSetup t;
    const float xs[3] = {x0, x0 + s, x0}, ys[3] = {y0, y0, y0 + s};
    for (int k = 0; k < 3; ++k) {
      // The fourth and fifth values are texture coordinates already multiplied by inv_z, as
      // perspective-correct interpolation needs. They are 1 * inv_z at corner 1 and corner 2
      // respectively, and 0 elsewhere.
      t.p[k] = {xs[k] * float(scale), ys[k] * float(scale), inv_z, (k == 1 ? 1.0f : 0.0f) * inv_z,
                (k == 2 ? 1.0f : 0.0f) * inv_z, 0};
      for (int c = 0; c < 3; ++c) t.light[k][c] = 0.8f;
    }
    // This is the product of the two legs, twice the geometric area. With s = 10 at scale 2 the
    // legs are 20, so it holds 400 for a triangle covering 200 pixels.
    t.area = s * s * float(scale * scale);
    // Coordinates are never negative, so the cast rounds down. At scale 2, x0 = 10.7 and s = 5
    // give bounds 21 and 31, from 21.4 and 31.4.
    t.min_x = static_cast<std::int32_t>(x0 * float(scale));
    t.min_y = static_cast<std::int32_t>(y0 * float(scale));
    t.max_x = static_cast<std::int32_t>((x0 + s) * float(scale));
    t.max_y = static_cast<std::int32_t>((y0 + s) * float(scale));
    t.color = 0xC0FFFFFFu;
    t.texture = f.texture.get();
    t.gouraud = 1;
    // Triangles 0, 5, 10 and so on get mode 2, which makes 400 of 2000. Spreading them through the
    // order makes the mode change twice in every five triangles instead of once per frame.
    t.blend = i % 5 == 0 ? 2 : 0;
    f.setups.push_back(t);
  }
  return f;
}

GpuFrame gpu_bench_description(const GpuBenchFrame& f, std::int32_t scale) {
  GpuFrame d;
  d.width = 640;
  d.height = 480;
  d.scale = scale;
  // The description only points at the setups, so f must stay alive and its vector must not grow
  // while the description is in use.
  d.triangles = &f.setups;
  d.background = 0xFF203040u;
  d.fog_pixel = 0xFF000000u;
  d.shadow_split = 1;
  // The first split falls halfway and the second at the end: 1000 and 2000 for 2000 triangles.
  d.split0 = f.setups.size() / 2;
  d.split1 = f.setups.size();
  d.shadow_pass[0] = 1;
  return d;
}

// The four works sit side by side at x = 100, 200, 300 and 400, each 80 wide, so their rectangles
// never overlap. Their coordinates are the same at every scale.
std::vector<raster::ShadowWork> gpu_bench_shadows() {
  std::vector<raster::ShadowWork> works(4);
  for (std::size_t k = 0; k < works.size(); ++k) {
    raster::ShadowTriangle t;
    const float x0 = 100.0f + 100.0f * float(k);
    const float xs[3] = {x0, x0 + 80, x0}, ys[3] = {200, 200, 280};
    for (int c = 0; c < 3; ++c) {
      t.x[c] = xs[c];
      t.y[c] = ys[c];
      t.depth[c] = 1000;
    }
    t.area = 80 * 80;
    t.min_x = static_cast<std::int32_t>(x0), t.min_y = 200, t.max_x = static_cast<std::int32_t>(x0) + 80,
    t.max_y = 280;
    // Eight identical copies make each work cover the same pixels eight times, 32 triangles over
    // the four works.
    works[k].triangles.assign(8, t);
    works[k].rect[0] = x0;
    works[k].rect[1] = 200;
    works[k].rect[2] = x0 + 80;
    works[k].rect[3] = 280;
    works[k].fog = 200;
  }
  return works;
}

std::shared_ptr<GpuRaster> gpu_bench_backend(const std::string& which, std::string& error) {
  if (which == "vulkan") {
    // The last argument 0 keeps a value already in the environment, so an ordering chosen by the
    // user wins over this default. It has to be set before the backend is made.
    setenv("ORVEK_VULKAN_ORDERING", "barrier", 0);
    return make_vulkan_raster(error);
  }
  if (!std::getenv("DISPLAY")) {
    error = "no display";
    return nullptr;
  }
  return make_opengl_raster(error, which == "opengl-copy");
}

void BM_GpuRaster(benchmark::State& state, const std::string& which) {
  // Backends live across runs because the benchmark library calls this function many times, and
  // creation would otherwise be repeated for each size. A failed creation leaves the slot null, so
  // the next call tries again and has a new error text to show.
  static std::shared_ptr<GpuRaster> backends[3];
  const int index = which == "opengl" ? 0 : which == "opengl-copy" ? 1 : 2;
  std::string error;
  if (!backends[index]) backends[index] = gpu_bench_backend(which, error);
  GpuRaster* gpu = backends[index].get();
  if (!gpu) {
    state.SkipWithError(("no " + which + " backend: " + error).c_str());
    return;
  }
  const auto scale = static_cast<std::int32_t>(state.range(1));
  const GpuBenchFrame frame = gpu_bench_frame(static_cast<std::size_t>(state.range(0)), scale);
  const GpuFrame description = gpu_bench_description(frame, scale);
  // The works are built anew on each call, so that small cost counts as part of the frame time.
  const ShadowWorkCallback shadows = [](bool) { return gpu_bench_shadows(); };
  std::vector<std::uint32_t> color;
  std::vector<float> depth;
  // A copy, not a reference: the backend outlives this run and its timings carry over from earlier
  // ones, so only differences from this snapshot belong to the run.
  const GpuTimings before = gpu->timings();
  std::int64_t frames = 0;
  for (auto _ : state) {
    gpu->render(description, shadows, color, depth);
    benchmark::DoNotOptimize(color.data());
    ++frames;
  }
  const GpuTimings& t = gpu->timings();
  // At least 1, so the divisions below stay defined when no frame was rendered.
  const double n = static_cast<double>(std::max<std::int64_t>(frames, 1));
  state.counters["draws"] = gpu->draw_count();
  state.counters["uploads"] = t.textures - before.textures;
  state.counters["build_ms"] = (t.build - before.build) * 1000 / n;
  state.counters["encode_ms"] = (t.encode - before.encode) * 1000 / n;
  state.counters["wait_ms"] = (t.wait - before.wait) * 1000 / n;
  state.counters["readback_ms"] = (t.readback - before.readback) * 1000 / n;
  state.SetLabel(gpu->description());
}

void BM_SoftwareRaster(benchmark::State& state) {
  const auto scale = static_cast<std::int32_t>(state.range(1));
  const GpuBenchFrame frame = gpu_bench_frame(static_cast<std::size_t>(state.range(0)), scale);
  const std::size_t internal = std::size_t(640 * scale) * std::size_t(480 * scale);
  std::vector<std::uint32_t> color(internal), out(640 * 480);
  std::vector<float> depth(internal), out_depth(640 * 480), transported(internal);
  RasterJob job;
  job.setups = &frame.setups;
  job.end = frame.setups.size();
  job.targets = {color.data(), depth.data(), transported.data(), 640 * scale, 480 * scale, 0xFF000000u,
                 0xFF203040u, false};
  job.scale = scale;
  job.output_width = 640;
  job.output_height = 480;
  // At S = 1 the output is the render target itself; at S = 2 the 1280 x 960 target is resolved
  // into the separate 640 x 480 buffers.
  job.output_color = scale > 1 ? out.data() : color.data();
  job.output_depth = scale > 1 ? out_depth.data() : depth.data();
  job.resolve = true;
  job.clear = true;
  const std::int32_t threads = raster_thread_count(0, 480);
  for (auto _ : state) {
    raster_range(job, threads, {});
    benchmark::DoNotOptimize(color.data());
  }
}

void BM_GpuSetupBuild(benchmark::State& state) {
  const GpuBenchFrame frame = gpu_bench_frame(static_cast<std::size_t>(state.range(0)), 1);
  const GpuFrame description = gpu_bench_description(frame, 1);
  // Sized once before timing, so the loop overwrites records without allocating for them.
  std::vector<gpu::Setup> setups(frame.setups.size());
  std::vector<gpu::DrawBatch> batches;
  for (auto _ : state) {
    gpu::BatchBuilder builder(batches, description, state.range(1) != 0);
    for (std::size_t i = 0; i < frame.setups.size(); ++i) {
      gpu::TextureKind kind;
      setups[i] = gpu::make_setup(frame.setups[i], kind);
      builder.add(i, frame.setups[i], frame.setups[i].texture, gpu::sampler_index(frame.setups[i]), true);
    }
    benchmark::DoNotOptimize(batches.data());
  }
  // Counts what the last iteration left; every iteration builds from the same frame.
  state.counters["batches"] = static_cast<double>(batches.size());
}

void gpu_bench_sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {2000, 10000, 30000})
    for (std::int64_t s : {1, 2}) b->Args({n, s});
  // Real time is needed because the main thread's processor time would leave out waiting for the
  // GPU and the work of other raster threads.
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK_CAPTURE(BM_GpuRaster, opengl, std::string("opengl"))->Apply(gpu_bench_sizes);
BENCHMARK_CAPTURE(BM_GpuRaster, opengl_copy, std::string("opengl-copy"))->Apply(gpu_bench_sizes);
BENCHMARK_CAPTURE(BM_GpuRaster, vulkan_barrier, std::string("vulkan"))->Apply(gpu_bench_sizes);
BENCHMARK(BM_SoftwareRaster)->Apply(gpu_bench_sizes);
// It takes its own arguments because its second one is the builder's flag, not a scale as in
// gpu_bench_sizes.
BENCHMARK(BM_GpuSetupBuild)
    ->ArgsProduct({{2000, 10000, 30000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
