// One frame of the host's world view without the raster: render_world_scene
// (room base copied, the player body posed and appended) and the rest of
// run_frame's composition, on the sample room with the most triangles. The
// frame raster skips its pass, so the figure is the host's own share of a
// frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/player_asset.h"
#include "assets/room_decode.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_players.h"
#include "runtime/frame_composition.h"
#include "runtime/host.h"
#include "runtime/runtime_main.h"
#include "runtime/scene_render.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kSampleRooms = 205;

// The sample room with the most triangles.
Scene largest_room() {
  Scene best;
  for (std::uint32_t i = 0; i < kSampleRooms; ++i) {
    Scene scene = decode_room_scene(fixtures::textured_room(i, {}));
    if (scene.triangles.size() > best.triangles.size()) best = std::move(scene);
  }
  return best;
}

// A game host in that room without a world (the body posed by motion), as a
// room load leaves the scene records.
std::unique_ptr<Host> room_host(const Scene& room) {
  auto host = std::make_unique<Host>();
  Host& h = *host;
  h.menu_resources = std::make_unique<MenuResources>("", "");
  h.combat = std::make_unique<CombatController>("", "");
  h.terminal = std::make_unique<ComputerTerminal>("", "");
  h.game_over = std::make_unique<GameOverScreen>("", "");
  h.game_sound = std::make_unique<GameSound>("", "", 0);
  h.movie = std::make_unique<MoviePlayer>("", "", h.game_sound.get());
  h.main_menu = std::make_unique<MainMenuState>(InputConfig{}, "");
  h.main_menu->state = kGameStateRunning;
  h.video_settings = std::make_unique<VideoSettingsStore>("");
  h.raster = std::make_unique<SceneRaster>(640, 480);
  h.raster->set_frame_skip(true);
  build_menu_router(h);
  register_debug_rows(h);
  h.options.preview = true;
  h.room_scene = room;
  h.player_asset = std::make_shared<PlayerAsset>(fixtures::sample_player_record(0), false);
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

}  // namespace

BENCHMARK_MAIN();
