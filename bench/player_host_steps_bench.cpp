// The host's player steps of one tick on the sample body in the sample start
// room: the control step walking and turning, the model step, the linked
// object and the request hand-off with the player mirrors. The tick has
// 33 ms; these steps should take well under 1 % of it.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/angles.h"
#include "assets/player_loader.h"
#include "events/event_flags.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_players.h"
#include "runtime/host.h"
#include "runtime/host_support.h"
#include "runtime/object_link_step.h"
#include "runtime/player_control.h"
#include "runtime/player_model_step.h"
#include "runtime/room_load.h"
#include "runtime/runtime_main.h"
#include "runtime/world_handoff.h"

namespace {

using namespace orvek;

std::unique_ptr<Host> playing_host() {
  std::unique_ptr<Host> host = hosttest::playing_host(SceneSpawn{0.0f, 0.0f, 5.0f, 0});
  host->event_vm->flags.word0(kGmFlg) |= 0x1000000;
  return host;
}

void BM_PlayerHostStepsTick(benchmark::State& st) {
  init_sine_table();
  auto host = playing_host();
  Host& h = *host;
  std::int64_t tick = 0, moved = 0;
  for (auto _ : st) {
    // Walk in a slow circle so that the player keeps moving inside the room.
    const std::int32_t turn = (tick / 40) % 2 == 0 ? 1 : 0;
    player_control_step(h, 1, false, turn);
    player_model_step(h);
    object_link_step(h);
    drain_world_requests(h);
    mirror_player_state(h);
    mirror_player_hp(h);
    moved += h.player_control.player_moved ? 1 : 0;
    ++tick;
    if (tick % 400 == 0) h.player_spawn = SceneSpawn{0.0f, 0.0f, 5.0f, 0};
    benchmark::DoNotOptimize(h.player_spawn);
  }
  // The share of ticks that moved the player: the walk really ran.
  st.counters["moving"] = tick > 0 ? static_cast<double>(moved) / static_cast<double>(tick) : 0.0;
}

BENCHMARK(BM_PlayerHostStepsTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
