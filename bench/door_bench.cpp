// The door sequence's per-frame costs: a whole sequence of door ticks over a
// 128-node packet, the door scene's own work per frame (model decode, pose
// and light of a 128-node, ~4,000-triangle door; the raster is not part of
// it), the screen fade over a 640 x 480 picture, and the game-over screen's
// death scene (the 450-triangle mesh) of one frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "events/door_transition.h"
#include "events/event_vm.h"
#include "events/game_over_screen.h"
#include "events/screen_fade.h"
#include "fixtures/door_packet.h"
#include "fixtures/event_script.h"
#include "sound/sound_requests.h"

namespace {

using namespace orvek;

constexpr int kNodes = 128;
constexpr int kStripPoints = 33;  // 31 triangles per node: 3,968 in all

Bytes big_door() {
  return fixtures::door_packet(
             fixtures::door_packet_for({{{4, 5, 6, 2}, 3, 2, 1}}, kNodes, kStripPoints, true, 1))
      .bytes;
}

DoorRequest request() {
  DoorRequest r;
  r.door = 1;
  r.flags = 0x6B;  // side B, mirrored, double door, flicker, built-in shake
  return r;
}

// Ticks of one whole sequence, begin excluded; reported per tick.
void BM_DoorSequenceTicks(benchmark::State& state) {
  const Bytes packet = big_door();
  std::int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DoorTransition door;
    door.begin_packet(packet, request(), false, "", "");
    state.ResumeTiming();
    while (door.active) {
      door.step();
      door.sound_events.clear();
      door.triggers.clear();
      door.system_sounds.clear();
      door.vibrations.clear();
      ++ticks;
    }
    benchmark::DoNotOptimize(door.work.status);
  }
  // Seconds of one tick.
  state.counters["per_tick"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DoorSequenceTicks)->Unit(benchmark::kMicrosecond);

// The door scene of one frame: decode, pose and light.
void BM_DoorSceneBuild(benchmark::State& state) {
  DoorTransition door;
  door.begin_packet(big_door(), request(), false, "", "");
  for (int k = 0; k < 20; ++k) door.step();  // the model shown, lit and moving
  door.work.status |= kDoorModelShown;
  SceneCamera camera;
  std::size_t triangles = 0;
  for (auto _ : state) {
    const Scene& scene = door.build_scene(camera);
    triangles = scene.triangles.size();
    benchmark::DoNotOptimize(scene.triangles.data());
  }
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_DoorSceneBuild)->Unit(benchmark::kMicrosecond);

void BM_ScreenFadeApply(benchmark::State& state) {
  std::vector<std::uint32_t> picture(640 * 480);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
  ScreenFade fade;
  fade.start(0xFF204060u, 10);
  for (int k = 0; k < 5; ++k) fade.step();
  std::vector<std::uint32_t> work = picture;
  for (auto _ : state) {
    fade.apply(work.data(), 640, 480);
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_ScreenFadeApply)->Unit(benchmark::kMicrosecond);

void BM_DeathSceneBuild(benchmark::State& state) {
  ItemWork game;
  MessageWindow window;
  EventVm events(fixtures::event_room({}), &game, &window);
  UnbuiltSound sound;
  GameOverScreen screen("/nonexistent/data", "");
  screen.start(0, 0, 0, 0, nullptr);
  for (int k = 0; k < 100; ++k) screen.update(0, events, sound);  // into the death scene
  for (auto _ : state) {
    const Scene& scene = screen.death_scene();
    benchmark::DoNotOptimize(scene.triangles.data());
  }
}
BENCHMARK(BM_DeathSceneBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
