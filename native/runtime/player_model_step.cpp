// The player's pose of each tick: the motion sampled, single nodes turned by
// the combat code and by the head look (toward the nearest enemy in front,
// with a random blink), the node matrices, the world's node records and the
// published model.
#include "runtime/player_model_step.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "assets/model_posing.h"
#include "assets/motion_sampling.h"
#include "assets/player_asset.h"
#include "events/event_flags.h"
#include "player/head_look.h"
#include "runtime/host.h"
#include "runtime/player_callbacks.h"
#include "runtime/room_load.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::size_t kHeadLookNodes = 6;     // the head chain: nodes 0 to 5
constexpr std::uint32_t kNeckNode = 4;
constexpr std::uint32_t kHeadNode = 5;
constexpr std::size_t kNearEnemyCapacity = 128;
constexpr std::uint32_t kPlayerLive = 0x1;        // sp_flg
constexpr std::uint32_t kPlayerAway = 0x1000000;  // the player's stflg
constexpr std::int32_t kEnemyTarget = 2;
constexpr std::int32_t kPushingMode = 3;          // the look's pose kind while a push block moves

// What the head look's callbacks reach: the host (for the player routines'
// own entries), its world and its set of head-look texts.
struct LookContext {
  Host* host = nullptr;
  World* world = nullptr;
  std::set<std::string, std::less<>>* reports = nullptr;
};

// Whether the segment from `from` to `to` is free of walls: the player
// routines' line test.
bool line_clear(void* context, const NJS_VECTOR* from, const NJS_VECTOR* to) {
  return player_cb_line_blocked(static_cast<LookContext*>(context)->host, *from, *to) != 0;
}

// The point the head turns to: an enemy's joint; other kinds are not
// reachable yet and are noted.
bool head_target(void* context, std::int32_t kind, std::int32_t a, std::int32_t b, NJS_VECTOR* out) {
  LookContext& c = *static_cast<LookContext*>(context);
  if (!c.world) return false;
  if (kind != kEnemyTarget) {
    c.reports->insert("gkSetHeadRotation: obwp/itwp/eff/posp target (EXP1_I(64) 3..6)");
    return false;
  }
  if (a < 0 || b < 0) return false;
  const EntityMatrix joint = c.world->enemy_joint_matrix(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
  if (!joint.valid) return false;
  *out = {joint.matrix.m[12], joint.matrix.m[13], joint.matrix.m[14]};
  return true;
}

void note_look_text(void* context, const char* text) {
  static_cast<LookContext*>(context)->reports->insert(text);
}

void note_world_gap(void* context, const char* text) { static_cast<LookContext*>(context)->world->report(text); }

// Whether the player may be posed: live under the interpreter, else not
// held by an enemy.
bool player_live(const Host& host, const World& world) {
  if (host.event_vm) {
    const EventFlags& f = host.event_vm->flags;
    return (f.word0(kSpFlg) & kPlayerLive) && !(f.word0(kPlayerStFlg) & kPlayerAway);
  }
  return !world.player_model.grab.held;
}

// Copies the flagged halves of every override below the pose's size.
void lay_over(std::vector<ModelPose>& pose, const ModelNodeOverrides& overrides) {
  for (const auto& [node, o] : overrides) {
    if (node >= pose.size()) continue;
    if (o.use_position) std::copy(o.position, o.position + 3, pose[node].position);
    if (o.use_angle) std::copy(o.angle, o.angle + 3, pose[node].angle);
  }
}

void replace_entries(ModelNodeOverrides& into, const ModelNodeOverrides& from) {
  for (const auto& [node, o] : from) into[node] = o;
}

// A value in [0, 1) from the low 31 bits of one draw.
float random_unit(std::mt19937& engine) {
  const double v = static_cast<double>(engine() & 0x7FFFFFFFu) * 0x1p-31;
  return std::min(static_cast<float>(v), 0x1.fffffep-1f);
}

}  // namespace

ModelNodeOverrides collect_node_overrides(World& world) {
  ModelNodeOverrides overrides = world.node_overrides_of(kEntityPlayer, 0);
  const PlayerModelState& model = world.player_model;
  const std::uint64_t motion = world.player_motion ? *world.player_motion : 0;
  const std::int64_t frame = world.player_motion_clock ? *world.player_motion_clock : 0;
  if (world.push_blocks && model.push_pose && !model.motion_pose.is_valid() && !model.grab.held &&
      !model.grab.pose_from_library && world.push_blocks->push_motion() == motion &&
      world.push_blocks->push_frame() == frame)
    replace_entries(overrides, world.push_blocks->pose_overrides());
  return world.effective_player_overrides(overrides);
}

bool player_model_step(Host& host) {
  if (!host.player_asset || !host.world) return false;
  World& world = *host.world;
  const PlayerAsset& asset = *host.player_asset;
  if (!player_live(host, world)) return false;

  // 1. The motion's pose.
  std::vector<ModelPose> pose;
  try {
    pose = world.player_enemy_motion_pose();
  } catch (const std::exception&) {
    return false;
  }
  if (pose.size() < kHeadLookNodes) {
    world.player_head = nullptr;
    return false;
  }
  // The model has a head: event scripts aim it through the look record.
  world.player_head = &host.extra_state;

  // 2. The combat code's nodes.
  const ModelNodeOverrides combat =
      host.combat ? host.combat->node_overrides() : ModelNodeOverrides{};
  lay_over(pose, combat);

  // 3. The head look, with one draw of the random engine.
  const SceneSpawn& placement = host.player_spawn;
  PlayerLookInfo info;
  for (std::size_t node = 0; node < kHeadLookNodes; ++node)
    for (std::size_t k = 0; k < 3; ++k) info.head_chain[node * 3 + k] = pose[node].angle[k];
  for (std::size_t node = 0; node < 4; ++node)
    for (std::size_t k = 0; k < 3; ++k) info.parents[node][k] = pose[node].angle[k];
  info.x = placement.x;
  info.z = placement.z;
  info.facing = spawn_angle(placement);
  info.floor_height = placement.y;
  std::copy(host.extra_state.head, host.extra_state.head + 3, info.head);
  info.enemy_count = static_cast<std::int32_t>(world.enemy_table.ene_n);
  info.random = random_unit(host.random);
  info.pose_kind = world.push_blocks && world.push_blocks->has_push_work() ? kPushingMode : world.player_control[0];

  LookContext context{&host, &world, &host.head_look_reports};
  ORVEK_LOOK_CALLBACKS callbacks;
  callbacks.context = &context;
  callbacks.node_position = head_target;
  callbacks.line_of_sight = line_clear;
  callbacks.report = note_look_text;
  host.near_enemies.resize(kNearEnemyCapacity);
  const std::int32_t found = gkSearchNearEnemy2(world.enemy_table, host.near_enemies.data(),
                                                static_cast<std::int32_t>(kNearEnemyCapacity), callbacks);
  host.near_enemies.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(found, 0, kNearEnemyCapacity)));

  ORVEK_LOOK_CALLBACKS look_callbacks = callbacks;
  look_callbacks.report = note_world_gap;
  std::int32_t look[kHeadChainWords] = {};
  player_head_look(host.extra_state, info, host.near_enemies.data(), static_cast<std::int32_t>(host.near_enemies.size()),
                   look_callbacks, look);

  // 4. The head overrides: nodes 4 and 5 where the look turned them.
  ModelNodeOverrides head;
  for (const std::uint32_t node : {kNeckNode, kHeadNode}) {
    const std::int32_t* words = look + node * 3;
    if (std::equal(words, words + 3, pose[node].angle)) continue;
    ModelNodeOverride o;
    std::copy(words, words + 3, o.angle);
    o.use_angle = true;
    head[node] = o;
  }
  host.head_overrides = head;

  // 5. Node matrices and the world's node records.
  ModelNodeOverrides merged = collect_node_overrides(world);
  replace_entries(merged, combat);
  replace_entries(merged, head);
  std::vector<BoneMatrix> matrices;
  if (world.player_model.grab.pose_from_library) {
    world.calc_player_model(asset, matrices, head);
  } else {
    // A holder that lets the player go leaves its own motion number on the
    // player until the player's control picks the next: the pose waits a
    // tick, as step 1 does, instead of ending the run.
    if (!asset.has_motion(host.motion_index)) return false;
    actor_motion_at(asset, matrices, host.motion_index, host.animation_frame, {placement.x, placement.y, placement.z},
                    spawn_angle(placement), merged);
  }
  world.player_matrices = node_override_matrices(asset, matrices);

  // 6. The posed model for drawing.
  std::vector<ModelPose> posed = pose;
  lay_over(posed, merged);
  world.publish_model(kEntityPlayer, 0, 0, &asset, posed, matrices, asset.node_eval_flags());

  // 7. The head's position for the next look, and this tick's results.
  if (world.player_matrices.size() > kHeadNode) {
    const BoneMatrix& h = world.player_matrices[kHeadNode];
    host.extra_state.head[0] = h.m[12];
    host.extra_state.head[1] = h.m[13];
    host.extra_state.head[2] = h.m[14];
  }
  host.node_matrices = std::move(matrices);
  for (int i = 0; i < kHeadChainWords; ++i) host.head_look[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(look[i]);
  return true;
}

}  // namespace orvek
