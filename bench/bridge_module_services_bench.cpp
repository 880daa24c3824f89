// The enemy module services that run inside the enemy pass every tick for
// every enemy that uses them: the model data block of a 200 KB model (the
// first call copies the model, later calls copy nothing), the vertex scale of
// a 2,000-vertex mesh, an effect slot field write through the shared table,
// and 128 world blocks of 136 bytes. Heap allocations of the steady calls
// are counted with the replaced global operator new.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixtures/allocation_count.h"
#include "bridge/bind_scope.h"
#include "bridge/module_model_services.h"
#include "bridge/service_entries.h"
#include "fixtures/bare_world.h"
#include "fixtures/enemy_model_bytes.h"

namespace {

// A work whose model is `mdl`, served by its own world.
struct ModelWork {
  fixtures::BareWorld b;
  std::unique_ptr<orvek::PlayerAsset> asset;
  orvek::WorldEntity* e = nullptr;
  std::unique_ptr<orvek::OneShotEntry> entry;

  explicit ModelWork(const orvek::Bytes& mdl) : asset(fixtures::asset_with_model_bytes(mdl)) {
    e = &b.world.entity(orvek::kEntityCharacter, 1);
    e->has_enemy_work = 1;
    e->enemy_work.handle = reinterpret_cast<std::uint64_t>(e);
    e->model = asset.get();
    e->node_poses = asset->rest_poses;
    b.world.install_services();
    e->enemy_work.svc = &b.world.enemy_services;
    entry = std::make_unique<orvek::OneShotEntry>(b.world);
  }
  ORVEK_ENEMY_WORK* work() { return &e->enemy_work; }
};

std::vector<fixtures::Vec3> vertices(int n) {
  std::vector<fixtures::Vec3> p;
  for (int i = 0; i < n; ++i) p.push_back({0.5f * i, 1.0f, -0.25f * i});
  return p;
}

// A model of about 200 KB: 2,000 vertices of 32 bytes on object 0 and a data
// block that fills the rest.
orvek::Bytes large_model() {
  return fixtures::enemy_model_mdl({{vertices(2000), orvek::Bytes(136 * 1024, 7)}, {vertices(1), {1}}}).bytes;
}

void BM_ModelBlockFirstCallCopies(benchmark::State& state) {
  const orvek::Bytes mdl = large_model();
  ModelWork w(mdl);
  void* block = nullptr;
  std::int32_t size = 0;
  for (auto _ : state) {
    w.e->model_bytes_copy.clear();
    w.e->model_bytes_copy.shrink_to_fit();
    benchmark::DoNotOptimize(enemy_model_block(w.work(), 0, 0, &block, &size));
  }
  state.counters["model_bytes"] = static_cast<double>(mdl.size());
  state.counters["copy_bytes"] = static_cast<double>(w.e->model_bytes_copy.size());
}
BENCHMARK(BM_ModelBlockFirstCallCopies)->Unit(benchmark::kMicrosecond);

void BM_ModelBlockLaterCalls(benchmark::State& state) {
  ModelWork w(large_model());
  void* block = nullptr;
  std::int32_t size = 0;
  enemy_model_block(w.work(), 0, 0, &block, &size);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(enemy_model_block(w.work(), 0, 0, &block, &size));
  state.counters["allocations"] = static_cast<double>(fixtures::allocation_count() - before);
}
BENCHMARK(BM_ModelBlockLaterCalls)->Unit(benchmark::kNanosecond);

void BM_ScaleModel2000Vertices(benchmark::State& state) {
  ModelWork w(large_model());
  const orvek::NJS_VECTOR unit{1, 1, 1}, scale{1.0001f, 0.9999f, 1.0f};
  gkEne13_ScaleModel(w.work(), 0, &unit, &scale);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) benchmark::DoNotOptimize(gkEne13_ScaleModel(w.work(), 0, &unit, &scale));
  state.counters["allocations"] = static_cast<double>(fixtures::allocation_count() - before);
}
BENCHMARK(BM_ScaleModel2000Vertices)->Unit(benchmark::kMicrosecond);

void BM_EffectSlotFieldWrite(benchmark::State& state) {
  ModelWork w(large_model());
  const std::int32_t slot = w.b.world.alloc_effect_slot(0);
  std::uint8_t request[64] = {};
  request[0] = 0x3C;  // texture, rotation words, two words and word 26
  for (auto _ : state) {
    orvek::effect_slot_write_entry(slot, request);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EffectSlotFieldWrite)->Unit(benchmark::kNanosecond);

void BM_WorldAlloc128Records(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<fixtures::BareWorld>();
    state.ResumeTiming();
    for (int i = 0; i < 128; ++i) benchmark::DoNotOptimize(b->world.world_alloc(136));
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorldAlloc128Records)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
