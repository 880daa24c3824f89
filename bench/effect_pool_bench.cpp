// The effect walk of the object link pass over the effect table: N live
// works of effect 197 (the effect-id table's last entry), half of them
// linked to a room object's node, with the outbox drained after every index
// (the whole pass is timed, so the figures include its other steps on an
// empty room). Targets: 512 works within 400 us and no allocation per tick;
// an empty table within 25 us; 64 to 512 works in proportion; 512 queued
// requests drained within 200 us.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bridge/world_passes.h"
#include "effects/effect_request.h"
#include "fixtures/bare_world.h"
#include "step_timing.h"

namespace {

using namespace orvek;

constexpr std::int32_t kLongestSearch = 197;
constexpr std::uint32_t kLinkedObjects = 8;

// A bare room whose object entities the linked works hang from.
struct Pool {
  fixtures::BareWorld bare;
  World& world = bare.world;

  explicit Pool(std::uint32_t works) {
    world.effect_run = 1;  // effects run whatever the room's flags say
    for (std::uint32_t k = 0; k < kLinkedObjects; ++k)
      world.entity(kEntityObject, k).position = {float(k), 0.0f, float(2 * k)};
    world.eff.resize(works);
    for (std::uint32_t i = 0; i < works; ++i) {
      EffectSlot& slot = world.eff[i];
      slot.sprite.id = kLongestSearch;
      slot.sprite.flg = 1;
      if (i % 2 == 0) {
        slot.sprite.flg |= kEffectLinked;
        slot.lkflg = kEntityObject + 1;
        slot.lkno = i % kLinkedObjects;
        slot.sprite.lox = 0.5f;
      }
    }
    take_effect_outbox();
  }
};

void BM_FullPool(benchmark::State& state) {
  Pool pool(static_cast<std::uint32_t>(state.range(0)));
  for (int i = 0; i < 4; ++i) gkObjLinkSetObjPly(pool.world);  // maps and lists take their sizes
  bench::time_steps(state, "allocs_per_tick", [&] { gkObjLinkSetObjPly(pool.world); });
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullPool)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_FullPoolEmptyTable(benchmark::State& state) {
  Pool pool(0);
  for (int i = 0; i < 4; ++i) gkObjLinkSetObjPly(pool.world);
  bench::time_steps(state, "allocs_per_tick", [&] { gkObjLinkSetObjPly(pool.world); });
}
BENCHMARK(BM_FullPoolEmptyTable)->Unit(benchmark::kMicrosecond);

// 512 requests of effect 197 queued into an empty table, drained at once.
void BM_FullPoolDrain512Queued(benchmark::State& state) {
  Pool pool(0);
  EF r;
  r.id = kLongestSearch;
  for (auto _ : state) {
    state.PauseTiming();
    pool.world.eff.clear();
    for (std::uint32_t n = 0; n < kEffectSlots; ++n) {
      r.link_slot = n % 2 == 0 ? std::int32_t(kEntityObject) : -1;
      r.link_node = std::int32_t(n % kLinkedObjects);
      queue_effect_request(r);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(pool.world.flush_effect_requests());
  }
  state.SetItemsProcessed(state.iterations() * kEffectSlots);
}
BENCHMARK(BM_FullPoolDrain512Queued)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
