// The small world services of the player's steps: the block-push move, the
// look for an enemy ahead, entity positions for the scripts, the push
// blocks' stair areas, object sounds and the footstep sound of the floor.
#include <algorithm>
#include <array>
#include <cmath>

#include "assets/matrix.h"
#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "enemies/enemy_work.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/player_push.h"
#include "sound/game_sound.h"
#include "world/wall_capsule_query.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr float kStepPlayerRadius = 3.5f;

// Offset distances of the push move.
constexpr float kRunPush = 3.0f;
constexpr float kWalkPush = 2.0f;
constexpr float kBackPush = -1.0f;

// Enemy work flags of the look ahead: live (0x1) with 0x20, without 0x2 and
// not a non-enemy (0x8000); flg2 0x10 and the two stflg bits hide it.
constexpr std::uint32_t kSightMask = 0x8023, kSightWanted = 0x21;
constexpr std::uint32_t kSightHiddenFlg2 = 0x10;
constexpr std::uint32_t kWorkNotShown = 0x1000000, kWorkGone = 0x40000000;
constexpr std::uint32_t kWorkLinked = 0x80;
constexpr std::uint32_t kHalfTurn = 0x8000;
// The line of sight is a thin capsule that pure walls do not block.
constexpr float kSightRadius = 0.1f;
constexpr std::uint32_t kSightWallFlags = 0x400;

// The object sound kind of object and floor sounds.
constexpr std::int32_t kObjectSoundKind = 3;
constexpr std::int32_t kFloorSoundSlot = 1;

// (0, 0, -1) turned about y by each angle in turn, as the console's matrix
// routines turn it.
NJS_VECTOR turned_back(std::initializer_list<std::int32_t> angles) {
  float m[16];
  matrix_unit(m);
  for (const std::int32_t a : angles) matrix_rotate_y(m, a);
  NJS_VECTOR out;
  transform_vector(m, {0.0f, 0.0f, -1.0f}, out);
  return out;
}

float dot(const NJS_VECTOR& a, const NJS_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The smaller and larger of two values, NaN when either is NaN.
float fmin_nan(float a, float b) { return std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b); }
float fmax_nan(float a, float b) { return std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b); }

NJS_VECTOR listener_position(const GameSound& sound) {
  return {sound.listener.eye_x, sound.listener.eye_y, sound.listener.eye_z};
}

}  // namespace

NJS_VECTOR World::player_push_move(const NJS_VECTOR& from, const NJS_VECTOR& to, std::int32_t push_input, bool run,
                                   std::int32_t blocked) {
  float speed = 0.0f;
  if (push_input > 0 && !run && blocked == 0) {
    if (player_asset && (sp_flags & 0x1)) {
      sync_push_blocks();
      const WallCheckContext body = player_fields();
      if (push_blocks) {
        const NJS_VECTOR position = player_pose ? NJS_VECTOR{player_pose->x, player_pose->y, player_pose->z} : from;
        if (push_blocks->begin_push(push_state, position, body.heading, push_parameters, body)) push_state = 0;
      }
    }
    speed = kWalkPush;
  } else {
    push_state = 0;
    if (push_input > 0) speed = run ? kRunPush : kWalkPush;
    else if (push_input < 0) speed = kBackPush;
  }
  return move_player(from, to, kStepPlayerRadius, player_body_height(), speed);
}

bool World::enemy_in_sight(const NJS_VECTOR& point, std::int32_t facing, std::int32_t cone, float limit) {
  const NJS_VECTOR d1 = turned_back({facing});
  const NJS_VECTOR d2 = turned_back({facing, cone == 0 ? static_cast<std::int32_t>(kHalfTurn) : cone});
  const float c = dot(d1, d2);
  // The player's own marks when a work hangs from the player.
  const bool player_marked = player_model.work && (*player_fields().stflg & kWorkNotShown);
  const std::uint32_t n = std::min<std::uint32_t>(enemy_table.ene_n, 128);

  // The centres of the enemies inside the cone, and the box that holds every
  // line of sight to them.
  std::array<NJS_VECTOR, 128> centres;
  std::size_t seen = 0;
  NJS_VECTOR lo = point, hi = point;
  for (std::uint32_t i = 0; i < n; ++i) {
    const ORVEK_ENEMY_WORK* work = enemy_table.ene[i];
    if (!work) continue;
    if ((work->flg & kSightMask) != kSightWanted || (work->flg2 & kSightHiddenFlg2)) continue;
    if (work->stflg & (kWorkNotShown | kWorkGone)) continue;
    if (work->flg & kWorkLinked) {
      if (work->lk_pl) {
        if (player_marked) continue;
      } else if (!work->lkwkp || (work->lkwkp->stflg & kWorkNotShown)) {
        continue;
      }
    }
    const NJS_VECTOR centre{(work->cap_p0[0] + work->cap_p1[0]) * 0.5f, (work->cap_p0[1] + work->cap_p1[1]) * 0.5f,
                           (work->cap_p0[2] + work->cap_p1[2]) * 0.5f};
    NJS_VECTOR v{point.x - centre.x, 0.0f, point.z - centre.z};
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length > limit) continue;
    if (length > 0.0f) {
      v.x /= length;
      v.z /= length;
    }
    if (!(-c > dot(d1, v))) continue;
    centres[seen++] = centre;
    // A NaN coordinate turns the box NaN, which keeps every wall.
    lo = {fmin_nan(lo.x, centre.x), fmin_nan(lo.y, centre.y), fmin_nan(lo.z, centre.z)};
    hi = {fmax_nan(hi.x, centre.x), fmax_nan(hi.y, centre.y), fmax_nan(hi.z, centre.z)};
  }
  if (seen == 0) return false;

  // Any one clear line answers, so the lines are tested only against the
  // walls near their box, in any order.
  lo = {lo.x - kSightRadius, lo.y - kSightRadius, lo.z - kSightRadius};
  hi = {hi.x + kSightRadius, hi.y + kSightRadius, hi.z + kSightRadius};
  std::vector<CollisionWall> near;
  walls_near_box(collision_walls(), room_height, lo, hi, kSightWallFlags, near);
  for (std::size_t k = 0; k < seen; ++k) {
    if (!walls_hit_sphere(near, room_height, {point, centres[k], kSightRadius}, kSightWallFlags)) return true;
  }
  return false;
}

void World::set_player_step_speed(NJS_VECTOR& placement, float speed) {
  player_step_speed = speed;
  if (!(sp_flags & 0x1)) return;
  if (event_vm && !(event_vm->flags.word0(kSpFlg) & 0x1)) return;
  apply_player_step(placement, player_pose ? static_cast<std::int32_t>(player_pose->word & 0xFFFF) : 0);
  player_state.step_done = 1;
}

std::optional<NJS_VECTOR> World::entity_position(std::uint32_t kind, std::uint32_t index) const {
  if (kind == kEntityPlayer) {
    if (player_pose) return NJS_VECTOR{player_pose->x, player_pose->y, player_pose->z};
    return player_state.position;
  }
  const WorldEntity* entity = find_entity(kind, index);
  if (!entity) return std::nullopt;
  return entity->position;
}

std::vector<CompactWall> World::push_block_walls() {
  sync_push_blocks();
  sync_push_block_walls();
  return push_blocks ? push_blocks->stair_areas() : std::vector<CompactWall>{};
}

bool World::play_object_se(GameSound& sound, std::int32_t number, std::int32_t slot, std::int32_t extra) {
  return sound_play_object_se(sound, number, kObjectSoundKind, static_cast<std::uint32_t>(slot), true,
                              listener_position(sound), extra != 0);
}

void gkCheckFloorSound(World& world, const PlayerAsset& asset, std::uint32_t node, std::int32_t kind) {
  const SceneSpawn* pose = world.player_pose;
  const NJS_VECTOR position = pose ? NJS_VECTOR{pose->x, pose->y, pose->z} : world.player_state.position;
  float x = position.x, z = position.z;
  if (node != kPlayerRootNode) {
    const std::uint64_t motion = world.player_motion ? *world.player_motion : 0;
    if (!asset.has_motion(motion)) {
      world.report("gkCheckFloorSound: owP ohne Spielerclip");
      return;
    }
    const std::int64_t frame = world.player_motion_clock ? *world.player_motion_clock : 0;
    const std::int32_t angle = pose ? static_cast<std::int32_t>(pose->word) : 0;
    std::vector<BoneMatrix> matrices;
    actor_motion_at(asset, matrices, motion, frame, position, angle,
                    world.effective_player_overrides(world.player_entity.node_overrides));
    if (node >= matrices.size()) {
      world.report("gkCheckFloorSound: owP[node] ausserhalb des Modells");
      return;
    }
    x = matrices[node].m[12];
    z = matrices[node].m[14];
  }
  const std::uint32_t attribute = world.floor_attribute_at(world.floor_level(position), x, z, false);
  if (world.sound) {
    sound_play_object_se(*world.sound, static_cast<std::int32_t>(attribute), kind, kFloorSoundSlot, true,
                         listener_position(*world.sound), false);
  }
}

}  // namespace orvek
