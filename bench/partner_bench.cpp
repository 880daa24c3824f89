// The npc partner's tick in a room of 400 walls: with 16 visible enemies on
// its floor (a sight sweep per enemy) and, with player 1 upstairs, with four
// stair entries to choose from (two sweeps per stair edge). The partner is
// put back at its start before each tick, so every tick decides afresh. And
// the collapse's search for the lowest head: every frame of motion 45 posed,
// once per body the partner is built from (the result is kept for that body).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/player_loader.h"
#include "events/event_vm.h"
#include "fixtures/bare_world.h"
#include "fixtures/crowded_room.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_body22.h"
#include "player/partner.h"
#include "world/world.h"

namespace {

using namespace orvek;

struct BenchRoom {
  fixtures::BareWorld bare;
  World& world = bare.world;
  std::int32_t hp = 160;
  ItemWork items;
  MessageWindow window;
  std::unique_ptr<EventVm> vm;
  std::shared_ptr<PlayerAsset> body = make_shared_player_asset(fixtures::body22_player_record());
  SceneSpawn start;

  BenchRoom() {
    world.player_life.hp = &hp;
    world.sp_flags = 1;
    world.floor_heights[3] = 16.0f;
    fixtures::add_grid_walls(world);
    vm = std::make_unique<EventVm>(fixtures::textured_room(0, {}), &items, &window);
    vm->areas.clear();
    world.event_vm = vm.get();
    start.z = 30.0f;
    world.create_partner(2, body, start, 0, nullptr, kEntryPlain);
  }

  void enemies(std::uint32_t count) { fixtures::add_visible_enemies(world, count); }

  void stairs(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      EventArea a;
      a.flags = 1;
      a.kind = 1;
      a.x0 = -60.0f + 30.0f * float(i);
      a.z0 = -60.0f;
      a.size_x = a.size_z = 10.0f;
      a.size_y = 16.0f;
      a.param = {0, 8, 0, 255};
      vm->areas.push_back(a);
    }
    bare.pose.y = 16.0f;  // player 1 upstairs
  }

  void tick() {
    PartnerActor& a = *world.partner;
    a.entity.position = {start.x, start.y, start.z};
    a.probe = {start.x, start.y + 12.5f, start.z};
    a.last_position = a.entity.position;
    world.partner_action_step({}, true);
  }
};

void BM_PartnerStepSixteenEnemies(benchmark::State& state) {
  BenchRoom room;
  room.enemies(16);
  for (auto _ : state) room.tick();
  state.counters["decision"] = room.world.partner->progress->decision == "approach-enemy" ? 1 : 0;
}
BENCHMARK(BM_PartnerStepSixteenEnemies)->Unit(benchmark::kMicrosecond);

void BM_PartnerStepStairs(benchmark::State& state) {
  BenchRoom room;
  room.stairs(4);
  for (auto _ : state) room.tick();
  state.counters["decision"] = room.world.partner->progress->decision == "approach-stairs" ? 1 : 0;
}
BENCHMARK(BM_PartnerStepStairs)->Unit(benchmark::kMicrosecond);

// The search itself: a partner whose body is known to no one poses every
// frame of motion 45.
void BM_CrouchSearch(benchmark::State& state) {
  BenchRoom room;
  for (auto _ : state) {
    room.world.partner->crouch_frame = -1;
    room.world.partner->source.reset();
    benchmark::DoNotOptimize(room.world.partner_crouch_frame());
  }
}
BENCHMARK(BM_CrouchSearch)->Unit(benchmark::kMicrosecond);

// A partner of a later room built from a body searched before.
void BM_CrouchFrameOfAKnownBody(benchmark::State& state) {
  BenchRoom room;
  room.world.partner_crouch_frame();
  for (auto _ : state) {
    room.world.partner->crouch_frame = -1;
    benchmark::DoNotOptimize(room.world.partner_crouch_frame());
  }
}
BENCHMARK(BM_CrouchFrameOfAKnownBody)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
