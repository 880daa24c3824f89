/*
 * Advances the world by one tick in a fixed order. Leftover node overrides go first, push blocks
 * and their walls follow, then characters and enemies act, motion clocks move, and last the
 * player's position is recorded. The helpers pass nothing to one another directly: each reads and
 * changes the World it is given, so a step sees what earlier steps left there. Player flag words
 * are read from the event VM when there is one, otherwise from the world's substitute banks.
 */
#include "bridge/world_passes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/en01_header.h"
#include "events/event_vm.h"
#include "world/follower_transitions.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::int32_t kPassesSpPlayer = 0x1;      // sp_flags: the player runs
constexpr std::int32_t kPassesSpCharacters = 0x2;  // sp_flags: the characters run
constexpr std::int32_t kPassesBodyIdentity = 4;    // characters whose bodies step through the transition triggers
constexpr std::int32_t kHeldClockStill = 4;  // player_control_mode that holds a held player's clock
constexpr std::uint32_t kMotionEnded = 0x400000u;      // flg: the set motion is on its last frame
constexpr std::uint32_t kSafePositionFrozen = 0x1000000u;  // stflg
constexpr float kAnchorStep = 0.3f;
// Motion clocks are fixed point with 16 fraction bits: a clock of 0x18000 stands at frame one and
// a half.
constexpr std::int64_t kFrameUnit = 0x10000;

// Returns a reference to the live word, not a copy, so a write through it would change the bank
// itself.
std::uint32_t& flg_word(World& w) {
  return w.event_vm ? w.event_vm->flags.word0(kPlayerFlg) : reinterpret_cast<std::uint32_t&>(w.flag_substitutes.bank13);
}

std::uint32_t stflg_word(const World& w) {
  return w.event_vm ? w.event_vm->flags.word0(kPlayerStFlg) : w.flag_substitutes.bank14;
}

// The clock moved by the rate and wrapped at the motion's end, keeping its
// sign; a motion of no frames leaves it where it is.
std::int64_t wrapped_clock(std::int64_t clock, std::int64_t rate, std::uint32_t frames) {
  if (frames == 0) return clock;
  // The remainder takes the sign of the clock. With 10 frames the span is 0xA0000: clock 0x98000
  // plus rate 0x10000 is 0xA8000 and wraps to 0x8000. Widening frames before the multiplication
  // keeps long motions from overflowing 32 bits.
  return (clock + rate) % (std::int64_t(frames) * kFrameUnit);
}

// Steps the bodies of the identity-4 characters through the room's
// transition triggers.
void step_bodies(World& world) {
  if (!(world.sp_flags & kPassesSpCharacters)) return;
  std::vector<FloorAreaRecord> triggers;
  bool triggers_read = false;
  const NJS_VECTOR player = world.player_pose ? NJS_VECTOR{world.player_pose->x, world.player_pose->y,
                                                           world.player_pose->z}
                                              : NJS_VECTOR{};
  for (auto& [key, e] : world.entities) {
    // variant holds the body's step through a trigger: it goes in as body.step and is written back
    // below. At 0 the character is left out.
    if (key.kind != kEntityCharacter || e.identity != kPassesBodyIdentity || e.variant == 0) continue;
    if (e.event_motion || e.hidden || e.inactive || e.motion_busy) continue;
    // The floor areas are read at the first character that qualifies, so a pass without one skips
    // the work, and later characters share the same list.
    if (!triggers_read) {
      for (const CollisionWall& area : world.collision_floors()) triggers.push_back(FloorAreaRecord::from_wall(area));
      triggers_read = true;
    }
    TransitionRequest body;
    body.kind = kFollowerKind;
    body.floor = world.floor_level(e.position);
    body.x = e.position.x;
    body.y = e.position.y;
    body.z = e.position.z;
    body.heading = e.draw_yaw;
    body.step = e.variant;
    // A false result drops the request, so position, heading and motion stay as they were.
    if (!hitchk_body_mode_step(body, player, world.floor_level(player), triggers, world.follower_transitions))
      continue;
    e.position = {body.x, body.y, body.z};
    e.draw_yaw = body.heading;
    e.variant = body.step;
    // The work block and the entity both hold motion state, so motion 1 is started in both; a
    // character without a block gets the entity fields alone.
    if (e.work) {
      auto* block = static_cast<ORVEK_EN01*>(e.work.get());
      orvek_en01_set_motion_pair(block, 1, 0, 0, 0, body.step);
      orvek_en01_set_motion(block, 1, 0, 0x10000);
    }
    e.motion = 1;
    e.motion_on = 1;
    e.motion_source = 0;
    e.motion_clock = 0;
    e.motion_rate = 0x10000;
    // A runtime_error is reported here so that one character's motion cannot stop the loop for the
    // rest. Other exception types still leave the pass.
    try {
      world.entity_motion(e, 1, 0);
    } catch (const std::runtime_error& error) {
      world.report(error.what());
    }
  }
}

// The clock of a player an enemy holds keeps running while the player's own
// control does not move it.
void run_held_clock(World& world) {
  PlayerExchangeState& x = world.player_exchange;
  if (!world.player_model.grab.held) return;
  // True when no lock, library pose or set motion has taken over and the player is flagged to run.
  // Otherwise neither branch below moves the clock.
  const bool own_control = !x.player_motion_locked && !world.player_model.grab.pose_from_library &&
                           !x.player_set_motion && (world.sp_flags & kPassesSpPlayer);
  // A special move is stepped by pl_smove08 and returns before the plain clock code, so the clock
  // is not also advanced here.
  if (x.player_special_move) {
    if (x.player_control_mode == kHeldClockStill) return;
    if (own_control) world.pl_smove08();
    return;
  }
  if (x.player_control_mode == kHeldClockStill || !own_control || !world.player_motion_clock) return;
  std::int64_t& clock = *world.player_motion_clock;
  const std::uint64_t motion = world.player_motion ? *world.player_motion : 0;
  if (world.native_player_motions) {
    // A motion the room's list lacks leaves the clock alone.
    if (motion < world.room_motions.size())
      clock = wrapped_clock(clock, world.player_motion_rate, world.room_motions[motion].frames);
    return;
  }
  // Unlike the native branch, the clock advances even when the asset lacks the motion; it then
  // simply isn't wrapped. The rate is already added, so the call below passes 0 and only folds the
  // clock.
  clock += world.player_motion_rate;
  if (world.player_asset && world.player_asset->has_motion(motion))
    clock = wrapped_clock(clock, 0, world.player_asset->motion_frames(motion));
}

void keep_safe_position(World& world) {
  if (!(world.sp_flags & kPassesSpPlayer) || (stflg_word(world) & kSafePositionFrozen) || !world.player_pose) return;
  PlayerExchangeState& x = world.player_exchange;
  x.last_player_position = {world.player_pose->x, world.player_pose->y, world.player_pose->z};
  x.last_player_position_valid = 1;
  if (world.player_matrices.empty()) return;
  const float* node0 = world.player_matrices[0].m;
  // The anchor takes x and z from the translation of the first node's matrix but its height from
  // the pose, so vertical movement of that node does not shift it.
  const NJS_VECTOR p{node0[12], world.player_pose->y, node0[14]};
  const float dx = p.x - x.player_anchor.x, dy = p.y - x.player_anchor.y, dz = p.z - x.player_anchor.z;
  // The anchor trails the player: a first move of 0.2 leaves it alone, a second one the same way
  // makes the distance 0.4 and brings it to the new place. last_player_position, by contrast, is
  // renewed on each pass that gets this far.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > kAnchorStep) x.player_anchor = p;
}

void trace_position(World& world) {
  if (!std::getenv("ORVEK_POSITION_TRACE")) return;
  const SceneSpawn pose = world.player_pose ? *world.player_pose : SceneSpawn{};
  // Packs the four control values with the first one lowest: 1, 2, 0, 0 print as mode 513.
  const std::uint32_t mode = std::uint32_t(world.player_control[0]) | std::uint32_t(world.player_control[1]) << 8 |
                             std::uint32_t(world.player_control[2]) << 16 |
                             std::uint32_t(world.player_control[3]) << 24;
  const PlayerStateBlock& s = world.player_state;
  std::fprintf(stderr,
               "POSITION_FRAME pos=%.8g,%.8g,%.8g mode=%u flg=%x stflg=%x floor=%d arn=%.8g arp=%.8g safe=%.8g,%.8g "
               "body=%d\n",
               static_cast<double>(pose.x), static_cast<double>(pose.y), static_cast<double>(pose.z), mode,
               flg_word(world), stflg_word(world), world.player_cells.floor, static_cast<double>(s.arn),
               static_cast<double>(s.arp), static_cast<double>(s.safe.x), static_cast<double>(s.safe.z),
               static_cast<int>(s.body));
}

}  // namespace

void World::frame_pass() {
  // If the player pass throws, the position pass has already taken effect and is not undone.
  position_pass();
  gkObjLinkSetObjPly(*this);
}

void World::position_pass() {
  // 1. Node overrides other services put on the player for one pass.
  if (!player_exchange.temp_player_overrides.empty()) {
    // Done before anything else, so an override listed during the last tick has lasted until now,
    // and one added later in this pass survives until the next call.
    ModelNodeOverrides& overrides = entity(kEntityPlayer, 0).node_overrides;
    for (const std::uint32_t node : player_exchange.temp_player_overrides) overrides.erase(node);
    player_exchange.temp_player_overrides.clear();
  }
  // 2. Push blocks and the walls they move.
  sync_push_blocks();
  sync_push_block_walls();
  // 3 to 5. The characters.
  step_bodies(*this);
  run_room_enemy_library();
  enemy_pass();
  // 6. Their models and clocks.
  release_motion_overrides(true);
  advance_entity_motions(true);
  // 7 and 8. The player's clock and motion end, the characters' poses.
  run_held_clock(*this);
  // Must follow run_held_clock: the end of the motion is judged from the clock as this pass leaves
  // it.
  mark_player_motion_end();
  pose_npc_entities();
  // 9 to 11.
  keep_safe_position(*this);
  player_special_mode_step();
  trace_position(*this);
}

void World::mark_player_motion_end() {
  if (!player_exchange.player_set_motion || player_exchange.player_motion_locked || !(sp_flags & kPassesSpPlayer)) return;
  // On -2 the ended bit is neither set nor cleared and keeps its last value.
  if (set_motion_plp(static_cast<std::int32_t>(player_motion_rate)) == -2) return;
  const std::uint32_t frames = active_enemy_motion();
  // Zero frames must leave here, because frames - 1 below is unsigned and would wrap to the
  // largest value.
  if (frames == 0 || !player_motion_clock) return;
  const auto frame = static_cast<std::uint32_t>(*player_motion_clock / kFrameUnit);
  // The last frame counts as ended from its start: with 20 frames, clock 0x130000 is frame 19 and
  // sets the bit, while 0x12FFFF is still frame 18 and clears it.
  const bool ended = frame >= frames - 1;
  std::uint32_t& own = reinterpret_cast<std::uint32_t&>(flag_substitutes.bank13);
  if (event_vm) {
    std::uint32_t& bank = event_vm->flags.word0(kPlayerFlg);
    bank = ended ? bank | kMotionEnded : bank & ~kMotionEnded;
  }
  // The substitute bank is updated even when the event VM exists, so both copies agree on this
  // bit.
  own = ended ? own | kMotionEnded : own & ~kMotionEnded;
}

}  // namespace orvek
