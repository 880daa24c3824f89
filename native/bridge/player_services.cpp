// The service entries of the player state exchange, the player's nodes,
// status and hit points as enemy code sees them, the pushes enemies give the
// player, the player's control-node overrides and the sub-event state, and
// the water boxes. The target player is the partner while the current enemy
// targets it and the partner is present, else player 1.
#include <cstring>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "bridge/current_world.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon.h"
#include "world/body_wall_pass.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr const char* kPlayerUnbound = "player_set: Inventory/EXP1/PlayerAsset nicht gebunden";
constexpr const char* kPlayerTree = "plp->mlwP->objP[node].pos (Spielerbaum)";
constexpr std::uint16_t kStatusHeld = 0x2d00;     // status bits of the held kinds
constexpr std::uint16_t kStatusHurt = 0xf;        // status bits of the hurt kinds
constexpr std::uint32_t kEventFlags = 4;          // player state word 30: an event holds the player
constexpr std::int32_t kEventHookCode = 15;
constexpr std::uint32_t kStflgEventClear = 0x50000;
constexpr std::uint32_t kFlgEventClear = 0x10000;
constexpr std::uint32_t kFlgEventSet = 8;
constexpr float kCapsuleRadius = 2.5f;
constexpr float kPushRadius = 3.5f;
constexpr float kPushHighBody = 17.5f;
constexpr float kPushLowBody = 16.5f;
constexpr std::int32_t kMaxPushControls = 6;

// The has_value half guards the optional: functions here dereference world.partner without a
// further test once this returns true.
bool targets_partner(const World& world) { return world.enemy_targets_partner && world.partner.has_value(); }

NJS_VECTOR translation_of(const BoneMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

// Where the target player's position record lives, and its world matrix.
struct TargetPlayer {
  NJS_VECTOR position{};
  // Turns in x, y, z order. A caller may replace the y turn with its own angle, while facing keeps
  // the one that was read.
  std::int32_t angle[3] = {};
  std::int32_t facing = 0;
  // While false, the translation in matrix does not serve as the player's old place.
  bool matrix_valid = false;
  float matrix[16] = {};
  // Selects the taller of the two body heights in the wall check.
  bool high_body = false;
};

// Gathers a working copy, so edits reach the world only through write_target. The partner's values
// come from its entity alone; player 1's are put together from the pose, the exchange record and
// the entity.
TargetPlayer read_target(World& world) {
  TargetPlayer t;
  if (targets_partner(world)) {
    const WorldEntity& p = world.partner->entity;
    t.position = p.position;
    std::memcpy(t.angle, p.angle, sizeof t.angle);
    t.facing = p.draw_yaw;
    t.matrix_valid = p.model_matrix_valid != 0;
    std::memcpy(t.matrix, p.model_matrix, sizeof t.matrix);
    t.high_body = false;
    return t;
  }
  // Without a pose the position, the y angle and the facing stay zero, while the x and z angles
  // and the matrix are still filled in below.
  if (world.player_pose) {
    t.position = {world.player_pose->x, world.player_pose->y, world.player_pose->z};
    t.angle[1] = static_cast<std::int32_t>(world.player_pose->word);
    t.facing = t.angle[1];
  }
  t.angle[0] = world.player_exchange.angle_x;
  t.angle[2] = world.player_exchange.angle_z;
  t.matrix_valid = world.player_entity.model_matrix_valid != 0;
  std::memcpy(t.matrix, world.player_entity.model_matrix, sizeof t.matrix);
  // Any step mode other than 0 counts as a high body; the partner is always low.
  t.high_body = world.player_exchange.step_mode != 0;
  return t;
}

// Writes the position record (x and z and the y angle) and, when asked, the
// world matrix back to the target player.
void write_target(World& world, const TargetPlayer& t, bool with_matrix) {
  // Repeats the choice read_target made, so the enemy's target must not change between the two
  // calls, or one player's values land on the other. Height and the x and z angles are not written
  // back.
  if (targets_partner(world)) {
    WorldEntity& p = world.partner->entity;
    p.position.x = t.position.x;
    p.position.z = t.position.z;
    p.angle[1] = t.angle[1];
    if (with_matrix) {
      std::memcpy(p.model_matrix, t.matrix, sizeof t.matrix);
      // Marks the matrix usable, so that the next read_target can take its translation as the old
      // place.
      p.model_matrix_valid = 1;
    }
    return;
  }
  if (world.player_pose) {
    world.player_pose->x = t.position.x;
    world.player_pose->z = t.position.z;
    world.player_pose->word = static_cast<std::uint32_t>(t.angle[1]);
  }
  if (with_matrix) {
    std::memcpy(world.player_entity.model_matrix, t.matrix, sizeof t.matrix);
    world.player_entity.model_matrix_valid = 1;
  }
}

// A matrix translated to the point and turned by the angles.
void placed_matrix(float* m, const NJS_VECTOR& at, const std::int32_t* angle) {
  // The matrix is reset first because the later steps build on what it holds. Translating before
  // rotating makes the body turn about its own point instead of swinging around the origin.
  matrix_unit(m);
  matrix_translate(m, at.x, at.y, at.z);
  matrix_rotate_xyz(m, angle[0], angle[1], angle[2]);
}

// The target player's body moved from start toward the old point against
// the walls; the displacement of the start point.
NJS_VECTOR push_through_walls(World& world, const TargetPlayer& t, const NJS_VECTOR& start, const NJS_VECTOR& old) {
  std::vector<CollisionWall> walls = world.collision_walls();
  const std::vector<CollisionWall> areas = world.collision_areas();
  const std::vector<CollisionWall> floors = world.collision_floors();
  const CollisionContext context{walls, areas, floors, world.floor_heights, world.room_height};
  const WallCheckContext body = world.acting_player_fields();
  // The check moves this copy in place, so start stays intact for the subtraction. A start x of 10
  // that ends at 8 gives a displacement of -2; a point left alone gives 0.
  NJS_VECTOR moved = start;
  hitchk_move_work(context, body, moved, old, kPushRadius, t.high_body ? kPushHighBody : kPushLowBody);
  return {moved.x - start.x, moved.y - start.y, moved.z - start.z};
}

// The override of a player node to edit, starting from its present override
// or from the node's current record.
ModelNodeOverride player_node_override(World& world, std::uint32_t node) {
  const ModelNodeOverrides& current = world.node_overrides_of(kEntityPlayer, 0);
  const auto it = current.find(node);
  // An entry with use_position off has no position to build on, so the node's pose supplies all
  // three components. A caller that changes one component thereby keeps the other two.
  if (it != current.end() && it->second.use_position) return it->second;
  const ModelPose pose = world.model_control(kEntityPlayer, 0, node);
  ModelNodeOverride o;
  std::memcpy(o.position, pose.position, sizeof o.position);
  return o;
}

// Replaces the node's whole override with the record passed in. use_position must be set here,
// since player_node_override ignores entries without it, and the node is also noted in
// player_overridden_nodes.
void store_player_override(World& world, std::uint32_t node, ModelNodeOverride o) {
  o.use_position = true;
  world.entity(kEntityPlayer, 0).node_overrides[node] = o;
  world.player_overridden_nodes.insert(node);
}

}  // namespace

std::int32_t player_get_entry(ORVEK_ENEMY_PLAYER* state) {
  World* world = served_world();
  return world && state && world->read_player_state(*state) ? 1 : 0;
}

void player_set_entry(const ORVEK_ENEMY_PLAYER* state) {
  World* world = served_world();
  if (!world) return;
  // A null state and a refused write give the same report; only a missing world passes silently.
  if (!state || !world->write_player_state(*state)) world->report(kPlayerUnbound);
}

std::int32_t player_node_matrix_entry(std::int32_t node, float* matrix) {
  World* world = served_world();
  BoneMatrix m;
  // The sign is tested before the cast, because -1 would turn into node 4294967295. On failure the
  // caller's matrix is left untouched.
  if (!world || !matrix || node < 0 || !world->player_node_matrix(static_cast<std::uint32_t>(node), m)) return 0;
  std::memcpy(matrix, m.m, sizeof m.m);
  return 1;
}

// Carries a point given in the node's own space through the node's matrix; out is written only
// when the node has one.
std::int32_t player_node_point_entry(std::int32_t node, const NJS_VECTOR* point, NJS_VECTOR* out) {
  World* world = served_world();
  BoneMatrix m;
  if (!world || !point || !out || node < 0 || !world->player_node_matrix(static_cast<std::uint32_t>(node), m))
    return 0;
  njCalcPoint(m.m, *point, *out);
  return 1;
}

std::int32_t player_joint_pair_entry(ORVEK_ENEMY_CAPSULE* out) {
  World* world = served_world();
  BoneMatrix top, root;
  // Both ends are fetched before anything is written, so a missing node 4 or node 0 leaves the
  // capsule as it was.
  if (!world || !out || !world->player_node_matrix(4, top) || !world->player_node_matrix(0, root)) return 0;
  out->p0 = translation_of(top);
  out->p1 = translation_of(root);
  out->r = kCapsuleRadius;
  return 1;
}

// The first two arguments are ignored. Nothing is deducted while hp_loss_switch is off, for either
// player.
void enemy_damage_player_entry(std::int32_t, std::int32_t, std::int32_t damage) {
  World* world = served_world();
  if (!world || !world->hp_loss_switch) return;
  if (!targets_partner(*world)) {
    // Player 1's hit points may be unbound, hence the test. They are lowered without a floor, and
    // no down state is set here.
    if (world->player_life.hp) *world->player_life.hp -= damage;
    return;
  }
  PartnerCombat& partner = world->partner_combat;
  std::int32_t hp = partner.hit_points - damage;
  const bool mode2 = partner.mode == 2;
  // Mode 2 stops at 1 hit point: 5 minus 20 gives -15, which is raised to 1. In other modes -15 is
  // stored as it is.
  if (mode2 && hp < 1) hp = 1;
  partner.hit_points = hp;
  // The partner's hit points are held twice, in the combat record and in the entity, and both must
  // be written together.
  world->partner->entity.hp = hp;
  // Since mode 2 never gets below 1, reaching 1 already counts as down there; the other modes need
  // 0 or less.
  if (mode2 ? hp <= 1 : hp <= 0) partner.down = 1;
}

std::int32_t player_status_code_entry() {
  World* world = served_world();
  if (!world) return 0;
  const std::uint16_t s = targets_partner(*world) ? world->partner_combat.status_bits : world->player_status_bits;
  const bool held = (s & kStatusHeld) != 0, hurt = (s & kStatusHurt) != 0;
  // The combined case has to come first, or the single tests would hide it. Status 0x0101 gives 7,
  // 0x0100 gives 3, 0x0002 gives 4, and a word with none of these bits gives 0.
  if (held && hurt) return 7;
  if (held) return 3;
  if (hurt) return 4;
  return 0;
}

std::uint32_t player_status_bits_entry() {
  World* world = served_world();
  // This is player 1's word even while the enemy targets the partner, unlike in
  // player_status_code_entry.
  return world ? world->player_status_bits : 0;
}

// Fills nine 32-bit words, so the caller's buffer must hold 36 bytes. Words 0 to 2 take the twelve
// bytes from px on, and words 3 to 5 stay zero.
std::int32_t player_push_summary_entry(void* summary) {
  World* world = served_world();
  ORVEK_ENEMY_PLAYER state;
  if (!world || !summary || !world->read_player_state(state)) return 0;
  std::uint32_t words[9] = {};
  std::memcpy(&words[0], &state.px, 12);
  // Word 27 of the state is taken by its byte offset, 108, so the layout of ORVEK_ENEMY_PLAYER
  // must not shift.
  std::memcpy(&words[6], reinterpret_cast<const std::uint8_t*>(&state) + 4 * 27, 4);
  words[7] = state.flg;
  words[8] = state.stflg;
  std::memcpy(summary, words, sizeof words);
  return 1;
}

std::int32_t player_joint_count_entry() {
  World* world = served_world();
  // Counts the same list that player_node_push_offset_entry indexes, so an index there must be
  // below this number.
  return world ? static_cast<std::int32_t>(world->player_matrices.size()) : 0;
}

std::int32_t player_matrix_entry(float* matrix) {
  World* world = served_world();
  if (!world || !matrix) return 0;
  // The stored model matrix wins, including one that write_target put there; only without it is
  // the entity matrix looked up. The caller provides room for 16 floats.
  if (world->player_entity.model_matrix_valid) {
    std::memcpy(matrix, world->player_entity.model_matrix, 64);
    return 1;
  }
  const EntityMatrix m = world->entity_matrix(kEntityPlayer, 0, 0);
  if (!m.valid) return 0;
  std::memcpy(matrix, m.matrix.m, 64);
  return 1;
}

// Puts the player into the event state by reading the whole state, changing fields in the copy and
// writing it back. If the read fails, neither the hook nor the write happens.
std::int32_t player_event_state_entry(ORVEK_ENEMY_WORK*, std::int32_t aim) {
  World* world = served_world();
  ORVEK_ENEMY_PLAYER s;
  if (!world || !world->read_player_state(s)) return 0;
  s.ply_flags |= kEventFlags;
  if (world->game_hook) world->game_hook(kEventHookCode, 0, 0);
  s.stflg &= ~kStflgEventClear;
  // Clears one bit and sets another, leaving the rest: 0x10001 becomes 0x9.
  s.flg = (s.flg & ~kFlgEventClear) | kFlgEventSet;
  s.hold_word = 0;
  s.link_flag = 0;
  s.link_work = nullptr;
  s.mode0 = 2;
  if (aim) {
    // Judges the sub-event's first point against the player's y angle, so that point must be in
    // place before a call with aim set. The modes become 2, 1 or 0, 1, 0; without aim they are 2,
    // 2, 0, 0.
    s.mode1 = gkEne01_IsInFront(&world->subevent_state.p1, s.ay) ? 1 : 0;
    s.mode2 = 1;
    s.mode3 = 0;
  } else {
    s.mode1 = 2;
    s.mode2 = 0;
    s.mode3 = 0;
  }
  return world->write_player_state(s) ? 1 : 0;
}

// Places the target player at the given x, z and angle, optionally shifted by a body offset, and
// reports in out how far the walls push that placement. The height stays the player's own.
std::int32_t player_push_offset_entry(ORVEK_ENEMY_WORK* owner, const NJS_VECTOR* position, std::int32_t angle,
                                      const float* offset, NJS_VECTOR* out) {
  World* world = served_world();
  if (!world || !owner || !position || !out) return 0;
  TargetPlayer t = read_target(*world);
  t.position.x = position->x;
  t.position.z = position->z;
  t.angle[1] = angle;
  // Must be taken before the offset branch overwrites t.matrix. Without a valid matrix the old
  // place is the requested one, so no movement precedes the wall check unless an offset is given.
  const NJS_VECTOR old = t.matrix_valid ? NJS_VECTOR{t.matrix[12], t.matrix[13], t.matrix[14]}
                                        : NJS_VECTOR{position->x, t.position.y, position->z};
  NJS_VECTOR start{position->x, t.position.y, position->z};
  bool with_matrix = false;
  if (offset) {
    float m[16];
    // Turns the offset with the requested angle. With all angles 0, position x 10 and z 20 and
    // offset (1, 2) give a start at x 11 and z 22.
    placed_matrix(m, t.position, t.angle);
    // The row is the pair (x, z) of a held player's per-frame body offset.
    njCalcPoint(m, NJS_VECTOR{offset[0], 0.0f, offset[1]}, start);
    // The matrix written back faces the way the player was read, not by the angle passed in, which
    // only turned the offset.
    const std::int32_t turned[3] = {t.angle[0], t.facing, t.angle[2]};
    placed_matrix(t.matrix, start, turned);
    with_matrix = true;
  }
  // Stores the placement before the wall check. The displacement is not added to it; it goes to
  // the caller through out. Without an offset the stored matrix is left alone.
  write_target(*world, t, with_matrix);
  *out = push_through_walls(*world, t, start, old);
  return 1;
}

// Measures the wall push on a node instead of the body: it chains the controls onto the body's
// placement to find where the node goes, and compares that with where the node's matrix is now.
// Nothing is written back to the player.
std::int32_t player_node_push_offset_entry(std::int32_t count, std::int32_t index, NJS_VECTOR* out) {
  World* world = served_world();
  // At most six controls are chained. A count of 0 or less skips the loop, so the start is the
  // body's own point.
  if (!world || !out || !world->player_asset || count > kMaxPushControls || index < 0) return 0;
  const TargetPlayer t = read_target(*world);
  float m[16];
  placed_matrix(m, t.position, t.angle);
  NJS_VECTOR old;
  try {
    if (targets_partner(*world)) {
      // The partner's nodes come from its override entry 0 and its asset's
      // control map; without them the push has nothing to measure.
      const WorldEntity& p = world->partner->entity;
      const PlayerAsset* asset = p.model;
      const auto entry = p.node_overrides.find(0);
      // Entry 0 is only tested for presence; the loop below looks up each control's own entry.
      if (!asset || entry == p.node_overrides.end()) return 0;
      const std::vector<BoneMatrix>& nodes = world->player_matrices;
      if (static_cast<std::size_t>(index) >= nodes.size()) return 0;
      for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t node = asset->control_node(static_cast<std::uint32_t>(i));
        const auto o = p.node_overrides.find(node);
        // A control without an override adds no step, and the chain goes on from the matrix so
        // far.
        if (o == p.node_overrides.end()) continue;
        matrix_translate(m, o->second.position[0], o->second.position[1], o->second.position[2]);
        matrix_rotate_xyz(m, o->second.angle[0], o->second.angle[1], o->second.angle[2]);
      }
      old = {nodes[static_cast<std::size_t>(index)].m[12], t.position.y, nodes[static_cast<std::size_t>(index)].m[14]};
    } else {
      const std::vector<BoneMatrix>& joints = world->player_matrices;
      if (static_cast<std::size_t>(index) >= joints.size()) return 0;
      // Each step works in the space the previous one left, so the controls must run upwards from
      // 0. With count 2 the result is body, then control 0, then control 1.
      for (std::int32_t i = 0; i < count; ++i) {
        const ModelPose node = world->model_control_at(kEntityPlayer, 0, static_cast<std::uint32_t>(i));
        matrix_translate(m, node.position[0], node.position[1], node.position[2]);
        matrix_rotate_xyz(m, node.angle[0], node.angle[1], node.angle[2]);
      }
      const BoneMatrix& j = joints[static_cast<std::size_t>(index)];
      // Player 1's old height is the reference height, while the partner's branch uses its
      // position's height.
      old = {j.m[12], world->player_reference_height, j.m[14]};
    }
  } catch (const std::exception&) {
    return 0;  // a control that names no node: nothing to push
  }
  // Only x and z come from the chain; its height is dropped so that the check starts at the body's
  // level.
  const NJS_VECTOR start{m[12], t.position.y, m[14]};
  *out = push_through_walls(*world, t, start, old);
  return 1;
}

void player_control_node_clear_entry(std::int32_t control) {
  World* world = served_world();
  if (!world) return;
  // Unlike a missing world, a missing asset or a negative control is reported.
  if (!world->player_asset || control < 0) {
    world->report(kPlayerTree);
    return;
  }
  try {
    const std::uint32_t node = world->player_asset->control_node(static_cast<std::uint32_t>(control));
    const ModelPose pose = world->model_control(kEntityPlayer, 0, node);
    // A fresh record drops any earlier override of the node. Only the height is carried over from
    // the present pose; x, z and the angles keep the record's defaults.
    ModelNodeOverride o;
    o.position[1] = pose.position[1];
    store_player_override(*world, node, o);
  } catch (const std::exception&) {
    world->report(kPlayerTree);
  }
}

void player_control_node_set_entry(std::int32_t control, std::int32_t component, float value) {
  World* world = served_world();
  if (!world) return;
  // The component indexes position directly, so it must be 0, 1 or 2 for x, y or z.
  if (!world->player_asset || control < 0 || component < 0 || component > 2) {
    world->report(kPlayerTree);
    return;
  }
  try {
    const std::uint32_t node = world->player_asset->control_node(static_cast<std::uint32_t>(control));
    // Starting from the present override lets calls add up: setting component 0 and then component
    // 2 keeps both values, with y still from the pose.
    ModelNodeOverride o = player_node_override(*world, node);
    o.position[component] = value;
    store_player_override(*world, node, o);
  } catch (const std::exception&) {
    world->report(kPlayerTree);
  }
}

// The number is replaced on every call, but a null point keeps the one stored before, so one point
// can be changed alone.
void subevent_set_entry(std::int32_t number, const NJS_VECTOR* p1, const NJS_VECTOR* p2) {
  World* world = served_world();
  if (!world) return;
  SubeventState& s = world->subevent_state;
  s.number = number;
  if (p1) s.p1 = *p1;
  if (p2) s.p2 = *p2;
}

std::int32_t subevent_get_entry(std::int32_t* number, NJS_VECTOR* p1, NJS_VECTOR* p2) {
  World* world = served_world();
  // The result is 1 here too, so it does not tell whether a world was there; the caller's outputs
  // keep their earlier values. Each output may be null when it is not wanted.
  if (!world) return 1;
  const SubeventState& s = world->subevent_state;
  if (number) *number = s.number;
  if (p1) *p1 = s.p1;
  if (p2) *p2 = s.p2;
  return 1;
}

// A water splash under a work: the ground effect at the work's height and
// heading; 0 without a world, a work or a point.
std::uint8_t ground_effect_entry(ORVEK_ENEMY_WORK* work, const NJS_VECTOR* point, std::int32_t type, float sx,
                                 std::int32_t sy, std::int32_t sz) {
  World* world = served_world();
  if (!world || !work || !point) return 0;
  // The last two sizes arrive as integers and are converted by value, so 3 becomes 3.0.
  return static_cast<std::uint8_t>(world->set_ground_effect(work->py, work->ay, *point, type, sx,
                                                            static_cast<float>(sy), static_cast<float>(sz)));
}

std::uint8_t check_water_entry(const NJS_VECTOR* point) {
  World* world = served_world();
  // check_water needs somewhere to put a height; it is dropped here, and only the yes or no is
  // returned.
  float top = 0;
  return world && point && world->check_water(*point, top) ? 1 : 0;
}

}  // namespace orvek
