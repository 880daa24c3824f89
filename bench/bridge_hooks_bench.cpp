// The effect hooks that run every frame: the beam test of the search light
// against the player and four player-like characters (40 objects of 24
// triangles each, about 1,000 triangles a body) after the first call, and
// the object hierarchy walk over a 500-node object.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/collision_mdl.h"
#include "fixtures/room_actor_models.h"
#include "fixtures/sample_players.h"
#include "world/object_hierarchy.h"

namespace {

using namespace orvek;

constexpr std::size_t kObjects = 40;
constexpr int kTrianglesPerObject = 12;  // each in two windings: 24 triangles

BoneMatrix at(float x, float z) {
  BoneMatrix m;
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
  m.m[12] = x;
  m.m[14] = z;
  return m;
}

// A body of 40 nodes whose hit model (table entry `entry`) has a plate on
// every object.
std::shared_ptr<PlayerAsset> body(std::uint32_t entry) {
  static const PlayerAsset sample(fixtures::sample_player_record(0), false);
  auto asset = std::make_shared<PlayerAsset>(sample);
  asset->variant_assets.clear();
  asset->rest_poses.resize(kObjects);
  asset->object_slots.clear();
  for (std::uint32_t i = 0; i < kObjects; ++i) asset->object_slots.push_back(i);
  const Bytes hit = fixtures::collision_mdl(std::vector<std::optional<fixtures::CollisionMesh>>(
      kObjects, fixtures::collision_plate(kTrianglesPerObject)));
  if (entry == 0) {
    asset->model_bytes = hit;
  } else {
    auto variant = std::make_shared<PlayerAsset>(*asset);
    variant->model_bytes = hit;
    asset->variant_assets.assign(entry, nullptr);
    asset->variant_assets[entry - 1] = variant;
  }
  return asset;
}

void BM_BeamAgainstPlayerLikeBodies(benchmark::State& state) {
  fixtures::BareWorld bare;
  World& world = bare.world;
  std::vector<std::shared_ptr<PlayerAsset>> models;
  models.push_back(body(2));
  world.player_asset = models.back().get();
  for (std::size_t i = 0; i < kObjects; ++i) world.player_matrices.push_back(at(40.0f, 3.0f * float(i)));
  const std::uint16_t ids[] = {41, 42, 91, 92};
  for (std::uint32_t n = 0; n < 4; ++n) {
    models.push_back(body(0));
    WorldEntity& e = world.entity(kEntityCharacter, n);
    e.model = models.back().get();
    e.enemy_work.flg = 1;
    e.enemy_work.id = ids[n];
    for (std::size_t i = 0; i < kObjects; ++i) e.node_matrices.push_back(at(-10.0f * float(n), 3.0f * float(i)));
    world.published_models[{kEntityCharacter, n, 0}] = PublishedModel{e.model, {}, {}, {}, {}};
  }
  NJS_VECTOR first_end{100, 0, 30};
  // The first call decodes the five hit models; the beam crosses every body.
  if (world.check_collision_player({-100, 0, 30}, first_end) < 0 || !world.diagnostics.empty())
    state.SkipWithError("the beam met no body");
  const std::uint64_t decodes = world.hit_model_decodes;
  for (auto _ : state) {
    NJS_VECTOR end{100, 0, 30};
    benchmark::DoNotOptimize(world.check_collision_player({-100, 0, 30}, end));
  }
  if (world.hit_model_decodes != decodes || decodes != 5) state.SkipWithError("hit models decoded again");
  state.counters["decodes"] = static_cast<double>(world.hit_model_decodes);
}
BENCHMARK(BM_BeamAgainstPlayerLikeBodies)->Unit(benchmark::kMicrosecond);

void BM_ObjectHierarchyWalk(benchmark::State& state) {
  // 500 nodes: 50 chains of 10 children hanging from a sibling list, so the
  // recursion never goes deeper than 10.
  constexpr int kChains = 50, kDepth = 10;
  std::vector<fixtures::HierarchyObject> objects(kChains * kDepth);
  for (int c = 0; c < kChains; ++c) {
    for (int d = 0; d < kDepth; ++d) {
      fixtures::HierarchyObject& o = objects[c * kDepth + d];
      o.position = {1, 0.5f, 0};
      o.angle = {0x100 * d, 0x200, 0};
      o.child = d + 1 < kDepth ? c * kDepth + d + 1 : -1;
      o.sibling = d == 0 && c + 1 < kChains ? (c + 1) * kDepth : -1;
    }
  }
  const Bytes mdl = fixtures::hierarchy_mdl(objects);
  std::vector<ModelPose> poses(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      poses[i].position[k] = objects[i].position[k];
      poses[i].angle[k] = objects[i].angle[k];
    }
  }
  const ModelNodeOverrides overrides;
  const float root[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<BoneMatrix> out;
  for (auto _ : state) {
    walk_object_hierarchy(AssetView(mdl), 0, poses, overrides, root, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ObjectHierarchyWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
