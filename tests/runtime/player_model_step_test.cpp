// The player's model step: when the player is posed at all (and the random
// engine draws), the head look's node overrides against the combat code's,
// the world's node records and the published model. The engine's draws are
// checked against a plain python MT19937 seeded with 12345 (values below).
#include <gtest/gtest.h>

#include "player/combat_original.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "assets/player_asset.h"
#include "events/event_flags.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_body22.h"
#include "host_support.h"
#include "player/env_action.h"
#include "runtime/player_callbacks.h"
#include "runtime/player_model_step.h"

namespace {

using namespace orvek;

// The first five outputs of MT19937 after seed 12345 (python model).
constexpr std::uint32_t kDraws[5] = {3992670690u, 3823185381u, 1358822685u, 561383553u, 789925284u};

// A chain of `nodes` nodes with a two-frame motion 0.
std::shared_ptr<PlayerAsset> chain_model(int nodes) {
  fixtures::MeshModel model;
  for (int i = 0; i < nodes; ++i) {
    fixtures::MeshNode node;
    node.position = {0.0f, 1.0f, 0.0f};
    node.child = i + 1 < nodes ? i + 1 : -1;
    model.nodes.push_back(node);
  }
  fixtures::PlayerRecordLayout layout;
  layout.blocks = {fixtures::mdl_block(model)};
  layout.motions = {fixtures::simple_motion_clip(static_cast<std::uint32_t>(nodes), 2)};
  return std::make_shared<PlayerAsset>(fixtures::player_record(layout), false);
}

// A host with a chain player bound in a world; with the interpreter the
// player is live.
std::unique_ptr<Host> posing_host(int nodes, bool interpreter) {
  auto host = hosttest::records_host();
  Host& h = *host;
  if (interpreter) {
    hosttest::enter_sample_room(h, 0);
    h.event_vm->flags.word0(kSpFlg) |= 0x1;
    h.event_vm->flags.word0(kPlayerStFlg) = 0;
  } else {
    h.world = std::make_unique<World>(&h.player_spawn, &h.motion_index, &h.animation_frame, h.game_sound.get(), "",
                                      "", 0);
  }
  h.player_asset = chain_model(nodes);
  h.world->bind_player_asset(h.player_asset.get());
  h.motion_index = 0;
  h.player_spawn = SceneSpawn{1.0f, 0.0f, 2.0f, 0x4000, 0};
  return host;
}

// A plain python MT19937 (initialisation by one seed, the tempering of the
// generator's own definition) gives the draws the table above holds.
TEST(PlayerModelStep, DrawTableIsPythonsMt19937AfterSeed12345) {
  const char* const mt19937 =
      "mt = [12345]\n"
      "for i in range(1, 624):\n"
      "    mt.append((1812433253 * (mt[-1] ^ (mt[-1] >> 30)) + i) & 0xFFFFFFFF)\n"
      "def twist():\n"
      "    for i in range(624):\n"
      "        y = (mt[i] & 0x80000000) | (mt[(i + 1) % 624] & 0x7FFFFFFF)\n"
      "        mt[i] = mt[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)\n"
      "twist()\n"
      "out = []\n"
      "for y in mt[:5]:\n"
      "    y ^= y >> 11\n"
      "    y ^= (y << 7) & 0x9D2C5680\n"
      "    y ^= (y << 15) & 0xEFC60000\n"
      "    y ^= y >> 18\n"
      "    out.append(str(y))\n"
      "print(' '.join(out))\n";
  const fixtures::ProgramResult run = fixtures::run_program("/usr/bin/python3", {"-c", mt19937});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string want;
  for (const std::uint32_t d : kDraws) want += (want.empty() ? "" : " ") + std::to_string(d);
  EXPECT_EQ(run.out, want + "\n");
}

const PublishedModel* published_player(const World& world) {
  const auto it = world.published_models.find(PublishedModelKey{kEntityPlayer, 0, 0});
  return it == world.published_models.end() ? nullptr : &it->second;
}

TEST(PlayerModelStep, GatesPoseNothingAndDrawNothing) {
  struct Case {
    const char* name;
    int nodes;
    bool interpreter;
    std::uint32_t sp_flg, stflg;
    bool held;
  };
  const Case cases[] = {
      {"held without an interpreter", 8, false, 0, 0, true},
      {"sp_flg bit 0 clear", 8, true, 0x0, 0, false},
      {"player away (stflg 0x1000000)", 8, true, 0x1, 0x1000000, false},
      {"five-node pose", 5, true, 0x1, 0, false},
      {"five-node pose without an interpreter", 5, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = posing_host(c.nodes, c.interpreter);
    Host& h = *host;
    if (c.interpreter) {
      h.event_vm->flags.word0(kSpFlg) = c.sp_flg;
      h.event_vm->flags.word0(kPlayerStFlg) = c.stflg;
    }
    h.world->player_model.grab.held = c.held;
    EXPECT_FALSE(player_model_step(h));
    EXPECT_EQ(published_player(*h.world), nullptr);
    EXPECT_EQ(h.random(), kDraws[0]);  // the engine did not advance
  }
  // No player asset or no world.
  auto host = posing_host(8, true);
  host->player_asset.reset();
  EXPECT_FALSE(player_model_step(*host));
  host = posing_host(8, true);
  host->world.reset();
  EXPECT_FALSE(player_model_step(*host));
}

TEST(PlayerModelStep, PosedTicksDrawOnceAndPublish) {
  for (const bool interpreter : {true, false}) {
    SCOPED_TRACE(interpreter);
    auto host = posing_host(8, interpreter);
    Host& h = *host;
    for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(player_model_step(h));
    EXPECT_EQ(h.random(), kDraws[3]);

    // No target and no scripted look: the look leaves the motion's angles,
    // so there are no head overrides.
    EXPECT_TRUE(h.head_overrides.empty());
    const World& w = *h.world;
    ASSERT_GE(w.player_matrices.size(), 6u);
    const PublishedModel* model = published_player(w);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->objP.size(), 8u);
    EXPECT_EQ(model->owP.size(), h.node_matrices.size());
    // The look record keeps the head's (node 5) position for the next tick.
    EXPECT_EQ(h.extra_state.head[0], w.player_matrices[5].m[12]);
    EXPECT_EQ(h.extra_state.head[1], w.player_matrices[5].m[13]);
    EXPECT_EQ(h.extra_state.head[2], w.player_matrices[5].m[14]);
    // The head-look output is this tick's: the motion's angles of nodes 0 to 5.
    for (std::size_t node = 0; node < 6; ++node)
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(h.head_look[node * 3 + k], static_cast<std::uint32_t>(model->objP[node].angle[k]));
  }
}

TEST(PlayerModelStep, HeadLookWinsOverCombat) {
  auto host = posing_host(8, true);
  Host& h = *host;
  ModelNodeOverride combat5, combat3;
  combat5.angle[0] = 7;
  combat5.angle[1] = 8;
  combat5.angle[2] = 9;
  combat5.use_angle = true;
  combat3.angle[0] = 1;
  combat3.angle[1] = 2;
  combat3.angle[2] = 3;
  combat3.use_angle = true;
  // The weapon code's state with nodes 3 and 5 overridden (at their rest
  // positions).
  h.combat->combat_state = std::make_shared<CombatOriginal>(*h.player_asset);
  ORVEK_COMBAT_PLAYER& p = h.combat->combat_state->player();
  const std::vector<std::int32_t>& nodes = h.combat->combat_state->control_nodes;
  p.obj_num = static_cast<std::uint32_t>(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const ModelNodeOverride* o = nodes[i] == 3 ? &combat3 : nodes[i] == 5 ? &combat5 : nullptr;
    if (!o) continue;
    std::copy(o->angle, o->angle + 3, p.node[i].ang);
    const ModelPose& rest = h.player_asset->rest_poses[static_cast<std::size_t>(nodes[i])];
    std::copy(rest.position, rest.position + 3, p.node[i].pos);
    p.override_mask[i / 32] |= 1u << (i % 32);
  }
  // A scripted look holding head and neck at (1000, 300).
  h.extra_state.look_mode = 16;
  h.extra_state.scripted_value[1] = h.extra_state.scripted_target[1] = 1000;
  h.extra_state.scripted_value[0] = h.extra_state.scripted_target[0] = 300;
  ASSERT_TRUE(player_model_step(h));

  ASSERT_EQ(h.head_overrides.size(), 2u);
  const ModelNodeOverride& head = h.head_overrides.at(5);
  EXPECT_TRUE(head.use_angle);
  EXPECT_FALSE(head.use_position);
  EXPECT_EQ(head.angle[0], 1000);
  EXPECT_EQ(head.angle[1], 300);
  EXPECT_EQ(head.angle[2], 9);  // z is the combat pose's, which the look passes through
  EXPECT_EQ(h.head_overrides.at(4).angle[0], 1000);

  const PublishedModel* model = published_player(*h.world);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->objP[5].angle[0], 1000);
  EXPECT_EQ(model->objP[5].angle[1], 300);
  EXPECT_EQ(model->objP[3].angle[0], 1);  // combat alone
  EXPECT_EQ(model->objP[3].angle[2], 3);
}

TEST(PlayerModelStep, OnlyEnemyTargetsAreReachable) {
  // A look tracking a room object asks for its position, which is not
  // reachable yet: the text is noted once in the host's head-look set and
  // the head keeps the motion's angles.
  auto host = posing_host(8, true);
  Host& h = *host;
  h.extra_state.flags = kLookTracking;
  h.extra_state.target_kind = 3;
  h.extra_state.target_index = 0;
  ASSERT_TRUE(player_model_step(h));
  ASSERT_TRUE(player_model_step(h));
  EXPECT_EQ(h.head_look_reports,
            (std::set<std::string, std::less<>>{"gkSetHeadRotation: obwp/itwp/eff/posp target (EXP1_I(64) 3..6)"}));
  EXPECT_TRUE(h.head_overrides.empty());
  // An enemy target without a work in its slot is the routine's own report,
  // among the world's gaps.
  h.extra_state.target_kind = 2;
  ASSERT_TRUE(player_model_step(h));
  EXPECT_EQ(h.head_look_reports.size(), 1u);
  EXPECT_TRUE(h.world->diagnostics.contains("gkSetHeadRotation: ene[EXP1_S(68)] ohne belegten Work"));
}

// The planted feet against the drawn pose: each tick the motion starts at the
// next frame of the walk, whose legs swing, the fix walks the leg route
// through the node cache and the model step draws the player where the fix
// put it. The foot on the ground stays where it stood, and the body moves
// round it by no more than the leg's reach; a node cache left in the rest
// pose moved the body by the foot's whole swing on every tick instead.
TEST(PlayerModelStep, PlantedFootStaysWhereItStood) {
  auto host = posing_host(8, true);
  Host& h = *host;
  h.player_asset = make_shared_player_asset(fixtures::body22_player_record());
  World& w = *h.world;
  w.bind_player_asset(h.player_asset.get());
  const std::uint32_t walk = 0;
  const std::uint32_t frames = h.player_asset->motion_frames(walk);
  ASSERT_GT(frames, 10u);
  h.motion_index = walk;
  h.player_spawn = SceneSpawn{100.0f, 0.0f, 50.0f, 0x3000, 0};
  const auto foot = [](void* context, std::int32_t node) {
    const BoneMatrix& m = static_cast<Host*>(context)->world->player_matrices.at(static_cast<std::size_t>(node));
    return NJS_VECTOR{m.m[12], m.m[13], m.m[14]};
  };
  const EnvFixContext fix{&h, &player_cb_node_transform, foot, nullptr};
  for (const std::uint32_t route : {0x40000u, 0xC0000u}) {
    SCOPED_TRACE(route);
    const std::size_t planted = route & 0x80000u ? 21 : 17;
    NJS_VECTOR stood{};
    float reach = 0;
    for (std::uint32_t f = 0; f < frames; ++f) {
      h.animation_frame = std::int64_t{f} << 16;
      w.set_player_motion(walk, static_cast<std::int32_t>(h.animation_frame), 0, 0, 0);
      SceneSpawn& p = h.player_spawn;
      if (f > 0) {
        std::uint32_t flg = route;
        ASSERT_EQ(env_action_fix_position(fix, flg, p.x, p.y, p.z, 0, static_cast<std::int32_t>(p.word & 0xFFFF), 0), 1);
      }
      ASSERT_TRUE(player_model_step(h));
      const BoneMatrix& m = w.player_matrices.at(planted);
      if (f == 0) stood = {m.m[12], m.m[13], m.m[14]};
      EXPECT_NEAR(m.m[12], stood.x, 1e-3f) << f;
      EXPECT_NEAR(m.m[14], stood.z, 1e-3f) << f;
      reach = std::max(reach, std::hypot(p.x - stood.x, p.z - stood.z));
    }
    EXPECT_GT(reach, 1.0f);    // the swing moved the body
    EXPECT_LT(reach, 100.0f);  // a leg is 85 long from the root
  }
}

}  // namespace
