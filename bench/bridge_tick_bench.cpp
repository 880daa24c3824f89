// The bridge's per-tick world work around the enemies: the position pass
// (with the enemy pass and the room enemy library pass) followed by the
// enemy model pass, over 128 enemy works posed on the 13-node sample body or
// on a 60-node body, beside 16 characters with en01 blocks taking their
// motions from the room's library. Reports the median and 99th percentile
// of one tick and the heap allocations of a steady tick (counted with the
// replaced global operator new).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/en01_header.h"
#include "enemies/enemy_control.h"
#include "fixtures/enemy_list.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/room_file.h"
#include "fixtures/sample_players.h"
#include "fixtures/stub_enemy_family.h"
#include "step_timing.h"
#include "world/world.h"

namespace {

constexpr std::uint16_t kStubId = 5;
constexpr int kEnemies = 128;
constexpr int kLibraryCharacters = 16;
constexpr std::uint32_t kLibraryIdentity = 7;

// A body of `nodes` nodes without meshes: short chains of four hanging from
// the root, so that the walk has depth and breadth.
std::shared_ptr<const orvek::PlayerAsset> wide_body(int nodes) {
  fixtures::MeshModel model;
  model.texture_ref = 0;
  model.nodes.resize(static_cast<std::size_t>(nodes));
  int previous_chain = -1;
  for (int n = 1; n < nodes; ++n) {
    fixtures::MeshNode& node = model.nodes[static_cast<std::size_t>(n)];
    node.position = {0.5f * float(n % 7), 1.0f, 0.25f};
    node.angle = {n * 300, n * 700, -n * 100};
    if ((n - 1) % 4 == 0) {
      // The head of a chain: the root's first child or the previous head's sibling.
      if (previous_chain < 0) model.nodes[0].child = n;
      else model.nodes[static_cast<std::size_t>(previous_chain)].sibling = n;
      previous_chain = n;
    } else {
      model.nodes[static_cast<std::size_t>(n - 1)].child = n;
    }
  }
  // The sample body's record (its motions and curves) around this model.
  fixtures::PlayerRecordLayout layout = fixtures::sample_player_layout(0);
  layout.blocks = {fixtures::mdl_block(model)};
  layout.textures.resize(1);
  return std::make_shared<orvek::PlayerAsset>(fixtures::player_record(layout), false);
}

struct Room {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  std::shared_ptr<const orvek::PlayerAsset> body;
  std::unique_ptr<orvek::World> world;

  explicit Room(std::shared_ptr<const orvek::PlayerAsset> model) : body(std::move(model)) {
    std::vector<fixtures::EnemyEntry> list(kEnemies);
    for (int i = 0; i < kEnemies; ++i) {
      list[i].id = kStubId;
      list[i].x = static_cast<float>(i % 16) * 10.0f;
      list[i].z = static_cast<float>(i / 16) * 10.0f;
      list[i].angle = static_cast<std::int16_t>(i * 256);
    }
    fixtures::RoomFileBuilder builder;
    fixtures::add_enemy_list(builder, list);
    world = std::make_unique<orvek::World>(&pose, &motion, &clock, nullptr, "", "", 3);
    world->room_bytes = builder.build();
    world->room_header_offset = builder.room_header_offset();
    world->sp_flags = 0x7;
    world->setup_room_enemies();
    for (int i = 0; i < kEnemies; ++i) {
      orvek::WorldEntity& e = *world->find_entity(orvek::kEntityCharacter, static_cast<std::uint32_t>(i));
      e.model = body.get();
      e.node_poses = body->rest_poses;
      e.node_words.assign(body->rest_poses.size(), 0);
      e.node_matrices.assign(body->rest_poses.size(), orvek::BoneMatrix{});
      e.enemy_work.mdflg |= 0x4;
    }
    orvek::EnemyMotionLibrary& library = world->enemy_motion_library[kLibraryIdentity];
    for (std::uint32_t c = 0; c < 8; ++c) library.clips.push_back({0, 16});
    for (int i = 0; i < kLibraryCharacters; ++i) {
      orvek::WorldEntity& e = world->entity(orvek::kEntityCharacter, static_cast<std::uint32_t>(300 + i));
      e.identity = kLibraryIdentity;
      e.position = {static_cast<float>(i) * 4.0f, 0, -30.0f};
      e.work = make_en01_block();
      orvek_en01_set_motion(static_cast<ORVEK_EN01*>(e.work.get()), static_cast<std::uint32_t>(i % 8), 0, 0x10000);
    }
  }
};

void run_ticks(benchmark::State& state, std::shared_ptr<const orvek::PlayerAsset> body) {
  orvek_enemy_fill_dispatch_extra(kStubId, &gkEneStub);
  StubScript script{nullptr, 0, nullptr, nullptr, 0, 0};
  stub_family_set_services(&script);
  Room room(std::move(body));
  orvek::World& world = *room.world;
  // Warm up: the one-time tables, the first reports of the stand-ins.
  for (int i = 0; i < 4; ++i) {
    world.position_pass();
    world.enemy_model_pass();
  }
  bench::time_steps(state, "allocs_per_tick", [&world] {
    world.position_pass();
    world.enemy_model_pass();
  });
  state.counters["nodes"] = static_cast<double>(room.body->rest_poses.size());
  // How many of the enemies the model pass posed, and how many library
  // characters took their motion from the library.
  double posed = 0, from_library = 0;
  for (const auto& [key, e] : world.entities) {
    if (key.kind != orvek::kEntityCharacter) continue;
    if (e.has_enemy_work && e.model_ready) ++posed;
    if (e.work && e.motion_source == 0) ++from_library;
  }
  state.counters["posed"] = posed;
  state.counters["from_library"] = from_library;
  stub_family_set_services(nullptr);
  orvek_enemy_fill_dispatch_extra(kStubId, nullptr);
}

void BM_BridgeTickSampleBody(benchmark::State& state) {
  run_ticks(state, std::make_shared<orvek::PlayerAsset>(fixtures::sample_player_record(0), false));
}
BENCHMARK(BM_BridgeTickSampleBody)->Unit(benchmark::kMicrosecond);

void BM_BridgeTick60Nodes(benchmark::State& state) { run_ticks(state, wide_body(60)); }
BENCHMARK(BM_BridgeTick60Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
