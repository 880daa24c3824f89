// What a room change costs the host, in the sample disc's largest room file:
// a teleport (the destination read, decoded and built as temporaries, then
// the commit and the load) and the finish of a door (the destination's
// check decode, then the load). Either must fit in two ticks (66 ms), so a
// door, a debug teleport or a retry costs at most one or two frames.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "assets/player_asset.h"
#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_disc.h"
#include "fixtures/sample_players.h"
#include "runtime/door_steps.h"
#include "runtime/host.h"
#include "runtime/host_support.h"
#include "runtime/room_load.h"
#include "runtime/runtime_main.h"
#include "sample_disc_support.h"

namespace {

using namespace orvek;

using benchsupport::largest_room_file;
using benchsupport::sample_disc;

// A game host with a body in the largest room.
std::unique_ptr<Host> game_host() {
  std::unique_ptr<Host> host = hosttest::records_host();
  Host& h = *host;
  h.main_menu->screen = kGameStateRunning;
  h.player_asset = std::make_shared<PlayerAsset>(fixtures::sample_player_record(0), false);
  const benchsupport::SampleDisc& disc = sample_disc();
  h.options.data = disc.data;
  h.room_source = open_room_source(disc.disc);
  h.room_index = largest_room_file(*h.room_source);
  load_room(h, 0);
  return host;
}

// The room loads' summary lines are kept off the benchmark's table.
struct QuietOutput {
  std::ostringstream sink;
  std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
  ~QuietOutput() { std::cout.rdbuf(saved); }
};

void BM_TeleportToTheLargestRoom(benchmark::State& state) {
  QuietOutput quiet;
  std::unique_ptr<Host> host = game_host();
  const std::uint32_t room = host->room_index;
  for (auto _ : state) {
    teleport_to_room(*host, room, 0, 2);
    benchmark::DoNotOptimize(host->world.get());
  }
  state.SetLabel(room_file_name(room));
}
BENCHMARK(BM_TeleportToTheLargestRoom)->Unit(benchmark::kMillisecond);

// The door's finish: a door without a model into the largest room, held at
// its last black-out state, then the door step that checks and loads.
void BM_DoorFinishIntoTheLargestRoom(benchmark::State& state) {
  QuietOutput quiet;
  std::unique_ptr<Host> host = game_host();
  const RoomIdentity destination = parse_room_identity(room_file_name(host->room_index));
  DoorRequest request;
  request.stage = static_cast<std::int32_t>(destination.stage);
  request.room = static_cast<std::int32_t>(destination.room);
  request.variant = static_cast<std::int32_t>(destination.variant);
  request.door = 255;
  for (auto _ : state) {
    state.PauseTiming();
    host->door_transition = DoorTransition{};
    host->door_active = false;
    host->door_done = false;
    host->door_state = -1;
    host->pending_door_request.reset();
    // The destination's variant is the current room's.
    if (host->event_vm) host->event_vm->values[21] = destination.variant;
    door_request_hook(*host, request);
    begin_door(*host);
    host->door_state = 11;  // the black-out holds; the next step finishes
    state.ResumeTiming();
    door_step(*host);
    benchmark::DoNotOptimize(host->world.get());
  }
  if (host->room_change_count != state.iterations()) state.SkipWithError("a door step did not change rooms");
}
BENCHMARK(BM_DoorFinishIntoTheLargestRoom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
