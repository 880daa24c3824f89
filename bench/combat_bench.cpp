// Combat-time host work per tick: the combat controller aiming and firing a
// handgun on the 22-node sample body (two pose publications per tick), the
// shoulder camera's update walking and
// aiming through a room of 400 walls, with its four wall ray queries going
// through the room's ray test; the spark trails of a weapon flash drawn into
// a frame, their eight wall probes going through the same walls. Allocations per update are counted with a
// replaced global operator new; the update must make none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/player_asset.h"
#include "fixtures/allocation_count.h"
#include "fixtures/sample_body22.h"
#include "menus/item_edit.h"
#include "menus/item_work.h"
#include "player/combat_controller.h"
#include "player/third_person_camera.h"
#include "player/weapon_flash.h"
#include "world/ray_distance.h"

namespace {

using namespace orvek;

// Boxes and cylinders on a 20 x 20 grid of 40-unit cells around the player.
std::vector<CollisionWall> room_walls() {
  std::vector<CollisionWall> walls;
  for (std::uint32_t k = 0; k < 400; ++k) {
    CollisionWall w;
    w.flags = 1;
    w.shape = k % 2 == 0 ? kWallBox : kWallCylinder;
    w.x = float(k % 20) * 40.0f - 400.0f + 15.0f;
    w.z = float(k / 20) * 40.0f - 400.0f + 15.0f;
    w.width = 12;
    w.depth = 12;
    w.height = 60;
    walls.push_back(w);
  }
  return walls;
}

// Aim held throughout, fire held and released every four ticks; the body's
// weapon clips 100 to 119 are copies of its idle clip. The controller is
// rebuilt when a pass lowers the weapon (it keeps firing until the rounds
// run out), outside the timing.
void BM_CombatControllerTick(benchmark::State& state) {
  PlayerAsset asset(fixtures::body22_player_record(), false);
  asset.motions.resize(120);
  for (std::size_t m = 100; m < 120; ++m) asset.motions[m] = asset.motions[42];
  ItemWork items;
  items.init();
  items.player = 0;
  items.weapon = 3;
  items.infinite_ammo = 1;
  item_script_add(items, 0, 5, 18, false);  // the handgun, selected
  SceneSpawn position{0, 0, 0, 0, 0};
  std::uint64_t motion = 42;
  std::int64_t frame = 0;
  CombatController controller("", "");
  std::uint32_t tick = 0;
  const auto step = [&] {
    CombatInput input;
    input.aim = 1;
    input.fire = (++tick / 4) % 2;
    return controller.tick(input, false, items, asset, position, motion, frame, nullptr, nullptr, nullptr, nullptr);
  };
  for (int t = 0; t < 20; ++t) step();
  const std::uint64_t before = fixtures::allocation_count();
  std::uint64_t calls = 0, active = 0;
  for (auto _ : state) {
    if (step()) {
      ++active;
    } else {
      state.PauseTiming();
      controller = CombatController("", "");
      state.ResumeTiming();
    }
    ++calls;
  }
  state.counters["allocs_per_tick"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(calls);
  state.counters["active_rate"] = static_cast<double>(active) / static_cast<double>(calls);
  state.counters["shots"] = controller.shots;
}
BENCHMARK(BM_CombatControllerTick)->Unit(benchmark::kMicrosecond);

void BM_ThirdPersonCameraUpdate(benchmark::State& state) {
  const std::vector<CollisionWall> walls = room_walls();
  std::uint64_t queries = 0;
  const ThirdPersonRayQuery query = [&](const RayPoint& from, const RayPoint& direction, float distance) {
    ++queries;
    return collision_ray_distance(walls, 120.0f, {from.x, from.y, from.z}, {direction.x, direction.y, direction.z},
                                  distance, kAnyFloor, 0);
  };
  ThirdPersonSettings settings;
  settings.enabled = 1;
  ThirdPersonCamera camera("");
  camera.apply(settings, false);
  std::int32_t angle = 0;
  float x = 0;
  std::uint32_t tick = 0;
  camera.update({x, 0, 0, angle}, kThirdPersonControl, query);
  const std::uint64_t before = fixtures::allocation_count();
  queries = 0;
  std::uint64_t calls = 0;
  for (auto _ : state) {
    ++tick;
    angle = (angle + 300) & 0xFFFF;
    x = float(tick % 200) * 0.5f;
    const std::uint32_t aim = (tick / 30) % 2 ? kThirdPersonAim : 0u;
    camera.update({x, 0, 0, angle}, kThirdPersonControl | aim, query);
    benchmark::DoNotOptimize(camera.eye);
    ++calls;
  }
  state.counters["allocs_per_update"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(calls);
  state.counters["queries_per_update"] = static_cast<double>(queries) / static_cast<double>(calls);
}
BENCHMARK(BM_ThirdPersonCameraUpdate)->Unit(benchmark::kMicrosecond);

// One frame's drawing of a running trail flash: eight rays, each probed
// against the walls and drawn as four triangles into a reused scene.
void BM_DrawWeaponFlashTrails(benchmark::State& state) {
  const std::vector<CollisionWall> walls = room_walls();
  const WeaponFlashContext context{[&](const NJS_VECTOR& start, const NJS_VECTOR& v, std::uint32_t, float& distance) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0) return false;
    distance = collision_ray_distance(walls, 120.0f, start, {v.x / length, v.y / length, v.z / length}, length,
                                      kAnyFloor, 0);
    return distance < length;
  }};
  EffectWeaponFlash w;
  w.flags = 1;
  w.type = 3;
  w.frames = 4;
  w.pos[0] = 10, w.pos[1] = 30, w.pos[2] = 10;
  init_weapon_flash(w);
  Scene scene;
  scene.triangles.reserve(64);
  for (auto _ : state) {
    scene.triangles.clear();
    draw_weapon_flash(w, scene, 0, 0, &context, nullptr);
    benchmark::DoNotOptimize(scene.triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(scene.triangles.size());
}
BENCHMARK(BM_DrawWeaponFlashTrails)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
