// The world-side posing that runs for every drawn entity and every bone
// query each tick: the node matrices of a 64-object room model, a node
// matrix at the end of a 33-link attachment chain, one node of a posed
// 30-node character (posed on every call), and the player model against the
// posed scene build of the same body. Allocations are counted with a
// replaced global operator new.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "assets/posed_scene.h"
#include "fixtures/bare_world.h"
#include "fixtures/allocation_count.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/room_actor_models.h"
#include "fixtures/sample_players.h"
#include "world/room_actor_record.h"
#include "world/world.h"


namespace {

using namespace orvek;

using Host = fixtures::BareWorld;

// Counts the allocations of the timed loop and reports them per call.
class AllocationCounter {
 public:
  // The count starts here, so the counter has to be declared after all setup and directly before
  // the timed loop; allocations made earlier stay out of the figure.
  explicit AllocationCounter(benchmark::State& state) : state_(state), start_(fixtures::allocation_count()) {}
  // Runs when the benchmark function returns. As the last local declared it is destroyed first,
  // before the worlds, scenes and vectors of the setup.
  ~AllocationCounter() {
    const double calls = static_cast<double>(state_.iterations());
    // With zero iterations the counter reports 0 instead of dividing by zero.
    state_.counters["allocs_per_call"] = calls ? static_cast<double>(fixtures::allocation_count() - start_) / calls : 0;
  }

 private:
  benchmark::State& state_;
  std::uint64_t start_;
};

// 64 objects: eight chains of eight, the chain heads siblings, flags mixed.
std::vector<fixtures::HierarchyObject> wide_model() {
  std::vector<fixtures::HierarchyObject> objects(64);
  for (int i = 0; i < 64; ++i) {
    fixtures::HierarchyObject& o = objects[i];
    // The first test wins where both match: object 35 divides by 5 and by 7 and gets 0x20, while
    // object 7 gets 0x04 and object 1 gets 0.
    o.flags = (i % 5 == 0) ? 0x20 : (i % 7 == 0 ? 0x04 : 0);
    o.position = {1.0f + i, 2, 0.5f};
    o.angle = {i * 300, i * 500, i * 700};
    o.scale = {1.01f, 0.99f, 1};
    // Every eighth object ends its chain, and only chain heads carry a sibling. Object 8 has child
    // 9 and sibling 16, object 15 has neither, and head 56 has no sibling because 64 is past the
    // end.
    o.child = (i % 8 != 7) ? i + 1 : -1;
    o.sibling = (i % 8 == 0 && i + 8 < 64) ? i + 8 : -1;
  }
  return objects;
}

// Appends a model to the room's bytes and an actor that points at it. The returned reference is
// into room_actors, so a later call can invalidate it when the vector grows; use it before adding
// another actor.
RoomActor& add_plain(World& world, std::uint32_t kind, std::uint32_t index,
                     const std::vector<fixtures::HierarchyObject>& objects) {
  RoomActor actor;
  actor.kind = kind;
  actor.index = index;
  // Taken before the model is appended below, so the offset is that of the model's first byte.
  // Reading the size after the insert would point past the model.
  actor.model_offset = world.room_bytes.size();
  // One pose for each object, starting from the model's own position and angle; the scale stays in
  // the model bytes alone.
  actor.node_poses.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      actor.node_poses[i].position[k] = objects[i].position[k];
      actor.node_poses[i].angle[k] = objects[i].angle[k];
    }
  }
  const Bytes mdl = fixtures::hierarchy_mdl(objects);
  world.room_bytes.insert(world.room_bytes.end(), mdl.begin(), mdl.end());
  world.room_actors.push_back(std::move(actor));
  return world.room_actors.back();
}

void BM_RoomModelNodeMatrices64(benchmark::State& state) {
  auto host = std::make_unique<Host>();
  World& world = host->world;
  const RoomActor& actor = add_plain(world, 2, 0, wide_model());
  // Kind 2 and index 0 match the values given to add_plain, which ties the entity to its actor.
  const WorldEntity& entity = world.entity(2, 0);
  // Identity with a translation of (5, 0, 5) in elements 12 to 14.
  float root[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 5, 1};
  AllocationCounter count(state);
  for (auto _ : state) {
    std::vector<BoneMatrix> m = world.room_model_node_matrices(actor, entity, root);
    benchmark::DoNotOptimize(m.data());
  }
}
BENCHMARK(BM_RoomModelNodeMatrices64)->Unit(benchmark::kMicrosecond);

void BM_EntityMatrixChain33(benchmark::State& state) {
  auto host = std::make_unique<Host>();
  World& world = host->world;
  for (std::uint32_t i = 0; i < 33; ++i) {
    WorldEntity& e = world.entity(2, i);
    e.parent_offset = {1, 0, 0};
    e.angle[1] = 0x400;
    // Entity i hangs from entity i + 1 and entity 32 is the unlinked root. The query below asks
    // for entity 0, the far end, so its matrix depends on all 32 links above it.
    if (i + 1 < 33) {
      e.linked = 1;
      e.parent_kind = 2;
      e.parent_index = static_cast<std::int32_t>(i + 1);
    }
    // A model of a single object, so node 0 is the one node that can be asked for.
    add_plain(world, 2, i, {fixtures::HierarchyObject{}});
  }
  AllocationCounter count(state);
  for (auto _ : state) {
    const EntityMatrix m = world.entity_matrix(2, 0, 0);
    benchmark::DoNotOptimize(m.matrix.m[12]);
  }
}
BENCHMARK(BM_EntityMatrixChain33)->Unit(benchmark::kMicrosecond);

// A 30-node character: a chain of 30 bare objects as a skinned-model record.
std::unique_ptr<PlayerAsset> thirty_node_asset() {
  std::vector<fixtures::HierarchyObject> objects(30);
  // Stops one short: object 28 links to 29, and object 29 keeps its default child and position.
  for (int i = 0; i + 1 < 30; ++i) {
    objects[i].child = i + 1;
    objects[i].position = {0, 3, 0};
  }
  const Bytes mdl = fixtures::hierarchy_mdl(objects);
  Bytes blocks(4);
  // The model is preceded by its length as four bytes, lowest first: a size of 0x1234 gives 34 12
  // 00 00. The size must be that of the bytes appended next.
  for (int k = 0; k < 4; ++k) blocks[k] = static_cast<std::uint8_t>(mdl.size() >> (8 * k));
  blocks.insert(blocks.end(), mdl.begin(), mdl.end());
  return std::make_unique<PlayerAsset>(build_room_actor_record({}, blocks, 30, {}), false);
}

void BM_EntityMatrixPosedSkinned30(benchmark::State& state) {
  auto host = std::make_unique<Host>();
  World& world = host->world;
  RoomActor actor;
  actor.kind = 1;
  actor.asset = thirty_node_asset();
  world.room_actors.push_back(std::move(actor));
  // The clip has 30 nodes to match the 30 objects of the asset; the two counts have to change
  // together.
  world.room_motions.push_back(decode_player_motion(fixtures::simple_motion_clip(30, 20)));
  WorldEntity& e = world.entity(1, 0);
  e.motion_on = 1;
  e.motion_clock = 0x38000;
  e.position = {10, 0, 4};
  AllocationCounter count(state);
  for (auto _ : state) {
    // Node 17 sits below 17 ancestors in the chain, so its matrix needs the poses of nodes 0 to
    // 17.
    const EntityMatrix m = world.entity_matrix(1, 0, 17);
    benchmark::DoNotOptimize(m.matrix.m[12]);
  }
}
BENCHMARK(BM_EntityMatrixPosedSkinned30)->Unit(benchmark::kMicrosecond);

constexpr std::uint32_t kVerticesPerNode = 300;

Bytes heavy_record() { return fixtures::heavy_sample_player_record(kVerticesPerNode); }

// Built once on first use and kept until the program ends. Both benchmarks below fetch it before
// their loops, so they share one body and its construction is not timed.
const PlayerAsset& heavy_body() {
  static const PlayerAsset body(heavy_record(), false);
  return body;
}

// posing_bench's BuildPosedScene, for the comparison in one run.
void BM_BuildPosedScene(benchmark::State& state) {
  const PlayerAsset& body = heavy_body();
  std::vector<ModelPose> poses;
  std::vector<BoneMatrix> bones;
  // Sampling and bone matrices are done once, outside the loop, so the loop times the scene build
  // without them.
  sample_motion_pose(body, poses, *body.motions[2], 0x18000, {}, {});
  player_bone_matrices(body, bones, poses, {10, 0, 20}, 0x1234, false);
  PosingScratch scratch;
  Scene out;
  AllocationCounter count(state);
  for (auto _ : state) {
    ModelInstance instance;
    // Each call consumes its instance through the move, so the poses are copied again every round.
    // That copy is part of the measured time and allocations.
    instance.poses = poses;
    build_posed_scene(body, out, std::move(instance), bones, nullptr, nullptr, nullptr, &scratch);
    benchmark::DoNotOptimize(out.triangles.data());
  }
}
BENCHMARK(BM_BuildPosedScene)->Unit(benchmark::kMicrosecond);

void BM_CalcPlayerModel(benchmark::State& state) {
  const PlayerAsset& body = heavy_body();
  auto host = std::make_unique<Host>();
  World& world = host->world;
  world.bind_player_asset(&body);
  // Motion 2, clock 0x18000, position (10, 0, 20) and angle 0x1234 repeat the inputs of
  // BM_BuildPosedScene. Change both together, or the two results no longer compare.
  host->motion = 2;
  host->clock = 0x18000;
  host->pose = {10, 0, 20, 0x1234, 0};
  std::vector<BoneMatrix> matrices;
  Scene out;
  AllocationCounter count(state);
  for (auto _ : state) {
    world.calc_player_model(body, matrices, {}, out);
    benchmark::DoNotOptimize(out.triangles.data());
  }
}
BENCHMARK(BM_CalcPlayerModel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
