// The screen-space passes over a 640 x 480 frame.
// Targets: a full-screen coverage sprite on 2 render threads at least 1.7
// times as fast as on 1 (BM_CoverageSprite/1 against /2); the letterbox with
// 64 screen sprites within 1 ms (/0; /1 the letterbox alone, /2 the
// sprites); each panel (134, 137, 138, the thermometer) within 0.3 ms; the
// full-screen render texture's rasters kept across frames (no allocation per
// frame). The passes' second argument is the render-thread setting (0: the
// automatic count); pin a run to as many cores as it uses threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fixtures/screen_pass_world.h"
#include "render/scene_raster.h"
#include "render/screen_raster.h"
#include "scene_build/effect_panels.h"
#include "scene_build/render_texture_pass.h"
#include "scene_build/screen_passes.h"
#include "step_timing.h"

namespace {

using namespace orvek;

SceneTexture bench_texture(std::uint32_t w, std::uint32_t h) {
  SceneTexture t;
  t.width = w, t.height = h;
  TexturePixels texels(std::size_t(w) * h);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = 0x80000000u | std::uint32_t(i * 0x9E3779B1u >> 8);
  t.pixels = make_texture_pixels(texels);
  return t;
}

// The pass world with the panels' images.
struct ScreenBenchWorld : fixtures::ScreenPassBase {
  ScreenBenchWorld() {
    for (std::uint32_t group : {42u, 44u, 440u, 50u}) world.effect_textures[group] = {bench_texture(256, 256)};
    world.effect_textures[441] = std::vector<SceneTexture>(4, bench_texture(256, 256));
    world.cut_view_values[0] = 2, world.cut_view_values[1] = 20000;
  }
};

void BM_CoverageSprite(benchmark::State& state) {
  SceneRaster raster(640, 480);
  raster.render_threads = static_cast<std::int32_t>(state.range(0));
  const SceneTexture texture = bench_texture(64, 64);
  CoverageTarget target;
  static_cast<ScreenTarget&>(target) = screen_target(raster);
  target.texture = &texture;
  target.raster = &raster;
  bench::time_steps(state, "allocs_per_sprite", [&] {
    coverage_raster_triangle(target, {0, 0, 0, 0, 0xFFFFFFFFu}, {640, 0, 2, 0, 0xFFFFFFFFu}, {0, 480, 0, 2, 0x80FFFFFFu});
    coverage_raster_triangle(target, {640, 0, 2, 0, 0xFFFFFFFFu}, {640, 480, 2, 2, 0xFFFFFFFFu},
                             {0, 480, 0, 2, 0x80FFFFFFu});
  });
}
BENCHMARK(BM_CoverageSprite)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LetterboxAnd64Sprites(benchmark::State& state) {
  ScreenBenchWorld b;
  b.raster.render_threads = static_cast<std::int32_t>(state.range(1));
  b.world.eff.resize(65);
  for (int n = 0; n < 64; ++n) {
    EffectSlot& slot = b.world.eff[std::size_t(n)];
    EffectSprite& w = slot.sprite;
    w.flg = 1, w.draw2d_tex = 1, w.tex_id = 50, w.vtx_n = 4;
    const float x = float(n % 8) * 76 + 20, y = float(n / 8) * 56 + 20;
    const float c[4][4] = {{x, y, 0, 0}, {x + 48, y, 1, 0}, {x, y + 40, 0, 1}, {x + 48, y + 40, 1, 1}};
    for (int k = 0; k < 4; ++k) w.vtx[k] = {c[k][0], c[k][1], 0, c[k][2], c[k][3], 0xFFFFFFFFu};
  }
  EffectSlot& bars = b.world.eff[64];
  bars.sprite.id = 21, bars.sprite.flg = 1;
  // 1: the letterbox alone; 2: the sprites alone.
  if (state.range(0) == 1)
    for (int n = 0; n < 64; ++n) b.world.eff[std::size_t(n)].sprite.draw2d_tex = 0;
  if (state.range(0) == 2) bars.sprite.flg = 0;
  bench::time_steps(state, "allocs_per_frame", [&] {
    b.world.draw_effects_2d(b.raster, false);
    gkDrawTrsEffect2D(b.world, b.raster, false);
    b.world.draw_mirror_effects(b.raster, false);
  });
}
BENCHMARK(BM_LetterboxAnd64Sprites)
    ->ArgsProduct({{0, 1, 2}, {1, 4, 8, 0}})
    ->ArgNames({"", "threads"})
    ->Unit(benchmark::kMicrosecond);

void BM_Panel(benchmark::State& state) {
  ScreenBenchWorld b;
  b.raster.render_threads = static_cast<std::int32_t>(state.range(1));
  EffectSprite w;
  w.bpx = 2, w.bpy = 3, w.bpz = 1, w.mode0 = 1, w.vx = 40, w.vy = 200;
  b.vm.flags.word0(kStFlg) = 0x40000000u;
  b.world.thermometer.ond_tnm = 42;
  b.world.thermometer.cursor = 3;
  const std::int64_t panel = state.range(0);
  bench::time_steps(state, "allocs_per_panel", [&] {
    switch (panel) {
      case 134: gkDraw134(b.world, b.raster, w); break;
      case 137: gkDraw137(b.world, b.raster, w); break;
      case 138: gkDraw138(b.world, b.raster, w); break;
      default: gkDrawThermometer(b.world, b.raster); break;
    }
  });
}
BENCHMARK(BM_Panel)
    ->ArgsProduct({{134, 137, 138, 133}, {1, 4, 8, 0}})
    ->ArgNames({"", "threads"})
    ->Unit(benchmark::kMicrosecond);

// The full-screen render texture over an empty room scene with a flat grid.
void BM_FullScreenRenderTexture(benchmark::State& state) {
  ScreenBenchWorld b;
  b.vm.flags.word0(kGmFlg) = 0x100;
  for (std::size_t i = 0; i < 16; ++i)
    for (std::size_t j = 0; j < 16; ++j) {
      float cell[5] = {float(j) * 42.66666f, float(i) * 32.0f, 0.83f, float(j) / 15.0f, float(i) / 15.0f * 0.9375f};
      std::uint32_t words[2] = {0xFFFFFFFFu, 0};
      std::memcpy(b.world.render_cells[i * 16 + j].data(), cell, sizeof cell);
      std::memcpy(b.world.render_cells[i * 16 + j].data() + sizeof cell, words, sizeof words);
    }
  const Scene scene;
  SceneCamera camera;
  camera.fov = 0x2000;
  b.world.draw_fullscreen_render_texture(b.raster, scene, camera, false);
  bench::time_steps(state, "allocs_per_frame",
                    [&] { b.world.draw_fullscreen_render_texture(b.raster, scene, camera, false); });
}
BENCHMARK(BM_FullScreenRenderTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
