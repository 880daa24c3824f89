// The player pass over a full effect table: 512 live works of the shared
// no-op routine, with a child effect asked for every eighth of them before
// the pass, and the request queue flushed after every slot. Reports the median and 99th percentile of one
// pass and the heap allocations of a steady pass (counted with the replaced
// global operator new). The camera cut pass of the same tick is timed on a
// room of eight cuts with switch areas: holding one cut (blend, focus
// distances, follow point, cut resolved from its areas) and switching cuts
// every pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/scene_camera.h"
#include "bridge/world_passes.h"
#include "effects/effect_request.h"
#include "effects/effect_work_update.h"
#include "step_timing.h"
#include "world/world.h"

namespace {

constexpr std::int32_t kParent = 4;   // runs every frame and stays alive
constexpr std::int32_t kChild = 401;  // ends at its own turn: numbers of 400 and more are stopped

struct Room {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;

  explicit Room(std::size_t parents) : parents(parents) {
    world = std::make_unique<orvek::World>(&pose, &motion, &clock, nullptr, "", "", 3);
    world->sp_flags = 0x8;
    world->eff.resize(orvek::kEffectSlots);
    for (std::size_t i = 0; i < parents; ++i) {
      orvek::EffectSprite& s = world->eff[i].sprite;
      s.id = kParent;
      s.type = static_cast<std::int32_t>(i);
      s.flg = 1;
    }
  }
  // One pass, with the children of every eighth parent asked for first.
  void pass() {
    orvek::EF child;
    child.id = kChild;
    for (std::size_t i = 0; i < parents; i += 8) orvek::queue_effect_request(child);
    orvek::gkObjLinkSetObjPly(*world);
  }
  std::size_t parents;
};

// All 512 works live: the children find the table full.
void BM_PlayerPassFullTable(benchmark::State& state) {
  Room room(orvek::kEffectSlots);
  for (int i = 0; i < 4; ++i) room.pass();
  bench::time_steps(state, "allocations_per_pass", [&] { room.pass(); });
}
BENCHMARK(BM_PlayerPassFullTable)->Unit(benchmark::kMicrosecond);

// 448 live works: each child lands above its parent and ends in the same pass.
void BM_PlayerPassWithChildren(benchmark::State& state) {
  Room room(448);
  for (int i = 0; i < 4; ++i) room.pass();
  bench::time_steps(state, "allocations_per_pass", [&] { room.pass(); });
}
BENCHMARK(BM_PlayerPassWithChildren)->Unit(benchmark::kMicrosecond);

// Eight cuts side by side along x, each tracking the player in its box and
// asking for both focus distances; an area per cut switches to its neighbour.
struct CutRoom {
  orvek::SceneSpawn pose{5, 0, 5, 0, 0};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  orvek::Scene scene;
  std::unique_ptr<orvek::World> world;

  CutRoom() {
    for (std::uint64_t i = 0; i < 8; ++i) {
      orvek::SceneCamera c = orvek::default_scene_camera();
      const float x0 = 100.0f * static_cast<float>(i);
      c.x = x0 + 50.0f;
      c.y = 30.0f;
      c.z = -60.0f;
      c.distance = 10.0f;
      c.flags = 0xC0 | orvek::kCameraFreeAim;
      c.follow_rate = 0.25f;
      c.turn_percent = 20;
      c.track_x0 = x0;
      c.track_w = 100.0f;
      c.track_d = 100.0f;
      c.track_x = 50.0f;
      c.track_z = 50.0f;
      c.fog_param_a = 100.0f;
      c.fog_param_b = 900.0f;
      scene.cameras.push_back(c);
      orvek::SceneCameraArea area;
      area.camera = i;
      area.x0 = x0;
      area.z0 = 0.0f;
      area.x1 = x0 + 100.0f;
      area.z1 = 100.0f;
      area.target = static_cast<std::int32_t>((i + 1) % 8);
      scene.camera_areas.push_back(area);
    }
    scene.camera_enabled.assign(8, true);
    scene.camera_has_areas.assign(8, true);
    world = std::make_unique<orvek::World>(&pose, &motion, &clock, nullptr, "", "", 3);
    world->room_cameras = scene.cameras;
    world->head_camera_valid = 1;
    world->head_angles[0] = 0x800;
    world->head_angles[1] = 0x3000;
    world->head_distance = 4.0f;
    world->head_base = {5, 15, 5};
    world->camera_flags.saved_position = {40, 0, 60};
  }
  void pass(std::size_t cut) { world->camera_cut_pass(scene, scene.cameras[cut], cut, true); }
};

void BM_CameraCutPassHeld(benchmark::State& state) {
  CutRoom room;
  for (int i = 0; i < 4; ++i) room.pass(0);
  bench::time_steps(state, "allocations_per_pass", [&] { room.pass(0); });
}
BENCHMARK(BM_CameraCutPassHeld)->Unit(benchmark::kMicrosecond);

void BM_CameraCutPassSwitching(benchmark::State& state) {
  CutRoom room;
  std::size_t cut = 0;
  bench::time_steps(state, "allocations_per_pass", [&] {
    cut = (cut + 1) % 8;
    room.pass(cut);
  });
}
BENCHMARK(BM_CameraCutPassSwitching)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
