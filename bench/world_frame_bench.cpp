// The World's services of every tick (targets in parentheses, all run once
// or many times per 33 ms tick): the complete wall list of 4096 room walls
// and 512 carried-over walls (20 us), the light pass over 1024 room lights
// (40 us), an event camera step with the active camera (5 us), the frame
// snapshot (1 us), placing an effect work (2 us) and the visibility of 512
// effect slots (50 us).
#include <benchmark/benchmark.h>

#include "fixtures/bare_world.h"
#include "world/light_pass.h"

namespace {

using namespace orvek;

void BM_CollisionWalls(benchmark::State& state) {
  fixtures::BareWorld w;
  CollisionWall wall;
  wall.flags = kWallActive;
  w.world.room_walls.assign(4096, wall);
  w.world.wall_list.assign(512, wall);
  for (auto _ : state) benchmark::DoNotOptimize(w.world.collision_walls());
}
BENCHMARK(BM_CollisionWalls)->Unit(benchmark::kMicrosecond);

void BM_LightPass1024(benchmark::State& state) {
  fixtures::BareWorld w;
  RoomLight light;
  light.flags = 3;
  light.words[0] = 101;
  light.words[1] = 0;  // a fade that never ends, so every light runs every frame
  light.values_b[0] = 1.0f;
  w.world.room_lights.assign(1024, light);
  for (auto _ : state) {
    gkSetEasyDirLight(w.world);
    benchmark::DoNotOptimize(w.world.room_lights.back().values_c[0]);
  }
}
BENCHMARK(BM_LightPass1024)->Unit(benchmark::kMicrosecond);

void BM_EventCameraStep(benchmark::State& state) {
  fixtures::BareWorld w;
  EventCamera camera;
  for (int k = 0; k < 16; ++k) {
    EventCameraKey key;
    key.x = float(k);
    key.angle_y = k * 0x1000;
    key.fov = 0x2000;
    key.key_word_b = 1000000;  // the flight never leaves its first key
    camera.keys.push_back(key);
  }
  camera.link = 1;
  w.world.event_cameras = {camera};
  w.world.event_camera_on = 1;
  w.world.cut_state.restart = true;
  Scene scene;
  const SceneCamera current = default_scene_camera();
  for (auto _ : state) {
    w.world.step_event_camera();
    w.world.apply_active_camera(scene, current);
    benchmark::DoNotOptimize(w.world.active_camera.x);
  }
}
BENCHMARK(BM_EventCameraStep)->Unit(benchmark::kMicrosecond);

void BM_FrameSnapshot(benchmark::State& state) {
  fixtures::BareWorld w;
  w.world.active_camera = default_scene_camera();
  w.world.camera_valid = 1;
  PlayerView view;
  for (auto _ : state) {
    world_player_snapshot(w.world, view);
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_FrameSnapshot)->Unit(benchmark::kMicrosecond);

void BM_AddEffectWork(benchmark::State& state) {
  fixtures::BareWorld w;
  EF request;
  request.id = 5;
  for (auto _ : state) {
    const std::int32_t slot = w.world.add_effect_work(request, 2, 5);
    benchmark::DoNotOptimize(slot);
    w.world.eff[static_cast<std::size_t>(slot)].sprite.flg = 0;  // free again for the next round
  }
}
BENCHMARK(BM_AddEffectWork)->Unit(benchmark::kMicrosecond);

void BM_EffectVisible512(benchmark::State& state) {
  fixtures::BareWorld w;
  w.world.ts_flg = 0x10;
  w.world.effect_textures[0].resize(4);
  EffectSlot slot;
  slot.sprite.flg = 1;
  slot.sprite.tex_id = 0;
  slot.slot_bytes[1] = 1;
  w.world.eff.assign(kEffectSlots, slot);
  for (auto _ : state) {
    int visible = 0;
    for (std::uint32_t n = 0; n < kEffectSlots; ++n) visible += w.world.effect_visible(n);
    benchmark::DoNotOptimize(visible);
  }
}
BENCHMARK(BM_EffectVisible512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
