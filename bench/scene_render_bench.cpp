// One frame of the host's world view without the raster: render_world_scene
// (room base copied, the player body posed and appended) and the rest of
// run_frame's composition, on the sample room with the most triangles. The
// frame raster skips its pass, so the figure is the host's own share of a
// frame.
//
// BM_WorldSceneAndComposition poses the body by motion, as before a room's
// World exists; BM_RoomWorldSceneAndComposition enters that room the way the
// game does (load_room from the sample disc: its World, interpreter, hooks
// and cut), so the World poses the body and adds its own scene every frame.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "assets/player_asset.h"
#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_disc.h"
#include "fixtures/sample_players.h"
#include "runtime/frame_composition.h"
#include "runtime/host.h"
#include "runtime/host_support.h"
#include "runtime/room_load.h"
#include "runtime/runtime_main.h"
#include "sample_disc_support.h"
#include "runtime/scene_render.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kSampleRooms = 205;

// The index of the sample room with the most triangles.
std::uint32_t largest_room_index() {
  std::uint32_t best = 0;
  std::size_t most = 0;
  for (std::uint32_t i = 0; i < kSampleRooms; ++i) {
    const std::size_t n = decode_room_scene(fixtures::textured_room(i, {})).triangles.size();
    if (n > most) {
      most = n;
      best = i;
    }
  }
  return best;
}

Scene largest_room() { return decode_room_scene(fixtures::textured_room(largest_room_index(), {})); }

// A game host in that room without a world (the body posed by motion), as a
// room load leaves the scene records.
std::unique_ptr<Host> records_host() {
  std::unique_ptr<Host> host = hosttest::records_host();
  Host& h = *host;
  h.main_menu->screen = kGameStateRunning;
  h.raster->set_frame_skip(true);
  h.player_asset = std::make_shared<PlayerAsset>(fixtures::sample_player_record(0), false);
  return host;
}

std::unique_ptr<Host> room_host(const Scene& room) {
  auto host = records_host();
  Host& h = *host;
  h.options.preview = true;
  h.room_scene = room;
  h.room_texture_count = h.room_scene.textures.size();
  h.room_scene.textures.insert(h.room_scene.textures.end(), h.player_asset->textures.begin(),
                               h.player_asset->textures.end());
  h.scene_texture_count = h.room_scene.textures.size();
  h.base_triangles = h.room_scene.triangles;
  h.player_spawn = h.room_scene.spawns.empty() ? SceneSpawn{} : h.room_scene.spawns[0];
  h.room_loads = 1;
  return host;
}

void BM_WorldSceneAndComposition(benchmark::State& state) {
  static const Scene room = largest_room();
  std::unique_ptr<Host> host = room_host(room);
  std::uint32_t tick = 0;
  for (auto _ : state) {
    run_frame(*host, ++tick, 0);
    benchmark::DoNotOptimize(host->scene_render.frame.triangles.data());
  }
  state.counters["room_triangles"] = static_cast<double>(room.triangles.size());
  state.counters["frame_triangles"] = static_cast<double>(host->scene_render.frame.triangles.size());
}
BENCHMARK(BM_WorldSceneAndComposition)->Unit(benchmark::kMillisecond);

using benchsupport::largest_room_file;
using benchsupport::sample_disc;

// A game host that entered that room, loaded once; the load's report lines
// are kept off the benchmark's table.
Host& room_world_host() {
  static const std::unique_ptr<Host> host = [] {
    const benchsupport::SampleDisc& disc = sample_disc();
    std::unique_ptr<Host> h = records_host();
    h->main_menu->screen = kGameStateRunning;
    h->options.data = disc.data;
    h->room_source = open_room_source(disc.disc);
    h->room_index = largest_room_file(*h->room_source);
    std::ostringstream report;
    std::streambuf* out = std::cout.rdbuf(report.rdbuf());
    load_room(*h, 0);
    std::cout.rdbuf(out);
    return h;
  }();
  return *host;
}

void BM_RoomWorldSceneAndComposition(benchmark::State& state) {
  Host& host = room_world_host();
  if (!host.world || !host.event_vm) {
    state.SkipWithError("the room load built no World");
    return;
  }
  static std::uint32_t tick = 0;
  for (auto _ : state) {
    run_frame(host, ++tick, 0);
    benchmark::DoNotOptimize(host.scene_render.frame.triangles.data());
  }
  state.SetLabel(room_file_name(host.room_index));
  state.counters["room_triangles"] = static_cast<double>(host.base_triangles.size());
  state.counters["frame_triangles"] = static_cast<double>(host.scene_render.frame.triangles.size());
  state.counters["entities"] = static_cast<double>(host.world->entities.size());
}
BENCHMARK(BM_RoomWorldSceneAndComposition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
