// The per-tick enemy pass over a full enemy table: 128 works of the stub
// enemy family, each calling 20 cheap service slots of the four tables, with
// every module table bound and unbound around the pass. Reports the median
// and 99th percentile of one pass and the heap allocations of a steady pass
// (counted with a replaced global operator new), and the room's enemy set-up
// of 128 entries. Two more measure what the modules' service tables add to a
// pass: binding and unbinding every table filled, against the same with
// all-zero tables; the pass reports how often the one-time tables were filled.
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <vector>

#include "bridge/current_world.h"
#include "bridge/module_tables.h"
#include "enemies/module_bindings.h"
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
  state.counters["one_time_fills"] = static_cast<double>(orvek::one_time_module_table_fills());
  stub_family_set_services(nullptr);
  orvek_enemy_fill_dispatch_extra(kStubId, nullptr);
}
BENCHMARK(BM_EnemyPass128)->Unit(benchmark::kMicrosecond);

// Binds every module table the pass binds, then unbinds them all.
template <typename Tables>
void bind_module_tables(const Tables& t) {
  orvek_en02_set_services(t.en02);
  orvek_en03_set_services(t.en03);
  orvek_en03s_set_services(t.en03s);
  orvek_en05_set_services(t.en05);
  orvek_en06_set_services(t.en06);
  orvek_en09_set_services(t.en09);
  orvek_en11_set_services(t.en11);
  orvek_en13_set_services(t.en13);
  orvek_en15_set_services(t.en15);
  orvek_en16_set_services(t.en16);
  orvek_en17_set_services(t.en17);
  orvek_en18_set_services(t.en18);
  orvek_en19_set_services(t.en19);
  orvek_en21_set_services(t.en21);
  orvek_en22_set_services(t.en22);
  orvek_en23_set_services(t.en23);
  orvek_en24_set_services(t.en24);
  orvek_en25_set_services(t.en25);
  orvek_en26_set_services(t.en26);
  orvek_en27_set_services(t.en27);
  orvek_en29_set_services(t.en29);
  orvek_en30_set_services(t.en30);
  orvek_en53_set_services(t.en53);
  benchmark::ClobberMemory();
#define ORVEK_UNBIND(family, TABLE) orvek_##family##_set_services(nullptr);
  ORVEK_ENEMY_MODULE_FAMILIES(ORVEK_UNBIND)
#undef ORVEK_UNBIND
}

struct BoundTables {
#define ORVEK_POINTER(family, TABLE) const TABLE* family = nullptr;
  ORVEK_ENEMY_MODULE_FAMILIES(ORVEK_POINTER)
#undef ORVEK_POINTER
};

void BM_BindZeroTables(benchmark::State& state) {
  static const struct Zero {
#define ORVEK_ZERO(family, TABLE) TABLE family{};
    ORVEK_ENEMY_MODULE_FAMILIES(ORVEK_ZERO)
#undef ORVEK_ZERO
  } zero{};
  for (auto _ : state) {
    // The refilled and pass-local tables are written every pass, as zeros.
    ORVEK_EN11_SERVICES en11{};
    ORVEK_EN16_SERVICES en16{};
    ORVEK_EN09_SERVICES en09{};
    ORVEK_EN21_SERVICES en21{};
    benchmark::DoNotOptimize(&en11);
    benchmark::DoNotOptimize(&en16);
    benchmark::DoNotOptimize(&en09);
    benchmark::DoNotOptimize(&en21);
    BoundTables t;
#define ORVEK_TAKE(family, TABLE) t.family = &zero.family;
    ORVEK_ENEMY_MODULE_FAMILIES(ORVEK_TAKE)
#undef ORVEK_TAKE
    t.en11 = &en11, t.en16 = &en16, t.en09 = &en09, t.en21 = &en21;
    bind_module_tables(t);
  }
}
BENCHMARK(BM_BindZeroTables)->Unit(benchmark::kMicrosecond);

void BM_BindFilledTables(benchmark::State& state) {
  Room room;
  room.world->install_services();
  for (auto _ : state) {
    const orvek::ModuleTableSources sources = orvek::current_module_table_sources(room.world->zonzon_services);
    const orvek::OneTimeModuleTables& once = orvek::one_time_module_tables(sources);
    const ORVEK_EN11_SERVICES en11 = orvek::build_en11_table(sources);
    const ORVEK_EN16_SERVICES en16 = orvek::build_en16_table(sources);
    const ORVEK_EN09_SERVICES en09 = orvek::build_en09_table(sources);
    const ORVEK_EN21_SERVICES en21 = orvek::build_en21_table(sources);
    BoundTables t;
    t.en02 = &once.en02, t.en03 = &once.en03, t.en05 = &once.en05, t.en06 = &once.en06, t.en15 = &once.en15;
    t.en17 = &once.en17, t.en19 = &once.en19, t.en23 = &once.en23, t.en25 = &once.en25, t.en29 = &once.en29;
    t.en03s = &orvek::en03s_module_table(), t.en13 = &orvek::en13_module_table();
    t.en18 = &orvek::en18_module_table(), t.en22 = &orvek::en22_module_table();
    t.en24 = &orvek::en24_module_table(), t.en26 = &orvek::en26_module_table();
    t.en27 = &orvek::en27_module_table(), t.en30 = &orvek::en30_module_table();
    t.en53 = &orvek::en53_module_table();
    t.en11 = &en11, t.en16 = &en16, t.en09 = &en09, t.en21 = &en21;
    bind_module_tables(t);
  }
  state.counters["one_time_fills"] = static_cast<double>(orvek::one_time_module_table_fills());
}
BENCHMARK(BM_BindFilledTables)->Unit(benchmark::kMicrosecond);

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
