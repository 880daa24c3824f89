// What runs every 33 ms tick before the scene build: one tick of the motion
// clocks (both calls) and the NPC posing pass for 64 entities, 16 of them
// posing characters; and the actor scenes of a frame, 8 skinned characters
// with faces and 24 plain objects, with the allocations per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/allocation_count.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_actor_models.h"
#include "fixtures/sample_players.h"
#include "world/world.h"


namespace {

using namespace orvek;

using Host = fixtures::BareWorld;

// Each character owns a separately built asset, even where the sample record repeats: index % 5
// picks one of five records, so characters 0, 5, 10 and 15 share record 0. The actor holds its
// asset in a unique_ptr, so it has to be moved into the list.
void add_character(World& world, std::uint32_t index) {
  RoomActor actor;
  actor.kind = kEntityCharacter;
  actor.index = index;
  actor.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(index % 5), false);
  actor.scene.textures = actor.asset->textures;
  world.room_actors.push_back(std::move(actor));
}

// A plain object of the sample chain, its scene 200 triangles.
void add_object(World& world, std::uint32_t index, const fixtures::SampleRoomActors& sample) {
  RoomActor actor;
  actor.kind = kEntityObject;
  actor.index = index;
  // Taken before the insert below: the old end of room_bytes is where this object's model will
  // begin. Read after the insert, it would point past the model. Each object appends its own copy,
  // so no two share an offset.
  actor.model_offset = world.room_bytes.size();
  for (const fixtures::HierarchyObject& o : sample.chain) {
    ModelPose p;
    for (int k = 0; k < 3; ++k) p.position[k] = o.position[k], p.angle[k] = o.angle[k];
    actor.node_poses.push_back(p);
  }
  const Bytes mdl = fixtures::hierarchy_mdl(sample.chain);
  world.room_bytes.insert(world.room_bytes.end(), mdl.begin(), mdl.end());
  actor.scene.triangles.resize(200);
  // The position depends on t alone, so the three corners of a triangle coincide: triangle 20 has
  // all of them at (3, 0, 1). The scene has a realistic count to process but no visible area.
  for (std::size_t t = 0; t < actor.scene.triangles.size(); ++t) {
    for (SceneVertex& v : actor.scene.triangles[t].v) {
      v.x = static_cast<float>(t % 17), v.y = static_cast<float>(t % 5), v.z = 1;
      v.ny = 1;
    }
  }
  world.room_actors.push_back(std::move(actor));
}

// 64 entities: 16 posing characters (identity 1 with a work), 16 more
// characters playing room motions, 24 objects (one falling) and 8 effects.
std::unique_ptr<Host> tick_world() {
  auto host = std::make_unique<Host>();
  World& world = host->world;
  world.room_motions.push_back(decode_player_motion(fixtures::simple_motion_clip(fixtures::kSampleNodes, 24)));
  world.room_motions.push_back(decode_player_motion(fixtures::simple_motion_clip(7, 12)));
  const fixtures::SampleRoomActors sample = fixtures::sample_room_actors();
  for (std::uint32_t i = 0; i < 32; ++i) {
    WorldEntity& e = world.entity(kEntityCharacter, i);
    e.motion_on = 1;
    // Every character gets a different rate, from 0x10000 for the first to 0x1F800 for i = 31, so
    // their clocks do not run in step.
    e.motion_rate = 0x10000 + 0x800 * i;
    // Only these 16 get a room actor; characters 16 to 31 have a running motion but never appear
    // in the actor loop of the scene benchmark.
    if (i < 16) {
      e.identity = 1;
      e.work = std::make_shared<int>(0);
      e.look_active = i % 2;
      e.look_angle[0] = 100 * static_cast<std::int32_t>(i);
      add_character(world, i);
    }
  }
  for (std::uint32_t i = 0; i < 24; ++i) {
    WorldEntity& e = world.entity(kEntityObject, i);
    e.motion_on = 1;
    e.motion = 1;
    e.idle_timer_on = i == 0;
    add_object(world, i, sample);
  }
  // The effects get no actor either, so this function adds 40: the 16 characters first, then the
  // 24 objects.
  for (std::uint32_t i = 0; i < 8; ++i) {
    WorldEntity& e = world.entity(kEntityEffect, i);
    e.motion_on = 1;
    e.motion = 1;
  }
  return host;
}

void BM_MotionTick64(benchmark::State& state) {
  auto host = tick_world();
  World& world = host->world;
  // Read after tick_world, so building the world is not counted. There is no warm-up tick:
  // whatever the first one allocates is spread over all iterations.
  std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    world.advance_entity_motions(true);
    world.pose_npc_entities();
    world.advance_entity_motions(false);
  }
  state.counters["allocs_per_tick"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MotionTick64)->Unit(benchmark::kMicrosecond);

void BM_ActorScenesOfAFrame(benchmark::State& state) {
  auto host = tick_world();
  World& world = host->world;
  // Eight of the characters show their faces and speak.
  for (std::uint32_t i = 0; i < 8; ++i) {
    WorldEntity& e = world.entity(kEntityCharacter, i);
    e.face_flags = 0x7;
    e.lip_stream = {1, 6, 2, 12, 0, 4, 255};
  }
  // One slot for each scene built below: 8 characters and 24 objects. The loop does not check k
  // against the size, so this number must follow the actor counts in tick_world. The vector
  // outlives the frames, and an actor meets the same slot every time.
  std::vector<Scene> scenes(32);
  std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    world.advance_entity_motions(true);
    std::size_t k = 0;
    for (const RoomActor& actor : world.room_actors) {
      WorldEntity& e = world.entity(actor.kind, actor.index);
      // Skipped before k is raised, so the slots stay dense: the characters take 0 to 7 and the
      // first object takes 8.
      if (actor.kind == kEntityCharacter && actor.index >= 8) continue;
      // Plain objects have no asset, hence the null test first. The face is stepped before the
      // scene is built from the same entity.
      if (actor.asset && actor.asset->face) world.step_entity_face(e, *actor.asset);
      world.actor_scene(actor, e, scenes[k++]);
    }
    // Emptied each frame so that entries cannot pile up over the iterations and make later frames
    // differ from earlier ones.
    world.object_map.entries.clear();
    benchmark::DoNotOptimize(scenes[0].triangles.data());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ActorScenesOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
