// Probe operations of the characters in motion: a fixture character's
// preview scene, a falling object's scene, one motion clock advance, a lip
// stream played tick by tick, the actor comparison trace and the player pose
// trace (the last two write to the error stream under their variables).
#include <cstring>
#include <memory>
#include <vector>

#include "assets/face_asset.h"
#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "fixtures/bare_world.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_actor_models.h"
#include "fixtures/sample_players.h"
#include "world/room_actor_record.h"
#include "world/world.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using world_probe::Words;

using ProbeWorld = fixtures::BareWorld;

const PlayerAsset& sample_body() {
  static const PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

std::int64_t read_i64(Words& w) {
  const std::uint64_t low = w.word();
  return static_cast<std::int64_t>(low | std::uint64_t(w.word()) << 32);
}

void put_i64(Words& w, std::int64_t v) {
  w.put(static_cast<std::uint32_t>(v));
  w.put(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

// Character 0 with its own copy of the sample body and room motion 0 (the
// body's channels, four frames).
RoomActor& add_character(World& world) {
  RoomActor actor;
  actor.kind = kEntityCharacter;
  actor.asset = std::make_unique<PlayerAsset>(fixtures::sample_player_record(0), false);
  world.room_actors.push_back(std::move(actor));
  world.room_motions.push_back(decode_player_motion(fixtures::simple_motion_clip(fixtures::kSampleNodes, 4)));
  return world.room_actors.back();
}

// moving, clock, hidden control count, controls -> ok, triangles, then per
// corner the normal and the light
void entity_scene(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  add_character(world);
  WorldEntity& e = world.entity(kEntityCharacter, 0);
  const bool moving = w.word() != 0;
  const std::int64_t clock = read_i64(w);
  const std::uint32_t hidden = w.word();
  for (std::uint32_t k = 0; k < hidden && k < 64; ++k) e.hidden_nodes[w.word()] = true;
  EntityScene scene = world.entity_scene(0, 0, clock);
  if (!moving) {
    e.motion_on = 0;
    scene = world.entity_scene(0, 0, clock);
  }
  w.put(std::uint32_t(scene.ok));
  w.put(static_cast<std::uint32_t>(scene.scene.triangles.size()));
  for (const SceneTriangle& t : scene.scene.triangles) {
    w.put(std::uint32_t(t.object));
    for (const SceneVertex& v : t.v) {
      w.put(v.nx);
      w.put(v.ny);
      w.put(v.nz);
      w.put(v.light_r);
    }
  }
}

// idle timer, position, draw yaw, angles, corner count, corners (position,
// normal) -> the corners of the object's scene (position, normal)
void actor_fall(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  WorldEntity& e = world.entity(kEntityObject, 0);
  e.idle_timer_on = 1;
  e.idle_timer = w.i();
  e.position = w.vec();
  e.draw_yaw = w.i();
  for (std::int32_t& a : e.angle) a = w.i();
  RoomActor actor;
  actor.kind = kEntityObject;
  actor.node_poses.resize(1);
  world.room_bytes = fixtures::hierarchy_mdl({fixtures::HierarchyObject{}});
  const std::uint32_t corners = w.word();
  for (std::uint32_t k = 0; k + 3 <= corners && k < 3000; k += 3) {
    SceneTriangle t;
    for (SceneVertex& v : t.v) {
      const NJS_VECTOR p = w.vec(), n = w.vec();
      v.x = p.x, v.y = p.y, v.z = p.z;
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
    }
    actor.scene.triangles.push_back(t);
  }
  world.room_actors.push_back(std::move(actor));
  Scene out;
  world.actor_scene(world.room_actors.back(), e, out);
  for (const SceneTriangle& t : out.triangles) {
    for (const SceneVertex& v : t.v) {
      w.put(NJS_VECTOR{v.x, v.y, v.z});
      w.put(NJS_VECTOR{v.nx, v.ny, v.nz});
    }
  }
}

// clock, rate (i64 each), frames -> the clock after one advance
void clock_advance(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  WorldEntity& e = world.entity(kEntityCharacter, 0);
  e.motion_clock = read_i64(w);
  e.motion_rate = read_i64(w);
  e.motion_on = 1;
  DecodedMotion clip;
  clip.frames = w.word();
  world.room_motions.push_back(clip);
  world.advance_entity_motions(true);
  put_i64(w, e.motion_clock);
}

FacialKey read_key(Words& w) {
  FacialKey key;
  for (float& m : key.muscle) m = w.f();
  key.jaw_angle = w.f();
  key.jaw_shift = w.f();
  for (float& g : key.gaze) g = w.f();
  key.tongue_angle_x = w.f();
  key.tongue_angle_y = w.f();
  key.tongue_length = w.f();
  key.frame = static_cast<std::int16_t>(w.i());
  key.curve = static_cast<std::int16_t>(w.i());
  return key;
}

void put_key(Words& w, const FacialKey& key) {
  for (float m : key.muscle) w.put(m);
  w.put(key.jaw_angle);
  w.put(key.jaw_shift);
  for (float g : key.gaze) w.put(g);
  w.put(key.tongue_angle_x);
  w.put(key.tongue_angle_y);
  w.put(key.tongue_length);
}

// ticks, face flags, lip row, the entity's one key, bank size, bank keys,
// stream length, stream bytes -> per tick: shape, next shape, flags, face
// pose; "!" and the text when a tick throws
void lip_schedule(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  const std::uint32_t ticks = w.word();
  WorldEntity& e = world.entity(kEntityCharacter, 0);
  e.face_flags = w.word();
  e.lip_row = w.i();
  e.face_keys = {read_key(w)};
  PlayerAsset asset = sample_body();
  auto face = std::make_shared<FaceAsset>(*sample_body().face);
  face->keys.clear();
  const std::uint32_t bank = w.word();
  for (std::uint32_t k = 0; k < bank && k < 4096; ++k) face->keys.push_back(read_key(w));
  asset.face = face;
  const std::uint32_t length = w.word();
  for (std::uint32_t k = 0; k < length && k < 4096; ++k) e.lip_stream.push_back(static_cast<std::uint8_t>(w.word()));
  for (std::uint32_t tick = 0; tick < ticks && tick < 1000; ++tick) {
    world.step_entity_face(e, asset);
    w.put(static_cast<std::uint32_t>(e.lip_shape));
    w.put(static_cast<std::uint32_t>(e.lip_next_shape));
    w.put(e.face_flags);
    put_key(w, e.face_pose);
  }
}

// the node of a native character whose matrix differs from the room
// motion's, and the difference -> nothing; the trace goes to the error stream
void actor_trace(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  RoomActor& actor = add_character(world);
  WorldEntity& e = world.entity(kEntityCharacter, 0);
  e.identity = 7;
  e.native_enemy = e.model_ready = e.has_enemy_work = 1;
  e.motion_source = 1;
  e.motion_clock = 0x18000;
  e.enemy_work.frm_no = 0x18000;
  e.enemy_work.mtn_no = 0;
  const PlayerAsset& asset = *actor.asset;
  e.node_poses = asset.rest_poses;
  e.node_flags.assign(asset.rest_poses.size(), 0);
  pose_actor(asset, e.node_matrices, world.room_motions[0], 0x18000, e.position, e.draw_yaw, {}, {});
  const std::uint32_t node = w.word();
  const NJS_VECTOR delta = w.vec();
  if (node < e.node_matrices.size()) {
    e.node_matrices[node].m[12] += delta.x;
    e.node_matrices[node].m[13] += delta.y;
    e.node_matrices[node].m[14] += delta.z;
  }
  Scene out;
  w.put(std::uint32_t(world.actor_scene(actor, e, out)));
}

// node count (0: the sample body; else a bare hierarchy of that many
// objects), motion -> nothing; the pose trace goes to the error stream
void player_motion(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  const std::uint32_t nodes = w.word();
  std::unique_ptr<PlayerAsset> bare;
  if (nodes == 0) {
    world.bind_player_asset(&sample_body());
  } else {
    // A chain, each object the child of the one before.
    std::vector<fixtures::HierarchyObject> objects(nodes);
    for (std::uint32_t i = 0; i + 1 < nodes; ++i) objects[i].child = static_cast<int>(i + 1);
    const Bytes mdl = fixtures::hierarchy_mdl(objects);
    Bytes blocks;
    for (int k = 0; k < 4; ++k) blocks.push_back(static_cast<std::uint8_t>(mdl.size() >> (8 * k)));
    blocks.insert(blocks.end(), mdl.begin(), mdl.end());
    bare = std::make_unique<PlayerAsset>(
        build_room_actor_record(AssetView(), std::move(blocks), static_cast<std::uint16_t>(nodes), {}), false);
    world.bind_player_asset(bare.get());
  }
  const std::uint64_t motion = w.word();
  const std::int32_t frame = w.i();
  const std::uint32_t mode = w.word();
  const std::uint32_t hokan = w.word();
  const std::int32_t rate = w.i();
  world.set_player_motion(motion, frame, mode, hokan, rate);
  w.put(static_cast<std::uint32_t>(world.diagnostics.size()));
}

const world_probe::Register scene_op{"entity_scene", &entity_scene};
const world_probe::Register fall_op{"actor_fall", &actor_fall};
const world_probe::Register clock_op{"clock_advance", &clock_advance};
const world_probe::Register lip_op{"lip_schedule", &lip_schedule};
const world_probe::Register trace_op{"actor_trace", &actor_trace};
const world_probe::Register motion_op{"set_player_motion", &player_motion};

}  // namespace
