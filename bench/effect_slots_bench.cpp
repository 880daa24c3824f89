// Effect slots: handing out all 512 slots of a table, draining 512 queued
// effect requests at once (target: 200 us per drain; the object-link pass
// drains once per tick and explosions drain at once), and the enemy side of
// the room set-up over the 205 sample rooms (rooms per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "effects/effect_request.h"
#include "fixtures/enemy_list.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_room_tables.h"
#include "world/world.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kSampleRooms = 205;
constexpr std::int32_t kBenchEffect = 5;

struct Host {
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

std::unique_ptr<World> make_world(Host& host) {
  return std::make_unique<World>(&host.pose, &host.motion, &host.clock, nullptr, "", "", 0);
}

void BM_AllocateAllSlots(benchmark::State& state) {
  Host host;
  auto world = make_world(host);
  for (auto _ : state) {
    state.PauseTiming();
    world->eff.clear();  // the capacity stays; the kind-4 entities stay and are reset in place
    state.ResumeTiming();
    for (std::uint32_t n = 0; n < kEffectSlots; ++n) benchmark::DoNotOptimize(world->alloc_effect_slot(0));
  }
  state.SetItemsProcessed(state.iterations() * kEffectSlots);
}
BENCHMARK(BM_AllocateAllSlots)->Unit(benchmark::kMicrosecond);

void BM_Drain512Requests(benchmark::State& state) {
  Host host;
  auto world = make_world(host);
  take_effect_outbox();
  for (auto _ : state) {
    state.PauseTiming();
    world->eff.clear();
    for (std::uint32_t n = 0; n < kEffectSlots; ++n) {
      EF r;
      r.id = kBenchEffect;
      r.px = float(n);
      if (n % 3 == 1) {
        r.link_slot = 1;
        r.link_node = std::int32_t(n % 20);
      }
      if (n % 4 == 2) {
        r.jno_parent = 0;
        r.jno_index = std::int32_t(n % 32);
      }
      if (n % 5 == 3) r.link_from = std::int32_t(n / 2);
      queue_effect_request(r);
    }
    effect_outbox().sounds = {0x312, 0x216};
    state.ResumeTiming();
    benchmark::DoNotOptimize(world->flush_effect_requests());
  }
  state.SetItemsProcessed(state.iterations() * kEffectSlots);
}
BENCHMARK(BM_Drain512Requests)->Unit(benchmark::kMicrosecond);

// A world holding sample room `index` with the kind-1 entities and motion
// libraries its enemy list describes, as the world build makes them.
std::unique_ptr<World> sample_room_world(Host& host, std::uint32_t index) {
  auto world = make_world(host);
  fixtures::RoomFileBuilder layout;
  world->room_bytes = fixtures::sample_room(index);
  world->room_header_offset = layout.room_header_offset();
  const auto enemies = fixtures::sample_room_enemies(index);
  for (std::uint32_t row = 0; row < enemies.size(); ++row) {
    if (!(enemies[row].flg & 1)) continue;  // absent rows make no entity
    WorldEntity& e = world->entity(kEntityCharacter, row);
    e.identity = enemies[row].id;
    e.variant = enemies[row].type;
    e.position = {enemies[row].x, enemies[row].y, enemies[row].z};
    e.draw_yaw = enemies[row].angle;
    auto& clips = world->enemy_motion_library[enemies[row].id].clips;
    if (clips.empty())
      for (const auto& [offset, length] : fixtures::sample_library_clips(world->room_bytes, row))
        clips.push_back({offset, length});
  }
  return world;
}

void BM_SetupSampleRooms(benchmark::State& state) {
  std::vector<Host> hosts(kSampleRooms);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<World>> worlds;
    for (std::uint32_t i = 0; i < kSampleRooms; ++i) worlds.push_back(sample_room_world(hosts[i], i));
    state.ResumeTiming();
    for (auto& world : worlds) world->setup_room_tables(0);
    state.PauseTiming();
    worlds.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSampleRooms);
}
BENCHMARK(BM_SetupSampleRooms)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
