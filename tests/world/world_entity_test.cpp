/*
 * Checks how WorldEntity behaves as a value: its defaults, the order of its keys, and what
 * copying, moving and self-assignment do to its containers, plain fields and shared work. One
 * helper builds an entity with distinctive values and another compares two entities, so the copy
 * and self-assignment tests share one notion of equality. The last test records, through custom
 * deleters, the order in which a PartnerActor lets go of what it holds.
 */
#include "player/partner_actor.h"
#include "world/world_entity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvek::EntityKey;
using orvek::PartnerActor;
using orvek::WorldEntity;

TEST(WorldEntity, DefaultsAreThoseOfARecordNoRoomHasTouched) {
  const WorldEntity e;
  struct Case {
    const char* field;
    std::int64_t value;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"shown", e.shown, 1},
      {"motion_source", e.motion_source, 1},
      {"latched_source", e.latched_source, 1},
      {"motion_rate", e.motion_rate, 0x10000},
      {"wall_index", e.wall_index, -1},
      {"library_identity", e.library_identity, -1},
      {"hidden", e.hidden, 0},
      {"inactive", e.inactive, 0},
      {"linked", e.linked, 0},
      {"motion_clock", e.motion_clock, 0},
      {"identity", e.identity, 0},
      {"has_enemy_work", e.has_enemy_work, 0},
      {"face_pose_valid", e.face_pose_valid, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  for (std::uint8_t b : e.parameter_bytes) EXPECT_EQ(b, 0xFF);
  EXPECT_FALSE(e.frozen_clock.has_value());
  EXPECT_EQ(e.model, nullptr);
  EXPECT_EQ(e.model_owner, nullptr);
  EXPECT_EQ(e.work, nullptr);
  // The embedded enemy work starts as zero bytes.
  const ORVEK_ENEMY_WORK zero{};
  EXPECT_EQ(std::memcmp(&e.enemy_work, &zero, sizeof zero), 0);
  EXPECT_EQ(sizeof e.enemy_work, 832u);
}

TEST(WorldEntity, KeysOrderByKindThenIndex) {
  // The large index under kind 0 still sorts below index 0 of kind 1, so comparing the index first
  // would fail here.
  EXPECT_LT((EntityKey{0, 4096}), (EntityKey{1, 0}));
  EXPECT_LT((EntityKey{2, 3}), (EntityKey{2, 4}));
  EXPECT_EQ((EntityKey{3, 7}), (EntityKey{3, 7}));
}

WorldEntity filled_entity() {
  WorldEntity e;
  e.face_keys.resize(3);
  e.face_keys[1].jaw_angle = 12.5f;
  e.lip_stream = {1, 2, 3};
  e.position = {1.5f, -2.0f, 3.25f};
  e.angle[1] = 0x4000;
  e.identity = 4;
  e.hidden_nodes[7] = true;
  e.node_overrides[2].use_angle = true;
  // Once the entity is returned this is the only reference, and the copy test counts from it: 1
  // here, 2 after the first copy, 3 after the second.
  e.work = std::make_shared<int>(41);
  e.frozen_clock = 0x28000;
  e.fade_alpha[3] = 0x80;
  e.enemy_work.hp = 90;
  e.enemy_work.handle = 0x1122334455667788u;
  e.node_poses.resize(5);
  e.node_matrices.resize(5);
  e.motion_cache[6] = orvek::DecodedMotion{};
  e.model_bytes_copy = {9, 8, 7};
  e.tint = 0x80FF0000u;
  return e;
}

// Both entities need at least two face keys, since at(1) throws otherwise. The work is compared by
// pointer, so an equal but separate int would fail; node poses and cached motions are compared by
// count alone.
void expect_same_content(const WorldEntity& a, const WorldEntity& b) {
  EXPECT_EQ(a.face_keys.size(), b.face_keys.size());
  EXPECT_EQ(a.face_keys.at(1).jaw_angle, b.face_keys.at(1).jaw_angle);
  EXPECT_EQ(a.lip_stream, b.lip_stream);
  EXPECT_EQ(a.position.z, b.position.z);
  EXPECT_EQ(a.angle[1], b.angle[1]);
  EXPECT_EQ(a.hidden_nodes, b.hidden_nodes);
  EXPECT_EQ(a.node_overrides.size(), b.node_overrides.size());
  EXPECT_EQ(a.work, b.work);
  EXPECT_EQ(a.frozen_clock, b.frozen_clock);
  EXPECT_EQ(a.fade_alpha, b.fade_alpha);
  EXPECT_EQ(std::memcmp(&a.enemy_work, &b.enemy_work, sizeof a.enemy_work), 0);
  EXPECT_EQ(a.node_poses.size(), b.node_poses.size());
  EXPECT_EQ(a.motion_cache.size(), b.motion_cache.size());
  EXPECT_EQ(a.model_bytes_copy, b.model_bytes_copy);
  EXPECT_EQ(a.tint, b.tint);
}

TEST(WorldEntity, CopiesOwnTheirContainersAndShareTheWork) {
  const WorldEntity source = filled_entity();
  WorldEntity copy(source);
  expect_same_content(copy, source);
  EXPECT_EQ(source.work.use_count(), 2);
  copy.lip_stream.push_back(4);
  // Indexing inserts key 8 even though the value is false, so the copy now has two entries while
  // the source must keep one.
  copy.hidden_nodes[8] = false;
  EXPECT_EQ(source.lip_stream.size(), 3u);
  EXPECT_EQ(source.hidden_nodes.size(), 1u);

  WorldEntity assigned;
  assigned = source;
  expect_same_content(assigned, source);
  EXPECT_EQ(source.work.use_count(), 3);
}

TEST(WorldEntity, MovesTakeTheContainersAndCopyThePlainFields) {
  WorldEntity source = filled_entity();
  const auto work = source.work;
  WorldEntity moved(std::move(source));
  EXPECT_EQ(moved.work, work);
  EXPECT_EQ(moved.identity, 4);
  EXPECT_EQ(moved.enemy_work.hp, 90);
  EXPECT_TRUE(source.lip_stream.empty());  // NOLINT: the moved-from state is what is checked
  EXPECT_TRUE(source.face_keys.empty());
  EXPECT_EQ(source.work, nullptr);
  EXPECT_EQ(source.identity, 4);  // plain fields are copied

  WorldEntity target;
  target = std::move(moved);
  EXPECT_EQ(target.work, work);
  EXPECT_EQ(target.lip_stream.size(), 3u);
  EXPECT_TRUE(moved.node_poses.empty());
}

TEST(WorldEntity, SelfAssignmentLeavesTheEntityUnchanged) {
  WorldEntity e = filled_entity();
  const WorldEntity before = e;
  WorldEntity& alias = e;
  e = alias;
  expect_same_content(e, before);
  // Standard containers promise no particular value after a self-move, so the entity's own
  // assignment has to keep the content when both sides are one object.
  e = std::move(alias);
  expect_same_content(e, before);
}

TEST(WorldEntity, PartnerReleasesItsResourcesBeforeItsEntity) {
  std::vector<std::string> released;
  // The deleter runs when the last owner lets go and appends the name to released, which is
  // captured by reference and so has to outlive the partner.
  auto tracked = [&released](const char* name) {
    return std::shared_ptr<void>(new int(0), [&released, name](void* p) {
      released.push_back(name);
      delete static_cast<int*>(p);
    });
  };
  {
    PartnerActor partner;
    partner.entity.work = tracked("entity");
    // Each pointer shares the tracked block, so its release is seen.
    partner.asset = std::shared_ptr<orvek::PlayerAsset>(tracked("asset"), nullptr);
    // The aliasing constructor owns the tracked block but points at null, so no real progress
    // object has to be built.
    partner.progress = std::shared_ptr<orvek::Player2Progress>(tracked("progress"), nullptr);
    partner.combat = std::shared_ptr<orvek::CombatController>(tracked("combat"), nullptr);
  }
  // Members are destroyed in reverse order of declaration, so with plain member destruction this
  // order needs entity declared first, then asset, progress and combat.
  EXPECT_EQ(released, (std::vector<std::string>{"combat", "progress", "asset", "entity"}));
}

}  // namespace
