// The per-tick enemy pass over a full enemy table: 128 works of the stub
// enemy family, each calling 20 cheap service slots of the four tables, with
// every module table bound and unbound around the pass. Reports the median
// and 99th percentile of one pass and the heap allocations of a steady pass
// (counted with a replaced global operator new), and the room's enemy set-up
// of 128 entries.
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <vector>

#include "bridge/current_world.h"
#include "enemies/enemy_control.h"
#include "fixtures/enemy_list.h"
#include "fixtures/room_file.h"
#include "fixtures/stub_enemy_family.h"
#include "step_timing.h"
#include "world/world.h"

namespace {

constexpr std::uint16_t kStubId = 5;
constexpr int kEnemies = 128;

struct Room {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;

  Room() {
    std::vector<fixtures::EnemyEntry> list(kEnemies);
    for (int i = 0; i < kEnemies; ++i) {
      list[i].id = kStubId;
      list[i].x = static_cast<float>(i);
      list[i].angle = static_cast<std::int16_t>(i * 256);
    }
    fixtures::RoomFileBuilder builder;
    fixtures::add_enemy_list(builder, list);
    world = std::make_unique<orvek::World>(&pose, &motion, &clock, nullptr, "", "", 3);
    world->room_bytes = builder.build();
    world->room_header_offset = builder.room_header_offset();
    world->sp_flags = 0x7;
    for (int i = 0; i < 32; ++i) world->floor_heights[i] = static_cast<float>(i);
    world->room_walls.resize(40);
    world->sound_floors.resize(10);
  }
};

// Twenty slots that answer without reporting.
const StubCall kCalls[] = {
    {STUB_ENEMY, 1, 0, 0, 0, 0, {}},        {STUB_ENEMY, 8, 3, 0, 0, 0, {}},
    {STUB_ENEMY, 8, 40, 0, 0, 0, {}},       {STUB_ENEMY, 9, 0, 0, 0, 0, {}},
    {STUB_ENEMY, 11, 0, 0, 1.0f, 2.0f, {1, 2, 3}}, {STUB_ENEMY, 32, 0, 0, 0, 0, {}},
    {STUB_ENEMY, 33, 7, 0, 0, 0, {}},       {STUB_ENEMY, 34, 0, 0, 0, 0, {}},
    {STUB_ENEMY, 76, 0, 0, 0, 0, {}},       {STUB_ZONZON, 23, 0, 0, 0, 0, {}},
    {STUB_ZONZON, 32, 5, 0, 0, 0, {}},      {STUB_ZONZON, 33, 0, 0, 0, 0, {}},
    {STUB_ZONZON, 35, 2, 0, 0, 0, {}},      {STUB_ZONZON, 37, 0, 0, 0, 0, {}},
    {STUB_ZONZON, 38, 0, 0, 0, 0, {}},      {STUB_ZONZON, 39, 3, 0, 0, 0, {}},
    {STUB_ZONZON, 39, 200, 0, 0, 0, {}},    {STUB_ZONZON, 40, 1, 0, 0, 0, {}},
    {STUB_EN01, 11, 2, 0, 0.5f, 0, {}},     {STUB_EN04, 1, 4, 0, 0, 0, {}},
};

StubAnswer answers[std::size(kCalls)];

void BM_EnemyPass128(benchmark::State& state) {
  orvek_enemy_fill_dispatch_extra(kStubId, &gkEneStub);
  StubScript script{kCalls, std::size(kCalls), answers, nullptr, 0, 0};
  stub_family_set_services(&script);
  Room room;
  orvek::World& world = *room.world;
  world.setup_room_enemies();
  {
    // Fill the caches once, as a family would.
    orvek::current_world = &world;
    world.zonzon_services.wall_cache_refresh();
    world.zonzon_services.floor_cache_refresh();
    orvek::current_world = nullptr;
  }
  // Warm up: the one-time tables, the first reports of the stand-ins.
  for (int i = 0; i < 4; ++i) world.enemy_pass();

  const std::uint64_t passes = bench::time_steps(state, "allocs_per_pass", [&world] { world.enemy_pass(); });
  state.counters["works_run"] = static_cast<double>(script.runs) / static_cast<double>(passes + 4);
  state.counters["slot_calls"] = static_cast<double>(std::size(kCalls));
  stub_family_set_services(nullptr);
  orvek_enemy_fill_dispatch_extra(kStubId, nullptr);
}
BENCHMARK(BM_EnemyPass128)->Unit(benchmark::kMicrosecond);

void BM_SetupRoomEnemies128(benchmark::State& state) {
  orvek_enemy_fill_dispatch_extra(kStubId, &gkEneStub);
  Room room;
  for (auto _ : state) {
    room.world->setup_room_enemies();
    benchmark::DoNotOptimize(room.world->enemy_table.ene_n);
  }
  orvek_enemy_fill_dispatch_extra(kStubId, nullptr);
}
BENCHMARK(BM_SetupRoomEnemies128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
