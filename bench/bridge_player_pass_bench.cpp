// The player pass over a full effect table: 512 live works run by a stand-in
// routine, every eighth asking for a child effect, with the request queue
// flushed after every slot. Reports the median and 99th percentile of one
// pass and the heap allocations of a steady pass (counted with the replaced
// global operator new).
#include <benchmark/benchmark.h>

#include <memory>

#include "bridge/world_passes.h"
#include "effects/effect_request.h"
#include "effects/effect_routines.h"
#include "step_timing.h"
#include "world/world.h"

namespace {

constexpr std::int32_t kParent = 50;
constexpr std::int32_t kChild = 401;  // ends at its own turn: numbers of 400 and more are stopped

struct Room {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::unique_ptr<orvek::World> world;

  explicit Room(std::size_t parents) {
    orvek::register_effect_routine(kParent, [](orvek::EffectSprite& w) {
      if (w.type % 8 != 0) return;
      orvek::EF child;
      child.id = kChild;
      orvek::queue_effect_request(child);
    });
    orvek::register_effect_routine(kChild, [](orvek::EffectSprite&) {});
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
};

// All 512 works live: the children find the table full.
void BM_PlayerPassFullTable(benchmark::State& state) {
  Room room(orvek::kEffectSlots);
  for (int i = 0; i < 4; ++i) orvek::gkObjLinkSetObjPly(*room.world);
  bench::time_steps(state, "allocations_per_pass", [&] { orvek::gkObjLinkSetObjPly(*room.world); });
}
BENCHMARK(BM_PlayerPassFullTable)->Unit(benchmark::kMicrosecond);

// 448 live works: each child lands above its parent and ends in the same pass.
void BM_PlayerPassWithChildren(benchmark::State& state) {
  Room room(448);
  for (int i = 0; i < 4; ++i) orvek::gkObjLinkSetObjPly(*room.world);
  bench::time_steps(state, "allocations_per_pass", [&] { orvek::gkObjLinkSetObjPly(*room.world); });
}
BENCHMARK(BM_PlayerPassWithChildren)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
