// One frame of the start rooms: the scene build (render_world_scene: room
// base, player body, build_scene with lights) and the raster of the game
// picture (render_camera: setups, software bands, resolve), 640 x 480, at
// supersampling 1 and 2 on 1 and 2 render threads. The room is entered the
// way the game does (load_room from the sample disc: its World, lights and
// cut) and its first frame is measured (the fixture's body has not the
// motions a tick would play), and the raster's allocations after the first
// measured frame are counted. The start room with 0 to 8 shadow volumes on
// its floor gives the cost of the shadow pass, which should grow linearly
// with the casters and stay within 1.3 times the frame without them for four.
// The mirror room's frame with and without its mirror image. RM_1120's frame
// through the full-screen render texture and its waved screen grid, which
// should stay within 1.6 times the start room's frame.
#include <benchmark/benchmark.h>

#include <iostream>
#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

#include "assets/matrix.h"
#include "effects/effect_mirror_state.h"
#include "fixtures/allocation_count.h"
#include "fixtures/sample_mirror_room.h"
#include "fixtures/sample_screen_rooms.h"
#include "effects/effect_screen_grid.h"
#include "scene_build/render_texture_pass.h"
#include "render/shadow_raster.h"
#include "runtime/frame_composition.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/scene_render.h"
#include "sample_disc_support.h"
#include "world/world.h"
#include "../tests/runtime/host_support.h"

namespace {

using namespace orvek;

Host& start_room_host(std::uint32_t room) {
  static std::map<std::uint32_t, std::unique_ptr<Host>> hosts;
  std::unique_ptr<Host>& slot = hosts[room];
  if (!slot) {
    const benchsupport::SampleDisc& disc = benchsupport::sample_disc();
    slot = hosttest::records_host();
    Host& h = *slot;
    h.main_menu->screen = kGameStateRunning;
    h.options.data = disc.data;
    h.room_source = open_room_source(disc.disc);
    h.room_index = room;
    h.player_asset = make_shared_player_asset(fixtures::sample_player_record());
    std::ostringstream report;
    std::streambuf* out = std::cout.rdbuf(report.rdbuf());
    load_room(h, 0);
    std::cout.rdbuf(out);
  }
  return *slot;
}

void frame(Host& h) {
  render_world_scene(h);
  h.raster->render_camera(h.scene_render.frame, frame_render_camera(h), false);
}

void BM_StartRoomFrame(benchmark::State& state) {
  const auto room = static_cast<std::uint32_t>(state.range(0));
  Host& h = start_room_host(room);
  if (!h.world) {
    state.SkipWithError("the room load built no World");
    return;
  }
  h.raster->supersampling = static_cast<std::int32_t>(state.range(1));
  h.raster->render_threads = static_cast<std::int32_t>(state.range(2));
  frame(h);  // the filter caches and targets of this setting
  const std::uint64_t before = fixtures::allocation_count();
  std::uint64_t raster_allocations = 0;
  for (auto _ : state) {
    render_world_scene(h);
    const std::uint64_t start = fixtures::allocation_count();
    h.raster->render_camera(h.scene_render.frame, frame_render_camera(h), false);
    raster_allocations += fixtures::allocation_count() - start;
    benchmark::DoNotOptimize(h.raster->color.data());
  }
  (void)before;
  state.SetLabel(room_file_name(room));
  state.counters["setups"] = static_cast<double>(h.raster->setups().setups.size());
  state.counters["raster_allocs"] = static_cast<double>(raster_allocations);
  state.counters["visible"] = static_cast<double>(h.raster->visible_pixel_count());
}
BENCHMARK(BM_StartRoomFrame)
    ->ArgsProduct({{0, 12}, {1, 2}, {1, 2}})
    ->ArgNames({"room", "ss", "threads"})
    ->Unit(benchmark::kMillisecond);

// The same frame at supersampling 2 on the raster's automatic thread count.
void BM_StartRoomFrameDefaultThreads(benchmark::State& state) {
  Host& h = start_room_host(12);
  h.raster->supersampling = 2;
  h.raster->render_threads = 0;
  frame(h);
  for (auto _ : state) {
    frame(h);
    benchmark::DoNotOptimize(h.raster->color.data());
  }
  state.SetLabel("RM_0100.RDX");
}
BENCHMARK(BM_StartRoomFrameDefaultThreads)->Unit(benchmark::kMillisecond);

// RM_0100 at supersampling 2 on one thread with N casters of the room's
// shadow volume spread over the floor before the player, each the size of a
// character's shadow (about 60 units across at the sample's scale).
void BM_StartRoomShadows(benchmark::State& state) {
  Host& h = start_room_host(12);
  if (!h.world || h.world->common_shadow_models.empty()) {
    state.SkipWithError("the room has no shadow volume");
    return;
  }
  const auto casters = static_cast<std::int32_t>(state.range(0));
  h.raster->supersampling = 2;
  h.raster->render_threads = 1;
  h.raster->fine_shadows = state.range(1) != 0;
  const std::shared_ptr<const ShadowGeometry>& geometry = h.world->common_shadow_models[0];
  const SceneSpawn* pose = h.world->player_pose;
  const NJS_VECTOR at = pose ? NJS_VECTOR{pose->x, 0.0f, pose->z} : NJS_VECTOR{};
  auto with_casters = [&] {
    render_world_scene(h);
    Scene& scene = h.scene_render.frame;
    for (std::int32_t k = 0; k < casters; ++k) {
      float m[16];
      matrix_unit(m);
      matrix_translate(m, at.x + 70.0f * float(k % 4 - 1.5f), 0.0f, at.z + 60.0f * float(k / 4));
      matrix_scale(m, 30.0f, 5.0f, 30.0f);
      scene.shadow_casters.push_back(make_shadow_caster(geometry, m, 0));
    }
    h.raster->render_camera(scene, frame_render_camera(h), false);
  };
  with_casters();
  const double shadow_before = h.raster->shadow_seconds;
  const std::int32_t frames_before = h.raster->frames;
  for (auto _ : state) {
    with_casters();
    benchmark::DoNotOptimize(h.raster->color.data());
  }
  state.counters["casters"] = casters;
  state.counters["shadow_ms"] = 1000.0 * (h.raster->shadow_seconds - shadow_before) /
                                std::max(1, h.raster->frames - frames_before);
  h.raster->fine_shadows = false;
}
BENCHMARK(BM_StartRoomShadows)
    ->ArgsProduct({{0, 1, 2, 4, 8}, {0, 1}})
    ->ArgNames({"casters", "fine"})
    ->Unit(benchmark::kMillisecond);

// RM_2000, the mirror room, at supersampling 1 and 2 on one thread, with its
// mirror on (as the room's mirror plane effect leaves it: the plane on the
// far wall, st_flg 0x100) and off. The mirror image draws the room, the
// player and the models a second time; the frame with it should stay within
// 2.1 times the frame without it.
void BM_MirrorRoomFrame(benchmark::State& state) {
  Host& h = start_room_host(fixtures::kSampleMirrorRoom);
  if (!h.world || !h.world->event_vm) {
    state.SkipWithError("the room load built no World");
    return;
  }
  const bool mirror = state.range(0) != 0;
  const fixtures::RoomEffectRecord plane = fixtures::sample_mirror_room_effects(fixtures::kSampleMirrorRoom).at(0);
  effect_mirror_state().plane = {plane.x, plane.y, plane.z, 0.0f, 0.0f, 1.0f};
  std::uint32_t& st_flg = h.world->event_vm->flags.word0(5);
  st_flg = mirror ? st_flg | 0x100u : st_flg & ~0x100u;
  h.raster->supersampling = static_cast<std::int32_t>(state.range(1));
  h.raster->render_threads = 1;
  frame(h);
  for (auto _ : state) {
    frame(h);
    benchmark::DoNotOptimize(h.raster->color.data());
  }
  state.SetLabel(room_file_name(fixtures::kSampleMirrorRoom));
  state.counters["mirror"] = h.scene_render.frame.mirror;
  state.counters["setups"] = static_cast<double>(h.raster->setups().setups.size());
}
BENCHMARK(BM_MirrorRoomFrame)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"mirror", "ss"})
    ->Unit(benchmark::kMillisecond);

// RM_1120 with gm_flg 0x100: the scene into the 512 x 480 picture, the
// screen passes over it, and the picture back through a waved 16 x 16 grid,
// on one thread at supersampling 1; against BM_StartRoomFrame/room:0/ss:1/threads:1.
void BM_ScreenWarpRoomFrame(benchmark::State& state) {
  Host& h = start_room_host(fixtures::kSampleScreenWarpRoom);
  if (!h.world || !h.world->event_vm) {
    state.SkipWithError("the room load built no World");
    return;
  }
  World& world = *h.world;
  world.event_vm->flags.word0(11) |= 0x100u;
  for (std::size_t i = 0; i < kScreenGridSide; ++i)
    for (std::size_t j = 0; j < kScreenGridSide; ++j) {
      ScreenGridPoint p;
      p.x = float(j) * 42.66666f + 8.0f * float((i + j) % 3) - 8.0f;
      p.y = float(i) * 32.0f + 6.0f * float((i * 3 + j) % 3) - 6.0f;
      p.z = 0.83f, p.u = float(j) / 15.0f, p.v = float(i) / 15.0f * 0.9375f;
      p.colour = 0xFFFFFFFFu;
      set_screen_grid_point(world.render_cells[i * kScreenGridSide + j], p);
    }
  h.raster->supersampling = 1;
  h.raster->render_threads = 1;
  auto warped = [&] {
    render_world_scene(h);
    if (!world.draw_fullscreen_render_texture(*h.raster, h.scene_render.frame, frame_render_camera(h), false))
      state.SkipWithError("the render texture is off");
  };
  warped();
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    warped();
    benchmark::DoNotOptimize(h.raster->color.data());
  }
  state.SetLabel(room_file_name(fixtures::kSampleScreenWarpRoom));
  state.counters["allocs_per_frame"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScreenWarpRoomFrame)->Unit(benchmark::kMillisecond);

// N full-screen layers of a filtered 64 x 64 texture, each nearer than the
// last and blended over it (every layer passes the depth test): the raster's
// cost per covered pixel, which should grow linearly.
void BM_FullScreenLayers(benchmark::State& state) {
  const auto layers = static_cast<std::int32_t>(state.range(0));
  Scene scene;
  SceneTexture texture;
  texture.width = texture.height = 64;
  TexturePixels pixels(64 * 64);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  texture.pixels = make_texture_pixels(std::move(pixels));
  scene.textures.push_back(texture);
  for (std::int32_t k = 0; k < layers; ++k) {
    const float z = 2.0f - 0.1f * float(k);
    for (int half = 0; half < 2; ++half) {
      SceneTriangle t;
      const float xs[2][3] = {{-1, 1, 1}, {-1, 1, -1}}, ys[2][3] = {{-1, -1, 1}, {-1, 1, 1}};
      for (int c = 0; c < 3; ++c) {
        t.v[c].x = xs[half][c] * 1.2f * z;
        t.v[c].y = ys[half][c] * 0.9f * z;
        t.v[c].z = z;
        t.v[c].u = xs[half][c] * 3.0f;
        t.v[c].v = ys[half][c] * 2.0f;
      }
      t.lit = 1;
      t.room = 0;
      t.textured = 1;
      t.blend_mode = k == 0 ? 0 : 2;
      t.color = 0xA0FFFFFFu;
      scene.triangles.push_back(t);
    }
  }
  SceneRaster raster(640, 480);
  raster.supersampling = 1;
  raster.render_threads = 1;
  auto draw = [&] { raster.render_view(scene, kIdentityMatrix16, 320, 320, false, {}, 0.5f, 0.0f, 320, 240); };
  draw();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(raster.color.data());
  }
  state.counters["layers"] = layers;
}
BENCHMARK(BM_FullScreenLayers)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
