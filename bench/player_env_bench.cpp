// The player's room machinery per tick: the push blocks' step with 16 blocks
// in a room of 400 walls (four face probes per block over all walls, the
// room walls converted every tick), one environment-action step, the water
// object over 2000 vertices and the chain's step. Allocations per tick are
// counted with a replaced global operator new (0 once built, except the
// room walls' conversion, which reuses its list).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "fixtures/allocation_count.h"
#include "player/env_action.h"
#include "player/player_records.h"
#include "player/push_block_module.h"
#include "player/water_wave.h"

namespace {

using namespace orvek;

// Divides the allocations made since `before` by the number of iterations. The caller must read
// `before` after its setup and first step, right ahead of the timed loop, or that one-off work is
// spread over the ticks. Call this after the loop, when iterations() holds the final count.
void count_allocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/tick"] = benchmark::Counter(
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations()));
}

// Walls stand on a grid 20 wide with 12 units between neighbours; the shape changes with each
// wall, the direction after every eight. Wall 45 gets shape 5, direction 1, x = 5 * 12 - 120 = -60
// and z = 2 * 12 - 120 = -96.
std::vector<CollisionWall> room_walls(std::uint32_t count) {
  std::vector<CollisionWall> walls;
  for (std::uint32_t k = 0; k < count; ++k) {
    CollisionWall w;
    w.flags = 0x81;
    w.shape = k % 8;
    w.direction = (k / 8) % 4;
    w.x = static_cast<float>(k % 20) * 12.0f - 120.0f;
    w.z = static_cast<float>(k / 20) * 12.0f - 120.0f;
    w.width = (w.shape == 4 || w.shape == 5) && (k & 1) ? -4.0f : 4.0f;
    w.depth = 4.0f;
    w.height = k % 5 == 0 ? 0.0f : 30.0f;
    walls.push_back(w);
  }
  return walls;
}

void BM_UpdateBlocks(benchmark::State& state) {
  std::vector<PushBlockItem> items;
  // The blocks form a 4 by 4 grid centred on the origin, 30 units apart: block 6 stands at x = 2 *
  // 30 - 45 = 15 and z = 1 * 30 - 45 = -15.
  for (std::uint32_t i = 0; i < 16; ++i)
    items.push_back({i, kBlockActive, static_cast<std::int32_t>(i % 8), 0, 0, static_cast<float>(i % 4) * 30.0f - 45.0f,
                     0.0f, static_cast<float>(i / 4) * 30.0f - 45.0f});
  std::array<float, 32> levels{};
  PushBlockModule module(25.0f, levels, items, nullptr, PushBlockHost{});
  const std::vector<CollisionWall> walls = room_walls(400);
  module.set_room_walls(walls);
  module.update_blocks(0, -1, 0x80);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    // Handed over again in each iteration so that converting the list is part of the measured
    // tick.
    module.set_room_walls(walls);
    module.update_blocks(0, -1, 0x80);
    benchmark::DoNotOptimize(module.compact_block_walls().data());
  }
  count_allocations(state, before);
}
BENCHMARK(BM_UpdateBlocks);

void BM_EnvActionStep(benchmark::State& state) {
  EnvActionContext context;
  static float heights[32] = {};
  context.floor_heights = heights;
  context.callbacks.motion_frames = [](void*, std::uint32_t) { return 24u; };
  context.callbacks.set_motion = [](void*, std::uint32_t, std::int32_t, std::uint32_t, std::int32_t* blend,
                                    std::int32_t) { return *blend; };
  // The frame is 16.16 fixed point and the shift drops its fraction: 0x38000 counts as frame 3 and
  // gives a y of 0.3.
  context.callbacks.motion_frame_position = [](void*, std::uint32_t, std::int32_t frame, NJS_VECTOR* out) {
    *out = {0.0f, static_cast<float>(frame >> 16) * 0.1f, -0.1f};
    return true;
  };
  EnvActionEntry area;
  area.step_code = 200;  // a long flight: the action keeps climbing
  EnvActionState s;
  env_action_begin(&s, &area, 14, 0, 0, 0, 0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) env_action_step(s, context);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(env_action_step(s, context));
    // A finished action is begun again at once, so the next iteration has one to step; the restart
    // is timed and counted too.
    if (!s.active) env_action_begin(&s, &area, 14, 0, 0, 0, 0, 0, 0, 0);
  }
  count_allocations(state, before);
}
BENCHMARK(BM_EnvActionStep);

void BM_WaterObject(benchmark::State& state) {
  WaterModel model;
  for (int x = 0; x < 40; ++x)
    for (int z = 0; z < 50; ++z) {
      model.positions.push_back({static_cast<float>(x), 0.0f, static_cast<float>(z)});
      model.normals.push_back({0.0f, 1.0f, 0.0f});
    }
  WaterWaveWork work;
  WaveGrid grid;
  std::uint32_t st_flg = 0;
  WaterWaveContext c;
  c.st_flg = &st_flg;
  c.model = &model;
  gkObj005(work, grid, c);
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    ++c.frame_counter;
    // Sets one cell per tick, moving on by one each time, so the grid keeps being disturbed; the
    // modulo wraps the index at the grid's end.
    grid.heights[static_cast<std::size_t>(c.frame_counter) % grid.heights.size()] = 3.0f;
    gkObj005(work, grid, c);
    benchmark::DoNotOptimize(work.positions.data());
  }
  count_allocations(state, before);
}
BENCHMARK(BM_WaterObject);

void BM_ChainStep(benchmark::State& state) {
  ChainWork chain;
  const std::int32_t kind = reset_chain_work(chain, 0);
  ChainInput in;
  in.matrix[0] = in.matrix[5] = in.matrix[10] = in.matrix[15] = 1.0f;
  in.offset[1] = 1.5869f;
  in.offset[2] = 0.7747f;
  ChainOutput out;
  chain_work_step(chain, kind, in, out);
  const std::uint64_t before = fixtures::allocation_count();
  float t = 0;
  for (auto _ : state) {
    t += 0.05f;
    // Shifts one matrix element a little each tick, so the chain is stepped with changing input
    // instead of settling on a constant one.
    in.matrix[12] = t;
    benchmark::DoNotOptimize(chain_work_step(chain, kind, in, out));
  }
  count_allocations(state, before);
}
BENCHMARK(BM_ChainStep);

}  // namespace

BENCHMARK_MAIN();
