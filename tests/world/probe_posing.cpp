// Probe operations of the world-side posing: the object hierarchy walk, an
// attachment chain of room objects, the player's object link matrix and the
// script motion speeds.
#include <memory>
#include <vector>

#include "fixtures/bare_world.h"
#include "fixtures/room_actor_models.h"
#include "world/object_hierarchy.h"
#include "world/script_motion_speed.h"
#include "world/world.h"
#include "world_probe.h"

namespace {

using namespace orvek;
using world_probe::Words;

using ProbeWorld = fixtures::BareWorld;

fixtures::HierarchyObject read_object(Words& w) {
  fixtures::HierarchyObject o;
  o.flags = w.word();
  for (float& v : o.position) v = w.f();
  for (std::int32_t& a : o.angle) a = w.i();
  for (float& v : o.scale) v = w.f();
  o.child = w.i();
  o.sibling = w.i();
  return o;
}

ModelNodeOverrides read_overrides(Words& w) {
  ModelNodeOverrides overrides;
  const std::uint32_t count = w.word();
  for (std::uint32_t k = 0; k < count && k < 4096; ++k) {
    ModelNodeOverride o;
    const std::uint32_t node = w.word();
    o.use_position = w.word() != 0;
    for (float& v : o.position) v = w.f();
    o.use_angle = w.word() != 0;
    for (std::int32_t& a : o.angle) a = w.i();
    overrides[node] = o;
  }
  return overrides;
}

std::vector<ModelPose> base_pose(const std::vector<fixtures::HierarchyObject>& objects) {
  std::vector<ModelPose> poses(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      poses[i].position[k] = objects[i].position[k];
      poses[i].angle[k] = objects[i].angle[k];
    }
  }
  return poses;
}

// n, root matrix, n objects (flags, position, angles, scale, child, sibling
// as object indices, -1 none), overrides -> one matrix per object
void walk_hierarchy(Words& w) {
  const std::uint32_t count = w.word();
  float root[16];
  w.matrix(root);
  std::vector<fixtures::HierarchyObject> objects;
  for (std::uint32_t k = 0; k < count && k < 4096; ++k) objects.push_back(read_object(w));
  const ModelNodeOverrides overrides = read_overrides(w);
  // The model lies behind a few bytes, as models do in a room file.
  Bytes room(12, 0xEE);
  const Bytes mdl = fixtures::hierarchy_mdl(objects);
  room.insert(room.end(), mdl.begin(), mdl.end());
  std::vector<BoneMatrix> out;
  walk_object_hierarchy(AssetView(room), 12, base_pose(objects), overrides, root, out);
  for (const BoneMatrix& m : out) w.put_matrix(m.m);
}

// k links (each: position or offset, angles, then its one-object model's
// position, angles and scale); link i hangs from node 0 of link i + 1, the
// last stands free -> the matrix of link 0's node 0
void entity_chain(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  const std::uint32_t links = w.word();
  std::vector<Bytes> models;
  for (std::uint32_t i = 0; i < links && i < 64; ++i) {
    WorldEntity& e = world.entity(kEntityObject, i);
    const NJS_VECTOR at = w.vec();
    for (std::int32_t& a : e.angle) a = w.i();
    if (i + 1 < links) {
      e.linked = 1;
      e.parent_kind = kEntityObject;
      e.parent_index = static_cast<std::int32_t>(i + 1);
      e.parent_node = 0;
      e.parent_offset = at;
    } else {
      e.position = at;
    }
    fixtures::HierarchyObject node;
    for (float& v : node.position) v = w.f();
    for (std::int32_t& a : node.angle) a = w.i();
    for (float& v : node.scale) v = w.f();
    RoomActor actor;
    actor.kind = kEntityObject;
    actor.index = i;
    actor.model_offset = world.room_bytes.size();
    actor.node_poses = base_pose({node});
    const Bytes mdl = fixtures::hierarchy_mdl({node});
    world.room_bytes.insert(world.room_bytes.end(), mdl.begin(), mdl.end());
    world.room_actors.push_back(std::move(actor));
  }
  const EntityMatrix m = world.entity_matrix(kEntityObject, 0, 0);
  w.put(std::uint32_t(m.valid));
  w.put_matrix(m.matrix.m);
}

// object position, angles (the object's one-object model at rest), link
// offset, player angles x, y, z -> valid, the player's link matrix
void player_link(Words& w) {
  auto probe = std::make_unique<ProbeWorld>();
  World& world = probe->world;
  WorldEntity& object = world.entity(kEntityObject, 3);
  object.position = w.vec();
  for (std::int32_t& a : object.angle) a = w.i();
  RoomActor actor;
  actor.kind = kEntityObject;
  actor.index = 3;
  actor.node_poses.resize(1);
  world.room_bytes = fixtures::hierarchy_mdl({fixtures::HierarchyObject{}});
  world.room_actors.push_back(std::move(actor));
  PlayerObjectLink& link = world.player_model.link;
  link.active = 1;
  link.lkwkp = 3;
  link.lkono = 0;
  link.offset = w.vec();
  const std::int32_t ax = w.i(), ay = w.i(), az = w.i();
  probe->pose.word = static_cast<std::uint32_t>(ay);
  probe->pose.extra = std::uint64_t(static_cast<std::uint32_t>(ax)) | std::uint64_t(static_cast<std::uint32_t>(az)) << 32;
  const EntityMatrix m = world.player_link_matrix();
  w.put(std::uint32_t(m.valid));
  w.put_matrix(m.matrix.m);
}

// index -> rate
void speed(Words& w) { w.put(script_motion_speed(w.word())); }

const world_probe::Register walk_op{"walk_object_hierarchy", &walk_hierarchy};
const world_probe::Register chain_op{"entity_chain", &entity_chain};
const world_probe::Register link_op{"player_link_matrix", &player_link};
const world_probe::Register speed_op{"speed", &speed};

}  // namespace
