/*
 * Runs the player's death as three stages held in mode[3]: stage 0 sets up, stage 1 plays the
 * collapse while the body falls and slides, and stage 2 keeps it lying on the ground. mode[1]
 * picks one of two sides, which fixes the motions, the curve and the slide value. Whatever the
 * stage, a tick then hands the motion to the world, counts down the blend and advances the frame.
 * Stage 1 relies on that order, because it reads a frame of zero as the end of the collapse.
 */
#include "runtime/player_death.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "assets/njmath.h"
#include "assets/player_asset.h"
#include "events/event_flags.h"
#include "events/screen_fade.h"
#include "runtime/player_control.h"
#include "player/control_actions.h"
#include "runtime/camera_check.h"
#include "runtime/host.h"
#include "runtime/player_control.h"
#include "runtime/room_load.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kDeathBank5 = 5, kDeathBank15 = 15;
constexpr std::uint32_t kDeathFlgLastFrame = 0x400000;
// Bank 12: the game ends when the collapse is over.
constexpr std::uint32_t kGameEndsOnDeath = 0x4000;

// The two sides of the death by mode1.
struct DeathSide {
  std::uint64_t collapse, lying;
  std::size_t curve;
  float slide;
};
// Indexed by mode[1]: side 0 plays motion 25 then 26 with curve 17, side 1 plays 27 then 28 with
// curve 18 and the opposite slide sign.
constexpr DeathSide kSides[2] = {{25, 26, 17, 3.0f}, {27, 28, 18, -3.0f}};

std::uint64_t checked_motion(const Host& host, std::uint64_t motion) {
  if (!host.player_asset->has_motion(motion))
    throw std::runtime_error("gkCPM0_die: player motion " + std::to_string(motion) + " missing");
  return motion;
}

void death_set_bit(std::uint32_t& w, std::uint32_t bit, bool on) { w = on ? (w | bit) : (w & ~bit); }

// The collapse slides the body by the curve's distance at this frame.
void slide(Host& host, const DeathSide& side) {
  const PlayerAsset& asset = *host.player_asset;
  // The frame is 16.16 fixed point, so 0x28000 reads curve entry 2.
  const std::int64_t index = host.animation_frame / 65536;
  if (side.curve >= asset.translation_curves.size() || index < 0 ||
      static_cast<std::uint64_t>(index) >= asset.translation_curves[side.curve].size())
    throw std::runtime_error("gkCPM0_die: frame outside translation curve");
  const float d = asset.translation_curves[side.curve][static_cast<std::size_t>(index)];
  // The float's bits are stored, not its rounded value: 1.0f becomes 0x3F800000.
  host.player_control.words.translation_word = std::bit_cast<std::int32_t>(d);
  SceneSpawn& p = host.player_spawn;
  const std::int32_t angle = spawn_angle(p);
  World& world = *host.world;
  // A positive distance moves the body against the direction given by the sine and cosine of its
  // angle. The position the world returns is kept, not the one asked for.
  const NJS_VECTOR moved = world.move_player({p.x, p.y, p.z}, {p.x - d * angle_sin(angle), p.y, p.z - d * angle_cos(angle)},
                                             3.5f, world.player_body_height(), host.player_control.damage_slide);
  p.x = moved.x;
  p.y = moved.y;
  p.z = moved.z;
}

}  // namespace

float player_ground_height(Host& host) {
  World& world = *host.world;
  if (world.player_matrices.size() < 3) throw std::runtime_error("gkCPM0_die: plp->mlwP->owP[2] not committed");
  const BoneMatrix& node2 = world.player_matrices[2];
  const float ground = world.ground_position({node2.m[12], node2.m[13] + 1.0f, node2.m[14]});
  const SceneSpawn& p = host.player_spawn;
  const std::int32_t level = world.floor_level({p.x, p.y, p.z});
  // The table is offset by two, so level -2 reads entry 0 and level 0 reads entry 2.
  if (level + 2 < 0 || level + 2 >= static_cast<std::int32_t>(world.floor_heights.size()))
    throw std::runtime_error("gkCPM0_die: rom->grand[flr_no+2] outside the table");
  return std::min(world.floor_heights[static_cast<std::size_t>(level + 2)], ground);
}

void player_death_step(Host& host) {
  World& world = *host.world;
  EventFlags& f = host.event_vm->flags;
  PlayerControlHost& pc = host.player_control;
  PlayerControlState& state = host.control_state;
  std::uint8_t* mode = world.player_control;
  f.word0(kDeathBank5) |= 0x4;
  f.word0(kDeathBank15) |= 0x1;
  // Must precede the kSides lookup, which has only entries 0 and 1.
  if (mode[1] > 1) throw std::runtime_error("gkCPM0_die: mode1 outside the original switch");
  const DeathSide& side = kSides[mode[1]];
  SceneSpawn& p = host.player_spawn;

  if (mode[3] == 0) {
    for (float& c : screen_fade().current) c = 0;
    f.word0(kPlayerStFlg) |= 0x10000;
    std::uint32_t& flg = f.word0(kPlayerFlg);
    flg = (flg & 0xC96AFFFDu) | 0x10002u | 0x10u;
    player_flags_mark_1e0(&host.extra_state.flags);
    host.motion_index = checked_motion(host, side.collapse);
    state.hokan_rate = 0xC000;
    state.hokan_count = 8;
    // The end of this same tick already advances the frame to 1, so with a motion of several
    // frames stage 1 first meets frame 0 after a full pass.
    host.animation_frame = 0;
    mode[3] = 1;
    pc.damage_slide = side.slide;
    pc.fall_speed = 0;
    if (host.game_sound) host.game_sound->sound_play_player_voice(1025);
  } else if (mode[3] == 1) {
    const float ground = player_ground_height(host);
    if (p.y > ground) {
      // The speed is applied before it grows, so the falling ticks move by 0, then -0.2, then
      // -0.4, levelling off near -2.
      p.y += pc.fall_speed;
      if (pc.fall_speed > -2.0f) pc.fall_speed -= 0.2f;
    }
    if (ground >= p.y) p.y = ground;
    if (host.animation_frame / 65536 == 0) {
      // The collapse motion wrapped around: the body lies.
      std::uint32_t& pt_flg = f.word0(kTsFlg);
      if (pt_flg & kGameEndsOnDeath) {
        pt_flg &= ~kGameEndsOnDeath;
        host.game_over_request = true;
      }
      host.motion_index = checked_motion(host, side.lying);
      // The frame is not reset here: it has just wrapped to 0, where the lying motion starts.
      mode[3] = 2;
      state.hokan_rate = 0xC000;
      state.hokan_count = 4;
    } else {
      slide(host, side);
    }
  } else if (mode[3] == 2) {
    const float ground = player_ground_height(host);
    if (ground >= p.y) p.y = ground;
  }

  end_damage_flags(f.word0(kGmFlg), f.word0(kDeathBank5));

  // The world gets this tick's frame and blend count, before both are stepped below.
  world.set_player_motion(host.motion_index,
                          static_cast<std::int32_t>(std::clamp<std::int64_t>(host.animation_frame, INT32_MIN, INT32_MAX)),
                          0, static_cast<std::uint32_t>(std::max(state.hokan_count, 0)), state.hokan_rate);
  if (state.hokan_count > 0) --state.hokan_count;
  const std::uint32_t n = player_motion_frame_count(host);
  // A motion without frames leaves the frame and the flag alone, which also avoids a modulo by
  // zero.
  if (n > 0) {
    const std::int64_t end = std::int64_t{n} * 0x10000;
    // The second modulo keeps the result non-negative even from a negative frame. With 30 frames,
    // frame 29 goes to 0.
    host.animation_frame = ((host.animation_frame + 0x10000) % end + end) % end;
    // Tested on the advanced frame: with 30 frames the bit is set once the next frame to show is
    // 29.
    death_set_bit(f.word0(kPlayerFlg), kDeathFlgLastFrame, host.animation_frame / 65536 >= std::int64_t{n} - 1);
  }
  gkCheckCut(host, false);
}

}  // namespace orvek
