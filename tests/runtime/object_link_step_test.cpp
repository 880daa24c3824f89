// The carried object's step: which characters carry one, the link the world
// names for room object 2 (the player's node 5, a character's tree, or
// something the chain cannot hang from), the chain restarts and the
// publication as part 4 of the player at the linked point.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/player_asset.h"
#include "fixtures/player_record_bytes.h"
#include "host_support.h"
#include "runtime/object_link_step.h"
#include "runtime/small_steps.h"

namespace {

using namespace orvek;

constexpr const char* kNodeText = "obwp[2] lkono != 5: gkObjClpn liest owP[lkono] und owP[5] getrennt";
constexpr const char* kTreeText = "obwp[2] an Gegnerwork ohne nativen Objektbaum (gkObjClpn pp)";
constexpr const char* kOwnerText = "obwp[2] an Objekt/Item gelinkt ohne gkObjClpn-Besitzer";

// A three-node chain, each node one unit below its parent.
std::shared_ptr<PlayerAsset> chain_object() {
  fixtures::MeshModel model;
  for (int i = 0; i < 3; ++i) {
    fixtures::MeshNode node;
    node.position = {0.0f, -1.0f, 0.0f};
    node.child = i + 1 < 3 ? i + 1 : -1;
    model.nodes.push_back(node);
  }
  fixtures::PlayerRecordLayout layout;
  layout.blocks = {fixtures::mdl_block(model)};
  layout.motions = {fixtures::simple_motion_clip(3, 2)};
  return std::make_shared<PlayerAsset>(fixtures::player_record(layout), false);
}

// Node 5 turned a quarter about y (row vectors: x' = z) and moved to (10, 20, 30).
BoneMatrix turned_node() {
  BoneMatrix m;
  const float v[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1};
  std::copy(std::begin(v), std::end(v), m.m);
  return m;
}

// Body `player` carrying the chain object, its node 5 turned, in a world
// whose object 2 hangs from (kind, node) at (1, 2, 3), link enabled and shown.
std::unique_ptr<Host> link_host(std::int32_t player, std::int32_t kind, std::int32_t node, bool interpreter = false) {
  auto host = hosttest::records_host();
  Host& h = *host;
  if (interpreter) {
    hosttest::enter_sample_room(h, 0);
  } else {
    h.world = std::make_unique<World>(&h.player_spawn, &h.motion_index, &h.animation_frame, h.game_sound.get(), "",
                                      "", 0);
  }
  h.options.player = player;
  h.player_asset = chain_object();
  h.player_asset->attachments.push_back(chain_object());
  h.node_matrices.assign(6, BoneMatrix{});
  h.node_matrices[5] = turned_node();
  h.world->camera_follow_flags = 0x1 | 0x4;
  WorldEntity& object = h.world->entity(kEntityObject, 2);
  object.linked = 1;
  object.parent_kind = kind;
  object.parent_index = 7;
  object.parent_node = node;
  object.parent_offset = {1.0f, 2.0f, 3.0f};
  return host;
}

const PublishedModel* carried(const World& world) {
  const auto it = world.published_models.find(PublishedModelKey{kEntityPlayer, 0, 4});
  return it == world.published_models.end() ? nullptr : &it->second;
}

TEST(ObjectLinkStep, OnlyCarryingBodiesWithAnAttachmentTakePart) {
  for (const std::int32_t player : {10, 11, 12, 13, 14}) {
    SCOPED_TRACE(player);
    auto host = link_host(player, 0, 5);
    const bool carries = player == 10 || player == 13 || player == 14;
    EXPECT_EQ(linked_object_asset(*host) != nullptr, carries);
    for (int tick = 0; tick < 2; ++tick) object_link_step(*host);
    EXPECT_EQ(carried(*host->world) != nullptr, carries);
    EXPECT_EQ(host->link_visible, carries);
  }
  // A carrying body without attachments, or no body at all.
  auto host = link_host(10, 0, 5);
  host->player_asset->attachments.clear();
  EXPECT_EQ(linked_object_asset(*host), nullptr);
  object_link_step(*host);
  EXPECT_EQ(carried(*host->world), nullptr);
  host->player_asset.reset();
  EXPECT_EQ(linked_object_asset(*host), nullptr);
  object_link_step(*host);
}

TEST(ObjectLinkStep, HangsFromTheBodysNodeFiveAndPublishesPartFour) {
  auto host = link_host(10, 0, 5);
  Host& h = *host;
  object_link_step(h);
  // (1, 2, 3) through the turned node 5: x' = z + 10, y' = y + 20, z' = -x + 30.
  EXPECT_EQ(h.linked_point.x, 13.0f);
  EXPECT_EQ(h.linked_point.y, 22.0f);
  EXPECT_EQ(h.linked_point.z, 29.0f);
  EXPECT_FALSE(h.chain_restart);  // the room's restart request is consumed
  EXPECT_FALSE(h.world->diagnostics.contains("chain_work_step: not built yet"));
  const PublishedModel* model = carried(*h.world);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->model, h.player_asset->attachments.front().get());
  ASSERT_EQ(model->owP.size(), 3u);
  // Without chain angles the object hangs in its rest pose, straight down
  // from the linked point, untouched by node 5's turn.
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(model->owP[i].m[12], 13.0f);
    EXPECT_FLOAT_EQ(model->owP[i].m[13], 22.0f - static_cast<float>(i + 1));
    EXPECT_FLOAT_EQ(model->owP[i].m[14], 29.0f);
  }

  // Kept chain angles turn the nodes they reach.
  h.chain_angles = {{0x100, 0x200}, {0x300, 0x400}, {0x500, 0x600}, {0x700, 0x800}};
  object_link_step(h);
  model = carried(*h.world);
  ASSERT_NE(model, nullptr);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(model->objP[i].angle[0], h.chain_angles[i].first);
    EXPECT_EQ(model->objP[i].angle[1], h.chain_angles[i].second);
    EXPECT_EQ(model->objP[i].angle[2], 0);
  }
}

TEST(ObjectLinkStep, LinksItCannotFollowAreReportedAndNotDrawn) {
  struct Case {
    const char* name;
    std::int32_t kind, node;
    const char* text;
  };
  const Case cases[] = {
      {"the body's node 3", 0, 3, kNodeText},
      {"a character without an object tree", 1, 5, kTreeText},
      {"an item", 3, 5, kOwnerText},
      {"another object", 2, 5, kOwnerText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = link_host(10, c.kind, c.node);
    for (int tick = 0; tick < 3; ++tick) object_link_step(*host);
    EXPECT_TRUE(host->world->diagnostics.contains(c.text));
    EXPECT_EQ(carried(*host->world), nullptr);
    EXPECT_TRUE(host->chain_restart);  // the chain never stepped
  }
  // A body with fewer than six node records leaves the object undrawn quietly.
  auto host = link_host(10, 0, 5);
  host->node_matrices.resize(5);
  object_link_step(*host);
  EXPECT_EQ(carried(*host->world), nullptr);
}

TEST(ObjectLinkStep, FollowFlagsGateTheLinkAndItsVisibility) {
  struct Case {
    std::uint32_t flags;
    bool linked, visible, drawn;
  };
  const Case cases[] = {
      {0x0, true, false, false},   // disabled: nothing happens, visibility untouched
      {0x4, true, false, false},
      {0x1, true, false, true},    // enabled, hidden: still posed
      {0x5, true, true, true},
      {0x5, false, true, false},   // not linked: only the visibility
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto host = link_host(10, 0, 5);
    host->world->camera_follow_flags = c.flags;
    host->world->entity(kEntityObject, 2).linked = c.linked ? 1 : 0;
    object_link_step(*host);
    EXPECT_EQ(host->link_visible, c.visible);
    EXPECT_EQ(carried(*host->world) != nullptr, c.drawn);
  }
  // The game-over screen's first hook clears the word.
  auto host = link_host(10, 0, 5);
  game_over_clear_follow(*host);
  EXPECT_EQ(host->world->camera_follow_flags, 0u);
}

TEST(ObjectLinkStep, RestartBitsAreTakenOnlyByARestartableChain) {
  // The body's link: bank 15 word 0 bit 0x2.
  for (const std::int32_t chain_kind : {0, 1}) {
    SCOPED_TRACE(chain_kind);
    auto host = link_host(10, 0, 5, true);
    Host& h = *host;
    h.chain_kind = chain_kind;
    h.event_vm->flags.word0(15) = 0x3;
    object_link_step(h);
    EXPECT_EQ(h.event_vm->flags.word0(15), chain_kind == 1 ? 0x1u : 0x3u);
    EXPECT_NE(carried(*h.world), nullptr);
  }
  // A character's link: its enemy work's flg2 bit 0x2, through the world.
  for (const std::int32_t chain_kind : {0, 1}) {
    SCOPED_TRACE(chain_kind);
    auto host = link_host(10, 1, 5);
    Host& h = *host;
    h.chain_kind = chain_kind;
    WorldEntity& carrier = h.world->entity(kEntityCharacter, 7);
    carrier.has_enemy_work = 1;
    carrier.enemy_work.flg2 = 0x102;
    carrier.node_matrices.assign(6, BoneMatrix{});
    carrier.node_matrices[5] = turned_node();
    object_link_step(h);
    EXPECT_EQ(carrier.enemy_work.flg2, chain_kind == 1 ? 0x100u : 0x102u);
    EXPECT_EQ(h.linked_point.x, 13.0f);
    EXPECT_EQ(h.linked_point.z, 29.0f);
    EXPECT_NE(carried(*h.world), nullptr);
  }
}

TEST(ObjectLinkStep, WorldNamesWhereTheObjectHangs) {
  World world(nullptr, nullptr, nullptr, nullptr, "", "", 0);
  const NJS_VECTOR fallback{0.0f, 0.85f, -1.03f};
  // No such object: unlinked at the body's node 5 with the given offset.
  FollowTarget t = world.camera_follow_target(2, fallback);
  EXPECT_FALSE(t.linked || t.enabled || t.shown || t.hidden);
  EXPECT_EQ(t.node, 5u);
  EXPECT_EQ(t.offset.y, 0.85f);
  EXPECT_EQ(t.offset.z, -1.03f);

  WorldEntity& object = world.entity(kEntityObject, 2);
  object.hidden = 1;
  world.camera_follow_flags = 0x4;
  t = world.camera_follow_target(2, fallback);
  EXPECT_FALSE(t.linked || t.enabled);
  EXPECT_TRUE(t.shown && t.hidden);
  EXPECT_EQ(t.offset.z, -1.03f);

  object.linked = 1;
  object.parent_kind = 1;
  object.parent_index = 9;
  object.parent_node = 3;
  object.parent_offset = {4.0f, 5.0f, 6.0f};
  world.camera_follow_flags = 0x1;
  t = world.camera_follow_target(2, fallback);
  EXPECT_TRUE(t.linked && t.enabled);
  EXPECT_FALSE(t.shown);
  EXPECT_EQ(t.kind, 1u);
  EXPECT_EQ(t.index, 9u);
  EXPECT_EQ(t.node, 3u);
  EXPECT_EQ(t.offset.x, 4.0f);
  EXPECT_EQ(t.offset.z, 6.0f);

  // A character's tree: only with an enemy work and a node 5.
  EXPECT_FALSE(world.entity_node_positions(9).valid);
  WorldEntity& carrier = world.entity(kEntityCharacter, 9);
  carrier.node_matrices.assign(6, BoneMatrix{});
  carrier.node_matrices[5] = turned_node();
  EXPECT_FALSE(world.entity_node_positions(9).valid);
  carrier.has_enemy_work = 1;
  carrier.enemy_work.flg2 = 0x106;
  const EntityNodePositions p = world.entity_node_positions(9);
  ASSERT_TRUE(p.valid);
  EXPECT_EQ(p.flags, 0x106u);
  EXPECT_EQ(p.matrix[8], 1.0f);
  EXPECT_EQ(p.matrix[14], 30.0f);
  carrier.node_matrices.resize(5);
  EXPECT_FALSE(world.entity_node_positions(9).valid);
}

}  // namespace
