// The player's per-tick world work: World::move_player in a room of 1000
// walls (the list copies, the probe's and the body's moves and the trigger
// pass), the look for an enemy ahead over 128 enemies behind walls of that
// room, and the fog table generator.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "enemies/enemy_work.h"
#include "fixtures/bare_world.h"
#include "world/fog_table.h"

namespace {

using namespace orvek;

// 1000 box walls 10 wide on a grid of 40, with a few floor triggers and
// interaction records, the player between them.
void fill_room(World& world) {
  world.room_height = 40.0f;
  for (std::uint32_t k = 0; k < 1000; ++k) {
    CollisionWall w;
    w.flags = 1;
    w.shape = k % 2;
    w.x = float(k % 32) * 40.0f - 640.0f;
    w.z = float(k / 32) * 40.0f - 640.0f;
    w.width = w.depth = 10.0f;
    world.room_walls.push_back(w);
  }
  for (std::uint32_t k = 0; k < 16; ++k) {
    CollisionWall t;
    t.flags = 1;
    t.shape = k % 2 == 0 ? 0u : 3u;
    t.x = float(k) * 40.0f - 300.0f;
    t.width = t.depth = t.height = 20.0f;
    t.tags[0] = k % 5;
    world.sound_floors.push_back(t);
  }
}

void BM_MovePlayer(benchmark::State& state) {
  fixtures::BareWorld bare;
  World& world = bare.world;
  fill_room(world);
  bare.pose.word = 0x4000;
  // Walks into the wall ahead and back, the probe 4 units ahead.
  const NJS_VECTOR start{-612.0f, 0.0f, -635.0f};
  const NJS_VECTOR targets[2] = {{-598.0f, 0.0f, -635.0f}, {-610.0f, 0.0f, -635.0f}};
  std::size_t k = 0;
  for (auto _ : state) {
    const NJS_VECTOR p = world.move_player(start, targets[k++ & 1], 3.5f, 16.5f, 4.0f);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_MovePlayer);

void BM_EnemyInSight(benchmark::State& state) {
  fixtures::BareWorld bare;
  World& world = bare.world;
  fill_room(world);
  // 128 enemies in the cone ahead (-z), all hidden by one long wall, so that
  // every one of them is tested against the walls.
  CollisionWall screen;
  screen.flags = 1;
  screen.x = -700.0f;
  screen.z = -645.0f;
  screen.width = 200.0f;
  screen.depth = 5.0f;
  world.room_walls.push_back(screen);
  std::vector<std::unique_ptr<ORVEK_ENEMY_WORK>> works;
  for (std::uint32_t i = 0; i < 128; ++i) {
    auto work = std::make_unique<ORVEK_ENEMY_WORK>();
    work->flg = 0x21;
    work->cap_p0[0] = work->cap_p1[0] = float(i % 16) * 2.0f - 620.0f;
    work->cap_p0[1] = work->cap_p1[1] = 10.0f;
    work->cap_p0[2] = work->cap_p1[2] = -620.0f - float(i / 16) * 5.0f - 40.0f;
    world.enemy_table.ene[i] = work.get();
    works.push_back(std::move(work));
  }
  world.enemy_table.ene_n = 128;
  const NJS_VECTOR p{-605.0f, 10.0f, -615.0f};
  for (auto _ : state) benchmark::DoNotOptimize(world.enemy_in_sight(p, 0, 0x3000, 200.0f));
}
BENCHMARK(BM_EnemyInSight);

void BM_FogTable(benchmark::State& state) {
  FogTable record;
  float far = -1000.0f;
  for (auto _ : state) {
    njGenerateFogTable3(record, -10.0f, far);
    benchmark::DoNotOptimize(record);
    far = far == -1000.0f ? -1200.0f : -1000.0f;
  }
}
BENCHMARK(BM_FogTable);

}  // namespace

BENCHMARK_MAIN();
